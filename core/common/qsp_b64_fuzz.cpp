// Base64 text reaches the decoder from devmodes, printer data and fax lines:
// any bytes must decode within the buffer the size function gives.
#include "core/common/qsp_encode.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const int n = static_cast<int>(size);
  std::vector<char> text(data, data + size);  // no terminator: the length bounds the read
  const int outSize = QSPB64ToBinAndEncryptBuffSize(n);
  std::vector<BYTE> out(static_cast<size_t>(outSize));
  int len = -1;
  const int rc = QSPB64ToBin(text.data(), n, out.data(), &len, outSize);
  if (n > 0 && rc != QSP_OK) __builtin_trap();
  if (rc == QSP_OK && (len < 0 || len > outSize)) __builtin_trap();
  int len2 = -1;
  QSPB64ToBinAndEncrypt(text.data(), n, out.data(), &len2, outSize);
  // What decodes, encodes into the size the encoder's size function names.
  if (rc == QSP_OK && len > 0) {
    std::vector<char> enc(static_cast<size_t>(QSPEncryptAndBinToB64BuffSize(len)));
    int elen = 0;
    if (QSPBinToB64(out.data(), len, enc.data(), &elen, int(enc.size())) != QSP_OK) __builtin_trap();
  }
  return 0;
}
