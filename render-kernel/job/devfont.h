// The printer's resident fonts as both renderers offer them to the graphics
// engine: a metrics block per font record of the device description (the
// engine's IFIMETRICS with widths and kerning pairs, built from the record's
// XFM data), which fonts are registered as faces 1..n, the small records font
// substitution scores, the glyph sets (the common 256-character one and the
// Shift-JIS one from the driver's resource file), the default font, and the
// engine's font queries over them.
#pragma once

#include "core/fonts/font_subst.h"
#include "core/fonts/xfm_metrics.h"
#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"

#include <vector>

struct KvtJob;

inline constexpr DWORD KVT_NTM_VERSION = 0x10000;
// The header ends at 672, but the engine's structure starts at 676: the
// block's layout keeps the four bytes between them.
inline constexpr DWORD KVT_NTM_IFI_OFFSET = 676;
inline constexpr DWORD KVT_NTM_SIMULATIONS = 72;  // FONTSIM and three FONTDIFF
inline constexpr int KVT_FONTINFO_WORDS = 18;
inline constexpr BYTE KVT_CHARSET_SHIFTJIS = 128;
inline constexpr int KVT_GLYPHSET_RESOURCE_TYPE = 260;
inline constexpr int KVT_GLYPHSET_RESOURCE_NAME = 6;

// Header of a device font metrics block; the IFIMETRICS with its names and
// simulations follows at KVT_NTM_IFI_OFFSET, then the kerning pairs (ended by
// an all-zero pair) and a copy of the XFM data.
struct KvtNtmHeader {
  DWORD version;
  DWORD size;
  DWORD ifiOffset;
  DWORD kernCount;
  DWORD kernOffset;  // 0 without pairs
  DWORD xfmSize;
  DWORD xfmOffset;
  DWORD identifier;  // the record's hexadecimal identifier
  DWORD metrics[XFM_METRIC_COUNT];
  DWORD understood;  // the width reader took the XFM copy without a read outside it
  DWORD fontInfo[KVT_FONTINFO_WORDS];  // the width reader's record, its numbers only
  WORD widths[256];                    // by 8-bit code
};
static_assert(sizeof(KvtNtmHeader) == 672);

// One device font of the PDEV.
struct KvtDevFont {
  BYTE* block;         // the metrics block (EngAllocMem)
  KvtFontInfo widths;  // the width reader over the block's XFM copy
  WORD number;         // the number the page language selects it by (the record's first value)
  WORD record;         // index of its font record in the device description
};

// The PDEV's device fonts.
struct KvtDevFonts {
  DWORD devFontCount;     // registered fonts, offered to the engine as faces 1..devFontCount
  DWORD xfmCount;         // font records of the model
  KvtDevFont* devFonts;   // registered first, in record order, then the others
  KvtDevFontInfo* info;   // substitution records, in record order
  DWORD* fontOfRecord;    // for each record (record order) its place in devFonts
};

// Driver-wide state, made at DrvEnableDriver: the glyph-set semaphore and the
// common glyph set. source gives the driver's resource file's Shift-JIS glyph
// set resource when it is first needed (false when there is none).
using KvtGlyphSetSource = bool (*)(std::vector<BYTE>* resource);
BOOL kvtFonts_EnableDriver(KvtGlyphSetSource source);
void kvtFonts_DisableDriver();

// At DrvEnablePDEV: reads the model's font records into fonts; ttList (may be
// null) is the system's TrueType faces, whose names are not registered. 1, or
// 0 with nothing kept (no records, memory or a record that cannot be read).
int EnablePDEVDeviceFonts(KvtJob* job, KvtDevFonts* fonts, const WCHAR* ttList, DWORD ttListBytes);
void DisablePDEVDeviceFonts(KvtDevFonts* fonts);

// The system's TrueType face list read from the file the older plug-in writes
// (in an EngAllocMem block, *bytes its length), or null.
WCHAR* GetSystemTrueTypeFontList(DWORD* bytes);

