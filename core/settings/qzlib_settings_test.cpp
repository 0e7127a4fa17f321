/*
 * Exercises the settings functions against zero-filled devmode and printer-data blocks and against
 * small device descriptions built on the fly. Blocks stores settings through ddm_SetValue, so a
 * value written by ID travels the same numbering that the tested function reads. OpenModel
 * supplies an open device whose kind is chosen by one item. Tables of cases cover the ID maps, the
 * popup rules and the device kinds, while the size and password tests step through values around
 * their limits.
 */
#include "core/settings/qzlib_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/common/qzlib_password.h"
#include "core/ddd/ddd_file.h"
#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Each instance owns fresh zeroed blocks, so settings can't leak from one test or case into
// another.
struct Blocks {
  std::vector<BYTE> devmode = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(DDM_PRINTERDATA_SIZE, 0);
  void* dm() { return devmode.data(); }
  void* pd() { return printerData.data(); }
  // A failed ASSERT here leaves just this helper, not the calling test, which goes on with the
  // setting unwritten; the printed ID tells which one it was.
  void Set16(WORD id, WORD type, WORD v) { ASSERT_EQ(ddm_SetValue(id, dm(), pd(), type, 2, &v), DDM_OK) << id; }
  void Set8(WORD id, WORD v) {
    // Byte settings are seen as unsigned 16-bit where the table says so; try both.
    BYTE b = static_cast<BYTE>(v);
    if (ddm_SetValue(id, dm(), pd(), 8, 1, &b) != DDM_OK) Set16(id, 3, v);
  }
  void SetText(WORD id, const char16_t* text) {
    // Text is passed as the address of a pointer to it, unlike the numbers, which are passed by
    // their own address. The size is in bytes with the terminator: "123" gives (3 + 1) * 2 = 8.
    const WCHAR* p = text;
    ASSERT_EQ(ddm_SetValue(id, dm(), pd(), 6, DWORD((u16_len(text) + 1) * 2), &p), DDM_OK) << id;
  }
  DWORD Get(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, dm(), pd(), &type, &size, &v), DDM_OK) << id;
    return static_cast<DWORD>(v);
  }
};

}  // namespace

TEST(QzlibDmaMap, RunsOfTheMapInBothDirections) {
  struct Case {
    WORD dma, ddm;
  } cases[] = {
      {0x0001, 0x0001}, {0x0121, 0x0728}, {0x0151, 0x0725}, {0x1001, 0x01C0}, {0x01CF, 0x1021},
      {0x03D1, 0x0554}, {0x0229, 0x0745}, {0x032B, 0x110E}, {0x0402, 0x0535}, {0x0501, 0x2009},
      {0x0614, 0x2014}, {0x065F, 0x1896},
  };
  // Kind 0x5003 skips the older list, so both directions use the same ranged lists and each pair
  // must come back to its start.
  for (const Case& c : cases) {
    WORD ddm = 0, dma = 0;
    EXPECT_TRUE(qzLib_ConvertDmaIDtoFuncID(c.dma, &ddm, 0x5003)) << c.dma;
    EXPECT_EQ(ddm, c.ddm) << c.dma;
    EXPECT_TRUE(qzLib_ConvertFuncIDtoDmaID(c.ddm, &dma)) << c.ddm;
    EXPECT_EQ(dma, c.dma) << c.ddm;
  }
  // A marker value shows that a failed conversion leaves the output alone; zero couldn't be told
  // from a cleared result.
  WORD out = 0xBEEF;
  EXPECT_FALSE(qzLib_ConvertDmaIDtoFuncID(0x0502, &out, 0));  // a hole of the map
  EXPECT_FALSE(qzLib_ConvertDmaIDtoFuncID(0x9999, &out, 0));
  EXPECT_EQ(out, 0xBEEF);
  EXPECT_FALSE(qzLib_ConvertFuncIDtoDmaID(0x0120 + 0x0700, &out));
  EXPECT_FALSE(qzLib_ConvertDmaIDtoFuncID(0x0001, nullptr, 0));
}

