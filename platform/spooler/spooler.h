// The print spooler: printers, their drivers, printer data, the forms database
// and spooler jobs. Printers, drivers, forms and printer data live in the
// system root's database (one transaction per call), so what one handle or
// process writes another reads back, and no call leaves a half-written value.
// Printer data is kept in the registry under
//   HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\<printer>\PrinterDriverData
// as on Windows. Each job's bytes go to a file in the printer's queue folder
// (C:\Windows\System32\spool\PRINTERS\<printer>\<job id>.spl) and the job is
// listed with its document name and data type (zk_spl_jobs, zk_spl_job_bytes).
// A printer that does not exist fails with ERROR_INVALID_PRINTER_NAME.
// Access: a handle opened with PRINTER_ACCESS_ADMINISTER (or PRINTER_ALL_ACCESS)
// needs an administrator (zk_identity_set_admin in platform/system/timeutil.h);
// SetPrinterDataW, AddFormW, DeleteFormW and DeletePrinter need such a handle
// and fail with ERROR_ACCESS_DENIED otherwise.
#pragma once

#include "platform/base/handle.h"
#include "platform/base/winerror.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

using ACCESS_MASK = DWORD;

inline constexpr ACCESS_MASK PRINTER_ACCESS_ADMINISTER = 0x00000004;
inline constexpr ACCESS_MASK PRINTER_ACCESS_USE = 0x00000008;
inline constexpr ACCESS_MASK SERVER_ACCESS_ADMINISTER = 0x00000001;
inline constexpr ACCESS_MASK SERVER_ACCESS_ENUMERATE = 0x00000002;
inline constexpr ACCESS_MASK STANDARD_RIGHTS_REQUIRED = 0x000F0000;
inline constexpr ACCESS_MASK PRINTER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE;
inline constexpr ACCESS_MASK SERVER_ALL_ACCESS = STANDARD_RIGHTS_REQUIRED | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE;

inline constexpr DWORD PRINTER_ATTRIBUTE_QUEUED = 0x00000001;
inline constexpr DWORD PRINTER_ATTRIBUTE_DIRECT = 0x00000002;
inline constexpr DWORD PRINTER_ATTRIBUTE_DEFAULT = 0x00000004;
inline constexpr DWORD PRINTER_ATTRIBUTE_SHARED = 0x00000008;
inline constexpr DWORD PRINTER_ATTRIBUTE_NETWORK = 0x00000010;
inline constexpr DWORD PRINTER_ATTRIBUTE_HIDDEN = 0x00000020;
inline constexpr DWORD PRINTER_ATTRIBUTE_LOCAL = 0x00000040;
inline constexpr DWORD PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS = 0x00000100;

inline constexpr DWORD PRINTER_ENUM_DEFAULT = 0x00000001;
inline constexpr DWORD PRINTER_ENUM_LOCAL = 0x00000002;
inline constexpr DWORD PRINTER_ENUM_CONNECTIONS = 0x00000004;
inline constexpr DWORD PRINTER_ENUM_NAME = 0x00000008;

inline constexpr DWORD FORM_USER = 0x00000000;
inline constexpr DWORD FORM_BUILTIN = 0x00000001;
inline constexpr DWORD FORM_PRINTER = 0x00000002;

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  ACCESS_MASK DesiredAccess;
};
using LPPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;
using PPRINTER_DEFAULTSW = PRINTER_DEFAULTSW*;

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};

struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};

// Levels 8 and 9: the printer's devmode for everyone, and the calling user's own.
struct PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
};
struct PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
};

struct DRIVER_INFO_1W {
  LPWSTR pName;
};

struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // a double-terminated list
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};

using LPPRINTER_INFO_2W = PRINTER_INFO_2W*;
using LPDRIVER_INFO_2W = DRIVER_INFO_2W*;
using LPFORM_INFO_1W = FORM_INFO_1W*;
using LPDOC_INFO_1W = DOC_INFO_1W*;

