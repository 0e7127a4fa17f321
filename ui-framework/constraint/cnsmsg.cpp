/*
 * Builds and shows the message boxes that explain conflicts between print settings. Rules are read
 * by number; their satisfied conditions and their solutions become one line per setting, made of
 * the setting's name and its value's name, and the lines are put into a numbered string.
 * constDDD_ActionConfirmMsg chooses builder and box by the rule's action and turns the answer into
 * a CNST result. Builders return 1 with a GlobalAlloc block or 0, and the cnstMsg functions show
 * such a block and free it. While a box is up, g_boxModule tells them where to find the caption.
 */
#include "ui-framework/constraint/cnsmsg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/ordered_sprintf.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/papdat.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "ui-framework/common/uicom_text.h"

namespace {

constexpr UINT kCaption = 265;
// The format of one line: the setting's name first, then the name of its value.
constexpr UINT kLine = 706;
constexpr UINT MB_OK_EXCLAMATION = 0x30;
constexpr UINT MB_OKCANCEL_INFORMATION = 0x41;

// Settings that are not named as the condition of a conflict.
constexpr WORD kNoConditions[] = {0x0156, 0x0157};
// Solutions on these settings are passed over when solutions are gathered, so a message does not
// announce them.
constexpr WORD kNoSolutions[] = {0x015A, 0x015C, 0x200D, 0x0187, 0x0156, 0x0157};
// Changes of these settings are not listed. 0x010E is the one with an exception, made in
// local_MakeConditionEnum_AcceptNoMessage.
constexpr WORD kNoChanges[] = {0x015A, 0x015C, 0x200D, 0x01BB, 0x010E, 0x0156, 0x0157, 0x0554};

template <std::size_t N>
bool local_In(const WORD (&list)[N], WORD id) {
  for (WORD w : list)
    if (w == id) return true;
  return false;
}

bool local_String(HINSTANCE module, UINT id, std::u16string* out) {
  return uiCom_LoadString(module, id, out, CNSMSG_SIZE);
}

// A formatted string as a std::u16string; false when missing or too long.
bool local_Format(HINSTANCE module, std::u16string* out, UINT id, std::initializer_list<const WCHAR*> args) {
  std::u16string format;
  if (!local_String(module, id, &format)) return false;
  std::vector<OrderedArg> a;
  // A null argument is written as empty text, so callers may pass an optional name as it is.
  for (const WCHAR* s : args) a.push_back({s != nullptr ? s : u"", 0});
  std::vector<WCHAR> buf(CNSMSG_SIZE, 0);
  const int n = OrderedSprintfArgs(buf.data(), CNSMSG_SIZE, format.c_str(), a.data(), static_cast<int>(a.size()));
  // A result that fills the buffer may have lost its end, so it counts as a failure and `out`
  // keeps its former content.
  if (n + 1 >= CNSMSG_SIZE) return false;
  out->assign(buf.data(), static_cast<std::size_t>(n));
  return true;
}

WCHAR* local_Block(const std::u16string& text, std::size_t minChars = 0) {
  const std::size_t chars = text.size() + 1 > minChars ? text.size() + 1 : minChars;
  // GPTR fills the block with zeros, which supplies the terminator that the copy below leaves out.
  // `minChars` enlarges the block beyond what the text needs.
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR)));
  if (out != nullptr && !text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

// Takes over the block: the text is copied and the block freed, so the caller must not touch the
// pointer again. Null gives an empty text.
std::u16string local_Take(WCHAR* text) {
  std::u16string s = text != nullptr ? std::u16string(text) : std::u16string();
  if (text != nullptr) GlobalFree(text);
  return s;
}

void local_CutAtLineEnd(std::u16string* s) {
  const std::size_t at = s->find_first_of(u"\r\n");
  if (at != std::u16string::npos) s->erase(at);
}

int local_Box(HWND owner, HINSTANCE module, const WCHAR* text, UINT style) {
  std::u16string caption;
  // The result is not checked, so a missing caption string does not keep the message from being
  // shown.
  local_String(module, kCaption, &caption);
  return MessageBoxW(owner, text, caption.c_str(), style);
}

// The value a setting's reference carries, as the DDD name functions take it:
// a number widened from its type's bytes, a text as itself.
const void* local_NameValue(WORD type, const void* value, DWORD_PTR* scratch) {
  *scratch = 0;
  // For a text, `value` points to a pointer to the characters, not to the characters themselves.
  if (type == 6) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, value, sizeof text);
    return text;
  }
  // Copies as many bytes as the type has: one for 8, four for 1, 4, 5 and 10, otherwise two. The
  // rest of `scratch` is already zero. The result points into `scratch`, which therefore has to
  // outlive its use.
  const std::size_t width = type == 8 ? 1 : (type == 1 || type == 4 || type == 5 || type == 10) ? 4 : 2;
  std::memcpy(scratch, value, width);
  return scratch;
}

// Asks the DDD for the name of a setting, or of one of its values when `value` is given. The
// context and its finfo must not be null. The name comes in a block of the DDD's own, so it goes
// back through dddFreeBlock and not GlobalFree.
bool local_HasName(const CnstContext* ctx, WORD id, const void* value, std::u16string* out) {
  WCHAR* name = nullptr;
  if (ddma_GetNameFromDDD(ctx->finfo->main, ctx->finfo->companion, id, value, &name) != DDD_OK) return false;
  *out = name;
  dddFreeBlock(name);
  return true;
}

std::u16string local_Number(long long v) {
  const std::string s = std::to_string(v);
  // The digits and the sign are ASCII, so widening them one by one gives correct UTF-16.
  return std::u16string(s.begin(), s.end());
}

