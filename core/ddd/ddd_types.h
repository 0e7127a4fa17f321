// Device description reader: the file state, the in-memory value and the
// header every record starts with, and the status codes of every ddd_ function.
#pragma once

#include "platform/base/wintypes.h"

// Status of every device-description function (16-bit).
inline constexpr WORD DDD_OK = 0;
inline constexpr WORD DDD_ERR_READ = 1;      // bad argument, read or format error
inline constexpr WORD DDD_ERR_NOTFOUND = 2;  // no such category, ID, position or item
inline constexpr WORD DDD_ERR_NOMEM = 4;     // out of memory or no free scratch buffer
inline constexpr WORD DDD_ERR_VERSION = 8;   // version out of range

// Which file of a pair a record or a file state belongs to.
inline constexpr WORD DDD_FILE_MAIN = 2;
inline constexpr WORD DDD_FILE_COMPANION = 1;

// Fixed header layout of both files of a pair.
inline constexpr DWORD DDD_OFS_HEADER_TEXT = 0;
inline constexpr DWORD DDD_OFS_VERSION_TEXT = 64;
inline constexpr DWORD DDD_OFS_RESERVED = 88;
inline constexpr DWORD DDD_OFS_FORMAT_VERSION = 92;
inline constexpr DWORD DDD_OFS_MODEL_NAME = 96;
inline constexpr DWORD DDD_OFS_COMPANION_NAME = 160;
inline constexpr DWORD DDD_OFS_PRINTER_INFO = 224;
inline constexpr DWORD DDD_TEXT_FIELD = 64;
inline constexpr DWORD DDD_VERSION_FIELD = 24;
inline constexpr WORD DDD_PRINTER_INFO_ITEMS = 42;  // items 0 to 41

// Record kinds besides the category numbers 3 to 23.
inline constexpr WORD DDD_KIND_PLAIN = 0;
inline constexpr WORD DDD_KIND_FILEINFO = 1;
inline constexpr WORD DDD_KIND_ID = 515;
inline constexpr WORD DDD_KIND_ITEM = 517;         // condition item
inline constexpr WORD DDD_KIND_IMSTRUCT = 518;     // image reference
inline constexpr WORD DDD_KIND_POINT = 519;
inline constexpr WORD DDD_KIND_STRDATA = 520;      // string element
inline constexpr WORD DDD_KIND_ITEM_CONN = 521;    // condition item with connector
inline constexpr WORD DDD_KIND_ICONRAW = 522;      // icon bytes
inline constexpr WORD DDD_KIND_GUIDATA = 523;      // user-interface data
inline constexpr WORD DDD_KIND_INDEXED_TRAY = 526;
inline constexpr WORD DDD_KIND_TYPED_VALUE = 527;
inline constexpr WORD DDD_KIND_FROM_HEADER = 65535;  // ddd_Free: take the kind from the record

// Value types of setting values (the settings layer's numbering; 128 only on file).
inline constexpr WORD DDD_VT_FLAG = 1;
inline constexpr WORD DDD_VT_SHORT = 2;
inline constexpr WORD DDD_VT_WORD = 3;
inline constexpr WORD DDD_VT_LONG = 4;
inline constexpr WORD DDD_VT_DWORD = 5;
inline constexpr WORD DDD_VT_STRING = 6;
inline constexpr WORD DDD_VT_FLOAT = 7;
inline constexpr WORD DDD_VT_BYTE = 8;
inline constexpr WORD DDD_VT_LOGFONT = 9;
inline constexpr WORD DDD_VT_LOGFONT_LONG = 10;
inline constexpr WORD DDD_VT_GROUPED = 128;

// One scratch buffer for stored strings.
struct DddScratch {
  WORD capacity;  // bytes
  BYTE* buffer;
  BYTE inUse;
};

inline constexpr int DDD_SCRATCH_COUNT = 4;
inline constexpr WORD DDD_SCRATCH_MIN = 1024;

// String-reading state shared by a main file and its companion.
struct DddAccel {
  DddScratch scratch[DDD_SCRATCH_COUNT];
  BYTE allowResource;      // cleared when the first resource library cannot be loaded
  HMODULE firstResource;   // item 35 element 0 of the main file, loaded on first use
};

// The reader's state of one opened file.
struct DddFile {
  WORD open;               // non-zero while open
  BYTE opened;             // set to 1 at opening
  BYTE* image;             // private copy of the whole file
  DWORD size;              // bytes in image
  DWORD position;          // current read position
  WORD which;              // DDD_FILE_MAIN or DDD_FILE_COMPANION
  DWORD packedVersion;     // M<<24 | m<<16 | b of the version text
  LONG formatVersion;      // packed from the four bytes at offset 92
  DddFile* mainFile;       // the companion's main file; null for the main file
  DddAccel* accel;
  BYTE mainFlag;           // 1 for the main file, copied from it for the companion
};

// Header of every record the reader returns.
struct DddRecord {
  WORD id;
  WORD kind;
  WORD file;               // 2 main, else companion; set when reached through a data table
  DddFile* dddFile;        // the file the record was read from
};

// A setting value in memory.
struct DddValue {
  WORD type;
  WORD size;               // bytes at data
  void* data;
  WORD count;              // 1 present, 0 absent, element count after grouped expansion
  BYTE owned;              // data was allocated by the reader and goes with the record
};

// A name: byte size (with terminator) and UTF-16 text.
struct DddName {
  WORD size;
  WCHAR* text;
};

// File information (kind 1).
struct DddFileInfo {
  DddRecord hdr;
  WCHAR* headerText;
  WCHAR* modelName;
  WCHAR* companionName;
  WORD versionMajor;
  WORD versionMinor;
  WORD versionBuild;
  LONG formatVersion;
};

// Process-wide format version of the last main file opened successfully.
// Readers that must know a record's own format use the record's DddFile instead.
LONG ddd_GetLastFormatVersion();
void ddd_SetLastFormatVersion(LONG version);
