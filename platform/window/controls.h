// Standard controls (button, static, edit, list box, combo box, scroll bar)
// and the common controls the property sheets use (up-down, track bar,
// tooltip, tree view, tab), with the messages, styles and notifications their
// callers send and receive.
#pragma once

#include "platform/window/window.h"

// --- owner drawing -------------------------------------------------------------------
inline constexpr UINT ODT_LISTBOX = 2;
// ctl_type() in control_list.cpp chooses between this and ODT_LISTBOX, so a parent with several
// owner-drawn controls can tell which kind is asking.
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
// The list code passes this action for each item it draws, whatever caused the repaint.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
// The ODS_ values are separate bits and may be combined: a selected item with the focus has
// 0x0011. Test them with a mask, not by equality.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
// Marks the selection field of a combo box as opposed to a row in its list, as both can show the
// same item.
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

// Travels both ways: the control fills it in and the parent answers by writing itemHeight.
// measure() initialises it by position, so the order of the fields matters.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // The field of a combo box is measured with -1, which reads as 0xFFFFFFFF in this unsigned type.
  UINT itemID;
  UINT itemWidth;
  // Holds the control's current height on arrival, which stays in force if the parent does not
  // change it.
  UINT itemHeight;
  ULONG_PTR itemData;
};

// Filled by position in draw_items(), so new or reordered fields would shift the values there.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // 0xFFFFFFFF when a combo box has nothing selected; a parent must check this before using it as
  // an index.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  // In the client coordinates of hwndItem, the space in which draw_items() lays out its rows.
  RECT rcItem;
  // The value attached to the item, or the item itself in a list without strings; 0 when there is
  // no item.
  ULONG_PTR itemData;
};

// --- buttons ---------------------------------------------------------------------------
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
// The button kinds are numbers and not flags, so mask the style and compare: 0x2009 & 0xF is 9,
// BS_AUTORADIOBUTTON. Testing for the bit of BS_DEFPUSHBUTTON would match it as well, since 9
// contains 1.
inline constexpr DWORD BS_TYPEMASK = 0xF;
// From here on the styles are single bits above the type mask and can be added to any kind.
inline constexpr DWORD BS_LEFTTEXT = 0x20;
inline constexpr DWORD BS_ICON = 0x40;
inline constexpr DWORD BS_BITMAP = 0x80;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT BM_GETIMAGE = 0x00F6;
inline constexpr UINT BM_SETIMAGE = 0x00F7;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;
// The check state is a number in the low two bits, while this and the focus value are flags on
// top: a checked button held down reads 1 + 4 = 5.
inline constexpr UINT BST_PUSHED = 4;
inline constexpr UINT BST_FOCUS = 8;
// Menu commands also arrive with 0 in the high word of WM_COMMAND; a control's message differs in
// having its window handle in lParam.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DBLCLK = 5;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

// --- statics -----------------------------------------------------------------------------
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_ICON = 0x3;
inline constexpr DWORD SS_BLACKRECT = 0x4;
inline constexpr DWORD SS_GRAYRECT = 0x5;
inline constexpr DWORD SS_WHITERECT = 0x6;
inline constexpr DWORD SS_BLACKFRAME = 0x7;
inline constexpr DWORD SS_GRAYFRAME = 0x8;
inline constexpr DWORD SS_WHITEFRAME = 0x9;
inline constexpr DWORD SS_SIMPLE = 0xB;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
inline constexpr DWORD SS_OWNERDRAW = 0xD;
inline constexpr DWORD SS_BITMAP = 0xE;
inline constexpr DWORD SS_ETCHEDHORZ = 0x10;
inline constexpr DWORD SS_ETCHEDVERT = 0x11;
inline constexpr DWORD SS_ETCHEDFRAME = 0x12;
// Five bits are needed because the etched kinds go up to 0x12. An icon with SS_CENTERIMAGE has
// style 0x203, and masking gives back 3, SS_ICON.
inline constexpr DWORD SS_TYPEMASK = 0x1F;
// This and the styles after it lie above the type mask, so they do not disturb the kind.
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD SS_NOTIFY = 0x100;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;
inline constexpr DWORD SS_RIGHTJUST = 0x400;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x800;
inline constexpr DWORD SS_SUNKEN = 0x1000;
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr WORD STN_CLICKED = 0;

