/*
 * Checks a complete devmode in up to three stages and gathers what the user should be told into
 * one object with two text slots. uiComAllConstCheckCreate runs the rule solver, then the margins
 * of the user-defined papers, then the poster fit, all on the same devmode, so a later stage sees
 * what an earlier one wrote. The margin stage finds the papers, resets the ones that do not fit
 * and words a line for each, passing a shared array of paper ids from step to step. Texts are
 * GlobalAlloc blocks that the object owns until uiComAllConstCheckDestroy.
 */
#include "ui-framework/constraint/cnst_alldev.h"

#include <cstring>
#include <string>

#include "core/common/qzlib_util.h"
#include "core/constraint/cnst_solve.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/resource.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// GPTR zero-fills the block, so the terminator needs no write of its own. minChars is a lower
// limit that counts the terminator: three characters with a minimum of 0 get a block of 4, with a
// minimum of 1024 one of 1024. Null is returned only when the allocation fails.
WCHAR* local_Block(const std::u16string& text, std::size_t minChars = 0) {
  const std::size_t chars = text.size() + 1 > minChars ? text.size() + 1 : minChars;
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR)));
  if (out != nullptr && !text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

bool local_String(HINSTANCE module, UINT id, std::u16string* out) { return uiCom_LoadString(module, id, out, 256); }

// The result is 1 or 2 and nothing else: a failed read counts as 1, and a stored value other than
// 1 counts as 2. The margin code treats 1 as portrait.
int local_Orientation(const CnstContext* ctx) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(0x0007, ctx->devmode, ctx->printerData, &type, &size, &v) != 0) return 1;
  return v == 1 ? 1 : 2;
}

// The registry path of the per-user store (printer-information item 30), or "".
std::u16string local_RegistryPath(const CnstContext* ctx) {
  WCHAR* path = nullptr;
  if (ddd_GetRegistry(ctx->finfo->main, 0, &path) != DDD_OK || path == nullptr) return u"";
  std::u16string s(path);
  // The path block comes from the ddd layer and goes back through its own release call, after the
  // copy is made.
  dddFreeBlock(path);
  return s;
}

}  // namespace

WORD const_CheckAndSolveDEVMODE(WORD formConversion, HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode,
                                DWORD_PTR, BYTE* printerData, int stringId, const CnsUnitInfo* unit, WCHAR** text) {
  // Cleared before the arguments are checked, so the caller finds null here after a failure too.
  if (text != nullptr) *text = nullptr;
  if (printer == nullptr || module == nullptr || finfo == nullptr || devmode == nullptr || printerData == nullptr ||
      text == nullptr)
    return CNST_FAIL;
  const CnstContext ctx{finfo, devmode, printerData};
  WORD* changed = nullptr;
  const WORD rc = cnstDev_SolveDEVMODE(formConversion, printer, &ctx, &changed);
  // Only CNST_APPLIED comes with a list of changed settings to word; the solver's other codes go
  // to the caller as they are.
  if (rc != CNST_APPLIED) return rc;
  WCHAR* message = nullptr;
  const int ok = cnsMkMsg_ConfirmUpdatedDEVMODE(&message, module, &ctx, changed, 0, stringId, unit);
  GlobalFree(changed);
  if (!ok) return CNST_FAIL;
  // An empty message is dropped and reported as CNST_NONE although the solver did change the
  // devmode, so CNST_NONE does not prove that the devmode is untouched.
  if (message == nullptr || message[0] == 0) {
    if (message != nullptr) GlobalFree(message);
    return CNST_NONE;
  }
  *text = message;
  return CNST_APPLIED;
}

