// The device fonts of a PDEV: font records, registration, metrics blocks,
// substitution records, glyph sets, the default font and the system's
// TrueType face list.
#include "render-kernel/job/devfont.h"

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/stores/systtf_file.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/kvt_job.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr ULONG kTag = 0x746E6644;  // "Dfnt"
constexpr int kFaceUnits = 32;
constexpr DWORD kFamilyCompareBytes = 80;

// Held by GetKVTGlyphSet while it builds or picks a set, so two threads cannot both build the
// Shift-JIS one. The sets belong to the driver, not to a PDEV, and live until
// kvtFonts_DisableDriver.
HSEMAPHORE g_glyphSemaphore = nullptr;
FD_GLYPHSET* g_glyphSet = nullptr;      // the common 256-character set
FD_GLYPHSET* g_glyphSetRKSJ = nullptr;  // the Shift-JIS set, built on first use
bool g_rksjTried = false;
KvtGlyphSetSource g_glyphSetSource = nullptr;

bool local_DoubleByteCharset(BYTE charSet) {
  return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136;
}

// The code page of a Windows character set (sets 1 and 2 count as 0).
UINT local_CodePageOfCharset(BYTE charSet) {
  struct Row {
    BYTE charSet;
    UINT codePage;
  };
  // Eastern European (238) and Russian (204) have their own pages. A set without a row, such as 0,
  // 1 or 2, falls through to Western 1252.
  static constexpr Row kRows[] = {{128, 932}, {129, 949}, {134, 936}, {136, 950}, {238, 1250}, {204, 1251}};
  for (const Row& r : kRows)
    if (r.charSet == charSet) return r.codePage;
  return 1252;
}

// An 8-bit string of the system code page as UTF-16, at most units characters.
DWORD local_Ansi(const char* text, WCHAR* out, DWORD units) {
  // The result is a count of characters and no terminating zero is written, so the caller must
  // supply one. At most 256 bytes of the text are converted, and a null text gives 0.
  if (text == nullptr) return 0;
  const ULONG length = static_cast<ULONG>(std::strlen(text));
  WCHAR buffer[2 * 256] = {};
  ULONG written = 0;
  EngMultiByteToUnicodeN(buffer, sizeof buffer - 2, &written, const_cast<PCHAR>(text), std::min<ULONG>(length, 256));
  const DWORD n = std::min<DWORD>(written / 2, units);
  std::memcpy(out, buffer, n * 2);
  return n;
}

WCHAR local_OfCodePage(UINT codePage, BYTE b) {
  WCHAR w = 0;
  CHAR c = static_cast<CHAR>(b);
  // The output size and the result are in bytes, so one converted character is 2. Any other result
  // is reported as character 0.
  if (EngMultiByteToWideChar(codePage, &w, 2, &c, 1) != 2) return 0;
  return w;
}

DWORD local_RoundDown4(DWORD v) { return v & ~DWORD{3}; }
}  // namespace

