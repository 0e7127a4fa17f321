#include "core/common/qsp_encode.h"

#include <memory>
#include <new>

#include "core/common/qsp_key.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int local_B64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;  // not rejected: counts as the first letter
}

int local_CheckArgs(const void* in, int inLength, const void* out, const int* outLength,
                    int outSize) {
  if (!in || !out || !outLength) return QSP_ERR_NULL;
  if (inLength < 1 || outSize < 1) return QSP_ERR_LENGTH;
  return QSP_OK;
}

}  // namespace

bool local_isspace(int c) { return (c >= 9 && c <= 13) || c == 32; }

int QSPEncrypt(const BYTE* in, int inLength, BYTE* out, int* outLength, int outSize) {
  if (int rc = local_CheckArgs(in, inLength, out, outLength, outSize)) return rc;
  const DWORD key = QSPGetScrambleValue();
  int pos = 0;
  for (; inLength - pos >= 4; pos += 4) {
    if (pos + 4 > outSize) return QSP_ERR_SMALL;
    for (int k = 0; k < 4; ++k) out[pos + k] = static_cast<BYTE>(in[pos + k] ^ (key >> (8 * k)));
  }
  const int rest = inLength - pos;
  if (rest > 0) {
    if (pos + rest > outSize) return QSP_ERR_SMALL;
    for (int k = 0; k < rest; ++k) out[pos + k] = static_cast<BYTE>(in[pos + k] ^ (key >> (8 * k)));
  }
  *outLength = inLength;
  return QSP_OK;
}

int QSPBinToB64(const BYTE* in, int inLength, char* out, int* outLength, int outSize) {
  if (int rc = local_CheckArgs(in, inLength, out, outLength, outSize)) return rc;
  // Four characters for every started group of three bytes, and the terminator.
  const int needed = QSPEncryptAndBinToB64BuffSize(inLength);
  if (needed < 0 || needed > outSize) return QSP_ERR_SMALL;
  int o = 0;
  for (int i = 0; i < inLength; i += 3) {
    const int n = inLength - i < 3 ? inLength - i : 3;
    const DWORD v = (DWORD{in[i]} << 16) | (n > 1 ? DWORD{in[i + 1]} << 8 : 0) |
                    (n > 2 ? DWORD{in[i + 2]} : 0);
    out[o++] = kAlphabet[(v >> 18) & 63];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out[o++] = n > 2 ? kAlphabet[v & 63] : '=';
  }
  out[o] = 0;
  *outLength = o;
  return QSP_OK;
}

int QSPB64ToBin(const char* in, int inLength, BYTE* out, int* outLength, int outSize) {
  if (int rc = local_CheckArgs(in, inLength, out, outLength, outSize)) return rc;
  const long long groups = (static_cast<long long>(inLength) + 3) / 4;
  if (groups * 3 > outSize) return QSP_ERR_SMALL;
  const long long maxChars = groups * 4;
  int i = 0;
  long long consumed = 0;
  int o = 0;
  bool end = false;
  while (!end && consumed < maxChars) {
    int values[4] = {0, 0, 0, 0};
    int n = 0;
    while (n < 4) {
      while (i < inLength && in[i] && local_isspace(static_cast<unsigned char>(in[i]))) ++i;
      if (i >= inLength || !in[i]) {
        end = true;
        break;
      }
      const unsigned char c = static_cast<unsigned char>(in[i++]);
      ++consumed;
      if (c == '=' && n >= 2) {
        end = true;
        break;
      }
      values[n++] = local_B64Value(c);
    }
    const DWORD v = (DWORD(values[0]) << 18) | (DWORD(values[1]) << 12) |
                    (DWORD(values[2]) << 6) | DWORD(values[3]);
    if (n >= 2) out[o++] = static_cast<BYTE>(v >> 16);
    if (n >= 3) out[o++] = static_cast<BYTE>(v >> 8);
    if (n >= 4) out[o++] = static_cast<BYTE>(v);
  }
  *outLength = o;
  return QSP_OK;
}

int QSPEncryptAndBinToB64(const BYTE* in, int inLength, char* out, int* outLength, int outSize) {
  if (int rc = local_CheckArgs(in, inLength, out, outLength, outSize)) return rc;
  std::unique_ptr<BYTE[]> temp(new (std::nothrow) BYTE[static_cast<size_t>(inLength) + 1]());
  if (!temp) return QSP_ERR_MEMORY;
  int scrambled = 0;
  if (int rc = QSPEncrypt(in, inLength, temp.get(), &scrambled, inLength)) return rc;
  return QSPBinToB64(temp.get(), scrambled, out, outLength, outSize);
}

int QSPB64ToBinAndEncrypt(const char* in, int inLength, BYTE* out, int* outLength, int outSize) {
  if (int rc = local_CheckArgs(in, inLength, out, outLength, outSize)) return rc;
  // Room for what the decoder may write, at least the input length plus 1.
  const long long decodedMax = (static_cast<long long>(inLength) + 3) / 4 * 3;
  const long long tempSize = decodedMax > inLength + 1LL ? decodedMax : inLength + 1LL;
  if (tempSize > 0x7FFFFFFF) return QSP_ERR_MEMORY;
  std::unique_ptr<BYTE[]> temp(new (std::nothrow) BYTE[static_cast<size_t>(tempSize)]());
  if (!temp) return QSP_ERR_MEMORY;
  int decoded = 0;
  if (int rc = QSPB64ToBin(in, inLength, temp.get(), &decoded, static_cast<int>(tempSize))) {
    return rc;
  }
  if (decoded == 0) {
    *outLength = 0;
    return QSP_OK;
  }
  return QSPEncrypt(temp.get(), decoded, out, outLength, outSize);
}

int QSPEncryptAndBinToB64BuffSize(int length) {
  if (length < 0) return QSP_ERR_MEMORY;
  const long long size = (static_cast<long long>(length) + 2) / 3 * 4 + 1;
  return size > 0x7FFFFFFF ? QSP_ERR_MEMORY : static_cast<int>(size);
}

int QSPB64ToBinAndEncryptBuffSize(int length) {
  if (length < 0) return QSP_ERR_MEMORY;
  // Text whose length is not a multiple of 4 (a trailing line break, say) still
  // decodes into a buffer of this size.
  return static_cast<int>((static_cast<long long>(length) + 3) / 4 * 3 + 1);
}
