// Fax destination list (TFAX001) and the dial-string codes of the fax
// number line ("@FANU=" plain, "@FAEN=" with encoded passwords).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// ---- On-file layout (little-endian, UTF-16 text zero-terminated in its field) ----

struct FaxListHeader {
  WCHAR tag[8];              // "TFAX001" and its terminator
  WORD count;
  WCHAR headerText1[41];
  WCHAR headerText2[671];
};
static_assert(sizeof(FaxListHeader) == 1442);
static_assert(offsetof(FaxListHeader, count) == 16);
static_assert(offsetof(FaxListHeader, headerText1) == 18);
static_assert(offsetof(FaxListHeader, headerText2) == 100);

struct FaxEntry {
  WORD entryType;            // 1 = short-dial number, other = full number
  WCHAR number[129];
  WORD line;                 // 1 line 1, 2 line 2, other: no line prefix
  WCHAR recipient[124];
  WORD comMode;              // 0, 1 or 2
  WORD transmission;         // 1 confidential mailbox, 2 relay
  WORD mailbox;
  WCHAR mailboxPassword[9];
  WORD relayStation;
  WORD relayFlag;            // 1 = on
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

// Line information, built by the header builder from settings for each header.
struct FaxLineInfo {
  WORD value100F;            // setting 0x100F, not used by the codes
  WCHAR line2Prefix[6];      // setting 0x1415
  WORD line2Flag;            // setting 0x1416
  WCHAR line1Prefix[6];      // setting 0x1417
  WORD line1Flag;            // setting 0x1418
  WORD noLineFlag;           // setting 0x1419
};

inline constexpr int FAX_FORM_FANU = 1;
inline constexpr int FAX_FORM_FAEN = 2;

// Limits of the code text: number part with groups 1 to 4, and groups 5 and 6.
inline constexpr std::size_t FAX_MAIN_CODE_LIMIT = 128;
inline constexpr std::size_t FAX_FCODE_LIMIT = 46;
inline constexpr std::size_t FAX_RELAY_CODE_LIMIT = 80;

// ---- List access ----

// A copy of size bytes of memory. Refused (null) when the tag is not
// "TFAX001" or the size does not cover the header and the entries the count
// announces. A null memory would mean the list saved in printer data, which
// this build does not read yet: null. *count receives the destination count.
FaxAddressInfo* CreateFaxAddressInfoFromMem(HANDLE printer, void* unused, DWORD size, const void* memory,
                                            WORD* count);
// 1 and the 1,442 header bytes; 0 for a null info.
int GetFaxAddressHeaderInfo(const FaxAddressInfo* info, FaxListHeader* header);
// 1 and the 742 entry bytes; 0 when the index is not below the count.
int GetFaxAddressData(const FaxAddressInfo* info, int index, FaxEntry* entry);
// Address inside the info of the header (which 0) or of entry index (which 1); 0 when out of range.
int GetAddressDataPointer(int which, FaxAddressInfo* info, int index, void** pointer);
int DeleteFaxAddressInfo(FaxAddressInfo* info);

// ---- Codes ----

// Code text under construction (8-bit ANSI). counted is the length that
// the limits see: encoded passwords count with their stored length.
struct FaxCode {
  std::string text;
  std::size_t counted = 0;
};

// Converts text (8-bit, sanitized), then kind 0 replaces the code text and
// returns its length, kinds 1 to 6 append "{" text "}" and return its
// length + 2. -1 when the conversion fails or the kind is unknown.
int SetFANUCode(int kind, const WCHAR* text, FaxCode& code);
// Relay list "5,12" -> "00050012". False for an element of 3 or more
// characters, an empty element other than the last, or a result above 80 bytes.
bool GetRelayShortNumberCode(const WCHAR* list, std::u16string& out);

int local_ShortNumberCode(const FaxEntry& entry, FaxCode& code);
int local_FaxNumberCode(const FaxEntry& entry, const FaxLineInfo& line, FaxCode& code);
int local_ComSetRelayCode(const FaxEntry& entry, FaxCode& code);
int local_ComfidentialCodeFANU(const FaxEntry& entry, FaxCode& code);
int local_ComfidentialCodeFAEN(const FaxEntry& entry, bool alreadyEncoded, FaxCode& code);
int local_LineKindCode(const FaxEntry& entry, const FaxLineInfo& line, FaxCode& code);
int local_ComModeCode(const FaxEntry& entry, FaxCode& code);
int local_FCode(const FaxEntry& entry, FaxCode& code);
int local_PCodeFANU(const FaxEntry& entry, FaxCode& code);
int local_PCodeFAEN(const FaxEntry& entry, bool alreadyEncoded, FaxCode& code);

// The fax number line of one destination into buffer (bufferSize bytes; a
// terminating zero follows when there is room). Without a buffer, *outLength
// is the length the line needs and the result is 1. Limits exceeded:
// *outLength = -1, result 0; any other failure or a line longer than
// bufferSize: *outLength = 0, result 0.
int GetFANUString(int form, const FaxEntry& entry, const FaxLineInfo& line, std::size_t bufferSize,
                  bool pjlFraming, bool passwordsEncoded, char* buffer, int* outLength);

// ---- The destination dialog's data and the stored list ----

// What the destination dialog keeps: the two header texts and the
// destinations, the most recently added first.
struct FaxDialogData {
  WCHAR headerText1[41] = {};
  WCHAR headerText2[671] = {};
  std::vector<FaxEntry> destinations;
};

// Bytes of a list of count destinations.
inline constexpr std::size_t FaxListBytes(std::size_t count) { return FAX_HEADER_BYTES + count * FAX_ENTRY_BYTES; }

// Writes the dialog's data as a list into block (blockSize bytes, at least
// FaxListBytes(count)), the entries oldest first. count must not exceed the
// dialog's destinations. 1 or 0.
int local_ConvFaxDataListToArray(WORD count, const FaxDialogData& dialog, BYTE* block, std::size_t blockSize);
// Reads a list back into an empty dialog, which restores the dialog's order. 1 or 0.
int local_ConvFaxDataArrayToList(const FaxAddressInfo* info, FaxDialogData* dialog);

// ANSI conversions into newly allocated buffers (free with std::free); null on failure.
char* faxLibWideCharToMultiByte(const WCHAR* text, std::size_t maxChars);
WCHAR* faxLibMultiByteToWideChar(const char* text);