WORD const_CheckDEVMODE_POSTER(HINSTANCE module, HANDLE, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                               const CnsUnitInfo* unit, WCHAR** text) {
  if (text != nullptr) *text = nullptr;
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || text == nullptr) return CNST_FAIL;
  const CnstContext ctx{finfo, devmode, printerData};
  // Id 0 with a null value offers no candidate, so the devmode is judged as it stands.
  const CnstSetting none{0, 0, nullptr};
  WORD* related = nullptr;
  const WORD r = cnst_HardCheckPOSTERCheck(&ctx, &none, &related);
  if (r == CNST_OK) return 12;
  // Results 13 and 14 are the two misfits that get a message, told apart by the low bit of the
  // flags below. Any other code ends as a failure without text.
  if (r != 13 && r != 14) return CNST_FAIL;
  WCHAR* message = nullptr;
  cnsMkMsg_MakePOSTERMessage(&message, r == 13 ? 0x13 : 0x12, module, &ctx, nullptr, nullptr, nullptr, related, unit);
  if (related != nullptr) GlobalFree(related);
  if (message == nullptr) return CNST_FAIL;
  std::u16string s(message);
  GlobalFree(message);
  // The text is cut to 511 characters but the block still has 1024, so the zero-filled rest ends
  // the string.
  if (s.size() > 511) s.resize(511);
  *text = local_Block(s, 1024);
  return *text != nullptr ? 11 : CNST_FAIL;
}

// ---- Imageable area ------------------------------------------------------------------------

int local_Const_CheckImageableArea(HANDLE printer, const CnstContext* ctx, WORD paper, int index, const LONG* rect,
                                   const WORD* userSize, int mode) {
  if (ctx == nullptr || index < 0) return 0;
  LONG margins[4] = {};
  LONG size[2] = {};
  int direction = 0;
  const bool portrait = local_Orientation(ctx) == 1;
  if (mode == 0) {
    if (rect == nullptr || index > 3) return 0;
    std::memcpy(margins, rect, sizeof margins);
    WORD w = 0, l = 0;
    if (!cnstUtil_GetPaperSize(ctx, paper, &w, &l)) return 0;
    size[0] = w;
    size[1] = l;
    // Picks the paper side that the edited margin eats into. In portrait index 2 gives direction
    // 0, the width; in landscape the same index gives direction 1, the length.
    direction = ((index % 2 == 0) == portrait) ? 0 : 1;
  } else {
    if (userSize == nullptr || index > 1) return 0;
    const std::u16string path = local_RegistryPath(ctx);
    DWORD stored[4] = {};
    const SHORT read =
        ctx->hostAnswer < 0
            ? PpMgn_GetUiMargin_Priority(printer, ctx->finfo, paper, stored, path.c_str(), local_Orientation(ctx))
            : PpMgn_GetUiMargin_Priority(printer, ctx->finfo, paper, stored, path.c_str(), nullptr,
                                         ppmgn_UsesPrinterArray(ctx->hostAnswer) ? FALSE : TRUE,
                                         local_Orientation(ctx));
    if (read != PPMGN_OK) return 0;
    // Puts the stored margins into the order that `rect` uses, so both modes share the sums below:
    // stored 3 and 2 form the pair 0 and 2, stored 0 and 1 form the pair 1 and 3.
    const LONG order[4] = {static_cast<LONG>(stored[3]), static_cast<LONG>(stored[0]), static_cast<LONG>(stored[2]),
                           static_cast<LONG>(stored[1])};
    std::memcpy(margins, order, sizeof margins);
    size[0] = userSize[0];
    size[1] = userSize[1];
    direction = index;
  }
  // In portrait, margins 0 and 2 lie across the width, 1 and 3 across the length.
  const bool evenAcrossWidth = portrait;
  // Chooses the margin pair lying along the checked side. In landscape, direction 1 gives (false
  // == false), so margins 0 and 2 are set against the length; this keeps the edited margin of mode
  // 0 in the sum.
  const bool evenCounted = (direction == 0) == evenAcrossWidth;
  const LONG sum = evenCounted ? margins[0] + margins[2] : margins[1] + margins[3];
  // A sum equal to the side already fails, as no printable strip is left: side 2100 with margins
  // 1050 and 1050 gives -1, with 1050 and 1049 it gives 1.
  return size[direction] <= sum ? -1 : 1;
}

