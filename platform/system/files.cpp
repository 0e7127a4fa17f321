/*
 * Implements the Win32 file, mapping, search and temporary-name calls on POSIX descriptors. A path
 * is first turned into a host path, then the system call runs, and a failure becomes a Windows
 * last-error code. Open files, mappings and searches are reference-counted objects behind handles,
 * and a call holds its own reference while it works. One process-wide record, under one mutex,
 * lists the files opened through CreateFileW for the sharing rules and the length of each mapped
 * view. The ANSI entry points convert their text and go through the wide ones.
 */
#include "platform/system/files.h"

#include "platform/base/codepage.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// An open file, destroyed when its last shared_ptr goes. A call still running on another thread
// holds a reference through file_of, so closing the handle does not pull the descriptor from under
// it. Delete-on-close therefore also happens at the last release, not necessarily at the moment
// the handle is closed.
struct File : ZkObject {
  File() : ZkObject(ZkObjectKind::file) {}
  ~File() override {
    if (fd >= 0) close(fd);
    if (delete_on_close) unlink(host.c_str());
  }
  int fd = -1;
  std::string host;
  bool can_read = false, can_write = false;
  DWORD share = 0;
  // Device and inode identify the file for the sharing rules, so two spellings of a path, or two
  // hard links, count as the same file.
  dev_t dev = 0;
  ino_t ino = 0;
  bool delete_on_close = false;
};