// --- edits -------------------------------------------------------------------------------
inline constexpr DWORD ES_LEFT = 0x0000;
// If both this and ES_RIGHT are set, the edit control centres, because paint() checks this one
// first.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
// Case styles act on text put in by typing or EM_REPLACESEL; text from WM_SETTEXT is stored as
// given.
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
// Makes a new edit control show asterisks. After creation EM_SETPASSWORDCHAR sets or clears this
// bit along with the character.
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
// Changed at run time by EM_SETREADONLY, and also makes the control ask for the static background
// colour.
inline constexpr DWORD ES_READONLY = 0x0800;
// Return inserts a line break only when this is combined with ES_MULTILINE.
inline constexpr DWORD ES_WANTRETURN = 0x1000;
// Filters typed characters and nothing else; pasted or set text can still contain other
// characters.
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
// Affects later insertions and does not shorten text already present. A value of 0 selects the
// largest limit, 0x7FFFFFFE.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// The same number under a second name, so a switch cannot list both as cases.
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
// Sent before EN_CHANGE although its number is higher.
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
// The edit control sends this when a typed insertion would pass the limit and is refused.
inline constexpr WORD EN_MAXTEXT = 0x0501;

// --- list boxes ------------------------------------------------------------------------------
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
// Without this style LB_SETSEL and LB_GETSELCOUNT return LB_ERR, and the selection is the single
// current index.
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
// Each item is measured when it is inserted; the fixed style above is measured once, at creation.
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
// Matters for owner-drawn lists. Without it the lp of LB_ADDSTRING is stored as a value and
// searches compare values instead of text.
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
// Key presses are first offered to the parent as WM_VKEYTOITEM, whose answer decides whether the
// list still handles them.
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
// Combo boxes reuse the code behind many of these: common() translates a CB_ number to its LB_
// counterpart. A message added for both needs an entry in that table.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_SETTABSTOPS = 0x0192;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// Indices start at 0, so -1 cannot be mistaken for an item.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
// Notification codes are 16 bits wide, so -2 becomes 0xFFFE.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
// The focus codes differ between the classes: 4 here is CBN_KILLFOCUS for a combo box. Read a code
// together with the class of its sender.
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// --- combo boxes ------------------------------------------------------------------------------
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// The three kinds share two bits, and this one has both set, so mask with 3 and compare; testing
// for CBS_SIMPLE as a flag would match it too. It is the kind that gets no child edit.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
// A different bit from LBS_SORT, as is CBS_HASSTRINGS from its list box counterpart, so the styles
// of one class cannot be tested with the other's names.
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// Equal to LB_ERR on purpose of use: the shared list code returns LB_ERR for combo boxes too, and
// callers compare with this name.
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;
// Sent when a key moves the selection; CB_SETCURSEL changes it without this notification.
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
// Forwarded from the child edit's EN_UPDATE, and so arrives before CBN_EDITCHANGE.
inline constexpr WORD CBN_EDITUPDATE = 6;
// Arrives before the list opens, while CBN_CLOSEUP arrives after it has closed.
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// --- scroll bars -------------------------------------------------------------------------------
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr WORD SB_LINEUP = 0;
// Left and up share a number, as do right and down; WM_HSCROLL or WM_VSCROLL tells the direction.
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
// Only scroll-bar controls (SB_CTL) have a scroll state here.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
// Both limits are handed back through the pointers.
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);

// --- common controls ------------------------------------------------------------------------------
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
void InitCommonControls();

inline constexpr UINT NM_FIRST = 0;
// Negative codes are stored unsigned: -2 becomes 0xFFFFFFFE. Compare them as UINT and not with a
// negative int of another width.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);

// Up-down: WM_VSCROLL (WM_HSCROLL with UDS_HORZ) to the parent with
// SB_THUMBPOSITION and the new position in the high word, after UDN_DELTAPOS.
#define UPDOWN_CLASSW u"msctls_updown32"
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
// Numbers from WM_USER up belong to each window class, so the same value means something else to
// another control.
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// As an unsigned value this is 0xFFFFFD2E.
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// The header comes first so that a WM_NOTIFY handler can read the message as an NMHDR, check the
// code and then cast to this type. The same layout rule holds for NMTREEVIEWW.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  // The proposed change, separate from the current position in iPos.
  int iDelta;
};

// Track bar: WM_HSCROLL (WM_VSCROLL with TBS_VERT) to the parent.
#define TRACKBAR_CLASSW u"msctls_trackbar32"
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
// Equal to WM_USER itself. TBM_GETRANGEMIN, one higher, has the same number as TTM_ACTIVATE, so
// sending a message to the wrong class is not detected by its number.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// These codes have the same numbers as their SB_ counterparts, up to 8 for the end of tracking, so
// one scroll handler can serve track bars and scroll bars.
inline constexpr WORD TB_LINEUP = 0;
inline constexpr WORD TB_LINEDOWN = 1;
inline constexpr WORD TB_PAGEUP = 2;
inline constexpr WORD TB_PAGEDOWN = 3;
inline constexpr WORD TB_THUMBPOSITION = 4;
inline constexpr WORD TB_THUMBTRACK = 5;
inline constexpr WORD TB_TOP = 6;
inline constexpr WORD TB_BOTTOM = 7;
inline constexpr WORD TB_ENDTRACK = 8;