// The tray's paper range in whole millimetres (string 704), empty when it has none.
std::u16string local_MakeBinSizeString(HINSTANCE module, Finfo* finfo, WORD category, WORD tray) {
  WORD a = 0, b = 0, c = 0, d = 0;
  if (cnstUtil_getTrayAcceptableSize(finfo, category, tray, &a, &b, &c, &d) != CNST_OK) return u"";
  std::u16string out;
  // The sizes come as smallest width and length, then largest width and length, but the string
  // wants both widths before both lengths. Tenths are dropped: 2159 reads 215.
  const std::u16string w1 = local_Number(a / 10), w2 = local_Number(c / 10), l1 = local_Number(b / 10),
                       l2 = local_Number(d / 10);
  if (!local_Format(module, &out, 704, {w1.c_str(), w2.c_str(), l1.c_str(), l2.c_str()})) return u"";
  return out;
}

// The size of a user-defined paper as text to follow its name, in inches by string 9247 or in
// millimetres by string 703. An unknown size gives an empty text, so the name simply stands alone.
std::u16string local_MakeUserDefPaperSizeString(HINSTANCE module, const CnstContext* ctx, WORD paper,
                                                const CnsUnitInfo* unit) {
  WORD w = 0, l = 0;
  if (!cnstUtil_getUserPaperSize(ctx, paper, &w, &l)) return u"";
  std::u16string out;
  if (unit == nullptr || unit->inches == 0) {
    const std::u16string ws = local_Number(w / 10), ls = local_Number(l / 10);
    local_Format(module, &out, 703, {ws.c_str(), ls.c_str()});
    return out;
  }
  auto inch = [&](WORD v) {
    // Works on hundredths of an inch: 827 reads 8.27, or 8.2 with one decimal, because the last
    // digit is cut off and not rounded. With two decimals the second part is padded, so 1105 reads
    // 11.05.
    LONG x = qzlib_MMToInch(v);
    char buf[32];
    if (unit->oneDecimal) std::snprintf(buf, sizeof buf, "%ld.%ld", static_cast<long>(x / 100), static_cast<long>((x % 100) / 10));
    else std::snprintf(buf, sizeof buf, "%ld.%02ld", static_cast<long>(x / 100), static_cast<long>(x % 100));
    return std::u16string(buf, buf + std::strlen(buf));
  };
  const std::u16string ws = inch(w), ls = inch(l);
  local_Format(module, &out, 9247, {ws.c_str(), ls.c_str()});
  return out;
}

// Walks the groups of a rule's conditions against the current settings: the
// index range (first, satisfying) of each satisfied group. False on an error.
bool local_SatisfiedGroups(const CnstContext* ctx, const CnstSetting* setting, const DddConstraint* rule,
                           std::vector<std::pair<WORD, WORD>>* groups) {
  const DddCondList& list = rule->conditions;
  // A group ends at a condition with connector 3 or 4; the last condition ends its group whatever
  // its connector is.
  auto ends = [&](WORD i) {
    const BYTE c = list.items[i].connector;
    return c == 3 || c == 4 || i + 1 == list.count;
  };
  // `start` marks the first condition of the group being tested. If conditions 0 and 1 both hold
  // and 1 has connector 3, the group (0, 1) is recorded and the next one starts at 2.
  WORD i = 0, start = 0;
  while (i < list.count) {
    WORD flags = 0;
    const WORD r = cnstUtil_CheckConstAcceptCondition(ctx, setting, &list.items[i], nullptr, &flags);
    // Any answer besides "holds" and "false" means the condition could not be tested, and the
    // whole walk fails.
    if (r != CNST_HOLDS && r != CNST_FALSE) return false;
    WORD next = static_cast<WORD>(i + 1);
    if (r == CNST_HOLDS) {
      if (ends(i)) {
        groups->push_back({start, i});
        start = next;
      } else if (list.items[i].connector == 2) {
        // Connector 2 joins alternatives, so after one that holds the rest of the chain needs no
        // test. When the chain ends the group, the recorded range stops at `i`, so the
        // alternatives skipped after it are not named.
        WORD j = i;
        while (list.items[j].connector == 2 && j + 1 < list.count) ++j;
        if (ends(j)) {
          groups->push_back({start, i});
          start = static_cast<WORD>(j + 1);
        }
        next = static_cast<WORD>(j + 1);
      }
    } else if (list.items[i].connector != 2 || i + 1 == list.count) {
      // No alternative is left for the false condition, so the group cannot be satisfied. The walk
      // jumps behind its end without testing the remaining conditions.
      WORD j = i;
      while (!ends(j)) ++j;
      next = static_cast<WORD>(j + 1);
      start = next;
    }
    i = next;
  }
  return true;
}

}  // namespace

int CnsMkMsg_MakeMsg(HINSTANCE module, WCHAR** text, int size, UINT stringId, ...) {
  va_list args;
  va_start(args, stringId);
  // Without a positive size the buffer gets CNSMSG_SIZE characters, which replaces the smaller
  // default that uiMakeMsgV would use for 0.
  const int rc = uiMakeMsgV(module, text, size <= 0 ? CNSMSG_SIZE : size, stringId, args);
  va_end(args);
  return rc;
}

