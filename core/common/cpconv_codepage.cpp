#include "core/common/cpconv_codepage.h"

#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

// Characters and bytes of 8-bit text: a lead byte and its trail byte are one character.
int local_CountChars(UINT codePage, const char* in, std::size_t* bytes) {
  int chars = 0;
  std::size_t i = 0;
  while (in[i] != 0) {
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(in[i])) && in[i + 1] != 0) ++i;
    ++i;
    ++chars;
  }
  if (bytes) *bytes = i;
  return chars;
}

// Byte length of wide text, one character at a time.
int local_ByteLength(UINT codePage, const WCHAR* in) {
  int total = 0;
  for (const WCHAR* p = in; *p; ++p) {
    char buf[8];
    int n = WideCharToMultiByte(codePage, 0, p, 1, buf, sizeof buf, nullptr, nullptr);
    total += n >= 2 ? 2 : 1;
  }
  return total;
}

}  // namespace

UINT GetValidCodePage(UINT codePage) {
  CPINFO info{};
  if (GetCPInfo(codePage, &info)) return codePage;
  return GetACP();
}

int CopyStr2WideChar(UINT codePage, WCHAR* out, const char* in, int capacity) {
  if (in == nullptr) return 0;
  if (codePage == 0) codePage = GetACP();
  std::size_t bytes = 0;
  int chars = local_CountChars(codePage, in, &bytes);
  if (capacity < 1 || out == nullptr) return chars;
  out[0] = 0;
  if (bytes == 0) return chars;
  int needed = MultiByteToWideChar(codePage, 0, in, static_cast<int>(bytes), nullptr, 0);
  if (needed <= 0) return chars;
  std::vector<WCHAR> wide(static_cast<std::size_t>(needed));
  int done = MultiByteToWideChar(codePage, 0, in, static_cast<int>(bytes), wide.data(), needed);
  if (done <= 0) return chars;
  int copy = done < capacity ? done : capacity - 1;
  std::memcpy(out, wide.data(), static_cast<std::size_t>(copy) * sizeof(WCHAR));
  out[copy] = 0;
  return chars;
}

int copyWideCharStr2MultiByteStr(UINT codePage, const WCHAR* in, char* out, int capacity) {
  if (in == nullptr) return 0;
  codePage = GetValidCodePage(codePage);
  int length = local_ByteLength(codePage, in);
  if (capacity == 0) return length + 1;
  if (capacity < 0 || out == nullptr) return 0;
  out[0] = 0;
  std::size_t chars = u16_len(in);
  if (chars == 0) return length;
  int needed = WideCharToMultiByte(codePage, 0, in, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return length;
  std::vector<char> bytes(static_cast<std::size_t>(needed));
  int done = WideCharToMultiByte(codePage, 0, in, static_cast<int>(chars), bytes.data(), needed, nullptr, nullptr);
  if (done <= 0) return length;
  int copy = done < capacity ? done : capacity - 1;
  // A cut must not split a double-byte character.
  int whole = 0;
  for (int i = 0; i < copy;) {
    int step = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[static_cast<std::size_t>(i)])) ? 2 : 1;
    if (i + step > copy) break;
    i += step;
    whole = i;
  }
  std::memcpy(out, bytes.data(), static_cast<std::size_t>(whole));
  out[whole] = 0;
  return length;
}

char* allocAndCopyWC2MB(UINT codePage, const WCHAR* in) {
  if (in == nullptr) return nullptr;
  int size = copyWideCharStr2MultiByteStr(codePage, in, nullptr, 0);
  auto* out = static_cast<char*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size)));
  if (out == nullptr) return nullptr;
  copyWideCharStr2MultiByteStr(codePage, in, out, size);
  return out;
}

WCHAR* allocAndCopyMB2WC(UINT codePage, const char* in, int* count) {
  if (count) *count = 0;
  if (in == nullptr) return nullptr;
  codePage = GetValidCodePage(codePage);
  int chars = CopyStr2WideChar(codePage, nullptr, in, 0);
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(chars) + 1) * sizeof(WCHAR)));
  if (out == nullptr) return nullptr;
  CopyStr2WideChar(codePage, out, in, chars + 1);
  if (count) *count = chars;
  return out;
}
