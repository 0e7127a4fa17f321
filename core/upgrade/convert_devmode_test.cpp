// DrvConvertDevMode's common part over a table of application devmodes, each
// in a block of exactly its size, and the printer's current devmode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/stores/pd_registry.h"
#include "core/testing/sample_printer.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"

namespace {

// Writes v in host byte order, which is little-endian on Windows, as the devmode's own words are.
// There is no bounds check: off + 2 must lie inside b.
void Put16(std::vector<BYTE>& b, std::size_t off, WORD v) { std::memcpy(b.data() + off, &v, 2); }

// Runs the conversion against the sample printer and keeps the last run's output and size for the
// checks that follow.
class Convert : public SamplePrinter {
 public:
  // bytes is passed apart from the vector's length so that a row can claim KVTDM_SIZE_UNKNOWN. The
  // output is filled with 0xCC first, so bytes the conversion leaves alone show up in a
  // comparison. An empty input goes in as a null pointer.
  int Run(const std::vector<BYTE>& input, std::size_t bytes, DWORD mode = CDM_CONVERT_TO_CURRENT) {
    out.assign(KVTDM_APP_SIZE, 0xCC);
    size = static_cast<DWORD>(out.size());
    std::vector<BYTE> exact(input);
    return CommonConvertDevmode(kPrinterName, finfo, exact.empty() ? nullptr : exact.data(), bytes, out.data(), &size,
                                mode);
  }
  std::vector<BYTE> Defaults() { return std::vector<BYTE>(devmode.begin(), devmode.begin() + KVTDM_APP_SIZE); }
  // The defaults with two members set, so that a test can tell the caller's settings from freshly
  // built defaults. The upgrade checks look for the 4 in member 0x0127.
  std::vector<BYTE> Own() {
    std::vector<BYTE> dm = Defaults();
    Set(0x0127, dm, 4);
    Set(0x0008, dm, 8);
    return dm;
  }
  std::vector<BYTE> out;
  DWORD size = 0;
};

// One row of the conversion table. make receives the running fixture because most rows start from
// the printer's own devmode, which is known only at run time.
struct Case {
  const char* what;
  std::function<std::vector<BYTE>(Convert&)> make;
  std::size_t bytes;  // 0: the vector's size
  int result;
  bool own;  // the output is the input's application form; else the defaults (or an upgrade)
};

TEST_F(Convert, ApplicationDevmodes) {
  const Case cases[] = {
      {"public part only",
       [](Convert&) {
         std::vector<BYTE> dm(220, 0);
         Put16(dm, 64, 0x0401);
         // dmSize is 220 and dmDriverExtra stays 0. The key reader refuses an extra part of 68
         // bytes or less, so there is no version to compare and the defaults are the answer.
         Put16(dm, 68, 220);
         return dm;
       },
       0, CDM_CONVERT_DEFAULTS, false},
      {"own", [](Convert& c) { return c.Own(); }, 0, CDM_CONVERT_COPIED, true},
      {"own full form", [](Convert& c) {
         std::vector<BYTE> dm = c.devmode;
         std::vector<BYTE> own = c.Own();
         // Only the application form at the front is replaced; the bytes behind it stay, and the
         // result must still count as a plain copy.
         std::memcpy(dm.data(), own.data(), own.size());
         return dm;
       }, 0, CDM_CONVERT_COPIED, true},
      {"own, size unknown", [](Convert& c) { return c.Own(); }, KVTDM_SIZE_UNKNOWN, CDM_CONVERT_COPIED, true},
      {"newer build's own", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // The driver version at offset 222 is above the current 0x1006, and a newer devmode is
         // incompatible, not upgradable.
         Put16(dm, 222, 0x100A);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      {"another driver's", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // The model name starts at dmSize + 4 = 224 and takes 32 bytes, so the padding zeros
         // overwrite whatever is left of the old name.
         std::memcpy(dm.data() + 224, u"Another Model\0\0\0", 32);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      {"truncated", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // The keys still match, but 220 public and 680 private bytes make 900 of the 1,556
         // claimed, so the upgrade is given up for the defaults.
         dm.resize(900);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      {"too short for a key", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // The model name would end at 224 + 32 = 256, past these 250 bytes, so no key can be
         // read.
         dm.resize(250);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      // The copy takes the 1,556 bytes there are, never the 5,404 it claims.
      {"lying dmDriverExtra", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         Put16(dm, 70, 5184);
         return dm;
       }, 0, CDM_CONVERT_COPIED, false},
      {"lying dmSize", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // The key reader now finds its model name at 1,204, still inside the block. It is the
         // comparison of dmSize with the current value that turns the devmode down.
         Put16(dm, 68, 1200);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      {"dmSize 212", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         Put16(dm, 68, 212);
         return dm;
       }, 0, CDM_CONVERT_DEFAULTS, false},
      {"an older version", [](Convert& c) {
         std::vector<BYTE> dm = c.Own();
         // 0x5010 is at least 0x5003, so this takes the current-generation path, and being above
         // 0x5005 it skips the steps that read printer data.
         Put16(dm, 220, 0x5010);
         Put16(dm, 222, 0x1005);
         return dm;
       }, 0, CDM_CONVERT_UPGRADED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = c.make(*this);
    // The assertion ends the whole test at the first wrong result, since the comparisons below
    // depend on it.
    ASSERT_EQ(Run(in, c.bytes == 0 ? in.size() : c.bytes), c.result);
    EXPECT_EQ(size, KVTDM_APP_SIZE);
    if (c.own || c.result == CDM_CONVERT_COPIED) {
      // The comparison starts at 72, leaving out the device name (0 to 63) and the version and
      // size words (64 to 71). The row with the false dmDriverExtra also comes here, through its
      // result and not its own flag.
      EXPECT_EQ(std::vector<BYTE>(out.begin() + 72, out.end()), std::vector<BYTE>(in.begin() + 72, in.begin() + 1556));
    } else if (c.result == CDM_CONVERT_DEFAULTS) {
      EXPECT_EQ(out, Defaults());
    } else {
      EXPECT_EQ(Get(0x0127, out), 4u);  // upgraded with its members
      // The input said 0x1005: an upgraded devmode carries the current driver version, not the one
      // it came with.
      EXPECT_EQ(Get(0x0102, out), 0x1006u);
    }
  }
}

TEST_F(Convert, SizesAndModes) {
  std::vector<BYTE> in = Own();
  // A small output: the size needed, error 122, the output not touched.
  std::vector<BYTE> small(1000, 0xCC);
  DWORD n = static_cast<DWORD>(small.size());
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, in.data(), in.size(), small.data(), &n, CDM_CONVERT_TO_CURRENT),
            CDM_CONVERT_SMALL);
  EXPECT_EQ(n, KVTDM_APP_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small, std::vector<BYTE>(1000, 0xCC));
  // The call before stored 1,556 in n, so the small size has to be set again.
  n = 1000;
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, nullptr, 0, small.data(), &n, CDM_CONVERT_DEFAULT),
            CDM_CONVERT_SMALL);
  EXPECT_EQ(small, std::vector<BYTE>(1000, 0xCC));

  // Mode 4: the defaults with the printer's name; mode 2 and others fail, the size untouched.
  ASSERT_EQ(Run({}, 0, CDM_CONVERT_DEFAULT), CDM_CONVERT_DEFAULTS);
  EXPECT_EQ(out, Defaults());
  EXPECT_EQ(Text(0x0001, out), kPrinterName);
  for (DWORD mode : {CDM_CONVERT_TO_351, DWORD{3}, DWORD{8}}) {
    out.assign(KVTDM_APP_SIZE, 0xCC);
    // 5,000 is more than enough room, so the failure can only come from the mode, and the
    // unchanged value shows that the size was not looked at.
    n = 5000;
    EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, in.data(), in.size(), out.data(), &n, mode), CDM_CONVERT_FAILED);
    EXPECT_EQ(n, 5000u);
  }
  // Missing arguments.
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, in.data(), in.size(), out.data(), nullptr, 1), CDM_CONVERT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  n = 1556;
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, nullptr, in.data(), in.size(), out.data(), &n, 1), CDM_CONVERT_FAILED);
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, nullptr, 0, out.data(), &n, 1), CDM_CONVERT_FAILED);
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, in.data(), in.size(), nullptr, &n, 1), CDM_CONVERT_FAILED);
  EXPECT_EQ(CommonConvertDevmode(kPrinterName, finfo, nullptr, 0, nullptr, &n, 4), CDM_CONVERT_FAILED);
}