int cnstUtil_ValueToString(BOOL wholeOnly, WCHAR** text, DWORD divisor, WORD type, const void* value) {
  if (text == nullptr || value == nullptr) return 0;
  *text = nullptr;
  char buf[64];
  const bool isSigned = type == 2 || type == 4 || type == 8 || type == 10;
  long long v;
  switch (type) {
    // Each case copies exactly the bytes of its type, so `value` may point to a variable of that
    // size and need not be aligned for anything wider.
    case 2: { SHORT s; std::memcpy(&s, value, 2); v = s; break; }
    case 3: { WORD w; std::memcpy(&w, value, 2); v = w; break; }
    case 8: { BYTE b; std::memcpy(&b, value, 1); v = b; break; }
    case 4:
    case 10: { LONG l; std::memcpy(&l, value, 4); v = l; break; }
    case 5: { DWORD d; std::memcpy(&d, value, 4); v = d; break; }
    case 6: {
      // A text ignores `divisor` and `wholeOnly`. A null text pointer still succeeds and gives an
      // empty block.
      const WCHAR* s = nullptr;
      std::memcpy(&s, value, sizeof s);
      *text = local_Block(s != nullptr ? std::u16string(s) : std::u16string());
      return *text != nullptr ? 1 : 0;
    }
    default: return 0;
  }
  // Divisors 0 and 1 both leave the number as it is, which also keeps a division by zero out.
  if (divisor <= 1 || wholeOnly) {
    std::snprintf(buf, sizeof buf, isSigned ? "%lld" : "%llu", divisor > 1 ? v / static_cast<long long>(divisor) : v);
  } else {
    std::snprintf(buf, sizeof buf, "%lld.%lld", v / static_cast<long long>(divisor),
                  (v < 0 ? -v : v) % static_cast<long long>(divisor));
  }
  *text = local_Block(std::u16string(buf, buf + std::strlen(buf)));
  return *text != nullptr ? 1 : 0;
}

int local_ValueToString(BOOL wholeOnly, WCHAR** text, DWORD divisor, WORD type, const void* value) {
  if (text == nullptr || value == nullptr) return 0;
  *text = nullptr;
  // Texts and undivided numbers go to the shared function. Below this line the divisor is at least
  // 2, so the divisions need no check.
  if (divisor <= 1 || type == 6) return cnstUtil_ValueToString(wholeOnly, text, divisor, type, value);
  long long v;
  switch (type) {
    case 2: { SHORT s; std::memcpy(&s, value, 2); v = s; break; }
    case 3: { WORD w; std::memcpy(&w, value, 2); v = w; break; }
    case 8: { BYTE b; std::memcpy(&b, value, 1); v = b; break; }
    case 4:
    case 10: { LONG l; std::memcpy(&l, value, 4); v = l; break; }
    case 5: { DWORD d; std::memcpy(&d, value, 4); v = d; break; }
    default: return 0;
  }
  const long long d = static_cast<long long>(divisor);
  // Subtracting from zero in unsigned arithmetic gives the right magnitude for a negative value
  // without the overflow a plain negation could have.
  const unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  // The sign goes in front of the whole text, so -0.5 is not printed as 0.5.
  std::string out = v < 0 && (!wholeOnly || magnitude >= static_cast<unsigned long long>(d)) ? "-" : "";
  // Example: -1905 with divisor 100 has the magnitude 1905, so 19 is written here after the sign;
  // the remainder 5 is padded below and the text becomes -19.05. With `wholeOnly`, -5 over 10
  // gives 0 without a sign.
  out += std::to_string(magnitude / static_cast<unsigned long long>(d));
  if (!wholeOnly) {
    // As many places as the divisor has: 5 in hundredths reads 0.05.
    int places = 0;
    // Counts how often the divisor can be divided by ten: 100 gives two places, 10 gives one.
    for (long long p = d; p > 1; p /= 10) ++places;
    std::string fraction = std::to_string(magnitude % static_cast<unsigned long long>(d));
    if (static_cast<int>(fraction.size()) < places) fraction.insert(0, places - fraction.size(), '0');
    out += "." + fraction;
  }
  *text = local_Block(std::u16string(out.begin(), out.end()));
  return *text != nullptr ? 1 : 0;
}

int CnsMkMsg_MakeFunctionItemName(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, WCHAR** text, WORD id,
                                  const void* value, const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr || ctx->finfo == nullptr) return 0;
  *text = nullptr;
  std::u16string name;
  // Without a value the name of the setting itself is wanted; with one, the name of that value.
  // Both forms end in the same cut and block below.
  if (value == nullptr) {
    if (!local_HasName(ctx, id, nullptr, &name)) return 0;
    if (id == 0x0147 || id == 0x0148) {
      std::u16string extra;
      // The addition is optional: if string 305 is missing, the bare name is used.
      if (local_String(module, 305, &extra)) name += extra;
    }
  } else {
    // The type is taken from the current settings and not from the caller, so `value` has to point
    // to data laid out as this setting is stored. If the setting cannot be read the type stays 0,
    // which local_NameValue treats as two bytes.
    const WORD type = [&] {
      WORD t = 0;
      DWORD size = 0;
      DWORD_PTR v = 0;
      ddm_GetValue(id, ctx->devmode, ctx->printerData, &t, &size, &v);
      return t;
    }();
    WORD w16 = 0;
    // The low 16 bits serve to recognise papers and trays by number. A setting of type 8 has just
    // one byte to read, so the upper half stays zero.
    std::memcpy(&w16, value, type == 8 ? 1 : 2);
    DWORD_PTR scratch = 0;
    // These settings hold quantities for which the number itself is the name.
    const bool numeric = id == 0x000C || id == 0x0107 || id == 0x010C || id == 0x010D ||
                         (id >= 0x0112 && id <= 0x011D) || id == 0x0143;
    if (numeric) {
      WCHAR* number = nullptr;
      // The two margins are stored in tenths, so 125 reads 12.5; the other numbers are written
      // undivided.
      if (!cnstUtil_ValueToString(FALSE, &number, id == 0x010C || id == 0x010D ? 10 : 1, type, value)) return 0;
      name = local_Take(number);
    } else if (id == 0x0008 && PapDat_IsSupportFormDBPapers(ctx->finfo)) {
      // When the model supports papers from the form database, that database names the paper, and
      // this branch comes before the one for user-defined sizes. A paper it cannot name makes the
      // whole call fail.
      const WCHAR* paperName = nullptr;
      if (PapDat_getPaperInfo(ctx->finfo, PAPDAT_PAPERID, &w16, PAPDAT_NAME, &paperName) != PAPDAT_OK ||
          paperName == nullptr)
        return 0;
      name = paperName;
    } else if ((id == 0x0008 || id == 0x0106) && w16 != 0x010B && qzLib_IsUsrDefPaper(w16)) {
      // A user-defined paper has its name in a setting of its own: 0x1729 plus the paper's index,
      // so index 2 is found at 0x172B. The index 0xFFFF means there is none.
      const WORD index = qzLib_GetUsrDefPapIndex(w16);
      WORD t = 0;
      DWORD size = 0;
      DWORD_PTR v = 0;
      if (index == 0xFFFF || ddm_GetValue(static_cast<WORD>(0x1729 + index), ctx->devmode, ctx->printerData, &t, &size,
                                          &v) != 0)
        return 0;
      // The value read is a pointer to the stored text; it is copied here at once, and the size is
      // added behind it.
      name = reinterpret_cast<const WCHAR*>(v);
      name += local_MakeUserDefPaperSizeString(module, ctx, w16, unit);
    } else if (id == 0x1409 || type == 6) {
      // A free text (a stamp's name) is named by itself: no choice names what
      // was typed, and the choices' lengths would match the empty text.
      const WCHAR* s = nullptr;
      std::memcpy(&s, value, sizeof s);
      if (s == nullptr || s[0] == 0) {
        // An empty free text is shown as string 306, so the line does not end in nothing.
        if (!local_String(module, 306, &name)) return 0;
      } else {
        name = s;
      }
    } else {
      if (!local_HasName(ctx, id, local_NameValue(type, value, &scratch), &name)) return 0;
      // The cut must come before the size is added, or a line break in the name would take the
      // size away with it.
      local_CutAtLineEnd(&name);
      // The paper range follows a tray's name only on request. Value 15 of 0x000D and value 0x0102
      // of 0x0109 are left without one.
      if (sizeFlag && ((id == 0x000D && w16 != 15) || (id == 0x0109 && w16 != 0x0102) || id == 0x0185))
        name += local_MakeBinSizeString(module, ctx->finfo, 5, w16);
      if (sizeFlag && id == 0x010A) name += local_MakeBinSizeString(module, ctx->finfo, 6, w16);
    }
  }
  local_CutAtLineEnd(&name);
  *text = local_Block(name);
  return *text != nullptr ? 1 : 0;
}

