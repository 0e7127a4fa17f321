/*
 * Tests for the chunked storage of binary printer-data values. Values are written through the
 * functions by kind, and the stored pieces are then examined or altered with plain spooler calls,
 * so the storage format itself is pinned down and not only the round trip. Injected faults and
 * damaged pieces show that a read gives either one complete value or a failure. Each test works on
 * a freshly installed sample printer.
 */
#include "core/stores/pd_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Byte i is seed + 7 * i modulo 256. Two patterns with different seeds differ at every position,
// so even one piece taken from the wrong write would show.
std::vector<BYTE> pattern(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i * 7);
  return v;
}

// Size of one stored printer-data value, or -1 when it is missing.
long storedBytes(HANDLE printer, const std::u16string& name) {
  DWORD type = 0, needed = 0;
  std::u16string n = name;
  // With no buffer, an existing value normally answers ERROR_MORE_DATA and still reports its
  // length, so that code counts as found too.
  DWORD e = GetPrinterDataW(printer, n.data(), &type, nullptr, 0, &needed);
  return e == ERROR_SUCCESS || e == ERROR_MORE_DATA ? static_cast<long>(needed) : -1;
}

class ChunkedValue : public ::testing::Test {
 protected:
  // As a member, root exists before SetUp installs the printer and is destroyed after TearDown has
  // closed the handle.
  TempSysroot root;
  HANDLE printer = nullptr;
  void SetUp() override {
    storesInstallSample();
    printer = storesOpen();
  }
  void TearDown() override { ClosePrinter(printer); }
};

}  // namespace

TEST_F(ChunkedValue, IsStoredAsASizeAndPiecesOfAtMost768Bytes) {
  struct Case {
    DWORD kind;
    DWORD size;
    std::vector<long> pieces;
  };
  // The sizes sit on the piece boundaries: 4,744 is 6 * 768 + 136, 768 fills one piece exactly
  // without an empty second one, and 769 spills a single byte.
  const Case cases[] = {
      {PD_KIND_PRINTERDATA, 4744, {768, 768, 768, 768, 768, 768, 136}},
      {PD_KIND_FONTSUBTABLE, 2, {2}},
      {PD_KIND_USERSETTINGINFO, 768, {768}},
      {PD_KIND_PAPERMARGINARRAY, 769, {768, 1}},
  };
  for (const Case& c : cases) {
    // Indexing by kind works because the rows of printerRegInfo stand in the order of their kind
    // numbers, 0 to 4.
    const PrinterRegInfo& info = printerRegInfo[c.kind];
    std::vector<BYTE> data = pattern(c.size, static_cast<BYTE>(c.kind));
    ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, data.data(), c.size, c.kind, 0)) << c.kind;
    DWORD size = 0, needed = 0, type = 0;
    std::u16string sizeName = info.sizeName;
    ASSERT_EQ(GetPrinterDataW(printer, sizeName.data(), &type, reinterpret_cast<BYTE*>(&size), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, c.size);
    for (std::size_t k = 0; k < c.pieces.size(); ++k)
      EXPECT_EQ(storedBytes(printer, info.valueName + utf8_to_u16(std::to_string(k + 1))), c.pieces[k]);
    // The piece after the last must not exist. Each kind is written only once here, so no piece of
    // a longer value can be left over.
    EXPECT_EQ(storedBytes(printer, info.valueName + utf8_to_u16(std::to_string(c.pieces.size() + 1))), -1);

    DWORD asked = 0;
    // The query puts the stored size into asked, which then serves as the capacity for the read
    // below.
    ASSERT_TRUE(qzGetPrinterDataFromRegistry(printer, c.kind, nullptr, &asked));
    EXPECT_EQ(asked, c.size);
    std::vector<BYTE> back(c.size);
    ASSERT_TRUE(qzGetPrinterDataFromRegistry(printer, c.kind, back.data(), &asked));
    EXPECT_EQ(back, data);
  }
  // A buffer one byte short reads nothing.
  std::vector<BYTE> small(4743, 0xEE);
  DWORD size = 4743;
  // 4,743 is one less than the 4,744 bytes stored by the first case. The size is compared before
  // any piece is read, hence the count of 0 and the untouched filling.
  EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, small.data(), &size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(small, std::vector<BYTE>(4743, 0xEE));
}

