// Reading and writing one setting by its DDM ID in the caller's blocks: the
// devmode (full 5,380-byte form whenever a NonDevDat ID is used) and the
// 4,744-byte printer data. The layer keeps no state and allocates nothing.
//
// Blocks are passed as plain pointers and must be of their full size; a
// block that an ID does not need may be null.
#pragma once

#include "core/settings/ddm_tables.h"
#include "platform/base/wintypes.h"

// Status of the dma_ and ddm_ functions.
inline constexpr WORD DDM_OK = 0;
inline constexpr WORD DDM_ERR_NO_RANGE = 1;   // the ID lies in no range
inline constexpr WORD DDM_ERR_TYPE = 2;       // neither the stored nor the exposed type
inline constexpr WORD DDM_ERR_TOO_LONG = 4;   // string or record larger than the field or the caller's size
inline constexpr WORD DDM_ERR_SIZE = 8;       // fixed-size value with the wrong size
inline constexpr WORD DDM_ERR_ARG = 16;       // null argument or block, ID without a row, failed derivation

// Finds the item of an ID. Every out pointer may be null. location is the
// block's base plus the offset. 1 when no range holds the ID; 16 when it has
// no row, when the block its kind needs is null, or when its type is unknown.
WORD dma_GetInfo(WORD id, WORD* type, WORD* exposedType, DWORD* typeSize, DWORD* capacity, void* devmode,
                 void* printerData, BYTE** location, DWORD* offset, WORD* kind);

// 1 and the size a value of the type occupies (strings and log-font records
// count as 4: they travel as an offset or a pointer); 0 for 0, 7 and above 10.
BOOL dma_GetDataSize(WORD id, WORD type, DWORD* size);

// 1 and the mask of a bit-flag ID (devmode, option, printer-data tables in
// that order); 0 when no mask table holds it.
BOOL dma_GetBitFlagValue(WORD id, DWORD* mask);

// Validates a write of (type, size, data) to an item with the given stored
// type, exposed type, stored type size and capacity. data points at the value,
// or for strings and log-font records at a pointer to them.
WORD dma_CheckTypeAndSize(WORD id, const void* data, WORD type, DWORD size, WORD storedType, WORD exposedType,
                          DWORD typeSize, DWORD capacity);

// Reads one value into a 32-bit buffer. For strings and log-font records the
// buffer receives the value's byte offset within its block and kind tells
// which block. type is the exposed type when the item has one; size is the
// value's size (for strings the byte length with terminator, for log fonts 92).
// kind may be null.
WORD dma_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size, DWORD* value,
                  WORD* kind);

// Writes one value. data points at the number, or for strings and log-font
// records at a pointer to the string or the record. A failure found before
// the store leaves the blocks unchanged.
WORD dma_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data);

// Blocks in a layout other than the driver's own (the devmode-access
// library's build with 8-bit strings and byte-packed blocks): where its items
// lie and how wide its values are. The special rows keep their rules; their
// second fields are found through mapOffset.
struct DdmLayout {
  // DDM_OK with the item as this layout holds it (its offset and capacity)
  // and its block kind; DDM_ERR_NO_RANGE or DDM_ERR_ARG as the range table
  // of dma_GetInfo answers.
  WORD (*findItem)(WORD id, DdmItem* item, WORD* kind);
  // The offset in this layout of a field at a wide offset of a block kind.
  DWORD (*mapOffset)(WORD kind, DWORD wideOffset);
  DWORD nonDevDatOffset;  // distance of NonDevDat from the devmode's first byte
  DWORD charSize;         // bytes of one character of a type-6 string
  DWORD logFontSize;      // bytes of a type-9 record
  DWORD lfLongSize;       // bytes of a type-10 value
  DWORD plainFlagSize;    // bytes of a type-1 value outside the bit-flag ranges
};

// The driver's own layout: the tables above, 1,556, UTF-16, 92, 4, 4. The
// functions without a layout argument use it.
extern const DdmLayout ddm_WideLayout;

// dma_GetInfo, dma_GetValue and dma_SetValue over blocks of a layout.
WORD dma_GetInfoIn(const DdmLayout& layout, WORD id, WORD* type, WORD* exposedType, DWORD* typeSize, DWORD* capacity,
                   void* devmode, void* printerData, BYTE** location, DWORD* offset, WORD* kind);
WORD dma_GetValueIn(const DdmLayout& layout, WORD id, const void* devmode, const void* printerData, WORD* type,
                    DWORD* size, DWORD* value, WORD* kind);
WORD dma_SetValueIn(const DdmLayout& layout, WORD id, void* devmode, void* printerData, WORD type, DWORD size,
                    const void* data);

// dma_GetValue for every subsystem: strings and log-font records come back as
// pointers into the caller's block; numbers zero-extended. 0x2009 always
// reads as the flag 1 and 0x9029 as the flag 0, without touching a block.
WORD ddm_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size, DWORD_PTR* value);

// Same as dma_SetValue.
WORD ddm_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data);

// The newer user-mode renderer reaches settings through the devmode-access
// library it loads: once routed, ddm_GetValue and ddm_SetValue call the bound
// entry points (the two fixed answers of ddm_GetValue stay) and answer
// DDM_ERR_ARG while none are bound. The switch belongs to the copy of this code
// that the calling library links, so other libraries in the process keep their
// own tables.
using DdmGetValueFn = WORD (*)(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                               DWORD* value, WORD* kind);
using DdmSetValueFn = WORD (*)(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data);
void ddm_RouteThroughAccessLibrary(BOOL on);
// Binds both entry points, or unbinds (either null unbinds both).
void ddm_BindAccessLibrary(DdmGetValueFn get, DdmSetValueFn set);

// True for the stamp settings 0x0129-0x013F and 0x0506-0x0508.
BOOL ddm_IsStampDdmId(WORD id);

// 1 when two full devmodes hold the same settings for a favourite (the
// printing settings the user chooses; names, copies and bookkeeping items are
// left out, stamps only when either holds a stamp text), else 0.
BOOL ddm_CompFavoriteDevmode(const void* devmodeA, const void* devmodeB, const void* printerData);
