/*
 * Tests dialogs end to end without a user: a template is built to bytes, stored in a temporary
 * resource file, loaded as a module and run through DialogBoxParamW. The dialog procedure writes
 * what it receives to g_log, while a responder registered beforehand with zk_modal_expect acts on
 * the open dialog and checks it. Further tests cover shared icons, painting, dialog units, the job
 * owner tool and message boxes. Responders must be registered before the modal call, since that
 * call runs them before it returns.
 */
#include "platform/window/dialog_template.h"
#include "platform/window/driver.h"
#include "platform/window/jobowner.h"

#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/testing/modal_script.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr UINT kDialog = 100;
constexpr int kEdit = 1001, kCheck = 1002, kCombo = 1003, kList = 1004, kIcon = 1005, kSpin = 1006, kTree = 1007,
              kLabel = 1008;

// Adds WS_VISIBLE to every item and leaves the extended style at 0.
ZkDialogItem item(int id, const char16_t* cls, const char16_t* text, DWORD style, short x, short y, short cx, short cy) {
  return ZkDialogItem{id, style | WS_VISIBLE, 0, x, y, cx, cy, cls, text};
}

// The template has no WS_VISIBLE of its own; DialogBoxParamW shows the window regardless. Item
// order is also the order of creation and of tabbing.
ZkDialogTemplate test_dialog() {
  ZkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 220, t.cy = 140;
  t.point_size = 8;
  t.font = u"MS Shell Dlg";
  t.title = u"Test dialog";
  t.items = {
      item(kLabel, u"STATIC", u"&Name:", SS_LEFT, 7, 9, 40, 8),
      item(kEdit, u"EDIT", u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 100, 14),
      item(kCheck, u"BUTTON", u"Staple", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 80, 10),
      item(kCombo, u"COMBOBOX", u"", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP | WS_VSCROLL, 7, 40, 100, 60),
      item(kList, u"LISTBOX", u"", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER, 7, 58, 100, 40),
      item(kIcon, u"STATIC", u"#252", SS_ICON, 120, 26, 20, 20),
      item(kSpin, UPDOWN_CLASSW, u"", UDS_SETBUDDYINT | UDS_AUTOBUDDY, 150, 7, 10, 14),
      item(kTree, WC_TREEVIEWW, u"", TVS_HASBUTTONS, 120, 58, 90, 40),
      item(IDOK, u"BUTTON", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 118, 50, 14),
      item(IDCANCEL, u"BUTTON", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 163, 118, 50, 14),
  };
  return t;
}