// Holds its own duplicate of the file's descriptor, so the file handle may be closed while the
// mapping is still in use.
struct Mapping : ZkObject {
  Mapping() : ZkObject(ZkObjectKind::mapping) {}
  ~Mapping() override {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
  std::uint64_t size = 0;
};

// A snapshot of the matches, taken in full by FindFirstFileW; changes to the directory afterwards
// do not show. next is the index of the entry that FindNextFileW hands out next.
struct Search : ZkObject {
  Search() : ZkObject(ZkObjectKind::find) {}
  std::vector<WIN32_FIND_DATAW> entries;
  std::size_t next = 0;
};

// Open files of this process, for the sharing rules.
struct Opened {
  // Guards both containers below. The files list holds weak references, so being listed does not
  // keep a file open.
  std::mutex mutex;
  std::vector<std::weak_ptr<File>> files;
  std::unordered_map<ULONG_PTR, std::size_t> views;  // address -> length
};

// Allocated once and never destroyed, so calls made while the process runs its static destructors
// still find a live mutex and lists.
Opened& opened() {
  static Opened* o = new Opened;
  return *o;
}

// Takes the errno value as an argument because the stat below may overwrite errno. Callers that
// must close a descriptor first call this before the close, for the same reason.
DWORD error_from_errno(int e, const std::string& host) {
  switch (e) {
    case ENOENT: {
      // Windows tells a missing directory from a missing file.
      std::string parent = host.substr(0, host.rfind('/'));
      // For a missing /r/a/b.txt this looks at /r/a: if it is there only the file is missing,
      // otherwise the path is.
      struct stat st;
      return stat(parent.c_str(), &st) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

// On failure the last error is already set, so callers just return their own failure value. The
// host string is meant for use only after a true result.
bool map_path(LPCWSTR path, std::string* host, bool wildcards = false) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  DWORD error = 0;
  if (!zk_path_to_host(u16_view(path), host, &error, wildcards)) {
    SetLastError(error);
    return false;
  }
  return true;
}

// Windows counts 100 ns ticks from 1601, Unix seconds from 1970; 11644473600 is the number of
// seconds between them. The Unix epoch itself gives 116444736000000000, which splits into high
// 0x019DB1DE and low 0xD53E8000. Nanoseconds below a full tick are dropped, so 150 ns counts as
// one tick.
FILETIME to_filetime(const timespec& ts) {
  std::uint64_t t = (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ULL) * 10000000ULL +
                    static_cast<std::uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// Read-only reflects the owner's write bit, not whether this process could write. A directory
// reports the directory attribute alone, whatever its permission bits are.
DWORD attributes_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

// The cast holds because the lookup asks for the file kind. Callers keep the returned pointer for
// the whole call, which keeps the descriptor open until they return.
std::shared_ptr<File> file_of(HANDLE h) {
  auto f = std::static_pointer_cast<File>(zk_handle_get(h, ZkObjectKind::file));
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// Whether an open of (read, write) with share mode `share` can live beside the open handles of the file.
bool sharing_allows(dev_t dev, ino_t ino, bool read, bool write, DWORD share, bool deleting = false) {
  Opened& o = opened();
  std::lock_guard lock(o.mutex);
  // Entries of closed files are dropped only here; CreateFileW just appends, so this sweep is what
  // keeps the list from growing with every open.
  std::erase_if(o.files, [](const std::weak_ptr<File>& w) { return w.expired(); });
  for (const auto& w : o.files) {
    // This may turn out to be the last reference, in which case ~File runs with the mutex held.
    // The destructor must therefore never take this mutex, which is not recursive.
    auto f = w.lock();
    if (!f || f->dev != dev || f->ino != ino) continue;
    // For a deletion only the sharing granted by existing handles matters; the deleter has no
    // access or share mode of its own to compare.
    if (deleting) {
      if (!(f->share & FILE_SHARE_DELETE)) return false;
      continue;
    }
    // The test runs both ways: the open handles must share what the newcomer wants, and the
    // newcomer must share what they already have. If a reader opened with FILE_SHARE_READ only, a
    // new open for writing fails on this line even when it shares everything itself.
    if ((read && !(f->share & FILE_SHARE_READ)) || (write && !(f->share & FILE_SHARE_WRITE))) return false;
    if ((f->can_read && !(share & FILE_SHARE_READ)) || (f->can_write && !(share & FILE_SHARE_WRITE))) return false;
  }
  return true;
}

// '*' and '?' against a name, case-insensitively; "*.*" matches names without a dot too.
bool wildcard_match(std::u16string_view pat, std::u16string_view name) {
  if (pat == u"*.*") return true;
  // Greedy matching that backtracks only to the last '*': star is its place in the pattern, mark
  // the first name character it has not swallowed. For "a*bc" against "abbc", the first b matches,
  // then c meets b, so mark moves from 1 to 2 and matching resumes after the star, this time to
  // the end.
  std::size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == u'?' || u16_fold(pat[p]) == u16_fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == u'*') ++p;
  // Stars left at the end match nothing, so "a*" accepts "a"; any other leftover pattern character
  // means the name was too short.
  return p == pat.size();
}

}  // namespace

// Opens or creates a file in a fixed order: path, existing state, sharing, open, truncation,
// registration. Failure gives INVALID_HANDLE_VALUE, not null. The security attributes and the
// template handle are ignored.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  DWORD injected;
  if (zk_fault_take("CreateFileW", &injected)) {
    SetLastError(injected);
    return INVALID_HANDLE_VALUE;
  }
  std::string host;
  if (!map_path(lpFileName, &host)) return INVALID_HANDLE_VALUE;
  // An access of 0 sets neither flag: the descriptor is then opened read-only, but ReadFile and
  // WriteFile refuse the handle, since they test can_read and can_write.
  bool read = (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  bool write = (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  // Appending without the right to write anywhere: every write lands at the
  // end of the file, whatever other handles and processes write meanwhile.
  if ((dwDesiredAccess & FILE_APPEND_DATA) && !(dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)))
    flags |= O_APPEND;
  struct stat st;
  // Remembered from before the open, because afterwards a file just created could not be told from
  // one that was already there; the last error at the end depends on it.
  bool existed = stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // Has to come before the open and the truncation, so that a refused CREATE_ALWAYS leaves the
  // file's contents alone. Only files opened through this function in this process are counted.
  if (existed && !sharing_allows(st.st_dev, st.st_ino, read, write, dwShareMode)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  // The mode matters only when the open creates the file. Even with 0444 the descriptor that
  // created it keeps the write access it asked for.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(host.c_str(), flags, mode);
  if (fd < 0) {
    SetLastError(error_from_errno(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  if ((dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
    DWORD e = error_from_errno(errno, host);
    close(fd);
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  }
  auto f = std::make_shared<File>();
  f->fd = fd;
  f->host = host;
  f->can_read = read;
  f->can_write = write;
  f->share = dwShareMode;
  f->delete_on_close = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // Asked of the descriptor, as the earlier stat filled nothing in for a file that has only now
  // been created.
  fstat(fd, &st);
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  {
    // Registered before the handle exists, and the lock is released before the handle table is
    // called, so the two are not held together from here.
    Opened& o = opened();
    std::lock_guard lock(o.mutex);
    o.files.push_back(f);
  }
  HANDLE h = zk_handle_insert(f);
  // These two dispositions report an existing file through the last error although they succeed,
  // so callers must judge success by the handle, not by GetLastError.
  bool reports_existing = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(reports_existing && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Reads until n bytes have arrived or the file ends. Reaching the end is a success with a short
// count: asking for 100 bytes with 30 left returns TRUE and 30, and the next call TRUE and 0.
// Overlapped requests are refused.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD n, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto f = file_of(hFile);
  if (!f) return FALSE;
  if (lpOverlapped || (!lpBuffer && n)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->can_read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD injected;
  if (zk_fault_take("ReadFile", &injected)) {
    SetLastError(injected);
    return FALSE;
  }
  DWORD done = 0;
  while (done < n) {
    ssize_t r = read(f->fd, static_cast<char*>(lpBuffer) + done, n - done);
    // A signal arriving before any byte was moved is not an error; the same read is simply tried
    // again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      SetLastError(ERROR_READ_FAULT);
      // Bytes read before the failure are in the buffer and the position has moved past them, so
      // their count is reported along with the failure.
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
      return FALSE;
    }
    if (r == 0) break;
    done += static_cast<DWORD>(r);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

// Keeps writing until all n bytes are taken, since write may accept fewer. On failure the count
// tells how many bytes went out before it; those are not taken back.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD n, LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto f = file_of(hFile);
  if (!f) return FALSE;
  if (lpOverlapped || (!lpBuffer && n)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->can_write) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD injected;
  if (zk_fault_take("WriteFile", &injected)) {
    SetLastError(injected);
    return FALSE;
  }
  DWORD done = 0;
  while (done < n) {
    ssize_t w = write(f->fd, static_cast<const char*>(lpBuffer) + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure here, because retrying it could loop forever
    // without progress.
    if (w <= 0) {
      SetLastError(w < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(w);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  if (fsync(f->fd) != 0) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

namespace {

// Open-file-description locks: unlike process-owned POSIX locks they conflict
// between two handles of one process too, as the byte-range locks callers expect.
BOOL range_lock(HANDLE hFile, DWORD offLow, DWORD offHigh, DWORD lenLow, DWORD lenHigh, short type) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  // Offset and length arrive as 32-bit halves: high 1 and low 0x10 make 0x100000010.
  const std::uint64_t offset = (std::uint64_t{offHigh} << 32) | offLow;
  const std::uint64_t length = (std::uint64_t{lenHigh} << 32) | lenLow;
  // A zero length must be stopped here, as fcntl would read it as "to the end of the file, however
  // far it grows". The other tests keep offset plus length within a signed off_t, and are ordered
  // so that the subtraction cannot wrap.
  if (length == 0 || offset > 0x7FFFFFFFFFFFFFFFULL || length > 0x7FFFFFFFFFFFFFFFULL - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The zero fill is needed: open-file-description locks demand that l_pid be 0, or fcntl rejects
  // the request.
  struct flock fl {};
  // The system takes an exclusive lock only through a handle that may write.
  if (type == F_WRLCK && !f->can_write) type = F_RDLCK;
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  // F_OFD_SETLK does not wait, so a range held through another handle fails at once.
  if (fcntl(f->fd, F_OFD_SETLK, &fl) != 0) {
    SetLastError(type == F_UNLCK ? ERROR_NOT_LOCKED : ERROR_LOCK_VIOLATION);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh) {
  return range_lock(hFile, dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh,
                    F_WRLCK);
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh) {
  return range_lock(hFile, dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToUnlockLow,
                    nNumberOfBytesToUnlockHigh, F_UNLCK);
}

// Moves the position and returns its low 32 bits; the high half goes through lpDistanceToMoveHigh,
// which is both input and output.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto f = file_of(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With the high half given, the two halves form one signed 64-bit distance, so high -1 and low
  // -10 mean 10 bytes back, while high 0 and low -10 mean 4294967286 forward. Without it, the low
  // half alone is signed. The casts to DWORD stop a negative low half from spreading its sign into
  // the high one.
  std::int64_t distance = lpDistanceToMoveHigh
                              ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                          static_cast<DWORD>(lDistanceToMove))
                              : lDistanceToMove;
  int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : dwMoveMethod == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The target is worked out as an absolute position first, so that one before the start of the
  // file can be reported as ERROR_NEGATIVE_SEEK.
  off_t base = whence == SEEK_SET ? 0 : lseek(f->fd, 0, whence);
  if (base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t pos = lseek(f->fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (pos < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
  // A position whose low half is 0xFFFFFFFF looks just like INVALID_SET_FILE_POINTER; clearing the
  // last error is what lets a caller tell it from a failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(pos);
}

// Makes the current position the file's length. That cuts the file or extends it with zero bytes,
// and the position itself stays where it is.
BOOL SetEndOfFile(HANDLE hFile) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (!f->can_write || pos < 0 || ftruncate(f->fd, pos) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

// A file of 4 GiB plus 5 bytes gives high 1 and returns 5. The last error is cleared on success
// because a low half of 0xFFFFFFFF equals INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = file_of(hFile);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<std::uint64_t>(st.st_size);
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size);
}

// The creation time is taken from st_ctim, the last status change of the inode. FindFirstFileW
// uses the same source, so both report the same times for a file.
BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime) {
  auto f = file_of(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpCreationTime) *lpCreationTime = to_filetime(st.st_ctim);
  if (lpLastAccessTime) *lpLastAccessTime = to_filetime(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = to_filetime(st.st_mtim);
  return TRUE;
}

// Fixes the mapping's size now: the requested maximum, or the file's present size when that is 0.
// Failure returns null, unlike CreateFileW.
HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  if (lpName) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
  }
  if (flProtect != PAGE_READONLY) {
    SetLastError(ERROR_NOT_SUPPORTED);  // only read-only views are offered
    return nullptr;
  }
  auto f = file_of(hFile);
  if (!f) return nullptr;
  if (!f->can_read) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  fstat(f->fd, &st);
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t wanted = (static_cast<std::uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  // There is nothing to map in an empty file, and mmap refuses a length of zero.
  if (wanted == 0 && size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (wanted > size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a read-only mapping cannot grow the file
    return nullptr;
  }
  auto m = std::make_shared<Mapping>();
  m->fd = fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  m->size = wanted ? wanted : size;
  if (m->fd < 0) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return nullptr;
  }
  return zk_handle_insert(m);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
  auto m = std::static_pointer_cast<Mapping>(zk_handle_get(hFileMappingObject, ZkObjectKind::mapping));
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwDesiredAccess & FILE_MAP_WRITE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::uint64_t offset = (static_cast<std::uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  // The offset is compared with the size before the subtraction, which would otherwise wrap. With
  // a size of 100000 and an offset of 65536, a request of 0 maps the remaining 34464 bytes and one
  // of 40000 is refused. Offsets must be multiples of 64 KiB, the Windows allocation granularity.
  if (offset % 65536 != 0 || offset >= m->size || dwNumberOfBytesToMap > m->size - offset) {
    SetLastError(offset % 65536 != 0 ? 1132u /* ERROR_MAPPED_ALIGNMENT */ : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<std::size_t>(m->size - offset);
  // The view holds its own reference to the file, so it stays valid after the mapping handle is
  // closed.
  void* p = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, m->fd, static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Opened& o = opened();
  std::lock_guard lock(o.mutex);
  // munmap needs the length, but UnmapViewOfFile is given only the address, so the length is kept
  // here.
  o.views[reinterpret_cast<ULONG_PTR>(p)] = length;
  return p;
}

// Accepts only the exact address MapViewOfFile returned; an address inside a view, or one already
// unmapped, is refused.
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  Opened& o = opened();
  std::size_t length;
  {
    std::lock_guard lock(o.mutex);
    auto it = o.views.find(reinterpret_cast<ULONG_PTR>(lpBaseAddress));
    if (it == o.views.end()) {
      SetLastError(487);  // ERROR_INVALID_ADDRESS
      return FALSE;
    }
    length = it->second;
    // Removed before the munmap: once the range is free, another thread's mapping may get the same
    // address, and a later erase would drop that new entry.
    o.views.erase(it);
  }
  munmap(const_cast<void*>(lpBaseAddress), length);
  return TRUE;
}

// Reads the whole directory at once, keeps the matching entries sorted, returns the first and
// leaves the rest to FindNextFileW. No match is a failure with ERROR_FILE_NOT_FOUND and gives no
// handle to close.
HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string full = zk_path_full(u16_view(lpFileName));
  std::size_t cut = full.rfind(u'\\');
  std::u16string dir = full.substr(0, cut + 1), pattern = full.substr(cut + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string host_dir;
  if (!map_path(dir.c_str(), &host_dir)) return INVALID_HANDLE_VALUE;
  // The pattern itself must be a valid (wildcard) name.
  std::string probe;
  if (!map_path(full.c_str(), &probe, true)) return INVALID_HANDLE_VALUE;
  DIR* d = opendir(host_dir.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<Search>();
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::u16string wname = utf8_to_u16(name);
    // cFileName has room for MAX_PATH units with the terminator, so a longer name is left out
    // rather than cut to a name that does not exist.
    if (wname.size() >= MAX_PATH || !wildcard_match(pattern, wname)) continue;
    struct stat st;
    // A link whose target is gone, or a file removed since readdir returned it, is skipped and
    // does not fail the search.
    if (stat((host_dir + "/" + name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAW fd{};
    fd.dwFileAttributes = attributes_of(st);
    fd.ftCreationTime = to_filetime(st.st_ctim);
    fd.ftLastAccessTime = to_filetime(st.st_atim);
    fd.ftLastWriteTime = to_filetime(st.st_mtim);
    if (!S_ISDIR(st.st_mode)) {
      fd.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
      fd.nFileSizeLow = static_cast<DWORD>(st.st_size);
    }
    u16_copy(fd.cFileName, MAX_PATH, wname);
    search->entries.push_back(fd);
  }
  closedir(d);
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives no particular order; sorting without regard to case makes the results
  // predictable.
  std::sort(search->entries.begin(), search->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    return u16_icmp(u16_view(a.cFileName), u16_view(b.cFileName)) < 0;
  });
  *lpFindFileData = search->entries[0];
  search->next = 1;
  SetLastError(ERROR_SUCCESS);
  return zk_handle_insert(search);
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto s = std::static_pointer_cast<Search>(zk_handle_get(hFindFile, ZkObjectKind::find));
  if (!s || !lpFindFileData) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // At the end next stays put, so further calls keep reporting ERROR_NO_MORE_FILES.
  if (s->next >= s->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = s->entries[s->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!zk_handle_close(hFindFile, ZkObjectKind::find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Since stat follows links, a link reports its target's attributes plus the reparse flag, and a
// link to nothing fails as a missing file.
DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string host;
  if (!map_path(lpFileName, &host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(error_from_errno(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  // A symbolic link is a reparse point, as Windows reports its links.
  struct stat link;
  DWORD reparse = lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
  return attributes_of(st) | reparse;
}

// Uses lstat, so a symbolic link is itself removed and its target left alone. Files still open
// with FILE_SHARE_DELETE lose their name, but their handles go on working on the data.
BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string host;
  if (!map_path(lpFileName, &host)) return FALSE;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    SetLastError(error_from_errno(errno, host));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!sharing_allows(st.st_dev, st.st_ino, false, false, 0, true)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    SetLastError(error_from_errno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!map_path(lpExistingFileName, &from) || !map_path(lpNewFileName, &to)) return FALSE;
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(error_from_errno(errno, from));
    return FALSE;
  }
  struct stat st;
  fstat(in, &st);
  if (S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A copy onto its own source (the same name, or another spelling of it)
  // would truncate the only copy before reading it.
  struct stat target;
  if (stat(to.c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
    close(in);
    SetLastError(bFailIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // The copy gets the source's permission bits, less the umask. With bFailIfExists, O_EXCL makes
  // the existence test and the creation one step.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (bFailIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
  if (out < 0) {
    DWORD e = error_from_errno(errno, to);
    close(in);
    SetLastError(e);
    return FALSE;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    for (ssize_t done = 0; done < r;) {
      ssize_t w = write(out, buf + done, static_cast<std::size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    // The break in the write loop leaves only that loop, so a failed write has to be tested again
    // to stop the copying.
    if (!ok) break;
  }
  close(in);
  // Some file systems report a failed write only at close, so its result counts too. After any
  // failure the incomplete target is removed.
  if (close(out) != 0) ok = false;
  if (!ok) {
    unlink(to.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  std::string from, to;
  if (!map_path(lpExistingFileName, &from) || !map_path(lpNewFileName, &to)) return FALSE;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) {
    SetLastError(error_from_errno(errno, from));
    return FALSE;
  }
  // rename would silently replace an existing target, so that case is refused first. Moving a path
  // onto itself passes and changes nothing.
  if (lstat(to.c_str(), &st) == 0 && from != to) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(from.c_str(), to.c_str()) != 0) {
    // Judged against the target, because the source was found just above: ENOENT now usually means
    // that the target's directory is missing, which becomes ERROR_PATH_NOT_FOUND.
    SetLastError(error_from_errno(errno, to));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  if (!map_path(lpPathName, &host)) return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    // Two codes differ from the common table: an existing name is ERROR_ALREADY_EXISTS here, and
    // ENOENT can only concern the parent, which is not created along the way.
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                                           : error_from_errno(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string host;
  if (!map_path(lpPathName, &host)) return FALSE;
  if (rmdir(host.c_str()) != 0) {
    // POSIX lets rmdir report a directory with entries as either code; through the common table
    // EEXIST would come out as ERROR_FILE_EXISTS.
    SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : error_from_errno(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  zk_sysroot();
  std::u16string dir = zk_temp_directory() + u"\\";
  if (!lpBuffer || nBufferLength <= dir.size()) return static_cast<DWORD>(dir.size() + 1);
  u16_copy(lpBuffer, nBufferLength, dir);
  return static_cast<DWORD>(dir.size());
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string dir(u16_view(lpPathName));
  // Leaves room for a backslash, three prefix units, four hex digits, .TMP and the terminator
  // within MAX_PATH.
  if (dir.size() > MAX_PATH - 14) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
  std::u16string prefix(u16_view(lpPrefixString).substr(0, 3));
  // Only the low 16 bits go into the name: directory C:\T, prefix abcd and number 0x1A2B give
  // C:\T\abc1A2B.TMP.
  auto name_for = [&](UINT n) {
    WCHAR buf[16];
    wsprintfW(buf, u"%X.TMP", n & 0xFFFF);
    return dir + prefix + buf;
  };
  // With a number from the caller the name is only composed: no file is created and the directory
  // is not checked.
  if (uUnique != 0) {
    u16_copy(lpTempFileName, MAX_PATH, name_for(uUnique));
    return uUnique & 0xFFFF;
  }
  std::string host_dir;
  if (!map_path(dir.c_str(), &host_dir)) return 0;
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // Start from the tick count, as Windows does, so a fixed clock gives fixed names.
  UINT start = GetTickCount() & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = (start + i) & 0xFFFF;
    // Zero is the failure result, so it cannot serve as a number.
    if (n == 0) continue;
    std::u16string name = name_for(n);
    // CREATE_NEW claims the name in one step, so two processes cannot both get it. The empty file
    // stays behind to hold the name, and removing it is up to the caller.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      u16_copy(lpTempFileName, MAX_PATH, name);
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    // Only a taken name moves on to the next number; any other error ends the search, with the
    // last error as CreateFileW set it.
    if (GetLastError() != ERROR_FILE_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// There are no separate short names: once the path is known to exist it is returned as given, with
// the same length rules as GetTempPathW.
DWORD GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
  std::string host;
  if (!map_path(lpszLongPath, &host)) return 0;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(error_from_errno(errno, host));
    return 0;
  }
  std::u16string path(u16_view(lpszLongPath));
  if (!lpszShortPath || cchBuffer <= path.size()) return static_cast<DWORD>(path.size() + 1);
  u16_copy(lpszShortPath, cchBuffer, path);
  return static_cast<DWORD>(path.size());
}

// Reports failure through errno, as C callers expect, and so bypasses map_path. Streams opened
// here are not entered in the list behind the sharing rules.
FILE* _wfopen(LPCWSTR filename, LPCWSTR mode) {
  std::string host;
  DWORD error = 0;
  if (!filename || !mode || !zk_path_to_host(u16_view(filename), &host, &error)) {
    errno = ENOENT;
    return nullptr;
  }
  return std::fopen(host.c_str(), u16_to_utf8(mode).c_str());
}

FILE* zk_fopen_ansi(LPCSTR filename, const char* mode) {
  if (!filename || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  // The length -1 makes the count include the terminator, so even an empty name gives 1 and zero
  // means a failed conversion.
  int n = MultiByteToWideChar(CP_ACP, 0, filename, -1, nullptr, 0);
  if (n <= 0) {
    errno = ENOENT;
    return nullptr;
  }
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, filename, -1, wide.data(), n);
  return _wfopen(wide.c_str(), utf8_to_u16(mode).c_str());
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  WCHAR wide[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, wide);
  std::string text;
  // A result above MAX_PATH is a required size, and the wide buffer then holds no path to convert.
  if (n == 0 || n > MAX_PATH || !zk_u16_to_acp(std::u16string_view(wide, n), &text)) return 0;
  // Measured after the conversion, since one UTF-16 unit may take several bytes in the ANSI code
  // page.
  if (lpBuffer == nullptr || nBufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  std::u16string path, prefix;
  if (!lpPathName || !lpTempFileName || !zk_acp_to_u16(lpPathName, &path) ||
      (lpPrefixString && !zk_acp_to_u16(lpPrefixString, &prefix))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WCHAR wide[MAX_PATH];
  const UINT n = GetTempFileNameW(path.c_str(), prefix.c_str(), uUnique, wide);
  if (n == 0) return 0;
  std::string text;
  if (!zk_u16_to_acp(u16_view(wide), &text) || text.size() >= MAX_PATH) {
    // With uUnique 0 the wide call has created the file, which must go if its name cannot be
    // returned. With a caller's number nothing was created, and deleting could hit a file that was
    // there before.
    if (uUnique == 0) DeleteFileW(wide);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(lpTempFileName, text.c_str(), text.size() + 1);
  return n;
}
