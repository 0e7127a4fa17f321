// The device configuration's query records (device description category 22)
// and what the device answers to them: one record names the items to ask,
// how to read them and the setting (DDM ID and value) the answer becomes.
// Both the records and the answers are outside input: counts, types and
// texts are checked, and a record that does not read whole gives nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// One setting of a retrieval result. A string value (type 6) points at an
// owned, terminated copy; size is then its characters x 2 + 2.
struct AdcItem {
  WORD id;
  WORD type;
  DWORD size;
  DWORD_PTR value;
};

inline constexpr WORD ADC_TYPE_FLAG = 1;
inline constexpr WORD ADC_TYPE_WORD = 3;
inline constexpr WORD ADC_TYPE_LONG = 4;
inline constexpr WORD ADC_TYPE_DWORD = 5;
inline constexpr WORD ADC_TYPE_STRING = 6;
inline constexpr WORD ADC_ITEM_SPECIAL = 129;
inline constexpr WORD ADC_KIND_LIST_A = 3;  // records of this kind go to list A, the others to list C

// Additional flags of a query record.
inline constexpr WORD ADC_FLAG_INDEXED = 0x0001;
inline constexpr WORD ADC_FLAG_NO_VALUE = 0x0008;
inline constexpr WORD ADC_FLAG_FIRMWARE = 0x0040;
inline constexpr WORD ADC_FLAG_MEMORY = 0x0080;
inline constexpr WORD ADC_FLAG_FAX_MEMORY = 0x0100;
inline constexpr WORD ADC_FLAG_PAPER_GROUP = 0x0200;
inline constexpr WORD ADC_FLAG_TRAY_MODULE = 0x0400;
inline constexpr WORD ADC_FLAG_CONVERT = 0x0800;
inline constexpr WORD ADC_FLAG_CONVERT_BITS = 0x1000;

inline constexpr std::size_t ADC_TEXT_BYTES = 256;  // a device text, in the system code page
inline constexpr std::size_t ADC_MAX_STRINGS = 32;  // query strings of one record
inline constexpr std::size_t ADC_MAX_TABLE = 256;   // conversion-table entries of one record

// One entry of a record's conversion table: a device value (or threshold)
// and the setting value it gives, with that value's type.
struct AdcTableEntry {
  DWORD device;
  WORD type;
  DWORD setting;
};

// A query record as the retrieval uses it.
struct AdcQuery {
  WORD ddmId = 0;
  WORD kind = 0;       // ADC_KIND_LIST_A or another
  WORD valueType = 0;  // the setting's type
  WORD valueSize = 0;
  WORD itemKind = 0;  // the device value's type (1, 4, 5, 6), or ADC_ITEM_SPECIAL
  WORD flags = 0;
  WORD index = 0;  // the device index asked (0 unless ADC_FLAG_INDEXED)
  std::vector<std::u16string> strings;
  std::vector<AdcTableEntry> table;
};

// How the device is asked: each callback answers true when the item was read.
struct AdcReader {
  bool (*number)(void* context, WORD type, const std::u16string& name, int index, DWORD* value);
  bool (*text)(void* context, const std::u16string& name, int index, std::u16string* value);
  void* context;
};

enum class AdcQueryResult { Item, Skipped };

// Reads one record's item from the device. Item: *out holds the setting (a
// string value is a new block the caller frees with adc_FreeItemValue).
AdcQueryResult adc_ReadQuery(const AdcQuery& query, const AdcReader& reader, AdcItem* out);
void adc_FreeItemValue(AdcItem* item);
// A new item holding a copy of text (type 6); false when it cannot be made.
bool adc_MakeTextItem(WORD id, const std::u16string& text, AdcItem* out);

// The firmware version the thresholds compare with.
constexpr DWORD adc_FirmwareVersion(DWORD major, DWORD minor, DWORD build) {
  return major * 65536u + minor * 256u + build;
}
