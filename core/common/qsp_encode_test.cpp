/*
 * Checks the encoder against known bytes and texts first and by round trip last. The single steps,
 * scrambling and Base64, are tested separately with their error codes and exact buffer limits,
 * then the combined calls run through Encode and Decode. Those two helpers take their buffer sizes
 * from the size functions, so a size that is too small shows up as a failed QSP_OK check. Round
 * trips hold because both directions use the same process-wide scramble value.
 */
#include "core/common/qsp_encode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qsp_key.h"

namespace {

const BYTE* Bytes(const char* s) { return reinterpret_cast<const BYTE*>(s); }

// The text must not be empty, since a length of 0 yields QSP_ERR_LENGTH and no usable length for
// the returned string.
std::string Encode(const std::string& plain) {
  std::vector<char> out(static_cast<size_t>(QSPEncryptAndBinToB64BuffSize(int(plain.size()))), 'X');
  int len = -1;
  EXPECT_EQ(QSPEncryptAndBinToB64(Bytes(plain.data()), int(plain.size()), out.data(), &len,
                                  int(out.size())),
            QSP_OK);
  return std::string(out.data(), static_cast<size_t>(len));
}

std::string Decode(const std::string& text) {
  std::vector<BYTE> out(static_cast<size_t>(QSPB64ToBinAndEncryptBuffSize(int(text.size()))));
  int len = -1;
  EXPECT_EQ(QSPB64ToBinAndEncrypt(text.data(), int(text.size()), out.data(), &len, int(out.size())),
            QSP_OK);
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(len));
}

}  // namespace

// Zero input makes the output equal to the scramble bytes themselves: 0x5A3C96E1 gives E1 96 3C
// 5A, and the fifth byte starts over with E1. The default is expected here, so no configured value
// may be in force when this runs.
TEST(QspEncrypt, BlocksUseTheValueLittleEndianAndTheTailItsLowBytes) {
  const DWORD key = QSPGetScrambleValue();
  EXPECT_EQ(key, QSP_DEFAULT_SCRAMBLE_VALUE);
  const BYTE in[5] = {0, 0, 0, 0, 0};
  BYTE out[5];
  int len = 0;
  ASSERT_EQ(QSPEncrypt(in, 5, out, &len, 5), QSP_OK);
  EXPECT_EQ(len, 5);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], BYTE(key >> (8 * k)));
  EXPECT_EQ(out[4], BYTE(key));  // the last byte with the low byte alone
  BYTE back[5];
  ASSERT_EQ(QSPEncrypt(out, 5, back, &len, 5), QSP_OK);
  EXPECT_EQ(std::memcmp(back, in, 5), 0);
}

TEST(QspEncrypt, ErrorCodes) {
  BYTE out[8];
  int len = 0;
  EXPECT_EQ(QSPEncrypt(nullptr, 1, out, &len, 8), QSP_ERR_NULL);
  EXPECT_EQ(QSPEncrypt(Bytes("a"), 1, nullptr, &len, 8), QSP_ERR_NULL);
  EXPECT_EQ(QSPEncrypt(Bytes("a"), 1, out, nullptr, 8), QSP_ERR_NULL);
  EXPECT_EQ(QSPEncrypt(Bytes("a"), 0, out, &len, 8), QSP_ERR_LENGTH);
  EXPECT_EQ(QSPEncrypt(Bytes("a"), 1, out, &len, 0), QSP_ERR_LENGTH);
  // With 3 bytes not even the first block of four fits; with 5 the block fits but the two-byte
  // tail does not. Both must be refused.
  EXPECT_EQ(QSPEncrypt(Bytes("abcdef"), 6, out, &len, 3), QSP_ERR_SMALL);
  EXPECT_EQ(QSPEncrypt(Bytes("abcdef"), 6, out, &len, 5), QSP_ERR_SMALL);
  char text[8];
  EXPECT_EQ(QSPBinToB64(Bytes(""), 0, text, &len, 8), QSP_ERR_LENGTH);
  EXPECT_EQ(QSPB64ToBin("", 0, out, &len, 8), QSP_ERR_LENGTH);
  EXPECT_EQ(QSPEncryptAndBinToB64(Bytes(""), 0, text, &len, 8), QSP_ERR_LENGTH);
  EXPECT_EQ(QSPB64ToBinAndEncrypt(nullptr, 4, out, &len, 8), QSP_ERR_NULL);
  EXPECT_EQ(QSPEncryptAndBinToB64BuffSize(-1), QSP_ERR_MEMORY);
  EXPECT_EQ(QSPB64ToBinAndEncryptBuffSize(-1), QSP_ERR_MEMORY);
}

