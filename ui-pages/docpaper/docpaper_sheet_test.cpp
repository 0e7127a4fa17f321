// The Paper tab and its print-type dialogs run headless through the test
// sheet's frame: values set, OK and Cancel, the devmode by DDM ID after each
// step, message boxes answered each way; a picture of each page and dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/stores/ppmgn.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "ui-framework/data/uicom_sheet.h"
#include "core/ddd/qzlib_device.h"
#include "platform/base/winerror.h"
#include "ui-pages/docfax/fax_usersize.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/favorites/favorite_adddlg.h"
#include "ui-pages/favorites/favorite_editdlg.h"
#include "ui-pages/docpaper/docpaper_margin.h"
#include "ui-pages/docpaper/docpaper_printtype.h"
#include "ui-pages/docpaper/docpaper_poster.h"
#include "ui-pages/docpaper/docpaper_sheet.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"

namespace {

// Pictures of the pages land in the build folder.
void Shot(HWND window, const std::string& name) {
  const std::string dir = docpageBuildFile("ui-pages/docpaper/shots");
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_window_save_png(window, dir + "/" + name + ".png", &why)) << why;
}

class PaperTab : public DocPageSheet {};

// The pages' choices are found by their values where the reader looks them
// up (at the positions their numbers name), the test sheet's own as well; a
// value without a choice finds none.
TEST_F(PaperTab, TheModelsChoicesAreFoundByValue) {
  const struct {
    WORD id;
    DWORD value;
    std::u16string name;
  } cases[] = {
      {0x014E, 1, u"Secure Print\rHeld until the password is entered"},
      {0x014E, 5, u"Fax\rSent as a fax"},
      {0x014E, 9, u""},
      {0x0183, 1, u"On"},
      {0x0008, 9, u"A4"},
  };
  for (const auto& c : cases) EXPECT_EQ(zkChoiceNameByValue(finfo, c.id, c.value), c.name) << c.id << " " << c.value;
}

TEST_F(PaperTab, OpensShowsThePrintTypesAndCancelChangesNothing) {
  const std::vector<BYTE> before = devmode;
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       Shot(d.page(), "paper-mm");
                       EXPECT_EQ(d.lines(DOCPAPER_PRINTTYPE).size(), 6u);
                       ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 4));
                       EXPECT_EQ(d.value(DOCPAPER_PRINTTYPE_ID), 4u);
                       EXPECT_TRUE(d.cancel());
                     }),
            CPSUI_CANCEL);
  EXPECT_EQ(devmode, before);
}

// The pictures of the tab: the layout of the current settings and the three
// paper bitmaps, each painted from its builder (not the dialog's face).
TEST_F(PaperTab, PicturesArePainted) {
  Set({"0x0127=1"});
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    const ZkPixels page = zkPagePixels(d.page());
    for (const int id : {1186, 1105, 1761, 1762}) {
      RECT r{};
      GetWindowRect(d.item(id), &r);
      POINT corner{r.left, r.top};
      ScreenToClient(d.page(), &corner);
      const int w = r.right - r.left, h = r.bottom - r.top;
      ASSERT_GT(w, 4) << id;
      // The centre of the picture differs from the page's face around it.
      const uint32_t face = page.at(corner.x > 0 ? corner.x - 1 : 0, corner.y);
      int differing = 0;
      for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) differing += page.at(corner.x + x, corner.y + y) != face;
      EXPECT_GT(differing, w * h / 8) << id;
    }
    EXPECT_TRUE(d.cancel());
  });
}

