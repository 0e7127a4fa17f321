/*
 * Drives property sheets through scripted responders and compares the notifications their pages
 * receive with expected logs. A Resources object builds the dialog templates into a data module,
 * run_sheet queues a responder and opens a two-page sheet, and page_proc writes what each page
 * hears to g_log. The same pages also run inside the common property-sheet frame, where
 * frame_callback logs its reasons to g_reasons. The window procedures are plain function pointers,
 * so they share state with the tests through globals that must be reset between runs. The last
 * test stands apart and checks the records kept of help, shell and cursor calls.
 */
#include "platform/window/dialog_template.h"
#include "platform/window/driver.h"

#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"

#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Template IDs in the data module. The sub-dialog's 300 also turns up in the failure text that
// UnexpectedNestedDialogFails looks for.
constexpr UINT kPage0 = 200, kPage1 = 201, kSubDialog = 300;
constexpr int kOpenSub = 2001, kRefuse = 2002;

// Both pages carry the Refuse box, which page_proc reads on PSN_KILLACTIVE. Only a page made with
// with_button can open the nested dialog.
ZkDialogTemplate page(const char16_t* title, bool with_button) {
  ZkDialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
  t.cx = 180, t.cy = 100;
  t.title = title;
  t.items.push_back(ZkDialogItem{kRefuse, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 7, 7, 80, 10, u"BUTTON", u"Refuse"});
  if (with_button)
    t.items.push_back(ZkDialogItem{kOpenSub, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 7, 30, 60, 14, u"BUTTON", u"More..."});
  return t;
}

ZkDialogTemplate sub_dialog() {
  ZkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.cx = 100, t.cy = 50;
  t.title = u"More";
  t.items.push_back(ZkDialogItem{IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 40, 30, 50, 14, u"BUTTON", u"OK"});
  return t;
}

