// The Detail tab's font and version dialogs run headless in a test sheet, and
// the length texts and size messages the user-defined sizes share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "core/stores/ttsb_table.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/printer/prn_test_models.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_userpaper.h"
#include "ui-pages/printer/prn_version.h"
#include "ui-x64/host/uihostwnd.h"

namespace {

constexpr int kPage = 1;
constexpr int kFontButton = 2611, kVersionButton = 2612, kSubstButton = 2613;

const UiButtonDialogParam kOpenFont{uiDlgFontDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenVersion{uiDlgVersionDialogs, 0, 0, 0};
const UiButtonTable kBtnFont{UI_BTN_DIALOG, &kOpenFont, {0, 0}};
const UiButtonTable kBtnVersion{UI_BTN_DIALOG, &kOpenVersion, {0, 0}};
const UiButtonDialogParam kOpenSubst{uiDlgFontSubstDialogs, 0, 0, 0};
const UiButtonTable kBtnSubst{UI_BTN_DIALOG, &kOpenSubst, {0, 0}};
const UiIdTbl kPageTable[] = {
    {kFontButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnFont, UI_NONE, UI_NONE, nullptr},
    {kVersionButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnVersion, UI_NONE, UI_NONE, nullptr},
    {kSubstButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnSubst, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};
const uiControlInfo kPageInfo{kPageTable, 3, 0, nullptr, nullptr, 0};
const uiWndInfo* const kSubs[] = {&uiWndInfo_Font, &uiWndInfo_Version, &uiWndInfo_FontSubst};
const uiTabSheet kTab{6191, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, kSubs, 3, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd, &uiWndInfo_Font, &uiWndInfo_Version, &uiWndInfo_FontSubst};

std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}

// The model's font settings and the product's texts.
constexpr const char* kModelAdditions = R"(
item 31 "ZK C5500 Colour Driver"
item 32 "ZK Printing Systems"
item 38 "ZK C5500 Colour"
record 4 0x0124
  name "TrueType Fonts"
  option_field 2
  default 1
  items [301, 302, 303]
end
record 14 301
  name "Substitute"
  value 3:0
end
record 14 302
  name "Outlines"
  value 3:1
end
record 14 303
  name "Bitmaps"
  value 3:2
end
record 4 0x0537
  name "TrueType As Graphics"
  option_field 2
  default 2
  items [304, 305]
end
record 14 304
  name "On"
  value 1:1
end
record 14 305
  name "Off"
  value 1:0
end
record 4 0x0180
  name "Default Font"
  option_field 2
  default 1
  items [306, 307]
end
record 14 306
  name "Courier"
  value 3:1
end
record 14 307
  name "Swiss"
  value 3:2
end
)";

class DetailDialogs : public SheetTest {
 protected:
  void SetUp() override {
    sourceEdits = {{"item 29 \"http://printer.example/setup\"",
                    std::string("item 29 \"http://printer.example/setup\"\n") + kModelAdditions}};
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  LONG RunDialog(int button, UINT templateId, const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 4;
    return zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(templateId, body);
      s.click(button);
      EXPECT_TRUE(s.ok());
    });
  }
  DWORD Get(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << std::hex << id;
    return static_cast<DWORD>(v);
  }
};

TEST_F(DetailDialogs, TheFontDialogSetsTrueTypeHandlingAndTheDefaultFont) {
  RunDialog(kFontButton, PRNDLG_FONT_TEMPLATE, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.text(1315),
              u"Substitution prints TrueType text in the printer's own fonts.\nOutlines keep TrueType text sharp at "
              u"every size.\nBitmaps print fastest on small sizes.");
    EXPECT_EQ(d.checked(1035), BST_CHECKED);
    EXPECT_EQ(d.lines(871), (std::vector<std::u16string>{u"Courier", u"Swiss"}));
    ASSERT_TRUE(d.click(1036));
    ASSERT_TRUE(d.click(3140));
    ASSERT_TRUE(d.select(871, 1));
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("font-dialog.png"), &why)) << why;
    ASSERT_TRUE(d.click(1092));
  });
  EXPECT_EQ(Get(0x0124), 1u);
  EXPECT_EQ(Get(0x0537), 1u);
  EXPECT_EQ(Get(0x0180), 2u);
}

