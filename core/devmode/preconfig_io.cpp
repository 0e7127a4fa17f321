// The file side of the pre-configuration and extension-table readers: the
// model's section of the file, the file test and the path of the file.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/preconfig_cfg.h"
#include "core/devmode/cdm_services.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/profile.h"

namespace {

bool local_FileExists(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

WCHAR* local_Dup(std::u16string_view text) {
  auto* out = static_cast<WCHAR*>(std::calloc(text.size() + 1, sizeof(WCHAR)));
  if (out != nullptr && !text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

// The model's own section when the file has it, else "default".
std::u16string local_SectionFor(LPCWSTR modelName, LPCWSTR path) {
  WCHAR* section = PreConfig_MakeModelSectionName(modelName);
  std::u16string name = section != nullptr ? std::u16string(section) : std::u16string();
  std::free(section);
  if (!name.empty() && CFG_IsExistTargetSection(path, name.c_str())) return name;
  return u"default";
}

}  // namespace

PreConfigHandle* PreConfig_OpenFile(LPCWSTR modelName, LPCWSTR path, std::span<const PreConfigNameRow> names,
                                    std::span<const PreConfigValueRow> values,
                                    std::span<const PreConfigMacroRow> macros) {
  if (modelName == nullptr || path == nullptr || names.empty() || values.empty() || macros.empty()) return nullptr;
  const std::u16string section = local_SectionFor(modelName, path);
  WCHAR* data = CFG_GetSectionData(path, section.c_str());
  if (data == nullptr) return nullptr;
  PreConfigHandle* handle = PreConfig_OpenFromSection(data, names, values, macros);
  CFG_FreeSectionData(data);
  return handle;
}

PreConfigHandle* PreConfig_OpenFileEx(LPCWSTR modelName, LPCWSTR path) {
  if (path == nullptr || !local_FileExists(path)) return nullptr;
  PreConfigHandle* handle =
      PreConfig_OpenFile(modelName, path, PreConfig_NameTable(), PreConfig_ValueTable(), PreConfig_MacroTable());
  cdm_RefreshTraceSwitch();
  return handle;
}

WCHAR* PreConfig_GetValueDirect(LPCWSTR modelName, LPCWSTR path, LPCWSTR key) {
  if (modelName == nullptr || path == nullptr || key == nullptr) return nullptr;
  const std::u16string section = local_SectionFor(modelName, path);
  std::vector<WCHAR> buf(1024, 0);
  const DWORD n = GetPrivateProfileStringW(section.c_str(), key, u"", buf.data(), static_cast<DWORD>(buf.size()), path);
  if (n == 0) return nullptr;
  return local_Dup(std::u16string_view(buf.data(), n));
}

WCHAR* PreConfig_GetPrCfgVersionComment(LPCWSTR modelName, LPCWSTR path) {
  return PreConfig_GetValueDirect(modelName, path, u"COMMENT");
}

WCHAR* PreConfig_GetPreConfigFileName(Finfo* finfo) {
  WCHAR* companion = cdm_FinfoCompanionName(finfo);
  if (companion == nullptr) return nullptr;
  WCHAR directory[MAX_PATH] = {};
  WCHAR* path = nullptr;
  if (cdm_GetDriverDirectory(directory, MAX_PATH) == 1) path = PreConfig_MakeFileName(directory, companion);
  std::free(companion);
  return path;
}

DmeHandle* DMETbl_CreateDmeHandle(LPCWSTR path, int section) {
  if (path == nullptr || !local_FileExists(path)) return nullptr;
  WCHAR name[32] = {};
  wsprintfW(name, u"%s,%d", u"DME", section);
  WCHAR* data = CFG_IsExistTargetSection(path, name) ? CFG_GetSectionData(path, name) : nullptr;
  // A section that exists but cannot be read counts as missing.
  DmeHandle* handle = DMETbl_CreateFromSection(data);
  CFG_FreeSectionData(data);
  return handle;
}
