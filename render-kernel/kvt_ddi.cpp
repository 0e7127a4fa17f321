// Entry points of the kernel-mode renderer: the table of 24 traced entries,
// the PDEV's life and the document and page calls.
#include "render-kernel/kvt_ddi.h"
#include "render-kernel/kvt_escape.h"

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/fonts/font_subst.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/brush_realize.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/km_services.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_image.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/kvt_text.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace {
// Serves both as the lowest engine version DDI_DrvEnableDriver accepts and as the driver version
// it reports back.
constexpr ULONG kEngineVersion = 0x20000;
constexpr ULONG kErrorBadDriverLevel = 119;
constexpr int kDriverNameUnits = 260;

// Process-wide state of the library.
HSEMAPHORE g_dddSemaphore = nullptr;
// Empty until a DDI_DrvEnablePDEV call has loaded the driver module, and overwritten by each later
// one. local_GlyphSetResource gives up while it is empty. The extra unit holds the terminator.
WCHAR g_driverName[kDriverNameUnits + 1] = {};

// The engine's handle is simply the PDEV's address, so this cast checks nothing; entry points pass
// the result through bValidatePDEV before using it.
PDEV* pdevOf(DHPDEV dhpdev) { return reinterpret_cast<PDEV*>(dhpdev); }

// Returns void so that the void entry points can set the error and leave in one statement, "return
// fail87()".
void fail87() { EngSetLastError(ERROR_INVALID_PARAMETER); }

// The device's device description, opened from the data file the engine names.
Finfo* local_OpenDdd(HDEV hdev) {
  LPWSTR path = EngGetPrinterDataFileName(hdev);
  if (path == nullptr) return nullptr;
  Finfo* finfo = cdddAllocFinfo();
  if (finfo == nullptr) return nullptr;
  // On failure the Finfo is released here, so the caller gets either an opened description or
  // nullptr, with nothing left to release. DDI_DrvEnablePDEV calls this while holding
  // g_dddSemaphore.
  if (ddd_OpenFile(path, 0, finfo->main, finfo->companion) != DDD_OK) {
    cddd_HandleFree(finfo);
    return nullptr;
  }
  return finfo;
}

// The Shift-JIS glyph set resource of the driver's resource file, whose name
// is string 32767 of the driver's own strings, in the driver's directory.
bool local_GlyphSetResource(std::vector<BYTE>* resource) {
  if (g_driverName[0] == 0) return false;
  HANDLE driver = EngLoadModule(g_driverName);
  if (driver == nullptr) return false;
  WCHAR name[kDriverNameUnits + 1] = {};
  const int n = km_LoadString(driver, 32767, name, kDriverNameUnits + 1);
  // The module is needed only for the string, which is already copied into name, so it can be
  // released before the resource file is opened.
  EngFreeModule(driver);
  if (n <= 0) return false;
  // Room for a directory part and a file name of up to 260 units each. The zero fill supplies the
  // terminator, which the copy loops below do not write.
  WCHAR path[2 * kDriverNameUnits + 2] = {};
  int dir = 0;
  for (int i = 0; g_driverName[i]; ++i)
    if (g_driverName[i] == u'\\' || g_driverName[i] == u'/') dir = i + 1;
  for (int i = 0; i < dir; ++i) path[i] = g_driverName[i];
  for (int i = 0; i < n; ++i) path[dir + i] = name[i];
  HANDLE file = EngLoadModule(path);
  if (file == nullptr) return false;
  ULONG size = 0;
  const auto* bytes =
      static_cast<const BYTE*>(EngFindResource(file, KVT_GLYPHSET_RESOURCE_NAME, KVT_GLYPHSET_RESOURCE_TYPE, &size));
  // The bytes are copied out because the found resource belongs to the loaded file and is gone
  // after EngFreeModule. The return below only compares the pointer and does not read through it.
  if (bytes != nullptr) resource->assign(bytes, bytes + size);
  EngFreeModule(file);
  return bytes != nullptr;
}

// The device fonts' shared glyph set, under its own semaphore.
BOOL EnableDriverDeviceFonts() { return kvtFonts_EnableDriver(local_GlyphSetResource); }

// The PDEV's device fonts, without the installed TrueType faces' names.
void local_EnableDeviceFonts(PDEV* pdev) {
  DWORD bytes = 0;
  WCHAR* list = GetSystemTrueTypeFontList(&bytes);
  EnablePDEVDeviceFonts(&pdev->job, &pdev->job.fonts, list, bytes);
  // The list belongs to this function and lives only for the call above.
  EngFreeMem(list);
}

// The job's writer goes to this PDEV's record stream.
void local_AttachWriter(PDEV* pdev) {
  pdev->job.writer = kvt_JobWriter();
  // The job code knows just the writer table and this context pointer; passing the PDEV here is
  // what leads its records to this PDEV's own stream.
  pdev->job.writerContext = pdev;
}

void local_DumpDevmode(DWORD category, const WCHAR* title, const void* devmode, const void* printerData) {
  Logout_OutputDDM(category, title, devmode, printerData);
}
}  // namespace

