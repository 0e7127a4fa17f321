#include "ui-pages/devconfig/adc_ctl.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/settings/iobinlib_config.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/window/commdlg.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-pages/devconfig/adc_display.h"
#include "ui-pages/devconfig/adc_stub.h"

namespace {

constexpr WORD kCategoryQuery = 22, kCategoryTrayIndex = 23, kCategoryTray = 5, kCategoryPaper = 10,
               kCategoryPaperType = 19;
constexpr WORD kDllLibrary = 6, kDllConfig1 = 7, kDllConfig2 = 8;
constexpr WORD kInfoSelectText = 37;
constexpr UINT kIdsLanguage = 5146;
constexpr DWORD kCapabilityCommunity = 0xFFFF0031;  // bit 49
constexpr DWORD kCapabilityFeedSide = 0x80000000;   // bit 31 of item 26
constexpr WORD kDdmModelName = 0x0103, kDdmDeviceName = 0x0001;

std::string ansi(const WCHAR* text) {
  if (text == nullptr) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

std::u16string wide(const char* text) {
  if (text == nullptr) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

// The configuration record: the names the library is opened with.
struct ConfigFiles {
  std::string port, model, device, library, config1, config2, selectText;
};

bool dllName(DddFile* main, WORD kind, std::u16string* name) {
  WCHAR* text = nullptr;
  if (ddd_GetDLLName(main, kind, &text) != DDD_OK || text == nullptr) return false;
  *name = text;
  dddFreeBlock(text);
  // A name from the device description stays a file of the driver directory.
  return !name->empty() && dddIsPlainFileName(name->c_str());
}

bool local_GetConfigFiles(Finfo* ddd, const WCHAR* port, const WCHAR* model, const WCHAR* device, ConfigFiles* out) {
  if (ddd == nullptr || ddd->main == nullptr) return false;
  std::u16string library, config1, config2;
  if (!dllName(ddd->main, kDllLibrary, &library) || !dllName(ddd->main, kDllConfig1, &config1) ||
      !dllName(ddd->main, kDllConfig2, &config2))
    return false;
  WCHAR directory[MAX_PATH] = {};
  if (!qzlib_GetDriverDirectory(directory, sizeof directory)) return false;
  std::u16string path = directory;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  path += library;
  out->port = ansi(port);
  out->model = ansi(model);
  out->device = ansi(device);
  out->library = ansi(path.c_str());
  out->config1 = ansi(config1.c_str());
  out->config2 = ansi(config2.c_str());
  WCHAR* select = nullptr;
  if (ddd_GetPrinterInfo_orderedString(ddd->main, kInfoSelectText, 0, &select) == DDD_OK && select != nullptr) {
    out->selectText = ansi(select);
    dddFreeBlock(select);
  }
  return out->library.size() <= QZZADC_PATH_BYTES;
}

std::u16string community(const BYTE* printerData) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (printerData == nullptr || ddm_GetValue(ADC_DDM_COMMUNITY, nullptr, printerData, &type, &size, &value) != 0 ||
      value == 0)
    return {};
  std::u16string s;
  const auto* p = reinterpret_cast<const WCHAR*>(value);
  for (DWORD i = 0; i < size / 2 && p[i] != 0; ++i) s.push_back(p[i]);
  return s;
}

HANDLE local_ADC_GetHandle(HWND window, Finfo* ddd, const ConfigFiles& cfg, DWORD mode, const WCHAR* tryAddress,
                           const BYTE* printerData) {
  if (!QZZADC_StubInit(cfg.library.c_str())) return nullptr;
  HANDLE device = QZZADC_OpenDevice(cfg.config1.c_str(), cfg.config2.c_str(), 0);
  if (device == nullptr) return nullptr;
  std::u16string language;
  if (!uiCom_LoadString(resource_get_hInstance(), kIdsLanguage, &language)) language.clear();
  if (language.size() > 4) language.resize(4);
  const std::string modeText = std::to_string(mode);
  bool ok = QZZADC_SetAttribute(device, "_QZZADC_LangId", ansi(language.c_str()).c_str()) == 0 &&
            QZZADC_SetAttribute(device, "_QZZADC_Mode", modeText.c_str()) == 0;
  if (ok && mode == ADC_MODE_ADDRESS && tryAddress != nullptr && tryAddress[0] != 0)
    ok = QZZADC_SetAttribute(device, "_QZZADC_EWSTryAddress", ansi(tryAddress).c_str()) == 0;
  if (ok && qzLib_CheckCapability_Indirect(ddd->main, kCapabilityCommunity)) {
    ok = printerData != nullptr &&
         QZZADC_SetAttribute(device, "_QZZADC_CommunityName", ansi(community(printerData).c_str()).c_str()) == 0;
  }
  if (ok) ok = QZZADC_SelectDevice(device, window, cfg.port.c_str(), cfg.model.c_str(), cfg.selectText.c_str()) == 0;
  if (!ok) {
    QZZADC_CloseDevice(device);
    return nullptr;
  }
  return device;
}

// The device read through the stubs.
bool deviceNumber(void* context, WORD type, const std::u16string& name, int index, DWORD* value) {
  HANDLE device = context;
  const std::string n = ansi(name.c_str());
  if (type == ADC_TYPE_FLAG) {
    BOOL b = FALSE;
    if (QZZADC_GetValueBoolean(device, n.c_str(), index, &b) > 0) return false;
    *value = b ? 1 : 0;
    return true;
  }
  if (type == ADC_TYPE_LONG) {
    LONG l = 0;
    if (QZZADC_GetValueInteger(device, n.c_str(), index, &l) > 0) return false;
    *value = static_cast<DWORD>(l);
    return true;
  }
  if (type == ADC_TYPE_DWORD) return QZZADC_GetValueUInteger(device, n.c_str(), index, value) <= 0;
  return false;
}

bool deviceText(void* context, const std::u16string& name, int index, std::u16string* value) {
  char text[ADC_TEXT_BYTES] = {};
  if (QZZADC_GetValueString(context, ansi(name.c_str()).c_str(), index, text, sizeof text) != 0) return false;
  text[sizeof text - 1] = 0;
  *value = wide(text);
  return text[0] == 0 || !value->empty();
}

DWORD slotNumber(const DddSlotValue& v) {
  DWORD n = 0;
  const WORD size = v.size < 4 ? v.size : 4;
  if (v.type != ADC_TYPE_STRING) std::memcpy(&n, v.slot.bytes, size);
  return n;
}

std::u16string nameText(const DddName& name) {
  std::u16string s;
  for (WORD i = 0; name.text != nullptr && i < name.size / 2 && name.text[i] != 0; ++i) s.push_back(name.text[i]);
  return s;
}

// A condition of the tray-index tables over the job's settings: equal (1) or not equal (2).
bool conditionHolds(const DddCondition& c, const BYTE* devmode, const BYTE* printerData) {
  DWORD current = 0, wanted = 0;
  if (c.value.count == 0 || c.value.data == nullptr || c.value.size == 0) return false;
  std::memcpy(&wanted, c.value.data, c.value.size < 4 ? c.value.size : 4);
  if (cdm_GetNumber(c.setting, devmode, devmode ? KVTDM_FULL_SIZE : 0, printerData, &current) != 1) return false;
  if (c.compare == 1) return current == wanted;
  if (c.compare == 2) return current != wanted;
  return false;
}

// The model's bin for a tray index: the first tray-index table whose conditions hold.
WORD binOfTrayIndex(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, DWORD trayIndex) {
  const WORD count = ddd_GetNumOfData(ddd->main, kCategoryTrayIndex);
  for (WORD i = 1; i <= count; ++i) {
    void* raw = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, ddd->main, ddd->companion, kCategoryTrayIndex, i, &raw) != DDD_OK ||
        raw == nullptr)
      continue;
    auto* table = static_cast<DddTrayIndex*>(raw);
    bool holds = true;
    for (WORD k = 0; k < table->conditions.count && holds; ++k)
      holds = conditionHolds(table->conditions.items[k], devmode, printerData);
    WORD bin = 0;
    for (WORD k = 0; holds && k < table->trays.count && bin == 0; ++k)
      if (table->trays.items[k].b == trayIndex) bin = table->trays.items[k].a;
    ddd_Free(&raw, kCategoryTrayIndex);
    if (holds) return bin;
  }
  return 0;
}

