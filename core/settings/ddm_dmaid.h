// The public DMA ID map: the numbers that the devmode-access library and the
// settings interfaces use, paired with the DDM IDs of the item tables.
// DMA and DDM numbers overlap (DMA 0x0501 is DDM 0x2009); a number is always
// known to belong to one space or the other.
#pragma once

#include "platform/base/wintypes.h"

// One pair; a zero DMA ID ends a table.
struct DmaIdPair {
  WORD dmaId;
  WORD ddmId;
};
static_assert(sizeof(DmaIdPair) == 4);

// One row of the search table: the pair table for a range of DMA IDs. The
// pointer has native width; a null pointer ends the table.
struct DmaIdRange {
  const DmaIdPair* pairs;
  WORD firstDmaId;
  WORD lastDmaId;
};

extern const DmaIdPair CnvFnkID_DM_Public[];
extern const DmaIdPair CnvFnkID_DM_Private1[];
extern const DmaIdPair CnvFnkID_DM_Private2[];
extern const DmaIdPair CnvFnkID_DM_Private3[];
extern const DmaIdPair CnvFnkID_DM_Private4[];
extern const DmaIdPair CnvFnkID_DM_Private5[];
extern const DmaIdPair CnvFnkID_DM_BitFlag1[];
extern const DmaIdPair CnvFnkID_DM_BitFlag2[];
extern const DmaIdPair CnvFnkID_NonDev[];
extern const DmaIdPair CnvFnkID_PD_Option[];
extern const DmaIdPair CnvFnkID_PD_BitFlag[];
extern const DmaIdPair CnvFnkID_PD_Init[];
extern const DmaIdPair CnvFnkID_PD_Other[];

// Searched in order, after CnvFnkID_0x5002IDtoCurrentID when the caller's
// settings layout is version 0x5002.
extern const DmaIdRange SerchConvertFuncID_Tbl[];

// Layout version 0x5002 numbered these settings as their DDM IDs.
inline constexpr WORD DMA_LAYOUT_VERSION_5002 = 0x5002;
extern const DmaIdPair CnvFnkID_0x5002IDtoCurrentID[];