// --- metrics block -------------------------------------------------------------------------------------------
BYTE* pntfmConvertXfmToNtm(const BYTE* xfm, DWORD size) {
  // The reads at fixed XFM_ offsets further down index xfm directly and rely on this minimum size.
  if (xfm == nullptr || size < XFM_FIXED_SIZE) return nullptr;
  KvtFontInfo info{};
  setKvtFontInfo(xfm, &info, size);
  // Everything the record announces must lie inside it.
  const DWORD metricsAt = XFM_BASE + info.metricsOffset;
  const BYTE* metricsBytes = xfmGetPtr(&info, metricsAt, XFM_METRIC_COUNT * 4);
  const DWORD kernAt = xfmGetOffset(&info, XFM_OFF_KERNING);
  // The kerning table is a 16-bit pair count followed by 4-byte entries: two character codes and a
  // 16-bit amount. An offset of 0 means the font has no table.
  const WORD kernPairs = kernAt ? xfmGetWord(&info, kernAt) : 0;
  const BYTE* kernBytes = kernPairs ? xfmGetPtr(&info, kernAt + 2, DWORD{kernPairs} * 4) : nullptr;
  // The result of the preceding reads is tested here in one place, before memory is allocated, so
  // a rejected record needs no clean-up.
  if (!info.readOk || metricsBytes == nullptr || (kernPairs && kernBytes == nullptr)) return nullptr;

  WCHAR face[kFaceUnits] = {}, family[kFaceUnits] = {};
  const DWORD faceLength = local_Ansi(info.faceName, face, kFaceUnits);
  const DWORD familyLength = local_Ansi(info.familyName, family, kFaceUnits);
  // Adding 5 and rounding down reserves the characters and a terminating zero, rounded up to 4
  // bytes. For 9 characters, 2 * 9 + 5 = 23 becomes 20, exactly ten units; for 10 characters, 25
  // becomes 24, of which 22 are needed. The multiple of 4 keeps the name and simulation parts that
  // follow aligned.
  const DWORD faceBytes = local_RoundDown4(2 * faceLength + 5);
  const DWORD familyBytes = local_RoundDown4(2 * familyLength + 5);
  const DWORD ifiSize = sizeof(IFIMETRICS) + faceBytes + familyBytes + KVT_NTM_SIMULATIONS;
  // Each engine kerning pair takes 6 bytes, and the extra 6 hold the closing zero pair: 10 pairs
  // need 66 bytes.
  const DWORD kernSize = kernPairs ? 6u * kernPairs + 6 : 0;
  const DWORD total = KVT_NTM_IFI_OFFSET + ifiSize + kernSize + size;
  // Zeroed memory is part of the layout. The terminators of both names and the closing kerning
  // pair are not written later; they are simply left at zero.
  auto* block = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, total, kTag));
  if (block == nullptr) return nullptr;

  auto* h = reinterpret_cast<KvtNtmHeader*>(block);
  h->version = KVT_NTM_VERSION;
  h->size = total;
  h->ifiOffset = KVT_NTM_IFI_OFFSET;
  h->kernCount = kernPairs;
  h->kernOffset = kernPairs ? KVT_NTM_IFI_OFFSET + ifiSize : 0;
  h->xfmSize = size;
  h->xfmOffset = KVT_NTM_IFI_OFFSET + ifiSize + kernSize;
  h->identifier = info.id;
  DWORD m[XFM_METRIC_COUNT];
  for (int i = 0; i < XFM_METRIC_COUNT; ++i) m[i] = h->metrics[i] = le_get32(metricsBytes + 4 * i);

  // Widths by 8-bit code.
  const BYTE charSet = xfm[XFM_CHARSET];
  const BYTE first = info.firstChar, last = info.lastChar;
  const WORD maxWidth = le_get16(xfm + XFM_MAX_WIDTH);
  // The table starts at firstChar, so code must lie in first..last; a smaller code would wrap the
  // unsigned subtraction.
  auto tableWidth = [&](DWORD code) -> WORD {
    const WORD w = le_get16(xfm + info.widthTableOffset + (code - first) * 2);
    return (w & 0x8000) ? 0 : w;
  };
  if (info.widthTableOffset != 0) {
    // The default character is stored relative to firstChar: with first 32 and a stored 14 it is
    // code 46. Its width fills all 256 entries first, then the font's own range overwrites its
    // part. The sum is kept in a DWORD so that one past 255 does not wrap but exceeds last and
    // gives width 0.
    const DWORD defaultCode = first + xfm[XFM_DEFAULT_CHAR];
    const WORD defaultWidth = defaultCode <= last ? tableWidth(defaultCode) : 0;
    std::fill(std::begin(h->widths), std::end(h->widths), defaultWidth);
    // The counter must be wider than a byte: with last at 255 a BYTE would wrap to 0 and the loop
    // would not end.
    for (DWORD c = first; c <= last; ++c) h->widths[c] = tableWidth(c);
  } else {
    // Without a width table all codes share one width. In a double-byte set the maximum belongs to
    // a full-width character, so an 8-bit code gets half: 1000 becomes 500.
    const WORD all = local_DoubleByteCharset(charSet) ? maxWidth / 2 : maxWidth;
    std::fill(std::begin(h->widths), std::end(h->widths), all);
  }

  // The engine's metrics.
  auto* ifi = reinterpret_cast<IFIMETRICS*>(block + KVT_NTM_IFI_OFFSET);
  BYTE* ifiBytes = block + KVT_NTM_IFI_OFFSET;
  ifi->cjThis = ifiSize;
  ifi->dpwszFaceName = sizeof(IFIMETRICS);
  ifi->dpwszFamilyName = static_cast<PTRDIFF>(sizeof(IFIMETRICS) + faceBytes);
  // Style and unique names are empty: the family name's terminating zero.
  ifi->dpwszStyleName = ifi->dpwszUniqueName = ifi->dpwszFamilyName + static_cast<PTRDIFF>(2 * familyLength);
  std::memcpy(ifiBytes + ifi->dpwszFaceName, face, 2 * faceLength);
  std::memcpy(ifiBytes + ifi->dpwszFamilyName, family, 2 * familyLength);
  ifi->dpFontSim = static_cast<PTRDIFF>(sizeof(IFIMETRICS) + faceBytes + familyBytes);
  const BYTE pitchFamily = xfm[XFM_PITCH_FAMILY];
  // A zero low nibble in the XFM means fixed pitch, whereas the engine's byte wants 1 for fixed
  // and 2 for variable. The family in the high nibble is kept, so 0x30 becomes 0x31.
  const bool fixed = (pitchFamily & 0x0F) == 0;
  ifi->jWinCharSet = charSet;
  ifi->jWinPitchAndFamily = static_cast<BYTE>((pitchFamily & 0xF0) | (fixed ? 1 : 2));
  WORD weight = le_get16(xfm + XFM_WEIGHT);
  if (weight == 0 || weight > 1000) weight = 400;
  ifi->usWinWeight = weight;
  FLONG flInfo = 0x00082010;
  if (fixed) flInfo |= 0x00401000;
  // This must follow the fixed-pitch step because it clears the 0x1000 bit set there. Fixed or
  // not, a double-byte font ends up with 0x10482010.
  if (local_DoubleByteCharset(charSet)) flInfo = (flInfo & ~FLONG{0x1000}) | 0x10400000;
  ifi->flInfo = flInfo;
  ifi->fsSelection = static_cast<USHORT>((xfm[XFM_UNDERLINE] ? FM_SEL_UNDERSCORE : 0) |
                                         (xfm[XFM_STRIKEOUT] ? FM_SEL_STRIKEOUT : 0));
  ifi->fsType = 2;
  ifi->fwdUnitsPerEm = 1000;
  ifi->fwdLowestPPEm = static_cast<FWORD>(m[2]);
  const auto ascender = static_cast<FWORD>(le_get16(xfm + XFM_ASCENDER));
  const auto descenderBase = static_cast<SHORT>(le_get16(xfm + XFM_DESCENDER));
  const auto lineGapBase = static_cast<SHORT>(le_get16(xfm + XFM_LINEGAP));
  ifi->fwdWinAscender = ifi->fwdMacAscender = ifi->fwdTypoAscender = ascender;
  // The descender is worked out from the 1000-unit em. With ascender 750, descender field 20 and
  // line gap field 70, the Windows descender is 270, the Mac and typographic ones are -270 because
  // they count upwards from the baseline, and the line gap is 70 - 20 = 50, never below 0.
  ifi->fwdWinDescender = static_cast<FWORD>(descenderBase - ascender + 1000);
  ifi->fwdMacDescender = ifi->fwdTypoDescender = static_cast<FWORD>(-ifi->fwdWinDescender);
  ifi->fwdMacLineGap = ifi->fwdTypoLineGap = static_cast<FWORD>(std::max(0, lineGapBase - descenderBase));
  WORD average = le_get16(xfm + XFM_AVG_WIDTH);
  // A record without an average width gets the mean over first..last, rounded to nearest: widths
  // 500 and 601 give (1101 + 1) / 2 = 551. The test on last also keeps n from being 0. This needs
  // h->widths to be filled already.
  if (average == 0 && last >= first) {
    DWORD sum = 0;
    for (DWORD c = first; c <= last; ++c) sum += h->widths[c];
    const DWORD n = DWORD{last} - first + 1;
    average = static_cast<WORD>((sum + n / 2) / n);
  }
  ifi->fwdAveCharWidth = static_cast<FWORD>(average);
  ifi->fwdMaxCharInc = static_cast<FWORD>(std::max(maxWidth, average));
  ifi->fwdCapHeight = static_cast<FWORD>(m[3] >> 16);
  ifi->fwdXHeight = static_cast<FWORD>(m[4] & 0xFFFF);
  ifi->fwdSuperscriptYSize = static_cast<FWORD>(m[7] & 0xFFFF);
  ifi->fwdSubscriptYSize = static_cast<FWORD>(m[7] >> 16);
  ifi->fwdSuperscriptYOffset = static_cast<FWORD>(m[6] & 0xFFFF);
  ifi->fwdSubscriptYOffset = static_cast<FWORD>(m[6] >> 16);
  ifi->fwdUnderscoreSize = static_cast<FWORD>(m[8] >> 16);
  ifi->fwdUnderscorePosition = static_cast<FWORD>(-(ifi->fwdUnderscoreSize / 2));
  ifi->fwdStrikeoutSize = static_cast<FWORD>(m[11] >> 16);
  // The comparison really tests the high word of m[4], since the low word cannot tip it: up to 880
  // the position is half that value, above it a quarter. So 880 gives 440 and 900 gives 225.
  ifi->fwdStrikeoutPosition = static_cast<FWORD>((m[4] >> 16) / (m[4] > 0x0370FFFF ? 4 : 2));
  ifi->chFirstChar = first;
  ifi->chLastChar = last;
  // Shift-JIS limits are fixed values: code 165 is the half-width katakana middle dot, which is
  // U+FF65 in UTF-16.
  if (charSet == KVT_CHARSET_SHIFTJIS) {
    ifi->chDefaultChar = 165;
    ifi->chBreakChar = 32;
    ifi->wcDefaultChar = 0xFF65;
    ifi->wcBreakChar = 0x0020;
    ifi->wcFirstChar = 0;
    ifi->wcLastChar = 0xFFE5;
  } else {
    ifi->chDefaultChar = static_cast<BYTE>(first + xfm[XFM_DEFAULT_CHAR]);
    ifi->chBreakChar = static_cast<BYTE>(first + xfm[XFM_BREAK_CHAR]);
    ifi->wcDefaultChar = local_OfCodePage(1252, ifi->chDefaultChar);
    ifi->wcBreakChar = local_OfCodePage(1252, ifi->chBreakChar);
    // The range is found by converting all 256 bytes, because code page 1252 is not in Unicode
    // order: bytes 0x80 to 0x9F include characters far above U+00FF. A byte that does not convert
    // counts as 0.
    WCHAR low = 0xFFFF, high = 0;
    for (int b = 0; b < 256; ++b) {
      const WCHAR w = local_OfCodePage(1252, static_cast<BYTE>(b));
      low = std::min(low, w);
      high = std::max(high, w);
    }
    ifi->wcFirstChar = low;
    ifi->wcLastChar = high;
  }
  ifi->ptlBaseline = {1, 0};
  ifi->ptlAspect = {le_get16(xfm + XFM_ASPECT_X), le_get16(xfm + XFM_ASPECT_Y)};
  ifi->lItalicAngle = static_cast<LONG>(static_cast<SHORT>(m[5] >> 16));
  // Any non-zero high word of m[5], the same word that gives the italic angle, selects a slanted
  // caret; an upright font gets a vertical one.
  ifi->ptlCaret = m[5] > 0xFFFF ? POINTL{1, 2} : POINTL{0, 1};
  ifi->rclFontBox = {0, ifi->fwdTypoAscender, ifi->fwdMaxCharInc, ifi->fwdTypoDescender};
  std::memcpy(ifi->achVendId, "Unkn", 4);
  ifi->cKerningPairs = kernPairs;
  ifi->panose.bFamilyType = ifi->panose.bSerifStyle = pitchFamily > 15 ? 1 : 0;
  // The PANOSE weight is the Windows weight in hundreds plus one: 400 gives 5 and 700 gives 8.
  ifi->panose.bWeight = static_cast<BYTE>(weight / 100 + 1);
  ifi->panose.bProportion = fixed ? 9 : 0;

  // Simulations: bold, italic, bold italic.
  auto* sim = reinterpret_cast<FONTSIM*>(ifiBytes + ifi->dpFontSim);
  auto* diffs = reinterpret_cast<FONTDIFF*>(reinterpret_cast<BYTE*>(sim) + sizeof(FONTSIM));
  sim->dpBold = sizeof(FONTSIM);
  sim->dpItalic = sizeof(FONTSIM) + sizeof(FONTDIFF);
  sim->dpBoldItalic = sizeof(FONTSIM) + 2 * sizeof(FONTDIFF);
  for (int i = 0; i < 3; ++i) {
    FONTDIFF& d = diffs[i];
    // Index 0 is bold, 1 italic and 2 both, matching the three offsets set above, which count from
    // the start of the FONTSIM. Bold adds 300 to the weight, so 400 becomes 700, and one unit to
    // the widths.
    const bool bold = i != 1, italic = i != 0;
    d.bWeight = static_cast<BYTE>(ifi->panose.bWeight + (bold ? 1 : 0));
    d.usWinWeight = static_cast<USHORT>(weight + (bold ? 300 : 0));
    d.fsSelection = static_cast<FSHORT>(ifi->fsSelection | (bold ? FM_SEL_BOLD : 0) | (italic ? FM_SEL_ITALIC : 0));
    d.fwdAveCharWidth = static_cast<FWORD>(ifi->fwdAveCharWidth + (bold ? 1 : 0));
    d.fwdMaxCharInc = static_cast<FWORD>(ifi->fwdMaxCharInc + (bold ? 1 : 0));
    d.ptlCaret = italic ? POINTL{1, 3} : ifi->ptlCaret;
  }

  // Kerning pairs in UTF-16 of the character set's code page; an all-zero pair ends them.
  if (kernPairs) {
    const BYTE kernSet = charSet == 1 || charSet == 2 ? 0 : charSet;
    const UINT codePage = local_CodePageOfCharset(kernSet);
    auto* pairs = reinterpret_cast<FD_KERNINGPAIR*>(block + h->kernOffset);
    for (WORD i = 0; i < kernPairs; ++i) {
      const BYTE* k = kernBytes + 4 * i;
      pairs[i].wcFirst = local_OfCodePage(codePage, k[0]);
      pairs[i].wcSecond = local_OfCodePage(codePage, k[1]);
      pairs[i].fwdKern = static_cast<FWORD>(le_get16(k + 2));
    }
  }

  std::memcpy(block + h->xfmOffset, xfm, size);
  // The width reader is run again over the copy inside the block, since the caller's XFM data may
  // be freed once this returns.
  KvtFontInfo copy{};
  setKvtFontInfo(block + h->xfmOffset, &copy, size);
  h->understood = copy.readOk;
  // The order of these values is the layout of fontInfo and must stay as it is. Pointers are left
  // out, so the stored record holds nothing that depends on where the XFM data lay.
  const DWORD words[KVT_FONTINFO_WORDS] = {
      copy.cursor,           copy.size,      copy.readOk,   copy.faceNameOffset, copy.idOffset,  copy.id,
      copy.headerValue,      copy.metricsOffset, copy.pitchBit, copy.avgWidth,   copy.firstChar, copy.lastChar,
      copy.widthTableOffset, copy.extOffset, copy.extValue, copy.rangeCount,     copy.areaCount, copy.charCount};
  std::memcpy(h->fontInfo, words, sizeof words);
  // The space used must be the space computed.
  if (h->xfmOffset + size != total) {
    EngFreeMem(block);
    return nullptr;
  }
  return block;
}

