#include "ui-pages/jobacct/vrk_tool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_password.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/window/jobowner.h"
#include "ui-framework/common/uicom_text.h"

namespace {

constexpr UINT kUserSingle[] = {9235, 9220, 9221, 0};
constexpr UINT kUserDouble[] = {9222, 0};
constexpr UINT kCodeSingle[] = {9235, 9220, 0};
constexpr UINT kCodeDouble[] = {9233, 0};
constexpr UINT kAllowedText = 9266;
constexpr DWORD kPasswordEncoded = 0x40000000;

// A resource string in the system's 8-bit code page; false when missing.
bool local_String8(HINSTANCE module, UINT id, std::string* out) {
  std::u16string wide;
  if (!uiCom_LoadString(module, id, &wide)) return false;
  out->clear();
  if (wide.empty()) return true;
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
  if (n <= 0) return false;
  out->resize(static_cast<std::size_t>(n));
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), out->data(), n, nullptr, nullptr);
  return true;
}

// Hexadecimal values of a comma list ("30, 39" or "0x30,0x39"); false on a token that is none.
bool local_HexValues(const std::u16string& text, std::vector<unsigned>* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != u',') ++j;
    std::size_t end = j;
    while (end > i && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    std::size_t k = i;
    if (end - k > 2 && text[k] == u'0' && (text[k + 1] == u'x' || text[k + 1] == u'X')) k += 2;
    if (k == end || end - k > 4) return false;
    unsigned v = 0;
    for (; k < end; ++k) {
      const char16_t c = text[k];
      const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                             : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
    }
    out->push_back(v);
    i = j + 1;
  }
  return true;
}

bool local_Description(HINSTANCE module, const VrkToolItem& item, std::string* out) {
  std::string allowed, single, dbl, caption, description;
  if (!local_String8(module, kAllowedText, &allowed) || !vrk_MakeRangeList(module, item.single, false, &single) ||
      !vrk_MakeRangeList(module, item.dbl, true, &dbl) || !local_String8(module, item.captionId, &caption) ||
      !local_String8(module, item.descriptionId, &description))
    return false;
  allowed += single;
  if (!single.empty() && !dbl.empty()) allowed += ",";
  allowed += dbl;
  *out = allowed;
  out->push_back('\0');
  *out += caption;
  out->push_back('\0');
  *out += description;
  out->push_back('\0');
  out->push_back('\0');
  return true;
}

bool local_StoreText(WORD id, BYTE* devmode, BYTE* printerData, const std::u16string& text) {
  const WCHAR* p = text.c_str();
  return ddm_SetValue(id, devmode, printerData, 6, static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), &p) ==
         DDM_OK;
}

}  // namespace

const VrkToolItem kVrkToolItems[VRK_TOOL_ITEMS] = {
    {0x1436, 9263, 9267, 9270, kUserSingle, kUserDouble, 32},
    {0x1438, 9264, 9268, 9271, kCodeSingle, kCodeDouble, 32},
    {0x1437, 9265, 9269, 9272, kCodeSingle, kCodeDouble, 12},
};

bool vrk_MakeRangeList(HINSTANCE module, const UINT* ids, bool doubleByte, std::string* out) {
  if (out == nullptr) return false;
  out->clear();
  std::vector<unsigned> values;
  for (const UINT* id = ids; id != nullptr && *id != 0; ++id) {
    std::u16string text;
    if (!uiCom_LoadString(module, *id, &text) || !local_HexValues(text, &values)) return false;
  }
  if (doubleByte) {
    std::vector<unsigned> codes;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) codes.push_back((values[i] & 0xFF) << 8 | (values[i + 1] & 0xFF));
    values.swap(codes);
  }
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    const unsigned low = values[i], high = values[i + 1];
    if (high < low) continue;
    char pair[24];
    if (low == high)
      std::snprintf(pair, sizeof pair, doubleByte ? "%04X" : "%02X", low);
    else
      std::snprintf(pair, sizeof pair, doubleByte ? "%04X-%04X" : "%02X-%02X", low, high);
    if (!out->empty()) out->push_back(',');
    *out += pair;
  }
  return true;
}

