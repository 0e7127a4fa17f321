// Length texts of the user-defined papers and the size messages the
// document's user-defined size dialog shares.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "core/common/ordered_sprintf.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

constexpr int kCaption = 265;
constexpr UINT kValueMsg = 700;
constexpr UINT kWidthMsg = 379;
constexpr UINT kLengthMsg = 377;

int local_Box(HWND owner, HINSTANCE module, const std::u16string& text) {
  std::u16string caption;
  uiCom_LoadString(module, kCaption, &caption, 128);
  return MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
}

int local_StringBox(HWND owner, HINSTANCE module, UINT id) {
  std::u16string text;
  if (!uiCom_LoadString(module, id, &text, 256) || text.empty()) return -1;
  return local_Box(owner, module, text);
}

}  // namespace

LONG uiGetDefineValue(const WCHAR* text, WORD unit) {
  if (text == nullptr) return -1;
  const int decimals = unit == 1 ? 2 : 1;
  int64_t whole = 0;
  const WCHAR* p = text;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    whole = whole * 10 + (*p - u'0');
    // A value that no longer fits is malformed, however many digits follow.
    if (whole > INT32_MAX) return -1;
  }
  int64_t fraction = 0;
  int digits = 0;
  if (*p == u'.') {
    for (++p; *p >= u'0' && *p <= u'9'; ++p) {
      if (++digits > decimals) return -1;
      fraction = fraction * 10 + (*p - u'0');
    }
  }
  if (*p != 0) return -1;
  for (; digits < decimals; ++digits) fraction *= 10;
  const int64_t value = whole * (decimals == 2 ? 100 : 10) + fraction;
  if (value > INT32_MAX) return -1;
  return static_cast<LONG>(value);
}

void uiSetDefineValue(LONG value, WCHAR* out, WORD unit) {
  if (out == nullptr) return;
  if (value < 0) value = 0;
  if (unit == 1)
    OrderedSprintf(out, 16, u"%d.%s", static_cast<int>(value / 100),
                   std::u16string{static_cast<char16_t>(u'0' + value / 10 % 10),
                                  static_cast<char16_t>(u'0' + value % 10)}
                       .c_str());
  else
    OrderedSprintf(out, 16, u"%d.%d", static_cast<int>(value / 10), static_cast<int>(value % 10));
}

int uiDisplayDefineValueMessage(HWND owner, HINSTANCE module, UINT edgeNameId, LONG minimum, LONG maximum,
                                WORD unit) {
  std::u16string format, edge;
  if (!uiCom_LoadString(module, kValueMsg, &format, 256) || !uiCom_LoadString(module, edgeNameId, &edge, 128))
    return -1;
  WCHAR low[16] = {}, high[16] = {};
  uiSetDefineValue(minimum, low, unit);
  uiSetDefineValue(maximum, high, unit);
  WCHAR text[512] = {};
  OrderedSprintf(text, 512, format.c_str(), edge.c_str(), low, high);
  return local_Box(owner, module, text);
}

int uiDisplayDefineWidthMessage(HWND owner, HINSTANCE module) { return local_StringBox(owner, module, kWidthMsg); }
int uiDisplayDefineLengthMessage(HWND owner, HINSTANCE module) { return local_StringBox(owner, module, kLengthMsg); }
