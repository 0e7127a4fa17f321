/*
 * Drives a property sheet without a user: a callback registered before the sheet opens visits its
 * pages, collects a line for each and cancels the sheet, and the lines are printed once open has
 * returned.
 */
#include "tools/plugin-host/plugin_sheets.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/window/driver.h"
#include "platform/window/window.h"

bool plugin_ShowSheet(const char* which, const std::function<long()>& open) {
  std::vector<std::string> lines;
  // Stays -1 when the callback never ran, which the summary line shows apart from a sheet with 0
  // pages.
  int pages = -1;
  zk_modal_expect(zk_sheet(), [&](const ZkModalCall& call) -> INT_PTR {
    pages = zk_sheet_page_count(call.window);
    for (int i = 0; i < pages; ++i) {
      zk_sheet_select(call.window, i);
      HWND page = zk_sheet_page(call.window, i);
      WCHAR title[128] = {};
      if (page != nullptr) GetWindowTextW(page, title, 128);
      int controls = 0;
      for (HWND c = page != nullptr ? GetWindow(page, GW_CHILD) : nullptr; c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        ++controls;
      lines.push_back("sheet " + std::string(which) + " page " + std::to_string(i + 1) + ": \"" + u16_to_utf8(title) +
                      "\" controls=" + std::to_string(controls));
    }
    zk_sheet_cancel(call.window);
    return 0;
  });
  const long answer = open();
  // The callback refers to this call's locals, so it must not stay registered.
  zk_modal_clear();
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::printf("sheet %s: %ld pages=%d\n", which, answer, pages);
  return pages > 0;
}
