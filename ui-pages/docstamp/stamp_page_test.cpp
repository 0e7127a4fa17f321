// The Stamp tab: the stamp record through the devmode, the name a text
// gives in single- and double-byte code pages, the check when the tab opens
// (stored, unknown, differing; each message answered both ways), the stamp
// dialogs' OK by the registration check's results, and the tables against
// their templates.
#include "ui-pages/docstamp/stamp_page.h"
#include "ui-pages/docstamp/stamp_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/bindings/qzorb_binding.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/stamp_store.h"
#include "core/testing/outside_standins.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/base/codepage.h"
#include "platform/testing/modal_script.h"
#include "platform/spooler/spooler.h"
#include "platform/window/commdlg.h"
#include "platform/system/timeutil.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/testing/client_pixels.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/stamppreview/stamp_preview.h"
#include "ui-pages/docdetail/detail_tab.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/template_check.h"

namespace {

TEST(StampTables, EveryControlIsInItsTemplate) {
  const auto stamp = zkReadTemplates(zkSourceFile("ui-pages/docstamp/stamp_templates.txt"));
  zkExpectTableInTemplate(stamp, STP_TMPL, uiWndInfoStamp);
  zkExpectTableInTemplate(stamp, STP_TMPL_EDIT, uiWndInfoStampNew);
  zkExpectTableInTemplate(stamp, STP_TMPL_EDIT, uiWndInfoStampEdit);
  EXPECT_EQ(uiWndInfoStamp.controlInfo->count, 18u);
  EXPECT_EQ(uiWndInfoStampNew.controlInfo->count, 29u);
  EXPECT_EQ(uiWndInfoStamp.tabSheet->subCount, 3u);
  EXPECT_EQ(uiWndInfoStamp.tabSheet->titleDdmId, 0x901Eu);
}

struct NameCase {
  UINT codePage;
  std::u16string text;
  std::u16string name;
};

TEST(StampName, TextCutToThirtyTwoBytesWithoutSplittingACharacter) {
  const std::u16string a40(40, u'a'), a31(31, u'a'), a32(32, u'a');
  const std::u16string kana16(16, u'\u3042');  // two bytes each in code page 932
  const NameCase cases[] = {
      {1252, a40, a32},
      {1252, u"Confidential", u"Confidential"},
      {1252, u"", u""},
      {932, a40, a32},
      {932, kana16, kana16},                                            // 32 bytes exactly
      {932, u"a" + kana16, u"a" + std::u16string(15, u'\u3042')},        // the 16th would end at byte 33
      {932, a31 + u"\u3042", a31},                                       // byte 32 would split it: 31
      {932, a31 + u"\uFF71" + u"b", a31 + u"\uFF71"},                    // half-width kana is one byte
      {932, std::u16string(20, u'\u6F22') + u"x", std::u16string(16, u'\u6F22')},
  };
  for (const NameCase& c : cases) {
    ASSERT_TRUE(zk_codepage_set_acp(c.codePage));
    WCHAR name[STAMP_NAME_CHARS] = {};
    stp_NameFromText(c.text.c_str(), name);
    EXPECT_EQ(std::u16string(name), c.name) << c.codePage << " " << c.text.size();
  }
  ASSERT_TRUE(zk_codepage_set_acp(1252));
  WCHAR out[STAMP_NAME_CHARS] = {u'x'};
  stp_NameFromText(nullptr, out);
  EXPECT_EQ(out[0], 0);
}

class StampSheet : public SheetTest {
 protected:
  void SetUp() override {
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docstamp/stamp_model.txt"));
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources = std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") +
                                                   "/ui-pages/docstamp/docstamp_test.qrs");
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(qzStamp_CreateDefaultStamps(printer, finfo), QZSTAMP_OK);
  }
  LONG RunStamp(const std::function<void(ZkSheetDriver&)>& body) {
    static const uiWndInfo* const list[] = {&uiWndInfoStamp, &uiWndInfoStampNew, &uiWndInfoStampEdit,
                                            &uiWndInfoHeaderPrint};
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = 4;
    return zkTestSheetRun(o, body);
  }
  // A record of the first built-in stamp under another name and text.
  std::vector<BYTE> Record(const std::u16string& name, const std::u16string& text, COLORREF colour = 0x0000FF) {
    std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
    EXPECT_TRUE(SetValueStampInfo(r.data(), QzStampValue[0]));
    std::memset(r.data() + STAMP_OFF_NAME, 0, STAMP_NAME_CHARS * 2);
    std::memset(r.data() + STAMP_OFF_TEXT, 0, STAMP_TEXT_CHARS * 2);
    std::memcpy(r.data() + STAMP_OFF_NAME, name.c_str(), name.size() * 2);
    std::memcpy(r.data() + STAMP_OFF_TEXT, text.c_str(), text.size() * 2);
    std::memcpy(r.data() + STAMP_OFF_COLOR, &colour, 4);
    return r;
  }
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    return v != 0 ? reinterpret_cast<const WCHAR*>(v) : u"";
  }
  std::vector<BYTE> Stored(const std::u16string& name) {
    std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
    if (qzStamp_GetStampInfo(printer, name.c_str(), r.data(), FALSE, finfo) != QZSTAMP_OK) r.clear();
    return r;
  }
  std::vector<BYTE> FromDevmode() {
    std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
    EXPECT_TRUE(uiStampGetInfoFromDevmode(nullptr, finfo, devmode.data(), printerData.data(), r.data()));
    return r;
  }
  void FillStore() {
    for (int i = 0; qzStamp_RegistrationCheck(printer, u"Filler", finfo) != QZSTAMP_FULL && i < 40; ++i) {
      const std::vector<BYTE> r = Record(u"Filler " + std::u16string(1, static_cast<char16_t>(u'A' + i)), u"x");
      ASSERT_EQ(qzStamp_Registration(printer, r.data(), finfo), QZSTAMP_OK);
    }
  }
};

