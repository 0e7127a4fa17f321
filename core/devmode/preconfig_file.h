// The pre-configuration file: per-model defaults, enforced values and control
// visibility for some settings, and macros that switch groups of them on.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/base/wintypes.h"

struct Finfo;

// Entry flags.
inline constexpr WORD PRECFG_FLAG_DEFAULT = 1;
inline constexpr WORD PRECFG_FLAG_ENFORCED = 2;
inline constexpr WORD PRECFG_FLAG_HIDDEN = 4;
inline constexpr WORD PRECFG_FLAG_DIMMED = 8;
inline constexpr WORD PRECFG_FLAG_SHOWN = 16;

// Apply modes of PreConfig_SetAllDataToDDM.
inline constexpr WORD PRECFG_APPLY_ALL = 0;
inline constexpr WORD PRECFG_APPLY_ENFORCED = 1;

struct PreConfigEntry {
  WORD id;
  WORD reserved1;
  DWORD value;
  WORD flags;
  WORD reserved2;
};
static_assert(sizeof(PreConfigEntry) == 12);

struct PreConfigMacroEntry {
  WORD number;
  WORD reserved;
  DWORD value;
};
static_assert(sizeof(PreConfigMacroEntry) == 8);

// The opened file: entries in the reverse of the order in which they were read.
struct PreConfigHandle {
  WORD entryCount;
  WORD macroCount;
  PreConfigEntry* entries;
  PreConfigMacroEntry* macros;
};

// Rows of the built-in tables.
struct PreConfigNameRow {
  const char16_t* name;
  WORD id;
};
struct PreConfigValueRow {
  const char16_t* name;
  DWORD value;
};
struct PreConfigPair {
  DWORD fileValue;
  DWORD settingValue;
};
struct PreConfigConvRow {
  WORD id;
  std::span<const PreConfigPair> pairs;
};
struct PreConfigMacroRow {
  const char16_t* name;
  WORD number;
};
struct PreConfigMacroSetting {
  WORD number;
  WORD id;
  DWORD value;
  WORD flags;
};

std::span<const PreConfigNameRow> PreConfig_NameTable();
std::span<const PreConfigValueRow> PreConfig_ValueTable();
std::span<const PreConfigMacroRow> PreConfig_MacroTable();
std::span<const PreConfigConvRow> PreConfig_ConversionTable();
std::span<const PreConfigMacroSetting> PreConfig_MacroSettings();

// The file's path: the driver directory and the companion file's name with the
// text after its last point replaced by "cfg". Null when the companion name has
// no point or is not a plain file name. Newly allocated; release with free().
WCHAR* PreConfig_GetPreConfigFileName(Finfo* finfo);
WCHAR* PreConfig_MakeFileName(LPCWSTR driverDirectory, LPCWSTR companionName);

// The section the model reads: its own (blanks, "/" and "-" made "_") when the
// file has it, else "default". Newly allocated; release with free().
WCHAR* PreConfig_MakeModelSectionName(LPCWSTR modelName);

// Null when the file does not exist; else PreConfig_OpenFile with the built-in
// tables, after which the trace switch is read again.
PreConfigHandle* PreConfig_OpenFileEx(LPCWSTR modelName, LPCWSTR path);
PreConfigHandle* PreConfig_OpenFile(LPCWSTR modelName, LPCWSTR path, std::span<const PreConfigNameRow> names,
                                    std::span<const PreConfigValueRow> values,
                                    std::span<const PreConfigMacroRow> macros);
// The parser behind PreConfig_OpenFile, over a section already read.
PreConfigHandle* PreConfig_OpenFromSection(const WCHAR* sectionData, std::span<const PreConfigNameRow> names,
                                           std::span<const PreConfigValueRow> values,
                                           std::span<const PreConfigMacroRow> macros);
int PreConfig_CloseFile(PreConfigHandle* handle);
int PreConfig_CloseFileEx(PreConfigHandle* handle);

// Converts a file value: a value name (case-insensitive) or leading decimal digits.
bool PreConfig_ConvertValue(std::u16string_view text, std::span<const PreConfigValueRow> values, DWORD* out);

// 1 and the flags when a macro that is on (searched first) or an entry sets the ID.
int PreConfig_GetPropertyFlg(WORD id, const PreConfigHandle* handle, WORD* flags);
bool PreConfig_IsEnforcedProperty(WORD id, const PreConfigHandle* handle);

// The setting value the file gives the ID (a default or enforced entry), converted
// and stored by the value type into *value; 1 when stored.
int PreConfig_GetDefaultData(WORD id, const PreConfigHandle* handle, DWORD* value, WORD valueType);

// The converted setting value of an entry's file value, or false without a pair.
bool PreConfig_ConvertToSetting(WORD id, DWORD fileValue, DWORD* settingValue);

// Writes every accepted entry into the blocks (mode 0 default and enforced, mode
// 1 enforced only). The devmode must hold devmodeBytes bytes; settings outside
// them are skipped. 1, or 0 for a null handle.
int PreConfig_SetAllDataToDDM(const PreConfigHandle* handle, BYTE* devmode, std::size_t devmodeBytes,
                              BYTE* printerData, WORD mode);

// The text of a key in the model's section (or "default"), newly allocated, or null.
WCHAR* PreConfig_GetValueDirect(LPCWSTR modelName, LPCWSTR path, LPCWSTR key);
WCHAR* PreConfig_GetPrCfgVersionComment(LPCWSTR modelName, LPCWSTR path);
