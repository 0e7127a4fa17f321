// Data-set records, the user-setting block and the document-properties and
// one-time files, in each build's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/testing/temp_sysroot.h"
#include "settings-libs/dma/dma_access.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/testing/dma_fixture.h"

namespace {

class DmaRecords : public ::testing::TestWithParam<DmaTestBuild> {
 protected:
  DmaRecords() : h(GetParam()), b(h.build()) {}
  void SetUp() override {
    // The finishing positions and margins follow the orientation.
    ASSERT_EQ(h.coreSet(0x0007, 1), DDM_OK);
    ASSERT_EQ(h.coreSet(0x0127, 1), DDM_OK);
  }

  // Puts recognisable values into every setting of a record layout.
  void fillSettings(const DmaRecordLayout& layout, int seed) {
    DmaRecordEntry e;
    for (std::size_t i = 0; dma_RecordEntry(layout, i, &e); ++i) {
      if (e.type == DDM_TYPE_STRING) {
        ASSERT_TRUE(h.coreSetText(e.ddmId, std::string("s") + std::to_string(seed * 10 + static_cast<int>(i))));
      } else if (e.type == DDM_TYPE_LOGFONT) {
        BYTE* at = h.field(e.ddmId);
        for (DWORD k = 0; k < b.logFontSize; ++k) at[k] = static_cast<BYTE>(k + seed);
      } else {
        ASSERT_EQ(h.coreSet(e.ddmId, static_cast<DWORD>(seed + i) & 1 ? 1 : 0), DDM_OK);
        if (e.type != DDM_TYPE_FLAG) {
          ASSERT_EQ(h.coreSet(e.ddmId, static_cast<DWORD>(0x40 + seed + i)), DDM_OK);
        }
      }
    }
  }
  // What the settings of a layout hold, as comparable bytes.
  std::vector<BYTE> settingsOf(const DmaRecordLayout& layout) {
    std::vector<BYTE> out;
    DmaRecordEntry e;
    for (std::size_t i = 0; dma_RecordEntry(layout, i, &e); ++i) {
      if (e.type == DDM_TYPE_STRING) {
        const std::string t = h.coreText(e.ddmId);
        out.insert(out.end(), t.begin(), t.end());
      } else if (e.type == DDM_TYPE_LOGFONT) {
        const BYTE* at = h.field(e.ddmId);
        out.insert(out.end(), at, at + b.logFontSize);
      } else {
        DWORD v = 0;
        EXPECT_EQ(h.coreGet(e.ddmId, &v), DDM_OK);
        out.insert(out.end(), reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + 4);
      }
      out.push_back(0xFF);
    }
    return out;
  }
  void clearBlocks() {
    std::fill(h.devmode.begin(), h.devmode.end(), 0);
    std::fill(h.printerData.begin(), h.printerData.end(), 0);
    ASSERT_EQ(h.coreSet(0x0007, 1), DDM_OK);
    ASSERT_EQ(h.coreSet(0x0127, 1), DDM_OK);
  }
  void setMargins(const std::vector<DWORD>& d) {
    const WORD ids[4] = {1827, 1828, 1826, 1825};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(h.coreSet(ids[i], d[i]), DDM_OK);
  }
  std::vector<DWORD> margins() {
    std::vector<DWORD> out;
    for (const WORD id : {WORD{1827}, WORD{1828}, WORD{1826}, WORD{1825}}) {
      DWORD v = 0;
      EXPECT_EQ(h.coreGet(id, &v), DDM_OK);
      out.push_back(v);
    }
    return out;
  }
  void putMarginRecord(BYTE* record, WORD id, const std::vector<DWORD>& m) {
    std::memset(record, 0, b.margin.size);
    std::memcpy(record + b.margin.idAt, &id, 2);
    for (int i = 0; i < 4; ++i) std::memcpy(record + b.margin.marginsAt + 4 * i, &m[i], 4);
  }
  // Points a file-name item at a file name.
  void setFileName(WORD ddmId, const std::u16string& name) {
    DWORD cap = 0;
    BYTE* at = h.field(ddmId, &cap);
    std::memset(at, 0, cap);
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (b.charSize == 1)
        at[i] = static_cast<BYTE>(name[i]);
      else
        std::memcpy(at + 2 * i, &name[i], 2);
    }
  }
  std::u16string tempFile() {
    WCHAR dir[MAX_PATH] = {}, name[MAX_PATH] = {};
    EXPECT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    EXPECT_NE(GetTempFileNameW(dir, u"ddm", 0, name), 0u);
    return std::u16string(name);
  }
  std::vector<BYTE> fileBytes(const std::u16string& name) {
    std::ifstream in(root.host(name), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }
  void writeFile(const std::u16string& name, const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(root.write_file(name, std::string(bytes.begin(), bytes.end())));
  }
  // A settings block (head and L bytes), a marking block and a fax block of n records.
  std::vector<BYTE> settingsBlock(DWORD length) {
    std::vector<BYTE> out(b.docProp.settingsHead + length, 0x11);
    std::memset(out.data(), 0, b.docProp.settingsHead);
    for (int i = 0; i < 7; ++i) out[i * b.charSize] = static_cast<BYTE>("NDEV001"[i]);
    const DWORD version = 0x5120;
    std::memcpy(out.data() + b.docProp.versionAt, &version, 4);
    std::memcpy(out.data() + b.docProp.settingsLengthAt, &length, 4);
    return out;
  }
  std::vector<BYTE> markingBlock(DWORD length) {
    std::vector<BYTE> out(b.docProp.markingHead + length, 0x22);
    std::memset(out.data(), 0, b.docProp.markingHead);
    for (int i = 0; i < 7; ++i) out[i * b.charSize] = static_cast<BYTE>("ORBINFO"[i]);
    std::memcpy(out.data() + b.docProp.markingLengthAt, &length, 4);
    return out;
  }
  std::vector<BYTE> faxBlock(WORD count, DWORD records) {
    std::vector<BYTE> out(b.faxHeader.size + records * dma_RecordSize(b, DMA_KIND_FAX_ADDRESS), 0x33);
    std::memset(out.data(), 0, b.faxHeader.size);
    for (int i = 0; i < 7; ++i) out[i * b.charSize] = static_cast<BYTE>("TFAX001"[i]);
    std::memcpy(out.data() + b.faxHeader.countAt, &count, 2);
    return out;
  }

  TempSysroot root;
  DmaTestHandle h;
  const DmaBuild& b;
};

TEST_P(DmaRecords, StampSenderAndFaxAddressRecordsRoundTripThroughTheSettings) {
  for (const DWORD kind : {DMA_KIND_STAMP, DMA_KIND_FAX_SENDER, DMA_KIND_FAX_ADDRESS}) {
    SCOPED_TRACE(kind);
    const DmaRecordLayout& layout = *dma_RecordLayout(b, kind);
    h.setList(kind, 2);
    fillSettings(layout, static_cast<int>(kind));
    DmaRecordEntry nameEntry;
    ASSERT_TRUE(dma_RecordEntry(layout, 0, &nameEntry));
    if (kind != DMA_KIND_FAX_ADDRESS) {
      ASSERT_TRUE(h.coreSetText(nameEntry.ddmId, "Second"));
    }
    const std::vector<BYTE> before = settingsOf(layout);
    const char* name = kind == DMA_KIND_FAX_ADDRESS ? dma_IndexAsName(2) : "Second";
    // Mode 1 fills the last record and names it; for fax addresses the index names it.
    ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), kind, DMA_APPLY_LAST, name), DMA_OK);
    EXPECT_EQ(h.flag(kind, 1), DMA_RECORD_IN_USE);
    if (kind != DMA_KIND_FAX_ADDRESS) {
      char text[64] = {};
      DWORD size = sizeof text;
      ASSERT_EQ(dmaAccess_GetNameFromInfo(b, h.record(kind, 1), kind, &size, text), DMA_OK);
      EXPECT_STREQ(text, "Second");
      size = 3;
      EXPECT_EQ(dmaAccess_GetNameFromInfo(b, h.record(kind, 1), kind, &size, text), DMA_ERR_BUFFER);
      EXPECT_EQ(size, 7u);
    }
    clearBlocks();
    ASSERT_EQ(dmaAccess_AccessibleData(b, h.handle(), kind, name), DMA_OK);
    EXPECT_EQ(settingsOf(layout), before);
    EXPECT_EQ(h.faxHeader[0], kind == DMA_KIND_FAX_ADDRESS ? 'T' : 0);
  }
}

