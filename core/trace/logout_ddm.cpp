// The trace log's settings dumps: one private setting, and the public,
// private and extra settings between dashed lines. Secrets are masked.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/settings/ddm_value.h"
#include "core/trace/logout_internal.h"
#include "core/trace/logout_trace.h"
#include "platform/base/unicode.h"

namespace {

// Password, PIN and mailbox-code settings, plain and encoded, and the
// job-accounting account IDs.
constexpr WORD kSecretIds[] = {
    0x01B4,  // mailbox password
    0x0742,  // mailbox password, encoded
    0x140A,  // secure-print password
    0x141C,  // job-owner password (configuration B)
    0x1420,  // job-owner password (configuration A)
    0x1427,  // secure-print password, encoded
    0x1428,  // job-owner password A, encoded
    0x1429,  // job-owner password B, encoded
    0x142E,  // job-accounting account ID (configuration A)
    0x142F,  // job-accounting account ID (configuration B)
    0x1437,  // job-accounting password
    0x1438,  // job-accounting account ID
    0x143D,  // billing password A
    0x143E,  // billing password B
    0x1441,  // billing password
};

constexpr WCHAR kMask[] = u"********";
constexpr int kDashes = 69;

struct DdmText {
  WORD type = 0;
  DWORD_PTR value = 0;
  std::u16string text;  // for strings: the value, masked for secrets
};

bool local_ReadDdm(WORD id, const void* devmode, const void* printerData, DdmText* out) {
  DWORD size = 0;
  if (ddm_GetValue(id, devmode, printerData, &out->type, &size, &out->value) != DDM_OK) return false;
  if (out->type == 6) {
    // Some string fields of the devmode lie at odd offsets: copy the units out
    // byte-wise instead of reading them in place.
    const BYTE* p = reinterpret_cast<const BYTE*>(out->value);
    std::u16string text;
    for (DWORD i = 0; p && i + 1 < size; i += 2) {
      WCHAR c;
      std::memcpy(&c, p + i, sizeof c);
      if (c == 0) break;
      text.push_back(c);
    }
    out->text = Logout_IsSecretDdmId(id) && !text.empty() ? std::u16string(kMask) : text;
  }
  return true;
}

// Signed integer value of a number as its type reads.
INT local_AsInt(const DdmText& v) {
  switch (v.type) {
    case 2: return static_cast<SHORT>(v.value);
    case 3: return static_cast<WORD>(v.value);
    case 8: return static_cast<BYTE>(v.value);
    default: return static_cast<INT>(static_cast<DWORD>(v.value));
  }
}

void local_OutputDdmValue(WORD id, const void* devmode, const void* printerData) {
  DdmText v;
  if (!local_ReadDdm(id, devmode, printerData, &v)) return;
  const DWORD number = static_cast<DWORD>(v.value);
  switch (v.type) {
    case 1:
    case 10: logout_Format(u"[0x%04x] = [%d]", id, static_cast<INT>(number)); break;
    case 2: logout_Format(u"[0x%04x] = [%d]", id, static_cast<INT>(static_cast<SHORT>(number))); break;
    case 3: logout_Format(u"[0x%04x] = [0x%02x]", id, number); break;
    case 4: logout_Format(u"[0x%04x] = [%ld]", id, static_cast<LONG>(number)); break;
    case 5: logout_Format(u"[0x%04x] = [0x%04x]", id, number); break;
    case 6: logout_Format(u"[0x%04x] = [%s]", id, v.text.c_str()); break;
    case 8: logout_Format(u"[0x%04x] = [0x%x]", id, number); break;
    default: logout_Format(u"???"); break;
  }
}

}  // namespace

BOOL Logout_IsSecretDdmId(WORD id) {
  return std::find(std::begin(kSecretIds), std::end(kSecretIds), id) != std::end(kSecretIds) ? TRUE : FALSE;
}

void Logout_OutputPrivateDevmode(const WCHAR* title, const void* devmode, WORD id) {
  if (!logout_Enabled(0x4)) return;
  DdmText v;
  if (!devmode || !local_ReadDdm(id, devmode, nullptr, &v)) return;
  logout_Format(u"%s", title ? title : u"\n<PrivateDevmode>");
  if (v.type == 6) {
    logout_Format(u"FunctionID:%d(0x%X)       = %s", id, id, v.text.c_str());
  } else if (v.type == 9) {
    logout_Format(u"FunctionID:%d(0x%X)       = ???", id, id);
  } else {
    logout_Format(u"FunctionID:%d(0x%X)       = %d", id, id, local_AsInt(v));
  }
}

void Logout_OutputDDM(DWORD category, const WCHAR* title, const void* devmode, const void* printerData) {
  if (!devmode && !printerData) return;
  if (!logout_Enabled(0)) return;
  const DWORD mask = logout_Mask();
  const WORD* extra = nullptr;
  const int extraCount = logout_ExtraIds(&extra);
  const bool publicIds = (mask & LOGOUT_DDM_PUBLIC) != 0;
  const bool privateIds = (mask & LOGOUT_DDM_PRIVATE) != 0;
  if (!publicIds && !privateIds && extraCount == 0) return;
  const DWORD filter = mask & LOGOUT_CATEGORY_MASK;
  if (filter && !(category & filter)) return;

  const std::u16string dashes(kDashes, u'-');
  if (title) logout_Format(u"%s", title);
  logout_Format(u"%s", dashes.c_str());
  if (publicIds) {
    for (WORD id = 0x0001; id <= 0x0019; ++id) local_OutputDdmValue(id, devmode, printerData);
  }
  if (privateIds) {
    for (WORD id = 0x0101; id <= 0x01D3; ++id) local_OutputDdmValue(id, devmode, printerData);
  }
  for (int i = 0; i < extraCount; ++i) local_OutputDdmValue(extra[i], devmode, printerData);
  logout_Format(u"%s", dashes.c_str());
}
