// Pictures of the document tabs' pages and dialogs for tests. A sheet's page
// lies over its tab control's body; the tab control still steps aside while
// the page is read, so that a picture holds the page alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/testing/test_sheet.h"

inline ZkPixels zkPagePixels(HWND window) {
  HWND page = window;
  while (page != nullptr && (GetWindowLongPtrW(page, GWL_STYLE) & WS_CHILD) != 0 &&
         (GetWindowLongPtrW(page, GWL_STYLE) & DS_CONTROL) == 0)
    page = GetParent(page);
  std::vector<HWND> hidden;
  HWND sheet = page != nullptr && (GetWindowLongPtrW(page, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(page) : nullptr;
  for (HWND c = sheet != nullptr ? GetWindow(sheet, GW_CHILD) : nullptr; c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    WCHAR cls[64] = {};
    GetClassNameW(c, cls, 64);
    if (std::u16string(cls) == WC_TABCONTROLW && IsWindowVisible(c)) {
      ShowWindow(c, SW_HIDE);
      hidden.push_back(c);
    }
  }
  if (page != nullptr) RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ZkPixels px;
  EXPECT_TRUE(zk_window_pixels(window, &px));
  for (HWND c : hidden) ShowWindow(c, SW_SHOW);
  return px;
}

// Saves the picture as <build>/<folder>/<name>.
inline void zkSavePagePng(HWND window, const std::string& folder, const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  const std::string path = std::string(b != nullptr ? b : ".") + "/" + folder + "/" + name;
  std::string why;
  EXPECT_TRUE(zk_png_save(zkPagePixels(window), path, &why)) << why;
}

// A source edit for SheetTest::sourceEdits that appends a model file of the
// tree (its path from the source root) to the test sheet's model.
inline std::pair<std::string, std::string> zkModelAddition(const std::string& relative) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << relative;
  const std::string anchor = "item 29 \"http://printer.example/setup\"";
  return {anchor, anchor + "\n" + text.str()};
}

// A source edit that puts model text after the test model's last record.
// The reader looks a choice up by value at the position its number names (its
// place among the model's choices, category 14, in the order of the source),
// so choices numbered on from the model's own (46, 47, ...) must come after
// all of them. One such edit per model.
inline std::pair<std::string, std::string> zkModelTextAtEnd(const std::string& text) {
  std::ifstream in(zkTestSheetModelDir() + "/../sheet_model_source.txt");
  std::ostringstream model;
  model << in.rdbuf();
  const std::string source = model.str();
  const std::size_t last = source.rfind("\nrecord ");
  EXPECT_NE(last, std::string::npos);
  const std::string anchor = last != std::string::npos ? source.substr(last + 1) : source;
  return {anchor, anchor + (anchor.ends_with('\n') ? "" : "\n") + text};
}

// zkModelAddition's file after the test model's last record.
inline std::pair<std::string, std::string> zkModelAdditionAtEnd(const std::string& relative) {
  const std::pair<std::string, std::string> edit = zkModelAddition(relative);
  return zkModelTextAtEnd(edit.second.substr(edit.first.size() + 1));
}
