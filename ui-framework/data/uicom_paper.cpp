#include "ui-framework/data/uicom_paper.h"

#include <algorithm>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "platform/base/memory.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/papdat.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "ui-framework/common/uicom_text.h"

namespace {

bool Read(const BYTE* devmode, const BYTE* printerData, WORD id, LONG* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &v) != 0) return false;
  // 16-bit settings are read signed, wider ones as they stand.
  *value = (type == 2 || type == 10) ? static_cast<SHORT>(v) : static_cast<LONG>(v);
  return true;
}

LONG Read0(const BYTE* devmode, const BYTE* printerData, WORD id) {
  LONG v = 0;
  return Read(devmode, printerData, id, &v) ? v : 0;
}

void* PaperRecord(Finfo* finfo, WORD paperId) {
  void* record = nullptr;
  if (finfo == nullptr ||
      ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, 10, paperId, 0, &record) != DDD_OK)
    return nullptr;
  return record;
}

void FreeRecord(void* record) {
  if (record != nullptr) ddd_Free(&record, 10);
}

bool FormsPaper(Finfo* finfo, WORD paperId) { return paperId >= 0x0200 && PapDat_IsSupportFormDBPapers(finfo); }

}  // namespace

BOOL uiCom_GetUserDefPaperSize(const BYTE* devmode, const BYTE* printerData, WORD paperId, LONG* width, LONG* length,
                               WORD) {
  if (width == nullptr || length == nullptr) return FALSE;
  WORD widthId = 0, lengthId = 0, nameId = 0;
  WCHAR name[64] = {};
  if (!cdmSearchDefineId(paperId, &widthId, &lengthId, &nameId, name)) return FALSE;
  return Read(devmode, printerData, widthId, width) && Read(devmode, printerData, lengthId, length);
}

BOOL local_GetPaperSize(const BYTE* devmode, const BYTE* printerData, void* paperRecord, WORD paperId, WORD selector,
                        LONG* width, LONG* length) {
  if (width == nullptr || length == nullptr) return FALSE;
  if (qzLib_IsUsrDefPaper(paperId))
    return uiCom_GetUserDefPaperSize(devmode, printerData, paperId, width, length, selector);
  DddPoint* lower = ddd_GetPaperLower(paperRecord);
  if (lower == nullptr) return FALSE;
  *width = lower->x;
  *length = lower->y;
  return TRUE;
}

BOOL uiCom_GetImageableArea(const BYTE* devmode, const BYTE* printerData, void* paperRecord, WORD paperId,
                            WORD selector, LONG* width, LONG* length) {
  if (width == nullptr || length == nullptr) return FALSE;
  const DddPoint* lowerImageable = ddd_GetImageableSizeLower(paperRecord);
  const DddPoint* upperImageable = ddd_GetImageableSizeUpper(paperRecord);
  if (lowerImageable == nullptr || upperImageable == nullptr) return FALSE;
  LONG w = 0, l = 0;
  if (qzLib_IsUsrDefPaper(paperId)) {
    if (!uiCom_GetUserDefPaperSize(devmode, printerData, paperId, &w, &l, selector)) return FALSE;
  } else if (paperId == 0x0100) {
    SHORT sw = 0, sl = 0;
    if (!qzLib_GetUsrDefSize(devmode, printerData, &sw, &sl)) return FALSE;
    w = sw;
    l = sl;
  } else {
    *width = lowerImageable->x;
    *length = lowerImageable->y;
    return TRUE;
  }
  DddPoint lowerMargin{}, upperMargin{};
  if (ddd_GetMarginDefault(paperRecord, &lowerMargin, &upperMargin) != DDD_OK) return FALSE;
  w -= lowerMargin.x + upperMargin.x;
  l -= lowerMargin.y + upperMargin.y;
  // Bounds of a device description need not be ordered: the lower one wins.
  *width = std::max<LONG>(std::min<LONG>(w, upperImageable->x), lowerImageable->x);
  *length = std::max<LONG>(std::min<LONG>(l, upperImageable->y), lowerImageable->y);
  return TRUE;
}

