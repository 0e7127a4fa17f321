/*
 * Turns the settings and names of one print or fax job into a binary record and hands it to the
 * monitor library. Lumenvale_Ready reads the settings, converts texts to ANSI within their field
 * limits and passes them to lvdm_ReadyEx, which checks them, loads the monitor, gets the job's
 * identifiers, fills the record and sends it. The handle that comes back owns one load of the
 * monitor; lvdm_Go runs the job and gives that load back, so a handle is good for one call. The
 * failure paths of lvdm_ReadyEx after loading give it back themselves.
 */
#include "core/outside/lvdm_jobdata.h"

#include <cstring>
#include <string>

#include "core/bindings/outside_abi.h"
#include "core/bindings/ravlet_client.h"
#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_query.h"
#include "core/jobheader/qjcl_text.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_system.h"
#include "platform/base/byteorder.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"

namespace {

// Settings that decide the job's data.
constexpr WORD kIdOutputTray = 0x010A;
constexpr WORD kIdStaple = 0x0140;
constexpr WORD kIdJobType = 0x014E;
constexpr WORD kIdFormRegistration = 0x0150;
constexpr WORD kIdFormName = 0x0152;
constexpr WORD kIdFaxAsPrint = 0x017D;
constexpr WORD kIdBoxNumber = 0x01B3;
constexpr WORD kIdPrintHour = 0x01C3;
constexpr WORD kIdPrintMinute = 0x01C4;
constexpr WORD kIdFaxDelayed = 0x0708;
constexpr WORD kIdUserNameSource = 0x1407;
constexpr WORD kIdUserName = 0x1401;
constexpr WORD kIdAccountName = 0x141E;

// Text limits, in bytes without the terminator.
constexpr std::size_t kPrinterMax = RVL_JOB_PRINTER_BYTES - 1;
// One byte below the field size leaves room for the terminator. Port, user, document, destination
// and recipient texts are cut to these limits beforehand because lvdm_ReadyEx refuses a text that
// does not fit instead of shortening it.
constexpr std::size_t kPortMax = RVL_JOB_PORT_BYTES - 1;
constexpr std::size_t kUserMax = RVL_JOB_USER_BYTES - 1;
constexpr std::size_t kDocumentMax = RVL_DEST_DOCUMENT_BYTES - 1;
constexpr std::size_t kDestinationMax = RVL_DEST_DESTINATION_BYTES - 1;
constexpr std::size_t kRecipientMax = RVL_DEST_RECIPIENT_BYTES - 1;
constexpr std::size_t kRecipientNameCut = 30;
constexpr std::size_t kOthersAt = 20;
constexpr std::size_t kLongNameBytes = 24;
constexpr std::size_t kLongNumberBytes = 29;
constexpr std::size_t kNumberCut = 25;
constexpr DWORD kSecondsPerDay = 86400;

struct JobKindRow {
  DWORD jobType;  // setting 0x014E
  DWORD kind;
};
constexpr JobKindRow kJobKinds[] = {
    {1, LVDM_KIND_SECURE}, {2, LVDM_KIND_SAMPLE}, {4, LVDM_KIND_DELAYED}, {3, LVDM_KIND_BOX}};

// Null text and a failed conversion both give an empty string, so callers cannot tell them from an
// empty name. maxChars bounds the reading, maxBytes the result.
std::string local_Ansi(const WCHAR* text, std::size_t maxChars, std::size_t maxBytes)
{
  std::string out;
  if (!text || !qjclText_WideToAnsi(text, maxChars, out)) return {};
  qjclText_CutAtCharBoundary(out, maxBytes);
  return out;
}

// A type 6 setting is refused because its value is a pointer to text (see local_Text) and not a
// number. On failure *value is left as it was.
bool local_Number(const LvdmJobInfo& info, WORD id, DWORD* value)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info.devmode, info.printerData, &type, &size, &v) != DDM_OK || type == 6 || type == 9) {
    return false;
  }
  *value = static_cast<DWORD>(v);
  return true;
}

DWORD local_NumberOr0(const LvdmJobInfo& info, WORD id)
{
  DWORD value = 0;
  return local_Number(info, id, &value) ? value : 0;
}

// The size is in bytes and is divided by the size of a WCHAR to get the character count. True
// means the setting was readable as text, not that *out is non-empty: a failed conversion still
// returns true with an empty string.
bool local_Text(const LvdmJobInfo& info, WORD id, std::size_t maxBytes, std::string* out)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info.devmode, info.printerData, &type, &size, &v) != DDM_OK || type != 6 || !v) return false;
  *out = local_Ansi(reinterpret_cast<const WCHAR*>(v), size / sizeof(WCHAR), maxBytes);
  return true;
}