// The add and edit favourites buttons and the user-size button open their
// dialogs (Cancel in each); the sheet's settings stay.
TEST_F(PaperTab, FavouritesAndUserSizeButtonsOpenTheirDialogs) {
  const struct {
    int button;
    UINT tmpl;
    const char* shot;
  } buttons[] = {{DOCPAPER_FAV_ADD, FAVDLG_ADD_TEMPLATE, "favourite-add"},
                 {DOCPAPER_FAV_EDIT, FAVDLG_EDIT_TEMPLATE, "favourite-edit"},
                 {DOCPAPER_USERSIZE_BTN, UPD_TMPL, "user-size"}};
  const std::vector<BYTE> before = devmode;
  for (const auto& b : buttons) {
    bool opened = false;
    zkExpectDialog(b.tmpl, [&](ZkSheetDriver& s) {
      opened = true;
      Shot(s.page(), b.shot);
      EXPECT_TRUE(s.click(1091));
    });
    EXPECT_EQ(RunPages({&uiWndInfoPaper},
                       [&](ZkSheetDriver& d) {
                         EXPECT_TRUE(d.click(b.button));
                         EXPECT_TRUE(d.cancel());
                       }),
              CPSUI_CANCEL);
    EXPECT_TRUE(opened) << b.shot;
  }
  EXPECT_EQ(devmode, before);
}

// Zoom off: the edit shows the scale that fits the paper on the output
// paper; switching it on starts at 100 % with the focus in the edit.
TEST_F(PaperTab, ZoomShowsTheFitScaleUntilSwitchedOn) {
  Set({"0x0008=8", "0x0106=9", "0x0107=77"});  // A3 on A4
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.value(0x0501), 0u);
    const DWORD fit = d.value(0x0107);
    EXPECT_GT(fit, 60u);
    EXPECT_LT(fit, 75u);
    EXPECT_EQ(d.text(DOCPAPER_ZOOM_EDIT), std::u16string(u"") + std::u16string(1, u'0' + fit / 10) +
                                               std::u16string(1, u'0' + fit % 10));
    ASSERT_TRUE(d.click(DOCPAPER_ZOOM_CHECK));
    EXPECT_EQ(d.value(0x0501), 1u);
    EXPECT_EQ(d.value(0x0107), 100u);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), DOCPAPER_ZOOM_EDIT);
    EXPECT_TRUE(d.cancel());
  });
}

// Zoom off with no output paper to fit: the edit shows the stored scale, and
// the tab's OK keeps it (an empty edit was read back as a scale of 401 %).
TEST_F(PaperTab, ZoomWithoutAnOutputPaperKeepsTheStoredScale) {
  Set({"0x0106=0", "0x0107=77"});
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.value(0x0501), 0u);
    EXPECT_EQ(d.text(DOCPAPER_ZOOM_EDIT), u"77");
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(Number(0x0107), 77u);
}

// The zoom condition line names the paper, the output paper when it is
// another, and the scale when one page goes on a sheet without a booklet.
TEST_F(PaperTab, ZoomConditionNamesPapersAndScale) {
  const struct {
    std::vector<std::string> settings;
    std::u16string text;
  } cases[] = {
      {{"0x0008=9", "0x0106=267", "0x0127=1", "0x0141=0", "0x0501=1", "0x0107=100"}, u"A4, 100 %"},
      {{"0x0008=8", "0x0106=9", "0x0127=1", "0x0141=0", "0x0501=1", "0x0107=70"}, u"A3 on A4, 70 %"},
      {{"0x0008=9", "0x0106=267", "0x0127=2", "0x0141=0"}, u"A4, no zoom"},
      {{"0x0008=9", "0x0106=267", "0x0127=1", "0x0141=2"}, u"A4, no zoom"},
      {{"0x0008=9", "0x0106=0", "0x0127=2", "0x0141=0"}, u"A4, no zoom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u16_to_utf8(c.text));
    Set(c.settings);
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      EXPECT_EQ(d.text(3838), c.text);
      EXPECT_TRUE(d.visible(3838));
      EXPECT_TRUE(d.cancel());
    });
  }
}

// The second tab design (device type 3) has no zoom condition line.
class PaperTabSecondDesign : public DocPageSheet {
 public:
  PaperTabSecondDesign() {
    Variant({});
    sourceEdits.push_back({"item 23 0 ", "item 23 2 "});
  }
};

TEST_F(PaperTabSecondDesign, HidesTheZoomCondition) {
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_FALSE(d.visible(3838));
    EXPECT_TRUE(d.cancel());
  });
}

