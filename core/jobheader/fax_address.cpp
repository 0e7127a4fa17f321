/*
 * Builds the job-control line that carries one fax entry, either as @FANU or as @FAEN.
 * GetFANUString drives it: the number goes in first, then the helpers turn fields into digit-led
 * texts, which SetFANUCode cleans and appends in braces to a shared FaxCode. The number has to
 * come first, because kind 0 replaces whatever the FaxCode holds. Beside the text, FaxCode keeps a
 * counted length in which a password weighs its stored size even when it was encoded, and the
 * limits are tested against that count.
 */
#include "core/jobheader/fax_address.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/common/qsp_encode.h"
#include "core/jobheader/qjcl_text.h"
#include "platform/base/codepage.h"

namespace {


// Takes the array itself, not a pointer, so N is the field's declared size and bounds the scan
// even when no terminator is stored.
template <std::size_t N>
std::size_t fieldLength(const WCHAR (&field)[N]) {
  return qjclText_WideLength(field, N);
}

// Makes one unit from each byte without consulting the code page. The cast stops sign extension:
// byte 0x82 becomes 0x0082, not 0xFF82.
std::u16string widen(const char* text) {
  std::u16string w;
  for (const char* p = text; *p; ++p) w.push_back(static_cast<unsigned char>(*p));
  return w;
}

// Braces delimit the code groups: a brace inside a value would close its
// group early and let the rest pass for groups of its own (and would end the
// trace log's masking of a password there). Double-byte characters stay whole.
void removeBraces(std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // In Shift-JIS a trail byte can have the value of a brace, as in 0x83 0x7B; copying the pair
    // together keeps such a character intact. A lead byte at the very end has no partner and is
    // treated as a single character.
    if (qjclText_IsLeadByte(c) && i + 1 < text.size()) {
      kept += text[i];
      kept += text[++i];
      continue;
    }
    if (c != '{' && c != '}') kept += text[i];
  }
  text.swap(kept);
}

// 8-bit form of a text field, cleaned so that it can stand inside a quoted
// job-control value.
template <std::size_t N>
bool fieldToAnsi(const WCHAR (&field)[N], std::string& out) {
  if (!qjclText_WideToAnsi(field, N, out)) return false;
  qjclText_Sanitize(out, true);
  return true;
}

}  // namespace

// ---- conversions ----

char* faxLibWideCharToMultiByte(const WCHAR* text, std::size_t maxChars) {
  std::string s;
  if (!qjclText_WideToAnsi(text, maxChars, s)) return nullptr;
  // The extra zeroed byte is the terminator. The caller owns the block and releases it with
  // std::free.
  char* out = static_cast<char*>(std::calloc(s.size() + 1, 1));
  if (out != nullptr) std::memcpy(out, s.data(), s.size());
  return out;
}

WCHAR* faxLibMultiByteToWideChar(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text);
  if (n > 0x7FFFFFF) return nullptr;
  // MultiByteToWideChar treats a length of 0 as an error, so empty text skips both calls and
  // yields an allocated empty string. The first call only measures; the second fills the block.
  int need = n == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0);
  if (n > 0 && need <= 0) return nullptr;
  auto* out = static_cast<WCHAR*>(std::calloc(static_cast<std::size_t>(need) + 1, sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  if (n > 0 && MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), out, need) <= 0) {
    std::free(out);
    return nullptr;
  }
  return out;
}

// ---- codes ----

int SetFANUCode(int kind, const WCHAR* text, FaxCode& code) {
  if (kind < 0 || kind > 6) return -1;
  std::string s;
  if (!qjclText_WideToAnsi(text, static_cast<std::size_t>(-1), s)) return -1;
  try {
    qjclText_Sanitize(s, true);
    removeBraces(s);
    // Kind 0 starts the text afresh and has no braces. For the other kinds the kind number is not
    // written here: the caller puts the digit at the front of the text, so "21" becomes {21} and
    // adds 4 to the count.
    if (kind == 0) {
      code.text = s;
      code.counted = s.size();
      return static_cast<int>(s.size());
    }
    code.text += '{';
    code.text += s;
    code.text += '}';
  } catch (const std::bad_alloc&) {
    return -1;
  }
  code.counted += s.size() + 2;
  return static_cast<int>(s.size() + 2);
}

