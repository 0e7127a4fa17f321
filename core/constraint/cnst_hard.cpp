// Built-in rules the device description does not carry: stamps against the
// paper and the poster layout, job accounting, protected browser processes,
// colour matching, the poster fit and the derived output bin.
#include <cstring>

#include "core/common/qzlib_system.h"
#include "core/constraint/cnst_internal.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/qzlib_device.h"
#include "core/ddd/qzlib_jobowner.h"
#include "core/devmode/cddd.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_value.h"
#include "core/stores/stamp_store.h"
#include "platform/base/memory.h"

using namespace cnst_detail;

namespace {

// For type 6 the stored word holds a pointer to the text, and a null pointer counts as empty. A
// false return means the read failed or the type is not text, and the output is then left
// untouched.
bool local_StampTextEmpty(const CnstContext* ctx, bool* empty) {
  Word w;
  if (ReadStored(ctx, 0x0129, &w) != 0 || w.type != 6) return false;
  const auto* text = reinterpret_cast<const WCHAR*>(w.v);
  *empty = text == nullptr || text[0] == 0;
  return true;
}

// Text is refused because its word is a pointer, which would otherwise be cut to 32 bits and used
// as a number.
bool local_Number(const CnstContext* ctx, WORD id, DWORD* out) {
  Word w;
  if (ReadStored(ctx, id, &w) != 0 || w.type == 6) return false;
  *out = static_cast<DWORD>(w.v);
  return true;
}

// False covers both a missing candidate and one that cannot be read as a number. A rule that must
// tell the two apart tests the value pointer first.
bool local_Candidate16(const CnstSetting* s, WORD* out) {
  Word w;
  if (s->value == nullptr || !FromPointer(s->type, s->value, &w) || w.type == 6) return false;
  *out = static_cast<WORD>(w.v);
  return true;
}

struct HardResult {
  // When this is true and the action is 0, a rule covers the setting and allows it. When it is
  // false the caller gets CNST_NA instead, so the two cases stay distinct.
  bool applies = false;  // false: no rule covers the setting (6)
  WORD action = 0;
  WORD related[2] = {};
  WORD relatedCount = 0;
};

// Further IDs are dropped silently once both places are taken, so a rule that needs three must
// also enlarge the array.
void local_Relate(HardResult* r, WORD id) {
  if (r->relatedCount < 2) r->related[r->relatedCount++] = id;
}

// The rules by DDM ID; false on a failed read.
bool local_Rule(HANDLE printer, const CnstContext* ctx, const CnstSetting* s, const ConstData* previous,
                HardResult* r) {
  // Without a candidate the question is about the setting as a whole, and with one it is about
  // choosing that value. Several rules below act in only one of these cases.
  const bool candidate = s->value != nullptr;
  bool emptyStamp = true;
  DWORD layout = 0;
  switch (s->id) {
    case 0x0008:
    case 0x0141: {
      if (!local_StampTextEmpty(ctx, &emptyStamp)) return false;
      WORD v = 0;
      const bool have = local_Candidate16(s, &v);
      // A candidate that cannot be read is simply no hit here. With a stamp text stored, paper
      // 0x0134 lies within 0x0133 to 0x0136 and gives action 3 related to 0x0129, while for 0x0141
      // only the value 1 hits.
      const bool hit = s->id == 0x0008 ? have && v >= 0x0133 && v <= 0x0136 : have && v == 1;
      r->applies = true;
      if (candidate && !emptyStamp && hit) {
        r->action = 3;
        local_Relate(r, 0x0129);
      }
      return true;
    }
    case 0x0125: {
      r->applies = true;
      if (!candidate) return true;
      // Here an unexpected type fails the whole check. Only candidate 3 depends on colour
      // matching, so other values are allowed before the system is asked.
      if (s->type != 3) return false;
      WORD v = 0;
      if (!local_Candidate16(s, &v)) return false;
      if (v != 3) return true;
      WORD version = 0;
      const int icm = osVer_IsAvaliableICM(&version);
      if (icm < 0) return false;
      if (icm == 0) r->action = 1;
      return true;
    }
    case 0x0504:
      r->applies = true;
      r->action = 6;
      return true;
    case 0x0506:
    case CNST_FUNC_STAMP_CHANGE:
      // Both values are read even when a candidate makes them irrelevant, so a failed read fails
      // the check in either case.
      if (!local_Number(ctx, 0x0141, &layout) || !local_StampTextEmpty(ctx, &emptyStamp)) return false;
      r->applies = true;
      if (!candidate && (layout == 1 || emptyStamp)) {
        r->action = 1;
        local_Relate(r, 0x0128);
        local_Relate(r, 0x0129);
      }
      return true;
    case 0x0535:
      if (ctx->build == DmBuild::Newer) {
        if (candidate) return true;
        const PreConfigHandle* pc = ctx->finfo->preConfig;
        WORD flags = 0;
        DWORD value = 0;
        // A property that is missing, not flagged or zero leaves the rule not applicable, and so
        // does a failed call. Only a flagged, non-zero default gives action 15.
        if (pc != nullptr && PreConfig_GetPropertyFlg(0x014E, pc, &flags) == 1 && (flags & 2) != 0 &&
            PreConfig_GetDefaultData(0x014E, pc, &value, 3) == 1 && value != 0) {
          r->applies = true;
          r->action = 15;
          local_Relate(r, 0x014E);
        }
        return true;
      }
      r->applies = true;
      return true;
    case 0x1412:
      r->applies = true;
      return true;
    case 0x053D:
      if (qzlib_IsIEProtectedProcess()) {
        r->applies = true;
        r->action = 6;
      }
      return true;
    case CNST_FUNC_STAMP_REGISTER: {
      DWORD entries = 0;
      if (qzStamp_GetEntryNum(printer, &entries, ctx->finfo) != QZSTAMP_OK) return false;
      if (!local_Number(ctx, 0x0141, &layout) || !local_StampTextEmpty(ctx, &emptyStamp)) return false;
      r->applies = true;
      // The poster layout takes precedence over a full store. With a candidate the layout is not
      // considered, but a full store still gives action 8.
      if (!candidate && layout == 1) {
        r->action = 1;
        local_Relate(r, 0x0128);
      } else if (entries >= STAMP_MAX_ENTRIES) {
        r->action = 8;
        local_Relate(r, 0x0129);
      }
      return true;
    }
    case CNST_FUNC_STAMP_DELETE: {
      if (!local_Number(ctx, 0x0141, &layout) || !local_StampTextEmpty(ctx, &emptyStamp)) return false;
      r->applies = true;
      if (candidate) return true;
      bool deletable = false;
      if (layout != 1 && !emptyStamp) {
        Word text;
        if (ReadStored(ctx, 0x0129, &text) != 0) return false;
        // Any answer other than QZSTAMP_OK counts as not deletable and dims the function. The
        // store is asked only when there is a text and the layout is not 1.
        deletable = qzStamp_EliminationCheck(printer, reinterpret_cast<const WCHAR*>(text.v), ctx->finfo) == QZSTAMP_OK;
      }
      if (!deletable) {
        r->action = 1;
        local_Relate(r, 0x0128);
        local_Relate(r, 0x0129);
      }
      return true;
    }
    case 0x142B:
    case 0x1454:
    case 0x1442: {
      DWORD enabled = 0;
      if (!qzLib_IsEnableAltVRK(Main(ctx), &enabled)) return false;
      if (s->id == 0x1442) {
        if (!candidate && enabled == 0) {
          r->applies = true;
          r->action = 6;
        }
        return true;
      }
      DWORD vrk = 0;
      if (!local_Number(ctx, 0x1442, &vrk)) return false;
      // A 0x1454 whose previous record has action 6 is left alone. Otherwise it would be given
      // action 1 here, which ranks below 6.
      const bool previousHidden = s->id == 0x1454 && previous != nullptr && previous->action == 6;
      if (!candidate && vrk != 0 && enabled != 0 && !previousHidden) {
        r->applies = true;
        r->action = 1;
        local_Relate(r, 0x1442);
      }
      return true;
    }
    default: return true;
  }
}

}  // namespace