// --- records ---------------------------------------------------------------------------------------------------
namespace {
// Owns one record read from the device description and releases it at the end of the scope.
// Pointers taken from the record, such as its name or metrics, must not be kept beyond that.
struct Record {
  void* font = nullptr;
  ~Record() {
    if (font) ddd_Free(&font, 0);
  }
};

// There is no count to ask for, so records are read from index 1 until one fails; a gap in the
// numbering would end the count. The loop also stops when the WORD index wraps to 0 after 65535.
WORD local_GetXFMnum(KvtJob* job) {
  WORD count = 0;
  for (WORD index = 1; index != 0; ++index) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_BRIEF, job->dddMain, job->dddCompanion, 11, index, &record) != DDD_OK) break;
    ddd_Free(&record, 0);
    count = index;
  }
  return count;
}

// A value that is missing or shorter than two bytes gives number 0, not an error, so the font is
// still loaded.
WORD local_Number(void* record) {
  WORD size = 0, type = 0;
  void* value = nullptr;
  if (ddd_GetDataEx(record, 1, &size, &type, &value) != DDD_OK || value == nullptr || size < 2) return 0;
  return le_get16(static_cast<const BYTE*>(value));
}

// The substitution record of one font record (face name from the record).
void GetDevfontInfo(const WCHAR* name, const BYTE* xfm, KvtDevFontInfo* out) {
  *out = {};
  for (int i = 0; name && name[i] && i < SUBST_FACE_UNITS; ++i) out->faceName[i] = name[i];
  out->pitchAndFamily = xfm[XFM_PITCH_FAMILY];
  out->charSet = xfm[XFM_CHARSET];
  WORD weight = le_get16(xfm + XFM_WEIGHT);
  // The same weight rule as in the metrics block, so that substitution and the engine see the same
  // weight for a font.
  out->weight = weight == 0 || weight > 1000 ? 400 : weight;
  out->italic = xfm[XFM_ITALIC] ? 1 : 0;
}

