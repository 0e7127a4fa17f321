#include "render-user/ddi/um_text.h"

#include <algorithm>
#include <bit>
#include <new>
#include <unordered_map>

#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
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
struct TextMemory {
  UmGlyphMemory glyphs;
  std::unordered_map<ULONG, std::uint16_t> fonts;
};

void local_Reset(void* p)
{
  auto* m = static_cast<TextMemory*>(p);
  glyphMemory_reset(&m->glyphs);
  m->fonts.clear();
}
void local_Free(void* p) { delete static_cast<TextMemory*>(p); }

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
  if (!local_Glyphs(pdev, c)) return FALSE;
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
  auto* memory = kvt_hasGlyphMemory(writer) ? static_cast<TextMemory*>(writer->glyphMemory) : nullptr;
  // Glyph numbers key the memory in 16 bits; a larger one is drawn inline.
  if (memory == nullptr || hg > 0xFFFF) return local_Inline(writer, gb, at) ? TRUE : FALSE;
  const UmGlyphKey key{static_cast<std::uint16_t>(hg), local_FontNumber(memory, fontUniq), UM_GLYPH_BITMAP};
  return local_Download(writer, memory, key, gb, at) ? TRUE : FALSE;
}

void um_AttachGlyphMemory(KvtContext* writer)
{
  if (writer == nullptr || !kvt_hasGlyphMemory(writer) || writer->glyphMemory) return;
  auto* m = new (std::nothrow) TextMemory{glyphMemory_make(writer->glyphMemorySize), {}};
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
