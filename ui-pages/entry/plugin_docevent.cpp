/*
 * Answers the document events of a print job, keeping a record per printer handle on a global list
 * from CREATEDCPRE to DELETEDC. STARTDOC resets the record and fills it with the renderer's
 * devmode, the printer data and the job's details; STARTDOCPOST builds monitor records and job
 * headers from it and sends the result back through escapes. RESETDCPOST sends that block again
 * once a document has started, while the page events send margins and draw stamps. The events
 * therefore depend on their order, and a record must not be deleted while another event still
 * works on it.
 */
#include "ui-pages/entry/plugin_docevent.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_modify.h"
#include "core/devmode/papdat.h"
#include "core/devmode/preconfig_file.h"
#include "core/escape/pesc_qjcl.h"
#include "core/jobheader/qjcl_header.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/outside/orb_ctrl.h"
#include "core/settings/cdm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "core/stores/regfile_tmp.h"
#include "core/trace/logout_trace.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-pages/entry/plugin_newer.h"
#include "ui-pages/entry/plugin_temp.h"
#include "ui-pages/entry/plugin_trace.h"
#include "ui-pages/jobacct/vrk_dialog.h"
#include "ui-pages/jobacct/vrk_popup.h"
#include "ui-pages/stamp/hf_draw.h"

namespace {

constexpr WORD kDdmFormNumber = 0x0008;
constexpr WORD kDdmAppMargin = 0x0183;
constexpr WORD kDdmMarginPerUser = 0x01CF;
constexpr WORD kDdmColorMode = 0x010E;
constexpr WORD kDdmPrintType = 0x014E;
constexpr WORD kDdmEmfWarning = 0x0150;
constexpr WORD kDdmDocPropFile = 0x0176;
constexpr WORD kDdmMarking = 0x053B;
constexpr WORD kDdmModelName = 0x0103;
constexpr WORD kDdmDeviceName = 0x0001;
constexpr WORD kDdmDriverExtra = 0x0005;
constexpr WORD kPrintTypeSecure = 1;
constexpr DWORD kCapabilitySecureEncoded = 0x40000000;
constexpr int kDocPropFileUnits = 129;

// Guards the links of the list and the opening of finfo. The other fields of a record are read and
// written without it.
std::mutex g_listLock;
DocEventData* S_lpRootDocEventData = nullptr;

// The driver's own job-accounting dialog (tests put another in).
std::atomic<VrkDialogFn> g_vrkDialog{OpenVRKDialog};

// Folds the answers of ExtEscape into two: a positive one becomes 1, while 0 (not supported) and
// negative errors both become -1. Callers compare with 1.
int Escape(HDC dc, ULONG code, const void* in, std::size_t inSize, void* out = nullptr, std::size_t outSize = 0) {
  const int r = ExtEscape(dc, static_cast<int>(code), static_cast<int>(inSize), static_cast<LPCSTR>(in),
                          static_cast<int>(outSize), static_cast<LPSTR>(out));
  return r > 0 ? 1 : -1;
}

// Loads this module once more by its own path, so that the extra reference keeps it in memory
// until _DeleteDocEventData frees modulePin. A length of 261 means the path was cut to the buffer,
// so it counts as a failure and nothing is pinned.
HMODULE _LoadLibraryForStay() {
  // Without a module of its own (linked into a program) there is nothing to pin.
  HINSTANCE self = driver_get_hInstance();
  if (self == nullptr) return nullptr;
  WCHAR path[261] = {};
  const DWORD n = GetModuleFileNameW(self, path, 261);
  if (n == 0 || n >= 261) return nullptr;
  return LoadLibraryW(path);
}

// Sets the fields that belong to one document and frees nothing. The printer, finfo, modulePin and
// next are left alone, so a reset keeps the record on the list with its description open. The
// devmode and printer data keep their old bytes as well, until STARTDOC reads them anew.
void _InitialDocEventData(DocEventData* d) {
  d->startDoc = 0;
  d->isFax = 0;
  d->emfSpool = 0;
  d->formFileOff = 0;
  d->docName[0] = 0;
  d->userName[0] = 0;
  d->headerFooter.on = 0;
  d->qjclTable = nullptr;
  d->qjclTableSize = 0;
  d->monitorRecords = nullptr;
  d->faxDataSize = 0;
  d->faxData = nullptr;
  d->faxFile[0] = 0;
  std::memset(&d->escapeStatus, 0, sizeof d->escapeStatus);
  std::memset(&d->client, 0, sizeof d->client);
  std::memset(&d->orbStatus, 0, sizeof d->orbStatus);
  d->orbDataSize = 0;
  d->orbData = nullptr;
  d->extOrbDataSize = 0;
  d->extOrbData = nullptr;
  d->jcidSize = 0;
  d->jcid = nullptr;
}

// Clearing the pointer and the size makes a second release do nothing. The size may be null for a
// block that has no size field, as with the monitor records.
void FreeBlock(BYTE** block, DWORD* size) {
  if (*block != nullptr) GlobalFree(*block);
  *block = nullptr;
  if (size != nullptr) *size = 0;
}

// Frees the blocks of one document and deletes the file named by faxFile, so the name must still
// be there when this runs. The record itself, its finfo and its module reference are left to
// _DeleteDocEventData.
void _ReleaseDocEventData(DocEventData* d) {
  FreeBlock(&d->qjclTable, &d->qjclTableSize);
  FreeBlock(&d->monitorRecords, nullptr);
  FreeBlock(&d->faxData, &d->faxDataSize);
  if (d->faxFile[0] != 0) DeleteFileW(d->faxFile);
  d->faxFile[0] = 0;
  FreeBlock(&d->orbData, &d->orbDataSize);
  FreeBlock(&d->extOrbData, &d->extOrbDataSize);
  FreeBlock(&d->jcid, &d->jcidSize);
}

// Reads a setting from the record's own devmode and printer data, so the answer is as current as
// the last ESC_GetDevMode. A failed read gives the fallback, which makes a setting that cannot be
// read count as 0 for callers that name none.
DWORD Number(const DocEventData* d, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (!cdm_GetNumber(id, d->devmode, KVTDM_FULL_SIZE, d->printerData, &v)) return fallback;
  return v;
}

// The paper ID of the devmode's form, or 0 when it maps to none.
WORD FormPaper(HANDLE printer, const BYTE* devmode, std::size_t bytes, const BYTE* printerData, WORD* form) {
  DWORD number = 0;
  if (!cdm_GetNumber(kDdmFormNumber, const_cast<BYTE*>(devmode), bytes, printerData, &number)) return 0;
  *form = static_cast<WORD>(number);
  // The form number has already been handed out here, so the caller gets it even when no paper is
  // found and the answer is 0.
  WORD paper = 0;
  return form_GetPaperIDByFormID(printer, devmode, bytes, printerData, *form, &paper) == 1 ? paper : 0;
}

// _modifyDevmode: the printer's current devmode with the application's merged in.
int _modifyDevmode(HANDLE printer, Finfo* finfo, BYTE* printerData, const DEVMODEW* app, BYTE* out, DmBuild build) {
  // The printer information itself is not needed: it is freed at once, and the flag alone decides
  // whether the devmode in out can be used.
  DWORD n = static_cast<DWORD>(KVTDM_APP_SIZE);
  BOOL made = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, out, &n, &made, build);
  if (info == nullptr) return -1;
  GlobalFree(info);
  if (!made) return -1;
  if (app != nullptr &&
      cdm_ModifyDevmodeWithDME(finfo, out, KVTDM_APP_SIZE, reinterpret_cast<const BYTE*>(app), KVTDM_SIZE_UNKNOWN,
                               printerData, printer, CDM_MERGE_STRICT, build) == 0)
    return -1;
  if (build == DmBuild::Newer && __modifyDevmodeColorForWin8(app, out, printerData) != 1) return -1;
  if (!qzLib_OptimizeResolution(reinterpret_cast<DEVMODEW*>(out))) return 1;
  // Only a colour mode of 0 goes through cdmdmColorToColorMode; another value is kept. If the mode
  // cannot be read or converted, the whole devmode is given up with -1.
  if (cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(finfo, out, KVTDM_APP_SIZE, printerData)) {
    DWORD mode = 0;
    if (!cdm_GetNumber(kDdmColorMode, out, KVTDM_APP_SIZE, printerData, &mode)) return -1;
    if (mode == 0 && !cdmdmColorToColorMode(out, KVTDM_APP_SIZE, printerData)) return -1;
  }
  if (build == DmBuild::Newer) __modifyDevmode1333(finfo, out, printerData);
  plugin_DumpDevmodes(LOGOUT_CATEGORY_INPUT, app, KVTDM_SIZE_UNKNOWN, out, KVTDM_APP_SIZE, printerData);
  return 1;
}

