// ui-shot: paints a dialog, bitmap or icon of a resource file into a PNG file,
// so that a person can look at it.
//
//   ui-shot FILE.qrs dialog ID OUT.png    the dialog as made from its template
//   ui-shot FILE.qrs bitmap ID OUT.png
//   ui-shot FILE.qrs icon ID OUT.png      drawn on the dialog face colour
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/window/driver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr, "usage: ui-shot FILE.qrs dialog|bitmap|icon ID OUT.png\n");
  return 2;
}

INT_PTR plain_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// The resource file is copied under the system root so that the module loader can open it.
HMODULE load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char16_t* target = u"C:\\Windows\\Temp\\ui-shot.qrs";
  CreateDirectoryW(u"C:\\Windows", nullptr);
  CreateDirectoryW(u"C:\\Windows\\Temp", nullptr);
  HANDLE f = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return nullptr;
  DWORD written = 0;
  bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(f);
  return ok ? LoadLibraryExW(target, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage();
  std::string kind = argv[2], out = argv[4];
  char* end = nullptr;
  unsigned long id = std::strtoul(argv[3], &end, 10);
  if (!end || *end || id == 0 || id > 0xFFFF) return usage();
  HMODULE module = load(argv[1]);
  if (!module) {
    std::fprintf(stderr, "ui-shot: cannot load %s\n", argv[1]);
    return 1;
  }
  std::string why;
  bool ok = false;
  if (kind == "dialog") {
    zk_modal_expect(zk_dialog(static_cast<UINT>(id)), [&](const ZkModalCall& call) -> INT_PTR {
      ok = zk_window_save_png(call.window, out, &why);
      EndDialog(call.window, IDOK);
      return 0;
    });
    if (DialogBoxParamW(module, MAKEINTRESOURCEW(id), nullptr, plain_dialog, 0) != IDOK && why.empty())
      why = "no dialog " + std::to_string(id);
  } else if (kind == "bitmap" || kind == "icon") {
    ZkPixels px;
    if (kind == "bitmap") {
      HBITMAP bm = LoadBitmapW(module, MAKEINTRESOURCEW(id));
      if (bm && zk_bitmap_pixels(bm, &px)) ok = zk_png_save(px, out, &why);
      else why = "no bitmap " + std::to_string(id);
      if (bm) DeleteObject(bm);
    } else if (HICON icon = LoadIconW(module, MAKEINTRESOURCEW(id))) {
      HDC dc = CreateCompatibleDC(nullptr);
      HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
      HBITMAP bm = CreateCompatibleBitmap(screen, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
      HGDIOBJ old = SelectObject(dc, bm);
      RECT r{0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      DrawIcon(dc, 0, 0, icon);
      if (zk_dc_pixels(dc, &px)) ok = zk_png_save(px, out, &why);
      SelectObject(dc, old);
      DeleteObject(bm);
      DeleteDC(dc);
      DeleteDC(screen);
      DestroyIcon(icon);
    } else {
      why = "no icon " + std::to_string(id);
    }
  } else {
    FreeLibrary(module);
    return usage();
  }
  FreeLibrary(module);
  if (!ok) {
    std::fprintf(stderr, "ui-shot: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