TEST(QspBase64, Rfc4648Vectors) {
  // The six lengths cover each padding case twice. For example "f" is 0x66, whose bits split into
  // 011001 and 100000, the letters Z and g, and two "=" fill the group.
  const char* vectors[][2] = {{"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& v : vectors) {
    char text[16];
    int len = 0;
    ASSERT_EQ(QSPBinToB64(Bytes(v[0]), int(std::strlen(v[0])), text, &len, 16), QSP_OK);
    EXPECT_EQ(std::string(text), v[1]);  // terminated
    EXPECT_EQ(len, int(std::strlen(v[1])));
    BYTE bin[16];
    // The encoded length goes in by value while the same variable receives the decoded length.
    ASSERT_EQ(QSPB64ToBin(v[1], len, bin, &len, 16), QSP_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bin), size_t(len)), v[0]);
  }
}

TEST(QspBase64, SizeFunctionCoversTheEncoderAroundEveryMultipleOfThree) {
  for (int n = 1; n <= 40; ++n) {
    const int size = QSPEncryptAndBinToB64BuffSize(n);
    std::vector<BYTE> in(size_t(n), 0xA5);
    // The exact size works and the guard byte behind it stays untouched.
    std::vector<char> out(size_t(size) + 1, '#');
    int len = 0;
    ASSERT_EQ(QSPEncryptAndBinToB64(in.data(), n, out.data(), &len, size), QSP_OK) << n;
    // Each started group of three bytes gives four characters: n = 3 gives 4, n = 4 gives 8.
    EXPECT_EQ(len, (n + 2) / 3 * 4) << n;
    EXPECT_EQ(out[size_t(len)], 0) << n;
    EXPECT_EQ(out[size_t(size)], '#') << n;
    // One byte less is refused instead of overflowing.
    EXPECT_EQ(QSPBinToB64(in.data(), n, out.data(), &len, size - 1), QSP_ERR_SMALL) << n;
  }
}

TEST(QspBase64, DecoderSkipsWhiteSpaceAndStopsAtPadding) {
  BYTE a[32], b[32];
  int la = 0, lb = 0;
  const char flat[] = "Zm9vYmFyYmF6";
  // The same twelve letters with breaks and blanks. The size check counts all 19 characters, (19 +
  // 3) / 4 x 3 = 15 bytes, although only 9 are written.
  const char broken[] = "  Zm9v\r\nYmFy\n\tYmF6\n";
  ASSERT_EQ(QSPB64ToBin(flat, int(std::strlen(flat)), a, &la, 32), QSP_OK);
  ASSERT_EQ(QSPB64ToBin(broken, int(std::strlen(broken)), b, &lb, 32), QSP_OK);
  ASSERT_EQ(la, 9);
  EXPECT_EQ(lb, la);
  EXPECT_EQ(std::memcmp(a, b, size_t(la)), 0);
  // Text after the padding is not decoded.
  ASSERT_EQ(QSPB64ToBin("Zg==Zm9v", 8, a, &la, 32), QSP_OK);
  EXPECT_EQ(la, 1);
  // The size check is on the input length.
  EXPECT_EQ(QSPB64ToBin("Zm9vYmFy", 8, a, &la, 5), QSP_ERR_SMALL);
  // Eight characters need (8 + 3) / 4 x 3 = 6 bytes, so 5 is refused and 6 is just enough.
  EXPECT_EQ(QSPB64ToBin("Zm9vYmFy", 8, a, &la, 6), QSP_OK);
}

TEST(QspCombined, ThreeLettersRoundTrip) {
  const std::string encoded = Encode("abc");
  EXPECT_EQ(encoded.size(), 4u);
  // "YWJj" is the plain Base64 of "abc". With the default value the bytes 61 62 63 become 80 F4
  // 5F, which encode as "gPRf".
  EXPECT_NE(encoded, "YWJj");  // scrambled before encoding
  EXPECT_EQ(Decode(encoded), "abc");
}

// Lengths 1 to 25 combine every remainder of the four-byte scramble block with every remainder of
// the three-byte Base64 group.
TEST(QspCombined, RoundTripsEveryLengthAndTextWithALineBreak) {
  std::string plain;
  for (int n = 1; n <= 25; ++n) {
    plain.push_back(char('0' + n));
    EXPECT_EQ(Decode(Encode(plain)), plain) << n;
    EXPECT_EQ(Decode(Encode(plain) + "\r\n"), plain) << n;
  }
}
