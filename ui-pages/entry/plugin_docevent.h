// Document events: what the plug-in does inside the application's process at
// each event of a printer device context. At CreateDC and ResetDC it hands
// out the extended devmode the renderer takes; at StartDoc and StartDocPost
// it gathers the job's context and sends it to the renderer through the
// private escapes; at StartPage it sends the page's application margins; at
// EndPage and EndDoc it asks what the page needs drawn. One record per
// printer handle lives in a process-wide list from CreateDC to DeleteDC.
#pragma once

#include <cstddef>

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/escape/pesc_codes.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "ui-pages/jobacct/vrk_popup.h"

inline constexpr int DOCUMENTEVENT_CREATEDCPRE = 1;
inline constexpr int DOCUMENTEVENT_CREATEDCPOST = 2;
inline constexpr int DOCUMENTEVENT_RESETDCPRE = 3;
inline constexpr int DOCUMENTEVENT_RESETDCPOST = 4;
inline constexpr int DOCUMENTEVENT_STARTDOC = 5;
inline constexpr int DOCUMENTEVENT_STARTPAGE = 6;
inline constexpr int DOCUMENTEVENT_ENDPAGE = 7;
inline constexpr int DOCUMENTEVENT_ENDDOC = 8;
inline constexpr int DOCUMENTEVENT_ABORTDOC = 9;
inline constexpr int DOCUMENTEVENT_DELETEDC = 10;
inline constexpr int DOCUMENTEVENT_ESCAPE = 11;
inline constexpr int DOCUMENTEVENT_ENDDOCPOST = 12;
inline constexpr int DOCUMENTEVENT_STARTDOCPOST = 13;
inline constexpr int DOCUMENTEVENT_QUERYFILTER = 14;

// The CreateDC input record: the third pointer is the application's devmode.
struct DOCEVENT_CREATEDCPRE {
  LPWSTR pszDriver;
  LPWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};

// The extended devmode's tail behind the full devmode.
inline constexpr std::size_t DOCEVENT_EXT_SIZE = KVTDM_EXT_SIZE;           // 5,404
inline constexpr WORD DOCEVENT_EXT_DRIVER_EXTRA = KVTDM_DRIVER_EXTRA_EXT;  // 5,184
inline constexpr std::size_t DOCEVENT_TAIL_MARKER = 5380;
inline constexpr std::size_t DOCEVENT_TAIL_FORM = 5382;
inline constexpr std::size_t DOCEVENT_TAIL_PAPER = 5384;
inline constexpr std::size_t DOCEVENT_TAIL_MARGINS = 5386;
inline constexpr std::size_t DOCEVENT_TAIL_DME = 5396;
inline constexpr std::size_t DOCEVENT_TAIL_PRECONFIG = 5400;

// One record per printer handle (per-job part reset at every StartDoc).
struct DocEventData {
  HANDLE printer;
  HMODULE modulePin;
  DWORD startDoc;
  DWORD isFax;
  DWORD emfSpool;
  DWORD formFileOff;
  BYTE devmode[KVTDM_FULL_SIZE];
  BYTE printerData[KVTDM_PRINTERDATA_SIZE];
  Finfo* finfo;
  WCHAR docName[PESC_DOCNAME_UNITS];
  WCHAR userName[257];
  PescHeaderFooter headerFooter;
  BYTE* qjclTable;
  DWORD qjclTableSize;
  BYTE* monitorRecords;
  DWORD faxDataSize;
  BYTE* faxData;
  WCHAR faxFile[261];
  PescStatus escapeStatus;
  PescTvwz client;
  PescOrbStatus orbStatus;
  DWORD orbDataSize;
  BYTE* orbData;
  DWORD extOrbDataSize;
  BYTE* extOrbData;
  DWORD jcidSize;
  BYTE* jcid;
  DocEventData* next;
};

// The job-accounting dialog that STARTDOC's popup opens: the driver's own
// (OpenVRKDialog) unless another is set; null stops a job that asks for the values.
void plugin_SetVrkDialog(VrkDialogFn dialog);

// The export's body: 1 success, -1 failure, 0 for an event not handled.
int plugin_DocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out,
                         DmBuild build);

// The process list (tests and the export).
DocEventData* _CreateDocEventData(HANDLE printer);
DocEventData* _GetDocEventData(HANDLE printer);
int _DeleteDocEventData(HANDLE printer);
int _ResetDocEventData(DocEventData* data);
// Records in the list.
int plugin_DocEventCount();

// Whether a name from a devmode may be opened as the non-devmode file: not
// empty and not a pipe ("\\.\pipe\" in any case).
bool IsValidTempFileName(const WCHAR* name, std::size_t units);

// The page's application margins: 46 each, or the paper's stored margins
// (stored m0..m3 given out as m2, m3, m0, m1). 0, or -1 without a record.
// The newer build takes the user's own margins only while the devmode's
// 0x01CF is set, and otherwise (or when the user has none) the printer's
// margin array.
int _getAppMarginByPaperID(HANDLE printer, WORD paperId, WORD margins[4], const BYTE* devmode = nullptr,
                           DmBuild build = DmBuild::Older);

// The job context block (also sent again at ResetDC): 1, or -1 when any of
// its escapes failed; it always ends with ESC_SetStatus 1.
int _PutEscapeInStartDocPost(HANDLE printer, HDC dc, DmBuild build = DmBuild::Older);
// The QJCL header table of the job (one header per destination while 0x0535
// is on); the newer build's headers follow its rules. 1, or -1 when a header fails.
int _GetJCLHeader_StartDocPost(HANDLE printer, HDC dc, DmBuild build);
// The job's records handed to the document monitor (when 0x2009, 0x0529 and
// 0x0535 are on and the monitor is there); -1 when a hand-over fails. The
// newer build builds the records without contacting the monitor.
int _Lumenvale_StartDocPost(HANDLE printer, DmBuild build = DmBuild::Older);
