/*
 * Saves and loads the document-properties file and decides which file names may be used for it.
 * Both directions check the name before opening anything. Saving joins the NonDevDat and marking
 * parts in one buffer and writes the fax list behind them; loading reads the whole file into
 * memory and passes it to the parser, which takes the parts in that same order. The parser works
 * on private copies and fills the caller's outputs only once every wanted part has been read.
 */
#include "core/stores/nondev.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/nondev_internal.h"
#include "platform/base/handle.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/sysroot.h"

namespace {

// A directory in one form for comparing: backslashes, no trailing separator.
std::u16string plainDirectory(std::u16string_view dir) {
  // "C:/Temp/" becomes "C:\Temp", and the root "C:\" becomes "C:", the form the fallback names are
  // compared with.
  std::u16string d(dir);
  for (char16_t& c : d)
    if (c == u'/') c = u'\\';
  while (!d.empty() && d.back() == u'\\') d.pop_back();
  return d;
}

template <typename Query>
std::u16string directoryOf(Query query) {
  WCHAR buffer[MAX_PATH + 1] = {};
  DWORD n = query(MAX_PATH + 1, buffer);
  // The Windows calls return 0 on failure and the needed size when the buffer is too small. Both
  // give an empty string here, which the caller takes as no directory.
  return n > 0 && n <= MAX_PATH ? plainDirectory(std::u16string_view(buffer, n)) : std::u16string();
}

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// "QZF" or "ddm", one to four hexadecimal digits, ".TMP": what the temporary
// name makers of the package and of the settings library produce.
bool isTempName(std::u16string_view name) {
  // Lengths 8 to 11 leave one to four characters between prefix and extension, and keep the substr
  // calls below in range. "QZF1A.TMP" has 9, so 9 - 7 = 2 digits, "1A", are checked.
  if (name.size() < 3 + 1 + 4 || name.size() > 3 + 4 + 4) return false;
  std::u16string_view prefix = name.substr(0, 3), ext = name.substr(name.size() - 4);
  if (!u16_ieq(prefix, u"QZF") && !u16_ieq(prefix, u"ddm")) return false;
  if (!u16_ieq(ext, u".TMP")) return false;
  for (char16_t c : name.substr(3, name.size() - 7))
    if (!isHex(c)) return false;
  return true;
}

bool writeAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  // A write that stores fewer bytes than asked counts as a failure.
  return size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
}

}  // namespace

