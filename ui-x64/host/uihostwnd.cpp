#include "ui-x64/host/uihostwnd.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/common/qzlib_module.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/registry.h"
#include "platform/system/resource.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"

namespace {

constexpr const WCHAR* kBuiltinTitles[] = {
    u"印刷設定", u"Printing Preferences", u"打印首选项", u"列印喜好設定", u"인쇄 기본 설정",
    u"Voorkeursinstellingen", u"Options d'impression", u"Druckeinstellungen", u"Preferenze stampa",
    u"Preferências de impressão", u"Preferencias de impresión", u"utskriftsinställningar",
    u"Utskriftsinnstillinger", u"Udskriftsindstillinger", u"Tulostusmääritykset", u"Настройка печати",
    u"Preferencje drukowania", u"nyomtatási beállításai", u"Preferinţe imprimare", u"Předvolby tisku",
    u"Προτιμήσεις εκτύπωσης", u"Yazdırma Tercihleri", u"تفضيلات الطباعة", u"העדפות הדפסה",
    u"Nyomtatási beállítások", u"Préférences de l'impression", u"Utskriftsinställningar för",
    u"utskriftsinnstillinger",
};
static_assert(std::size(kBuiltinTitles) == 28);

constexpr int kTitleChars = 260;
constexpr DWORD kUserDefaultOrPrinterSheet = 0x10;

std::u16string_view view(LPCWSTR s) { return s != nullptr ? std::u16string_view(s) : std::u16string_view(); }

std::u16string baseName(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  std::u16string_view file = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of(u'.');
  return std::u16string(dot == std::u16string_view::npos ? file : file.substr(0, dot));
}

}  // namespace

BOOL osVer_VerifyVersion(DWORD major, DWORD minor) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return FALSE;
  return (info.dwMajorVersion > major || (info.dwMajorVersion == major && info.dwMinorVersion >= minor)) ? TRUE : FALSE;
}
BOOL osVer_IsXPOrLater() { return osVer_VerifyVersion(5, 1); }
BOOL osVer_IsVistaOrLater() { return osVer_VerifyVersion(6, 0); }
BOOL osVer_IsWin8OrLater() { return osVer_VerifyVersion(6, 2); }

const WCHAR* const* uiHostWnd_BuiltinTitles(int* count) {
  if (count != nullptr) *count = static_cast<int>(std::size(kBuiltinTitles));
  return kBuiltinTitles;
}

BOOL uiHostWnd_MatchTitle(LPCWSTR title, LPCWSTR pattern, LPCWSTR printerName) {
  const std::u16string_view t = view(title), p = view(pattern), printer = view(printerName);
  if (p.empty()) return FALSE;
  const std::size_t first = t.find(p);
  if (first == std::u16string_view::npos) return FALSE;
  if (printer.find(p) == std::u16string_view::npos) return TRUE;
  return t.find(p, first + p.size()) != std::u16string_view::npos ? TRUE : FALSE;
}

BOOL uiHostWnd_GetMUILangID(LPWSTR text, DWORD size) {
  if (text == nullptr || size == 0) return FALSE;
  text[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0, bytes = size * sizeof(WCHAR);
  const LSTATUS rc = RegQueryValueExW(key, u"MultiUILanguageID", nullptr, &type, reinterpret_cast<LPBYTE>(text), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) {
    text[0] = 0;
    return FALSE;
  }
  text[size - 1] = 0;
  return text[0] != 0;
}

int uiHostWnd_LoadPrintUIString(LPWSTR text, int size) {
  if (text == nullptr || size <= 0) return 0;
  WCHAR lang[kTitleChars + 1] = {};
  WCHAR file[MAX_PATH + 32] = {};
  WCHAR dir[MAX_PATH] = {};
  if (uiHostWnd_GetMUILangID(lang, kTitleChars)) {
    std::string narrow(lang, lang + u16_nlen(lang, kTitleChars));
    const unsigned long id = std::strtoul(narrow.c_str(), nullptr, 16);
    GetWindowsDirectoryW(dir, MAX_PATH);
    WCHAR folder[MAX_PATH + 32] = {};
    wnsprintfW(folder, MAX_PATH + 32, u"%s\\MUI\\Fallback\\%04x\\", dir, static_cast<unsigned>(id & 0xFFFF));
    wnsprintfW(file, MAX_PATH + 32, u"%sprintui.dll.mui", folder);
  } else {
    GetSystemDirectoryW(dir, MAX_PATH);
    wnsprintfW(file, MAX_PATH + 32, u"%s\\printui.dll", dir);
  }
  // The file only holds strings to read: no code of it is run.
  HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return 0;
  WCHAR title[kTitleChars + 1] = {};
  const int n = LoadStringW(reinterpret_cast<HINSTANCE>(module), UIHOST_PRINTUI_STRING, title, kTitleChars + 1);
  FreeLibrary(module);
  if (n <= 0) return 0;
  u16_copy(text, static_cast<std::size_t>(size), std::u16string_view(title, u16_nlen(title, kTitleChars)));
  return static_cast<int>(u16_nlen(text, static_cast<std::size_t>(size)));
}

int uiHostWnd_Check(HWND window, LPCWSTR printerName, DWORD sheetMode) {
  WCHAR title[kTitleChars + 1] = {};
  HWND top = window;
  HWND lastWithParent = nullptr;
  for (HWND cur = window; cur != nullptr;) {
    HWND parent = GetParent(cur);
    if (parent == nullptr) {
      top = cur;
      break;
    }
    lastWithParent = cur;
    cur = parent;
  }
  if (lastWithParent != nullptr) GetWindowTextW(lastWithParent, title, kTitleChars + 1);

  if (!osVer_IsXPOrLater()) {
    if (window == nullptr) return UIHOST_NOT_CHECKED;
    WCHAR path[MAX_PATH] = {};
    auto instance = reinterpret_cast<HMODULE>(GetWindowLongPtrW(top, GWLP_HINSTANCE));
    GetModuleFileNameW(instance, path, MAX_PATH);
    if (baseName(view(path)) != u"SHELL32") return UIHOST_NOT_CHECKED;
  } else if ((sheetMode & kUserDefaultOrPrinterSheet) == 0) {
    return UIHOST_NOT_CHECKED;
  }

  WCHAR own[kTitleChars + 1] = {};
  if (HINSTANCE res = resource_get_hInstance(); res != nullptr && LoadStringW(res, UIHOST_TITLE_STRING, own, kTitleChars + 1) > 0 &&
                                                uiHostWnd_MatchTitle(title, own, printerName))
    return UIHOST_OWN_TITLE;
  for (const WCHAR* builtin : kBuiltinTitles)
    if (uiHostWnd_MatchTitle(title, builtin, printerName)) return UIHOST_BUILTIN_TITLE;
  WCHAR printui[kTitleChars + 1] = {};
  if (uiHostWnd_LoadPrintUIString(printui, kTitleChars + 1) > 0 && uiHostWnd_MatchTitle(title, printui, printerName))
    return UIHOST_PRINTUI_TITLE;
  return UIHOST_NO_MATCH;
}
