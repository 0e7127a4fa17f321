// Paper, tray and size tests: whether the chosen paper fits the chosen tray,
// output bin, cover or insert tray, and which settings took part.
#include "core/common/qzlib_util.h"
#include "core/constraint/cnst_internal.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/settings/qzlib_settings.h"

using namespace cnst_detail;

namespace {

// Entry i belongs to flag bit 1 << i, so the order is fixed: flag 0x20 is bit 5 and gives 0x010A.
// Bits 8 to 10 are the IDs that local_Check_PaperTraySize flags with 0x100 << i.
constexpr WORD kFlagSettings[12] = {0x0008, 0x0106, 0x000D, 0x0109, 0x0185, 0x010A,
                                    0x019A, 0x019B, 0x0197, 0x0198, 0x0199, 0x014D};

// The paper record of a paper ID (release with ddd_Free).
DddPaper* local_Paper(const CnstContext* ctx, WORD paper) {
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, Main(ctx), Companion(ctx), 10, paper, 0, &record) != DDD_OK) return nullptr;
  return static_cast<DddPaper*>(record);
}

void local_FreePaper(DddPaper* paper) {
  void* record = paper;
  if (record != nullptr) ddd_Free(&record, 10);
}

bool local_IsUserPaperOrSize(WORD paper) { return qzLib_IsUsrDefPaperOrUsrDefSize(paper) != FALSE; }

// Bounds from a device description need not be ordered: the lower one wins.
int local_Clamp(int v, int lo, int hi) {
  // Applying the lower bound last makes it win when lo > hi: v = 50 with lo = 100 and hi = 80
  // gives 100.
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

}  // namespace

// Takes exactly one of the bits 0 to 11; zero, a combination such as 0x03 or a higher bit gives 0.
WORD cnst_FlagSetting(WORD bit) {
  for (int i = 0; i < 12; ++i)
    if (bit == (1u << i)) return kFlagSettings[i];
  return 0;
}

// The setting under change counts with its candidate, the others with their stored values. Flags
// are ORed in as each choice is read, so callers start from zero. On 0 the snapshot and the flags
// may be half filled and must be dropped.
int local_DecidePaperTray(const CnstContext* ctx, const CnstSetting* setting, CnstPaperTray* out, WORD* flags) {
  if (ctx == nullptr || out == nullptr || flags == nullptr) return 0;
  *out = CnstPaperTray{};
  WORD v = 0;
  if (!Read16(ctx, setting, 0x0109, &v)) return 0;
  // 0x0102 hands the choice to 0x000D only on devices without capability bit 4; otherwise it is
  // taken as the tray itself. The flag raised names the setting that decided.
  if (v == 0x0102 && !qzLib_CheckCapability_Indirect(Main(ctx), qzLib_CapabilityBit(4))) {
    if (!Read16(ctx, setting, 0x000D, &out->tray)) return 0;
    *flags |= CNST_PF_SOURCE;
  } else {
    out->tray = v;
    *flags |= CNST_PF_TRAY;
  }
  if (!Read16(ctx, setting, 0x010A, &out->outputBin)) return 0;
  *flags |= CNST_PF_OUTPUT_BIN;
  if (!Read16(ctx, setting, 0x0185, &out->secondTray)) return 0;
  *flags |= CNST_PF_SECOND_TRAY;
  if (!Read16(ctx, setting, 0x0106, &v)) return 0;
  // 0x010B makes the output paper follow 0x0008, which is then flagged in its place.
  if (v == 0x010B) {
    if (!Read16(ctx, setting, 0x0008, &out->paper)) return 0;
    *flags |= CNST_PF_PAPER;
  } else {
    out->paper = v;
    *flags |= CNST_PF_OUTPUT_PAPER;
  }
  Word w;
  if (ReadCurrent(ctx, setting, 0x0521, &w) != 0) return 0;
  out->optionWord = static_cast<DWORD>(w.v);
  if (!Read16(ctx, setting, 0x019A, &out->coverTray)) return 0;
  *flags |= CNST_PF_COVER;
  if (!Read16(ctx, setting, 0x019B, &out->insertTray)) return 0;
  *flags |= CNST_PF_INSERT;
  if (!Read16(ctx, setting, 0x014D, &out->thirdTray)) return 0;
  *flags |= CNST_PF_THIRD_TRAY;
  if (!Read16(ctx, setting, 0x014C, &out->thirdTraySwitch)) return 0;
  return 1;
}

