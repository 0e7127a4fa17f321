// The private escapes whose work is the job's alone: both renderers answer
// them from the shared job state with the same checks, whatever output they
// write. Each handler takes the job, the input and output sizes and buffers
// as DrvEscape hands them on, and answers what DrvEscape returns.
#pragma once

#include <cstddef>

#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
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

// ---- The dispatch both renderers share ----

inline constexpr ULONG PESC_JOB_QUERYESCSUPPORT = 8, PESC_JOB_SETCOPYCOUNT = 17, PESC_JOB_DIRECT_IMAGE = 4210,
                       PESC_JOB_PAGE_COLOR = 4211, PESC_JOB_LAYOUT = 4212, PESC_JOB_MARKING = 4216;

// One row of a renderer's escape table.
template <typename Pdev>
struct PescEscapeRow {
  ULONG code;
  LONG (*handler)(Pdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);
  LONG queryAnswer;
};

// QUERYESCSUPPORT's answer for a code of the table (job null without a valid
// device): 0 for SETCOPYCOUNT while 0x0535 is set; the outside applications'
// functions only while their gate is open.
LONG pescJob_QueryAnswer(KvtJob* job, ULONG code, LONG tableAnswer);

template <typename Pdev, std::size_t N>
const PescEscapeRow<Pdev>* pescJob_FindRow(const PescEscapeRow<Pdev> (&table)[N], ULONG code) {
  for (const PescEscapeRow<Pdev>& row : table)
    if (row.code == code) return &row;
  return nullptr;
}

// DrvEscape over a table: QUERYESCSUPPORT without validating the device; any
// other code on an invalid device is error 87 and 0; an unknown code 0;
// SETCOPYCOUNT -1 while 0x0535 is set; else the row's handler.
template <typename Pdev, std::size_t N>
LONG pescJob_Dispatch(const PescEscapeRow<Pdev> (&table)[N], Pdev* pdev, bool valid, ULONG code, ULONG cjIn,
                      const void* pvIn, ULONG cjOut, void* pvOut) {
  const auto* in = static_cast<const BYTE*>(pvIn);
  auto* out = static_cast<BYTE*>(pvOut);
  if (code == PESC_JOB_QUERYESCSUPPORT) {
    if (in == nullptr || cjIn < 2) return -1;
    const WORD asked = le_get16(in);
    const PescEscapeRow<Pdev>* row = pescJob_FindRow(table, asked);
    return row ? pescJob_QueryAnswer(valid ? &pdev->job : nullptr, asked, row->queryAnswer) : 0;
  }
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const PescEscapeRow<Pdev>* row = pescJob_FindRow(table, code);
  if (row == nullptr) return 0;
  if (code == PESC_JOB_SETCOPYCOUNT && pescJob_QueryAnswer(&pdev->job, code, 1) == 0) return -1;
  return row->handler(pdev, cjIn, in, cjOut, out);
}
