// The newer plug-in's setting rules on the sample printer: job headers
// (0x0535) against each conflicting setting, the Windows 8 colour rule, and
// the directory-service properties written from the printer data.
#include "ui-pages/entry/plugin_newer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/testing/sample_printer.h"
#include "platform/system/timeutil.h"

namespace {

class NewerRules : public SamplePrinter {
 protected:
  // One byte of "DsDriver", or -1 when it is missing or not one byte.
  int DsValue(const char16_t* name) {
    DWORD type = 0, needed = 0;
    BYTE b[4] = {};
    if (GetPrinterDataExW(printer, PLUGIN_DS_KEY, name, &type, b, sizeof b, &needed) != 0 || needed != 1) return -1;
    return b[0];
  }
};

TEST_F(NewerRules, EachConflictTurnsJobHeadersOff) {
  struct Case {
    WORD id;
    DWORD value;
    bool printerData;
    bool conflict;
  };
  const Case cases[] = {
      {0x014E, 1, false, true},  {0x014E, 2, false, true}, {0x1453, 1, true, true},   {0x0196, 1, false, true},
      {0x0196, 2, false, false}, {0x011E, 2, false, true}, {0x011E, 1, false, false}, {0x0510, 1, false, true},
      {0x0513, 1, false, true},  {0x0515, 1, false, true}, {0x0534, 1, false, true},  {0x0150, 1, false, true},
      {0x0153, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << "=" << c.value);
    std::vector<BYTE> dm = devmode, pd = printerData;
    Set(0x0535, dm, 1);
    Set(0x141A, pd, 1);
    Set(c.id, c.printerData ? pd : dm, c.value);
    EXPECT_EQ(plugin_Setting1333Conflict(dm.data(), pd.data()), c.conflict ? c.id : 0);
    EXPECT_EQ(__modifyDevmode1333(finfo, dm.data(), pd.data()), 1);
    EXPECT_EQ(Get(0x0535, dm, pd.data()), c.conflict ? 0u : 1u);
    // Without a conflict the rule also turns 0x141A off; after one it stays.
    EXPECT_EQ(Get(0x141A, pd), c.conflict ? 1u : 0u);
  }
}

TEST_F(NewerRules, WithJobHeadersOffNothingChanges) {
  std::vector<BYTE> dm = devmode, pd = printerData;
  Set(0x0535, dm, 0);
  Set(0x141A, pd, 1);
  Set(0x014E, dm, 1);
  const std::vector<BYTE> before = dm, pdBefore = pd;
  EXPECT_EQ(__modifyDevmode1333(finfo, dm.data(), pd.data()), 1);
  EXPECT_EQ(dm, before);
  EXPECT_EQ(pd, pdBefore);
  EXPECT_EQ(plugin_Setting1333Conflict(devmode.data(), printerData.data()), 0) << "the sample's defaults conflict";
}

TEST_F(NewerRules, AMonochromeApplicationOnWindows8) {
  struct Case {
    DWORD major, minor;
    WORD size;
    DWORD fields;
    short color;
    DWORD followMode;  // 0x0159
    DWORD mode;        // 0x010E after
    short dmColor;     // dmColor after
  };
  const Case cases[] = {
      {6, 2, 212, DM_COLOR, 1, 0, 1, 2},  // colour mode only
      {6, 2, 212, DM_COLOR, 1, 1, 1, 1},  // and dmColor with it
      {6, 1, 212, DM_COLOR, 1, 1, 0, 2},  // Windows 7: nothing
      {6, 2, 188, DM_COLOR, 1, 1, 0, 2},  // a devmode too short for dmColor
      {6, 2, 220, 0, 1, 1, 0, 2},         // dmColor not asked for
      {6, 3, 220, DM_COLOR, 2, 1, 0, 2},  // colour asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " size " << c.size << " color " << c.color);
    zk_version_set(2, c.major, c.minor, 9200);
    std::vector<BYTE> dm = devmode, pd = printerData;
    Set(0x010E, dm, 0);
    Set(0x000F, dm, 2);
    Set(0x0159, dm, c.followMode);
    DEVMODEW app{};
    app.dmSize = c.size;
    app.dmFields = c.fields;
    app.dmColor = c.color;
    EXPECT_EQ(__modifyDevmodeColorForWin8(&app, dm.data(), pd.data()), 1);
    EXPECT_EQ(Get(0x010E, dm, pd.data()), c.mode);
    EXPECT_EQ(Get(0x000F, dm, pd.data()), static_cast<DWORD>(c.dmColor));
  }
  // The sheet's copy takes the application's dmColor as it is.
  zk_version_set(2, 10, 0, 19041);
  std::vector<BYTE> dm = devmode;
  Set(0x000F, dm, 2);
  DEVMODEW app{};
  app.dmSize = 220;
  app.dmFields = DM_COLOR;
  app.dmColor = 1;
  EXPECT_EQ(local_CopyAppColorForWin8(&app, dm.data(), printerData.data()), 1);
  EXPECT_EQ(Get(0x000F, dm, printerData.data()), 1u);
  EXPECT_EQ(__modifyDevmodeColorForWin8(nullptr, dm.data(), printerData.data()), 1);
}

TEST_F(NewerRules, DirectoryServicePropertiesFromThePrinterData) {
  HANDLE all = nullptr;
  PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = kPrinterName;
  ASSERT_TRUE(OpenPrinterW(name.data(), &all, &rights));
  struct Case {
    DWORD duplex, staple1, staple2, finisher, model;
    int duplexOut, stapleOut;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 0, 1}, {0, 0, 1, 0, 1, 0, 1},
      {0, 0, 0, 2, 1, 0, 1}, {1, 1, 1, 1, 0, 1, 0}, {0, 1, 0, 0, 2, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> pd = printerData;
    Set(0x1007, pd, c.duplex);
    Set(0x1005, pd, c.staple1);
    Set(0x1014, pd, c.staple2);
    Set(0x1107, pd, c.finisher);
    Set(0x140E, pd, c.model);
    EXPECT_EQ(ntif_updateDsDriverProperty(all, pd.data()), 1);
    EXPECT_EQ(DsValue(u"printDuplexSupported"), c.duplexOut);
    EXPECT_EQ(DsValue(u"printStaplingSupported"), c.stapleOut);
  }
  // A handle that may not write answers 0.
  EXPECT_EQ(ntif_updateDsDriverProperty(printer, printerData.data()), 0);
  EXPECT_EQ(ntif_updateDsDriverProperty(all, nullptr), 0);
  ClosePrinter(all);
}

}  // namespace
