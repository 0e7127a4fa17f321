// Buttons of the test sheet: the sub-dialog and the sub-sheet over a private
// copy of the page's settings (OK copies back, Cancel does not, and a click
// that leaves the page's settings as they were marks nothing changed), the file
// button's length checks (a name over its limit reopens the dialog after
// message 448), the web button's address check, what a user without
// change permission may still press, and the newer build's folder macros and
// list line heights.
#include <iterator>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using Buttons = SheetTest;

constexpr int kSubOk = 1092;
constexpr int kSubCancel = 1091;
constexpr int kSubHelp = 1341;

TEST_F(Buttons, SubDialogOkCopiesBackAndCancelDoesNot) {
  Run([&](ZkSheetDriver& s) {
    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_EQ(d.text(ZK_TS_SUB_TRAY), u"Tray 1");
      ASSERT_TRUE(d.select(ZK_TS_SUB_TRAY, 1));
      EXPECT_EQ(d.value(0x0109), 2u);
      EXPECT_TRUE(d.click(kSubOk));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_EQ(s.value(0x0109), 2u);
    EXPECT_TRUE(s.applyEnabled());

    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_EQ(d.text(ZK_TS_SUB_TRAY), u"Bypass Tray") << "the dialog opens on the page's settings";
      ASSERT_TRUE(d.select(ZK_TS_SUB_TRAY, 0));
      ASSERT_TRUE(d.retype(ZK_TS_SUB_TOP, u"12.0"));
      EXPECT_TRUE(d.click(kSubCancel));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_EQ(s.value(0x0109), 2u);
    EXPECT_EQ(s.value(0x01CD), 0u);
    EXPECT_TRUE(s.ok());
  });
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR tray = 0;
  ASSERT_EQ(ddm_GetValue(0x0109, devmode.data(), printerData.data(), &type, &size, &tray), DDM_OK);
  EXPECT_EQ(tray, 2u);
}

// A stand-in page of the test sheet's Paper template: the copies edit, whose
// deactivation reports its setting changed as a setting whose every write
// runs its rules does (the value written again is the value it had), and the
// button of the sub-dialog.
LRESULT ReportedAtDeactivation(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                               const void* typeTable) {
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (message == WM_NOTIFY && hdr != nullptr && hdr->code == PSN_KILLACTIVE && r == 0) {
    auto* ids = static_cast<WORD*>(GlobalAlloc(GPTR, 2 * sizeof(WORD)));
    if (ids != nullptr) ids[0] = 0x000C;
    uiSetUpDateMsgInfo(info, 1, ids, record);
  }
  return r;
}

