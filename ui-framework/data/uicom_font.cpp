#include "ui-framework/data/uicom_font.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/devmode/cddd.h"
#include "core/fonts/xfm_metrics.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// A device font of the model by its name: its TrueType stand-in and the
// metrics' character set and pitch. 1 found, 0 not a font of the model.
int local_FindDeviceFont(Finfo* finfo, const WCHAR* name, std::u16string* trueType, BYTE* charset, BYTE* pitch) {
  const WORD count = ddd_GetNumOfData(finfo->main, 11);
  for (WORD i = 1; i <= count; ++i) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, finfo->main, finfo->companion, 11, i, &record) != DDD_OK) continue;
    const auto* font = static_cast<const DddFont*>(record);
    bool match = font->name.text != nullptr && lstrcmpW(font->name.text, name) == 0;
    if (match) {
      WCHAR* subst = nullptr;
      ddd_GetSubstFontName(record, 1, &subst);
      WCHAR tt[LF_FACESIZE] = {};
      local_DevFontToTTFontName(resource_get_hInstance(), tt, name, subst);
      *trueType = tt;
      // The metrics are outside bytes: read only what the record holds.
      const BYTE* xfm = font->metrics;
      const DWORD size = font->metricsSize;
      const BYTE set = xfm != nullptr && size > XFM_CHARSET ? xfm[XFM_CHARSET] : 0;
      const BYTE family = xfm != nullptr && size > XFM_PITCH_FAMILY ? xfm[XFM_PITCH_FAMILY] : 0;
      *charset = set == 200 ? 0 : set;
      *pitch = static_cast<BYTE>((family & 0xF0) | ((family & 1) ? 2 : 1));
    }
    ddd_Free(&record, 11);
    if (match) return 1;
  }
  return 0;
}

}  // namespace

const LOGFONTW* uiGetLogFontList(const UiLogFontList* list, const WCHAR* faceName, int* status) {
  if (status == nullptr) return nullptr;
  if (list == nullptr || faceName == nullptr || list->count < 0) {
    *status = UIFONT_BAD_ARGUMENTS;
    return nullptr;
  }
  if (list->count == 0 || list->fonts == nullptr) {
    *status = UIFONT_NO_ENTRIES;
    return nullptr;
  }
  for (int i = 0; i < list->count; ++i) {
    if (lstrcmpW(list->fonts[i].lfFaceName, faceName) == 0) {
      *status = UIFONT_FOUND;
      return &list->fonts[i];
    }
  }
  *status = UIFONT_NOT_FOUND;
  return nullptr;
}

int local_DevFontToTTFontName(HINSTANCE module, WCHAR* name, const WCHAR* deviceFont, const WCHAR* trueTypeName) {
  if (name == nullptr) return 0;
  if (trueTypeName != nullptr && trueTypeName[0] != 0) {
    lstrcpynW(name, trueTypeName, LF_FACESIZE);
    return 1;
  }
  std::u16string first, second, text;
  UINT id = 735;
  if (deviceFont != nullptr && uiCom_LoadString(module, 731, &first) && first == deviceFont)
    id = 733;
  else if (deviceFont != nullptr && uiCom_LoadString(module, 732, &second) && second == deviceFont)
    id = 734;
  if (!uiCom_LoadString(module, id, &text)) return 0;
  lstrcpynW(name, text.c_str(), LF_FACESIZE);
  return 1;
}

const LOGFONTW* uiCom_GetLogFont(HWND dialog, const UiLogFontList* list, WORD ddmId, int* status, BYTE* charset,
                                 BYTE* pitch) {
  if (status == nullptr) return nullptr;
  *status = 0;
  UiData* ui = uiGetUiData(dialog);
  DdmPrtData settings{};
  if (ui == nullptr || ui->finfo == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &settings)) return nullptr;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(ddmId, settings.devmode, settings.printerData, &type, &size, &value) != 0 || type != 6) return nullptr;
  const std::u16string face = value != 0 ? reinterpret_cast<const WCHAR*>(value) : u"";
  int found = 0;
  if (const LOGFONTW* f = uiGetLogFontList(list, face.c_str(), &found); f != nullptr) {
    *status = 1;
    return f;
  }
  std::u16string trueType;
  BYTE set = 0, p = 0;
  int kind = 3;
  if (!local_FindDeviceFont(ui->finfo, face.c_str(), &trueType, &set, &p)) {
    kind = 2;
    if (!uiCom_LoadString(resource_get_hInstance(), 735, &trueType)) return nullptr;
  }
  if (const LOGFONTW* f = uiGetLogFontList(list, trueType.c_str(), &found); f != nullptr) {
    *status = kind;
    if (kind == 3) {
      if (charset != nullptr) *charset = set;
      if (pitch != nullptr) *pitch = p;
    }
    return f;
  }
  std::u16string fallback;
  if (uiCom_LoadString(resource_get_hInstance(), 735, &fallback)) {
    if (const LOGFONTW* f = uiGetLogFontList(list, fallback.c_str(), &found); f != nullptr) {
      *status = 4;
      return f;
    }
  }
  return nullptr;
}

