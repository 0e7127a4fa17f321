/*
 * Builds, runs and saves the plug-in's document and printer property sheets, and answers devmode
 * requests that need no sheet. A request with DM_PROMPT goes through CallCompstui, which calls
 * back with one reason after another: INIT builds a table of settings and UI data and stores it in
 * UserData, SET_RESULT saves from it, DESTROY frees it. Requests without a prompt go to
 * SimpleDocumentProperties, which merges and copies a devmode directly. The build argument selects
 * where non-devmode data is saved and which extra newer rules run.
 */
#include "ui-pages/entry/plugin_sheet.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_modify.h"
#include "core/devmode/papdat.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/settings/cdm_value.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "core/stores/regfile_tmp.h"
#include "core/trace/logout_trace.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-pages/entry/plugin_events.h"
#include "ui-pages/entry/plugin_newer.h"
#include "ui-pages/entry/plugin_private.h"
#include "ui-pages/entry/plugin_temp.h"
#include "ui-pages/entry/plugin_trace.h"
#include "ui-x64/host/uihostwnd.h"

namespace {

constexpr WORD kDdmDocPropFile = 0x0176;   // the non-devmode file, 129 units
constexpr WORD kDdmDocPropSaved = 0x01B7;  // 1: the non-devmode data went to that file
constexpr WORD kDdmShortDevmode = 0x053D;
constexpr WORD kDdmMonitorDefault = 0x2009;
constexpr WORD kDdmPrinterDataStamp = 0x200B;
constexpr WORD kDdmPrinterDataStampNewer = 0x200C;
constexpr WORD kDdmUserPaperWidth = 0x1701;
constexpr WORD kDdmUserPaperHeight = 0x1715;
constexpr int kUserPapers = 20;
constexpr int kDocPropFileUnits = 129;
constexpr WORD kSpecVersionCheck = 0x0002;
constexpr WORD kSizeCheck = 0x0004;
constexpr int kRegistryLock = 3;
constexpr int kStoreFile = 1;
constexpr int kStoreDefault = 2;
constexpr int kStoreUser = 3;
constexpr DWORD kSettingsPrinterWide = 0x0102;  // per-user settings record of the printer-wide kind

// The once-per-process registry check after the first sheetless answer.
std::mutex g_checkMutex;
// Read and written only while g_checkMutex is held.
bool g_registryChecked = false;

void local_RegistryCheck(HANDLE printer, DmBuild build) {
  if (printer == nullptr) return;
  // Validation runs only when the check reports something other than 0. Sheets come here each time
  // they are initialised, sheetless answers once per process.
  if (CheckRegistryData(printer, resource_get_hInstance(), PD_CHECK_SPLUMNAME, 0, build) != 0)
    ValidateRegistryData(printer, PD_CHECK_SPLUMNAME, build);
}

// The file name the devmode names, when it is one of the package's own.
bool local_DocPropFile(const BYTE* devmode, WCHAR* name) {
  // Emptied first, so a caller that gets false has an empty string and not leftover text.
  name[0] = 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (cdm_ReadValue(kDdmDocPropFile, devmode, KVTDM_FULL_SIZE, nullptr, &type, &size, &value) != 0 || value == 0)
    return false;
  const auto* text = reinterpret_cast<const WCHAR*>(value);
  // The length is bounded because the devmode may hold no terminator. A result of 129 means none
  // was found and the name is refused; the longest accepted name has 128 units, which leaves room
  // for the terminator. Names that do not have the package's own form are treated as if the
  // devmode named no file.
  const std::size_t n = u16_nlen(text, kDocPropFileUnits);
  if (n == 0 || n >= kDocPropFileUnits || !plugin_IsPackageTempName(text, kDocPropFileUnits)) return false;
  u16_copy(name, kDocPropFileUnits, std::u16string_view(text, n));
  return true;
}

bool local_SetDocPropFile(BYTE* devmode, const WCHAR* name) {
  // A string setting is passed as the address of a pointer to its text, hence the local copy. An
  // empty string is how callers clear the name.
  const WCHAR* p = name;
  return cdm_SetValue(kDdmDocPropFile, devmode, nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &p) == 1;
}

// Step 4: the user-defined papers' sizes from the printer's forms of their default names.
bool local_UserPaperSizes(HANDLE printer, BYTE* devmode, BYTE* printerData) {
  // Widths and heights sit in two adjacent runs of 20 settings: paper 0 uses 0x1701 and 0x1715,
  // paper 19 uses 0x1714 and 0x1728. Raising kUserPapers alone would make the widths run into the
  // heights.
  for (int i = 0; i < kUserPapers; ++i) {
    WCHAR name[31] = {};
    // A4 in tenths of a millimetre, kept when the paper has no default name or the printer has no
    // form of that name.
    DWORD width = 2100, height = 2970;
    if (qzLib_GetUsrDefPap_DefaultName(static_cast<WORD>(i), name) && name[0] != 0 && printer != nullptr) {
      DWORD needed = 0;
      GetFormW(printer, name, 1, nullptr, 0, &needed);
      // The first GetFormW call only reports the size; anything smaller than the structure means
      // there is no form to read.
      if (needed >= sizeof(FORM_INFO_1W)) {
        std::vector<BYTE> buffer(needed);
        if (GetFormW(printer, name, 1, buffer.data(), needed, &needed)) {
          const auto* form = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
          // Form sizes are in thousandths of a millimetre and the settings in tenths: 210000 / 100
          // = 2100.
          width = static_cast<DWORD>(form->Size.cx) / 100;
          height = static_cast<DWORD>(form->Size.cy) / 100;
        }
      }
    }
    // Only the low 16 bits are stored. The first failed write ends the function, and FillUiLParam
    // then gives up on the sheet.
    if (!cdm_PutNumber(static_cast<WORD>(kDdmUserPaperWidth + i), devmode, KVTDM_FULL_SIZE, printerData, width & 0xFFFF) ||
        !cdm_PutNumber(static_cast<WORD>(kDdmUserPaperHeight + i), devmode, KVTDM_FULL_SIZE, printerData,
                       height & 0xFFFF))
      return false;
  }
  return true;
}

// Also used on half-built data: the block is allocated zeroed, so members that were not reached
// are null and skipped. A caller that still owns finfo must null the member first, or it would be
// closed twice. The block itself goes last because u points into it.
void local_FreeUiData(PluginUiData* d) {
  if (d == nullptr) return;
  UiData* u = &d->ui;
  if (u->finfo != nullptr) {
    // The paper data hangs on the device description, so it has to be freed while that is still
    // open.
    PapDat_free(u->finfo);
    cddd_Close(u->finfo);
    u->finfo = nullptr;
  }
  if (u->pageHandle != nullptr) GlobalFree(u->pageHandle);
  if (d->marginKey != nullptr) GlobalFree(d->marginKey);
  if (d->wndInfo != nullptr) GlobalFree(d->wndInfo);
  uiData_ReleasePortName(u);
  auto* check = u->allConstCheck;
  uiComAllConstCheckDestroy(&check);
  u->allConstCheck = nullptr;
  // A tooltip window may already have gone together with its owner, so the handle is tested before
  // it is destroyed.
  for (HWND tip : {u->rootToolTip, u->subToolTip})
    if (tip != nullptr && IsWindow(tip)) DestroyWindow(tip);
  if (u->zoomToolTip != nullptr) GlobalFree(u->zoomToolTip);
  uiData_FreeRootTabTitle(u);
  uiData_FreeFaxAdrListInfo(u);
  for (HFONT f : u->previewFont)
    if (f != nullptr) DeleteObject(f);
  // The pictures' tooltip blocks (layout icons, paper trays) go with the sheet's data.
  uiBitmapLayoutTTDelete(u);
  uiData_FreeControlBackgrounds(u);
  uiFreeToolTip(u);
  GlobalFree(d);
}

// The devmode check of an outside devmode: its version field (dmSpecVersion) and its size.
bool local_PassesCheck(Finfo* finfo, const DEVMODEW* input, WORD check, DmBuild build) {
  const auto* bytes = reinterpret_cast<const BYTE*>(input);
  // An outside devmode comes without a length, so the readable size is worked out first. One
  // shorter than the public part is refused before cdmCheckData looks at its fields.
  const std::size_t n = kvtdm_ReadableSize(bytes, KVTDM_SIZE_UNKNOWN);
  return n >= KVTDM_PUBLIC_SIZE && cdmCheckData(finfo, check, bytes, n, nullptr, CDM_MODE_CHECK, build) == 1;
}

// The newer build's pages ask what hosts their sheet when they store or show
// something that depends on it (margins, version text, constraint check).
int local_HostCheck(const UiData* uiData, HWND window) {
  // Going from the UiData back to the block around it works only while ui is the first member of
  // PluginUiData; the same holds for plugin_UiData.
  const auto* d = reinterpret_cast<const PluginUiData*>(uiData);
  return uiHostWnd_Check(window != nullptr && IsWindow(window) ? window : nullptr, d->printerName, d->ui.sheetMode);
}

}  // namespace