constexpr DWORD kStandInCopies[] = {UI_DSP(0x000C)};
constexpr DWORD kStandInTray[] = {UI_DSP(0x0109)};
constexpr DWORD kStandInMarginsFn[] = {UI_DSP(0x9010)};
constexpr EditInfo kStandInCopiesInfo{UI_ED_NUMERIC, 0, 5, nullptr, nullptr,
                                      UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kStandInCopiesEdit{&kStandInCopiesInfo};
constexpr UiLbCbTable kStandInTrays{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const Dialog kStandInDialog[] = {
    {ZK_TS_TMPL_MARGINS, uiDlgProc<ZK_TS_MARGINS, UI_WND_CHILDDLG>, ZK_TS_MARGINS, UI_NONE, 0}, {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam kStandInOpen{kStandInDialog, 0, 0, 0};
const UiButtonTable kStandInButton{UI_BTN_DIALOG, &kStandInOpen, {0, 0}};
const UiIdTbl kStandInPage[] = {
    {ZK_TS_COPIES, 1, kStandInCopies, UI_CT_EDIT, ReportedAtDeactivation, &kStandInCopiesEdit, UI_NONE, UI_NONE,
     nullptr},
    {ZK_TS_MARGINS_BTN, 1, kStandInMarginsFn, UI_CT_BUTTON, nullptr, &kStandInButton, UI_NONE, UI_NONE, nullptr},
};
const UiIdTbl kStandInSub[] = {
    {ZK_TS_SUB_TRAY, 1, kStandInTray, UI_CT_COMBOBOX, nullptr, &kStandInTrays, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kStandInPageInfo{kStandInPage, static_cast<DWORD>(std::size(kStandInPage)), 9999, nullptr,
                                     nullptr, 0};
const uiControlInfo kStandInSubInfo{kStandInSub, 1, 140, nullptr, nullptr, 0};
const uiWndInfo kStandInSubWnd{ZK_TS_MARGINS, &kStandInSubInfo, nullptr};
const uiWndInfo* const kStandInSubs[] = {&kStandInSubWnd};
const uiTabSheet kStandInTab{ZK_TS_TMPL_PAPER, uiDlgProc<ZK_TS_PAPER, UI_WND_ROOT>, ZK_TS_PAPER, 9201, 0,
                             kStandInSubs, 1, 0};
const uiWndInfo kStandInWnd{ZK_TS_PAPER, &kStandInPageInfo, &kStandInTab};
const uiWndInfo* const kStandInSheet[] = {&kStandInWnd, &kStandInSubWnd};

struct SubDialogCase {
  const char* name;
  const char16_t* typed;  // left in the page's edit, the button pressed by its access key (no focus change)
  bool trayChosen;        // a tray chosen in the dialog
  bool ok;                // the dialog's OK, else its Cancel
};

// The dialog opens on the page's settings with what the page's edit still
// held; its OK hands its settings back and marks the sheet changed, its
// Cancel hands back nothing new and marks nothing unless the page's own
// deactivation changed a setting.
TEST_F(Buttons, ASubDialogHandsBackAndMarksOnlyWhatChanged) {
  const SubDialogCase cases[] = {
      {"Cancel", nullptr, false, false},
      {"CancelAfterAChoice", nullptr, true, false},
      {"CancelAfterTypingOnThePage", u"7", true, false},
      {"Ok", nullptr, false, true},
      {"OkAfterTypingOnThePageAndAChoice", u"7", true, true},
  };
  for (const SubDialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> opened = devmode;
    ZkSheetOpen o = Open();
    o.list = kStandInSheet;
    o.count = static_cast<int>(std::size(kStandInSheet));
    zkTestSheetRun(o, [&](ZkSheetDriver& s) {
      const DWORD copies = s.value(0x000C);
      const DWORD tray = s.value(0x0109);
      const std::string page = s.listing();
      if (c.typed != nullptr) {
        ASSERT_TRUE(s.retype(ZK_TS_COPIES, c.typed));
      }
      DWORD seen = 0;
      zkExpectDialog(ZK_TS_TMPL_MARGINS, [&](ZkSheetDriver& d) {
        seen = d.value(0x000C);
        if (c.trayChosen) {
          ASSERT_TRUE(d.select(ZK_TS_SUB_TRAY, tray == 2 ? 0 : 1));
        }
        EXPECT_TRUE(d.click(c.ok ? kSubOk : kSubCancel));
      });
      SendMessageW(s.item(ZK_TS_MARGINS_BTN), BM_CLICK, 0, 0);
      const DWORD typed = c.typed != nullptr ? 7u : copies;
      EXPECT_EQ(seen, typed);
      EXPECT_EQ(s.value(0x000C), typed);
      EXPECT_EQ(s.value(0x0109) != tray, c.ok && c.trayChosen);
      EXPECT_EQ(s.applyEnabled(), c.ok || c.typed != nullptr);
      if (!c.ok && c.typed == nullptr) {
        EXPECT_EQ(s.listing(), page);
      }
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_EQ(devmode, opened);
  }
}

TEST_F(Buttons, SubSheetOkCopiesBackAndCancelDoesNot) {
  Run([&](ZkSheetDriver& s) {
    zkExpectSheet([](ZkSheetDriver& sub) {
      EXPECT_EQ(sub.pageCount(), 2);
      ASSERT_TRUE(sub.select(ZK_TS_SUB_RESOLUTION, 1));
      ASSERT_TRUE(sub.tab(1));
      ASSERT_TRUE(sub.select(ZK_TS_SUB_LAYOUT, 2));
      EXPECT_TRUE(sub.ok());
    });
    ASSERT_TRUE(s.click(ZK_TS_MORE_BTN));
    EXPECT_EQ(s.value(0x000E), 0x04B004B0u);
    EXPECT_EQ(s.value(0x0141), 2u);

    zkExpectSheet([](ZkSheetDriver& sub) {
      ASSERT_TRUE(sub.select(ZK_TS_SUB_RESOLUTION, 0));
      EXPECT_TRUE(sub.cancel());
    });
    ASSERT_TRUE(s.click(ZK_TS_MORE_BTN));
    EXPECT_EQ(s.value(0x000E), 0x04B004B0u);
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Buttons, AFileNameOverItsLimitReopensTheDialogWithItsMessage) {
  Run([&](ZkSheetDriver& s) {
    std::vector<std::u16string> boxes;
    zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(u"C:\\docs\\a-name-too-long.txt"));
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { boxes.push_back(box.text); });
    zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(u"C:\\docs\\short.txt"));
    ASSERT_TRUE(s.click(ZK_TS_BROWSE_BTN));
    ASSERT_EQ(boxes.size(), 1u);
    // String 448 with the folder's limits and the file name's.
    EXPECT_NE(boxes[0].find(u"the file name at most 12"), std::u16string::npos) << u16_to_utf8(boxes[0]);
    EXPECT_EQ(s.textValue(0x0728), u"short.txt");
    EXPECT_EQ(s.textValue(0x0729), u"C:\\docs");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Buttons, TheWebButtonOpensOnlyAnHttpAddressWithAHost) {
  Run([&](ZkSheetDriver& s) {
    const size_t before = zk_shell_calls().size();
    ASSERT_TRUE(s.click(ZK_TS_WEB_BTN));
    const std::vector<ZkShellCall> calls = zk_shell_calls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().verb, u"open");
    EXPECT_EQ(calls.back().file, u"http://printer.example/setup");
    EXPECT_TRUE(s.cancel());
  });
  for (const char16_t* url : {u"http://printer.example/setup", u"https://a.example", u"HTTPS://b.example/x"})
    EXPECT_TRUE(uiButton_IsOpenableUrl(url)) << u16_to_utf8(url);
  for (const char16_t* url : {u"", u"file:///etc/passwd", u"C:\\evil.exe", u"http://", u"https:///path",
                              u"javascript:alert(1)", u"http//printer.example", u" http://printer.example"})
    EXPECT_FALSE(uiButton_IsOpenableUrl(url)) << u16_to_utf8(url);
}

TEST_F(Buttons, WithoutPermissionOkCancelAndHelpStayEnabledAndDefaultIsDimmed) {
  permission = false;
  Run([&](ZkSheetDriver& s) {
    EXPECT_FALSE(s.enabled(ZK_TS_DEFAULT_BTN));
    EXPECT_FALSE(s.enabled(ZK_TS_PAPERSIZE));
    EXPECT_FALSE(s.enabled(ZK_TS_SOURCE));
    // Records whose permission word allows it stay enabled (copies, the margins button).
    EXPECT_TRUE(s.enabled(ZK_TS_COPIES));
    EXPECT_TRUE(s.enabled(ZK_TS_MARGINS_BTN));
    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_TRUE(d.enabled(kSubOk));
      EXPECT_TRUE(d.enabled(kSubCancel));
      EXPECT_TRUE(d.enabled(kSubHelp));
      EXPECT_FALSE(d.enabled(ZK_TS_SUB_TRAY));
      EXPECT_TRUE(d.click(kSubCancel));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_TRUE(s.cancel());
  });
}

// The file dialog's folder macros: the newer build's colour and driver
// folders are the x64 system's; the text before the macro is kept.
TEST(ButtonFolders, MacrosExpandToTheFoldersOfTheirBuild) {
  TempSysroot root;
  WCHAR buffer[MAX_PATH] = {};
  GetSystemDirectoryW(buffer, MAX_PATH);
  const std::u16string system = buffer;
  GetWindowsDirectoryW(buffer, MAX_PATH);
  const std::u16string windows = buffer;
  const struct {
    const char16_t* text;
    DmBuild build;
    std::u16string folder;  // empty: no folder
  } cases[] = {
      {u"%SYSTEM%", DmBuild::Older, system},
      {u"%SYSTEM%", DmBuild::Newer, system},
      {u"%ICM%", DmBuild::Older, windows},
      {u"%ICM%", DmBuild::Newer, system + u"\\Spool\\Drivers\\Color"},
      {u"%DRIVER%", DmBuild::Older, system + u"\\Spool\\Drivers\\w32x86\\2"},
      {u"%DRIVER%", DmBuild::Newer, system + u"\\Spool\\Drivers\\x64\\3"},
      {u"D:%ICM%", DmBuild::Newer, u"D:" + system + u"\\Spool\\Drivers\\Color"},
      {u"%PROFILE%", DmBuild::Newer, u""},
      {u"%ICM", DmBuild::Newer, u""},
  };
  for (const auto& c : cases) {
    WCHAR* got = uiButtonParseDirString(c.text, c.build);
    EXPECT_EQ(got != nullptr ? std::u16string(got) : std::u16string(), c.folder)
        << u16_to_utf8(c.text) << (c.build == DmBuild::Newer ? " newer" : " older");
    if (got != nullptr) GlobalFree(got);
  }
}

// Lengths in screen pixels: the newer build scales them by the screen's dots
// per inch from Windows Vista on; the older build and a missing device
// context keep them.
TEST(ButtonFolders, TheNewerBuildsLengthsFollowTheScreensResolution) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const struct {
    DWORD major, minor;
    int dpi;
    HDC dc;
    int length, axis, scaled;
  } cases[] = {
      {6, 0, 144, screen, 15, LOGPIXELSY, 22}, {6, 0, 144, screen, 26, LOGPIXELSX, 39},
      {6, 1, 120, screen, 15, 0, 18},          {6, 0, 96, screen, 15, LOGPIXELSY, 15},
      {6, 0, 144, nullptr, 15, LOGPIXELSY, 15}, {5, 1, 144, screen, 15, LOGPIXELSY, 15},
  };
  for (const auto& c : cases) {
    zk_version_set(2, c.major, c.minor, 7600);
    zk_gdi_set_dpi(c.dpi);
    EXPECT_EQ(uiGetDPIScaleLength(c.dc, c.length, c.axis), c.scaled)
        << c.major << "." << c.minor << " at " << c.dpi << " dpi, length " << c.length;
    EXPECT_EQ(uiGetDPIScaleLength(static_cast<HWND>(nullptr), c.length), c.length) << "the older build";
  }
  zk_gdi_set_dpi(96);
  ReleaseDC(nullptr, screen);
}

// A list line's height on a page of each build at 144 dots per inch.
TEST_F(Buttons, ListLinesOfTheNewerBuildAreTallerOnAFinerScreen) {
  zk_version_set(2, 6, 1, 7601);
  zk_gdi_set_dpi(144);
  for (const bool newer : {false, true}) {
    hostCheck = newer ? +[](const UiData*, HWND) { return 1; } : nullptr;
    Run([&](ZkSheetDriver& s) {
      EXPECT_EQ(uiLcbx_SetHeight(s.page(), 1012), newer ? 39 : 26) << "a list with item pictures";
      EXPECT_EQ(uiLcbx_SetHeight(s.page(), ZK_TS_PAPERSIZE), newer ? 22 : 15);
      EXPECT_TRUE(s.cancel());
    });
  }
  zk_gdi_set_dpi(96);
}

}  // namespace