// Recognises a devmode built by _commonCreateAndResetDCPre. The size is compared first, because
// the marker lies in the tail and may be read only when the devmode claims to be long enough to
// have one. The size alone would not do, since another devmode could have the same.
bool IsExtendedDevmode(const DEVMODEW* dm) {
  if (dm == nullptr) return false;
  const auto* p = reinterpret_cast<const BYTE*>(dm);
  if (kvtdm_ClaimedSize(p) != DOCEVENT_EXT_SIZE) return false;
  return kvtdm_ReadWord(p, DOCEVENT_TAIL_MARKER) == KVTDM_TAIL_SIZE_WORD;
}

// Low byte first and one byte at a time, so the offset need not be aligned: 0x1234 is stored as 34
// 12.
void PutWord(BYTE* p, std::size_t at, WORD v) {
  p[at] = static_cast<BYTE>(v);
  p[at + 1] = static_cast<BYTE>(v >> 8);
}
void PutDword(BYTE* p, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// Builds the extended devmode that is handed out: the merged devmode with a tail for form, paper,
// margins and flags. An application devmode that is already extended is accepted as it is, and
// then *out is not written, so the caller must have set it beforehand. On success the block
// belongs to the caller until the matching POST event frees it; on failure it is freed here and
// *out stays untouched.
int _commonCreateAndResetDCPre(HANDLE printer, const DEVMODEW* app, void* out, DmBuild build) {
  if (IsExtendedDevmode(app)) return 1;
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr || d->finfo == nullptr || out == nullptr) return -1;
  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
  if (!pd_GetPrinterData(printer, printerData.data(), d->finfo, build)) return -1;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, DOCEVENT_EXT_SIZE));
  if (block == nullptr) return -1;
  if (_modifyDevmode(printer, d->finfo, printerData.data(), app, block, build) != 1) {
    GlobalFree(block);
    return -1;
  }
  // Form, paper and margins go into the tail only when the margin setting is on, the form maps to
  // a paper and its margins can be read. Failing any of these, the event still succeeds without
  // them.
  DWORD marginOn = 0;
  if (cdm_GetNumber(kDdmAppMargin, block, KVTDM_FULL_SIZE, printerData.data(), &marginOn) && marginOn != 0) {
    WORD form = 0;
    const WORD paper = FormPaper(printer, block, KVTDM_FULL_SIZE, printerData.data(), &form);
    WORD margins[4];
    if (paper != 0 && _getAppMarginByPaperID(printer, paper, margins, block, build) == 0) {
      PutWord(block, DOCEVENT_TAIL_FORM, static_cast<WORD>(reinterpret_cast<DEVMODEW*>(block)->dmPaperSize));
      PutWord(block, DOCEVENT_TAIL_PAPER, paper);
      for (int i = 0; i < 4; ++i) PutWord(block, DOCEVENT_TAIL_MARGINS + 2 * i, margins[i]);
    }
  }
  PutDword(block, DOCEVENT_TAIL_DME, PapDat_IsEnableFormDBSupport(d->finfo, printerData.data()) != 0 ? 1 : 0);
  PutDword(block, DOCEVENT_TAIL_PRECONFIG, PreConfig_IsEnforcedProperty(kDdmColorMode, d->finfo->preConfig) ? 1 : 0);
  PutWord(block, DOCEVENT_TAIL_MARKER, KVTDM_TAIL_SIZE_WORD);
  // The larger driver extra makes the claimed size take in the tail. IsExtendedDevmode looks for
  // that size, so without this step the block would not be recognised when an application passes
  // it back.
  if (!cdm_PutNumber(kDdmDriverExtra, block, KVTDM_FULL_SIZE, printerData.data(), DOCEVENT_EXT_DRIVER_EXTRA)) {
    GlobalFree(block);
    return -1;
  }
  *static_cast<DEVMODEW**>(out) = reinterpret_cast<DEVMODEW*>(block);
  return 1;
}

