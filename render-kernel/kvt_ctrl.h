// Job, form, page and control records of the KVT stream, and the
// whole-structure records the spooler side needs for the job header. The
// pdl_ctrl_ writers answer 0 on success and -1 on failure; the kvt_ writers
// 1 or 0 like the emitter. kvt_JobWriter() is the kernel-mode renderer's
// writer of the page-control seam (render-kernel/job/kvt_jobwriter.h).
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/kvt_pdev.h"

// Job-data block: the printer handle and the page-information store.
inline constexpr DWORD KVT_PAGEINFO_BYTES = 36;  // eight paper values and one more
struct KvtPageStore {
  HANDLE hPrinter;
  DWORD open;
  DWORD firstPage;
  DWORD expected;
  DWORD count;  // pages with information
  DWORD capacity;
  BYTE* pages;  // capacity x 36 bytes
};

// Job and form records.
BOOL kvt_startjob(PDEV* pdev, BYTE second, BYTE first, BYTE third);  // "EA" and three "EP"
BOOL kvt_timeout(PDEV* pdev, BYTE kind);
BOOL kvt_endjob(PDEV* pdev);
BOOL kvt_formdeclaration(PDEV* pdev, const WCHAR* name);  // refuses an empty or missing name
BOOL kvt_formregister_begin(PDEV* pdev, const WCHAR* name);
BOOL kvt_formregister_end(PDEV* pdev);
BOOL kvt_formoverlayF(PDEV* pdev, const WCHAR* name, const float matrix[6]);
BOOL kvt_patternres(PDEV* pdev, WORD resolution);
BOOL kvt_skipnewsection(PDEV* pdev);
BOOL kvt_unchargedshowpage(PDEV* pdev, BYTE value);
BOOL kvt_setduplex(PDEV* pdev, DWORD kind);  // kinds 1-3; any other sends nothing
BOOL kvt_informorientation(PDEV* pdev, BYTE orientation);

// Whole structures.
BOOL kvt_setdevmode(PDEV* pdev);  // the full devmode with the PDEV's copy count
BOOL kvt_setdocname(PDEV* pdev);  // the job's document name with its terminator
BOOL kvt_setprinterdata(PDEV* pdev);
BOOL kvt_setjobinfo(PDEV* pdev);
BOOL kvt_setlayoutinfo(PDEV* pdev);
BOOL kvt_setpagectrl(PDEV* pdev);
int pdl_setclientdata(PDEV* pdev);
int pdl_setJCLHeaders(PDEV* pdev, const void* block, DWORD size);
int pdl_ctrl_Set_TMData(PDEV* pdev, const void* data, DWORD size);
int pdl_ctrl_Set_ExtTMData(PDEV* pdev, const void* data, DWORD size);
int pdl_ctrl_Set_JCIDs(PDEV* pdev, const void* data, DWORD size);
int pdl_ctrl_CreateAddressInfo(PDEV* pdev, const void* list, DWORD size);
int pdl_ctrl_SetFaxInfo(PDEV* pdev, const DWORD values[19]);
int pdl_ctrl_SetSheetPaper(PDEV* pdev, const DWORD values[8]);

// Job control.
int pdl_ctrl_enable(PDEV* pdev);
int pdl_ctrl_disable(PDEV* pdev);
int pdl_ctrl_open(PDEV* pdev, HANDLE printer, const WCHAR* name);
int pdl_ctrl_close(PDEV* pdev, BOOL succeeded);
int pdl_ctrl_startjob(PDEV* pdev);  // FF D6, then FF DC
int pdl_ctrl_openPrinter(PDEV* pdev);
int pdl_ctrl_closePrinter(PDEV* pdev, BOOL succeeded);
int pdl_ctrl_GetAddressInfo(PDEV* pdev, WORD index);
int pdl_ctrl_closeFaxHeader(PDEV* pdev);
int pdl_ctrl_SendsheetUserForm(PDEV* pdev);
int pdl_ctrl_SendsheetDefault(PDEV* pdev);
int pdl_ctrl_SendsheetString(PDEV* pdev);
int pdl_ctrl_changeSpool_forFormRegister(PDEV* pdev);
int pdl_ctrl_stopSpool_forFormRegister(PDEV* pdev);
int pdl_ctrl_changeSpool_toTmpFile(PDEV* pdev);
int pdl_ctrl_stopSpool_toTmpFile(PDEV* pdev);
int pdl_ctrl_HB_Initialize(PDEV* pdev);
int pdl_ctrl_HB_Finalize(PDEV* pdev);

// Pages.
int pdl_ctrl_setcolormode(PDEV* pdev, WORD mode, DWORD value);
int pdl_ctrl_startpage(PDEV* pdev, BYTE colorArg, BYTE binArg, BYTE paperArg, const float* width, const float* length,
                       DWORD direction);
int pdl_ctrl_setcoordinate(PDEV* pdev, const float matrix[6]);
int pdl_ctrl_showpage(PDEV* pdev);
int pdl_ctrl_endpage(PDEV* pdev);
// Paper information of stored pages (eight values and one more).
int pdl_ctrl_setPaperInfo(PDEV* pdev, const DWORD info[8], DWORD value, DWORD page);
int pdl_ctrl_getPaperInfo(PDEV* pdev, DWORD info[8], DWORD* value, DWORD page);

// The stored-page protocol; calls out of order are refused without a record.
int pdl_ctrl_pageStoring_init(PDEV* pdev, WORD page, WORD size);
int pdl_ctrl_pageStoring_start(PDEV* pdev, WORD page, DWORD colorMode, DWORD kind, DWORD value1, WORD value2,
                               DWORD value3);
int pdl_ctrl_pageStoring_stop(PDEV* pdev, WORD page);
int pdl_ctrl_pageStoring_dispose(PDEV* pdev);
int pdl_ctrl_output_aStoredPage_withOtherPageColor(PDEV* pdev, SHORT page, DWORD kind, const float* matrix,
                                                   SHORT otherPage, DWORD colorMode, WORD binArg);
int pdl_ctrl_flushCurrentPage_forColors(PDEV* pdev);

// The kernel-mode renderer's writer of the page-control seam.
const KvtJobWriter* kvt_JobWriter();
