// Property sheets (PropertySheetW over pages made by CreatePropertySheetPageW)
// and the common property-sheet frame that a printer driver's sheets run in
// (CommonPropertySheetUIW). A sheet is modal and runs synchronously: its
// responder in the modal script (driver.h) switches tabs and presses OK,
// Apply or Cancel. The order of the notifications is written down in
// platform/window/README.md.
#pragma once

#include "platform/window/controls.h"

using HPROPSHEETPAGE = struct zk_hpropsheetpage_*;
struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND hwnd, UINT uMsg, PROPSHEETPAGEW* ppsp);

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USEHICON = 0x0002;
inline constexpr DWORD PSP_USEICONID = 0x0004;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_RTLREADING = 0x0010;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USEREFPARENT = 0x0040;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr DWORD PSP_PREMATURE = 0x0400;
inline constexpr UINT PSPCB_ADDREF = 0;
inline constexpr UINT PSPCB_RELEASE = 1;
inline constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;  // a template ID (MAKEINTRESOURCEW) of hInstance's resource file
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
// The first version of the record ends after pcRefParent: the size callers
// give in dwSize (40 in a 32-bit build, 72 here); anything shorter is refused.
inline constexpr DWORD PROPSHEETPAGEW_V1_SIZE = sizeof(PROPSHEETPAGEW);

using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);
inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_PROPTITLE = 0x0001;
inline constexpr DWORD PSH_USEHICON = 0x0002;
inline constexpr DWORD PSH_USEICONID = 0x0004;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_USECALLBACK = 0x0100;
inline constexpr DWORD PSH_HASHELP = 0x0200;
inline constexpr DWORD PSH_MODELESS = 0x0400;
inline constexpr DWORD PSH_USEPSTARTPAGE = 0x0800;
inline constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    const PROPSHEETPAGEW* ppsp;  // PSH_PROPSHEETPAGE: nPages records of ppsp[0].dwSize bytes each
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
};
inline constexpr DWORD PROPSHEETHEADERW_V1_SIZE = sizeof(PROPSHEETHEADERW);

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;  // PSN_APPLY: TRUE for OK, FALSE for Apply; PSN_RESET: TRUE for the close box
};

inline constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
inline constexpr LONG_PTR PSNRET_NOERROR = 0;
inline constexpr LONG_PTR PSNRET_INVALID = 1;
inline constexpr LONG_PTR PSNRET_INVALID_NOCHANGEPAGE = 2;
inline constexpr LONG_PTR PSNRET_MESSAGEHANDLED = 3;

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;
inline constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
inline constexpr UINT PSM_ADDPAGE = WM_USER + 103;
inline constexpr UINT PSM_CHANGED = WM_USER + 104;
inline constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
inline constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
inline constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
inline constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr UINT PSM_SETTITLEW = WM_USER + 120;
inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;
// The sheet's own buttons.
inline constexpr int IDC_PS_APPLYNOW = 0x3021;
inline constexpr int IDC_PS_TABCONTROL = 0x3020;

HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* constPropSheetPagePointer);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// Modal only: 1 when OK (or an earlier Apply) saved the pages, 0 when cancelled
// without saving, -1 when the sheet cannot be made.
INT_PTR PropertySheetW(const PROPSHEETHEADERW* lppsph);

// --- the common property-sheet frame (as the printer drivers' library offers it) ---
// A driver's sheet callback gets these reasons in turn: INIT (it adds its pages
// through pfnComPropSheet with CPSFUNC_ADD_HPROPSHEETPAGE), GET_INFO_HEADER, then
// the sheet runs, SET_RESULT when a page reported a result with CPSFUNC_SET_RESULT,
// and DESTROY.
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);
struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);
struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPCWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
};
struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;
inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;
inline constexpr WORD PSUIHDRF_OBSOLETE = 0x0001;
inline constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
inline constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;
inline constexpr WORD PSUIHDRF_USEHICON = 0x0008;
inline constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
inline constexpr UINT CPSFUNC_SET_RESULT = 9;
inline constexpr LONG CPSUI_CANCEL = 0;
inline constexpr LONG CPSUI_OK = 1;
inline constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
// The frame library "compstui.dll" (built as libcompstui.so) exports
// CommonPropertySheetUIW with this signature; callers load it by name. It
// answers CPSUI_OK or CPSUI_CANCEL, or a negative error, and *pResult
// receives the Result field the callback left.
using PFNCOMMONPROPERTYSHEETUIW = LONG (*)(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, DWORD* pResult);
// What the library's export runs.
LONG zk_common_property_sheet(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, DWORD* pResult);