// Collects the ids of the user-defined papers first, then tests each one in both directions with
// its stored margins. A failing paper is noted in `result` at its own position in that collection,
// so zeros can stand between ids and readers of the array must skip them instead of stopping at
// the first. `result` must have room for CNSTIA_PAPERS words.
int uiCnstIA_CheckUsrDfnPpr_ImageableArea(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo,
                                          WORD* result, int hostAnswer) {
  if (finfo == nullptr || result == nullptr) return 0;
  CnstContext ctx{finfo, devmode, printerData};
  ctx.hostAnswer = hostAnswer;
  WORD papers[CNSTIA_PAPERS] = {};
  int count = 0;
  const WORD n = ddd_GetNumOfData(finfo->main, 10);
  // Record indexes start at 1. The second condition keeps the ids within `papers` when the data
  // lists more than CNSTIA_PAPERS of them.
  for (WORD i = 1; i <= n && count < CNSTIA_PAPERS; ++i) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 10, i, &record) != DDD_OK) return 0;
    const WORD id = static_cast<DddRecord*>(record)->id;
    ddd_Free(&record, 10);
    if (qzLib_IsUsrDefPaperOrUsrDefSize(id)) papers[count++] = id;
  }
  // Cleared only here, so a return of 0 during the collection leaves the caller's array as it was.
  std::memset(result, 0, sizeof(WORD) * CNSTIA_PAPERS);
  int verdict = 1;
  for (int k = 0; k < count; ++k) {
    WORD w = 0, l = 0;
    if (!cnstUtil_GetPaperSize(&ctx, papers[k], &w, &l)) return 0;
    const WORD size[2] = {w, l};
    for (int direction = 0; direction < 2; ++direction) {
      const int r = local_Const_CheckImageableArea(printer, &ctx, papers[k], direction, nullptr, size, 1);
      if (r == -1) {
        verdict = -1;
        result[k] = papers[k];
      } else if (r == 0) {
        verdict = 0;
        break;
      }
    }
  }
  return verdict;
}

// Writes the default margins for the current orientation to each nonzero id in `result`, using
// either the printer-wide array or the per-paper store.
int uiCnstIA_SetUsrDfnPprMrgn_Default(HANDLE printer, const CnstContext* ctx, const WORD* result) {
  if (ctx == nullptr || result == nullptr) return 0;
  const int layout = local_Orientation(ctx);
  DWORD defaults[4] = {};
  if (PpMgn_GetDefaultUiMargin(defaults, layout) != PPMGN_OK) return 0;
  if (ctx->hostAnswer >= 0 && ppmgn_UsesPrinterArray(ctx->hostAnswer)) {
    // The printer-wide store: read once, reset every listed paper, store once.
    PpMgnArray* array = PpMgn_CreateMarginArray(printer);
    if (array == nullptr) return 0;
    bool ok = true;
    for (int k = 0; k < CNSTIA_PAPERS && ok; ++k)
      ok = result[k] == 0 || PpMgn_SetUiMarginToArray(printer, result[k], defaults, array, layout) == PPMGN_OK;
    // The array is saved only when every listed paper was set, so a failure in the loop leaves the
    // printer-wide store unwritten. It is freed on both outcomes.
    ok = ok && PpMgn_SaveMarginArray(printer, array) == PPMGN_OK;
    PpMgn_FreeMarginArray(array);
    return ok ? 1 : 0;
  }
  const std::u16string path = local_RegistryPath(ctx);
  for (int k = 0; k < CNSTIA_PAPERS; ++k) {
    if (result[k] == 0) continue;
    // Here each paper is written by its own call, so papers handled before a failure stay reset.
    if (PpMgn_SetUiMargin(printer, ctx->finfo, result[k], defaults, path.c_str(), layout) != PPMGN_OK) return 0;
  }
  return 1;
}