TEST_P(DmaRecords, MarginRecordsFollowTheOrientation) {
  h.setList(DMA_KIND_PAPER_MARGIN, 1);
  putMarginRecord(h.record(DMA_KIND_PAPER_MARGIN, 0), 5, {10, 20, 30, 40});
  ASSERT_EQ(h.coreSet(0x0007, 2), DDM_OK);
  ASSERT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_PAPER_MARGIN, "5"), DMA_OK);
  EXPECT_EQ(margins(), (std::vector<DWORD>{30, 40, 10, 20}));
  DWORD id = 0;
  ASSERT_EQ(h.coreGet(0x0720, &id), DDM_OK);
  EXPECT_EQ(id, 5u);
  ASSERT_EQ(h.coreSet(0x0007, 1), DDM_OK);
  ASSERT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_PAPER_MARGIN, "5"), DMA_OK);
  EXPECT_EQ(margins(), (std::vector<DWORD>{10, 20, 40, 30}));

  // And back: the settings in landscape give the record's own order.
  setMargins({30, 40, 10, 20});
  ASSERT_EQ(h.coreSet(0x0007, 2), DDM_OK);
  ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_PAPER_MARGIN, DMA_APPLY_NAMED, "5"), DMA_OK);
  std::vector<BYTE> expected(b.margin.size);
  putMarginRecord(expected.data(), 5, {10, 20, 30, 40});
  const BYTE* record = h.record(DMA_KIND_PAPER_MARGIN, 0);
  EXPECT_EQ(std::vector<BYTE>(record, record + b.margin.size), expected);

  // A margin ID is 1 to 65535 in at most five digits; another orientation copies nothing.
  const std::vector<BYTE> kept(record, record + b.margin.size);
  for (const char* bad : {"65536", "0", "", "12a", "000001"}) {
    EXPECT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_PAPER_MARGIN, DMA_APPLY_LAST, bad), DMA_ERR_ARG) << bad;
  }
  ASSERT_EQ(h.coreSet(0x0007, 3), DDM_OK);
  EXPECT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_PAPER_MARGIN, DMA_APPLY_LAST, "7"), DMA_ERR_ARG);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_PAPER_MARGIN, "5"), DMA_ERR_ARG);
  EXPECT_EQ(std::vector<BYTE>(record, record + b.margin.size), kept);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_PAPER_MARGIN, "6"), DMA_ERR_NO_MARGIN);
  char text[8] = {};
  DWORD size = sizeof text;
  ASSERT_EQ(dmaAccess_GetNameFromInfo(b, record, DMA_KIND_PAPER_MARGIN, &size, text), DMA_OK);
  EXPECT_STREQ(text, "5");
}