TEST_F(StampSheet, RecordThroughTheDevmodeAndBack) {
  const std::vector<BYTE> r = Record(u"Mine", u"For your eyes", 0x00FF00);
  ASSERT_TRUE(stp_PutRecord(r.data(), devmode.data(), printerData.data()));
  EXPECT_EQ(Text(STP_DDM_NAME), u"Mine");
  EXPECT_EQ(FromDevmode(), r);
  // Mode 0 clears the name and text; an empty name is no name.
  EXPECT_EQ(uiStampEntryToDevmode(printer, u"Mine", nullptr, 0, finfo, devmode.data(), printerData.data()), 0);
  EXPECT_EQ(Text(STP_DDM_NAME), u"");
  EXPECT_EQ(Text(STP_DDM_TEXT), u"");
  EXPECT_EQ(uiStampEntryToDevmode(printer, u"Nobody", nullptr, 1, finfo, devmode.data(), printerData.data()), -3);
  ASSERT_EQ(qzStamp_Registration(printer, r.data(), finfo), QZSTAMP_OK);
  EXPECT_EQ(uiStampEntryToDevmode(printer, u"Mine", nullptr, 1, finfo, devmode.data(), printerData.data()), 0);
  EXPECT_EQ(FromDevmode(), r);
}

TEST_F(StampSheet, AnUnknownStampIsRegisteredWhenTheTabOpens) {
  const std::vector<BYTE> r = Record(u"Visiting", u"From elsewhere");
  ASSERT_TRUE(stp_PutRecord(r.data(), devmode.data(), printerData.data()));
  std::u16string shown;
  zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
  RunStamp([&](ZkSheetDriver& s) { EXPECT_TRUE(s.cancel()); });
  EXPECT_EQ(shown, u"The document's stamp is not stored yet: it is stored now.");
  EXPECT_EQ(Stored(u"Visiting"), r);
}

TEST_F(StampSheet, AnUnknownStampThatCannotBeStoredIsLeftOut) {
  FillStore();
  const std::vector<BYTE> r = Record(u"Visiting", u"From elsewhere");
  ASSERT_TRUE(stp_PutRecord(r.data(), devmode.data(), printerData.data()));
  std::u16string shown;
  zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
  RunStamp([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.textValue(STP_DDM_NAME), u"");
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(shown, u"The document's stamp cannot be stored: it is left out.");
  EXPECT_TRUE(Stored(u"Visiting").empty());
  EXPECT_EQ(Text(STP_DDM_NAME), u"");
}

TEST_F(StampSheet, ADifferingStampAsksAndEachAnswerKeepsOneSide) {
  const std::vector<BYTE> stored = Record(u"Mine", u"Stored text");
  const std::vector<BYTE> document = Record(u"Mine", u"Document text");
  ASSERT_EQ(qzStamp_Registration(printer, stored.data(), finfo), QZSTAMP_OK);
  // Cancel: the document takes the stored stamp.
  ASSERT_TRUE(stp_PutRecord(document.data(), devmode.data(), printerData.data()));
  zkAnswerBox(IDCANCEL, [&](const ZkModalCall& box) { EXPECT_EQ(box.type & 0x3F, 0x31u); });
  RunStamp([&](ZkSheetDriver& s) {
    EXPECT_EQ(s.textValue(STP_DDM_TEXT), u"Stored text");
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(Text(STP_DDM_TEXT), u"Stored text");
  EXPECT_EQ(Stored(u"Mine"), stored);
  // OK: the store takes the document's stamp.
  ASSERT_TRUE(stp_PutRecord(document.data(), devmode.data(), printerData.data()));
  zkAnswerBox(IDOK);
  RunStamp([&](ZkSheetDriver& s) { EXPECT_TRUE(s.cancel()); });
  EXPECT_EQ(Stored(u"Mine"), document);
  // The same stamp in both: no question.
  RunStamp([&](ZkSheetDriver& s) { EXPECT_TRUE(s.cancel()); });
}

TEST_F(StampSheet, NewStampOkFollowsTheRegistrationCheck) {
  // A free name registers; the dialog closes.
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.retype(STP_CTL_NAME, u"Fresh"));
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"Fresh text"));
      EXPECT_TRUE(d.click(STP_CTL_OK));
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_FALSE(Stored(u"Fresh").empty());
  // An existing name asks with 428: Cancel keeps the dialog, OK replaces.
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"Other text"));
      EXPECT_TRUE(d.retype(STP_CTL_NAME, u"Fresh"));
      std::u16string asked;
      zkAnswerBox(IDCANCEL, [&](const ZkModalCall& box) { asked = box.text; });
      EXPECT_TRUE(d.click(STP_CTL_OK));
      EXPECT_EQ(asked, u"A stamp named Fresh exists. Replace it?");
      EXPECT_NE(d.page(), nullptr);
      zkAnswerBox(IDOK);
      EXPECT_TRUE(d.click(STP_CTL_OK));
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    EXPECT_TRUE(s.cancel());
  });
  const std::vector<BYTE> fresh = Stored(u"Fresh");
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(fresh.data() + STAMP_OFF_TEXT)), u"Other text");
}

