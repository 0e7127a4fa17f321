// The document's user-defined size dialog and the Fax tab's phone-book button
// (in both forms of the tab), on every model variant. The size dialog's Cancel
// leaves its page, the devmode and the stores as they were and Apply off, so
// that the page's OK after it writes what its OK alone writes; its OK without an
// edit leaves the page so that the tab's Cancel changes nothing, and an edited
// size reaches the devmode with the tab's OK as exactly that setting. The
// phone book is the tests' stand-in library: a click calls it once with the
// tab's window and leaves the devmode alone, the stores gaining only the
// phone book's registry key; a dimmed button calls nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "platform/window/driver.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/docfax/fax_tab.h"
#include "ui-pages/docfax/fax_usersize.h"
#include "ui-pages/doctest/changed_settings.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/store_snapshot.h"

// The variant's name in the cases' parameters.
static void PrintTo(const ZkModelVariant& v, std::ostream* os) { *os << v.name; }

namespace {

constexpr int kDialogOk = 1092;
constexpr int kDialogCancel = 1091;
constexpr int kSizeButton = 2601;

// The page that opens the user-defined size dialog (the Paper tab's button).
const UiButtonDialogParam kOpenSize{uiDlgUserDefineDocPrpDialogs, 0, 0, 0};
const UiButtonTable kBtnSize{UI_BTN_DIALOG, &kOpenSize, {0, 0}};
const UiIdTbl kSizeOpener[] = {{kSizeButton, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnSize, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kSizeOpenerInfo{kSizeOpener, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kSizeSubs[] = {&uiWndInfo_UserDefineDocPrp};
const uiTabSheet kSizeTab{6192, uiDlgProc<1, UI_WND_ROOT>, 1, UI_NONE, 0, kSizeSubs, 1, 0};
const uiWndInfo kSizePage{1, &kSizeOpenerInfo, &kSizeTab};

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

class FaxDialogSheet : public SheetTest {
 public:
  void Model(const ZkModelVariant& variant) {
    zkModelVariantEdits(variant, &sourceEdits);
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docfax/fax_model.txt"));
  }
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources =
        std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") + "/ui-pages/docfax/docfax_test.qrs");
    ASSERT_TRUE(resources->ok());
    std::string error;
    ASSERT_TRUE(zk_test_link_library("qrvzpb", &error)) << error;
    // Held by the test, so that its record outlives the tab's FreeLibrary.
    standin = LoadLibraryW(u"qrvzpb.dll");
    ASSERT_NE(standin, nullptr);
    calls = reinterpret_cast<int (*)()>(GetProcAddress(standin, "zk_phonebook_calls"));
    window = reinterpret_cast<HWND (*)()>(GetProcAddress(standin, "zk_phonebook_window"));
    ASSERT_TRUE(calls && window);
  }
  void TearDown() override {
    if (standin != nullptr) FreeLibrary(standin);
    SheetTest::TearDown();
  }

  LONG RunList(const uiWndInfo* const* list, int count, const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = count;
    return zkTestSheetRun(o, body);
  }
  LONG RunSize(const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const list[] = {&kSizePage, &uiWndInfo_UserDefineDocPrp};
    return RunList(list, 2, body);
  }
  LONG RunFax(bool simple, const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const full[] = {&uiWndInfoFax};
    static const uiWndInfo* const plain[] = {&uiWndInfoFaxSimple};
    return RunList(simple ? plain : full, 1, body);
  }

  // The sheet's first opening stores the printer's ID and the user's margin
  // key, whatever the pages do; the runs that compare the stores follow it.
  void FirstOpening() {
    RunSize([](ZkSheetDriver& d) { EXPECT_TRUE(d.cancel()); });
  }

  HMODULE standin = nullptr;
  int (*calls)() = nullptr;
  HWND (*window)() = nullptr;
};

class FaxVariant : public FaxDialogSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 public:
  FaxVariant() { Model(GetParam()); }
};

// Queues the size dialog, ended with its OK or its Cancel.
void ExpectSizeDialog(bool ok, bool* opened) {
  zkExpectDialog(UPD_TMPL, [ok, opened](ZkSheetDriver& s) {
    *opened = true;
    EXPECT_TRUE(s.click(ok ? kDialogOk : kDialogCancel)) << s.listing();
  });
}

TEST_P(FaxVariant, UserSizeCancelAndOkWithoutEditsChangeNothing) {
  FirstOpening();
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  const auto storesBefore = zkStoreSnapshot(root.path());
  ASSERT_FALSE(storesBefore.empty());
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    RunSize([&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.visible(kSizeButton) && d.enabled(kSizeButton));
      const std::string page = d.listing();
      bool opened = false;
      ExpectSizeDialog(ok, &opened);
      EXPECT_TRUE(d.click(kSizeButton));
      EXPECT_TRUE(opened);
      EXPECT_EQ(zk_modal_history().back().result, ok ? IDOK : IDCANCEL);
      EXPECT_EQ(d.listing(), page);
      EXPECT_EQ(d.value(UPD_DDM_WIDTH), zkDevmodeValue(UPD_DDM_WIDTH, devmodeBefore, dataBefore));
      EXPECT_EQ(d.value(UPD_DDM_LENGTH), zkDevmodeValue(UPD_DDM_LENGTH, devmodeBefore, dataBefore));
      EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});
    EXPECT_EQ(zkChangedOffsets(dataBefore, printerData), std::vector<std::size_t>{});
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), std::vector<std::string>{});
  }
}

