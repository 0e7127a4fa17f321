// Entry points of the user-mode renderer: the table of 25 traced entries, the
// process state, the PDEV's life and the document and page calls.
#include "render-user/ddi/um_ddi.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_modify.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"
#include "render-kernel/job/devcaps_fill.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_escape.h"
#include "render-user/ddi/um_image.h"
#include "render-user/ddi/um_text.h"
#include "render-user/ddi/um_joboutput.h"
#include "render-user/ddi/um_marking.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/ddi/um_process.h"

namespace {

// The engine's handle is the UmPdev pointer itself. The cast checks nothing, so the entries that
// take a DHPDEV call bValidatePDEV before they touch a field.
UmPdev* pdevOf(DHPDEV dhpdev) { return reinterpret_cast<UmPdev*>(dhpdev); }
// Returns void so that entries without a result can leave with "return fail87();".
void fail87() { SetLastError(ERROR_INVALID_PARAMETER); }

constexpr WORD kPatternResolution = 0x015C;
constexpr DWORD kTraceDevmode = 0x10000;

void local_Dump(DWORD category, const WCHAR* title, const void* devmode, const void* printerData) {
  Logout_OutputDDM(category, title, devmode, printerData);
}

// The system version for the job features (0.0 when it cannot be read).
void local_SystemVersion(KvtJobRules* rules) {
  // GetVersionExW requires the structure's size to be filled in beforehand. When the call fails
  // the rules keep the zeros of the freshly allocated PDEV.
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (GetVersionExW(&v)) {
    rules->osMajor = v.dwMajorVersion;
    rules->osMinor = v.dwMinorVersion;
  }
}

// Whether the document monitor keeps the accounting of this renderer's jobs.
// Its flow (the job's output through a temporary file of stored pages, the
// header it takes over) is not built here yet, so the client counts as inactive.
DWORD local_MonitorAccountingActive() { return 0; }

// The Shift-JIS glyph set of the device fonts: resource 260/6 of the
// renderers' resource file, read the first time a face needs it.
bool local_GlyphSetResource(std::vector<BYTE>* resource) {
  // Given to kvtFonts_EnableDriver as a callback, so it must cope with a resource file that is not
  // loaded: each missing step returns false and leaves *resource alone.
  HINSTANCE file = resource_get_hInstance();
  if (file == nullptr) return false;
  HRSRC found = FindResourceW(file, MAKEINTRESOURCEW(KVT_GLYPHSET_RESOURCE_NAME),
                              MAKEINTRESOURCEW(KVT_GLYPHSET_RESOURCE_TYPE));
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(file, found);
  const DWORD size = SizeofResource(file, found);
  const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (bytes == nullptr) return false;
  // Copied out of the module, so the glyph set does not depend on the resource file staying
  // loaded.
  resource->assign(bytes, bytes + size);
  return true;
}

// The PDEV's device fonts, without the installed TrueType faces' names (the
// system's list file gives them, as in the other build).
void local_EnableDeviceFonts(UmPdev* pdev) {
  // The list is allocated for this call and given back with EngFreeMem once the fonts have been
  // enabled.
  DWORD bytes = 0;
  WCHAR* list = GetSystemTrueTypeFontList(&bytes);
  EnablePDEVDeviceFonts(&pdev->job, &pdev->job.fonts, list, bytes);
  EngFreeMem(list);
}

// Everything a PDEV holds, and its heap (which holds the PDEV).
void local_FreePdev(UmPdev* pdev) {
  // Also takes apart a PDEV that DrvEnablePDEV gave up on halfway. That works because the PDEV
  // starts zeroed: a null pointer, a zero palette or a zero holds flag means there is nothing to
  // give back. Whatever lives outside the heap must be released before HeapDestroy.
  KvtJob& job = pdev->job;
  DisablePDEVDeviceFonts(&job.fonts);
  _releaseAllocatedResourceAtJob(pdev);
  um_ReleaseImageWork(pdev);
  um_FreeClipCopy(pdev);
  um_EscapeFree(pdev);
  if (pdev->hpalDefault != 0) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = 0;
  kvtForm_FreePaper(&job.outForm);
  kvtForm_FreePaper(&job.curForm);
  if (job.ddd != nullptr) {
    // Opening and closing device descriptions is serialized by this section across all PDEVs of
    // the process.
    um_EnterCS(UM_CS_DDD);
    cddd_Close(job.ddd);
    um_LeaveCS(UM_CS_DDD);
  }
  job.ddd = nullptr;
  // Read into locals because the flags lie in the heap that is about to go; after HeapDestroy
  // neither pdev nor job may be touched.
  const bool resource = pdev->holdsResource != 0, dma = pdev->holdsDma != 0;
  pdev->signature = pdev->signatureEnd = 0;
  // The printer data block was allocated from this heap too, so it goes here without a HeapFree of
  // its own.
  HeapDestroy(pdev->heap);
  if (resource) resource_unload();
  if (dma) local_UnloadDmaLibrary();
}

// The devmode validated and completed over the model's defaults (the
// renderer's own driver version is kept); the NonDevDat part as received.
bool local_CompleteDevmode(UmPdev* pdev) {
  KvtJob& job = pdev->job;
  // Defaults are built in a buffer first, then the received devmode is merged over them. The job's
  // devmode is replaced only when both steps worked, so a failure leaves it as it was received.
  std::vector<BYTE> complete(KVTDM_FULL_SIZE, 0);
  // The defaults call is given a writable printer data block. It gets a copy, so the job's real
  // printer data is not changed by it; the merge below uses the real block.
  std::vector<BYTE> scratch(job.printerData, job.printerData + KVTDM_PRINTERDATA_SIZE);
  // The device name field need not hold a terminator.
  WCHAR name[CCHDEVICENAME + 1] = {};
  std::memcpy(name, job.devmode.kvt.dm.dmDeviceName, sizeof job.devmode.kvt.dm.dmDeviceName);
  if (!cdm_SetDefaultDevmode(job.ddd, complete.data(), complete.size(), scratch.data(), name, DmBuild::Newer)) {
    return false;
  }
  std::memcpy(complete.data() + KVTDM_NONDEVDAT_OFFSET, job.devmode.NonDevDat, KVTDM_NONDEVDAT_SIZE);
  if (!cdm_ModifyDevmode(job.ddd, complete.data(), complete.size(), reinterpret_cast<const BYTE*>(&job.devmode),
                         KVTDM_FULL_SIZE, job.printerData, job.hPrinter, CDM_MERGE_STRICT, DmBuild::Newer)) {
    return false;
  }
  std::memcpy(&job.devmode, complete.data(), KVTDM_FULL_SIZE);
  return true;
}

}  // namespace