// The input points to the pointer handed out by the PRE event, not to the devmode itself. A null
// one is skipped, as when PRE accepted an extended devmode and made no block. After this the
// devmode must not be used any more.
int _commonCreateAndResetDCPost(void* in) {
  if (in != nullptr) {
    DEVMODEW* handedOut = *static_cast<DEVMODEW**>(in);
    if (handedOut != nullptr) GlobalFree(handedOut);
  }
  return 1;
}

// Non-devmode data of the job: the document's file, else the printer's store, else the defaults.
void LoadNonDevDat(DocEventData* d, bool marking) {
  BYTE* nonDev = d->devmode + KVTDM_NONDEVDAT_OFFSET;
  // With marking on, the loader may put its block straight into the record, which then owns it and
  // frees it at the next reset. With marking off it gets null pointers and orbData stays empty.
  BYTE** markingBlock = marking ? &d->orbData : nullptr;
  DWORD* markingSize = marking ? &d->orbDataSize : nullptr;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  WCHAR file[kDocPropFileUnits] = {};
  if (cdm_ReadValue(kDdmDocPropFile, d->devmode, KVTDM_FULL_SIZE, nullptr, &type, &size, &value) == 0 && value != 0) {
    const auto* text = reinterpret_cast<const WCHAR*>(value);
    // A name without a terminator within 129 units is not copied. The buffer then stays empty,
    // IsValidTempFileName refuses it, and the printer's store is tried instead.
    const std::size_t n = u16_nlen(text, kDocPropFileUnits);
    if (n < kDocPropFileUnits) u16_copy(file, kDocPropFileUnits, std::u16string_view(text, n));
  }
  // Only a file this package made is read; any other name counts as none.
  if (IsValidTempFileName(file, kDocPropFileUnits) && plugin_IsPackageTempName(file, kDocPropFileUnits) &&
      nonDev_LoadNonDevDat(d->printer, d->finfo, file, 0, nullptr, nonDev, markingBlock, markingSize))
    return;
  if (nonDev_LoadNonDevDat(d->printer, d->finfo, nullptr, 2, nullptr, nonDev, markingBlock, markingSize)) return;
  nonDev_SetDefaultData(d->printer, nonDev);
}

// Collects the names of computer, document, user and printer for ESC_SetTVWZ. The document name is
// taken from the record, so it must be stored there first. A missing user name is left empty, but
// a missing computer or printer name gives false, and STARTDOC then fails.
bool FillTvwz(DocEventData* d) {
  PescTvwz& c = d->client;
  DWORD n = 261;
  if (!GetComputerNameW(c.computerName, &n)) return false;
  u16_copy(c.docName, 261, d->docName);
  DWORD bytes = sizeof c.userName;
  if (!GetUserNameW(c.userName, &bytes)) c.userName[0] = 0;
  c.userName[256] = 0;
  DWORD needed = 0;
  // The first call only asks for the size. An answer smaller than the structure is refused, since
  // the fields read below would lie outside the buffer.
  GetPrinterW(d->printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(d->printer, 2, buffer.data(), needed, &needed)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pPrinterName == nullptr) return false;
  lstrcpynW(c.printerName, info->pPrinterName, 261);
  return true;
}

// Gives 1 to go on and 0 to stop the job. Only a secure print whose password fails the length
// check asks the user: OK sets the print type to 0 in the record's devmode, which STARTDOC later
// sends to the renderer, and any other answer stops the job.
int _IsValidJobTypeSetting_NT(DocEventData* d) {
  if (Number(d, kDdmPrintType) != kPrintTypeSecure) return 1;
  const BOOL encoded = qzLib_CheckCapability_Indirect(d->finfo->main, kCapabilitySecureEncoded);
  if (qzLib_SecurePrintPasswordLengthCheck(d->devmode, d->printerData, encoded, nullptr, nullptr)) return 1;
  if (uiMsgWindow(GetActiveWindow(), 265, nullptr, 0x31, 9390, nullptr) != IDOK) return 0;
  cdm_PutNumber(kDdmPrintType, d->devmode, KVTDM_FULL_SIZE, d->printerData, 0);
  return 1;
}