TEST_P(DmaRecords, DeletedRecordsAreNotFoundButCanBeStoredAgain) {
  h.setList(DMA_KIND_STAMP, 2);
  ASSERT_TRUE(h.coreSetText(0x0129, "x"));
  ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_STAMP, DMA_APPLY_LAST, "Draft"), DMA_OK);
  ASSERT_EQ(dmaAccess_DeleteData(b, h.handle(), DMA_KIND_STAMP, "Draft"), DMA_OK);
  EXPECT_EQ(h.flag(DMA_KIND_STAMP, 1), DMA_RECORD_DELETED);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_STAMP, "Draft"), DMA_ERR_NO_RECORD);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_STAMP, "draft"), DMA_ERR_NO_RECORD);
  ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_STAMP, DMA_APPLY_NAMED, "Draft"), DMA_OK);
  EXPECT_EQ(h.flag(DMA_KIND_STAMP, 1), DMA_RECORD_IN_USE);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_STAMP, "Draft"), DMA_OK);

  EXPECT_EQ(dmaAccess_DeleteData(b, h.handle(), DMA_KIND_FAX_ADDRESS, dma_IndexAsName(1)), DMA_ERR_KIND);
  EXPECT_EQ(dmaAccess_DeleteData(b, h.handle(), DMA_KIND_FAX_SENDER, "none"), DMA_ERR_NO_RECORD);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), 6, "x"), DMA_ERR_KIND);
  EXPECT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_STAMP, 2, "x"), DMA_ERR_MODE);
  h.setList(DMA_KIND_FAX_ADDRESS, 1);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_FAX_ADDRESS, dma_IndexAsName(2)), DMA_ERR_NO_FAX_ADDRESS);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_FAX_ADDRESS, dma_IndexAsName(0)), DMA_ERR_NO_FAX_ADDRESS);
}