bool GetRelayShortNumberCode(const WCHAR* list, std::u16string& out) {
  out.clear();
  std::string s;
  if (!qjclText_WideToAnsi(list, static_cast<std::size_t>(-1), s)) return false;
  std::string result;
  std::size_t start = 0;
  // The list "1,23" gives 00010023 and "5," gives 0005, while "1,,2" is refused.
  while (start <= s.size()) {
    std::size_t comma = s.find(',', start);
    bool last = comma == std::string::npos;
    std::string element = s.substr(start, last ? std::string::npos : comma - start);
    if (element.empty()) {
      if (!last) return false;  // only an empty last element is allowed
    } else if (element.size() == 1) {
      result += "000" + element;
    } else if (element.size() == 2) {
      result += "00" + element;
    } else {
      return false;
    }
    if (last) break;
    start = comma + 1;
  }
  if (result.size() > FAX_RELAY_CODE_LIMIT) return false;
  out = widen(result.c_str());
  return true;
}

// The quotes are part of the text and so of the count: number 12 gives '12' and counts 4.
int local_ShortNumberCode(const FaxEntry& entry, FaxCode& code) {
  std::string number;
  if (!fieldToAnsi(entry.number, number)) return -1;
  std::u16string text = u"'" + widen(number.c_str()) + u"'";
  return SetFANUCode(0, text.c_str(), code);
}

namespace {

// Prefix and flag of the entry's line.
const WCHAR* linePrefix(const FaxEntry& entry, const FaxLineInfo& line, std::size_t* chars) {
  if (entry.line == 2) {
    *chars = fieldLength(line.line2Prefix);
    return line.line2Prefix;
  }
  if (entry.line == 1) {
    *chars = fieldLength(line.line1Prefix);
    return line.line1Prefix;
  }
  *chars = 0;
  return nullptr;
}

WORD lineFlag(const FaxEntry& entry, const FaxLineInfo& line) {
  if (entry.line == 2) return line.line2Flag;
  if (entry.line == 1) return line.line1Flag;
  return line.noLineFlag;
}

// Three ints need at most 33 characters, so buf suffices for the formats used here; arguments a
// format does not use are ignored.
std::u16string formatted(const char* fmt, int a, int b = 0, int c = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return widen(buf);
}

// Password text of a group: as stored, or encoded for the FAEN form. The
// limits count the stored length; *storedLength receives it, *placedBytes
// the bytes the group carries.
bool passwordText(const WCHAR* field, std::size_t chars, bool encode, std::u16string& out,
                  std::size_t* storedLength, std::size_t* placedBytes) {
  std::string plain;
  if (!qjclText_WideToAnsi(field, chars, plain)) return false;
  qjclText_Sanitize(plain, true);
  // A password sent as it is keeps no brace; an encoded one needs none removed.
  if (!encode) removeBraces(plain);
  *storedLength = plain.size();
  *placedBytes = plain.size();
  if (!encode) {
    // Back to wide text through the code page, so that the group's own
    // conversion gives these bytes again (double-byte characters included).
    WCHAR* wide = faxLibMultiByteToWideChar(plain.c_str());
    if (wide == nullptr) return false;
    try {
      out.assign(wide);
    } catch (const std::bad_alloc&) {
      std::free(wide);
      return false;
    }
    std::free(wide);
    return true;
  }
  if (plain.empty()) {
    out.clear();
    return true;
  }
  // This is a buffer size, not the text length, so the string is cut afterwards to the length the
  // encoder reports.
  int size = QSPEncryptAndBinToB64BuffSize(static_cast<int>(plain.size()));
  if (size < 1) return false;
  std::string encoded(static_cast<std::size_t>(size), '\0');
  int length = 0;
  if (QSPEncryptAndBinToB64(reinterpret_cast<const BYTE*>(plain.data()), static_cast<int>(plain.size()),
                            encoded.data(), &length, size) != QSP_OK)
    return false;
  encoded.resize(static_cast<std::size_t>(length));
  *placedBytes = encoded.size();
  out = widen(encoded.c_str());
  return true;
}

}  // namespace