// ---- The printer's current devmode ------------------------------------------------------

TEST_F(Convert, APrinterWithoutAStoredDevmodeGetsTheDefaults) {
  std::vector<BYTE> output(KVTDM_APP_SIZE, 0xCC);
  DWORD n = static_cast<DWORD>(output.size());
  BOOL success = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, output.data(), &n, &success);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(success);
  // The information block points into the caller's buffer, so releasing the block leaves the
  // devmode usable.
  EXPECT_EQ(reinterpret_cast<BYTE*>(info->pDevMode), output.data());
  EXPECT_EQ(std::u16string(info->pPrinterName), kPrinterName);
  EXPECT_EQ(output, Defaults());
  GlobalFree(info);

  // Starts as TRUE so that the check proves the failing call clears it.
  BOOL flag = TRUE;
  EXPECT_EQ(wNTc_MakeEnvironment(printer, finfo, output.data(), nullptr, &flag), nullptr);
  EXPECT_FALSE(flag);
  n = 100;
  EXPECT_EQ(wNTc_MakeEnvironment(printer, finfo, output.data(), &n, &flag), nullptr);
  EXPECT_EQ(wNTc_MakeEnvironment(nullptr, finfo, output.data(), &n, &flag), nullptr);
}

// Gives the printer a stored devmode before each test, in the current version and with the two
// changed members.
class ConvertStored : public Convert {
 public:
  void SetUp() override {
    SamplePrinter::SetUp();
    // The printer's stored devmode is set after the defaults are known.
    stored = Own();
    std::u16string name = kPrinterName;
    HANDLE admin = nullptr;
    // Replacing the printer's global devmode through level 8 needs administer access, hence a
    // second handle with full access.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &all));
    PRINTER_INFO_8W level8{reinterpret_cast<LPDEVMODEW>(stored.data())};
    ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&level8), 0));
    ClosePrinter(admin);
  }
  std::vector<BYTE> stored;
};

