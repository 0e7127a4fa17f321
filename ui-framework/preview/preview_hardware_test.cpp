/*
 * Runs the printer picture against small device descriptions that are written as text, built and
 * opened for each test. Picture and Record produce the text, the fixture holds the opened files
 * and the settings, and Shown reduces a collected list to a string of places. The last test goes
 * on through layer conversion and drawing down to single pixels.
 */
#include "ui-framework/preview/preview_hardware.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/memory.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Each picture has one flat colour of its own, so a single pixel tells which picture lies on top.
constexpr COLORREF kBase = RGB(0, 102, 204);
constexpr COLORREF kDuplexUnit = RGB(204, 51, 0);
constexpr COLORREF kColourKit = RGB(0, 153, 51);
constexpr COLORREF kMonoKit = RGB(153, 153, 0);
constexpr COLORREF kPrinterOption = RGB(102, 0, 153);

std::string Hex(COLORREF c) {
  char b[16];
  // COLORREF keeps red in its lowest byte, so the parts are printed one by one to get red first:
  // kBase becomes 0x0066CC. The text needs 9 bytes with its terminator.
  std::snprintf(b, sizeof b, "0x%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return b;
}

std::string Picture(int id, int w, int h, COLORREF c) {
  return "record 12 " + std::to_string(id) + "\n  format 1\n  width " + std::to_string(w) + "\n  height " +
         std::to_string(h) + "\n  skipped x:0000\n  data bmp(" + std::to_string(w) + ", " + std::to_string(h) +
         ", " + Hex(c) + ")\nend\n";
}

// An empty condition string leaves the conditions line out, which makes a record that is shown
// under all settings.
std::string Record(int n, const std::string& conditions, int x, int y, int image) {
  return "record 9 " + std::to_string(n) + "\n" + (conditions.empty() ? "" : "  conditions [" + conditions + "]\n") +
         "  x " + std::to_string(x) + "\n  y " + std::to_string(y) + "\n  image " + std::to_string(image) + "\nend\n";
}

// The printer with a duplex unit (16 is 2 or 3), a colour kit (270 = 2 and
// duplex 2, or 270 = 1 in the next group), a printer-data option (0x1001
// not 0) and a record whose picture is missing.
std::string Model() {
  // In each term the second number is the comparison (1 equal, 2 not equal), the third the
  // setting, then type:value, and the last links it to the next term: 0 for and, 2 for or within
  // the group, 3 for a new alternative group. Record 5 thus reads: 0x1001 is not 0, or 16 is 3.
  return Picture(1, 40, 30, kBase) + Picture(2, 20, 10, kDuplexUnit) + Picture(3, 10, 10, kColourKit) +
         Picture(4, 10, 10, kMonoKit) + Picture(5, 8, 8, kPrinterOption) +
         Record(1, "", 0, 0, 1) +
         Record(2, "(0, 1, 0x0010, 2:2, 2), (0, 1, 0x0010, 2:3, 0)", 10, 20, 2) +
         Record(3, "(0, 1, 0x010E, 3:2, 0), (0, 1, 0x0010, 2:2, 3), (0, 1, 0x010E, 3:1, 0)", 5, 5, 3) +
         Record(4, "(0, 2, 0x010E, 3:2, 0)", 20, 5, 4) +
         Record(5, "(0, 2, 0x1001, 5:0, 3), (0, 1, 0x0010, 2:3, 0)", 30, 2, 5) +
         Record(6, "", 0, 0, 9);
}

// Settings start as zeroed buffers and live as long as one test. root is declared first, so it
// exists before the other members and is destroyed after them.
class HardwarePicture : public ::testing::Test {
 protected:
  TempSysroot root;
  DddFile main{}, companion{};
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  bool open = false;

  // A failed ASSERT returns from this method only, so the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void Open(const std::string& body) {
    const std::u16string path = dddTestBuild(dddTestSource(body));
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), 0);
    // Set last, so TearDown closes the files only after a successful open.
    open = true;
  }
  void TearDown() override {
    if (open) ddd_CloseFile(&main, &companion);
  }
  void Set(WORD id, DWORD value) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR current = 0;
    // The value is read first because the setter needs the setting's type and size.
    ASSERT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &current), 0) << id;
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), type, size, &value), 0) << id;
  }
  // Gives the places as "x,y" pairs in list order, such as "0,0 20,5", so one comparison covers
  // both which records are shown and their order. The blocks are freed when parts leaves scope.
  std::string Shown(WORD control, DWORD flags = 0, WORD* result = nullptr) {
    HardwareParts parts;
    const WORD r = bmp_CollectHardwareParts(&main, &companion, control, flags, devmode.data(), printerData.data(),
                                            &parts);
    if (result) *result = r;
    std::string s;
    for (const HardwarePart& p : parts.parts) s += (s.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
    return s;
  }
};

