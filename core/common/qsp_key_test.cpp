/*
 * Checks where the scramble value comes from and how long it is kept. The cache outlives a test,
 * so each one prepares its root and then resets before asking for the value.
 */
#include "core/common/qsp_key.h"

#include <gtest/gtest.h>

#include "core/common/qsp_encode.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::u16string CfgPath() { return zk_driver_directory() + u"\\qrvtwj.cfg"; }

}  // namespace

TEST(QspKey, DefaultWithoutConfiguration) {
  TempSysroot root;
  QSPResetScrambleValue();
  EXPECT_EQ(QSPGetScrambleValue(), QSP_DEFAULT_SCRAMBLE_VALUE);
}

TEST(QspKey, InstallationValueIsReadOnceAndUsedByTheEncoder) {
  TempSysroot root;
  ASSERT_TRUE(root.write_file(CfgPath(), "[QSP]\r\nScrambleValue=0x01020304\r\n"));
  QSPResetScrambleValue();
  EXPECT_EQ(QSPGetScrambleValue(), 0x01020304u);
  const BYTE zeros[4] = {};
  BYTE out[4];
  int len = 0;
  ASSERT_EQ(QSPEncrypt(zeros, 4, out, &len, 4), QSP_OK);
  // Zeros scrambled with 0x01020304 show its bytes lowest first: 04 03 02 01.
  EXPECT_EQ(out[0], 0x04);
  EXPECT_EQ(out[3], 0x01);
  // Read once: a later change of the file is not seen until a reset.
  ASSERT_TRUE(root.write_file(CfgPath(), "[QSP]\r\nScrambleValue=7\r\n"));
  EXPECT_EQ(QSPGetScrambleValue(), 0x01020304u);
  QSPResetScrambleValue();
  EXPECT_EQ(QSPGetScrambleValue(), 7u);
}

TEST(QspKey, MalformedOrZeroValuesKeepTheDefault) {
  TempSysroot root;
  // In turn: a zero, letters in a decimal number, nine hexadecimal digits that exceed 32 bits, and
  // no key.
  for (const char* text : {"[QSP]\r\nScrambleValue=0\r\n", "[QSP]\r\nScrambleValue=12ab\r\n",
                           "[QSP]\r\nScrambleValue=0x123456789\r\n", "[QSP]\r\n"}) {
    ASSERT_TRUE(root.write_file(CfgPath(), text));
    // Without this reset the later texts would be judged by the value cached for the first.
    QSPResetScrambleValue();
    EXPECT_EQ(QSPGetScrambleValue(), QSP_DEFAULT_SCRAMBLE_VALUE) << text;
  }
}
