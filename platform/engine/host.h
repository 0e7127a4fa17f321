// The engine host: loads a rendering library by its Windows name through the
// module loader and drives it as the graphics engine would, for a printer
// installed in the stand-in spooler.
//
//   zk_eng_load_driver      LoadLibraryW, DrvEnableDriver (the driver's answer is
//                           checked: version, entry count, every index known once)
//   zk_eng_create_dc        OpenPrinterW, DrvEnablePDEV with the devmode (the
//                           rendering library's extended devmode, 5,404 bytes),
//                           DrvCompletePDEV, DrvEnableSurface
//   zk_eng_start_doc        StartDocPrinterW, DrvStartDoc
//   zk_eng_start_page       StartPagePrinter, DrvStartPage
//   drawing calls           the hooked Drv* entry point with engine objects
//   zk_eng_send_page        DrvSendPage, EndPagePrinter
//   zk_eng_end_doc          DrvEndDoc (flag ED_ABORTDOC to abort), EndDocPrinter or AbortPrinter
//   zk_eng_reset_dc         ResetDC: enable the new PDEV, DrvResetPDEV(old, new),
//                           disable the old one, enable the new surface
//   zk_eng_delete_dc        DrvDisableSurface, DrvDisablePDEV, ClosePrinter
//   zk_eng_unload_driver    DrvDisableDriver when exported, FreeLibrary
// What the driver writes with EngWritePrinter lands in the document's spooler job.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/engine/engine_internal.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ZkEngDriver {
  std::u16string name;
  HMODULE module = nullptr;
  DRVENABLEDATA data{};
  ZkDrvTable table{};
  PFN_DrvDisableDriver disable_driver = nullptr;
};

struct ZkFontRealizations;  // the device's realized fonts (platform/engine/font.h)

struct ZkEngDevice {
  ZkEngDriver* driver = nullptr;
  HANDLE printer = nullptr;
  std::u16string printer_name;
  std::u16string driver_path;  // EngGetDriverName
  std::u16string data_file;    // EngGetPrinterDataFileName
  std::vector<BYTE> devmode;
  DHPDEV pdev = nullptr;
  HSURF surface = nullptr;
  SURFOBJ* so = nullptr;
  GDIINFO gdi{};
  DEVINFO devinfo{};
  DWORD job_id = 0;
  bool in_doc = false;
  bool in_page = false;
  ULONG text_batch = 0;  // glyphs per STROBJ_bEnum batch; 0 hands the positions whole
  std::shared_ptr<ZkFontRealizations> fonts;
};

// Loads and enables a rendering library; false with a reason in *error.
// engine_version is what the engine announces (ZK_ENGINE_VERSION normally).
bool zk_eng_load_driver(std::u16string_view windows_name, ULONG engine_version, ZkEngDriver* driver,
                        std::string* error);
void zk_eng_unload_driver(ZkEngDriver* driver);

// A device context for a printer; null with a reason in *error. The devmode
// is handed to DrvEnablePDEV as it is (its sizes are the driver's to check).
std::unique_ptr<ZkEngDevice> zk_eng_create_dc(ZkEngDriver* driver, std::u16string_view printer,
                                              std::span<const BYTE> devmode, std::string* error);
bool zk_eng_reset_dc(ZkEngDevice* dev, std::span<const BYTE> devmode, std::string* error);
void zk_eng_delete_dc(std::unique_ptr<ZkEngDevice> dev);
// The device of an engine device handle (null for an unknown one).
ZkEngDevice* zk_eng_device_from_hdev(HDEV hdev);

// datatype null means "RAW".
bool zk_eng_start_doc(ZkEngDevice* dev, std::u16string_view document, const WCHAR* datatype, std::string* error);
bool zk_eng_start_page(ZkEngDevice* dev);
bool zk_eng_send_page(ZkEngDevice* dev);
bool zk_eng_end_doc(ZkEngDevice* dev, bool abort);
ULONG zk_eng_escape(ZkEngDevice* dev, ULONG code, std::span<const BYTE> in, std::span<BYTE> out);