// Record 6 names picture 9, which does not exist, so each row also checks that a missing picture
// is skipped without an error. In the last row record 4 would hold on sheet 1187, as 270 is 1 and
// not 2; on sheet 1310 it stays hidden.
TEST_F(HardwarePicture, RecordsShowByTheirConditionGroups) {
  ASSERT_NO_FATAL_FAILURE(Open(Model()));
  struct Case {
    const char* name;
    DWORD duplex, colour, option;
    WORD control;
    const char* shown;
  } cases[] = {
      {"simplex, automatic colour, no option", 1, 0, 0, 1187, "0,0 20,5"},
      {"duplex 2 through the OR", 2, 0, 0, 1187, "0,0 10,20 20,5"},
      {"duplex 3 through the OR's second term", 3, 0, 0, 1187, "0,0 10,20 20,5 30,2"},
      {"colour and duplex 2: the first group", 2, 2, 0, 1187, "0,0 10,20 5,5"},
      {"colour, simplex: the AND group fails, the next does not hold", 1, 2, 0, 1187, "0,0"},
      {"black and white: the second group", 1, 1, 0, 1187, "0,0 5,5 20,5"},
      {"the option installed", 1, 0, 1, 1187, "0,0 20,5 30,2"},
      {"printer sheet: devmode conditions never match", 2, 2, 1, 1310, "0,0 30,2"},
      {"printer sheet, no option: only the OR alternative on 16 could, and it cannot", 3, 1, 0, 1310, "0,0"},
  };
  for (const Case& c : cases) {
    // The buffers carry over from row to row, so all three settings are written each time.
    Set(0x0010, c.duplex);
    Set(0x010E, c.colour);
    Set(0x1001, c.option);
    // Starts at a value other than the expected 0, so a result left unwritten would be noticed.
    WORD result = 9;
    EXPECT_EQ(Shown(c.control, 0, &result), c.shown) << c.name;
    EXPECT_EQ(result, 0) << c.name;
  }
}

// The first read already finds no record, which ends the loop as a normal end and not as a
// failure.
TEST_F(HardwarePicture, NoImageRecordsGiveAnEmptyPicture) {
  ASSERT_NO_FATAL_FAILURE(Open(Picture(1, 4, 4, kBase)));
  WORD result = 9;
  EXPECT_EQ(Shown(1187, 0, &result), "");
  EXPECT_EQ(result, 0);
}

// Record 1 has no conditions and is collected before record 2 fails, so the empty string shows
// that the partial list is dropped.
TEST_F(HardwarePicture, AnUnreadableSettingFailsThePicture) {
  ASSERT_NO_FATAL_FAILURE(Open(Picture(1, 4, 4, kBase) + Record(1, "", 0, 0, 1) +
                               Record(2, "(0, 1, 0x7EEE, 2:1, 0)", 0, 0, 1)));
  WORD result = 9;
  EXPECT_EQ(Shown(1187, 0, &result), "");
  EXPECT_EQ(result, BMP_ERR_SETTING);
}

TEST_F(HardwarePicture, LayersGrowInStepsAndBadPicturesAreLeftOut) {
  std::string body = Picture(1, 6, 6, kBase) + Picture(2, 6, 6, kDuplexUnit);
  // Picture 3's bytes are no DIB: its record is collected but converts to nothing.
  body += "record 12 3\n  format 1\n  width 6\n  height 6\n  skipped x:0000\n  data x:424D000000000000000000000000"
          "0C000000\nend\n";
  // Record n stands at x = 2n. Odd records use picture 2 and even ones picture 1, except record 7
  // with the bad picture, so neighbours overlap in different colours.
  for (int n = 1; n <= 14; ++n) body += Record(n, "", n * 2, 0, n == 7 ? 3 : 1 + n % 2);
  ASSERT_NO_FATAL_FAILURE(Open(body));
  HardwareParts parts;
  ASSERT_EQ(bmp_CollectHardwareParts(&main, &companion, 1187, 0, devmode.data(), printerData.data(), &parts), 0);
  // Collecting does not look into the picture bytes, so record 7 still counts here and drops out
  // only in the conversion.
  ASSERT_EQ(parts.parts.size(), 14u);
  int instanceTag = 0;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&instanceTag);
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  ASSERT_EQ(bmp_HardwareLayers(instance, nullptr, parts, &layers, &palette), 0);
  std::size_t n = 0;
  while (layers[n].bitmap != nullptr) ++n;
  // Thirteen layers and the end mark take 14 entries, so the array grows once, at the tenth layer.
  EXPECT_EQ(n, 13u);  // picture 3 left out
  EXPECT_GE(GlobalSize(layers), 15 * sizeof(BmpLayer));  // 10, then 15 entries
  // Record order is layer order: the first layer is record 1's picture at (2, 0).
  EXPECT_EQ(layers[0].x, 2);
  EXPECT_EQ(layers[6].x, 16);  // record 8: record 7 was left out
  // Composed over the button face: the last record lies on top.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, 40, 8);
  HGDIOBJ old = SelectObject(dc, target);
  const RECT rect{0, 0, 40, 8};
  EXPECT_EQ(bmp_DrawLayerOnSpecifiedDC(instance, nullptr, dc, &rect, layers, palette, TRUE, TRUE, 0), BMP_OK);
  ZkPixels px;
  ASSERT_TRUE(zk_bitmap_pixels(target, &px));
  // Record 2 starts at x = 4, so at x = 2 only record 1 can be seen.
  EXPECT_EQ(px.at(2, 2), kDuplexUnit);   // record 1: picture 2
  // Record 13 covers x 26 to 31 and record 14 covers 28 to 33, so x = 28 lies in both.
  EXPECT_EQ(px.at(28, 2), kBase);  // record 14 on top of record 13
  // The last picture ends at x = 33 and the pictures are 6 high, so this corner shows only the
  // background.
  EXPECT_EQ(px.at(39, 7), GetSysColor(COLOR_BTNFACE));
  // The image file is written only when the variable is set; the checks above do not depend on it.
  const char* build = std::getenv("ZK_BUILD_DIR");
  if (build != nullptr) {
    std::filesystem::create_directories(std::string(build) + "/pictures/preview");
    EXPECT_TRUE(zk_png_save(px, std::string(build) + "/pictures/preview/printer-14-records.png"));
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  bmp_FreeBitmap(layers);
  if (palette) DeleteObject(palette);
}

}  // namespace