BOOL nonDev_IsDocPropFileName(LPCWSTR fileName) {
  if (fileName == nullptr) return FALSE;
  std::u16string path(u16_view(fileName));
  if (path.empty() || path.size() >= MAX_PATH) return FALSE;
  for (char16_t& c : path)
    if (c == u'/') c = u'\\';
  // No device or long-path prefixes, and no "." or ".." that could lead elsewhere.
  if (path.starts_with(u"\\\\")) return FALSE;
  std::size_t cut = path.find_last_of(u'\\');
  // A bare name, or one like "C:QZF1.TMP", has no separator and so no directory to compare.
  if (cut == std::u16string::npos) return FALSE;
  std::u16string_view name = std::u16string_view(path).substr(cut + 1);
  std::u16string dir = plainDirectory(std::u16string_view(path).substr(0, cut));
  // Steps through the parts between separators. For "C:\a\..\b" they are "C:", "a", ".." and "b",
  // and the third one refuses the path. The last part ends at dir.size(), which moves i past the
  // end and stops the loop.
  for (std::size_t i = 0; i <= dir.size();) {
    std::size_t end = dir.find(u'\\', i);
    if (end == std::u16string::npos) end = dir.size();
    std::u16string_view part = std::u16string_view(dir).substr(i, end - i);
    if (part == u"." || part == u"..") return FALSE;
    i = end + 1;
  }
  bool accepted = false;
  if (isTempName(name)) {
    // The directory must equal one of these without regard to case; a subdirectory does not match.
    // An empty candidate is skipped, so a failed query cannot match a path in the root such as
    // "\QZF1.TMP", whose directory is empty too.
    for (const std::u16string& candidate :
         {directoryOf([](DWORD n, WCHAR*b) { return GetTempPathW(n, b); }),
          directoryOf([](DWORD n, WCHAR*b) { return static_cast<DWORD>(GetWindowsDirectoryW(b, n)); }),
          directoryOf([](DWORD n, WCHAR*b) { return static_cast<DWORD>(GetSystemDirectoryW(b, n)); }),
          directoryOf([](DWORD n, WCHAR*b) { return GetCurrentDirectoryW(n, b); })})
      accepted = accepted || (!candidate.empty() && u16_ieq(candidate, dir));
  } else if (u16_ieq(name, u"qzfdp.tmp") || u16_ieq(name, u"qzfot.tmp")) {
    accepted = u16_ieq(dir, u"C:");  // the names used when no temporary name can be made
  }
  if (!accepted) return FALSE;
  // For a link these are the attributes of the link itself, so the reparse-point bit reveals it.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

BOOL nondev_SaveFile(LPCWSTR fileName, const BYTE* faxList, DWORD faxListSize, const BYTE* nonDevDat,
                     const BYTE* marking, DWORD markingSize) {
  // The check has to come before the opening, which already empties the file.
  if (!nonDev_IsDocPropFileName(fileName)) return FALSE;
  std::vector<BYTE> bytes;
  nondev_AppendNDev(&bytes, nonDevDat);
  nondev_AppendOrbInfo(&bytes, marking, markingSize);
  // The file must exist: it is the name the devmode carries, made beforehand.
  HANDLE file = CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  bool ok = writeAll(file, bytes.data(), static_cast<DWORD>(bytes.size())) &&
            (faxList == nullptr || writeAll(file, faxList, faxListSize));
  // CloseHandle stands first so that the handle is closed even after a failed write; a failed
  // close also fails the save.
  ok = CloseHandle(file) && ok;
  return ok;
}

BOOL nondev_LoadFile(HANDLE printer, LPCWSTR fileName, BYTE** faxList, BYTE* nonDevDat, BYTE** marking,
                     DWORD* markingSize) {
  if (!nonDev_IsDocPropFileName(fileName)) return FALSE;
  HANDLE file =
      CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  std::vector<BYTE> bytes;
  // A nonzero high part means 4 GB or more, beyond what the DWORD size can describe.
  bool ok = size != INVALID_FILE_SIZE && high == 0;
  if (ok) {
    bytes.resize(size);
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  if (!ok) return FALSE;
  return nonDev_ParseDocPropFile(printer, bytes.data(), static_cast<DWORD>(bytes.size()), nonDevDat, faxList, marking,
                                 markingSize);
}

BOOL nonDev_ParseDocPropFile(HANDLE printer, const BYTE* bytes, DWORD size, BYTE* nonDevDat, BYTE** faxList,
                             BYTE** marking, DWORD* markingSize) {
  // Cleared before any check, so each return of FALSE leaves null pointers and a size of 0 behind.
  if (faxList != nullptr) *faxList = nullptr;
  if (marking != nullptr) *marking = nullptr;
  if (markingSize != nullptr) *markingSize = 0;
  if (bytes == nullptr || (marking != nullptr && markingSize == nullptr)) return FALSE;
  LeReader r{std::span<const std::uint8_t>(bytes, size)};
  BYTE work[DDM_NONDEVDAT_SIZE];
  // The parser writes into this copy, seeded with the caller's bytes, so a file that fails halfway
  // does not alter the caller's block.
  if (nonDevDat != nullptr) std::memcpy(work, nonDevDat, sizeof work);
  std::vector<BYTE> block, fax;
  // One cursor runs through the parts, so the order of the calls is the file's layout. The header
  // is parsed even when the NonDevDat is not wanted, because the marking block begins behind it.
  if (!nondev_ParseHeader(printer, r, nonDevDat != nullptr ? work : nullptr) || !nondev_ParseOrb(r, &block))
    return FALSE;
  // Nothing left after the marking block means a file without a fax list, which is no error. When
  // no list is wanted, the remaining bytes are not looked at.
  if (faxList != nullptr && r.remaining() > 0 && !nondev_ParseFax(r, &fax)) return FALSE;
  if (!nondev_Deliver(&fax, faxList, &block, marking, markingSize)) return FALSE;
  // Comes last because the delivery can still fail; past that point nothing can.
  if (nonDevDat != nullptr) std::memcpy(nonDevDat, work, sizeof work);
  return TRUE;
}