// Tooltips record their tools; nothing pops up.
#define TOOLTIPS_CLASSW u"tooltips_class32"
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;
// With this flag the uId of a tool is a window handle and not an application-chosen number.
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_RTLREADING = 0x0004;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
inline constexpr UINT TTF_TRACK = 0x0020;
inline constexpr UINT TTF_ABSOLUTE = 0x0080;
inline constexpr UINT TTF_TRANSPARENT = 0x0100;
inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
inline constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
inline constexpr UINT TTM_DELTOOLW = WM_USER + 51;
inline constexpr UINT TTM_NEWTOOLRECTW = WM_USER + 52;
inline constexpr UINT TTM_GETTOOLINFOW = WM_USER + 53;
inline constexpr UINT TTM_GETTEXTW = WM_USER + 56;
inline constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
// A marker with all bits set, not an address. It must be compared for before the pointer is read
// as text.
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<LONG_PTR>(-1)))
struct TOOLINFOW {
  // Tells which form of the structure the caller has. In a 64-bit build the fields before lParam
  // take 4 + 4 + 8 + 8 + 16 + 8 + 8 = 56 bytes, the value of TTTOOLINFOW_V1_SIZE.
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  // From here on the fields lie outside the shorter form, so they must not be read or written when
  // cbSize is TTTOOLINFOW_V1_SIZE.
  LPARAM lParam;
  void* lpReserved;
};
// The first version of the structure stops before lParam: the size that
// callers without lParam put in cbSize (40 in a 32-bit build, 56 here).
inline constexpr UINT TTTOOLINFOW_V1_SIZE = offsetof(TOOLINFOW, lParam);

// Tree view: a node model with the insert, expand, delete and select calls.
#define WC_TREEVIEWW u"SysTreeView32"
using HTREEITEM = struct zk_htreeitem_*;
// This and the three after it are reserved values and not nodes, so they must be recognised before
// a handle is followed. They run consecutively: -0x10000, then -0xFFFF, -0xFFFE and -0xFFFD.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
// The TVIF_ bits go into TVITEMW::mask and say which fields count; one without its bit is to be
// taken as unset, whatever it holds.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Equal to collapse and expand together, so compare the action as a number; a bit test for
// TVE_EXPAND would match this too.
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_CARET = 0x0009;
// Message numbers are built on this base: TVM_INSERTITEMW is 0x1100 + 50 = 0x1132.
inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50;
inline constexpr UINT TVM_GETITEMW = TV_FIRST + 62;
inline constexpr UINT TVM_SETITEMW = TV_FIRST + 63;
// Codes count downward from here: TVN_SELCHANGINGW is -400 - 50 = -450, stored as 0xFFFFFE3E.
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
inline constexpr UINT TVN_SELCHANGINGW = TVN_FIRST - 50;
inline constexpr UINT TVN_SELCHANGEDW = TVN_FIRST - 51;
inline constexpr UINT TVN_ITEMEXPANDINGW = TVN_FIRST - 54;
inline constexpr UINT TVN_ITEMEXPANDEDW = TVN_FIRST - 55;
inline constexpr UINT TVN_DELETEITEMW = TVN_FIRST - 58;
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  // Selects which bits of state are meant, so one state bit can be changed without knowing the
  // others.
  UINT stateMask;
  LPWSTR pszText;
  // The capacity of pszText when text is being fetched into the caller's buffer.
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  // Either an existing sibling or one of TVI_FIRST, TVI_LAST and TVI_SORT.
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  // Old and new item stand side by side so that a selection change can be described in one
  // message.
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};

// Tab control.
#define WC_TABCONTROLW u"SysTabControl32"
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
// One below the base, -551, and TCN_SELCHANGING is -552; the lower number is the one that
// announces a change still to come.
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
struct TCITEMW {
  // Takes the TCIF_ bits, which are not the TVIF_ ones: the parameter flag is 0x0008 here but
  // 0x0004 for tree items.
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// --- stand-in views -----------------------------------------------------------------------
struct ZkTool {
  UINT flags;
  HWND owner;
  UINT_PTR id;
  RECT rect;
  // An owned string, unlike the borrowed pointer in TOOLINFOW, so it remains valid after the
  // caller's buffer is gone.
  std::u16string text;
};
// The tools a tooltip window holds, in the order added, and its maximum width.
std::vector<ZkTool> zk_tooltip_tools(HWND tooltip);
int zk_tooltip_max_width(HWND tooltip);
// The tab stops a list box was given (LB_SETTABSTOPS), in dialog units.
std::vector<int> zk_listbox_tabstops(HWND listbox);
