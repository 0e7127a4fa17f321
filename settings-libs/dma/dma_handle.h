// The connection handle a caller builds and passes to the devmode-access
// library (DdmAccessHandle), in the two layouts of its builds, and the block
// descriptor of the document-properties calls.
//
// The x86 layout's fields are in the x86 order with 4-byte packing. A pointer
// has this machine's width (a 32-bit field cannot hold it): the first one
// stays at 524 and every field after it lies 4 bytes further per pointer
// before it. The x64 layout aligns every pointer to 8 bytes. qrvtwjdm and
// qrvtwedm take the x86 layout, qrvtwkdm the x64 one.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "settings-libs/dma/dma_api.h"

// A data-set list: records of one size, each with a flag byte (bit 0 in use,
// bit 1 deleted; a deleted record's flag is exactly 2).
struct DmaDataList {
  DWORD count;
  DWORD recordSize;
  BYTE* flags;
  BYTE* records;
};
static_assert(sizeof(DmaDataList) == 24);
static_assert(offsetof(DmaDataList, flags) == 8 && offsetof(DmaDataList, records) == 16);

inline constexpr DWORD DDM_ACCESS_LIBRARY_VERSION = 0x1010003;

#define DMA_HANDLE_FIELDS                                                     \
  WORD devmodeVersion;     /* the first word of the devmode's private part */ \
  WORD printerDataVersion; /* the word at byte 2 of the printer data */       \
  char printerName[260];                                                      \
  char driverName[260];                                                       \
  BYTE* devmode; /* the devmode followed by NonDevDat */                      \
  BYTE* printerData;                                                          \
  DWORD libraryVersion;                                                       \
  DWORD handleSize;                                                           \
  BYTE* faxHeader;                                                            \
  DmaDataList faxAddresses;                                                   \
  DmaDataList paperMargins;                                                   \
  DmaDataList stamps;                                                         \
  DmaDataList faxSenders;                                                     \
  DmaDataList faxSenders2;                                                    \
  DWORD mode;          /* 0 printer-wide, 1 current user */                   \
  DWORD driverVersion; /* 0, 2 or 3 */                                        \
  DWORD devmodeSize;                                                          \
  DWORD printerDataSize;                                                      \
  BYTE* nDev;                                                                 \
  DWORD nDevSize;                                                             \
  BYTE* orbInfo;                                                              \
  DWORD orbInfoSize;                                                          \
  BYTE* fontTable;                                                            \
  DWORD fontTableSize;                                                        \
  char* docPropFileName;                                                      \
  HMODULE library;                                                            \
  DmaFuncTable functions;                                                     \
  BYTE* userBlock;                                                            \
  DWORD userBlockSize;                                                        \
  BYTE* spInfo;                                                               \
  DWORD spInfoSize;

#pragma pack(push, 4)
struct DdmAccessHandleX86 {
  DMA_HANDLE_FIELDS
};
// One {pointer, size} pair of a block descriptor.
struct DmaBlockPairX86 {
  void* data;
  DWORD size;
};
#pragma pack(pop)

struct DdmAccessHandleX64 {
  DMA_HANDLE_FIELDS
};
struct DmaBlockPairX64 {
  void* data;
  DWORD size;
};

#undef DMA_HANDLE_FIELDS

// Settings block, marking-data block, fax block, in this order.
struct DmaBlockDescriptorX86 {
  DmaBlockPairX86 blocks[3];
};
struct DmaBlockDescriptorX64 {
  DmaBlockPairX64 blocks[3];
};

static_assert(offsetof(DdmAccessHandleX86, driverName) == 264);
static_assert(offsetof(DdmAccessHandleX86, devmode) == 524);
static_assert(offsetof(DdmAccessHandleX86, printerData) == 532);
static_assert(offsetof(DdmAccessHandleX86, faxHeader) == 548);
static_assert(offsetof(DdmAccessHandleX86, faxAddresses) == 556);
static_assert(offsetof(DdmAccessHandleX86, paperMargins) == 580);
static_assert(offsetof(DdmAccessHandleX86, stamps) == 604);
static_assert(offsetof(DdmAccessHandleX86, faxSenders) == 628);
static_assert(sizeof(DmaBlockPairX86) == 12 && sizeof(DmaBlockDescriptorX86) == 36);

static_assert(offsetof(DdmAccessHandleX64, driverName) == 264);
static_assert(offsetof(DdmAccessHandleX64, devmode) == 528);
static_assert(offsetof(DdmAccessHandleX64, printerData) == 536);
static_assert(offsetof(DdmAccessHandleX64, faxHeader) == 552);
static_assert(offsetof(DdmAccessHandleX64, faxAddresses) == 560);
static_assert(offsetof(DdmAccessHandleX64, paperMargins) == 584);
static_assert(offsetof(DdmAccessHandleX64, stamps) == 608);
static_assert(offsetof(DdmAccessHandleX64, faxSenders) == 632);
static_assert(sizeof(DmaBlockPairX64) == 16 && sizeof(DmaBlockDescriptorX64) == 48);

// Where a build's library finds what it reads in a handle and a descriptor.
struct DmaHandleLayout {
  DWORD devmode;
  DWORD printerData;
  DWORD faxHeader;
  DWORD lists[4];  // fax addresses, paper margins, stamps, fax senders
  DWORD pairStride;
};

inline constexpr DmaHandleLayout DMA_HANDLE_LAYOUT_X86 = {
    offsetof(DdmAccessHandleX86, devmode),
    offsetof(DdmAccessHandleX86, printerData),
    offsetof(DdmAccessHandleX86, faxHeader),
    {offsetof(DdmAccessHandleX86, faxAddresses), offsetof(DdmAccessHandleX86, paperMargins),
     offsetof(DdmAccessHandleX86, stamps), offsetof(DdmAccessHandleX86, faxSenders)},
    sizeof(DmaBlockPairX86),
};
inline constexpr DmaHandleLayout DMA_HANDLE_LAYOUT_X64 = {
    offsetof(DdmAccessHandleX64, devmode),
    offsetof(DdmAccessHandleX64, printerData),
    offsetof(DdmAccessHandleX64, faxHeader),
    {offsetof(DdmAccessHandleX64, faxAddresses), offsetof(DdmAccessHandleX64, paperMargins),
     offsetof(DdmAccessHandleX64, stamps), offsetof(DdmAccessHandleX64, faxSenders)},
    sizeof(DmaBlockPairX64),
};
inline constexpr DWORD DMA_HANDLE_DRIVER_NAME = offsetof(DdmAccessHandleX64, driverName);
inline constexpr DWORD DMA_HANDLE_DRIVER_NAME_SIZE = 260;
