// The fax destination list (TFAX001): a 1,442-byte header and one 742-byte
// entry per destination, as the fax sheet writes it, the non-devmode store
// keeps it and the job header reads it; and the fax sheet's own record of the
// destinations, a chain list, with the conversions between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/uicom_chainlist.h"
#include "platform/base/wintypes.h"

// ---- On-file layout (little-endian, UTF-16 text zero-terminated in its field) ----

struct FaxListHeader {
  WCHAR tag[8];  // "TFAX001" and its terminator
  WORD count;
  WCHAR headerText1[41];
  WCHAR headerText2[671];
};
static_assert(sizeof(FaxListHeader) == 1442);
static_assert(offsetof(FaxListHeader, count) == 16);
static_assert(offsetof(FaxListHeader, headerText1) == 18);
static_assert(offsetof(FaxListHeader, headerText2) == 100);

struct FaxEntry {
  WORD entryType;  // 1 = short-dial number, other = full number
  WCHAR number[129];
  WORD line;  // 1 line 1, 2 line 2, other: no line prefix
  WCHAR recipient[124];
  WORD comMode;       // 0, 1 or 2
  WORD transmission;  // 1 confidential mailbox, 2 relay
  WORD mailbox;
  WCHAR mailboxPassword[9];
  WORD relayStation;
  WORD relayFlag;               // 1 = on
  WCHAR relayShortNumbers[60];  // comma-separated
  WCHAR fCode[21];
  WCHAR fCodePassword[21];
};
static_assert(sizeof(FaxEntry) == 742);
static_assert(offsetof(FaxEntry, number) == 2);
static_assert(offsetof(FaxEntry, line) == 260);
static_assert(offsetof(FaxEntry, recipient) == 262);
static_assert(offsetof(FaxEntry, comMode) == 510);
static_assert(offsetof(FaxEntry, transmission) == 512);
static_assert(offsetof(FaxEntry, mailbox) == 514);
static_assert(offsetof(FaxEntry, mailboxPassword) == 516);
static_assert(offsetof(FaxEntry, relayStation) == 534);
static_assert(offsetof(FaxEntry, relayFlag) == 536);
static_assert(offsetof(FaxEntry, relayShortNumbers) == 538);
static_assert(offsetof(FaxEntry, fCode) == 658);
static_assert(offsetof(FaxEntry, fCodePassword) == 700);

inline constexpr std::size_t FAX_HEADER_BYTES = sizeof(FaxListHeader);
inline constexpr std::size_t FAX_ENTRY_BYTES = sizeof(FaxEntry);

inline constexpr WORD FAX_ENTRY_SHORT_DIAL = 1;
inline constexpr WORD FAX_TRANSMISSION_MAILBOX = 1;
inline constexpr WORD FAX_TRANSMISSION_RELAY = 2;

// An in-memory copy of a whole list; freed with DeleteFaxAddressInfo.
struct FaxAddressInfo {
  std::vector<std::uint8_t> bytes;
  WORD count = 0;
};

// ---- List access ----

// A copy of size bytes of memory, or without memory the list saved with the
// printer's non-devmode data ("N_Dev"). Refused (null) when the tag is not
// "TFAX001" or the size does not cover the header and the entries the count
// announces. *count receives the destination count.
FaxAddressInfo* CreateFaxAddressInfoFromMem(HANDLE printer, void* unused, DWORD size, const void* memory, WORD* count);
// 1 and the 1,442 header bytes; 0 for a null info.
int GetFaxAddressHeaderInfo(const FaxAddressInfo* info, FaxListHeader* header);
// 1 and the 742 entry bytes; 0 when the index is not below the count.
int GetFaxAddressData(const FaxAddressInfo* info, int index, FaxEntry* entry);
// Address inside the info of the header (which 0) or of entry index (which 1); 0 when out of range.
int GetAddressDataPointer(int which, FaxAddressInfo* info, int index, void** pointer);
int DeleteFaxAddressInfo(FaxAddressInfo* info);

// ---- The fax sheet's destination record ----

// The two header texts (the first at the start, the second 82 bytes on) and
// the destinations: a chain list of FaxEntry blocks from GlobalAlloc, the most
// recently added at its head. The record's owner releases it with
// FaxDialogData_Free.
struct FaxDialogData {
  WCHAR headerText1[41] = {};
  WCHAR headerText2[671] = {};
  UiComChainList* destinations = nullptr;
};
static_assert(offsetof(FaxDialogData, headerText2) == 82);

// Adds a copy of entry as the newest destination (creating the list). 1 or 0.
int FaxDialogData_AddEntry(FaxDialogData* dialog, const FaxEntry& entry);
// Frees the destination blocks and the list; the texts stay.
void FaxDialogData_Free(FaxDialogData* dialog);

// Bytes of a list of count destinations.
inline constexpr std::size_t FaxListBytes(std::size_t count) { return FAX_HEADER_BYTES + count * FAX_ENTRY_BYTES; }

// Writes the record as a list of count destinations into block (blockSize
// bytes, at least FaxListBytes(count)), zero-filled first: the entries are
// collected from the chain list's head and written in the reverse order, so
// the list keeps the order of adding. count must equal the chain list's
// count; a null destination fails. 1 or 0.
int local_ConvFaxDataListToArray(WORD count, const FaxDialogData& dialog, BYTE* block, std::size_t blockSize);
// Reads a list into an empty record: each entry, first to last, becomes a new
// block added to the chain list with the keys 0 and 65535, which restores the
// record's order. On failure the record is left empty. 1 or 0.
int local_ConvFaxDataArrayToList(const FaxAddressInfo* info, FaxDialogData* dialog);