BOOL local_GetPaperAreaInfo(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                            LONG size[2], LONG imageable[2], LONG lowerMargins[2], LONG upperMargins[2]) {
  if (finfo == nullptr) return FALSE;
  if (FormsPaper(finfo, paperId)) {
    DWORD s[2] = {}, i[2] = {}, lb[2] = {}, rt[2] = {};
    if (PapDat_GetPaperAreaInfo(finfo, paperId, s, i, lb, rt) != PAPDAT_OK) return FALSE;
    for (int k = 0; k < 2; ++k) {
      if (size != nullptr) size[k] = static_cast<LONG>(s[k]);
      if (imageable != nullptr) imageable[k] = static_cast<LONG>(i[k]);
      if (lowerMargins != nullptr) lowerMargins[k] = static_cast<LONG>(lb[k]);
      if (upperMargins != nullptr) upperMargins[k] = static_cast<LONG>(rt[k]);
    }
    return TRUE;
  }
  void* record = PaperRecord(finfo, paperId);
  if (record == nullptr) return FALSE;
  bool ok = true;
  if (size != nullptr) {
    if (paperId == 0x0100) {
      ok = Read(devmode, printerData, 0x000A, &size[0]) && Read(devmode, printerData, 0x0009, &size[1]);
    } else {
      ok = local_GetPaperSize(devmode, printerData, record, paperId, selector, &size[0], &size[1]);
    }
  }
  if (ok && imageable != nullptr)
    ok = uiCom_GetImageableArea(devmode, printerData, record, paperId, selector, &imageable[0], &imageable[1]);
  if (ok && (lowerMargins != nullptr || upperMargins != nullptr)) {
    DddPoint lower{}, upper{};
    ok = ddd_GetMarginDefault(record, &lower, &upper) == DDD_OK;
    if (ok && lowerMargins != nullptr) {
      lowerMargins[0] = lower.x;
      lowerMargins[1] = lower.y;
    }
    if (ok && upperMargins != nullptr) {
      upperMargins[0] = upper.x;
      upperMargins[1] = upper.y;
    }
  }
  FreeRecord(record);
  return ok ? TRUE : FALSE;
}

BOOL local_GetPrintSizeIn(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                          BOOL fullPaper, LONG* width, LONG* length) {
  if (width == nullptr || length == nullptr) return FALSE;
  LONG size[2] = {}, imageable[2] = {};
  if (!local_GetPaperAreaInfo(finfo, devmode, printerData, paperId, selector, size, imageable, nullptr, nullptr))
    return FALSE;
  *width = fullPaper ? size[0] : imageable[0];
  *length = fullPaper ? size[1] : imageable[1];
  return TRUE;
}

BOOL local_GetPrintSizeOut(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                           BOOL fullPaper, LONG* width, LONG* length) {
  if (width == nullptr || length == nullptr) return FALSE;
  LONG size[2] = {}, imageable[2] = {}, lower[2] = {}, upper[2] = {};
  if (!local_GetPaperAreaInfo(finfo, devmode, printerData, paperId, selector, size, imageable, lower, upper))
    return FALSE;
  if (fullPaper) lower[0] = lower[1] = upper[0] = upper[1] = 0;
  LONG w = fullPaper ? size[0] : imageable[0];
  LONG l = fullPaper ? size[1] : imageable[1];
  const LONG edge = Read0(devmode, printerData, 0x010B);
  if (Read0(devmode, printerData, 0x0503) != 0 && edge != 0) {
    const LONG binding = Read0(devmode, printerData, 0x010C);
    switch (edge) {
      case 4:
      case 8:  // the bottom
        if (binding > lower[1]) l = size[1] - upper[1] - binding;
        break;
      case 5:
      case 6:  // the top
        if (binding > upper[1]) l = size[1] - lower[1] - binding;
        break;
      case 1:
      case 3:  // the left
        if (binding > lower[0]) w = size[0] - upper[0] - binding;
        break;
      case 2:
      case 7:  // the right
        if (binding > upper[0]) w = size[0] - lower[0] - binding;
        break;
      default: break;
    }
  }
  if (Read0(devmode, printerData, 0x0141) == 1) {
    const LONG tiles = Read0(devmode, printerData, 0x0128);
    if (tiles == 0x0102) {
      const LONG oldWidth = w;
      w = l;
      l = 2 * oldWidth;
    } else {
      l *= tiles & 0xFF;
      w *= (tiles >> 8) & 0xFF;
    }
  }
  *width = w;
  *length = l;
  return TRUE;
}

BOOL local_CalcZoomScale(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD outputPaperId,
                         WORD selector, LONG* scale) {
  if (scale == nullptr) return FALSE;
  const BOOL full = Read0(devmode, printerData, 0x017F) == 1;
  LONG inW = 0, inL = 0, outW = 0, outL = 0;
  if (!local_GetPrintSizeIn(finfo, devmode, printerData, paperId, selector, full, &inW, &inL) ||
      !local_GetPrintSizeOut(finfo, devmode, printerData, outputPaperId, selector, full, &outW, &outL))
    return FALSE;
  if (inW <= 0 || inL <= 0) return FALSE;
  const long long x = (static_cast<long long>(outW) * 1000 / inW + 5) / 10;
  const long long y = (static_cast<long long>(outL) * 1000 / inL + 5) / 10;
  *scale = static_cast<LONG>(std::min(x, y));
  return TRUE;
}

