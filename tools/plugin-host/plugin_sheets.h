// plugin-host's sheets: a property sheet the plug-in opens is driven
// headless (kept apart from the print host's engine types).
#pragma once

#include <functional>

// Runs open, which makes the plug-in show a sheet; the sheet's pages are
// visited in turn and listed ("sheet WHICH page N: "TITLE" controls=C"), then
// the sheet is cancelled and "sheet WHICH: ANSWER pages=P" printed. True when
// the sheet came up with at least one page.
bool plugin_ShowSheet(const char* which, const std::function<long()>& open);
