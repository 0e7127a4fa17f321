// picture-shot: builds one preview picture of a model for settings, as the
// property sheet composes it, and writes its parts list as text and the
// picture as PNG.
//
//   picture-shot [--model DIR] [--pictures FILE.qrs] [--depth 8|32] [--newer-added-sheets]
//                --control ID --out STEM [ID=VALUE ...]
//
// Controls: 1186, 1212, 1534, 1556 (layout), 1187 and 1310 (printer with its
// options), 1285 (colour mode). Settings are hexadecimal IDs with 0x; they are
// read as stored, without the sheet's constraint check (which needs a sheet):
// a setting the settings block cannot give keeps its initial value.
// Files: STEM.txt (the result and the parts, bottom first) and STEM.png.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/sysroot.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/preview/preview_graphics.h"
#include "ui-framework/preview/preview_hardware.h"
#include "ui-framework/preview/preview_layout.h"
#include "ui-framework/preview/preview_option.h"
#include "ui-framework/testing/test_sheet.h"

#ifndef ZK_PICTURE_SHOT_PICTURES
#define ZK_PICTURE_SHOT_PICTURES ""
#endif

namespace {

// Returns 2, the status main gives for a bad command line, so callers can tell it from 1, which
// stands for a failed set-up or an unwritten PNG.
int usage() {
  std::fprintf(stderr,
               "usage: picture-shot [--model DIR] [--pictures FILE.qrs] [--depth 8|32] [--newer-added-sheets] "
               "--control ID --out STEM [ID=VALUE ...]\n");
  return 2;
}

// Borrowed pointers to the two buffers main owns. The layout reader hands this struct back to
// ReadNumber and ReadText as an untyped context, so both it and the buffers must outlive the
// reading.
struct Settings {
  const std::vector<BYTE>* devmode;
  const std::vector<BYTE>* printerData;
};

// A checked setting the settings cannot give counts as not available now.
WORD ReadNumber(void* c, WORD id, bool checked, DWORD* value) {
  const auto* s = static_cast<const Settings*>(c);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  // Zero means success. On failure *value is left untouched, so the caller has to look at the
  // returned code first.
  if (ddm_GetValue(id, s->devmode->data(), s->printerData->data(), &type, &size, &v) != 0)
    return checked ? LAYOUT_READ_UNAVAILABLE : LAYOUT_READ_FAILED;
  *value = static_cast<DWORD>(v);
  return LAYOUT_READ_OK;
}

// Works like ReadNumber, but the number that comes back is an address. The text is not copied
// here, so the caller must not free it or keep it longer than its source lives.
WORD ReadText(void* c, WORD id, bool checked, const WCHAR** value) {
  const auto* s = static_cast<const Settings*>(c);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, s->devmode->data(), s->printerData->data(), &type, &size, &v) != 0)
    return checked ? LAYOUT_READ_UNAVAILABLE : LAYOUT_READ_FAILED;
  *value = reinterpret_cast<const WCHAR*>(v);
  return LAYOUT_READ_OK;
}