// --- PDEV -----------------------------------------------------------------------------------------------------
BOOL bValidatePDEV(const PDEV* pdev) {
  // The null test has to come first, since both marks are read through the pointer. Two marks are
  // compared so that damage to either one is noticed as well as a foreign handle.
  return pdev != nullptr && pdev->signature == KVT_PDEV_SIGNATURE && pdev->signatureEnd == KVT_PDEV_SIGNATURE;
}

DHPDEV DDI_DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, GDIINFO* pGdiInfo,
                         ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver) {
  if (pGdiInfo == nullptr || pdi == nullptr || hdev == nullptr || hDriver == nullptr) return nullptr;
  KvtHeap* heap = HEAPCREATE();
  if (heap == nullptr) return nullptr;
  auto* pdev = static_cast<PDEV*>(HEAPALLOC(heap, sizeof(PDEV), TRUE));
  if (pdev == nullptr) {
    HEAPDESTROY(heap);
    return nullptr;
  }
  // The PDEV lies inside the heap it points to. Destroying that heap therefore releases the PDEV
  // too, which is all the cleanup the module check below needs.
  pdev->heap = heap;
  pdev->job.hPrinter = hDriver;
  pdev->hdev = hdev;
  local_AttachWriter(pdev);

  // The driver file must load; its name gives the driver's own directory.
  LPWSTR driverName = EngGetDriverName(hdev);
  HANDLE module = driverName ? EngLoadModule(driverName) : nullptr;
  if (module == nullptr) {
    HEAPDESTROY(heap);
    return nullptr;
  }
  CopyStringW(g_driverName, driverName, kDriverNameUnits + 1);
  EngFreeModule(module);
  // From here on a failure must leave through refuse, which pairs this call with resource_unload
  // and frees the PDEV's memory. On success DDI_DrvDisablePDEV does the unloading.
  resource_load();
  auto refuse = [&]() -> DHPDEV {
    FreePdevMemory(pdev);
    resource_unload();
    return nullptr;
  };

  // Only the extended devmode the plug-in builds is accepted.
  const auto* bytes = reinterpret_cast<const BYTE*>(pdm);
  // Three things must agree: the public part is large enough, the private size makes up the
  // extended total exactly, and the tail begins with its expected size word. The order counts, as
  // the tail is read only after the sizes have passed.
  if (pdm == nullptr || pdm->dmSize < KVTDM_PUBLIC_SIZE ||
      static_cast<DWORD>(pdm->dmDriverExtra) + KVTDM_PUBLIC_SIZE != KVTDM_EXT_SIZE ||
      le_get16(bytes + KVTDM_TAIL_OFFSET) != KVTDM_TAIL_SIZE_WORD) {
    return refuse();
  }
  auto* local = static_cast<BYTE*>(HEAPALLOC(heap, KVTDM_FULL_SIZE, TRUE));
  if (local == nullptr) return refuse();
  // Works on a private copy, so the engine's devmode stays unchanged. Only the full devmode is
  // copied, without the tail, which is why dmDriverExtra is corrected on the next line.
  std::memcpy(local, bytes, KVTDM_FULL_SIZE);
  reinterpret_cast<DEVMODEW*>(local)->dmDriverExtra = KVTDM_DRIVER_EXTRA;
  KvtAppMargin& m = pdev->job.appMargin;
  // The margin values are taken from the caller's block rather than the copy: six words from
  // offset 5382 to 5392, then two double words at 5396 and 5400. The two bytes at 5394 are passed
  // over, so the offsets cannot be derived by simple counting.
  m.formNumber = le_get16(bytes + 5382);
  m.paperId = le_get16(bytes + 5384);
  m.left = le_get16(bytes + 5386);
  m.right = le_get16(bytes + 5388);
  m.top = le_get16(bytes + 5390);
  m.bottom = le_get16(bytes + 5392);
  pdev->job.dmeInfo = le_get32(bytes + 5396);
  pdev->job.preCfgInfo = le_get32(bytes + 5400);

  // The semaphore is shared by the whole library, so only one PDEV at a time opens its
  // description. It is released before the result is tested, so that the refusal does not leave it
  // held.
  EngAcquireSemaphore(g_dddSemaphore);
  pdev->job.ddd = local_OpenDdd(hdev);
  EngReleaseSemaphore(g_dddSemaphore);
  if (pdev->job.ddd == nullptr) return refuse();
  pdev->job.dddMain = pdev->job.ddd->main;
  pdev->job.dddCompanion = pdev->job.ddd->companion;
  psinitbuf(pdev);
  pdev->out.hPrinter = hDriver;
  local_EnableDeviceFonts(pdev);
  if (!FillPsDevData(pdev, local)) return refuse();
  if (!FillPsDevCaps(pdev, pGdiInfo, cjCaps) || !FillPsDevInfo(pdev, pdi, cjDevInfo)) return refuse();
  // The engine may pass no array. If it does, the cPat entries are all set to null instead of
  // being left undefined, since no pattern surfaces are made here.
  for (ULONG i = 0; phsurfPatterns != nullptr && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  if (!EnableMergeImage(pdev)) return refuse();
  init_cgs(pdev);
  // Must precede the HEAPFREE below, as it still reads the local copy; the second dump shows what
  // became of it in the PDEV.
  local_DumpDevmode(0x10000, u"<INPUT  DEVMODE>", local, pdev->job.printerData);
  local_DumpDevmode(0x10000, u"<OUTPUT DEVMODE>", &pdev->job.devmode, pdev->job.printerData);
  HEAPFREE(heap, local);
  return reinterpret_cast<DHPDEV>(pdev);
}

void DDI_DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) return fail87();
  // Replaces the handle stored while the PDEV was being built. DDI_DrvEnableSurface needs this one
  // when it ties its surface to the device.
  pdev->hdev = hdev;
}