int local_MakeConditionString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, std::u16string* line,
                              WORD id, const void* value, const CnsUnitInfo* unit) {
  if (line == nullptr) return 0;
  line->clear();
  WCHAR* function = nullptr;
  if (!CnsMkMsg_MakeFunctionItemName(sizeFlag, module, ctx, &function, id, nullptr, unit)) return 0;
  const std::u16string f = local_Take(function);
  // A setting whose name starts with "!" is not to be shown. The result is 1 with an empty line,
  // so callers carry on and add nothing to the text, though they still count the entry.
  if (!f.empty() && f[0] == u'!') return 1;
  WCHAR* item = nullptr;
  if (!CnsMkMsg_MakeFunctionItemName(sizeFlag, module, ctx, &item, id, value, unit)) return 0;
  const std::u16string i = local_Take(item);
  return local_Format(module, line, kLine, {f.c_str(), i.c_str()}) ? 1 : 0;
}

// The current value of a setting in the form the name functions take it.
static bool local_Current(const CnstContext* ctx, WORD id, DWORD_PTR* value) {
  WORD type = 0;
  DWORD size = 0;
  return ddm_GetValue(id, ctx->devmode, ctx->printerData, &type, &size, value) == 0;
}

int local_MakeConstraintsItemString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx,
                                    const CnstSetting* setting, WORD* count, std::u16string* text, WORD ruleCount,
                                    const WORD* rules, CnstWordList<20>* named, const CnsUnitInfo* unit) {
  if (ctx == nullptr || text == nullptr || named == nullptr) return 0;
  // For each rule the satisfied groups are found, and the settings of their conditions are written
  // with their current values. `named` carries over from rule to rule, so a setting that several
  // rules mention gets one line.
  for (WORD r = 0; r < ruleCount; ++r) {
    DddConstraint* rule = nullptr;
    if (cnst_ReadRule(ctx, 7, rules[r], &rule) != CNST_OK) return 0;
    bool ok = true;
    // A rule whose whole action is 4 adds no conditions to the text, but it is read and freed like
    // the others.
    if (rule->constraintField != 4) {
      std::vector<std::pair<WORD, WORD>> groups;
      // The check is told which setting is changing by its ID alone, with no value attached.
      const CnstSetting current{setting != nullptr ? setting->id : static_cast<WORD>(0), 0, nullptr};
      ok = local_SatisfiedGroups(ctx, &current, rule, &groups);
      for (const auto& [first, last] : groups) {
        for (WORD i = first; ok && i <= last; ++i) {
          const DddCondition& c = rule->conditions.items[i];
          // Left out are the changing setting, which the message names elsewhere, conditions with
          // comparison 9, settings already written and those of kNoConditions.
          if ((setting != nullptr && c.setting == setting->id) || c.compare == 9 || named->has(c.setting) ||
              local_In(kNoConditions, c.setting))
            continue;
          DWORD_PTR v = 0;
          std::u16string line;
          // The line shows what is set now, not the value the rule compares with.
          ok = local_Current(ctx, c.setting, &v) && local_MakeConditionString(sizeFlag, module, ctx, &line, c.setting,
                                                                              &v, unit);
          if (!ok) break;
          *text += line;
          named->add(c.setting);
          if (count != nullptr) ++*count;
        }
      }
    }
    // A failure inside the loops only clears `ok`, so control still comes through here and the
    // rule is released before the function returns.
    cnst_FreeRule(&rule);
    if (!ok) return 0;
  }
  return 1;
}

