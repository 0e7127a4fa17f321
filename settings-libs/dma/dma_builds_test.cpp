// The three deliverables as an outside program meets them: loaded by their
// Windows names, their exports bound by name, every public ID of the map read
// from blocks the core wrote and written back for the core to read.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/common/qsp_encode.h"
#include "platform/system/files.h"
#include "platform/testing/temp_sysroot.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/testing/dma_fixture.h"

namespace {

// Each test of this fixture runs once per build, with the build's library loaded afresh for it.
class DmaBuilds : public ::testing::TestWithParam<DmaTestBuild> {
 protected:
  void SetUp() override {
    std::string error;
    lib = dmaTest_Load(GetParam(), &error);
    // All 23 exports have to be found by name. A failed ASSERT in SetUp keeps the test body from
    // running, so no test calls through an unbound pointer.
    ASSERT_EQ(lib.bound, 23) << error;
    ASSERT_NE(lib.getInternal, nullptr);
    ASSERT_NE(lib.setInternal, nullptr);
  }
  // Declared before `lib`, so it is constructed first and destroyed last, and the library object
  // never outlives it.
  TempSysroot root;
  DmaLoaded lib;
};

// The value the core reads after it wrote v, on a copy of the blocks; false
// when the core refuses v.
bool coreResult(DmaTestHandle& h, WORD ddmId, DWORD v, DWORD* result) {
  // The trial write goes to the real blocks, so both are saved and then put back whether or not
  // the core took the value. Probing one ID therefore can't disturb the next.
  const auto devmode = h.devmode;
  const auto printerData = h.printerData;
  const bool ok = h.coreSet(ddmId, v) == DDM_OK && h.coreGet(ddmId, result) == DDM_OK;
  h.devmode = devmode;
  h.printerData = printerData;
  return ok;
}

// Three characters that depend on the ID: ID 1 with 'H' gives "Hb1". The pattern repeats only
// every 130 IDs, so text landing in a neighbour's field is noticed, and the first letter tells the
// writers apart.
std::string textFor(WORD id, char first) {
  std::string s(1, first);
  s.push_back(static_cast<char>('a' + id % 26));
  s.push_back(static_cast<char>('0' + id % 10));
  return s;
}

// A LOGFONT in a build's stored form with recognisable members.
void fillFont(const DmaBuild& b, BYTE* at, int seed) {
  // The seed changes the first two numbers, the eight bytes and the face name, so a font left from
  // an earlier step can't pass for the new one. Seed 1 gives -13, 8, 900, 900, 400 and "Face1".
  const LONG values[5] = {-12 - seed, 7 + seed, 900, 900, 400};
  if (b.charSize == 1) {
    // In the 8-bit form the five numbers are 16 bits wide and fill bytes 0 to 9. The eight single
    // bytes follow at 10 and a 32-byte face name at 18, 50 bytes in all.
    for (int i = 0; i < 5; ++i) {
      const SHORT v = static_cast<SHORT>(values[i]);
      std::memcpy(at + 2 * i, &v, 2);
    }
    for (int i = 0; i < 8; ++i) at[10 + i] = static_cast<BYTE>(i + seed);
    std::memset(at + 18, 0, 32);
    std::memcpy(at + 18, "Face", 4);
    at[22] = static_cast<BYTE>('0' + seed);
  } else {
    // The wide form keeps the five numbers at 32 bits, so the single bytes start at 20 and the
    // face name at 28, 64 bytes long; that makes 92.
    std::memcpy(at, values, sizeof values);
    for (int i = 0; i < 8; ++i) at[20 + i] = static_cast<BYTE>(i + seed);
    std::memset(at + 28, 0, 64);
    const char face[] = "Face";
    // Only the low byte of each UTF-16 unit is written; the high byte is already zero from the
    // memset.
    for (int i = 0; i < 4; ++i) at[28 + 2 * i] = static_cast<BYTE>(face[i]);
    at[36] = static_cast<BYTE>('0' + seed);
  }
}

// The 60-byte form a caller sees of that font.
std::vector<BYTE> callerFont(int seed) {
  // The numbers are 32 bits wide as in the wide form, but the face name is 8-bit text: 20 + 8 + 32
  // = 60. The same bytes are expected from every build, so the library has to convert whatever its
  // stored form is.
  std::vector<BYTE> out(DMA_LOGFONT_CALLER_SIZE, 0);
  const LONG values[5] = {-12 - seed, 7 + seed, 900, 900, 400};
  std::memcpy(out.data(), values, sizeof values);
  for (int i = 0; i < 8; ++i) out[20 + i] = static_cast<BYTE>(i + seed);
  std::memcpy(out.data() + 28, "Face", 4);
  out[32] = static_cast<BYTE>('0' + seed);
  return out;
}

// Walks every ID pair and lets the answer of getValue decide whether the item is checked as a
// number, a string or a font. Each check goes both ways: the core writes and the library reads,
// then the library writes and the core reads.
TEST_P(DmaBuilds, EveryPublicIdReadsWhatTheDevmodeHoldsAndWritesWhatTheCoreReadsBack) {
  DmaTestHandle h(GetParam());
  void* handle = h.handle();
  int numbers = 0, strings = 0, fonts = 0, secure = 0;
  for (const DmaPublicRange& range : dmaId_Ranges()) {
    // Each range's pair list ends with a public ID of 0.
    for (const DmaIdPair* p = range.pairs; p->dmaId != 0; ++p) {
      const WORD id = p->dmaId, ddmId = p->ddmId;
      SCOPED_TRACE(testing::Message() << "public " << id << " internal 0x" << std::hex << ddmId);
      if (dmaId_IsSecureId(id, nullptr)) {
        ++secure;  // write-only: SecureStringsOnlyWriteAndAreStoredEncoded
        continue;
      }
      DWORD value = 0xDEADBEEF;
      const int kind = lib.f.getValue(handle, id, &value);
      if (kind == DMA_OK) {
        ++numbers;
        // The finishing positions derive their edges from the orientation and N-up.
        if (ddmId != 0x0007 && ddmId != 0x0127) {
          // Both are set back to 1 for each number item, because earlier rounds of this loop have
          // written other values to them.
          ASSERT_EQ(h.coreSet(0x0007, 1), DDM_OK);
          ASSERT_EQ(h.coreSet(0x0127, 1), DDM_OK);
        }
        // Two values the core stores differently.
        const DWORD candidates[] = {0x5A5A5A5A, 0x12345678, 0xA5, 2, 1, 3, 4, 0};
        // Items differ in width and accepted range, so no fixed pair of values suits all. If an
        // item keeps only the low byte, 0x5A5A5A5A reads back as 0x5A and 0x12345678 as 0x78; an
        // item with a small range falls through to the small numbers.
        DWORD in[2] = {}, out[2] = {};
        int found = 0;
        for (DWORD c : candidates) {
          DWORD r = 0;
          // The first accepted value is kept as it is; the second must also read back differently
          // from the first.
          if (found < 2 && coreResult(h, ddmId, c, &r) && (found == 0 || r != out[0])) {
            in[found] = c;
            out[found++] = r;
          }
        }
        ASSERT_EQ(found, 2);
        // The core writes the first value and the library the second. As their results differ, a
        // setValue that answered DMA_OK without storing anything would be caught below.
        ASSERT_EQ(h.coreSet(ddmId, in[0]), DDM_OK);
        ASSERT_EQ(lib.f.getValue(handle, id, &value), DMA_OK);
        EXPECT_EQ(value, out[0]);
        ASSERT_EQ(lib.f.setValue(handle, id, in[1]), DMA_OK);
        DWORD back = 0;
        ASSERT_EQ(h.coreGet(ddmId, &back), DDM_OK);
        EXPECT_EQ(back, out[1]);
      } else if (kind == DMA_ERR_STRING_ITEM) {
        ++strings;
        // `held` is written by the core and read by the library, `written` goes the other way, so
        // neither check can pass on text left by the other.
        const std::string held = textFor(id, 'H'), written = textFor(id, 'W');
        ASSERT_TRUE(h.coreSetText(ddmId, held));
        char buffer[600] = {};
        DWORD size = 0;
        // A null buffer with size 0 asks for the size needed, and the answer to that question is
        // DMA_ERR_BUFFER.
        ASSERT_EQ(lib.f.getStringData(handle, id, nullptr, &size), DMA_ERR_BUFFER);
        ASSERT_LE(size, sizeof buffer);
        DWORD limit = 0;
        if (dmaId_IsSecureItem(ddmId, &limit)) {
          // The first public ID of a write-only secure string reads nothing either.
          EXPECT_EQ(size, limit);
          EXPECT_EQ(lib.f.getStringData(handle, id, buffer, &size), DMA_ERR_ARG);
          EXPECT_EQ(lib.f.getStringDataStrLength(handle, id, buffer, &size), DMA_ERR_ARG);
        } else {
          ASSERT_EQ(lib.f.getStringData(handle, id, buffer, &size), DMA_OK);
          EXPECT_EQ(std::string(buffer), held);
          // The size goes in and comes out, so it is set to the full buffer again before the next
          // call.
          size = sizeof buffer;
          ASSERT_EQ(lib.f.getStringDataStrLength(handle, id, buffer, &size), DMA_OK);
          EXPECT_EQ(std::string(buffer), held);
        }
        // The length passed here counts the closing zero.
        ASSERT_EQ(lib.f.setStringData(handle, id, written.c_str(), static_cast<DWORD>(written.size() + 1)), DMA_OK);
        EXPECT_EQ(h.coreText(ddmId), written);
        // The length given is 0, yet the whole text is expected to be stored: this export doesn't
        // cut the text at the caller's number.
        ASSERT_EQ(lib.f.setStringDataStrLength(handle, id, held.c_str(), 0), DMA_OK);
        EXPECT_EQ(h.coreText(ddmId), held);
      } else if (kind == DMA_ERR_LOGFONT_ITEM) {
        ++fonts;
        // Points straight into the handle's blocks, so the font is laid down and later compared in
        // its stored form, without the library in between.
        BYTE* at = h.field(ddmId);
        ASSERT_NE(at, nullptr);
        fillFont(h.build(), at, 1);
        BYTE font[DMA_LOGFONT_CALLER_SIZE] = {};
        DWORD size = sizeof font;
        ASSERT_EQ(lib.f.getLogFontData(handle, id, font, &size), DMA_OK);
        EXPECT_EQ(std::vector<BYTE>(font, font + sizeof font), callerFont(1));
        const std::vector<BYTE> next = callerFont(2);
        ASSERT_EQ(lib.f.setLogFontData(handle, id, next.data(), DMA_LOGFONT_CALLER_SIZE), DMA_OK);
        std::vector<BYTE> expected(h.build().logFontSize);
        fillFont(h.build(), expected.data(), 2);
        EXPECT_EQ(std::vector<BYTE>(at, at + expected.size()), expected);
      } else {
        ADD_FAILURE() << "answer " << kind;
      }
    }
  }
  // The failing branch above adds to no counter, so this total also shows that every pair was
  // sorted into one of the four groups.
  EXPECT_EQ(numbers + strings + fonts + secure, 762);
  EXPECT_EQ(secure, 8);
  EXPECT_EQ(fonts, 2);
}

// Takes each secure ID through writing, decoding the stored text, refused reads and the length
// limit.
TEST_P(DmaBuilds, SecureStringsOnlyWriteAndAreStoredEncoded) {
  DmaTestHandle h(GetParam());
  void* handle = h.handle();
  for (WORD id = DMA_SECURE_FIRST; id <= DMA_SECURE_LAST; ++id) {
    SCOPED_TRACE(id);
    const WORD ddmId = dmaId_ToInternal(id);
    DWORD limit = 0;
    ASSERT_TRUE(dmaId_IsSecureId(id, &limit));
    // The limit counts the closing zero: 20 characters for 36869 and 12 for the others.
    EXPECT_EQ(limit, id == 36869 ? 21u : 13u);
    DWORD value = 0;
    EXPECT_EQ(lib.f.getValue(handle, id, &value), DMA_ERR_STRING_ITEM);

    // Built from the ID so that each item gets its own text; 36869 gives "pw69".
    const std::string secret = "pw" + std::to_string(id % 100);
    ASSERT_EQ(lib.f.setStringData(handle, id, secret.c_str(), static_cast<DWORD>(secret.size() + 1)), DMA_OK);
    const std::string stored = h.coreText(ddmId);
    EXPECT_NE(stored, secret);
    BYTE plain[32] = {};
    int length = 0;
    // Decodes the stored text with the core's own function and must get the original back. Seeing
    // that it differs from the plain text would not show that it can be recovered.
    ASSERT_EQ(QSPB64ToBinAndEncrypt(stored.c_str(), static_cast<int>(stored.size()), plain, &length, sizeof plain),
              QSP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), static_cast<std::size_t>(length)), secret);