// Members are destroyed after the destructor body runs, so the module is freed before root, which
// holds its file, goes away.
struct Resources {
  TempSysroot root;
  HMODULE module = nullptr;
  Resources() {
    std::vector<ZkResEntry> e;
    e.push_back(ZkResEntry{ZK_RT_DIALOG, kPage0, zk_dialog_template_build(page(u"General", false))});
    e.push_back(ZkResEntry{ZK_RT_DIALOG, kPage1, zk_dialog_template_build(page(u"Finishing", true))});
    e.push_back(ZkResEntry{ZK_RT_DIALOG, kSubDialog, zk_dialog_template_build(sub_dialog())});
    auto bytes = zk_res_build({{10, u"Paper"}}, e);
    std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\sheet_test.qrs";
    root.write_file(path, std::string(bytes.begin(), bytes.end()));
    // Loaded as a data file, the module only supplies resources and no code in it runs. The handle
    // stays null if loading fails, hence the check in the destructor.
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Resources() {
    if (module) FreeLibrary(module);
  }
};

std::vector<std::string> g_log;
HINSTANCE g_inst = nullptr;
// The common property-sheet frame, as a driver's sheet callback sees it.
std::vector<std::string> g_reasons;
// What the frame returned for the first page added. page_proc hands it back with
// CPSFUNC_SET_RESULT to say which page reports.
HPROPSHEETPAGE g_added = nullptr;
// Non-null only around a run of the common frame, whose record it points to. The tests clear it
// once the frame returns; otherwise page 0 of a later plain sheet would call through a stale
// pointer on PSN_APPLY.
PROPSHEETUI_INFO* g_frame = nullptr;
// The answer the pages give to PSN_APPLY. A responder may change it while the sheet is open, and
// SetUp puts it back.
LONG_PTR g_apply_answer = PSNRET_NOERROR;

INT_PTR sub_proc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(static_cast<DWORD>(wp)) == IDOK) {
    g_log.push_back("sub ok");
    // The second argument becomes the return value of DialogBoxParamW, so the page logs "sub
    // result 1" (IDOK is 1).
    EndDialog(h, IDOK);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

INT_PTR page_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lp);
      // Only WM_INITDIALOG brings the page record, so its index is kept in the window for the
      // later notifications to name the page, as in "p1 apply 0".
      SetWindowLongPtrW(h, DWL_USER, psp->lParam);
      g_log.push_back("p" + std::to_string(psp->lParam) + " init");
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(static_cast<DWORD>(wp)) == kOpenSub) {
        // Blocks until the nested dialog ends, so "sub ok" is logged before "sub result". With no
        // responder queued for the dialog the result is -1.
        INT_PTR r = DialogBoxParamW(g_inst, MAKEINTRESOURCEW(kSubDialog), h, sub_proc, 0);
        g_log.push_back("sub result " + std::to_string(r));
        // Sent whatever the nested dialog returned. The page's parent is the sheet itself, which
        // turns Apply on in response.
        SendMessageW(GetParent(h), PSM_CHANGED, reinterpret_cast<WPARAM>(h), 0);
      }
      return TRUE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(lp);
      std::string p = "p" + std::to_string(GetWindowLongPtrW(h, DWL_USER));
      LONG_PTR result = 0;
      switch (n->hdr.code) {
        case PSN_SETACTIVE: g_log.push_back(p + " setactive"); break;
        case PSN_KILLACTIVE:
          g_log.push_back(p + " killactive");
          result = IsDlgButtonChecked(h, kRefuse) ? TRUE : FALSE;  // a checked box keeps the page
          break;
        case PSN_APPLY:
          g_log.push_back(p + " apply " + std::to_string(n->lParam));
          result = g_apply_answer;
          // Inside the common frame the first page reports the sheet's result, as the driver's pages do.
          if (g_frame && GetWindowLongPtrW(h, DWL_USER) == 0)
            g_frame->pfnComPropSheet(g_frame->hComPropSheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(g_added), CPSUI_OK);
          break;
        case PSN_RESET: g_log.push_back(p + " reset"); break;
        case PSN_QUERYCANCEL: g_log.push_back(p + " querycancel"); break;
        case PSN_HELP: g_log.push_back(p + " help"); break;
        // Other codes are left unhandled, without touching DWL_MSGRESULT.
        default: return FALSE;
      }
      // A dialog procedure's own return value only says that the message was handled; the answer
      // to a notification travels in DWL_MSGRESULT. Codes that set no result answer 0, which for
      // PSN_QUERYCANCEL lets the cancel go on.
      SetWindowLongPtrW(h, DWL_MSGRESULT, result);
      return TRUE;
    }
    default: return FALSE;
  }
}

PROPSHEETPAGEW page_record(int index, UINT tmpl) {
  PROPSHEETPAGEW p{};
  p.dwSize = PROPSHEETPAGEW_V1_SIZE;
  p.dwFlags = PSP_HASHELP;
  p.hInstance = g_inst;
  p.pszTemplate = MAKEINTRESOURCEW(tmpl);
  p.pfnDlgProc = page_proc;
  p.lParam = index;
  return p;
}

// Opens the two-page sheet and returns what PropertySheetW answers. The flags are added to
// PSH_PROPSHEETPAGE, which makes the sheet read the pages array directly instead of page handles.
INT_PTR run_sheet(ZkResponder responder, DWORD flags = 0) {
  PROPSHEETPAGEW pages[2] = {page_record(0, kPage0), page_record(1, kPage1)};
  PROPSHEETHEADERW h{};
  h.dwSize = PROPSHEETHEADERW_V1_SIZE;
  h.dwFlags = PSH_PROPSHEETPAGE | flags;
  h.hInstance = g_inst;
  h.pszCaption = u"Printer";
  h.nPages = 2;
  h.ppsp = pages;
  // Must come before PropertySheetW: that call returns only when the sheet has closed, so a
  // responder queued later would never get to close it.
  zk_modal_expect(zk_sheet(u"Printer"), std::move(responder));
  return PropertySheetW(&h);
}

class PropertySheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module belongs to res_, which is built anew with each fixture object, so the handle has
    // to be taken again for each test.
    g_inst = res_.module;
    g_log.clear();
    g_apply_answer = PSNRET_NOERROR;
    zk_modal_set_failure_handler([this](const std::string& what) { failures_.push_back(what); });
  }
  void TearDown() override {
    // The handler captures this, so it is removed before the fixture object is destroyed.
    zk_modal_set_failure_handler(nullptr);
    // Each sheet, page and nested dialog must have been destroyed by the end of the test.
    EXPECT_EQ(zk_window_count(), 0u);
  }
  Resources res_;
  std::vector<std::string> failures_;
};

TEST_F(PropertySheet, TabSwitchApplyAndOkInOrder) {
  INT_PTR r = run_sheet([](const ZkModalCall& call) -> INT_PTR {
    HWND sheet = call.window;
    EXPECT_EQ(zk_sheet_page(sheet, 1), nullptr);  // made when first shown
    EXPECT_TRUE(zk_sheet_select(sheet, 1));
    HWND p1 = zk_sheet_page(sheet, 1);
    EXPECT_EQ(GetParent(p1), sheet);
    EXPECT_FALSE(zk_sheet_apply_enabled(sheet));
    // A nested modal dialog, answered by its own responder.
    zk_modal_expect(zk_dialog(kSubDialog), [](const ZkModalCall& c) -> INT_PTR {
      EXPECT_TRUE(zk_click_id(c.window, IDOK));
      return 0;
    });
    // The click runs the whole nested dialog before it returns, so the Apply state can be checked
    // on the next line.
    EXPECT_TRUE(zk_click_id(p1, kOpenSub));
    EXPECT_TRUE(zk_sheet_apply_enabled(sheet));  // PSM_CHANGED turned Apply on
    EXPECT_TRUE(zk_sheet_apply(sheet));
    EXPECT_FALSE(zk_sheet_apply_enabled(sheet));
    EXPECT_TRUE(zk_sheet_ok(sheet));
    return 0;
  });
  EXPECT_EQ(r, 1);
  // Switching tabs gives p0 killactive, p1 init, p1 setactive. Apply first asks the active page,
  // p1, to let go, then sends apply 0 to both pages in page order and activates p1 again. OK
  // repeats this with apply 1 but without the final setactive, as the sheet closes.
  std::vector<std::string> want = {
      "p0 init",       "p0 setactive",  "p0 killactive", "p1 init",    "p1 setactive", "sub ok",
      "sub result 1",  "p1 killactive", "p0 apply 0",    "p1 apply 0", "p1 setactive", "p1 killactive",
      "p0 apply 1",    "p1 apply 1"};
  EXPECT_EQ(g_log, want);
  EXPECT_TRUE(failures_.empty());
}

// The page lies over the tab control's body: a picture of the sheet shows the
// page's controls, also after the tab control alone repainted, and the tab
// strip above the page still shows.
TEST_F(PropertySheet, ThePageLiesOverTheTabControlsBody) {
  run_sheet([](const ZkModalCall& call) -> INT_PTR {
    HWND sheet = call.window;
    EXPECT_TRUE(zk_sheet_select(sheet, 1));
    HWND page = zk_sheet_page(sheet, 1);
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(tab, GetDlgItem(sheet, IDC_PS_TABCONTROL));
    auto pixels = [](HWND w) {
      ZkPixels px;
      EXPECT_TRUE(zk_window_pixels(w, &px));
      return px;
    };
    ShowWindow(tab, SW_HIDE);
    // Reference pictures taken with the tab control hidden: the page with nothing that could cover
    // it, and the sheet without its strip.
    const ZkPixels alone = pixels(page), bare = pixels(sheet);
    ShowWindow(tab, SW_SHOW);
    EXPECT_EQ(pixels(page).px, alone.px);
    InvalidateRect(tab, nullptr, TRUE);
    EXPECT_EQ(pixels(page).px, alone.px);
    // TCM_SETCURSEL moves the tab's selection without a TCN_SELCHANGE, so the sheet keeps showing
    // page 1 while the strip repaints. The selection is put back afterwards to match the page.
    SendMessageW(tab, TCM_SETCURSEL, 0, 0);
    EXPECT_EQ(pixels(page).px, alone.px);
    SendMessageW(tab, TCM_SETCURSEL, 1, 0);
    // The strip is there: the sheet differs from the sheet without its tab control.
    EXPECT_NE(pixels(sheet).px, bare.px);
    EXPECT_TRUE(zk_sheet_cancel(sheet));
    return 0;
  });
}