std::string local_LoadString(HINSTANCE resource, UINT id)
{
  WCHAR text[256] = {};
  if (!resource || LoadStringW(resource, id, text, 256) <= 0) return {};
  return local_Ansi(text, 256, 255);
}

// The device description's name of a setting (value null) or of one of its
// choices, up to its first carriage return.
std::string local_DddName(const LvdmJobInfo& info, WORD id, const DWORD* value, std::size_t maxBytes)
{
  if (!info.finfo || !info.finfo->main) return {};
  BYTE zeroPadded[8] = {};
  // The value goes into the first four of eight bytes, low byte first, and the rest stay zero: 7
  // becomes 07 00 00 00 00 00 00 00.
  if (value) le_put32(zeroPadded, *value);
  WCHAR* name = nullptr;
  if (ddma_GetNameFromDDD(info.finfo->main, info.finfo->companion, id, value ? zeroPadded : nullptr, &name) !=
          0 ||
      !name) {
    return {};
  }
  std::u16string text(name);
  GlobalFree(name);
  text = text.substr(0, text.find(u'\r'));
  return local_Ansi(text.c_str(), text.size(), maxBytes);
}

// The source setting picks one place and there is no second try: with source 1, 4, 5 or 6 and no
// usable text the result is "UnknownUser", even if info.userName is set.
std::string local_UserName(const LvdmJobInfo& info)
{
  std::string name;
  const DWORD source = local_NumberOr0(info, kIdUserNameSource);
  if (source == 1 || source == 4) {
    local_Text(info, kIdUserName, kUserMax, &name);
  } else if (source == 5 || source == 6) {
    local_Text(info, kIdAccountName, kUserMax, &name);
  } else if (info.userName) {
    name = local_Ansi(info.userName, 1024, kUserMax);
  } else {
    WCHAR user[257] = {};
    DWORD chars = 257;
    if (qzLib_GetUserName(user, &chars)) name = local_Ansi(user, 257, kUserMax);
  }
  return name.empty() ? std::string("UnknownUser") : name;
}

void local_PrinterAndPort(const LvdmJobInfo& info, std::string* printer, std::string* port)
{
  if (info.printerName) *printer = local_Ansi(info.printerName, 1024, kPrinterMax);
  if (info.portName) *port = local_Ansi(info.portName, 1024, kPortMax);
  if ((info.printerName && info.portName) || !info.printer) return;
  BYTE* block = MyGetPrinter(info.printer, 2);
  if (!block) return;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(block);
  // pPrinterName and pPortName point into the block, so both are converted before it is freed.
  if (!info.printerName) *printer = local_Ansi(p2->pPrinterName, 1024, kPrinterMax);
  if (!info.portName) *port = local_Ansi(p2->pPortName, 1024, kPortMax);
  GlobalFree(block);
}

