// The printer sheet run headless on the sample model and its variants (job
// accounting, the encoded passwords of mask 0x40000000, the job-owner tool of
// bit 43, the hidden billing fields of bit 44), each with and without change
// permission and administrator rights: values typed and picked on both tabs
// and in the sub-dialogs, a tab switch, Apply, OK and Cancel. After each step
// every store the sheet can touch is compared with what the step should have
// left: the devmode, the printer data, the user's own keys (favourites index,
// slots, margins, "UserSettingInfo"), "FontSubTable" and the forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/qzlib_password.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/ttsb_table.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/window/jobowner.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_initvrk.h"
#include "ui-pages/printer/prn_inittab.h"
#include "ui-pages/printer/prn_opttab.h"
#include "ui-pages/printer/prn_test_models.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/printer/" + name;
}

constexpr DWORD kSampleLow = 0x00400000;  // item 26 of the sample: bits 0-31
constexpr DWORD kAccounting = 0x02000000;
constexpr DWORD kEncoded = 0x40000000;
constexpr DWORD kSampleHigh = 0x3;        // item 39 element 0: bits 32-63
constexpr DWORD kBit43 = 0x800, kBit44 = 0x1000;
// The user-defined papers dialog's list, short edge, name and OK.
constexpr int kList = 1286, kShort = 1010, kName = 1204, kOK = 1306, kCancel = 1305;

struct Variant {
  const char* name;
  DWORD low;
  DWORD high;
  bool permission;
  bool admin;
  bool accounting() const { return (low & kAccounting) != 0; }
  bool encoded() const { return (low & kEncoded) != 0; }
  bool tool() const { return (high & kBit43) != 0; }
  bool noBilling() const { return (high & kBit44) != 0; }
};

void PrintTo(const Variant& v, std::ostream* out) {
  *out << v.name << (v.permission ? "" : " without permission") << (v.admin ? " (administrator)" : " (user)");
}

std::string Hex(DWORD v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::vector<Variant> Variants() {
  const struct {
    const char* name;
    DWORD low, high;
  } models[] = {
      {"Sample", kSampleLow, kSampleHigh},
      {"Encoded", kSampleLow | kEncoded, kSampleHigh},
      {"Accounting", kSampleLow | kAccounting, kSampleHigh},
      {"AccountingEncoded", kSampleLow | kAccounting | kEncoded, kSampleHigh},
      {"AccountingTool", kSampleLow | kAccounting, kSampleHigh | kBit43},
      {"AccountingNoBilling", kSampleLow | kAccounting, kSampleHigh | kBit44},
  };
  std::vector<Variant> out;
  for (const auto& m : models)
    for (bool permission : {true, false})
      for (bool admin : {true, false}) out.push_back({m.name, m.low, m.high, permission, admin});
  return out;
}

// Every store the printer sheet may write, as it stands.
struct Stores {
  std::vector<BYTE> devmode, printerData;
  std::vector<BYTE> stored;   // the printer's stored printer data
  std::string user;          // the current user's registry tree
  std::vector<BYTE> fontSub;  // the printer's "FontSubTable"
  std::string forms;          // every form with its size and area
};

void DumpKey(HKEY key, const std::string& path, std::ostringstream& out) {
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD chars = 512, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(size);
    chars = 512;
    RegEnumValueW(key, i, name, &chars, nullptr, &type, data.data(), &size);
    out << path << " " << u16_to_utf8(name) << " " << type << ":";
    for (BYTE b : data) out << static_cast<int>(b) << ",";
    out << "\n";
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[512];
    DWORD chars = 512;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    DumpKey(sub, path + "\\" + u16_to_utf8(name), out);
    RegCloseKey(sub);
  }
}