void DDI_DrvDisablePDEV(DHPDEV dhpdev) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    // The resources are unloaded on this path as well as on the normal one, to match the load made
    // in DDI_DrvEnablePDEV.
    resource_unload();
    return fail87();
  }
  // The palette is an engine object outside the PDEV's memory, so it has to be deleted while its
  // handle can still be read. FreePdevMemory comes after everything that uses the PDEV.
  if (pdev->hpalDefault != 0) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = 0;
  DisableMergeImage(pdev);
  psinitbuf(pdev);
  FreePdevMemory(pdev);
  resource_unload();
}

HSURF DDI_DrvEnableSurface(DHPDEV dhpdev) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  const KvtForm& f = pdev->job.curForm;
  LONG dpi = pdev->job.devmode.kvt.dm.dmPrintQuality;
  // The surface covers the current form, its width and height converted to pixels at the devmode's
  // print quality.
  SIZEL size{kvt_PSRealToPixels(f.right - f.left, dpi), kvt_PSRealToPixels(f.bottom - f.top, dpi)};
  // The PDEV's address is given as the surface's own handle, which links drawing calls on the
  // surface to this PDEV.
  HSURF hsurf = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
  if (hsurf == nullptr) return nullptr;
  // The engine calls the driver only for hooked operations on this surface. Each flag here needs
  // its matching row in g_table, and a new drawing entry needs both.
  constexpr FLONG kHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH |
                           HOOK_STROKEANDFILLPATH | HOOK_COPYBITS;
  static_assert(kHooks == 0x4EB);
  if (!EngAssociateSurface(hsurf, pdev->hdev, kHooks)) {
    // The surface has not been stored in the PDEV yet, so it must be deleted here;
    // DDI_DrvDisableSurface would not find it.
    EngDeleteSurface(hsurf);
    return nullptr;
  }
  pdev->hsurf = hsurf;
  return hsurf;
}

void DDI_DrvDisableSurface(DHPDEV dhpdev) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) return fail87();
  if (pdev->hsurf != nullptr) EngDeleteSurface(pdev->hsurf);
  // Cleared so that a repeated call does not delete the same surface twice.
  pdev->hsurf = nullptr;
}