PluginUiData* plugin_UiData(LParamTbl* table) {
  return table != nullptr ? reinterpret_cast<PluginUiData*>(table->uiData) : nullptr;
}

// Collects what a sheet needs in one table: the printer's own devmode, the caller's devmode merged
// over it, user paper sizes and non-devmode data. Returns null on failure with its allocations
// released. The printer handle stays the caller's, and the device description is closed again
// before a successful return.
LParamTbl* FillUiLParam(HANDLE printer, const DEVMODEW* input, DWORD mode, DmBuild build) {
  Finfo* finfo = printer != nullptr ? cddd_Open(printer) : nullptr;
  if (finfo == nullptr) return nullptr;
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  // Common way out while finfo is still open. Nulling the member first leaves the closing to this
  // function, so it happens once whether or not d exists yet.
  auto fail = [&](PluginUiData* d) -> LParamTbl* {
    if (d != nullptr) {
      d->ui.finfo = nullptr;
      local_FreeUiData(d);
    }
    cddd_Close(finfo);
    return nullptr;
  };
  WCHAR printerName[260] = {};
  {
    // The buffer has the full size, but only the application form's size is offered here; the
    // bytes start as zeros.
    DWORD n = static_cast<DWORD>(KVTDM_APP_SIZE);
    BOOL made = FALSE;
    PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, devmode.data(), &n, &made, build);
    if (info == nullptr || !made) {
      if (info != nullptr) GlobalFree(info);
      return fail(nullptr);
    }
    // pPrinterName points into the block that the next line frees, so the name has to be copied
    // first.
    u16_copy(printerName, 260, info->pPrinterName);
    GlobalFree(info);
  }
  // A printer whose data cannot be read goes on with zero-filled data.
  if (!pd_GetPrinterData(printer, printerData.data(), finfo, build))
    std::fill(printerData.begin(), printerData.end(), BYTE{0});
  // An input that fails the size check, or comes with DM_USER_DEFAULT, is passed over and the
  // printer's own devmode stands. An input that passes but cannot be merged ends the call.
  if (input != nullptr && (mode & DM_USER_DEFAULT) == 0 && local_PassesCheck(finfo, input, kSizeCheck, build)) {
    if (cdm_ModifyDevmode(finfo, devmode.data(), KVTDM_APP_SIZE, reinterpret_cast<const BYTE*>(input),
                          KVTDM_SIZE_UNKNOWN, printerData.data(), printer, CDM_MERGE_STRICT, build) == 0)
      return fail(nullptr);
  }
  // Must come before the paper sizes are read: they are looked up among the printer's forms, and a
  // user paper whose form was missing gets one here. A form that could not be added is not fatal,
  // as the lookup then falls back to A4.
  AddPrinterForms(printer, finfo);
  if (!local_UserPaperSizes(printer, devmode.data(), printerData.data())) return fail(nullptr);
  DWORD monitorDefault = 0;
  {
    CdmValue v;
    if (cdmGetDefaultData(finfo, kDdmMonitorDefault, &v, nullptr, build) == 1) {
      monitorDefault = v.number;
      cdmDmIdDefaultDataFree(kDdmMonitorDefault, &v);
    }
  }
  WCHAR* key = nullptr;
  if (ddd_GetRegistry(finfo->main, 0, &key) != DDD_OK || key == nullptr) return fail(nullptr);
  // The terminator is counted. The copy exists because the key has to go back through
  // dddFreeBlock, while the sheet's data is released with GlobalFree.
  const std::size_t keyUnits = u16_len(key) + 1;
  auto* marginKey = static_cast<WCHAR*>(GlobalAlloc(GPTR, keyUnits * sizeof(WCHAR)));
  if (marginKey != nullptr) u16_copy(marginKey, keyUnits, key);
  dddFreeBlock(key);
  if (marginKey == nullptr) return fail(nullptr);

  auto* d = static_cast<PluginUiData*>(GlobalAlloc(GPTR, sizeof(PluginUiData)));
  // marginKey does not belong to a PluginUiData yet, so it needs freeing by hand here; after the
  // assignment below local_FreeUiData takes care of it.
  if (d == nullptr) {
    GlobalFree(marginKey);
    return fail(nullptr);
  }
  d->build = build;
  if (build == DmBuild::Newer) d->ui.hostCheck = local_HostCheck;
  d->marginKey = marginKey;
  u16_copy(d->printerName, 260, printerName);
  d->ui.printer = printer;
  d->ui.finfo = finfo;
  d->docMonitor = (monitorDefault == 1 && lvdm_IsValid()) ? 1 : 0;
  if (!uiData_RegistPortName(&d->ui)) return fail(d);
  // The favourites' work area comes with the favourites pages; none until then.

  // Non-devmode data: the document's file, else the printer's store, else the defaults.
  d->ui.faxAddressList = static_cast<FaxDialogData*>(GlobalAlloc(GPTR, sizeof(FaxDialogData)));
  if (d->ui.faxAddressList == nullptr) return fail(d);
  // The block comes from GlobalAlloc, which runs no constructor, so the object is constructed in
  // place.
  new (d->ui.faxAddressList) FaxDialogData();
  DWORD saved = 0;
  cdm_GetNumber(kDdmDocPropSaved, devmode.data(), KVTDM_FULL_SIZE, printerData.data(), &saved);
  // The flag written by the last save picks the store to read: 1 leads to the user's store,
  // anything else to the printer's default store. It matters only when no file could be loaded.
  const int store = saved == 1 ? kStoreUser : kStoreDefault;
  RegFile_DeleteTmpFile(finfo, nullptr, nullptr);
  BYTE* nonDev = devmode.data() + KVTDM_NONDEVDAT_OFFSET;
  WCHAR file[kDocPropFileUnits];
  bool loaded = false;
  if (local_DocPropFile(devmode.data(), file)) {
    loaded = uiNonDev_LoadNonDevDat(printer, finfo, file, 0, d->ui.faxAddressList, nonDev, nullptr, nullptr) != 0;
    // A name whose file did not load is cleared, so that a later OK makes a new file instead of
    // reusing this name.
    if (!loaded) local_SetDocPropFile(devmode.data(), u"");
  }
  if (!loaded) loaded = uiNonDev_LoadNonDevDat(printer, finfo, nullptr, store, d->ui.faxAddressList, nonDev, nullptr,
                                               nullptr) != 0;
  if (!loaded) nonDev_SetDefaultData(printer, nonDev);

  // The sheet keeps the device description open from INIT (CommonPropSheetProc).
  cddd_Close(finfo);
  // Nulled because the description is closed: the failure path below calls local_FreeUiData, which
  // would close it again. For the same reason that path does not use fail.
  d->ui.finfo = nullptr;
  SettingData current{devmode.data(), printerData.data(), 0, nullptr};
  LParamTbl* table = uiLParamMakeLParamTbl(nullptr, &d->ui, &current, nullptr);
  if (table == nullptr) {
    local_FreeUiData(d);
    return nullptr;
  }
  return table;
}