TEST_F(PropertySheet, CancelResetsOnlyCreatedPages) {
  INT_PTR r = run_sheet([](const ZkModalCall& call) -> INT_PTR {
    EXPECT_TRUE(zk_sheet_cancel(call.window));
    return 0;
  });
  EXPECT_EQ(r, 0);
  // The second page was never shown, so it has no window and hears neither querycancel nor reset.
  // Cancelling sends no killactive either.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p0 init", "p0 setactive", "p0 querycancel", "p0 reset"}));
}

TEST_F(PropertySheet, RefusalsKeepThePageAndTheSheet) {
  INT_PTR r = run_sheet([](const ZkModalCall& call) -> INT_PTR {
    HWND sheet = call.window;
    HWND p0 = zk_sheet_page(sheet, 0);
    CheckDlgButton(p0, kRefuse, BST_CHECKED);
    EXPECT_FALSE(zk_sheet_select(sheet, 1));  // PSN_KILLACTIVE answered TRUE
    EXPECT_EQ(zk_sheet_current(sheet), 0);
    CheckDlgButton(p0, kRefuse, BST_UNCHECKED);
    g_apply_answer = PSNRET_INVALID_NOCHANGEPAGE;
    EXPECT_FALSE(zk_sheet_ok(sheet));  // the page refused: still open
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(zk_sheet_help(sheet));
    g_apply_answer = PSNRET_NOERROR;
    EXPECT_TRUE(zk_sheet_ok(sheet));
    return 0;
  }, PSH_NOAPPLYNOW);
  EXPECT_EQ(r, 1);
  // The first killactive is the refused tab switch, after which p1 is not even created. The
  // refused OK gives killactive, apply 1 and then setactive, because the page stays in use. Help
  // follows, and the last two entries are the OK that succeeds.
  std::vector<std::string> want = {"p0 init",      "p0 setactive", "p0 killactive", "p0 killactive", "p0 apply 1",
                                   "p0 setactive", "p0 help",      "p0 killactive", "p0 apply 1"};
  EXPECT_EQ(g_log, want);
}

// No responder is queued for the nested dialog, so opening it reports one failure and returns -1
// at once instead of waiting. The sheet survives this and can still be cancelled.
TEST_F(PropertySheet, UnexpectedNestedDialogFails) {
  INT_PTR r = run_sheet([](const ZkModalCall& call) -> INT_PTR {
    EXPECT_TRUE(zk_sheet_select(call.window, 1));
    EXPECT_TRUE(zk_click_id(zk_sheet_page(call.window, 1), kOpenSub));
    EXPECT_TRUE(zk_sheet_cancel(call.window));
    return 0;
  });
  EXPECT_EQ(r, 0);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find("unexpected dialog 300"), std::string::npos);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "sub result -1"), g_log.end());
}


// The meaning of lp depends on the reason: the caller's own value for INIT, a header to fill in
// for GET_INFO_HEADER, a SETRESULT_INFO for SET_RESULT, and for DESTROY 1 after OK or 0 after
// Cancel.
LONG frame_callback(PROPSHEETUI_INFO* info, LPARAM lp) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      g_reasons.push_back("init " + std::to_string(lp));
      g_frame = info;
      for (int i = 0; i < 2; ++i) {
        PROPSHEETPAGEW p = page_record(i, i ? kPage1 : kPage0);
        HPROPSHEETPAGE h = CreatePropertySheetPageW(&p);
        // A zero answer means the page was not added, and the callback then gives up with -1.
        LONG_PTR added = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(h), 0);
        if (!added) return -1;
        if (i == 0) g_added = reinterpret_cast<HPROPSHEETPAGE>(added);
      }
      info->UserData = 1234;
      // This is what the caller receives if no page reports a result, as after Cancel.
      info->Result = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* hdr = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lp);
      hdr->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      hdr->pTitle = u"Printer";
      g_reasons.push_back("header");
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* sr = reinterpret_cast<SETRESULT_INFO*>(lp);
      g_reasons.push_back("result " + std::to_string(sr->Result));
      // Only the Result field reaches the caller's pResult, so the value the page reported has to
      // be copied there.
      info->Result = static_cast<ULONG_PTR>(sr->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: g_reasons.push_back("destroy " + std::to_string(lp)); return 1;
    default: return -1;
  }
}

