// Job data for the document monitor: every print or fax job is registered
// with the monitor (reached through core/bindings/ravlet_client.h) with one
// job record and one destination record; the monitor's client and job
// identifiers, joined by a full stop, become the job identifier the job
// header carries. The connection stays open until lvdm_Go runs the job.
#pragma once

#include "core/devmode/cddd.h"
#include "core/stores/fax_list.h"
#include "platform/base/wintypes.h"

// What the caller knows of the job. The devmode is the full 5,380-byte form,
// the printer data the 4,744-byte block; texts may be null.
struct LvdmJobInfo {
  HINSTANCE resource;        // resource module of the recipient and destination texts
  HANDLE printer;            // printer queries
  Finfo* finfo;              // device description: the names of trays and boxes
  const void* devmode;
  const void* printerData;
  DWORD fax;                 // non-zero for a fax job
  const WCHAR* userName;
  const WCHAR* documentName;
  const WCHAR* portName;
  const WCHAR* printerName;
  const FaxAddressInfo* faxAddress;
  WORD destinationIndex;
  WORD destinationCount;
};

// Results of lvdm_ReadyEx and lvdm_Go.
inline constexpr int LVDM_OK = 1;
inline constexpr int LVDM_ERR_MONITOR = 3;
inline constexpr int LVDM_ERR_TOO_LONG = 5;
inline constexpr int LVDM_ERR_ARGUMENT = 6;
inline constexpr int LVDM_ERR_MODE = 7;

inline constexpr int LVDM_MODE_PRINT = 0;
inline constexpr int LVDM_MODE_FAX = 1;

// Job kinds of the destination record.
inline constexpr DWORD LVDM_KIND_PRINT = 0;
inline constexpr DWORD LVDM_KIND_FAX = 1;
inline constexpr DWORD LVDM_KIND_SECURE = 3;
inline constexpr DWORD LVDM_KIND_SAMPLE = 4;
inline constexpr DWORD LVDM_KIND_DELAYED = 5;
inline constexpr DWORD LVDM_KIND_FAX_DELAYED = 6;
inline constexpr DWORD LVDM_KIND_FORM = 8;
inline constexpr DWORD LVDM_KIND_BOX = 9;

// The identifier text the caller receives (client "." job, terminated).
inline constexpr DWORD LVDM_ID_BYTES = 64;
// The joined identifier is shorter than this.
inline constexpr DWORD LVDM_JOINED_ID_LIMIT = 48;

// Resource strings of the destination and recipient texts.
inline constexpr UINT LVDM_IDS_OTHERS_LONG = 5139;   // "and %d more" after a long name
inline constexpr UINT LVDM_IDS_OTHERS = 5140;
inline constexpr UINT LVDM_IDS_NUMBER_CUT = 5141;    // after a number cut short
inline constexpr UINT LVDM_IDS_NUMBER_END = 5142;
inline constexpr UINT LVDM_IDS_SHORT_DIAL = 5143;    // before a short-dial number
inline constexpr UINT LVDM_IDS_BOX = 5144;           // before a box destination

// Registers the job: the monitor handle (kept until lvdm_Go) and the
// identifier text in identifier (LVDM_ID_BYTES bytes); 0 when the monitor is
// not there or refuses, or an argument is missing.
HANDLE Lumenvale_Ready(const LvdmJobInfo* info, char* identifier);

// Registers one destination of mode 0 (print: destinationText needed) or 1
// (fax: recipientName and recipientNumber needed). Texts are 8-bit; printTime
// carries the hour in its low byte and the minute in the next (job kind 5).
// 1 and *handle; 3 the monitor failed (its connection is closed again), 5 a
// text too long, 6 a required argument missing, 7 another mode.
int lvdm_ReadyEx(HANDLE* handle, char* identifier, int mode, DWORD stapling, DWORD unused, DWORD jobKind,
                 LPCSTR printerName, LPCSTR documentName, LPCSTR destinationText, LPCSTR portName, LPCSTR userName,
                 const void* unusedPointer, LPCSTR recipientName, LPCSTR recipientNumber, WORD printTime);
// Whether the monitor can be initialised (it is initialised and released).
BOOL lvdm_IsValid();
// Runs the job and closes the connection (in every case): 1 when the monitor
// took the job and the connection closed, 3 otherwise, 6 for a null handle.
int lvdm_Go(HANDLE handle);

// 8-bit strings: the length (0 for null), and copy or append within a buffer
// of capacity bytes (FALSE, and the buffer unchanged, when it does not fit).
DWORD lvdm_GetStrLen(LPCSTR text);
BOOL lvdm_CopyStr(char* buffer, DWORD capacity, LPCSTR text);
BOOL lvdm_AppendStr(char* buffer, DWORD capacity, LPCSTR text);

// Steps, for tests.
// Seconds from now until the print time of day; a time not later than now
// is taken as tomorrow's.
DWORD lvdm_DelaySeconds(WORD printTime, const SYSTEMTIME& now);
// The recipient name and number of destination index (each at most 31 bytes
// and terminated in 32); with several destinations the name says how many
// more there are. FALSE when the entry cannot be read.
BOOL lvdm_RecipientTexts(HINSTANCE resource, const FaxAddressInfo* info, WORD index, WORD count, char* name,
                         char* number);
