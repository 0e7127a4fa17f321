/*
 * Drives edit, list, combo, scroll, trackbar, tooltip, static and button windows through the Win32
 * message API and checks what they store, draw and report. Each test builds a Parent, a real popup
 * window whose construction empties the shared log; controls created under it send their
 * notifications to parent_proc, which turns them into strings. The zk_ helpers stand in for the
 * user's keys, clicks and drags, or read back state such as pixels and tooltip entries. Because
 * the log is compared as text and often in full, the order of actions inside a test matters.
 */
#include "platform/window/controls.h"

#include "platform/base/unicode.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notifications in order of arrival, each as a kind followed by the low and high words of wParam
// in decimal. For a command these are the control id and the notification code, so "command 10
// 1281" is control 10 sending 0x0501.
std::vector<std::string> g_log;
// What parent_proc replies to WM_VKEYTOITEM: -1 leaves the key to the list box, -2 tells it to do
// nothing more. Parent does not reset this, so a test that changes it must put -1 back.
LRESULT g_vkey_answer = -1;

LRESULT parent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      g_log.push_back("command " + std::to_string(LOWORD(static_cast<DWORD>(wp))) + " " +
                      std::to_string(HIWORD(static_cast<DWORD>(wp))));
      return 0;
    case WM_VKEYTOITEM:
      g_log.push_back("vkey " + std::to_string(LOWORD(static_cast<DWORD>(wp))) + " " +
                      std::to_string(HIWORD(static_cast<DWORD>(wp))));
      return g_vkey_answer;
    // For scroll messages the low word is the scroll code and the high word the thumb position,
    // which carries a value only for the thumb codes.
    case WM_HSCROLL:
    case WM_VSCROLL:
      g_log.push_back(std::string(msg == WM_HSCROLL ? "hscroll " : "vscroll ") +
                      std::to_string(LOWORD(static_cast<DWORD>(wp))) + " " + std::to_string(HIWORD(static_cast<DWORD>(wp))));
      return 0;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