namespace {

// Builds the value part of a message line from one of the default margins, taken for layout 1
// whatever the devmode's orientation is, followed by the unit text.
bool local_MakeMsgItemName(HINSTANCE module, std::u16string* out) {
  DWORD defaults[4] = {};
  if (PpMgn_GetDefaultUiMargin(defaults, 1) != PPMGN_OK) return false;
  const LONG v = static_cast<LONG>(defaults[3]);
  WCHAR* number = nullptr;
  if (!uiNumtoStr(&number, 1, TRUE, 4, &v)) return false;
  std::u16string unit;
  local_String(module, 460, &unit);
  *out = std::u16string(number) + u" " + unit;
  GlobalFree(number);
  return true;
}

bool local_MakeMsgFuncName(HINSTANCE module, const CnstContext* ctx, WORD paper, std::u16string* out) {
  std::u16string name;
  if (paper == 0x0100) {
    void* record = nullptr;
    if (ddd_GetDataByIDX(DDD_READ_BRIEF, ctx->finfo->main, ctx->finfo->companion, 10, paper, 0, &record) != DDD_OK)
      return false;
    const WCHAR* n = ddd_GetNameFromData(record);
    // The name is copied before the record is freed, because the pointer belongs to the record.
    name = n != nullptr ? n : u"";
    ddd_Free(&record, 10);
  } else {
    const WORD i = qzLib_GetUsrDefPapIndex(paper);
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR text = 0, w = 0, l = 0;
    // Name, width and length sit in three parallel runs of settings with the same offset: index 2
    // reads 0x172B, 0x1703 and 0x1717. The test for 0xFFFF has to come first, since that index
    // matches no setting.
    if (i == 0xFFFF ||
        ddm_GetValue(static_cast<WORD>(0x1729 + i), ctx->devmode, ctx->printerData, &type, &size, &text) != 0 ||
        ddm_GetValue(static_cast<WORD>(0x1701 + i), ctx->devmode, ctx->printerData, &type, &size, &w) != 0 ||
        ddm_GetValue(static_cast<WORD>(0x1715 + i), ctx->devmode, ctx->printerData, &type, &size, &l) != 0)
      return false;
    std::u16string by, mm;
    local_String(module, 736, &by);
    local_String(module, 460, &mm);
    WCHAR buf[160] = {};
    // The sizes are divided by 10 as whole numbers, so 2100 and 2105 both print as 210.
    wnsprintfW(buf, 160, u"%s (%u%s%u%s)", reinterpret_cast<const WCHAR*>(text), static_cast<unsigned>(w / 10),
               by.c_str(), static_cast<unsigned>(l / 10), mm.c_str());
    name = buf;
  }
  std::u16string margin;
  local_String(module, 729, &margin);
  *out = name + u" " + margin;
  return true;
}

}  // namespace

// Replaces *text only at the very end, so a failure on the way leaves the caller's text in place.
// An array without any listed paper succeeds and changes nothing.
int uiCnstIA_MkErrMsg_UsrDfnPprIA(HINSTANCE module, const CnstContext* ctx, int stringId, const WORD* result,
                                  WCHAR** text, BOOL append) {
  if (ctx == nullptr || result == nullptr || text == nullptr) return 0;
  int listed = 0;
  for (int k = 0; k < CNSTIA_PAPERS; ++k) listed += result[k] != 0;
  if (listed == 0) return 1;
  std::u16string item;
  if (!local_MakeMsgItemName(module, &item)) return 0;
  std::u16string lines;
  for (int k = 0; k < CNSTIA_PAPERS; ++k) {
    if (result[k] == 0) continue;
    std::u16string function;
    WCHAR* line = nullptr;
    if (!local_MakeMsgFuncName(module, ctx, result[k], &function) ||
        !CnsMkMsg_MakeMsg(module, &line, 0, 706, function.c_str(), item.c_str()))
      return 0;
    lines += line;
    GlobalFree(line);
  }
  std::u16string out;
  // Lines appended to an existing text follow it directly and stringId is not used. Otherwise -3
  // gives the bare lines, and another id names the message that wraps them.
  if (append && *text != nullptr) {
    out = std::u16string(*text) + lines;
  } else if (stringId == -3) {
    out = lines;
  } else {
    WCHAR* message = nullptr;
    if (!CnsMkMsg_MakeMsg(module, &message, 2048, static_cast<UINT>(stringId), lines.c_str())) return 0;
    out = message;
    GlobalFree(message);
  }
  WCHAR* block = local_Block(out, 2048);
  if (block == nullptr) return 0;
  // The old text is released only once its replacement exists, and `out` already holds a copy of
  // it.
  if (*text != nullptr) GlobalFree(*text);
  *text = block;
  return 1;
}

