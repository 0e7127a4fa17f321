// QJCL job header and trailer: the universal exit, the PJL comment lines,
// the command lines that the device description lists (filled from the
// job's settings and kept or dropped by their conditions) with the built-in
// block at its marked place, and the short trailer.
//
// Every function returns the bytes it wrote (a terminating zero follows but
// is not counted), 0 when it wrote nothing, or a negative QJCL_ERR_ code.
// Every write is checked against the buffer size the caller passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

struct DddFile;
struct FaxAddressInfo;

// ---- Error codes ----
inline constexpr int QJCL_ERR_DDD = -110;             // reading or releasing a record failed
inline constexpr int QJCL_ERR_NO_COMMAND = -120;      // record without command text
inline constexpr int QJCL_ERR_NO_VALUE = -130;        // record with neither value ID nor argument
inline constexpr int QJCL_ERR_NO_SIZE = -140;         // printer-information size item missing or 0
inline constexpr int QJCL_ERR_BUFFER = -150;          // the caller's buffer is too small for the header
inline constexpr int QJCL_ERR_COMPARE = -160;         // unknown comparison code
inline constexpr int QJCL_ERR_TYPE = -170;            // value type that cannot be compared or written
inline constexpr int QJCL_ERR_COMPARE_TYPE = -175;    // comparison other than 1 or 2 on a flag or string
inline constexpr int QJCL_ERR_NO_SETTING = -210;      // setting not available
inline constexpr int QJCL_ERR_WRITE_TYPE = -220;      // setting of a type that cannot be written
inline constexpr int QJCL_ERR_SIZE = -230;            // setting size does not match its type
inline constexpr int QJCL_ERR_COPY = -310;            // copying a string failed
inline constexpr int QJCL_ERR_COPY2 = -320;
inline constexpr int QJCL_ERR_CONVERT = -340;         // conversion to 8-bit text failed
inline constexpr int QJCL_ERR_READ = -410;            // reading the setting failed
inline constexpr int QJCL_ERR_COND_TYPE = -420;       // condition type differs from the setting's
inline constexpr int QJCL_ERR_ARGUMENT = -440;        // missing argument or empty box number
inline constexpr int QJCL_ERR_CONNECTOR = -450;       // unknown connector code
inline constexpr int QJCL_ERR_LIBRARY = -510;         // the command library refused or is missing
inline constexpr int QJCL_ERR_VALUE = -610;           // a value cannot be formed
inline constexpr int QJCL_ERR_SECDOC_MODE = -620;     // security document name mode other than 0 or 1

// ---- Job context ----

struct QjclFaxRange {
  WORD first;
  WORD last;
  FaxAddressInfo* info;
};

inline constexpr std::size_t QJCL_JOB_ID_BYTES = 50;
inline constexpr std::size_t QJCL_USER_NAME_CHARS = 64;

struct QjclJobContext {
  void* devmode = nullptr;               // the job's full KVTDEVMODE; 0x0149 is cleared in it after use
  void* printerData = nullptr;           // the printer's PrinterData block
  DWORD jobIdPresent = 0;                // 1 when jobId is filled in
  char jobId[QJCL_JOB_ID_BYTES] = {};    // zero-terminated
  WCHAR userName[QJCL_USER_NAME_CHARS + 1] = {};  // for the document monitor; not read here
  const WCHAR* documentName = nullptr;
  DWORD builtinOn = 0;                   // 0 suppresses NLPP, HOAD, JOAU and CNAM
  // The newer plug-in's rule: the login user, host address and computer name
  // commands write nothing while 0x0535 is 1 and 0x1453 (job-based accounting) is not 1.
  DWORD newerRules = 0;
  const QjclFaxRange* faxRange = nullptr;
  HANDLE caller = nullptr;               // not read here
  WORD bktpValue = 0;                    // 0: not known yet
  DWORD bktpOffset = 0;                  // out: offset of the BKTP placeholder, 0 when none
};

// ---- What the builder reads: device-description records and the services around it ----

// One condition item of a command record.
struct QjclCondItem {
  BYTE compare;
  WORD ddmId;
  WORD type;        // 128: reference to grouped values, expanded before the test
  WORD size;        // bytes of one value
  const void* data; // the values; null when the item has none
  WORD count;       // number of values
  BYTE connector;   // 1 to 6
  void* origin;     // the file the value came from (grouped values are read there)
};

// One command record of the device description's QJCL category.
struct QjclCommand {
  WORD id = 0;
  WORD valueId = 0;                   // 0: the argument is written unchanged
  std::vector<QjclCondItem> conditions;
  bool hasCommand = false;
  std::u16string command;
  bool hasArgument = false;
  std::u16string argument;
  bool hasFlags = false;              // format 0x500 or later
  WORD flags = 0;                     // bit 0: keep in cut mode
  void* owner = nullptr;              // the reader's record, released by freeCommand
};

struct QjclDevice;

inline constexpr int QJCL_REC_OK = 0;
inline constexpr int QJCL_REC_NOT_FOUND = 2;