// Adds the paper and tray settings behind the twelve low bits of `flags`. It is meant to run after
// the rules' conditions with the same `named`, so a setting written there is not repeated here.
int local_MakePaperTrayConstString(HINSTANCE module, const CnstContext* ctx, WORD changing, WORD* count,
                                   std::u16string* text, WORD flags, CnstWordList<20>* named,
                                   const CnsUnitInfo* unit) {
  if (ctx == nullptr || text == nullptr || named == nullptr) return 0;
  for (int bit = 0; bit < 12; ++bit) {
    if (!(flags & (1u << bit))) continue;
    const WORD id = cnst_FlagSetting(static_cast<WORD>(1u << bit));
    // A bit without a setting, the changing setting and settings already named are passed over
    // without an error.
    if (id == 0 || id == changing || named->has(id)) continue;
    DWORD_PTR v = 0;
    std::u16string line;
    // The lines are built with the size flag on, so trays appear with the range of paper they
    // take.
    if (!local_Current(ctx, id, &v) || !local_MakeConditionString(TRUE, module, ctx, &line, id, &v, unit)) return 0;
    *text += line;
    named->add(id);
    if (count != nullptr) ++*count;
  }
  return 1;
}

namespace {

// A text value is kept as a copy: the rule that holds it is released before
// the lines are made.
struct SolutionEntry {
  WORD id;
  WORD type;
  // For a text of type 6 this is a pointer that must not be followed once the rule is released;
  // `text` takes its place.
  DWORD_PTR value;
  std::u16string text;
};

std::u16string local_SolutionText(WORD type, DWORD_PTR value) {
  const auto* text = reinterpret_cast<const WCHAR*>(value);
  return type == 6 && text != nullptr ? std::u16string(text) : std::u16string();
}

// The solutions of the rules of one category into `collected` (at most 20
// settings, the first rule's value wins unless a later one's whole action is 4).
bool local_CollectSolutions(const CnstContext* ctx, WORD category, WORD ruleCount, const WORD* rules,
                            WORD actionByte, WORD changing, std::vector<SolutionEntry>* collectedOut) {
  std::vector<SolutionEntry>& collected = *collectedOut;
  using Entry = SolutionEntry;
  for (WORD r = 0; r < ruleCount; ++r) {
    DddConstraint* rule = nullptr;
    if (cnst_ReadRule(ctx, category, rules[r], &rule) != CNST_OK) return false;
    bool ok = true;
    // 0xFFFF accepts rules of any action; otherwise only the low byte is compared, so higher bits
    // of the field do not matter here.
    if (actionByte == 0xFFFF || (rule->constraintField & 0xFF) == actionByte) {
      for (WORD i = 0; ok && i < rule->solutions.count; ++i) {
        const DddCondition& s = rule->solutions.items[i];
        if (local_In(kNoSolutions, s.setting)) continue;
        // A warning's solution on the setting being changed is never written: it is not announced either.
        if (changing != 0 && s.setting == changing && rule->constraintField == 3) continue;
        DWORD_PTR v = 0;
        // The rule's value is converted to the form the settings use, since the lines are later
        // made from it as if it were a current value.
        if (cnstUtil_ConvertSolutionDEVMODEValue(ctx, &s, &v) != CNST_OK) {
          ok = false;
          break;
        }
        Entry* found = nullptr;
        for (Entry& e : collected)
          if (e.id == s.setting) found = &e;
        if (found == nullptr) {
          // Once 20 settings are held, further new ones are dropped without an error, while those
          // already held can still be replaced.
          if (collected.size() < 20)
            collected.push_back({s.setting, s.value.type, v, local_SolutionText(s.value.type, v)});
        } else if (rule->constraintField == 4) {
          // A replacement has to be of the same type as the held value, otherwise gathering fails.
          // The copied text is renewed together with the value.
          if (found->type != s.value.type) {
            ok = false;
          } else {
            found->value = v;
            found->text = local_SolutionText(s.value.type, v);
          }
        }
      }
    }
    // Reached on success and on failure alike, so no path leaves the rule allocated after it was
    // read.
    cnst_FreeRule(&rule);
    if (!ok) return false;
  }
  return true;
}

int local_SolutionLines(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, WORD* count, std::u16string* text,
                        const std::vector<SolutionEntry>& collected, const CnsUnitInfo* unit) {
  for (const SolutionEntry& e : collected) {
    std::u16string line;
    // For a text the address is taken from the entry's own copy, because the pointer in `value`
    // may lead into a rule already released. The name functions then read it through the address
    // of this variable.
    const DWORD_PTR value = e.type == 6 ? reinterpret_cast<DWORD_PTR>(e.text.c_str()) : e.value;
    if (!local_MakeConditionString(sizeFlag, module, ctx, &line, e.id, &value, unit)) return 0;
    *text += line;
    if (count != nullptr) ++*count;
  }
  return 1;
}

}  // namespace

int local_MakeSolutionItemString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, WORD* count,
                                 std::u16string* text, WORD ruleCount, const WORD* rules, const CnsUnitInfo* unit,
                                 WORD actionByte, WORD changing) {
  if (ctx == nullptr || text == nullptr) return 0;
  std::vector<SolutionEntry> collected;
  // The solutions are gathered completely before the first line is written, because a later rule
  // may still replace a value.
  if (!local_CollectSolutions(ctx, 7, ruleCount, rules, actionByte, changing, &collected)) return 0;
  return local_SolutionLines(sizeFlag, module, ctx, count, text, collected, unit);
}