TEST(QzlibDmaMap, OlderLayoutNumbersItsFlagsAsDdmIds) {
  WORD ddm = 0;
  // 0x0501 is the printer-data flag 0x2009 in the current map, a devmode flag in 0x5002.
  ASSERT_TRUE(qzLib_ConvertDmaIDtoFuncID(0x0501, &ddm, 0x5002));
  EXPECT_EQ(ddm, 0x0501);
  ASSERT_TRUE(qzLib_ConvertDmaIDtoFuncID(0x01C1, &ddm, 0x5002));
  EXPECT_EQ(ddm, 0x01C1);
  // The same DMA ID under another kind gives a different setting: 0x01C1 maps to itself in the
  // older list but to 0x0501 in the ranged ones.
  ASSERT_TRUE(qzLib_ConvertDmaIDtoFuncID(0x01C1, &ddm, 0));
  EXPECT_EQ(ddm, 0x0501);
  // Numbers outside the older list fall through to the ranged lists.
  ASSERT_TRUE(qzLib_ConvertDmaIDtoFuncID(0x0121, &ddm, 0x5002));
  EXPECT_EQ(ddm, 0x0728);
}

TEST(QzlibUserSize, ReadAndCopyBetweenPublicAndPrivate) {
  Blocks b;
  // Width and length differ, so a copy that swapped them would fail the checks below.
  b.Set16(0x0747, 2, 1234);
  b.Set16(0x0748, 2, 2345);
  SHORT w = 0, l = 0;
  ASSERT_TRUE(qzLib_GetUsrDefSize(b.dm(), b.pd(), &w, &l));
  EXPECT_EQ(w, 1234);
  EXPECT_EQ(l, 2345);
  ASSERT_TRUE(qzLib_CopyPaperSizeBetweenPublicAndPrivate(0, b.dm(), b.pd()));
  auto* dm = static_cast<DEVMODEW*>(b.dm());
  EXPECT_EQ(dm->dmPaperWidth, 1234);
  EXPECT_EQ(dm->dmPaperLength, 2345);
  // New public values, written straight into the structure at the block's start, prove that
  // direction 1 really overwrites the private 1234 and 2345.
  dm->dmPaperWidth = 999;
  dm->dmPaperLength = 888;
  ASSERT_TRUE(qzLib_CopyPaperSizeBetweenPublicAndPrivate(1, b.dm(), b.pd()));
  ASSERT_TRUE(qzLib_GetUsrDefSize(b.dm(), b.pd(), &w, &l));
  EXPECT_EQ(w, 999);
  EXPECT_EQ(l, 888);
  EXPECT_FALSE(qzLib_CopyPaperSizeBetweenPublicAndPrivate(2, b.dm(), b.pd()));
  EXPECT_FALSE(qzLib_GetUsrDefSize(nullptr, b.pd(), &w, &l));
}

TEST(QzlibSettings, DpCustomPaperFlag) {
  Blocks b;
  EXPECT_EQ(qzLib_IsEnableDPCustomPaperSize(b.dm(), b.pd()), 0u);
  const DWORD on = 1;
  ASSERT_EQ(ddm_SetValue(0x1450, b.dm(), b.pd(), 1, 4, &on), DDM_OK);
  EXPECT_EQ(qzLib_IsEnableDPCustomPaperSize(b.dm(), b.pd()), 1u);
  // The flag is still 1 in the block, but without printer data it can't be read, and a failed read
  // gives 0.
  EXPECT_EQ(qzLib_IsEnableDPCustomPaperSize(b.dm(), nullptr), 0u);
}

TEST(QzlibSettings, PlainPasswordLengthCheck) {
  Blocks b;
  b.Set16(0x110E, 3, 2);
  DWORD maximum = 0, minimum = 0;
  // Three characters lie within 2 to 4; the single character below falls under the minimum.
  b.SetText(0x140A, u"123");
  EXPECT_TRUE(qzLib_SecurePrintPasswordLengthCheck(b.dm(), b.pd(), FALSE, &maximum, &minimum));
  EXPECT_EQ(maximum, 4u);
  EXPECT_EQ(minimum, 2u);
  b.SetText(0x140A, u"1");
  EXPECT_FALSE(qzLib_SecurePrintPasswordLengthCheck(b.dm(), b.pd(), FALSE, &maximum, &minimum));
  // The bounds come back even when the blocks cannot be read.
  maximum = minimum = 77;
  EXPECT_FALSE(qzLib_SecurePrintPasswordLengthCheck(b.dm(), nullptr, TRUE, &maximum, &minimum));
  EXPECT_EQ(maximum, 12u);
  EXPECT_EQ(minimum, 0u);
}