void destroyUiLParam(LParamTbl** table) {
  if (table == nullptr || *table == nullptr) return;
  // Fetched first, since the table is the only way to the UI data and is deleted two steps later.
  // The document built on that data is destroyed before both.
  PluginUiData* d = plugin_UiData(*table);
  if (d != nullptr) uiData_DestroyDrvUiDoc(&d->ui.doc);
  uiLParamDeleteLParamTbl(table);
  local_FreeUiData(d);
  *table = nullptr;
}

// Answers 1 to each message; for the creation message a nonzero answer is what lets Windows create
// the page.
UINT DocPropSheetPageProc(HWND, UINT, PROPSHEETPAGEW*) { return 1; }

namespace {

// Creates the table, opens the device description for the sheet's lifetime and adds the pages
// through the host's callback. Returns 1, or -1 on failure. Once UserData is set, the table
// belongs to the DESTROY reason; until then fail releases it.
LONG local_SheetInit(int kind, PROPSHEETUI_INFO* info, void* header, LPFNPSPCALLBACKW pageCallback, DmBuild build) {
  HANDLE printer = nullptr;
  const DEVMODEW* input = nullptr;
  DWORD mode = 0;
  if (kind == PLUGIN_SHEET_DOCUMENT) {
    auto* h = static_cast<DOCUMENTPROPERTYHEADER*>(header);
    printer = h->hPrinter;
    input = h->pdmIn;
    mode = h->fMode;
  } else {
    printer = static_cast<DEVICEPROPERTYHEADER*>(header)->hPrinter;
  }
  LParamTbl* table = FillUiLParam(printer, input, mode, build);
  if (table == nullptr) return -1;
  PluginUiData* d = plugin_UiData(table);
  UiData* u = &d->ui;
  // Paired with resource_unload, either in fail below or at DESTROY, where extraResource tells
  // that this load took place.
  resource_load();
  d->extraResource = TRUE;
  local_RegistryCheck(printer, build);
  auto fail = [&]() -> LONG {
    destroyUiLParam(&table);
    resource_unload();
    return -1;
  };
  // FillUiLParam closed its own description, so it is opened anew here and stays open until
  // local_FreeUiData. The capability and window-table calls below depend on it.
  u->finfo = cddd_Open(printer);
  if (u->finfo == nullptr) return fail();
  u->libCallback = info->pfnComPropSheet;
  u->sheetHandle = info->hComPropSheet;
  if (kind == PLUGIN_SHEET_DOCUMENT) {
    u->sheetMode = (mode & DM_USER_DEFAULT) != 0 ? 17 : 33;
    u->permission = (mode & DM_NOPERMISSION) == 0 ? 1 : 0;
    // Only the document sheet sets up paper data, and it does so from the printer data that
    // FillUiLParam put in the table.
    if (PapDat_init(printer, u->finfo, table->current->printerData) == 0) return fail();
  } else {
    u->sheetMode = 18;
    u->permission = (static_cast<DEVICEPROPERTYHEADER*>(header)->Flags & DPS_NOPERMISSION) == 0 ? 1 : 0;
  }
  uiData_InitDDDCapabilities(u);
  uiData_InitDefaultUnit(u);
  uiData_InitDspUnit(u);
  uiData_InitAllConstCheckDone(u);
  uiData_InitEnableAltVRK(u);
  const int deviceType = qzLib_GetDeviceType(u->finfo->main);
  const int sheetKind = kind == PLUGIN_SHEET_PRINTER ? UITAB_SHEET_PRINTER : UITAB_SHEET_DOCUMENT;
  int count = 0;
  d->wndInfo = uiTabDef_AllocWndInfoTbl(sheetKind, u, &count, deviceType);
  if (d->wndInfo == nullptr) return fail();
  if (count > 0 && !uiTabDef_MakeWndInfoTbl(sheetKind, u, d->wndInfo, deviceType, count)) return fail();
  d->wndCount = count;
  int pageCount = 0;
  PROPSHEETPAGEW* pages = nullptr;
  if (count > 0) {
    pages = ui_PropSheetInit(d->wndInfo, u, count, &pageCount);
    if (pages == nullptr) return fail();
  }
  // The extra entry keeps the allocation above zero bytes when there are no pages.
  u->pageHandle = static_cast<HANDLE*>(GlobalAlloc(GPTR, sizeof(HANDLE) * static_cast<std::size_t>(pageCount + 1)));
  if (u->pageHandle == nullptr) {
    if (pages != nullptr) GlobalFree(pages);
    return fail();
  }
  LONG result = 1;
  for (int i = 0; i < pageCount; ++i) {
    pages[i].dwFlags |= PSP_USECALLBACK;
    pages[i].hInstance = resource_get_hInstance();
    pages[i].pfnCallback = pageCallback;
    // Hands the table to the page, so its procedures can reach the settings and the UI data.
    pages[i].lParam = reinterpret_cast<LPARAM>(table);
    HPROPSHEETPAGE page = CreatePropertySheetPageW(&pages[i]);
    const LONG_PTR added =
        page != nullptr
            ? info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0)
            : 0;
    // Covers both a page that could not be created and one the host refused. The loop stops, but
    // the function still runs to its end and stores the table in UserData, so that DESTROY can
    // find and free it along with the pages counted so far.
    if (added == 0) {
      result = -1;
      break;
    }
    u->pageHandle[d->pageCount++] = reinterpret_cast<HANDLE>(added);
  }
  if (pages != nullptr) GlobalFree(pages);
  uiData_SetHelpFileName(u);
  u->doc = uiData_CreateDrvUiDoc(d->wndInfo, d->wndCount);
  // A missing document is an error only when there are windows to build it from.
  if (u->doc == nullptr && d->wndCount > 0) return fail();
  info->UserData = reinterpret_cast<ULONG_PTR>(table);
  info->Result = 0;
  return result;
}

}  // namespace