BOOL DDI_DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  PDEV* o = pdevOf(dhpdevOld);
  PDEV* n = pdevOf(dhpdevNew);
  if (!bValidatePDEV(o) || !bValidatePDEV(n)) {
    fail87();
    return FALSE;
  }
  KvtJob& oj = o->job;
  KvtJob& nj = n->job;
  if (oj.flags & KVT_DF_IN_DOC) {
    // The new PDEV's own font cache is released before its pointer is overwritten. The old PDEV's
    // pointer is then cleared, leaving the cache with one owner when the old PDEV is freed.
    page_ReleaseFontCache_pdl(n);
    n->fontCache = o->fontCache;
    n->charMemorySize = o->charMemorySize;
    o->fontCache = nullptr;
  }
  bool ok = true;
  if ((oj.flags & KVT_DF_IN_DOC) || oj.startDocFlag) {
    // Bytes still buffered in the old PDEV must go out before the new one writes, or the records
    // would reach the spooler out of order.
    psflush(o);
    if (n->pageStore != nullptr) {
      // The new PDEV may already have a store of its own, which would be lost when the old one's
      // pointer replaces it.
      EngFreeMem(n->pageStore->pages);
      EngFreeMem(n->pageStore);
    }
    n->pageStore = o->pageStore;  // moves with the job
    o->pageStore = nullptr;
    kvtEscape_Move(n, o);  // header and footer parts, marking data: the old PDEV's memory goes next
  }
  // A failure here is remembered but does not end the call: the font cache and page store have
  // already changed hands, and the new buffer still has to be set up.
  if (jobCtrl_TakeOverDocument(&nj, &oj) != 0) ok = false;
  psinitbuf(n);
  local_DumpDevmode(0x20000, u"<OLD DEVMODE>", &oj.devmode, oj.printerData);
  local_DumpDevmode(0x20000, u"<NEW DEVMODE>", &nj.devmode, nj.printerData);
  return ok ? TRUE : FALSE;
}

