/*
 * Builds the list of choices a setting offers, with names, values, icons and palettes, and walks
 * the settings for the Default button. A setting's handler is asked first; without a usable one
 * the device description supplies the same facts. cdmCreateSelectItemInfo makes the header, fills
 * the items and relabels user papers, and cdmSelectInfoFree releases the block. The getters hand
 * out pointers into that block, so these end with it. cdmAllDataConstUpdate keeps its state
 * between passes in the CdmSkipArray and last ID its caller passes in.
 */
#include "core/selectitem/cdm_selectitem.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/common/qzlib_util.h"
#include "core/constraint/cnst_engine.h"
#include "core/ddd/ddd_alloc.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/papdat.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/stamp_store.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

// A null text gives an empty string, so null means that memory ran out. With maxChars 3, "Paper"
// becomes "Pap"; the default -1 keeps the whole text. The zero-filled block supplies the
// terminator.
WCHAR* local_Dup(const WCHAR* text, int maxChars = -1) {
  const int n = text != nullptr ? lstrlenW(text) : 0;
  const int keep = maxChars >= 0 && n > maxChars ? maxChars : n;
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(keep) + 1) * sizeof(WCHAR)));
  if (out != nullptr && keep > 0) std::memcpy(out, text, static_cast<std::size_t>(keep) * sizeof(WCHAR));
  return out;
}

// The type callers see a setting's value in.
WORD local_ValueType(WORD id) {
  static BYTE devmode[KVTDM_FULL_SIZE];
  static BYTE printerData[KVTDM_PRINTERDATA_SIZE];
  WORD type = 0, exposed = 0;
  if (dma_GetInfo(id, &type, &exposed, nullptr, nullptr, devmode, printerData, nullptr, nullptr, nullptr) != 0)
    return 0;
  // An exposed type, where there is one, takes precedence over the stored type.
  return exposed != 0 ? exposed : type;
}

// The IDs whose item values are paper codes. 0x0008 counts only while papers from the forms
// database are not supported.
bool local_IsPaperList(WORD id, Finfo* finfo) {
  if (id == 0x0008) return !PapDat_IsSupportFormDBPapers(finfo);
  return id == 0x0720 || id == 0x0106 || (id >= 0x1801 && id <= 0x180F) || (id >= 0x184C && id <= 0x185A);
}

void local_FreeItems(CdmSelectInfo* info) {
  // The array is allocated zero-filled, so after a fill that stopped half way the untouched
  // entries hold nulls and are passed over.
  if (info->items == nullptr) return;
  for (int i = 0; i < info->count; ++i) {
    CdmSelectItem& it = info->items[i];
    if (it.name != nullptr) GlobalFree(it.name);
    if (it.icon != nullptr) DestroyIcon(it.icon);
    if (it.palette != nullptr) DeleteObject(it.palette);
    if (info->type == CDM_TYPE_STRING && info->method != CDM_SEL_INPUT && it.value != 0)
      GlobalFree(reinterpret_cast<void*>(it.value));
  }
  GlobalFree(info->items);
  info->items = nullptr;
}

// The relabelled name of a user-defined paper or of the custom size, or null.
WCHAR* local_PaperName(HINSTANCE module, const BYTE* devmode, const BYTE* printerData, WORD code, const WCHAR* name,
                       int inches, int sizeTextMode) {
  CdmPaperRecord record{};
  WCHAR buffer[64] = {};
  if (code == CDM_PAPER_USER) {
    // The custom size has no stored record, so one is put together from the two settings that hold
    // its width and length.
    DWORD width = 0, length = 0;
    if (!cdm_GetNumber(0x0747, devmode, KVTDM_FULL_SIZE, printerData, &width) ||
        !cdm_GetNumber(0x0748, devmode, KVTDM_FULL_SIZE, printerData, &length))
      return nullptr;
    record = CdmPaperRecord{code, static_cast<WORD>(width), static_cast<WORD>(length), nullptr};
    int i = 0;
    // Takes the name up to a carriage return and at most 63 characters, leaving the last place of
    // the zeroed buffer as terminator. The record points into this local buffer, so the label must
    // be made before returning.
    for (; name != nullptr && name[i] != 0 && name[i] != u'\r' && i < 63; ++i) buffer[i] = name[i];
    record.name = buffer;
  } else if (!cdmSearchDefineInfo(printerData, code, &record, buffer, 64)) {
    return nullptr;
  }
  return cdmGetDefinePaperName(module, code, inches, &record, sizeTextMode);
}