// The poster/booklet button opens its dialog: the booklet's controls show
// only for a booklet, the help text names the printer's sheet limit, and
// the finishing shown is middle staple without capability bit 45.
TEST_F(PaperTab, PosterBookletDialogFollowsThePageComposition) {
  Set({"0x0141=2", "0x110C=15"});
  bool opened = false;
  zkExpectDialog(DOCPAPER_TMPL_POSTER, [&](ZkSheetDriver& s) {
    opened = true;
    Shot(s.page(), "poster-booklet");
    EXPECT_TRUE(s.visible(1498));
    EXPECT_TRUE(s.visible(1503));
    EXPECT_EQ(s.text(DOCPAPER_POSTER_HELP), u"At most 15 sheets (60 pages) per booklet.");
    const DmData* shown = uiGetNowDmData(s.page(), &UiIdTblPosterBookle[15]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->id, 0x0530);
    // The booklet margin in both units.
    EXPECT_TRUE(s.click(1753));
    EXPECT_EQ(s.text(1533), u"inch");
    Shot(s.page(), "poster-booklet-inch");
    EXPECT_TRUE(s.click(1752));
    EXPECT_EQ(s.text(1533), u"mm");
    std::u16string told;
    docpageAnswer(IDOK, &told);
    ASSERT_TRUE(s.click(1514));  // poster, which turns duplex off with a message
    EXPECT_NE(told.find(u"Duplex: Off"), std::u16string::npos);
    EXPECT_EQ(s.value(0x0141), 1u);
    EXPECT_FALSE(s.visible(1498));
    EXPECT_FALSE(s.visible(1503));
    EXPECT_TRUE(s.click(1092));
  });
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       EXPECT_TRUE(d.click(DOCPAPER_POSTER_BTN));
                       EXPECT_EQ(d.value(0x0141), 1u);
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Number(0x0141), 1u);
}

TEST_F(PaperTab, OkStoresThePrintType) {
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 2));
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_EQ(Number(DOCPAPER_PRINTTYPE_ID), 2u);
}

// Fax sending has no row among the print-type buttons: its button opens
// nothing (the strict script fails on any dialog).
TEST_F(PaperTab, PrintTypeFaxOpensNothing) {
  Set({"0x014E=5"});
  EXPECT_EQ(RunPages({&uiWndInfoPaper},
                     [&](ZkSheetDriver& d) {
                       EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
                       EXPECT_TRUE(d.ok());
                     }),
            CPSUI_OK);
  EXPECT_EQ(Number(DOCPAPER_PRINTTYPE_ID), 5u);
}

TEST_F(PaperTab, SecurePrintDialogStoresUserIdAndPasswordAtOkOnly) {
  // A secure-print job needs a user ID and a password of the right length from the start.
  Set({"0x014E=1", "0x110E=4", "0x1409=x", "0x140A=0000"});
  for (const bool ok : {false, true}) {
    zkExpectDialog(DOCPAPER_TMPL_SECURE, [&](ZkSheetDriver& s) {
      Shot(s.page(), "secure-print");
      EXPECT_EQ(s.text(DOCPAPER_EXPLANATION), u"Held until the password is entered");
      EXPECT_TRUE(s.retype(DOCPAPER_USERID, u"alice"));
      EXPECT_TRUE(s.retype(DOCPAPER_PASSWORD, u"1234"));
      if (ok)
        EXPECT_TRUE(s.click(1092));
      else
        EXPECT_TRUE(s.click(1091));
    });
    EXPECT_EQ(RunPages({&uiWndInfoPaper},
                       [&](ZkSheetDriver& d) {
                         EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
                         EXPECT_TRUE(d.ok());
                       }),
              CPSUI_OK);
    EXPECT_EQ(Text(0x1409), ok ? u"alice" : u"x");
    EXPECT_EQ(Text(0x140A), ok ? u"1234" : u"0000");
  }
  EXPECT_EQ(zk_modal_pending(), 0u);
}