// --- documents and pages -------------------------------------------------------------------------------------
BOOL DDI_DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD) {
  if (pso == nullptr) return FALSE;
  PDEV* pdev = kvt_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  local_DumpDevmode(0x80000, u"<INPUT  DEVMODE>", &pdev->job.devmode, pdev->job.printerData);
  KvtJob& job = pdev->job;
  // Set before the job is enabled and taken back if that fails, so a refused document does not
  // look like a running one to DDI_DrvResetPDEV.
  job.flags |= KVT_DF_IN_DOC;
  // A PDEV that came from a reset continues a document that was already started, so enabling the
  // job again is skipped. DDI_DrvStartPage clears this flag.
  if (job.flags & KVT_DF_RESET_PDEV) return TRUE;
  // A job whose information cannot be filled does not start.
  if (jobCtrl_Enable(&job, job.hPrinter) != 0) {
    job.flags &= ~KVT_DF_IN_DOC;
    EngSetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  jobCtrl_StartDoc(&job, pwszDocName, nullptr);
  // Makes the new document start with no page open and no job opened by a page; the first
  // DDI_DrvStartPage sets both flags.
  job.flags &= ~(KVT_DF_OPENED_BY_PAGE | KVT_DF_IN_PAGE);
  return TRUE;
}

BOOL DDI_DrvStartPage(SURFOBJ* pso) {
  if (pso == nullptr) return FALSE;
  PDEV* pdev = kvt_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  local_DumpDevmode(0x100000, u"<INPUT  DEVMODE>", &pdev->job.devmode, pdev->job.printerData);
  KvtJob& job = pdev->job;
  // A broken job refuses the page, whereas a page that is already open is accepted on the next
  // line without sending anything again.
  if (job.flags & KVT_DF_BROKEN) return FALSE;
  if (job.flags & KVT_DF_IN_PAGE) return TRUE;
  BOOL result = TRUE;
  // Work for the first page only. It waits until here rather than StartDoc, so a document without
  // pages does not send the devmode and name records.
  if (!jobCtrl_isJobOpened(&job)) {
    common_set_Fontset(common_FontsetForCapabilities(job.capabilities));
    job.fontCacheOn = InitFontCache(pdev) ? 1 : 0;
    BOOL ok = kvt_setdevmode(pdev);
    // The name is sent even if the devmode failed, and the joined result is reported at the end.
    ok = kvt_setdocname(pdev) && ok;
    job.patternRes = DDMS_GetShort(&job, 0x015C);
    // Tells DDI_DrvEndDoc that there is a job to end; without this flag it skips jobCtrl_EndDoc.
    job.flags |= KVT_DF_OPENED_BY_PAGE;
    result = ok;
  }
  init_cgs(pdev);
  // The page is marked as open even when one of the records above failed, so DDI_DrvSendPage still
  // closes its image link.
  job.flags |= KVT_DF_IN_PAGE;
  job.flags &= ~KVT_DF_RESET_PDEV;
  return result;
}

BOOL DDI_DrvSendPage(SURFOBJ* pso) {
  if (pso == nullptr) return FALSE;
  PDEV* pdev = kvt_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  KvtJob& job = pdev->job;
  BOOL result = TRUE;
  // The page's last image link closes with its drawing.
  if (job.flags & KVT_DF_IN_PAGE) SendMergeImage(pdev);
  // An aborted job skips the page end, and this call then still answers TRUE; the failure is
  // reported by DDI_DrvEndDoc.
  if (!(job.pageCtrl.flags & KVT_PC_ABORTED)) {
    // A page that cannot be ended aborts the job, and the page reports it.
    if (jobCtrl_EndPage(&job) != 0) result = FALSE;
  }
  job.flags &= ~KVT_DF_IN_PAGE;
  return result;
}

BOOL DDI_DrvEndDoc(SURFOBJ* pso, FLONG fl) {
  if (pso == nullptr) return FALSE;
  PDEV* pdev = kvt_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  KvtJob& job = pdev->job;
  BOOL result = TRUE;
  if (fl & ED_ABORTDOC) {
    // An abort skips the normal job end, the disabling and the flush made here in the other
    // branch. The font cache and the flags below are cleaned up either way.
    jobCtrl_AbortDoc(&job);
  } else {
    // A job that failed on the way, or whose end fails, ends the document with a failure.
    if (job.pageCtrl.flags & KVT_PC_ABORTED) result = FALSE;
    if ((job.flags & KVT_DF_OPENED_BY_PAGE) && jobCtrl_EndDoc(&job) != 0) result = FALSE;
    jobCtrl_Disable(&job);
    // The flush comes last because ending and disabling the job can add records to the buffer. Its
    // failure fails the document.
    if (!psflush(pdev)) result = FALSE;
  }
  if (!page_ReleaseFontCache_pdl(pdev)) result = FALSE;
  // Leaves the PDEV ready for another document; a remaining reset flag would make the next
  // DDI_DrvStartDoc return early.
  job.flags &= ~(KVT_DF_IN_DOC | KVT_DF_OPENED_BY_PAGE | KVT_DF_RESET_PDEV);
  return result;
}

ULONG DDI_DrvEscape(SURFOBJ* pso, ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  // A missing surface answers -1, seen as 0xFFFFFFFF in the unsigned result.
  if (pso == nullptr) return static_cast<ULONG>(-1);
  return static_cast<ULONG>(kvt_Escape(kvt_PdevOfSurface(pso), code, cjIn, pvIn, cjOut, pvOut));
}

// --- brushes and device fonts ------------------------------------------------------------------------------
BOOL DDI_DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo,
                         ULONG iHatch) {
  // The null tests stand first because the last condition reads the PDEV through psoTarget. The
  // fourth surface, the mask, plays no part here.
  if (pbo == nullptr || psoTarget == nullptr || psoPattern == nullptr || pxlo == nullptr ||
      !bValidatePDEV(kvt_PdevOfSurface(psoTarget))) {
    fail87();
    return FALSE;
  }
  return kvtBrush_Realize(pbo, psoPattern, pxlo, iHatch);
}

ULONG DDI_DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
  if (!bValidatePDEV(pdevOf(dhpdev))) {
    fail87();
    return 0;
  }
  // Asks the engine to keep only glyph handles for these fonts, not glyph bitmaps or outlines.
  return FO_GLYPHMODE_HANDLES;
}

IFIMETRICS* DDI_DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  PDEV* pdev = pdevOf(dhpdev);
  // Cleared before the validity check, so the caller does not find an old value there when the
  // call fails. DDI_DrvQueryFontTree does the same.
  if (pid) *pid = 0;
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  return kvtFont_QueryFont(&pdev->job.fonts, iFace, pid);
}