bool binPapers(Finfo* ddd, WORD bin, std::vector<AdcPaperSize>* papers, AdcBinRange* range) {
  void* raw = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, ddd->main, ddd->companion, kCategoryTray, bin, 0, &raw) != DDD_OK ||
      raw == nullptr)
    return false;
  auto* tray = static_cast<DddTray*>(raw);
  *range =
      AdcBinRange{tray->lower.x != 0 || tray->upper.x != 0, tray->lower.x, tray->lower.y, tray->upper.x, tray->upper.y};
  std::vector<WORD> ids;
  for (WORD k = 0; k < tray->papers.count; ++k) ids.push_back(tray->papers.items[k].value);
  ddd_Free(&raw, kCategoryTray);
  for (WORD id : ids) {
    if (adc_IsUserPaper(id)) continue;
    void* p = nullptr;
    if (ddd_GetDataByIDX(DDD_READ_ALL, ddd->main, ddd->companion, kCategoryPaper, id, 0, &p) != DDD_OK || p == nullptr)
      continue;
    auto* paper = static_cast<DddPaper*>(p);
    papers->push_back({id, paper->paperLower.x, paper->paperLower.y});
    ddd_Free(&p, kCategoryPaper);
  }
  return true;
}

WORD paperTypeOf(Finfo* ddd, const std::u16string& media) {
  if (media.empty()) return 0;
  const WORD count = ddd_GetNumOfData(ddd->main, kCategoryPaperType);
  for (WORD i = 1; i <= count; ++i) {
    void* raw = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, ddd->main, ddd->companion, kCategoryPaperType, i, &raw) != DDD_OK ||
        raw == nullptr)
      continue;
    auto* type = static_cast<DddPaperType*>(raw);
    const bool same = nameText(type->name) == media;
    const WORD id = type->hdr.id;
    ddd_Free(&raw, kCategoryPaperType);
    if (same) return id;
  }
  return 0;
}

