/*
 * Builds a raw spooler job from a form file: a fresh QJCL head, the form data cut out of the file,
 * and an end that suits the printer. FormReEntry_NT drives it, working on its own copies of the
 * devmode and printer data so that the popup's changes reach the head but not the caller. The
 * file's kind against the printer's kind decides whether the file's own ending is copied or a new
 * trailer is written. A monitor record is registered before the head, because the head carries its
 * job ID, and is released or run once the job's fate is known.
 */
#include "ui-pages/formjob/formrent_job.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/bindings/ravlet_client.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/jobheader/ij_comment.h"
#include "core/jobheader/qjcl_header.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/settings/ddm_value.h"
#include "platform/base/codepage.h"
#include "platform/base/handle.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "ui-pages/formjob/formrent_file.h"

namespace {

constexpr DWORD kCapabilityJobEnd = 0x40000;
constexpr WORD kDdmEmfWarning = 0x0150;
constexpr WORD kDdmFormMode = 0x0141;
constexpr WORD kDdmFormRegister = 0x0127;
constexpr WORD kDdmFormName = 0x0152;
constexpr WORD kDdmMonitorOn = 0x2009;   // printer data
constexpr WORD kDdmMonitorJob = 0x0529;  // devmode
constexpr DWORD kFormNameUnits = 130;

// A wide text in the system code page, cut to fit maxBytes with its terminator.
std::string ansi(const WCHAR* text, std::size_t maxBytes) {
  if (text == nullptr || maxBytes == 0) return {};
  std::vector<char> out(maxBytes, 0);
  // With -1 the terminator is converted too, so it must fit in maxBytes - 1 along with the text:
  // maxBytes 64 leaves room for 62 bytes of text. A text that does not fit gives 0, not a
  // shortened result.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), static_cast<int>(maxBytes - 1), nullptr, nullptr);
  if (n <= 0) {
    // Too long: take as many characters as fit whole.
    std::u16string cut(text);
    // Dropping characters from the wide text, not bytes from the result, keeps a double-byte
    // character from being cut in half.
    while (!cut.empty()) {
      cut.pop_back();
      const int m =
          WideCharToMultiByte(CP_ACP, 0, cut.c_str(), -1, out.data(), static_cast<int>(maxBytes - 1), nullptr, nullptr);
      if (m > 0) break;
    }
    if (cut.empty()) return {};
  }
  out[maxBytes - 1] = 0;
  return std::string(out.data());
}

bool number(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD* value) {
  return cdm_GetNumber(id, devmode, KVTDM_FULL_SIZE, printerData, value) == 1;
}

bool writeWhole(HANDLE printer, const void* bytes, std::size_t length) {
  // The range check comes before the cast, since a length above 32 bits would be shortened and
  // could then seem fully written. A length of zero counts as success.
  return length <= 0xFFFFFFFFu &&
         local_FormRent_WritePrinter(printer, bytes, static_cast<DWORD>(length)) == static_cast<DWORD>(length);
}

// A text the header builder made, written whole; a negative size fails.
template <typename Size, typename Build>
bool writeBuilt(HANDLE printer, Size size, Build build) {
  const int n = size();
  if (n <= 0) return false;
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1, 0);
  const int made = build(buffer.data(), buffer.size());
  return made >= 0 && static_cast<std::size_t>(made) <= buffer.size() && writeWhole(printer, buffer.data(), made);
}

// The file name part of a path (after the last '\' or '/').
std::u16string fileNamePart(const WCHAR* path) {
  const std::u16string p(path);
  const std::size_t at = p.find_last_of(u"\\/");
  return at == std::u16string::npos ? p : p.substr(at + 1);
}

}  // namespace

int formRent_PrinterKind(Finfo* ddd) {
  return ddd != nullptr && qzLib_CheckCapability_Indirect(ddd->main, kCapabilityJobEnd) ? FORMRENT_PRINTER_JOBEND
                                                                                        : FORMRENT_PRINTER_PLAIN;
}

DWORD local_FormRent_WritePrinter(HANDLE printer, const void* bytes, DWORD length) {
  DWORD written = 0;
  if (length == 0) return 0;
  // A failed write reports 0 even if part of it went out, so callers compare the result with the
  // length they asked for.
  if (!WritePrinter(printer, const_cast<void*>(bytes), length, &written)) return 0;
  return written;
}