DWORD local_Length(const WCHAR* s) {
  DWORD n = 0;
  while (s && s[n]) ++n;
  return n;
}
}  // namespace

// The index counts from 1, as KvtDevFont::record does, unlike the 0-based order kvtFont_OfRecord
// takes. *size stays 0 on every failure.
BYTE* GetXFM(KvtJob* job, DWORD* size, WORD index) {
  if (size) *size = 0;
  Record r;
  if (job == nullptr || size == nullptr ||
      ddd_GetDataByIndexX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 11, index, &r.font) != DDD_OK) {
    return nullptr;
  }
  const auto* font = static_cast<const DddFont*>(r.font);
  if (font->metrics == nullptr || font->metricsSize == 0) return nullptr;
  // The metrics belong to the record that r releases on return, so the caller gets its own copy.
  auto* copy = static_cast<BYTE*>(EngAllocMem(0, font->metricsSize, kTag));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, font->metrics, font->metricsSize);
  *size = font->metricsSize;
  return copy;
}

void XFMFree(BYTE* xfm) { EngFreeMem(xfm); }

void DisablePDEVDeviceFonts(KvtDevFonts* fonts) {
  if (fonts == nullptr) return;
  // Runs over xfmCount, not devFontCount, because fonts that are not registered own a block too.
  // The array pointer is tested since EnablePDEVDeviceFonts also calls this when one of its
  // allocations failed.
  for (DWORD i = 0; fonts->devFonts && i < fonts->xfmCount; ++i) EngFreeMem(fonts->devFonts[i].block);
  EngFreeMem(fonts->devFonts);
  EngFreeMem(fonts->info);
  EngFreeMem(fonts->fontOfRecord);
  *fonts = {};
}

