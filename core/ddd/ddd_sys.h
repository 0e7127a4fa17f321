// The few system services the device-description reader needs, in one place:
// memory blocks handed to callers, reading a whole file, 8-bit to UTF-16
// conversion and the resource libraries that hold referenced strings.
#pragma once

#include <cstddef>

#include "core/ddd/ddd_types.h"

// Zero-filled block; callers release it with dddFreeBlock (the system's global free).
void* dddAllocBlock(std::size_t size);
void dddFreeBlock(void* block);

// Reads the whole file into a new zero-filled block. 1: cannot open or read,
// empty file; 4: out of memory.
WORD dddReadWholeFile(LPCWSTR path, BYTE** image, DWORD* size);

// Converts 8-bit ANSI text of at most `length` bytes (ending at the first zero
// byte) into a new zero-terminated UTF-16 block. The byte size of the result
// (2 per character plus the terminator) goes to *bytes. 4: out of memory.
WORD dddAnsiToWide(const BYTE* text, std::size_t length, WCHAR** wide, WORD* bytes);

// Length of a zero-terminated UTF-16 string.
std::size_t dddWideLength(const WCHAR* text);

// Copy of a UTF-16 string in a new block (null on a null input or no memory).
WCHAR* dddWideDup(const WCHAR* text);

// TRUE when a file name stays inside its directory: no path separator, no
// drive colon and no "..". Every name a device description gives to a file
// or library (companion file, resource and command libraries) passes it
// before it is opened or loaded.
BOOL dddIsPlainFileName(const WCHAR* name);

// Resource libraries in the driver directory, loaded as data.
HMODULE dddLoadResourceLibrary(const WCHAR* fileName);
void dddFreeResourceLibrary(HMODULE module);
// Copies string `id` into buf (capacity in characters, terminated); returns
// the number of characters, 0 when the library does not hold it.
int dddLoadString(HMODULE module, UINT id, WCHAR* buf, int capacity);