// The environment and driver version the stand-in answers for. A driver of
// the x86 environment can be installed too (its libraries are this
// machine's): it keeps its environment in DRIVER_INFO.
inline constexpr const WCHAR* ZK_SPL_ENVIRONMENT = u"Windows x64";
inline constexpr const WCHAR* ZK_SPL_ENVIRONMENT_X86 = u"Windows NT x86";
inline constexpr DWORD ZK_SPL_DRIVER_VERSION = 3;

// --- printers ------------------------------------------------------------------
// pPrinterName null opens the local server (forms only). pDefault may be null
// (access PRINTER_ACCESS_USE).
BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
BOOL ClosePrinter(HANDLE hPrinter);
// Levels 1, 2, 4, 5, 8 and 9. The structure comes first in pPrinter, its
// strings and the devmode (null when there is none) packed behind it. Level 8
// is the devmode of level 2; level 9 the user's own, kept under
// HKCU\Printers\DevModePerUser.
// A too-small buffer: FALSE, ERROR_INSUFFICIENT_BUFFER, the size in *pcbNeeded.
BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 2: port, comment, location, devmode (null removes it), attributes
// (an administering handle). Level 8: the printer's devmode (administering
// handle); level 9: the user's own devmode (any handle). Null removes it.
// Other levels fail with ERROR_INVALID_LEVEL.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                   LPDWORD pcbNeeded, LPDWORD pcReturned);
// Levels 1, 2 and 3; file names are full Windows paths in the driver directory.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                       DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1: the driver directory, C:\Windows\System32\spool\drivers\x64\3.
BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded);

// --- printer data ----------------------------------------------------------------
// Return the error code (ERROR_SUCCESS ...). *pcbNeeded always receives the
// value's size; a buffer smaller than that gives ERROR_MORE_DATA.
DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded);
DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
// pKeyName "PrinterDriverData" is the key of GetPrinterDataW; other names are
// keys beside it ("DsDriver", ...).
DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                        LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                        DWORD cbData);
DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);

// --- forms -----------------------------------------------------------------------
// One forms database per machine, in a fixed order: the built-in forms first,
// in the order of their DMPAPER numbers (Letter is 1, A4 is 9), then added
// forms in the order they were added. Sizes in 0.001 mm.
BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                LPDWORD pcReturned);
BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);       // ERROR_FILE_EXISTS for a taken name
BOOL SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm);
BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);            // built-in forms cannot be deleted

// --- jobs ------------------------------------------------------------------------
// Level 1; pDatatype null means "RAW". Returns the job id, 0 on failure.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndPagePrinter(HANDLE hPrinter);
BOOL EndDocPrinter(HANDLE hPrinter);
BOOL AbortPrinter(HANDLE hPrinter);  // the job is listed as aborted and its bytes dropped
// Level 0 only. JOB_CONTROL_SENT_TO_PRINTER and JOB_CONTROL_LAST_PAGE_EJECTED
// say a printed job has gone to the device: its spool file is deleted unless
// the printer has PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS (the job stays listed as
// printed, without bytes). ERROR_INVALID_PARAMETER for another job or command,
// ERROR_INVALID_PRINTER_STATE for a job still spooling.
inline constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;
inline constexpr DWORD JOB_CONTROL_LAST_PAGE_EJECTED = 7;
BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);

// --- properties ----------------------------------------------------------------
// Answered by the printer's driver user-interface library (DRIVER_INFO_2's
// pConfigFile), loaded by name for the call: DrvDocumentProperties,
// DrvAdvancedDocumentProperties and PrinterProperties. A null printer handle
// opens the printer by pDeviceName. fMode 0 asks for the devmode's size;
// with DM_OUT_BUFFER the answer is IDOK (1) or IDCANCEL (2); -1 (0 for the
// advanced call) when the printer or the library's entry is missing.
LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                         DEVMODEW* pDevModeInput, DWORD fMode);
LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                 DEVMODEW* pDevModeInput);
// The printer sheet. FALSE when the library or its entry is missing.
BOOL zk_spl_printer_properties(HWND hWnd, HANDLE hPrinter);

