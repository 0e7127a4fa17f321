// Byte layouts the library shares with its callers and with drivers: the
// handle images DdmDLL_ExtractData hands out (780 bytes for the
// devmode-access back end, 288 for the escape back end), the settings blob's
// head and records, the escape message and the settings information block.
// An image holds 32-bit fields where the connection holds pointers: a
// snapshot number of the connection (or 0), never an address.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

inline constexpr WORD DDMIF_ESCAPE_TAG = 7583;
inline constexpr DWORD DDMIF_DMA_IMAGE_SIZE = 780;
inline constexpr DWORD DDMIF_ESC_IMAGE_SIZE = 288;
inline constexpr DWORD DDMIF_NAME_BYTES = 260;
inline constexpr DWORD DDMIF_FUNCTIONS = 23;

#pragma pack(push, 1)
struct DdmImageList {
  DWORD count;
  DWORD recordSize;
  DWORD flags;    // snapshot number or 0
  DWORD records;  // snapshot number or 0
};

struct DdmDmaImage {
  WORD devmodeVersion;
  WORD printerDataVersion;
  char printerName[DDMIF_NAME_BYTES];
  char driverName[DDMIF_NAME_BYTES];
  DWORD devmode;
  DWORD printerData;
  DWORD libraryVersion;
  DWORD handleSize;
  DWORD faxHeader;
  DdmImageList faxAddresses;
  DdmImageList paperMargins;
  DdmImageList stamps;
  DdmImageList faxSenders;
  DdmImageList faxSenders2;
  DWORD mode;
  DWORD driverVersion;
  DWORD devmodeSize;
  DWORD printerDataSize;
  DWORD nDev;
  DWORD nDevSize;
  DWORD orbInfo;
  DWORD orbInfoSize;
  DWORD fontTable;
  DWORD fontTableSize;
  DWORD docPropFileName;
  DWORD library;
  DWORD functions[DDMIF_FUNCTIONS];
  DWORD userBlock;
  DWORD userBlockSize;
  DWORD spInfo;
  DWORD spInfoSize;
};

struct DdmEscImage {
  WORD tag;
  WORD reserved;
  char printerName[DDMIF_NAME_BYTES];
  DWORD libraryVersion;
  DWORD deviceContext;  // 0: the image never carries the DC
  DWORD devmodeSize;
  DWORD settings;       // snapshot number
  WORD margins[4];
};
#pragma pack(pop)

static_assert(sizeof(DdmDmaImage) == DDMIF_DMA_IMAGE_SIZE);
static_assert(offsetof(DdmDmaImage, driverName) == 264);
static_assert(offsetof(DdmDmaImage, devmode) == 524);
static_assert(offsetof(DdmDmaImage, printerData) == 528);
static_assert(offsetof(DdmDmaImage, libraryVersion) == 532);
static_assert(offsetof(DdmDmaImage, handleSize) == 536);
static_assert(offsetof(DdmDmaImage, faxHeader) == 540);
static_assert(offsetof(DdmDmaImage, faxAddresses) == 544);
static_assert(offsetof(DdmDmaImage, paperMargins) == 560);
static_assert(offsetof(DdmDmaImage, stamps) == 576);
static_assert(offsetof(DdmDmaImage, faxSenders) == 592);
static_assert(offsetof(DdmDmaImage, faxSenders2) == 608);
static_assert(offsetof(DdmDmaImage, mode) == 624);
static_assert(offsetof(DdmDmaImage, driverVersion) == 628);
static_assert(offsetof(DdmDmaImage, devmodeSize) == 632);
static_assert(offsetof(DdmDmaImage, printerDataSize) == 636);
static_assert(offsetof(DdmDmaImage, nDev) == 640 && offsetof(DdmDmaImage, nDevSize) == 644);
static_assert(offsetof(DdmDmaImage, orbInfo) == 648 && offsetof(DdmDmaImage, orbInfoSize) == 652);
static_assert(offsetof(DdmDmaImage, fontTable) == 656 && offsetof(DdmDmaImage, fontTableSize) == 660);
static_assert(offsetof(DdmDmaImage, docPropFileName) == 664);
static_assert(offsetof(DdmDmaImage, library) == 668);
static_assert(offsetof(DdmDmaImage, functions) == 672);
static_assert(offsetof(DdmDmaImage, userBlock) == 764 && offsetof(DdmDmaImage, userBlockSize) == 768);
static_assert(offsetof(DdmDmaImage, spInfo) == 772 && offsetof(DdmDmaImage, spInfoSize) == 776);

static_assert(sizeof(DdmEscImage) == DDMIF_ESC_IMAGE_SIZE);
static_assert(offsetof(DdmEscImage, printerName) == 4);
static_assert(offsetof(DdmEscImage, libraryVersion) == 264);
static_assert(offsetof(DdmEscImage, deviceContext) == 268);
static_assert(offsetof(DdmEscImage, devmodeSize) == 272);
static_assert(offsetof(DdmEscImage, settings) == 276);
static_assert(offsetof(DdmEscImage, margins) == 280);

