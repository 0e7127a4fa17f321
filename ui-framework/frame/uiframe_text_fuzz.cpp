// Text from outside through the frame's readers: typed numbers through the
// fixed-point reading of an edit under every flag set and decimal count (an
// accepted number must read back the same after formatting), and names as a
// device description may hold them through the title builder, the list-line
// cut and the drawing buffer's read (never written past their buffers).
// Input: byte 0 the edit flags, byte 1 the decimals, then the typed text up
// to a zero byte, then UTF-16 units of a name, a zero unit, an extra text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/memory.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/frame/uiframe.h"

namespace {

constexpr WORD kFlagBits[] = {UI_ED_CUT, UI_ED_HALFSTEP, UI_ED_SIGNED, UI_ED_DECIMAL};
constexpr WCHAR kCanary = 0x5A5A;

HWND local_List() {
  static HWND list = CreateWindowExW(0, u"LISTBOX", u"", LBS_HASSTRINGS, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                     nullptr);
  return list;
}

void local_Number(const std::string& typed, WORD flags, DWORD decimals) {
  LONG value = 0;
  if (!uiEditGetFloatData(typed.c_str(), decimals, flags, &value)) return;
  if (decimals == 0 || decimals > 9) return;
  // An accepted number written as the edit shows it reads back unchanged.
  WCHAR* shown = nullptr;
  if (!uiCom_FloatNumtoStr(&shown, static_cast<int>(decimals), TRUE, 0x40, value) || shown == nullptr) std::abort();
  std::string again;
  for (const WCHAR* p = shown; *p != 0; ++p) again.push_back(static_cast<char>(*p));
  GlobalFree(shown);
  LONG back = 0;
  if (!uiEditGetFloatData(again.c_str(), decimals, static_cast<WORD>(flags & ~UI_ED_HALFSTEP), &back) || back != value)
    std::abort();
}

void local_Names(const std::u16string& name, const std::u16string& extra) {
  WCHAR title[UI_TITLE_CHARS + 2];
  title[UI_TITLE_CHARS + 1] = kCanary;
  if (uiDspCom_MakeTitle(nullptr, title, name.c_str(), UI_NONE, UI_NONE, extra.empty() ? nullptr : extra.c_str())) {
    if (std::char_traits<char16_t>::length(title) > static_cast<size_t>(UI_TITLE_CHARS)) std::abort();
  }
  if (title[UI_TITLE_CHARS + 1] != kCanary) std::abort();

  if (WCHAR* cut = uiLbCbCutStr(name.c_str()); cut != nullptr) {
    if (std::char_traits<char16_t>::length(cut) > name.size()) std::abort();
    GlobalFree(cut);
  }

  HWND list = local_List();
  if (list == nullptr) return;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  if (SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())) < 0) return;
  WCHAR line[UI_LBCB_DRAW_CHARS + 2];
  line[UI_LBCB_DRAW_CHARS + 1] = kCanary;
  const int n = uiLbCbReadDrawText(list, LB_GETTEXT, LB_GETTEXTLEN, 0, line);
  if (n < 0 || n > UI_LBCB_DRAW_CHARS || line[n] != 0 || line[UI_LBCB_DRAW_CHARS + 1] != kCanary) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  WORD flags = UI_ED_NUMERIC;
  for (size_t b = 0; b < std::size(kFlagBits); ++b)
    if ((data[0] & (1u << b)) != 0) flags = static_cast<WORD>(flags | kFlagBits[b]);
  const DWORD decimals = data[1] % 12;
  size_t at = 2;
  std::string typed;
  while (at < size && data[at] != 0) typed.push_back(static_cast<char>(data[at++]));
  ++at;
  local_Number(typed, flags, decimals);

  std::u16string name, extra;
  std::u16string* into = &name;
  for (; at + 1 < size; at += 2) {
    const char16_t unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
    if (unit == 0 && into == &name) {
      into = &extra;
      continue;
    }
    if (unit != 0) into->push_back(unit);
  }
  local_Names(name, extra);
  return 0;
}