// Prepares the record for a new document. The renderer's devmode is read first, because the
// settings looked up afterwards come from it, and it is sent back only after the steps that may
// change it. A failed escape or lookup mostly returns -1 at once, whereas a job refused by the
// user only sets the result, so the devmode is still sent and the header and footer are still set
// up.
int _DocEventStartDoc(HANDLE printer, HDC dc, void* in, DmBuild build) {
  int result = 1;
  DocEventData* d = dc != nullptr ? _GetDocEventData(printer) : nullptr;
  if (d == nullptr || d->finfo == nullptr) return -1;
  // Frees what an earlier document on the same printer handle left behind, so that its tables and
  // fax data cannot reach this job.
  _ResetDocEventData(d);
  d->startDoc = 1;
  if (Escape(dc, ESC_SetStartDocFlag, &d->startDoc, 4) != 1) return -1;
  if (Escape(dc, ESC_GetDevMode, nullptr, 0, d->devmode, KVTDM_FULL_SIZE) != 1) return -1;
  d->docName[0] = 0;
  // The input is a pointer to a pointer, hence the double step. Without document information the
  // name stays empty and the client record stays zeroed, and the job goes on.
  const DOCINFOW* info = in != nullptr ? *static_cast<const DOCINFOW* const*>(in) : nullptr;
  if (info != nullptr) {
    if (info->lpszDocName != nullptr) lstrcpynW(d->docName, info->lpszDocName, PESC_DOCNAME_UNITS);
    if (!FillTvwz(d)) return -1;
  }
  if (qzlib_IsIEProtectedProcess()) DeleteCurrentUserSettingInfo(printer, d->finfo);
  if (!pd_GetPrinterData(printer, d->printerData, d->finfo, build)) return -1;
  {
    DWORD bytes = sizeof d->userName;
    if (!GetUserNameW(d->userName, &bytes)) d->userName[0] = 0;
  }
  if (Escape(dc, ESC_GetPEscapeStatus, nullptr, 0, &d->escapeStatus, sizeof d->escapeStatus) != 1) return -1;
  // Extended marking data: optional; a renderer without any answers 0 bytes.
  {
    WORD selector = PESC_ORB_SIZE;
    DWORD size = 0;
    // The size is the renderer's word, so it is capped at 64 << 20 = 67108864 bytes before
    // anything is allocated. A larger one counts as no data and does not fail the job.
    if (Escape(dc, ESC_GetORBDATA, &selector, 2, &size, 4) == 1 && size != 0 && size <= (64u << 20)) {
      auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
      selector = PESC_ORB_DATA;
      if (block != nullptr && Escape(dc, ESC_GetORBDATA, &selector, 2, block, size) == 1) {
        FreeBlock(&d->extOrbData, &d->extOrbDataSize);
        d->extOrbData = block;
        d->extOrbDataSize = size;
      } else if (block != nullptr) {
        GlobalFree(block);
      }
    }
  }
  RegFile_DeleteTmpFile(d->finfo, nullptr, nullptr);
  // The newer build never finds the marking tool available.
  const bool marking = build != DmBuild::Newer && (d->extOrbData != nullptr || Number(d, kDdmMarking) != 0);
  LoadNonDevDat(d, marking);
  if (marking) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR model = 0;
    cdm_ReadValue(kDdmModelName, d->devmode, KVTDM_FULL_SIZE, nullptr, &type, &size, &model);
    // Copied rather than shared, because _ReleaseDocEventData frees orbData and extOrbData
    // separately; one block under both pointers would be freed twice.
    if (d->orbData == nullptr && d->extOrbData != nullptr) {
      d->orbData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, d->extOrbDataSize));
      if (d->orbData != nullptr) {
        std::memcpy(d->orbData, d->extOrbData, d->extOrbDataSize);
        d->orbDataSize = d->extOrbDataSize;
      } else {
        result = -1;
      }
    }
    if (d->finfo->main == nullptr || model == 0) return -1;
    OrbSettings settings{d->orbDataSize, d->orbData, 0, 0};
    OrbStatus status{};
    if (local_FillORBSTATUS(d->finfo->main, d->client.printerName, reinterpret_cast<const WCHAR*>(model), &settings,
                            &status) == 0)
      return -1;
    // Kept for STARTDOCPOST: the availability decides whether the marking data is sent at all, and
    // the number of outputs sets how many monitor records a marked job gets when it is not a fax.
    d->orbStatus.available = status.availability;
    d->orbStatus.serialOutputs = status.numOfSerial;
  }
  if (Escape(dc, ESC_GetIsFax, nullptr, 0, &d->isFax, 4) != 1) return -1;
  // The popup opens only if nothing has failed so far and the job type was accepted, so a user who
  // has just stopped the job is not asked again.
  if (result == 1) {
    const int job = _IsValidJobTypeSetting_NT(d);
    if (job == 0)
      result = -1;
    else if (PopupVRK(printer, d->devmode, d->printerData, d->finfo, TRUE, g_vrkDialog.load()) == 0)
      result = -1;
  }
  // Applied after the popup, which is given the devmode too, and before ESC_SetDevMode, so that
  // the renderer gets the settings as the rule leaves them.
  if (build == DmBuild::Newer) __modifyDevmode1333(d->finfo, d->devmode, d->printerData);
  if (Escape(dc, ESC_SetDevMode, d->devmode, KVTDM_FULL_SIZE) != 1) result = -1;
  _HeaderFooterStartDocProc(&d->headerFooter, printer, dc, d->devmode, d->printerData, d->docName, d->finfo);
  return result;
}

// A fax job's destinations: the list stored with the printer's non-devmode data.
void FillFaxData(DocEventData* d) {
  // A list already taken for this document is kept, so a device context reset in the middle of the
  // job sends the same destinations again. The bytes are copied because the list object is deleted
  // before the return; with no list or no memory faxData stays null.
  if (d->faxData != nullptr) return;
  WORD count = 0;
  FaxAddressInfo* list = CreateFaxAddressInfoFromMem(d->printer, nullptr, 0, nullptr, &count);
  if (list == nullptr) return;
  if (!list->bytes.empty()) {
    d->faxData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, list->bytes.size()));
    if (d->faxData != nullptr) {
      std::memcpy(d->faxData, list->bytes.data(), list->bytes.size());
      d->faxDataSize = static_cast<DWORD>(list->bytes.size());
    }
  }
  DeleteFaxAddressInfo(list);
}