// The page's OK alone, then from the same devmode the dialog's Cancel and
// the page's OK: Apply stays off after the Cancel, and the OK writes what the
// OK alone wrote (it makes the public fields follow the private settings and
// makes the favourites key), in the devmode, the printer data and the stores.
TEST_P(FaxVariant, UserSizeCancelThenTheTabsOkWritesWhatItsOkAloneWrites) {
  FirstOpening();
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  RunSize([](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
  const std::vector<BYTE> devmodeOk = devmode, dataOk = printerData;
  const auto storesOk = zkStoreSnapshot(root.path());
  devmode = devmodeBefore;
  printerData = dataBefore;
  RunSize([&](ZkSheetDriver& d) {
    bool opened = false;
    ExpectSizeDialog(false, &opened);
    EXPECT_TRUE(d.click(kSizeButton));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(d.applyEnabled());
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(zkChangedOffsets(devmodeOk, devmode), std::vector<std::size_t>{});
  EXPECT_EQ(zkChangedOffsets(dataOk, printerData), std::vector<std::size_t>{});
  EXPECT_EQ(zkStoreChanges(storesOk, zkStoreSnapshot(root.path())), std::vector<std::string>{});
}

// A width typed and OKed changes the width with the tab's OK (and the public
// fields the sheet's Apply makes follow the private settings: the fields
// mask, the TrueType option and the colour-adjustment mask); a second opening
// shows it and the tab's Apply keeps it.
TEST_P(FaxVariant, AnEditedWidthReachesTheDevmodeWithTheTabsOkAndApplyKeepsIt) {
  const std::vector<WORD> kWidthEdit = {0x0006, 0x0011, 0x0111, UPD_DDM_WIDTH};
  Set({"0x0747=1500", "0x0748=2500"});
  const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
  RunSize([&](ZkSheetDriver& d) {
    zkExpectDialog(UPD_TMPL, [&](ZkSheetDriver& s) {
      EXPECT_TRUE(s.focus(UPD_CTL_WIDTH));
      EXPECT_TRUE(s.retype(UPD_CTL_WIDTH, u"182.0"));
      EXPECT_TRUE(s.focus(UPD_CTL_LENGTH));
      EXPECT_TRUE(s.click(kDialogOk));
    });
    EXPECT_TRUE(d.click(kSizeButton));
    EXPECT_EQ(d.value(UPD_DDM_WIDTH), 1820u);
    EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});  // nothing copied back before the tab's OK
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(zkChangedDdmIds(devmodeBefore, dataBefore, devmode, printerData), kWidthEdit);
  EXPECT_EQ(zkDevmodeValue(UPD_DDM_WIDTH, devmode, printerData), 1820u);

  RunSize([&](ZkSheetDriver& d) {
    zkExpectDialog(UPD_TMPL, [&](ZkSheetDriver& s) {
      EXPECT_EQ(s.text(UPD_CTL_WIDTH), u"182.0");
      EXPECT_TRUE(s.click(kDialogOk));
    });
    EXPECT_TRUE(d.click(kSizeButton));
    EXPECT_TRUE(d.apply());
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_EQ(zkChangedDdmIds(devmodeBefore, dataBefore, devmode, printerData), kWidthEdit);
  EXPECT_EQ(zkDevmodeValue(UPD_DDM_WIDTH, devmode, printerData), 1820u);
}

// The phone book in both forms of the tab, once the devmode has been through
// the tab's OK: with 0x101D on a click calls the stand-in once with the tab's
// window, the page and the devmode unchanged after the tab's Cancel and after
// its OK, and the stores gain the phone book's key alone; with 0x101D off the
// button is dimmed and a click calls nothing, opens nothing and stores nothing.
TEST_P(FaxVariant, PhonebookButtonCallsTheLibraryAndChangesNoSetting) {
  RunFax(false, [](ZkSheetDriver& d) { EXPECT_TRUE(d.ok()); });
  const auto storesBefore = zkStoreSnapshot(root.path());
  const std::vector<std::string> phonebookKey = {"HKCU\\Software\\ZEKOR", "HKCU\\Software\\ZEKOR\\Phonebook",
                                                 "HKCU\\Software\\ZEKOR\\Phonebook|"};
  bool clicked = false;
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple" : "full");
    Set({"0x101D=0"});
    const std::vector<BYTE> offDevmode = devmode, offData = printerData;
    const int callsBefore = calls();
    RunFax(simple, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.visible(FAX_CTL_PHONEBOOK));
      EXPECT_FALSE(d.enabled(FAX_CTL_PHONEBOOK));
      const size_t modal = zk_modal_history().size();
      EXPECT_FALSE(d.click(FAX_CTL_PHONEBOOK));
      EXPECT_EQ(zk_modal_history().size(), modal);
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_EQ(calls(), callsBefore);
    EXPECT_EQ(zkChangedOffsets(offDevmode, devmode), std::vector<std::size_t>{});
    EXPECT_EQ(zkChangedOffsets(offData, printerData), std::vector<std::size_t>{});
    EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())),
              clicked ? phonebookKey : std::vector<std::string>{});

    Set({"0x101D=1"});
    const std::vector<BYTE> devmodeBefore = devmode, dataBefore = printerData;
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      const int before = calls();
      RunFax(simple, [&](ZkSheetDriver& d) {
        ASSERT_TRUE(d.visible(FAX_CTL_PHONEBOOK) && d.enabled(FAX_CTL_PHONEBOOK)) << d.listing();
        const std::string page = d.listing();
        EXPECT_TRUE(d.click(FAX_CTL_PHONEBOOK));
        EXPECT_EQ(calls(), before + 1);
        EXPECT_EQ(window(), d.page());
        EXPECT_EQ(d.listing(), page);
        EXPECT_TRUE(ok ? d.ok() : d.cancel());
      });
      clicked = true;
      EXPECT_EQ(zkChangedOffsets(devmodeBefore, devmode), std::vector<std::size_t>{});
      EXPECT_EQ(zkChangedOffsets(dataBefore, printerData), std::vector<std::size_t>{});
      EXPECT_EQ(zkStoreChanges(storesBefore, zkStoreSnapshot(root.path())), phonebookKey);
    }
  }
  EXPECT_TRUE(fax_FolderExists(u"C:\\ZEKOR\\Phonebook\\Addresses"));
}

INSTANTIATE_TEST_SUITE_P(Models, FaxVariant, ::testing::ValuesIn(Variants()), zkModelVariantName);

}  // namespace
