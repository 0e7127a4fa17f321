// The layout of a form file: text lines, then the form data, then a trailer.
// A line beginning "@PL>" (kind 1) or "@PJL ENTER LANGUAGE=" (kind 2) ends
// the head; scanning back from the end, the last universal exit (ESC
// "%-12345X") ends the data, and a job-information end line after it
// ("@PJL COMMENT QZJOBINFO END" behind an LF) makes the file kind 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/wintypes.h"

inline constexpr std::size_t FORMRENT_LINE_MAX = 1024;

struct FormRentLayout {
  std::uint64_t size = 0;
  std::uint64_t dataStart = 0;
  std::uint64_t dataEnd = 0;  // the ESC of the last universal exit
  int kind = 0;               // 1, 2 or 3
};

// Random access to the file's bytes: fills `out` from `offset`; false when
// the bytes cannot be read whole.
struct FormRentSource {
  std::uint64_t size;
  bool (*read)(void* context, std::uint64_t offset, std::span<std::uint8_t> out);
  void* context;
};

// True when the bytes form a valid form file; `out` is filled only then. A
// head line of 1,024 bytes not followed by LF or CR LF, a zero byte met while
// scanning back, more than 1,024 bytes scanned back without a universal exit,
// no head line, or a data end before the data start make the file invalid.
bool formRent_GetLayout(const FormRentSource& source, FormRentLayout* out);
bool formRent_GetLayout(std::span<const std::uint8_t> bytes, FormRentLayout* out);

// The same over an open file (read from its start); 1 when the file is valid.
BOOL local_FormRent_GetFileInfo_NT(HANDLE file, DWORD* size, DWORD* dataStart, DWORD* dataEnd, int* kind);