// Records whether the job is spooled as EMF and, when the warning setting is 1 and the printer is
// both shared and a network printer, shows a message. Cancel gives -1, which ends STARTDOCPOST
// before anything is sent. Otherwise the job goes on with formFileOff set, and
// _PutEscapeInStartDocPost then sends ESC_DisableFormFile.
int _GetEMFSpoolStatus(HANDLE printer, HDC dc) {
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr || d->startDoc == 0) return -1;
  DWORD state = 0;
  if (Escape(dc, ESC_Query_EMFSpool, nullptr, 0, &state, 4) != 1) return -1;
  d->emfSpool = state;
  int result = 1;
  if (state != 0 && Number(d, kDdmEmfWarning) == 1) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    // A size too small for the structure leaves the buffer empty. The warning is then left out and
    // the job goes on.
    std::vector<BYTE> buffer(needed >= sizeof(PRINTER_INFO_2W) ? needed : 0);
    if (!buffer.empty() && GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      if ((info->Attributes & PRINTER_ATTRIBUTE_SHARED) != 0 && (info->Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0) {
        WCHAR text[261] = {};
        LoadStringW(resource_get_hInstance(), 3, text, 261);
        WORD type = 0;
        DWORD size = 0;
        DWORD_PTR caption = 0;
        cdm_ReadValue(kDdmDeviceName, d->devmode, KVTDM_FULL_SIZE, nullptr, &type, &size, &caption);
        if (MessageBoxW(GetActiveWindow(), text, reinterpret_cast<LPCWSTR>(caption), 0x31) == IDCANCEL) result = -1;
        d->formFileOff = 1;
      }
    }
  }
  return result;
}

}  // namespace

// Refuses a missing or empty name and one that starts with the pipe prefix, which would open a
// pipe instead of a file. The length is tested first, so a name shorter than the prefix's 9
// characters is never compared beyond its end. Whether the file exists is not asked.
bool IsValidTempFileName(const WCHAR* name, std::size_t units) {
  if (name == nullptr || units == 0 || name[0] == 0) return false;
  static constexpr char16_t kPipe[] = u"\\\\.\\pipe\\";
  constexpr std::size_t n = std::size(kPipe) - 1;
  const std::size_t len = u16_nlen(name, units);
  if (len >= n && u16_ieq(std::u16string_view(name, n), std::u16string_view(kPipe, n))) return false;
  return true;
}

// Puts a new record at the head of the list without looking for one with the same printer, so the
// caller must check first. The memory is zeroed, which leaves finfo null until the first
// _GetDocEventData opens it.
DocEventData* _CreateDocEventData(HANDLE printer) {
  auto* d = static_cast<DocEventData*>(GlobalAlloc(GPTR, sizeof(DocEventData)));
  if (d == nullptr) return nullptr;
  d->printer = printer;
  _InitialDocEventData(d);
  d->modulePin = _LoadLibraryForStay();
  std::lock_guard lock(g_listLock);
  d->next = S_lpRootDocEventData;
  S_lpRootDocEventData = d;
  return d;
}

// Opens finfo on the first lookup, under the lock, so that two threads cannot both open it and
// lose one. A failed open leaves it null and is tried again at the next lookup; callers that need
// it must test finfo as well as the record.
DocEventData* _GetDocEventData(HANDLE printer) {
  DocEventData* found = nullptr;
  {
    std::lock_guard lock(g_listLock);
    for (DocEventData* d = S_lpRootDocEventData; d != nullptr; d = d->next)
      if (d->printer == printer) {
        found = d;
        break;
      }
    if (found != nullptr && found->finfo == nullptr) found->finfo = cddd_Open(printer);
  }
  return found;
}

// Takes the record off the list under the lock and frees it afterwards, when no new lookup can
// find it. The loop walks the links rather than the records, so the head needs no case of its own.
// A printer without a record gives 1 too, so a repeated DELETEDC is no error.
int _DeleteDocEventData(HANDLE printer) {
  DocEventData* found = nullptr;
  {
    std::lock_guard lock(g_listLock);
    for (DocEventData** p = &S_lpRootDocEventData; *p != nullptr; p = &(*p)->next)
      if ((*p)->printer == printer) {
        found = *p;
        *p = found->next;
        break;
      }
  }
  if (found == nullptr) return 1;
  _ReleaseDocEventData(found);
  if (found->finfo != nullptr) cddd_Close(found->finfo);
  if (found->modulePin != nullptr) FreeLibrary(found->modulePin);
  GlobalFree(found);
  return 1;
}

// Releasing must come first: the other order would clear the pointers and lose the blocks and the
// fax file's name.
int _ResetDocEventData(DocEventData* data) {
  if (data == nullptr) return 0;
  _ReleaseDocEventData(data);
  _InitialDocEventData(data);
  return 1;
}

int plugin_DocEventCount() {
  std::lock_guard lock(g_listLock);
  int n = 0;
  for (DocEventData* d = S_lpRootDocEventData; d != nullptr; d = d->next) ++n;
  return n;
}

// Tries the user's margins for the paper, then in the newer build the printer's margin array, then
// the defaults; the first source that answers wins. The result is -1 without a usable record or
// when even the defaults fail, and the four margins then hold PESC_APPMARGIN_DEFAULT.
int _getAppMarginByPaperID(HANDLE printer, WORD paperId, WORD margins[4], const BYTE* devmode, DmBuild build) {
  for (int i = 0; i < 4; ++i) margins[i] = PESC_APPMARGIN_DEFAULT;
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr || d->finfo == nullptr) return -1;
  // The newer build keeps margins per user only when the devmode says so
  // (0x01CF), else in the printer's margin array.
  bool perUser = true;
  if (build == DmBuild::Newer) {
    DWORD flag = 0;
    perUser =
        devmode != nullptr && cdm_GetNumber(kDdmMarginPerUser, devmode, KVTDM_APP_SIZE, nullptr, &flag) && flag != 0;
  }
  DWORD stored[4] = {};
  SHORT got = 0;
  if (perUser) {
    WCHAR* key = nullptr;
    const bool hasKey = ddd_GetRegistry(d->finfo->main, 0, &key) == DDD_OK && key != nullptr;
    got = hasKey ? PpMgn_GetMargin(printer, d->finfo, key, paperId, stored) : 0;
    if (key != nullptr) dddFreeBlock(key);
  }
  if (got != 1 && build == DmBuild::Newer) {
    PpMgnArray* array = PpMgn_CreateMarginArray(printer);
    got = PpMgn_GetMarginFromArray(printer, array, paperId, stored);
    PpMgn_FreeMarginArray(array);
  }
  if (got != 1 && PpMgn_GetDefaultMargin(stored) < 0) return -1;
  // The stores keep the two pairs the other way round: stored values 10, 20, 30, 40 come out as
  // 30, 40, 10, 20, each cut to 16 bits.
  margins[0] = static_cast<WORD>(stored[2]);
  margins[1] = static_cast<WORD>(stored[3]);
  margins[2] = static_cast<WORD>(stored[0]);
  margins[3] = static_cast<WORD>(stored[1]);
  return 0;
}