// Handles the reasons both sheets share. SET_RESULT answers 0, and the two callers take that 0 as
// their cue to save; any other answer goes back to the host as it is.
LONG CommonPropSheetProc(int kind, PROPSHEETUI_INFO* info, LPARAM param, void* header, LPFNPSPCALLBACKW pageCallback,
                         DmBuild build) {
  if (info == nullptr) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      if (header == nullptr) return -1;
      return local_SheetInit(kind, info, header, pageCallback, build);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(param);
      if (h == nullptr || header == nullptr) return -1;
      h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      h->hInst = resource_get_hInstance();
      h->IconID = PLUGIN_HEADER_ICON;
      h->pTitle = kind == PLUGIN_SHEET_DOCUMENT ? static_cast<DOCUMENTPROPERTYHEADER*>(header)->pszPrinterName
                                                : static_cast<DEVICEPROPERTYHEADER*>(header)->pszPrinterName;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: {
      auto* table = reinterpret_cast<LParamTbl*>(info->UserData);
      if (table != nullptr) {
        // Read before the table is destroyed, because the flag lives in the data being freed.
        const BOOL extra = plugin_UiData(table)->extraResource;
        destroyUiLParam(&table);
        if (extra) resource_unload();
        // Cleared so that another DESTROY finds nothing to free.
        info->UserData = 0;
      }
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: return 0;
    default: return -1;
  }
}

