/*
 * Reads and rewrites INI files on the host file system behind the Windows profile calls. Each call
 * maps the file name to a host path and parses the whole file into a list of classified lines;
 * nothing is kept between calls. Reads search that list and copy the result into the caller's
 * buffer. A write takes the process mutex, then the directory lock, and only then loads, edits the
 * list and saves it, so that no other writer's change falls between its read and its replace.
 */
#include "platform/system/profile.h"

#include "platform/base/fault.h"

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/sysroot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Encoding { ansi, utf8_bom, utf16_bom };

// Only text is written back; name and value serve lookups. A change to an entry therefore has to
// build a new Line through parse_line, since altering value alone would never reach the file.
struct Line {
  enum Kind { blank, comment, section, entry, other } kind;
  std::u16string text;   // the line as read (for rewriting)
  std::u16string name;   // section name or key, trimmed
  std::u16string value;  // entry value, trimmed
};

struct Profile {
  Encoding encoding = Encoding::ansi;
  std::vector<Line> lines;
};

// Serializes writers among this process's threads. It is never destroyed, so a write during exit
// can still lock it.
std::mutex& write_mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Drops spaces and tabs only. For an all-blank string the first loop runs to the end and the
// result is empty.
std::u16string trim(std::u16string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && is_blank(s[a])) ++a;
  while (b > a && is_blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// A bare file name lives in the Windows directory.
bool host_of(LPCWSTR file, std::string* host) {
  if (!file || !*file) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string name(u16_view(file));
  // A colon also counts as a location, so "C:f.ini" is passed on as it stands, while "app.ini"
  // gets the Windows directory put in front.
  if (name.find_first_of(u"\\/:") == std::u16string::npos) name = zk_windows_directory() + u"\\" + name;
  DWORD error = 0;
  if (!zk_path_to_host(name, host, &error)) {
    SetLastError(error);
    return false;
  }
  return true;
}

// The first character after leading blanks decides the kind, so an indented ';' or '[' still
// counts. The original text is kept beside the parsed parts.
Line parse_line(std::u16string text) {
  Line l{Line::other, std::move(text), {}, {}};
  std::u16string t = trim(l.text);
  if (t.empty()) {
    l.kind = Line::blank;
  } else if (t[0] == u';') {
    l.kind = Line::comment;
  } else if (t[0] == u'[') {
    l.kind = Line::section;
    std::size_t close = t.find(u']');
    // "[ Main ] x" has its ']' at index 7, so six characters from index 1 are taken and trimmed to
    // "Main". Without a ']' the rest of the line is the name.
    l.name = trim(std::u16string_view(t).substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
  } else {
    // The first '=' splits the line, so "k = a=b" gives the key "k" and the value "a=b".
    std::size_t eq = t.find(u'=');
    if (eq != std::u16string::npos) {
      l.kind = Line::entry;
      l.name = trim(std::u16string_view(t).substr(0, eq));
      l.value = trim(std::u16string_view(t).substr(eq + 1));
    } else {
      // A line without '=' keeps its trimmed text as name, which is what GetPrivateProfileSectionW
      // returns for it.
      l.name = t;
    }
  }
  return l;
}

// Reads and decodes a profile file; a file that cannot be read is empty.
bool load(const std::string& host, Profile* p) {
  DWORD injected = 0;
  // An injected fault takes the same exit as a file that cannot be opened: false, with the profile
  // left untouched.
  if (zk_fault_take("ReadFile", &injected)) return false;
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
    p->encoding = Encoding::utf16_bom;
    // Pairs are read low byte first, so 41 00 becomes 'A'. An odd byte at the end has no partner
    // and is dropped.
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
  } else if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    p->encoding = Encoding::utf8_bom;
    text = utf8_to_u16(std::string_view(raw).substr(3));
  } else if (!raw.empty()) {
    // The first call only measures; the second fills the buffer sized from it.
    int n = MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), nullptr, 0);
    text.resize(static_cast<std::size_t>(n));
    if (n) MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), text.data(), n);
  }
  std::u16string current;
  // The loop runs one step past the end and feeds itself a line feed there, so a last line without
  // a break is still stored. "a\r\nb" gives two lines, while "a\n" gives one, because the extra
  // step finds nothing collected.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    char16_t c = i < text.size() ? text[i] : u'\n';
    if (c == u'\r' || c == u'\n' || c == 0) {
      if (i < text.size() || !current.empty()) p->lines.push_back(parse_line(std::move(current)));
      // The string was moved from, so it is cleared to a known state before the next line is
      // collected.
      current.clear();
      // Skips the second half of a CR LF pair, which would otherwise add a blank line after every
      // line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current += c;
    }
  }
  return true;
}

