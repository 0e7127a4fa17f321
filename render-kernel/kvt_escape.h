// DrvEscape: the two standard escapes the driver answers, the plug-in's
// private escapes (0x5001-0x5100) and the escapes for outside applications
// (4209-4212, 4216). Every handler stays inside the input and output sizes it
// is given; a size that does not hold what a code needs is refused.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/pesc_image.h"
#include "render-kernel/job/pesc_job.h"

struct PDEV;

inline constexpr ULONG KVT_ESC_QUERYESCSUPPORT = 8;
inline constexpr ULONG KVT_ESC_SETCOPYCOUNT = 17;
inline constexpr ULONG KVT_ESC_GETTECHNOLOGY = 20;
inline constexpr ULONG KVT_ESC_PRIVATE_GATE = 4209;
inline constexpr ULONG KVT_ESC_DIRECT_IMAGE = 4210;
inline constexpr ULONG KVT_ESC_PAGE_COLOR = 4211;
inline constexpr ULONG KVT_ESC_LAYOUT = 4212;
inline constexpr ULONG KVT_ESC_MARKING = 4216;

inline constexpr DWORD KVT_HEADERFOOTER_SIZE = 768;
inline constexpr DWORD KVT_PAGEINFO_ESC_SIZE = 44;
inline constexpr DWORD KVT_PESC_STATUS_SIZE = 12;

// What the escapes keep for the job beside the PDEV. Allocated on first use
// outside the PDEV's heap, so a ResetDC can hand it on whole.
struct KvtEscapeData {
  PescJobBlocks blocks;  // header and footer texts, marking blocks
  // Direct image in progress: its pieces are kept until the image is whole.
  PescDirectImage image;
};

// The handler's result (also a query answer), as DrvEscape returns it.
LONG kvt_Escape(PDEV* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut);
// The answer QUERYESCSUPPORT gives for a code.
LONG kvtEscape_QueryAnswer(PDEV* pdev, ULONG code);
void kvtEscape_Free(PDEV* pdev);
// Hands the escapes' data of a running job on to the PDEV that continues it.
void kvtEscape_Move(PDEV* to, PDEV* from);
