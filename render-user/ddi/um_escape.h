// DrvEscape of the user-mode renderer: the same codes, sizes, query answers
// and escape window as the kernel-mode renderer, over the shared job state
// (render-kernel/job/pesc_job.h). This build has no record stream, so the
// plug-in's Set escapes only keep what they receive for the job.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/pesc_image.h"
#include "render-kernel/job/pesc_job.h"

struct UmPdev;

inline constexpr DWORD UM_CLIENTDATA_SIZE = 2112;

// What the escapes keep for the device; allocated on first use outside the
// PDEV's heap and freed with the device (a ResetDC starts without it: the
// plug-in sends its block again).
struct UmEscapeData {
  PescJobBlocks blocks;
  BYTE clientData[UM_CLIENTDATA_SIZE];  // escape 0x502C
  DWORD hasClientData;
  BYTE* jclHeaders;  // escape 0x5025, the whole checked block
  DWORD jclHeadersSize;
  BYTE* faxList;  // escape 0x5024, a destination list of a fax job
  DWORD faxListSize;
  float stampMatrix[6];  // the page's matrix while a booklet's physical stamp is drawn
  PescDirectImage image;  // escape 4210's image in progress
};

LONG um_Escape(UmPdev* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut);
// The answer QUERYESCSUPPORT gives for a code (pdev may be null).
LONG um_EscapeQueryAnswer(UmPdev* pdev, ULONG code);
void um_EscapeFree(UmPdev* pdev);