int local_MakeConditionEnum_AcceptNoMessage(std::u16string* text, HINSTANCE module, const CnstContext* ctx,
                                            const WORD* changed, WORD count, const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr || changed == nullptr) return 0;
  DWORD_PTR colourNamed = 0;
  // 0x010E is named only when setting 0x1452 can be read and is not 1. If it cannot be read, the
  // change stays unmentioned.
  const bool nameColour = local_Current(ctx, 0x1452, &colourNamed) && colourNamed != 1;
  CnstWordList<20> seen;
  // A count of 0 means the list ends at its first zero, so such a list must have one. With a
  // count, exactly that many entries are looked at.
  for (WORD i = 0; count == 0 ? changed[i] != 0 : i < count; ++i) {
    const WORD id = changed[i];
    // An ID that occurs twice in the list gets one line, at its first place.
    if (seen.has(id) || (local_In(kNoChanges, id) && !(id == 0x010E && nameColour))) continue;
    seen.add(id);
    DWORD_PTR v = 0;
    std::u16string line;
    if (!local_Current(ctx, id, &v) || !local_MakeConditionString(FALSE, module, ctx, &line, id, &v, unit)) return 0;
    *text += line;
  }
  return 1;
}

// ---- Builders -------------------------------------------------------------------------------

int cnsMkMsg_RangeOver(HINSTANCE module, WCHAR** text, const WCHAR* name, LONG lowest, LONG highest, DWORD divisor,
                       BOOL wholeOnly) {
  if (text == nullptr) return 0;
  *text = nullptr;
  WCHAR* low = nullptr;
  WCHAR* high = nullptr;
  // Both limits are read as signed 32-bit values. With divisor 10, the limits 10 and 500 become
  // 1.0 and 50.0, or 1 and 50 with `wholeOnly`.
  if (!local_ValueToString(wholeOnly, &low, divisor, 4, &lowest) ||
      !local_ValueToString(wholeOnly, &high, divisor, 4, &highest)) {
    // If the second conversion fails the first block already exists and has to be freed here.
    if (low != nullptr) GlobalFree(low);
    return 0;
  }
  std::u16string out;
  const std::u16string l = local_Take(low), h = local_Take(high);
  if (!local_Format(module, &out, 700, {name, l.c_str(), h.c_str()})) return 0;
  *text = local_Block(out);
  return *text != nullptr ? 1 : 0;
}

int cnsMkMsg_MakeConfirm7or8(WCHAR** text, BOOL warning, HINSTANCE module, const CnstContext* ctx,
                             const CnstSetting* setting, const WCHAR* extraCondition, const WCHAR* extraSolution,
                             const WCHAR* functionName, const WCHAR* itemName, const ConstData* data,
                             const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr || setting == nullptr || data == nullptr) return 0;
  *text = nullptr;
  std::u16string function = functionName != nullptr ? functionName : u"";
  // Names passed in by the caller take precedence; the setting's own names are looked up only when
  // they are missing.
  if (functionName == nullptr) {
    WCHAR* f = nullptr;
    if (!CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &f, setting->id, nullptr, unit)) return 0;
    function = local_Take(f);
  }
  std::u16string item;
  // Stays false when there is neither a given item name nor a value. The text then uses a string
  // without a place for the item.
  bool haveItem = itemName != nullptr;
  if (haveItem) {
    item = itemName;
  } else if (setting->value != nullptr) {
    WCHAR* i = nullptr;
    if (!CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &i, setting->id, setting->value, unit)) return 0;
    item = local_Take(i);
    haveItem = true;
  }
  // Paper or tray flags in the result of the check switch on the size ranges behind tray names.
  const BOOL sizeFlag = data->conditionFlags != 0;
  std::u16string conditions;
  CnstWordList<20> named;
  WORD count = 0;
  if (!local_MakeConstraintsItemString(sizeFlag, module, ctx, setting, &count, &conditions, data->cat7Count,
                                       data->cat7List, &named, unit))
    return 0;
  // The caller's condition stands between the lines of the rules and those of paper and tray.
  if (extraCondition != nullptr) conditions += extraCondition;
  if (data->conditionFlags != 0 &&
      !local_MakePaperTrayConstString(module, ctx, setting->id, &count, &conditions, data->conditionFlags, &named,
                                      unit))
    return 0;
  std::u16string out;
  bool ok;
  if (warning) {
    std::u16string solutions;
    // 0xFFFF takes the solutions of all listed rules. The setting's ID is passed so that a warning
    // does not announce a change to the very setting the user is changing.
    if (!local_MakeSolutionItemString(sizeFlag, module, ctx, nullptr, &solutions, data->cat7Count, data->cat7List,
                                      unit, 0xFFFF, setting->id))
      return 0;
    if (extraSolution != nullptr) solutions += extraSolution;
    // A warning has a place for the solutions, a plain refusal does not. Together with the item
    // this gives four strings: 705 and 725 for warnings, 701 and 724 for refusals, the first of
    // each pair with the item.
    ok = haveItem ? local_Format(module, &out, 705, {function.c_str(), item.c_str(), conditions.c_str(),
                                                    solutions.c_str()})
                  : local_Format(module, &out, 725, {function.c_str(), conditions.c_str(), solutions.c_str()});
  } else {
    ok = haveItem ? local_Format(module, &out, 701, {function.c_str(), item.c_str(), conditions.c_str()})
                  : local_Format(module, &out, 724, {function.c_str(), conditions.c_str()});
  }
  if (!ok) return 0;
  *text = local_Block(out);
  return *text != nullptr ? 1 : 0;
}

int cnsMkMsg_ConfirmNotOpen(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                            const ConstData* data, const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr || setting == nullptr || data == nullptr) return 0;
  *text = nullptr;
  WCHAR* f = nullptr;
  if (!CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &f, setting->id, nullptr, unit)) return 0;
  const std::u16string function = local_Take(f);
  std::u16string conditions;
  CnstWordList<20> named;
  // The flags matter here only for the size ranges; the separate lines for paper and tray are not
  // added.
  if (!local_MakeConstraintsItemString(data->conditionFlags != 0, module, ctx, setting, nullptr, &conditions,
                                       data->cat7Count, data->cat7List, &named, unit))
    return 0;
  std::u16string out;
  if (!local_Format(module, &out, 710, {function.c_str(), conditions.c_str()})) return 0;
  *text = local_Block(out);
  return *text != nullptr ? 1 : 0;
}