class PrinterSheet : public SheetTest, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    const Variant& v = GetParam();
    sourceEdits = {{kPrnRecordsAfter, std::string(kPrnRecordsAfter) + "\n" + kOwnerRecords + kAccountingRecords +
                                          kOptionRecords},
                   {"item 26 0x00400000", "item 26 " + Hex(v.low)}};
    if (v.high != kSampleHigh)
      sourceEdits.insert(sourceEdits.end(), {{"item 39 [0x00000003]", "item 39 [" + Hex(v.high) + "]"},
                                             {"format    0x500", "format    0x1600"}});
    if (v.tool()) zk_jobowner_install({"UserID=alice", "AccountID=TOOL5566", "Password=ToolPw9"});
    permission = v.permission;
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("printer_test.qrs"));
    ASSERT_TRUE(resources->ok());
    zk_identity_set_user(u"alice");
    zk_identity_set_computer(u"OFFICE7");
    // Configuration B, the given owner names, accounting asked for by job.
    Set({"0x142B=1", "0x1407=7", "0x143A=7", "0x1453=1", "0x1454=1", "0x110E=4"});
    // Where the job-owner tool is offered, jobs use it.
    if (v.tool()) Set({"0x1442=1"});
    zk_identity_set_admin(v.admin);
    // The sheet's first OK makes the devmode's public fields agree with
    // the settings; from then on only the steps' own settings may change.
    ASSERT_EQ(RunSheet([](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); }), CPSUI_OK);
  }
  void TearDown() override {
    zk_identity_set_admin(true);
    if (GetParam().tool()) zk_jobowner_remove();
    SheetTest::TearDown();
  }

  Stores Now() {
    Stores s{devmode, printerData, std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0), {}, {}, {}};
    EXPECT_TRUE(pd_GetPrinterData(printer, s.stored.data(), finfo));
    std::ostringstream user;
    DumpKey(HKEY_CURRENT_USER, "HKCU", user);
    s.user = user.str();
    DWORD type = 0, needed = 0;
    WCHAR name[] = u"FontSubTable";
    GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
    s.fontSub.resize(needed);
    if (needed != 0) GetPrinterDataW(printer, name, &type, s.fontSub.data(), needed, &needed);
    DWORD count = 0;
    EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> forms(needed);
    if (needed != 0 && EnumFormsW(printer, 1, forms.data(), needed, &needed, &count)) {
      std::ostringstream f;
      const auto* form = reinterpret_cast<const FORM_INFO_1W*>(forms.data());
      for (DWORD i = 0; i < count; ++i)
        f << u16_to_utf8(form[i].pName) << " " << form[i].Size.cx << "x" << form[i].Size.cy << " "
          << form[i].ImageableArea.right << "x" << form[i].ImageableArea.bottom << "\n";
      s.forms = f.str();
    }
    return s;
  }
  // The stores before a step with the settings the step should have changed.
  Stores Expect(const Stores& before, const std::vector<std::string>& settings) {
    Stores s = before;
    std::string bad;
    EXPECT_TRUE(zkTestSheetApplySettings(settings, &s.devmode, &s.printerData, &bad)) << bad;
    return s;
  }
  // While the sheet is open its caller's blocks are not compared
  // (sheetOpen): the sheet hands them back at Apply and OK only.
  void ExpectStores(const Stores& want, const char* step, bool sheetOpen = false) {
    const Stores now = Now();
    if (!sheetOpen) {
      EXPECT_EQ(now.devmode == want.devmode, true) << step << ": devmode" << Diff(now.devmode, want.devmode);
      EXPECT_EQ(now.printerData == want.printerData, true)
          << step << ": printer data" << Diff(now.printerData, want.printerData);
    }
    EXPECT_EQ(now.stored == want.stored, true) << step << ": stored printer data";
    EXPECT_EQ(now.user, want.user) << step << ": the user's keys";
    EXPECT_EQ(now.fontSub == want.fontSub, true) << step << ": FontSubTable";
    EXPECT_EQ(now.forms, want.forms) << step << ": forms";
  }
  static std::string Diff(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    std::ostringstream out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i]) out << " @" << i << ":" << int(a[i]) << "/" << int(b[i]);
    return out.str();
  }

  // The encoded form of a password the sheet stores on an encoding model.
  static std::string Encoded(const char16_t* clear) {
    WCHAR* out = nullptr;
    if (!qzlib_EncodeOrDecodeData(QZLIB_ENCODE, clear, &out) || out == nullptr) return "?";
    const std::string text = u16_to_utf8(out);
    GlobalFree(out);
    return text;
  }
  // The owner password of configuration B as this model stores it.
  std::string OwnerPassword(const char16_t* clear) const {
    return GetParam().encoded() ? "0x1429=" + Encoded(clear) : "0x141C=" + u16_to_utf8(clear);
  }

  LONG RunSheet(const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const plain[] = {&uiWndInfo_Init, &uiWndInfo_FontSubst, &uiWndInfo_UserDefine,
                                             &uiWndInfo_Option};
    static const uiWndInfo* const accounting[] = {&uiWndInfo_InitVRK, &uiWndInfo_VRKDetail, &uiWndInfo_FontSubst,
                                                  &uiWndInfo_UserDefine, &uiWndInfo_Option};
    ZkSheetOpen o = Open();
    o.sheetMode = 18;  // the printer sheet
    o.list = GetParam().accounting() ? accounting : plain;
    o.count = GetParam().accounting() ? 5 : 4;
    return zkTestSheetRun(o, body);
  }

  // The edits of the first tab (and its detail dialog on accounting models),
  // and the settings they should leave.
  std::vector<std::string> EditFirstTab(ZkSheetDriver& s) {
    const Variant& v = GetParam();
    std::vector<std::string> changed;
    EXPECT_EQ(s.enabled(3470), v.permission) << "the model's switches are the administrator's";
    if (!v.accounting()) {
      // Configuration B's owner password is the user's own: typed with or
      // without permission.
      EXPECT_TRUE(s.enabled(PRNDLG_INIT_PASSWORD)) << s.listing();
      EXPECT_TRUE(s.retype(PRNDLG_INIT_PASSWORD, u"pw12"));
      changed.push_back(OwnerPassword(u"pw12"));
      EXPECT_TRUE(s.enabled(PRNDLG_INIT_OWNER));
      EXPECT_TRUE(s.retype(PRNDLG_INIT_OWNER, u"bob"));
      changed.push_back("0x141E=bob");
      return changed;
    }
    EXPECT_EQ(s.enabled(PRNDLG_INITVRK_DETAIL), !v.tool()) << "the tool, when offered, is used (0x1442)";
    if (v.tool()) return changed;
    zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
      EXPECT_EQ(d.visible(PRNDLG_VRKDETAIL_BILLING_ID), !v.noBilling());
      EXPECT_EQ(d.visible(PRNDLG_VRKDETAIL_BILLING_PASSWORD), !v.noBilling());
      EXPECT_EQ(d.visible(PRNDLG_VRKDETAIL_ACCOUNT), v.permission);
      EXPECT_EQ(d.enabled(PRNDLG_INIT_OWNER), v.permission) << d.listing();
      if (v.permission) {
        // An empty owner name is refused at OK while the job does not ask.
        ASSERT_TRUE(d.retype(PRNDLG_INIT_OWNER, u""));
        std::u16string said;
        zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
        d.click(PRNDLG_VRKDETAIL_OK);
        EXPECT_FALSE(said.empty()) << "5191";
        ASSERT_TRUE(IsWindow(d.page()));
        ASSERT_TRUE(d.retype(PRNDLG_INIT_OWNER, u"bob"));
        ASSERT_TRUE(d.retype(PRNDLG_INIT_PASSWORD, u"pw12"));
        ASSERT_TRUE(d.retype(PRNDLG_VRKDETAIL_ACCOUNT, u"acct9"));
        changed.insert(changed.end(), {"0x141E=bob", OwnerPassword(u"pw12"), "0x142F=acct9"});
      }
      if (!v.noBilling()) {
        EXPECT_TRUE(d.enabled(PRNDLG_VRKDETAIL_BILLING_ID));
        ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_ID, u"biller"));
        ASSERT_TRUE(d.focus(PRNDLG_VRKDETAIL_BILLING_PASSWORD));
        ASSERT_TRUE(d.type(PRNDLG_VRKDETAIL_BILLING_PASSWORD, u"5678"));
        changed.insert(changed.end(), {"0x143C=biller", "0x143E=" + Encoded(u"5678")});
      }
      d.click(PRNDLG_VRKDETAIL_OK);
    });
    EXPECT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
    return changed;
  }
  // The option tab's edit: the hard disk installed.
  std::vector<std::string> EditOptionTab(ZkSheetDriver& s) {
    EXPECT_TRUE(s.tab(1));
    EXPECT_EQ(s.current(), 1);
    // The printer's options are the administrator's: without permission
    // the tab only shows them.
    EXPECT_EQ(s.enabled(PRNDLG_OPT_VALUE), GetParam().permission);
    EXPECT_EQ(s.enabled(PRNDLG_OPT_TRAYSIZE), GetParam().permission);
    if (!GetParam().permission) return {};
    EXPECT_TRUE(s.select(PRNDLG_OPT_OPTIONS, 0)) << s.listing();
    EXPECT_TRUE(s.select(PRNDLG_OPT_VALUE, 1)) << s.listing();
    return {"0x1001=1"};
  }
};