TEST_F(PaperTab, SecurePrintOkWithoutUserIdKeepsTheDialog) {
  std::u16string shown, cancelled;
  zkExpectDialog(DOCPAPER_TMPL_SECURE, [&](ZkSheetDriver& s) {
    docpageAnswer(IDOK, &shown);
    EXPECT_TRUE(s.click(1092));
    EXPECT_TRUE(IsWindow(s.page()));  // still open
    // Cancelled with no user ID: the print type goes back to normal.
    docpageAnswer(IDOK, &cancelled);
    EXPECT_TRUE(s.click(1091));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 1));
    EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
    EXPECT_EQ(d.value(DOCPAPER_PRINTTYPE_ID), 0u);
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_NE(shown.find(u"User ID"), std::u16string::npos) << u16_to_utf8(shown);
  EXPECT_NE(cancelled.find(u"Normal"), std::u16string::npos) << u16_to_utf8(cancelled);
}

TEST_F(PaperTab, MailboxNumbersOutsideOneToTheLargestAreRefused) {
  Set({"0x014E=3"});
  std::vector<std::u16string> shown;
  zkExpectDialog(DOCPAPER_TMPL_MAILBOX, [&](ZkSheetDriver& s) {
    Shot(s.page(), "mailbox-print");
    for (const char16_t* bad : {u"0", u"101", u"1x"}) {
      std::u16string text;
      docpageAnswer(IDOK, &text);
      EXPECT_TRUE(s.retype(DOCPAPER_BOXNUMBER, bad));
      EXPECT_TRUE(s.focus(DOCPAPER_DOCNAME));
      shown.push_back(text);
    }
    EXPECT_TRUE(s.retype(DOCPAPER_BOXNUMBER, u"100"));
    EXPECT_TRUE(s.retype(DOCPAPER_DOCNAME, u"report"));
    EXPECT_TRUE(s.click(1092));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
    EXPECT_TRUE(d.ok());
  });
  ASSERT_EQ(shown.size(), 3u);
  for (const auto& t : shown) EXPECT_NE(t.find(u"1 to 100"), std::u16string::npos) << u16_to_utf8(t);
  EXPECT_EQ(Text(0x01B3), u"100");
}

// ---- capability variants ----

class PaperTabBit45 : public DocPageSheet {
 public:
  PaperTabBit45() { Variant({0x00400000, 1u << (45 - 32)}); }
};

// With capability bit 45 the poster/booklet dialog's finishing records show
// booklet finishing instead of middle staple.
TEST_F(PaperTabBit45, PosterBookletShowsTheBookletFinishing) {
  Set({"0x0141=2"});
  zkExpectDialog(DOCPAPER_TMPL_POSTER, [&](ZkSheetDriver& s) {
    for (const int row : {14, 15}) {
      ASSERT_EQ(UiIdTblPosterBookle[row].ctlId, row == 14 ? DOCPAPER_POSTER_HELP : DOCPAPER_POSTER_STAPLE_FRAME);
      const DmData* shown = uiGetNowDmData(s.page(), &UiIdTblPosterBookle[row]);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->id, 0x01D1);
    }
    EXPECT_TRUE(s.click(1091));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_TRUE(d.click(DOCPAPER_POSTER_BTN));
    EXPECT_TRUE(d.cancel());
  });
}

class PaperTabBit46 : public DocPageSheet {
 public:
  PaperTabBit46() { Variant({0x00400000, 1u << (46 - 32)}); }
};

// Leaving the page with secure print and no user ID shows the message and
// opens the dialog; the page stays.
TEST_F(PaperTabBit46, LeavingWithoutUserIdOpensTheDialog) {
  Set({"0x014E=1"});
  std::u16string shown;
  docpageAnswer(IDOK, &shown);
  bool opened = false;
  zkExpectDialog(DOCPAPER_TMPL_SECURE, [&](ZkSheetDriver& s) {
    opened = true;
    EXPECT_TRUE(s.click(1091));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    EXPECT_EQ(d.value(DOCPAPER_PRINTTYPE_ID), 1u);
    UiData* ui = uiGetUiData(d.page());
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(uiCom_CheckCapability(ui, qzLib_CapabilityBit(46)));
    EXPECT_FALSE(d.ok());              // refused:
    EXPECT_TRUE(IsWindow(d.sheet()));  // the page stays
    zk_pump();                         // the posted command opens the dialog
    EXPECT_TRUE(d.cancel());
  });
  EXPECT_TRUE(opened);
  EXPECT_NE(shown.find(u"secure"), std::u16string::npos) << u16_to_utf8(shown);
}