struct Parent {
  // Declared before h, so it is set up before the window is created and torn down only after the
  // destructor has destroyed that window.
  TempSysroot root;
  HWND h = nullptr;
  Parent() {
    g_log.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = u"ZkTestParent";
    RegisterClassW(&wc);
    h = CreateWindowExW(0, u"ZkTestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  }
  // For a child window the menu argument carries the control id, which is what later appears in
  // the log. Every control made here sits at (10, 10), so two children of one parent overlap.
  HWND child(const char16_t* cls, DWORD style, int id, int w = 100, int h_px = 20) {
    return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h_px, h,
                           reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
  }
  ~Parent() { DestroyWindow(h); }
};

// Reads at most 63 characters plus the terminator; longer text comes back cut.
std::u16string text_of(HWND h) {
  WCHAR buf[64];
  GetWindowTextW(h, buf, 64);
  return buf;
}

TEST(EditControl, LimitReadOnlyNumberAndUndo) {
  Parent p;
  HWND e = p.child(u"EDIT", ES_AUTOHSCROLL, 10);
  SendMessageW(e, EM_LIMITTEXT, 3, 0);
  EXPECT_TRUE(zk_type(e, u"abcd"));
  EXPECT_EQ(text_of(e), u"abc");  // the fourth character did not fit
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "command 10 1281"), g_log.end());  // EN_MAXTEXT
  // WM_SETTEXT is not held to the limit and also reports a change.
  g_log.clear();
  SetWindowTextW(e, u"longer");
  EXPECT_EQ(text_of(e), u"longer");
  EXPECT_EQ(g_log, (std::vector<std::string>{"command 10 1024", "command 10 768"}));  // EN_UPDATE, EN_CHANGE
  EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
  // A limit of 0 lifts the earlier limit of 3. Selecting from 0 to -1 takes in the whole text, so
  // the typing below replaces "longer" instead of adding to it.
  SendMessageW(e, EM_LIMITTEXT, 0, 0);
  SendMessageW(e, EM_SETSEL, 0, -1);
  zk_type(e, u"xy");
  EXPECT_EQ(text_of(e), u"xy");
  // One undo takes back both typed characters and restores the replaced selection, so a run of
  // typing counts as a single step.
  EXPECT_TRUE(SendMessageW(e, EM_UNDO, 0, 0));
  EXPECT_EQ(text_of(e), u"longer");
  // An undo can itself be undone, so the buffer has to be emptied before the next EM_UNDO can be
  // expected to fail.
  SendMessageW(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(e, EM_UNDO, 0, 0));
  SendMessageW(e, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(e, GWL_STYLE) & ES_READONLY);
  zk_type(e, u"z");
  EXPECT_EQ(text_of(e), u"longer");
  HWND n = p.child(u"EDIT", ES_NUMBER, 11);
  zk_type(n, u"1a2");
  EXPECT_EQ(text_of(n), u"12");
  SendMessageW(n, EM_SETPASSWORDCHAR, u'*', 0);
  EXPECT_EQ(SendMessageW(n, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(text_of(n), u"12");  // the mask is for the screen only
}

TEST(ListControls, SortedItemsDataAndKeys) {
  Parent p;
  HWND lb = p.child(u"LISTBOX", LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT, 20, 100, 100);
  // Added out of order on purpose: LBS_SORT gives Bypass 0, Tray 1 1 and Tray 2 2, and the indexes
  // used below rely on that.
  for (const char16_t* s : {u"Tray 2", u"Bypass", u"Tray 1"}) SendMessageW(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  WCHAR line[32];
  SendMessageW(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::u16string(line), u"Bypass");
  EXPECT_EQ(SendMessageW(lb, LB_SETITEMDATA, 2, 0x1234), TRUE);
  EXPECT_EQ(SendMessageW(lb, LB_GETITEMDATA, 2, 0), 0x1234);
  // The search ignores case, and a start of -1 makes it begin at the first item.
  EXPECT_EQ(SendMessageW(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"tray 1")), 1);
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, 7, 0), LB_ERR);
  // Index -1 clears the selection and returns LB_ERR even though it succeeds, so the result looks
  // the same as for the out-of-range 7; LB_GETCURSEL tells that the selection is gone.
  EXPECT_EQ(SendMessageW(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), -1);
  g_log.clear();
  EXPECT_TRUE(zk_select(lb, 1));
  EXPECT_TRUE(zk_key(lb, VK_DOWN));  // the parent answers -1: the list moves itself
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 2);
  g_vkey_answer = -2;  // handled by the parent: the list stays
  EXPECT_TRUE(zk_key(lb, VK_UP));
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 2);
  g_vkey_answer = -1;
  // The first VK_DOWN reports caret 1 and is followed by a selection change to 2. VK_UP then
  // reports caret 2 with no change after it, because the parent answered -2.
  std::vector<std::string> want = {"command 20 4", "command 20 1", "vkey 40 1", "command 20 1", "vkey 38 2"};
  EXPECT_EQ(g_log, want);  // LBN_SETFOCUS, LBN_SELCHANGE, then the keys with the caret
  EXPECT_TRUE(zk_double_click(lb, 0));
  EXPECT_EQ(g_log.back(), "command 20 2");  // LBN_DBLCLK
  int stops[2] = {40, 80};
  SendMessageW(lb, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  EXPECT_EQ(zk_listbox_tabstops(lb), (std::vector<int>{40, 80}));
  // An editable combo box: typing reaches its edit field and comes back as the combo's notifications.
  HWND cb = p.child(u"COMBOBOX", CBS_DROPDOWN, 21, 100, 80);
  SendMessageW(cb, CB_LIMITTEXT, 4, 0);
  g_log.clear();
  EXPECT_TRUE(zk_type(cb, u"12345"));
  EXPECT_EQ(text_of(cb), u"1234");
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "command 20 5");  // the list box lost the focus (LBN_KILLFOCUS) ...
  EXPECT_EQ(g_log[1], "command 21 3");  // ... to the combo box (CBN_SETFOCUS)
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "command 21 5"), g_log.end());  // CBN_EDITCHANGE
  zk_focus(lb);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "command 21 4"), g_log.end());  // CBN_KILLFOCUS
}