int local_FaxNumberCode(const FaxEntry& entry, const FaxLineInfo& line, FaxCode& code) {
  std::size_t prefixChars = 0;
  const WCHAR* prefix = linePrefix(entry, line, &prefixChars);
  std::u16string text(prefix != nullptr ? prefix : u"", prefixChars);
  text.append(entry.number, fieldLength(entry.number));
  return SetFANUCode(0, text.c_str(), code);
}

int local_ComSetRelayCode(const FaxEntry& entry, FaxCode& code) {
  std::u16string relay;
  if (!GetRelayShortNumberCode(std::u16string(entry.relayShortNumbers, fieldLength(entry.relayShortNumbers)).c_str(),
                               relay))
    return -1;
  // Station 12 with relayFlag 1 and the list "1,23" gives 1, 0012, 1 and 00010023, so the group is
  // {10012100010023}.
  std::u16string text = formatted("%d%04d%d", 1, entry.relayStation, entry.relayFlag == 1 ? 1 : 0) + relay;
  return SetFANUCode(1, text.c_str(), code);
}

namespace {

int confidentialCode(const FaxEntry& entry, bool encode, FaxCode& code) {
  std::u16string text = formatted("%d%04d", 4, entry.mailbox);
  std::size_t stored = 0;
  std::size_t placed = 0;
  std::u16string password;
  std::size_t chars = fieldLength(entry.mailboxPassword);
  if (chars > 0) {
    if (!passwordText(entry.mailboxPassword, chars, encode, password, &stored, &placed)) return -1;
    text += password;
  }
  int n = SetFANUCode(4, text.c_str(), code);
  // SetFANUCode counted the password as placed; this swaps in its stored length. If 8 stored bytes
  // became 24, mailbox 7 gives a group counted as 31 that now counts 15. The return value keeps
  // the placed length, and GetFANUString looks only at its sign.
  if (n >= 0) code.counted = code.counted - placed + stored;
  return n;
}

int fCodePassword(const FaxEntry& entry, bool encode, FaxCode& code) {
  std::size_t chars = fieldLength(entry.fCodePassword);
  // No password means no group at all, unlike the mailbox group, which is then written with its
  // number alone.
  if (chars == 0) return 0;
  std::size_t stored = 0;
  std::size_t placed = 0;
  std::u16string password;
  if (!passwordText(entry.fCodePassword, chars, encode, password, &stored, &placed)) return -1;
  std::u16string text = u"6" + password;
  int n = SetFANUCode(6, text.c_str(), code);
  if (n >= 0) code.counted = code.counted - placed + stored;
  return n;
}

}  // namespace

int local_ComfidentialCodeFANU(const FaxEntry& entry, FaxCode& code) { return confidentialCode(entry, false, code); }

int local_ComfidentialCodeFAEN(const FaxEntry& entry, bool alreadyEncoded, FaxCode& code) {
  // The flag is inverted: a password that arrives encoded is placed as stored.
  return confidentialCode(entry, !alreadyEncoded, code);
}

int local_LineKindCode(const FaxEntry& entry, const FaxLineInfo& line, FaxCode& code) {
  // A flag of 0 takes kind 2 and writes {20}; any other value writes {21}.
  int kind = lineFlag(entry, line) == 0 ? 2 : 1;
  return SetFANUCode(2, formatted("%d%d", 2, kind == 2 ? 0 : 1).c_str(), code);
}

