/*
 * Checks the sheet's data without a real printer. The table tests look up records in small
 * constant tables and build a per-sheet copy from them. The page table tests share a fixture with
 * one complete set of settings and follow edits through apply and cancel, then read the data back
 * through a window that carries the table. The last test covers text limits, title ownership and
 * tooltip slots on a bare UiData.
 */
#include "ui-framework/data/uidata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/window.h"

namespace {

// The third entry is written without UI_DSP, so lookups are tried on both forms.
const DWORD kDsp[] = {UI_DSP(0x0008), UI_DSP(0x0106), 0x0129};
// The first two records point to the same kDsp array, which is what uiGetSameControlTbl matches
// on. The UI_NONE record at the end is included in kInfoA's count of 3.
const UiIdTbl kRecords[] = {
    {1001, 3, kDsp, UI_CT_COMBOBOX, nullptr, nullptr, 1002, UI_NONE, &SubIdTbl_Admin},
    {1003, 3, kDsp, UI_CT_STATICTEXT, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {UI_NONE, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
};
// The values 9999 here and 77 in kInfoB reach helpContext and show later which of the two was
// copied.
const uiControlInfo kInfoA = {kRecords, 3, 9999, nullptr, nullptr, 0};
const uiControlInfo kInfoB = {kRecords, 1, 77, nullptr, nullptr, 0};
const uiWndInfo kPageA = {1, &kInfoA, nullptr};
const uiWndInfo kPageB = {1, &kInfoB, nullptr};  // same number, listed second
const uiWndInfo kDialog = {14, &kInfoB, nullptr};
// 56 is the first number past the valid range of 0 to 55.
const uiWndInfo kBadNumber = {56, &kInfoA, nullptr};

TEST(UiTables, ControlRecordsAreFoundByIdAndSetting) {
  EXPECT_EQ(uiSameIdTbl(kRecords, 3, 1003), &kRecords[1]);
  EXPECT_EQ(uiSameIdTbl(kRecords, 3, 4242), nullptr);
  EXPECT_EQ(uiSerchDispInfoNum(&kRecords[0], 0x0106), 1);
  EXPECT_EQ(uiSerchDispInfoNum(&kRecords[0], 0x0129), 2);  // flags do not hide an entry
  // An unknown id gives 0, the same value as a match in the first entry.
  EXPECT_EQ(uiSerchDispInfoNum(&kRecords[0], 0x4242), 0);
  EXPECT_EQ(uiGetSameControlTbl(kRecords, 3, &kRecords[0], UI_CT_STATICTEXT), &kRecords[1]);
  // kDsp has entries 0 to 2, so index 3 is one past the end.
  EXPECT_EQ(uiGetDspInfoByTblPos(&kRecords[0], 3), 0u);
  EXPECT_EQ(uiGetControlInfoNum(&kInfoA), 3);
  EXPECT_EQ(uiGetControlInfoNum(nullptr), -1);
  EXPECT_EQ(uiGetControlDspInfoNum(nullptr), -1);

  const Dialog dialogs[] = {{500, nullptr, 14, UI_NONE, 0}, {501, nullptr, 15, UI_NONE, 0}, {0, nullptr, 0, 0, 0}};
  EXPECT_EQ(uiGetDialogBoxByIndex(dialogs, 1), &dialogs[1]);
  EXPECT_EQ(uiGetDialogBoxByIndex(dialogs, 2), nullptr);  // the terminator is no record
}

TEST(UiTables, PerSheetCopyTakesTheFirstDialogOfANumberAndOnlyNumbersBelow56) {
  const uiWndInfo* list[] = {&kPageA, &kPageB, &kDialog, &kBadNumber};
  // The list does contain number 56, so it is the range check that refuses it and not a failed
  // search.
  EXPECT_EQ(uiCreateControlInfo(56, list, 4), nullptr);
  EXPECT_EQ(uiCreateControlInfo(-1, list, 4), nullptr);
  EXPECT_EQ(uiCreateControlInfo(1, list, 0), nullptr);

  // The doc is created although kBadNumber is listed: uiTabCopyIdTblInfo skips it. kPageB is
  // skipped too, as slot 1 is already filled by then.
  DrvUiDoc* doc = uiData_CreateDrvUiDoc(list, 4);
  ASSERT_NE(doc, nullptr);
  UiData ui{};
  ui.doc = doc;
  ASSERT_NE(uiGetControlInfo(&ui, 1), nullptr);
  EXPECT_EQ(uiGetControlInfo(&ui, 1)->helpContext, 9999u);  // kPageA, not kPageB
  EXPECT_NE(uiGetControlInfo(&ui, 1), &kInfoA);             // a copy: its run-time flag is the sheet's
  ASSERT_NE(uiGetControlInfo(&ui, 14), nullptr);
  // 55 is in range but no listed dialog has it, so its slot stayed null; 56 and -1 are stopped
  // before any slot is read.
  EXPECT_EQ(uiGetControlInfo(&ui, 55), nullptr);
  EXPECT_EQ(uiGetControlInfo(&ui, 56), nullptr);
  EXPECT_EQ(uiGetControlInfo(&ui, -1), nullptr);

  // Item lists left in the shared list go with the sheet (the leak check sees them).
  auto* sel = static_cast<SelInfo*>(GlobalAlloc(GPTR, sizeof(SelInfo)));
  sel->id = 0x0008;
  // The destroy call frees the item whatever its refs value is, so 2 must not keep it alive.
  sel->refs = 2;
  ASSERT_TRUE(uiComChainListAdd(uiData_GetTabSelInfo(&ui), 0x0008, 0xFFFF, sel));
  uiData_DestroyDrvUiDoc(&doc);
  EXPECT_EQ(doc, nullptr);
}

// Gives each test a complete settings set whose bytes devmode[100] and printerData[7] are marked,
// so a copy can be recognised by its content. The source is freed in TearDown, so tests must not
// free it or anything they borrow from it.
class UiPageTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(uiSetDat_AllocSettingData(&source));
    source.devmode[100] = 0x11;
    source.printerData[7] = 0x22;
  }
  void TearDown() override { uiSetDat_FreeSettingData(&source); }
  // Overwrites the extra pointer without freeing it, so d must not have an extra block yet.
  void GiveExtra(SettingData* d, BYTE fill, DWORD size) {
    d->extra = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
    std::memset(d->extra, fill, size);
    d->extraSize = size;
  }
  TempSysroot root;
  UiData ui{};
  SettingData source{};
};

TEST_F(UiPageTable, CopiesTakeTheSourcesExtraBlockOrNone) {
  SettingData to{};
  ASSERT_TRUE(uiSetDat_AllocSettingData(&to));
  GiveExtra(&to, 0x55, 8);
  // The source has no extra block at this point, so the 8 bytes already in the target must go
  // instead of surviving the copy.
  ASSERT_TRUE(uiSetDat_MemcpySettingData(&to, &source));
  EXPECT_EQ(to.extra, nullptr);
  EXPECT_EQ(to.extraSize, 0u);
  EXPECT_EQ(to.devmode[100], 0x11);
  EXPECT_EQ(to.printerData[7], 0x22);

  GiveExtra(&source, 0x66, 12);
  ASSERT_TRUE(uiSetDat_MemcpySettingData(&to, &source));
  ASSERT_NE(to.extra, nullptr);
  // The blocks must be separate because each set is freed on its own, the target below and the
  // source in TearDown.
  EXPECT_NE(to.extra, source.extra);
  EXPECT_EQ(to.extraSize, 12u);
  EXPECT_EQ(to.extra[11], 0x66);
  uiSetDat_FreeSettingData(&to);

  SettingData half{};
  // This pointer is borrowed from source, so half must not go through uiSetDat_FreeSettingData.
  half.devmode = source.devmode;  // no printer data: not a complete set
  EXPECT_FALSE(uiSetDat_MemcpySettingData(&half, &source));
  EXPECT_FALSE(uiSetDat_IsExistSettingData(&half));
}

// Follows devmode[100] through the copies: it opens as 0x11, is applied as 0x33 and then edited to
// 0x44. A plain cancel goes back to the applied 0x33, a forced one to the opening 0x11.
TEST_F(UiPageTable, CancelRestoresRenewalUnlessForcedToTheOpeningCopy) {
  SettingData incomplete{};
  // Without complete settings or without a UiData no table is made.
  EXPECT_EQ(uiLParamMakeLParamTbl(nullptr, &ui, &incomplete, nullptr), nullptr);
  EXPECT_EQ(uiLParamMakeLParamTbl(nullptr, nullptr, &source, nullptr), nullptr);

  LParamTbl* t = uiLParamMakeLParamTbl(nullptr, &ui, &source, &incomplete);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->renewal, nullptr);  // an incomplete renewal source is not taken
  ASSERT_NE(t->state, nullptr);
  EXPECT_NE(t->state->ctlState, nullptr);
  EXPECT_NE(t->keep[2], nullptr);
  EXPECT_NE(t->current->devmode, source.devmode);

