// What a dialog could leave behind outside the devmode: every registry key
// and value (favourites, stamps, margins and printer data all live there)
// and every other file of the test's system root, as one comparable text.
// Header only, for the document tabs' tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/registry.h"

inline void zkDumpRegistryKey(HKEY parent, const std::u16string& path, std::map<std::string, std::string>* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    std::vector<WCHAR> name(ZK_REG_MAX_VALUE_NAME + 1);
    DWORD chars = static_cast<DWORD>(name.size()), type = 0, bytes = 0;
    if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(bytes);
    chars = static_cast<DWORD>(name.size());
    if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) break;
    (*out)[u16_to_utf8(path) + "|" + u16_to_utf8(std::u16string(name.data(), chars))] =
        std::to_string(type) + ":" + std::string(data.begin(), data.begin() + bytes);
  }
  std::vector<std::u16string> subs;
  for (DWORD i = 0;; ++i) {
    WCHAR name[ZK_REG_MAX_KEY_NAME + 1];
    DWORD chars = ZK_REG_MAX_KEY_NAME + 1;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subs.emplace_back(name, chars);
  }
  RegCloseKey(key);
  for (const auto& sub : subs) {
    const std::u16string child = path.empty() ? sub : path + u"\\" + sub;
    (*out)[u16_to_utf8(child)] = "key";
    zkDumpRegistryKey(parent, child, out);
  }
}

// The registry and the files of the system root (the registry's own database
// left out: its bytes move with every transaction, reads included).
inline std::map<std::string, std::string> zkStoreSnapshot(const std::string& root) {
  std::map<std::string, std::string> all;
  const std::pair<HKEY, const char*> hives[] = {{HKEY_LOCAL_MACHINE, "HKLM\\"}, {HKEY_CURRENT_USER, "HKCU\\"}};
  for (const auto& [hive, prefix] : hives) {
    std::map<std::string, std::string> one;
    zkDumpRegistryKey(hive, u"", &one);
    for (const auto& [k, v] : one) all[prefix + k] = v;
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    if (name.rfind("zekor-platform.db", 0) == 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    all["file " + e.path().string()] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

// The names of the entries that differ between two snapshots (added, gone or changed).
inline std::vector<std::string> zkStoreChanges(const std::map<std::string, std::string>& before,
                                               const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [k, v] : before) {
    const auto it = after.find(k);
    if (it == after.end() || it->second != v) changed.push_back(k);
  }
  for (const auto& [k, v] : after)
    if (before.find(k) == before.end()) changed.push_back(k);
  return changed;
}
