#include "render-user/ddi/um_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>
#include <string>
#include <vector>

#include "core/fonts/font_subst.h"
#include "core/kvtstream/kvt_text.h"
#include "core/stores/ttsb_table.h"
#include "platform/base/byteorder.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/textform.h"
#include "spool-gen/drvio.h"
#include "spool-gen/glyphcomp.h"
#include "thunk-libs/compress_loader.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_image.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/glyphmem.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/jobdata.h"

namespace {

// Typed values of the downloaded glyph (see the command writer's encoder).
constexpr int kTypeWord32 = 14;
constexpr int kTypeFloat = 3;
constexpr int kTypeHeight = 4;
constexpr int kTypeWidth = 5;
constexpr int kTypeRowBytes = 6;
constexpr int kTypeOne = 7;
constexpr int kTypeBytes = 8;
constexpr int kTypePoints = 9;
constexpr int kTypeCodes = 10;
constexpr int kTypeFloatPoint = 11;
constexpr int kTypeCodePair = 12;
constexpr int kTypeShortPoint = 13;
constexpr WORD kCompressorKind = 5;        // the model's library list: the bitmap compressor
constexpr DWORD kCompressedFonts = 0x01010801;
constexpr WORD kDdmBitmapGlyphs = 0x0537;  // glyphs always as bitmaps
constexpr std::uint32_t kBitmapMark = 0x00400000;
constexpr std::uint32_t kBitmapHead = 18;
constexpr BYTE kBitmapFill = 0x11;
constexpr std::uint32_t kGlyphSizeMask = 0x3FFFF;

// The glyph memory and the 16-bit font numbers that key it: realized fonts
// are told apart by their engine number, numbered in the order they come.
// The job's font-substitution table is read once and kept here too.
struct TextMemory {
  UmGlyphMemory glyphs;
  std::unordered_map<ULONG, std::uint16_t> fonts;
  WCHAR* substTable = nullptr;
  bool substRead = false;
  CompressHandle* compressor = nullptr;  // for downloaded bitmap glyphs
};

void local_Reset(void* p)
{
  auto* m = static_cast<TextMemory*>(p);
  glyphMemory_reset(&m->glyphs);
  m->fonts.clear();
}
void local_Free(void* p)
{
  auto* m = static_cast<TextMemory*>(p);
  if (m->substTable) ttsb_FreeTrueTypeSubstTable(m->substTable);
  if (m->compressor) Compress_FreeCompress32(m->compressor);
  delete m;
}

std::uint16_t local_FontNumber(TextMemory* m, ULONG uniq)
{
  if (auto it = m->fonts.find(uniq); it != m->fonts.end()) return it->second;
  // Numbers run out only after 65,535 fonts: the memory then starts over.
  if (m->fonts.size() >= 0xFFFF) local_Reset(m);
  const auto n = static_cast<std::uint16_t>(m->fonts.size() + 1);
  m->fonts.emplace(uniq, n);
  return n;
}

KvtContext* W(UmPdev* pdev) { return pdev->writer; }
void fail87() { SetLastError(ERROR_INVALID_PARAMETER); }

template <typename T>
bool local_Typed(KvtContext* w, int type, T value)
{
  std::uint32_t v = 0;
  static_assert(sizeof(T) <= sizeof v);
  if constexpr (std::is_same_v<T, float>)
    v = std::bit_cast<std::uint32_t>(value);
  else
    v = static_cast<std::uint32_t>(value);
  return kvt_puttypedvalue(w, type, &v, sizeof v) == 0;
}

// The bitmap glyph as it goes out: header, rows and filler, the rows in the
// compressor's form when it takes them (the word then carries bit 25 and the
// shorter total). False for a glyph whose size the word cannot carry.
bool local_BitmapBytes(const GLYPHBITS* gb, CompressHandle* compressor, std::vector<BYTE>* out)
{
  const auto width = static_cast<std::uint32_t>(gb->sizlBitmap.cx);
  const auto height = static_cast<std::uint32_t>(gb->sizlBitmap.cy);
  const std::uint32_t rowBytes = (width + 7) / 8;
  const std::uint32_t rows = rowBytes * height;
  const std::uint32_t total = um_BitmapGlyphSize(width, height);
  if (total > kGlyphSizeMask) return false;
  out->assign(total, kBitmapFill);
  BYTE* g = out->data();
  be_put32(g, total | kBitmapMark);
  be_putf32(g + 4, static_cast<float>(gb->ptlOrigin.x));
  be_putf32(g + 8, static_cast<float>(gb->ptlOrigin.y));
  be_put16(g + 12, height);
  be_put16(g + 14, width);
  g[16] = static_cast<BYTE>(rowBytes);
  g[17] = 1;
  if (rows) std::memcpy(g + kBitmapHead, gb->aj, rows);
  DWORD length = total;
  if (compressor && glyph_compress_bitmap(compressor, out->data(), &length)) out->resize(length);
  return true;
}

// The bitmap glyph's typed values: the header's fields, then its rows and filler.
bool local_BitmapData(KvtContext* w, const std::vector<BYTE>& g)
{
  if (!local_Typed(w, kTypeWord32, be_get32(g.data())) || !local_Typed(w, kTypeFloat, be_getf32(g.data() + 4)) ||
      !local_Typed(w, kTypeFloat, be_getf32(g.data() + 8)) || !local_Typed(w, kTypeHeight, be_get16(g.data() + 12)) ||
      !local_Typed(w, kTypeWidth, be_get16(g.data() + 14)) || !local_Typed(w, kTypeRowBytes, g[16]) ||
      !local_Typed(w, kTypeOne, g[17]))
    return false;
  return g.size() == kBitmapHead || kvt_puttypedvalue(w, kTypeBytes, g.data() + kBitmapHead,
                                                      static_cast<std::uint32_t>(g.size() - kBitmapHead)) == 0;
}

// An outline glyph's data and how it goes out.
struct OutlineGlyph {
  const std::vector<POINTFIX>& points;
  const std::vector<BYTE>& types;
  UmOutlineStyle style;
  float hostSize;  // host-based glyphs: the em height in points
  bool hostBased;
};

std::uint32_t local_OutlineSize(const OutlineGlyph& o)
{
  const std::size_t extraPoints = o.hostBased ? 2 : 0, extraTypes = o.hostBased ? 4 : 0;
  return um_OutlineGlyphSize(o.points.size() + extraPoints, o.types.size() + extraTypes,
                             o.style.fix16 && !o.hostBased);
}

// The outline glyph's typed values: the word (size, float points, grey,
// bold), the counts, a host-based glyph's four sizes, the points, the point
// types two to a byte (a host-based glyph's opening with two bytes 0x15),
// then filler up to the size.
bool local_OutlineData(KvtContext* w, const OutlineGlyph& o, std::uint32_t total)
{
  const bool floats = !o.style.fix16 || o.hostBased;
  std::uint32_t word = total | (floats ? KVT_GLYPH_FLOAT : 0);
  if (o.style.grey) word |= KVT_GLYPH_GREY;
  if (o.style.bold) word |= KVT_GLYPH_BOLD;
  const std::size_t points = o.points.size() + (o.hostBased ? 2 : 0);
  const std::size_t types = o.types.size() + (o.hostBased ? 4 : 0);
  if (!local_Typed(w, kTypeWord32, word) || !local_Typed(w, kTypePoints, static_cast<std::uint32_t>(points)) ||
      !local_Typed(w, kTypeCodes, static_cast<std::uint32_t>(types)))
    return false;
  std::uint32_t written = KVT_GLYPH_OUTLINE_HEAD;
  if (o.hostBased) {
    for (int i = 0; i < 4; ++i)
      if (!local_Typed(w, kTypeFloatPoint, o.hostSize)) return false;
    written += 16;
  }
  for (const POINTFIX& p : o.points) {
    const bool ok = floats ? local_Typed(w, kTypeFloatPoint, static_cast<float>(p.x) / 16.0f) &&
                                 local_Typed(w, kTypeFloatPoint, static_cast<float>(p.y) / 16.0f)
                           : local_Typed(w, kTypeShortPoint, (static_cast<std::uint32_t>(p.x) << 2) & 0xFFFF) &&
                                 local_Typed(w, kTypeShortPoint, (static_cast<std::uint32_t>(p.y) << 2) & 0xFFFF);
    if (!ok) return false;
    written += floats ? 8 : 4;
  }
  if (o.hostBased) {
    for (int i = 0; i < 2; ++i)
      if (!local_Typed(w, kTypeCodePair, KVT_GLYPH_HOST_TYPES)) return false;
    written += 2;
  }
  for (std::size_t i = 0; i < o.types.size(); i += 2) {
    const BYTE low = i + 1 < o.types.size() ? o.types[i + 1] & 0x0F : 0;
    if (!local_Typed(w, kTypeCodePair, static_cast<BYTE>(o.types[i] << 4 | low))) return false;
    ++written;
  }
  for (; written < total; ++written)
    if (kvt_puttypedvalue(w, kTypeBytes, &KVT_GLYPH_OUTLINE_FILL, 1) != 0) return false;
  return true;
}

// One glyph drawn where it stands, without the glyph memory.
template <typename Write>
bool local_Inline(KvtContext* w, POINTL at, Write write)
{
  if (kvt_drawdata(w, false, static_cast<float>(at.x), static_cast<float>(at.y), 0, 0, nullptr, nullptr, 1) != 0)
    return false;
  return write(w);
}

enum class Placed { Shown, Inline, Failed };

// Downloads a glyph of that reserved size, the memory not holding it yet,
// then shows it. One as large as the memory, or one the memory then fails
// to take (the memory starts over), is to be drawn inline: the page keeps
// its text.
template <typename Write>
Placed local_Download(KvtContext* w, TextMemory* m, const UmGlyphKey& key, std::uint32_t size, POINTL at, Write write)
{
  std::uint32_t offset = 0;
  if (!kvt_peekGlyph(m->glyphs, size, &offset) || (w->use64Units && offset > KVT_MAX_OFFSET64)) return Placed::Inline;
  if (kvt_downloadfont(w, offset) != 0 || !write(w)) return Placed::Failed;
  std::uint32_t taken = 0;
  if (!kvt_allocGlyph(&m->glyphs, size, key, &taken) || taken != offset) {
    local_Reset(m);
    return Placed::Inline;
  }
  return kvt_showfont(w, static_cast<float>(at.x), static_cast<float>(at.y), offset) == 0 ? Placed::Shown
                                                                                          : Placed::Failed;
}

// The glyph memory of the writer, when it has one.
TextMemory* local_Memory(KvtContext* w)
{
  return kvt_hasGlyphMemory(w) && w->glyphMemory ? static_cast<TextMemory*>(w->glyphMemory) : nullptr;
}

// A glyph the memory holds is shown at once.
bool local_Held(KvtContext* w, TextMemory* m, const UmGlyphKey& key, POINTL at, bool* shown)
{
  std::uint32_t offset = 0;
  *shown = kvt_findGlyph(&m->glyphs, key, &offset);
  return !*shown || kvt_showfont(w, static_cast<float>(at.x), static_cast<float>(at.y), offset) == 0;
}

const GLYPHBITS* local_Bits(FONTOBJ* pfo, GLYPHPOS* gp)
{
  if (gp->pgdf && gp->pgdf->pgb) return gp->pgdf->pgb;
  HGLYPH hg = gp->hg;
  PVOID data = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) return nullptr;
  return static_cast<GLYPHDATA*>(data)->gdf.pgb;
}