// Widths start at 0x1701 and lengths at 0x1715, so index 2 reads 0x1703 and 0x1717; from index 20
// on the two runs would overlap. Both reads come before the writes, so a failure leaves the
// outputs alone.
int cnstUtil_getUserPaperSize(const CnstContext* ctx, WORD paper, WORD* width, WORD* length) {
  if (ctx == nullptr || width == nullptr || length == nullptr || !qzLib_IsUsrDefPaper(paper)) return 0;
  const WORD index = qzLib_GetUsrDefPapIndex(paper);
  if (index == 0xFFFF) return 0;
  Word w, l;
  if (ReadStored(ctx, static_cast<WORD>(0x1701 + index), &w) != 0) return 0;
  if (ReadStored(ctx, static_cast<WORD>(0x1715 + index), &l) != 0) return 0;
  *width = static_cast<WORD>(w.v);
  *length = static_cast<WORD>(l.v);
  return 1;
}

int cnstUtil_GetPaperSize(const CnstContext* ctx, WORD paper, WORD* width, WORD* length) {
  if (ctx == nullptr || width == nullptr || length == nullptr) return 0;
  if (qzLib_IsUsrDefPaper(paper)) return cnstUtil_getUserPaperSize(ctx, paper, width, length);
  if (paper == 0x0100) {
    SHORT w = 0, l = 0;
    if (!qzLib_GetUsrDefSize(ctx->devmode, ctx->printerData, &w, &l)) return 0;
    *width = static_cast<WORD>(w);
    *length = static_cast<WORD>(l);
    return 1;
  }
  DddPaper* record = local_Paper(ctx, paper);
  if (record == nullptr) return 0;
  *width = record->paperLower.x;
  *length = record->paperLower.y;
  local_FreePaper(record);
  return 1;
}

// Returns CNST_OK with the bounds, 7 for a tray without a size range, or CNST_FAIL for bad
// arguments or an unreadable record. The bounds are written only with CNST_OK, and each output
// pointer may be null.
WORD cnstUtil_getTrayAcceptableSize(Finfo* finfo, WORD category, WORD tray, WORD* minWidth, WORD* minLength,
                                    WORD* maxWidth, WORD* maxLength) {
  if (finfo == nullptr || (category != 5 && category != 6) || tray == 0) return CNST_FAIL;
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, category, tray, 0, &record) != DDD_OK)
    return CNST_FAIL;
  auto* t = static_cast<DddTray*>(record);
  // A tray has a size range only when it takes the user-defined papers (0x0106 among its papers).
  bool ranged = false;
  for (WORD i = 0; i < t->papers.count; ++i) ranged = ranged || t->papers.items[i].value == 0x0106;
  WORD rc = 7;
  if (ranged) {
    const DddPoint* lower = ddd_GetTrayLowerPaper(t);
    const DddPoint* upper = ddd_GetTrayUpperPaper(t);
    if (lower == nullptr || upper == nullptr) {
      rc = CNST_FAIL;
    } else {
      if (minWidth) *minWidth = lower->x;
      if (minLength) *minLength = lower->y;
      if (maxWidth) *maxWidth = upper->x;
      if (maxLength) *maxLength = upper->y;
      rc = CNST_OK;
    }
  }
  ddd_Free(&record, category);
  return rc;
}

// Both ends count as inside. To test the turned sheet, a caller passes width and length swapped.
int local_CheckTrayPaperSizeSub(WORD minWidth, WORD minLength, WORD maxWidth, WORD maxLength, WORD width,
                                WORD length) {
  return minWidth <= width && width <= maxWidth && minLength <= length && length <= maxLength ? 1 : 0;
}