TEST_F(ConvertStored, AStoredCurrentDevmodeIsCopied) {
  std::vector<BYTE> output(KVTDM_APP_SIZE, 0xCC);
  DWORD n = static_cast<DWORD>(output.size());
  BOOL success = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, output.data(), &n, &success);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(success);
  EXPECT_EQ(output, stored);
  GlobalFree(info);
}

TEST_F(ConvertStored, AStoredOlderDevmodeIsUpgradedWithThePrintersNonDevmodeData) {
  // 0x5004 is recent enough for the current-generation path but below 0x5005, which brings in the
  // printer data and, for the printer's own devmode, the save of its non-devmode data.
  Put16(stored, 220, 0x5004);
  Put16(stored, 222, 0x1005);
  std::u16string name = kPrinterName;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &all));
  PRINTER_INFO_8W level8{reinterpret_cast<LPDEVMODEW>(stored.data())};
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&level8), 0));
  ClosePrinter(admin);

  std::vector<BYTE> output(KVTDM_APP_SIZE, 0xCC);
  DWORD n = static_cast<DWORD>(output.size());
  BOOL success = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, output.data(), &n, &success);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(success);
  EXPECT_EQ(Get(0x0127, output), 4u);
  EXPECT_EQ(Get(0x0101, output), 0x5120u);
  GlobalFree(info);
  // The printer's own devmode: its non-devmode data were brought to this version and stored.
  std::vector<BYTE> value;
  EXPECT_TRUE(pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &value));
  // A document's devmode of the same version leaves them alone.
  std::vector<BYTE> doc = stored;
  std::vector<BYTE> before = value;
  // 0x1615 is one of the printer data members copied to non-devmode data, but only for the
  // printer's own devmode. The document run below must leave the stored value byte for byte as it
  // was.
  Set(0x1615, printerData, 1);
  n = KVTDM_APP_SIZE;
  ASSERT_EQ(CommonConvertDevmode(kPrinterName, finfo, doc.data(), doc.size(), output.data(), &n,
                                 CDM_CONVERT_TO_CURRENT),
            CDM_CONVERT_UPGRADED);
  EXPECT_TRUE(pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &value));
  EXPECT_EQ(value, before);
}

}  // namespace
