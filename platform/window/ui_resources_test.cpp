/*
 * Tests the user-interface resource compiler from source text to usable windows and pictures.
 * Compiled builds a source, stores the result in a temporary system root and loads it as a module,
 * from which the tests fetch dialogs, icons, cursors and bitmaps through the ordinary Windows
 * calls. Error cases skip the module and compare the compiler's messages directly. The largest
 * test reads its source from the testdata directory and checks a long list of picture IDs.
 */
#include "platform/window/ui_resources.h"

#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/testing/modal_script.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compiles a source and loads it as a data-file module of a fresh system root.
struct Compiled {
  // Declared first and therefore destroyed last: the destructor body frees the module before the
  // root that holds its file goes away.
  TempSysroot root;
  HMODULE module = nullptr;
  std::string error;
  explicit Compiled(std::string_view source, const std::string& base = ".") {
    std::vector<std::uint8_t> bytes;
    // On failure module stays null and error holds the reason, which the tests print when they
    // assert on module.
    if (!zk_res_compile_text(source, base, &bytes, &error, &zk_ui_res_items())) return;
    std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\compiled.qrs";
    root.write_file(path, std::string(bytes.begin(), bytes.end()));
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Compiled() {
    if (module) FreeLibrary(module);
  }
};

// Covers a negative control ID, an empty text, a class alias, named and numeric styles, and a
// hidden control. The static's "#859" refers to an icon defined further down, so the items need
// not come in order of use.
constexpr const char* kSource = R"(
string 265 "Printer"
dialog 503 0 0 200 90 caption "Finishing" font 8 "MS Shell Dlg"
  control STATIC -1 "&Staple:" 7 9 40 8
  control COMBOBOX 1012 "" 50 7 100 60 style CBS_DROPDOWNLIST|CBS_OWNERDRAWFIXED|CBS_HASSTRINGS|WS_TABSTOP
  control BUTTON 1013 "Punch" 7 26 80 10 style BS_AUTOCHECKBOX|WS_TABSTOP
  control STATIC 1014 "#859" 150 26 20 20 style SS_ICON
  control EDIT 1015 "" 7 40 60 14 style ES_NUMBER|WS_BORDER hidden
  control UPDOWN 1016 "" 70 40 10 14 style 0x22
  control BUTTON 1 "OK" 143 70 50 14 style BS_DEFPUSHBUTTON
end
placeholder icon 859
placeholder cursor 3700
)";

// Ends the dialog with 7, a value the test can recognise as the result of DialogBoxParamW. Other
// commands are reported as handled without closing it.
INT_PTR end_on_command(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(static_cast<DWORD>(wp)) == IDOK) EndDialog(h, 7);
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

TEST(UiResources, CompiledDialogRunsWithItsControls) {
  Compiled c(kSource);
  ASSERT_NE(c.module, nullptr) << c.error;
  ZkModalScript script;
  // The responder has to be registered beforehand, because DialogBoxParamW runs it synchronously
  // and returns only after the dialog has ended.
  zk_modal_expect(zk_dialog(503), [](const ZkModalCall& call) -> INT_PTR {
    HWND d = call.window;
    EXPECT_EQ(call.caption, u"Finishing");
    HWND combo = GetDlgItem(d, 1012);
    EXPECT_NE(combo, nullptr);
    DWORD style = static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE));
    // WS_CHILD and WS_VISIBLE do not appear in the source line, so this also proves that the
    // compiler adds them.
    EXPECT_EQ(style & (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE),
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 1015)));
    // The mask drops the window style bits in the upper part and leaves the number given in the
    // source.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(d, 1016), GWL_STYLE) & 0xFF, 0x22);
    EXPECT_NE(GetDlgItem(d, -1), nullptr);
    EXPECT_NE(SendDlgItemMessageW(d, 1014, STM_GETICON, 0, 0), 0);
    // The click sends the command that end_on_command answers with EndDialog, which produces the 7
    // expected below.
    EXPECT_TRUE(zk_click_id(d, IDOK));
    return 0;
  });
  EXPECT_EQ(DialogBoxParamW(c.module, MAKEINTRESOURCEW(503), nullptr, end_on_command, 0), 7);
  HCURSOR hand = LoadCursorW(c.module, MAKEINTRESOURCEW(3700));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(zk_cursor_id(hand), 3700u);
  EXPECT_EQ(LoadCursorW(c.module, MAKEINTRESOURCEW(3701)), nullptr);
  WCHAR text[16];
  // LoadStringW returns the length without the terminator, and "Printer" has 7 characters.
  EXPECT_EQ(LoadStringW(c.module, 265, text, 16), 7);
}

