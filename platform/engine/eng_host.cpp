// The engine host: loading a rendering library, its devices and documents,
// and the drawing calls with the engine's objects.
#include "platform/engine/host.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

// --- the driver table ----------------------------------------------------------------------------
bool zk_drv_resolve_table(const DRVFN* entries, ULONG count, ZkDrvTable* table) {
  // A null array is accepted only with a count of zero, which gives an empty table. When false is
  // returned later on, the table may be partly filled, so the caller has to discard it.
  if (!table || (!entries && count)) return false;
  *table = {};
  std::set<ULONG> seen;
  for (ULONG i = 0; i < count; ++i) {
    const DRVFN& e = entries[i];
    // An entry needs a function, an index within range and an index not seen before. Without the
    // last check a repeated index would silently replace the earlier function.
    if (!e.pfn || e.iFunc > INDEX_LAST || !seen.insert(e.iFunc).second) return false;
    PFN f = e.pfn;
    switch (e.iFunc) {
      // The index alone decides which signature the untyped pointer is cast to. The compiler
      // cannot check this, so index, field and cast type must agree in each case.
      case INDEX_DrvEnablePDEV: table->EnablePDEV = reinterpret_cast<PFN_DrvEnablePDEV>(f); break;
      case INDEX_DrvCompletePDEV: table->CompletePDEV = reinterpret_cast<PFN_DrvCompletePDEV>(f); break;
      case INDEX_DrvDisablePDEV: table->DisablePDEV = reinterpret_cast<PFN_DrvDisablePDEV>(f); break;
      case INDEX_DrvEnableSurface: table->EnableSurface = reinterpret_cast<PFN_DrvEnableSurface>(f); break;
      case INDEX_DrvDisableSurface: table->DisableSurface = reinterpret_cast<PFN_DrvDisableSurface>(f); break;
      case INDEX_DrvResetPDEV: table->ResetPDEV = reinterpret_cast<PFN_DrvResetPDEV>(f); break;
      case INDEX_DrvRealizeBrush: table->RealizeBrush = reinterpret_cast<PFN_DrvRealizeBrush>(f); break;
      case INDEX_DrvStrokePath: table->StrokePath = reinterpret_cast<PFN_DrvStrokePath>(f); break;
      case INDEX_DrvFillPath: table->FillPath = reinterpret_cast<PFN_DrvFillPath>(f); break;
      case INDEX_DrvStrokeAndFillPath: table->StrokeAndFillPath = reinterpret_cast<PFN_DrvStrokeAndFillPath>(f); break;
      case INDEX_DrvBitBlt: table->BitBlt = reinterpret_cast<PFN_DrvBitBlt>(f); break;
      case INDEX_DrvCopyBits: table->CopyBits = reinterpret_cast<PFN_DrvCopyBits>(f); break;
      case INDEX_DrvStretchBlt: table->StretchBlt = reinterpret_cast<PFN_DrvStretchBlt>(f); break;
      case INDEX_DrvTextOut: table->TextOut = reinterpret_cast<PFN_DrvTextOut>(f); break;
      case INDEX_DrvEscape: table->Escape = reinterpret_cast<PFN_DrvEscape>(f); break;
      case INDEX_DrvQueryFont: table->QueryFont = reinterpret_cast<PFN_DrvQueryFont>(f); break;
      case INDEX_DrvQueryFontTree: table->QueryFontTree = reinterpret_cast<PFN_DrvQueryFontTree>(f); break;
      case INDEX_DrvQueryFontData: table->QueryFontData = reinterpret_cast<PFN_DrvQueryFontData>(f); break;
      case INDEX_DrvSendPage: table->SendPage = reinterpret_cast<PFN_DrvSendPage>(f); break;
      case INDEX_DrvStartPage: table->StartPage = reinterpret_cast<PFN_DrvStartPage>(f); break;
      case INDEX_DrvEndDoc: table->EndDoc = reinterpret_cast<PFN_DrvEndDoc>(f); break;
      case INDEX_DrvStartDoc: table->StartDoc = reinterpret_cast<PFN_DrvStartDoc>(f); break;
      case INDEX_DrvGetGlyphMode: table->GetGlyphMode = reinterpret_cast<PFN_DrvGetGlyphMode>(f); break;
      case INDEX_DrvQueryAdvanceWidths:
        table->QueryAdvanceWidths = reinterpret_cast<PFN_DrvQueryAdvanceWidths>(f);
        break;
      case INDEX_DrvStretchBltROP: table->StretchBltROP = reinterpret_cast<PFN_DrvStretchBltROP>(f); break;
      default: break;  // an entry point this engine never calls
    }
  }
  return true;
}