TEST(CommonControls, ScrollTrackAndTooltips) {
  Parent p;
  HWND sb = p.child(u"SCROLLBAR", SBS_HORZ, 30);
  SetScrollRange(sb, SB_CTL, -5, 5, FALSE);
  // 9 lies beyond the range of -5 to 5, so the position is held at 5.
  SetScrollPos(sb, SB_CTL, 9, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 5);
  EXPECT_TRUE(zk_scroll(sb, SB_PAGEUP));
  HWND tb = p.child(TRACKBAR_CLASSW, 0, 31);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  EXPECT_TRUE(zk_slide(tb, 12));
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 10);
  // The first entry is the scroll bar's page-up. The slide to 12 is held at the trackbar's maximum
  // of 10 and gives three: thumb tracking (5) and thumb position (4), both with 10, then end of
  // scroll (8) with no position.
  EXPECT_EQ(g_log, (std::vector<std::string>{"hscroll 2 0", "hscroll 5 10", "hscroll 4 10", "hscroll 8 0"}));
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, p.h, nullptr, nullptr, nullptr);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 256);
  TOOLINFOW ti{};
  ti.cbSize = 40;  // a 32-bit build's size is too short here
  ti.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  ti.hwnd = p.h;
  ti.uId = reinterpret_cast<UINT_PTR>(sb);
  ti.lpszText = const_cast<LPWSTR>(u"Position");
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  // The V1 size ends after lpszText. With 8-byte pointers that is 4 + 4 + 8 + 8 + 16 + 8 + 8 = 56
  // bytes, against the 40 refused above.
  ti.cbSize = TTTOOLINFOW_V1_SIZE;
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  ti.lpszText = const_cast<LPWSTR>(u"New text");
  // The tool is found by hwnd and uId, so the same structure with new text changes the existing
  // entry; the list must still hold one tool.
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  auto tools = zk_tooltip_tools(tip);
  ASSERT_EQ(tools.size(), 1u);
  EXPECT_EQ(tools[0].text, u"New text");
  EXPECT_EQ(tools[0].flags, TTF_SUBCLASS | TTF_IDISHWND);
  EXPECT_EQ(zk_tooltip_max_width(tip), 256);
  DestroyWindow(p.h);
  // Keeps Parent's destructor from using the handle of a window that is already destroyed.
  p.h = nullptr;
  EXPECT_FALSE(IsWindow(tip));  // owned windows go with their owner
}

// A replacement procedure that paints and then hands WM_PAINT on to the
// procedure it replaced keeps its picture: nothing is left for the second
// BeginPaint of the same paint.
TEST(Windows, APaintHandedOnAfterBeginPaintDrawsNothingMore) {
  Parent p;
  HWND s = p.child(u"STATIC", SS_BITMAP, 42, 40, 20);
  // Static because the lambda must convert to a plain function pointer and so cannot capture; it
  // reaches the replaced procedure through this variable.
  static WNDPROC previous = nullptr;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(s, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT) {
          PAINTSTRUCT ps;
          HDC dc = BeginPaint(h, &ps);
          RECT r{0, 0, 40, 20};
          HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
          FillRect(dc, &r, red);
          DeleteObject(red);
          EndPaint(h, &ps);
        }
        return CallWindowProcW(previous, h, m, w, l);
      })));
  InvalidateRect(s, nullptr, TRUE);
  ZkPixels px;
  ASSERT_TRUE(zk_window_pixels(s, &px));
  EXPECT_EQ(px.at(20, 10), RGB(255, 0, 0));
  // Outside a paint the procedure it replaced still paints in full.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s, &ps);
  EXPECT_EQ(ps.rcPaint.right, 40);
  EndPaint(s, &ps);
  (void)dc;
}