int local_ComModeCode(const FaxEntry& entry, FaxCode& code) {
  static constexpr int kModeCodes[] = {0, 2, 4};
  // Modes 0, 1 and 2 give {30}, {32} and {34}; a larger value would index past the table, so it
  // fails the line instead.
  if (entry.comMode > 2) return -1;
  return SetFANUCode(3, formatted("%d%d", 3, kModeCodes[entry.comMode]).c_str(), code);
}

int local_FCode(const FaxEntry& entry, FaxCode& code) {
  std::size_t chars = fieldLength(entry.fCode);
  if (chars == 0) return 0;
  std::u16string text = u"5" + std::u16string(entry.fCode, chars);
  return SetFANUCode(5, text.c_str(), code);
}

int local_PCodeFANU(const FaxEntry& entry, FaxCode& code) { return fCodePassword(entry, false, code); }

int local_PCodeFAEN(const FaxEntry& entry, bool alreadyEncoded, FaxCode& code) {
  return fCodePassword(entry, !alreadyEncoded, code);
}

int GetFANUString(int form, const FaxEntry& entry, const FaxLineInfo& line, std::size_t bufferSize,
                  bool pjlFraming, bool passwordsEncoded, char* buffer, int* outLength) {
  // A return of 0 is explained by *outLength: -1 when a length limit is exceeded, 0 for other
  // failures, such as a buffer that is too small. With a null outLength neither can be reported,
  // so nothing is built.
  if (outLength == nullptr) return 0;
  *outLength = 0;
  if (form != FAX_FORM_FANU && form != FAX_FORM_FAEN) return 0;
  const bool faen = form == FAX_FORM_FAEN;
  FaxCode code;

  // A short-dial entry consists of the quoted number alone and gets none of the groups.
  if (entry.entryType == FAX_ENTRY_SHORT_DIAL) {
    if (local_ShortNumberCode(entry, code) < 0) return 0;
    if (code.counted > FAX_MAIN_CODE_LIMIT) {
      *outLength = -1;
      return 0;
    }
  } else {
    if (local_FaxNumberCode(entry, line, code) < 0) return 0;
    if (entry.transmission == FAX_TRANSMISSION_RELAY && local_ComSetRelayCode(entry, code) < 0) return 0;
    if (entry.transmission == FAX_TRANSMISSION_MAILBOX) {
      int r = faen ? local_ComfidentialCodeFAEN(entry, passwordsEncoded, code) : local_ComfidentialCodeFANU(entry, code);
      if (r < 0) return 0;
    }
    if (local_LineKindCode(entry, line, code) < 0) return 0;
    if (local_ComModeCode(entry, code) < 0) return 0;
    // The count up to here is remembered, so that the groups 5 and 6 are held to a limit of their
    // own through the difference taken below.
    std::size_t mainCounted = code.counted;
    if (mainCounted > FAX_MAIN_CODE_LIMIT) {
      *outLength = -1;
      return 0;
    }
    if (local_FCode(entry, code) < 0) return 0;
    int r = faen ? local_PCodeFAEN(entry, passwordsEncoded, code) : local_PCodeFANU(entry, code);
    if (r < 0) return 0;
    if (code.counted - mainCounted > FAX_FCODE_LIMIT) {
      *outLength = -1;
      return 0;
    }
  }

  std::string text;
  if (pjlFraming) text = "@PJL SET JOBATTR=\"";
  text += faen ? "@FAEN=" : "@FANU=";
  text += code.text;
  if (pjlFraming) text += '"';
  text += "\r\n";

  // The size query answers with the whole line, so a buffer of that size holds it.
  if (buffer == nullptr) {
    *outLength = static_cast<int>(text.size());
    return 1;
  }
  // A buffer exactly as long as the line is accepted but gets no terminator, so callers must rely
  // on *outLength. A terminator is added only when a byte is left over.
  if (text.size() > bufferSize) return 0;
  std::memcpy(buffer, text.data(), text.size());
  if (text.size() < bufferSize) buffer[text.size()] = '\0';
  *outLength = static_cast<int>(text.size());
  return 1;
}
