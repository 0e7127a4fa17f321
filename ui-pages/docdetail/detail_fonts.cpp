// The stamp font list as the Stamp tab keeps it on the sheet's window: read by
// the tab and the dialogs it opens (stamp and header dialogs), and the step
// that gives a font setting a listed font.
#include "ui-pages/docdetail/detail_fonts.h"

#include <iterator>
#include <string_view>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/window/window.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/frame/uiframe.h"

namespace {

// Writes a font's face (when asked) and the eight LOGFONT fields that follow
// the face setting in the group's numbers (faceId + 7 to + 14), marked changed.
int local_WriteFont(MsgInfo* info, WORD faceId, const LOGFONTW& lf, bool face) {
  WORD changed[9] = {};
  int n = 0;
  if (face) {
    const WCHAR* name = lf.lfFaceName;
    if (cdm_SetValue(faceId, info->devmode, info->printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &name) != 1) return 0;
    changed[n++] = faceId;
  }
  const DWORD fields[] = {lf.lfUnderline,     lf.lfStrikeOut,     lf.lfCharSet, lf.lfOutPrecision,
                          lf.lfClipPrecision, lf.lfQuality,       lf.lfPitchAndFamily,
                          static_cast<DWORD>(lf.lfWidth)};
  for (std::size_t k = 0; k < std::size(fields); ++k) {
    const WORD id = static_cast<WORD>(faceId + 7 + k);
    cdm_PutNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, fields[k]);
    changed[n++] = id;
  }
  uiAddChangedId(info, changed, n);
  info->updateFlag = 1;
  return 1;
}

}  // namespace

const LOGFONTW* stp_GetStampFontList(HWND dialog, int* count) {
  // The tab holds it; its dialogs find it on their way up.
  const StampFontBlock* block = nullptr;
  for (HWND w = dialog; w != nullptr && block == nullptr;) {
    block = static_cast<const StampFontBlock*>(GetPropW(w, STP_FONTLIST_PROP));
    HWND up = GetParent(w);
    w = up != nullptr ? up : GetWindow(w, GW_OWNER);
  }
  if (count != nullptr) *count = block != nullptr ? block->count : 0;
  return block != nullptr && block->count > 0 ? block->fonts : nullptr;
}

int stp_TakeListedFont(MsgInfo* info, WORD faceId, bool prefix) {
  if (info == nullptr) return 0;
  int count = 0;
  const LOGFONTW* fonts = stp_GetStampFontList(info->dlg, &count);
  if (fonts == nullptr) return 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(faceId, info->devmode, info->printerData, &type, &size, &value) != DDM_OK || type != CDM_TYPE_STRING)
    return 0;
  const std::u16string_view face = value != 0 ? reinterpret_cast<const WCHAR*>(value) : u"";
  for (int i = 0; i < count; ++i) {
    const std::u16string_view listed(fonts[i].lfFaceName);
    if (prefix ? listed.substr(0, face.size()) == face : listed == face) return 0;
  }
  // The font that stands for the stored one (a device font's TrueType font,
  // the default font), else the first listed.
  const UiLogFontList list{count, const_cast<LOGFONTW*>(fonts)};
  int status = 0;
  BYTE charset = 0, pitch = 0;
  const LOGFONTW* pick = uiCom_GetLogFont(info->dlg, &list, faceId, &status, &charset, &pitch);
  if (pick == nullptr) pick = &fonts[0];
  LOGFONTW lf = *pick;
  if (status == 3) {
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitch;
  }
  return local_WriteFont(info, faceId, lf, true);
}

int stp_SetFontNameInfo(MsgInfo* info, WORD faceId) {
  if (info == nullptr) return 0;
  int count = 0;
  const LOGFONTW* fonts = stp_GetStampFontList(info->dlg, &count);
  if (fonts == nullptr) return 0;
  const UiLogFontList list{count, const_cast<LOGFONTW*>(fonts)};
  int status = 0;
  BYTE charset = 0, pitch = 0;
  const LOGFONTW* pick = uiCom_GetLogFont(info->dlg, &list, faceId, &status, &charset, &pitch);
  if (pick == nullptr) return 0;
  LOGFONTW lf = *pick;
  if (status == 3) {
    lf.lfCharSet = charset;
    lf.lfPitchAndFamily = pitch;
  }
  // A device font keeps its own name: the printer draws it, the listed font
  // only stands for it on the screen.
  return local_WriteFont(info, faceId, lf, status == 1 || status == 2);
}