namespace {
// Guards g_devices, the set of devices whose handles are valid. zk_eng_create_dc adds a device
// before the driver first sees its handle; a failed creation or zk_eng_delete_dc takes it out.
std::mutex g_devices_mutex;
std::set<ZkEngDevice*> g_devices;

// The handle given to the driver is the device's own address, which is why zk_eng_device_from_hdev
// looks it up before anyone uses it.
HDEV hdev_of(ZkEngDevice* dev) { return reinterpret_cast<HDEV>(dev); }

std::string text(std::u16string_view s) { return u16_to_utf8(s); }

// Reads the thread's last error at the moment of the call, so build the message before any cleanup
// that could change that value.
std::string last_error_text() { return " (last error " + std::to_string(GetLastError()) + ")"; }
}  // namespace

// Only compares the address with the registered ones and never follows it, so an unknown or
// deleted handle gives null. The lock ends with the return; it does not keep the device alive for
// the caller.
ZkEngDevice* zk_eng_device_from_hdev(HDEV hdev) {
  auto* dev = reinterpret_cast<ZkEngDevice*>(hdev);
  std::lock_guard lock(g_devices_mutex);
  return g_devices.count(dev) ? dev : nullptr;
}

// Loads the library, calls DrvEnableDriver and accepts the result only after checking the version,
// the table and the entry points the host depends on. `driver` must not be null and is overwritten
// at once, so unload a driver it already holds first. On failure it is left empty, with the reason
// in `error` if one was given.
bool zk_eng_load_driver(std::u16string_view windows_name, ULONG engine_version, ZkEngDriver* driver,
                        std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (driver->module) FreeLibrary(driver->module);
    *driver = {};
    return false;
  };
  *driver = {};
  driver->name.assign(windows_name);
  driver->module = LoadLibraryW(driver->name.c_str());
  if (!driver->module) return fail("cannot load " + text(windows_name) + last_error_text());
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(driver->module, "DrvEnableDriver"));
  if (!enable) return fail(text(windows_name) + " has no DrvEnableDriver");
  DRVENABLEDATA data{};
  // Clears any older error, so that the number in the message does not come from an earlier call.
  SetLastError(0);
  if (!enable(engine_version, sizeof data, &data)) {
    return fail("DrvEnableDriver refused engine version " + std::to_string(engine_version) + last_error_text());
  }
  // A driver built for a newer engine, or an older interface than this one, is not driven.
  if (data.iDriverVersion < DDI_DRIVER_VERSION_NT5 || data.iDriverVersion > engine_version) {
    return fail("driver version " + std::to_string(data.iDriverVersion) + " does not match the engine");
  }
  // Indices run from 0 to INDEX_LAST, so a table without repeats holds at most INDEX_LAST + 1
  // entries. Checking the count first also limits how far zk_drv_resolve_table reads.
  if (data.c == 0 || data.c > INDEX_LAST + 1 || !data.pdrvfn ||
      !zk_drv_resolve_table(data.pdrvfn, data.c, &driver->table)) {
    return fail("DrvEnableDriver gave a bad table of entry points");
  }
  const ZkDrvTable& t = driver->table;
  // These five are called without a null test when devices are created, reset and deleted. The
  // other entry points are optional and are tested before each call.
  if (!t.EnablePDEV || !t.CompletePDEV || !t.DisablePDEV || !t.EnableSurface || !t.DisableSurface) {
    return fail("the driver lacks a PDEV or surface entry point");
  }
  driver->data = data;
  // DrvDisableDriver may be absent; the pointer is then null and unloading skips the call.
  driver->disable_driver = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(driver->module, "DrvDisableDriver"));
  return true;
}

void zk_eng_unload_driver(ZkEngDriver* driver) {
  if (!driver || !driver->module) return;
  // This must come before FreeLibrary, since the function lives in the module. Delete the driver's
  // devices beforehand: they keep a plain pointer to this structure and call through its table.
  if (driver->disable_driver) driver->disable_driver();
  FreeLibrary(driver->module);
  *driver = {};
}

