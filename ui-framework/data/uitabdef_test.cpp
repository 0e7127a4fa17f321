/*
 * Checks the wnd-info lists of both sheet kinds against a sample printer whose device type, colour
 * item and capability word vary by case. Ten constant pages take the place of the page library's;
 * they go into the slots before a test and are cleared after it, since the slots are shared by the
 * whole program. A parameterised case allocates a list, fills it, compares dialog numbers and root
 * pages, retries with one entry too few, then builds a document from the list. A separate test
 * covers an unknown sheet kind and what is read from the model's capabilities.
 */
#include "ui-framework/data/uitabdef.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/testing/sample_printer.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "ui-framework/data/uicom_sheet.h"

namespace {

// The 9999 is the help context, which the lookup of dialog 14 later compares to tell this record
// from kOtherInfo with 4242.
const uiControlInfo kInfo = {nullptr, 0, 9999, nullptr, nullptr, 0};
// Sub-dialogs: margin (14) under Paper, font (4) under Graphics and under the
// monochrome page, N-up order (15) under Paper too.
const uiWndInfo kMargin = {14, &kInfo, nullptr};
const uiWndInfo kFont = {4, &kInfo, nullptr};
const uiWndInfo kNup = {15, &kInfo, nullptr};
const uiWndInfo kJobAccounting = {47, &kInfo, nullptr};
const uiWndInfo* const kPaperSubs[] = {&kMargin, &kNup};
const uiWndInfo* const kGraphicsSubs[] = {&kFont};
const uiWndInfo* const kVrkSubs[] = {&kJobAccounting};
// Detail lists a margin dialog of its own: the one under Paper comes first.
const uiControlInfo kOtherInfo = {nullptr, 0, 4242, nullptr, nullptr, 0};
// Has the same dialog number as kMargin but another info record, so a document list holds 14 twice
// and the lookup shows which one won.
const uiWndInfo kOtherMargin = {14, &kOtherInfo, nullptr};
const uiWndInfo* const kDetailSubs[] = {&kOtherMargin};

// The sub-dialog array is passed as a bare pointer, so the count must match its length: kPaperSubs
// needs 2, the other arrays 1.
constexpr uiTabSheet Sheet(DWORD number, const uiWndInfo* const* subs = nullptr, DWORD count = 0) {
  return {100 + number, nullptr, number, UI_NONE, 0, subs, count, 0};
}
const uiTabSheet kPaperSheet = Sheet(1, kPaperSubs, 2), kOutputSheet = Sheet(2),
                 kGraphicsSheet = Sheet(3, kGraphicsSubs, 1), kMonoSheet = Sheet(3, kGraphicsSubs, 1),
                 kStampSheet = Sheet(17), kDetailSheet = Sheet(13, kDetailSubs, 1), kFaxSheet = Sheet(52), kInitSheet = Sheet(5),
                 kVrkSheet = Sheet(46, kVrkSubs, 1), kOptionSheet = Sheet(6);
// kGraphics and kMono share dialog number 3, so a list of numbers cannot tell them apart; only
// their addresses, compared through the roots, show which page was chosen.
const uiWndInfo kPaper = {1, &kInfo, &kPaperSheet}, kOutput = {2, &kInfo, &kOutputSheet},
                kGraphics = {3, &kInfo, &kGraphicsSheet}, kMono = {3, &kInfo, &kMonoSheet},
                kStamp = {17, &kInfo, &kStampSheet}, kDetail = {13, &kInfo, &kDetailSheet},
                kFax = {52, &kInfo, &kFaxSheet}, kInit = {5, &kInfo, &kInitSheet}, kVrk = {46, &kInfo, &kVrkSheet},
                kOption = {6, &kInfo, &kOptionSheet};

void RegisterPages() {
  const std::pair<UiTabPage, const uiWndInfo*> pages[] = {
      {UiTabPage::Paper, &kPaper}, {UiTabPage::Output, &kOutput}, {UiTabPage::Graphics, &kGraphics},
      {UiTabPage::GrpMono, &kMono}, {UiTabPage::Stamp, &kStamp},  {UiTabPage::Detail, &kDetail},
      {UiTabPage::Fax, &kFax},      {UiTabPage::Init, &kInit},    {UiTabPage::InitVRK, &kVrk},
      {UiTabPage::Option, &kOption}};
  for (const auto& [slot, page] : pages) uiTabDef_SetPage(slot, page);
}

struct TabCase {
  const char* name;
  int sheetKind;
  // Replaces the text "item 23 0 " of the sample; a case that passes the same text leaves the
  // sample as it is.
  const char* deviceItem;  // the sample's device-type item
  const char* colourItem;
  DWORD capability;        // capability word 0 of the sheet
  // Holds sub-dialogs as well as root pages, in list order: 1, 14, 15 is Paper followed by its two
  // sub-dialogs.
  std::vector<DWORD> numbers;  // the wnd-info list's dialog numbers
  // Just the entries that have a tab sheet, compared by address.
  std::vector<const uiWndInfo*> roots;
};

class TabDefinitions : public SamplePrinter, public ::testing::WithParamInterface<TabCase> {
 protected:
  TabDefinitions() {
    // Set in the constructor so that the edits are in place before SamplePrinter::SetUp runs.
    sourceEdits = {{"item 23 0 ", GetParam().deviceItem}, {"item 5  2 ", GetParam().colourItem}};
  }
  void SetUp() override {
    // The base goes first, because printer and finfo are read from it just below.
    SamplePrinter::SetUp();
    RegisterPages();
    ui.printer = printer;
    ui.finfo = finfo;
    ui.capability[0] = GetParam().capability;
  }
  void TearDown() override {
    // Without this the pages would stay registered for whichever test runs next.
    for (int i = 0; i < static_cast<int>(UiTabPage::Count); ++i) uiTabDef_SetPage(static_cast<UiTabPage>(i), nullptr);
    SamplePrinter::TearDown();
  }
  UiData ui{};
};

TEST_P(TabDefinitions, SheetListsFollowTheModel) {
  const TabCase& c = GetParam();
  const int deviceType = qzLib_GetDeviceType(finfo->main);
  int count = 0;
  const uiWndInfo** list = uiTabDef_AllocWndInfoTbl(c.sheetKind, &ui, &count, deviceType);
  ASSERT_NE(list, nullptr);
  // Stops the test on a mismatch, because the fill and the loop below both rely on this count. For
  // "document" it is 9: five root pages and the sub-dialogs 14, 15, 4 and 14.
  ASSERT_EQ(count, static_cast<int>(c.numbers.size()));
  ASSERT_EQ(uiTabDef_MakeWndInfoTbl(c.sheetKind, &ui, list, deviceType, count), 1);
  std::vector<DWORD> numbers;
  std::vector<const uiWndInfo*> roots;
  for (int i = 0; i < count; ++i) {
    numbers.push_back(list[i]->dlgNo);
    // Sub-dialogs were defined with a null tab sheet, which is what separates them from root pages
    // here.
    if (list[i]->tabSheet != nullptr) roots.push_back(list[i]);
  }
  EXPECT_EQ(numbers, c.numbers);
  EXPECT_EQ(roots, c.roots);
  // One entry short: refused, not overrun.
  EXPECT_EQ(uiTabDef_MakeWndInfoTbl(c.sheetKind, &ui, list, deviceType, count - 1), 0);

  // The per-sheet copy takes the first of a repeated sub-dialog.
  ASSERT_EQ(uiTabDef_MakeWndInfoTbl(c.sheetKind, &ui, list, deviceType, count), 1);
  DrvUiDoc* doc = uiData_CreateDrvUiDoc(list, count);
  ASSERT_NE(doc, nullptr);
  // uiGetControlInfo is given only the sheet's data, so the document has to be attached before the
  // lookup.
  ui.doc = doc;
  // The printer cases list no dialog 14, so there is nothing to look up for them.
  if (c.sheetKind == UITAB_SHEET_DOCUMENT) {
    ASSERT_NE(uiGetControlInfo(&ui, 14), nullptr);
    EXPECT_EQ(uiGetControlInfo(&ui, 14)->helpContext, 9999u);
  }
  uiData_DestroyDrvUiDoc(&doc);
  GlobalFree(list);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sheets, TabDefinitions,
    ::testing::Values(
        // The sample: a colour printer of device type 1 (tab design 0).
        TabCase{"document", UITAB_SHEET_DOCUMENT, "item 23 0 ", "item 5  2 ", 0,
                {1, 14, 15, 2, 3, 4, 17, 13, 14}, {&kPaper, &kOutput, &kGraphics, &kStamp, &kDetail}},
        TabCase{"printer", UITAB_SHEET_PRINTER, "item 23 0 ", "item 5  2 ", 0, {5, 6}, {&kInit, &kOption}},
        // Monochrome: the monochrome page in the Graphics place, its sub-dialog with it.
        TabCase{"monochrome", UITAB_SHEET_DOCUMENT, "item 23 0 ", "item 5  1 ", 0,
                {1, 14, 15, 2, 3, 4, 17, 13, 14}, {&kPaper, &kOutput, &kMono, &kStamp, &kDetail}},
        // Device type 3: design 1 orders Graphics before Output and lists Fax, which
        // only a fax-capable type 4 shows.
        TabCase{"design1", UITAB_SHEET_DOCUMENT, "item 23 2 ", "item 5  2 ", 0,
                {1, 14, 15, 3, 4, 2, 17, 13, 14}, {&kPaper, &kGraphics, &kOutput, &kStamp, &kDetail}},
        TabCase{"design1fax", UITAB_SHEET_DOCUMENT, "item 23 3 ", "item 5  2 ", 0,
                {1, 14, 15, 3, 4, 2, 17, 13, 14, 52}, {&kPaper, &kGraphics, &kOutput, &kStamp, &kDetail, &kFax}},
        // Job accounting: the variant initial page first, its dialog after it.
        TabCase{"accounting", UITAB_SHEET_PRINTER, "item 23 0 ", "item 5  2 ", 0x2000000, {46, 47, 6},
                {&kVrk, &kOption}}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixture without parameters, for checks that need the sample printer but no tab case.
class SheetUnit : public SamplePrinter {};

TEST_F(SheetUnit, UnitAndTabKindsRefuseUnknownSheetsAndReadTheModel) {
  RegisterPages();
  UiData ui{};
  ui.finfo = finfo;
  int count = 0;
  // Kinds 1 and 2 are the known ones, so 3 must give null.
  EXPECT_EQ(uiTabDef_AllocWndInfoTbl(3, &ui, &count, 1), nullptr);

  ASSERT_EQ(uiData_InitDDDCapabilities(&ui), 1);
  EXPECT_EQ(ui.capability[0], 0x00400000u);  // the sample's item 26
  // Inches only on models that offer them, then by the sheet's default unit.
  ui.defaultUnit = 1;
  UiPaperSizeUnit unit;
  ASSERT_TRUE(uiCom_GetPaperSizeUnit(&ui, &unit));
  // The default unit alone is not enough: it is 1 here, yet inches stay off until the capability
  // bits are set below.
  EXPECT_EQ(unit.inches, 0u);
  // Word 1 starts at bit 32, so bits 34 and 35 are its bits 2 and 3.
  ui.capability[1] = (1u << 2) | (1u << 3);  // bits 34, 35
  ASSERT_TRUE(uiCom_GetPaperSizeUnit(&ui, &unit));
  EXPECT_EQ(unit.inches, 1u);
  EXPECT_EQ(unit.oneDecimal, 1u);
  // Starts at 9 so that the 0 expected below can only come from the call.
  WORD kind = 9;
  ASSERT_TRUE(uiCom_GetCoverInsertDlgKind(&ui, &kind));
  EXPECT_EQ(kind, 0);
  for (int i = 0; i < static_cast<int>(UiTabPage::Count); ++i) uiTabDef_SetPage(static_cast<UiTabPage>(i), nullptr);
}

}  // namespace