BOOL bValidatePDEV(const UmPdev* pdev) {
  // The signature stands at both ends of the structure, so a block damaged at either end is
  // refused as well as a null or foreign pointer.
  return pdev != nullptr && pdev->signature == UM_PDEV_SIGNATURE && pdev->signatureEnd == UM_PDEV_SIGNATURE;
}

// --- PDEV ----------------------------------------------------------------------------------------------------------
DHPDEV um::DDI_DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, GDIINFO* pGdiInfo,
                             ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver) {
  // 1. Everything the engine must hand over.
  if (pGdiInfo == nullptr || pdi == nullptr || hdev == nullptr || hDriver == nullptr) return nullptr;
  // 2. The PDEV from a heap of its own.
  HANDLE heap = HeapCreate(0, UM_PDEV_HEAP_INITIAL, 0);
  if (heap == nullptr) return nullptr;
  // The zero fill matters beyond tidiness: local_FreePdev tells from zero fields what was never
  // acquired.
  auto* pdev = static_cast<UmPdev*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UmPdev)));
  if (pdev == nullptr) {
    HeapDestroy(heap);
    return nullptr;
  }
  pdev->signature = pdev->signatureEnd = UM_PDEV_SIGNATURE;
  pdev->heap = heap;
  pdev->hdev = hdev;
  KvtJob& job = pdev->job;
  // hDriver serves as the printer handle from here on: the device description and the printer data
  // are read through it. The PDEV does not close it.
  job.hPrinter = hDriver;
  job.writer = um_JobWriter();
  // The writer's functions get this pointer back as their context, which is how job control
  // reaches the PDEV without knowing its type.
  job.writerContext = pdev;
  job.rules.userMode = 1;
  job.rules.monitorAccounting = local_MonitorAccountingActive();
  local_SystemVersion(&job.rules);
  // 3. The devmode-access library, through which every setting is read.
  if (!local_LoadDmaLibrary()) {
    // Only the heap exists so far, so destroying it is the full cleanup. From the next step on,
    // failures must go through local_FreePdev.
    HeapDestroy(heap);
    return nullptr;
  }
  // Set only after the load succeeded, so that freeing the PDEV unloads the library exactly when
  // this PDEV loaded it.
  pdev->holdsDma = 1;
  // 4. The resource file.
  const DWORD before = resource_get_load_count();
  // No result is taken from the load itself. A higher count afterwards shows that a reference was
  // gained, and only then will local_FreePdev give one back.
  resource_load();
  pdev->holdsResource = resource_get_load_count() > before ? 1 : 0;
  // The one way out for all later failures: it undoes whatever has been acquired up to that point
  // and gives the engine a null PDEV.
  auto refuse = [&]() -> DHPDEV {
    local_FreePdev(pdev);
    return nullptr;
  };
  // 5. Only the extended devmode the plug-in builds.
  const auto* bytes = reinterpret_cast<const BYTE*>(pdm);
  // The order of the tests is needed. The tail's size word lies behind the driver's private data,
  // so it may be read only once dmSize and dmDriverExtra have shown that the block reaches that
  // far.
  if (pdm == nullptr || pdm->dmSize < KVTDM_DM_SIZE || pdm->dmDriverExtra != KVTDM_DRIVER_EXTRA_EXT ||
      le_get16(bytes + KVTDM_TAIL_OFFSET) != KVTDM_TAIL_SIZE_WORD) {
    return refuse();
  }
  // 6. The full devmode in the driver's own form, the tail's values kept.
  std::memcpy(&job.devmode, bytes, KVTDM_FULL_SIZE);
  // The tail was not copied into job.devmode, so the size of the private part is set back to the
  // one without it.
  job.devmode.kvt.dm.dmDriverExtra = KVTDM_DRIVER_EXTRA;
  KvtAppMargin& m = job.appMargin;
  // The tail is read by byte offset, which avoids any demand on alignment. Six 16-bit values stand
  // at 5382 to 5392 and two 32-bit ones at 5396 and 5400; the last ends at 5404, the full length
  // of the extended devmode.
  m.formNumber = le_get16(bytes + 5382);
  m.paperId = le_get16(bytes + 5384);
  m.left = le_get16(bytes + 5386);
  m.right = le_get16(bytes + 5388);
  m.top = le_get16(bytes + 5390);
  m.bottom = le_get16(bytes + 5392);
  pdev->savedMargin = m;
  job.dmeInfo = le_get32(bytes + 5396);
  job.preCfgInfo = le_get32(bytes + 5400);
  // 7. The device description.
  um_EnterCS(UM_CS_DDD);
  // Opened under the same section that guards the close in local_FreePdev. The main and companion
  // pointers taken next belong to the description and become invalid when it is closed.
  job.ddd = cddd_Open(hDriver);
  um_LeaveCS(UM_CS_DDD);
  if (job.ddd == nullptr) return refuse();
  job.dddMain = job.ddd->main;
  job.dddCompanion = job.ddd->companion;
  // 8. Printer data, the completed devmode, forms, GDIINFO and DEVINFO.
  job.printerData = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, KVTDM_PRINTERDATA_SIZE));
  // Needs the open description, so it cannot move further up.
  if (job.printerData == nullptr || !pd_GetPrinterData(hDriver, job.printerData, job.ddd, DmBuild::Newer)) {
    return refuse();
  }
  std::vector<BYTE> input(bytes, bytes + KVTDM_FULL_SIZE);
  // The devmode is completed first, so that the form metrics are worked out from checked settings
  // and not from the raw input.
  if (!local_CompleteDevmode(pdev) || !SetFormMetrics(&job)) return refuse();
  const DEVMODEW& dm = job.devmode.kvt.dm;
  job.copies = dm.dmCopies;
  // The print quality scaled by dmScale in percent: 600 with a scale of 50 gives 300. A scale of 0
  // counts as 100, otherwise the resolution would become 0.
  pdev->logicalDpi = static_cast<LONG>(dm.dmPrintQuality) * (dm.dmScale != 0 ? dm.dmScale : 100) / 100;
  job.faxCtrl.isFaxDevice = qzLib_GetDeviceType(job.dddMain) == 2 ? 1 : 0;
  local_EnableDeviceFonts(pdev);
  // The default palette is stored in the PDEV as soon as it is made, so a refusal after that still
  // deletes it.
  if (!kvtDev_FillGdiInfo(&job, pdev->logicalDpi, pGdiInfo, cjCaps) ||
      !kvtDev_FillDevInfo(&job, &pdev->hpalDefault, pdi, cjDevInfo)) {
    return refuse();
  }
  // 9. No pattern surfaces; the job's defaults; the trace of both devmodes.
  for (ULONG i = 0; phsurfPatterns != nullptr && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  // Read from the completed devmode, so this must stay behind local_CompleteDevmode.
  job.patternRes = DDMS_GetShort(&job, kPatternResolution);
  pdev->clip.kind = UM_CLIP_UNKNOWN;
  local_Dump(kTraceDevmode, u"<INPUT  DEVMODE>", input.data(), job.printerData);
  local_Dump(kTraceDevmode, u"<OUTPUT DEVMODE>", &job.devmode, job.printerData);
  return reinterpret_cast<DHPDEV>(pdev);
}