void local_Relabel(CdmSelectInfo* info, HINSTANCE module, Finfo* finfo, const BYTE* devmode, const BYTE* printerData,
                   int inches, int sizeTextMode) {
  if (!local_IsPaperList(info->id, finfo)) return;
  // Only these two lists get a label for the custom size; the other paper lists relabel just the
  // user-defined papers.
  const bool custom = info->id == 0x0008 || info->id == 0x0720;
  int userPapers = 0;
  for (int i = 0; i < info->count; ++i) {
    CdmSelectItem& it = info->items[i];
    const WORD code = static_cast<WORD>(it.value);
    WCHAR* label = nullptr;
    if (code == CDM_PAPER_USER && custom) {
      label = local_PaperName(module, devmode, printerData, code, it.name, inches, sizeTextMode);
    } else if (qzLib_IsUsrDefPaper(code) && userPapers < cdmGetMaxDefineNum()) {
      // Counts the paper even when no label can be made for it, so at most the first
      // cdmGetMaxDefineNum() user papers are tried.
      ++userPapers;
      label = local_PaperName(module, devmode, printerData, code, it.name, inches, sizeTextMode);
    }
    // The old name is an input to the label, so it is freed only once the new one exists. Without
    // a label the old name stays.
    if (label != nullptr) {
      GlobalFree(it.name);
      it.name = label;
    }
  }
}

// The handler's select information, or the device description's.
CdmSelectInfo* local_CreateInfo(HANDLE printer, Finfo* finfo, WORD id, CdmSelectParam* param) {
  auto* info = static_cast<CdmSelectInfo*>(GlobalAlloc(GPTR, sizeof(CdmSelectInfo)));
  if (info == nullptr) return nullptr;
  info->id = id;
  info->count = -1;
  info->type = local_ValueType(id);
  const CdmListEntry* entry = cdmSerchDmDataFuncTbl(id);
  bool ok = false;
  // A record with a fixed default and no function lists nothing itself.
  const bool handled = local_IsLocalFuncSupported(entry, CDM_MODE_ITEMINFO) && entry->record->fn != nullptr;
  if (handled) {
    // This list stays in param after the function returns, because the item calls made later with
    // the same param need it. The two callers destroy it, also when this function fails.
    if (id == 0x012A) cdmCreateEnumItemData(printer, id, const_cast<WCHAR**>(&param->enumList), finfo);
    CdmHandlerParam p;
    p.selectItem = param;
    if (entry->record->fn(finfo, CDM_MODE_ITEMINFO, id, &p) == 1) {
      info->method = param->method;
      info->count = param->count;
      info->name = param->hasFuncName ? local_Dup(param->funcName, CDM_SEL_FUNCNAME_CHARS) : nullptr;
      // Having no name is fine; having one that could not be copied is a failure.
      ok = !param->hasFuncName || info->name != nullptr;
    }
  } else {
    WORD field = 0, error = 0;
    DWORD items = 0;
    WCHAR* name = nullptr;
    DddOption* option = nullptr;
    if (cdddGetSelectItemInfo(finfo, id, &field, &items, &name, &option, &error)) {
      info->method = field;
      info->count = static_cast<int>(items);
      // The name is copied before the option it came with is freed.
      info->name = name != nullptr ? local_Dup(name) : nullptr;
      ok = name == nullptr || info->name != nullptr;
      cdddSelectItemInfoFree(option);
    }
  }
  // No items exist at this point, so freeing the name and the block is enough.
  if (!ok) {
    if (info->name != nullptr) GlobalFree(info->name);
    GlobalFree(info);
    return nullptr;
  }
  return info;
}