TEST(UiResources, BadItemsAreReportedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"dialog 1 0 0 10 10\n  control BUTTON 2 \"x\" 0 0 5 5 style BS_NOSUCH\nend\n", "line 2: bad style 'BS_NOSUCH'"},
      {"dialog 1 0 0 10 10\n  control BUTTON 2 \"x\" 0 0 5 5\n", "line 1: dialog without end"},
      {"placeholder bitmap 7-9 4 4\nplaceholder bitmap 8 4 4\n", "line 2: resource 2/8 is defined twice"},
      {"placeholder icon 5-3\n", "line 1: expected an id or a range first-last"},
      {"placeholder bitmap 1 4 4 bpp 16\n", "line 1: bpp is 8 or 24"},
      {"bitmap 4 \"missing.bmp\"\n", "line 1: cannot read missing.bmp"},
  };
  for (const Case& k : cases) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(zk_res_compile_text(k.source, ".", &bytes, &error, &zk_ui_res_items())) << k.source;
    EXPECT_EQ(error, k.error);
  }
}

// Falls back to the current directory, which works when the test is started from the top of the
// source tree.
std::string source_dir() {
  const char* s = std::getenv("ZK_SOURCE_DIR");
  return s ? s : ".";
}

TEST(UiResources, PlaceholdersCoverEveryPictureOfTheList) {
  std::string dir = source_dir() + "/testdata/ui";
  std::ifstream in(dir + "/pictures.txt");
  ASSERT_TRUE(in) << dir;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The directory is passed as the base so that relative file names in the list resolve beside it.
  Compiled c(text, dir);
  ASSERT_NE(c.module, nullptr) << c.error;
  // The IDs the pictures are named by, range by range.
  const std::pair<UINT, UINT> bitmaps[] = {{7000, 7818}, {895, 948}, {1013, 1015}, {1331, 1333}, {373, 374},
                                           {5135, 5140}, {529, 530}, {5647, 5650}, {3620, 3620}};
  const std::pair<UINT, UINT> icons[] = {{252, 253}, {384, 384}, {859, 859}, {359, 372}, {801, 808}, {875, 900},
                                         {996, 1005}, {1011, 1012}, {2354, 2426}, {64082, 64082}};
  int counted = 0;
  for (auto [first, last] : bitmaps)
    for (UINT id = first; id <= last; ++id, ++counted) {
      HBITMAP bm = LoadBitmapW(c.module, MAKEINTRESOURCEW(id));
      ASSERT_NE(bm, nullptr) << id;
      ZkPixels px;
      ASSERT_TRUE(zk_bitmap_pixels(bm, &px));
      // Bitmap 373 is left out of the centre-colour check and is examined by its palette indices
      // at the end.
      if (id != 373) {
        EXPECT_EQ(px.at(px.width / 2, px.height / 2), zk_placeholder_colour(id)) << id;
      }
      DeleteObject(bm);
    }
  for (auto [first, last] : icons)
    for (UINT id = first; id <= last; ++id, ++counted) {
      HICON icon = LoadIconW(c.module, MAKEINTRESOURCEW(id));
      ASSERT_NE(icon, nullptr) << id;
      DestroyIcon(icon);
    }
  // One term for each range above, bitmaps first and then icons, 1032 in total. It guards against
  // a range being shortened or dropped by mistake.
  EXPECT_EQ(counted, 819 + 54 + 3 + 3 + 2 + 6 + 2 + 4 + 1 + 2 + 1 + 1 + 14 + 8 + 26 + 10 + 2 + 73 + 1);
  EXPECT_NE(LoadCursorW(c.module, MAKEINTRESOURCEW(3700)), nullptr);
  // Bitmap 373 has 256 colours and uses only the indices 2 to 127.
  HRSRC r = FindResourceW(c.module, MAKEINTRESOURCEW(373), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  // The resource begins directly with the info header, since a bitmap resource has no file header.
  const auto* dib = static_cast<const std::uint8_t*>(LockResource(LoadResource(c.module, r)));
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
  EXPECT_EQ(h->biBitCount, 8);
  EXPECT_EQ(h->biClrUsed, 256u);
  // The pixels follow the 40-byte header and 256 palette entries of 4 bytes, 1064 bytes in, and
  // each is a one-byte index.
  const std::uint8_t* bits = dib + 40 + 256 * 4;
  for (LONG i = 0; i < h->biWidth * h->biHeight; ++i) {
    ASSERT_GE(bits[i], 2);
    ASSERT_LE(bits[i], 127);
  }
}

}  // namespace