void um::DDI_DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) return fail87();
  // Replaces the handle received in DrvEnablePDEV. DrvEnableSurface associates its surface with
  // the one stored here, so this call has to come first.
  pdev->hdev = hdev;
}

void um::DDI_DrvDisablePDEV(DHPDEV dhpdev) {
  UmPdev* pdev = pdevOf(dhpdev);
  // An invalid PDEV holds no reference this call could give back.
  if (!bValidatePDEV(pdev)) return fail87();
  // Afterwards the handle points to freed memory and must not be used again.
  local_FreePdev(pdev);
}

HSURF um::DDI_DrvEnableSurface(DHPDEV dhpdev) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  const KvtForm& f = pdev->job.curForm;
  // Uses the plain print quality, not logicalDpi, so dmScale does not change the size of the
  // surface.
  const LONG dpi = pdev->job.devmode.kvt.dm.dmPrintQuality;
  const SIZEL size{kvt_PSRealToPixels(f.right - f.left, dpi), kvt_PSRealToPixels(f.bottom - f.top, dpi)};
  // The surface carries the PDEV pointer as its device handle.
  HSURF hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
  if (hsurf == nullptr) return nullptr;
  // The engine calls the driver only for the operations named here. Each flag needs its entry in
  // g_table; a drawing function added to the table without its flag would not be called for this
  // surface.
  constexpr FLONG kHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                           HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP;
  if (!EngAssociateSurface(hsurf, pdev->hdev, kHooks)) {
    // The surface is recorded in the PDEV only after the association worked, so on this path it
    // has to be deleted at once.
    EngDeleteSurface(hsurf);
    return nullptr;
  }
  pdev->hsurf = hsurf;
  return hsurf;
}