// Loads the common property sheet library just for this call. The sheet is modal, so the library
// can be released once the entry returns. A missing library or entry gives -1 and leaves result
// untouched.
LONG CallCompstui(HWND owner, PFNPROPSHEETUI callback, LPARAM param, DWORD* result) {
  HMODULE lib = LoadLibraryW(u"compstui.dll");
  if (lib == nullptr) return -1;
  auto entry = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(lib, "CommonPropertySheetUIW"));
  if (entry == nullptr) {
    FreeLibrary(lib);
    return -1;
  }
  const LONG r = entry(owner, callback, param, result);
  FreeLibrary(lib);
  return r;
}

namespace {

// How the document sheet's OK saves its non-devmode data.
struct SheetSave {
  int store;           // kStoreFile, kStoreDefault or kStoreUser
  DWORD savedFlag;     // DDM 0x01B7
  bool allAccess;      // the printer opened with every right
  bool openMayFail;    // the older user-default save goes on without the printer
  DWORD settingsFlag;  // of the per-user settings record
};

SheetSave local_OlderSave(bool userDefault) {
  // Saving the user default writes the printer's default store, which asks for full access, yet
  // goes on without the printer if that is refused. A document's settings go to a file with
  // default rights.
  if (userDefault) return {kStoreDefault, 0, true, true, 2};
  return {kStoreFile, 1, false, false, 2};
}

// The newer build asks what hosts the sheet: a sheet the check leaves alone
// (an application's) saves to a file, one of the system's print-preference
// titles per user, any other sheet printer-wide.
SheetSave local_NewerSave(LParamTbl* table, PluginUiData* d) {
  // The host check gets a window only if it still exists; otherwise it gets null and has the
  // printer name and sheet mode to go by.
  HWND window = table->parent != nullptr && IsWindow(table->parent) ? table->parent : nullptr;
  const int answer = uiHostWnd_Check(window, d->printerName, d->ui.sheetMode);
  if (answer == UIHOST_NOT_CHECKED) return {kStoreFile, 1, false, false, 2};
  if (answer == UIHOST_NO_MATCH) return {kStoreDefault, 0, true, false, kSettingsPrinterWide};
  return {kStoreUser, 1, false, false, 2};
}

}  // namespace