TEST_F(PropertySheet, CommonFrameReasonsAndResult) {
  g_reasons.clear();
  // The header's title is "Printer"; PSUIHDRF_PROPTITLE makes the caption "Printer Properties",
  // and the responder has to be queued under that full caption.
  zk_modal_expect(zk_sheet(u"Printer Properties"), [](const ZkModalCall& call) -> INT_PTR {
    EXPECT_FALSE(zk_sheet_apply_enabled(call.window));  // the header asked for no Apply button
    EXPECT_TRUE(zk_sheet_ok(call.window));
    return 0;
  });
  // Neither outcome yields 99, so the check below proves that the frame wrote the value.
  DWORD result = 99;
  LONG r = zk_common_property_sheet(nullptr, frame_callback, 7, &result);
  g_frame = nullptr;
  EXPECT_EQ(r, CPSUI_OK);
  // On OK, page 0 reports CPSUI_OK while handling PSN_APPLY, which comes back to the callback as
  // "result 1". The 7 is the lParam passed in.
  EXPECT_EQ(g_reasons, (std::vector<std::string>{"init 7", "header", "result 1", "destroy 1"}));
  EXPECT_EQ(result, 1u);
}

}  // namespace

namespace {

TEST_F(PropertySheet, FrameLibraryLoadsByName) {
  std::string why;
  ASSERT_TRUE(zk_test_link_library("compstui", &why)) << why;
  HMODULE lib = LoadLibraryW(u"compstui.dll");
  ASSERT_NE(lib, nullptr);
  auto entry = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(lib, "CommonPropertySheetUIW"));
  ASSERT_NE(entry, nullptr);
  g_reasons.clear();
  zk_modal_expect(zk_sheet(u"Printer Properties"), [](const ZkModalCall& call) -> INT_PTR {
    EXPECT_TRUE(zk_sheet_cancel(call.window));
    return 0;
  });
  DWORD result = 99;
  EXPECT_EQ(entry(nullptr, frame_callback, 3, &result), CPSUI_CANCEL);
  g_frame = nullptr;
  // Cancel sends no PSN_APPLY, so no page reports a result and SET_RESULT is skipped. The result
  // stays at the 0 stored during INIT.
  EXPECT_EQ(g_reasons, (std::vector<std::string>{"init 3", "header", "destroy 0"}));
  EXPECT_EQ(result, 0u);
  FreeLibrary(lib);
}

TEST(Recorders, HelpAndShellCallsAreOnlyRecorded) {
  TempSysroot root;
  EXPECT_TRUE(WinHelpW(nullptr, u"qrvtwj.hlp", HELP_CONTEXT, 8040));
  zk_help_set_answer(FALSE);
  EXPECT_FALSE(WinHelpW(nullptr, u"qrvtwj.hlp", HELP_QUIT, 0));
  auto help = zk_help_calls();
  // The call answered with FALSE is recorded as well.
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].file, u"qrvtwj.hlp");
  EXPECT_EQ(help[0].data, 8040u);
  EXPECT_EQ(help[1].command, HELP_QUIT);
  HINSTANCE r = ShellExecuteW(nullptr, u"open", u"http://printer.example/", u"", u"", SW_SHOW);
  // ShellExecuteW signals success with a value above 32, not with a real instance handle.
  EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
  ASSERT_EQ(zk_shell_calls().size(), 1u);
  EXPECT_EQ(zk_shell_calls()[0].verb, u"open");
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  SetCursor(wait);
  // The history holds resource numbers rather than handles; IDC_WAIT is 32514.
  EXPECT_EQ(zk_cursor_history(), std::vector<UINT>{32514});
}

}  // namespace