int cnsMkMsg_MakeConfirm40EX(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const ConstData* data,
                             const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr || data == nullptr) return 0;
  *text = nullptr;
  // Rules of both categories take action 9 (a trigger of category 8 as well
  // as a condition of category 7); the box lists what all of them change.
  std::vector<SolutionEntry> collected;
  std::u16string solutions;
  // Both categories fill the same list, so a setting changed by both is named once. As only rules
  // with action 9 are taken, none has the action 4 that could replace a value, and the one from
  // category 7 stays.
  if (!local_CollectSolutions(ctx, 7, data->cat7Count, data->cat7List, 9, 0, &collected) ||
      !local_CollectSolutions(ctx, 8, data->cat8Count, data->cat8List, 9, 0, &collected) ||
      !local_SolutionLines(FALSE, module, ctx, nullptr, &solutions, collected, unit))
    return 0;
  std::u16string out;
  if (!local_Format(module, &out, 711, {solutions.c_str()})) return 0;
  *text = local_Block(out);
  return *text != nullptr ? 1 : 0;
}

int cnsMkMsg_ConfirmUpdatedDEVMODE(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const WORD* changed,
                                   WORD count, int stringId, const CnsUnitInfo* unit) {
  if (text == nullptr) return 0;
  *text = nullptr;
  std::u16string lines;
  if (!local_MakeConditionEnum_AcceptNoMessage(&lines, module, ctx, changed, count, unit)) return 0;
  std::u16string out;
  // Without any lines, or with -3 as string number, the lines are used as they are. The call can
  // therefore succeed with an empty text.
  if (lines.empty() || stringId == -3) {
    out = lines;
  } else if (!local_Format(module, &out, static_cast<UINT>(stringId), {lines.c_str()})) {
    return 0;
  }
  *text = local_Block(out, 2048);
  return *text != nullptr ? 1 : 0;
}

int cnsMkMsg_MakePOSTERMessage(WCHAR** text, DWORD selectorFlags, HINSTANCE module, const CnstContext* ctx,
                               const CnstSetting* setting, const WCHAR* functionName, const WCHAR* itemName,
                               const WORD* related, const CnsUnitInfo* unit) {
  if (text == nullptr || ctx == nullptr) return 0;
  *text = nullptr;
  // The low four bits choose one of the four strings and anything above 3 is refused. Higher bits
  // are ignored here; cnstMsg_POSTERMessage reads one of them to choose the buttons.
  const DWORD selector = selectorFlags & 0x0F;
  static constexpr UINT kStrings[4] = {716, 715, 714, 713};
  if (selector > 3) return 0;
  std::u16string lines;
  // `related` is passed with a count of 0, so it has to end with a zero.
  if (related != nullptr && !local_MakeConditionEnum_AcceptNoMessage(&lines, module, ctx, related, 0, unit)) return 0;
  std::u16string out;
  bool ok;
  if (selector >= 2 || (selectorFlags & 2)) {
    // Selectors 2 and 3 use strings with the lines as their only argument, so function and item
    // names are not looked up.
    ok = local_Format(module, &out, kStrings[selector], {lines.c_str()});
  } else {
    std::u16string function = functionName != nullptr ? functionName : u"";
    std::u16string item = itemName != nullptr ? itemName : u"";
    if (setting != nullptr && functionName == nullptr) {
      WCHAR* f = nullptr;
      if (!CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &f, setting->id, nullptr, unit)) return 0;
      function = local_Take(f);
    }
    // Without a value the item stays empty, and the string is still used with its three arguments.
    if (setting != nullptr && itemName == nullptr && setting->value != nullptr) {
      WCHAR* i = nullptr;
      if (!CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &i, setting->id, setting->value, unit)) return 0;
      item = local_Take(i);
    }
    ok = local_Format(module, &out, kStrings[selector], {function.c_str(), item.c_str(), lines.c_str()});
  }
  if (!ok) return 0;
  *text = local_Block(out);
  return *text != nullptr ? 1 : 0;
}

// ---- Boxes ------------------------------------------------------------------------------------

namespace {
// Set just before a box and reset to null after it, because the cnstMsg functions take no module.
// When they are called directly it is null, and the caption comes from the general resource
// module.
HINSTANCE g_boxModule = nullptr;  // the resource module of the box being shown

int local_Show(HWND owner, WCHAR* text, UINT style, int okResult, int otherResult) {
  // No text means that the builder failed. The result 1 is the same as a cancelled warning, so a
  // question that could not be asked is not taken as consent.
  if (text == nullptr) return 1;
  const int answer = local_Box(owner, g_boxModule != nullptr ? g_boxModule : resource_get_hInstance(), text, style);
  // The box takes over the text: callers must not free or use it after this call.
  GlobalFree(text);
  return answer == IDOK ? okResult : otherResult;
}
}  // namespace

// With OK as the only button both results are 0, so 0 means the box was shown and 1 that there was
// no text.
int cnstMsg_ConfirmKinshi(HWND owner, WCHAR* text) { return local_Show(owner, text, MB_OK_EXCLAMATION, 0, 0); }
// Here the answer counts: 0 for OK and 1 for anything else, including a box that could not be
// built.
int cnstMsg_ConfirmWarning(HWND owner, WCHAR* text) { return local_Show(owner, text, MB_OKCANCEL_INFORMATION, 0, 1); }
int cnstMsg_ConfirmNotOpen(HWND owner, WCHAR* text) { return local_Show(owner, text, MB_OK_EXCLAMATION, 0, 0); }
int cnstMsg_ConfirmChangeConfirm(HWND owner, WCHAR* text) { return local_Show(owner, text, MB_OK_EXCLAMATION, 0, 0); }
int cnstMsg_ConfirmRangeOver(HWND owner, WCHAR* text) { return local_Show(owner, text, MB_OK_EXCLAMATION, 0, 0); }
int cnstMsg_POSTERMessage(HWND owner, DWORD flags, WCHAR* text) {
  // Flag 0x10 makes the message a mere notice with OK alone; without it the user can cancel, which
  // gives 1.
  return (flags & 0x10) ? local_Show(owner, text, MB_OK_EXCLAMATION, 0, 0)
                        : local_Show(owner, text, MB_OKCANCEL_INFORMATION, 0, 1);
}