// Starts with the flags of the settings that took part and strikes out those not to blame; the
// condition holds if some are left. A user-defined paper from 0x0008 outside the range of its
// 0x0109 tray leaves 0x01 | 0x08 = 0x09 under operator 7, while a fitting one leaves 0 and
// CNST_FALSE.
WORD cnstUtil_TraySizeCheck(const CnstContext* ctx, const CnstSetting* setting, const DddCondition* condition,
                            WORD* flags) {
  if (ctx == nullptr || condition == nullptr || flags == nullptr) return CNST_FAIL;
  CnstPaperTray snap;
  WORD f = 0;
  if (!local_DecidePaperTray(ctx, setting, &snap, &f)) return CNST_FAIL;
  // Keeps paper, output paper, source, tray and second tray. Without the mask the bin, cover,
  // insert and third tray flags would survive and the condition would hold for every user-defined
  // size.
  f &= 0x1F;
  if (!local_IsUserPaperOrSize(snap.paper)) return CNST_FALSE;
  WORD width = 0, length = 0;
  if (!cnstUtil_GetPaperSize(ctx, snap.paper, &width, &length)) return CNST_FAIL;
  const BYTE op = condition->compare;
  bool trayFits = false;
  if (op == 7 || op == 10 || op == 11 || op == 12) {
    WORD a = 0, b = 0, c = 0, d = 0;
    const WORD rc = cnstUtil_getTrayAcceptableSize(ctx->finfo, 5, snap.tray, &a, &b, &c, &d);
    if (rc == CNST_FAIL) return CNST_FAIL;
    if (rc == CNST_OK) {
      // A 3000 by 2000 sheet in a range of 1000 to 2200 by 1400 to 4300 fails as it is but passes
      // turned, so operators 7 and 10 reject it while 11 and 12 accept it.
      const bool asIs = local_CheckTrayPaperSizeSub(a, b, c, d, width, length) != 0;
      const bool turned = local_CheckTrayPaperSizeSub(a, b, c, d, length, width) != 0;
      trayFits = op == 11 ? turned : op == 12 ? (asIs || turned) : asIs;
    }
    if (trayFits) f &= static_cast<WORD>(~(CNST_PF_SOURCE | CNST_PF_TRAY));
  } else if (op == 8) {
    // Operator 8 asks about the second tray, so the first one counts as fitting without being
    // measured.
    f &= static_cast<WORD>(~(CNST_PF_SOURCE | CNST_PF_TRAY));
    trayFits = true;
  }
  if (op == 8) {
    WORD a = 0, b = 0, c = 0, d = 0;
    const WORD rc = cnstUtil_getTrayAcceptableSize(ctx->finfo, 5, snap.secondTray, &a, &b, &c, &d);
    if (rc == CNST_FAIL) return CNST_FAIL;
    if (rc == CNST_OK && local_CheckTrayPaperSizeSub(a, b, c, d, width, length)) {
      f &= static_cast<WORD>(~CNST_PF_SECOND_TRAY);
      if (trayFits) f &= static_cast<WORD>(~(CNST_PF_PAPER | CNST_PF_OUTPUT_PAPER));
    }
  } else {
    // The second tray plays no part in the other operators. The paper is cleared only along with a
    // fitting tray.
    f &= static_cast<WORD>(~CNST_PF_SECOND_TRAY);
    if (trayFits) f &= static_cast<WORD>(~(CNST_PF_PAPER | CNST_PF_OUTPUT_PAPER));
  }
  *flags |= f;
  return f != 0 ? CNST_HOLDS : CNST_FALSE;
}