// The picture resources, loaded from the driver directory as the plug-in loads its resource file.
HINSTANCE LoadPictures(const std::string& file) {
  // A file that cannot be opened yields no bytes, so a missing file and an empty one both end in
  // the null return below.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string host;
  if (bytes.empty() || !zk_path_to_host(zk_driver_directory(), &host)) return nullptr;
  std::error_code ec;
  std::filesystem::create_directories(host, ec);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadLibraryExW opens it. The host path serves the writing, the Windows path the
  // loading.
  std::ofstream(host + "/picture_shot.qrs", std::ios::binary) << bytes;
  const std::u16string path = zk_driver_directory() + u"\\picture_shot.qrs";
  return reinterpret_cast<HINSTANCE>(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

std::string PartsText(const LayoutParts& parts) {
  std::string s;
  for (std::size_t i = 0; i < parts.count; ++i) {
    const LayoutPart& p = parts.part[i];
    s += "part " + std::to_string(p.id) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " source " +
         std::to_string(p.source) + "\n";
  }
  return s;
}

// What each control's branch hands to the common drawing code. The result starts as an error, so a
// branch must set it to report success. The layers end at the first entry with a null bitmap, and
// main releases both layers and palette.
struct Picture {
  WORD result = BMP_ERR_OTHER;
  std::string text;
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  int width = 0, height = 0;
  BOOL buffered = TRUE, fill = TRUE;
  COLORREF background = 0;
};

// Grows the picture until its right and bottom edges cover each layer, and never shrinks it: with
// a width of 64, a layer 60 wide at x 10 gives 70, while one 20 wide at x 10 leaves 64.
void Extent(Picture* pic) {
  for (BmpLayer* l = pic->layers; l != nullptr && l->bitmap != nullptr; ++l) {
    BITMAP d{};
    if (GetObjectW(l->bitmap, sizeof d, &d) == 0) continue;
    if (l->x + d.bmWidth > pic->width) pic->width = l->x + d.bmWidth;
    if (l->y + d.bmHeight > pic->height) pic->height = l->y + d.bmHeight;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string model = zkTestSheetModelDir(), pictures = ZK_PICTURE_SHOT_PICTURES, out;
  int depth = 32, control = 0;
  bool newerAddedSheets = false;
  std::vector<std::string> settings;
  // An option that lacks its value as the last argument matches no branch and ends in the usage
  // text. A setting needs an equals sign and must not begin with two dashes.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--model" && i + 1 < argc) model = argv[++i];
    else if (a == "--pictures" && i + 1 < argc) pictures = argv[++i];
    else if (a == "--depth" && i + 1 < argc) depth = std::atoi(argv[++i]);
    else if (a == "--control" && i + 1 < argc) control = std::atoi(argv[++i]);
    else if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--newer-added-sheets") newerAddedSheets = true;
    else if (a.find('=') != std::string::npos && a.rfind("--", 0) != 0) settings.push_back(a);
    else return usage();
  }
  // atoi gives 0 for text that is no number, so a mistyped control or depth is refused here too.
  if (out.empty() || control == 0 || (depth != 8 && depth != 32)) return usage();

  std::string error;
  HANDLE printer = nullptr;
  if (!zkTestSheetInstall(model, u"ZEKOR Picture Shot", &printer, &error)) {
    std::fprintf(stderr, "picture-shot: %s\n", error.c_str());
    return 1;
  }
  Finfo* finfo = cddd_Open(printer);
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  if (finfo == nullptr ||
      cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZEKOR Picture Shot") != 1) {
    std::fprintf(stderr, "picture-shot: the model %s does not open\n", model.c_str());
    return 1;
  }
  // Applied over the defaults set just above, so settings not named on the command line keep their
  // default values.
  if (std::string bad; !zkTestSheetApplySettings(settings, &devmode, &printerData, &bad)) {
    std::fprintf(stderr, "picture-shot: bad setting %s\n", bad.c_str());
    return 1;
  }
  HINSTANCE instance = LoadPictures(pictures);
  if (instance == nullptr) {
    std::fprintf(stderr, "picture-shot: cannot load the pictures %s\n", pictures.c_str());
    return 1;
  }
  // Set before any picture is loaded or DC created, because the target bitmap takes its format
  // from the window's DC.
  zk_gdi_set_display_depth(depth);
  // Never shown; it only supplies the window handle and DC that the loading and drawing calls
  // take.
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 256, 192, nullptr, nullptr, nullptr, nullptr);
  Settings s{&devmode, &printerData};
  Picture pic;
  switch (control) {
    // The control number is not passed on, so these four numbers give the same picture for the
    // same settings.
    case 1186: case 1212: case 1534: case 1556: {
      LayoutReader reader;
      reader.number = ReadNumber;
      reader.text = ReadText;
      reader.context = &s;
      LayoutOption option;
      const WORD read = bmp_ReadLayoutOption(reader, &option);
      LayoutParts parts;
      if (read != 0) {
        pic.result = bmp_LayoutReadResult(read);
      } else {
        LayoutIconFlags flags;
        flags.fax = qzLib_IsFaxMode(finfo->main, devmode.data()) != FALSE;
        flags.addPaperEx = newerAddedSheets;
        pic.result = bmp_MakeLayoutParts(option, flags, &parts);
        // Listed before the result is checked, so the text file also shows the parts of a layout
        // that failed.
        pic.text = PartsText(parts);
        // A maker outside its table leaves the picture undrawn.
        if (pic.result == 0) pic.result = bmp_LoadLayoutParts(instance, instance, window, parts, &pic.layers, &pic.palette);
      }
      // A minimum size; Extent can still enlarge it.
      pic.width = 220, pic.height = 150;
      pic.background = BMP_BACKGROUND_PATTERN;
      break;
    }
    case 1187: case 1310: {
      HardwareParts parts;
      pic.result = bmp_CollectHardwareParts(finfo->main, finfo->companion, static_cast<WORD>(control),
                                            bmp_HardwarePrinterFlags(finfo->main), devmode.data(), printerData.data(),
                                            &parts);
      // These parts are listed by byte size and place. With 0x0010=2 control 1187 lists one at
      // 10,20, which is absent with 0x0010=1.
      for (const HardwarePart& p : parts.parts)
        pic.text += "picture of " + std::to_string(p.size) + " bytes at " + std::to_string(p.x) + "," +
                    std::to_string(p.y) + "\n";
      if (pic.result == 0) pic.result = bmp_HardwareLayers(instance, window, parts, &pic.layers, &pic.palette);
      pic.width = 64, pic.height = 48;
      break;
    }
    case 1285: {
      GraphicsKey key;
      DWORD v = 0;
      const WORD ids[4] = {270, 271, 390, 293};
      // Runs parallel to ids: entry i receives the setting ids[i], so both arrays must keep the
      // same order.
      WORD* fields[4] = {&key.colorMode, &key.ddm271, &key.ddm390, &key.ddm293};
      // Cleared first because the loop runs only while the result is 0, and it stops at the first
      // setting that cannot be read.
      pic.result = 0;
      for (int i = 0; i < 4 && pic.result == 0; ++i) {
        if (ReadNumber(&s, ids[i], false, &v) != 0) pic.result = BMP_ERR_SETTING;
        else *fields[i] = static_cast<WORD>(v);
      }
      if (pic.result == 0) {
        // Whether the sheet lists colour among 270's items is the sheet's; here the model's colour says it.
        const DWORD id = bmp_GraphicsBitmapId(key, cdddGetPrinterColor(finfo) == 2);
        // Signed, so an ID of 0xFFFFFFFF would be listed as -1.
        pic.text = "bitmap " + std::to_string(static_cast<LONG>(id)) + "\n";
        if (id == BMP_NO_BITMAP) {
          pic.result = BMP_ERR_OTHER;
        } else {
          // One bitmap needs two entries, since Extent walks on until it meets a null bitmap.
          pic.layers = bmp_AllocLayers(2);
          HBITMAP b = nullptr;
          pic.result = pic.layers == nullptr ? BMP_ERR_MEMORY : bmp_LoadBitmap(instance, window, id, &pic.palette, &b);
          if (pic.result == 0) pic.layers[0] = BmpLayer{b, 0, 0};
        }
      }
      pic.buffered = FALSE;
      pic.fill = FALSE;
      break;
    }
    default:
      std::fprintf(stderr, "picture-shot: control %d has no picture here\n", control);
      return 2;
  }
  Extent(&pic);
  // A colour-mode picture that failed has no layers and is still 0 by 0; one pixel keeps the
  // target bitmap and the PNG valid.
  if (pic.width <= 0) pic.width = 1;
  if (pic.height <= 0) pic.height = 1;
  // Written before drawing, so the result and parts are on disk whatever happens afterwards.
  std::ofstream(out + ".txt") << "control " << control << "\nresult " << pic.result << "\n" << pic.text;

  // Only a PNG that cannot be written changes this. A builder's error shows in the result line, a
  // drawing error on stderr.
  int rc = 0;
  HDC wdc = GetDC(window);
  HDC dc = CreateCompatibleDC(wdc);
  HBITMAP target = CreateCompatibleBitmap(wdc, pic.width, pic.height);
  ReleaseDC(window, wdc);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT rect{0, 0, pic.width, pic.height};
  // A failed builder draws nothing, not even the background.
  if (pic.layers != nullptr && (pic.result == 0 || pic.result == BMP_ERR_BITMAP)) {
    const WORD drawn = bmp_DrawLayerOnSpecifiedDC(instance, window, dc, &rect, pic.layers, pic.palette, pic.buffered,
                                                  pic.fill, pic.background);
    if (drawn != 0) std::fprintf(stderr, "picture-shot: drawing answered %u\n", drawn);
  }
  ZkPixels px;
  std::string why;
  if (!zk_bitmap_pixels(target, &px) || !zk_png_save(px, out + ".png", &why)) {
    std::fprintf(stderr, "picture-shot: cannot write %s.png: %s\n", out.c_str(), why.c_str());
    rc = 1;
  }
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  bmp_FreeBitmap(pic.layers);
  if (pic.palette) DeleteObject(pic.palette);
  DestroyWindow(window);
  // Needs finfo still open, so it precedes cddd_Close; the printer that finfo was opened from is
  // closed last.
  PapDat_free(finfo);
  cddd_Close(finfo);
  ClosePrinter(printer);
  return rc;
}