TEST_F(ChunkedValue, RefusesKindsSizesAndArgumentsOutOfRange) {
  // One byte beyond 99 * 768 = 76,032: the first save is refused, and the second, with exactly the
  // maximum, goes through.
  std::vector<BYTE> data(PD_CHUNKED_MAX_BYTES + 1, 1);
  EXPECT_FALSE(qzSavePrinterDataToRegistry(printer, data.data(), PD_CHUNKED_MAX_BYTES + 1, PD_KIND_PRINTERDATA, 0));
  EXPECT_TRUE(qzSavePrinterDataToRegistry(printer, data.data(), PD_CHUNKED_MAX_BYTES, PD_KIND_PRINTERDATA, 0));
  EXPECT_FALSE(qzSavePrinterDataToRegistry(printer, data.data(), 10, 5, 0));
  EXPECT_FALSE(qzSavePrinterDataToRegistry(printer, nullptr, 10, PD_KIND_PRINTERDATA, 0));
  EXPECT_FALSE(qzSavePrinterDataToRegistry(nullptr, data.data(), 10, PD_KIND_PRINTERDATA, 0));
  DWORD size = 0;
  EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, 5, nullptr, &size));
  EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, nullptr, nullptr));
  EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, PD_KIND_SYSTTFONTLIST, nullptr, &size));  // nothing stored
  // A stored size of 0 counts as nothing stored.
  DWORD zero = 0;
  // The size value is set by hand, because the test needs an announced length of 0 with no pieces
  // behind it.
  ASSERT_EQ(storesSetData(printer, u"FontSubTableSize", REG_DWORD, &zero, 4), ERROR_SUCCESS);
  EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, PD_KIND_FONTSUBTABLE, nullptr, &size));
}

TEST_F(ChunkedValue, WriteFailingBetweenTwoPiecesLeavesTheOldValueReadable) {
  std::vector<BYTE> before = pattern(4744, 1);
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, before.data(), 4744, PD_KIND_PRINTERDATA, 0));
  std::vector<BYTE> after = pattern(4744, 99);
  // The last argument of the fault is the number of calls let through first: 0 fails the size
  // value, 7 fails the seventh piece after everything else was written.
  for (int failing = 0; failing < 8; ++failing) {  // the size value, then each of the seven pieces
    zk_fault_set("SetPrinterDataW", ERROR_DISK_FULL, 1, failing);
    EXPECT_FALSE(qzSavePrinterDataToRegistry(printer, after.data(), 4744, PD_KIND_PRINTERDATA, 0)) << failing;
    zk_fault_clear();
    std::vector<BYTE> back(4744);
    DWORD size = 4744;
    // The old value was stored once, before the loop, so it has to survive all eight failed writes
    // in turn.
    ASSERT_TRUE(qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, back.data(), &size)) << failing;
    EXPECT_EQ(back, before) << failing;
  }
}

TEST_F(ChunkedValue, PiecesThatDoNotAddUpToTheSizeAreRefused) {
  std::vector<BYTE> data = pattern(1600, 3);  // pieces of 768, 768 and 64
  struct Case {
    const char* what;
    std::u16string name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // With 1,601 announced, the third piece is expected to hold 65 bytes but has 64. The other
  // number lies one above the 76,032 limit and is refused before any piece is read.
  DWORD bigger = 1601, huge = PD_CHUNKED_MAX_BYTES + 1;
  // The 2-byte size value holds 40 06, which is 0x0640 = 1,600, the right number; it is refused
  // for its width alone.
  const Case cases[] = {
      {"short middle piece", u"FontSubTable2", REG_BINARY, std::vector<BYTE>(700, 1)},
      {"long last piece", u"FontSubTable3", REG_BINARY, std::vector<BYTE>(65, 1)},
      {"missing piece", u"", 0, {}},
      {"size larger than the pieces", u"FontSubTableSize", REG_DWORD,
       std::vector<BYTE>(reinterpret_cast<BYTE*>(&bigger), reinterpret_cast<BYTE*>(&bigger) + 4)},
      {"size of more than 99 pieces", u"FontSubTableSize", REG_DWORD,
       std::vector<BYTE>(reinterpret_cast<BYTE*>(&huge), reinterpret_cast<BYTE*>(&huge) + 4)},
      {"size value of 2 bytes", u"FontSubTableSize", REG_BINARY, {0x40, 0x06}},
  };
  for (const Case& c : cases) {
    // Storing the value again in each round repairs the damage of the round before, so each case
    // has exactly one defect.
    ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, data.data(), 1600, PD_KIND_FONTSUBTABLE, 0));
    // An empty name marks the case in which a piece is deleted instead of overwritten.
    if (c.name.empty()) {
      std::u16string piece = u"FontSubTable2";
      ASSERT_EQ(DeletePrinterDataW(printer, piece.data()), ERROR_SUCCESS);
    } else {
      ASSERT_EQ(storesSetData(printer, c.name, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
                ERROR_SUCCESS);
    }
    // The buffer has the largest size allowed, so a refusal cannot come from lack of room.
    std::vector<BYTE> back(PD_CHUNKED_MAX_BYTES);
    DWORD size = PD_CHUNKED_MAX_BYTES;
    EXPECT_FALSE(qzGetPrinterDataFromRegistry(printer, PD_KIND_FONTSUBTABLE, back.data(), &size)) << c.what;
    std::vector<BYTE> all;
    // Both readers must refuse the same damage, as they share the checks on size and pieces.
    EXPECT_FALSE(pdChunk_ReadAll(printer, u"FontSubTable", u"FontSubTableSize", &all)) << c.what;
  }
}