PVOID DDI_DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  PDEV* pdev = pdevOf(dhpdev);
  if (pid) *pid = 0;
  if (!bValidatePDEV(pdev)) {
    fail87();
    return nullptr;
  }
  return kvtFont_QueryFontTree(&pdev->job.fonts, iFace, iMode, pid);
}

LONG DDI_DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                          ULONG cjSize) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    // The error answer is -1 because zero can be a valid size in this call.
    return -1;
  }
  return kvtFont_QueryFontData(&pdev->job, &pdev->job.fonts, pfo, iMode, hg, pgd, pv, cjSize);
}

BOOL DDI_DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                               ULONG cGlyphs) {
  PDEV* pdev = pdevOf(dhpdev);
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  return kvtFont_QueryAdvanceWidths(&pdev->job.fonts, pfo, iMode, phg, pvWidths, cGlyphs);
}

// --- the traced table --------------------------------------------------------------------------------------------
namespace {
DWORD traceValue(BOOL v) { return static_cast<DWORD>(v); }
DWORD traceValue(ULONG v) { return v; }
template <typename T>
DWORD traceValue(T* p) {
  // Keeps the low 32 bits, as the exit lines print "0x%08X"; in a 64-bit process the trace shows
  // only half of a pointer.
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(p));
}

// "IN <<" with the entry's name, the body, the exit line with its result.
template <auto Body, typename... A>
auto traced(const WCHAR* name, const WCHAR* exitLine, A... args) {
  Logout_InDDIFunctionTraceLog(name);
  using R = decltype(Body(args...));
  // Decided at compile time, since a void body gives no result to store or print. Otherwise the
  // result is held in a variable so that the exit line can be written between the body and the
  // return.
  if constexpr (std::is_void_v<R>) {
    Body(args...);
    Logout_OutDDIFunctionTraceLog(exitLine);
  } else {
    R result = Body(args...);
    Logout_OutDDIFunctionTraceLog(exitLine, traceValue(result));
    return result;
  }
}

