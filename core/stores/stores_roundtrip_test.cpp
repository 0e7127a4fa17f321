// Paper margins and stamps written by one process are read back whole by a
// fresh one: the stored values, not a cache, carry them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/stores/ppmgn.h"
#include "core/stores/stamp_store.h"
#include "core/testing/driver_resources.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/testing/spawn_self.h"

namespace {

// Stores margins, a margin selection and a full set of stamps in one process, then starts the same
// program again to read them. The environment variable ZK_STORES_READER turns the new process into
// a reader: run_reader calls check during static initialization and ends with its result as the
// exit code. Writer and reader build their expected values from the same constants and userStamp,
// so these must stay deterministic.
constexpr WCHAR kOlder[] = u"Software\\ZK\\QRVTWJ\\";
// Only the built-in names are given, which is enough to recognise a built-in stamp; the tests here
// compare no built-in record.
const std::map<UINT, std::u16string> kStrings = {{1794, u"Confidential"}, {1797, u"Draft"}, {1800, u"Copy"},
                                                 {1803, u"Urgent"},       {1806, u"Internal"}, {1809, u"Final"}};
const std::array<DWORD, 4> kA4 = {10, 20, 30, 40};
const std::array<DWORD, 4> kLetter = {5, 46, 46, 7};

// Name, colour and the font's first byte all depend on i, so a record returned under the wrong
// name is noticed. For i = 25 the colour is 0x010203 * 26 = 0x1A344E.
std::vector<BYTE> userStamp(int i)
{
  std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
  const std::u16string name = u"Mine " + u16(std::to_string(i));
  std::memcpy(&r[STAMP_OFF_NAME], name.c_str(), name.size() * 2);
  std::memcpy(&r[STAMP_OFF_TEXT], u"TEXT", 8);
  le_put32(&r[STAMP_OFF_COLOR], 0x010203u * static_cast<DWORD>(i + 1));
  r[STAMP_OFF_FONT] = static_cast<BYTE>(i + 10);
  return r;
}

// What the writer stored, as the reader must find it.
bool check()
{
  HANDLE printer = storesOpen(u"ZEKOR Test Printer", PRINTER_ALL_ACCESS, false);
  if (!printer) return false;
  Finfo* finfo = cddd_Open(printer);
  // Each later step is joined with &&, so the first failure, a null finfo included, skips the
  // remaining calls but still reaches the clean-up.
  bool ok = finfo != nullptr;
  {
    ZkTestDriverResources resources(kStrings);
    std::array<DWORD, 4> m{};
    ok = ok && PpMgn_GetUiMargin(printer, finfo, 9, m.data(), kOlder, 1) == PPMGN_OK && m == kA4;
    ok = ok && PpMgn_GetUiMargin(printer, finfo, 1, m.data(), kOlder, 2) == PPMGN_OK && m == kLetter;
    // No margin was stored for paper 8, so the stored ones must not answer for it.
    ok = ok && PpMgn_GetMargin(printer, finfo, kOlder, 8, m.data()) == PPMGN_ERR_NO_MARGIN;
    ok = ok && GetCurrentUserUserSelPpMgnNum(printer, finfo, 3) == 2;
    DWORD count = 0;
    // Six built-in stamps and the writer's 26.
    ok = ok && qzStamp_GetEntryNum(printer, &count, finfo) == QZSTAMP_OK && count == 32;
    for (int i = 0; i < 26 && ok; ++i) {
      BYTE r[STAMP_RECORD_BYTES];
      const std::u16string name = u"Mine " + u16(std::to_string(i));
      ok = qzStamp_GetStampInfo(printer, name.c_str(), r, FALSE, finfo) == QZSTAMP_OK &&
           std::memcmp(r, userStamp(i).data(), STAMP_RECORD_BYTES) == 0;
    }
    ok = ok && qzStamp_EliminationCheck(printer, u"Draft", finfo) == QZSTAMP_BUILTIN;
    ok = ok && qzStamp_RegistrationCheck(printer, u"One more", finfo) == QZSTAMP_FULL;
  }
  if (finfo) cddd_Close(finfo);
  ClosePrinter(printer);
  return ok;
}

int run_reader()
{
  if (!std::getenv("ZK_STORES_READER")) return 0;
  // _exit ends the reader before main, so it never runs the tests and cannot start a further
  // reader.
  _exit(check() ? 0 : 1);
}
// Must stay below kStrings, which check uses: objects of one file are initialized in the order of
// their definitions.
const int g_reader = run_reader();

TEST_F(StoresSampleTest, MarginsAndStampsAreReadBackByAFreshProcess)
{
  {
    ZkTestDriverResources resources(kStrings);
    ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, kA4.data(), kOlder, 1), PPMGN_OK);
    ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 1, kLetter.data(), kOlder, 2), PPMGN_OK);
    ASSERT_TRUE(SaveCurrentUserUserSelPpMgn(printer, finfo, 3, 1));
    for (int i = 0; i < 26; ++i) ASSERT_EQ(qzStamp_Registration(printer, userStamp(i).data(), finfo), QZSTAMP_OK);
  }
  // The writer's string set is already gone here; the reader makes its own in check.
  const pid_t reader = zk_test_spawn_self("ZK_STORES_READER=1");
  ASSERT_GT(reader, 0);
  EXPECT_EQ(zk_test_wait(reader), 0);
}

}  // namespace
