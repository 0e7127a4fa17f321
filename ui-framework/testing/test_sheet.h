// The test sheet: root pages under the document sheet's tab numbers (Paper 1,
// Output 2, Graphics 3) with a control of every type on settings of the test
// model (the sample model with the additions of sheet_model.txt), a
// sub-dialog (14) and a sub-sheet of two pages (15, 16); the least of a sheet
// entry that runs them through the common property-sheet frame; and the
// files they need (the test model, the resource file of the frame's strings,
// the test templates and the icons).
//
// Until the real pages land, page issues may run their own wnd-info lists
// through zkTestSheetRun too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui-framework/frame/uiframe.h"
#include "ui-framework/testing/sheet_driver.h"

// Dialog numbers of the test sheet.
inline constexpr int ZK_TS_PAPER = 1;
inline constexpr int ZK_TS_OUTPUT = 2;
inline constexpr int ZK_TS_LENGTHS = 3;
inline constexpr int ZK_TS_MARGINS = 14;
inline constexpr int ZK_TS_SUBSHEET1 = 15;
inline constexpr int ZK_TS_SUBSHEET2 = 16;

// Template IDs.
inline constexpr UINT ZK_TS_TMPL_PAPER = 9101;
inline constexpr UINT ZK_TS_TMPL_OUTPUT = 9102;
inline constexpr UINT ZK_TS_TMPL_LENGTHS = 9103;
inline constexpr UINT ZK_TS_TMPL_MARGINS = 9110;
inline constexpr UINT ZK_TS_TMPL_SUB1 = 9111;
inline constexpr UINT ZK_TS_TMPL_SUB2 = 9112;

// Controls of the Paper page.
inline constexpr int ZK_TS_PAPERSIZE = 2001;   // combo box, 0x0008, constraint icons
inline constexpr int ZK_TS_SOURCE = 2003;      // list box, 0x000D
inline constexpr int ZK_TS_COPIES = 2005;      // edit, 0x000C
inline constexpr int ZK_TS_COPIES_SPIN = 2006; // spin of it
inline constexpr int ZK_TS_COLOUR_AUTO = 2010; // radio buttons, 0x010E
inline constexpr int ZK_TS_COLOUR_GREY = 2011;
inline constexpr int ZK_TS_COLOUR_COLOUR = 2012;
inline constexpr int ZK_TS_TONER = 2014;       // check box, 0x0509
inline constexpr int ZK_TS_PAPERNAME = 2016;   // static text of 0x0008
inline constexpr int ZK_TS_PAPERHELP = 2017;   // help text following 2001
inline constexpr int ZK_TS_PAPERICON = 2018;   // icon of 0x0008
inline constexpr int ZK_TS_DUPLEXGROUP = 2019; // dummy by 0x0010
inline constexpr int ZK_TS_MARGINS_BTN = 2020; // opens the sub-dialog
inline constexpr int ZK_TS_MORE_BTN = 2021;    // opens the sub-sheet
inline constexpr int ZK_TS_DEFAULT_BTN = 1090; // the common Default button
inline constexpr int ZK_TS_BROWSE_BTN = 2022;  // file dialog into 0x0176 / 0x0177
inline constexpr int ZK_TS_WEB_BTN = 2023;     // the model's web address
// Output page.
inline constexpr int ZK_TS_FUNCLIST = 2101;    // function list: 0x0010, 0x0184, 0x0141
inline constexpr int ZK_TS_DUPLEX = 1012;      // combo box with item icons, 0x0010
inline constexpr int ZK_TS_PAPERTYPE = 2105;   // combo box, 0x0184
inline constexpr int ZK_TS_BRIGHTNESS = 2107;  // slider, 0x0112
inline constexpr int ZK_TS_SATURATION = 2109;  // scroll bar, 0x0116
inline constexpr int ZK_TS_BRIGHTNESS_EDIT = 2110;  // signed edit of 0x0112 (the limits of both)
inline constexpr int ZK_TS_SATURATION_EDIT = 2111;  // signed edit of 0x0116
// Lengths page.
inline constexpr int ZK_TS_LEFT = 2201;        // mm/inch edit, 0x01CC
inline constexpr int ZK_TS_LEFT_LIMIT = 2202;  // its limit text
inline constexpr int ZK_TS_UNIT_TEXT = 2203;
inline constexpr int ZK_TS_UNIT_MM = 2204;
inline constexpr int ZK_TS_UNIT_INCH = 2205;
inline constexpr int ZK_TS_TOP = 2207;         // mm/inch edit, 0x01CD
inline constexpr int ZK_TS_TOP_LIMIT = 2208;
inline constexpr int ZK_TS_JOBNAME = 2210;     // text edit, 0x0703
// Two more edits of 0x0703 whose characters are checked (printable ASCII), an
// empty text not allowed by their own flags.
inline constexpr int ZK_TS_JOBNAME_CHECKED = 2212;
inline constexpr int ZK_TS_JOBNAME_CHECKED2 = 2214;
// Sub-dialog.
inline constexpr int ZK_TS_SUB_TRAY = 2302;    // combo box, 0x0109
inline constexpr int ZK_TS_SUB_TOP = 2303;     // edit, 0x01CD
// Sub-sheet pages.
inline constexpr int ZK_TS_SUB_RESOLUTION = 2401;  // 0x000E
inline constexpr int ZK_TS_SUB_LAYOUT = 2411;      // 0x0141

