/*
 * Turns the text of a pre-configuration section into conversion and merge rules, and applies them
 * to devmode values and field bits. DMETbl_CreateFromSection fills each feature from kFeatures,
 * then lays the section's properties, the optional Windows table and the conversion keys over it,
 * in that order. The conversion and query functions take the finished handle as const, and
 * dme_ConvertDevmode writes only to the caller's devmode. The caller releases the handle with
 * DMETbl_DestroyDmeHandle.
 */
#include "core/devmode/dme_table.h"

#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "core/common/preconfig_cfg.h"
#include "core/common/qzlib_util.h"
#include "core/devmode/kvtdevmode.h"

namespace {

// The name is the part of a section key after the feature and the dot; the value is the internal
// value, or for "fields" the DM_ bit.
struct NameValue {
  const char16_t* name;
  DWORD value;
};

constexpr NameValue kFieldNames[] = {
    {u"ORIENTATION", DM_ORIENTATION},     {u"PAPERSIZE", DM_PAPERSIZE},     {u"PAPERLENGTH", DM_PAPERLENGTH},
    {u"PAPERWIDTH", DM_PAPERWIDTH},       {u"SCALE", DM_SCALE},             {u"COPIES", DM_COPIES},
    {u"DEFAULTSOURCE", DM_DEFAULTSOURCE}, {u"PRINTQUALITY", DM_PRINTQUALITY}, {u"COLOR", DM_COLOR},
    {u"DUPLEX", DM_DUPLEX},               {u"YRESOLUTION", DM_YRESOLUTION}, {u"TTOPTION", DM_TTOPTION},
    {u"COLLATE", DM_COLLATE},             {u"FORMNAME", DM_FORMNAME},       {u"ICMMETHOD", DM_ICMMETHOD},
    {u"ICMINTENT", DM_ICMINTENT},         {u"MEDIATYPE", DM_MEDIATYPE},     {u"DITHERTYPE", DM_DITHERTYPE},
};
static_assert(std::size(kFieldNames) == 18);

constexpr NameValue kCollateNames[] = {{u"COLLATE_TRUE", 1}, {u"COLLATE_FALSE", 0}};

constexpr NameValue kBinNames[] = {
    {u"AUTO", 7},           {u"TRAY1", 1},          {u"TRAY2", 3},           {u"TRAY3", 2},
    {u"TRAY4", 257},        {u"PRINTER", 259},      {u"MANUAL", 4},          {u"MANUAL_CONFIRM", 260},
    {u"LARGECAPACITY", 11}, {u"LARGECAPACITY2", 268}, {u"TRAY3_LARGE", 261}, {u"TRAY4_LARGE", 262},
    {u"INTERPORSER", 264},  {u"TRAY2-1", 265},      {u"TRAY2-2", 266},       {u"TRAY2-3", 267},
    {u"TRAY1_LCASSETTE", 269}, {u"TRAY2_LCASSETTE", 270}, {u"TRAY1_LARGE", 272}, {u"TRAY2_LARGE", 271},
};
static_assert(std::size(kBinNames) == 20);

constexpr NameValue kMediaNames[] = {
    {u"PAPER_NORMAL", 0},   {u"PAPER_THICK", 1},    {u"PAPER_SUPERTHICK", 2}, {u"PAPER_OHP", 3},
    {u"PAPER_DEFINE1", 13}, {u"PAPER_DEFINE2", 14}, {u"PAPER_DEFINE3", 15},   {u"PAPER_DEFINE4", 16},
    {u"PAPER_DEFINE5", 17},
};
static_assert(std::size(kMediaNames) == 9);

struct Pair {
  DWORD internalValue;
  DWORD externalValue;
};

// One internal value may stand for several external ones: 14, 8 and 9 all lead to 1. Order matters
// for the way back, where the first pair of an internal value is taken if none maps it to itself.
constexpr Pair kBinWindows[] = {
    {7, 7},       {1, 14},      {1, 8},       {1, 9},       {3, 3},       {2, 2},       {257, 257},
    {259, 259},   {4, 4},       {4, 5},       {4, 6},       {4, 11},      {4, 10},      {260, 260},
    {11, 11},     {268, 268},   {261, 261},   {262, 262},   {264, 264},   {265, 265},   {266, 266},
    {267, 267},   {269, 269},   {270, 270},   {272, 272},   {271, 271},
};
static_assert(std::size(kBinWindows) == 26);

// External 2 occurs twice, under internal 2 and 3; dme_ConvertToInternalValue settles on 3,
// because it prefers pairs whose two sides differ.
constexpr Pair kMediaWindows[] = {{0, 1}, {1, 3}, {2, 2}, {3, 2}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}};