TEST_P(PrinterSheet, CancelChangesNothing) {
  const Stores before = Now();
  RunSheet([&](ZkSheetDriver& s) {
    EditFirstTab(s);
    EditOptionTab(s);
    EXPECT_TRUE(s.cancel());
  });
  ExpectStores(before, "Cancel");
}

TEST_P(PrinterSheet, ApplyKeepsWhatWasAppliedAndOkTheRest) {
  const Stores before = Now();
  std::vector<std::string> applied;
  RunSheet([&](ZkSheetDriver& s) {
    applied = EditFirstTab(s);
    // Apply is offered after a change or a sub-dialog's OK.
    const Variant& v = GetParam();
    EXPECT_EQ(s.apply(), !applied.empty() || (v.accounting() && !v.tool()));
    EXPECT_FALSE(s.applyEnabled());
    ExpectStores(Expect(before, applied), "Apply");
    EditOptionTab(s);  // not applied
    EXPECT_TRUE(s.cancel());
  });
  ExpectStores(Expect(before, applied), "Cancel after Apply");
  std::vector<std::string> all;
  RunSheet([&](ZkSheetDriver& s) {
    all = EditOptionTab(s);
    EXPECT_TRUE(s.tab(0));
    EXPECT_TRUE(s.ok());
  });
  applied.insert(applied.end(), all.begin(), all.end());
  ExpectStores(Expect(before, applied), "OK");
}