// The message number of the file dialog's length check.
inline constexpr UINT ZK_TS_FILE_LIMIT_MSG = 448;

// The wnd-info list of the test sheet: each root page followed by its sub-dialogs.
const uiWndInfo* const* zkTestSheetWndInfo(int* count);

// Host paths of the built test model folder and the compiled resource file.
std::string zkTestSheetModelDir();
std::string zkTestSheetResourceFile();

// Makes the compiled resource file the driver's resource file: a driver
// module stand-in names it by string 32767; the previous driver module comes
// back at the end.
class ZkSheetResources {
 public:
  explicit ZkSheetResources(const std::string& compiledFile = zkTestSheetResourceFile());
  ~ZkSheetResources();
  ZkSheetResources(const ZkSheetResources&) = delete;
  ZkSheetResources& operator=(const ZkSheetResources&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  HINSTANCE driver_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

// Installs the test printer on a model folder in the current system root and
// opens it. False with a reason.
bool zkTestSheetInstall(const std::string& modelDir, const std::u16string& printerName, HANDLE* printer,
                        std::string* error);

// What the sheet is opened on.
struct ZkSheetOpen {
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  std::vector<BYTE>* devmode = nullptr;      // full devmode, 5,380 bytes; the sheet's result is copied back
  std::vector<BYTE>* printerData = nullptr;  // 4,744 bytes
  WORD unit = 0;                             // default display unit: 0 mm, 1 inch
  bool permission = true;
  WORD sheetMode = 33;                       // document sheet
  std::u16string helpFile = u"C:\\help\\zkdriver.hlp";
  const uiWndInfo* const* list = nullptr;    // null: the test sheet
  int count = 0;
  std::u16string caption = u"ZEKOR Test Printer";
  void* userSelWorkArea = nullptr;           // the sheet's favourites work area (the caller's)
  int (*hostCheck)(const UiData*, HWND) = nullptr;  // the newer build's host classification
  HWND owner = nullptr;                             // the sheet's owner window (an application's)
};

// Settings given as ID=VALUE (hexadecimal IDs with 0x; text values for
// text settings) applied to a devmode and printer data. False with the bad item.
bool zkTestSheetApplySettings(const std::vector<std::string>& settings, std::vector<BYTE>* devmode,
                              std::vector<BYTE>* printerData, std::string* error);

// Runs the sheet through the common property-sheet frame as a sheet entry
// does: the sheet's responder calls body with a driver of the sheet, then
// cancels the sheet when body left it open. Returns the frame's answer
// (CPSUI_OK or CPSUI_CANCEL, negative on failure); *result gets the result the
// pages reported.
LONG zkTestSheetRun(const ZkSheetOpen& open, const std::function<void(ZkSheetDriver&)>& body, DWORD* result = nullptr);