// Returns CNST_NA when no built-in rule covers the setting and CNST_FAIL when a value could not be
// read, and in both cases the record is unchanged. When a rule applies, its action replaces the
// one in the record without any ranking.
WORD const_HardUpdateConstData(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                               const ConstData* previous, ConstData* data, WORD** changed, WORD* count) {
  if (ctx == nullptr || setting == nullptr || data == nullptr || ctx->finfo == nullptr) return CNST_FAIL;
  HardResult r;
  if (!local_Rule(printer, ctx, setting, previous, &r)) return CNST_FAIL;
  if (!r.applies) return CNST_NA;
  data->action = r.action;
  if (changed != nullptr && count != nullptr)
    for (WORD i = 0; i < r.relatedCount; ++i)
      if (cnstUtil_AddWordArray(r.related[i], 10, changed, count) != CNST_OK) return CNST_NOMEM;
  WORD relations[2] = {};
  WORD n = 0;
  // Relations are recorded even when the action is 0, because a later change to one of these
  // settings may turn the answer.
  switch (setting->id) {
    case 0x0506:
    case CNST_FUNC_STAMP_REGISTER:
    case CNST_FUNC_STAMP_CHANGE:
    case CNST_FUNC_STAMP_DELETE:
      relations[n++] = 0x0128;
      relations[n++] = 0x0129;
      break;
    case 0x142B:
    case 0x1454: relations[n++] = 0x1442; break;
    default: break;
  }
  for (WORD i = 0; i < n; ++i)
    if (cnstUtil_AddWordArray(relations[i], CNST_RELATIONS_INLINE, &data->relationList, &data->relationCount) !=
        CNST_OK)
      return CNST_NOMEM;
  return CNST_OK;
}