// The services the builder calls; the device carries the table, so tests and
// tools can give their own device description, settings, clock and library.
struct QjclServices {
  // Record at index (from 1): QJCL_REC_OK, QJCL_REC_NOT_FOUND, or any other value for a read failure.
  int (*getCommand)(const QjclDevice& device, WORD index, QjclCommand& out);
  // False when the record cannot be released.
  bool (*freeCommand)(const QjclDevice& device, QjclCommand& command);
  // Expands a grouped value (type 128) into out, whose values live in storage.
  bool (*expandGrouped)(const QjclDevice& device, const QjclCondItem& item, QjclCondItem& out,
                        std::vector<BYTE>& storage);
  // Element of a printer-information item as a 32-bit number; *ok false when it cannot be read.
  DWORD (*printerInfo)(const QjclDevice& device, WORD item, WORD elementSize, bool* ok);
  // File name of the auxiliary library of a kind.
  bool (*libraryName)(const QjclDevice& device, WORD kind, std::u16string& name);
  int (*deviceType)(const QjclDevice& device);            // 1-4, 2 = fax; 0 unknown
  ULONGLONG (*capabilities)(const QjclDevice& device);    // capability set

  WORD (*getValue)(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                   DWORD_PTR* value);
  WORD (*setValue)(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data);

  void (*localTime)(SYSTEMTIME* time);
  bool (*userName)(std::u16string& name);
  // Size of a user-defined paper's printer form, in tenths of a millimetre.
  bool (*userPaperSize)(const QjclJobContext& context, WORD paperId, LONG* width, LONG* height);
  // Next day of a date; false when the calendar cannot normalise it.
  bool (*nextDay)(SYSTEMTIME* time);

  void* (*loadLibrary)(const std::u16string& name);
  void* (*getProc)(void* library, const char* name);
  void (*freeLibrary)(void* library);
};

// The opened device description (the two files of the pair) and the
// services to reach it; services null means qjcl_DefaultServices().
struct QjclDevice {
  DddFile* main = nullptr;
  DddFile* companion = nullptr;
  const QjclServices* services = nullptr;
};

// The services bound to the driver's own device-description reader,
// settings layer and platform; null when this build has none.
const QjclServices* qjcl_DefaultServices();

// ---- Header, trailer and their sizes ----

int qjcl_bufferSizeHead(const QjclDevice& device);
int qjcl_getQJCLCommandsHead(const QjclDevice& device, QjclJobContext* context, char* buffer,
                             std::size_t bufferSize);
int qjcl_getQJCLCommandsHeadComment(const QjclDevice& device, char* buffer, std::size_t bufferSize,
                                    const QjclJobContext* context);
int qjcl_bufferSizeTail(const QjclDevice& device);
int qjcl_getQJCLCommandsTail(const QjclDevice& device, char* buffer, std::size_t bufferSize);
int qjcl_bufferSizeEndOfJob(const QjclDevice& device);
int qjcl_getQJCLCommandsEndOfJob(const QjclDevice& device, char* buffer, std::size_t bufferSize);
int qjcl_bufferSizeUniversalExit();
int qjcl_getQJCLCommandsUniversalExit(char* buffer, std::size_t bufferSize);

// Writes the BKTP value over the placeholder that the header build left at
// offset. Only a placeholder inside that header is touched: the offset and
// its whole run of spaces must lie within headerLength and be unchanged, else
// nothing is written and the result is 0. 1 when written.
int qjcl_WriteBKTP(char* header, std::size_t headerLength, DWORD offset, bool pjlFraming, WORD value);

// Placeholder widths of the BKTP command.
inline constexpr std::size_t QJCL_BKTP_PLACEHOLDER_PJL = 38;
inline constexpr std::size_t QJCL_BKTP_PLACEHOLDER = 20;

// ---- Model flags (printer-information item 26) and capability bits ----
inline constexpr DWORD QJCL_MF_NLPP = 1u << 2;
inline constexpr DWORD QJCL_MF_HOAD = 1u << 3;
inline constexpr DWORD QJCL_MF_BIN_SOURCE = 1u << 4;
inline constexpr DWORD QJCL_MF_SECDOC_DBCS = 1u << 1;
inline constexpr DWORD QJCL_MF_JOCO1 = 1u << 16;
inline constexpr DWORD QJCL_MF_JOCO2 = 1u << 17;
inline constexpr DWORD QJCL_MF_PJL = 1u << 18;
inline constexpr DWORD QJCL_MF_CNAM = 1u << 21;
inline constexpr DWORD QJCL_MF_OWNER_INPUT = 1u << 25;
inline constexpr DWORD QJCL_MF_BKTP = 1u << 26;
inline constexpr DWORD QJCL_MF_FAEN = 1u << 30;
inline constexpr ULONGLONG QJCL_CAP_BOX_PRINT = 1ull << 42;
inline constexpr ULONGLONG QJCL_CAP_BKTP_SETTING = 1ull << 45;

// Printer-information items read by the header.
inline constexpr WORD QJCL_PI_HEADER_ROOM = 2;
inline constexpr WORD QJCL_PI_FAX_LINES = 24;
inline constexpr WORD QJCL_PI_FAX_LINE_SIZE = 25;
inline constexpr WORD QJCL_PI_MODEL_FLAGS = 26;

// Library kind of the outside command library.
inline constexpr WORD QJCL_LIBRARY_KIND = 3;