int cnstMsg_ShowChangeDevmodeConfirm(HWND owner, HINSTANCE module, const CnstContext* ctx, const WORD* changed,
                                     WORD count, const CnsUnitInfo* unit) {
  // 1 stands for a box that could not be made, as it does further down. An empty list is treated
  // the same way, unlike a list of unnamed settings, which gives 0.
  if (unit == nullptr || changed == nullptr || changed[0] == 0) return 1;
  // No box when every changed setting is one the messages never name.
  bool any = false;
  for (WORD i = 0; count == 0 ? changed[i] != 0 : i < count; ++i) any = any || !local_In(kNoChanges, changed[i]);
  if (!any) return 0;
  WCHAR* text = nullptr;
  if (!cnsMkMsg_ConfirmUpdatedDEVMODE(&text, module, ctx, changed, count, 712, unit)) return 1;
  g_boxModule = module;
  // OK gives 0 and Cancel gives 8, which keeps a refusal apart from the 1 of a failure.
  const int r = local_Show(owner, text, MB_OKCANCEL_INFORMATION, 0, 8);
  g_boxModule = nullptr;
  return r;
}

WORD constDDD_ActionConfirmMsg(HWND owner, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                               const WCHAR* extraCondition, const WCHAR* extraSolution, const ConstData* data,
                               const CnsUnitInfo* unit) {
  if (ctx == nullptr || setting == nullptr || data == nullptr || unit == nullptr || data->action >= 14)
    return CNST_FAIL;
  g_boxModule = module;
  WCHAR* text = nullptr;
  WORD result = CNST_FAIL;
  // Actions without a case of their own, 1 and 6, end in the default and give CNST_FAIL. The
  // builders' results are not checked: after a failure `text` is still null, and the box function
  // returns 1 without showing anything.
  switch (data->action) {
    case 0:
    case 4:
    // Nothing to ask or tell: the change goes on without a box.
    case 9: result = CNST_HOLDS; break;
    case 2:
      // A model with this capability refuses the change silently; the result is CNST_NONE with or
      // without the box.
      if (!qzLib_CheckCapability_Indirect(ctx->finfo->main, qzLib_CapabilityBit(48))) {
        cnsMkMsg_MakeConfirm7or8(&text, FALSE, module, ctx, setting, extraCondition, nullptr, nullptr, nullptr, data,
                                 unit);
        cnstMsg_ConfirmKinshi(owner, text);
      }
      result = CNST_NONE;
      break;
    case 3:
    case 8: {
      cnsMkMsg_MakeConfirm7or8(&text, TRUE, module, ctx, setting, extraCondition, extraSolution, nullptr, nullptr, data,
                               unit);
      const int answer = cnstMsg_ConfirmWarning(owner, text);
      // OK lets the change through. Cancel gives CNST_FALSE for action 8 and CNST_NONE for action
      // 3, so the caller can tell the two apart.
      result = answer == 0 ? CNST_HOLDS : data->action == 8 ? CNST_FALSE : CNST_NONE;
      break;
    }
    case 5: {
      cnsMkMsg_MakeConfirm7or8(&text, TRUE, module, ctx, setting, extraCondition, extraSolution, nullptr, nullptr, data,
                               unit);
      result = cnstMsg_ConfirmWarning(owner, text) == 0 ? CNST_HOLDS : CNST_NONE;
      break;
    }
    case 7:
      cnsMkMsg_ConfirmNotOpen(&text, module, ctx, setting, data, unit);
      cnstMsg_ConfirmNotOpen(owner, text);
      result = CNST_FALSE;
      break;
    case 10:
    case 11:
    case 12:
    case 13: {
      WCHAR* f = nullptr;
      WCHAR* i = nullptr;
      if (CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &f, setting->id, nullptr, unit) &&
          (setting->value == nullptr ||
           CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &i, setting->id, setting->value, unit))) {
        // A setting without a value leaves `i` null, which becomes an empty item name.
        const std::u16string fs = local_Take(f), is = local_Take(i);
        std::u16string out;
        // Actions 10 and 11 share string 708, 12 and 13 share string 4733.
        if (local_Format(module, &out, data->action <= 11 ? 708 : 4733, {fs.c_str(), is.c_str()}))
          text = local_Block(out);
      } else {
        // The first name may exist although the second failed; local_Take frees it and accepts
        // null for the other.
        local_Take(f);
        local_Take(i);
      }
      cnstMsg_ConfirmKinshi(owner, text);
      result = CNST_NONE;
      break;
    }
    default: result = CNST_FAIL; break;
  }
  // The cases leave the switch by break and not by return, so the module is reset for each of
  // them.
  g_boxModule = nullptr;
  return result;
}

WORD cnstDDD_MsgConstraintsCHANGE_CONFIRM(HWND owner, HINSTANCE module, const CnstContext* ctx,
                                          const CnstSetting*, const ConstData* data, const CnsUnitInfo* unit) {
  WCHAR* text = nullptr;
  // If the text cannot be built it stays null and no box appears. The result is CNST_APPLIED
  // either way, since this box informs about changes and asks nothing.
  cnsMkMsg_MakeConfirm40EX(&text, module, ctx, data, unit);
  g_boxModule = module;
  cnstMsg_ConfirmChangeConfirm(owner, text);
  g_boxModule = nullptr;
  return CNST_APPLIED;
}
