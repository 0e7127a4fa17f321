/*
 * Reads a model's section of the pre-configuration file into a handle of property and macro
 * entries, and answers which value and flags apply to a setting ID. Static tables drive the work:
 * names give the IDs and keys to look for, words give file values, and conversion pairs turn file
 * values into setting values. Entries keep the unconverted file value; conversion happens when a
 * value is asked for or applied. A macro that is on takes precedence over a file entry for the
 * same ID. The handle must be released with PreConfig_CloseFile, while file and section names are
 * released with std::free.
 */
#include "core/devmode/preconfig_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/preconfig_cfg.h"
#include "core/settings/cdm_value.h"

namespace {

// The name is the first part of a key, to which a property such as "default" is added. Each ID
// here also needs a row in kConversions, or its values are read but cannot be converted.
constexpr PreConfigNameRow kNames[] = {
    {u"Special1", 0x1421},
    {u"ColorMode", 0x010E},
    {u"JobType", 0x014E},
    {u"duplex", 0x0010},
    {u"banner", 0x014C},
    {u"staple", 0x0140},
    {u"punch", 0x0155},
    {u"fonttype", 0x0537},
    {u"font_subst", 0x0124},
    {u"AccountMode", 0x142B},
    {u"popup_admin", 0x142C},
    {u"popup_user", 0x142D},
    {u"Option_HiCapacityTray", 0x110A},
    {u"Option_SideTray", 0x100C},
    {u"Option_FoldedPaperTray", 0x1019},
    {u"Option_BookletTray", 0x101A},
    {u"Option_Interposer", 0x100E},
    {u"Punch_Hole", 0x110B},
    {u"Option_Duplex", 0x1007},
    {u"Option_OCT", 0x1002},
    {u"Option_HardDisk", 0x1003},
    {u"Option_MemorySelect", 0x1103},
    {u"Option_FaxKit", 0x101D},
    {u"Paper_Setting", 0x1104},
    {u"Paper_Switch_8K16K", 0x1106},
    {u"Option_Glossy", 0x101F},
    {u"Option_Exit2", 0x101E},
    {u"Option_PBExp", 0x1011},
    {u"Option_InTray", 0x1105},
    {u"Option_Finisher", 0x1107},
};
// Stops the build when a row is added or lost without adjusting the count; kConversions has the
// same guard.
static_assert(std::size(kNames) == 30);

// One vocabulary for all properties: a word means the same number wherever it appears, and nothing
// checks that it suits the property. "gray" and "on" both give 1.
constexpr PreConfigValueRow kValues[] = {
    {u"on", 1},           {u"off", 0},           {u"true", 1},
    {u"false", 0},        {u"auto_color", 0},    {u"gray", 1},
    {u"color", 2},        {u"hide", 0},          {u"dimout", 1},
    {u"show", 2},         {u"normal_print", 0},  {u"secure_print", 1},
    {u"sample_print", 2}, {u"box_print", 3},     {u"delay_print", 4},
    {u"hole2", 0},        {u"hole3", 1},         {u"ab13in_series", 0},
    {u"ab_series", 1},    {u"ab8k16k_series", 2}, {u"ab13in14in_series", 3},
    {u"inch_series", 4},  {u"trad", 0},          {u"simp", 1},
    {u"option0", 0},      {u"option1", 1},       {u"option2", 2},
    {u"option3", 3},      {u"option4", 4},       {u"option5", 5},
    {u"option6", 6},      {u"option7", 7},       {u"option8", 8},
    {u"option9", 9},      {u"LightFinisher", 1}, {u"FinisherA", 10},
    {u"FinisherB", 2},    {u"FinisherC", 3},     {u"FinisherD", 4},
};

// The number links a macro to its rows in kMacroSettings. 999 has no row there, so switching that
// macro on changes no setting.
constexpr PreConfigMacroRow kMacros[] = {
    {u"USE_SPECIAL1", 0},
    {u"MONOCOLOR_PRINT", 1},
    {u"SECURE_PRINT", 2},
    {u"LOG", 999},
};

// What a macro sets when it is on. The values are file values and pass through kConversions like
// those of the file, so each ID needs a row there as well.
constexpr PreConfigMacroSetting kMacroSettings[] = {
    {0, 0x1421, 1, PRECFG_FLAG_ENFORCED | PRECFG_FLAG_SHOWN},
    {1, 0x010E, 1, PRECFG_FLAG_ENFORCED | PRECFG_FLAG_DIMMED},
    {1, 0x1021, 0, PRECFG_FLAG_ENFORCED},
    {2, 0x014E, 1, PRECFG_FLAG_ENFORCED | PRECFG_FLAG_DIMMED},
    {2, 0x1003, 1, PRECFG_FLAG_ENFORCED},
};

// Pairs of file value and setting value. A file value that is not listed is refused, so even the
// tables that map numbers to themselves serve as range checks.
constexpr PreConfigPair kBoolean[] = {{1, 1}, {0, 0}};
constexpr PreConfigPair kOffOn[] = {{0, 0}, {1, 1}};
constexpr PreConfigPair kColorMode[] = {{0, 0}, {2, 2}, {1, 1}};
constexpr PreConfigPair kSame0to2[] = {{0, 0}, {1, 1}, {2, 2}};
constexpr PreConfigPair kSame0to3[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
constexpr PreConfigPair kSame0to4[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
constexpr PreConfigPair kSame0to5[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
constexpr PreConfigPair kSame0to9[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                       {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}};
constexpr PreConfigPair kDuplex[] = {{0, 1}, {1, 2}, {2, 3}};
// Not an identity table: 9 and 10 change places, and the others stay the same.
constexpr PreConfigPair kStaple[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},  {5, 5},
                                     {6, 6}, {7, 7}, {8, 8}, {9, 10}, {10, 9}, {11, 11}};
// Reverses the order: 0 becomes 2, 2 becomes 0, and 1 stays.
constexpr PreConfigPair kFontSubst[] = {{0, 2}, {1, 1}, {2, 0}};
constexpr PreConfigPair kFinisher[] = {{0, 0}, {1, 1}, {10, 10}, {2, 2}, {3, 3}, {4, 4}};

// Holds the 30 IDs of the name table and 0x1021, which is set by a macro and has no name in the
// file.
constexpr PreConfigConvRow kConversions[] = {
    {0x1421, kBoolean},  {0x010E, kColorMode}, {0x014E, kSame0to4},  {0x0010, kDuplex},
    {0x014C, kSame0to2}, {0x0140, kStaple},    {0x0155, kSame0to5},  {0x0537, kBoolean},
    {0x0124, kFontSubst}, {0x142B, kOffOn},    {0x142C, kOffOn},     {0x142D, kOffOn},
    {0x110A, kSame0to5}, {0x100C, kBoolean},   {0x1019, kBoolean},   {0x101A, kBoolean},
    {0x100E, kBoolean},  {0x110B, kSame0to3},  {0x1007, kBoolean},   {0x1002, kBoolean},
    {0x1003, kBoolean},  {0x1103, kSame0to9},  {0x101D, kBoolean},   {0x1104, kSame0to4},
    {0x1106, kOffOn},    {0x101F, kBoolean},   {0x101E, kBoolean},   {0x1011, kBoolean},
    {0x1105, kSame0to5}, {0x1107, kFinisher},  {0x1021, kBoolean},
};
static_assert(std::size(kConversions) == 31);

// Builds the text to search for: "duplex" with "enforced" gives "duplex.enforced=", and a macro
// name with no property gives "LOG=".
std::u16string local_Key(std::u16string_view name, std::u16string_view property) {
  std::u16string key(name);
  if (!property.empty()) {
    key += u'.';
    key += property;
  }
  key += u'=';
  return key;
}

// The first occurrence of the key's value, converted; false when absent or not a value.
bool local_ReadValue(const WCHAR* section, const std::u16string& key, std::span<const PreConfigValueRow> values,
                     DWORD* out) {
  // The text is owned here and freed after the conversion; `view` refers to it and must not be
  // used later.
  WCHAR* text = nullptr;
  if (CFG_GetCfgValueString(1, TRUE, section, key.c_str(), &text) == 0) return false;
  std::u16string_view view(text);
  const bool ok = PreConfig_ConvertValue(view, values, out);
  CFG_FreeValue(text);
  return ok;
}

}  // namespace

// This and the next four functions hand out views of static tables, which stay valid for the whole
// run and are not to be freed.
std::span<const PreConfigNameRow> PreConfig_NameTable() { return kNames; }
std::span<const PreConfigValueRow> PreConfig_ValueTable() { return kValues; }
std::span<const PreConfigMacroRow> PreConfig_MacroTable() { return kMacros; }
std::span<const PreConfigConvRow> PreConfig_ConversionTable() { return kConversions; }
std::span<const PreConfigMacroSetting> PreConfig_MacroSettings() { return kMacroSettings; }

// Puts the companion's name, with its extension replaced by "cfg", into the driver directory:
// "C:\drv" and "model.dat" give "C:\drv\model.cfg". Null means a missing or unusable name, a path
// that is too long, or no memory; otherwise the caller releases the result with std::free.
WCHAR* PreConfig_MakeFileName(LPCWSTR driverDirectory, LPCWSTR companionName) {
  if (driverDirectory == nullptr || companionName == nullptr) return nullptr;
  const std::u16string_view dir(driverDirectory);
  const std::u16string_view name(companionName);
  // The companion name comes from the device description: a plain file name only,
  // so that the file cannot be looked for outside the driver directory.
  if (name.empty() || name.find_first_of(u"\\/:") != std::u16string_view::npos || name == u"." || name == u"..")
    return nullptr;
  // The last dot counts, so "a.b.dat" becomes "a.b.cfg"; a name without a dot is refused.
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return nullptr;
  std::u16string path(dir);
  // Adds a separator unless the directory already ends in one; an empty directory gets none, so
  // the path stays relative.
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += name.substr(0, dot + 1);
  path += u"cfg";
  // A path of exactly MAX_PATH characters is refused too, because the terminator needs a place.
  if (path.size() >= MAX_PATH) return nullptr;
  // The extra zeroed element is the terminator.
  auto* out = static_cast<WCHAR*>(std::calloc(path.size() + 1, sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, path.data(), path.size() * sizeof(WCHAR));
  return out;
}

// Replaces blanks, slashes and hyphens with underscores: "AB 12/3-X" becomes "AB_12_3_X". The
// caller releases the result with std::free.
WCHAR* PreConfig_MakeModelSectionName(LPCWSTR modelName) {
  if (modelName == nullptr) return nullptr;
  std::u16string name(modelName);
  for (char16_t& c : name)
    if (c == u' ' || c == u'/' || c == u'-') c = u'_';
  auto* out = static_cast<WCHAR*>(std::calloc(name.size() + 1, sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  return out;
}

// Words are tried before digits and must match the whole text, ignoring case. "Option3" and "3"
// therefore both give 3. *out is left alone on failure.
bool PreConfig_ConvertValue(std::u16string_view text, std::span<const PreConfigValueRow> values, DWORD* out) {
  for (const PreConfigValueRow& row : values) {
    if (cfg_EqualNoCase(text, row.name)) {
      *out = row.value;
      return true;
    }
  }
  // Leading decimal digits; a value too large for 32 bits is no value.
  std::size_t i = 0;
  unsigned long long v = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    v = v * 10 + static_cast<unsigned>(text[i] - u'0');
    // Checked at each digit, so `v` is at most 32 bits wide before the next multiplication and
    // cannot overflow its 64 bits.
    if (v > 0xFFFFFFFFull) return false;
    ++i;
  }
  // Text that is neither a known word nor starts with a digit has no value.
  if (i == 0) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// Looks up each table name in the section, so names the tables do not know are ignored. The result
// is null for a missing section or lack of memory; a section without known keys still gives a
// handle, with zero entries.
PreConfigHandle* PreConfig_OpenFromSection(const WCHAR* sectionData, std::span<const PreConfigNameRow> names,
                                           std::span<const PreConfigValueRow> values,
                                           std::span<const PreConfigMacroRow> macros) {
  if (sectionData == nullptr) return nullptr;
  std::vector<PreConfigEntry> entries;
  std::vector<PreConfigMacroEntry> macroEntries;

  for (const PreConfigNameRow& row : names) {
    PreConfigEntry e{};
    e.id = row.id;
    DWORD v = 0;
    // An enforced value hides the default. The default is read when the enforced key is absent,
    // and also when its text cannot be converted.
    if (local_ReadValue(sectionData, local_Key(row.name, u"enforced"), values, &v)) {
      e.value = v;
      e.flags |= PRECFG_FLAG_ENFORCED;
    } else if (local_ReadValue(sectionData, local_Key(row.name, u"default"), values, &v)) {
      e.value = v;
      e.flags |= PRECFG_FLAG_DEFAULT;
    }
    // The display state is independent of the value. An entry with nothing else keeps value 0 but
    // carries neither the default nor the enforced flag, so that 0 is not taken for a setting.
    if (local_ReadValue(sectionData, local_Key(row.name, u"display"), values, &v)) {
      if (v == 0) e.flags |= PRECFG_FLAG_HIDDEN;
      else if (v == 1) e.flags |= PRECFG_FLAG_DIMMED;
      else if (v == 2) e.flags |= PRECFG_FLAG_SHOWN;
    }
    if (e.flags != 0) entries.push_back(e);
  }
  for (const PreConfigMacroRow& row : macros) {
    DWORD v = 0;
    // Kept with any readable value; the functions that use macros treat just the value 1 as on.
    if (local_ReadValue(sectionData, local_Key(row.name, u""), values, &v)) {
      PreConfigMacroEntry m{};
      m.number = row.number;
      m.value = v;
      macroEntries.push_back(m);
    }
  }

  // Zeroed memory leaves both array pointers null, which lets PreConfig_CloseFile clean up a
  // handle that is only partly built.
  auto* handle = static_cast<PreConfigHandle*>(std::calloc(1, sizeof(PreConfigHandle)));
  if (handle == nullptr) return nullptr;
  handle->entryCount = static_cast<WORD>(entries.size());
  handle->macroCount = static_cast<WORD>(macroEntries.size());
  // One spare element avoids a request for zero bytes, so null here means failure even without
  // entries.
  handle->entries = static_cast<PreConfigEntry*>(std::calloc(entries.size() + 1, sizeof(PreConfigEntry)));
  handle->macros = static_cast<PreConfigMacroEntry*>(std::calloc(macroEntries.size() + 1, sizeof(PreConfigMacroEntry)));
  if (handle->entries == nullptr || handle->macros == nullptr) {
    PreConfig_CloseFile(handle);
    return nullptr;
  }
  // The handle keeps the entries in the reverse of the reading order.
  for (std::size_t i = 0; i < entries.size(); ++i) handle->entries[i] = entries[entries.size() - 1 - i];
  for (std::size_t i = 0; i < macroEntries.size(); ++i) handle->macros[i] = macroEntries[macroEntries.size() - 1 - i];
  return handle;
}

// Accepts null and partly built handles, and returns 1 in each case.
int PreConfig_CloseFile(PreConfigHandle* handle) {
  if (handle != nullptr) {
    std::free(handle->entries);
    std::free(handle->macros);
    std::free(handle);
  }
  return 1;
}

int PreConfig_CloseFileEx(PreConfigHandle* handle) { return PreConfig_CloseFile(handle); }

namespace {

// The entry that sets the ID: a fixed setting of a macro that is on, else a file entry.
bool local_FindEntry(WORD id, const PreConfigHandle* handle, DWORD* value, WORD* flags) {
  if (handle == nullptr) return false;
  for (WORD i = 0; i < handle->macroCount; ++i) {
    const PreConfigMacroEntry& m = handle->macros[i];
    if (m.value != 1) continue;
    for (const PreConfigMacroSetting& s : kMacroSettings) {
      if (s.number == m.number && s.id == id) {
        *value = s.value;
        *flags = s.flags;
        return true;
      }
    }
  }
  for (WORD i = 0; i < handle->entryCount; ++i) {
    if (handle->entries[i].id == id) {
      *value = handle->entries[i].value;
      *flags = handle->entries[i].flags;
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns 1 and the flags when a macro or the file mentions the ID; otherwise returns 0 and leaves
// *flags unchanged.
int PreConfig_GetPropertyFlg(WORD id, const PreConfigHandle* handle, WORD* flags) {
  DWORD value = 0;
  WORD f = 0;
  if (flags == nullptr || !local_FindEntry(id, handle, &value, &f)) return 0;
  *flags = f;
  return 1;
}

// An ID that is not mentioned, or a null handle, counts as not enforced.
bool PreConfig_IsEnforcedProperty(WORD id, const PreConfigHandle* handle) {
  WORD flags = 0;
  return PreConfig_GetPropertyFlg(id, handle, &flags) == 1 && (flags & PRECFG_FLAG_ENFORCED) != 0;
}

// False means that the ID has no row or the value no pair; *settingValue is then unchanged.
bool PreConfig_ConvertToSetting(WORD id, DWORD fileValue, DWORD* settingValue) {
  for (const PreConfigConvRow& row : kConversions) {
    if (row.id != id) continue;
    for (const PreConfigPair& p : row.pairs) {
      if (p.fileValue == fileValue) {
        *settingValue = p.settingValue;
        return true;
      }
    }
    // The first row with the ID decides, so a value missing from its pairs ends the search.
    return false;
  }
  return false;
}

// Finds the entry, converts its value and stores it in the given type; 0 means there is nothing to
// use. Both default and enforced values qualify, whether from the file or from a macro.
int PreConfig_GetDefaultData(WORD id, const PreConfigHandle* handle, DWORD* value, WORD valueType) {
  DWORD fileValue = 0;
  WORD flags = 0;
  if (value == nullptr || !local_FindEntry(id, handle, &fileValue, &flags)) return 0;
  // Refuses entries that merely give a display state, whose value was never read from the file.
  if ((flags & (PRECFG_FLAG_DEFAULT | PRECFG_FLAG_ENFORCED)) == 0) return 0;
  DWORD setting = 0;
  if (!PreConfig_ConvertToSetting(id, fileValue, &setting)) return 0;
  // The tables hold numbers, which cannot fill a string or a font.
  if (valueType == CDM_TYPE_STRING || valueType == CDM_TYPE_LOGFONT) return 0;
  return cdmSetData(valueType, value, &setting);
}