namespace {
// Checks the devmode's own sizes against its buffer, as the engine does
// before any driver sees an application's devmode.
bool devmode_fits(std::span<const BYTE> devmode, std::string* error) {
  if (devmode.size() < sizeof(DEVMODEW)) {
    if (error) *error = "the devmode is shorter than its public part";
    return false;
  }
  // The sizes are copied out bytewise because the span promises no alignment for a DEVMODEW.
  WORD size, extra;
  std::memcpy(&size, devmode.data() + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, devmode.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
  // The public part must at least reach through dmFields, and both parts must lie inside the
  // buffer. A dmSize of 220 with a dmDriverExtra of 100 needs 320 bytes, so 300 are refused, while
  // extra bytes at the end are allowed. The sum is made in size_t and cannot wrap.
  if (size < offsetof(DEVMODEW, dmFields) + 4 || static_cast<std::size_t>(size) + extra > devmode.size()) {
    if (error) *error = "the devmode's sizes run past its bytes";
    return false;
  }
  return true;
}

// Asks the driver for a new PDEV. The driver writes straight into dev->gdi and dev->devinfo, so a
// caller that may have to go back must save both first. The devmode and the name are passed as
// writable memory, hence the vector reference and the local copy of the name.
DHPDEV enable_pdev(ZkEngDevice* dev, std::vector<BYTE>& devmode) {
  HSURF patterns[HS_DDI_MAX] = {};
  std::u16string device_name = dev->printer_name;
  return dev->driver->table.EnablePDEV(reinterpret_cast<DEVMODEW*>(devmode.data()), nullptr, HS_DDI_MAX, patterns,
                                       sizeof(GDIINFO), &dev->gdi, sizeof(DEVINFO), &dev->devinfo, hdev_of(dev),
                                       device_name.data(), dev->printer);
}

// Makes the surface for the current PDEV and locks it to get the SURFOBJ that drawing calls pass
// on. On failure dev->so is null, which later calls test for, and the PDEV is left for the caller
// to deal with.
bool enable_surface(ZkEngDevice* dev, std::string* error) {
  dev->surface = dev->driver->table.EnableSurface(dev->pdev);
  dev->so = dev->surface ? EngLockSurface(dev->surface) : nullptr;
  if (!dev->so) {
    if (error) *error = "DrvEnableSurface gave no surface" + last_error_text();
    return false;
  }
  return true;
}
}  // namespace

// Opens the printer, reads its driver's paths, then runs DrvEnablePDEV, DrvCompletePDEV and
// DrvEnableSurface in that order. Each failure undoes the steps before it and returns null. The
// device points to `driver` without owning it, so the driver must outlive the device.
std::unique_ptr<ZkEngDevice> zk_eng_create_dc(ZkEngDriver* driver, std::u16string_view printer,
                                              std::span<const BYTE> devmode, std::string* error) {
  if (!driver || !driver->module) {
    if (error) *error = "no driver";
    return nullptr;
  }
  if (!devmode_fits(devmode, error)) return nullptr;
  auto dev = std::make_unique<ZkEngDevice>();
  dev->driver = driver;
  dev->printer_name.assign(printer);
  if (!OpenPrinterW(dev->printer_name.data(), &dev->printer, nullptr)) {
    if (error) *error = "cannot open printer " + text(printer) + last_error_text();
    return nullptr;
  }
  DWORD need = 0;
  // The first call passes no buffer and only learns the size needed; its failure is expected. The
  // buffer is at least one DRIVER_INFO_2W long, even if no size came back.
  GetPrinterDriverW(dev->printer, nullptr, 2, nullptr, 0, &need);
  std::vector<BYTE> info(std::max<DWORD>(need, sizeof(DRIVER_INFO_2W)));
  if (!GetPrinterDriverW(dev->printer, nullptr, 2, info.data(), static_cast<DWORD>(info.size()), &need)) {
    if (error) *error = "cannot read the printer's driver" + last_error_text();
    ClosePrinter(dev->printer);
    return nullptr;
  }
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  // The strings lie inside `info`, which goes away when this function returns, so the device takes
  // copies.
  if (di->pDriverPath) dev->driver_path = di->pDriverPath;
  if (di->pDataFile) dev->data_file = di->pDataFile;
  dev->devmode.assign(devmode.begin(), devmode.end());
  {
    // The device is registered before DrvEnablePDEV because the driver receives the handle in that
    // call and may already use it in engine calls.
    std::lock_guard lock(g_devices_mutex);
    g_devices.insert(dev.get());
  }
  // Closes the printer and removes the device from the set before the unique_ptr frees it;
  // otherwise the set would keep a dead address. It does not touch the PDEV, so a caller that has
  // one disables it first.
  auto undo = [&](const std::string& why) {
    if (error) *error = why;
    ClosePrinter(dev->printer);
    std::lock_guard lock(g_devices_mutex);
    g_devices.erase(dev.get());
    return nullptr;
  };
  SetLastError(0);
  dev->pdev = enable_pdev(dev.get(), dev->devmode);
  if (!dev->pdev) return undo("DrvEnablePDEV refused the device" + last_error_text());
  driver->table.CompletePDEV(dev->pdev, hdev_of(dev.get()));
  if (!enable_surface(dev.get(), error)) {
    driver->table.DisablePDEV(dev->pdev);
    return undo(error ? *error : std::string());
  }
  return dev;
}

// Switches to a new devmode by building a second PDEV next to the old one, so that DrvResetPDEV
// can carry state from one to the other. Until that call succeeds the old PDEV and surface stay in
// place, and a failure leaves the device usable as before.
bool zk_eng_reset_dc(ZkEngDevice* dev, std::span<const BYTE> devmode, std::string* error) {
  if (!dev || !devmode_fits(devmode, error)) return false;
  const ZkDrvTable& t = dev->driver->table;
  std::vector<BYTE> bytes(devmode.begin(), devmode.end());
  GDIINFO old_gdi = dev->gdi;
  DEVINFO old_devinfo = dev->devinfo;
  DHPDEV fresh = enable_pdev(dev, bytes);
  // DrvEnablePDEV may have written part of its answers before refusing, so the saved structures go
  // back in.
  if (!fresh) {
    dev->gdi = old_gdi;
    dev->devinfo = old_devinfo;
    if (error) *error = "DrvEnablePDEV refused the new devmode" + last_error_text();
    return false;
  }
  t.CompletePDEV(fresh, hdev_of(dev));
  // A driver without DrvResetPDEV cannot change its devmode this way. That counts as a failure,
  // and the new PDEV is given up.
  if (!t.ResetPDEV || !t.ResetPDEV(dev->pdev, fresh)) {
    t.DisablePDEV(fresh);
    dev->gdi = old_gdi;
    dev->devinfo = old_devinfo;
    if (error) *error = "DrvResetPDEV failed" + last_error_text();
    return false;
  }
  // The surface belongs to the old PDEV and goes first. After this there is no way back: if the
  // new surface fails, the device holds the new PDEV with a null dev->so, and drawing calls return
  // FALSE. A dev->so pointer kept from before the reset is no longer valid.
  t.DisableSurface(dev->pdev);
  t.DisablePDEV(dev->pdev);
  dev->pdev = fresh;
  dev->devmode = std::move(bytes);
  return enable_surface(dev, error);
}

// Takes ownership and tears down in reverse: an open document is aborted while the surface still
// exists, then surface, PDEV and printer handle go.
void zk_eng_delete_dc(std::unique_ptr<ZkEngDevice> dev) {
  if (!dev) return;
  if (dev->in_doc) zk_eng_end_doc(dev.get(), true);
  const ZkDrvTable& t = dev->driver->table;
  if (dev->pdev) {
    t.DisableSurface(dev->pdev);
    t.DisablePDEV(dev->pdev);
  }
  ClosePrinter(dev->printer);
  // `dev` is a parameter and is destroyed after the locals, so the address leaves the set before
  // the memory is freed.
  std::lock_guard lock(g_devices_mutex);
  g_devices.erase(dev.get());
}

// Opens the spool job first, because DrvStartDoc needs its id, then tells the driver. One document
// at a time: a second start returns false without a message. A null datatype means RAW.
bool zk_eng_start_doc(ZkEngDevice* dev, std::u16string_view document, const WCHAR* datatype, std::string* error) {
  if (!dev || !dev->so || dev->in_doc) return false;
  std::u16string name(document);
  std::u16string type = datatype ? datatype : u"RAW";
  DOC_INFO_1W di{name.data(), nullptr, type.data()};
  dev->job_id = StartDocPrinterW(dev->printer, 1, reinterpret_cast<LPBYTE>(&di));
  if (!dev->job_id) {
    if (error) *error = "StartDocPrinterW failed" + last_error_text();
    return false;
  }
  dev->in_doc = true;
  if (dev->driver->table.StartDoc && !dev->driver->table.StartDoc(dev->so, name.data(), dev->job_id)) {
    if (error) *error = "DrvStartDoc failed" + last_error_text();
    // The job exists already, so a driver that refuses it must have it aborted, or it would stay
    // open in the spooler.
    AbortPrinter(dev->printer);
    dev->in_doc = false;
    return false;
  }
  return true;
}

bool zk_eng_start_page(ZkEngDevice* dev) {
  if (!dev || !dev->in_doc) return false;
  StartPagePrinter(dev->printer);
  // Set even if the driver then reports a failure, so that zk_eng_send_page can still close the
  // spooler's page. A driver without DrvStartPage counts as successful.
  dev->in_page = true;
  return !dev->driver->table.StartPage || dev->driver->table.StartPage(dev->so);
}

bool zk_eng_send_page(ZkEngDevice* dev) {
  if (!dev || !dev->in_page) return false;
  // The driver finishes the page before EndPagePrinter, so what it writes here still falls within
  // the page. The spooler's page is closed whatever the driver answers.
  bool ok = !dev->driver->table.SendPage || dev->driver->table.SendPage(dev->so);
  EndPagePrinter(dev->printer);
  dev->in_page = false;
  return ok;
}

// Ends the document with the driver first and the spooler second. Both flags are cleared even on
// failure, so a second call returns false without doing anything.
bool zk_eng_end_doc(ZkEngDevice* dev, bool abort) {
  if (!dev || !dev->in_doc) return false;
  bool ok = !dev->driver->table.EndDoc || dev->driver->table.EndDoc(dev->so, abort ? ED_ABORTDOC : 0);
  // The condition is (abort || !ok). If DrvEndDoc fails on a normal end, the job is aborted and
  // the result is false; on a requested abort, AbortPrinter's success makes the result true.
  bool spooled = abort || !ok ? AbortPrinter(dev->printer) : EndDocPrinter(dev->printer);
  dev->in_doc = false;
  dev->in_page = false;
  return ok && spooled;
}

ULONG zk_eng_escape(ZkEngDevice* dev, ULONG code, std::span<const BYTE> in, std::span<BYTE> out) {
  // A driver without DrvEscape answers 0, the same as a driver that does not support the code. The
  // input is copied because the entry point takes writable memory, and empty spans are passed as
  // null.
  if (!dev || !dev->driver->table.Escape) return 0;
  std::vector<BYTE> input(in.begin(), in.end());
  return dev->driver->table.Escape(dev->so, code, static_cast<ULONG>(input.size()),
                                   input.empty() ? nullptr : input.data(), static_cast<ULONG>(out.size()),
                                   out.empty() ? nullptr : out.data());
}

// --- objects ---------------------------------------------------------------------------------------------
std::unique_ptr<ZkPath> zk_eng_path() { return std::make_unique<ZkPath>(); }

// Adds a closed rectangle in 28.4 coordinates: 5 pixels become 80. Three lines are drawn and
// closing the figure supplies the fourth.
void zk_eng_path_rect(ZkPath* path, const RECTL& r) {
  PATHOBJ_bMoveTo(&path->po, {ZK_LTOFX(r.left), ZK_LTOFX(r.top)});
  POINTFIX pts[3] = {{ZK_LTOFX(r.right), ZK_LTOFX(r.top)},
                     {ZK_LTOFX(r.right), ZK_LTOFX(r.bottom)},
                     {ZK_LTOFX(r.left), ZK_LTOFX(r.bottom)}};
  PATHOBJ_bPolyLineTo(&path->po, pts, 3);
  PATHOBJ_bCloseFigure(&path->po);
}

void zk_eng_path_ellipse(ZkPath* path, const RECTL& b) {
  // Four quarter arcs; the control distance is the usual 4/3 (sqrt 2 - 1) of the radius.
  constexpr long double kappa = 0.5522847498307933984L;
  // Centre and radius are half a sum and half a difference; times 16 for 28.4 that makes a factor
  // of 8. For left 0 and right 10, cx and rx are both 80, which is 5 pixels.
  long double cx = (b.left + b.right) * 8.0L, cy = (b.top + b.bottom) * 8.0L;
  long double rx = (b.right - b.left) * 8.0L, ry = (b.bottom - b.top) * 8.0L;
  auto p = [](long double x, long double y) {
    return POINTFIX{static_cast<FIX>(std::lround(x)), static_cast<FIX>(std::lround(y))};
  };
  PATHOBJ_bMoveTo(&path->po, p(cx + rx, cy));
  // Twelve points make four curves of two control points and an end point each. They start at the
  // right, go through the bottom, left and top, and end exactly on the starting point.
  POINTFIX arcs[12] = {p(cx + rx, cy + kappa * ry), p(cx + kappa * rx, cy + ry), p(cx, cy + ry),
                       p(cx - kappa * rx, cy + ry), p(cx - rx, cy + kappa * ry), p(cx - rx, cy),
                       p(cx - rx, cy - kappa * ry), p(cx - kappa * rx, cy - ry), p(cx, cy - ry),
                       p(cx + kappa * rx, cy - ry), p(cx + rx, cy - kappa * ry), p(cx + rx, cy)};
  PATHOBJ_bPolyBezierTo(&path->po, arcs, 12);
  PATHOBJ_bCloseFigure(&path->po);
  path->po.fl |= PO_ELLIPSE;
}

namespace {
// Each clip gets a fresh number, so a driver that caches by iUniq does not take one clip for
// another. It is atomic because clips may be made on several threads.
std::atomic<ULONG> g_next_clip{1};

RECTL surface_rect(const ZkEngDevice* dev) {
  return dev && dev->so ? RECTL{0, 0, dev->so->sizlBitmap.cx, dev->so->sizlBitmap.cy} : RECTL{0, 0, 0, 0};
}

bool same_rect(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Picks the simplest description that fits the region. On a 4800 x 6400 surface, one rectangle of
// just that size is DC_TRIVIAL, one from (100, 100) to (200, 200) is DC_RECT, and a circle of many
// rectangles is DC_COMPLEX. The path is kept only in the complex case and dropped otherwise.
std::unique_ptr<ZkClip> make_clip(const ZkEngDevice* dev, ZkRegion region, std::unique_ptr<ZkPath> path) {
  auto clip = std::make_unique<ZkClip>();
  RECTL page = surface_rect(dev);
  clip->co.iUniq = g_next_clip++;
  clip->co.iMode = TC_RECTANGLES;
  if (region.size() == 1 && same_rect(region.front(), page)) {
    clip->co.iDComplexity = DC_TRIVIAL;
    clip->co.rclBounds = page;
    clip->region = std::move(region);
    return clip;
  }
  clip->co.rclBounds = zk_region_bounds(region);
  // An empty region, such as a clip wholly off the page, also lands here and is described as a
  // rectangle.
  if (region.size() <= 1) {
    clip->co.iDComplexity = DC_RECT;
    clip->co.iFComplexity = FC_RECT;
  } else {
    clip->co.iDComplexity = DC_COMPLEX;
    clip->co.iFComplexity = FC_COMPLEX;
    clip->path = std::move(path);
  }
  clip->region = std::move(region);
  return clip;
}
}  // namespace

std::unique_ptr<ZkClip> zk_eng_clip_rect(const ZkEngDevice* dev, const RECTL& r) {
  // Cutting to the surface first means that a rectangle larger than the page becomes equal to it
  // and is classed as trivial.
  ZkRegion region = zk_region_intersect({r}, surface_rect(dev));
  return make_clip(dev, std::move(region), nullptr);
}

std::unique_ptr<ZkClip> zk_eng_clip_path(const ZkEngDevice* dev, const ZkPath& path, bool winding) {
  ZkRegion region = zk_region_from_path(path, winding, surface_rect(dev));
  // The clip keeps its own copy, so the caller may change or free the path. Of the flags only
  // PO_ELLIPSE is carried over, and zk_path_update runs once subpaths and flag are in place.
  auto copy = std::make_unique<ZkPath>();
  copy->subpaths = path.subpaths;
  copy->po.fl = path.po.fl & PO_ELLIPSE;
  zk_path_update(copy.get());
  return make_clip(dev, std::move(region), std::move(copy));
}

std::unique_ptr<ZkClip> zk_eng_clip_trivial(const ZkEngDevice* dev) {
  return make_clip(dev, {surface_rect(dev)}, nullptr);
}

ZkPalette zk_eng_device_palette(const ZkEngDevice* dev) {
  // The palette is returned by value, and a missing device or palette gives an empty one, so
  // callers need no null test.
  const ZkPalette* pal = dev ? zk_palette_get(dev->devinfo.hpalDefault) : nullptr;
  return pal ? *pal : ZkPalette{};
}

std::unique_ptr<ZkXlate> zk_eng_xlate(const ZkEngDevice* dev, const ZkPalette& src) {
  auto xlate = std::make_unique<ZkXlate>();
  zk_xlate_init(xlate.get(), src, zk_eng_device_palette(dev));
  return xlate;
}

std::unique_ptr<ZkXform> zk_eng_xform(long double m11, long double m12, long double m21, long double m22,
                                      long double dx, long double dy) {
  auto x = std::make_unique<ZkXform>();
  x->m11 = m11;
  x->m12 = m12;
  x->m21 = m21;
  x->m22 = m22;
  x->dx = dx;
  x->dy = dy;
  return x;
}

std::unique_ptr<ZkBrush> zk_eng_solid_brush(ZkEngDevice* dev, ULONG rgb) {
  auto brush = std::make_unique<ZkBrush>();
  brush->device = dev;
  // The top byte of the colour is dropped before matching. iSolidColor holds the value in the
  // device's palette, while fore_rgb keeps the colour as asked for.
  brush->fore_rgb = rgb & 0xFFFFFF;
  brush->bo.iSolidColor = zk_palette_from_rgb(zk_eng_device_palette(dev), rgb & 0xFFFFFF);
  return brush;
}

namespace {
// Whether the hatch's line passes through a pixel of its 8 x 8 cell.
bool hatch_line(ULONG hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    default: return x == y || x + y == 7;
  }
}
}  // namespace

std::unique_ptr<ZkBrush> zk_eng_hatch_brush(ZkEngDevice* dev, ULONG hatch, ULONG fore_rgb, ULONG back_rgb) {
  if (hatch >= HS_DDI_MAX) return nullptr;
  auto brush = std::make_unique<ZkBrush>();
  brush->device = dev;
  // All bits set tells the driver that this is no solid colour and that the brush has to be
  // realized from its pattern.
  brush->bo.iSolidColor = 0xFFFFFFFF;
  brush->hatch = hatch;
  brush->fore_rgb = fore_rgb & 0xFFFFFF;
  brush->back_rgb = back_rgb & 0xFFFFFF;
  // The line is index 0 (the hatch colour), the rest index 1 (the background).
  brush->pattern = EngCreateBitmap({8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* so = EngLockSurface(brush->pattern);
  if (!so) return nullptr;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) zk_surface_put_pixel(so, x, y, hatch_line(hatch, x, y) ? 0 : 1);
  ZkPalette two;
  two.mode = PAL_INDEXED;
  // The order must match the pixel values written above: index 0 is the line, index 1 the
  // background.
  two.colors = {brush->fore_rgb, brush->back_rgb};
  brush->pattern_xlate = zk_eng_xlate(dev, two);
  return brush;
}

// Makes a brush from a bitmap the caller supplies. The brush stores the handle and does not copy
// the pixels; `palette` gives the colours of the bitmap. A handle that cannot be locked yields
// null.
std::unique_ptr<ZkBrush> zk_eng_pattern_brush(ZkEngDevice* dev, HSURF pattern, const ZkPalette& palette) {
  if (!EngLockSurface(pattern)) return nullptr;
  auto brush = std::make_unique<ZkBrush>();
  brush->device = dev;
  brush->bo.iSolidColor = 0xFFFFFFFF;
  // One past the last hatch style, so this value cannot be mistaken for a hatch.
  brush->hatch = HS_DDI_MAX;
  brush->pattern = pattern;
  brush->pattern_xlate = zk_eng_xlate(dev, palette);
  return brush;
}

// --- drawing calls ---------------------------------------------------------------------------------------
namespace {
// Tells whether the driver asked to handle this kind of call on its surface. An entry in the table
// is not enough: without the hook bit the call is refused with ERROR_NOT_SUPPORTED. A missing
// device or surface returns false and leaves the last error alone.
bool hooked(ZkEngDevice* dev, FLONG hook) {
  if (!dev || !dev->so) return false;
  if (!(zk_surface(dev->so)->hooks & hook)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  return true;
}
// These two turn an optional wrapper into the DDI object inside it and keep null as null, so
// drawing calls can pass absent clips and brushes along.
CLIPOBJ* co(ZkClip* clip) { return clip ? &clip->co : nullptr; }
BRUSHOBJ* bo(ZkBrush* brush) { return brush ? &brush->bo : nullptr; }
}  // namespace

BOOL zk_eng_fill_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkBrush* brush, const POINTL* brush_org, MIX mix,
                      FLONG options) {
  if (!hooked(dev, HOOK_FILLPATH) || !dev->driver->table.FillPath || !path) return FALSE;
  // Rewinds the path, so the driver starts at the first record even if an earlier call stopped
  // halfway.
  PATHOBJ_vEnumStart(&path->po);
  // The driver takes a writable pointer, so it gets a local copy of the origin; none given means
  // (0, 0).
  POINTL org = brush_org ? *brush_org : POINTL{0, 0};
  return dev->driver->table.FillPath(dev->so, &path->po, co(clip), bo(brush), &org, mix, options);
}

BOOL zk_eng_stroke_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkXform* xform, ZkBrush* brush,
                        const POINTL* brush_org, LINEATTRS* line, MIX mix) {
  if (!hooked(dev, HOOK_STROKEPATH) || !dev->driver->table.StrokePath || !path) return FALSE;
  PATHOBJ_vEnumStart(&path->po);
  POINTL org = brush_org ? *brush_org : POINTL{0, 0};
  return dev->driver->table.StrokePath(dev->so, &path->po, co(clip), xform ? &xform->xo : nullptr, bo(brush), &org,
                                       line, mix);
}

BOOL zk_eng_stroke_fill_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkXform* xform, ZkBrush* stroke,
                             LINEATTRS* line, ZkBrush* fill, const POINTL* brush_org, MIX mix, FLONG options) {
  // There is no fallback to separate fill and stroke calls: if the hook or the entry point is
  // missing, the caller gets FALSE and has to split the work.
  if (!hooked(dev, HOOK_STROKEANDFILLPATH) || !dev->driver->table.StrokeAndFillPath || !path) return FALSE;
  PATHOBJ_vEnumStart(&path->po);
  POINTL org = brush_org ? *brush_org : POINTL{0, 0};
  return dev->driver->table.StrokeAndFillPath(dev->so, &path->po, co(clip), xform ? &xform->xo : nullptr, bo(stroke),
                                              line, bo(fill), &org, mix, options);
}