BOOL uiCom_GetZoomScale(const MsgInfo* info, LONG* scale) {
  if (info == nullptr || scale == nullptr || info->devmode == nullptr || info->printerData == nullptr) return FALSE;
  if (Read0(info->devmode, info->printerData, 0x0501) != 0)
    return Read(info->devmode, info->printerData, 0x0107, scale) ? TRUE : FALSE;
  LONG paper = 0, output = 0;
  if (!Read(info->devmode, info->printerData, 0x0008, &paper) || !Read(info->devmode, info->printerData, 0x0106, &output))
    return FALSE;
  if (output == 0x010B) output = paper;
  return local_CalcZoomScale(info->finfo, info->devmode, info->printerData, static_cast<WORD>(paper),
                             static_cast<WORD>(output), 0, scale);
}

namespace {

bool PaperName(const MsgInfo* info, WORD id, bool cut, std::u16string* out) {
  LONG value = 0;
  if (!Read(info->devmode, info->printerData, id, &value)) return false;
  WORD paper = static_cast<WORD>(value);
  if (id == 0x0106 && paper == 0x010B) return false;
  if (FormsPaper(info->finfo, paper)) {
    const WCHAR* name = nullptr;
    if (PapDat_getPaperInfo(info->finfo, PAPDAT_PAPERID, &paper, PAPDAT_NAME, &name) != PAPDAT_OK || name == nullptr)
      return false;
    *out = name;
    return true;
  }
  // The output paper is one of the papers: both are named by the paper setting's items.
  WCHAR* name = nullptr;
  if (ddma_GetNameFromDDD(info->finfo->main, info->finfo->companion, 0x0008, &paper, &name) != DDD_OK ||
      name == nullptr)
    return false;
  std::u16string text = name;
  dddFreeBlock(name);
  if (cut) {
    text.push_back(0);
    uiCom_CutParenthesis(text.data(), 1);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
  }
  *out = text;
  return true;
}

}  // namespace

BOOL local_MakeZoomConditionString(const MsgInfo* info, std::u16string* text) {
  if (info == nullptr || text == nullptr || info->finfo == nullptr || info->devmode == nullptr ||
      info->printerData == nullptr)
    return FALSE;
  const bool forms = PapDat_IsSupportFormDBPapers(info->finfo) != 0;
  HINSTANCE module = resource_get_hInstance();
  std::u16string out;
  if (!PaperName(info, 0x0008, !forms, &out)) return FALSE;
  if (Read0(info->devmode, info->printerData, 0x0106) != 0x010B) {
    std::u16string between, output;
    if (!uiCom_LoadString(module, 9242, &between) || !PaperName(info, 0x0106, true, &output)) return FALSE;
    out += between + output;
  }
  if (Read0(info->devmode, info->printerData, 0x0127) == 1 && Read0(info->devmode, info->printerData, 0x0141) != 2) {
    LONG scale = 0;
    if (!uiCom_GetZoomScale(info, &scale)) return FALSE;
    WCHAR* zoom = nullptr;
    if (!uiMakeMsg(&zoom, 0, 9243, static_cast<int>(scale))) return FALSE;
    out += zoom;
    GlobalFree(zoom);
  } else {
    std::u16string none;
    if (!uiCom_LoadString(module, 9244, &none)) return FALSE;
    out += none;
  }
  *text = out;
  return TRUE;
}

BOOL uiCom_SetPrintQualityXY(BYTE* devmode, BYTE* printerData, SHORT quality) {
  return ddm_SetValue(0x0014, devmode, printerData, 2, 2, &quality) == 0 &&
                 ddm_SetValue(0x0015, devmode, printerData, 2, 2, &quality) == 0
             ? TRUE
             : FALSE;
}

BOOL uiCom_SetPrtQltyByDpthAndRsltn(const MsgInfo* info, WORD changedId) {
  if (info == nullptr || info->finfo == nullptr || info->devmode == nullptr || info->printerData == nullptr)
    return FALSE;
  if (!qzLib_CheckCapability_Indirect(info->finfo->main, qzLib_CapabilityBit(19))) return TRUE;
  SHORT quality = 0;
  if (changedId == 0x010F) {
    if (Read0(info->devmode, info->printerData, 0x01BB) != 0) return TRUE;
    quality = 300;
  } else {
    switch (Read0(info->devmode, info->printerData, 0x010F)) {
      case 0x0101:
      case 0x0308:
      case 0x0508: quality = 600; break;
      case 0x0108: quality = 300; break;
      default: return TRUE;
    }
  }
  return uiCom_SetPrintQualityXY(info->devmode, info->printerData, quality);
}