namespace {

constexpr WORD kDdmMonitorOn = 0x2009, kDdmMonitorJob = 0x0529, kDdm1333 = 0x0535, kDdmFaxOneHeader = 0x017B,
               kDdmFaxCount = 0x017C;
constexpr std::size_t kMonitorRecordBytes = 64;

// The monitor records of the job: a u16 count, then that many 64-byte records.
std::size_t MonitorCount(const DocEventData* d) {
  WORD n = 0;
  if (d->monitorRecords != nullptr) std::memcpy(&n, d->monitorRecords, 2);
  return n;
}

}  // namespace

// Makes the monitor records whose identifiers the job headers carry later, so it must run before
// _GetJCLHeader_StartDocPost. A job that needs none gives 1 and builds nothing. For a fax to 3
// destinations, separate headers give 3 records of 1 destination, and one common header gives 1
// record of 3.
int _Lumenvale_StartDocPost(HANDLE printer, DmBuild build) {
  DocEventData* d = _GetDocEventData(printer);
  // The newer build counts the monitor as always usable and contacts it for nothing.
  const bool newer = build == DmBuild::Newer;
  if (d == nullptr || d->finfo == nullptr || Number(d, kDdmMonitorOn) == 0 || Number(d, kDdmMonitorJob) == 0 ||
      Number(d, kDdm1333) == 0 || (!newer && !lvdm_IsValid()))
    return 1;
  DWORD n = 1, perRecord = 1;
  const DWORD destinations = Number(d, kDdmFaxCount);
  bool jcid = false;
  if (d->isFax != 0) {
    if (Number(d, kDdmFaxOneHeader) == 0) {
      n = destinations;
    } else {
      perRecord = destinations;
    }
  } else if (!newer && Number(d, kDdmMarking) != 0 && d->orbStatus.available == 1) {
    n = d->orbStatus.serialOutputs;
    jcid = true;
  }
  // The counts come from the job's settings and the marking tool: a record list stays within its u16 count.
  if (n == 0 || n > 0xFFFF) return 1;
  if (jcid) {
    FreeBlock(&d->jcid, &d->jcidSize);
    d->jcid = static_cast<BYTE*>(GlobalAlloc(GPTR, sizeof(PescJcidEntry) * n));
    if (d->jcid == nullptr) return 1;
    d->jcidSize = static_cast<DWORD>(sizeof(PescJcidEntry) * n);
  }
  // The old records go before the new ones are made, so a later failure leaves none instead of
  // those of an earlier pass.
  FreeBlock(&d->monitorRecords, nullptr);
  auto* records = static_cast<BYTE*>(GlobalAlloc(GPTR, 2 + kMonitorRecordBytes * n));
  if (records == nullptr) return 1;
  const WORD count = static_cast<WORD>(n);
  std::memcpy(records, &count, 2);
  WORD listCount = 0;
  FaxAddressInfo* list =
      d->isFax != 0 ? CreateFaxAddressInfoFromMem(printer, nullptr, 0, nullptr, &listCount) : nullptr;
  int result = 1;
  for (DWORD i = 0; i < n && result == 1; ++i) {
    LvdmJobInfo info{};
    info.resource = resource_get_hInstance();
    info.printer = printer;
    info.finfo = d->finfo;
    info.devmode = d->devmode;
    info.printerData = d->printerData;
    info.fax = d->isFax;
    info.userName = d->userName;
    info.documentName = d->docName;
    info.faxAddress = list;
    info.destinationIndex = static_cast<WORD>(i);
    info.destinationCount = static_cast<WORD>(perRecord);
    char identifier[LVDM_ID_BYTES] = {};
    // The newer build leaves the identifier empty here, but the record is still written and
    // counted, so its headers count a job identifier as present.
    if (!newer) {
      HANDLE job = Lumenvale_Ready(&info, identifier);
      if (job == nullptr || lvdm_Go(job) != LVDM_OK) {
        result = -1;
        break;
      }
    }
    // Records follow the 2-byte count without gaps: record 2 starts at 2 + 64 * 2 = 130. The last
    // byte of each is forced to zero, so an identifier that fills the slot is cut to 63
    // characters.
    BYTE* slot = records + 2 + kMonitorRecordBytes * i;
    std::memcpy(slot, identifier, kMonitorRecordBytes < LVDM_ID_BYTES ? kMonitorRecordBytes : LVDM_ID_BYTES);
    slot[kMonitorRecordBytes - 1] = 0;
    if (jcid) {
      // The numbers in this table start at 1 while the records are counted from 0: record 0
      // belongs to entry 1.
      PescJcidEntry entry{static_cast<DWORD>(i + 1), {}};
      std::memcpy(entry.record, slot, kMonitorRecordBytes);
      std::memcpy(d->jcid + sizeof entry * i, &entry, sizeof entry);
    }
  }
  if (list != nullptr) DeleteFaxAddressInfo(list);
  // One failed record drops the whole set, so the headers never get identifiers for just a part of
  // the job.
  if (result != 1) {
    GlobalFree(records);
    FreeBlock(&d->jcid, &d->jcidSize);
    return result;
  }
  d->monitorRecords = records;
  return 1;
}