class PaperTabEncoded : public DocPageSheet {
 public:
  PaperTabEncoded() { Variant({0x40400000, 0}); }
};

// With the encoded passwords the settings keep only the encoded form.
TEST_F(PaperTabEncoded, PasswordIsStoredEncoded) {
  Set({"0x110E=4"});
  zkExpectDialog(DOCPAPER_TMPL_SECURE, [&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.retype(DOCPAPER_USERID, u"bob"));
    EXPECT_TRUE(s.retype(DOCPAPER_PASSWORD, u"123456789012"));
    EXPECT_TRUE(s.click(1092));
  });
  RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
    ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 1));
    EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
    EXPECT_TRUE(d.ok());
  });
  EXPECT_EQ(Text(0x1409), u"bob");
  EXPECT_NE(Text(0x1427), u"123456789012");
  EXPECT_NE(Text(0x1427), u"");
  EXPECT_EQ(Text(0x140A), u"");
}

// ---- favourites and margins without a sheet ----

TEST_F(PaperTab, AppliedFavouriteKeepsTheDocumentsOwnSettings) {
  Set({"0x0176=QZF1234.tmp", "0x01B7=1", "0x053B=1", "0x0510=1"});
  std::vector<BYTE> loaded(KVTDM_FULL_SIZE, 0);
  ASSERT_EQ(cdm_SetDefaultDevmode(finfo, loaded.data(), loaded.size(), printerData.data(), kPrinterName), 1);
  std::vector<BYTE> pd = printerData;
  ASSERT_TRUE(zkTestSheetApplySettings({"0x0176=QZF9999.tmp", "0x01B7=0", "0x010E=1"}, &loaded, &pd, nullptr));
  for (const BOOL locked : {FALSE, TRUE}) {
    std::vector<BYTE> fav = loaded;
    BOOL changed = TRUE;
    ASSERT_TRUE(docpaper_PrepareFavorite(devmode.data(), printerData.data(), fav.data(), locked, &changed));
    DWORD v = 0;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR text = 0;
    ASSERT_EQ(ddm_GetValue(0x0176, fav.data(), printerData.data(), &type, &size, &text), DDM_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(text)), u"QZF1234.tmp");
    ASSERT_EQ(cdm_GetNumber(0x01B7, fav.data(), fav.size(), printerData.data(), &v), 1);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(cdm_GetNumber(0x053B, fav.data(), fav.size(), printerData.data(), &v), 1);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(cdm_GetNumber(0x010E, fav.data(), fav.size(), printerData.data(), &v), 1);
    EXPECT_EQ(v, 1u);  // the favourite's own
    ASSERT_EQ(cdm_GetNumber(0x0510, fav.data(), fav.size(), printerData.data(), &v), 1);
    EXPECT_EQ(v, locked ? 1u : 0u);
    EXPECT_EQ(changed, locked);
  }
}

// After Default the full-scale page's Apply deletes and stores in one unit: a
// failure on the way leaves the user's stored margins as they were.
TEST_F(PaperTab, FullScaleStoreIsAllOrNothing) {
  const WCHAR* key = u"Software\\ZK\\QRVTWJ\\";
  const DWORD mine[4] = {100, 110, 120, 130};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, mine, key, 1), PPMGN_OK);
  const FllMarginEntry entries[] = {{9, {46, 46, 46, 46}}, {8, {46, 46, 46, 46}}};
  zk_fault_set("RegSetValueExW", ERROR_DISK_FULL, 1, 1);
  EXPECT_FALSE(docpaper_FllStoreMargins(printer, finfo, key, TRUE, TRUE, entries, 2, 1));
  zk_fault_clear();
  DWORD got[4] = {};
  ASSERT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, got, key, 1), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(got, got + 4), std::vector<DWORD>(mine, mine + 4));
  EXPECT_TRUE(docpaper_FllStoreMargins(printer, finfo, key, TRUE, TRUE, entries, 2, 1));
  ASSERT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, got, key, 1), PPMGN_OK);
  EXPECT_EQ(got[0], 46u);
}

}  // namespace
