// Devmode extension tables: how the public devmode fields an application sends
// are read (which dmFields bits count, which fields are taken at all, and how
// tray, media and collate numbers map to the driver's own values), set by an
// administrator in section "DME,<n>" of the pre-configuration file.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/wintypes.h"

// Features, in their fixed order.
inline constexpr int DME_FEATURE_FIELDS = 0;
inline constexpr int DME_FEATURE_COLLATE = 1;
inline constexpr int DME_FEATURE_RESOLUTION = 2;
inline constexpr int DME_FEATURE_BIN = 3;
inline constexpr int DME_FEATURE_MEDIA = 4;
inline constexpr int DME_FEATURE_COLOR = 5;
inline constexpr int DME_FEATURE_COUNT = 6;

// Properties a feature accepts from the file.
inline constexpr WORD DME_PROP_MERGE = 1;
inline constexpr WORD DME_PROP_MODE = 2;
inline constexpr WORD DME_PROP_DEFAULT = 4;
inline constexpr WORD DME_PROP_WINDOWSVALUE = 8;

// Results.
inline constexpr int DME_OK = 1;
inline constexpr int DME_ERR_NULL = -1;
inline constexpr int DME_ERR_FEATURE = -2;
inline constexpr int DME_ERR_MEMORY = -3;
inline constexpr int DME_ERR_FIELD = -5;

struct DmeConvEntry {
  DWORD internalValue;
  DWORD externalValue;
  BYTE differ;  // 1 when the two values differ
};

struct DmeFeature {
  const char16_t* name;
  WORD ddmId;
  WORD accepted;
  WORD merge;
  WORD defaultValue;
  WORD mode;
  WORD windowsValue;
  BYTE changed;
  bool convertible;
  std::vector<DmeConvEntry> entries;
};

struct DmeHandle {
  int enabled;
  BYTE formdbMode;
  WORD featureCount;
  DmeFeature features[DME_FEATURE_COUNT];
};

// A handle from section "DME,<section>" of the file at path; null when the file
// does not exist or memory is short. A missing section gives enabled = 0.
DmeHandle* DMETbl_CreateDmeHandle(LPCWSTR path, int section);
// The builder behind it, over a section already read (null: no section).
DmeHandle* DMETbl_CreateFromSection(const WCHAR* sectionData);
int DMETbl_DestroyDmeHandle(DmeHandle* handle);
int dme_ReleaseDMEHandle(DmeHandle* handle);

int dme_IsEnableDME(const DmeHandle* handle);
int dme_IsEnableFormDB(const DmeHandle* handle);
int dme_GetMergeMode(const DmeHandle* handle, int feature, WORD* out);
int dme_GetModeFlag(const DmeHandle* handle, int feature, WORD* out);

// One application value of collate, bin or media to the driver's value.
int dme_ConvertToInternalValue(const DmeHandle* handle, int feature, DWORD value, DWORD* out);

// The way back, for values the driver hands to an application: the entry that
// maps the value to itself, else the first entry with that internal value, else
// the value unchanged. Collate, bin and media only (-1 otherwise).
int dme_ConvertToExternalValue(const DmeHandle* handle, int feature, DWORD value, DWORD* out);

// Converts dmCollate, dmDefaultSource and dmMediaType in place; the devmode holds
// devmodeBytes bytes (at least the public part).
int dme_ConvertDevmode(const DmeHandle* handle, BYTE* devmode, std::size_t devmodeBytes);

int dme_GetFields(const DmeHandle* handle, DWORD fields, DWORD* out);
int dme_GetMergedFields(const DmeHandle* handle, DWORD fields, DWORD dmCollate, DWORD* out);
