#include "platform/system/sysroot.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

struct State {
  std::mutex mutex;
  std::u16string cwd = u"C:\\";
  std::string prepared_root;  // the root whose standard directories exist
};

State& state() {
  static State* s = new State;
  return *s;
}

// Creates the missing directories of path, private to the user.
void make_dirs(const std::string& path) {
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    std::string partial = path.substr(0, slash);
    if (!partial.empty()) mkdir(partial.c_str(), 0700);
    i = slash + 1;
  }
}

// The user's own data directory: $XDG_DATA_HOME, else ~/.local/share. Empty
// when neither can be found.
std::string user_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] == '/' ? home : "";
  if (base.empty()) {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      base = found->pw_dir;
  }
  return base.empty() ? std::string() : base + "/.local/share";
}

std::string default_root() {
  std::string data = user_data_dir();
  return data.empty() ? std::string() : data + "/zekor/sysroot";
}

// The machine's state and the libraries the driver loads live under the
// root: another user who could write to any of its directories could plant
// a library or a database there.
bool private_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         !(st.st_mode & (S_IWGRP | S_IWOTH));
}

constexpr const char* kStandardDirs[] = {"/c",
                                         "/c/Windows",
                                         "/c/Windows/System32",
                                         "/c/Windows/System32/spool",
                                         "/c/Windows/System32/spool/drivers",
                                         "/c/Windows/System32/spool/drivers/x64",
                                         "/c/Windows/System32/spool/drivers/x64/3",
                                         "/c/Windows/System32/spool/PRINTERS",
                                         "/c/Windows/Temp"};

bool bad_char(char16_t c, bool wildcard_ok) {
  if (c < 0x20) return true;
  switch (c) {
    case u':': case u'"': case u'<': case u'>': case u'|': return true;
    case u'*': case u'?': return !wildcard_ok;
    default: return false;
  }
}

// Splits a Windows path into its drive letter (upper case) and components,
// "." and ".." resolved. False for forms that name no file here.
bool split_full(std::u16string_view in, char16_t* drive, std::vector<std::u16string>* parts, DWORD* error) {
  std::u16string p(in);
  for (auto& c : p)
    if (c == u'/') c = u'\\';
  bool prefixed = p.rfind(u"\\\\?\\", 0) == 0 || p.rfind(u"\\\\.\\", 0) == 0;
  if (prefixed) p.erase(0, 4);
  // "\\?\UNC\server\share" is the long form of "\\server\share".
  bool unc = prefixed && p.size() >= 3 && u16_ieq(std::u16string_view(p).substr(0, 3), u"UNC") &&
             (p.size() == 3 || p[3] == u'\\');
  if (unc || p.rfind(u"\\\\", 0) == 0) {
    if (error) *error = ERROR_BAD_PATHNAME;  // network paths lead nowhere here
    return false;
  }
  std::u16string base;
  {
    std::lock_guard lock(state().mutex);
    base = state().cwd;
  }
  char16_t d;
  std::u16string rest;
  auto is_letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  if (p.size() >= 2 && is_letter(p[0]) && p[1] == u':') {
    d = u16_upper(p[0]);
    rest = p.substr(2);
    if (rest.empty() || rest[0] != u'\\') {
      // Drive-relative: from the current directory when it is on that drive.
      if (u16_upper(base[0]) == d) rest = base.substr(2) + u"\\" + rest;
      else rest = u"\\" + rest;
    }
  } else if (!p.empty() && p[0] == u'\\') {
    d = u16_upper(base[0]);
    rest = p;
  } else {
    d = u16_upper(base[0]);
    rest = base.substr(2) + u"\\" + p;
  }
  parts->clear();
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t sep = rest.find(u'\\', i);
    if (sep == std::u16string::npos) sep = rest.size();
    std::u16string part = rest.substr(i, sep - i);
    i = sep + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts->empty()) parts->pop_back();
      continue;
    }
    parts->push_back(std::move(part));
  }
  *drive = d;
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A folder's names as last listed, with what the folder was then. Most
// names a driver asks for that are not there as given are not there at all
// (its optional files), and every job asks again.
struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  std::vector<std::pair<std::u16string, std::string>> names;  // in the order the folder lists them
};

