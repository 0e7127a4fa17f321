// What the driver and the two outside libraries it binds at run time agree
// on: the entry points of the document monitor's API library and of the
// marking tool's driver-interface library, and the records handed to them.
// Both libraries belong to other products; this header is the whole contract
// the driver relies on (the stand-ins the tests install are written to it).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// ---- Document monitor ----------------------------------------------------------------
// A monitor job: what the monitor's initialisation returns, 0 for none.
using RvlHandle = HANDLE;

// Identifier texts the monitor writes (8-bit, terminated within the buffer).
inline constexpr DWORD RVL_ID_BYTES = 64;

using RvlInitializeFn = RvlHandle (*)(RvlHandle value);
using RvlUnInitializeFn = int (*)(RvlHandle handle);
using RvlExecFn = int (*)(RvlHandle handle);
using RvlCreateIdFn = int (*)(RvlHandle handle, char* text);
// The job record of the newer form (RvlSetRvlDataEx) or of the older form
// (RvlSetRvlData), with its size in bytes.
using RvlSetDataFn = int (*)(RvlHandle handle, const BYTE* record, DWORD bytes);
// The entries the driver binds but never calls take the handle and one value.
using RvlOtherFn = int (*)(RvlHandle handle, ULONG_PTR value);

// The job record in its newer form: a 600-byte head, then the destination
// records of 812 bytes. The head's 32-bit field at 596 locates the first
// destination record as an offset from the head's start (an address does not
// fit 32 bits here); the records follow one another.
inline constexpr DWORD RVL_JOB_BYTES = 600;
inline constexpr DWORD RVL_JOB_OFF_SIZE = 0;
inline constexpr DWORD RVL_JOB_OFF_COUNT = 4;
inline constexpr DWORD RVL_JOB_OFF_KIND = 8;
inline constexpr DWORD RVL_JOB_OFF_VALUE = 12;
inline constexpr DWORD RVL_JOB_OFF_PRINTER = 16;
inline constexpr DWORD RVL_JOB_PRINTER_BYTES = 260;
inline constexpr DWORD RVL_JOB_OFF_PORT = 276;
inline constexpr DWORD RVL_JOB_PORT_BYTES = 256;
inline constexpr DWORD RVL_JOB_OFF_USER = 532;
inline constexpr DWORD RVL_JOB_USER_BYTES = 64;
inline constexpr DWORD RVL_JOB_OFF_DESTINATIONS = 596;
static_assert(RVL_JOB_OFF_PRINTER + RVL_JOB_PRINTER_BYTES == RVL_JOB_OFF_PORT);
static_assert(RVL_JOB_OFF_PORT + RVL_JOB_PORT_BYTES == RVL_JOB_OFF_USER);
static_assert(RVL_JOB_OFF_USER + RVL_JOB_USER_BYTES == RVL_JOB_OFF_DESTINATIONS);
static_assert(RVL_JOB_OFF_DESTINATIONS + 4 == RVL_JOB_BYTES);

inline constexpr DWORD RVL_DEST_BYTES = 812;
inline constexpr DWORD RVL_DEST_OFF_SIZE = 0;
inline constexpr DWORD RVL_DEST_OFF_KIND = 4;
inline constexpr DWORD RVL_DEST_OFF_TIME = 8;
inline constexpr DWORD RVL_DEST_OFF_PRINTER = 12;
inline constexpr DWORD RVL_DEST_PRINTER_BYTES = 260;
inline constexpr DWORD RVL_DEST_OFF_JOB_ID = 272;
inline constexpr DWORD RVL_DEST_JOB_ID_BYTES = 64;
inline constexpr DWORD RVL_DEST_OFF_DOCUMENT = 336;
inline constexpr DWORD RVL_DEST_DOCUMENT_BYTES = 260;
inline constexpr DWORD RVL_DEST_OFF_RECIPIENT = 596;
inline constexpr DWORD RVL_DEST_RECIPIENT_BYTES = 32;
inline constexpr DWORD RVL_DEST_OFF_NUMBER = 628;
inline constexpr DWORD RVL_DEST_NUMBER_BYTES = 32;
inline constexpr DWORD RVL_DEST_OFF_STAPLE = 660;
inline constexpr DWORD RVL_DEST_OFF_DELAY = 664;
inline constexpr DWORD RVL_DEST_OFF_DESTINATION = 732;
inline constexpr DWORD RVL_DEST_DESTINATION_BYTES = 80;
static_assert(RVL_DEST_OFF_PRINTER + RVL_DEST_PRINTER_BYTES == RVL_DEST_OFF_JOB_ID);
static_assert(RVL_DEST_OFF_JOB_ID + RVL_DEST_JOB_ID_BYTES == RVL_DEST_OFF_DOCUMENT);
static_assert(RVL_DEST_OFF_DOCUMENT + RVL_DEST_DOCUMENT_BYTES == RVL_DEST_OFF_RECIPIENT);
static_assert(RVL_DEST_OFF_RECIPIENT + RVL_DEST_RECIPIENT_BYTES == RVL_DEST_OFF_NUMBER);
static_assert(RVL_DEST_OFF_NUMBER + RVL_DEST_NUMBER_BYTES == RVL_DEST_OFF_STAPLE);
static_assert(RVL_DEST_OFF_DESTINATION + RVL_DEST_DESTINATION_BYTES == RVL_DEST_BYTES);