// The device's tray status records; false when any read fails or the count is out of bounds.
bool local_GetInputBinStatus(HANDLE device, std::vector<AdcTrayStatus>* trays) {
  DWORD n = 0;
  if (!deviceNumber(device, ADC_TYPE_LONG, u"NumberOfInputTray", 0, &n) || n > ADC_MAX_TRAYS) return false;
  for (DWORD i = 0; i < n; ++i) {
    AdcTrayStatus s{};
    DWORD feed = 0, cross = 0;
    const int at = static_cast<int>(i);
    if (!deviceNumber(device, ADC_TYPE_LONG, u"InputTrayIndex", at, &s.index) ||
        !deviceNumber(device, ADC_TYPE_LONG, u"InputTrayMediaDirection", at, &s.direction) ||
        !deviceNumber(device, ADC_TYPE_LONG, u"InputTrayMediaDimFeedDirChosen", at, &feed) ||
        !deviceNumber(device, ADC_TYPE_LONG, u"InputTrayMediaDimXFeedDirChosen", at, &cross) ||
        !deviceText(device, u"InputTrayMediaType", at, &s.mediaType))
      return false;
    s.feed = static_cast<LONG>(feed);
    s.cross = static_cast<LONG>(cross);
    trays->push_back(s);
  }
  return true;
}

AdcItem* copyItems(const std::vector<AdcItem>& items) {
  auto* block = static_cast<AdcItem*>(GlobalAlloc(GPTR, (items.size() + 1) * sizeof(AdcItem)));
  if (block != nullptr && !items.empty()) std::memcpy(block, items.data(), items.size() * sizeof(AdcItem));
  return block;
}

void freeItems(std::vector<AdcItem>* items) {
  for (AdcItem& i : *items) adc_FreeItemValue(&i);
  items->clear();
}

}  // namespace

bool adc_ModelQueries(Finfo* ddd, std::vector<AdcQuery>* queries) {
  if (ddd == nullptr || ddd->main == nullptr || queries == nullptr) return false;
  const WORD count = ddd_GetNumOfData(ddd->main, kCategoryQuery);
  for (WORD i = 1; i <= count; ++i) {
    void* raw = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, ddd->main, ddd->companion, kCategoryQuery, i, &raw) != DDD_OK ||
        raw == nullptr)
      continue;
    auto* r = static_cast<DddAdcQuery*>(raw);
    WORD flags = 0;
    if (ddd_GetAdditionalFlag(r, &flags) == DDD_OK) {
      AdcQuery q;
      q.ddmId = r->field1;
      q.kind = r->field2;
      q.valueType = r->typeA;
      q.valueSize = r->sizeA;
      q.itemKind = r->typeB;
      q.flags = flags;
      q.index = (flags & ADC_FLAG_INDEXED) ? r->field3 : 0;
      for (WORD k = 0; k < r->strings.count && k < ADC_MAX_STRINGS + 1; ++k)
        q.strings.push_back(nameText(r->strings.items[k].text));
      // The conversion table: pairs of a device value and the setting value it gives.
      for (WORD k = 0; k + 1 < r->values.count && q.table.size() <= ADC_MAX_TABLE; k += 2)
        q.table.push_back(
            {slotNumber(r->values.items[k]), r->values.items[k + 1].type, slotNumber(r->values.items[k + 1])});
      queries->push_back(std::move(q));
    }
    ddd_Free(&raw, kCategoryQuery);
  }
  return true;
}

