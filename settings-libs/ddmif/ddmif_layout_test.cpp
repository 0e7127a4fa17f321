// The layouts the library reads and writes, case by case: the table file's
// key and library name, chunked values, the settings information block, the
// encrypted output's size, DEVMODEA sizes, the handle images.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/stores/pd_registry.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "settings-libs/ddmif/ddmif_dma.h"
#include "settings-libs/ddmif/ddmif_front.h"
#include "settings-libs/ddmif/ddmif_image.h"

namespace {

TEST(DdmifLayout, TableFileKeysAndLibraryNames) {
  TempSysroot root;
  const std::u16string file = u"C:\\Windows\\Temp\\driver.tbl";
  std::string host;
  ASSERT_TRUE(zk_path_to_host(file, &host));
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the first lookup reads it.
  std::ofstream(host) << "[DMAccessDLL]\n"
                         "QZ_Printer_A=qrvtwkdm.dll\n"
                         "Long_Name=qrvtwkdmx.dll\n"
                         "Twelve=abcdefgh.dll\n"
                         "Path_Name=..\\qrvtwkdm.dll\n"
                         "Missing=NotFound\n"
                         "Empty=\n";
  struct Case {
    const char* driver;
    int result;
    const char* library;
  };
  const Case cases[] = {
      {"QZ Printer A", DDMIF_OK, "qrvtwkdm.dll"},  // blanks become '_'
      {"Twelve", DDMIF_OK, "abcdefgh.dll"},        // 12 characters and the zero fit
      {"Long Name", DDMIF_ERR_ARG, ""},            // 13 characters do not fit: refused, not cut
      {"Path Name", DDMIF_ERR_ARG, ""},            // not a plain file name
      {"Missing", DDMIF_ERR_ARG, ""},
      {"Empty", DDMIF_ERR_ARG, ""},
      {"Other", DDMIF_ERR_ARG, ""},
  };
  // The string starts empty in each round, so a refused row also checks that no part of a name is
  // handed back: "Long Name" must leave "", not the first 12 characters.
  for (const Case& c : cases) {
    std::string library;
    EXPECT_EQ(ddm_TableLibraryName(file, c.driver, &library), c.result) << c.driver;
    EXPECT_EQ(library, c.library) << c.driver;
  }
  EXPECT_EQ(ddm_TableKey("QZ Printer A"), "QZ_Printer_A");
}

TEST(DdmifLayout, ChunkedValuesOfEachSize) {
  TempSysroot root;
  ZkTestPrinter p;
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  HANDLE printer = nullptr;
  // The default access would not do for a test that writes printer data, so full access is asked
  // for.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(p.name.data(), &printer, &admin));
  struct Case {
    DWORD size;
    bool stored;
    DWORD pieces;
  };
  // A piece holds 768 bytes. 1536 fills exactly two, 769 spills one byte into a second, and 76032
  // is 99 * 768, the largest value taken; one byte more would need a piece 100 and is refused.
  const Case cases[] = {{1536, true, 2}, {768, true, 1}, {769, true, 2}, {76032, true, 99}, {76033, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<BYTE> data(c.size);
    for (DWORD i = 0; i < c.size; ++i) data[i] = static_cast<BYTE>(i * 7);
    EXPECT_EQ(pdChunk_Write(printer, data.data(), c.size, u"N_Dev", u"N_DevSize") == TRUE, c.stored);
    if (!c.stored) continue;
    DWORD size = 0, type = 0, need = 0;
    ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"N_DevSize"), &type, reinterpret_cast<LPBYTE>(&size), 4,
                              &need),
              ERROR_SUCCESS);
    EXPECT_EQ(size, c.size);
    BYTE piece[768];
    // Pieces are numbered from 1 without a leading zero. Two pieces end at "N_Dev2", where the
    // tens string has length 0, and 99 pieces end at "N_Dev99".
    const std::u16string last = u"N_Dev" + std::u16string(c.pieces >= 10 ? 1 : 0, u'0' + c.pieces / 10) +
                                std::u16string(1, u'0' + c.pieces % 10);
    ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(last.c_str()), &type, piece, sizeof piece, &need),
              ERROR_SUCCESS);
    // The last piece is stored at its own length, not padded: 769 bytes leave 769 - 768 = 1, while
    // 1536 leave a full 768.
    EXPECT_EQ(need, c.size - (c.pieces - 1) * 768);
    std::vector<BYTE> back;
    ASSERT_TRUE(pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &back));
    EXPECT_EQ(back, data);
  }
  ClosePrinter(printer);
}

TEST(DdmifLayout, BlockImageAndDevmodeSizes) {
  // 8 bytes of head, three entries of 12 and 100 bytes of data: 8 + 36 + 100 = 144.
  EXPECT_EQ(ddmInfo_Size(3, 100), 144u);
  EXPECT_EQ(sizeof(DdmDmaImage), 780u);
  EXPECT_EQ(sizeof(DdmEscImage), 288u);
  EXPECT_EQ(sizeof(DdmBlobHead), 280u);
  // The narrow form is 64 bytes shorter, as the two 32-character name fields go from two bytes a
  // character to one: 1556 - 64 = 1492. Below 220 bytes there is no whole wide structure, so the
  // answer is 0.
  const std::pair<DWORD, DWORD> devmodes[] = {{1556, 1492}, {220, 156}, {219, 0}, {0, 0}};
  for (const auto& [wide, narrow] : devmodes) EXPECT_EQ(ddm_ConvertSizeDevmodeA(wide), narrow) << wide;
  EXPECT_EQ(ZK_DEVMODEA_SIZE, 156u);
}

TEST(DdmifLayout, EncryptedOutputSizes) {
  int handle = 0;  // any connection will do: the call reads nothing of it
  struct Case {
    const char* text;
    WORD need;
  };
  // Each group of three characters, a part group included, becomes four, and the ending zero adds
  // one. "abcd" takes two groups, 2 * 4 + 1 = 9.
  const Case cases[] = {{"a", 5}, {"ab", 5}, {"abc", 5}, {"abcd", 9}, {"abcde", 9}, {"abcdef", 9}, {"abcdefg", 13}};
  for (const Case& c : cases) {
    WORD size = 0;
    EXPECT_EQ(ddmif_EncryptString(&handle, 0, c.text, static_cast<WORD>(std::strlen(c.text) + 1), nullptr, &size),
              DDMIF_ERR_BUFFER)
        << c.text;
    EXPECT_EQ(size, c.need) << c.text;
    char out[32] = {};
    // The size query above has overwritten size, so the room must be set again before the real
    // call.
    size = sizeof out;
    // The text size given here is larger than the text, yet the same output length is expected:
    // the text ends at its zero.
    EXPECT_EQ(ddmif_EncryptString(&handle, 0, c.text, 32, out, &size), DDMIF_OK) << c.text;
    EXPECT_EQ(std::strlen(out) + 1, c.need) << c.text;
  }
}

}  // namespace