    // Neither this ID nor the item's first public ID hands the text out.
    char buffer[64] = {};
    DWORD size = 0;
    EXPECT_EQ(lib.f.getStringData(handle, id, nullptr, &size), DMA_ERR_BUFFER);
    EXPECT_EQ(size, limit);
    // With a null buffer only size 0 counts as a size query; another size is an argument error.
    size = 5;
    EXPECT_EQ(lib.f.getStringData(handle, id, nullptr, &size), DMA_ERR_ARG);
    // The same item can be reached by two public IDs, and a refusal on one would mean little if
    // the other gave the text out.
    for (const WORD reader : {id, dmaId_ToPublic(ddmId)}) {
      size = sizeof buffer;
      EXPECT_EQ(lib.f.getStringData(handle, reader, buffer, &size), DMA_ERR_ARG) << reader;
      size = sizeof buffer;
      EXPECT_EQ(lib.f.getStringDataStrLength(handle, reader, buffer, &size), DMA_ERR_ARG) << reader;
      // The buffer started zeroed, so this shows that nothing was written before the refusal.
      EXPECT_EQ(buffer[0], 0);
    }

    // The limit counts the text with its zero; an empty text stores nothing.
    const std::string longest(limit - 1, 'x');
    EXPECT_EQ(lib.f.setStringData(handle, id, longest.c_str(), limit), DMA_OK);
    // The text is the same as in the accepted call and only the stated length is one higher, so it
    // is that number which is judged.
    EXPECT_EQ(lib.f.setStringData(handle, id, longest.c_str(), limit + 1), DMA_ERR_TOO_LONG);
    EXPECT_EQ(lib.f.setStringData(handle, id, "", 1), DMA_OK);
    EXPECT_EQ(h.coreText(ddmId), "");
  }
}