namespace {

int CALLBACK_KeepTrueType(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  if ((fontType & TRUETYPE_FONTTYPE) == 0 || font == nullptr) return 1;
  auto* info = reinterpret_cast<UiStampFontInfo*>(lParam);
  if (info->ttCount == 0xFFFF) return 0;
  auto* entry = static_cast<UiStampTTFont*>(GlobalAlloc(GPTR, sizeof(UiStampTTFont)));
  if (entry == nullptr) return 0;
  lstrcpynW(entry->faceName, font->lfFaceName, LF_FACESIZE);
  entry->logFont = *font;
  entry->logFont.lfWidth = 0;
  // Kept in the order enumerated.
  UiStampTTFont** tail = &info->ttFonts;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = entry;
  ++info->ttCount;
  return 1;
}

}  // namespace

void uiCom_FreeStampFontInfo(UiStampFontInfo* info) {
  if (info == nullptr) return;
  for (UiStampTTFont* f = info->ttFonts; f != nullptr;) {
    UiStampTTFont* next = f->next;
    GlobalFree(f);
    f = next;
  }
  if (info->devFonts != nullptr) GlobalFree(info->devFonts);
  GlobalFree(info);
}

UiStampFontInfo* uiCom_GetStampFontInfo(Finfo* finfo) {
  if (finfo == nullptr) return nullptr;
  auto* info = static_cast<UiStampFontInfo*>(GlobalAlloc(GPTR, sizeof(UiStampFontInfo)));
  if (info == nullptr) return nullptr;
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc == nullptr) {
    uiCom_FreeStampFontInfo(info);
    return nullptr;
  }
  EnumFontFamiliesW(dc, nullptr, CALLBACK_KeepTrueType, reinterpret_cast<LPARAM>(info));
  ReleaseDC(desktop, dc);

  const WORD count = ddd_GetNumOfData(finfo->main, 11);
  if (count > 0) {
    info->devFonts = static_cast<WCHAR(*)[32]>(GlobalAlloc(GPTR, sizeof(WCHAR[32]) * count));
    if (info->devFonts == nullptr) {
      uiCom_FreeStampFontInfo(info);
      return nullptr;
    }
  }
  for (WORD i = 1; i <= count; ++i) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 11, i, &record) != DDD_OK) continue;
    const WCHAR* name = static_cast<const DddFont*>(record)->name.text;
    // A name equal to the one before it is the same font in another size.
    if (name != nullptr && (info->devCount == 0 || lstrcmpW(info->devFonts[info->devCount - 1], name) != 0)) {
      lstrcpynW(info->devFonts[info->devCount], name, 32);
      ++info->devCount;
    }
    ddd_Free(&record, 11);
  }
  return info;
}

int uiCom_CreateBitmapImageControl(HWND dialog, int ctlId, int placeholderId, POINT position, SIZE size,
                                   DWORD extendedStyle) {
  if (dialog == nullptr) return 0;
  if (placeholderId != 0) {
    HWND placeholder = GetDlgItem(dialog, placeholderId);
    RECT r{};
    if (placeholder == nullptr || !GetWindowRect(placeholder, &r)) return 0;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, dialog, corners, 2);
    position = corners[0];
    size = {corners[1].x - corners[0].x, corners[1].y - corners[0].y};
  }
  HWND control = CreateWindowExW(extendedStyle, u"STATIC", u"", 0x50000A0E, position.x, position.y, size.cx, size.cy,
                                 dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ctlId)), nullptr, nullptr);
  if (control == nullptr) return 0;
  ShowWindow(control, SW_SHOW);
  UpdateWindow(control);
  return 1;
}