// A private copy of the XFM data of font record index (EngAllocMem; XFMFree), or null.
BYTE* GetXFM(KvtJob* job, DWORD* size, WORD index);
void XFMFree(BYTE* xfm);

// The metrics block of size bytes of XFM data (EngAllocMem), or null when
// the data do not hold what they announce.
BYTE* pntfmConvertXfmToNtm(const BYTE* xfm, DWORD size);
inline const KvtNtmHeader* kvtFont_Header(const BYTE* block) { return reinterpret_cast<const KvtNtmHeader*>(block); }
inline IFIMETRICS* kvtFont_Ifi(const KvtDevFont* font) {
  return reinterpret_cast<IFIMETRICS*>(font->block + KVT_NTM_IFI_OFFSET);
}

// The engine's glyph set of a glyph-set resource of the driver's resource
// file (EngAllocMem), or null when its sizes do not add up.
FD_GLYPHSET* kvtFont_ParseGlyphSet(const BYTE* resource, DWORD size);
// The glyph set of a registered face: the Shift-JIS one for a Shift-JIS
// face (built on first use), else the common one; null when missing.
FD_GLYPHSET* GetKVTGlyphSet(const KvtDevFonts* fonts, ULONG face);

// The default font of the device information: the device font numbered by
// setting 0x0180, else the first registered one (with a trace line). 0 when
// the PDEV has no device fonts.
int SetDefaultFont_pdl(KvtJob* job, const KvtDevFonts* fonts, DEVINFO* info);
// DEVINFO's fonts: the default font and its two copies, and the face count
// (0 when setting 292 or 1343 is 1). FALSE when the default font cannot be set.
BOOL kvtFont_FillDevInfo(KvtJob* job, const KvtDevFonts* fonts, DEVINFO* info);

// A face's device font (1..devFontCount), or null.
const KvtDevFont* kvtFont_OfFace(const KvtDevFonts* fonts, ULONG face);
// The device font of a record (0-based record order), or null.
const KvtDevFont* kvtFont_OfRecord(const KvtDevFonts* fonts, DWORD record);
// The advance width of a code in the font's notional units, -1 when its
// metrics have none; a width with the top bit set counts as 0.
LONG kvtFont_CharWidth(const KvtDevFont* font, DWORD code);

// The engine's font queries (the entry points check the device first).
IFIMETRICS* kvtFont_QueryFont(const KvtDevFonts* fonts, ULONG face, ULONG_PTR* pid);
PVOID kvtFont_QueryFontTree(const KvtDevFonts* fonts, ULONG face, ULONG mode, ULONG_PTR* pid);
LONG kvtFont_QueryFontData(KvtJob* job, const KvtDevFonts* fonts, FONTOBJ* pfo, ULONG mode, HGLYPH hg, GLYPHDATA* pgd,
                           PVOID pv, ULONG size);
BOOL kvtFont_QueryAdvanceWidths(const KvtDevFonts* fonts, FONTOBJ* pfo, ULONG mode, HGLYPH* phg, PVOID widths,
                                ULONG count);

// The device font number a device font is sent with ("DA"): bit 3 for
// italic, the bold weight in bits 4-7.
WORD GetDevFontIDforQueryFont(const KvtDevFonts* fonts, FONTOBJ* pfo);
// The device font that prints a TrueType font: 1 with *number (0xFFFF: no
// substitution) and *font (null without one), 0 on failure. raw leaves the
// number's style bits clear.
int SubstituteIFace(KvtJob* job, const KvtDevFonts* fonts, const WCHAR* substTable, FONTOBJ* pfo, WORD* number,
                    BOOL raw, const KvtDevFont** font);
// The number of the font chosen for a TrueType font by its record (0-based).
int GetDevfontIDforSubstFont(const KvtDevFonts* fonts, FONTOBJ* pfo, DWORD record, WORD* number, BOOL raw);
// The integer length of (a, b), rounded up.
LONG iHipot(LONG a, LONG b);