constexpr std::size_t kListings = 8;
// A listing serves while the folder keeps its times, and only once the folder
// had not changed for longer than a tick of the file system's clock (at most
// 10 ms here) when it was listed: a change in the same tick could leave the
// times as they were.
constexpr long long kSettleNs = 100'000'000;

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }
bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

struct Listings {
  std::mutex mutex;
  std::vector<std::pair<std::string, Listing>> folders;  // the most recent last
};

Listings& listings() {
  static auto* l = new Listings;
  return *l;
}

bool match(const std::vector<std::pair<std::u16string, std::string>>& names, const std::u16string& name,
           std::string* found) {
  for (const auto& [wide, entry] : names) {
    if (u16_ieq(wide, name)) {
      *found = entry;
      return true;
    }
  }
  return false;
}

// The directory entry of dir that matches name case-insensitively, if any.
bool find_entry(const std::string& dir, const std::u16string& name, std::string* found) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  Listings& l = listings();
  {
    std::lock_guard lock(l.mutex);
    for (const auto& [path, listing] : l.folders) {
      if (path == dir && listing.dev == st.st_dev && listing.ino == st.st_ino && same_time(listing.mtime, st.st_mtim) &&
          same_time(listing.ctime, st.st_ctim))
        return match(listing.names, name, found);
    }
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  Listing listing;
  struct stat opened;
  const bool same = fstat(dirfd(d), &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    listing.names.emplace_back(utf8_to_u16(entry), std::move(entry));
  }
  closedir(d);
  const bool ok = match(listing.names, name, found);
  // The times read before the listing: a change during it makes them stale.
  const bool settled = same && ns_of(st.st_mtim) + kSettleNs < ns_of(now) && ns_of(st.st_ctim) + kSettleNs < ns_of(now);
  if (settled) {
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    listing.ctime = st.st_ctim;
    std::lock_guard lock(l.mutex);
    auto& folders = l.folders;
    for (auto it = folders.begin(); it != folders.end(); ++it) {
      if (it->first == dir) {
        folders.erase(it);
        break;
      }
    }
    if (folders.size() >= kListings) folders.erase(folders.begin());
    folders.emplace_back(dir, std::move(listing));
  }
  return ok;
}

// Creates the standard directories and checks that the root and all of
// them belong to the user alone.
bool prepare(const std::string& root) {
  make_dirs(root);
  if (!private_dir(root)) return false;
  for (const char* dir : kStandardDirs) {
    mkdir((root + dir).c_str(), 0700);
    if (!private_dir(root + dir)) return false;
  }
  return true;
}

void reset() {
  {
    std::lock_guard lock(state().mutex);
    state().cwd = u"C:\\";
    state().prepared_root.clear();
  }
  std::lock_guard lock(listings().mutex);
  listings().folders.clear();
}

const bool registered = (zk_platform_register_reset(reset), true);

}  // namespace

std::string zk_sysroot() {
  (void)registered;
  const char* env = std::getenv("ZEKOR_SYSROOT");
  std::string root = (env && *env) ? env : default_root();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return root;
  std::lock_guard lock(state().mutex);
  if (state().prepared_root != root) {
    if (!prepare(root)) return std::string();
    state().prepared_root = root;
  }
  return root;
}

std::u16string zk_path_full(std::u16string_view windows_path) {
  char16_t drive;
  std::vector<std::u16string> parts;
  if (!split_full(windows_path, &drive, &parts, nullptr)) return std::u16string(windows_path);
  std::u16string out;
  out += drive;
  out += u":";
  for (const auto& part : parts) out += u"\\" + part;
  if (parts.empty()) out += u"\\";
  return out;
}