// Collects single answers that the walk over all IDs doesn't reach. The steps build on each other,
// the fax header ones above all, so their order matters.
TEST_P(DmaBuilds, AnswersTheEdgeCasesOfTheInterface) {
  DmaTestHandle h(GetParam());
  void* handle = h.handle();
  const bool narrow = GetParam().narrow;
  DWORD value = 0;
  EXPECT_EQ(lib.f.getValue(handle, 1, &value), DMA_ERR_STRING_ITEM);      // the device name
  EXPECT_EQ(lib.f.getValue(handle, 970, &value), DMA_ERR_UNKNOWN_ID);     // in a range, without a pair
  EXPECT_EQ(lib.f.getValue(handle, 40961, &value), DMA_ERR_STRING_ITEM);  // a fax header string
  EXPECT_EQ(lib.f.getValue(handle, 7, nullptr), DMA_ERR_ARG);
  EXPECT_EQ(lib.f.getValue(nullptr, 7, &value), DMA_ERR_ARG);
  EXPECT_EQ(dmaId_ToInternal(4105), 0x01CA);  // 458: 456 and 457 are reached as 1037 and 1055
  EXPECT_EQ(dmaId_ToPublic(5159), 1063);      // not 36865

  // Type-8 items read through their 16-bit API type with the byte in the low half.
  ASSERT_EQ(h.coreSet(0x0108, 0xA7), DDM_OK);
  // 0x0108 is passed to the core as an internal ID and to the library as a public one; for this
  // item the two numbers name the same setting.
  ASSERT_EQ(lib.f.getValue(handle, 0x0108, &value), DMA_OK);
  EXPECT_EQ(value, 0xA7u);
  // A type-10 value is 16 bits in the 8-bit build.
  ASSERT_EQ(lib.f.setValue(handle, 0x0132, 0x12345), DMA_OK);
  ASSERT_EQ(lib.f.getValue(handle, 0x0132, &value), DMA_OK);
  // The 8-bit build keeps the low 16 bits: 0x12345 & 0xFFFF is 0x2345.
  EXPECT_EQ(value, narrow ? 0x2345u : 0x12345u);

  // Fax header strings: their fields' limits in the caller's bytes, the tag stamped.
  const DWORD text1 = 40, text2 = 670;  // in both forms of the header
  // The limits are the 8-bit header's field sizes less the closing zero: 41 - 1 = 40 and 671 - 1 =
  // 670. The overlong text has 41 characters, which with its zero makes the 42 passed as its
  // length.
  const std::string fits1(text1, 'a'), over1(text1 + 1, 'a'), fits2(text2, 'b');
  EXPECT_EQ(lib.f.setStringData(handle, 40961, over1.c_str(), text1 + 2), DMA_ERR_TOO_LONG);
  EXPECT_EQ(lib.f.setStringData(handle, 40961, fits1.c_str(), text1 + 1), DMA_OK);
  EXPECT_EQ(lib.f.setStringData(handle, 40962, fits2.c_str(), text2 + 1), DMA_OK);
  // Starts at 9 so that the 0 expected below must have been written by the call. That the call
  // succeeds at all shows the two string writes have stamped the tag.
  WORD count = 9;
  EXPECT_EQ(lib.f.getFaxAddressNum(h.faxHeader.data(), &count), DMA_OK);
  EXPECT_EQ(count, 0);
  char buffer[700] = {};
  // Too small on purpose: the call must refuse and put the 41 bytes needed into `size`, which the
  // next call then uses as it stands.
  DWORD size = 3;
  EXPECT_EQ(lib.f.getStringData(handle, 40961, buffer, &size), DMA_ERR_BUFFER);
  EXPECT_EQ(size, text1 + 1);
  EXPECT_EQ(lib.f.getStringData(handle, 40961, buffer, &size), DMA_OK);
  EXPECT_EQ(std::string(buffer), fits1);
  // The header strings are reached only through getStringData; this variant doesn't know their
  // IDs.
  EXPECT_EQ(lib.f.getStringDataStrLength(handle, 40961, buffer, &size), DMA_ERR_UNKNOWN_ID);

  // The fax address count: relative, in the item and the header.
  EXPECT_EQ(lib.f.setFaxAddressNum(handle, 3, FALSE), DMA_OK);
  EXPECT_EQ(lib.f.setFaxAddressNum(handle, 2, TRUE), DMA_OK);
  EXPECT_EQ(lib.f.getFaxAddressNum(h.faxHeader.data(), &count), DMA_OK);
  EXPECT_EQ(count, 5);
  // 5 - 6 would be negative, so the call is refused; the read that follows shows that the item
  // still holds 5.
  EXPECT_EQ(lib.f.setFaxAddressNum(handle, -6, TRUE), DMA_ERR_ARG);
  ASSERT_EQ(h.coreGet(0x017C, &value), DDM_OK);
  EXPECT_EQ(value, 5u);
  // With its first tag character changed, the block is no longer taken for a fax header.
  h.faxHeader[0] = 'X';
  EXPECT_EQ(lib.f.getFaxAddressNum(h.faxHeader.data(), &count), DMA_ERR_ARG);
  h.dropFaxHeader();
  // Without a header block its string IDs are unknown, though the same ID worked before.
  EXPECT_EQ(lib.f.getStringData(handle, 40962, buffer, &size), DMA_ERR_UNKNOWN_ID);

  // Sizes of the records, and the user block's size query.
  const std::map<DWORD, DWORD> sizes = narrow
                                           ? std::map<DWORD, DWORD>{{2, 162}, {3, 353}, {4, 18}, {5, 378}, {6, 722}}
                                           : std::map<DWORD, DWORD>{{2, 308}, {3, 706}, {4, 20}, {5, 742}, {6, 1442}};
  for (const auto& [kind, bytes] : sizes) EXPECT_EQ(lib.f.queryStructSize(kind), bytes) << kind;
  EXPECT_EQ(lib.f.queryStructSize(7), 0u);
  size = 0;
  EXPECT_EQ(lib.f.getUserSettingInfo(handle, nullptr, &size), DMA_ERR_BUFFER);
  EXPECT_EQ(size, narrow ? 499u : 980u);
  // As with the strings, a null buffer is a query only when the size is 0.
  size = 1;
  EXPECT_EQ(lib.f.getUserSettingInfo(handle, nullptr, &size), DMA_ERR_ARG);

  // Strings and fonts asked for in the wrong form.
  EXPECT_EQ(lib.f.getStringData(handle, 7, buffer, &size), DMA_ERR_NOT_STRING);
  // 304 is 0x0130, the stamp's font.
  EXPECT_EQ(lib.f.getStringData(handle, 304, buffer, &size), DMA_ERR_LOGFONT_ITEM);
  BYTE font[DMA_LOGFONT_CALLER_SIZE];
  size = 0;
  EXPECT_EQ(lib.f.getLogFontData(handle, 304, nullptr, &size), DMA_ERR_BUFFER);
  EXPECT_EQ(size, DMA_LOGFONT_CALLER_SIZE);
  // One byte less than the 60 a caller must offer; the set call further down tries one byte more.
  size = 59;
  EXPECT_EQ(lib.f.getLogFontData(handle, 304, font, &size), DMA_ERR_BUFFER);
  EXPECT_EQ(lib.f.getLogFontData(handle, 1, font, &size), DMA_ERR_STRING_ITEM);
  EXPECT_EQ(lib.f.getLogFontData(handle, 7, font, &size), DMA_ERR_NOT_STRING);
  EXPECT_EQ(lib.f.setLogFontData(handle, 304, font, 61), DMA_ERR_TOO_LONG);
  // The text itself is short. The stated length of 600 alone makes it too long.
  EXPECT_EQ(lib.f.setStringData(handle, 1, "x", 600), DMA_ERR_TOO_LONG);
}