int EnablePDEVDeviceFonts(KvtJob* job, KvtDevFonts* fonts, const WCHAR* ttList, DWORD ttListBytes) {
  if (job == nullptr || fonts == nullptr) return 0;
  // Whatever *fonts holds is released first, so the structure must be zeroed or filled by an
  // earlier call, never uninitialised. The new state is built in f and copied out only at the end,
  // which leaves *fonts empty on failure.
  DisablePDEVDeviceFonts(fonts);
  const WORD count = local_GetXFMnum(job);
  if (count == 0) return 0;
  KvtDevFonts f{};
  f.xfmCount = count;
  f.devFonts = static_cast<KvtDevFont*>(EngAllocMem(FL_ZERO_MEMORY, count * sizeof(KvtDevFont), kTag));
  f.info = static_cast<KvtDevFontInfo*>(EngAllocMem(FL_ZERO_MEMORY, count * sizeof(KvtDevFontInfo), kTag));
  f.fontOfRecord = static_cast<DWORD*>(EngAllocMem(FL_ZERO_MEMORY, count * sizeof(DWORD), kTag));
  if (!f.devFonts || !f.info || !f.fontOfRecord) {
    DisablePDEVDeviceFonts(&f);
    return 0;
  }
  // Registration (isRegistDeviceName): a record with the family name of the
  // record before it, or with the name of an installed TrueType face, is not
  // offered to the engine; every record stays available for substitution.
  char previous[kFamilyCompareBytes + 1] = {};
  bool havePrevious = false;
  DWORD place = 0;
  DWORD registeredCount = 0;
  std::vector<bool> isRegistered(count, false);
  std::vector<BYTE*> blocks(count, nullptr);
  std::vector<WORD> numbers(count, 0);
  bool ok = true;
  for (WORD index = 1; index <= count && ok; ++index) {
    Record r;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 11, index, &r.font) != DDD_OK) {
      ok = false;
      break;
    }
    const auto* font = static_cast<const DddFont*>(r.font);
    BYTE* block = font->metrics ? pntfmConvertXfmToNtm(font->metrics, font->metricsSize) : nullptr;
    if (block == nullptr) {
      Logout_OutputString(u"EnablePDEVDeviceFonts: font record %u has unusable metrics", index);
      ok = false;
      break;
    }
    blocks[index - 1] = block;
    numbers[index - 1] = local_Number(r.font);
    const WCHAR* name = ddd_GetNameFromData(r.font);
    GetDevfontInfo(name, font->metrics, &f.info[index - 1]);
    KvtFontInfo info{};
    setKvtFontInfo(font->metrics, &info, font->metricsSize);
    char family[kFamilyCompareBytes + 1] = {};
    if (info.familyName) std::strncpy(family, info.familyName, kFamilyCompareBytes);
    // Only the record directly before counts, whether it was offered or not. Families A, A, B, A
    // are offered yes, no, yes, yes. A missing family name compares as an empty one, and names are
    // compared by their first 80 bytes.
    bool offer = !(havePrevious && std::strcmp(family, previous) == 0);
    // The TrueType list is searched for the record's own name, not for the family name in the XFM
    // data used just above.
    if (offer && ttList && SysTTFList_Contains(ttList, ttListBytes, name, local_Length(name))) offer = false;
    std::memcpy(previous, family, sizeof previous);
    havePrevious = true;
    isRegistered[index - 1] = offer;
    if (offer) ++registeredCount;
  }
  if (!ok) {
    // At this point the blocks are still held only by the vector; the block pointers in f.devFonts
    // are null until the placing loop below, so nothing is freed twice.
    for (BYTE* b : blocks) EngFreeMem(b);
    DisablePDEVDeviceFonts(&f);
    return 0;
  }
  // Registered fonts first, in record order, then the others.
  for (int pass = 0; pass < 2; ++pass) {
    for (DWORD i = 0; i < count; ++i) {
      // Pass 0 takes the registered records and pass 1 the rest, so faces 1..devFontCount are the
      // first entries of the array. If records 1 and 3 of three are registered, the order is 1, 3,
      // 2 and fontOfRecord becomes {0, 2, 1}.
      if (isRegistered[i] != (pass == 0)) continue;
      KvtDevFont& d = f.devFonts[place];
      d.block = blocks[i];
      d.number = numbers[i];
      d.record = static_cast<WORD>(i + 1);
      const KvtNtmHeader* h = kvtFont_Header(d.block);
      // The reader is set over the XFM copy in the block because the description's record is
      // already released. It stays usable only as long as d.block does.
      setKvtFontInfo(d.block + h->xfmOffset, &d.widths, h->xfmSize);
      f.fontOfRecord[i] = place++;
    }
  }
  f.devFontCount = registeredCount;
  *fonts = f;
  return 1;
}