// Index of the first section header with this name, or npos.
std::size_t find_section(const Profile& p, std::u16string_view name) {
  // Stored names are already trimmed, so the wanted one is trimmed to match. When a section name
  // is repeated, only the first one is ever found.
  std::u16string wanted = trim(name);
  for (std::size_t i = 0; i < p.lines.size(); ++i)
    if (p.lines[i].kind == Line::section && u16_ieq(p.lines[i].name, wanted)) return i;
  return std::u16string::npos;
}

// The lines of the section that starts at header: [header+1, end).
std::size_t section_end(const Profile& p, std::size_t header) {
  // Blank lines and comments before the next header belong to this section; the last section runs
  // to the end of the file.
  std::size_t i = header + 1;
  while (i < p.lines.size() && p.lines[i].kind != Line::section) ++i;
  return i;
}

// Copies a double-terminated list; a list that does not fit is cut and returns nSize-2.
DWORD put_list(const std::u16string& list_with_final_nul, LPWSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  if (n == 1) {
    buf[0] = 0;
    return 0;
  }
  // The size includes the final NUL but the returned count does not. "ab\0cd\0\0" has 7
  // characters: with n = 8 it fits and returns 6.
  if (list_with_final_nul.size() <= n) {
    std::copy(list_with_final_nul.begin(), list_with_final_nul.end(), buf);
    // An empty list is just its final NUL, so a second one is added to keep the double
    // termination; n is at least 2 here.
    if (list_with_final_nul.size() == 1) {
      buf[0] = 0;
      if (n > 1) buf[1] = 0;
      return 0;
    }
    return static_cast<DWORD>(list_with_final_nul.size() - 1);
  }
  // With n = 6 the list "ab\0cd\0\0" is cut to "ab\0c" and two NULs, and 4 is returned. The cut
  // may fall inside a name.
  std::copy(list_with_final_nul.begin(), list_with_final_nul.begin() + (n - 2), buf);
  buf[n - 2] = 0;
  buf[n - 1] = 0;
  return n - 2;
}

// The terminator always gets a place: "hello" with n = 4 becomes "hel" and returns 3, and a string
// of exactly n characters loses its last one.
DWORD put_string(std::u16string_view s, LPWSTR buf, DWORD n) {
  if (!buf || n == 0) return 0;
  std::size_t len = s.size() < n ? s.size() : n - 1;
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len), buf);
  buf[len] = 0;
  return static_cast<DWORD>(len);
}