// Holds when a user-defined paper lies outside the numbered size range. The two routes differ: a
// paper from 0x0008 may be a user-defined paper or size, one named directly in 0x0106 must be a
// user-defined paper.
WORD cnstUtil_SizeCheck(const CnstContext* ctx, const CnstSetting* setting, WORD sizeNumber, WORD* flags) {
  if (ctx == nullptr || flags == nullptr) return CNST_FAIL;
  WORD paper = 0;
  if (!Read16(ctx, setting, 0x0106, &paper)) return CNST_FAIL;
  if (paper == 0x010B) {
    if (!Read16(ctx, setting, 0x0008, &paper)) return CNST_FAIL;
    if (!local_IsUserPaperOrSize(paper)) return CNST_FALSE;
  } else if (!qzLib_IsUsrDefPaper(paper)) {
    return CNST_FALSE;
  }
  WORD width = 0, length = 0;
  if (!cnstUtil_GetPaperSize(ctx, paper, &width, &length)) return CNST_FAIL;
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, Main(ctx), Companion(ctx), 17, sizeNumber, 0, &record) != DDD_OK)
    return CNST_FAIL;
  const auto* size = static_cast<const DddSize*>(record);
  const bool inside = local_CheckTrayPaperSizeSub(size->lower.x, size->lower.y, size->upper.x, size->upper.y, width,
                                                  length) != 0;
  ddd_Free(&record, 17);
  if (inside) return CNST_FALSE;
  *flags |= CNST_PF_OUTPUT_PAPER;
  return CNST_HOLDS;
}

// Returns 0 when the rule is met or does not apply, 1 when it is broken, 2 when something cannot
// be read. A skip by mode leaves the caller's flags as they were; the other paths to 0 clear them,
// and 1 adds to them.
WORD local_Check_PaperTraySize(WORD mode, const CnstContext* ctx, const CnstSetting* setting,
                               const DddConstraint* rule, WORD* flags) {
  if (ctx == nullptr || rule == nullptr || flags == nullptr) return 2;
  if (cnst_ModeSkips(mode, rule->constraintField)) return 0;
  struct Row {
    WORD kind;
    WORD category;
    WORD kept;
  };
  // kept limits the blame to the settings a kind compares: 0x0800 keeps 0x13, bits 0, 1 and 4,
  // which are 0x0008, 0x0106 and 0x0185. category tells how the tray record is read.
  static constexpr Row kRows[] = {{0x0400, 5, 0x0F}, {0x0800, 5, 0x13}, {0x0C00, 6, 0x23}, {0x1400, 5, 0x40},
                                  {0x1800, 5, 0x80}, {0x1C00, 6, 0xA0}, {0x2000, 6, 0x60}, {0x2400, 5, 0x803}};
  const WORD kind = rule->constraintField & CNST_AW_KIND_MASK;
  const Row* row = nullptr;
  for (const Row& r : kRows)
    if (r.kind == kind) row = &r;
  if (row == nullptr) {
    *flags = 0;
    return 0;
  }
  CnstPaperTray snap;
  WORD snapFlags = 0;
  if (!local_DecidePaperTray(ctx, setting, &snap, &snapFlags)) return 2;
  WORD tray = 0, paper = snap.paper;
  switch (kind) {
    case 0x0400: tray = snap.tray; break;
    case 0x0800:
      if (snap.optionWord == 0) {
        *flags = 0;
        return 0;
      }
      tray = snap.secondTray;
      break;
    case 0x0C00: tray = snap.outputBin; break;
    // In this and the next three kinds coverTray or insertTray serves as a paper ID and is
    // measured; the tray is a fixed 4 or 0x0108, or the output bin.
    case 0x1400: tray = 4; paper = snap.coverTray; break;
    case 0x1800: tray = 0x0108; paper = snap.insertTray; break;
    case 0x1C00: tray = snap.outputBin; paper = snap.insertTray; break;
    case 0x2000: tray = snap.outputBin; paper = snap.coverTray; break;
    case 0x2400:
      if (snap.thirdTraySwitch == 0) {
        *flags = 0;
        return 0;
      }
      tray = snap.thirdTray;
      break;
    default: break;
  }
  WORD width = 0, length = 0;
  if (!cnstUtil_GetPaperSize(ctx, paper, &width, &length)) return 2;
  WORD a = 0, b = 0, c = 0, d = 0;
  const WORD rc = cnstUtil_getTrayAcceptableSize(ctx->finfo, row->category, tray, &a, &b, &c, &d);
  if (rc == CNST_FAIL) return 2;
  // A tray without a size range takes any paper, as the condition test has it.
  if (rc == 7 || local_CheckTrayPaperSizeSub(a, b, c, d, width, length)) {
    *flags = 0;
    return 0;
  }
  WORD extra = 0;
  // A setting whose stored value is the fixed tray just tested shares the blame. With tray 4 and
  // 0x0198 holding 4, extra becomes 0x200, which cnst_FlagSetting turns back into 0x0198.
  if (kind == 0x1400 || kind == 0x1800) {
    static constexpr WORD kInserts[3] = {0x0197, 0x0198, 0x0199};
    for (int i = 0; i < 3; ++i) {
      Word w;
      if (ReadStored(ctx, kInserts[i], &w) != 0) return 2;
      if (static_cast<WORD>(w.v) == tray) extra |= static_cast<WORD>(0x100 << i);
    }
  }
  *flags |= static_cast<WORD>((snapFlags & row->kept) | extra);
  return 1;
}