// The block descriptor as the build lays it out: {pointer, size} pairs,
// packed to 4 bytes for the x86 handle.
std::vector<BYTE> descriptorOf(const DmaBuild& b, const std::vector<BYTE>* blocks) {
  // Without blocks the pointers and sizes stay zero, which is the form replaceDocProp takes as a
  // size query. Otherwise the pointers refer to the vectors' own storage, so those mustn't be
  // resized while the descriptor is in use.
  std::vector<BYTE> out(3 * b.handle.pairStride, 0);
  for (int i = 0; i < 3; ++i) {
    const void* p = blocks != nullptr ? blocks[i].data() : nullptr;
    const DWORD size = blocks != nullptr ? static_cast<DWORD>(blocks[i].size()) : 0;
    std::memcpy(out.data() + i * b.handle.pairStride, &p, sizeof p);
    // The size follows directly after a pointer of this process's width, and the next pair starts
    // at the build's stride.
    std::memcpy(out.data() + i * b.handle.pairStride + sizeof p, &size, sizeof size);
  }
  return out;
}

// Runs stamps, the user-setting block and the two files through a store and a fetch each. The
// value is changed in between where the settings are the target, so that a fetch doing nothing
// would fail.
TEST_P(DmaBuilds, RecordsUserBlocksAndFilesGoThroughTheExportsInTheBuildsLayout) {
  DmaTestHandle h(GetParam());
  const DmaBuild& b = h.build();
  void* handle = h.handle();
  ASSERT_EQ(h.coreSet(0x0007, 1), DDM_OK);

  // A stamp stored from the settings, named, and brought back.
  h.setList(DMA_KIND_STAMP, 1);
  ASSERT_TRUE(h.coreSetText(0x012B, "Copy"));
  // Stores the current stamp settings as the last record of the list under the name "Mine". As the
  // list has one record, that is record 0, which is read next.
  ASSERT_EQ(lib.f.applyData(handle, DMA_KIND_STAMP, DMA_APPLY_LAST, "Mine"), DMA_OK);
  char name[40] = {};
  DWORD size = sizeof name;
  ASSERT_EQ(lib.f.getNameFromInfo(h.record(DMA_KIND_STAMP, 0), DMA_KIND_STAMP, &size, name), DMA_OK);
  EXPECT_STREQ(name, "Mine");
  ASSERT_TRUE(h.coreSetText(0x012B, "Other"));
  ASSERT_EQ(lib.f.accessibleData(handle, DMA_KIND_STAMP, "Mine"), DMA_OK);
  EXPECT_EQ(h.coreText(0x012B), "Copy");
  ASSERT_EQ(lib.f.deleteData(handle, DMA_KIND_STAMP, "Mine"), DMA_OK);
  EXPECT_EQ(lib.f.accessibleData(handle, DMA_KIND_STAMP, "Mine"), DMA_ERR_NO_RECORD);
  SHORT count = 0;
  EXPECT_EQ(lib.f.enumDmaIdByTargetInfo(handle, DMA_KIND_STAMP, &count, nullptr), DMA_ERR_BUFFER);
  // Passing no array asks for the number of IDs. It is the number of rows in the stamp layout
  // without the closing one.
  EXPECT_EQ(count, 9);

  // The user-setting block, taken and given back.
  ASSERT_TRUE(h.coreSetText(0x1409, "user"));
  std::vector<BYTE> user(b.user.size);
  size = b.user.size;
  ASSERT_EQ(lib.f.getUserSettingInfo(handle, user.data(), &size), DMA_OK);
  ASSERT_TRUE(h.coreSetText(0x1409, "none"));
  ASSERT_EQ(lib.f.setUserSettingInfo(handle, user.data(), b.user.size), DMA_OK);
  EXPECT_EQ(h.coreText(0x1409), "user");

  // The document-properties and one-time files through descriptors.
  auto tempFile = [] {
    WCHAR dir[MAX_PATH] = {}, file[MAX_PATH] = {};
    EXPECT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    // With 0 as the unique number, Windows picks an unused name and creates the file, so the two
    // calls below can't return the same one.
    EXPECT_NE(GetTempFileNameW(dir, u"ddm", 0, file), 0u);
    return std::u16string(file);
  };
  auto setName = [&](WORD ddmId, const std::u16string& file) {
    DWORD capacity = 0;
    BYTE* at = h.field(ddmId, &capacity);
    // Clearing the whole field first gives the name its closing zero and, in the wide builds, the
    // high byte of every character. Only low bytes are copied, so the path has to be plain ASCII.
    std::memset(at, 0, capacity);
    for (std::size_t i = 0; i < file.size(); ++i) at[i * b.charSize] = static_cast<BYTE>(file[i]);
  };
  setName(0x0176, tempFile());
  setName(0x0177, tempFile());
  // Each block is a head plus a few data bytes with their own fill value, 8 of 0x11 and 4 of 0x22,
  // so mixed-up blocks would show in the final comparison. The third is a bare fax header.
  std::vector<BYTE> blocks[3] = {std::vector<BYTE>(b.docProp.settingsHead + 8, 0x11),
                                 std::vector<BYTE>(b.docProp.markingHead + 4, 0x22),
                                 std::vector<BYTE>(b.faxHeader.size, 0)};
  std::memset(blocks[0].data(), 0, b.docProp.settingsHead);
  std::memset(blocks[1].data(), 0, b.docProp.markingHead);
  for (int i = 0; i < 7; ++i) {
    blocks[0][i * b.charSize] = static_cast<BYTE>("NDEV001"[i]);
    blocks[1][i * b.charSize] = static_cast<BYTE>("ORBINFO"[i]);
    blocks[2][i * b.charSize] = static_cast<BYTE>("TFAX001"[i]);
  }
  // The lengths count only the data behind the heads, and have to match the 8 and 4 bytes added
  // when the blocks were sized.
  const DWORD version = 0x5120, settingsLength = 8, markingLength = 4;
  std::memcpy(blocks[0].data() + b.docProp.versionAt, &version, 4);
  std::memcpy(blocks[0].data() + b.docProp.settingsLengthAt, &settingsLength, 4);
  std::memcpy(blocks[1].data() + b.docProp.markingLengthAt, &markingLength, 4);
  const std::vector<BYTE> given = descriptorOf(b, blocks);
  ASSERT_EQ(lib.f.extractDocPropEx(handle, given.data()), DMA_OK);
  ASSERT_EQ(lib.f.extractOneTimeEx(handle, given.data()), DMA_OK);
  EXPECT_EQ(lib.f.extractDocPropEx(handle, nullptr), DMA_ERR_ARG);

  // First a descriptor of zeros, in which the library fills in the three sizes, then a second one
  // with buffers of exactly those sizes.
  std::vector<BYTE> query = descriptorOf(b, nullptr);
  ASSERT_EQ(lib.f.replaceDocProp(handle, query.data()), DMA_ERR_BUFFER);
  std::vector<BYTE> back[3];
  for (int i = 0; i < 3; ++i) {
    DWORD need = 0;
    std::memcpy(&need, query.data() + i * b.handle.pairStride + sizeof(void*), sizeof need);
    EXPECT_EQ(need, blocks[i].size()) << i;
    back[i].assign(need, 0);
  }
  // Built only after all three vectors have their final size, because it holds their addresses and
  // the library writes through them.
  std::vector<BYTE> wanted = descriptorOf(b, back);
  ASSERT_EQ(lib.f.replaceDocProp(handle, wanted.data()), DMA_OK);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], blocks[i]) << i;
}