TEST_P(DmaRecords, ABadRecordOrListChangesNothing) {
  h.setList(DMA_KIND_FAX_SENDER, 1);
  ASSERT_TRUE(h.coreSetText(0x071B, "kept"));
  ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_FAX_SENDER, DMA_APPLY_LAST, "Sender"), DMA_OK);
  const auto devmode = h.devmode;
  // A string that does not end inside its record field.
  BYTE* record = h.record(DMA_KIND_FAX_SENDER, 0);
  DmaRecordEntry second;
  ASSERT_TRUE(dma_RecordEntry(b.faxSender, 1, &second));
  std::memset(record + second.offset, 'z', second.size);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_FAX_SENDER, "Sender"), DMA_ERR_ARG);
  EXPECT_EQ(h.devmode, devmode);

  // The record's mailbox password field is wider than the setting's: a text
  // that fills it would run into the next settings.
  h.setList(DMA_KIND_FAX_ADDRESS, 1);
  BYTE* address = h.record(DMA_KIND_FAX_ADDRESS, 0);
  DmaRecordEntry e;
  for (std::size_t i = 0; dma_RecordEntry(b.faxAddress, i, &e); ++i) {
    if (e.ddmId == 0x0715) break;
  }
  ASSERT_EQ(e.ddmId, 0x0715);
  for (DWORD i = 0; i + b.charSize < e.size; i += b.charSize) address[e.offset + i] = '7';
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_FAX_ADDRESS, dma_IndexAsName(1)), DMA_ERR_TOO_LONG);
  EXPECT_EQ(h.devmode, devmode);
  // Storing it again gives the setting's text and zeros after it.
  ASSERT_TRUE(h.coreSetText(0x0715, "1234"));
  ASSERT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_FAX_ADDRESS, DMA_APPLY_NAMED, dma_IndexAsName(1)), DMA_OK);
  DWORD capacity = 0;
  h.field(0x0715, &capacity);
  for (DWORD i = capacity; i < e.size; ++i) EXPECT_EQ(address[e.offset + i], 0) << i;

  // A list whose record size is not the kind's is not walked.
  h.setList(DMA_KIND_STAMP, 1);
  DmaDataList list;
  std::memcpy(&list, static_cast<BYTE*>(h.handle()) + b.handle.lists[2], sizeof list);
  list.recordSize -= 1;
  std::memcpy(static_cast<BYTE*>(h.handle()) + b.handle.lists[2], &list, sizeof list);
  EXPECT_EQ(dmaAccess_ApplyData(b, h.handle(), DMA_KIND_STAMP, DMA_APPLY_LAST, "x"), DMA_ERR_ARG);
  EXPECT_EQ(dmaAccess_AccessibleData(b, h.handle(), DMA_KIND_STAMP, "x"), DMA_ERR_ARG);
}

TEST_P(DmaRecords, EnumerationListsThePublicIdsWithTheirAccess) {
  SHORT count = 0;
  EXPECT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), DMA_KIND_ALL, &count, nullptr), DMA_ERR_BUFFER);
  std::vector<DWORD> pairs(static_cast<std::size_t>(count) * 2);
  ASSERT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), DMA_KIND_ALL, &count, pairs.data()), DMA_OK);
  bool sawSecureFirst = false;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    EXPECT_LT(pairs[i], DMA_SECURE_FIRST);  // 5159 is reported as 1063, not 36865
    if (pairs[i] == 1063) sawSecureFirst = pairs[i + 1] == DMA_ACCESS_STRING;
    if (pairs[i] == 304) {
      EXPECT_EQ(pairs[i + 1], DMA_ACCESS_LOGFONT);
    }
    if (pairs[i] == 7) {
      EXPECT_EQ(pairs[i + 1], 0u);
    }
  }
  EXPECT_TRUE(sawSecureFirst);
  SHORT few = 3;
  EXPECT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), DMA_KIND_ALL, &few, pairs.data()), DMA_ERR_BUFFER);

  count = 4;
  DWORD margin[8] = {};
  ASSERT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), DMA_KIND_PAPER_MARGIN, &count, margin), DMA_OK);
  EXPECT_EQ(
      std::vector<DWORD>({margin[0], margin[2], margin[4], margin[6]}),
      std::vector<DWORD>({dmaId_ToPublic(1827), dmaId_ToPublic(1828), dmaId_ToPublic(1826), dmaId_ToPublic(1825)}));
  EXPECT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), 6, &count, margin), DMA_ERR_KIND);
  count = 0;
  EXPECT_EQ(dmaAccess_EnumDmaIdByTargetInfo(b, h.handle(), DMA_KIND_STAMP, &count, nullptr), DMA_ERR_BUFFER);
  EXPECT_EQ(count, 9);
}

// ---- The user-setting block ---------------------------------------------------------