struct TextCall {
  STROBJ* str;
  FONTOBJ* font;
  CLIPOBJ* clip;
  RECTL* extra;
  RECTL* opaque;
  BRUSHOBJ* fore;
  BRUSHOBJ* opaqueBrush;
  POINTL* origin;
  MIX mix;
};

// A string's glyphs in their form: outlines when the font's glyphs go so
// (IsDrawOutline); without a glyph memory every font but a bitmap-only one
// goes as outlines unless the job asks for bitmaps (setting 0x0537). A glyph
// whose outline cannot be taken, and the rest of the string, go as bitmaps.
struct GlyphRun {
  UmPdev* pdev;
  FONTOBJ* font;
  BRUSHOBJ* fore;
  MIX mix;
  KvtTextPage page;
  bool outline;
};

GlyphRun local_Run(UmPdev* pdev, const TextCall& c)
{
  float m[6] = {1, 0, 0, 1, 0, 0};
  kvt_getcoordinate(W(pdev), m);
  GlyphRun run{pdev, c.font, c.fore, c.mix,
               KvtTextPage{&pdev->job, m[0], m[1], m[2], m[3], pdev->job.jobInfo.hostBased ? TRUE : FALSE}, false};
  const bool raster = (c.font->flFontType & FO_TYPE_RASTER) && !(c.font->flFontType & FO_TYPE_TRUETYPE);
  if (local_Memory(W(pdev)) != nullptr || raster)
    run.outline = kvtText_IsDrawOutline(run.page, c.font) != FALSE;
  else
    run.outline = !DDMS_GetBool(&pdev->job, kDdmBitmapGlyphs);
  return run;
}

