#include "ui-pages/printer/prn_initsel.h"

#include <vector>

#include "core/common/qzlib_password.h"
#include "core/common/qzlib_system.h"
#include "platform/base/memory.h"
#include "platform/system/timeutil.h"
#include "ui-framework/common/uicom_text.h"

namespace {

struct OwnerRow {
  bool configA;
  DWORD mode;
  WORD id;
};
constexpr OwnerRow SelectInfoUserID[] = {
    {true, 0, PRNINIT_COMPUTED_NAME}, {true, 7, 0x1401}, {false, 0, PRNINIT_COMPUTED_NAME}, {false, 7, 0x141E}};

struct ChangeRow {
  int control;
  WORD a, b;
};
constexpr ChangeRow SelectInfoChangeDdmIdTable[] = {
    {3521, 0x142C, 0x142D}, {3524, 0x142C, 0x142D}, {1061, 0x1407, 0x143A}, {3523, 0x142E, 0x142F},
    {3531, 0x143B, 0x143C}, {3532, 0x143D, 0x143E}, {3525, 0x1430, 0x1431}, {3526, 0x1432, 0x1433},
    {3527, 0x1434, 0x1435},
};

constexpr UINT kNameSingle[] = {9279, 0};
constexpr UINT kNameDouble[] = {9280, 0};

bool local_NameChars(const std::u16string& s) {
  return !s.empty() && uiIsStr(s.c_str(), kNameSingle, kNameDouble, nullptr, nullptr, 0x0302, 0) == 1;
}

}  // namespace

WORD prninit_OwnerNameId(bool configA, DWORD mode) {
  for (const OwnerRow& r : SelectInfoUserID)
    if (r.configA == configA && r.mode == mode) return r.id;
  return PRNINIT_NOTHING;
}

WORD prninit_OwnerPasswordId(bool configA, DWORD mode, bool encodedModel, bool passwordCapability, bool* secret) {
  if (secret != nullptr) *secret = false;
  if ((mode != 0 && mode != 7) || (mode == 0 && !passwordCapability)) return PRNINIT_NOTHING;
  if (encodedModel) {
    if (secret != nullptr) *secret = true;
    return configA ? 0x1428 : 0x1429;
  }
  return configA ? 0x1420 : 0x141C;
}

WORD prninit_ChangeDdmId(int control, bool configA) {
  for (const ChangeRow& r : SelectInfoChangeDdmIdTable)
    if (r.control == control) return configA ? r.a : r.b;
  return 0;
}

std::u16string local_DspMakeJOAUOwnerName(bool accountingModel, int byteLimit) {
  WCHAR buffer[260] = {};
  DWORD size = 260;
  std::u16string user = qzLib_GetUserName(buffer, &size) ? std::u16string(buffer) : std::u16string();
  if (!local_NameChars(user)) user = u"UnknownUser";
  std::u16string name = user;
  if (!accountingModel) {
    WCHAR host[260] = {};
    DWORD hostSize = 260;
    std::u16string computer = GetComputerNameW(host, &hostSize) ? std::u16string(host) : std::u16string();
    if (!local_NameChars(computer)) computer = u"UnknownHost";
    name = user + u"\\" + computer;
  }
  std::vector<WCHAR> cut(name.begin(), name.end());
  cut.push_back(0);
  BOOL wasCut = FALSE;
  if (byteLimit >= 0) uiCom_CutString(byteLimit, cut.data(), &wasCut);
  return cut.data();
}

bool local_IsChargeIDPassRange(bool askAtPrint, const std::u16string& billingUserId, DWORD policy,
                               const std::u16string& storedPassword, DWORD minimum) {
  if (askAtPrint || billingUserId.empty() || policy == 0) return true;
  std::u16string clear;
  if (!storedPassword.empty()) {
    WCHAR* decoded = nullptr;
    if (qzlib_EncodeOrDecodeData(QZLIB_DECODE, storedPassword.c_str(), &decoded) && decoded != nullptr) {
      clear = decoded;
      GlobalFree(decoded);
    } else {
      clear = storedPassword;
    }
  }
  const int bytes = clear.empty() ? 0 : uiCom_GetStringLength(clear.c_str());
  return bytes >= static_cast<int>(minimum);
}
