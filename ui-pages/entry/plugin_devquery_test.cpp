/*
 * Tests the formatter with a short, a roomy and a missing buffer, then the devmode check with no
 * record, an empty record and a foreign devmode.
 */
#include "ui-pages/entry/plugin_devquery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DevQuery, MessageIsCutToTheBufferAndReportsWhatItNeeds) {
  WCHAR small[10];
  DWORD needed = 0;
  EXPECT_EQ(DQPsprintf(nullptr, small, 10, &needed, u"Invalid DEVMODE structure."), 9);
  EXPECT_EQ(std::u16string(small), u"Invalid D");
  // 26 characters and the terminator, although 9 characters were written.
  EXPECT_EQ(needed, 27u);
  WCHAR text[64];
  // %q is no known kind and leaves the q; the last % has nothing after it and stays.
  DQPsprintf(nullptr, text, 64, nullptr, u"%s %d %u %x %X %c %q %", u"ab", -1, 7u, 0xABu, 0xABu, u'z');
  EXPECT_EQ(std::u16string(text), u"ab -1 7 ab AB z q %");
  EXPECT_EQ(DQPsprintf(nullptr, nullptr, 0, &needed, u"abc"), 0);
  EXPECT_EQ(needed, 4u);
}

TEST(DevQuery, OnlyADevmodeOfAnotherDriverIsRefused) {
  EXPECT_FALSE(plugin_DevQueryPrintEx(nullptr, DmBuild::Older));
  DEVQUERYPRINT_INFO info{};
  EXPECT_TRUE(plugin_DevQueryPrintEx(&info, DmBuild::Older));
  std::vector<BYTE> foreign(KVTDM_APP_SIZE, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(foreign.data());
  // 220 bytes and no driver extra: a devmode without any private part.
  dm->dmSize = 220;
  dm->dmDriverExtra = 0;
  WCHAR error[40] = {};
  info.pDevMode = dm;
  info.pszErrorStr = error;
  info.cchErrorStr = 40;
  EXPECT_FALSE(plugin_DevQueryPrintEx(&info, DmBuild::Older));
  EXPECT_EQ(std::u16string(error), u"Invalid DEVMODE structure.");
  EXPECT_EQ(info.cchNeeded, 27u);
}

}  // namespace