bool local_DrawOutline(KvtContext* writer, const OutlineGlyph& g, HGLYPH hg, ULONG fontUniq, POINTL at);

bool local_DrawOne(GlyphRun& run, GLYPHPOS* gp, POINTL at)
{
  KvtContext* w = W(run.pdev);
  // A glyph the memory holds in the run's form is shown without taking its
  // outline or bitmap from the engine again (the same glyph of the same font
  // gives the same data, so the result is the one the full path gives).
  if (TextMemory* memory = local_Memory(w); memory != nullptr && gp->hg <= 0xFFFF) {
    const UmGlyphKey key{static_cast<std::uint16_t>(gp->hg), local_FontNumber(memory, run.font->iUniq),
                         run.outline ? UM_GLYPH_OUTLINE : UM_GLYPH_BITMAP};
    bool shown = false;
    if (!local_Held(w, memory, key, at, &shown)) return false;
    if (shown) return true;
  }
  if (run.outline) {
    KvtOutline o;
    if (GetOutline(run.font, gp->hg, &o)) {
      UmOutlineStyle style{};
      style.fix16 = kvtText_IsFIX16Outline(run.page, run.font) != FALSE;
      style.grey = kvtText_IsTextGrayFlag(run.page, run.font, run.fore, run.mix, static_cast<ULONG>(o.points.size()));
      style.bold = (run.font->flFontType & FO_SIM_BOLD) && run.pdev->job.jobInfo.osVersion == 0x0500;
      const OutlineGlyph g{o.points, o.types, style, kvtText_FontPoint(run.page, run.font), run.page.hostBased != FALSE};
      if (local_OutlineSize(g) <= kGlyphSizeMask) return local_DrawOutline(w, g, gp->hg, run.font->iUniq, at);
    }
    run.outline = false;
  }
  const GLYPHBITS* gb = local_Bits(run.font, gp);
  return gb != nullptr && um_DrawGlyph(w, gb, gp->hg, run.font->iUniq, at) != FALSE;
}

