// Test fixture of the document pages: the test sheet's model with the
// pages' additions (docpaper_model.txt) and capability variants, the pages'
// resource file, and a run of a list of root pages with their sub-dialogs.
// Header only, for the page areas' tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/doctest/page_pixels.h"

inline std::string docpageSourceFile(const std::string& relative) {
  const char* s = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(s != nullptr ? s : ".") + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline std::string docpageBuildFile(const std::string& relative) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/" + relative;
}

// Capability words of a variant: bits 0-31 (item 26) and 32-63 (item 39, format 0x1600).
struct DocPageCaps {
  DWORD low = 0x00400000;
  DWORD high = 0;
};

class DocPageSheet : public SheetTest {
 public:
  // Call from the test's constructor (before SetUp).
  void Variant(const DocPageCaps& caps, const std::string& more = {}) {
    if (caps.high != 0) {
      char item[64];
      std::snprintf(item, sizeof item, "item 39 [0x%08X]\n", static_cast<unsigned>(caps.high));
      sourceEdits.push_back({"item 39 [0x00000003]\n", item});
      sourceEdits.push_back({"format    0x500", "format    0x1600"});
    }
    char low[64];
    std::snprintf(low, sizeof low, "item 26 0x%08X ", static_cast<unsigned>(caps.low));
    sourceEdits.push_back({"item 26 0x00400000 ", low});
    // After the model's last record, where the choices' numbers are their positions.
    sourceEdits.push_back(zkModelTextAtEnd(docpageSourceFile("ui-pages/docpaper/docpaper_model.txt") + more));
  }
  void SetUp() override {
    if (sourceEdits.empty()) Variant({});
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(docpageBuildFile(qrsFile));
    ASSERT_TRUE(resources->ok());
  }

  // Runs root pages (with their tab sheets' sub-dialogs) through the frame.
  LONG RunPages(std::vector<const uiWndInfo*> tabs, const std::function<void(ZkSheetDriver&)>& body,
                DWORD* result = nullptr) {
    int total = 0;
    const uiWndInfo** list = uiSetWndInfoTbl(tabs.data(), static_cast<int>(tabs.size()), &total);
    if (list == nullptr) return -1;
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = total;
    const LONG r = zkTestSheetRun(o, body, result);
    GlobalFree(list);
    return r;
  }

  // A setting of the sheet's result.
  DWORD Number(WORD id) {
    DWORD v = 0xFFFFFFFF;
    cdm_GetNumber(id, devmode.data(), devmode.size(), printerData.data(), &v);
    return v;
  }
  std::u16string Text(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &value) != DDM_OK || value == 0) return u"?";
    return reinterpret_cast<const WCHAR*>(value);
  }

  std::string qrsFile = "ui-pages/docpaper/docpaper_test.qrs";
};

// Queues an answer for the next message box and keeps its text.
inline void docpageAnswer(int answer, std::u16string* text = nullptr) {
  zk_modal_expect(zk_message_box(), [answer, text](const ZkModalCall& call) -> INT_PTR {
    if (text != nullptr) *text = call.text;
    return answer;
  });
}
