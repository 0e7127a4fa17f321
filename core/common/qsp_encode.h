// Secure-print string encoder: passwords and mailbox codes of the devmode and
// the fax lines are scrambled with a 32-bit value (exclusive-or, little-endian
// byte order) and written as Base64 text (RFC 4648 section 4). This is a
// reversible obfuscation shared by every module, not encryption.
//
// Every function takes (input, input length in bytes, output, out output
// length, output size) and returns QSP_OK, QSP_ERR_NULL for a null pointer,
// QSP_ERR_LENGTH when the input length or the output size is below 1, or
// QSP_ERR_SMALL when the output does not fit.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int QSP_OK = 0;
inline constexpr int QSP_ERR_NULL = -1;
inline constexpr int QSP_ERR_LENGTH = -2;
inline constexpr int QSP_ERR_SMALL = -3;
inline constexpr int QSP_ERR_MEMORY = -10;

// Scrambles bytes; running it again restores them. The output length equals
// the input length; a last partial block uses the low bytes of the value.
int QSPEncrypt(const BYTE* in, int inLength, BYTE* out, int* outLength, int outSize);

// Base64 of the input followed by a terminating 0. Needs
// QSPEncryptAndBinToB64BuffSize(inLength) bytes; the output length excludes the
// terminator.
int QSPBinToB64(const BYTE* in, int inLength, char* out, int* outLength, int outSize);

// Decodes Base64 text: white space before and between characters is skipped;
// decoding ends at the text's end (its length or a 0), at "=" in the third or
// fourth place of a group; characters outside the alphabet count as 0. Needs
// ((inLength + 3) / 4) x 3 bytes.
int QSPB64ToBin(const char* in, int inLength, BYTE* out, int* outLength, int outSize);

// The two steps in one call: scramble then encode, and decode then unscramble.
int QSPEncryptAndBinToB64(const BYTE* in, int inLength, char* out, int* outLength, int outSize);
int QSPB64ToBinAndEncrypt(const char* in, int inLength, BYTE* out, int* outLength, int outSize);

// Buffer sizes for the two combined calls (each with room for a terminator);
// QSP_ERR_MEMORY for a negative length.
int QSPEncryptAndBinToB64BuffSize(int length);
int QSPB64ToBinAndEncryptBuffSize(int length);

// White space for the decoder: 9-13 and 32.
bool local_isspace(int c);