bool adc_TrayItems(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, const std::vector<AdcTrayStatus>& trays,
                   const std::vector<AdcPaperSize>& userSizes, std::vector<AdcItem>* items) {
  if (ddd == nullptr || ddd->main == nullptr || items == nullptr) return false;
  const bool signBit = qzLib_CheckCapability_Indirect(ddd->main, kCapabilityFeedSide) != FALSE;
  for (const AdcTrayStatus& t : trays) {
    const WORD bin = binOfTrayIndex(ddd, devmode, printerData, t.index);
    WORD ids[IOBIN_CONFIG_MEMBERS] = {};
    if (bin == 0 || !ioBinLib_GetInputBinConfig(bin, ids)) continue;  // a tray the driver cannot map
    std::vector<AdcPaperSize> papers;
    AdcBinRange range{};
    if (!binPapers(ddd, bin, &papers, &range)) continue;
    WORD shortSide = 0, longSide = 0;
    const WORD paper = adc_SearchPaperSizeId(t.feed, t.cross, papers, userSizes, range, &shortSide, &longSide);
    // Members: paper size, orientation, paper type, width, length.
    items->push_back({ids[0], ADC_TYPE_WORD, 2, paper});
    items->push_back({ids[3], ADC_TYPE_WORD, 2, shortSide});
    items->push_back({ids[4], ADC_TYPE_WORD, 2, longSide});
    items->push_back({ids[1], ADC_TYPE_WORD, 2, adc_TrayOrientation(t.direction, t.feed, t.cross, signBit)});
    const WORD type = paperTypeOf(ddd, t.mediaType);
    if (type != 0) {
      items->push_back({ids[2], ADC_TYPE_WORD, 2, type});
      const WORD nameId = uiAdcDsp_GetPaperTypeNameFuncId(type);
      AdcItem name{};
      if (nameId != 0 && !t.mediaType.empty() && adc_MakeTextItem(nameId, t.mediaType, &name)) items->push_back(name);
    }
  }
  return true;
}

BOOL AdcCtl_GetInfo(HWND dialog, Finfo* ddd, const WCHAR* portName, const WCHAR* modelName, const WCHAR* deviceName,
                    int userSizeCount, const WORD* userSizes, const BYTE* printerData, AdcInfo** out) {
  if (out == nullptr) return FALSE;
  *out = nullptr;
  ConfigFiles cfg;
  if (!local_GetConfigFiles(ddd, portName, modelName, deviceName, &cfg)) return FALSE;
  HANDLE device = local_ADC_GetHandle(dialog, ddd, cfg, ADC_MODE_FULL, nullptr, printerData);
  if (device == nullptr) return FALSE;
  std::vector<AdcItem> single, listA, listB, listC;
  auto fail = [&] {
    freeItems(&single);
    freeItems(&listA);
    freeItems(&listB);
    freeItems(&listC);
    QZZADC_CloseDevice(device);
    return FALSE;
  };
  std::u16string address;
  AdcItem item{};
  if (!deviceText(device, u"_QZZADC_NetworkAddress", 0, &address) || !adc_MakeTextItem(ADC_DDM_ADDRESS, address, &item))
    return fail();
  single.push_back(item);
  std::vector<AdcQuery> queries;
  if (!adc_ModelQueries(ddd, &queries)) return fail();
  const AdcReader reader{deviceNumber, deviceText, device};
  for (const AdcQuery& q : queries) {
    if (adc_ReadQuery(q, reader, &item) != AdcQueryResult::Item) continue;
    (q.kind == ADC_KIND_LIST_A ? listA : listC).push_back(item);
  }
  std::vector<AdcTrayStatus> trays;
  std::vector<AdcPaperSize> sizes;
  for (int i = 0; userSizes != nullptr && i < userSizeCount && i < ADC_USER_SIZES; ++i)
    sizes.push_back({uiAdcDsp_UserSizeRow(i).paperId, userSizes[3 * i], userSizes[3 * i + 1]});
  if (!local_GetInputBinStatus(device, &trays) || !adc_TrayItems(ddd, nullptr, printerData, trays, sizes, &listB))
    return fail();
  if (qzLib_CheckCapability_Indirect(ddd->main, kCapabilityCommunity)) {
    std::u16string name;
    if (!deviceText(device, u"_QZZADC_CommunityName", 0, &name) || !adc_MakeTextItem(ADC_DDM_COMMUNITY, name, &item))
      return fail();
    single.push_back(item);
  }
  if (listA.size() > 0xFFFF || listB.size() > 0xFFFF || listC.size() > 0xFFFF) return fail();
  auto* info = static_cast<AdcInfo*>(GlobalAlloc(GPTR, sizeof(AdcInfo)));
  AdcItem* a = copyItems(listA);
  AdcItem* b = copyItems(listB);
  AdcItem* c = copyItems(listC);
  AdcItem* first = copyItems({single[0]});
  AdcItem* second = single.size() > 1 ? copyItems({single[1]}) : nullptr;
  if (info == nullptr || a == nullptr || b == nullptr || c == nullptr || first == nullptr ||
      (single.size() > 1 && second == nullptr)) {
    for (void* p : {static_cast<void*>(info), static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                    static_cast<void*>(first), static_cast<void*>(second)})
      if (p != nullptr) GlobalFree(p);
    return fail();
  }
  *info = AdcInfo{first,
                  second,
                  static_cast<WORD>(listA.size()),
                  a,
                  static_cast<WORD>(listB.size()),
                  b,
                  static_cast<WORD>(listC.size()),
                  c};
  QZZADC_CloseDevice(device);
  *out = info;
  return TRUE;
}

