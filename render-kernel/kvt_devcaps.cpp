// The PDEV's data and the engine's device capabilities and information.
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/coreddm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/ttsb_table.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devcaps_fill.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/km_services.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_ddi.h"
#include "render-kernel/kvt_escape.h"
#include "render-kernel/kvt_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr DWORD kPieceBytes = 768;
constexpr DWORD kPieceMax = 99;

// A chunked printer-data value (a size value and pieces of at most 768
// bytes) read through the engine; false when it is missing or does not add up.
bool local_ReadChunked(HANDLE printer, const WCHAR* name, std::vector<BYTE>* out) {
  std::u16string sizeName = std::u16string(name) + u"Size";
  DWORD type = 0, size = 0, needed = 0;
  if (EngGetPrinterData(printer, sizeName.data(), &type, reinterpret_cast<BYTE*>(&size), sizeof size, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof size || size == 0 || size > kPieceBytes * kPieceMax) {
    return false;
  }
  out->assign(size, 0);
  DWORD done = 0;
  for (DWORD piece = 1; done < size; ++piece) {
    DWORD want = std::min(kPieceBytes, size - done);
    std::string digits = std::to_string(piece);
    std::u16string pieceName = std::u16string(name) + std::u16string(digits.begin(), digits.end());
    DWORD got = 0;
    if (EngGetPrinterData(printer, pieceName.data(), &type, out->data() + done, want, &got) != ERROR_SUCCESS ||
        got != want) {
      return false;
    }
    done += want;
  }
  return true;
}
}  // namespace

BOOL pd_GetPrinterData(HANDLE printer, BYTE* block, Finfo* ddd) {
  if (printer == nullptr || block == nullptr || ddd == nullptr) return FALSE;
  std::vector<BYTE> stored;
  if (local_ReadChunked(printer, u"PrinterData", &stored)) {
    if (stored.size() < KVTDM_PRINTERDATA_SIZE) stored.resize(KVTDM_PRINTERDATA_SIZE, 0);
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR version = 0;
    if (ddm_GetValue(0x200B, nullptr, stored.data(), &type, &size, &version) == DDM_OK && version == 0x1006) {
      std::memcpy(block, stored.data(), KVTDM_PRINTERDATA_SIZE);
      return TRUE;
    }
  }
  // Another layout, or none: the model's defaults.
  auto* devmode = static_cast<BYTE*>(NTKernel_MAlloc(KVTDM_FULL_SIZE));
  if (devmode == nullptr) return FALSE;
  std::memset(block, 0, KVTDM_PRINTERDATA_SIZE);
  int filled = cdm_SetDefaultDevmode(ddd, devmode, KVTDM_FULL_SIZE, block, u"DummyName", DmBuild::Older);
  EngFreeMem(devmode);
  return filled ? TRUE : FALSE;
}

BOOL FillPsDevData(PDEV* pdev, const BYTE* devmode) {
  pdev->signature = KVT_PDEV_SIGNATURE;
  pdev->signatureEnd = KVT_PDEV_SIGNATURE;
  KvtJob& job = pdev->job;
  job.flags = 0;
  job.printerData = static_cast<BYTE*>(HEAPALLOC(pdev->heap, KVTDM_PRINTERDATA_SIZE, TRUE));
  if (job.printerData == nullptr || job.ddd == nullptr) return FALSE;
  if (!pd_GetPrinterData(job.hPrinter, job.printerData, job.ddd)) return FALSE;
  std::memcpy(&job.devmode, devmode, KVTDM_APP_SIZE);
  if (!SetFormMetrics(&job)) return FALSE;
  const DEVMODEW& dm = job.devmode.kvt.dm;
  job.copies = dm.dmCopies;
  pdev->ttSubstTable = ttsb_CurrentTrueTypeSubstTable(job.hPrinter, 0);
  if (pdev->ttSubstTable == nullptr) pdev->ttSubstTable = ttsb_DefaultTrueTypeSubstTable(job.ddd);
  if (pdev->ttSubstTable == nullptr) return FALSE;
  pdev->logicalDpi = static_cast<LONG>(dm.dmPrintQuality) * dm.dmScale / 100;
  job.stampMode = 0;
  job.faxCtrl.isFaxDevice = qzLib_GetDeviceType(job.dddMain) == 2 ? 1 : 0;
  job.startDocFlag = 0;
  return TRUE;
}

BOOL FillPsDevCaps(PDEV* pdev, GDIINFO* out, ULONG size) {
  return kvtDev_FillGdiInfo(&pdev->job, pdev->logicalDpi, out, size);
}

BOOL FillPsDevInfo(PDEV* pdev, DEVINFO* out, ULONG size) { return kvtDev_FillDevInfo(&pdev->job, &pdev->hpalDefault, out, size); }

void FreePdevMemory(PDEV* pdev) {
  KvtJob& job = pdev->job;
  DisablePDEVDeviceFonts(&job.fonts);
  ttsb_FreeTrueTypeSubstTable(pdev->ttSubstTable);
  pdev->ttSubstTable = nullptr;
  HEAPFREE(pdev->heap, job.printerData);
  job.printerData = nullptr;
  if (job.ddd != nullptr) cddd_Close(job.ddd);
  job.ddd = nullptr;
  job.dddMain = job.dddCompanion = nullptr;
  kvtForm_FreePaper(&job.outForm);
  kvtForm_FreePaper(&job.curForm);
  if (pdev->pageStore != nullptr) {
    EngFreeMem(pdev->pageStore->pages);
    EngFreeMem(pdev->pageStore);
    pdev->pageStore = nullptr;
  }
  kvtEscape_Free(pdev);
  page_ReleaseFontCache_pdl(pdev);
  KvtHeap* heap = pdev->heap;
  HEAPDESTROY(heap);
}