// Without info this is a sheetless request and param is the document header. With info it serves
// as the sheet's callback, and the saving below runs only for SET_RESULT.
LONG plugin_DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM param, DmBuild build) {
  if (info == nullptr) {
    if (param == 0) return -1;
    return SimpleDocumentProperties(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(param), build);
  }
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (header == nullptr) return -1;
  const LONG r = CommonPropSheetProc(PLUGIN_SHEET_DOCUMENT, info, param, header, DocPropSheetPageProc, build);
  if (r != 0 || info->Reason != PROPSHEETUI_REASON_SET_RESULT) return r;

  auto* table = reinterpret_cast<LParamTbl*>(info->UserData);
  const auto* set = reinterpret_cast<const SETRESULT_INFO*>(param);
  if (table == nullptr || set == nullptr || table->current == nullptr) return -1;
  PluginUiData* d = plugin_UiData(table);
  BYTE* devmode = table->current->devmode;
  // Cancel, or a mode that asks for no output, skips the saving and merely passes the result on.
  if (set->Result == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY)) != 0) {
    if (header->pdmOut == nullptr) return -1;
    std::memcpy(header->pdmOut, devmode, KVTDM_APP_SIZE);
    {
      // The printer must open with default rights and deliver its level 2 information; failing
      // that, the call ends before any store is touched. The data read here is not used further.
      PluginPrinter probe(d->printerName, 0);
      DWORD needed = 0;
      if (probe.handle == nullptr) return -1;
      GetPrinterW(probe.handle, 2, nullptr, 0, &needed);
      std::vector<BYTE> level2(needed > 0 ? needed : 1);
      if (needed == 0 || !GetPrinterW(probe.handle, 2, level2.data(), needed, &needed)) return -1;
    }
    const bool userDefault = (header->fMode & DM_USER_DEFAULT) != 0;
    // Where the sheet saves: the older build by DM_USER_DEFAULT, the newer by the window hosting the sheet.
    const SheetSave save = build == DmBuild::Newer ? local_NewerSave(table, d) : local_OlderSave(userDefault);
    WCHAR file[kDocPropFileUnits] = {};
    HANDLE opened = nullptr;
    if (save.store == kStoreFile) {
      // Only a name this package made is reused; any other gets a new file.
      if (!local_DocPropFile(devmode, file) && !MakeTempFileName(file, 2)) return -1;
    }
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Full rights are requested only for the printer-wide stores. A refusal ends the save unless
    // the older user-default case allows going on; then the non-devmode data is skipped and the
    // settings record is saved through the sheet's own handle.
    if (!OpenPrinterW(d->printerName, &opened, save.allAccess ? &all : nullptr)) {
      opened = nullptr;
      if (!save.openMayFail) return -1;
    }
    local_SetDocPropFile(devmode, save.store == kStoreFile ? file : u"");
    // FillUiLParam reads this flag the next time the devmode comes in and picks the store by it,
    // so it has to match where the data is saved below.
    cdm_PutNumber(kDdmDocPropSaved, devmode, KVTDM_FULL_SIZE, table->current->printerData, save.savedFlag);
    if (opened != nullptr) {
      uiNonDev_SaveNonDevDat(opened, d->ui.finfo, save.store == kStoreFile ? file : nullptr, save.store,
                             d->ui.faxAddressList, devmode + KVTDM_NONDEVDAT_OFFSET, table->current->extra,
                             table->current->extraSize);
      if (save.store == kStoreFile) RegFile_SetTmpFile(d->ui.finfo, nullptr, file, 2);
    }
    HANDLE owner = opened != nullptr ? opened : d->ui.printer;
    BYTE record[CURUSER_RECORD_BYTES] = {};
    if (GetCurrentUserSettingInfo(owner, d->ui.finfo, table->current->printerData, record))
      SaveCurrentUserSettingInfo(owner, d->ui.finfo, record, save.settingsFlag, build);
    if (opened != nullptr) ClosePrinter(opened);
    // Copied a second time because the file name and the saved flag were set after the first copy;
    // without this the caller would receive the devmode as it was before the save.
    std::memcpy(header->pdmOut, devmode, KVTDM_APP_SIZE);
  }
  info->Result = static_cast<ULONG_PTR>(set->Result);
  return 1;
}

