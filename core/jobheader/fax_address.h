// The dial-string codes of the fax number line ("@FANU=" plain, "@FAEN=" with
// encoded passwords), over the destination list of core/stores/fax_list.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stores/fax_list.h"
#include "platform/base/wintypes.h"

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

// ANSI conversions into newly allocated buffers (free with std::free); null on failure.
char* faxLibWideCharToMultiByte(const WCHAR* text, std::size_t maxChars);
WCHAR* faxLibMultiByteToWideChar(const char* text);