// The first tab's sub-dialogs: the font substitution stores its table at
// its own OK, for an administrator (anyone else is told, and the dialog
// stays); the user papers resize forms for administrators and rename for
// every user with permission. Without permission both open and change
// nothing.
TEST_P(PrinterSheet, TheSubDialogsStoreWhatTheUserMayChange) {
  const Variant& v = GetParam();
  const bool mayStore = v.permission && v.admin;
  const Stores before = Now();
  Stores want = before;
  RunSheet([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.enabled(PRNDLG_INIT_FONTSUBST));
    EXPECT_TRUE(s.enabled(PRNDLG_INIT_PAPERS));
    zkExpectDialog(PRNDLG_FONTSUBST_TEMPLATE, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.select(PRNDLG_FS_LIST, 0));
      EXPECT_EQ(d.enabled(PRNDLG_FS_COMBO), v.permission);
      if (!v.permission) {
        d.click(PRNDLG_FS_CANCEL);
        return;
      }
      ASSERT_TRUE(d.select(PRNDLG_FS_COMBO, 3));
      if (!v.admin) {
        std::u16string said;
        zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
        d.click(PRNDLG_FS_OK);
        EXPECT_NE(said.find(u"cannot be stored"), std::u16string::npos);
        ASSERT_TRUE(IsWindow(d.page()));
        d.click(PRNDLG_FS_CANCEL);
        return;
      }
      d.click(PRNDLG_FS_OK);
    });
    EXPECT_TRUE(s.click(PRNDLG_INIT_FONTSUBST));
    // OK stores the whole table, the model's defaults with the change.
    if (mayStore) {
      EXPECT_EQ(prnTestSubstTable(printer),
                "Courier New=Courier;Courier10=Courier;Arial=Dutch;Times New Roman=Dutch;IPAGothic=QZ Gothic;"
                "IPAPGothic=QZ Gothic;");
      want.fontSub = Now().fontSub;
    }
    ExpectStores(want, "font substitution", true);

    zkExpectDialog(PRNDLG_USERPAPER_TEMPLATE, [&](ZkSheetDriver& d) {
      EXPECT_EQ(d.enabled(kShort), mayStore);
      EXPECT_EQ(d.enabled(kName), v.permission);
      EXPECT_EQ(d.enabled(kOK), v.permission);
      if (!v.permission) {
        d.click(kCancel);
        return;
      }
      if (v.admin) {
        ASSERT_TRUE(d.retype(kShort, u"200"));
        d.focus(kList);
      }
      ASSERT_TRUE(d.retype(kName, u"Mine"));
      d.focus(kList);
      d.click(kOK);
    });
    EXPECT_TRUE(s.click(PRNDLG_INIT_PAPERS));
    // An administrator's sizes go to the forms and, with the names, to the
    // printer's stored data at once; another user's names go with the sheet.
    // Both edges of the paper are written, the long one as the dialog
    // showed it.
    std::vector<std::string> papers;
    if (mayStore) {
      want.forms += "User Paper 1 200000x297000 200000x297000\n";
      papers = {"0x1701=2000", "0x1715=2970", "0x1729=Mine"};
      std::vector<BYTE> devmode = want.devmode;
      std::string bad;
      EXPECT_TRUE(zkTestSheetApplySettings(papers, &devmode, &want.stored, &bad)) << bad;
    } else if (v.permission) {
      papers = {"0x1729=Mine"};
    }
    ExpectStores(want, "user papers", true);
    want = Expect(want, papers);
    EXPECT_TRUE(s.ok());
  });
  ExpectStores(want, "OK");
}