TEST_P(DmaRecords, UserBlocksRoundTrip) {
  h.setDriverName("ZEKOR Test Driver");
  int seed = 1;
  for (int list = 0; list < 4; ++list) {
    for (const CurUserField* f = b.user.lists[list]; f->ddmId != 0; ++f, ++seed) {
      if (f->type == DDM_TYPE_STRING)
        ASSERT_TRUE(h.coreSetText(f->ddmId, "u" + std::to_string(seed)));
      else
        ASSERT_EQ(h.coreSet(f->ddmId, f->type == DDM_TYPE_FLAG ? 1 : seed), DDM_OK);
    }
  }
  std::vector<BYTE> block(b.user.size);
  DWORD size = b.user.size - 1;
  EXPECT_EQ(dmaAccess_GetUserSettingInfo(b, h.handle(), block.data(), &size), DMA_ERR_BUFFER);
  size = b.user.size;
  ASSERT_EQ(dmaAccess_GetUserSettingInfo(b, h.handle(), block.data(), &size), DMA_OK);
  EXPECT_EQ(block[0], 4);
  EXPECT_EQ(block[b.user.partsAt], 7);
  EXPECT_EQ(block[b.user.driverNameAt], 'Z');
  EXPECT_EQ(block[b.user.driverNameAt + b.charSize], 'E');

  const auto before = h.printerData;
  std::fill(h.printerData.begin(), h.printerData.end(), 0);
  ASSERT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), block.data(), b.user.size), DMA_OK);
  // Lists 2 to 4 come back; the first list is not written.
  for (int list = 0; list < 4; ++list) {
    for (const CurUserField* f = b.user.lists[list]; f->ddmId != 0; ++f) {
      DWORD cap = 0;
      const BYTE* now = h.field(f->ddmId, &cap);
      ASSERT_NE(now, nullptr);
      const std::size_t at = static_cast<std::size_t>(now - h.printerData.data());
      const DWORD width = f->type == DDM_TYPE_STRING ? cap : f->size;
      const bool same = std::equal(now, now + width, before.begin() + static_cast<std::ptrdiff_t>(at));
      EXPECT_EQ(same, list > 0) << std::hex << f->ddmId;
    }
  }
}

TEST_P(DmaRecords, OlderUserBlocksUpgradeWithTheirFieldsInPlace) {
  const bool narrow = b.charSize == 1;
  auto put = [&](std::vector<BYTE>& v, DWORD at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) v[at + i * b.charSize] = static_cast<BYTE>(text[i]);
  };
  auto text = [&](WORD id) { return h.coreText(id); };
  DWORD account = 0;

  // Version 1: the document part's first strings sit elsewhere; with the
  // upgrade flag the accounting mode becomes 7.
  std::vector<BYTE> v1(narrow ? 247 : 484, 0);
  v1[0] = 1;
  put(v1, narrow ? 86 : 164, "doc1");   // DDM 0x1409
  put(v1, narrow ? 40 : 72, "prn1");    // DDM 0x141E
  put(v1, narrow ? 118 : 226, "long");  // DDM 0x141B
  ASSERT_EQ(h.coreSet(0x142B, 1), DDM_OK);
  ASSERT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v1.data(), static_cast<DWORD>(v1.size())), DMA_OK);
  EXPECT_EQ(text(0x1409), "doc1");
  EXPECT_EQ(text(0x141E), "prn1");
  EXPECT_EQ(text(0x141B), "long");
  ASSERT_EQ(h.coreGet(0x143A, &account), DDM_OK);
  EXPECT_EQ(account, 7u);
  // One byte short of its fields: refused, nothing written.
  const auto printerData = h.printerData;
  EXPECT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v1.data(), static_cast<DWORD>(v1.size() - 1)), DMA_ERR_ARG);
  EXPECT_EQ(h.printerData, printerData);

  // Version 2: the document part moved by two bytes.
  std::vector<BYTE> v2(narrow ? 285 : 556, 0);
  v2[0] = 2;
  put(v2, narrow ? 42 : 74, "doc2");
  put(v2, narrow ? 222 : 430, "prn2");
  ASSERT_EQ(h.coreSet(0x142B, 0), DDM_OK);
  ASSERT_EQ(h.coreSet(0x143A, 3), DDM_OK);
  ASSERT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v2.data(), static_cast<DWORD>(v2.size())), DMA_OK);
  EXPECT_EQ(text(0x1409), "doc2");
  EXPECT_EQ(text(0x141E), "prn2");
  ASSERT_EQ(h.coreGet(0x143A, &account), DDM_OK);
  EXPECT_EQ(account, 0u);  // not in version 2: the zeroed block's

  // Version 3: the pop-up part and the last printer strings swapped places.
  std::vector<BYTE> v3(narrow ? 495 : 978, 0);
  v3[0] = 3;
  put(v3, narrow ? 410 : 808, "p3");    // DDM 0x143C
  put(v3, narrow ? 327 : 642, "pop3");  // DDM 0x1436
  put(v3, narrow ? 478 : 944, "sec");   // DDM 0x1441, stored as it is
  ASSERT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v3.data(), static_cast<DWORD>(v3.size())), DMA_OK);
  EXPECT_EQ(text(0x143C), "p3");
  EXPECT_EQ(text(0x1436), "pop3");
  EXPECT_EQ(text(0x1441), "sec");

  std::vector<BYTE> v5(b.user.size, 0);
  v5[0] = 5;
  EXPECT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v5.data(), b.user.size), DMA_ERR_ARG);
  EXPECT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), nullptr, b.user.size), DMA_ERR_ARG);
  // A version-4 block whose string runs past its field.
  std::vector<BYTE> v4(b.user.size, 'q');
  v4[0] = 4;
  v4[1] = 0;
  const auto kept = h.printerData;
  EXPECT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), v4.data(), b.user.size), DMA_ERR_ARG);
  EXPECT_EQ(h.printerData, kept);
}