// The glyphs of the string, batch by batch; a fixed increment places each
// glyph from the one before.
bool local_Glyphs(UmPdev* pdev, const TextCall& c)
{
  GlyphRun run = local_Run(pdev, c);
  const LONG step = static_cast<LONG>(c.str->ulCharInc) * ((c.str->flAccel & SO_REVERSED) ? -1 : 1);
  bool first = true;
  POINTL at{};
  auto one = [&](GLYPHPOS* gp) -> bool {
    if (first || step == 0) {
      at = gp->ptl;
    } else if (c.str->flAccel & SO_VERTICAL) {
      at.y += step;
    } else {
      at.x += step;
    }
    first = false;
    return local_DrawOne(run, gp, at);
  };
  if (c.str->pgp) {
    for (ULONG i = 0; i < c.str->cGlyphs; ++i)
      if (!one(&c.str->pgp[i])) return false;
    return true;
  }
  STROBJ_vEnumStart(c.str);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(c.str, &count, &batch);
    for (ULONG i = 0; i < count && batch; ++i)
      if (!one(&batch[i])) return false;
  }
  return true;
}

// The glyph positions of a string, batch by batch as the engine gives them.
std::vector<GLYPHPOS> local_Positions(STROBJ* str)
{
  std::vector<GLYPHPOS> out;
  if (str->pgp) return {str->pgp, str->pgp + str->cGlyphs};
  STROBJ_vEnumStart(str);
  BOOL more = TRUE;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnum(str, &count, &batch);
    if (batch) out.insert(out.end(), batch, batch + count);
  }
  return out;
}