// The older form for monitors without RvlSetRvlDataEx: a 532-byte head and
// 660 bytes per destination; the field at 528 is the offset of the first
// destination record (532).
inline constexpr DWORD RVL_OLD_HEAD_BYTES = 532;
inline constexpr DWORD RVL_OLD_OFF_COUNT = 0;
inline constexpr DWORD RVL_OLD_OFF_KIND = 4;
inline constexpr DWORD RVL_OLD_OFF_VALUE = 8;
inline constexpr DWORD RVL_OLD_OFF_PRINTER = 12;
inline constexpr DWORD RVL_OLD_OFF_PORT = 272;
inline constexpr DWORD RVL_OLD_OFF_DESTINATIONS = 528;
inline constexpr DWORD RVL_OLD_DEST_BYTES = 660;
inline constexpr DWORD RVL_OLD_DEST_OFF_SIZE = 0;
inline constexpr DWORD RVL_OLD_DEST_OFF_KIND = 4;
inline constexpr DWORD RVL_OLD_DEST_OFF_VALUE = 8;
inline constexpr DWORD RVL_OLD_DEST_OFF_PRINTER = 12;
inline constexpr DWORD RVL_OLD_DEST_OFF_JOB_ID = 272;
inline constexpr DWORD RVL_OLD_DEST_OFF_DOCUMENT = 336;
inline constexpr DWORD RVL_OLD_DEST_OFF_RECIPIENT = 596;
inline constexpr DWORD RVL_OLD_DEST_OFF_NUMBER = 628;
static_assert(RVL_OLD_OFF_PRINTER + RVL_JOB_PRINTER_BYTES == RVL_OLD_OFF_PORT);
static_assert(RVL_OLD_OFF_PORT + RVL_JOB_PORT_BYTES == RVL_OLD_OFF_DESTINATIONS);
static_assert(RVL_OLD_DEST_OFF_NUMBER + RVL_DEST_NUMBER_BYTES == RVL_OLD_DEST_BYTES);
inline constexpr DWORD RvlOldRecordBytes(DWORD destinations) {
  return RVL_OLD_HEAD_BYTES + RVL_OLD_DEST_BYTES * destinations;
}

// ---- Marking tool ----------------------------------------------------------------------
// A tool handle: what the tool's creation entry returns, 0 for none.
using OrbHandle = HANDLE;

// One driver attribute: the tool fills the DMA ID, the driver the value.
struct OrbAttrEntry {
  DWORD size;  // 12
  DWORD value;
  WORD dmaId;
  WORD reserved;
};
static_assert(sizeof(OrbAttrEntry) == 12);
static_assert(offsetof(OrbAttrEntry, value) == 4);
static_assert(offsetof(OrbAttrEntry, dmaId) == 8);

using OrbCreateHandleFn = OrbHandle (*)(LPCSTR first, LPCSTR second, LPCSTR product, LANGID language);
using OrbHandleFn = int (*)(OrbHandle handle);
using OrbDisplayUIFn = int (*)(OrbHandle handle, HWND parent, BYTE* buffer, DWORD bufferBytes, DWORD* changed);
using OrbSetSettingsFn = int (*)(OrbHandle handle, const BYTE* data, DWORD bytes, DWORD value1, DWORD value2);
using OrbCheckConflictFn = int (*)(OrbHandle handle, const BYTE* first, const BYTE* second, DWORD secondBytes,
                                   HWND window);
using OrbGetIDListFn = int (*)(OrbHandle handle, OrbAttrEntry* entries);
using OrbSetDriverSettingsFn = int (*)(OrbHandle handle, const OrbAttrEntry* entries);
// The generator's two entries: the job's texts, and one marked output: the
// tool reads the spooled job and writes the marked copy into outputFile.
using OrbSetJobInfoFn = int (*)(OrbHandle handle, const void* jobInfo);
using OrbAddTMFn = int (*)(OrbHandle handle, LPCSTR spoolFile, LPCSTR outputFile, const void* accountingRecord,
                           int outputNumber);