bool zk_path_to_host(std::u16string_view windows_path, std::string* host, DWORD* error, bool allow_wildcards) {
  DWORD dummy;
  if (!error) error = &dummy;
  if (windows_path.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  char16_t drive;
  std::vector<std::u16string> parts;
  if (!split_full(windows_path, &drive, &parts, error)) return false;
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (char16_t c : parts[i])
      if (bad_char(c, allow_wildcards && i + 1 == parts.size())) {
        *error = ERROR_INVALID_NAME;
        return false;
      }
  std::string root = zk_sysroot();
  if (root.empty()) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  std::string out = root + "/" + static_cast<char>(u16_fold(drive));
  // Most names are given as they are stored: when the whole path, or its
  // folder, is there exactly, the walk below would find the same names one
  // check at a time.
  if (!parts.empty()) {
    std::string exact = out;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) exact += "/" + u16_to_utf8(parts[i]);
    const std::string last = u16_to_utf8(parts.back());
    if (exists(exact + "/" + last)) {
      *host = exact + "/" + last;
      return true;
    }
    if (exists(exact)) {
      std::string found;
      *host = exact + "/" + (find_entry(exact, parts.back(), &found) ? found : last);
      return true;
    }
  }
  bool present = exists(out);
  for (const auto& part : parts) {
    std::string name = u16_to_utf8(part);
    if (present) {
      if (exists(out + "/" + name)) {
        out += "/" + name;
        continue;
      }
      std::string found;
      if (find_entry(out, part, &found)) {
        out += "/" + found;
        continue;
      }
      present = false;
    }
    out += "/" + name;
  }
  *host = std::move(out);
  return true;
}

bool zk_path_from_host(std::string_view host_path, std::u16string* windows_path) {
  std::string root = zk_sysroot();
  if (root.empty()) return false;
  root += "/";
  if (host_path.substr(0, root.size()) != root) return false;
  std::string_view rest = host_path.substr(root.size());
  if (rest.empty() || !((rest[0] >= 'a' && rest[0] <= 'z')) || (rest.size() > 1 && rest[1] != '/')) return false;
  std::u16string out;
  out += static_cast<char16_t>(rest[0] - 'a' + 'A');
  out += u":\\";
  std::u16string tail = utf8_to_u16(rest.size() > 2 ? rest.substr(2) : std::string_view());
  for (auto& c : tail)
    if (c == u'/') c = u'\\';
  while (!tail.empty() && tail.back() == u'\\') tail.pop_back();
  *windows_path = out + tail;
  return true;
}

std::u16string zk_windows_directory() { return u"C:\\Windows"; }
std::u16string zk_system_directory() { return u"C:\\Windows\\System32"; }
std::u16string zk_driver_directory() { return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3"; }
std::u16string zk_spool_directory() { return u"C:\\Windows\\System32\\spool\\PRINTERS"; }
std::u16string zk_temp_directory() { return u"C:\\Windows\\Temp"; }

namespace {
UINT copy_dir(const std::u16string& dir, LPWSTR buffer, UINT size) {
  zk_sysroot();
  if (!buffer || size <= dir.size()) return static_cast<UINT>(dir.size() + 1);
  u16_copy(buffer, size, dir);
  return static_cast<UINT>(dir.size());
}
}  // namespace

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return copy_dir(zk_windows_directory(), lpBuffer, uSize); }
UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return copy_dir(zk_system_directory(), lpBuffer, uSize); }

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::u16string cwd;
  {
    std::lock_guard lock(state().mutex);
    cwd = state().cwd;
  }
  return copy_dir(cwd, lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName || !*lpPathName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string host;
  DWORD error = 0;
  if (!zk_path_to_host(u16_view(lpPathName), &host, &error)) {
    SetLastError(error);
    return FALSE;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  std::u16string full = zk_path_full(u16_view(lpPathName));
  std::lock_guard lock(state().mutex);
  state().cwd = full;
  return TRUE;
}