// ---- The all-constraints check object -------------------------------------------------------

int uiComAllConstCheckCreate(HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode, DWORD_PTR reserved,
                             BYTE* printerData, WORD formConversion, DWORD checks, BOOL userPapers, int stringId,
                             const CnsUnitInfo* unit, UiComAllConstCheck** object, int hostAnswer) {
  if (object == nullptr) return 0;
  *object = nullptr;
  // The zero-filled block starts with both text slots null, which the slot choices and the
  // clean-up below rely on.
  auto* o = static_cast<UiComAllConstCheck*>(GlobalAlloc(GPTR, sizeof(UiComAllConstCheck)));
  if (o == nullptr) return 0;
  if (checks & ALLCHECK_DEVMODE) {
    WCHAR* text = nullptr;
    // A solver failure does not fail the whole call; like an unchanged devmode it just leaves slot
    // 0 empty.
    if (const_CheckAndSolveDEVMODE(formConversion, module, printer, finfo, devmode, reserved, printerData, stringId,
                                   unit, &text) == CNST_APPLIED)
      o->text[0] = text;
  }
  if (userPapers) {
    WORD result[CNSTIA_PAPERS] = {};
    CnstContext ctx{finfo, devmode, printerData};
    ctx.hostAnswer = hostAnswer;
    const int r = uiCnstIA_CheckUsrDfnPpr_ImageableArea(printer, devmode, printerData, finfo, result, hostAnswer);
    // Papers that do not fit are repaired first and then reported, appended to the solver's text
    // if there is one. A failure in any of the three steps destroys the object along with that
    // text.
    if (r == 0 || (r == -1 && (!uiCnstIA_SetUsrDfnPprMrgn_Default(printer, &ctx, result) ||
                               !uiCnstIA_MkErrMsg_UsrDfnPprIA(module, &ctx, stringId, result, &o->text[0],
                                                              o->text[0] != nullptr)))) {
      uiComAllConstCheckDestroy(&o);
      return 0;
    }
  }
  if (checks & ALLCHECK_POSTER) {
    WCHAR* text = nullptr;
    // The poster text takes the first free slot: 1 after a solver or margin text, otherwise 0.
    if (const_CheckDEVMODE_POSTER(module, printer, finfo, devmode, printerData, unit, &text) == 11)
      o->text[o->text[0] == nullptr ? 0 : 1] = text;
  }
  // With nothing to tell, the call succeeds and *object stays null, so callers have to test the
  // pointer as well as the result.
  if (o->text[0] == nullptr && o->text[1] == nullptr) {
    GlobalFree(o);
    return 1;
  }
  *object = o;
  return 1;
}

// The text stays owned by the object. A null result for index 0 or 1 means an empty slot, and only
// *end marks an index outside that range. A null object reports *end as FALSE, so a loop that
// waits for *end needs an object to begin with.
const WCHAR* uiComAllConstCheckStrGet(const UiComAllConstCheck* object, int index, BOOL* end) {
  if (end != nullptr) *end = FALSE;
  if (object == nullptr) return nullptr;
  if (index >= 2 || index < 0) {
    if (end != nullptr) *end = TRUE;
    return nullptr;
  }
  return object->text[index];
}

// Takes the address so the caller's pointer can be cleared; a second call then finds null, does
// nothing and returns 1.
int uiComAllConstCheckDestroy(UiComAllConstCheck** object) {
  if (object == nullptr) return 0;
  if (*object != nullptr) {
    for (WCHAR* t : (*object)->text)
      if (t != nullptr) GlobalFree(t);
    GlobalFree(*object);
    *object = nullptr;
  }
  return 1;
}
