#include "core/common/preconfig_cfg.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/profile.h"

namespace {

// The largest section or name list read, in characters.
constexpr DWORD kMaxListChars = 1u << 22;

// Calls a profile list reader with a growing buffer until the list is not cut.
template <typename Reader>
bool local_ReadList(Reader reader, std::vector<WCHAR>* out) {
  for (DWORD size = 4096; size <= kMaxListChars; size *= 2) {
    out->assign(size, 0);
    SetLastError(ERROR_SUCCESS);
    const DWORD n = reader(out->data(), size);
    // An empty answer with an error set is a file that could not be read.
    if (n == 0 && GetLastError() != ERROR_SUCCESS) return false;
    if (n + 2 < size) {
      out->resize(n + 2);
      (*out)[n] = 0;
      (*out)[n + 1] = 0;
      return true;
    }
  }
  return false;
}

char16_t local_Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

std::size_t local_Length(const WCHAR* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

WCHAR* local_Dup(std::u16string_view text) {
  auto* out = static_cast<WCHAR*>(std::calloc(text.size() + 1, sizeof(WCHAR)));
  if (out != nullptr && !text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

}  // namespace

WCHAR* CFG_GetSectionData(LPCWSTR path, LPCWSTR section) {
  if (path == nullptr || section == nullptr) return nullptr;
  std::vector<WCHAR> list;
  if (!local_ReadList([&](WCHAR* buf, DWORD size) { return GetPrivateProfileSectionW(section, buf, size, path); },
                      &list))
    return nullptr;
  auto* out = static_cast<WCHAR*>(std::calloc(list.size(), sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, list.data(), list.size() * sizeof(WCHAR));
  return out;
}

BOOL CFG_IsExistTargetSection(LPCWSTR path, LPCWSTR section) {
  if (path == nullptr || section == nullptr) return FALSE;
  std::vector<WCHAR> names;
  if (!local_ReadList([&](WCHAR* buf, DWORD size) { return GetPrivateProfileSectionNamesW(buf, size, path); },
                      &names))
    return FALSE;
  const std::u16string_view wanted(section);
  for (const WCHAR* p = names.data(); *p != 0;) {
    const std::u16string_view name(p);
    if (u16_ieq(name, wanted)) return TRUE;
    p += name.size() + 1;
  }
  return FALSE;
}

bool cfg_EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (local_Fold(a[i]) != local_Fold(b[i])) return false;
  return true;
}

bool cfg_StartsNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && cfg_EqualNoCase(text.substr(0, prefix.size()), prefix);
}

void CFG_FreeSectionData(WCHAR* sectionData) { std::free(sectionData); }

void CFG_FreeValue(WCHAR* value) { std::free(value); }

WCHAR* CFG_MakeSectionData(std::u16string_view lines) {
  // Every line keeps its own terminator, and one more ends the list.
  auto* out = static_cast<WCHAR*>(std::calloc(lines.size() + 2, sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  if (!lines.empty()) std::memcpy(out, lines.data(), lines.size() * sizeof(WCHAR));
  // An empty trailing line would end the list early; lines holds no empty line
  // at its end by construction of the callers, but collapse doubled separators.
  std::size_t w = 0;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (out[r] == 0 && (w == 0 || out[w - 1] == 0)) continue;
    out[w++] = out[r];
  }
  if (w > 0 && out[w - 1] != 0) out[w++] = 0;
  out[w] = 0;
  return out;
}

int CFG_GetCfgValueString(int firstLine, BOOL firstOnly, const WCHAR* sectionData, LPCWSTR key,
                          WCHAR** valueOut) {
  if (sectionData == nullptr || key == nullptr || valueOut == nullptr) return 0;
  if (*valueOut != nullptr) return 0;
  const std::u16string_view keyView(key, local_Length(key));
  if (keyView.empty()) return 0;

  int found = 0;
  std::u16string_view value;
  int line = 1;
  for (const WCHAR* p = sectionData; *p != 0; ++line) {
    const std::size_t len = local_Length(p);
    const std::u16string_view text(p, len);
    p += len + 1;
    if (line < firstLine) continue;
    if (text.size() <= keyView.size() || !cfg_StartsNoCase(text, keyView)) continue;
    found = line;
    value = text.substr(keyView.size());
    if (firstOnly) break;
  }
  if (found == 0) return 0;
  if (value.size() > CFG_VALUE_MAX_CHARS) value = value.substr(0, CFG_VALUE_MAX_CHARS);
  *valueOut = local_Dup(value);
  return *valueOut != nullptr ? found : 0;
}