// The starting state of one feature. The accepted bits say which properties the section may
// change; a property outside them holds 0xFFFF.
struct FeatureDef {
  const char16_t* name;
  WORD ddmId;
  WORD accepted;
  WORD merge, defaultValue, mode, windowsValue;
  std::span<const NameValue> names;
  bool identityEntries;  // entries {v, v}; else {v, 0}
  std::span<const Pair> windows;
};

// The rows are indexed by the DME_FEATURE_ constants, so their order must follow that numbering.
constexpr FeatureDef kFeatures[DME_FEATURE_COUNT] = {
    {u"fields", 0x0006, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, kFieldNames, false, {}},
    {u"collate", 0x0012, DME_PROP_MERGE | DME_PROP_DEFAULT, 1, 0, 0xFFFF, 0xFFFF, kCollateNames, true, {}},
    {u"resolution", 0x000E, DME_PROP_MERGE | DME_PROP_MODE | DME_PROP_DEFAULT, 1, 0, 0, 0xFFFF, {}, true, {}},
    {u"bin", 0x000D, DME_PROP_MERGE | DME_PROP_DEFAULT | DME_PROP_WINDOWSVALUE, 1, 0, 0xFFFF, 0, kBinNames, true,
     kBinWindows},
    {u"media", 0x0018, DME_PROP_MERGE | DME_PROP_DEFAULT | DME_PROP_WINDOWSVALUE, 0, 0, 0xFFFF, 0, kMediaNames, true,
     kMediaWindows},
    {u"color", 0x000F, DME_PROP_MODE, 0xFFFF, 0xFFFF, 0, 0xFFFF, {}, true, {}},
};

// Numbers follow the common library's rules ("0x" hexadecimal or decimal).
bool local_ParseNumber(const WCHAR* t, DWORD* out) { return qzLib_StringToDWORD(t, out) == TRUE; }

// Builds "bin.TRAY1=" from "bin" and "TRAY1". With the closing "=" the key is no prefix of a
// longer one such as "bin.TRAY1_LARGE=".
std::u16string local_Key(const char16_t* feature, const char16_t* property) {
  std::u16string k(feature);
  k += u'.';
  k += property;
  k += u'=';
  return k;
}

// The first occurrence of a key, as a number.
bool local_ReadNumber(const WCHAR* section, const std::u16string& key, DWORD* out) {
  WCHAR* text = nullptr;
  if (CFG_GetCfgValueString(1, TRUE, section, key.c_str(), &text) == 0) return false;
  const bool ok = local_ParseNumber(text, out);
  CFG_FreeValue(text);
  return ok;
}