// A count of 0 or -1 succeeds with no array. On failure the items made so far stay in info, and
// the caller frees them with cdmSelectInfoFree.
bool local_FillItems(CdmSelectInfo* info, HINSTANCE module, Finfo* finfo, CdmSelectParam* param) {
  if (info->count <= 0) return true;
  info->items = static_cast<CdmSelectItem*>(GlobalAlloc(GPTR, sizeof(CdmSelectItem) * info->count));
  if (info->items == nullptr) return false;
  const CdmListEntry* entry = cdmSerchDmDataFuncTbl(info->id);
  // Support is tested again for the item mode: a handler may answer for the list as a whole and
  // still leave the single items to the device description.
  const bool handler = local_IsLocalFuncSupported(entry, CDM_MODE_ITEM) != 0 && entry->record->fn != nullptr;
  for (int n = 0; n < info->count; ++n) {
    CdmSelectItem& it = info->items[n];
    const WCHAR* name = nullptr;
    DWORD_PTR value = 0;
    WORD type = info->type;
    DddGUIData* data = nullptr;
    if (handler) {
      CdmHandlerParam p;
      p.selectItem = param;
      p.itemIndex = n;
      if (entry->record->fn(finfo, CDM_MODE_ITEM, info->id, &p) != 1) return false;
      name = param->itemName;
      value = param->value;
      type = param->type;
    } else {
      WORD error = 0;
      // The device description numbers its items from 1, so index 0 here asks for item 1.
      if (!cdddGetSelectItemData(finfo, info->id, static_cast<WORD>(n + 1), &data, &error)) return false;
      name = data->name;
      if (data->type == CDM_TYPE_STRING) {
        value = reinterpret_cast<DWORD_PTR>(data->value);
      } else if (data->value != nullptr) {
        DWORD v = 0;
        const DWORD width = cdm_TypeSize(data->type);
        // Copies as many bytes as the type has, at most four, into a zeroed DWORD. A two-byte 2
        // thus becomes 2 with the upper half zero.
        std::memcpy(&v, data->value, width > 4 || width == 0 ? 4 : width);
        value = v;
      }
      type = data->type;
      if (data->icon != nullptr)
        cdmCreateSelectItemIcon(module, data->icon->bytes, data->icon->size, &it.icon, &it.palette);
    }
    it.name = local_Dup(name);
    bool ok = it.name != nullptr;
    // A text value is still borrowed at this point, so the item gets a copy of its own. For an
    // input field no copy is made and the value stays 0.
    if (ok && type == CDM_TYPE_STRING && info->method != CDM_SEL_INPUT) {
      WCHAR* copy = local_Dup(reinterpret_cast<const WCHAR*>(value));
      it.value = reinterpret_cast<DWORD_PTR>(copy);
      ok = copy != nullptr;
    } else if (type != CDM_TYPE_STRING) {
      it.value = value;
    }
    // Must come after the copies above, since the name and a text value point into this data.
    if (data != nullptr) cdddSelectItemDataFree(&data);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Stops after the header, which is enough for a caller that needs the method and type: count is
// set, items stays null. The two setting blocks are not used.
CdmSelectInfo* local_CreateSelectInfoExceptItemInfo(HANDLE printer, Finfo* finfo, WORD id, const BYTE*, const BYTE*) {
  if (finfo == nullptr) return nullptr;
  CdmSelectParam param;
  CdmSelectInfo* info = local_CreateInfo(printer, finfo, id, &param);
  cdmDestroyEnumItemData(const_cast<WCHAR*>(param.enumList));
  return info;
}

CdmSelectInfo* cdmCreateSelectItemInfo(HANDLE printer, Finfo* finfo, WORD id, HINSTANCE module, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2, const BYTE* devmode, const BYTE* printerData) {
  if (finfo == nullptr) return nullptr;
  CdmSelectParam param;
  CdmSelectInfo* info = local_CreateInfo(printer, finfo, id, &param);
  // A list is returned complete or not at all; one item that cannot be filled discards the rest.
  if (info != nullptr && !local_FillItems(info, module, finfo, &param)) {
    cdmSelectInfoFree(info);
    info = nullptr;
  }
  // The enumeration list has to outlive the item calls, which receive it through param, so it is
  // destroyed only here.
  cdmDestroyEnumItemData(const_cast<WCHAR*>(param.enumList));
  // The page's own arguments: whether lengths are shown in inches, and with one decimal.
  if (info != nullptr)
    local_Relabel(info, module, finfo, devmode, printerData, static_cast<int>(reserved1), static_cast<int>(reserved2));
  return info;
}

int cdmSelectInfoFree(CdmSelectInfo* info) {
  if (info == nullptr) return 0;
  local_FreeItems(info);
  if (info->name != nullptr) GlobalFree(info->name);
  GlobalFree(info);
  return 1;
}

const WCHAR* cdmGetSelectFuncName(const CdmSelectInfo* info) { return info != nullptr ? info->name : nullptr; }
CdmSelectItem* cdmGetSelectItem(const CdmSelectInfo* info) { return info != nullptr ? info->items : nullptr; }
// Without a block the result is -1, which keeps it apart from an empty list with 0.
int cdmGetSelectItemNum(const CdmSelectInfo* info) { return info != nullptr ? info->count : -1; }
WORD cdmGetSelMethod(const CdmSelectInfo* info) { return info != nullptr ? info->method : 0; }
void cdmSetSelMethod(CdmSelectInfo* info, WORD method) {
  if (info != nullptr) info->method = method;
}
CdmSelectItem* cdmGetSelectItemData(const CdmSelectInfo* info, int index) {
  // items can be null while count is positive, as after local_CreateSelectInfoExceptItemInfo, so
  // the index check alone would not do.
  if (info == nullptr || info->items == nullptr || index < 0 || index >= info->count) return nullptr;
  return &info->items[index];
}
const WCHAR* cdmGetSelectItemName(const CdmSelectInfo* info, int index) {
  const CdmSelectItem* it = cdmGetSelectItemData(info, index);
  return it != nullptr ? it->name : nullptr;
}
DWORD_PTR* cdmGetSelectItemDevData(const CdmSelectInfo* info, int index) {
  CdmSelectItem* it = cdmGetSelectItemData(info, index);
  // The address lies inside the item, so a caller that writes through it changes the list itself.
  return it != nullptr ? &it->value : nullptr;
}
HICON cdmGetIconHandle(const CdmSelectInfo* info, int index) {
  const CdmSelectItem* it = cdmGetSelectItemData(info, index);
  return it != nullptr ? it->icon : nullptr;
}
HPALETTE cdmGetPaletteHandle(const CdmSelectInfo* info, int index) {
  const CdmSelectItem* it = cdmGetSelectItemData(info, index);
  return it != nullptr ? it->palette : nullptr;
}
// Finds the first item whose name begins with the given text, case included: "A4" also finds "A4
// Small" when that comes first, and an empty text finds the first item that has a name.
CdmSelectItem* cdmGetSelectItemDevDataByItemName(const CdmSelectInfo* info, const WCHAR* name) {
  if (info == nullptr || name == nullptr) return nullptr;
  const int n = lstrlenW(name);
  for (int i = 0; i < info->count; ++i) {
    const WCHAR* item = info->items[i].name;
    if (item != nullptr && lstrlenW(item) >= n && std::memcmp(item, name, static_cast<std::size_t>(n) * 2) == 0)
      return &info->items[i];
  }
  return nullptr;
}

int cdmCreateEnumItemData(HANDLE printer, WORD id, WCHAR** list, Finfo* finfo) {
  if (list == nullptr) return 0;
  *list = nullptr;
  if (id != 0x012A) return 0;
  DWORD count = 0, size = 0;
  // A first call without a buffer asks for the size, and the second fetches the names.
  const int probe = qzStamp_GetStampList(printer, nullptr, &count, &size, finfo);
  // Without a store of its own the user has the built-in stamps (status 8).
  if ((probe != QZSTAMP_OK && probe != QZSTAMP_NO_STORE) || size < sizeof(WCHAR)) return 0;
  // The two additional zeroed characters follow the store's bytes, so the list is terminated
  // whatever the last name ends with.
  auto* names = static_cast<WCHAR*>(GlobalAlloc(GPTR, size + 2 * sizeof(WCHAR)));
  if (names == nullptr) return 0;
  const int got = qzStamp_GetStampList(printer, names, &count, &size, finfo);
  if (got != QZSTAMP_OK && got != QZSTAMP_NO_STORE) {
    GlobalFree(names);
    return 0;
  }
  *list = names;
  return 1;
}

void cdmDestroyEnumItemData(WCHAR* list) {
  if (list != nullptr) GlobalFree(list);
}

// value is the address of the setting's value, not the value itself. The result is a new block for
// the caller to free with GlobalFree, or null for an unhandled type or a null text.
WCHAR* cdmDmConvertStr(WORD type, const void* value) {
  if (value == nullptr) return nullptr;
  // The longest number, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
  char text[16];
  switch (type) {
    case 1:
    case 10: std::snprintf(text, sizeof text, "%d", static_cast<int>(cdmDmConvertINT(type, value))); break;
    case 2: std::snprintf(text, sizeof text, "%d", static_cast<int>(cdmDmConvertINT(type, value))); break;
    case 3:
    case 8: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(cdmDmConvertDWORD(type, value))); break;
    case 4: std::snprintf(text, sizeof text, "%d", static_cast<int>(cdmDmConvertINT(type, value))); break;
    case 5: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(cdmDmConvertDWORD(type, value))); break;
    case 6: {
      const WCHAR* source = nullptr;
      // For a text the value holds a pointer. It is copied out bytewise, so the address need not
      // be aligned.
      std::memcpy(&source, value, sizeof source);
      return source != nullptr ? local_Dup(source) : nullptr;
    }
    default: return nullptr;
  }
  const std::size_t n = std::strlen(text);
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  // The digits and the sign are ASCII, so widening each byte gives the right character.
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<WCHAR>(text[i]);
  return out;
}