TEST_F(StampSheet, AFullStoreRefusesANewStampAndKeepsTheDialog) {
  FillStore();
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.retype(STP_CTL_NAME, u"One more"));
      std::u16string shown;
      zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
      EXPECT_TRUE(d.click(STP_CTL_OK));
      EXPECT_EQ(shown.find(u"No more stamps"), 0u);
      EXPECT_TRUE(d.click(1091));  // the dialog stayed: Cancel it
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_TRUE(Stored(u"One more").empty());
}

TEST_F(StampSheet, TheTextNamesANewStampUntilTheNameIsTyped) {
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      const std::u16string forty(40, u'k');
      zkSavePagePng(d.page(), "ui-pages/docstamp", "stamp-new-dialog.png");
      EXPECT_TRUE(d.focus(STP_CTL_TEXT));
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, forty));
      EXPECT_TRUE(d.focus(STP_CTL_NAME));
      EXPECT_EQ(d.textValue(STP_DDM_NAME), std::u16string(32, u'k'));
      EXPECT_TRUE(d.retype(STP_CTL_NAME, u"Typed"));
      EXPECT_TRUE(d.focus(STP_CTL_TEXT));
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"Another"));
      EXPECT_TRUE(d.focus(STP_CTL_NAME));
      EXPECT_EQ(d.textValue(STP_DDM_NAME), u"Typed");
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    zkSavePagePng(s.page(), "ui-pages/docstamp", "stamp-tab.png");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(StampSheet, EditOkWithoutRenamingOverwritesSilentlyAndARenameAsks) {
  const std::vector<BYTE> mine = Record(u"Mine", u"Old text");
  ASSERT_EQ(qzStamp_Registration(printer, mine.data(), finfo), QZSTAMP_OK);
  ASSERT_EQ(qzStamp_Registration(printer, Record(u"Other", u"Other text").data(), finfo), QZSTAMP_OK);
  ASSERT_TRUE(stp_PutRecord(mine.data(), devmode.data(), printerData.data()));
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      EXPECT_EQ(zkWindowText(d.page()), u"Edit Stamp");
      EXPECT_TRUE(d.focus(STP_CTL_TEXT));
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, u"New text"));
      EXPECT_TRUE(d.focus(STP_CTL_NAME));
      EXPECT_EQ(d.textValue(STP_DDM_NAME), u"Mine");  // the edit dialog's name does not follow the text
      EXPECT_TRUE(d.click(STP_CTL_OK));                 // no question
    });
    EXPECT_TRUE(s.click(STP_CTL_EDIT));
    // Renamed onto another stored stamp: asked, Cancel keeps the dialog.
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.retype(STP_CTL_NAME, u"Other"));
      zkAnswerBox(IDCANCEL);
      EXPECT_TRUE(d.click(STP_CTL_OK));
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(STP_CTL_EDIT));
    EXPECT_TRUE(s.cancel());
  });
  const std::vector<BYTE> stored = Stored(u"Mine");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(stored.data() + STAMP_OFF_TEXT)), u"New text");
  const std::vector<BYTE> other = Stored(u"Other");
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(other.data() + STAMP_OFF_TEXT)), u"Other text");
}