// A resource file with the test dialog and icon 252, loaded as a data-file module.
struct Resources {
  // Declared before the module and therefore destroyed after it; the destructor body frees the
  // module first, while its file still exists.
  TempSysroot root;
  HMODULE module = nullptr;
  Resources() {
    std::vector<ZkResEntry> entries;
    entries.push_back(ZkResEntry{ZK_RT_DIALOG, kDialog, zk_dialog_template_build(test_dialog())});
    entries.push_back(ZkResEntry{ZK_RT_ICON, 252, zk_placeholder_icon(252)});
    auto bytes = zk_res_build({{1, u"one"}}, entries);
    std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ui_test.qrs";
    root.write_file(path, std::string(bytes.begin(), bytes.end()));
    // May be null on failure, so tests that depend on it assert it first.
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Resources() {
    if (module) FreeLibrary(module);
  }
};

// Shared by all runs of CALLBACK_dialog. A test that reads it has to clear it first, as other
// tests leave their lines behind.
std::vector<std::string> g_log;

// Logs one line per message of interest, such as "command 1002 0" for control ID and notification
// code; the tests compare these lines exactly.
INT_PTR CALLBACK_dialog(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_log.push_back("init " + std::to_string(lp));
      HWND combo = GetDlgItem(h, kCombo);
      for (const char16_t* s : {u"Letter", u"A4", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      HWND list = GetDlgItem(h, kList);
      for (const char16_t* s : {u"Tray 1", u"Tray 2"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      // The range comes before the position, so that 1 is set within the limits 1 to 999. One step
      // up from there gives the 2 that the test looks for.
      SendDlgItemMessageW(h, kSpin, UDM_SETRANGE32, 1, 999);
      SendDlgItemMessageW(h, kSpin, UDM_SETPOS32, 0, 1);
      return TRUE;
    }
    case WM_MEASUREITEM:
      g_log.push_back("measure " + std::to_string(wp));
      reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = 26;
      return TRUE;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush((dis->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(static_cast<DWORD>(wp)), code = HIWORD(static_cast<DWORD>(wp));
      g_log.push_back("command " + std::to_string(id) + " " + std::to_string(code));
      // The button's ID becomes the result of DialogBoxParamW.
      if (id == IDOK || id == IDCANCEL) EndDialog(h, id);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      g_log.push_back("notify " + std::to_string(static_cast<int>(hdr->code)));
      if (hdr->code == 77) {  // answered through the result slot
        SetWindowLongPtrW(h, DWL_MSGRESULT, 5);
        return TRUE;
      }
      if (hdr->code == 78) {  // a result set but not claimed does not count
        SetWindowLongPtrW(h, DWL_MSGRESULT, 7);
        return FALSE;
      }
      return FALSE;
    }
    // The low word is the scroll code and the high word the position, so "vscroll 4 2" is
    // SB_THUMBPOSITION at 2.
    case WM_VSCROLL: g_log.push_back("vscroll " + std::to_string(LOWORD(static_cast<DWORD>(wp))) + " " + std::to_string(HIWORD(static_cast<DWORD>(wp)))); return TRUE;
    default: return FALSE;
  }
}

std::u16string class_of(HWND h) {
  WCHAR buf[64];
  GetClassNameW(h, buf, 64);
  return buf;
}

bool logged(const std::string& line) { return std::find(g_log.begin(), g_log.end(), line) != g_log.end(); }
// A line that was not logged gives g_log.size(), so an EXPECT_LT with that line on the left fails.
size_t index_of(const std::string& line) { return static_cast<size_t>(std::find(g_log.begin(), g_log.end(), line) - g_log.begin()); }

// Each load of a module's icon gives the one shared icon (a display update
// that loads it again leaks nothing), and DestroyIcon leaves it for the others.
TEST(Dialog, LoadedIconsAreSharedPerModuleAndName) {
  Resources res;
  ASSERT_NE(res.module, nullptr);
  HICON first = LoadIconW(res.module, MAKEINTRESOURCEW(252));
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LoadIconW(res.module, MAKEINTRESOURCEW(252)), first);
  // DestroyIcon reports success on a shared icon, yet the handle must still work, which
  // GetIconInfo shows next.
  EXPECT_TRUE(DestroyIcon(first));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(first, &info));
  EXPECT_NE(info.hbmColor, nullptr);
  // GetIconInfo hands out new bitmaps that belong to the caller, so both are deleted here.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(LoadIconW(res.module, MAKEINTRESOURCEW(252)), first);
  EXPECT_EQ(LoadIconW(nullptr, IDI_APPLICATION), LoadIconW(nullptr, IDI_APPLICATION));
  // The file has icon 252 only, so a number it lacks gives null rather than some default icon.
  EXPECT_EQ(LoadIconW(res.module, MAKEINTRESOURCEW(253)), nullptr);
  // A copy is the caller's own.
  HICON copy = CopyIcon(first);
  EXPECT_NE(copy, first);
  EXPECT_TRUE(DestroyIcon(copy));
  // Unlike the shared icon, the copy is really gone after DestroyIcon.
  EXPECT_FALSE(GetIconInfo(copy, &info));
}

// A module's shared icons end with its last FreeLibrary, so a module that
// gets the freed handle later cannot be handed them.
TEST(Dialog, AModulesSharedIconsEndWithItsLastFreeLibrary) {
  // Kept outside the inner block so that the handle can be tried after Resources has released the
  // module.
  HICON icon = nullptr;
  {
    Resources res;
    ASSERT_NE(res.module, nullptr);
    icon = LoadIconW(res.module, MAKEINTRESOURCEW(252));
    ASSERT_NE(icon, nullptr);
    // A second reference keeps the module, and its icon, loaded.
    WCHAR path[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(res.module, path, MAX_PATH), 0u);
    HMODULE again = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Loading the same path again gives the same handle and only adds a reference, so the
    // FreeLibrary below must not end the icon.
    ASSERT_EQ(again, res.module);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_EQ(LoadIconW(res.module, MAKEINTRESOURCEW(252)), icon);
  }
  ICONINFO info{};
  // The block's end freed the last reference, and the old handle must be dead with it.
  EXPECT_FALSE(GetIconInfo(icon, &info));
  // The same file loaded anew has its icon again.
  Resources later;
  HICON fresh = LoadIconW(later.module, MAKEINTRESOURCEW(252));
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(GetIconInfo(fresh, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// The responder is registered first and runs inside DialogBoxParamW further down. What it does to
// the controls reaches CALLBACK_dialog as messages, and the log is checked both inside the
// responder and after the dialog has closed.
TEST(Dialog, RunsHeadlessFromATemplate) {
  Resources res;
  ASSERT_NE(res.module, nullptr);
  g_log.clear();
  std::vector<std::string> failures;
  // Collects failures of the modal script in a local list, so that the test can require that there
  // were none.
  zk_modal_set_failure_handler([&](const std::string& what) { failures.push_back(what); });
  zk_modal_expect(zk_dialog(kDialog), [&](const ZkModalCall& call) -> INT_PTR {
    HWND d = call.window;
    EXPECT_EQ(call.caption, u"Test dialog");
    // Controls with their IDs, classes and styles.
    struct Want {
      int id;
      const char16_t* cls;
      DWORD style;
    } wants[] = {{kEdit, u"EDIT", ES_AUTOHSCROLL}, {kCheck, u"BUTTON", BS_AUTOCHECKBOX},
                 {kCombo, u"COMBOBOX", CBS_SORT}, {kList, u"LISTBOX", LBS_OWNERDRAWFIXED},
                 {kIcon, u"STATIC", SS_ICON}, {kSpin, UPDOWN_CLASSW, UDS_SETBUDDYINT},
                 {kTree, WC_TREEVIEWW, TVS_HASBUTTONS}, {IDOK, u"BUTTON", BS_DEFPUSHBUTTON}};
    for (const Want& w : wants) {
      HWND c = GetDlgItem(d, w.id);
      EXPECT_NE(c, nullptr) << w.id;
      // ASSERT_NE cannot be used here, because it returns without a value and this lambda returns
      // INT_PTR; a missing control is skipped by hand.
      if (!c) continue;
      EXPECT_EQ(class_of(c), std::u16string(w.cls));
      EXPECT_EQ(GetDlgCtrlID(c), w.id);
      DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
      // Compares only the wanted bits, since the controls carry others such as WS_VISIBLE and
      // WS_TABSTOP.
      EXPECT_EQ(style & w.style, w.style) << w.id;
      EXPECT_TRUE(style & WS_CHILD);
      EXPECT_EQ(GetParent(c), d);
    }
    RECT r;
    GetWindowRect(GetDlgItem(d, kEdit), &r);
    // The edit's edges at 50 and 150 units become 75 and 225 pixels.
    EXPECT_EQ(r.right - r.left, 150);  // 100 dialog units at 6 pixels per 4 units
    // Shows that the text "#252" was taken as a resource number and that its icon reached the
    // static control.
    EXPECT_NE(SendDlgItemMessageW(d, kIcon, STM_GETICON, 0, 0), 0);
    // Typing, then a click elsewhere: the edit loses the focus before the click.
    EXPECT_TRUE(zk_type(GetDlgItem(d, kEdit), u"ab"));
    EXPECT_TRUE(zk_click_id(d, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_CHECKED);
    // Each line holds the control ID and the code: 512 from the edit has to come before 0 from the
    // check box.
    EXPECT_LT(index_of("command 1001 512"), index_of("command 1002 0"));  // EN_KILLFOCUS, then BN_CLICKED
    WCHAR text[16];
    GetDlgItemTextW(d, kEdit, text, 16);
    EXPECT_EQ(std::u16string(text), u"ab");
    // The sorted combo box lists A4, Legal, Letter; picking a line raises the selection notifications.
    HWND combo = GetDlgItem(d, kCombo);
    WCHAR line[16];
    SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(std::u16string(line), u"A4");
    EXPECT_TRUE(zk_select(combo, 2));
    EXPECT_TRUE(logged("command 1003 1"));  // CBN_SELCHANGE
    EXPECT_TRUE(logged("command 1003 9"));  // CBN_SELENDOK
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    // The spin control moves its buddy and tells the dialog.
    EXPECT_TRUE(zk_spin(GetDlgItem(d, kSpin), 1));
    EXPECT_TRUE(logged("vscroll 4 2"));
    // WM_NOTIFY results reach the sender only through DWL_MSGRESULT of a TRUE answer.
    NMHDR hdr{GetDlgItem(d, kTree), static_cast<UINT_PTR>(kTree), 77};
    // The procedure answers code 77 with TRUE after storing 5 in the slot, so DefDlgProcW returns
    // 5.
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, kTree, reinterpret_cast<LPARAM>(&hdr)), 5);
    hdr.code = 78;
    // For code 78 the slot holds 7 but the answer is FALSE, so the default handling supplies the
    // 0.
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, kTree, reinterpret_cast<LPARAM>(&hdr)), 0);
    // Tree-view notifications flow as WM_NOTIFY too.
    TVINSERTSTRUCTW ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(u"Favourite");
    auto node = reinterpret_cast<HTREEITEM>(SendDlgItemMessageW(d, kTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    EXPECT_TRUE(zk_tree_select(GetDlgItem(d, kTree), node));
    EXPECT_TRUE(logged("notify " + std::to_string(static_cast<int>(TVN_SELCHANGEDW))));
    // The click arrives as WM_COMMAND and the procedure calls EndDialog with IDOK. That call sets
    // the dialog's result; the 0 returned below does not.
    EXPECT_TRUE(zk_click_id(d, IDOK));
    return 0;
  });
  // The last argument arrives as lParam of WM_INITDIALOG and is logged as "init 42".
  INT_PTR r = DialogBoxParamW(res.module, MAKEINTRESOURCEW(kDialog), nullptr, CALLBACK_dialog, 42);
  EXPECT_EQ(r, IDOK);
  EXPECT_TRUE(failures.empty());
  ASSERT_FALSE(g_log.empty());
  // The owner-drawn list asks for its item height while the dialog is being made, before WM_INITDIALOG.
  EXPECT_LT(index_of("measure 1004"), index_of("init 42"));
  // No expectation may be left unused, and no window may outlive the modal call.
  EXPECT_EQ(zk_modal_pending(), 0u);
  EXPECT_EQ(zk_window_count(), 0u);
  // The handler holds a reference to the local list, so it has to be removed before the test
  // returns.
  zk_modal_set_failure_handler(nullptr);
}

// Each wrong call must add exactly one entry to failures, so the expected sizes 1, 2 and 3 build
// on each other and the order of the steps matters.
TEST(Dialog, UnexpectedModalCallsFail) {
  Resources res;
  std::vector<std::string> failures;
  zk_modal_set_failure_handler([&](const std::string& what) { failures.push_back(what); });
  // Nothing is registered, so no responder ends the dialog and the result stays at -1.
  EXPECT_EQ(DialogBoxParamW(res.module, MAKEINTRESOURCEW(kDialog), nullptr, CALLBACK_dialog, 0), -1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected dialog 100"), std::string::npos);
  // A responder that leaves the dialog open fails too.
  zk_modal_expect(zk_dialog(kDialog), zk_answer(0));
  EXPECT_EQ(DialogBoxParamW(res.module, MAKEINTRESOURCEW(kDialog), nullptr, CALLBACK_dialog, 0), -1);
  EXPECT_EQ(failures.size(), 2u);
  OPENFILENAMEW ofn{};
  WCHAR file[261] = {};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 261;
  // The common file dialog goes through the same script: without an expectation it fails, reports
  // an error code and adds the third failure.
  EXPECT_FALSE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  EXPECT_EQ(failures.size(), 3u);
  zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(u"C:\\Color\\monitor.icm"));
  EXPECT_TRUE(GetOpenFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), u"C:\\Color\\monitor.icm");
  // "C:\Color\" is 9 characters long, so the file name starts at index 9.
  EXPECT_EQ(ofn.nFileOffset, 9);
  zk_modal_set_failure_handler(nullptr);
  EXPECT_EQ(zk_window_count(), 0u);
}

// Draws the dialog into a pixel buffer from inside the responder, while its window still exists,
// and samples that buffer at the places of the controls.
TEST(Dialog, PaintedDialogShowsItsControlsAndTexts) {
  Resources res;
  zk_modal_expect(zk_dialog(kDialog), [&](const ZkModalCall& call) -> INT_PTR {
    HWND d = call.window;
    SetDlgItemTextW(d, kEdit, u"Sample");
    CheckDlgButton(d, kCheck, BST_CHECKED);
    ZkPixels px;
    EXPECT_TRUE(zk_window_pixels(d, &px));
    RECT dr;
    GetWindowRect(d, &dr);
    // The buffer covers the whole window with its frame, so screen coordinates become buffer
    // coordinates by subtracting the window's left and top.
    EXPECT_EQ(px.width, dr.right - dr.left);
    // Inside a control's rectangle: some pixels of its text or frame differ from the dialog face.
    auto inked = [&](int id) {
      RECT r;
      GetWindowRect(GetDlgItem(d, id), &r);
      int n = 0;
      for (int y = r.top - dr.top; y < r.bottom - dr.top; ++y)
        for (int x = r.left - dr.left; x < r.right - dr.left; ++x)
          if (px.at(x, y) == RGB(0, 0, 0)) ++n;
      return n;
    };
    for (int id : {kLabel, kEdit, kCheck, IDOK, IDCANCEL}) EXPECT_GT(inked(id), 10) << id;
    // The icon placeholder shows its own colour.
    RECT ir;
    GetWindowRect(GetDlgItem(d, kIcon), &ir);
    // The icon's static is 20 units wide, or 30 pixels at 96 dpi, so a point 16 pixels in from its
    // corner lies inside it.
    EXPECT_EQ(px.at(ir.left - dr.left + 16, ir.top - dr.top + 16), zk_placeholder_colour(252));
    // Uses the temporary directory when ZK_BUILD_DIR is not set, so the picture can be written
    // either way.
    std::string dir = std::getenv("ZK_BUILD_DIR") ? std::getenv("ZK_BUILD_DIR") : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(dir + "/pictures");
    std::string why;
    EXPECT_TRUE(zk_window_save_png(d, dir + "/pictures/test_dialog.png", &why)) << why;
    // Ends the dialog directly, without a button click; IDCANCEL then comes back from
    // DialogBoxParamW below.
    EndDialog(d, IDCANCEL);
    return 0;
  });
  EXPECT_EQ(DialogBoxParamW(res.module, MAKEINTRESOURCEW(kDialog), nullptr, CALLBACK_dialog, 0), IDCANCEL);
}

// At 96 dpi the units are 6 by 13, so x 40 becomes 40 * 6 / 4 = 60 and y 16 becomes 16 * 13 / 8 =
// 26. At 144 dpi they are 9 by 20, the height being rounded up from 19.5.
TEST(Dialog, MapDialogRectUsesFixedBaseUnits) {
  HWND w = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  RECT r{4, 8, 40, 16};
  ASSERT_TRUE(MapDialogRect(w, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 26);
  zk_gdi_set_dpi(144);
  RECT s{4, 8, 4, 8};
  MapDialogRect(w, &s);
  EXPECT_EQ(s.left, 9);
  EXPECT_EQ(s.top, 20);
  // The dpi is global state, so it is put back for the tests that follow.
  zk_gdi_set_dpi(96);
  DestroyWindow(w);
}

}  // namespace

namespace {

TEST(JobOwnerTool, ScriptedToolAnswersThroughTheComFactory) {
  TempSysroot root;
  zk_jobowner_install({"UserID=alice", "AccountID=42", "Password=pw"});
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IDrvJobOwnerTool* tool = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CJobOwnerTool, nullptr, CLSCTX_INPROC_SERVER, IID_IDrvJobOwnerTool,
                             reinterpret_cast<void**>(&tool)),
            S_OK);
  // The items are separated by zeros, and the literal's own terminator adds the second zero that
  // ends the list.
  EXPECT_EQ(tool->DefineInputItem("UserID", "0-9\0User\0Your user ID\0"), S_OK);
  char out[1024];
  EXPECT_GE(tool->ShowInput(nullptr, "UserID\0AccountID\0Password\0", out, sizeof out), 0);
  EXPECT_STREQ(out, "UserID=alice");
  // "UserID=alice" takes 12 characters and a zero, so the next answer starts at offset 13.
  EXPECT_STREQ(out + 13, "AccountID=42");
  tool->Release();
  auto calls = zk_jobowner_calls();
  ASSERT_EQ(calls.size(), 2u);
  // The recorded arguments are the item name followed by the strings of the zero-separated list.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"UserID", "0-9", "User", "Your user ID"}));
  EXPECT_EQ(calls[1].output_size, 1024u);
  // Installing again with a failing result makes ShowInput report an error, which the test sees as
  // a negative value.
  zk_jobowner_install({}, E_FAIL);
  ASSERT_EQ(CoCreateInstance(CLSID_CJobOwnerTool, nullptr, CLSCTX_INPROC_SERVER, IID_IDrvJobOwnerTool,
                             reinterpret_cast<void**>(&tool)),
            S_OK);
  EXPECT_LT(tool->ShowInput(nullptr, "UserID\0", out, sizeof out), 0);
  tool->Release();
  // Comes after both tools have been released, since COM objects must not be used once COM is shut
  // down.
  CoUninitialize();
}

}  // namespace

namespace {

TEST(ModalScript, MessageBoxesAreOneResponderOfTheScript) {
  TempSysroot root;
  {
    // The script object lives only for this block; the boxes after it are answered by
    // zk_msgbox_script instead.
    ZkModalScript script;
    zk_modal_expect(zk_message_box(u"Printer"), [](const ZkModalCall& call) -> INT_PTR {
      EXPECT_EQ(call.text, u"Staple and punch cannot be combined.");
      EXPECT_EQ(call.type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OKCANCEL));
      return IDCANCEL;
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Staple and punch cannot be combined.", u"Printer", MB_ICONEXCLAMATION | MB_OKCANCEL),
              IDCANCEL);
    // A box answered by a responder is still listed among the message-box calls, with the answer
    // it got.
    ASSERT_EQ(zk_msgbox_calls().size(), 1u);
    EXPECT_EQ(zk_msgbox_calls()[0].answer, IDCANCEL);
  }
  // Without a strict script a box nobody expected takes the message-box script's answer.
  zk_msgbox_script({IDNO});
  EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite?", u"Printer", MB_YESNO), IDNO);
  // The list held a single answer, which the first box used up; a further MB_YESNO box gets IDYES.
  EXPECT_EQ(MessageBoxW(nullptr, u"Overwrite?", u"Printer", MB_YESNO), IDYES);
}

}  // namespace