// With index -1 the selector picks the colour: selector 3 stands at position 2 and gives RGB(255,
// 204, 0). Any other index is used as the position and the selector is ignored. An unknown
// selector leaves the position at -1 and returns 0, with the colour unchanged.
int cdmStampColorGet(int selector, COLORREF* colour, int index) {
  static constexpr int kSelectors[] = {1, 2, 3, 4, 5, 6, 7, 8};
  static constexpr BYTE kColours[7][3] = {{255, 51, 0},   {255, 153, 51}, {255, 204, 0}, {99, 137, 101},
                                          {51, 102, 204}, {141, 81, 147}, {0, 0, 0}};
  if (colour == nullptr) return 0;
  int position = index;
  if (index == -1) {
    position = -1;
    for (int i = 0; i < 8; ++i)
      if (kSelectors[i] == selector) position = i;
  }
  // Selector 8 stands in the selector table at position 7, which has no colour.
  if (position < 0 || position > 6) return 0;
  *colour = RGB(kColours[position][0], kColours[position][1], kColours[position][2]);
  return 1;
}

// ---- Icons ------------------------------------------------------------------------------

// The header and colour table are read by bytes: a DIB in a record need not be aligned.
WORD cdmDIBNumColors(const BITMAPINFOHEADER* dib) {
  if (dib == nullptr) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  // An explicit colour count wins over the bit depth and is capped at 256, the most an 8-bit
  // picture can address.
  if (h.biClrUsed != 0) return h.biClrUsed > 256 ? 256 : static_cast<WORD>(h.biClrUsed);
  switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // Deeper pictures carry their colours in the pixels, so they have no table unless biClrUsed
    // says otherwise.
    default: return 0;
  }
}