TEST_F(DetailDialogs, CancellingTheFontDialogChangesNothing) {
  // What the sheet itself writes back on OK is the baseline.
  const std::vector<BYTE> start = devmode;
  ZkSheetOpen o = Open();
  o.list = kList;
  o.count = 4;
  zkTestSheetRun(o, [&](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
  const std::vector<BYTE> before = devmode;
  devmode = start;
  RunDialog(kFontButton, PRNDLG_FONT_TEMPLATE, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.click(1037));
    ASSERT_TRUE(d.click(1091));
  });
  EXPECT_TRUE(devmode == before);
}

TEST_F(DetailDialogs, TheVersionDialogShowsProductVersionAndComment) {
  Set({"0x1021=1", "0x1421=1"});
  RunDialog(kVersionButton, PRNDLG_VERSION_TEMPLATE, [&](ZkSheetDriver& d) {
    HWND dialog = d.page();
    SendMessageW(dialog, WM_PAINT, 0, 0);
    HFONT product = nullptr, version = nullptr;
    ASSERT_TRUE(uiDlgVersion_Fonts(dialog, &product, &version));
    EXPECT_NE(product, version);
    // A repaint keeps the dialog's fonts.
    SendMessageW(dialog, WM_PAINT, 0, 0);
    HFONT product2 = nullptr, version2 = nullptr;
    uiDlgVersion_Fonts(dialog, &product2, &version2);
    EXPECT_EQ(product2, product);
    EXPECT_EQ(version2, version);
    EXPECT_EQ(d.text(PRNDLG_VER_PRODUCT), u"ZK C5500 Colour");
    const std::u16string text = d.text(PRNDLG_VER_TEXT);
    EXPECT_EQ(text.rfind(u"ZK C5500 Colour Driver Version 1.0.6.1 (description format ", 0), 0u) << u16_to_utf8(text);
    EXPECT_NE(text.find(u", language 1033, 0, 02060302)\nCopyright (C) ZEKOR project\n\nZK Printing Systems"),
              std::u16string::npos)
        << u16_to_utf8(text);
    EXPECT_EQ(d.text(PRNDLG_VER_COMMENT),
              u"Job accounting is on.\r\nPrinter driver for ZEKOR page description printers.");
    EXPECT_TRUE(d.visible(PRNDLG_VER_COMMENT));
    std::string why;
    EXPECT_TRUE(zk_window_save_png(dialog, BuildFile("version-dialog.png"), &why)) << why;
    ASSERT_TRUE(d.click(1092));
  });
}

TEST_F(DetailDialogs, TheNewerBuildsVersionNumberCarriesWhatHostsTheSheet) {
  struct Case {
    std::u16string caption;
    WORD sheetMode;
    std::u16string tail;
  };
  const Case cases[] = {
      {u"ZEKOR Test Printer Printing Preferences", 17, u", 3, 02060302)\n"},
      {u"ZEKOR Test Printer Properties", 18, u", 0, 02060302).\n"},
      {u"ZEKOR Test Printer Printing Preferences", 33, u", 1, 02060302)\n"},
  };
  uiDlgVersion_SetBuild(DmBuild::Newer);
  // The sheet's title is read below the application's window that owns it.
  HWND application = CreateWindowExW(0, u"STATIC", u"Application", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_NE(application, nullptr);
  for (const Case& c : cases) {
    ZkSheetOpen o = Open();
    o.owner = application;
    o.list = kList;
    o.count = 4;
    o.caption = c.caption;
    o.sheetMode = c.sheetMode;
    o.hostCheck = [](const UiData* d, HWND w) { return uiHostWnd_Check(w, u"ZEKOR Test Printer", d->sheetMode); };
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      zkExpectDialog(PRNDLG_VERSION_TEMPLATE, [&](ZkSheetDriver& d) {
        SendMessageW(d.page(), WM_PAINT, 0, 0);
        const std::u16string text = d.text(PRNDLG_VER_TEXT);
        EXPECT_EQ(text.rfind(u"ZK C5500 Colour Driver Version 1.0.10.1 (", 0), 0u) << u16_to_utf8(text);
        EXPECT_NE(text.find(c.tail), std::u16string::npos) << u16_to_utf8(c.caption) << ": " << u16_to_utf8(text);
        ASSERT_TRUE(d.click(1092));
      });
      s.click(kVersionButton);
      EXPECT_TRUE(s.ok());
    });
  }
  DestroyWindow(application);
  uiDlgVersion_SetBuild(DmBuild::Older);
}