int local_FormRent_getQJCLComment(const BYTE*, const BYTE*, char* buffer) {
  if (buffer == nullptr) return -1;
  IjJobInfo* info = IJ_lInit(1, 1);
  if (info == nullptr) return -1;
  IJ_lSetCRPut(info, false);
  IJ_lSetPdlType(info, 1, "1.8.2");
  IJ_lSetJobType(info, 3);
  int more = 0;
  std::uint32_t status = 0;
  // One byte of the buffer is held back for the terminator: at most 1,024 bytes of text.
  const std::size_t n = IJ_lGetComment(info, buffer, FORMRENT_COMMENT_BYTES - 1, &more, &status);
  IJ_lEnd(info);
  // The whole comment or nothing: a part of it would end the job's information early.
  if (more != 0 || n == 0) return -1;
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL local_FormREnt_WriteQJCLCommands(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, HANDLE printer,
                                      const char* jobId, int mode, int printerKind) {
  if (ddd == nullptr || devmode == nullptr || printerData == nullptr) return FALSE;
  const QjclDevice device{ddd->main, ddd->companion, nullptr};
  if (mode == 0) {
    // The head is built from copies because three settings are changed just for it; all three must
    // be accepted before a byte is written.
    std::vector<BYTE> dm(devmode, devmode + KVTDM_FULL_SIZE);
    std::vector<BYTE> pd(printerData, printerData + KVTDM_PRINTERDATA_SIZE);
    if (cdm_PutNumber(kDdmEmfWarning, dm.data(), dm.size(), pd.data(), 1) != 1 ||
        cdm_PutNumber(kDdmFormMode, dm.data(), dm.size(), pd.data(), 0) != 1 ||
        cdm_PutNumber(kDdmFormRegister, dm.data(), dm.size(), pd.data(), 1) != 1)
      return FALSE;
    QjclJobContext context;
    context.devmode = dm.data();
    context.printerData = pd.data();
    context.caller = printer;
    if (jobId != nullptr) {
      context.jobIdPresent = 1;
      // A fixed number of bytes is copied whatever the text's length, so jobId must point to a
      // whole zero-padded field, as local_FormRent_GetJCID fills it, and not to a short string.
      std::memcpy(context.jobId, jobId, QJCL_JOB_ID_BYTES);
      context.jobId[QJCL_JOB_ID_BYTES - 1] = 0;
    }
    return writeBuilt(
        printer, [&] { return qjcl_bufferSizeHead(device); },
        [&](char* b, std::size_t n) { return qjcl_getQJCLCommandsHead(device, &context, b, n); });
  }
  if (mode != 1) return FALSE;
  // The trailer goes out in three writes: exit, job information, end of job. If a later one fails,
  // the earlier bytes are already in the spooler job, so the caller has to abort it.
  if (printerKind == FORMRENT_PRINTER_JOBEND) {
    if (!writeBuilt(
            printer, [] { return qjcl_bufferSizeUniversalExit(); },
            [](char* b, std::size_t n) { return qjcl_getQJCLCommandsUniversalExit(b, n); }))
      return FALSE;
    char comment[FORMRENT_COMMENT_BYTES] = {};
    const int n = local_FormRent_getQJCLComment(devmode, printerData, comment);
    if (n < 0 || !writeWhole(printer, comment, static_cast<std::size_t>(n))) return FALSE;
    return writeBuilt(
        printer, [&] { return qjcl_bufferSizeEndOfJob(device); },
        [&](char* b, std::size_t size) { return qjcl_getQJCLCommandsEndOfJob(device, b, size); });
  }
  return writeBuilt(
      printer, [&] { return qjcl_bufferSizeTail(device); },
      [&](char* b, std::size_t n) { return qjcl_getQJCLCommandsTail(device, b, n); });
}

HANDLE local_FormRent_GetJCID(char* jobId, const BYTE* devmode, const BYTE* printerData, const WCHAR* printerName,
                              const WCHAR* portName) {
  if (jobId == nullptr || devmode == nullptr) return nullptr;
  // The form name, read inside its field.
  WCHAR form[kFormNameUnits + 1] = {};
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(kDdmFormName, devmode, printerData, &type, &size, &value) == 0 && value != 0) {
    // size counts bytes: 20 gives 10 units, and 300 gives 150, cut to 130. The array has one unit
    // more for the terminator.
    const DWORD units = std::min<DWORD>(size / 2, kFormNameUnits);
    std::memcpy(form, reinterpret_cast<const void*>(value), units * 2);
    form[units] = 0;
  }
  WCHAR user[QJCL_USER_NAME_CHARS + 1] = {};
  DWORD userUnits = QJCL_USER_NAME_CHARS;
  if (!qzLib_GetUserName(user, &userUnits)) user[0] = 0;
  user[QJCL_USER_NAME_CHARS] = 0;
  const std::string port = ansi(portName, 260), document = ansi(form, 260), destination = ansi(form, 80);
  const std::string printer = ansi(printerName, 256), userName = ansi(user, 64);
  // The monitor's identifier can be longer than the job ID field: only what fits is taken.
  char identifier[LVDM_ID_BYTES] = {};
  HANDLE handle = nullptr;
  if (lvdm_ReadyEx(&handle, identifier, LVDM_MODE_PRINT, 0, 0, LVDM_KIND_FORM, printer.c_str(), document.c_str(),
                   destination.c_str(), port.c_str(), userName.c_str(), nullptr, nullptr, nullptr, 0) != LVDM_OK)
    return nullptr;
  std::memset(jobId, 0, FORMRENT_JOB_ID_BYTES);
  std::memcpy(jobId, identifier, std::min<std::size_t>(std::strlen(identifier), FORMRENT_JOB_ID_BYTES - 1));
  return handle;
}