void um::DDI_DrvDisableSurface(DHPDEV dhpdev) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) return fail87();
  if (pdev->hsurf != nullptr) EngDeleteSurface(pdev->hsurf);
  // Cleared so that a second call finds nothing to delete.
  pdev->hsurf = nullptr;
}

int PDL_CopyDEVDATA(UmPdev* oldPdev, UmPdev* newPdev) {
  // The page state carries over only in the middle of a document; between documents the new PDEV
  // keeps its own.
  if (oldPdev->state & UM_STATE_IN_DOC) {
    newPdev->pageFlag = oldPdev->pageFlag;
    newPdev->letterPaper = oldPdev->letterPaper;
  }
  return 1;
}

BOOL um::DDI_DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  UmPdev* o = pdevOf(dhpdevOld);
  UmPdev* n = pdevOf(dhpdevNew);
  if (!bValidatePDEV(o) || !bValidatePDEV(n)) {
    fail87();
    return FALSE;
  }
  // Tests the old PDEV's document flag, so it must run before that flag is cleared below.
  PDL_CopyDEVDATA(o, n);
  // The result is only remembered here. The output still moves to the new device when the takeover
  // fails, and the engine learns of the failure from the return value.
  bool ok = jobCtrl_TakeOverDocument(&n->job, &o->job) == 0;
  if (o->state & UM_STATE_IN_DOC) {
    // The engine goes on with the document on the new device: its output moves along.
    _releaseAllocatedResourceAtJob(n);
    // Ownership moves rather than being shared. The new PDEV first drops what it holds, then takes
    // the pointers, and the old one's copies are cleared, so disabling the old device cannot
    // release what the document still uses.
    n->stream = o->stream;
    n->writer = o->writer;
    n->color = o->color;
    n->colorJudge = o->colorJudge;
    n->headerSent = o->headerSent;
    n->traceClock = o->traceClock;
    n->jobId = o->jobId;
    // The new PDEV's own marking is released before it is overwritten; the old one is then reset
    // to an empty value so that only one PDEV holds it.
    um_MarkingRelease(n);
    n->marking = o->marking;
    o->marking = UmMarking{};
    // The same pattern for images: release, take over, empty the source. Pictures still queued on
    // the old device therefore come out on the new one.
    um_ReleaseImageWork(n);
    n->images = o->images;
    n->imageWork = o->imageWork;
    n->band = o->band;
    n->pageColour = o->pageColour;
    o->images = UmImageQueue{};
    o->imageWork = nullptr;
    n->state |= UM_STATE_IN_DOC;
    o->stream = nullptr;
    o->writer = nullptr;
    o->color = nullptr;
    o->colorJudge = nullptr;
    // From here the old PDEV counts as being outside a document, and a further reset from it would
    // move nothing.
    o->state &= ~UM_STATE_IN_DOC;
  }
  local_Dump(0x20000, u"<OLD DEVMODE>", &o->job.devmode, o->job.printerData);
  local_Dump(0x20000, u"<NEW DEVMODE>", &n->job.devmode, n->job.printerData);
  return ok ? TRUE : FALSE;
}

// --- documents and pages --------------------------------------------------------------------------------------------
BOOL um::DDI_DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  if (pso == nullptr) return FALSE;
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  KvtJob& job = pdev->job;
  // Both flags are set before the reset test, so a document carried over from another device is
  // marked as running too.
  pdev->state |= UM_STATE_IN_DOC;
  job.flags |= KVT_DF_IN_DOC;
  // A device made by a reset continues the document it took over.
  if (job.flags & KVT_DF_RESET_PDEV) return TRUE;
  // Reached only by a new document. One continued after a reset has returned already and keeps the
  // job id moved over in DrvResetPDEV.
  pdev->jobId = dwJobId;
  if (jobCtrl_Enable(&job, job.hPrinter) != 0 || jobCtrl_StartDoc(&job, pwszDocName, nullptr) != 0) {
    // Undoes the start completely whichever of the two calls failed, so that the engine can try
    // another document on the same PDEV.
    jobCtrl_AbortDoc(&job);
    jobCtrl_Disable(&job);
    job.flags &= ~KVT_DF_IN_DOC;
    pdev->state &= ~UM_STATE_IN_DOC;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  return TRUE;
}

BOOL um::DDI_DrvStartPage(SURFOBJ* pso) {
  if (pso == nullptr) return FALSE;
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  // The page itself starts at its first drawing call.
  pdev->job.flags &= ~KVT_DF_RESET_PDEV;
  // Nothing is written here. The call only reports output that has already failed, so that the
  // engine does not go on drawing into it.
  return um_IsBroken(pdev) ? FALSE : TRUE;
}

