#include "render-user/ddi/um_text.h"

#include <algorithm>
#include <bit>
#include <new>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/winerror.h"
#include "core/fonts/font_subst.h"
#include "core/stores/ttsb_table.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/jobctrl.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_image.h"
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

// The glyph's header, rows and filler.
bool local_BitmapData(KvtContext* w, const GLYPHBITS* gb)
{
  const auto width = static_cast<std::uint32_t>(gb->sizlBitmap.cx);
  const auto height = static_cast<std::uint32_t>(gb->sizlBitmap.cy);
  const std::uint32_t rowBytes = (width + 7) / 8;
  const std::uint32_t rows = rowBytes * height;
  const std::uint32_t total = um_BitmapGlyphSize(width, height);
  if (total > kGlyphSizeMask) return false;  // its size does not fit the identifier word
  if (!local_Typed(w, kTypeWord32, total | kBitmapMark) ||
      !local_Typed(w, kTypeFloat, static_cast<float>(gb->ptlOrigin.x)) ||
      !local_Typed(w, kTypeFloat, static_cast<float>(gb->ptlOrigin.y)) || !local_Typed(w, kTypeHeight, height) ||
      !local_Typed(w, kTypeWidth, width) || !local_Typed(w, kTypeRowBytes, rowBytes) || !local_Typed(w, kTypeOne, 1))
    return false;
  if (rows && kvt_puttypedvalue(w, kTypeBytes, gb->aj, rows) != 0) return false;
  for (std::uint32_t i = kBitmapHead + rows; i < total; ++i)
    if (kvt_puttypedvalue(w, kTypeBytes, &kBitmapFill, 1) != 0) return false;
  return true;
}

// One glyph drawn where it stands, without the glyph memory.
bool local_Inline(KvtContext* w, const GLYPHBITS* gb, POINTL at)
{
  if (kvt_drawdata(w, false, static_cast<float>(at.x), static_cast<float>(at.y), 0, 0, nullptr, nullptr, 1) != 0)
    return false;
  return local_BitmapData(w, gb);
}

// Downloads a glyph the memory does not hold yet, then shows it.
bool local_Download(KvtContext* w, TextMemory* m, const UmGlyphKey& key, const GLYPHBITS* gb, POINTL at)
{
  std::uint32_t offset = 0;
  if (kvt_findGlyph(&m->glyphs, key, &offset))
    return kvt_showfont(w, static_cast<float>(at.x), static_cast<float>(at.y), offset) == 0;
  const std::uint32_t size = um_BitmapGlyphSize(static_cast<std::uint32_t>(gb->sizlBitmap.cx),
                                                static_cast<std::uint32_t>(gb->sizlBitmap.cy));
  // A glyph as large as the memory is drawn inline: the page keeps its text.
  if (!kvt_peekGlyph(m->glyphs, size, &offset) || (w->use64Units && offset > KVT_MAX_OFFSET64))
    return local_Inline(w, gb, at);
  if (kvt_downloadfont(w, offset) != 0 || !local_BitmapData(w, gb)) return false;
  std::uint32_t taken = 0;
  if (!kvt_allocGlyph(&m->glyphs, size, key, &taken) || taken != offset) {
    local_Reset(m);
    return local_Inline(w, gb, at);
  }
  return kvt_showfont(w, static_cast<float>(at.x), static_cast<float>(at.y), offset) == 0;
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

// The glyphs of the string, batch by batch; a fixed increment places each
// glyph from the one before.
bool local_Glyphs(UmPdev* pdev, const TextCall& c)
{
  KvtContext* w = W(pdev);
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
    const GLYPHBITS* gb = local_Bits(c.font, gp);
    if (gb == nullptr) return false;
    return um_DrawGlyph(w, gb, gp->hg, c.font->iUniq, at) != FALSE;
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
    if (!flush()) return false;
    const GLYPHBITS* gb = local_Bits(c.font, &at[i]);
    if (gb == nullptr || !um_DrawGlyph(w, gb, at[i].hg, c.font->iUniq, at[i].ptl)) return false;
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
  if (jobCtrl_informStartDDI(&job) != 0) return um_IsBroken(pdev) ? FALSE : TRUE;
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
  auto* memory = kvt_hasGlyphMemory(writer) && writer->glyphMemory ? static_cast<TextMemory*>(writer->glyphMemory)
                                                                   : nullptr;
  // Glyph numbers key the memory in 16 bits; a larger one is drawn inline.
  if (memory == nullptr || hg > 0xFFFF) return local_Inline(writer, gb, at) ? TRUE : FALSE;
  const UmGlyphKey key{static_cast<std::uint16_t>(hg), local_FontNumber(memory, fontUniq), UM_GLYPH_BITMAP};
  return local_Download(writer, memory, key, gb, at) ? TRUE : FALSE;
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
