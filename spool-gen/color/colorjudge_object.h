// Colour judging of one colour-bearing object while the page's colour is
// undecided: a coloured object decides the page as colour, and the page's
// few-colour counting sees the object's colours.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/color/fewcolor.h"

// The job output's page colour, as judging asks for it.
struct ColorJudgePage {
  void* job;
  bool (*isFixedAutoColorMode)(void* job);   // the page colour is decided
  bool (*isFixedVagueAutoColor)(void* job);  // the job asks for the strict grey test
  int (*setColorModeToColor)(void* job);     // 0, or -1
};

// Indexed data at 1, 4 or 8 bits (most significant bits first, lines of
// (width x bits + 7) / 8 bytes) with a palette of three-byte entries: grey
// (2 strict, 3 vague) when every entry passes the test, else the first pixel
// whose entry fails it makes it colour (1). 4 for another depth or test kind,
// no palette, or an index past the palette's entries.
DWORD _ColorJudge_JudgeIndexColorData(const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD entries,
                                      DWORD bitsPerPixel, DWORD testKind);

// Judges colour space 4 (24 bits, three bytes a pixel) or 11 (indexed at 1,
// 4 or 8 bits with a palette); the last result goes into *state (4 when
// nothing was judged). 0 when handled (also when the page colour is already
// decided), -1 when the record must fail: a null argument, anything else to
// judge, an index past the palette, or a failure to mark the page or to
// count its colours.
int ColorJudge_JudgeObjectColor(DWORD* state, FewColorInfo* fewColor, const ColorJudgePage* page, const BYTE* data,
                                DWORD width, DWORD height, const BYTE* palette, DWORD paletteEntries, DWORD colorSpace,
                                DWORD bitsPerPixel);