// A character as the printer's code for a device font of a character set:
// symbol fonts through code page 42, Shift-JIS fonts through 932, the others
// through the system's ANSI code page; one byte, or lead << 8 | trail. 0 for
// a character the code page does not hold.
std::uint16_t local_PrinterCode(WCHAR c, BYTE charSet)
{
  if (charSet == 128) {
    if (c == 165) return 92;  // the yen sign is the printer's backslash position
    if (c == 160) return 32;
  } else if (c >= 0xF000) {
    c = static_cast<WCHAR>(c & 0x0FFF);
  }
  const UINT cp = charSet == 2 ? 42 : charSet == 128 ? 932 : CP_ACP;
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(cp, 0, &c, 1, bytes, sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || n > 2 || usedDefault) return 0;
  return n == 1 ? static_cast<BYTE>(bytes[0])
                : static_cast<std::uint16_t>(static_cast<BYTE>(bytes[0]) << 8 | static_cast<BYTE>(bytes[1]));
}

// A name of an IFIMETRICS (offset from its start), cut at its end.
std::u16string local_IfiName(const IFIMETRICS* ifi, PTRDIFF offset)
{
  std::u16string name;
  if (offset <= 0 || static_cast<ULONG>(offset) >= ifi->cjThis) return name;
  const auto* p = reinterpret_cast<const BYTE*>(ifi) + offset;
  for (ULONG at = static_cast<ULONG>(offset); at + 2 <= ifi->cjThis; at += 2, p += 2) {
    const char16_t c = static_cast<char16_t>(p[0] | p[1] << 8);
    if (c == 0) break;
    name += c;
  }
  return name;
}

// The device font that prints a TrueType font when the job asks for it
// (setting 0x0011 = 3): from the substitution table only (setting 0x0124 = 2)
// or, without an entry, by the scores (0). Null: the glyphs are drawn.
const KvtDevFont* local_Substitute(UmPdev* pdev, FONTOBJ* pfo, WORD* number)
{
  KvtJob& job = pdev->job;
  const KvtDevFonts& fonts = job.fonts;
  if (fonts.xfmCount == 0 || !(pfo->flFontType & FO_TYPE_TRUETYPE)) return nullptr;
  const WORD mode = DDMS_GetShort(&job, 0x0124);
  if (DDMS_GetShort(&job, 0x0011) != 3 || (mode != 0 && mode != 2)) return nullptr;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr) return nullptr;
  auto* memory = static_cast<TextMemory*>(W(pdev)->glyphMemory);
  if (memory && !memory->substRead) {
    memory->substTable = ttsb_CurrentTrueTypeSubstTable(job.hPrinter, 0);
    memory->substRead = true;
  }
  const WCHAR* table = memory ? memory->substTable : nullptr;
  const std::u16string face = local_IfiName(ifi, ifi->dpwszFaceName);
  const std::u16string family = local_IfiName(ifi, ifi->dpwszFamilyName);
  const SubstTrueTypeFont tt{face.c_str(), family.c_str(), ifi->jWinCharSet, ifi->jWinPitchAndFamily,
                             ifi->usWinWeight,
                             (ifi->fsSelection & FM_SEL_ITALIC) || (pfo->flFontType & FO_SIM_ITALIC)};
  WORD index = 0;
  WORD result = common_selectSubstFont(table, tt, tt.faceName, fonts.xfmCount, fonts.info, &index, SubstBuild::Newer);
  if (mode == 0 && result == SUBST_NONE)
    result = common_selectDevFont(table, tt, fonts.xfmCount, fonts.info, &index, SubstBuild::Newer);
  if (result != SUBST_FOUND || !GetDevfontIDforSubstFont(&fonts, pfo, index, number, FALSE)) return nullptr;
  return kvtFont_OfRecord(&fonts, index);
}