// The first "%d" or "%u" of a resource text replaced by number; "%%" is a
// percent sign and anything else stays as it is.
std::string local_FormatCount(const std::string& format, DWORD number)
{
  std::string out;
  bool placed = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char next = format[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Only the first placeholder takes the number; a later one falls through and is copied as
      // text. With number 2, "+%d (%d%%)" gives "+2 (%d%)".
      if ((next == 'd' || next == 'u') && !placed) {
        out += std::to_string(number);
        placed = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// Writes no terminator: the field has to be zero beforehand, as the cleared record in lvdm_ReadyEx
// is. At most fieldBytes - 1 bytes are copied, so the last byte stays zero.
void local_CopyField(BYTE* field, std::size_t fieldBytes, const char* text)
{
  const std::size_t n = std::min(std::strlen(text), fieldBytes - 1);
  std::memcpy(field, text, n);
}

}  // namespace

DWORD lvdm_GetStrLen(LPCSTR text) { return text ? static_cast<DWORD>(std::strlen(text)) : 0; }

BOOL lvdm_CopyStr(char* buffer, DWORD capacity, LPCSTR text)
{
  if (!buffer || !text) return FALSE;
  const DWORD n = lvdm_GetStrLen(text);
  if (n >= capacity) return FALSE;
  std::memcpy(buffer, text, n + 1);
  return TRUE;
}

BOOL lvdm_AppendStr(char* buffer, DWORD capacity, LPCSTR text)
{
  if (!buffer || !text) return FALSE;
  // strnlen stops at capacity, so a buffer without a terminator is refused and not read past its
  // end. Holding "ab" with capacity 6, it has 4 bytes left: "cde" fits, "cdef" does not.
  const std::size_t have = strnlen(buffer, capacity);
  if (have >= capacity) return FALSE;
  return lvdm_CopyStr(buffer + have, capacity - static_cast<DWORD>(have), text);
}

// The low byte of printTime is the hour, the high byte the minute. A time that is not later than
// now means tomorrow: 0x1E16 is 22:30 or 81000 seconds, and at 23:00 (82800) the difference of
// -1800 becomes 84600. A time equal to now gives a full day, so the result is never 0.
DWORD lvdm_DelaySeconds(WORD printTime, const SYSTEMTIME& now)
{
  const long at = (printTime & 0xFF) * 3600L + ((printTime >> 8) & 0xFF) * 60L;
  const long current = now.wHour * 3600L + now.wMinute * 60L + now.wSecond;
  long delay = at - current;
  if (delay <= 0) delay += kSecondsPerDay;
  return static_cast<DWORD>(delay);
}

BOOL lvdm_RecipientTexts(HINSTANCE resource, const FaxAddressInfo* info, WORD index, WORD count, char* name,
                         char* number)
{
  FaxEntry entry{};
  if (!name || !number || !GetFaxAddressData(info, index, &entry)) return FALSE;

  std::string recipient = local_Ansi(entry.recipient, sizeof(entry.recipient) / sizeof(WCHAR), kRecipientMax);
  qjclText_CutAtCharBoundary(recipient, kRecipientNameCut);
  if (count > 1) {
    // The name was already cut to 30 bytes, so the long text is for names of 25 to 30. count
    // includes this recipient: with 3, the text is given 2 as the number of others.
    const UINT id = recipient.size() > kLongNameBytes ? LVDM_IDS_OTHERS_LONG : LVDM_IDS_OTHERS;
    const std::string others = local_FormatCount(local_LoadString(resource, id), count - 1u);
    std::size_t at = std::min(recipient.size(), kOthersAt);
    // A double-byte character that starts at byte 19 would be split at 20.
    if (at == kOthersAt) {
      std::string head = recipient;
      qjclText_CutAtCharBoundary(head, kOthersAt);
      at = head.size();
    }
    recipient = recipient.substr(0, at) + others;
  }
  qjclText_CutAtCharBoundary(recipient, kRecipientMax);

  std::string dial;
  if (entry.entryType == FAX_ENTRY_SHORT_DIAL) dial = local_LoadString(resource, LVDM_IDS_SHORT_DIAL);
  dial += local_Ansi(entry.number, sizeof(entry.number) / sizeof(WCHAR), 255);
  qjclText_CutAtCharBoundary(dial, kRecipientMax);
  if (count > 1) {
    // The length includes a short-dial prefix. At 29 bytes or more the text is cut to at most 25
    // and gets the cut mark; 28 bytes stay whole and get the end text.
    if (dial.size() >= kLongNumberBytes) {
      qjclText_CutAtCharBoundary(dial, kNumberCut);
      dial += local_LoadString(resource, LVDM_IDS_NUMBER_CUT);
    } else {
      dial += local_LoadString(resource, LVDM_IDS_NUMBER_END);
    }
    qjclText_CutAtCharBoundary(dial, kRecipientMax);
  }
  std::memcpy(name, recipient.c_str(), recipient.size() + 1);
  std::memcpy(number, dial.c_str(), dial.size() + 1);
  return TRUE;
}

int lvdm_ReadyEx(HANDLE* handle, char* identifier, int mode, DWORD stapling, DWORD, DWORD jobKind,
                 LPCSTR printerName, LPCSTR documentName, LPCSTR destinationText, LPCSTR portName, LPCSTR userName,
                 const void*, LPCSTR recipientName, LPCSTR recipientNumber, WORD printTime)
{
  if (mode != LVDM_MODE_PRINT && mode != LVDM_MODE_FAX) return LVDM_ERR_MODE;
  const bool fax = mode == LVDM_MODE_FAX;
  if (!handle || !identifier || !printerName || !documentName || !portName || !userName ||
      (!fax && !destinationText) || (fax && (!recipientName || !recipientNumber))) {
    return LVDM_ERR_ARGUMENT;
  }
  // Reaching the field size is already too long, since the terminator needs a byte. These checks
  // come before the monitor is loaded, so their return has nothing to give back.
  if (lvdm_GetStrLen(printerName) >= RVL_DEST_PRINTER_BYTES || lvdm_GetStrLen(documentName) >= RVL_DEST_DOCUMENT_BYTES ||
      lvdm_GetStrLen(portName) >= RVL_JOB_PORT_BYTES || lvdm_GetStrLen(userName) >= RVL_JOB_USER_BYTES ||
      (!fax && lvdm_GetStrLen(destinationText) >= RVL_DEST_DESTINATION_BYTES) ||
      (fax && (lvdm_GetStrLen(recipientName) >= RVL_DEST_RECIPIENT_BYTES ||
               lvdm_GetStrLen(recipientNumber) >= RVL_DEST_NUMBER_BYTES))) {
    return LVDM_ERR_TOO_LONG;
  }

  RvlHandle monitor = InitializeRavlet(nullptr);
  if (!monitor) return LVDM_ERR_MONITOR;
  char client[RVL_ID_BYTES] = {};
  char job[RVL_ID_BYTES] = {};
  int result = LVDM_OK;
  // An identifier without a terminator within RVL_ID_BYTES counts as a monitor failure; this test
  // has to come before the strlen calls below, which would run past such an array.
  if (!CreateClientId(monitor, client) || !CreateJobId(monitor, job) || strnlen(client, RVL_ID_BYTES) >= RVL_ID_BYTES ||
      strnlen(job, RVL_ID_BYTES) >= RVL_ID_BYTES) {
    result = LVDM_ERR_MONITOR;
  } else if (std::strlen(client) + 1 + std::strlen(job) >= LVDM_JOINED_ID_LIMIT) {
    result = LVDM_ERR_TOO_LONG;
  }
  if (result != LVDM_OK) {
    // The monitor holds a load for this job: give it back.
    UnInitializeRavlet(monitor);
    return result;
  }
  const std::string joined = std::string(client) + "." + job;
  std::memcpy(identifier, joined.c_str(), joined.size() + 1);

  // One job part directly followed by one destination part. Clearing it gives the zero padding
  // local_CopyField relies on and leaves fields that do not apply to the mode at zero.
  BYTE record[RVL_JOB_BYTES + RVL_DEST_BYTES] = {};
  BYTE* destination = record + RVL_JOB_BYTES;
  le_put32(destination + RVL_DEST_OFF_SIZE, RVL_DEST_BYTES);
  le_put32(destination + RVL_DEST_OFF_KIND, jobKind);
  le_put32(destination + RVL_DEST_OFF_TIME, static_cast<DWORD>(_time32(nullptr)));
  local_CopyField(destination + RVL_DEST_OFF_PRINTER, RVL_DEST_PRINTER_BYTES, printerName);
  local_CopyField(destination + RVL_DEST_OFF_JOB_ID, RVL_DEST_JOB_ID_BYTES, job);
  local_CopyField(destination + RVL_DEST_OFF_DOCUMENT, RVL_DEST_DOCUMENT_BYTES, documentName);
  if (fax) {
    local_CopyField(destination + RVL_DEST_OFF_RECIPIENT, RVL_DEST_RECIPIENT_BYTES, recipientName);
    local_CopyField(destination + RVL_DEST_OFF_NUMBER, RVL_DEST_NUMBER_BYTES, recipientNumber);
  } else {
    le_put32(destination + RVL_DEST_OFF_STAPLE, stapling);
    local_CopyField(destination + RVL_DEST_OFF_DESTINATION, RVL_DEST_DESTINATION_BYTES, destinationText);
  }
  if (jobKind == LVDM_KIND_DELAYED) {
    SYSTEMTIME now{};
    qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALTIME);
    GetLocalTime(&now);
    qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALTIME);
    le_put32(destination + RVL_DEST_OFF_DELAY, lvdm_DelaySeconds(printTime, now));
  }
  le_put32(record + RVL_JOB_OFF_SIZE, RVL_JOB_BYTES);
  le_put32(record + RVL_JOB_OFF_COUNT, 1);
  le_put32(record + RVL_JOB_OFF_KIND, 3);
  le_put32(record + RVL_JOB_OFF_VALUE, 11);
  local_CopyField(record + RVL_JOB_OFF_PRINTER, RVL_JOB_PRINTER_BYTES, printerName);
  local_CopyField(record + RVL_JOB_OFF_PORT, RVL_JOB_PORT_BYTES, portName);
  local_CopyField(record + RVL_JOB_OFF_USER, RVL_JOB_USER_BYTES, userName);
  // The destination part is given as an offset from the start of the record, not as a pointer.
  le_put32(record + RVL_JOB_OFF_DESTINATIONS, RVL_JOB_BYTES);

  if (!SetRvlDataEx(monitor, record, sizeof(record))) {
    UnInitializeRavlet(monitor);
    return LVDM_ERR_MONITOR;
  }
  *handle = monitor;
  return LVDM_OK;
}

