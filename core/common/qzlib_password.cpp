#include "core/common/qzlib_password.h"

#include <cstring>
#include <vector>

#include "core/common/qsp_encode.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

// Plain text passes through these buffers: wipe them before they go.
template <typename T>
void local_Wipe(std::vector<T>& v) {
  volatile T* p = v.data();
  for (size_t i = 0; i < v.size(); ++i) p[i] = T{};
}

std::vector<char> local_ToAnsi(const WCHAR* text) {
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::vector<char> out(static_cast<size_t>(n));
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr) != n) return {};
  out.pop_back();  // the terminator
  return out;
}

WCHAR* local_NewWide(const WCHAR* text, size_t length) {
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
  if (out && length) std::memcpy(out, text, length * sizeof(WCHAR));
  return out;
}

WCHAR* local_Encode(const WCHAR* text) {
  std::vector<char> plain = local_ToAnsi(text);
  if (plain.empty()) return nullptr;
  const int size = QSPEncryptAndBinToB64BuffSize(int(plain.size()));
  WCHAR* result = nullptr;
  if (size > 0) {
    std::vector<char> encoded(static_cast<size_t>(size));
    int length = 0;
    if (QSPEncryptAndBinToB64(reinterpret_cast<const BYTE*>(plain.data()), int(plain.size()),
                              encoded.data(), &length, size) == QSP_OK) {
      std::vector<WCHAR> wide(encoded.begin(), encoded.begin() + length);  // Base64 is ASCII
      result = local_NewWide(wide.data(), wide.size());
    }
  }
  local_Wipe(plain);
  return result;
}

WCHAR* local_Decode(const WCHAR* text) {
  std::vector<char> encoded = local_ToAnsi(text);
  if (encoded.empty()) return nullptr;
  const int size = QSPB64ToBinAndEncryptBuffSize(int(encoded.size()));
  if (size <= 0) return nullptr;
  std::vector<BYTE> plain(static_cast<size_t>(size));
  int length = 0;
  WCHAR* result = nullptr;
  if (QSPB64ToBinAndEncrypt(encoded.data(), int(encoded.size()), plain.data(), &length, size) == QSP_OK) {
    if (length == 0) {
      result = local_NewWide(u"", 0);
    } else {
      const LPCSTR bytes = reinterpret_cast<LPCSTR>(plain.data());
      const int n = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
      if (n > 0) {
        std::vector<WCHAR> wide(static_cast<size_t>(n));
        if (MultiByteToWideChar(CP_ACP, 0, bytes, length, wide.data(), n) == n) {
          result = local_NewWide(wide.data(), wide.size());
        }
        local_Wipe(wide);
      }
    }
  }
  local_Wipe(plain);
  return result;
}

}  // namespace

BOOL qzlib_EncodeOrDecodeData(int mode, const WCHAR* text, WCHAR** out) {
  if (!text || !out || !text[0]) return FALSE;
  WCHAR* result = nullptr;
  if (mode == QZLIB_ENCODE) {
    result = local_Encode(text);
  } else if (mode == QZLIB_DECODE) {
    result = local_Decode(text);
  }
  if (!result) return FALSE;
  *out = result;
  return TRUE;
}
