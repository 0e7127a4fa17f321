#include "ui-framework/data/uicom_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "core/settings/cdm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata_testpage.h"

namespace {

LOGFONTW Font(const char16_t* face) {
  LOGFONTW f{};
  std::memcpy(f.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(WCHAR));
  return f;
}

// A page of a sheet on the sample printer, whose font setting (a text) the tests set.
class FontLists : public SamplePrinter {
 protected:
  static constexpr WORD kFontSetting = 0x0129;
  void SetUp() override {
    SamplePrinter::SetUp();
    resources = std::make_unique<ZkTestDriverResources>(std::map<UINT, std::u16string>{
        {731, u"Courier10"}, {732, u"Letter Gothic"}, {733, u"Courier New"}, {734, u"Lucida Console"},
        {735, u"Arial"}});
    sheetPage = std::make_unique<UiTestPage>(printer, finfo, devmode.data(), printerData.data());
    page = sheetPage->window;
    table = sheetPage->table;
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    sheetPage.reset();
    resources.reset();
    SamplePrinter::TearDown();
  }
  void Name(const char16_t* face) {
    const WCHAR* text = face;
    ASSERT_EQ(cdm_SetValue(kFontSetting, table->current->devmode, nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &text), 1);
  }
  std::unique_ptr<ZkTestDriverResources> resources;
  std::unique_ptr<UiTestPage> sheetPage;
  LParamTbl* table = nullptr;
  HWND page = nullptr;
};

TEST_F(FontLists, TheSettingsFontOrItsStandIn) {
  std::vector<LOGFONTW> fonts = {Font(u"Courier New"), Font(u"Arial")};
  const UiLogFontList list{static_cast<int>(fonts.size()), fonts.data()};
  int status = -1;
  BYTE charset = 0xEE, pitch = 0xEE;
  Name(u"Arial");
  EXPECT_EQ(uiCom_GetLogFont(page, &list, kFontSetting, &status, &charset, &pitch), &fonts[1]);
  EXPECT_EQ(status, 1);
  // A device font of the model: the TrueType face it stands for, its metrics' set and pitch.
  Name(u"Courier");
  EXPECT_EQ(uiCom_GetLogFont(page, &list, kFontSetting, &status, &charset, &pitch), &fonts[0]);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(charset, 0);
  EXPECT_EQ(pitch, 0x31);  // fixed pitch, family bits kept
  // A name the model does not know: string 735's face.
  Name(u"No Such Font");
  EXPECT_EQ(uiCom_GetLogFont(page, &list, kFontSetting, &status, &charset, &pitch), &fonts[1]);
  EXPECT_EQ(status, 2);
  // A device font whose stand-in is not listed falls back to string 735's face.
  Name(u"Dutch");
  EXPECT_EQ(uiCom_GetLogFont(page, &list, kFontSetting, &status, &charset, &pitch), &fonts[1]);
  EXPECT_EQ(status, 4);
  const UiLogFontList none{0, nullptr};
  EXPECT_EQ(uiCom_GetLogFont(page, &none, kFontSetting, &status, &charset, &pitch), nullptr);
  EXPECT_EQ(status, 0);

  EXPECT_EQ(uiGetLogFontList(&none, u"Arial", &status), nullptr);
  EXPECT_EQ(status, UIFONT_NO_ENTRIES);
  EXPECT_EQ(uiGetLogFontList(&list, u"Swiss", &status), nullptr);
  EXPECT_EQ(status, UIFONT_NOT_FOUND);
  EXPECT_EQ(uiGetLogFontList(nullptr, u"Swiss", &status), nullptr);
  EXPECT_EQ(status, UIFONT_BAD_ARGUMENTS);

  WCHAR tt[LF_FACESIZE] = {};
  ASSERT_EQ(local_DevFontToTTFontName(resources->module(), tt, u"Courier10", nullptr), 1);
  EXPECT_EQ(std::u16string(tt), u"Courier New");
  ASSERT_EQ(local_DevFontToTTFontName(resources->module(), tt, u"Letter Gothic", nullptr), 1);
  EXPECT_EQ(std::u16string(tt), u"Lucida Console");
}

TEST_F(FontLists, StampFontsAreTheDesktopsTrueTypeFontsAndTheModelsDeviceFonts) {
  UiStampFontInfo* info = uiCom_GetStampFontInfo(finfo);
  ASSERT_NE(info, nullptr);
  std::vector<std::u16string> device;
  for (WORD i = 0; i < info->devCount; ++i) device.emplace_back(info->devFonts[i]);
  // The two Courier records are one name.
  EXPECT_EQ(device, (std::vector<std::u16string>{u"Courier", u"Swiss", u"Dutch", u"QZ Gothic"}));
  WORD tt = 0;
  for (const UiStampTTFont* f = info->ttFonts; f != nullptr; f = f->next) {
    EXPECT_EQ(f->logFont.lfWidth, 0);
    ++tt;
  }
  EXPECT_EQ(tt, info->ttCount);
  uiCom_FreeStampFontInfo(info);
  EXPECT_EQ(uiCom_GetStampFontInfo(nullptr), nullptr);
}

TEST_F(FontLists, APictureControlTakesThePlaceholdersPlace) {
  HWND holder = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 12, 20, 40, 30, page, reinterpret_cast<HMENU>(300),
                                nullptr, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(uiCom_CreateBitmapImageControl(page, 301, 300, POINT{0, 0}, SIZE{0, 0}, 0), 1);
  HWND picture = GetDlgItem(page, 301);
  ASSERT_NE(picture, nullptr);
  RECT a{}, b{};
  GetWindowRect(holder, &a);
  GetWindowRect(picture, &b);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.right, b.right);
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_EQ(uiCom_CreateBitmapImageControl(page, 302, 999, POINT{0, 0}, SIZE{0, 0}, 0), 0);
}

}  // namespace