// --- settings blob -----------------------------------------------------------------------
inline constexpr WORD DDMIF_BLOB_HEAD_SIZE = 280;
inline constexpr DWORD DDMIF_BLOB_DRIVER_BYTES = 262;

#pragma pack(push, 1)
struct DdmBlobHead {
  WORD headSize;
  char driverName[DDMIF_BLOB_DRIVER_BYTES];
  DWORD versions;  // the handle's first 32-bit word: both version words
  DWORD libraryVersion;
  WORD recordCount;
  WORD reserved;
  DWORD totalSize;
};
struct DdmBlobRecordHead {
  WORD kind;
  WORD itemCount;
  WORD nameLength;
};
struct DdmBlobItemHead {
  WORD id;
  WORD reserved1;
  DWORD access;  // bit 0 string, bit 1 LOGFONT
  WORD size;
  WORD reserved2;
};
#pragma pack(pop)
static_assert(sizeof(DdmBlobHead) == 280);
static_assert(offsetof(DdmBlobHead, versions) == 264);
static_assert(offsetof(DdmBlobHead, libraryVersion) == 268);
static_assert(offsetof(DdmBlobHead, recordCount) == 272);
static_assert(offsetof(DdmBlobHead, totalSize) == 276);
static_assert(sizeof(DdmBlobRecordHead) == 6);
static_assert(sizeof(DdmBlobItemHead) == 12);

// --- escape 4608 ---------------------------------------------------------------------------
inline constexpr int DDMIF_ESCAPE = 4608;
inline constexpr WORD DDMIF_OP_NOTICE = 0;
inline constexpr WORD DDMIF_OP_SIZE = 1;
inline constexpr WORD DDMIF_OP_RECEIVE = 2;
inline constexpr WORD DDMIF_OP_SEND = 3;

inline constexpr WORD DDMIF_CODE_SETTINGS = 1;
inline constexpr WORD DDMIF_CODE_DEVMODE = 2;
inline constexpr WORD DDMIF_CODE_FONT_TABLE = 3;
inline constexpr WORD DDMIF_CODE_MARKING = 4;
inline constexpr WORD DDMIF_CODE_STAMP_NAMES = 5;
inline constexpr WORD DDMIF_CODE_STAMP = 6;
inline constexpr WORD DDMIF_CODE_MARGIN_IDS = 9;
inline constexpr WORD DDMIF_CODE_MARGIN = 10;
inline constexpr WORD DDMIF_CODE_MARGIN_VALUES = 11;
inline constexpr WORD DDMIF_CODE_START = 1000;
inline constexpr WORD DDMIF_CODE_READY = 1001;
inline constexpr WORD DDMIF_CODE_SAVE = 1002;

inline constexpr LONG DDMIF_RECORD_SELECT = 1;
inline constexpr LONG DDMIF_RECORD_STORE = 2;
inline constexpr LONG DDMIF_RECORD_DELETE = 4;

#pragma pack(push, 1)
struct DdmEscHead {
  LONG result;  // preset to -10; the driver's answer
  WORD operation;
  WORD code;
  LONG argument;
  LONG length;  // payload bytes; a size query's answer
};
// Settings information block: head, N entries, D data bytes.
struct DdmInfoHead {
  DWORD count;
  DWORD dataSize;
};
struct DdmInfoEntry {
  WORD id;
  WORD type;  // 1 number, 2 string, 3 LOGFONT
  DWORD size;
  DWORD offset;  // into the data
};
#pragma pack(pop)
static_assert(sizeof(DdmEscHead) == 16);
static_assert(offsetof(DdmEscHead, operation) == 4 && offsetof(DdmEscHead, code) == 6);
static_assert(offsetof(DdmEscHead, argument) == 8 && offsetof(DdmEscHead, length) == 12);
static_assert(sizeof(DdmInfoHead) == 8 && sizeof(DdmInfoEntry) == 12);

inline constexpr WORD DDMIF_INFO_NUMBER = 1;
inline constexpr WORD DDMIF_INFO_STRING = 2;
inline constexpr WORD DDMIF_INFO_LOGFONT = 3;
// The public IDs of the escape handle's four margin words, in word order.
inline constexpr WORD DDMIF_MARGIN_IDS[4] = {545, 547, 546, 548};

// The block's size for N entries and D data bytes (8 + 12N + D).
inline constexpr std::size_t ddmInfo_Size(std::size_t count, std::size_t data) { return 8 + 12 * count + data; }
// True when a block of size bytes is whole: its head fits, 8 + 12N + D equals
// size, and every entry lies inside the data.
bool ddmInfo_Check(const BYTE* block, std::size_t size);
