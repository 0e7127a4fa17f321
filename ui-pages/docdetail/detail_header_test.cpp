#include "ui-pages/docdetail/detail_header.h"

#include <gtest/gtest.h>

#include "platform/system/timeutil.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

class HeaderLockTest : public SheetTest {
 protected:
  void TearDown() override {
    zk_identity_set_admin(true);
    SheetTest::TearDown();
  }
};

struct LockCase {
  WORD sheetMode;
  bool admin;
  const char* lockValue;
  INT expected;
};

TEST_F(HeaderLockTest, FollowsSheetKindAccessAndTheStoredLock) {
  const LockCase cases[] = {
      {32, false, "1", 0},  // not a document sheet: never locked
      {18, false, "1", 0},  // the printer sheet
      {1, true, "1", -1},   // an administrator is not locked unless bit 5 says so
      {1, false, "1", 1},
      {1, false, "0", 0},
      {33, true, "1", 1},   // bit 5: the lock holds for everyone
      {33, true, "0", 0},
      {17, false, "1", 1},
  };
  for (const LockCase& c : cases) {
    Set({std::string("0x1412=") + c.lockValue});
    zk_identity_set_admin(c.admin);
    UiData data{};
    data.printer = printer;
    data.sheetMode = c.sheetMode;
    EXPECT_EQ(uiDspHdr_HeaderLock(&data, devmode.data(), printerData.data()), c.expected)
        << "mode " << c.sheetMode << " admin " << c.admin << " lock " << c.lockValue;
  }
}

// The newer build asks what hosts the sheet: only a sheet it left alone
// (answer 1, e.g. an application's document sheet) is never locked.
TEST_F(HeaderLockTest, TheNewerBuildAsksTheHostAnswer) {
  struct HostCase {
    WORD sheetMode;
    int host;
    INT expected;
  };
  const HostCase cases[] = {{33, 1, 0}, {17, 3, 1}, {18, 0, 1}, {32, 2, 1}};
  Set({"0x1412=1"});
  zk_identity_set_admin(false);
  for (const HostCase& c : cases) {
    UiData data{};
    data.printer = printer;
    data.sheetMode = c.sheetMode;
    EXPECT_EQ(uiDspHdr_HeaderLock(&data, devmode.data(), printerData.data(), c.host), c.expected)
        << "mode " << c.sheetMode << " host " << c.host;
  }
}

TEST_F(HeaderLockTest, MissingPiecesAnswerMinusOne) {
  Set({"0x1412=1"});
  EXPECT_EQ(uiDspHdr_HeaderLock(nullptr, devmode.data(), printerData.data()), -1);
  UiData data{};
  data.sheetMode = 1;  // the access check needs the printer
  EXPECT_EQ(uiDspHdr_HeaderLock(&data, devmode.data(), printerData.data()), -1);
  data.printer = printer;
  data.sheetMode = 33;
  EXPECT_EQ(uiDspHdr_HeaderLock(&data, devmode.data(), nullptr), -1);
  EXPECT_EQ(uiDspHdr_IsHeaderPrintSettingON(nullptr), -1);
  MsgInfo info{};  // no page behind the message
  EXPECT_EQ(uiDspHdr_IsHeaderPrintSettingON(&info), -1);
}

TEST_F(HeaderLockTest, FullAccessFollowsTheIdentity) {
  zk_identity_set_admin(true);
  EXPECT_EQ(local_CheckPermission(printer), 1);
  zk_identity_set_admin(false);
  EXPECT_EQ(local_CheckPermission(printer), 0);
  EXPECT_EQ(local_CheckPermission(nullptr), -1);
}

}  // namespace