// Builds one job header for the whole job, or one per fax destination, and packs them into the
// table for ESC_SetJCLHeader. With the setting off, the fax query refused or no usable count it
// gives 1 and builds nothing. A header that fails gives -1, and the old table is gone by then.
int _GetJCLHeader_StartDocPost(HANDLE printer, HDC dc, DmBuild build) {
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr || d->finfo == nullptr || Number(d, kDdm1333) == 0) return 1;
  DWORD fax = 0;
  if (Escape(dc, ESC_GetIsFax, nullptr, 0, &fax, 4) != 1) return 1;
  const QjclDevice device{d->finfo->main, d->finfo->companion, nullptr};
  const int size = qjcl_bufferSizeHead(device);
  if (size < 0) return 1;
  DWORD count = 1, destinations = 1;
  const bool perDestination = fax != 0 && Number(d, kDdmFaxOneHeader) == 0;
  if (fax != 0) {
    destinations = Number(d, kDdmFaxCount);
    if (perDestination) count = destinations;
  }
  if (count == 0 || count > 0xFFFF) return 1;
  WORD listCount = 0;
  FaxAddressInfo* list = fax != 0 ? CreateFaxAddressInfoFromMem(printer, nullptr, 0, nullptr, &listCount) : nullptr;
  std::vector<std::vector<std::uint8_t>> headers(count);
  std::vector<PescQjclEntry> entries(count);
  const std::size_t monitors = MonitorCount(d);
  int result = 1;
  for (DWORD i = 0; i < count && result == 1; ++i) {
    // Each header works on a copy of the devmode, so whatever building one changes reaches neither
    // the next header nor the record.
    std::vector<BYTE> devmode(d->devmode, d->devmode + KVTDM_FULL_SIZE);
    // Both ends of the range belong to it. With 3 destinations a common header covers 0 to 2,
    // while separate ones cover 0 to 0, 1 to 1 and 2 to 2. With no destinations the end stays 0
    // instead of wrapping round to 65535.
    QjclFaxRange range{static_cast<WORD>(perDestination ? i : 0),
                       static_cast<WORD>(perDestination ? i : (destinations > 0 ? destinations - 1 : 0)), list};
    QjclJobContext context;
    context.devmode = devmode.data();
    context.printerData = d->printerData;
    context.documentName = d->docName;
    context.caller = printer;
    context.builtinOn = 1;
    context.faxRange = fax != 0 ? &range : nullptr;
    context.newerRules = build == DmBuild::Newer ? 1 : 0;
    // Header and monitor record go by the same index. A header beyond the last record gets no
    // identifier, which is the normal case when the monitor is off.
    if (i < monitors) {
      context.jobIdPresent = 1;
      std::memcpy(context.jobId, d->monitorRecords + 2 + kMonitorRecordBytes * i, QJCL_JOB_ID_BYTES - 1);
    }
    std::vector<char> text(static_cast<std::size_t>(size) + 1, 0);
    const int n = qjcl_getQJCLCommandsHead(device, &context, text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) > text.size()) {
      result = -1;
      break;
    }
    headers[i].assign(text.begin(), text.begin() + n);
    entries[i] = PescQjclEntry{headers[i], context.bktpOffset};
  }
  if (list != nullptr) DeleteFaxAddressInfo(list);
  FreeBlock(&d->qjclTable, &d->qjclTableSize);
  if (result != 1) return result;
  std::vector<std::uint8_t> block;
  if (!pesc_QjclBuild(entries, &block)) return -1;
  d->qjclTable = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, block.size()));
  if (d->qjclTable == nullptr) return -1;
  std::memcpy(d->qjclTable, block.data(), block.size());
  d->qjclTableSize = static_cast<DWORD>(block.size());
  return 1;
}

// Sends the renderer what it needs for the job, between a begin and an end status. Without a
// started document it sends nothing and gives 1, so a reset before STARTDOC succeeds. A failed
// send turns the result to -1 but does not stop the others, so the end status is sent as well.
int _PutEscapeInStartDocPost(HANDLE printer, HDC dc, DmBuild build) {
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr) return -1;
  if (d->startDoc == 0) return 1;
  int result = 1;
  auto send = [&](ULONG code, const void* in, std::size_t size) {
    if (Escape(dc, code, in, size) != 1) result = -1;
  };
  // Read again because a device context reset may have changed the renderer's devmode since
  // STARTDOC; the headers below are built from it.
  Escape(dc, ESC_GetDevMode, nullptr, 0, d->devmode, KVTDM_FULL_SIZE);
  // This assigns the result, so it has to come before the first send; later it would wipe out a -1
  // from one of them.
  result = _GetJCLHeader_StartDocPost(printer, dc, build);
  const WORD begin = PESC_BLOCK_BEGIN, end = PESC_BLOCK_END;
  send(ESC_SetStatus, &begin, 2);
  if (d->finfo != nullptr) {
    const DWORD letter = static_cast<DWORD>(driver_get_letter_flag(d->finfo->main));
    send(ESC_SetLetterFlag, &letter, 4);
  } else {
    result = -1;
  }
  send(ESC_SetDocName, d->docName, PESC_DOCNAME_SIZE);
  send(ESC_SetDevMode, d->devmode, KVTDM_FULL_SIZE);
  send(ESC_SetPrinterData, d->printerData, KVTDM_PRINTERDATA_SIZE);
  send(ESC_SetHeaderFooter, &d->headerFooter, sizeof d->headerFooter);
  send(ESC_SetPEscapeStatus, &d->escapeStatus, sizeof d->escapeStatus);
  if (d->formFileOff != 0) send(ESC_DisableFormFile, &d->formFileOff, 4);
  if (d->isFax != 0) {
    FillFaxData(d);
    send(ESC_SetFaxAddressInfo, d->faxData, d->faxDataSize);
  }
  if (d->qjclTable != nullptr) send(ESC_SetJCLHeader, d->qjclTable, d->qjclTableSize);
  send(ESC_SetTVWZ, &d->client, sizeof d->client);
  // The marking data goes out only when STARTDOC found the tool available. The jcid table exists
  // only when monitor records were made for a marked job, so it is tested separately.
  if (d->orbData != nullptr && d->orbStatus.available != 0) {
    send(ESC_SetORBDATA, d->orbData, d->orbDataSize);
    if (d->extOrbData != nullptr) send(ESC_SetExtORBDATA, d->extOrbData, d->extOrbDataSize);
    send(ESC_SetORBSTATUS, &d->orbStatus, sizeof d->orbStatus);
    if (d->jcid != nullptr) send(ESC_SetORBJCID, d->jcid, d->jcidSize);
  }
  send(ESC_SetStatus, &end, 2);
  return result;
}