BOOL um::DDI_DrvSendPage(SURFOBJ* pso) {
  if (pso == nullptr) return FALSE;
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  KvtJob& job = pdev->job;
  job.flags &= ~KVT_DF_RESET_PDEV;
  // An image still held back belongs to this page, so it has to be written before the page is
  // ended.
  if (!FlushPendingImage(pdev)) return FALSE;
  // Until the first drawing call of the job nothing has been written, and a
  // page without one adds nothing either.
  if (!jobCtrl_isJobOpened(&job) || (job.pageCtrl.flags & KVT_PC_ABORTED)) return um_IsBroken(pdev) ? FALSE : TRUE;
  return jobCtrl_EndPage(&job) == 0 ? TRUE : FALSE;
}

BOOL um::DDI_DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  if (pso == nullptr) return FALSE;
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  KvtJob& job = pdev->job;
  BOOL result = TRUE;
  // An abort asked for by the engine skips the normal end and still returns TRUE, because ending
  // this way was what it wanted.
  if (fl & ED_ABORTDOC) {
    jobCtrl_AbortDoc(&job);
  } else {
    // A failed page makes the result FALSE, but the steps below still run so that the job is
    // closed all the same.
    if ((job.pageCtrl.flags & KVT_PC_ABORTED) || um_IsBroken(pdev)) result = FALSE;
    if (jobCtrl_isJobOpened(&job)) {
      // There are three cases. A job opened by drawing gets its regular end; one that was started
      // but never drew is only closed; one that did neither needs nothing.
      if (jobCtrl_EndDoc(&job) != 0) result = FALSE;
    } else if (jobCtrl_isJobStarted(&job) && pdl_ctrl_close(pdev, TRUE) != 0) {
      result = FALSE;
    }
  }
  // From here on the cleanup is shared by the normal end and the abort. Afterwards the PDEV is
  // ready for another DrvStartDoc.
  _faxctrl_DeleteAddressFile(pdev);
  jobCtrl_Disable(&job);
  job.flags &= ~(KVT_DF_IN_DOC | KVT_DF_OPENED_BY_PAGE | KVT_DF_RESET_PDEV);
  pdev->state &= ~UM_STATE_IN_DOC;
  return result;
}

ULONG um::DDI_DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (pso == nullptr) return static_cast<ULONG>(-1);
  return static_cast<ULONG>(um_Escape(um_PdevOfSurface(pso), iEsc, cjIn, pvIn, cjOut, pvOut));
}

// Fetches a FORM_INFO_1 block for a named form. The result is 1 with a block the caller must
// release with GlobalFree. Otherwise it is 10 for a missing argument or no memory, 2 when the size
// query fails for another reason than the buffer, and 3 when no usable data comes back. Once the
// arguments are accepted, *form is null on every failure.
WORD MyGetForm(HANDLE printer, const WCHAR* formName, BYTE** form) {
  if (printer == nullptr || formName == nullptr || form == nullptr) return 10;
  *form = nullptr;
  // A copy, because GetFormW takes the name through a pointer that is not const.
  std::u16string name(formName);
  DWORD needed = 0;
  // Cleared so that the test after the size query cannot see an error left by an earlier call.
  SetLastError(0);
  // The first call has no buffer and is expected to fail with the needed size; success here means
  // there was nothing to deliver.
  if (GetFormW(printer, name.data(), 1, nullptr, 0, &needed)) return 3;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 2;
  if (needed == 0) return 3;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return 10;
  if (!GetFormW(printer, name.data(), 1, block, needed, &needed)) {
    GlobalFree(block);
    return 3;
  }
  *form = block;
  return 1;
}

// --- drawing calls this build does not make yet ---------------------------------------------------------------------
namespace {
// A drawing call starts its page like any other, then is refused.
template <typename R>
R local_NotYet(SURFOBJ* pso, const WCHAR* entry, R failure) {
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return failure;
  }
  if (!um_IsBroken(pdev)) um_informStartDDI(pdev);
  Logout_OutputString(u"%s: not available", entry);
  return failure;
}