DHPDEV Drv_EnablePDEV(DEVMODEW* a, LPWSTR b, ULONG c, HSURF* d, ULONG e, GDIINFO* f, ULONG g, DEVINFO* h, HDEV i,
                      LPWSTR j, HANDLE k) {
  // Stands before traced, so that even the entry line of this call follows the new configuration.
  Logout_SetLogoutStatus();  // a changed trace configuration applies from the next device context
  return traced<DDI_DrvEnablePDEV>(u"DrvEnablePDEV", u"DrvEnablePDEV RetValue = 0x%08X", a, b, c, d, e, f, g, h, i, j,
                                   k);
}
// These wrappers give the engine plain functions with fixed signatures, which a template call
// cannot put in the table directly. The format in each exit line must suit the result type,
// because the value is passed on as a DWORD.
BOOL Drv_ResetPDEV(DHPDEV a, DHPDEV b) {
  return traced<DDI_DrvResetPDEV>(u"DrvResetPDEV", u"DrvResetPDEV RetValue = %d", a, b);
}
void Drv_CompletePDEV(DHPDEV a, HDEV b) { traced<DDI_DrvCompletePDEV>(u"DrvCompletePDEV", u"DrvCompletePDEV", a, b); }
void Drv_DisablePDEV(DHPDEV a) { traced<DDI_DrvDisablePDEV>(u"DrvDisablePDEV", u"DrvDisablePDEV RetValue", a); }
HSURF Drv_EnableSurface(DHPDEV a) {
  return traced<DDI_DrvEnableSurface>(u"DrvEnableSurface", u"DrvEnableSurface RetValue = 0x%08X", a);
}
void Drv_DisableSurface(DHPDEV a) { traced<DDI_DrvDisableSurface>(u"DrvDisableSurface", u"DrvDisableSurface", a); }
BOOL Drv_BitBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, RECTL* f, POINTL* g, POINTL* h,
                BRUSHOBJ* i, POINTL* j, ROP4 k) {
  return traced<DDI_DrvBitBlt>(u"DrvBitBlt", u"DrvBitBlt RetValue = %d", a, b, c, d, e, f, g, h, i, j, k);
}
BOOL Drv_StretchBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                    RECTL* h, RECTL* i, POINTL* j, ULONG k) {
  return traced<DDI_DrvStretchBlt>(u"DrvStretchBlt", u"DrvStretchBlt RetValue = %d", a, b, c, d, e, f, g, h, i, j, k);
}
BOOL Drv_CopyBits(SURFOBJ* a, SURFOBJ* b, CLIPOBJ* c, XLATEOBJ* d, RECTL* e, POINTL* f) {
  return traced<DDI_DrvCopyBits>(u"DrvCopyBits", u"DrvCopyBits RetValue = %d", a, b, c, d, e, f);
}
BOOL Drv_TextOut(SURFOBJ* a, STROBJ* b, FONTOBJ* c, CLIPOBJ* d, RECTL* e, RECTL* f, BRUSHOBJ* g, BRUSHOBJ* h, POINTL* i,
                 MIX j) {
  return traced<DDI_DrvTextOut>(u"DrvTextOut", u"DrvTextOut RetValue = %d", a, b, c, d, e, f, g, h, i, j);
}
IFIMETRICS* Drv_QueryFont(DHPDEV a, ULONG_PTR b, ULONG c, ULONG_PTR* d) {
  return traced<DDI_DrvQueryFont>(u"DrvQueryFont", u"DrvQueryFont RetValue = 0x%08X", a, b, c, d);
}
PVOID Drv_QueryFontTree(DHPDEV a, ULONG_PTR b, ULONG c, ULONG d, ULONG_PTR* e) {
  return traced<DDI_DrvQueryFontTree>(u"DrvQueryFontTree", u"DrvQueryFontTree RetValue = 0x%08X", a, b, c, d, e);
}
LONG Drv_QueryFontData(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH d, GLYPHDATA* e, PVOID f, ULONG g) {
  return traced<DDI_DrvQueryFontData>(u"DrvQueryFontData", u"DrvQueryFontData RetValue = %ld", a, b, c, d, e, f, g);
}
BOOL Drv_QueryAdvanceWidths(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH* d, PVOID e, ULONG f) {
  return traced<DDI_DrvQueryAdvanceWidths>(u"DrvQueryAdvanceWidths", u"DrvQueryAdvanceWidths RetValue = %d", a, b, c, d,
                                           e, f);
}
BOOL Drv_SendPage(SURFOBJ* a) { return traced<DDI_DrvSendPage>(u"DrvSendPage", u"DrvSendPage RetValue = %d", a); }
BOOL Drv_StrokePath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, POINTL* f, LINEATTRS* g, MIX h) {
  return traced<DDI_DrvStrokePath>(u"DrvStrokePath", u"DrvStrokePath RetValue = %d", a, b, c, d, e, f, g, h);
}
BOOL Drv_FillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, BRUSHOBJ* d, POINTL* e, MIX f, FLONG g) {
  return traced<DDI_DrvFillPath>(u"DrvFillPath", u"DrvFillPath RetValue = %d", a, b, c, d, e, f, g);
}
BOOL Drv_StrokeAndFillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, LINEATTRS* f, BRUSHOBJ* g,
                           POINTL* h, MIX i, FLONG j) {
  return traced<DDI_DrvStrokeAndFillPath>(u"DrvStrokeAndFillPath", u"DrvStrokeAndFillPath RetValue = %d", a, b, c, d, e,
                                          f, g, h, i, j);
}
BOOL Drv_RealizeBrush(BRUSHOBJ* a, SURFOBJ* b, SURFOBJ* c, SURFOBJ* d, XLATEOBJ* e, ULONG f) {
  return traced<DDI_DrvRealizeBrush>(u"DrvRealizeBrush", u"DrvRealizeBrush RetValue = %d", a, b, c, d, e, f);
}
BOOL Drv_StartPage(SURFOBJ* a) { return traced<DDI_DrvStartPage>(u"DrvStartPage", u"DrvStartPage RetValue = %d", a); }
BOOL Drv_StartDoc(SURFOBJ* a, LPWSTR b, DWORD c) {
  return traced<DDI_DrvStartDoc>(u"DrvStartDoc", u"DrvStartDoc RetValue = %d", a, b, c);
}
ULONG Drv_Escape(SURFOBJ* a, ULONG b, ULONG c, PVOID d, ULONG e, PVOID f) {
  return traced<DDI_DrvEscape>(u"DrvEscape", u"DrvEscape RetValue = %ld", a, b, c, d, e, f);
}
BOOL Drv_EndDoc(SURFOBJ* a, FLONG b) { return traced<DDI_DrvEndDoc>(u"DrvEndDoc", u"DrvEndDoc RetValue = %d", a, b); }
ULONG Drv_GetGlyphMode(DHPDEV a, FONTOBJ* b) {
  return traced<DDI_DrvGetGlyphMode>(u"DrvGetGlyphMode", u"DrvGetGlyphMode RetValue = %ld", a, b);
}