// Device codes on one baseline: one "DC" at an even pitch or one "DD" with
// the advances from the first character (pieces of 32,767); else one "DC"
// per character.
bool local_DeviceCodes(KvtContext* w, const std::vector<std::uint16_t>& codes, const std::vector<POINTL>& where)
{
  if (codes.empty()) return true;
  const bool oneLine = std::all_of(where.begin(), where.end(), [&](const POINTL& p) { return p.y == where[0].y; });
  if (!oneLine) {
    for (std::size_t i = 0; i < codes.size(); ++i)
      if (kvt_drawstring(w, where[i], 1, &codes[i], 0, nullptr) != 0) return false;
    return true;
  }
  for (std::size_t from = 0; from < codes.size(); from += 32767) {
    const std::size_t n = std::min<std::size_t>(32767, codes.size() - from);
    std::vector<float> advances;
    for (std::size_t i = 1; i < n; ++i) advances.push_back(static_cast<float>(where[from + i].x - where[from].x));
    bool even = true;
    for (std::size_t i = 1; i < advances.size(); ++i)
      even = even && advances[i] - advances[i - 1] == advances[0];
    const auto count = static_cast<std::uint32_t>(n);
    const float pitch = advances.empty() ? 0.0f : advances[0];
    const int r = even ? kvt_drawstring(w, where[from], count, &codes[from], 0, &pitch)
                       : kvt_drawstring(w, where[from], count, &codes[from], 1, advances.data());
    if (r != 0) return false;
  }
  return true;
}

// A string in one of the printer's fonts (its number with bit 0 set, "DA",
// and its scale, "Db": the em height through the font's transform, the
// second row negated), then its codes. A character the printer's font cannot
// take is drawn as its glyph when the font has glyphs (a substituted
// TrueType font), between runs of codes; a true device font leaves it out.
bool local_DeviceFontString(UmPdev* pdev, const TextCall& c, const KvtDevFont* font, WORD number)
{
  KvtContext* w = W(pdev);
  const IFIMETRICS* own = FONTOBJ_pifi(c.font);
  const IFIMETRICS* ifi = kvtFont_Ifi(font);
  XFORML xf{};
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(c.font);
  if (xo == nullptr || XFORMOBJ_iGetXform(xo, &xf) == 0) return false;
  const float em = static_cast<float>(own != nullptr ? own->fwdUnitsPerEm : ifi->fwdUnitsPerEm);
  // (+ 0 keeps a zero term from going out as -0.)
  const float scale[6] = {em * xf.eM11, em * xf.eM12, -em * xf.eM21 + 0.0f, -em * xf.eM22 + 0.0f, 0, 0};
  bool fontSent = false;
  auto sendFont = [&] {
    if (fontSent) return true;
    fontSent = true;
    return kvt_setfont(w, number | 1) == 0 && kvt_setfontscaleF(w, scale) == 0;
  };

  const bool glyphs = c.font->iFace == 0;
  GlyphRun run = local_Run(pdev, c);
  std::vector<GLYPHPOS> at = local_Positions(c.str);
  std::vector<std::uint16_t> codes;
  std::vector<POINTL> where;
  auto flush = [&] {
    if (codes.empty()) return true;
    const bool ok = sendFont() && local_DeviceCodes(w, codes, where);
    codes.clear();
    where.clear();
    return ok;
  };
  for (std::size_t i = 0; i < at.size(); ++i) {
    const bool haveChar = c.str->pwszOrg && i < c.str->cGlyphs && !(c.str->flAccel & SO_GLYPHINDEX_TEXTOUT);
    const WCHAR ch = haveChar ? c.str->pwszOrg[i] : static_cast<WCHAR>(glyphs ? 0 : at[i].hg);
    const std::uint16_t code = ch ? local_PrinterCode(ch, ifi->jWinCharSet) : 0;
    if (code != 0 && (glyphs == false || kvtFont_CharWidth(font, code) >= 0)) {
      codes.push_back(code);
      where.push_back(at[i].ptl);
      continue;
    }
    if (!glyphs) continue;  // the printer's font has no such character
    if (!flush() || !local_DrawOne(run, &at[i], at[i].ptl)) return false;
  }
  return flush();
}