  t->current->devmode[100] = 0x33;  // an Apply
  // Creates the renewal copy, which was null until now; the plain cancel below restores from it.
  ASSERT_TRUE(uiLParamRenewalSettingData(t));
  t->current->devmode[100] = 0x44;  // edited after it
  ASSERT_TRUE(uiLParamCancelSettingData(t, FALSE));
  EXPECT_EQ(t->current->devmode[100], 0x33);
  t->current->devmode[100] = 0x44;
  ASSERT_TRUE(uiLParamCancelSettingData(t, TRUE));
  EXPECT_EQ(t->current->devmode[100], 0x11);
  uiLParamDeleteLParamTbl(&t);
  EXPECT_EQ(t, nullptr);
}

TEST_F(UiPageTable, MessageInfoComesFromThePagesWindow) {
  ui.permission = 1;
  LParamTbl* t = uiLParamMakeLParamTbl(nullptr, &ui, &source, nullptr);
  ASSERT_NE(t, nullptr);
  // A window with the dialog slots, as a page has.
  WNDCLASSW pageClass{};
  pageClass.lpfnWndProc = DefWindowProcW;
  // The class uses DefWindowProcW and is no dialog class, so the extra bytes that hold DWL_USER
  // have to be reserved explicitly.
  pageClass.cbWndExtra = DLGWINDOWEXTRA;
  pageClass.lpszClassName = u"ZkTestPage";
  RegisterClassW(&pageClass);
  HWND page = CreateWindowExW(0, u"ZkTestPage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  // This is the link from window to table; the lookups by page handle below depend on it.
  SetWindowLongPtrW(page, DWL_USER, reinterpret_cast<LONG_PTR>(t));

  MsgInfo info;
  ASSERT_TRUE(uiInitMsgInfo(&info, page, nullptr, 1, UI_WND_ROOT));
  EXPECT_EQ(uiGetDevmodeData(&info), t->current->devmode);
  EXPECT_EQ(uiGetEnable(&info), 1u);
  EXPECT_EQ(uiGetDialogButtonKind(&info), -1);
  EXPECT_EQ(uiGetUiData(page), &ui);
  DdmPrtData cancel{};
  ASSERT_TRUE(uiGetCancelDdmPrtDataByHDlg(page, &cancel));
  EXPECT_EQ(cancel.devmode, t->cancel->devmode);

  // The zero in the middle is dropped: the list read back is 0x0008, 0x0106, 0x0129. Zero ends the
  // stored list, so keeping it would hide the ids after it.
  const WORD first[] = {0x0008, 0, 0x0106};
  ASSERT_TRUE(uiAddChangedId(&info, first, 3));
  const WORD more[] = {0x0129};
  // A second call appends to the ids already there.
  ASSERT_TRUE(uiAddChangedId(&info, more, 1));
  std::vector<WORD> got;
  for (const WORD* p = uiGetChangedID(&info); *p != 0; ++p) got.push_back(*p);
  EXPECT_EQ(got, (std::vector<WORD>{0x0008, 0x0106, 0x0129}));
  EXPECT_TRUE(uiSearchChangedId(uiGetChangedID(&info), 0x0106));
  EXPECT_FALSE(uiSearchChangedId(uiGetChangedID(&info), 0x0107));
  // A new list replaces (and frees) the old one.
  auto* fresh = static_cast<WORD*>(GlobalAlloc(GPTR, 2 * sizeof(WORD)));
  // GPTR zeroed the block, so the second word already ends the list.
  fresh[0] = 0x010E;
  uiSetUpDateMsgInfo(&info, 1, fresh, &kRecords[0]);
  EXPECT_EQ(uiGetChangedID(&info), fresh);
  EXPECT_EQ(uiGetUpDateIdTblPtr(&info), &kRecords[0]);
  // Passing no list frees fresh, which info has owned since the call before.
  uiSetUpDateMsgInfo(&info, 0, nullptr, nullptr);

  MsgInfo none;
  EXPECT_FALSE(uiInitMsgInfo(&none, nullptr, nullptr, 1, UI_WND_ROOT));
  EXPECT_EQ(uiGetDlgNo(nullptr), -1);
  // The window goes before the table its DWL_USER value points to.
  DestroyWindow(page);
  uiLParamDeleteLParamTbl(&t);
}

TEST(UiSheetRoot, ZoomTooltipTextMustStayBelow128BytesAndTitlesAreFreedTogether) {
  UiData ui{};
  // 127 characters are accepted. With one more the text reaches 128 and is refused, and the length
  // check afterwards shows that the earlier text is still stored.
  std::u16string text(127, u'a');
  EXPECT_EQ(uiData_SetZoomToolTipString(&ui, text.c_str()), 1);
  text.push_back(u'b');
  EXPECT_EQ(uiData_SetZoomToolTipString(&ui, text.c_str()), 0);
  EXPECT_EQ(u16_len(uiData_GetZoomToolTipString(&ui)), 127u);
  // ui is a plain local with no cleanup of its own, so the copy made by the setter is freed by
  // hand.
  GlobalFree(ui.zoomToolTip);

  for (const char16_t* t : {u"Paper", u"Output"}) {
    // Titles are allocated one by one because the list takes them over and frees each with
    // GlobalFree.
    auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, 16 * sizeof(WCHAR)));
    std::memcpy(copy, t, (u16_len(t) + 1) * sizeof(WCHAR));
    ASSERT_TRUE(uiData_AddRootTabTitle(&ui, copy));
  }
  EXPECT_EQ(ui.rootTabTitles[2], nullptr);
  uiData_FreeRootTabTitle(&ui);
  EXPECT_EQ(ui.rootTabTitles, nullptr);

  // The handles are made-up values; they are only stored and compared, not used as windows. The
  // one set for UI_WND_CHILDDLG is read back through UI_WND_CHILDTAB because both use the shared
  // slot.
  uiData_SetToolTip(&ui, UI_WND_ROOT, reinterpret_cast<HWND>(1));
  uiData_SetToolTip(&ui, UI_WND_CHILDDLG, reinterpret_cast<HWND>(2));
  EXPECT_EQ(uiData_GetToolTip(&ui, UI_WND_CHILDTAB), reinterpret_cast<HWND>(2));
  EXPECT_EQ(uiData_GetToolTip(&ui, UI_WND_ROOT), reinterpret_cast<HWND>(1));
  EXPECT_EQ(uiData_GetDspDlgNo(nullptr), -1);
}

}  // namespace