// Where each setting of the version-4 block lay in versions 1, 2 and 3 (-1:
// the version has no such field), in the wide and in the 8-bit layout.
struct OldUserField {
  WORD ddmId;
  int wide[3];
  int narrow[3];
};
constexpr OldUserField kOldUserFields[] = {
    {0x1409, {164, 74, 74}, {86, 42, 42}},     {0x140A, {214, 124, 124}, {111, 67, 67}},
    {0x141A, {224, 134, 134}, {116, 72, 72}},  {0x141B, {226, 136, 136}, {118, 74, 74}},
    {0x1427, {-1, 394, 394}, {-1, 203, 203}},  {0x141E, {72, 430, 432}, {40, 222, 222}},
    {0x141C, {138, 496, 498}, {73, 255, 255}}, {0x1429, {-1, 522, 524}, {-1, 268, 268}},
    {0x142F, {-1, -1, 558}, {-1, -1, 285}},    {0x142D, {-1, -1, 624}, {-1, -1, 318}},
    {0x1431, {-1, -1, 628}, {-1, -1, 319}},    {0x1433, {-1, -1, 632}, {-1, -1, 321}},
    {0x1435, {-1, -1, 636}, {-1, -1, 323}},    {0x143A, {-1, -1, 640}, {-1, -1, 325}},
    {0x143C, {-1, -1, 808}, {-1, -1, 410}},    {0x143E, {-1, -1, 858}, {-1, -1, 435}},
    {0x143F, {-1, -1, 892}, {-1, -1, 452}},    {0x1436, {-1, -1, 642}, {-1, -1, 327}},
    {0x1437, {-1, -1, 708}, {-1, -1, 360}},    {0x1438, {-1, -1, 742}, {-1, -1, 377}},
    {0x1440, {-1, -1, 894}, {-1, -1, 453}},    {0x1441, {-1, -1, 944}, {-1, -1, 478}},
};

TEST_P(DmaRecords, EverySettingOfAnOlderUserBlockLandsInItsPlace) {
  const bool narrow = b.charSize == 1;
  const DWORD oldSizes[3] = {narrow ? 247u : 484u, narrow ? 285u : 556u, narrow ? 495u : 978u};
  auto fieldOf = [&](WORD id) {
    for (int list = 1; list < 4; ++list)
      for (const CurUserField* f = b.user.lists[list]; f->ddmId != 0; ++f)
        if (f->ddmId == id) return *f;
    return CurUserField{};
  };
  std::size_t listed = 0;
  for (int list = 1; list < 4; ++list)
    for (const CurUserField* f = b.user.lists[list]; f->ddmId != 0; ++f) ++listed;
  ASSERT_EQ(listed, std::size(kOldUserFields));

  // With the upgrade flag set, versions 1 and 2 get accounting mode 7.
  ASSERT_EQ(h.coreSet(0x142B, 1), DDM_OK);
  for (int version = 1; version <= 3; ++version) {
    SCOPED_TRACE(version);
    std::vector<BYTE> block(oldSizes[version - 1], 0);
    block[0] = static_cast<BYTE>(version);
    int n = 0;
    for (const OldUserField& old : kOldUserFields) {
      const CurUserField f = fieldOf(old.ddmId);
      ASSERT_NE(f.ddmId, 0) << std::hex << old.ddmId;
      // What the settings held before: an older block that lacks a field clears it.
      if (f.type == DDM_TYPE_STRING) {
        ASSERT_TRUE(h.coreSetText(f.ddmId, "zz"));
      } else {
        ASSERT_EQ(h.coreSet(f.ddmId, 1), DDM_OK);
      }
      const int at = (narrow ? old.narrow : old.wide)[version - 1];
      if (at < 0) continue;
      ASSERT_LE(static_cast<std::size_t>(at) + f.size, block.size());
      if (f.type == DDM_TYPE_STRING) {
        const std::string text = std::to_string(version) + static_cast<char>('a' + n++);
        for (std::size_t i = 0; i < text.size(); ++i) block[at + i * b.charSize] = static_cast<BYTE>(text[i]);
      } else {
        const DWORD value = f.type == DDM_TYPE_FLAG ? 1 : 10 + static_cast<DWORD>(n++);
        std::memcpy(block.data() + at, &value, f.size);
      }
    }
    ASSERT_EQ(dmaAccess_SetUserSettingInfo(b, h.handle(), block.data(), static_cast<DWORD>(block.size())), DMA_OK);
    n = 0;
    for (const OldUserField& old : kOldUserFields) {
      const CurUserField f = fieldOf(old.ddmId);
      const bool held = (narrow ? old.narrow : old.wide)[version - 1] >= 0;
      SCOPED_TRACE(testing::Message() << "0x" << std::hex << f.ddmId);
      if (f.type == DDM_TYPE_STRING) {
        EXPECT_EQ(h.coreText(f.ddmId), held ? std::to_string(version) + static_cast<char>('a' + n++) : "");
        continue;
      }
      DWORD value = 0xDEAD;
      ASSERT_EQ(h.coreGet(f.ddmId, &value), DDM_OK);
      DWORD expected = 0;
      if (held) expected = f.type == DDM_TYPE_FLAG ? 1 : 10 + static_cast<DWORD>(n++);
      if (f.ddmId == 0x143A && version <= 2) expected = 7;
      EXPECT_EQ(value, expected);
    }
  }
}