// The table holds one general function type, so this cast drops the signature. The compiler cannot
// notice a wrapper placed beside the wrong index or with wrong parameters.
PFN fn(auto f) { return reinterpret_cast<PFN>(f); }

// The engine finds an entry by its index, so the order of rows is free, but their number must
// equal KVT_DRV_ENTRIES. With too few rows the rest would be zero-filled and read as index 0,
// DrvEnablePDEV, with a null function.
DRVFN g_table[KVT_DRV_ENTRIES] = {
    {INDEX_DrvEnablePDEV, fn(Drv_EnablePDEV)},
    {INDEX_DrvResetPDEV, fn(Drv_ResetPDEV)},
    {INDEX_DrvCompletePDEV, fn(Drv_CompletePDEV)},
    {INDEX_DrvDisablePDEV, fn(Drv_DisablePDEV)},
    {INDEX_DrvEnableSurface, fn(Drv_EnableSurface)},
    {INDEX_DrvDisableSurface, fn(Drv_DisableSurface)},
    {INDEX_DrvBitBlt, fn(Drv_BitBlt)},
    {INDEX_DrvStretchBlt, fn(Drv_StretchBlt)},
    {INDEX_DrvCopyBits, fn(Drv_CopyBits)},
    {INDEX_DrvTextOut, fn(Drv_TextOut)},
    {INDEX_DrvQueryFont, fn(Drv_QueryFont)},
    {INDEX_DrvQueryFontTree, fn(Drv_QueryFontTree)},
    {INDEX_DrvQueryFontData, fn(Drv_QueryFontData)},
    {INDEX_DrvQueryAdvanceWidths, fn(Drv_QueryAdvanceWidths)},
    {INDEX_DrvSendPage, fn(Drv_SendPage)},
    {INDEX_DrvStrokePath, fn(Drv_StrokePath)},
    {INDEX_DrvFillPath, fn(Drv_FillPath)},
    {INDEX_DrvStrokeAndFillPath, fn(Drv_StrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, fn(Drv_RealizeBrush)},
    {INDEX_DrvStartPage, fn(Drv_StartPage)},
    {INDEX_DrvStartDoc, fn(Drv_StartDoc)},
    {INDEX_DrvEscape, fn(Drv_Escape)},
    {INDEX_DrvEndDoc, fn(Drv_EndDoc)},
    {INDEX_DrvGetGlyphMode, fn(Drv_GetGlyphMode)},
};

BOOL DDI_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < kEngineVersion || cj < 12 || pded == nullptr) {
    EngSetLastError(kErrorBadDriverLevel);
    return FALSE;
  }
  pded->iDriverVersion = kEngineVersion;
  pded->c = KVT_DRV_ENTRIES;
  // The engine receives a pointer to the table, not a copy made here, so the table must stay in
  // static storage.
  pded->pdrvfn = g_table;
  // An existing semaphore is kept, so enabling twice does not leak one.
  if (g_dddSemaphore == nullptr) g_dddSemaphore = EngCreateSemaphore();
  if (g_dddSemaphore == nullptr) return FALSE;
  // The driver counts as enabled only if the fonts' shared part is ready too. On failure the
  // semaphore stays until kvt_ReleaseDriverState.
  return EnableDriverDeviceFonts();
}
}  // namespace

// Undoes DDI_DrvEnableDriver in reverse order. Clearing the pointer lets a later enable create a
// new semaphore; until then no PDEV may be enabled, since opening its description takes this
// semaphore.
void kvt_ReleaseDriverState() {
  kvtFonts_DisableDriver();
  if (g_dddSemaphore != nullptr) EngDeleteSemaphore(g_dddSemaphore);
  g_dddSemaphore = nullptr;
}

// The one traced entry outside the table: the engine has to call it first to receive the table at
// all.
BOOL kvt_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return traced<DDI_DrvEnableDriver>(u"DrvEnableDriver", u"DrvEnableDriver RetValue = %d", iEngineVersion, cj, pded);
}