BOOL AdcCtl_DelInfo(AdcInfo* info) {
  if (info == nullptr) return FALSE;
  // Every string goes, in every list (list A and C items can hold texts too).
  auto drop = [](AdcItem* items, WORD count) {
    for (WORD i = 0; items != nullptr && i < count; ++i) adc_FreeItemValue(&items[i]);
    if (items != nullptr) GlobalFree(items);
  };
  drop(info->address, info->address ? 1 : 0);
  drop(info->community, info->community ? 1 : 0);
  drop(info->listA, info->countA);
  drop(info->listB, info->countB);
  drop(info->listC, info->countC);
  GlobalFree(info);
  return TRUE;
}

BOOL AdcCtl_GetDeviceIPAddress(HWND dialog, Finfo* ddd, const WCHAR* portName, const WCHAR* modelName,
                               const WCHAR* deviceName, const WCHAR* tryAddress, WCHAR* address) {
  if (tryAddress == nullptr || address == nullptr) return FALSE;
  address[0] = 0;
  ConfigFiles cfg;
  if (!local_GetConfigFiles(ddd, portName, modelName, deviceName, &cfg)) return FALSE;
  HANDLE device = local_ADC_GetHandle(dialog, ddd, cfg, ADC_MODE_ADDRESS, tryAddress, nullptr);
  if (device == nullptr) return FALSE;
  std::u16string text;
  const bool ok = deviceText(device, u"_QZZADC_NetworkAddress", 0, &text) && text.size() < ADC_ADDRESS_UNITS;
  if (ok) std::memcpy(address, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  QZZADC_CloseDevice(device);
  return ok ? TRUE : FALSE;
}

BOOL uiAdcDsp_DispEWSWindow(HWND dialog, Finfo* ddd, const WCHAR* portName, const BYTE* devmode,
                            const BYTE* printerData) {
  auto text = [&](WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    std::u16string s;
    if (ddm_GetValue(id, devmode, printerData, &type, &size, &value) != 0 || value == 0) return s;
    const auto* p = reinterpret_cast<const WCHAR*>(value);
    for (DWORD i = 0; i < size / 2 && p[i] != 0; ++i) s.push_back(p[i]);
    return s;
  };
  const std::u16string stored = text(ADC_DDM_ADDRESS), model = text(kDdmModelName), device = text(kDdmDeviceName);
  WCHAR address[ADC_ADDRESS_UNITS] = {};
  if (!AdcCtl_GetDeviceIPAddress(dialog, ddd, portName, model.c_str(), device.c_str(), stored.c_str(), address))
    return FALSE;
  // Only a host or an IP literal: anything else could open another page or program.
  if (!uiAdcDsp_IsHostOrAddress(address)) return FALSE;
  const std::u16string url = u"http://" + std::u16string(address) + u"/";
  HINSTANCE r = ShellExecuteW(dialog, u"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32 ? TRUE : FALSE;
}