TEST_F(DetailDialogs, WithoutAccountingTheCommentIsTheDriversOnly) {
  Set({"0x1021=0", "0x1421=1"});
  RunDialog(kVersionButton, PRNDLG_VERSION_TEMPLATE, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.text(PRNDLG_VER_COMMENT), u"Printer driver for ZEKOR page description printers.");
    ASSERT_TRUE(d.click(1092));
  });
}

// ---- font substitution -------------------------------------------------------------------

class FontSubstDialog : public DetailDialogs {
 protected:
  void SetUp() override {
    DetailDialogs::SetUp();
    if (HasFatalFailure()) return;
    // Three TrueType families (one in two styles) and a raster font, which is no face of the list.
    zk_fonts_set({{u"Arial", u"Arial", u"Regular", true, 0, 400, false},
                  {u"Arial", u"Arial Bold", u"Bold", true, 0, 700, false},
                  {u"Fixedsys", u"Fixedsys", u"Regular", false, 0, 400, false},
                  {u"Courier New", u"Courier New", u"Regular", true, 0, 400, false},
                  {u"Times New Roman", u"Times New Roman", u"Regular", true, 0, 400, false}});
  }
  std::string Stored() { return prnTestSubstTable(printer); }
};

TEST_F(FontSubstDialog, EachFaceShowsItsDeviceFontAndAChangeIsStoredOnOK) {
  // A substitute that is no device font of this model shows as none.
  ASSERT_TRUE(ttsb_SetTrueTypeSubstTable(printer, 0, u"Arial\0Helvetica\0Courier New\0Courier\0\0"));
  RunDialog(kSubstButton, PRNDLG_FONTSUBST_TEMPLATE, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.lines(PRNDLG_FS_COMBO),
              (std::vector<std::u16string>{u"(no substitution)", u"Courier", u"Swiss", u"Dutch", u"QZ Gothic"}));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST),
              (std::vector<std::u16string>{u"Arial\t(no substitution)", u"Courier New\tCourier",
                                           u"Times New Roman\t(no substitution)"}));
    ASSERT_TRUE(d.select(PRNDLG_FS_LIST, 2));
    ASSERT_TRUE(d.select(PRNDLG_FS_COMBO, 3));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST)[2], u"Times New Roman\tDutch");
    // A double click moves the line on to the next device font, wrapping to none.
    ASSERT_TRUE(d.doubleClick(PRNDLG_FS_LIST, 1));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST)[1], u"Courier New\tSwiss");
    ASSERT_TRUE(d.select(PRNDLG_FS_LIST, 1));
    ASSERT_TRUE(d.select(PRNDLG_FS_COMBO, 4));
    ASSERT_TRUE(d.doubleClick(PRNDLG_FS_LIST, 1));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST)[1], u"Courier New\t(no substitution)");
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d.page(), BuildFile("font-substitution-dialog.png"), &why)) << why;
    ASSERT_TRUE(d.click(PRNDLG_FS_OK));
  });
  EXPECT_EQ(Stored(), "Arial=Helvetica;Times New Roman=Dutch;");
}

TEST_F(FontSubstDialog, DefaultsThenCancelLeavesTheStoredTable) {
  ASSERT_TRUE(ttsb_SetTrueTypeSubstTable(printer, 0, u"Arial\0Dutch\0\0"));
  RunDialog(kSubstButton, PRNDLG_FONTSUBST_TEMPLATE, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.click(PRNDLG_FS_DEFAULT));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST),
              (std::vector<std::u16string>{u"Arial\tSwiss", u"Courier New\tCourier", u"Times New Roman\tDutch"}));
    ASSERT_TRUE(d.click(PRNDLG_FS_CANCEL));
  });
  EXPECT_EQ(Stored(), "Arial=Dutch;");
}