// --- glyph sets ------------------------------------------------------------------------------------------------
BOOL kvtFonts_EnableDriver(KvtGlyphSetSource source) {
  // A repeated call keeps the semaphore and the common set and only replaces the source. After a
  // FALSE the semaphore may still exist; kvtFonts_DisableDriver removes it.
  if (g_glyphSemaphore == nullptr) g_glyphSemaphore = EngCreateSemaphore();
  if (g_glyphSemaphore == nullptr) return FALSE;
  EngAcquireSemaphore(g_glyphSemaphore);
  g_glyphSetSource = source;
  if (g_glyphSet == nullptr) g_glyphSet = EngComputeGlyphSet(0, 0, 256);
  const BOOL ok = g_glyphSet != nullptr;
  EngReleaseSemaphore(g_glyphSemaphore);
  return ok;
}

// The semaphore is deleted here without being taken, so no thread may still be in GetKVTGlyphSet
// or using a set it returned. Clearing g_rksjTried lets the next enable try the resource again.
void kvtFonts_DisableDriver() {
  EngFreeMem(g_glyphSet);
  EngFreeMem(g_glyphSetRKSJ);
  g_glyphSet = g_glyphSetRKSJ = nullptr;
  g_rksjTried = false;
  g_glyphSetSource = nullptr;
  if (g_glyphSemaphore != nullptr) EngDeleteSemaphore(g_glyphSemaphore);
  g_glyphSemaphore = nullptr;
}