BOOL Body_BitBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, RECTL* f, POINTL* g, POINTL* h,
                 BRUSHOBJ* i, POINTL* j, ROP4 k) {
  return um::DDI_DrvBitBlt(a, b, c, d, e, f, g, h, i, j, k);
}
BOOL Body_StretchBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                     RECTL* h, RECTL* i, POINTL* j, ULONG k) {
  return um::DDI_DrvStretchBlt(a, b, c, d, e, f, g, h, i, j, k);
}
BOOL Body_StretchBltROP(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                        RECTL* h, RECTL* i, POINTL* j, ULONG k, BRUSHOBJ* l, DWORD m) {
  return um::DDI_DrvStretchBltROP(a, b, c, d, e, f, g, h, i, j, k, l, m);
}
BOOL Body_CopyBits(SURFOBJ* a, SURFOBJ* b, CLIPOBJ* c, XLATEOBJ* d, RECTL* e, POINTL* f) {
  return um::DDI_DrvCopyBits(a, b, c, d, e, f);
}
BOOL Body_TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                  BRUSHOBJ* opaqueBrush, POINTL* org, MIX mix) {
  return um::DDI_DrvTextOut(pso, pstro, pfo, pco, extra, opaque, fore, opaqueBrush, org, mix);
}
ULONG Body_GetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
  if (!bValidatePDEV(pdevOf(dhpdev))) {
    fail87();
    return 0;
  }
  // The same answer for all fonts, as the FONTOBJ is not looked at: the engine works with glyph
  // handles.
  return FO_GLYPHMODE_HANDLES;
}
// The model's device fonts, as the kernel-mode renderer offers them.
IFIMETRICS* Body_QueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  UmPdev* pdev = pdevOf(dhpdev);
  // Set before the check, so that a refused call does not leave an old value in the caller's
  // variable.
  if (pid) *pid = 0;
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  return kvtFont_QueryFont(&pdev->job.fonts, iFace, pid);
}
PVOID Body_QueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (pid) *pid = 0;
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  return kvtFont_QueryFontTree(&pdev->job.fonts, iFace, iMode, pid);
}
LONG Body_QueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cj) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    // Failure is -1 here and not 0, since the normal result is a byte count.
    return -1;
  }
  return kvtFont_QueryFontData(&pdev->job, &pdev->job.fonts, pfo, iMode, hg, pgd, pv, cj);
}
BOOL Body_QueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID widths, ULONG count) {
  UmPdev* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  return kvtFont_QueryAdvanceWidths(&pdev->job.fonts, pfo, iMode, phg, widths, count);
}

// --- the traced table --------------------------------------------------------------------------------------------
DWORD traceValue(BOOL v) { return static_cast<DWORD>(v); }
DWORD traceValue(ULONG v) { return v; }
template <typename T>
DWORD traceValue(T* p) {
  // Keeps the low 32 bits, in line with the "0x%08X" of the exit lines. In a 64-bit process
  // 0x00007F1234567890 is traced as 34567890, so such a value identifies a pointer only roughly.
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(p));
}

// "IN <<" with the entry's name, the body, the exit line with its result.
template <auto Body, typename... A>
auto traced(const WCHAR* name, const WCHAR* exitLine, A... args) {
  // The entry is a template argument, so its result type is known at compile time. Void entries
  // need their own branch, since there is no result to store; their exit line must hold no
  // placeholder, while that of the others must hold exactly one.
  Logout_InDDIFunctionTraceLog(name);
  using R = decltype(Body(args...));
  if constexpr (std::is_void_v<R>) {
    Body(args...);
    Logout_OutDDIFunctionTraceLog(exitLine);
  } else {
    R result = Body(args...);
    Logout_OutDDIFunctionTraceLog(exitLine, traceValue(result));
    return result;
  }
}
}  // namespace