// Tests the chosen paper against the limits in its own record, whatever the tray. 0 means inside
// or not user-defined, 1 outside, 2 unreadable; the snapshot's flags are dropped.
WORD local_Check_UserDefRange(WORD mode, const CnstContext* ctx, const CnstSetting* setting,
                              const DddConstraint* rule) {
  if (ctx == nullptr || rule == nullptr) return 2;
  if (cnst_ModeSkips(mode, rule->constraintField)) return 0;
  CnstPaperTray snap;
  WORD f = 0;
  if (!local_DecidePaperTray(ctx, setting, &snap, &f)) return 2;
  if (!local_IsUserPaperOrSize(snap.paper)) return 0;
  WORD width = 0, length = 0;
  if (!cnstUtil_GetPaperSize(ctx, snap.paper, &width, &length)) return 2;
  DddPaper* record = local_Paper(ctx, snap.paper);
  if (record == nullptr) return 2;
  const bool inside = local_CheckTrayPaperSizeSub(record->paperLower.x, record->paperLower.y, record->paperUpper.x,
                                                  record->paperUpper.y, width, length) != 0;
  local_FreePaper(record);
  return inside ? 0 : 1;
}

// A fixed paper has its area ready in the record. For a user-defined one it is the size less the
// default margins, held within the record's bounds: 2100 with margins 42 and 42 gives 2016, or
// 2000 if that is the upper bound.
WORD cnstUtil_GetRealImageableArea(const CnstContext* ctx, WORD paper, WORD* width, WORD* length) {
  if (ctx == nullptr || width == nullptr || length == nullptr) return CNST_FAIL;
  const bool user = local_IsUserPaperOrSize(paper);
  // A user-defined paper is measured against the record of the user-defined size.
  DddPaper* record = local_Paper(ctx, user && paper != 0x0100 ? static_cast<WORD>(0x0100) : paper);
  if (record == nullptr && user) record = local_Paper(ctx, paper);
  if (record == nullptr) return CNST_FAIL;
  WORD rc = CNST_OK;
  if (!user) {
    *width = record->imageableLower.x;
    *length = record->imageableLower.y;
  } else {
    WORD w = 0, l = 0;
    DddPoint lower{}, upper{};
    if (!cnstUtil_GetPaperSize(ctx, paper, &w, &l) || ddd_GetMarginDefault(record, &lower, &upper) != DDD_OK) {
      rc = CNST_FAIL;
    } else {
      // Kept in an int because margins can exceed the paper: 50 less 42 and 42 is -34, which the
      // clamp lifts to the lower bound. As a WORD it would be 65502 and end up at the upper bound.
      const int iw = static_cast<int>(w) - lower.x - upper.x;
      const int il = static_cast<int>(l) - lower.y - upper.y;
      *width = static_cast<WORD>(local_Clamp(iw, record->imageableLower.x, record->imageableUpper.x));
      *length = static_cast<WORD>(local_Clamp(il, record->imageableLower.y, record->imageableUpper.y));
    }
  }
  local_FreePaper(record);
  return rc;
}