TEST(QzlibSettings, AccountingPopup) {
  // The pair 1/0 is refused by strict through the policy alone and 2/3 through the mode alone, so
  // each half of the strict rule is tested by itself.
  struct Case {
    WORD policy, mode;
    BOOL loose, strict;
  } cases[] = {
      {0, 3, FALSE, FALSE}, {0, 2, TRUE, TRUE}, {1, 0, TRUE, FALSE}, {2, 3, TRUE, FALSE}, {2, 0, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    Blocks b;
    b.Set8(0x1454, c.policy);
    b.Set8(0x110F, c.mode);
    EXPECT_EQ(qzLib_IsPopUpVRKDlg(b.dm(), b.pd(), FALSE), c.loose) << c.policy << "/" << c.mode;
    EXPECT_EQ(qzLib_IsPopUpVRKDlg(b.dm(), b.pd(), TRUE), c.strict) << c.policy << "/" << c.mode;
  }
  Blocks b;
  EXPECT_FALSE(qzLib_IsPopUpVRKDlg(b.dm(), nullptr, FALSE));
}

namespace {

// Opens a device description whose item 23 is deviceItem and closes it at the end of the scope, so
// a case can't leave files open for the next.
struct OpenModel {
  DddFile main{};
  DddFile comp{};
  explicit OpenModel(int deviceItem) {
    const std::u16string path = dddTestBuild(dddTestSource("item 23 " + std::to_string(deviceItem) + "\n"));
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and can't be
    // used in a constructor.
    EXPECT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &comp), 0);
  }
  ~OpenModel() {
    // After a failed open there is nothing to close, so the flag is checked first.
    if (main.open) ddd_CloseFile(&main, &comp);
  }
};

}  // namespace

TEST(QzlibDeviceKinds, PageLanguageAndFaxByDeviceType) {
  // Declared before the models, so it is destroyed after they have closed their files.
  TempSysroot root;
  // For items 1 to 3 the device type is one higher: item 1 acts as type 2 (fax), item 2 as type 3,
  // and item 3 as type 4, which is a fax just when the job type says so.
  struct Case {
    int item;
    BOOL pcl6, fax, faxWhenJobTypeFax;
  } cases[] = {
      {0, FALSE, FALSE, FALSE}, {1, FALSE, TRUE, TRUE}, {2, TRUE, FALSE, FALSE}, {3, TRUE, FALSE, TRUE},
      {9, FALSE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    OpenModel model(c.item);
    Blocks b;
    EXPECT_EQ(qzLib_IsPCL6Driver(&model.main), c.pcl6) << c.item;
    EXPECT_EQ(qzLib_IsFaxMode(&model.main, b.dm()), c.fax) << c.item;
    // Runs after the first fax check, which needs the zeroed job type; value 5 changes the answer
    // for item 3 alone.
    b.Set16(0x014E, 3, 5);
    EXPECT_EQ(qzLib_IsFaxMode(&model.main, b.dm()), c.faxWhenJobTypeFax) << c.item;
  }
  EXPECT_FALSE(qzLib_IsPCL6Driver(nullptr));
  EXPECT_FALSE(qzLib_IsFaxMode(nullptr, nullptr));
}

TEST(QzlibSettings, EncodedPasswordIsMeasuredAfterDecoding) {
  TempSysroot root;
  Blocks b;
  // With minimum 6 and the encoded maximum 12, the lengths 5, 6, 12 and 13 sit on both sides of
  // each bound.
  b.Set16(0x110E, 3, 6);
  for (const auto& [plain, ok] : {std::pair{u"abcde", FALSE}, std::pair{u"abcdef", TRUE},
                                  std::pair{u"abcdefghijkl", TRUE}, std::pair{u"abcdefghijklm", FALSE}}) {
    WCHAR* encoded = nullptr;
    ASSERT_TRUE(qzlib_EncodeOrDecodeData(QZLIB_ENCODE, plain, &encoded));
    if (u16_len(encoded) < 17) {  // the field holds 16 characters and the terminator
      b.SetText(0x1427, encoded);
      EXPECT_EQ(qzLib_SecurePrintPasswordLengthCheck(b.dm(), b.pd(), TRUE, nullptr, nullptr), ok)
          << u16_to_utf8(plain);
    }
    // The encoded text is a new allocation on each pass and is released here, also when it was too
    // long to store.
    GlobalFree(encoded);
  }
}