RECTL local_Ordered(const RECTL& r)
{
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

BOOL local_TextOnce(UmPdev* pdev, const TextCall& c)
{
  if (!bValidatePDEV(pdev)) {
    fail87();
    return FALSE;
  }
  if (um_IsBroken(pdev)) return FALSE;
  // The page's queued images go first.
  if (!FlushPendingImage(pdev)) return FALSE;
  KvtJob& job = pdev->job;
  if (um_informStartDDI(pdev) != 0) return um_IsBroken(pdev) ? FALSE : TRUE;
  if (pdev->writer == nullptr) return FALSE;
  KvtContext* w = W(pdev);

  if (!jobCtrl_isPhysicalStampMode(&job) && !bDoClipObj(pdev, jobCtrl_isStampDrawMode(&job) ? nullptr : c.clip, nullptr))
    return FALSE;
  if (c.opaque) {
    if (!SetDrawAttributes(pdev, UM_DRAW_FILL, c.origin, c.opaqueBrush, (c.mix >> 8) & 0xFF)) return FALSE;
    const RECTL box = local_Ordered(*c.opaque);
    if (kvt_setfillmode(w, 1) != 0 || kvt_setdrawmode(w, UM_DRAW_FILL) != 0 || kvt_drawrect(w, &box) != 0)
      return FALSE;
  }
  if (kvt_setdrawmode(w, UM_DRAW_FILL) != 0) return FALSE;
  if (!SetDrawAttributes(pdev, UM_DRAW_FILL, c.origin, c.fore, c.mix & 0xFF)) return FALSE;
  WORD number = 0;
  const KvtDevFont* device = c.font->iFace != 0 ? kvtFont_OfFace(&job.fonts, c.font->iFace)
                                                : local_Substitute(pdev, c.font, &number);
  if (device != nullptr && c.font->iFace != 0) number = GetDevFontIDforQueryFont(&job.fonts, c.font);
  if (c.font->iFace != 0 && device == nullptr) return FALSE;
  if (!(device != nullptr ? local_DeviceFontString(pdev, c, device, number) : local_Glyphs(pdev, c))) return FALSE;
  if (c.extra) {
    if (!SetDrawAttributes(pdev, UM_DRAW_FILL, c.origin, c.fore, c.mix & 0xFF) || kvt_setfillmode(w, 1) != 0)
      return FALSE;
    for (const RECTL* r = c.extra; r->left || r->top || r->right || r->bottom; ++r) {
      const RECTL box = local_Ordered(*r);
      if (kvt_drawrect(w, &box) != 0) return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

std::uint32_t um_BitmapGlyphSize(std::uint32_t width, std::uint32_t height)
{
  const std::uint64_t rows = std::uint64_t{(width + 7) / 8} * height;
  const std::uint64_t total = (kBitmapHead + rows + 3) / 4 * 4;
  return total > kGlyphSizeMask ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

BOOL um_DrawGlyph(KvtContext* writer, const GLYPHBITS* gb, HGLYPH hg, ULONG fontUniq, POINTL at)
{
  if (writer == nullptr || gb == nullptr) return FALSE;
  if (gb->sizlBitmap.cx <= 0 || gb->sizlBitmap.cy <= 0) return TRUE;  // nothing to draw
  if (gb->sizlBitmap.cx > 0xFFFF || gb->sizlBitmap.cy > 0xFFFF) return FALSE;
  TextMemory* memory = local_Memory(writer);
  std::vector<BYTE> plain;
  auto inlined = [&] {
    if (!local_BitmapBytes(gb, nullptr, &plain)) return false;
    return local_Inline(writer, at, [&](KvtContext* w) { return local_BitmapData(w, plain); });
  };
  // Glyph numbers key the memory in 16 bits; a larger one is drawn inline.
  if (memory == nullptr || hg > 0xFFFF) return inlined() ? TRUE : FALSE;
  const UmGlyphKey key{static_cast<std::uint16_t>(hg), local_FontNumber(memory, fontUniq), UM_GLYPH_BITMAP};
  bool shown = false;
  if (!local_Held(writer, memory, key, at, &shown)) return FALSE;
  if (shown) return TRUE;
  // The reserved size is that of the data as it goes out, compressed or not;
  // a glyph drawn inline goes uncompressed.
  std::vector<BYTE> bytes;
  if (!local_BitmapBytes(gb, memory->compressor, &bytes)) return FALSE;
  switch (local_Download(writer, memory, key, static_cast<std::uint32_t>(bytes.size()), at,
                         [&](KvtContext* w) { return local_BitmapData(w, bytes); })) {
  case Placed::Shown: return TRUE;
  case Placed::Inline: return inlined() ? TRUE : FALSE;
  default: return FALSE;
  }
}

std::uint32_t um_OutlineGlyphSize(std::size_t points, std::size_t types, bool fix16)
{
  if (points > 0xFFFF || types > 0xFFFF) return 0xFFFFFFFFu;
  return kvt_outline_glyph_size(static_cast<std::uint32_t>(points), static_cast<std::uint32_t>(types), fix16 ? 4 : 8);
}

namespace {
bool local_DrawOutline(KvtContext* writer, const OutlineGlyph& g, HGLYPH hg, ULONG fontUniq, POINTL at)
{
  const std::uint32_t size = local_OutlineSize(g);
  if (size > kGlyphSizeMask) return false;
  auto write = [&](KvtContext* w) { return local_OutlineData(w, g, size); };
  TextMemory* memory = local_Memory(writer);
  if (memory == nullptr || hg > 0xFFFF) return local_Inline(writer, at, write);
  const UmGlyphKey key{static_cast<std::uint16_t>(hg), local_FontNumber(memory, fontUniq), UM_GLYPH_OUTLINE};
  bool shown = false;
  if (!local_Held(writer, memory, key, at, &shown)) return false;
  if (shown) return true;
  switch (local_Download(writer, memory, key, size, at, write)) {
  case Placed::Shown: return true;
  case Placed::Inline: return local_Inline(writer, at, write);
  default: return false;
  }
}
}  // namespace

BOOL um_DrawOutlineGlyph(KvtContext* writer, const std::vector<POINTFIX>& points, const std::vector<BYTE>& types,
                         const UmOutlineStyle& style, HGLYPH hg, ULONG fontUniq, POINTL at)
{
  if (writer == nullptr) return FALSE;
  const OutlineGlyph g{points, types, style, 0.0f, false};
  return local_DrawOutline(writer, g, hg, fontUniq, at) ? TRUE : FALSE;
}

void um_AttachGlyphMemory(KvtContext* writer)
{
  if (writer == nullptr || writer->glyphMemory) return;
  auto* m = new (std::nothrow) TextMemory{};
  if (m != nullptr && kvt_hasGlyphMemory(writer)) m->glyphs = glyphMemory_make(writer->glyphMemorySize);
  if (m == nullptr) return;
  writer->glyphMemory = m;
  writer->resetGlyphMemory = local_Reset;
  writer->freeGlyphMemory = local_Free;
}

void um_LoadGlyphCompressor(UmPdev* pdev)
{
  if (pdev == nullptr || pdev->writer == nullptr || pdev->writer->glyphMemory == nullptr) return;
  auto* memory = static_cast<TextMemory*>(pdev->writer->glyphMemory);
  KvtJob& job = pdev->job;
  if (memory->compressor != nullptr || job.jobInfo.hostBased || !Qf_IsSupportFunction(&job, kCompressedFonts)) return;
  if (WCHAR* path = MakeDllFullPath(job.hPrinter, kCompressorKind)) {
    memory->compressor = Compress_LoadCompress32(path);
    GlobalFree(path);
  }
}

BOOL um::DDI_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                        BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix)
{
  UmPdev* pdev = um_PdevOfSurface(pso);
  if (pso == nullptr || pstro == nullptr || pfo == nullptr || pboFore == nullptr) {
    fail87();
    return FALSE;
  }
  const TextCall call{pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix};
  const BOOL drawn = local_TextOnce(pdev, call);
  // A call whose output could not be written leaves a gap: the job is broken.
  if (!drawn && bValidatePDEV(pdev) && pdev->stream != nullptr && pdev->stream->writeFailed)
    pdev->job.flags |= KVT_DF_BROKEN;
  return drawn;
}