TEST(Windows, SubclassingPropertiesAndClassStyle) {
  Parent p;
  HWND s = p.child(u"STATIC", SS_BITMAP | SS_CENTERIMAGE, 40);
  static WNDPROC previous = nullptr;
  static int painted = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(s, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(
                                                                               +[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                                                                 if (m == WM_PAINT) ++painted;
                                                                                 return CallWindowProcW(previous, h, m, w, l);
                                                                               })));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(SetWindowLongW(s, GWL_WNDPROC, 0), 0);  // a procedure does not fit 32 bits
  // A paint counted after the refused call above shows that the replacement procedure is still
  // installed.
  InvalidateRect(s, nullptr, FALSE);
  zk_pump();
  EXPECT_GE(painted, 1);
  int table = 7;
  EXPECT_TRUE(SetPropW(s, u"KVT_BITMAPTBL", &table));
  // Property names ignore case. Only the pointer is stored, so the same address comes back and
  // removing the property frees nothing.
  EXPECT_EQ(GetPropW(s, u"kvt_bitmaptbl"), &table);
  EXPECT_EQ(RemovePropW(s, u"KVT_BITMAPTBL"), &table);
  EXPECT_EQ(GetPropW(s, u"KVT_BITMAPTBL"), nullptr);
  DWORD style = GetClassLongW(s, GCL_STYLE);
  EXPECT_TRUE(style & CS_DBLCLKS);
  SetClassLongW(s, GCL_STYLE, static_cast<LONG>(style & ~CS_DBLCLKS));
  HWND other = p.child(u"STATIC", 0, 41);
  EXPECT_FALSE(GetClassLongW(other, GCL_STYLE) & CS_DBLCLKS);  // the class is shared
  // Puts the style back, since the change applies to the whole STATIC class and not just to this
  // window.
  SetClassLongW(s, GCL_STYLE, static_cast<LONG>(style));
  POINT pt{15, 15};
  // Both statics cover x 10 to 109 and y 10 to 29, so the point hits both; the one created first
  // lies on top and is returned.
  EXPECT_EQ(ChildWindowFromPoint(p.h, pt), s);
  POINT out{500, 500};
  EXPECT_EQ(ChildWindowFromPoint(p.h, out), nullptr);
}

}  // namespace

namespace {

// A group box draws its frame and label only: the buttons inside it show in a
// full repaint whichever lies on top, and its inside keeps the parent's colour.
TEST(Buttons, AGroupBoxLeavesItsInsideAlone) {
  // Creation order decides which sibling lies on top, so both orders are tried, each under a fresh
  // parent.
  for (bool boxFirst : {true, false}) {
    Parent p;
    auto make = [&](const char16_t* text, DWORD style, int id, int x, int y, int cx, int cy) {
      return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, p.h,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    };
    HWND box = nullptr, radio = nullptr;
    if (boxFirst) box = make(u"Colour", BS_GROUPBOX, 60, 10, 10, 200, 100);
    radio = make(u"Auto", BS_AUTORADIOBUTTON, 61, 30, 40, 80, 20);
    if (!boxFirst) box = make(u"Colour", BS_GROUPBOX, 60, 10, 10, 200, 100);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    InvalidateRect(p.h, nullptr, TRUE);
    ZkPixels px;
    ASSERT_TRUE(zk_window_pixels(p.h, &px));
    SCOPED_TRACE(boxFirst ? "box first" : "box last");
    // The radio's mark: its 13-pixel circle is centred on the button's height.
    EXPECT_EQ(px.at(30 + 6, 40 + (20 - 13) / 2 + 6), GetSysColor(COLOR_BTNTEXT));
    // Inside the box, away from the radio, the parent's own colour, as outside it.
    EXPECT_EQ(px.at(150, 80), px.at(250, 150));
    // The frame is still drawn.
    EXPECT_EQ(px.at(10, 60), GetSysColor(COLOR_BTNSHADOW));
    (void)box;
  }
}

TEST(Buttons, AutoRadioButtonsStayInTheirGroup) {
  Parent p;
  auto radio = [&](int id, bool group) { return p.child(u"BUTTON", BS_AUTORADIOBUTTON | (group ? WS_GROUP : 0), id); };
  // WS_GROUP starts a group that runs, in creation order, up to the next control with that style:
  // a1 and a2, then b1 and b2.
  HWND a1 = radio(51, true), a2 = radio(52, false), b1 = radio(53, true), b2 = radio(54, false);
  EXPECT_TRUE(zk_click(a1));
  EXPECT_TRUE(zk_click(b2));
  EXPECT_TRUE(zk_click(a2));
  EXPECT_EQ(SendMessageW(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(a2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(b2, BM_GETCHECK, 0, 0), BST_CHECKED);  // the other group keeps its choice
  // a2 is the last of its group, so the search wraps round to a1 and does not go on to b1.
  EXPECT_EQ(GetNextDlgGroupItem(p.h, a2, FALSE), a1);
  CheckRadioButton(p.h, 53, 54, 53);
  EXPECT_EQ(IsDlgButtonChecked(p.h, 53), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p.h, 54), BST_UNCHECKED);
  EnableWindow(b1, FALSE);
  EXPECT_FALSE(zk_click(b1));  // a disabled button takes no click
}

}  // namespace