// These wrappers are the addresses the engine calls. They pass their arguments on in the order of
// the DDI prototype and add nothing but the trace. Because the table casts them to PFN, the
// compiler does not notice when a signature differs from the one the engine expects, so any change
// here must be checked against the DDI by hand.
DHPDEV um_DrvEnablePDEV(DEVMODEW* a, LPWSTR b, ULONG c, HSURF* d, ULONG e, GDIINFO* f, ULONG g, DEVINFO* h, HDEV i,
                        LPWSTR j, HANDLE k) {
  Logout_SetLogoutStatus();  // a changed trace configuration applies from the next device context
  return traced<um::DDI_DrvEnablePDEV>(u"DrvEnablePDEV", u"DrvEnablePDEV RetValue = 0x%08X", a, b, c, d, e, f, g, h, i,
                                       j, k);
}
BOOL um_DrvResetPDEV(DHPDEV a, DHPDEV b) {
  return traced<um::DDI_DrvResetPDEV>(u"DrvResetPDEV", u"DrvResetPDEV RetValue = %d", a, b);
}
void um_DrvCompletePDEV(DHPDEV a, HDEV b) {
  traced<um::DDI_DrvCompletePDEV>(u"DrvCompletePDEV", u"DrvCompletePDEV", a, b);
}
void um_DrvDisablePDEV(DHPDEV a) { traced<um::DDI_DrvDisablePDEV>(u"DrvDisablePDEV", u"DrvDisablePDEV RetValue", a); }
HSURF um_DrvEnableSurface(DHPDEV a) {
  return traced<um::DDI_DrvEnableSurface>(u"DrvEnableSurface", u"DrvEnableSurface RetValue = 0x%08X", a);
}
void um_DrvDisableSurface(DHPDEV a) {
  traced<um::DDI_DrvDisableSurface>(u"DrvDisableSurface", u"DrvDisableSurface", a);
}
BOOL um_DrvBitBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, RECTL* f, POINTL* g, POINTL* h,
                  BRUSHOBJ* i, POINTL* j, ROP4 k) {
  return traced<Body_BitBlt>(u"DrvBitBlt", u"DrvBitBlt RetValue = %d", a, b, c, d, e, f, g, h, i, j, k);
}
BOOL um_DrvStretchBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                      RECTL* h, RECTL* i, POINTL* j, ULONG k) {
  return traced<Body_StretchBlt>(u"DrvStretchBlt", u"DrvStretchBlt RetValue = %d", a, b, c, d, e, f, g, h, i, j, k);
}
BOOL um_DrvCopyBits(SURFOBJ* a, SURFOBJ* b, CLIPOBJ* c, XLATEOBJ* d, RECTL* e, POINTL* f) {
  return traced<Body_CopyBits>(u"DrvCopyBits", u"DrvCopyBits RetValue = %d", a, b, c, d, e, f);
}
BOOL um_DrvTextOut(SURFOBJ* a, STROBJ* b, FONTOBJ* c, CLIPOBJ* d, RECTL* e, RECTL* f, BRUSHOBJ* g, BRUSHOBJ* h,
                   POINTL* i, MIX j) {
  return traced<Body_TextOut>(u"DrvTextOut", u"DrvTextOut RetValue = %d", a, b, c, d, e, f, g, h, i, j);
}
IFIMETRICS* um_DrvQueryFont(DHPDEV a, ULONG_PTR b, ULONG c, ULONG_PTR* d) {
  return traced<Body_QueryFont>(u"DrvQueryFont", u"DrvQueryFont RetValue = 0x%08X", a, b, c, d);
}
PVOID um_DrvQueryFontTree(DHPDEV a, ULONG_PTR b, ULONG c, ULONG d, ULONG_PTR* e) {
  return traced<Body_QueryFontTree>(u"DrvQueryFontTree", u"DrvQueryFontTree RetValue = 0x%08X", a, b, c, d, e);
}
LONG um_DrvQueryFontData(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH d, GLYPHDATA* e, PVOID f, ULONG g) {
  return traced<Body_QueryFontData>(u"DrvQueryFontData", u"DrvQueryFontData RetValue = %ld", a, b, c, d, e, f, g);
}
BOOL um_DrvQueryAdvanceWidths(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH* d, PVOID e, ULONG f) {
  return traced<Body_QueryAdvanceWidths>(u"DrvQueryAdvanceWidths", u"DrvQueryAdvanceWidths RetValue = %d", a, b, c, d,
                                         e, f);
}
BOOL um_DrvSendPage(SURFOBJ* a) { return traced<um::DDI_DrvSendPage>(u"DrvSendPage", u"DrvSendPage RetValue = %d", a); }
BOOL um_DrvStrokePath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, POINTL* f, LINEATTRS* g, MIX h) {
  return traced<um::DDI_DrvStrokePath>(u"DrvStrokePath", u"DrvStrokePath RetValue = %d", a, b, c, d, e, f, g, h);
}
BOOL um_DrvFillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, BRUSHOBJ* d, POINTL* e, MIX f, FLONG g) {
  return traced<um::DDI_DrvFillPath>(u"DrvFillPath", u"DrvFillPath RetValue = %d", a, b, c, d, e, f, g);
}
BOOL um_DrvStrokeAndFillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, LINEATTRS* f, BRUSHOBJ* g,
                             POINTL* h, MIX i, FLONG j) {
  return traced<um::DDI_DrvStrokeAndFillPath>(u"DrvStrokeAndFillPath", u"DrvStrokeAndFillPath RetValue = %d", a, b, c,
                                              d, e, f, g, h, i, j);
}
BOOL um_DrvRealizeBrush(BRUSHOBJ* a, SURFOBJ* b, SURFOBJ* c, SURFOBJ* d, XLATEOBJ* e, ULONG f) {
  return traced<um::DDI_DrvRealizeBrush>(u"DrvRealizeBrush", u"DrvRealizeBrush RetValue = %d", a, b, c, d, e, f);
}
BOOL um_DrvStartPage(SURFOBJ* a) {
  return traced<um::DDI_DrvStartPage>(u"DrvStartPage", u"DrvStartPage RetValue = %d", a);
}
BOOL um_DrvStartDoc(SURFOBJ* a, LPWSTR b, DWORD c) {
  return traced<um::DDI_DrvStartDoc>(u"DrvStartDoc", u"DrvStartDoc RetValue = %d", a, b, c);
}
ULONG um_DrvEscape(SURFOBJ* a, ULONG b, ULONG c, PVOID d, ULONG e, PVOID f) {
  return traced<um::DDI_DrvEscape>(u"DrvEscape", u"DrvEscape RetValue = %ld", a, b, c, d, e, f);
}
BOOL um_DrvEndDoc(SURFOBJ* a, FLONG b) {
  return traced<um::DDI_DrvEndDoc>(u"DrvEndDoc", u"DrvEndDoc RetValue = %d", a, b);
}
ULONG um_DrvGetGlyphMode(DHPDEV a, FONTOBJ* b) {
  return traced<Body_GetGlyphMode>(u"DrvGetGlyphMode", u"DrvGetGlyphMode RetValue = %ld", a, b);
}
BOOL um_DrvStretchBltROP(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                         RECTL* h, RECTL* i, POINTL* j, ULONG k, BRUSHOBJ* l, DWORD m) {
  return traced<Body_StretchBltROP>(u"DrvStretchBltROP", u"DrvStretchBltROP RetValue = %d", a, b, c, d, e, f, g, h, i,
                                    j, k, l, m);
}