namespace {

// Sends the margins for the paper of the page about to start. The devmode and printer data are
// read into local buffers, so the record keeps those of the job. If no paper or margins are found,
// the no-paper mark with default margins is sent rather than nothing.
int _DocEventStartPage(HANDLE printer, HDC dc, DmBuild build) {
  if (dc == nullptr) return -1;
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  if (Escape(dc, ESC_GetDevMode, nullptr, 0, devmode.data(), devmode.size()) != 1) return -1;
  DocEventData* d = _GetDocEventData(printer);
  if (d == nullptr || d->finfo == nullptr) return -1;
  if (!pd_GetPrinterData(printer, printerData.data(), d->finfo, build)) return -1;
  PescAppMargin margin{
      PESC_APPMARGIN_NO_PAPER,
      {PESC_APPMARGIN_DEFAULT, PESC_APPMARGIN_DEFAULT, PESC_APPMARGIN_DEFAULT, PESC_APPMARGIN_DEFAULT}};
  WORD form = 0;
  const WORD paper = FormPaper(printer, devmode.data(), devmode.size(), printerData.data(), &form);
  WORD m[4];
  if (paper != 0 && _getAppMarginByPaperID(printer, paper, m, devmode.data(), build) == 0) {
    margin.paperId = paper;
    std::memcpy(margin.margin, m, sizeof m);
  }
  return Escape(dc, ESC_SetAppMargin, &margin, sizeof margin);
}

// Draws stamps and headers when the renderer's page information asks for them; atEnd is 0 after a
// page and 1 at the end of the document. A refused query gives 1, so the job does not fail for it.
// At the end no page is open, so the first drawing on an added page starts one, the second shares
// it, and a single EndPage closes it.
int stampCheckAndCall(HANDLE printer, HDC dc, DWORD atEnd) {
  if (dc == nullptr) return -1;
  PescPageInfo page{};
  if (Escape(dc, ESC_GetPageInfo, &atEnd, 4, &page, sizeof page) != 1) return 1;
  if (page.stampOnPage == 0 && page.stampOnAddedPage == 0 && page.headerOnAddedPage == 0) return 1;
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0);
  if (Escape(dc, ESC_GetDevMode, nullptr, 0, devmode.data(), devmode.size()) != 1) return 1;
  const DocEventData* d = _GetDocEventData(printer);
  const BYTE* printerData = d != nullptr ? d->printerData : nullptr;
  Finfo* finfo = d != nullptr ? d->finfo : nullptr;
  int result = 1;
  bool started = false;
  if (page.stampOnPage != 0) result = _PrintStamp(dc, devmode.data(), printerData, page);
  if (page.stampOnAddedPage != 0) {
    if (atEnd != 0 && !started) started = StartPage(dc) > 0;
    result = _PrintStamp(dc, devmode.data(), printerData, page);
  }
  if (page.headerOnAddedPage != 0) {
    if (atEnd != 0 && !started) started = StartPage(dc) > 0;
    result = _HeaderFooter(printer, dc, devmode.data(), printerData, page, finfo);
  }
  if (started) EndPage(dc);
  return result;
}

}  // namespace

void plugin_SetVrkDialog(VrkDialogFn dialog) { g_vrkDialog.store(dialog); }

// Passes each event to its handler; CREATEDCPRE alone makes a record, and the others look up an
// existing one. The sizes are not looked at, so the input and output must have the form that
// belongs to the event. An unknown event gives 0, apart from the 1 and -1 of the handlers.
int plugin_DocumentEvent(HANDLE printer, HDC dc, int event, ULONG, void* in, ULONG, void* out, DmBuild build) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE: {
      // A second CREATEDCPRE on the same printer handle uses the record already there, so one
      // DELETEDC removes it for both.
      if (_GetDocEventData(printer) == nullptr && _CreateDocEventData(printer) == nullptr) return -1;
      const auto* create = static_cast<const DOCEVENT_CREATEDCPRE*>(in);
      return _commonCreateAndResetDCPre(printer, create != nullptr ? create->pdm : nullptr, out, build);
    }
    case DOCUMENTEVENT_RESETDCPRE: {
      const DEVMODEW* app = in != nullptr ? *static_cast<DEVMODEW* const*>(in) : nullptr;
      return _commonCreateAndResetDCPre(printer, app, out, build);
    }
    case DOCUMENTEVENT_CREATEDCPOST: return _commonCreateAndResetDCPost(in);
    case DOCUMENTEVENT_RESETDCPOST:
      _commonCreateAndResetDCPost(in);
      return _PutEscapeInStartDocPost(printer, dc, build);
    case DOCUMENTEVENT_STARTDOC: return _DocEventStartDoc(printer, dc, in, build);
    case DOCUMENTEVENT_STARTDOCPOST: {
      if (dc == nullptr) return -1;
      const int r = _GetEMFSpoolStatus(printer, dc);
      if (r != 1) return r;
      // The answer is not used: if the monitor fails, the job goes on and its headers carry no
      // identifier.
      _Lumenvale_StartDocPost(printer, build);
      return _PutEscapeInStartDocPost(printer, dc, build);
    }
    case DOCUMENTEVENT_STARTPAGE: return _DocEventStartPage(printer, dc, build);
    case DOCUMENTEVENT_ENDPAGE: return stampCheckAndCall(printer, dc, 0);
    case DOCUMENTEVENT_ENDDOC: return stampCheckAndCall(printer, dc, 1);
    case DOCUMENTEVENT_DELETEDC: return _DeleteDocEventData(printer);
    default: return 0;
  }
}