// Modes 4 and 6 send the owner name with characters of their own: an owner
// name longer than the rest asks whether to shorten it (492), on the tab or
// in the detail dialog of a job-accounting model. OK shortens it, Cancel
// keeps the mode before. Configuration A is the administrator's: without
// permission the mode cannot be chosen.
TEST_P(PrinterSheet, AnOwnerNameTooLongForModeFourIsShortenedOrTheModeKept) {
  const Variant& v = GetParam();
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxy";  // 25 of 31, 22 allowed
  for (const int answer : {IDOK, IDCANCEL}) {
    Set({"0x142B=0", "0x1407=0", "0x1401=abcdefghijklmnopqrstuvwxy", "0x1442=0", "0x142C=1"});
    const Stores before = Now();
    std::u16string said;
    auto choose = [&](ZkSheetDriver& page) {
      EXPECT_EQ(page.enabled(PRNDLG_INIT_MODE), v.permission);
      if (!v.permission) return;
      zkAnswerBox(answer, [&](const ZkModalCall& box) { said = box.text; });
      ASSERT_TRUE(page.select(PRNDLG_INIT_MODE, 2));
      EXPECT_EQ(page.value(0x1407), answer == IDOK ? 4u : 0u);
      EXPECT_EQ(page.selection(PRNDLG_INIT_MODE), answer == IDOK ? 2 : 0);
    };
    RunSheet([&](ZkSheetDriver& s) {
      if (!v.accounting()) {
        choose(s);
      } else {
        zkExpectDialog(PRNDLG_VRKDETAIL_TEMPLATE, [&](ZkSheetDriver& d) {
          choose(d);
          d.click(v.permission ? PRNDLG_VRKDETAIL_OK : 1091);
        });
        EXPECT_TRUE(s.click(PRNDLG_INITVRK_DETAIL));
      }
      EXPECT_TRUE(s.ok());
    });
    if (!v.permission) {
      ExpectStores(before, "no permission");
      continue;
    }
    EXPECT_NE(said.find(longName), std::u16string::npos) << "492 names the stored name";
    ExpectStores(answer == IDOK ? Expect(before, {"0x1407=4", "0x1401=" + u16_to_utf8(longName.substr(0, 22))}) : before,
                 answer == IDOK ? "492 OK" : "492 Cancel");
  }
}

std::string Name(const ::testing::TestParamInfo<Variant>& info) {
  return std::string(info.param.name) + (info.param.permission ? "" : "NoPermission") +
         (info.param.admin ? "Admin" : "User");
}

INSTANTIATE_TEST_SUITE_P(Variants, PrinterSheet, ::testing::ValuesIn(Variants()), Name);

}  // namespace