int FormReEntry_NT(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, const WCHAR* formFile,
                   const WCHAR* printerName, const WCHAR* portName, BOOL popup, VrkDialogFn dialog) {
  if (formFile == nullptr) return FORMRENT_NO_FILE;
  // Share mode 0 keeps others from opening the file during the copy. It also means that a file
  // someone else holds open gives FORMRENT_NO_FILE.
  HANDLE file = CreateFileW(formFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return FORMRENT_NO_FILE;
  HANDLE printer = nullptr;
  std::u16string name = printerName ? printerName : u"";
  if (ddd == nullptr || devmode == nullptr || printerData == nullptr || !OpenPrinterW(name.data(), &printer, nullptr)) {
    CloseHandle(file);
    return FORMRENT_FAILED;
  }
  std::vector<BYTE> dm(devmode, devmode + KVTDM_FULL_SIZE);
  std::vector<BYTE> pd(printerData, printerData + KVTDM_PRINTERDATA_SIZE);
  bool docStarted = false;
  HANDLE monitor = nullptr;
  // The one way out for failures once the printer is open. AbortPrinter applies only after
  // StartDocPrinterW succeeded; before that there is no document to drop.
  auto fail = [&] {
    if (docStarted) AbortPrinter(printer);
    ClosePrinter(printer);
    CloseHandle(file);
    // The monitor never hears of a form that did not reach the printer.
    if (monitor != nullptr) UnInitializeRavlet(monitor);
    return FORMRENT_FAILED;
  };
  // The popup runs before the document starts, so a declined job leaves none in the spooler.
  if (popup && !PopupVRK(printer, dm.data(), pd.data(), ddd, FALSE, dialog)) return fail();
  std::u16string docName = fileNamePart(formFile);
  DOC_INFO_1W info{docName.data(), nullptr, nullptr};
  if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) return fail();
  docStarted = true;
  if (!StartPagePrinter(printer)) return fail();
  const int printerKind = formRent_PrinterKind(ddd);
  DWORD size = 0, dataStart = 0, dataEnd = 0;
  int fileKind = 0;
  // The document is already open here, so a file without a usable layout shows up as an aborted
  // job.
  if (!local_FormRent_GetFileInfo_NT(file, &size, &dataStart, &dataEnd, &fileKind)) return fail();
  DWORD monitorOn = 0, monitorJob = 0;
  if (!number(kDdmMonitorOn, dm.data(), pd.data(), &monitorOn) ||
      !number(kDdmMonitorJob, dm.data(), pd.data(), &monitorJob))
    return fail();
  char jobId[FORMRENT_JOB_ID_BYTES] = {};
  if (monitorOn != 0 && monitorJob != 0 && lvdm_IsValid()) {
    monitor = local_FormRent_GetJCID(jobId, dm.data(), pd.data(), printerName, portName);
  }
  if (!local_FormREnt_WriteQJCLCommands(ddd, dm.data(), pd.data(), printer, monitor ? jobId : nullptr, 0, printerKind))
    return fail();
  // Equal kinds send the file to its last byte, with its own exit and trailer. Otherwise the copy
  // stops at dataEnd and mode 1 writes the end. A kind 2 file matches neither printer kind, 1 or
  // 3, so it gets a new trailer on both.
  const bool sameKind = fileKind == printerKind;
  const DWORD end = sameKind ? size : dataEnd;
  if (SetFilePointer(file, static_cast<LONG>(dataStart), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    return fail();
  BYTE block[FORMRENT_COPY_BLOCK];
  // The position moves by what was really read. For 1,400 bytes full reads give 512, 512 and 376;
  // a read of 0 bytes before the end means the file is shorter than its layout said and fails the
  // job, where going on would loop forever.
  for (DWORD at = dataStart; at < end;) {
    const DWORD want = std::min<DWORD>(end - at, FORMRENT_COPY_BLOCK);
    DWORD got = 0;
    if (!ReadFile(file, block, want, &got, nullptr) || got == 0) return fail();
    if (local_FormRent_WritePrinter(printer, block, got) != got) return fail();
    at += got;
  }
  if (!sameKind && !local_FormREnt_WriteQJCLCommands(ddd, dm.data(), pd.data(), printer, nullptr, 1, printerKind))
    return fail();
  // A page or document that does not end is a failed job.
  if (!EndPagePrinter(printer) || !EndDocPrinter(printer)) return fail();
  docStarted = false;
  ClosePrinter(printer);
  CloseHandle(file);
  // Only now, with the document ended, is the monitor told to go on; UnInitializeRavlet in the
  // failure path is its counterpart.
  if (monitor != nullptr) lvdm_Go(monitor);
  return FORMRENT_OK;
}
