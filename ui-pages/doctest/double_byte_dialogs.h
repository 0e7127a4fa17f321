// Test fixture of typed input in the Paper tab's print-type dialogs under a
// double-byte code page (932): the capability form chosen by the bits, and
// one run that fills the dialog's edits, OKs it and the sheet, and collects
// the message boxes shown. Header only, for the doctest tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/testing/modal_script.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_printtype.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

class ZkDoubleByteDialogs : public DocPageSheet {
 public:
  // low: capability bits 0-31 of the model (item 26).
  explicit ZkDoubleByteDialogs(DWORD low = 0x00400000) { Variant({low, 0}); }
  void SetUp() override {
    DocPageSheet::SetUp();
    ASSERT_TRUE(zk_codepage_set_acp(932));
  }
  void TearDown() override {
    zk_codepage_set_acp(1252);
    DocPageSheet::TearDown();
  }
  // Retypes the edits (control ID, text) of the print type's dialog in order
  // and OKs the dialog (Cancel when it refused and stayed) and the sheet; the
  // texts of every message box shown.
  std::vector<std::u16string> TypeInto(int printType, UINT tmpl,
                                       const std::vector<std::pair<int, std::u16string>>& edits) {
    std::vector<std::u16string> boxes;
    for (int i = 0; i < 4; ++i)
      zk_modal_expect(zk_message_box(), [&boxes](const ZkModalCall& call) -> INT_PTR {
        boxes.push_back(call.text);
        return IDOK;
      });
    zkExpectDialog(tmpl, [&](ZkSheetDriver& s) {
      for (const auto& [field, text] : edits) EXPECT_TRUE(s.retype(field, text)) << field;
      EXPECT_TRUE(s.click(1092));
      if (IsWindow(s.page())) {
        EXPECT_TRUE(s.click(1091));  // refused: the dialog stayed
      }
    });
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, printType));
      EXPECT_TRUE(d.click(DOCPAPER_PRINTTYPE_BTN));
      EXPECT_TRUE(d.ok());
    });
    zk_modal_clear();
    return boxes;
  }
};
