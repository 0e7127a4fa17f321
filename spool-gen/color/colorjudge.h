// Colour judging: whether an object's colours are grey. The judge state of a
// job is the result of its last judgement.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD COLORJUDGE_COLOR = 1;
inline constexpr DWORD COLORJUDGE_GRAY_STRICT = 2;
inline constexpr DWORD COLORJUDGE_GRAY_VAGUE = 3;
inline constexpr DWORD COLORJUDGE_NOT_JUDGED = 4;

// The judge state: one zero-filled word. 0, -1 (null out) or -2 (no memory).
int ColorJudge_InitColorJudgeInfo(DWORD** state);
// Frees and nulls the state; 0, or -1 for a null argument.
int ColorJudge_DisposeColorJudgeInfo(DWORD** state);

// Pixel tests on three bytes: strict means all equal; vague allows a
// tolerance around their average (5, or 2 in the top quarter).
int _ColoJudge_IsStrictGrayPixel(BYTE b0, BYTE b1, BYTE b2);
int _ColoJudge_IsVagueGrayPixel(BYTE b0, BYTE b1, BYTE b2);
// Three-byte pixels without padding: test kind 1 strict (1 colour, 2 grey),
// 2 vague (1 colour, 3 grey), anything else 4.
DWORD _ColorJudge_JudgeFullColorData(const BYTE* data, DWORD width, DWORD height, DWORD testKind);

// The grey test of grey output: with useLast and a last result of colour the
// answer is colour; a last result of strict grey is grey whatever the flag;
// otherwise 24-bit data of colour space 4 is tested strictly. 1 colour,
// 2 grey, -1 unknown.
int ColorJudge_JudgeObjectColorForGrayH(const DWORD* state, const BYTE* data, DWORD width, DWORD height,
                                        DWORD colorSpace, DWORD bitsPerPixel, int useLast);