TEST_F(StampSheet, TheCustomColourComesFromTheColourDialog) {
  Set({"0x073F=255"});
  const std::vector<BYTE> before = devmode;
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      COLORREF offered = 0;
      zk_modal_expect(ZkModalMatch{ZkModal::colour, 0, {}}, [&](const ZkModalCall& call) {
        offered = call.colour->rgbResult;
        EXPECT_EQ(call.colour->Flags & (CC_RGBINIT | CC_FULLOPEN), CC_RGBINIT | CC_FULLOPEN);
        EXPECT_EQ(call.colour->lpCustColors[0], 255u);
        EXPECT_EQ(call.colour->lpCustColors[15], 0xFFFFFFu);
        return zk_colour_answer(0x123456)(call);
      });
      EXPECT_TRUE(d.click(STP_CTL_FREE_COLOUR));
      EXPECT_EQ(offered, 255u);
      EXPECT_EQ(d.value(STP_DDM_CUSTOM_COLOUR), 0x123456u);
      EXPECT_EQ(d.value(STP_DDM_COLOUR), 0x123456u);
      // A refused dialog changes nothing.
      zk_modal_expect(ZkModalMatch{ZkModal::colour, 0, {}}, zk_answer(FALSE));
      EXPECT_TRUE(d.click(STP_CTL_FREE_COLOUR));
      EXPECT_EQ(d.value(STP_DDM_COLOUR), 0x123456u);
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

TEST_F(StampSheet, DeleteAsksAndOkDeletesTheStoredStamp) {
  const std::vector<BYTE> mine = Record(u"Mine", u"Mine text");
  ASSERT_EQ(qzStamp_Registration(printer, mine.data(), finfo), QZSTAMP_OK);
  ASSERT_TRUE(stp_PutRecord(mine.data(), devmode.data(), printerData.data()));
  RunStamp([&](ZkSheetDriver& s) {
    if (!s.enabled(STP_CTL_DELETE)) {
      EXPECT_TRUE(s.cancel());
      GTEST_SKIP() << "the model offers no delete";
    }
    std::u16string asked;
    zkAnswerBox(IDCANCEL, [&](const ZkModalCall& box) { asked = box.text; });
    EXPECT_TRUE(s.click(STP_CTL_DELETE));
    EXPECT_NE(asked.find(u"Mine"), std::u16string::npos);
    EXPECT_FALSE(Stored(u"Mine").empty());
    zkAnswerBox(IDOK);
    EXPECT_TRUE(s.click(STP_CTL_DELETE));
    EXPECT_TRUE(Stored(u"Mine").empty());
    EXPECT_EQ(s.textValue(STP_DDM_NAME), u"");
    EXPECT_TRUE(s.cancel());
  });
}

class StampFormModel : public StampSheet, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Capability mask 0x200: the model takes form files.
    if (GetParam()) sourceEdits.push_back({"item 26 0x00400000", "item 26 0x00400200"});
    StampSheet::SetUp();
  }
};

TEST_P(StampFormModel, FormControlsOnlyWhereTheModelTakesForms) {
  RunStamp([&](ZkSheetDriver& s) {
    for (int id : {1364, 1537, 1539, 1540, 1542, 1543, 1544, 1546, 1375})
      EXPECT_EQ(s.visible(id), GetParam()) << id;
    zkSavePagePng(s.page(), "ui-pages/docstamp", GetParam() ? "stamp-tab-forms.png" : "stamp-tab-no-forms.png");
    EXPECT_TRUE(s.cancel());
  });
}

// With the form controls shown, an empty name to register keeps the page
// from being left (the edit's limits are told, once), unless a button of the
// page leaves it for its dialog; an empty folder is fine. The controls
// hidden, nothing is checked.
TEST_P(StampFormModel, AnEmptyFormNameKeepsThePageUnlessADialogButtonLeavesIt) {
  std::vector<std::u16string> told;
  RunStamp([&](ZkSheetDriver& s) {
    bool opened = false;
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      opened = true;
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(1091));
    EXPECT_TRUE(opened);
    if (GetParam()) zkAnswerBox(IDOK, [&](const ZkModalCall& box) { told.push_back(box.text); });
    const bool left = s.ok();
    EXPECT_EQ(left, !GetParam());
    if (!left) {
      // A name typed, the page is left and the name kept.
      EXPECT_TRUE(s.retype(STP_CTL_FORM_NAME, u"FORM1"));
      EXPECT_TRUE(s.ok());
    }
  });
  ASSERT_EQ(told.size(), GetParam() ? 1u : 0u);
  EXPECT_EQ(Text(STP_DDM_FORM_NAME), GetParam() ? u"FORM1" : u"");
  if (GetParam()) {
    EXPECT_NE(told[0].find(u"Form Name"), std::u16string::npos) << u16_to_utf8(told[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Mask200, StampFormModel, ::testing::Bool());

// The model variants the document pages tell apart elsewhere: the Stamp tab
// takes and keeps the stamp the same way on each. Apply copies the choice
// back at once, Cancel after it keeps the applied one, OK keeps the choice.
class StampVariantModel : public StampSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(GetParam(), &sourceEdits);
    StampSheet::SetUp();
  }
};