BOOL zk_eng_text_out(ZkEngDevice* dev, ZkString* str, ZkFont* font, ZkClip* clip, RECTL* extra, RECTL* opaque,
                     ZkBrush* fore, ZkBrush* opaque_brush, const POINTL* brush_org, MIX mix) {
  if (!hooked(dev, HOOK_TEXTOUT) || !dev->driver->table.TextOut || !str || !font) return FALSE;
  // Restarts the glyph enumeration, so the same string can be drawn more than once. `extra` and
  // `opaque` go to the driver as they are, without a copy.
  STROBJ_vEnumStart(&str->so);
  POINTL org = brush_org ? *brush_org : POINTL{0, 0};
  return dev->driver->table.TextOut(dev->so, &str->so, &font->fo, co(clip), extra, opaque, bo(fore), bo(opaque_brush),
                                    &org, mix);
}

BOOL zk_eng_bitblt(ZkEngDevice* dev, SURFOBJ* src, SURFOBJ* mask, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                   const POINTL* src_pt, const POINTL* mask_pt, ZkBrush* brush, const POINTL* brush_org, ROP4 rop4) {
  if (!hooked(dev, HOOK_BITBLT) || !dev->driver->table.BitBlt) return FALSE;
  RECTL d = dest;
  // The copies keep the driver from writing to the caller's values. An absent source or mask point
  // is still passed as null below; the zero only fills the unused local.
  POINTL s = src_pt ? *src_pt : POINTL{0, 0};
  POINTL m = mask_pt ? *mask_pt : POINTL{0, 0};
  POINTL org = brush_org ? *brush_org : POINTL{0, 0};
  return dev->driver->table.BitBlt(dev->so, src, mask, co(clip), xlate ? &xlate->xo : nullptr, &d,
                                   src_pt ? &s : nullptr, mask_pt ? &m : nullptr, bo(brush), &org, rop4);
}