HPALETTE cdmDIBCreatePalette(const BITMAPINFOHEADER* dib, DWORD dibBytes) {
  if (dib == nullptr || dibBytes < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  const WORD colours = cdmDIBNumColors(&h);
  // The 4ull makes the sum 64 bits wide, so a huge biSize cannot wrap round and pass the test.
  if (h.biSize < sizeof h || colours == 0 || h.biSize + colours * 4ull > dibBytes) return nullptr;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * colours);
  auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = colours;
  const BYTE* table = reinterpret_cast<const BYTE*>(dib) + h.biSize;
  for (WORD i = 0; i < colours; ++i) {
    RGBQUAD q;
    std::memcpy(&q, table + 4 * i, 4);
    // The table stores blue first and the palette wants red first, so the fields are set by name:
    // the bytes 00 66 FF 00 become red 255, green 102, blue 0.
    pal->palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return CreatePalette(pal);
}

int cdmCreateSelectItemIcon(HINSTANCE, const BYTE* dib, DWORD dibBytes, HICON* icon, HPALETTE* palette) {
  // Both results are cleared first, so a caller that ignores the return value finds nulls after a
  // failure.
  if (icon != nullptr) *icon = nullptr;
  if (palette != nullptr) *palette = nullptr;
  if (dib == nullptr || icon == nullptr || dibBytes < sizeof(BITMAPINFOHEADER)) return 0;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  // An icon's DIB counts the colour picture and the mask together: a biHeight of 64 means an icon
  // 32 rows high.
  const LONG height = h.biHeight / 2;
  // The bounds on width and height also keep the size arithmetic below small.
  if (h.biSize < sizeof h || h.biSize > dibBytes || h.biWidth <= 0 || h.biWidth > 256 || height <= 0 ||
      height > 256 || h.biPlanes != 1 || h.biCompression != 0)
    return 0;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
  const WORD colours = cdmDIBNumColors(&h);
  // Rows are padded to four bytes. For 32 x 32 at 4 bits with a 40-byte header, the colour row
  // takes 16 bytes and the mask row 4. The colours start at 40 + 16 * 4 = 104, the mask at 104 +
  // 16 * 32 = 616, and the data must reach 616 + 4 * 32 = 744 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const std::size_t maskStride = ((static_cast<std::size_t>(h.biWidth) + 31) / 32) * 4;
  const std::size_t bitsAt = h.biSize + colours * 4u;
  const std::size_t maskAt = bitsAt + stride * height;
  if (maskAt + maskStride * height > dibBytes) return 0;
  // A copy of header and colour table, so the height can be halved for GDI without changing the
  // caller's record.
  std::vector<BYTE> header(h.biSize + colours * 4u);
  std::memcpy(header.data(), dib, header.size());
  reinterpret_cast<BITMAPINFOHEADER*>(header.data())->biHeight = height;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(header.data());

  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (display == nullptr) return 0;
  HPALETTE pal = nullptr;
  HPALETTE oldPal = nullptr;
  if (colours == 256 || h.biBitCount == 8) {
    // A palette that cannot be made is no failure; the icon is then created without one.
    pal = cdmDIBCreatePalette(reinterpret_cast<const BITMAPINFOHEADER*>(dib), dibBytes);
    if (pal != nullptr) {
      oldPal = SelectPalette(display, pal, FALSE);
      RealizePalette(display);
    }
  }
  HBITMAP colour = CreateDIBitmap(display, &info->bmiHeader, 4 /* CBM_INIT */, dib + bitsAt, info, 0);
  // The AND mask, bottom-up in the picture, goes top-down into the mask bitmap.
  std::vector<BYTE> mask(((static_cast<std::size_t>(h.biWidth) + 15) / 16) * 2 * height);
  // Rows of a monochrome bitmap are padded to two bytes, those of the DIB to four. A 16-pixel row
  // thus copies 2 of its 4 bytes, and the padding stays behind.
  const std::size_t rowBytes = mask.size() / height;
  for (LONG y = 0; y < height; ++y)
    std::memcpy(mask.data() + rowBytes * y, dib + maskAt + maskStride * (height - 1 - y), rowBytes);
  HBITMAP andMask = CreateBitmap(h.biWidth, height, 1, 1, mask.data());
  HICON made = nullptr;
  if (colour != nullptr && andMask != nullptr) {
    ICONINFO ii{TRUE, 0, 0, andMask, colour};
    made = CreateIconIndirect(&ii);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not an icon was made.
  if (colour != nullptr) DeleteObject(colour);
  if (andMask != nullptr) DeleteObject(andMask);
  // The old palette goes back first, because a palette must not be deleted while it is selected
  // into a device context.
  if (oldPal != nullptr) SelectPalette(display, oldPal, FALSE);
  DeleteDC(display);
  if (made == nullptr) {
    if (pal != nullptr) DeleteObject(pal);
    return 0;
  }
  *icon = made;
  // A caller that asks for the palette owns it from here and deletes it with the icon, as
  // local_FreeItems does; otherwise it is deleted now.
  if (palette != nullptr) {
    *palette = pal;
  } else if (pal != nullptr) {
    DeleteObject(pal);
  }
  return 1;
}

// ---- The Default button ------------------------------------------------------------------

CdmSkipArray* cdmNewSkipArray() { return static_cast<CdmSkipArray*>(GlobalAlloc(GPTR, sizeof(CdmSkipArray))); }

void cdmFreeSkipArray(void* block) {
  if (block != nullptr) GlobalFree(block);
}

// Clears the flags alone. The IDs and the pass counter stay, so a setting once put on the list is
// still skipped in later passes.
void cdmInitSkipFlag(CdmSkipArray* list) {
  if (list == nullptr) return;
  for (CdmSkipEntry& e : list->entries) e.flag = 0;
}

int cdmSkipAddID(CdmSkipArray* list, WORD id, DWORD flag) {
  if (list == nullptr) return 0;
  for (CdmSkipEntry& e : list->entries) {
    // Entries fill from the front and ID 0 marks a free one, so the search meets an existing entry
    // before the first free place. 0 is returned when the array is full.
    if (e.id == id || e.id == 0) {
      e.id = id;
      e.flag = flag;
      return 1;
    }
  }
  return 0;
}

CdmSkipEntry* cdmFindSkipDataByDdmID(CdmSkipArray* list, WORD id, BOOL setFlag) {
  // ID 0 would match a free entry, so it is refused.
  if (list == nullptr || id == 0) return nullptr;
  for (CdmSkipEntry& e : list->entries) {
    if (e.id == id) {
      if (setFlag) e.flag = 1;
      return &e;
    }
  }
  return nullptr;
}

// Returns 0 and the first flagged ID when a skipped setting was met in the current pass, and 1
// when none was or there is no list.
int cdmIsSkipFlagOffAll(const CdmSkipArray* list, WORD* id) {
  if (list == nullptr) return 1;
  for (const CdmSkipEntry& e : list->entries) {
    if (e.id != 0 && e.flag != 0) {
      if (id != nullptr) *id = e.id;
      return 0;
    }
  }
  return 1;
}

// One pass over the settings. Returns 1 when no setting produced a change list, 2 with a list in
// *changed that the caller must free, and -1 on failure. A setting that keeps producing one is
// reported twice, then skipped: the first pass stores it in lastId, the second finds it there and
// adds it to the skip array, and the third only flags it and moves on.
int cdmAllDataConstUpdate(HINSTANCE, HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData, WORD** changed,
                          HWND, CdmSkipArray* skip, WORD* lastId) {
  if (changed != nullptr) *changed = nullptr;
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || changed == nullptr || skip == nullptr ||
      lastId == nullptr)
    return -1;
  // The counter lives in the skip array and is not reset here, so it limits all passes made with
  // that array; a new run needs a new one.
  if (++skip->passes > CDM_SKIP_MAX_PASSES) return -1;
  cdmInitSkipFlag(skip);
  ConstData* data = const_AllocConstData();
  if (data == nullptr) return -1;
  int result = 1;
  for (const CdmListDir& dir : cdm_HandlerLists()) {
    for (const CdmListEntry& entry : dir.list) {
      CdmSelectInfo* info = local_CreateSelectInfoExceptItemInfo(printer, finfo, entry.id, devmode, printerData);
      // A setting that neither a handler nor the device description can describe is left out and
      // does not fail the pass.
      if (info == nullptr) continue;
      const WORD method = info->method;
      const WORD type = info->type;
      cdmSelectInfoFree(info);
      WORD readType = 0;
      DWORD size = 0;
      DWORD_PTR value = 0;
      if (ddm_GetValue(entry.id, devmode, printerData, &readType, &size, &value) != 0 || method == CDM_SEL_NONE) {
        result = -1;
        break;
      }
      // Ranges and input fields are not run through the constraints. The test follows the read, so
      // an unreadable value fails the pass for them too.
      if (method == CDM_SEL_RANGE || method == CDM_SEL_INPUT) continue;
      // A text's value travels as the address of its pointer.
      const void* candidate = &value;
      cnstUtil_ClearConstInfo(data);
      WORD* list = nullptr;
      // The setting's own current value is offered as the new one, so a list comes back when the
      // constraints would change something for it.
      if (const_UpdateConstDataX(CNST_MODE_DEFAULTS, printer, finfo, devmode, printerData, nullptr, entry.id,
                                 type != 0 ? type : readType, candidate, data, &list, 0) != CNST_OK) {
        result = -1;
        break;
      }
      if (list == nullptr) continue;
      // Passing TRUE flags the entry as met in this pass, which cdmIsSkipFlagOffAll reports
      // afterwards. The list is dropped and the walk goes on to the next setting.
      if (cdmFindSkipDataByDdmID(skip, entry.id, TRUE) != nullptr) {
        GlobalFree(list);
        continue;
      }
      if (entry.id != *lastId) {
        *lastId = entry.id;
      } else if (!cdmSkipAddID(skip, entry.id, 1)) {
        GlobalFree(list);
        result = -1;
        break;
      }
      *changed = list;
      result = 2;
      break;
    }
    // The breaks above leave just the inner loop; any result other than 1 has to end the outer one
    // as well.
    if (result != 1) break;
  }
  const_FreeConstData(data);
  return result;
}
