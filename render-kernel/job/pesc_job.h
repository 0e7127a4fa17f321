// The private escapes whose work is the job's alone: both renderers answer
// them from the shared job state with the same checks, whatever output they
// write. Each handler takes the job, the input and output sizes and buffers
// as DrvEscape hands them on, and answers what DrvEscape returns.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

using PescJobHandler = LONG (*)(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);

// The escape window's bits in the job information's escapeStatus.
inline constexpr WORD PESC_JOB_WINDOW_CLOSED = 0x10;  // the block's Set escapes are ignored
inline constexpr WORD PESC_JOB_BLOCK_CLOSED = 0x01;   // a block has been ended
// While the window is closed, the block's Set escapes take no effect.
bool pescJob_Ignoring(const KvtJob* job);

// The plug-in's escapes.
LONG pescJob_GetPageInfo(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_GetDevMode(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_GetIsFax(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_GetPageNumber(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetAppMargin(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetStartDocFlag(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetStatus(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetDocName(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_GetPEscapeStatus(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetPEscapeStatus(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_QueryEMFSpool(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_DisableFormFile(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_SetORBSTATUS(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);

// The blocks the plug-in's escapes leave with the device (from EngAllocMem):
// the header and footer texts and the marking tool's blocks.
struct PescJobBlocks {
  BYTE* headerPart[5];  // parts 1, 2, 3, 5 and 6 of the header and footer
  BYTE* orbData;
  DWORD orbDataSize;
  BYTE* extOrbData;
  DWORD extOrbDataSize;
  BYTE* orbJcid;
  DWORD orbJcidSize;
};
void pescJob_FreeBlocks(PescJobBlocks* blocks);
// A copy of in[0..n) replaces *block; false (block kept) when it cannot be made.
bool pescJob_KeepBlock(BYTE** block, DWORD* size, const BYTE* in, DWORD n);
// 0x5006 from the stored parts (blocks may be null) and 0x5007 into them.
LONG pescJob_GetHeaderFooter(KvtJob* job, const PescJobBlocks* blocks, ULONG cjOut, BYTE* out);
LONG pescJob_SetHeaderFooter(KvtJob* job, PescJobBlocks* blocks, ULONG cjIn, const BYTE* in);
// 0x502E from the stored extended marking data (blocks may be null).
LONG pescJob_GetORBDATA(const PescJobBlocks* blocks, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
// 4216: the marking tool's extended data from an outside application.
LONG pescJob_Marking(PescJobBlocks* blocks, ULONG cjIn, const BYTE* in);

// The standard escapes: SETCOPYCOUNT (17) and GETTECHNOLOGY (20).
LONG pescJob_SetCopyCount(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_GetTechnology(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);

// The outside applications' gate (4209), page colour mode (4211) and layout
// overrides (4212).
inline constexpr WORD PESC_FN_DIRECT_IMAGE = 0x1102;
inline constexpr WORD PESC_FN_PAGE_COLOR = 0x1103;
inline constexpr WORD PESC_FN_LAYOUT = 0x1104;
inline constexpr LONG PESC_GATE_NOT_ENABLED = 0, PESC_GATE_FAILED = -1, PESC_GATE_BAD_COMMAND = -2,
                      PESC_GATE_UNKNOWN = -3, PESC_GATE_BAD_SIZE = -4, PESC_GATE_BAD_ARGUMENT = -5,
                      PESC_GATE_NOT_NOW = -6;
// Whether the gate is open and the model offers the function at the job's version.
bool pescJob_FunctionEnabled(KvtJob* job, WORD functionId);
LONG pescJob_PrivateGate(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_PageColorMode(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
LONG pescJob_Layout(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
