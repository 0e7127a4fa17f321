// Creating, sizing, copying and clearing the private devmode, and the walk over
// every devmode, non-devmode and printer-data setting by table row and item.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"

// A zero-filled block of 1,556 bytes (form 1) or 5,380 bytes (any other form), or
// null when memory is short. Release with dmFreeKVTDEVMODE.
BYTE* dmCreateKVTDEVMODE(WORD form);
void dmFreeKVTDEVMODE(BYTE* devmode);

// 1,556 for form 1, else 5,380.
DWORD dmGetSizeKVTDEVMODE(WORD form);

// Copies the form's size from source to destination. Each buffer comes with the
// bytes it really holds; 1, or 0 (nothing copied) when either is too small.
int dmCopyKVTDEVMODE(BYTE* destination, std::size_t destinationBytes, const BYTE* source, std::size_t sourceBytes,
                     WORD form);

// Zero-fills the form's size; returns 0, or -1 (nothing written) when the
// buffer of devmodeBytes bytes is too small.
int dmZeroClearKVTDEVMODE(BYTE* devmode, std::size_t devmodeBytes, WORD form);

// Rows of the devmode module's range table, in their fixed order.
inline constexpr int DM_TABLE_ROWS = 12;

// Block kinds of a range-table row.
inline constexpr WORD DM_KIND_DEVMODE = 0;
inline constexpr WORD DM_KIND_NONDEVDAT = 1;
inline constexpr WORD DM_KIND_PRINTERDATA = 2;

// 1 and the block kind of row index; 0 when index is 12 or more.
int dmGetDevmodeTableKind(int index, WORD* kind);

// The DDM ID of the n-th item of row index's item table; 0 past the table's end
// or for an index of 12 or more.
WORD dmGetDevmodeDdmID(int index, int n);

// 1 when a devmode of devmodeBytes bytes is the extended form: dmSize +
// dmDriverExtra = 5,404, the buffer holds them, and the tail's size word is 24.
int dmIsExtendedKVTDEVMODE(const BYTE* devmode, std::size_t devmodeBytes);