// The setting being judged uses its candidate, not its stored value, and without a candidate this
// returns 0 instead of falling back. The candidate must have at least size readable bytes. For
// stored values at most one word is copied, so a larger output keeps its remaining bytes.
int local_GetCurrentValue(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, void* out,
                          std::size_t size) {
  if (ctx == nullptr || setting == nullptr || out == nullptr) return 0;
  if (setting->id == wanted) {
    if (setting->value == nullptr) return 0;
    std::memcpy(out, setting->value, size);
    return 1;
  }
  Word w;
  if (ReadStored(ctx, wanted, &w) != 0) return 0;
  std::memcpy(out, &w.v, size < sizeof w.v ? size : sizeof w.v);
  return 1;
}

// Checks whether the zoomed page suits the poster's sheets: 13 means it does not fit, 14 that
// sheets would be left over. For both results the caller receives a zero-terminated list to
// release with GlobalFree, and otherwise the list is null.
WORD cnst_HardCheckPOSTERCheck(const CnstContext* ctx, const CnstSetting* setting, WORD** related) {
  if (related != nullptr) *related = nullptr;
  if (ctx == nullptr || setting == nullptr) return CNST_FAIL;
  WORD poster = 0, layout = 0, paper = 0, output = 0, zoom = 0;
  Word flag;
  if (!Read16(ctx, setting, 0x0128, &poster) || !Read16(ctx, setting, 0x0141, &layout) ||
      ReadCurrent(ctx, setting, 0x0501, &flag) != 0)
    return CNST_FAIL;
  if (layout != 1 || flag.v == 0) return CNST_OK;
  // The low byte of the poster value counts one direction and the high byte the other, scaled by
  // 100 to match a zoom in percent. 0x0102 gives L = 200 and H = 100.
  const long long L = static_cast<long long>(poster & 0xFF) * 100;
  const long long H = static_cast<long long>(poster >> 8) * 100;
  if (!Read16(ctx, setting, 0x0008, &paper) || !Read16(ctx, setting, 0x0106, &output) ||
      !Read16(ctx, setting, 0x0107, &zoom))
    return CNST_FAIL;
  // Output size 0x010B stands for the same size as the paper.
  if (output == 0x010B) output = paper;
  WORD wi = 0, hi = 0, wo = 0, ho = 0;
  if (cnstUtil_GetRealImageableArea(ctx, paper, &wi, &hi) != CNST_OK) return CNST_FAIL;
  if (output == paper) {
    wo = wi;
    ho = hi;
  } else if (cnstUtil_GetRealImageableArea(ctx, output, &wo, &ho) != CNST_OK) {
    return CNST_FAIL;
  }
  // Two 16-bit factors can reach about 4.29 billion, beyond a 32-bit int, so the products are
  // formed in 64 bits.
  const long long Z = zoom;
  long long A, B;
  // For 0x0102 the output sheets are turned, so their height is set against the page width. With
  // 200 by 300 for both sizes, zoom 100 leaves A = B = 10000 and passes, zoom 200 gives A = -10000
  // and so 13, and zoom 50 gives B = 25000, above 20000, and so 14.
  if (poster == 0x0102) {
    A = ho * H - wi * Z;
    B = wo * L - hi * Z;
  } else {
    A = wo * H - wi * Z;
    B = ho * L - hi * Z;
  }
  WORD result = CNST_OK;
  if (A < 0 || B < 0) result = 13;
  if (poster == 0x0102 ? B > wo * 100LL : (A >= wo * 100LL && B >= ho * 100LL)) result = 14;
  if (result == CNST_OK || related == nullptr) return result;
  static constexpr WORD kRelated[] = {0x0008, 0x0106, 0x0128, 0x0501, 0x0107};
  // The extra two bytes hold the end mark, already zero through GPTR. They are needed when the
  // judged setting is none of the five, as with 0x0141, because then all five are listed.
  auto* list = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof kRelated + 2));
  if (list == nullptr) return CNST_FAIL;
  WORD n = 0;
  for (WORD id : kRelated)
    if (id != setting->id) list[n++] = id;
  *related = list;
  return result;
}