// --- engine objects for drawing calls ---------------------------------------------------------
std::unique_ptr<ZkPath> zk_eng_path();
// Adds a closed rectangle (device units), or an ellipse of four Bezier curves
// flagged PO_ELLIPSE, to a path.
void zk_eng_path_rect(ZkPath* path, const RECTL& r);
void zk_eng_path_ellipse(ZkPath* path, const RECTL& bounds);

// Clips: none (null clip object), a rectangle, or the area of a path by a fill rule.
// Each is cut to the device surface; a clip that covers it is trivial.
std::unique_ptr<ZkClip> zk_eng_clip_rect(const ZkEngDevice* dev, const RECTL& r);
std::unique_ptr<ZkClip> zk_eng_clip_path(const ZkEngDevice* dev, const ZkPath& path, bool winding);
std::unique_ptr<ZkClip> zk_eng_clip_trivial(const ZkEngDevice* dev);

// Brushes in the device's colours (rgb 0x00RRGGBB): solid, hatch (HS_*) with
// its colour and background, or a pattern bitmap (taken over) with its palette.
std::unique_ptr<ZkBrush> zk_eng_solid_brush(ZkEngDevice* dev, ULONG rgb);
std::unique_ptr<ZkBrush> zk_eng_hatch_brush(ZkEngDevice* dev, ULONG hatch, ULONG fore_rgb, ULONG back_rgb);
std::unique_ptr<ZkBrush> zk_eng_pattern_brush(ZkEngDevice* dev, HSURF pattern, const ZkPalette& palette);
// The device's palette (DEVINFO hpalDefault; PAL_BGR when the driver gave none).
ZkPalette zk_eng_device_palette(const ZkEngDevice* dev);
// The translation from a palette to the device's.
std::unique_ptr<ZkXlate> zk_eng_xlate(const ZkEngDevice* dev, const ZkPalette& src);
std::unique_ptr<ZkXform> zk_eng_xform(long double m11, long double m12, long double m21, long double m22,
                                      long double dx, long double dy);

// Drawing calls: each calls the driver's entry point when the surface hooks
// it, and answers what the driver answered; FALSE without calling it when it
// is not hooked. Null clip: none.
BOOL zk_eng_fill_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkBrush* brush, const POINTL* brush_org, MIX mix,
                      FLONG options);
BOOL zk_eng_stroke_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkXform* xform, ZkBrush* brush,
                        const POINTL* brush_org, LINEATTRS* line, MIX mix);
BOOL zk_eng_stroke_fill_path(ZkEngDevice* dev, ZkPath* path, ZkClip* clip, ZkXform* xform, ZkBrush* stroke,
                             LINEATTRS* line, ZkBrush* fill, const POINTL* brush_org, MIX mix, FLONG options);
BOOL zk_eng_text_out(ZkEngDevice* dev, ZkString* str, ZkFont* font, ZkClip* clip, RECTL* extra, RECTL* opaque,
                     ZkBrush* fore, ZkBrush* opaque_brush, const POINTL* brush_org, MIX mix);
BOOL zk_eng_bitblt(ZkEngDevice* dev, SURFOBJ* src, SURFOBJ* mask, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                   const POINTL* src_pt, const POINTL* mask_pt, ZkBrush* brush, const POINTL* brush_org, ROP4 rop4);
BOOL zk_eng_copy_bits(ZkEngDevice* dev, SURFOBJ* src, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                      const POINTL& src_pt);
BOOL zk_eng_stretch_blt(ZkEngDevice* dev, SURFOBJ* src, SURFOBJ* mask, ZkClip* clip, ZkXlate* xlate, const RECTL& dest,
                        const RECTL& src_rect, const POINTL* mask_pt, ULONG mode);