bool vrk_ParseToolOutput(const char* output, std::size_t bytes, std::u16string values[VRK_TOOL_ITEMS]) {
  if (output == nullptr || values == nullptr) return false;
  std::u16string found[VRK_TOOL_ITEMS];
  std::size_t at = 0;
  for (int k = 0; k < VRK_TOOL_ITEMS; ++k) {
    const void* zero = at < bytes ? std::memchr(output + at, 0, bytes - at) : nullptr;
    if (zero == nullptr) return false;  // no terminator inside the buffer
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(zero) - output);
    const char* equals = static_cast<const char*>(std::memchr(output + at, '=', end - at));
    if (equals == nullptr) return false;
    const char* value = equals + 1;
    const std::size_t length = static_cast<std::size_t>(output + end - value);
    const VrkToolItem& item = kVrkToolItems[k];
    // The field's limit counts the bytes of the 8-bit text: a double-byte character takes two.
    if (length > item.maxChars) return false;
    std::u16string wide;
    if (length != 0) {
      const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, value, static_cast<int>(length), nullptr, 0);
      if (n <= 0) return false;
      wide.resize(static_cast<std::size_t>(n));
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, value, static_cast<int>(length), wide.data(), n);
      if (wide.find(u'\0') != std::u16string::npos) return false;
      if (uiIsStr(wide.c_str(), item.single, item.dbl, nullptr, nullptr, 0x0202, 0) != 1) return false;
    }
    found[k] = wide;
    at = end + 1;
  }
  for (int k = 0; k < VRK_TOOL_ITEMS; ++k) values[k] = found[k];
  return true;
}

BOOL local_CallAltVRK(HWND owner, BYTE* devmode, BYTE* printerData, Finfo* finfo) {
  if (devmode == nullptr || printerData == nullptr || finfo == nullptr) return FALSE;
  const bool started = SUCCEEDED(CoInitialize(nullptr));
  BOOL ok = FALSE;
  IDrvJobOwnerTool* tool = nullptr;
  HINSTANCE module = resource_get_hInstance();
  if (SUCCEEDED(CoCreateInstance(CLSID_CJobOwnerTool, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                 IID_IDrvJobOwnerTool, reinterpret_cast<void**>(&tool))) &&
      tool != nullptr) {
    std::string names;
    bool ready = true;
    for (const VrkToolItem& item : kVrkToolItems) {
      std::string name, description;
      if (!local_String8(module, item.nameId, &name) || name.empty() || !local_Description(module, item, &description) ||
          FAILED(tool->DefineInputItem(name.c_str(), description.c_str()))) {
        ready = false;
        break;
      }
      names += name;
      names.push_back('\0');
    }
    names.push_back('\0');
    std::vector<char> output(VRK_TOOL_OUTPUT_BYTES, 0);
    std::u16string values[VRK_TOOL_ITEMS];
    if (ready && SUCCEEDED(tool->ShowInput(owner, names.c_str(), output.data(), VRK_TOOL_OUTPUT_BYTES)) &&
        vrk_ParseToolOutput(output.data(), output.size(), values)) {
      if (!values[2].empty() && qzLib_CheckCapability_Indirect(finfo->main, kPasswordEncoded)) {
        WCHAR* encoded = nullptr;
        if (qzlib_EncodeOrDecodeData(QZLIB_ENCODE, values[2].c_str(), &encoded) && encoded != nullptr) {
          values[2] = encoded;
          GlobalFree(encoded);
        } else {
          ready = false;
        }
      }
      // All three or none: stored into copies first.
      std::vector<BYTE> dm(devmode, devmode + KVTDM_FULL_SIZE);
      std::vector<BYTE> pd(printerData, printerData + KVTDM_PRINTERDATA_SIZE);
      if (ready) {
        bool stored = true;
        for (int k = 0; k < VRK_TOOL_ITEMS && stored; ++k)
          stored = local_StoreText(kVrkToolItems[k].ddmId, dm.data(), pd.data(), values[k]);
        if (stored) {
          std::memcpy(devmode, dm.data(), dm.size());
          std::memcpy(printerData, pd.data(), pd.size());
          ok = TRUE;
        }
      }
    }
    tool->Release();
  }
  if (started) CoUninitialize();
  return ok;
}

BOOL local_PrintSettingForAltVRK(BYTE* devmode, BYTE* printerData, WORD switchId) {
  if (devmode == nullptr || printerData == nullptr) return FALSE;
  return cdm_PutNumber(switchId, devmode, KVTDM_FULL_SIZE, printerData, 1) == 1 &&
                 cdm_PutNumber(0x143F, devmode, KVTDM_FULL_SIZE, printerData, 0) == 1
             ? TRUE
             : FALSE;
}