BOOL zk_eng_copy_bits(ZkEngDevice* dev, SURFOBJ* src, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                      const POINTL& src_pt) {
  // Unlike in zk_eng_bitblt the source point is required, so the driver always gets a pointer to
  // one.
  if (!hooked(dev, HOOK_COPYBITS) || !dev->driver->table.CopyBits) return FALSE;
  RECTL d = dest;
  POINTL s = src_pt;
  return dev->driver->table.CopyBits(dev->so, src, co(clip), xlate ? &xlate->xo : nullptr, &d, &s);
}

BOOL zk_eng_stretch_blt(ZkEngDevice* dev, SURFOBJ* src, SURFOBJ* mask, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                        const RECTL& src_rect, const POINTL* mask_pt, ULONG mode) {
  if (!hooked(dev, HOOK_STRETCHBLT) || !dev->driver->table.StretchBlt) return FALSE;
  RECTL d = dest, s = src_rect;
  POINTL m = mask_pt ? *mask_pt : POINTL{0, 0};
  // The halftone origin is fixed at the surface's corner, so neighbouring blits share the same
  // alignment of the halftone pattern.
  POINTL ht{0, 0};
  // The application's colour adjustment is the default one: no gamma, full range, no tint.
  COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  return dev->driver->table.StretchBlt(dev->so, src, mask, co(clip), xlate ? &xlate->xo : nullptr, &ca, &ht, &d, &s,
                                       mask_pt ? &m : nullptr, mode);
}