// The resource holds a 16-byte head (declared size, accelerator flags, run count at offset 12),
// then 8-byte runs with first character and glyph count, then the 4-byte glyph handles of all runs
// in sequence.
FD_GLYPHSET* kvtFont_ParseGlyphSet(const BYTE* resource, DWORD size) {
  constexpr DWORD kHead = 16, kRun = 8;
  if (resource == nullptr || size < kHead) return nullptr;
  const DWORD declared = le_get32(resource);
  const DWORD runs = le_get32(resource + 12);
  // Dividing the room left by the run size, instead of multiplying the run count, keeps a huge
  // count from overflowing and passing the test.
  if (declared > size || declared < kHead || runs == 0 || runs > (declared - kHead) / kRun) return nullptr;
  // Sums are in 64 bits for the same reason. Two runs of 3 and 5 glyphs put the handles at 16 + 2
  // * 8 = 32 and need 32 + 8 * 4 = 64 declared bytes.
  std::uint64_t glyphs = 0;
  for (DWORD r = 0; r < runs; ++r) glyphs += le_get16(resource + kHead + r * kRun + 2);
  const std::uint64_t handlesAt = kHead + std::uint64_t{runs} * kRun;
  if (handlesAt + glyphs * 4 > declared) return nullptr;
  // Header, runs and handles share one allocation. offsetof is used because the structure's own
  // size already includes a run.
  const std::uint64_t head = offsetof(FD_GLYPHSET, awcrun) + std::uint64_t{runs} * sizeof(WCRUN);
  const std::uint64_t bytes = head + glyphs * sizeof(HGLYPH);
  if (bytes > 0x7FFFFFFF) return nullptr;
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(bytes), kTag));
  if (set == nullptr) return nullptr;
  set->cjThis = static_cast<ULONG>(bytes);
  set->flAccel = le_get32(resource + 4);
  set->cGlyphsSupported = static_cast<ULONG>(glyphs);
  set->cRuns = runs;
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + head);
  const BYTE* source = resource + handlesAt;
  for (DWORD r = 0; r < runs; ++r) {
    WCRUN& run = set->awcrun[r];
    run.wcLow = le_get16(resource + kHead + r * kRun);
    run.cGlyphs = le_get16(resource + kHead + r * kRun + 2);
    // Points into the same block, so the set cannot be copied or moved byte for byte, and a single
    // EngFreeMem releases all of it.
    run.phg = handles;
    for (USHORT i = 0; i < run.cGlyphs; ++i) *handles++ = le_get32((source += 4) - 4);
  }
  return set;
}

FD_GLYPHSET* GetKVTGlyphSet(const KvtDevFonts* fonts, ULONG face) {
  const KvtDevFont* font = kvtFont_OfFace(fonts, face);
  if (font == nullptr || g_glyphSemaphore == nullptr) return nullptr;
  EngAcquireSemaphore(g_glyphSemaphore);
  FD_GLYPHSET* set = g_glyphSet;
  if (kvtFont_Ifi(font)->jWinCharSet == KVT_CHARSET_SHIFTJIS) {
    if (!g_rksjTried) {
      // Set before the attempt, so a missing or malformed resource is tried and traced once, not
      // on every query.
      g_rksjTried = true;
      std::vector<BYTE> resource;
      if (g_glyphSetSource && g_glyphSetSource(&resource) && !resource.empty())
        g_glyphSetRKSJ = kvtFont_ParseGlyphSet(resource.data(), static_cast<DWORD>(resource.size()));
      if (g_glyphSetRKSJ == nullptr) Logout_OutputString(u"GetKVTGlyphSet: the Shift-JIS glyph set is not available");
    }
    // A Shift-JIS face gets null when its set could not be built; it does not fall back to the
    // common set, and callers must handle that.
    set = g_glyphSetRKSJ;
  }
  EngReleaseSemaphore(g_glyphSemaphore);
  return set;
}