TEST_P(StampVariantModel, ApplyOkAndCancelKeepTheChosenStamp) {
  for (const char16_t* name : {u"Mine A", u"Mine B"}) {
    const std::vector<BYTE> r = Record(name, u"For your eyes");
    ASSERT_EQ(qzStamp_Registration(printer, r.data(), finfo), QZSTAMP_OK);
  }
  const std::u16string first = Text(STP_DDM_NAME);
  // Picks a line of the list whose stamp is neither of the two names.
  auto pick = [](ZkSheetDriver& s, const std::u16string& a, const std::u16string& b) {
    const size_t n = s.lines(STP_CTL_LIST).size();
    for (size_t i = 0; i < n; ++i) {
      if (!s.select(STP_CTL_LIST, static_cast<int>(i))) continue;
      const std::u16string name = s.textValue(STP_DDM_NAME);
      if (!name.empty() && name != a && name != b) return name;
    }
    return std::u16string();
  };
  std::u16string applied;
  RunStamp([&](ZkSheetDriver& s) {
    applied = pick(s, first, u"");
    ASSERT_FALSE(applied.empty()) << s.listing();
    EXPECT_EQ(Text(STP_DDM_NAME), first);  // nothing copied back before Apply
    ASSERT_TRUE(s.apply());
    EXPECT_FALSE(s.applyEnabled());
    EXPECT_EQ(Text(STP_DDM_NAME), applied);
    EXPECT_EQ(FromDevmode(), Stored(applied));
    EXPECT_FALSE(pick(s, first, applied).empty());
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(Text(STP_DDM_NAME), applied);
  EXPECT_EQ(FromDevmode(), Stored(applied));
  const std::vector<BYTE> afterApply = devmode;
  RunStamp([&](ZkSheetDriver& s) {
    EXPECT_FALSE(pick(s, applied, u"").empty());
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, afterApply);
  std::u16string chosen;
  RunStamp([&](ZkSheetDriver& s) {
    chosen = pick(s, applied, first);
    EXPECT_FALSE(chosen.empty());
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(Text(STP_DDM_NAME), chosen);
  EXPECT_EQ(FromDevmode(), Stored(chosen));
}

INSTANTIATE_TEST_SUITE_P(Models, StampVariantModel, ::testing::ValuesIn(kZkModelVariants), zkModelVariantName);

// The font list: TrueType fonts in the chain's order without the vertical
// ones, then the device fonts not yet listed; the TrueType LOGFONTs are kept.
TEST(StampFonts, TrueTypeFirstNoVerticalNoRepeats) {
  UiStampTTFont third{nullptr, u"Courier", {}};
  UiStampTTFont second{&third, u"@QZ Gothic", {}};
  UiStampTTFont first{&second, u"Arial", {}};
  first.logFont.lfHeight = -20;
  std::char_traits<char16_t>::copy(first.logFont.lfFaceName, u"Arial", 6);
  std::char_traits<char16_t>::copy(second.logFont.lfFaceName, u"@QZ Gothic", 11);
  std::char_traits<char16_t>::copy(third.logFont.lfFaceName, u"Courier", 8);
  WCHAR device[4][32] = {{u'C', u'o', u'u', u'r', u'i', u'e', u'r'}, {u'@', u'M'}, {u'S', u'w', u'i', u's', u's'}, {}};
  const UiStampFontInfo info{2, &first, 4, device};
  const std::vector<LOGFONTW> fonts = stp_StampFonts(&info);
  std::vector<std::u16string> names;
  for (const LOGFONTW& f : fonts) names.push_back(f.lfFaceName);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Arial", u"Courier", u"Swiss"}));
  EXPECT_EQ(fonts[0].lfHeight, -20);
  EXPECT_TRUE(stp_StampFonts(nullptr).empty());
}

// Chooses two listed fonts that differ in character set or pitch, the first
// listed last; each time the group's LOGFONT settings after the face
// (faceId + 9: character set, + 13: pitch and family) are the chosen font's.
void ExpectChosenFontsBringTheirSettings(ZkSheetDriver& d, const LOGFONTW* list, int count, int combo, WORD faceId) {
  ASSERT_GE(count, 2);
  int other = 1;
  while (other < count && list[other].lfCharSet == list[0].lfCharSet &&
         list[other].lfPitchAndFamily == list[0].lfPitchAndFamily)
    ++other;
  ASSERT_LT(other, count);
  for (int i : {other, 0}) {
    SCOPED_TRACE(u16_to_utf8(list[i].lfFaceName));
    ASSERT_TRUE(d.selectText(combo, list[i].lfFaceName));
    EXPECT_EQ(d.textValue(faceId), list[i].lfFaceName);
    EXPECT_EQ(d.value(static_cast<WORD>(faceId + 9)), list[i].lfCharSet);
    EXPECT_EQ(d.value(static_cast<WORD>(faceId + 13)), list[i].lfPitchAndFamily);
  }
}

// While the tab is active its font list is the choices of the stamp font in
// the stamp dialogs: every name once, no vertical font, the model's device
// fonts among them; a chosen font is the stamp's font.
TEST_F(StampSheet, TheStampDialogChoosesFromTheTabsFontList) {
  RunStamp([&](ZkSheetDriver& s) {
    int count = 0;
    const LOGFONTW* list = stp_GetStampFontList(s.page(), &count);
    ASSERT_NE(list, nullptr);
    std::vector<std::u16string> expected;
    for (int i = 0; i < count; ++i) expected.push_back(list[i].lfFaceName);
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      const std::vector<std::u16string> lines = d.lines(STP_CTL_FONT);
      EXPECT_EQ(lines, expected);
      for (const char16_t* device : {u"Courier", u"Swiss", u"Dutch", u"QZ Gothic"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), device), lines.end()) << u16_to_utf8(device);
      for (const std::u16string& l : lines) {
        EXPECT_NE(l[0], u'@');
        EXPECT_EQ(std::count(lines.begin(), lines.end(), l), 1);
      }
      ASSERT_TRUE(d.selectText(STP_CTL_FONT, u"Dutch"));
      EXPECT_EQ(d.textValue(STP_DDM_FONT_NAME), u"Dutch");
      // A chosen face brings its listed font's character set and pitch with
      // it, which the printer and the preview draw with.
      ExpectChosenFontsBringTheirSettings(d, list, count, STP_CTL_FONT, STP_DDM_FONT_NAME);
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(STP_CTL_NEW));
    EXPECT_TRUE(s.cancel());
  });
}

// The edit dialog of a stamp whose font is not listed takes a listed font
// (the one standing for it, else the first) and shows it chosen; a listed
// font stays.
TEST_F(StampSheet, TheEditDialogTakesAListedFontForAnUnlistedOne) {
  for (const char16_t* face : {u"Nowhere Sans", u"Dutch"}) {
    SCOPED_TRACE(u16_to_utf8(face));
    std::vector<BYTE> mine = Record(u"Mine", u"Text");
    auto* lf = reinterpret_cast<LOGFONTW*>(mine.data() + STAMP_OFF_FONT);
    std::memset(lf->lfFaceName, 0, sizeof lf->lfFaceName);
    std::char_traits<char16_t>::copy(lf->lfFaceName, face, std::char_traits<char16_t>::length(face));
    ASSERT_EQ(qzStamp_Registration(printer, mine.data(), finfo), QZSTAMP_OK);
    ASSERT_TRUE(stp_PutRecord(mine.data(), devmode.data(), printerData.data()));
    const std::vector<BYTE> before = devmode;
    RunStamp([&](ZkSheetDriver& s) {
      zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
        const std::u16string now = d.textValue(STP_DDM_FONT_NAME);
        const std::vector<std::u16string> lines = d.lines(STP_CTL_FONT);
        EXPECT_NE(std::find(lines.begin(), lines.end(), now), lines.end()) << u16_to_utf8(now);
        EXPECT_EQ(d.text(STP_CTL_FONT), now);
        if (std::u16string(face) == u"Dutch") {
          EXPECT_EQ(now, u"Dutch");
        }
        EXPECT_TRUE(d.click(1091));
      });
      EXPECT_TRUE(s.click(STP_CTL_EDIT));
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_EQ(devmode, before);
  }
}

// The header dialog opened from the Stamp tab: a stored header font that no
// listed font begins with gives way to a listed one, shown chosen; one that
// a listed name begins with stays.
TEST_F(StampSheet, TheHeaderDialogTakesAListedFontForAnUnlistedOne) {
  for (const char* face : {"Nowhere Sans", "Dut"}) {
    SCOPED_TRACE(face);
    Set({std::string("0x0166=") + face});
    const std::vector<BYTE> before = devmode;
    RunStamp([&](ZkSheetDriver& s) {
      zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
        const std::u16string now = d.textValue(HDR_DDM_FONT_NAME);
        if (std::string(face) == "Dut") {
          EXPECT_EQ(now, u"Dut");
        } else {
          const std::vector<std::u16string> lines = d.lines(HDR_CTL_FONT);
          EXPECT_NE(std::find(lines.begin(), lines.end(), now), lines.end()) << u16_to_utf8(now);
          EXPECT_EQ(d.text(HDR_CTL_FONT), now);
        }
        EXPECT_TRUE(d.click(1091));
      });
      EXPECT_TRUE(s.click(1091));
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_EQ(devmode, before);
  }
}

// On a model the marking tool serves (capability bit 36, the tool installed
// and knowing the model), the button opens the tool's dialog: told the
// driver's attributes first, it hands back its settings block, which replaces
// the page's and switches 0x053B on; a cancelled dialog keeps both; the tool
// is released each time, and the sheet's Cancel keeps the devmode.
class StampMarking : public StampSheet {
 protected:
  void SetUp() override {
    sourceEdits.push_back({"item 39 [0x00000003]", "item 39 [0x00000013]"});
    sourceEdits.push_back({"format    0x500", "format    0x1600"});
    StampSheet::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(zk_test_install_marking("zkorbtool", {"ZK C5500 Colour"}, &error)) << error;
    // The tool asks for the duplex setting.
    WORD duplex = 0;
    ASSERT_TRUE(qzLib_ConvertFuncIDtoDmaID(0x0010, &duplex));
    zk_test_marking_switch(u"IDs", u16(std::to_string(duplex)));
    zk_test_marking_clear_log();
  }
};

TEST_F(StampMarking, TheToolsDialogReplacesTheSettingsBlockAndSwitchesMarkingOn) {
  const std::vector<BYTE> before = devmode;
  zk_test_marking_switch(u"Outputs", 3);
  RunStamp([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.visible(STP_CTL_MARKING)) << s.listing();
    EXPECT_EQ(s.value(STP_DDM_MARKING_ON), 0u);
    EXPECT_TRUE(s.click(STP_CTL_MARKING));
    const LParamTbl* t = uiTabGetUiLParamTblPtr(s.page());
    ASSERT_TRUE(t != nullptr && t->current != nullptr);
    ASSERT_NE(t->current->extra, nullptr);
    EXPECT_EQ(t->current->extraSize, 16u);
    EXPECT_EQ(le_get32(t->current->extra + 4), 3u);
    EXPECT_EQ(s.value(STP_DDM_MARKING_ON), 1u);
    EXPECT_EQ(QZORB_LoadCount(), 0u);  // the handle went with the dialog
    const BYTE* kept = t->current->extra;
    zk_test_marking_switch(u"Cancel", 1);
    EXPECT_TRUE(s.click(STP_CTL_MARKING));
    EXPECT_EQ(t->current->extra, kept);
    EXPECT_EQ(s.value(STP_DDM_MARKING_ON), 1u);
    zk_test_marking_switch(u"Cancel", 0);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
  std::vector<std::string> entries;
  for (const std::string& line : zk_test_marking_calls()) entries.push_back(line.substr(0, line.find(' ')));
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ(entries[0], "QZORB_CreateHandle");
  const auto at = [&](const char* name) {
    return std::find(entries.begin(), entries.end(), name) - entries.begin();
  };
  EXPECT_LT(at("QZORB_SetDriverSettings"), at("QZORB_DisplayUI"));
  EXPECT_LT(static_cast<size_t>(at("QZORB_DisplayUI")), entries.size());
  EXPECT_EQ(std::count(entries.begin(), entries.end(), "QZORB_ReleaseHandle"), 2);
}

TEST_F(StampMarking, OkKeepsTheToolsSwitch) {
  zk_test_marking_switch(u"Outputs", 2);
  RunStamp([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.click(STP_CTL_MARKING));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(zkDevmodeValue(STP_DDM_MARKING_ON, devmode, printerData), 1u);
}

// The previews of the tab (1451) and of the edit dialog (1453) draw the
// devmode's stamp with the tab's font list: the paper, the stamp's colour on
// it and nowhere else; a stamp without text shows the paper alone.
struct PreviewCount {
  int inside = 0, outside = 0;
};
PreviewCount PreviewStampPixels(const ZkPixels& px, COLORREF colour) {
  const RECT paper{42, 7, 148, 158};  // the portrait paper of the picture
  PreviewCount c;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x)
      if (px.at(x, y) == colour)
        (x >= paper.left && x < paper.right && y >= paper.top && y < paper.bottom ? c.inside : c.outside)++;
  return c;
}

ZkPixels PreviewPixels(ZkSheetDriver& d, int id) {
  bmp_SendWmPaintMsg(d.page(), id);
  zk_pump();
  return zkClientPixels(d.item(id));
}

TEST_F(StampSheet, ThePreviewsDrawTheStampWithTheTabsFontList) {
  constexpr COLORREF kColour = RGB(200, 30, 40);
  ASSERT_TRUE(stp_PutRecord(Record(u"Mine", u"DRAFT", kColour).data(), devmode.data(), printerData.data()));
  // Large, opaque, unframed, in the middle, upright, in a listed font (an
  // unlisted one leaves the preview unpainted).
  Set({"0x0007=1", "0x0131=Dutch", "0x0132=48", "0x0133=700", "0x0134=0", "0x0507=0", "0x0508=0", "0x012E=0", "0x012F=0x0202",
       "0x0137=0", "0x013F=0"});
  ASSERT_EQ(qzStamp_Registration(printer, FromDevmode().data(), finfo), QZSTAMP_OK);
  const std::vector<BYTE> before = devmode;
  RunStamp([&](ZkSheetDriver& s) {
    const UiData* ui = uiGetUiData(s.page());
    ASSERT_NE(ui, nullptr);
    int count = 0;
    const LOGFONTW* list = stp_GetStampFontList(s.page(), &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ui->stampFonts, list);
    EXPECT_EQ(ui->stampFontCount, count);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(s.item(1451), GWLP_WNDPROC)), uiStampDraw);
    EXPECT_TRUE(s.visible(1451));
    const ZkPixels tab = PreviewPixels(s, 1451);
    ASSERT_GE(tab.width, 160);
    ASSERT_GE(tab.height, 160);
    EXPECT_EQ(tab.at(42, 7), zk_placeholder_colour(530));
    EXPECT_EQ(tab.at(147, 157), zk_placeholder_colour(530));
    const PreviewCount c = PreviewStampPixels(tab, kColour);
    EXPECT_GT(c.inside, 20);
    EXPECT_EQ(c.outside, 0);
    zkSavePagePng(s.page(), "ui-pages/docstamp", "stamp-tab-preview.png");
    zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
      const ZkPixels shown = PreviewPixels(d, 1453);
      ASSERT_GE(shown.width, 160);
      EXPECT_EQ(shown.at(60, 60), zk_placeholder_colour(530));
      EXPECT_GT(PreviewStampPixels(shown, kColour).inside, 20);
      zkSavePagePng(d.page(), "ui-pages/docstamp", "stamp-edit-dialog.png");
      // Without text the paper shows alone.
      EXPECT_TRUE(d.retype(STP_CTL_TEXT, u""));
      EXPECT_TRUE(d.focus(STP_CTL_NAME));
      const ZkPixels empty = PreviewPixels(d, 1453);
      EXPECT_EQ(PreviewStampPixels(empty, kColour).inside, 0);
      EXPECT_EQ(empty.at(60, 60), zk_placeholder_colour(530));
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(STP_CTL_EDIT));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

// The Register button on a model that takes forms: the folder and form name
// give the file (a "\" between them when the folder lacks one, the extension
// of string 451) that goes to the printer in a job of its own. An empty
// name, or a stored name or folder its edit would refuse (a separator, a
// character of no code-page form), is told with the edit's limits and sends
// nothing, whatever file the path would name; a missing file is told with
// 458. The focus goes to the edit in question.
class StampFormRegister : public StampSheet {
 protected:
  void SetUp() override {
    sourceEdits.push_back({"item 26 0x00400000", "item 26 0x00400200"});
    StampSheet::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(root.write_file(u"C:\\Forms\\logo.frm", "\x1b%-12345X@PJL JOB\n@PL>ZEKOR\nFORMDATA\x1b%-12345X"));
    ASSERT_TRUE(root.write_file(u"C:\\logo.frm", "\x1b%-12345X@PJL JOB\n@PL>ZEKOR\nOUTSIDE\x1b%-12345X"));
  }
};

TEST_F(StampFormRegister, TheButtonSendsOnlyAFileOfAUsableFolderAndName) {
  struct Case {
    std::string folder, name;
    std::u16string told;  // the message, empty for none
    int focus;            // where the focus goes after a message
    bool sent;
  };
  const Case cases[] = {
      {"C:\\Forms", "logo", u"", 0, true},
      {"C:\\Forms\\", "logo", u"", 0, true},
      {"C:\\Forms", "", u"Form Name: enter 1 to 8 characters.", STP_CTL_FORM_NAME, false},
      {"C:\\Forms", "..\\logo", u"Form Name: enter 1 to 8 characters.", STP_CTL_FORM_NAME, false},
      {"C:\\Forms", "lo:go", u"Form Name: enter 1 to 8 characters.", STP_CTL_FORM_NAME, false},
      {"C:\\For\tms", "logo", u"Form Folder: enter 0 to 127 characters.", STP_CTL_FORM_FOLDER, false},
      {"C:\\\xE4\xB8\x80", "logo", u"Form Folder: enter 0 to 127 characters.", STP_CTL_FORM_FOLDER, false},
      {"C:\\Forms", "none", u"The form file cannot be opened.", STP_CTL_FORM_NAME, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.name);
    Set({"0x0725=" + c.folder, "0x0152=" + c.name});
    const std::vector<BYTE> before = devmode;
    const std::size_t jobs = zk_spl_jobs(kPrinterName).size();
    RunStamp([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.visible(STP_CTL_FORM_REGISTER)) << s.listing();
      std::vector<std::u16string> told;
      if (!c.told.empty()) zkAnswerBox(IDOK, [&](const ZkModalCall& box) { told.push_back(box.text); });
      const std::size_t earlier = zk_cursor_history().size();
      EXPECT_TRUE(s.click(STP_CTL_FORM_REGISTER));
      if (!c.told.empty()) {
        EXPECT_EQ(told, std::vector<std::u16string>{c.told});
        EXPECT_EQ(GetFocus(), s.item(c.focus));
      }
      const std::vector<UINT> cursors = zk_cursor_history();
      ASSERT_GE(cursors.size(), earlier);
      EXPECT_NE(std::find(cursors.begin() + static_cast<std::ptrdiff_t>(earlier), cursors.end(), 32514u),
                cursors.end());  // the wait cursor while the job runs
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_EQ(devmode, before);
    const auto after = zk_spl_jobs(kPrinterName);
    ASSERT_EQ(after.size(), jobs + (c.sent ? 1 : 0));
    if (c.sent) {
      EXPECT_EQ(after.back().document, u"logo.frm");
      std::vector<BYTE> bytes;
      ASSERT_TRUE(zk_spl_job_bytes(kPrinterName, after.back().id, &bytes));
      const std::string job(bytes.begin(), bytes.end());
      EXPECT_NE(job.find("FORMDATA"), std::string::npos);
      EXPECT_EQ(job.find("OUTSIDE"), std::string::npos);
    }
  }
}

// The position pictures of the stamp dialogs go with the position setting's
// state: dimmed where the pre-configuration file dims the position, shown as
// usual otherwise.
TEST_F(StampSheet, ThePositionPicturesFollowThePositionsState) {
  PreConfigEntry dimmed{STP_DDM_POSITION, 0, 0, PRECFG_FLAG_DIMMED, 0};
  PreConfigHandle config{1, 0, &dimmed, nullptr};
  for (bool dim : {false, true}) {
    SCOPED_TRACE(dim);
    finfo->preConfig = dim ? &config : nullptr;
    RunStamp([&](ZkSheetDriver& s) {
      zkExpectDialog(STP_TMPL_EDIT, [&](ZkSheetDriver& d) {
        for (int id : STP_POSITION_PICTURES) EXPECT_EQ(d.enabled(id), !dim) << id;
        EXPECT_TRUE(d.click(1091));
      });
      EXPECT_TRUE(s.click(STP_CTL_NEW));
      EXPECT_TRUE(s.cancel());
    });
    finfo->preConfig = nullptr;
  }
}

// A font chosen for the header brings its listed font's character set and
// pitch, which the header is printed with.
TEST_F(StampSheet, AChosenHeaderFontBringsItsListedFontsSettings) {
  RunStamp([&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      int count = 0;
      const LOGFONTW* fonts = stp_GetStampFontList(d.page(), &count);
      ExpectChosenFontsBringTheirSettings(d, fonts, count, HDR_CTL_FONT, HDR_DDM_FONT_NAME);
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(1091));
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
