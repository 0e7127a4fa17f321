/*
 * Describes a small property sheet in constant tables and runs it through the common property
 * sheet library. Control rows name settings and type tables, window entries name the rows, and
 * kList gathers the windows for the frame. A caller installs the model's printer, keeps a
 * ZkSheetResources object alive so that the frame finds its resource file, may change settings
 * given as text, and then calls zkTestSheetRun. That queues the test body as a modal responder and
 * enters the library, which calls local_SheetProc for each stage with a SheetRun as the shared
 * state. The edited settings are copied to the caller's buffers when the sheet ends with OK.
 */
#include "ui-framework/testing/test_sheet.h"

#include "ui-framework/frame/uibitmap.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/resource_file.h"
#include "platform/system/sysroot.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/frame/uibitmap.h"

namespace fs = std::filesystem;

namespace {

// ---- settings shown --------------------------------------------------------------------
constexpr DWORD kPaper[] = {UI_DSP(0x0008)};
constexpr DWORD kSource[] = {UI_DSP(0x000D)};
constexpr DWORD kCopies[] = {UI_DSP(0x000C)};
constexpr DWORD kColour[] = {UI_DSP(0x010E)};
constexpr DWORD kToner[] = {UI_DSP(0x0509)};
constexpr DWORD kDuplex[] = {UI_DSP(0x0010)};
constexpr DWORD kPaperType[] = {UI_DSP(0x0184)};
// One list control shows these three settings, so the count in its row of kOutputTable must follow
// the length of this array. Duplex and paper type also have a control of their own on the same
// page.
constexpr DWORD kFunctions[] = {UI_DSP(0x0010), UI_DSP(0x0184), UI_DSP(0x0141)};
constexpr DWORD kBrightness[] = {UI_DSP(0x0112)};
constexpr DWORD kSaturation[] = {UI_DSP(0x0116)};
constexpr DWORD kLeft[] = {UI_DSP(0x01CC)};
constexpr DWORD kTop[] = {UI_DSP(0x01CD)};
constexpr DWORD kJob[] = {UI_DSP(0x0703)};
constexpr DWORD kTray[] = {UI_DSP(0x0109)};
constexpr DWORD kResolution[] = {UI_DSP(0x000E)};
constexpr DWORD kLayout[] = {UI_DSP(0x0141)};
constexpr DWORD kMarginsFn[] = {UI_DSP(0x9010)};
constexpr DWORD kMoreFn[] = {UI_DSP(0x9011)};

// ---- type tables --------------------------------------------------------------------------
constexpr UiLbCbTable kPaperCombo{1, 0, 0, UI_LB_CONSTICON, nullptr, nullptr, nullptr, nullptr};
// Serves list boxes and combo boxes alike: the source row uses it as a list box, the paper type
// row as a combo box.
constexpr UiLbCbTable kPlainList{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable kFunctionList{2, 3, 80, UI_LB_INPLACE | UI_LB_TOGGLE, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable kDuplexCombo{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                   ItemIcon_SelectIconResID_Duplex};
constexpr EditInfo kCopiesInfo{UI_ED_NUMERIC, 0, 5, nullptr, nullptr,
                               UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kCopiesEdit{&kCopiesInfo};
constexpr EditInfo kAdjustInfo{UI_ED_NUMERIC | UI_ED_SIGNED, 0, 3, nullptr, nullptr,
                               UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kAdjustEdit{&kAdjustInfo};
constexpr UiSpinTable kSpin{0};
constexpr UiSliderTable kSlider{2, 5, 0};
constexpr UiScrollTable kScroll{0, 2};
// The three colour rows of kPaperTable share this group. A button added here needs the count below
// raised and a row of its own.
constexpr INT kColourIds[] = {ZK_TS_COLOUR_AUTO, ZK_TS_COLOUR_GREY, ZK_TS_COLOUR_COLOUR};
constexpr UiRadioTable kColourRadio{3, kColourIds};
constexpr UiStaticTextTable kItemName{1, 0};
constexpr UiStaticTextTable kStateOnly{3, 0};
constexpr UiHelpTextTable kFollowPaper{ZK_TS_PAPERSIZE};
constexpr UiIconTable kIcon{1, 0, 0};
constexpr EditNum kTenths{1, 0};
constexpr EditInfo kLengthInfo{UI_ED_NUMERIC | UI_ED_DECIMAL | UI_ED_MMINCH | UI_ED_SIGNED, 0, 8, nullptr, &kTenths,
                               UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kLengthEdit{&kLengthInfo};
constexpr UiCharCheck kJobChars{nullptr, nullptr, nullptr, nullptr, 737};
constexpr EditInfo kJobInfo{UI_ED_TEXT | UI_ED_CUT, 0, 32, &kJobChars, nullptr,
                            UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kJobEdit{&kJobInfo};
constexpr UINT kPrintable1b[] = {9306, 0};
constexpr UiCharCheck kCheckedJobChars{kPrintable1b, nullptr, nullptr, nullptr, 737};
// Differs from kJobInfo in having no UI_ED_CUT and in a character check that carries a list. Two
// edits on the lengths page use it for the same setting as the plain job name edit.
constexpr EditInfo kCheckedJobInfo{UI_ED_TEXT, 0, 32, &kCheckedJobChars, nullptr,
                                   UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kCheckedJobEdit{&kCheckedJobInfo};
constexpr INT kUnitIds[] = {ZK_TS_UNIT_MM, ZK_TS_UNIT_INCH};
constexpr UiUnitRadioTable kUnitPair{2, kUnitIds};

// Sub-dialog and sub-sheet.
const Dialog kMarginsDialog[] = {{ZK_TS_TMPL_MARGINS, uiDlgProc<ZK_TS_MARGINS, UI_WND_CHILDDLG>, ZK_TS_MARGINS, UI_NONE, 0},
                                 {0, nullptr, 0, 0, 0}};
// The closing row of zeros is not a page, so kOpenMore counts 2 for these three rows.
const Dialog kSubPages[] = {{ZK_TS_TMPL_SUB1, uiDlgProc<ZK_TS_SUBSHEET1, UI_WND_CHILDTAB>, ZK_TS_SUBSHEET1, UI_NONE, 0},
                            {ZK_TS_TMPL_SUB2, uiDlgProc<ZK_TS_SUBSHEET2, UI_WND_CHILDTAB>, ZK_TS_SUBSHEET2, UI_NONE, 0},
                            {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam kOpenMargins{kMarginsDialog, 0, 0, 0};
const UiButtonSheetParam kOpenMore{kSubPages, 2, UI_NONE, {0, 0}, 9305, 0};
constexpr UiFileDialogTable kBrowse{9300, 9301, 1, 12, 100, 200, static_cast<INT>(ZK_TS_FILE_LIMIT_MSG), 0,
                                    0x0728, 9302, 0, 9303, -1, 9304, nullptr, 0x0729, 0x0728, 0,
                                    UI_FILE_FILELEN | UI_FILE_FOLDERLEN | UI_FILE_PATHLEN, nullptr, nullptr};
constexpr UiUrlParam kModelUrl{UI_NONE};
// The second member points to a different structure for each kind of button, so the kind and the
// structure must be changed together.
const UiButtonTable kBtnMargins{UI_BTN_DIALOG, &kOpenMargins, {0, 0}};
const UiButtonTable kBtnMore{UI_BTN_SHEET, &kOpenMore, {0, 0}};
const UiButtonTable kBtnBrowse{UI_BTN_OPENFILE, &kBrowse, {0, 0}};
const UiButtonTable kBtnWeb{UI_BTN_URL, &kModelUrl, {0, 0}};

// ---- pages ---------------------------------------------------------------------------------
const UiIdTbl kPaperTable[] = {
    {ZK_TS_PAPERSIZE, 1, kPaper, UI_CT_COMBOBOX, nullptr, &kPaperCombo, 2000, 9014, nullptr},
    {ZK_TS_SOURCE, 1, kSource, UI_CT_LISTBOX, nullptr, &kPlainList, 2002, 9016, nullptr},
    {ZK_TS_COPIES, 1, kCopies, UI_CT_EDIT, nullptr, &kCopiesEdit, 2004, 9002, &SubIdTbl_Admin},
    {ZK_TS_COPIES_SPIN, 1, kCopies, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {ZK_TS_COLOUR_AUTO, 1, kColour, UI_CT_RADIO, nullptr, &kColourRadio, 2009, UI_NONE, nullptr},
    {ZK_TS_COLOUR_GREY, 1, kColour, UI_CT_RADIO, nullptr, &kColourRadio, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_COLOUR_COLOUR, 1, kColour, UI_CT_RADIO, nullptr, &kColourRadio, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_TONER, 1, kToner, UI_CT_CHECKBOX, nullptr, nullptr, ZK_TS_TONER, UI_NONE, &SubIdTbl_AdminDspByControl},
    {ZK_TS_PAPERNAME, 1, kPaper, UI_CT_STATICTEXT, nullptr, &kItemName, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_PAPERHELP, 1, kPaper, UI_CT_HELPTEXT, nullptr, &kFollowPaper, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_PAPERICON, 1, kPaper, UI_CT_ICON, nullptr, &kIcon, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_DUPLEXGROUP, 1, kDuplex, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_MARGINS_BTN, 1, kMarginsFn, UI_CT_BUTTON, nullptr, &kBtnMargins, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {ZK_TS_MORE_BTN, 1, kMoreFn, UI_CT_BUTTON, nullptr, &kBtnMore, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_BROWSE_BTN, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnBrowse, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_WEB_BTN, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnWeb, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};
// Brightness and saturation appear twice, once on a slider or scroll bar and once on an edit. Both
// rows of a pair name the same setting, so the two controls stand for one value.
const UiIdTbl kOutputTable[] = {
    {ZK_TS_FUNCLIST, 3, kFunctions, UI_CT_LISTBOX, nullptr, &kFunctionList, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_DUPLEX, 1, kDuplex, UI_CT_COMBOBOX, nullptr, &kDuplexCombo, 2102, 9003, nullptr},
    {ZK_TS_PAPERTYPE, 1, kPaperType, UI_CT_COMBOBOX, nullptr, &kPlainList, 2104, 9015, nullptr},
    {ZK_TS_BRIGHTNESS, 1, kBrightness, UI_CT_SLIDER, nullptr, &kSlider, 2106, UI_NONE, nullptr},
    {ZK_TS_SATURATION, 1, kSaturation, UI_CT_SCROLL, nullptr, &kScroll, 2108, UI_NONE, nullptr},
    {ZK_TS_BRIGHTNESS_EDIT, 1, kBrightness, UI_CT_EDIT, nullptr, &kAdjustEdit, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_SATURATION_EDIT, 1, kSaturation, UI_CT_EDIT, nullptr, &kAdjustEdit, UI_NONE, UI_NONE, nullptr},
};
// The left margin has three rows: the edit, the text of its limits and the text of its unit. The
// unit buttons name no setting, hence the count 0 with a null list, and depend on their control
// function instead.
const UiIdTbl kLengthsTable[] = {
    {ZK_TS_LEFT, 1, kLeft, UI_CT_EDIT, nullptr, &kLengthEdit, 2200, 9010, nullptr},
    {ZK_TS_LEFT_LIMIT, 1, kLeft, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_UNIT_TEXT, 1, kLeft, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_UNIT_MM, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnitPair, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {ZK_TS_UNIT_INCH, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnitPair, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {ZK_TS_TOP, 1, kTop, UI_CT_EDIT, nullptr, &kLengthEdit, 2206, 9017, nullptr},
    {ZK_TS_TOP_LIMIT, 1, kTop, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {ZK_TS_JOBNAME, 1, kJob, UI_CT_EDIT, nullptr, &kJobEdit, 2209, 9008, nullptr},
    {ZK_TS_JOBNAME_CHECKED, 1, kJob, UI_CT_EDIT, nullptr, &kCheckedJobEdit, 2211, UI_NONE, nullptr},
    {ZK_TS_JOBNAME_CHECKED2, 1, kJob, UI_CT_EDIT, nullptr, &kCheckedJobEdit, 2213, UI_NONE, nullptr},
};
// The top margin here is the setting that the lengths page edits too, so a change made in this
// dialog concerns both places.
const UiIdTbl kMarginsTable[] = {
    {ZK_TS_SUB_TRAY, 1, kTray, UI_CT_COMBOBOX, nullptr, &kPlainList, 2301, UI_NONE, nullptr},
    {ZK_TS_SUB_TOP, 1, kTop, UI_CT_EDIT, nullptr, &kLengthEdit, 2304, UI_NONE, nullptr},
};
const UiIdTbl kSub1Table[] = {{ZK_TS_SUB_RESOLUTION, 1, kResolution, UI_CT_COMBOBOX, nullptr, &kPlainList, 2400,
                               UI_NONE, nullptr}};
const UiIdTbl kSub2Table[] = {{ZK_TS_SUB_LAYOUT, 1, kLayout, UI_CT_COMBOBOX, nullptr, &kPlainList, 2410, UI_NONE,
                               nullptr}};

// No length is passed on for this array or for kPaperDimOut, so the closing pair of zeros and the
// closing UI_NONE must stay last.
constexpr UiHelp kPaperHelp[] = {{ZK_TS_PAPERSIZE, 1001}, {ZK_TS_COPIES, 1002}, {0, 0}};
constexpr INT kPaperDimOut[] = {ZK_TS_PAPERNAME, UI_NONE};

// Taking the table by reference lets the compiler supply the row count, 16 for kPaperTable, so
// adding a row needs no second change.
template <size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help, const UiHelp* pairs = nullptr,
                             const INT* dimOut = nullptr) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, pairs, dimOut, 0};
}
const uiControlInfo kPaperInfo = Info(kPaperTable, 9999, kPaperHelp, kPaperDimOut);
const uiControlInfo kOutputInfo = Info(kOutputTable, 9999);
const uiControlInfo kLengthsInfo = Info(kLengthsTable, 9999);
const uiControlInfo kMarginsInfo = Info(kMarginsTable, 140);
const uiControlInfo kSub1Info = Info(kSub1Table, 150);
const uiControlInfo kSub2Info = Info(kSub2Table, 160);

const uiWndInfo kMarginsWnd{ZK_TS_MARGINS, &kMarginsInfo, nullptr};
const uiWndInfo kSub1Wnd{ZK_TS_SUBSHEET1, &kSub1Info, nullptr};
const uiWndInfo kSub2Wnd{ZK_TS_SUBSHEET2, &kSub2Info, nullptr};
// The windows opened from the paper page. The count 3 in kPaperTab must match, and the same
// windows must also stand in kList.
const uiWndInfo* const kPaperSubs[] = {&kMarginsWnd, &kSub1Wnd, &kSub2Wnd};
// The window ID is written twice, as a template argument of the dialog procedure and as a member.
// Both must name the same window, here and in the tabs below.
const uiTabSheet kPaperTab{ZK_TS_TMPL_PAPER, uiDlgProc<ZK_TS_PAPER, UI_WND_ROOT>, ZK_TS_PAPER, 9201, 0, kPaperSubs, 3, 0};
const uiTabSheet kOutputTab{ZK_TS_TMPL_OUTPUT, uiDlgProc<ZK_TS_OUTPUT, UI_WND_ROOT>, ZK_TS_OUTPUT, UI_NONE, 0x0010,
                            nullptr, 0, 0};
const uiTabSheet kLengthsTab{ZK_TS_TMPL_LENGTHS, uiDlgProc<ZK_TS_LENGTHS, UI_WND_ROOT>, ZK_TS_LENGTHS, 9203, 0,
                             nullptr, 0, 0};
const uiWndInfo kPaperWnd{ZK_TS_PAPER, &kPaperInfo, &kPaperTab};
const uiWndInfo kOutputWnd{ZK_TS_OUTPUT, &kOutputInfo, &kOutputTab};
const uiWndInfo kLengthsWnd{ZK_TS_LENGTHS, &kLengthsInfo, &kLengthsTab};
// The entries with a tab are the sheet's own pages. The margins dialog and the two pages of the
// nested sheet have a null tab.
const uiWndInfo* const kList[] = {&kPaperWnd, &kMarginsWnd, &kSub1Wnd, &kSub2Wnd, &kOutputWnd, &kLengthsWnd};

// The environment variable comes first, then the folder fixed at build time if there is one, then
// the current directory.
std::string local_BuildDir() {
  const char* b = std::getenv("ZK_BUILD_DIR");
#ifdef ZK_UI_TESTING_BUILD_DIR
  if (b == nullptr || *b == 0) b = ZK_UI_TESTING_BUILD_DIR;
#endif
  return b != nullptr ? b : ".";
}

}  // namespace

// The list is static, so the caller does not free it. The count may be null if it is not wanted.
const uiWndInfo* const* zkTestSheetWndInfo(int* count) {
  if (count != nullptr) *count = static_cast<int>(std::size(kList));
  return kList;
}

std::string zkTestSheetModelDir() { return local_BuildDir() + "/ui-framework/testing/sheet-model"; }
std::string zkTestSheetResourceFile() { return local_BuildDir() + "/ui-framework/testing/sheet_test.qrs"; }

// ---- resources ------------------------------------------------------------------------------

ZkSheetResources::ZkSheetResources(const std::string& compiledFile) {
  // A file that cannot be opened reads as empty, so one test below covers both cases. The
  // constructor reports no failure itself; callers must ask ok().
  std::ifstream in(compiledFile, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::u16string dir = zk_driver_directory();
  std::string host;
  if (bytes.empty() || !zk_path_to_host(dir, &host)) return;
  std::error_code ec;
  fs::create_directories(host, ec);
  // The number gives each object its own pair of files, such as zksheetres2.qrs and
  // zksheetdrv2.qrs for the second, so that it does not overwrite files an earlier object may
  // still have loaded.
  static int instances = 0;
  const std::string n = std::to_string(++instances);
  const std::string resourceName = "zksheetres" + n + ".qrs";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything loads it.
  std::ofstream(host + "/" + resourceName, std::ios::binary) << bytes;
  // Builds a module whose one string names the resource file. Once it is set as the driver
  // instance, the resource loader can find the file through that string.
  const std::vector<std::uint8_t> driver = zk_res_build({{QZLIB_IDS_RESOURCE_FILE, utf8_to_u16(resourceName)}});
  const std::string driverName = "zksheetdrv" + n + ".qrs";
  std::ofstream(host + "/" + driverName, std::ios::binary)
      .write(reinterpret_cast<const char*>(driver.data()), static_cast<std::streamsize>(driver.size()));
  const std::u16string driverPath = dir + u"\\" + utf8_to_u16(driverName);
  driver_ = LoadLibraryExW(driverPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (driver_ == nullptr) return;
  while (resource_get_load_count() > 0) resource_unload();
  // Resources of the former driver were unloaded just above, as they would otherwise still be in
  // use after the switch. The former instance is kept for the destructor to put back.
  previous_ = driver_get_hInstance();
  driver_set_hInstance(driver_);
  // Asking for the instance makes the loader follow the string to the file, so ok_ shows whether
  // the whole chain worked.
  ok_ = resource_get_hInstance() != nullptr;
}

// The order matters: unload what came through this driver, put the former instance back, then free
// the module. Freeing it first would leave the global instance pointing at an unloaded module.
// Objects that overlap must be destroyed in reverse order, since each one restores the instance it
// found.
ZkSheetResources::~ZkSheetResources() {
  while (resource_get_load_count() > 0) resource_unload();
  if (driver_ != nullptr) {
    driver_set_hInstance(previous_);
    FreeLibrary(driver_);
  }
}

// Copies the model's files into the driver directory, registers a driver with the .DDD file as its
// data file, adds a printer and opens it. On success the caller owns the handle and must close it.
// A failure does not undo the steps before it, and error may be null.
bool zkTestSheetInstall(const std::string& modelDir, const std::u16string& printerName, HANDLE* printer,
                        std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  std::string driverDir;
  if (!zk_path_to_host(zk_driver_directory(), &driverDir)) return fail("the driver directory does not map");
  std::error_code ec;
  fs::create_directories(driverDir, ec);
  std::u16string dataFile;
  for (const auto& entry : fs::directory_iterator(modelDir, ec)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), fs::path(driverDir) / entry.path().filename(), fs::copy_options::overwrite_existing,
                  ec);
    if (ec) return fail("cannot copy " + entry.path().string());
    // The extension must be in capitals. If the folder holds several such files, the last one
    // listed is taken.
    if (entry.path().extension() == ".DDD") dataFile = utf8_to_u16(entry.path().filename().string());
  }
  // A missing model folder ends here as well: with an error code given, the iterator does not
  // throw but starts at its end.
  if (dataFile.empty()) return fail("no .DDD file in " + modelDir);
  // The common property-sheet library is loaded by name from the driver directory.
  const fs::path lib = fs::path(local_BuildDir()) / "lib" / "libcompstui.so";
  // An old link must go first, because creating a link fails when the name exists. The target is
  // made absolute because a relative one would be resolved from the driver directory. Neither
  // result is tested.
  fs::remove(fs::path(driverDir) / "libcompstui.so", ec);
  fs::create_symlink(fs::absolute(lib), fs::path(driverDir) / "libcompstui.so", ec);
  std::u16string driverName = u"ZEKOR sheet test driver", env = ZK_SPL_ENVIRONMENT;
  std::u16string drv = u"qrvtwjhk.dll", config = u"qrvtwjhu.dll";
  const std::u16string dataPath = zk_driver_directory() + u"\\" + dataFile;
  std::u16string data = dataPath;
  // The structure takes pointers to writable text, so the names live in local strings that outlast
  // the call. The data file is given with its full path, the two modules by name alone.
  DRIVER_INFO_2W di{ZK_SPL_DRIVER_VERSION, driverName.data(), env.data(), drv.data(), data.data(), config.data()};
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di))) return fail("AddPrinterDriverW failed");
  std::u16string name = printerName, port = u"FILE:";
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = name.data();
  pi.pDriverName = driverName.data();
  pi.pPortName = port.data();
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
  // A failed AddPrinterW is not an error yet: the printer may exist from an earlier call, and then
  // OpenPrinterW below succeeds. That call decides the result.
  if (h != nullptr) ClosePrinter(h);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(name.data(), printer, &all)) return fail("cannot open the printer");
  return true;
}

// Each entry has the form "id=value". The work stops at the first entry that fails and hands its
// text back in error; the settings before it stay changed.
bool zkTestSheetApplySettings(const std::vector<std::string>& settings, std::vector<BYTE>* devmode,
                              std::vector<BYTE>* printerData, std::string* error) {
  for (const std::string& s : settings) {
    const size_t eq = s.find('=');
    char* end = nullptr;
    // Base 0 accepts decimal and hexadecimal: "0x000C=3" gives ID 12 and value "3". An entry
    // without an equals sign gets ID 0, which the test below refuses along with IDs above 0xFFFF.
    const unsigned long id = eq == std::string::npos ? 0 : std::strtoul(s.substr(0, eq).c_str(), &end, 0);
    WORD type = 0, exposed = 0, kind = 0;
    DWORD typeSize = 0, capacity = 0, offset = 0;
    BYTE* location = nullptr;
    if (id == 0 || id > 0xFFFF ||
        dma_GetInfo(static_cast<WORD>(id), &type, &exposed, &typeSize, &capacity, devmode->data(),
                    printerData->data(), &location, &offset, &kind) != DDM_OK) {
      if (error != nullptr) *error = s;
      return false;
    }
    const std::string value = s.substr(eq + 1);
    if (type == CDM_TYPE_STRING) {
      const std::u16string text = utf8_to_u16(value);
      // The setter wants the address of a pointer to the text, hence the extra variable; text must
      // stay alive until the call is over.
      const WCHAR* p = text.c_str();
      if (cdm_SetValue(static_cast<WORD>(id), devmode->data(), printerData->data(), 0xFFFFFFFF, CDM_TYPE_STRING, &p) !=
          1) {
        if (error != nullptr) *error = s;
        return false;
      }
      continue;
    }
    // Base 0 applies here too, so "0x10" is 16 but "010" is octal and gives 8. A value without a
    // number leaves end at the start and is refused. A negative number wraps in the cast: -5 is
    // passed on as 0xFFFFFFFB.
    const long number = std::strtol(value.c_str(), &end, 0);
    if (end == value.c_str() ||
        !cdm_PutNumber(static_cast<WORD>(id), devmode->data(), devmode->size(), printerData->data(),
                       static_cast<DWORD>(number))) {
      if (error != nullptr) *error = s;
      return false;
    }
  }
  return true;
}

// ---- the sheet entry -------------------------------------------------------------------------

namespace {

// State of one run, kept on the stack of zkTestSheetRun. The library hands it back as lParamInit
// at the start and as UserData afterwards. The settings behind open belong to the caller, while
// uiData and table belong to the run and are released by local_Free. UiData points into help and
// pages, so neither may change once the sheet is set up.
struct SheetRun {
  const ZkSheetOpen* open = nullptr;
  const uiWndInfo* const* list = nullptr;
  int count = 0;
  UiData* uiData = nullptr;
  LParamTbl* table = nullptr;
  std::vector<HANDLE> pages;
  std::u16string help;
};

// A result of 0 for the creation message would stop the page from being made, so the answer is
// always 1.
UINT local_PageCallback(HWND, UINT, PROPSHEETPAGEW*) { return 1; }

// Runs when the library destroys the sheet and again at the end of zkTestSheetRun, so it tests
// each pointer before use and clears uiData once it is freed. The table goes first because it was
// made from that UiData.
void local_Free(SheetRun* run) {
  if (run->table != nullptr) uiLParamDeleteLParamTbl(&run->table);
  if (run->uiData != nullptr) {
    UiData* d = run->uiData;
    uiData_DestroyDrvUiDoc(&d->doc);
    uiData_FreeRootTabTitle(d);
    // A check whose messages were never shown.
    auto* check = static_cast<UiComAllConstCheck*>(d->allConstCheck);
    uiComAllConstCheckDestroy(&check);
    // A tooltip may already have gone together with its owner window, so a handle that is not null
    // is not enough to destroy it.
    for (HWND tip : {d->rootToolTip, d->subToolTip})
      if (tip != nullptr && IsWindow(tip)) DestroyWindow(tip);
    for (HFONT f : d->previewFont)
      if (f != nullptr) DeleteObject(f);
    // Cleared before the calls below, so that no cleanup working on d can reach memory the caller
    // lent.
    d->userSelWorkArea = nullptr;  // the caller's
    uiBitmapLayoutTTDelete(d);
    uiData_FreeControlBackgrounds(d);
    uiFreeToolTip(d);
    // Must come last, because the calls above still read d.
    GlobalFree(d);
    run->uiData = nullptr;
  }
}

// Prepares the UiData and the settings table, then adds the pages to the library's sheet. Whatever
// has been made is stored in run at once, so a return of -1 can leave the cleanup to local_Free.
LONG local_Init(PROPSHEETUI_INFO* info, SheetRun* run) {
  const ZkSheetOpen& o = *run->open;
  // GPTR clears the memory. The tooltips, fonts and other members not set here start as null,
  // which local_Free relies on.
  auto* d = static_cast<UiData*>(GlobalAlloc(GPTR, sizeof(UiData)));
  if (d == nullptr) return -1;
  run->uiData = d;
  d->printer = o.printer;
  d->finfo = o.finfo;
  d->permission = o.permission ? 1 : 0;
  d->sheetMode = o.sheetMode;
  d->defaultUnit = o.unit;
  d->dspUnit = o.unit;
  d->libCallback = info->pfnComPropSheet;
  d->sheetHandle = info->hComPropSheet;
  // The options are read-only but helpFile needs a writable pointer, so the name is copied into
  // run, which lives as long as the sheet. An empty name becomes null.
  run->help = o.helpFile;
  d->helpFile = run->help.empty() ? nullptr : run->help.data();
  d->userSelWorkArea = o.userSelWorkArea;
  d->hostCheck = o.hostCheck;
  // These calls receive nothing but d, so the printer and the device description must have been
  // filled in before them.
  uiData_InitDDDCapabilities(d);
  uiData_InitEnableAltVRK(d);
  d->doc = uiData_CreateDrvUiDoc(run->list, run->count);
  // Points straight at the caller's two buffers, whose sizes zkTestSheetRun has already checked.
  SettingData current{o.devmode->data(), o.printerData->data(), 0, nullptr};
  run->table = uiLParamMakeLParamTbl(nullptr, d, &current, nullptr);
  if (d->doc == nullptr || run->table == nullptr) return -1;
  int n = 0;
  PROPSHEETPAGEW* pages = ui_PropSheetInit(run->list, d, run->count, &n);
  if (pages == nullptr) return -1;
  for (int i = 0; i < n; ++i) {
    // Completes the page descriptions made by the frame. The flag is what makes pfnCallback count,
    // and lParam gives the dialog procedures one shared table, so the pages work on the same
    // settings.
    pages[i].dwFlags |= PSP_USECALLBACK;
    pages[i].hInstance = uiGetDlgHInst();
    pages[i].pfnCallback = local_PageCallback;
    pages[i].lParam = reinterpret_cast<LPARAM>(run->table);
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&pages[i]);
    // A page that could not be created is treated like one that the sheet refused: both give 0 and
    // end the setup.
    const LONG_PTR added =
        page != nullptr ? info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                reinterpret_cast<LPARAM>(page), 0)
                        : 0;
    if (added == 0) {
      GlobalFree(pages);
      return -1;
    }
    run->pages.push_back(reinterpret_cast<HANDLE>(added));
  }
  // The array was needed only to create the pages, so it is freed here as well as on the failure
  // path above.
  GlobalFree(pages);
  // Taken after the loop because adding to the vector can move its storage. The vector must not
  // grow from here on.
  d->pageHandle = run->pages.data();
  // Set on success alone. After a failed setup the later stages are not given run from here, and
  // the last local_Free in zkTestSheetRun does the cleanup.
  info->UserData = reinterpret_cast<ULONG_PTR>(run);
  info->Result = 0;
  return 1;
}

// Called by the library for each stage of the sheet; 1 means handled and -1 means failed or
// unknown. The run comes from lParamInit in the first stage, since UserData is not set until
// local_Init succeeds.
LONG local_SheetProc(PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (info == nullptr) return -1;
  auto* run = reinterpret_cast<SheetRun*>(info->Reason == PROPSHEETUI_REASON_INIT ? info->lParamInit : info->UserData);
  if (run == nullptr) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return local_Init(info, run);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      // The test sheet keeps the Apply button.
      h->Flags = PSUIHDRF_PROPTITLE;
      // The title is not copied here, so the caller's options must outlive the sheet; they do, as
      // the run is modal.
      h->pTitle = run->open->caption.c_str();
      h->hInst = uiGetDlgHInst();
      h->IconID = 64082;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      // Any result other than OK, such as Cancel, leaves the caller's buffers as they were. The
      // copy has to be made here, because the table is released in the destroy stage.
      if (r != nullptr && r->Result == CPSUI_OK && run->table != nullptr && run->table->current != nullptr) {
        std::memcpy(run->open->devmode->data(), run->table->current->devmode, KVTDM_FULL_SIZE);
        std::memcpy(run->open->printerData->data(), run->table->current->printerData, KVTDM_PRINTERDATA_SIZE);
      }
      info->Result = r != nullptr ? static_cast<ULONG_PTR>(r->Result) : 0;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: local_Free(run); return 1;
    default: return -1;
  }
}

}  // namespace

// Runs the sheet to its end and returns the library's answer, or -1 if the buffers are missing or
// too small or the library cannot be used. The call is modal: body runs inside entry() while the
// sheet is open. The closing result goes to result, which may be null.
LONG zkTestSheetRun(const ZkSheetOpen& open, const std::function<void(ZkSheetDriver&)>& body, DWORD* result) {
  // These sizes protect the copies made on OK, which write KVTDM_FULL_SIZE and
  // KVTDM_PRINTERDATA_SIZE bytes whatever the length of the vectors.
  if (open.devmode == nullptr || open.printerData == nullptr || open.devmode->size() < KVTDM_FULL_SIZE ||
      open.printerData->size() < KVTDM_PRINTERDATA_SIZE)
    return -1;
  SheetRun run;
  run.open = &open;
  run.list = open.list;
  run.count = open.count;
  // The built-in list brings its own count. A caller that gives a list must set the count with it.
  if (run.list == nullptr) run.list = zkTestSheetWndInfo(&run.count);
  HMODULE lib = LoadLibraryW(u"compstui.dll");
  auto entry = lib != nullptr ? reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(lib, "CommonPropertySheetUIW"))
                              : nullptr;
  if (entry == nullptr) {
    if (lib != nullptr) FreeLibrary(lib);
    return -1;
  }
  // Must be queued before entry(), which does not return until the sheet has closed. The capture
  // by reference holds because the responder runs while this function is still active.
  zk_modal_expect(zk_sheet(), [&](const ZkModalCall& call) -> INT_PTR {
    ZkSheetDriver d = ZkSheetDriver::forSheet(call.window);
    body(d);
    // The body may already have closed the sheet with OK or Cancel. If it did not, the sheet is
    // cancelled here, or entry() would go on waiting.
    if (IsWindow(call.window)) zk_sheet_cancel(call.window);
    return 0;
  });
  DWORD r = 0;
  const LONG answer = entry(open.owner, local_SheetProc, reinterpret_cast<LPARAM>(&run), &r);
  FreeLibrary(lib);
  // Releases what a failed setup left behind; after a normal run the UiData is already gone and is
  // skipped.
  local_Free(&run);
  if (result != nullptr) *result = r;
  return answer;
}