// Removes one outer pair, single or double, and only if both ends match. The size check keeps a
// lone quote from being taken for both ends.
std::u16string unquote(const std::u16string& v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

bool save(const std::string& host, const Profile& p) {
  std::u16string text;
  // Every line is written with CR LF, so lines that ended in a lone LF, a lone CR or a NUL are
  // normalized by the first write.
  for (const auto& l : p.lines) text += l.text + u"\r\n";
  std::string bytes;
  if (p.encoding == Encoding::utf16_bom) {
    bytes = "\xFF\xFE";
    for (char16_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
  } else if (p.encoding == Encoding::utf8_bom) {
    bytes = "\xEF\xBB\xBF" + u16_to_utf8(text);
  } else if (!text.empty()) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(n));
    if (n) WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  }
  // Replace the file in one step, so a reader never sees half of it. The
  // temporary file is new: never a link, never a file that was there.
  std::string tmp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // The temporary file sits beside the target because rename cannot cross file systems. A name
    // that is already taken moves on to the next number; any other error ends the search at once.
    tmp = host + ".zk-tmp-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return false;
  }
  std::size_t done = 0;
  // write may accept only part of the data, so each round continues from what is done; an
  // interrupted call is simply repeated.
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  bool ok = done == bytes.size() && close(fd) == 0;
  if (!ok || rename(tmp.c_str(), host.c_str()) != 0) {
    // Only a successful rename replaces the target, so on this path the old file is still in
    // place.
    unlink(tmp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

// Holds the lock that makes a write's read-change-replace one step for every
// process: an exclusive lock on the file's directory (the file itself is
// replaced by each write, so a lock on it would not outlive the write).
class WriteLock {
 public:
  explicit WriteLock(const std::string& host) {
    std::size_t cut = host.rfind('/');
    // For a file directly under the root the cut is at 0, and an empty directory name could not be
    // opened, so "/" is used.
    std::string dir = cut == 0 ? "/" : host.substr(0, cut);
    // flock needs no write access, so opening for reading is enough. Close-on-exec keeps a program
    // started meanwhile from inheriting the descriptor and holding the lock longer.
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
      return;
    }
    int r;
    // Waits until the present holder lets go; a signal only restarts the wait.
    while ((r = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) error_ = ERROR_ACCESS_DENIED;
  }
  ~WriteLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
  }
  // A copy would close the same descriptor twice and drop the lock while the other object still
  // relied on it.
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  // ERROR_SUCCESS when the lock is held.
  DWORD error() const { return error_; }

 private:
  int fd_ = -1;
  DWORD error_ = ERROR_SUCCESS;
};

bool has_line_break(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  Profile p;
  std::string host;
  // If either step fails the profile stays empty, so list queries return an empty list and a key
  // query returns the default.
  bool readable = host_of(lpFileName, &host) && load(host, &p);
  if (!lpAppName) {
    std::u16string list;
    for (const auto& l : p.lines)
      if (l.kind == Line::section) list += l.name + u'\0';
    // Each name already brought its own terminator; this one closes the list, so sections A and B
    // give "A\0B\0\0".
    list += u'\0';
    return put_list(list, lpReturnedString, nSize);
  }
  std::size_t header = readable ? find_section(p, u16_view(lpAppName)) : std::u16string::npos;
  if (!lpKeyName) {
    // Keys come in file order, with repeated ones listed again.
    std::u16string list;
    if (header != std::u16string::npos)
      for (std::size_t i = header + 1; i < section_end(p, header); ++i)
        if (p.lines[i].kind == Line::entry) list += p.lines[i].name + u'\0';
    list += u'\0';
    return put_list(list, lpReturnedString, nSize);
  }
  if (header != std::u16string::npos) {
    std::u16string key = trim(u16_view(lpKeyName));
    for (std::size_t i = header + 1; i < section_end(p, header); ++i)
      if (p.lines[i].kind == Line::entry && u16_ieq(p.lines[i].name, key)) {
        // The first matching key wins. Clearing the last error lets a caller tell a stored value
        // from a default with the same text.
        SetLastError(ERROR_SUCCESS);
        return put_string(unquote(p.lines[i].value), lpReturnedString, nSize);
      }
  }
  // Missing: the default, without its trailing blanks.
  std::u16string def(u16_view(lpDefault));
  while (!def.empty() && is_blank(def.back())) def.pop_back();
  // Set for a missing file, section or key alike, replacing an error that host_of may have left.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return put_string(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  // Passed as the default, so getting it back means the key is absent. An empty value differs from
  // it and is parsed as 0.
  const WCHAR kMissing[] = u"\x1\x2missing";
  // Only the first 63 characters of a value take part in the parse. Quotes are already stripped,
  // so "12" in quotes reads as 12.
  WCHAR buf[64];
  GetPrivateProfileStringW(lpAppName, lpKeyName, kMissing, buf, 64, lpFileName);
  if (u16_view(buf) == u16_view(kMissing)) return static_cast<UINT>(nDefault);
  const WCHAR* s = buf;
  while (is_blank(*s)) ++s;
  bool negative = false;
  // Either sign is stepped over, but only '-' sets the flag.
  if (*s == u'-' || *s == u'+') negative = *s++ == u'-';
  unsigned base = 10;
  if (s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    base = 16;
    s += 2;
  }
  std::uint32_t v = 0;
  // Stops at the first character that is no digit in this base: "12abc" gives 12, "0x1F" gives 1 *
  // 16 + 15 = 31, and "abc" gives 0, not nDefault.
  for (;; ++s) {
    unsigned d;
    if (*s >= u'0' && *s <= u'9') d = static_cast<unsigned>(*s - u'0');
    else if (base == 16 && *s >= u'a' && *s <= u'f') d = static_cast<unsigned>(*s - u'a' + 10);
    else if (base == 16 && *s >= u'A' && *s <= u'F') d = static_cast<unsigned>(*s - u'A' + 10);
    else break;
    v = v * base + d;  // wraps like the 32-bit value it is
  }
  // Unsigned negation keeps the bit pattern: "-5" gives 4294967291, which is -5 when read as INT.
  return negative ? 0u - v : v;
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  Profile p;
  std::string host;
  std::u16string list;
  // Whichever step fails, the list stays empty and the caller still gets a terminated buffer.
  if (lpAppName && host_of(lpFileName, &host) && load(host, &p)) {
    std::size_t header = find_section(p, u16_view(lpAppName));
    if (header != std::u16string::npos)
      for (std::size_t i = header + 1; i < section_end(p, header); ++i) {
        const Line& l = p.lines[i];
        // Rebuilt from the trimmed parts, so "a = 1" comes back as "a=1". Quotes around the value
        // stay, unlike in GetPrivateProfileStringW.
        if (l.kind == Line::entry) list += l.name + u"=" + l.value + u'\0';
        else if (l.kind == Line::other) list += l.name + u'\0';
      }
  }
  list += u'\0';
  return put_list(list, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
  // A null section name selects the section list, which returns before the key or the default is
  // looked at.
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName) {
  if (!lpAppName) {
    if (!lpKeyName && !lpString) return TRUE;  // a flush: nothing is cached here
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string app = trim(u16_view(lpAppName));
  std::u16string key = trim(u16_view(lpKeyName));
  std::u16string value(u16_view(lpString));
  // A line break, a ']' in a section or a '=' in a key would change the file's
  // structure beyond this one value: refuse it.
  if (app.empty() || has_line_break(app) || app.find(u']') != std::u16string::npos ||
      (lpKeyName && (key.empty() || has_line_break(key) || key.find(u'=') != std::u16string::npos ||
                     key[0] == u'[' || key[0] == u';')) ||
      has_line_break(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  if (!host_of(lpFileName, &host)) return FALSE;
  // Both locks must be held before load and until save returns; a profile read earlier could
  // already be out of date when it replaces the file.
  std::lock_guard lock(write_mutex());
  // Without the lock, writers in other processes would each replace the file
  // with their own change and lose the others'.
  WriteLock file_lock(host);
  if (file_lock.error() != ERROR_SUCCESS) {
    SetLastError(file_lock.error());
    return FALSE;
  }
  Profile p;
  // A file that exists but cannot be read must not be replaced by one that
  // holds only this value: its other lines would be lost.
  std::error_code ec;
  if (!load(host, &p) && std::filesystem::exists(host, ec)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::size_t header = find_section(p, app);
  // Removes the header and everything up to the next one, comments included. If the section is
  // absent, the call succeeds without rewriting the file.
  if (!lpKeyName) {
    if (header != std::u16string::npos)
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(header),
                    p.lines.begin() + static_cast<std::ptrdiff_t>(section_end(p, header)));
    else
      return TRUE;
  } else if (header == std::u16string::npos) {
    if (!lpString) return TRUE;
    // A new section goes at the end of the file. Both lines pass through parse_line, so they have
    // the same form as lines that were read.
    p.lines.push_back(parse_line(u"[" + app + u"]"));
    p.lines.push_back(parse_line(key + u"=" + value));
  } else {
    // last ends on the section's last line that is not blank, so a new key goes before the blank
    // lines that separate sections. With the header at 0, "a=1" at 1, a blank at 2 and the next
    // header at 3, it is inserted at 2.
    std::size_t end = section_end(p, header), found = std::u16string::npos, last = header;
    for (std::size_t i = header + 1; i < end; ++i) {
      if (p.lines[i].kind != Line::blank) last = i;
      if (found == std::u16string::npos && p.lines[i].kind == Line::entry && u16_ieq(p.lines[i].name, key)) found = i;
    }
    if (!lpString) {
      // Deleting a key that is not there counts as success and leaves the file alone.
      if (found == std::u16string::npos) return TRUE;
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(found));
    } else if (found != std::u16string::npos) {
      // Keeps the key as the file spells it: writing 2 to "key" turns "Key = 1" into "Key=2".
      p.lines[found] = parse_line(p.lines[found].name + u"=" + value);
    } else {
      p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(last + 1), parse_line(key + u"=" + value));
    }
  }
  return save(host, p) ? TRUE : FALSE;
}