// ---- Document-properties and one-time files ---------------------------------------------

TEST_P(DmaRecords, DocumentPropertiesFilesRoundTrip) {
  const std::u16string name = tempFile();
  setFileName(0x0176, name);
  const auto settings = settingsBlock(64), marking = markingBlock(10), fax = faxBlock(2, 2);
  const DmaBlocks blocks{
      {settings.data(), marking.data(), fax.data()},
      {static_cast<DWORD>(settings.size()), static_cast<DWORD>(marking.size()), static_cast<DWORD>(fax.size())}};
  ASSERT_EQ(dmaAccess_ExtractDocProp(b, h.handle(), blocks), DMA_OK);
  std::vector<BYTE> whole = settings;
  whole.insert(whole.end(), marking.begin(), marking.end());
  whole.insert(whole.end(), fax.begin(), fax.end());
  EXPECT_EQ(fileBytes(name), whole);

  // A size query first: every need is answered.
  std::vector<BYTE> descriptor(3 * b.handle.pairStride, 0);
  ASSERT_EQ(dmaAccess_ReplaceDocProp(b, h.handle(), descriptor.data()), DMA_ERR_BUFFER);
  std::vector<BYTE> got[3];
  for (int i = 0; i < 3; ++i) {
    DWORD need = 0;
    std::memcpy(&need, descriptor.data() + i * b.handle.pairStride + sizeof(void*), 4);
    got[i].assign(need, 0);
    void* p = got[i].data();
    std::memcpy(descriptor.data() + i * b.handle.pairStride, &p, sizeof p);
  }
  ASSERT_EQ(dmaAccess_ReplaceDocProp(b, h.handle(), descriptor.data()), DMA_OK);
  EXPECT_EQ(got[0], settings);
  EXPECT_EQ(got[1], marking);
  EXPECT_EQ(got[2], fax);

  // The one-time file takes the fax block alone.
  const std::u16string once = tempFile();
  setFileName(0x0177, once);
  ASSERT_EQ(dmaAccess_ExtractOneTime(b, h.handle(), blocks), DMA_OK);
  EXPECT_EQ(fileBytes(once), fax);
  const DmaBlocks noFax{{settings.data(), marking.data(), nullptr}, {1, 1, 0}};
  EXPECT_EQ(dmaAccess_ExtractOneTime(b, h.handle(), noFax), DMA_ERR_ARG);
  const DmaBlocks noMarking{{settings.data(), nullptr, fax.data()}, {1, 0, 1}};
  EXPECT_EQ(dmaAccess_ExtractDocProp(b, h.handle(), noMarking), DMA_ERR_ARG);
}