// Stores the printer sheet's data unless the printer already holds a block with a later stamp, for
// instance one saved elsewhere while this sheet was open. The answer is TRUE in that case too;
// FALSE means there was no sheet data to work with.
BOOL ntif_updateDeviceProperty(LParamTbl* table, DmBuild build) {
  PluginUiData* d = plugin_UiData(table);
  if (d == nullptr || table->current == nullptr) return FALSE;
  HANDLE opened = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // If full rights are refused, the sheet's own handle is used instead, and only a handle opened
  // here is closed at the end.
  if (!OpenPrinterW(d->printerName, &opened, &all)) opened = nullptr;
  HANDLE printer = opened != nullptr ? opened : d->ui.printer;
  BYTE* sheetData = table->current->printerData;
  bool store = true;
  // The newer build dates the block by its own stamp setting.
  const WORD stampId = build == DmBuild::Newer ? kDdmPrinterDataStampNewer : kDdmPrinterDataStamp;
  DWORD size = 0;
  // A stored block of another size is not compared at all, and the sheet's data then replaces it.
  if (qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, nullptr, &size) && size == KVTDM_PRINTERDATA_SIZE) {
    std::vector<BYTE> stored(size);
    DWORD read = size;
    DWORD storedStamp = 0, sheetStamp = 0;
    // Both stamps must be readable for the stored block to win, and it must be strictly later:
    // stored 12 against 10 in the sheet keeps the stored block, 10 against 10 saves the sheet.
    if (qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, stored.data(), &read) &&
        read == KVTDM_PRINTERDATA_SIZE &&
        cdm_GetNumber(stampId, table->current->devmode, KVTDM_FULL_SIZE, stored.data(), &storedStamp) &&
        cdm_GetNumber(stampId, table->current->devmode, KVTDM_FULL_SIZE, sheetData, &sheetStamp) &&
        storedStamp > sheetStamp)
      store = false;
  }
  if (store) {
    BOOL changed = FALSE;
    // Gets the sheet's block for writing, so it runs before the block is saved; what it reports in
    // changed also selects the flag for the user's record below.
    ClearVRKSettingforPopup(printer, d->ui.finfo, sheetData, &changed, build);
    BYTE record[CURUSER_RECORD_BYTES] = {};
    if (GetCurrentUserSettingInfo(printer, d->ui.finfo, sheetData, record))
      SaveCurrentUserSettingInfo(printer, d->ui.finfo, record, changed ? 5 : 1, build);
    pd_SetPrinterData(printer, sheetData, d->ui.finfo, TRUE);
    if (build == DmBuild::Newer) ntif_updateDsDriverProperty(printer, sheetData);
  }
  if (opened != nullptr) ClosePrinter(opened);
  return TRUE;
}

LONG plugin_DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM param, DmBuild build) {
  if (info == nullptr) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (header == nullptr) return -1;
  const LONG r = CommonPropSheetProc(PLUGIN_SHEET_PRINTER, info, param, header, DocPropSheetPageProc, build);
  // A page or header request ends here with its own answer; only SET_RESULT with 0 goes on to
  // store.
  if (info->Reason != PROPSHEETUI_REASON_SET_RESULT || r != 0) return r;
  auto* table = reinterpret_cast<LParamTbl*>(info->UserData);
  const auto* set = reinterpret_cast<const SETRESULT_INFO*>(param);
  if (table == nullptr || set == nullptr) return -1;
  // Only OK stores; a cancelled sheet leaves the printer as it was.
  if (set->Result == CPSUI_OK && !ntif_updateDeviceProperty(table, build)) return -1;
  info->Result = static_cast<ULONG_PTR>(set->Result);
  return 1;
}