// --- administration ------------------------------------------------------------
// Level 2 and 3 of DRIVER_INFO: file names are kept by their last component,
// in the driver directory. The data file must be there (ERROR_FILE_NOT_FOUND
// otherwise); libraries are looked for only when they are loaded.
BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);
// Level 2: pPrinterName, pDriverName (installed), pPortName; pDevMode optional.
// Returns a handle with PRINTER_ALL_ACCESS, null on failure.
HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter);
BOOL DeletePrinter(HANDLE hPrinter);

// --- stand-in views for tests and tools --------------------------------------
enum class ZkJobState { spooling, printed, aborted };
struct ZkSplJob {
  DWORD id;
  std::u16string document;
  std::u16string datatype;
  std::u16string output_file;
  ZkJobState state;
  DWORD pages;
  std::uint64_t size;
  std::string host_path;  // the job's bytes (empty when the list names a place outside the queue folders)
};
// Jobs of a printer in the order they were started; empty when there is none.
// With first_id, only the jobs from that id on (ids only grow): a caller
// after its own jobs need not go through every job the folder holds.
std::vector<ZkSplJob> zk_spl_jobs(std::u16string_view printer, DWORD first_id = 0);
// The bytes of one job; false when there is no such job (or it was aborted,
// or its spool file was deleted when it had gone to the device).
bool zk_spl_job_bytes(std::u16string_view printer, DWORD job_id, std::vector<BYTE>* bytes);
// Removes all finished jobs of a printer.
void zk_spl_purge_jobs(std::u16string_view printer);

// --- 8-bit calls -------------------------------------------------------------------
// The same calls with strings in the process code page, over the wide ones. A
// string that does not convert fails with ERROR_INVALID_PARAMETER. Devmodes
// are DEVMODEA (156-byte public part, the private part behind it unchanged).
inline constexpr DWORD ZK_DEVMODEA_SIZE = 156;

struct PRINTER_DEFAULTSA {
  LPSTR pDatatype;
  void* pDevMode;  // DEVMODEA
  ACCESS_MASK DesiredAccess;
};
struct PRINTER_INFO_2A {
  LPSTR pServerName;
  LPSTR pPrinterName;
  LPSTR pShareName;
  LPSTR pPortName;
  LPSTR pDriverName;
  LPSTR pComment;
  LPSTR pLocation;
  void* pDevMode;  // DEVMODEA
  LPSTR pSepFile;
  LPSTR pPrintProcessor;
  LPSTR pDatatype;
  LPSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct DRIVER_INFO_3A {
  DWORD cVersion;
  LPSTR pName;
  LPSTR pEnvironment;
  LPSTR pDriverPath;
  LPSTR pDataFile;
  LPSTR pConfigFile;
  LPSTR pHelpFile;
  LPSTR pDependentFiles;  // a double-terminated list
  LPSTR pMonitorName;
  LPSTR pDefaultDataType;
};

// A wide devmode (public part and dmDriverExtra bytes) as DEVMODEA and back;
// out needs size - 64 (or + 64) bytes. The names are converted (cut at 31
// characters); false for a public part of another size or a short buffer.
bool zk_devmode_w_to_a(const BYTE* wide, DWORD wideSize, BYTE* out, DWORD outSize);
bool zk_devmode_a_to_w(const BYTE* narrow, DWORD narrowSize, BYTE* out, DWORD outSize);

BOOL OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, PRINTER_DEFAULTSA* pDefault);
// Level 2 only.
BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
BOOL SetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);
// Level 3 only.
BOOL GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded);
// The environment's folder, as Windows answers it (the drivers folder's
// "x64"): the version's folder ("3") is the caller's to append, while the
// wide call answers the folder of this version itself.
BOOL GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded);
// Over DocumentPropertiesW: sizes answered 64 bytes smaller, devmodes
// converted both ways.
LONG DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, void* pDevModeOutput, void* pDevModeInput,
                         DWORD fMode);
