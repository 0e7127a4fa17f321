#include "core/ddd_sys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/memory.h"
#include "platform/sysroot.h"
#include "platform/unicode.h"

void* dddAllocBlock(std::size_t size) { return GlobalAlloc(GPTR, size == 0 ? 1 : size); }

void dddFreeBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

WORD dddReadWholeFile(LPCWSTR path, BYTE** image, DWORD* size) {
  *image = nullptr;
  *size = 0;
  // The path is a Windows path of the system root.
  std::string p;
  if (!zk_path_to_host(std::u16string_view(path, u16_len(path)), &p)) return DDD_ERR_READ;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DDD_ERR_READ;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > 0x7FFFFFFF) {
    ::close(fd);
    return DDD_ERR_READ;
  }
  auto total = static_cast<std::size_t>(st.st_size);
  auto* block = static_cast<BYTE*>(dddAllocBlock(total));
  if (block == nullptr) {
    ::close(fd);
    return DDD_ERR_NOMEM;
  }
  std::size_t done = 0;
  while (done < total) {
    ssize_t n = ::read(fd, block + done, total - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != total) {
    dddFreeBlock(block);
    return DDD_ERR_READ;
  }
  *image = block;
  *size = static_cast<DWORD>(total);
  return DDD_OK;
}

WORD dddAnsiToWide(const BYTE* text, std::size_t length, WCHAR** wide, WORD* bytes) {
  *wide = nullptr;
  if (bytes) *bytes = 0;
  std::size_t n = 0;
  while (n < length && text[n] != 0) ++n;
  auto* out = static_cast<WCHAR*>(dddAllocBlock((n + 1) * sizeof(WCHAR)));
  if (out == nullptr) return DDD_ERR_NOMEM;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<WCHAR>(text[i]);
  *wide = out;
  if (bytes) *bytes = static_cast<WORD>(2 * n + 2);
  return DDD_OK;
}

std::size_t dddWideLength(const WCHAR* text) {
  std::size_t n = 0;
  if (text)
    while (text[n] != 0) ++n;
  return n;
}

WCHAR* dddWideDup(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = dddWideLength(text);
  auto* out = static_cast<WCHAR*>(dddAllocBlock((n + 1) * sizeof(WCHAR)));
  if (out) std::memcpy(out, text, n * sizeof(WCHAR));
  return out;
}

BOOL dddIsPlainFileName(const WCHAR* name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  for (std::size_t i = 0; name[i] != 0; ++i) {
    WCHAR c = name[i];
    if (c == u'\\' || c == u'/' || c == u':') return FALSE;
    if (c == u'.' && name[i + 1] == u'.') return FALSE;
  }
  return TRUE;
}

HMODULE dddLoadResourceLibrary(const WCHAR* fileName) {
  (void)fileName;
  return nullptr;
}

void dddFreeResourceLibrary(HMODULE module) { (void)module; }

int dddLoadString(HMODULE module, UINT id, WCHAR* buf, int capacity) {
  (void)module;
  (void)id;
  if (buf && capacity > 0) buf[0] = 0;
  return 0;
}