namespace {
// Drops the function's type so that all entries fit into one table; the engine picks the real
// prototype by the index beside it.
PFN fn(auto f) { return reinterpret_cast<PFN>(f); }

// Each row carries its own index, so the order is free. The number of rows must match
// UM_DRV_ENTRIES: extra rows do not compile, but missing ones would silently become zero entries
// with a null function, and the engine is told the full count.
const DRVFN g_table[UM_DRV_ENTRIES] = {
    {INDEX_DrvEnablePDEV, fn(um_DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, fn(um_DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, fn(um_DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, fn(um_DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, fn(um_DrvEnableSurface)},
    {INDEX_DrvDisableSurface, fn(um_DrvDisableSurface)},
    {INDEX_DrvBitBlt, fn(um_DrvBitBlt)},
    {INDEX_DrvStretchBlt, fn(um_DrvStretchBlt)},
    {INDEX_DrvCopyBits, fn(um_DrvCopyBits)},
    {INDEX_DrvTextOut, fn(um_DrvTextOut)},
    {INDEX_DrvQueryFont, fn(um_DrvQueryFont)},
    {INDEX_DrvQueryFontTree, fn(um_DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, fn(um_DrvQueryFontData)},
    {INDEX_DrvQueryAdvanceWidths, fn(um_DrvQueryAdvanceWidths)},
    {INDEX_DrvSendPage, fn(um_DrvSendPage)},
    {INDEX_DrvStrokePath, fn(um_DrvStrokePath)},
    {INDEX_DrvFillPath, fn(um_DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, fn(um_DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, fn(um_DrvRealizeBrush)},
    {INDEX_DrvStartPage, fn(um_DrvStartPage)},
    {INDEX_DrvStartDoc, fn(um_DrvStartDoc)},
    {INDEX_DrvEscape, fn(um_DrvEscape)},
    {INDEX_DrvEndDoc, fn(um_DrvEndDoc)},
    {INDEX_DrvGetGlyphMode, fn(um_DrvGetGlyphMode)},
    {INDEX_DrvStretchBltROP, fn(um_DrvStretchBltROP)},
};

BOOL Body_EnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // Refused before anything is set up, so a failed call needs no DrvDisableDriver.
  if (iEngineVersion < UM_ENGINE_VERSION || cj < 12 || pded == nullptr) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  pded->iDriverVersion = UM_ENGINE_VERSION;
  pded->c = UM_DRV_ENTRIES;
  // The engine gets the static table itself, not a copy. The const_cast only satisfies the field's
  // type; the table must not be written to.
  pded->pdrvfn = const_cast<DRVFN*>(g_table);
  // DrvEnablePDEV enters one of these sections to open the device description, so the driver has
  // to be enabled before any PDEV is created.
  um_CreateSections();
  um_EnableDeviceFonts();
  // Only the loader is handed over, not the glyph set. Its success decides the result of the whole
  // call.
  return kvtFonts_EnableDriver(local_GlyphSetResource);
}

void Body_DisableDriver() {
  // Taken down in the reverse order of Body_EnableDriver.
  kvtFonts_DisableDriver();
  um_DisableDeviceFonts();
}

BOOL Body_QueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != UM_QUERY_USERMODE) {
    fail87();
    return FALSE;
  }
  // Written before the buffer is tested, so a caller can ask with a null buffer: it gets 4 here
  // together with ERROR_INSUFFICIENT_BUFFER.
  if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
  if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // A value other than zero tells the spooler that this driver runs in user mode. It is copied
  // bytewise because the buffer's alignment is up to the caller.
  const DWORD one = 1;
  std::memcpy(pBuffer, &one, sizeof one);
  return TRUE;
}
}  // namespace

const DRVFN* um_DrvTable() { return g_table; }

BOOL um_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return traced<Body_EnableDriver>(u"DrvEnableDriver", u"DrvEnableDriver RetValue = %d", iEngineVersion, cj, pded);
}

void um_DrvDisableDriver() {
  Logout_InDDIFunctionTraceLog(u"DrvDisableDriver");
  Body_DisableDriver();
  Logout_OutDDIFunctionTraceLog(u"DrvDisableDriver");
}

BOOL um_DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  return traced<Body_QueryDriverInfo>(u"DrvQueryDriverInfo", u"DrvQueryDriverInfo RetValue = %d", dwMode, pBuffer,
                                      cbBuf, pcbNeeded);
}

// Has to run before the first device is enabled: DrvEnablePDEV reads settings and completes a
// devmode, and both depend on the choices made here.
void um_ProcessAttach(HINSTANCE instance) {
  driver_set_hInstance(instance);
  // Every setting this library reads goes through the devmode-access library
  // it loads, and its devmodes carry its own driver version.
  ddm_RouteThroughAccessLibrary(TRUE);
  cdm_SetDevmodeDriverVersion(KVTDM_DM_DRIVER_VERSION);
}

void um_ProcessDetach() {}