// Gives all three builds the same input through the same public IDs and compares what they answer.
TEST(DmaBuildsTogether, AgreeOnValuesWithinThe8BitWidthsAndOnAsciiStrings) {
  TempSysroot root;
  // One library and one handle per build, in the order of kDmaTestBuilds. Index 2 has to be the
  // 8-bit build, as the width check at the end relies on it.
  std::vector<DmaLoaded> libs;
  std::vector<std::unique_ptr<DmaTestHandle>> handles;
  for (const DmaTestBuild& b : kDmaTestBuilds) {
    std::string error;
    libs.push_back(dmaTest_Load(b, &error));
    ASSERT_EQ(libs.back().bound, 23) << error;
    handles.push_back(std::make_unique<DmaTestHandle>(b));
  }
  for (const DmaPublicRange& range : dmaId_Ranges()) {
    for (const DmaIdPair* p = range.pairs; p->dmaId != 0; ++p) {
      const WORD id = p->dmaId;
      SCOPED_TRACE(id);
      if (dmaId_IsSecureId(id, nullptr)) continue;
      DWORD values[3] = {};
      int answers[3] = {};
      const std::string text = textFor(id, 'S');
      std::string texts[3];
      for (int i = 0; i < 3; ++i) {
        void* handle = handles[i]->handle();
        answers[i] = libs[i].f.getValue(handle, id, &values[i]);
        if (answers[i] == DMA_OK) {
          // The result is ignored because some items may refuse this value. The read after it then
          // returns what the item held before, which the builds must agree on too.
          libs[i].f.setValue(handle, id, 0x00A5A5A5);
          libs[i].f.getValue(handle, id, &values[i]);
        } else if (answers[i] == DMA_ERR_STRING_ITEM && !dmaId_IsSecureItem(p->ddmId, nullptr)) {
          // The three characters of textFor and the closing zero.
          ASSERT_EQ(libs[i].f.setStringData(handle, id, text.c_str(), 4), DMA_OK);
          char buffer[600] = {};
          DWORD size = sizeof buffer;
          ASSERT_EQ(libs[i].f.getStringDataStrLength(handle, id, buffer, &size), DMA_OK);
          texts[i] = buffer;
        }
      }
      EXPECT_EQ(answers[0], answers[1]);
      EXPECT_EQ(answers[0], answers[2]);
      // Only the two wide builds are compared directly; the 8-bit value may be narrower and is
      // checked against its width below.
      EXPECT_EQ(values[0], values[1]);
      EXPECT_EQ(texts[0], texts[1]);
      EXPECT_EQ(texts[0], texts[2]);
      // The 8-bit build keeps what its width holds.
      DWORD width = 0;
      WORD type = 0;
      DWORD v = 0;
      if (answers[2] == DMA_OK &&
          dma_GetValueIn(dmaNarrow_Layout(), p->ddmId, handles[2]->devmode.data(), handles[2]->printerData.data(),
                         &type, &width, &v, nullptr) == DDM_OK) {
        // Shifting a 32-bit 1 by 32 is undefined, so four bytes and more are handled apart. Two
        // bytes give 0xFFFF, which turns 0x00A5A5A5 into 0xA5A5; one byte leaves 0xA5.
        const DWORD mask = width >= 4 ? 0xFFFFFFFF : (1u << (8 * width)) - 1;
        EXPECT_EQ(values[2], values[0] & mask);
      }
    }
  }
}

// Names each run after its build, so a failure shows which of the three libraries it came from.
INSTANTIATE_TEST_SUITE_P(Each, DmaBuilds, ::testing::ValuesIn(kDmaTestBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