HANDLE Lumenvale_Ready(const LvdmJobInfo* info, char* identifier)
{
  if (!info || !identifier || !info->devmode || !info->printerData) return nullptr;
  std::string printer;
  std::string port;
  local_PrinterAndPort(*info, &printer, &port);
  const std::string user = local_UserName(*info);
  const std::string document = local_Ansi(info->documentName, 1024, kDocumentMax);

  int mode = LVDM_MODE_PRINT;
  DWORD kind = LVDM_KIND_PRINT;
  DWORD stapling = 0;
  WORD printTime = 0;
  std::string destination;
  char recipient[RVL_DEST_RECIPIENT_BYTES] = {};
  char number[RVL_DEST_NUMBER_BYTES] = {};
  // A fax job with the fax-as-print setting at 1 takes the print path and needs no recipient.
  if (!info->fax || local_NumberOr0(*info, kIdFaxAsPrint) == 1) {
    if (local_NumberOr0(*info, kIdFormRegistration) == 1) {
      kind = LVDM_KIND_FORM;
      local_Text(*info, kIdFormName, kDestinationMax, &destination);
    } else {
      const DWORD jobType = local_NumberOr0(*info, kIdJobType);
      for (const JobKindRow& row : kJobKinds) {
        if (row.jobType == jobType) kind = row.kind;
      }
      if (kind == LVDM_KIND_BOX) {
        std::string box;
        local_Text(*info, kIdBoxNumber, kDestinationMax, &box);
        destination = local_LoadString(info->resource, LVDM_IDS_BOX) +
                      local_DddName(*info, kIdBoxNumber, nullptr, kDestinationMax) + box;
      } else {
        DWORD tray = 0;
        if (local_Number(*info, kIdOutputTray, &tray)) {
          destination = local_DddName(*info, kIdOutputTray, &tray, kDestinationMax);
        }
      }
      // The box text joins three parts that are each limited but can be too long together; uncut,
      // it would make lvdm_ReadyEx refuse the job.
      qjclText_CutAtCharBoundary(destination, kDestinationMax);
      if (kind == LVDM_KIND_DELAYED) {
        // Packed as lvdm_DelaySeconds unpacks it: hour 22 and minute 30 give 0x1E16.
        printTime = static_cast<WORD>((local_NumberOr0(*info, kIdPrintHour) & 0xFF) |
                                      ((local_NumberOr0(*info, kIdPrintMinute) & 0xFF) << 8));
      }
      stapling = local_NumberOr0(*info, kIdStaple) != 0 ? 1 : 0;
    }
  } else {
    mode = LVDM_MODE_FAX;
    kind = local_NumberOr0(*info, kIdFaxDelayed) == 1 ? LVDM_KIND_FAX_DELAYED : LVDM_KIND_FAX;
    if (!lvdm_RecipientTexts(info->resource, info->faxAddress, info->destinationIndex, info->destinationCount,
                             recipient, number)) {
      return nullptr;
    }
  }

  HANDLE handle = nullptr;
  const int result = lvdm_ReadyEx(&handle, identifier, mode, stapling, 0, kind, printer.c_str(), document.c_str(),
                                  destination.c_str(), port.c_str(), user.c_str(), nullptr, recipient, number,
                                  printTime);
  // The error code ends here; the caller sees only null. On failure the identifier may already
  // have been written, so it counts only together with a handle.
  return result == LVDM_OK ? handle : nullptr;
}

// Tests whether the monitor can be loaded by loading it once and giving it back at once; no job is
// created.
BOOL lvdm_IsValid()
{
  RvlHandle monitor = InitializeRavlet(nullptr);
  if (!monitor) return FALSE;
  UnInitializeRavlet(monitor);
  return TRUE;
}

int lvdm_Go(HANDLE handle)
{
  if (!handle) return LVDM_ERR_ARGUMENT;
  // The monitor is given back even when the run failed, and the handle must not be used again
  // whatever the result.
  const int ran = ExecRavlet(handle);
  const int closed = UnInitializeRavlet(handle);
  return ran && closed ? LVDM_OK : LVDM_ERR_MONITOR;
}