TEST_F(FontSubstDialog, WithoutPermissionADoubleClickChangesNothing) {
  permission = false;
  RunDialog(kSubstButton, PRNDLG_FONTSUBST_TEMPLATE, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.enabled(PRNDLG_FS_LIST));
    EXPECT_TRUE(d.enabled(PRNDLG_FS_CANCEL));
    EXPECT_FALSE(d.enabled(PRNDLG_FS_COMBO));
    const auto before = d.lines(PRNDLG_FS_LIST);
    ASSERT_TRUE(d.doubleClick(PRNDLG_FS_LIST, 0));
    EXPECT_EQ(d.lines(PRNDLG_FS_LIST), before);
    ASSERT_TRUE(d.click(PRNDLG_FS_CANCEL));
  });
  EXPECT_EQ(Stored(), "");
}

TEST_F(FontSubstDialog, AChangeThePrinterCannotTakeIsSaidAndTheDialogStays) {
  zk_identity_set_admin(false);
  RunDialog(kSubstButton, PRNDLG_FONTSUBST_TEMPLATE, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.select(PRNDLG_FS_LIST, 0));
    ASSERT_TRUE(d.select(PRNDLG_FS_COMBO, 0));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    d.click(PRNDLG_FS_OK);
    EXPECT_NE(said.find(u"cannot be stored"), std::u16string::npos);
    EXPECT_TRUE(IsWindow(d.page()));
    ASSERT_TRUE(d.click(PRNDLG_FS_CANCEL));
  });
  zk_identity_set_admin(true);
  EXPECT_EQ(Stored(), "");
}

// ---- length texts and size messages -------------------------------------------------------

TEST(DefineValue, TextsInMillimetresAndInches) {
  struct Case {
    const char16_t* text;
    WORD unit;
    LONG value;
  };
  const Case cases[] = {
      {u"210", 0, 2100},        {u"210.0", 0, 2100},     {u"210.5", 0, 2105},      {u"210.05", 0, -1},
      {u"", 0, 0},              {u".5", 0, 5},           {u"21a", 0, -1},          {u"-1", 0, -1},
      {u"8.27", 1, 827},        {u"8.2", 1, 820},        {u"8", 1, 800},           {u"8.271", 1, -1},
      {u"1.2.3", 1, -1},        {u" 8", 1, -1},          {u"214748364.7", 0, 2147483647},
      {u"214748364.8", 0, -1},  {u"99999999999999999999", 0, -1},
      {u"00000000000000000000000000000012", 0, 120},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uiGetDefineValue(c.text, c.unit), c.value) << u16_to_utf8(c.text) << " unit " << c.unit;
  EXPECT_EQ(uiGetDefineValue(nullptr, 0), -1);
  WCHAR out[16] = {};
  uiSetDefineValue(2100, out, 0);
  EXPECT_EQ(std::u16string(out), u"210.0");
  uiSetDefineValue(805, out, 1);
  EXPECT_EQ(std::u16string(out), u"8.05");
  uiSetDefineValue(1169, out, 1);
  EXPECT_EQ(std::u16string(out), u"11.69");
}

TEST_F(DetailDialogs, SizeMessagesNameTheEdgeAndItsLimits) {
  const struct {
    std::function<int()> show;
    std::u16string text;
  } cases[] = {
      {[] { return uiDisplayDefineWidthMessage(nullptr, uiGetDlgHInst()); },
       u"The short edge cannot be longer than the long edge."},
      {[] { return uiDisplayDefineLengthMessage(nullptr, uiGetDlgHInst()); },
       u"The long edge cannot be shorter than the short edge."},
      {[] { return uiDisplayDefineValueMessage(nullptr, uiGetDlgHInst(), 372, 1000, 2970, 0); },
       u"Short edge takes values from 100.0 to 297.0."},
      {[] { return uiDisplayDefineValueMessage(nullptr, uiGetDlgHInst(), 373, 583, 1700, 1); },
       u"Long edge takes values from 5.83 to 17.00."},
  };
  for (const auto& c : cases) {
    std::u16string said, caption;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) {
      said = box.text;
      caption = box.caption;
    });
    EXPECT_EQ(c.show(), IDOK);
    EXPECT_EQ(said, c.text);
    EXPECT_EQ(caption, u"ZEKOR Printer Driver");
  }
}

}  // namespace