int local_GetOutputBinOptions(const CnstContext* ctx, CnstOutputBinInputs* in) {
  if (ctx == nullptr || in == nullptr || ctx->finfo == nullptr) return 0;
  *in = CnstOutputBinInputs{};
  DWORD v = 0;
  if (!local_Number(ctx, 0x1107, &v)) return 0;
  in->a = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x01BC, &v)) return 0;
  in->b = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x1002, &in->c)) return 0;
  if (!local_Number(ctx, 0x014B, &v)) return 0;
  in->d = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x0140, &v)) return 0;
  in->e = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x0141, &v)) return 0;
  in->f = static_cast<BYTE>(v);
  // The source of this input depends on the device capability: with it, 0x01D1 equal to 2 becomes
  // 1 and anything else 0, without it the stored 0x0530 is taken as it is.
  if (qzLib_CheckCapability_Indirect(Main(ctx), qzLib_CapabilityBit(45))) {
    if (!local_Number(ctx, 0x01D1, &v)) return 0;
    in->g = v == 2 ? 1 : 0;
  } else if (!local_Number(ctx, 0x0530, &in->g)) {
    return 0;
  }
  if (!local_Number(ctx, 0x0155, &v)) return 0;
  in->h = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x01C0, &v)) return 0;
  in->i = static_cast<BYTE>(v);
  if (!local_Number(ctx, 0x101E, &in->j)) return 0;
  return 1;
}

int local_GetOutputBin(const CnstOutputBinInputs* in, WORD* bin) {
  if (in == nullptr || bin == nullptr) return 0;
  WORD out = 1;
  const BYTE b = in->b;
  // Zero means that the bin is derived from the other inputs. Other values name it more directly:
  // 3 to 12 map to one less, so 3 gives 2 and 12 gives 11, and values above 14 keep the default 1.
  if (b == 0) {
    const bool eOther = in->e != 0 && in->e != 11;
    const bool saddle = (in->f == 2 && in->g != 0) || in->i == 4 || in->i == 5;
    switch (in->a) {
      case 0: out = in->j != 0 ? 26 : 1; break;
      case 1:
      case 2: {
        const WORD fallback = in->a == 1 ? 1 : 24;
        // With a = 1, e = 0 and d = 1, the result is 12 when c is 0 and 1 otherwise. With a = 2
        // the same path ends in 12 or 24.
        out = eOther ? 12 : in->d == 0 ? fallback : in->c == 0 ? 12 : fallback;
        break;
      }
      case 3: out = eOther ? 12 : in->e == 11 ? 21 : saddle ? 21 : 23; break;
      case 4:
        if (eOther) {
          out = 12;
        } else if (in->e == 11 || saddle) {
          out = 21;
        } else if (in->i == 2 || in->i == 3) {
          out = 20;
        } else {
          out = in->d == 0 ? 1 : 12;
        }
        break;
      case 10: out = 12; break;
      default: out = 1; break;
    }
  } else if (b == 1) {
    out = 12;
  } else if (b == 2) {
    out = 15;
  } else if (b <= 12) {
    out = static_cast<WORD>(b - 1);
  } else if (b == 13) {
    out = in->a == 0 && in->j != 0 ? 25 : 1;
  } else if (b == 14) {
    out = 23;
  }
  *bin = out;
  return 1;
}

// Derives the bin from the stored settings and turns the passed setting into one for 0x010A. A
// return of 0 may leave the setting partly rewritten, so callers should use it only after a 1.
int const_HardUpdateOutputBin(const CnstContext* ctx, CnstSetting* setting, WORD* binValue) {
  if (ctx == nullptr || setting == nullptr || binValue == nullptr) return 0;
  setting->id = 0x010A;
  Word current;
  if (ReadStored(ctx, 0x010A, &current) != 0) return 0;
  setting->type = current.type;
  CnstOutputBinInputs in;
  if (!local_GetOutputBinOptions(ctx, &in)) return 0;
  WORD bin = 0;
  if (!local_GetOutputBin(&in, &bin)) return 0;
  *binValue = bin;
  // The setting now points at the caller's variable, which must live as long as the setting is
  // used.
  setting->value = binValue;
  // An unchanged bin counts as success and skips the write.
  if (static_cast<WORD>(current.v) == bin) return 1;
  return ddm_SetValue(0x010A, ctx->devmode, ctx->printerData, current.type, 2, binValue) == 0 ? 1 : 0;
}