// --- default font and device information ---------------------------------------------------------------------
int SetDefaultFont_pdl(KvtJob* job, const KvtDevFonts* fonts, DEVINFO* info) {
  if (job == nullptr || fonts == nullptr || info == nullptr || fonts->devFontCount == 0) return 0;
  const WORD wanted = DDMS_GetShort(job, 0x0180);
  const KvtDevFont* chosen = nullptr;
  // Only registered fonts are searched, since the engine knows no others. If several share the
  // number, the first one wins.
  for (DWORD i = 0; i < fonts->devFontCount && chosen == nullptr; ++i)
    if (fonts->devFonts[i].number == wanted) chosen = &fonts->devFonts[i];
  if (chosen == nullptr) {
    // A setting that names no device font keeps the device usable with the first one.
    chosen = &fonts->devFonts[0];
    Logout_OutputString(u"SetDefaultFont_pdl: no device font number 0x%04X, the first device font is the default",
                        wanted);
  }
  const IFIMETRICS* ifi = kvtFont_Ifi(chosen);
  LOGFONTW& lf = info->lfDefaultFont;
  lf = {};
  const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
  for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) lf.lfFaceName[i] = face[i];
  lf.lfCharSet = ifi->jWinCharSet;
  lf.lfPitchAndFamily = ifi->jWinPitchAndFamily;
  const LONG dpi = job->devmode.kvt.dm.dmPrintQuality;
  // Ten points at the job's resolution; the negative sign asks for character height rather than
  // cell height. At 600 dpi, 6000 / 72 gives -83.
  lf.lfHeight = -(dpi * 10 / 72);
  lf.lfWeight = 400;
  return 1;
}

BOOL kvtFont_FillDevInfo(KvtJob* job, const KvtDevFonts* fonts, DEVINFO* info) {
  // Without device fonts this is a success that leaves info untouched, so the caller's earlier
  // values for the fonts and the face count stand.
  if (fonts == nullptr || fonts->devFontCount == 0) return TRUE;
  if (!SetDefaultFont_pdl(job, fonts, info)) return FALSE;
  // Height and weight are carried over from the default font, so SetDefaultFont_pdl must have run
  // first. The name is cleared before copying so that no tail of a longer default name remains.
  auto copyWith = [&](LOGFONTW* out, const char16_t* face, BYTE pitchAndFamily) {
    *out = info->lfDefaultFont;
    std::memset(out->lfFaceName, 0, sizeof out->lfFaceName);
    for (int i = 0; face[i]; ++i) out->lfFaceName[i] = face[i];
    out->lfCharSet = 0;
    out->lfPitchAndFamily = pitchAndFamily;
  };
  copyWith(&info->lfAnsiVarFont, u"Helvetica", 0x22);
  copyWith(&info->lfAnsiFixFont, u"Courier", 0x31);
  const bool none = DDMS_GetShort(job, 292) == 1 || DDMS_GetShort(job, 1343) == 1;
  // The settings hide the faces from the engine by the count alone; the three default fonts stay
  // filled in.
  info->cFonts = none ? 0 : fonts->devFontCount;
  return TRUE;
}

// --- the system's TrueType faces ------------------------------------------------------------------------------
WCHAR* GetSystemTrueTypeFontList(DWORD* bytes) {
  if (bytes) *bytes = 0;
  WCHAR* name = GetSysTTFListFileName();
  if (name == nullptr) return nullptr;
  HANDLE module = EngLoadModule(name);
  GlobalFree(name);
  if (module == nullptr) return nullptr;
  ULONG size = 0;
  const auto* view = static_cast<const BYTE*>(EngMapModule(module, &size));
  DWORD length = 0;
  const WCHAR* list = view ? SysTTFList_Parse(view, size, &length) : nullptr;
  // The parsed list points into the mapped file, which goes away with EngFreeModule, so it is
  // copied first. *bytes stays 0 unless the copy was made.
  WCHAR* copy = list ? static_cast<WCHAR*>(EngAllocMem(0, length, kTag)) : nullptr;
  if (copy) {
    std::memcpy(copy, list, length);
    if (bytes) *bytes = length;
  }
  EngFreeModule(module);
  return copy;
}

// --- look-ups --------------------------------------------------------------------------------------------------
const KvtDevFont* kvtFont_OfFace(const KvtDevFonts* fonts, ULONG face) {
  // Faces count from 1, so 0 is refused, and the limit is devFontCount: fonts that are not
  // registered cannot be reached by a face number.
  if (fonts == nullptr || fonts->devFonts == nullptr || face == 0 || face > fonts->devFontCount) return nullptr;
  return &fonts->devFonts[face - 1];
}

const KvtDevFont* kvtFont_OfRecord(const KvtDevFonts* fonts, DWORD record) {
  // The limit here is xfmCount, so substitution also reaches unregistered fonts. fontOfRecord
  // translates the record order into the place in devFonts.
  if (fonts == nullptr || fonts->devFonts == nullptr || record >= fonts->xfmCount) return nullptr;
  return &fonts->devFonts[fonts->fontOfRecord[record]];
}

LONG kvtFont_CharWidth(const KvtDevFont* font, DWORD code) {
  if (font == nullptr) return -1;
  KvtFontInfo reader = font->widths;  // the reader moves its cursor: keep the font's own untouched
  const LONG w = xfm_getCharWidth(&reader, code);
  // The two outcomes differ for callers: -1 says there is no width for the code, while 0 is a
  // valid width. A raw 0x8000 gives 0 and 0x01F4 gives 500.
  if (w < 0) return -1;
  return (w & 0x8000) ? 0 : w;
}