// Sets a feature to its built-in state. Names with identity entries convert to themselves until a
// key says otherwise; the "fields" entries start at external value 0, which dme_GetFields takes as
// no change.
bool local_InitFeature(DmeFeature& f, const FeatureDef& d) {
  f.name = d.name;
  f.ddmId = d.ddmId;
  f.accepted = d.accepted;
  f.merge = d.merge;
  f.defaultValue = d.defaultValue;
  f.mode = d.mode;
  f.windowsValue = d.windowsValue;
  f.changed = 0;
  f.convertible = !d.names.empty();
  try {
    f.entries.clear();
    for (const NameValue& n : d.names) {
      const DWORD ext = d.identityEntries ? n.value : 0;
      f.entries.push_back({n.value, ext, static_cast<BYTE>(n.value != ext)});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool local_ReadProperties(DmeFeature& f, const WCHAR* section) {
  struct Prop {
    WORD bit;
    const char16_t* name;
    WORD* slot;
  } props[] = {{DME_PROP_MERGE, u"merge", &f.merge},
               {DME_PROP_MODE, u"mode", &f.mode},
               {DME_PROP_DEFAULT, u"default", &f.defaultValue},
               {DME_PROP_WINDOWSVALUE, u"WindowsValue", &f.windowsValue}};
  for (const Prop& p : props) {
    DWORD v = 0;
    // A property that is not accepted, is missing or does not parse keeps its built-in value.
    if ((f.accepted & p.bit) != 0 && local_ReadNumber(section, local_Key(f.name, p.name), &v)) {
      *p.slot = static_cast<WORD>(v);
      f.changed = 1;
    }
  }
  return true;
}

// The conversion keys of one feature's internal names.
bool local_ReadConversions(DmeFeature& f, const FeatureDef& d, const WCHAR* section, int index) {
  // Several application values may lead to the same bin or media, so these keys may occur more
  // than once; for the other features the first occurrence decides.
  const bool repeated = index == DME_FEATURE_BIN || index == DME_FEATURE_MEDIA;
  try {
    for (const NameValue& n : d.names) {
      const std::u16string key = local_Key(f.name, n.name);
      if (!repeated) {
        DWORD ext = 0;
        if (!local_ReadNumber(section, key, &ext)) continue;
        // The internal value identifies the entry here and only its external side changes:
        // "fields.SCALE=1" turns the DM_SCALE entry from 0 to 1.
        for (DmeConvEntry& e : f.entries) {
          if (e.internalValue == n.value) {
            e.externalValue = ext;
            e.differ = static_cast<BYTE>(e.internalValue != ext);
            f.changed = 1;
          }
        }
        continue;
      }
      // Every occurrence of a bin or media key maps one more application value.
      int line = 0;
      for (;;) {
        WCHAR* text = nullptr;
        // The returned line is where the next search resumes, one further on; 0 means no more
        // occurrences.
        line = CFG_GetCfgValueString(line + 1, TRUE, section, key.c_str(), &text);
        if (line == 0) break;
        DWORD ext = 0;
        const bool ok = local_ParseNumber(text, &ext);
        CFG_FreeValue(text);
        // The text is already released, so a value that does not parse costs only its own line.
        if (!ok) continue;
        bool found = false;
        // The external value is the search key here, so a later key takes over an existing entry.
        // With the built-in entries, "bin.TRAY2=1" changes {1, 1} to {3, 1}, and an application's
        // 1 then becomes 3.
        for (DmeConvEntry& e : f.entries) {
          if (e.externalValue == ext) {
            e.internalValue = n.value;
            e.differ = static_cast<BYTE>(n.value != ext);
            found = true;
            break;
          }
        }
        // An external value not yet listed gets its own entry: "bin.TRAY1=15" adds {1, 15} beside
        // {1, 1}.
        if (!found) f.entries.push_back({n.value, ext, static_cast<BYTE>(n.value != ext)});
        f.changed = 1;
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Replaces the entries instead of adding to them, so it must run before the conversion keys are
// read or their changes would be lost.
bool local_UseWindowsTable(DmeFeature& f, const FeatureDef& d) {
  try {
    f.entries.clear();
    for (const Pair& p : d.windows)
      f.entries.push_back({p.internalValue, p.externalValue, static_cast<BYTE>(p.internalValue != p.externalValue)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  f.changed = 1;
  return true;
}

}  // namespace

// Without a section the handle still carries the built-in rules, but enabled stays 0. When a
// feature cannot be set up the partly built handle is deleted and null returned.
DmeHandle* DMETbl_CreateFromSection(const WCHAR* sectionData) {
  auto* h = new (std::nothrow) DmeHandle{};
  if (h == nullptr) return nullptr;
  h->featureCount = DME_FEATURE_COUNT;
  for (int i = 0; i < DME_FEATURE_COUNT; ++i) {
    if (!local_InitFeature(h->features[i], kFeatures[i])) {
      delete h;
      return nullptr;
    }
  }
  h->enabled = sectionData != nullptr ? 1 : 0;
  if (sectionData == nullptr) return h;
  for (int i = 0; i < DME_FEATURE_COUNT; ++i) {
    DmeFeature& f = h->features[i];
    local_ReadProperties(f, sectionData);
    // The Windows table is used only at exactly 1, and only for features that have one, which are
    // bin and media.
    if (f.windowsValue == 1 && !kFeatures[i].windows.empty() && !local_UseWindowsTable(f, kFeatures[i])) {
      delete h;
      return nullptr;
    }
    if (!local_ReadConversions(f, kFeatures[i], sectionData, i)) {
      delete h;
      return nullptr;
    }
  }
  DWORD mode = 0;
  // A missing or unreadable key leaves the mode as the new handle had it.
  if (local_ReadNumber(sectionData, u"formdb.mode=", &mode)) h->formdbMode = static_cast<BYTE>(mode);
  return h;
}

// Null is accepted, since deleting a null pointer does nothing, and the result is 1 in either
// case.
int DMETbl_DestroyDmeHandle(DmeHandle* handle) {
  delete handle;
  return 1;
}

int dme_ReleaseDMEHandle(DmeHandle* handle) { return DMETbl_DestroyDmeHandle(handle); }

int dme_IsEnableDME(const DmeHandle* handle) { return handle != nullptr ? handle->enabled : 0; }

int dme_IsEnableFormDB(const DmeHandle* handle) { return handle != nullptr && handle->formdbMode == 1 ? 1 : 0; }

int dme_GetMergeMode(const DmeHandle* handle, int feature, WORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  // The range leaves out "fields" and "color", the two features without a merge property.
  if (feature < DME_FEATURE_COLLATE || feature > DME_FEATURE_MEDIA) return DME_ERR_FEATURE;
  *out = handle->features[feature].merge;
  return DME_OK;
}

int dme_GetModeFlag(const DmeHandle* handle, int feature, WORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  if (feature != DME_FEATURE_RESOLUTION && feature != DME_FEATURE_COLOR) return DME_ERR_FEATURE;
  *out = handle->features[feature].mode;
  return DME_OK;
}

// Looks the external value up in two passes, so that a configured change wins over an entry that
// maps a value to itself. A value found in neither pass becomes the feature's default, or stays as
// it is when that default is 0.
int dme_ConvertToInternalValue(const DmeHandle* handle, int feature, DWORD value, DWORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  if (feature != DME_FEATURE_COLLATE && feature != DME_FEATURE_BIN && feature != DME_FEATURE_MEDIA)
    return DME_ERR_NULL;
  const DmeFeature& f = handle->features[feature];
  for (const DmeConvEntry& e : f.entries) {
    if (e.externalValue == value && e.differ == 1) {
      *out = e.internalValue;
      return DME_OK;
    }
  }
  for (const DmeConvEntry& e : f.entries) {
    if (e.externalValue == value) {
      *out = e.internalValue;
      return DME_OK;
    }
  }
  *out = f.defaultValue != 0 ? f.defaultValue : value;
  return DME_OK;
}

int dme_ConvertToExternalValue(const DmeHandle* handle, int feature, DWORD value, DWORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  if (feature != DME_FEATURE_COLLATE && feature != DME_FEATURE_BIN && feature != DME_FEATURE_MEDIA)
    return DME_ERR_NULL;
  const DmeFeature& f = handle->features[feature];
  // A value that may stay unchanged does so. In the Windows bin table 4 stays 4 through {4, 4},
  // while 1 has no such pair and becomes 14, from the first pair with internal value 1.
  for (const DmeConvEntry& e : f.entries) {
    if (e.internalValue == value && e.externalValue == value) {
      *out = value;
      return DME_OK;
    }
  }
  for (const DmeConvEntry& e : f.entries) {
    if (e.internalValue == value) {
      *out = e.externalValue;
      return DME_OK;
    }
  }
  *out = value;
  return DME_OK;
}

// Rewrites collate, paper source and media type in place from external to internal values. The
// size test covers the whole public DEVMODEW, so the three offsets lie inside the buffer.
int dme_ConvertDevmode(const DmeHandle* handle, BYTE* devmode, std::size_t devmodeBytes) {
  if (handle == nullptr || devmode == nullptr) return DME_ERR_NULL;
  if (devmodeBytes < sizeof(DEVMODEW)) return DME_ERR_FIELD;
  struct Field {
    int feature;
    std::size_t offset;
    std::size_t width;
  } fields[] = {{DME_FEATURE_COLLATE, offsetof(DEVMODEW, dmCollate), 2},
                {DME_FEATURE_BIN, offsetof(DEVMODEW, dmDefaultSource), 2},
                {DME_FEATURE_MEDIA, offsetof(DEVMODEW, dmMediaType), 4}};
  for (const Field& f : fields) {
    DWORD value = 0;
    if (f.width == 2) {
      // The field is copied out because a byte buffer promises no alignment. It is signed, so a
      // stored 0xFFFF is looked up as 0xFFFFFFFF.
      SHORT s = 0;
      std::memcpy(&s, devmode + f.offset, 2);
      value = static_cast<DWORD>(static_cast<INT>(s));
    } else {
      std::memcpy(&value, devmode + f.offset, 4);
    }
    DWORD internal = 0;
    const int rc = dme_ConvertToInternalValue(handle, f.feature, value, &internal);
    if (rc != DME_OK) return rc;
    // For the 2-byte fields only the low half goes back, which relies on little-endian order; an
    // unmatched 0xFFFFFFFF returns as 0xFFFF.
    std::memcpy(devmode + f.offset, &internal, f.width);
  }
  return DME_OK;
}

// Here the external value is a command, not a number to convert: 1 clears the field's bit, 2 sets
// it, and anything else leaves it as the caller passed it.
int dme_GetFields(const DmeHandle* handle, DWORD fields, DWORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  for (const DmeConvEntry& e : handle->features[DME_FEATURE_FIELDS].entries) {
    if (e.externalValue == 1) fields &= ~e.internalValue;
    else if (e.externalValue == 2) fields |= e.internalValue;
  }
  *out = fields;
  return DME_OK;
}

// Starts from dme_GetFields and then lets the merge modes decide the bits of four features, so a
// merge mode overrides a "fields" key for the same bit. With the built-in modes the collate,
// resolution and paper source bits are set and DM_MEDIATYPE is cleared.
int dme_GetMergedFields(const DmeHandle* handle, DWORD fields, DWORD dmCollate, DWORD* out) {
  if (handle == nullptr || out == nullptr) return DME_ERR_NULL;
  DWORD merged = 0;
  int rc = dme_GetFields(handle, fields, &merged);
  if (rc != DME_OK) return rc;
  struct Rule {
    int feature;
    DWORD bits;
  } rules[] = {{DME_FEATURE_COLLATE, DM_COLLATE},
               {DME_FEATURE_RESOLUTION, DM_PRINTQUALITY | DM_YRESOLUTION},
               {DME_FEATURE_BIN, DM_DEFAULTSOURCE},
               {DME_FEATURE_MEDIA, DM_MEDIATYPE}};
  for (const Rule& r : rules) {
    WORD mode = 0;
    rc = dme_GetMergeMode(handle, r.feature, &mode);
    if (rc != DME_OK) return rc;
    // Collate alone has a mode that depends on the devmode's value; a mode other than 0, 1 or 2
    // leaves its bit as dme_GetFields gave it.
    if (r.feature == DME_FEATURE_COLLATE) {
      if (mode == 1) {
        merged |= r.bits;
      } else if (mode == 2) {
        DWORD internal = 0;
        // The value is converted first, so the section's collate keys count. With the built-in
        // entries dmCollate 1 stays 1 and clears DM_COLLATE, while 0 sets it.
        rc = dme_ConvertToInternalValue(handle, r.feature, dmCollate, &internal);
        if (rc != DME_OK) return rc;
        if (internal != 0) merged &= ~r.bits;
        else merged |= r.bits;
      } else if (mode == 0) {
        merged &= ~r.bits;
      }
    } else if (mode == 1) {
      merged |= r.bits;
    } else {
      merged &= ~r.bits;
    }
  }
  *out = merged;
  return DME_OK;
}