// Answers a devmode request without a sheet. Mode 0 or no output buffer is a size query. Otherwise
// it starts from the printer's devmode, merges a usable input and copies out the application form
// or just the public part: 1 on success, -1 on failure.
LONG SimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header, DmBuild build) {
  if (header == nullptr) return -1;
  header->cbOut = static_cast<DWORD>(KVTDM_APP_SIZE);
  if (header->fMode == 0 || header->pdmOut == nullptr) return PLUGIN_APP_DEVMODE_SIZE;
  if ((header->fMode & (DM_UPDATE | DM_COPY)) == 0) return -1;
  PluginDdd ddd(header->hPrinter);
  if (ddd.finfo == nullptr) return -1;
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  {
    DWORD n = static_cast<DWORD>(KVTDM_APP_SIZE);
    BOOL made = FALSE;
    PRINTER_INFO_2W* info = wNTc_MakeEnvironment(header->hPrinter, ddd.finfo, devmode.data(), &n, &made, build);
    if (info != nullptr) GlobalFree(info);
    // made decides, not the returned information, which is freed either way because nothing here
    // needs it.
    if (!made) return -1;
  }
  pd_GetPrinterData(header->hPrinter, printerData.data(), ddd.finfo, build);
  const DEVMODEW* input = header->pdmIn;
  if (input != nullptr && (header->fMode & DM_USER_DEFAULT) == 0 &&
      local_PassesCheck(ddd.finfo, input, kSizeCheck, build)) {
    if (cdm_ModifyDevmode(ddd.finfo, devmode.data(), KVTDM_APP_SIZE, reinterpret_cast<const BYTE*>(input),
                          KVTDM_SIZE_UNKNOWN, printerData.data(), header->hPrinter, CDM_MERGE_STRICT, build) == 0)
      return -1;
    if (build == DmBuild::Newer) local_CopyAppColorForWin8(input, devmode.data(), printerData.data());
  }
  // The full application form is the default; the tests below can only shorten it to the public
  // part.
  std::size_t out = KVTDM_APP_SIZE;
  DWORD shortForm = 0;
  // GlobalSize gives 0 for memory that is not a global block, so the size then tells nothing and
  // the shape of the input decides instead. When the short-form setting is on and the block is
  // known, only a block smaller than KVTDM_APP_SIZE gets the public part, whatever the input looks
  // like.
  const SIZE_T block = GlobalSize(reinterpret_cast<HGLOBAL>(header->pdmOut));
  if (cdm_GetNumber(kDdmShortDevmode, devmode.data(), KVTDM_FULL_SIZE, printerData.data(), &shortForm) &&
      shortForm != 0 && block != 0) {
    if (block < KVTDM_APP_SIZE) out = KVTDM_PUBLIC_SIZE;
  } else if (input != nullptr && local_PassesCheck(ddd.finfo, input, kSpecVersionCheck, build) &&
             local_PassesCheck(ddd.finfo, input, kSizeCheck, build) && input->dmDriverExtra == 0) {
    // The caller's own devmode has no private part, so it gets none back.
    out = KVTDM_PUBLIC_SIZE;
  }
  std::memcpy(header->pdmOut, devmode.data(), out);
  // The copied header still announces the driver's private bytes, which were not copied; a reader
  // trusting it would run past the buffer.
  if (out == KVTDM_PUBLIC_SIZE) header->pdmOut->dmDriverExtra = 0;
  {
    std::lock_guard lock(g_checkMutex);
    const bool locked = qzlib_IsCriticalSectionCreated(kRegistryLock);
    // This lock may not exist yet, so it is entered only if it was created, and the remembered
    // answer makes sure that leaving matches entering.
    if (locked) qzlib_EnterCriticalSection(kRegistryLock);
    if (!g_registryChecked) {
      // Set before the check runs, so there is a single attempt per process, on whichever printer
      // is asked about first.
      g_registryChecked = true;
      local_RegistryCheck(header->hPrinter, build);
    }
    if (locked) qzlib_LeaveCriticalSection(kRegistryLock);
  }
  plugin_DumpDevmodes(LOGOUT_CATEGORY_OUTPUT, input, KVTDM_SIZE_UNKNOWN, header->pdmOut, out, printerData.data());
  return 1;
}

LONG PsDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                          DWORD mode, PFNPROPSHEETUI documentSheets, DmBuild build) {
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof(DOCUMENTPROPERTYHEADER);
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = input;
  header.pdmOut = output;
  header.cbOut = 0;
  header.fMode = mode;
  if ((mode & DM_PROMPT) != 0) {
    DWORD result = 0;
    const LONG r = CallCompstui(owner, documentSheets, reinterpret_cast<LPARAM>(&header), &result);
    // A negative value is a failure to show the sheet; otherwise the sheet's own result is
    // returned, 0 when it was cancelled.
    return r < 0 ? r : static_cast<LONG>(result);
  }
  return SimpleDocumentProperties(&header, build);
}

LONG plugin_DocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input,
                               DWORD mode, PFNPROPSHEETUI documentSheets, DmBuild build) {
  if (mode == 0 || output == nullptr) return PLUGIN_APP_DEVMODE_SIZE;
  const LONG r = PsDocumentProperties(owner, printer, deviceName, output, input, mode, documentSheets, build);
  // Translates to the dialog values Windows callers expect: a positive result becomes 1 (IDOK), 0
  // becomes 2 (IDCANCEL), and errors stay negative.
  if (r > 0) return 1;
  if (r == 0) return 2;
  return r;
}

LONG plugin_AdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                       DEVMODEW* input, PFNPROPSHEETUI documentSheets, DmBuild build) {
  // Without an output buffer no sheet is shown and the size kept here turns into the answer 1.
  LONG r = PLUGIN_APP_DEVMODE_SIZE;
  if (output != nullptr)
    r = PsDocumentProperties(owner, printer, deviceName, output, input, DM_COPY | DM_PROMPT | DM_ADVANCED,
                             documentSheets, build);
  // Cancel and failure both become 0, so a caller cannot tell them apart.
  return r > 0 ? 1 : 0;
}

BOOL plugin_PrinterProperties(HWND owner, HANDLE printer, PFNPROPSHEETUI deviceSheets) {
  DWORD one = 1;
  WCHAR value[] = u"Permission";
  // Finds out whether the user may change the printer by writing a value to it; if the write is
  // refused, the sheet opens with DPS_NOPERMISSION. The write itself stays in the printer's data.
  const bool mayChange = SetPrinterDataW(printer, value, REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one) ==
                         ERROR_SUCCESS;
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof(DEVICEPROPERTYHEADER);
  header.Flags = mayChange ? 0 : DPS_NOPERMISSION;
  header.hPrinter = printer;
  header.pszPrinterName = nullptr;
  // Starts at 0 so that a sheet that could not be shown answers FALSE, as CallCompstui's return
  // value is not looked at.
  DWORD result = 0;
  CallCompstui(owner, deviceSheets, reinterpret_cast<LPARAM>(&header), &result);
  return result != 0 ? TRUE : FALSE;
}