TEST_P(DmaRecords, DocumentPropertiesFilesAreCheckedBeforeTheirBlocksAreUsed) {
  const std::u16string name = tempFile();
  setFileName(0x0176, name);
  std::vector<BYTE> buffers[3] = {std::vector<BYTE>(8000, 0xEE), std::vector<BYTE>(8000, 0xEE),
                                  std::vector<BYTE>(8000, 0xEE)};
  auto replace = [&](const std::vector<BYTE>& file, DWORD* sizes) {
    writeFile(name, file);
    std::vector<BYTE> descriptor(3 * b.handle.pairStride, 0);
    for (int i = 0; i < 3; ++i) {
      void* p = buffers[i].data();
      const DWORD size = static_cast<DWORD>(buffers[i].size());
      std::memcpy(descriptor.data() + i * b.handle.pairStride, &p, sizeof p);
      std::memcpy(descriptor.data() + i * b.handle.pairStride + sizeof(void*), &size, 4);
    }
    const int r = dmaAccess_ReplaceDocProp(b, h.handle(), descriptor.data());
    for (int i = 0; i < 3; ++i) std::memcpy(&sizes[i], descriptor.data() + i * b.handle.pairStride + sizeof(void*), 4);
    return r;
  };
  DWORD sizes[3];
  // Only a settings block of the whole NonDevDat: no marking, no fax block.
  const DWORD nonDev = b.charSize == 1 ? dmaNarrow_BlockSize(DDM_KIND_NONDEVDAT) : DDM_NONDEVDAT_SIZE;
  ASSERT_EQ(replace(settingsBlock(nonDev), sizes), DMA_OK);
  EXPECT_EQ(sizes[0], b.docProp.settingsHead + nonDev);
  EXPECT_EQ(sizes[1], 0u);
  EXPECT_EQ(sizes[2], 0u);

  // A fax block whose count says 3 but holds two records.
  std::vector<BYTE> file = settingsBlock(16);
  const auto marking = markingBlock(0), fax = faxBlock(3, 2);
  file.insert(file.end(), marking.begin(), marking.end());
  file.insert(file.end(), fax.begin(), fax.end());
  buffers[0].assign(8000, 0xEE);
  const auto untouched = buffers[0];
  EXPECT_EQ(replace(file, sizes), DMA_ERR_FILE_FORMAT);
  EXPECT_EQ(buffers[0], untouched);

  // Wrong tags and lengths past the end.
  auto badTag = settingsBlock(4);
  badTag[0] = 'X';
  EXPECT_EQ(replace(badTag, sizes), DMA_ERR_FILE_FORMAT);
  auto longer = settingsBlock(4);
  longer.pop_back();
  EXPECT_EQ(replace(longer, sizes), DMA_ERR_FILE_FORMAT);
  auto badMarking = settingsBlock(4);
  auto m = markingBlock(30);
  m.resize(m.size() - 1);
  badMarking.insert(badMarking.end(), m.begin(), m.end());
  EXPECT_EQ(replace(badMarking, sizes), DMA_ERR_FILE_FORMAT);
  EXPECT_EQ(buffers[0], untouched);
  // Shorter than a settings head: a marking block alone, or nothing.
  ASSERT_EQ(replace(markingBlock(b.docProp.settingsHead - b.docProp.markingHead - 1), sizes), DMA_OK);
  EXPECT_EQ(sizes[0], 0u);
  EXPECT_EQ(sizes[1], b.docProp.settingsHead - 1);
  ASSERT_EQ(replace(std::vector<BYTE>(3, 0), sizes), DMA_OK);
  EXPECT_EQ(sizes[0] + sizes[1] + sizes[2], 0u);
}

TEST_P(DmaRecords, FilesNamedByTheDevmodeAreTheOnesItNames) {
  const DmaBlocks blocks{{"a", "b", "c"}, {1, 1, 1}};
  // No name: nothing to do, no file made.
  EXPECT_EQ(dmaAccess_ExtractDocProp(b, h.handle(), blocks), DMA_OK);
  std::vector<BYTE> descriptor(3 * b.handle.pairStride, 0);
  EXPECT_EQ(dmaAccess_ReplaceDocProp(b, h.handle(), descriptor.data()), DMA_OK);
  EXPECT_EQ(dmaAccess_ExtractOneTime(b, h.handle(), blocks), DMA_OK);
  // A name that is not one of the package's temporary files is neither
  // written nor read.
  setFileName(0x0176, u"C:\\Windows\\win.ini");
  setFileName(0x0177, u"C:\\Windows\\win.ini");
  EXPECT_EQ(dmaAccess_ExtractDocProp(b, h.handle(), blocks), DMA_ERR_FILE_OPEN);
  EXPECT_EQ(dmaAccess_ReplaceDocProp(b, h.handle(), descriptor.data()), DMA_ERR_FILE_OPEN);
  EXPECT_EQ(dmaAccess_ExtractOneTime(b, h.handle(), blocks), DMA_ERR_ONETIME_OPEN);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\win.ini"), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Each, DmaRecords, ::testing::ValuesIn(kDmaTestBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
