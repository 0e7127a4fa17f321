// Font substitution: which of a model's device fonts prints a TrueType font.
// Every device font is scored against the TrueType font, first through the
// user's substitution table (core/stores/ttsb_table.h), then, in the
// automatic choice, by character set, face-name aliases, pitch and family,
// slant and weight; the highest score wins, the first font on a tie. One
// source for both renderers; where the builds differ the build argument says
// which rule applies.
#pragma once

#include "platform/base/wintypes.h"

enum class SubstBuild { Older, Newer };

// Result codes of the selection functions.
inline constexpr WORD SUBST_NONE = 1;      // no substitute
inline constexpr WORD SUBST_FOUND = 2;     // a device font was chosen (its index given back)
inline constexpr WORD SUBST_NOMEM = 3;     // out of memory
inline constexpr WORD SUBST_NOMETRICS = 4;  // no font metrics
inline constexpr WORD SUBST_FAILED = 5;    // bad arguments or scoring failure

inline constexpr int SUBST_FACE_UNITS = 32;
inline constexpr DWORD SUBST_STACK_FONTS = 80;  // scores kept on the stack up to this many fonts

// What substitution knows of a device font (one per font record of the model).
struct KvtDevFontInfo {
  WCHAR faceName[SUBST_FACE_UNITS + 1];
  BYTE pitchAndFamily;  // bit 0 set: variable pitch; family in the high nibble
  BYTE charSet;
  WORD weight;
  BYTE italic;
};

// What it knows of the TrueType font (from its metrics and simulations).
struct SubstTrueTypeFont {
  const WCHAR* faceName;    // null counts as empty
  const WCHAR* familyName;  // null counts as empty
  BYTE charSet;
  BYTE pitchAndFamily;  // pitch in the low two bits (1 fixed, 2 variable)
  WORD weight;
  BOOL italic;  // by its selection flags or simulated
};

// The table-driven choice for the TrueType name (the face name, or the
// family name in the older build's automatic pass). table null: the
// substitution table could not be read (5).
WORD common_selectSubstFont(const WCHAR* table, const SubstTrueTypeFont& tt, const WCHAR* name, DWORD count,
                            const KvtDevFontInfo* fonts, WORD* index, SubstBuild build);
// The automatic choice: the table first (older build: with the family name),
// then the scores; some font is always chosen when count > 0.
WORD common_selectDevFont(const WCHAR* table, const SubstTrueTypeFont& tt, DWORD count, const KvtDevFontInfo* fonts,
                          WORD* index, SubstBuild build);

// The alias table in use (process-wide): fontset 1 the 15-group table,
// 0 the 7-group one; another value changes nothing and answers 0, else 1.
// The newer build guards the choice with lock 3 of the common library.
int common_set_Fontset(int fontset);
// The fontset a job's capability set selects: bit 11 (2048) the long table,
// else bit 12 (4096) the short one, else the long one.
int common_FontsetForCapabilities(ULONGLONG capabilities);
// Kind 1: *count = the active table's group count. Kind 2: *name = a copy of
// entry `entry` of group `group` (free with delete[]); null past the group's
// end. A group past the table's end, or another kind, answers 0; else 1.
int aliasTableFuncs(int kind, DWORD* count, DWORD group, DWORD entry, WCHAR** name);

// The score rules, exposed for their tests.
BYTE scoreCharset(BYTE deviceCharSet, BYTE ttCharSet);
BYTE scoreNearCharset(BYTE deviceCharSet, BYTE ttCharSet);
// group: the TrueType face's alias group in the active table (the group
// count when it has none).
BYTE scoreNames(const WCHAR* deviceFace, const WCHAR* ttFace, DWORD group);
BYTE scorePAndF(BYTE devicePitchAndFamily, BYTE ttPitchAndFamily, const WCHAR* ttFace);
BYTE scoreIAndB(WORD deviceWeight, WORD ttWeight, BOOL deviceItalic, BOOL ttItalic);
// The first group of the active table holding a name that is a prefix of the
// face or has the face as its prefix (ignoring case), else the group count.
DWORD aliasFace(const WCHAR* face);
