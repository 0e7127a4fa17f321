/*
 * Locates the form data inside a form file without loading the file. The head is read forwards
 * line by line and the trailer backwards from the end, and the two positions are then checked
 * against each other. Bytes are fetched through a read callback, so the same scan serves a span in
 * memory and an open file handle. A failed read at any point makes the whole file invalid.
 */
#include "ui-pages/formjob/formrent_file.h"

#include <cstring>
#include <string_view>

#include "platform/system/files.h"

namespace {

constexpr std::string_view kPlHead = "@PL>";
constexpr std::string_view kLanguageHead = "@PJL ENTER LANGUAGE=";
// The leading LF is part of the text, so it matches only at the start of a line.
constexpr std::string_view kJobInfoEnd = "\n@PJL COMMENT QZJOBINFO END";
constexpr std::string_view kUniversalExit = "\x1b%-12345X";

// The bound is tested first, so the callback is not asked for a byte past the end.
bool readByte(const FormRentSource& s, std::uint64_t at, std::uint8_t* b) {
  return at < s.size && s.read(s.context, at, {b, 1});
}

bool startsWith(const FormRentSource& s, std::uint64_t at, std::string_view text) {
  // Compares by subtraction, because at + text.size() could wrap around.
  if (at > s.size || s.size - at < text.size()) return false;
  // Has to hold the longest text looked for, now the 27 bytes of kJobInfoEnd; a text over 32 bytes
  // would never match.
  std::uint8_t buf[32];
  if (text.size() > sizeof buf || !s.read(s.context, at, {buf, text.size()})) return false;
  return std::memcmp(buf, text.data(), text.size()) == 0;
}

// Finds the head line; false for an over-long line or no head line at all.
bool findHead(const FormRentSource& s, std::uint64_t* dataStart, int* kind) {
  std::uint64_t at = 0;
  while (at < s.size) {
    const std::uint64_t lineStart = at;
    std::size_t length = 0;
    std::uint8_t b = 0;
    bool ended = false;
    while (at < s.size) {
      if (!readByte(s, at, &b)) return false;
      ++at;
      if (b == '\n') {
        ended = true;
        break;
      }
      // The length leaves out the LF but counts a CR before it, except after a line that has
      // reached the limit.
      if (++length == FORMRENT_LINE_MAX) {
        // At the limit only LF or CR LF may follow.
        if (!readByte(s, at, &b)) return false;
        if (b == '\r') {
          ++at;
          if (!readByte(s, at, &b)) return false;
        }
        if (b != '\n') return false;
        ++at;
        ended = true;
        break;
      }
    }
    // The last line has no LF, so no data could follow it.
    if (!ended) return false;
    if (startsWith(s, lineStart, kPlHead) && length >= kPlHead.size()) {
      *kind = 1;
      *dataStart = at;
      return true;
    }
    if (startsWith(s, lineStart, kLanguageHead) && length >= kLanguageHead.size()) {
      *kind = 2;
      *dataStart = at;
      return true;
    }
  }
  return false;
}

// Scans back from the end for the last universal exit, noting a job
// information end line met on the way.
bool findTrailer(const FormRentSource& s, std::uint64_t* dataEnd, bool* jobInfo) {
  *jobInfo = false;
  // Going backwards, the first universal exit met is the last in the file, and an end line noted
  // before it lies behind the data.
  for (std::uint64_t scanned = 0; scanned <= FORMRENT_LINE_MAX && scanned < s.size; ++scanned) {
    const std::uint64_t at = s.size - 1 - scanned;
    std::uint8_t b = 0;
    if (!readByte(s, at, &b)) return false;
    if (b == 0) return false;
    if (b == '\n' && startsWith(s, at, kJobInfoEnd)) *jobInfo = true;
    if (b == 0x1b && startsWith(s, at, kUniversalExit)) {
      *dataEnd = at;
      return true;
    }
  }
  return false;
}

bool readSpan(void* context, std::uint64_t offset, std::span<std::uint8_t> out) {
  const auto* bytes = static_cast<const std::span<const std::uint8_t>*>(context);
  if (offset > bytes->size() || bytes->size() - offset < out.size()) return false;
  std::memcpy(out.data(), bytes->data() + offset, out.size());
  return true;
}

bool readFile(void* context, std::uint64_t offset, std::span<std::uint8_t> out) {
  HANDLE file = context;
  // SetFilePointer takes a signed 32-bit distance here; a larger offset would turn negative.
  if (offset > 0x7FFFFFFFu) return false;
  if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  DWORD got = 0;
  // ReadFile also succeeds with fewer bytes at the end of the file, so the count is compared too.
  return ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &got, nullptr) && got == out.size();
}

}  // namespace

bool formRent_GetLayout(const FormRentSource& source, FormRentLayout* out) {
  if (out == nullptr || source.read == nullptr) return false;
  FormRentLayout layout;
  layout.size = source.size;
  bool jobInfo = false;
  if (!findHead(source, &layout.dataStart, &layout.kind)) return false;
  if (!findTrailer(source, &layout.dataEnd, &jobInfo)) return false;
  // A universal exit in the head can be the only one in reach of the backward scan. Equal
  // positions are accepted and mean empty data.
  if (layout.dataEnd < layout.dataStart) return false;
  if (jobInfo) layout.kind = 3;
  *out = layout;
  return true;
}

bool formRent_GetLayout(std::span<const std::uint8_t> bytes, FormRentLayout* out) {
  // The callback gets the address of the parameter, which lives until the call returns.
  return formRent_GetLayout(FormRentSource{bytes.size(), readSpan, &bytes}, out);
}

BOOL local_FormRent_GetFileInfo_NT(HANDLE file, DWORD* size, DWORD* dataStart, DWORD* dataEnd, int* kind) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE || size == nullptr || dataStart == nullptr || dataEnd == nullptr ||
      kind == nullptr)
    return FALSE;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // Sizes of 4 GB and more do not fit the DWORD results.
  if (low == INVALID_FILE_SIZE || high != 0) return FALSE;
  FormRentLayout layout;
  if (!formRent_GetLayout(FormRentSource{low, readFile, file}, &layout)) return FALSE;
  *size = low;
  *dataStart = static_cast<DWORD>(layout.dataStart);
  *dataEnd = static_cast<DWORD>(layout.dataEnd);
  *kind = layout.kind;
  return TRUE;
}
