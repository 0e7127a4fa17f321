/*
 * Exercises the fax list in a round trip from sheet to block and back, and in the reading of a
 * list saved with a printer. The first test works in memory alone and also tries the refusals for
 * a wrong size, a wrong count and a null destination. The second runs in a temporary system root
 * with a sample printer, because save and load there go through the non-devmode store.
 */
#include "core/stores/fax_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/stores/nondev.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/memory.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Longer text is cut to N - 1 characters, so the cleared last one still ends it.
template <std::size_t N>
void setField(WCHAR (&field)[N], std::u16string_view text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * sizeof(WCHAR));
}

FaxEntry plainEntry(std::u16string_view number) {
  FaxEntry e{};
  setField(e.number, number);
  return e;
}

// The numbers of the record's destinations, head (newest) first.
std::vector<std::u16string> numbers(const FaxDialogData& dialog) {
  std::vector<std::u16string> out;
  UiComChainNode* cursor = nullptr;
  for (void* d = uiComChainListSeqSearchStart(dialog.destinations, &cursor); d != nullptr;
       d = uiComChainListSeqSearchNext(cursor, &cursor))
    out.emplace_back(static_cast<FaxEntry*>(d)->number);
  return out;
}

}  // namespace

TEST(FaxList, SheetOrderSurvivesTheStoredList) {
  FaxDialogData dialog;
  setField(dialog.headerText1, u"Sender");
  setField(dialog.headerText2, u"Cover");
  for (const char16_t* n : {u"111", u"222", u"333"}) ASSERT_EQ(FaxDialogData_AddEntry(&dialog, plainEntry(n)), 1);
  EXPECT_EQ(numbers(dialog), (std::vector<std::u16string>{u"333", u"222", u"111"}));  // newest first
  // The 0xEE filling makes any byte the conversion fails to write show up in the checks below.
  std::vector<BYTE> block(FaxListBytes(3), 0xEE);
  ASSERT_EQ(local_ConvFaxDataListToArray(3, dialog, block.data(), block.size()), 1);
  // One byte short, one destination too many, one too few. The buffer holds only three entries
  // even where room for four is claimed: the count is compared before anything is written. The
  // refusals also leave the good block intact for the reading below.
  EXPECT_EQ(local_ConvFaxDataListToArray(3, dialog, block.data(), block.size() - 1), 0);
  EXPECT_EQ(local_ConvFaxDataListToArray(4, dialog, block.data(), FaxListBytes(4)), 0);
  EXPECT_EQ(local_ConvFaxDataListToArray(2, dialog, block.data(), block.size()), 0);

  WORD count = 0;
  FaxAddressInfo* info =
      CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(block.size()), block.data(), &count);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(count, 3);
  FaxEntry first{};
  ASSERT_EQ(GetFaxAddressData(info, 0, &first), 1);
  EXPECT_EQ(first.number[0], u'1');  // stored in the order of adding
  EXPECT_EQ(first.recipient[0], 0);  // the block was cleared first

  FaxDialogData back;
  ASSERT_EQ(local_ConvFaxDataArrayToList(info, &back), 1);
  // Equal order, newest first, shows that the two reversals cancel out.
  EXPECT_EQ(numbers(back), numbers(dialog));
  EXPECT_EQ(std::u16string(back.headerText1), u"Sender");
  EXPECT_EQ(std::u16string(back.headerText2), u"Cover");
  UiComChainNode* head = uiComChainListSearchForChainList(back.destinations, 0, 65535, nullptr);
  ASSERT_NE(head, nullptr);  // the keys the sheet's destinations carry
  DeleteFaxAddressInfo(info);
  FaxDialogData_Free(&back);
  EXPECT_EQ(back.destinations, nullptr);

  // A null destination in the chain fails the conversion.
  ASSERT_TRUE(uiComChainListAdd(dialog.destinations, 0, 65535, reinterpret_cast<void*>(1)));
  // The destination added last carries the same keys as the others; its node's data is cleared to
  // stand for a lost block.
  UiComChainNode* node = uiComChainListSearchForChainList(dialog.destinations, 0, 65535, nullptr);
  node->data = nullptr;
  // The count now matches the chain's four, so the null itself must cause the failure. It is met
  // before the block is cleared, which matters because the buffer has 3,668 bytes and not the
  // 4,410 claimed.
  EXPECT_EQ(local_ConvFaxDataListToArray(4, dialog, block.data(), FaxListBytes(4)), 0);
  // The emptied node has to go first: FaxDialogData_Free stops its walk at a null destination and
  // would leave the blocks behind it unfreed.
  uiComChainListDelete(dialog.destinations, 0, 65535);
  FaxDialogData_Free(&dialog);
}

TEST(FaxList, WithoutMemoryTheListSavedWithThePrintersNonDevmodeDataIsRead) {
  TempSysroot root;
  storesInstallSample();
  HANDLE printer = storesOpen();
  // A null memory selects the printer's saved list, so the size of 0 is not looked at.
  EXPECT_EQ(CreateFaxAddressInfoFromMem(printer, nullptr, 0, nullptr, nullptr), nullptr);  // none saved
  FaxDialogData sheet;
  for (const char16_t* n : {u"01", u"02"}) ASSERT_EQ(FaxDialogData_AddEntry(&sheet, plainEntry(n)), 1);
  // The save refuses a null NonDevDat, so a zeroed one goes along with the list.
  std::vector<BYTE> nonDev(3824, 0);
  ASSERT_TRUE(
      uiNonDev_SaveNonDevDat(printer, nullptr, nullptr, NONDEV_LOCATION_PRINTER, &sheet, nonDev.data(), nullptr, 0));
  WORD count = 0;
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(printer, nullptr, 0, nullptr, &count);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(count, 2);
  FaxEntry e{};
  // Index 1 is the second destination added, although the sheet's chain holds it at the head.
  ASSERT_EQ(GetFaxAddressData(info, 1, &e), 1);
  EXPECT_EQ(std::u16string(e.number), u"02");
  DeleteFaxAddressInfo(info);
  FaxDialogData_Free(&sheet);
  ClosePrinter(printer);
}
