// Public DMA IDs of the devmode-access library: the map to internal DDM IDs
// (the settings core's thirteen ranges followed by the library's own range of
// the write-only secure strings), the IDs the library answers itself, and
// the DDM IDs it reads by name.
#pragma once

#include <cstddef>
#include <span>

#include "core/settings/ddm_dmaid.h"
#include "platform/base/wintypes.h"

// Second public IDs of eight string items that already have one. These IDs
// only write: the text is stored scrambled and Base64-encoded.
inline constexpr WORD DMA_SECURE_FIRST = 36865;
inline constexpr WORD DMA_SECURE_LAST = 36872;
extern const DmaIdPair DmaSecureIdPairs[];  // 8 pairs and the terminator
// The longest text each takes, with its zero, indexed by ID - 36865.
inline constexpr DWORD DmaSecureSizeLimits[] = {13, 13, 13, 13, 21, 13, 13, 13};

// Answered by the library itself, from the fax header: its two strings.
inline constexpr WORD DMA_ID_FAX_HEADER_TEXT1 = 40961;
inline constexpr WORD DMA_ID_FAX_HEADER_TEXT2 = 40962;

// DDM IDs the library reads or writes by name.
inline constexpr WORD DMA_DDM_ORIENTATION = 0x0007;
inline constexpr WORD DMA_DDM_STAMP_NAME = 0x0129;
inline constexpr WORD DMA_DDM_NARROW_STRING = 0x0149;  // the one 8-bit string of the wide blocks
inline constexpr WORD DMA_DDM_DOCPROP_FILE = 0x0176;
inline constexpr WORD DMA_DDM_ONETIME_FILE = 0x0177;
inline constexpr WORD DMA_DDM_FAX_ADDRESS_COUNT = 0x017C;
inline constexpr WORD DMA_DDM_FAX_SENDER_NAME = 0x071B;
inline constexpr WORD DMA_DDM_MARGIN_ID = 0x0720;
inline constexpr WORD DMA_DDM_MARGIN_D3 = 0x0721;  // the devmode's four margins, d3 to d0
inline constexpr WORD DMA_DDM_MARGIN_D2 = 0x0722;
inline constexpr WORD DMA_DDM_MARGIN_D0 = 0x0723;
inline constexpr WORD DMA_DDM_MARGIN_D1 = 0x0724;
inline constexpr WORD DMA_DDM_USER_UPGRADE_FLAG = 0x142B;

// One row of the public map: the pairs of a range of public IDs.
struct DmaPublicRange {
  const DmaIdPair* pairs;
  WORD first;
  WORD last;
};

// The fourteen ranges in search order.
std::span<const DmaPublicRange> dmaId_Ranges();

// The internal ID of a public ID: the first range that holds it, then its
// first pair there; 0 when it is not mapped.
WORD dmaId_ToInternal(WORD publicId);
// The public ID of an internal ID: the first pair of all ranges in order
// whose internal ID matches; 0 when it has none.
WORD dmaId_ToPublic(WORD ddmId);

// True for the IDs 36865-36872; *limit receives the text size limit.
bool dmaId_IsSecureId(WORD publicId, DWORD* limit);
// True when the internal ID is one of the write-only secure strings, under
// whichever public ID it is reached; *limit receives its size limit.
bool dmaId_IsSecureItem(WORD ddmId, DWORD* limit);
