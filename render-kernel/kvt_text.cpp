// Text output of the kernel-mode renderer.
#include "render-kernel/kvt_text.h"

#include "core/ddd/ddd_file.h"
#include "core/kvtstream/kvt_text.h"
#include "core/trace/logout_trace.h"
#include "platform/base/codepage.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_fontcache.h"
#include "render-kernel/kvt_image.h"
#include "render-kernel/kvt_operand.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/kvt_textrec.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {
constexpr BYTE kObjBrush = KVT_OBJ_BRUSH;
// Glyphs per inline record: deltas of one axis, or of both.
constexpr ULONG kRunMaxOneAxis = 65536;
// Half the one-axis limit, since a free glyph carries two deltas: 32768 glyphs give the same 65536
// values.
constexpr ULONG kRunMaxFree = 32768;
// Limit on the glyph data of one inline record, 16777215 bytes; the run loops below start a new
// record before passing it.
constexpr ULONGLONG kRunMaxBytes = 0xFFFFFF;

KvtJob& J(PDEV* pdev) { return pdev->job; }
WORD Setting(PDEV* pdev, WORD id) { return DDMS_GetShort(&pdev->job, id); }

// Null when the job has no character memory or its renewal failed, so it is tested before each use
// for drawing.
FtsCache* Cache(PDEV* pdev) { return static_cast<FtsCache*>(pdev->fontCache); }

// The character memory's size of the device: printer information item 6.
DWORD local_CharMemorySize(PDEV* pdev) {
  DWORD v = 0;
  const DddPrinterInfoDef* def = ddd_PrinterInfoDef(6);
  // The element is read straight into v, so a definition wider than a DWORD is refused before the
  // call could write past it. Bytes that a shorter element does not fill stay zero. Every failure
  // gives 0, which InitFontCache takes as "no character memory".
  if (def == nullptr || def->elementSize == 0 || def->elementSize > sizeof v || J(pdev).dddMain == nullptr) return 0;
  if (ddd_GetPrinterInfo_orderedItem(J(pdev).dddMain, 6, def->elementSize, 0, &v) != DDD_OK) return 0;
  return v;
}

// Chooses between the two families of register and show records, and with them the cache size
// limit in local_CacheSize; all three must ask the same question, or addresses would not fit the
// record that carries them.
bool local_BForms(PDEV* pdev) { return J(pdev).jobInfo.pdlVersion >= KVT_VERSION_B_FORMS; }

// What the shared glyph-form decisions read of this renderer.
KvtTextPage local_Page(PDEV* pdev) {
  // Built anew for each question, so the answers follow the coordinate matrix in force at that
  // moment.
  const FLOATOBJ_XFORM& c = pdev->cgs.coordinate;
  return {&pdev->job, c.eM11.value, c.eM12.value, c.eM21.value, c.eM22.value, pdev->hostBased ? TRUE : FALSE};
}

BOOL IsTextGrayFlag(PDEV* pdev, FONTOBJ* pfo, BRUSHOBJ* pbo, MIX mix, ULONG outlinePoints) {
  return kvtText_IsTextGrayFlag(local_Page(pdev), pfo, pbo, mix, outlinePoints);
}

// Computed once per run and handed to both the size calculation and the writer. The two must see
// the same style, because the announced size depends on it.
KvtGlyphStyle local_Style(PDEV* pdev, FONTOBJ* pfo) {
  KvtGlyphStyle s{};
  s.hostBased = pdev->hostBased;
  s.fix16 = IsFIX16Outline(pdev, pfo);
  s.bold = (pfo->flFontType & FO_SIM_BOLD) != 0;
  s.pointSize = getFontPoint(pdev, pfo);
  return s;
}

// An outline with its grey flag, or false when the engine gives none.
bool local_Outline(PDEV* pdev, FONTOBJ* pfo, HGLYPH hg, BRUSHOBJ* pbo, MIX mix, KvtOutline* o) {
  if (!GetOutline(pfo, hg, o)) return false;
  // The grey decision takes the number of outline points, so it can only be made once the outline
  // has been fetched.
  o->grey = IsTextGrayFlag(pdev, pfo, pbo, mix, static_cast<ULONG>(o->points.size()));
  return true;
}

// Compares every position with the first one. (300,400),(330,400) gives X, (300,400),(300,500)
// gives Y, and a mixture gives FREE. When all positions coincide X wins, and a single glyph is
// FREE as it has no neighbour to be relative to.
BYTE local_PositionMode(const GLYPHPOS* g, ULONG n) {
  if (n <= 1) return KVT_POSMODE_FREE;
  bool sameY = true, sameX = true;
  for (ULONG i = 1; i < n; ++i) {
    sameY = sameY && g[i].ptl.y == g[0].ptl.y;
    sameX = sameX && g[i].ptl.x == g[0].ptl.x;
  }
  return sameY ? KVT_POSMODE_X : sameX ? KVT_POSMODE_Y : KVT_POSMODE_FREE;
}

// --- inline glyphs ---------------------------------------------------------------------------------------
BOOL local_BitmapPath(PDEV* pdev, FONTOBJ* pfo, ULONG n, const GLYPHPOS* g) {
  // Splits the string into runs, each within the glyph and byte limits. The limit on glyphs comes
  // from the mode of everything still to be drawn, before the length of the run is known.
  for (ULONG done = 0; done < n;) {
    const BYTE mode = local_PositionMode(g + done, n - done);
    const ULONG cap = mode == KVT_POSMODE_FREE ? kRunMaxFree : kRunMaxOneAxis;
    ULONG k = 0;
    ULONGLONG bytes = 0;
    while (done + k < n && k < cap) {
      const DWORD t = kvt_BitmapGlyphSize(pfo, g[done + k].hg);
      if (t == 0) return FALSE;
      // The first glyph of a run is taken whatever its size, so k is at least 1 and the outer loop
      // always moves on.
      if (k > 0 && bytes + t > kRunMaxBytes) break;
      bytes += t;
      ++k;
    }
    // The run's mode must hold for the glyphs it took.
    const BYTE m = local_PositionMode(g + done, k);
    if (!kvt_drawbitmapB(pdev, pfo, k == 1 ? KVT_POSMODE_FREE : m, k, g + done)) return FALSE;
    done += k;
  }
  return TRUE;
}

BOOL local_OutlinePath(PDEV* pdev, FONTOBJ* pfo, ULONG n, const GLYPHPOS* g, BRUSHOBJ* pbo, MIX mix) {
  const KvtGlyphStyle style = local_Style(pdev, pfo);
  // All outlines are fetched before any record is written. If one is missing nothing has been
  // drawn yet, and DrawGDIDirectData can start the string again with bitmaps without drawing a
  // glyph twice.
  std::vector<KvtOutline> outlines(n);
  for (ULONG i = 0; i < n; ++i) {
    if (!local_Outline(pdev, pfo, g[i].hg, pbo, mix, &outlines[i])) return FALSE;
  }
  for (ULONG done = 0; done < n;) {
    // An outline too large for its 18-bit size goes alone as a bitmap.
    if (kvt_OutlineGlyphSize(outlines[done], style) > KVT_GLYPH_MAX_SIZE) {
      if (!kvt_drawbitmapB(pdev, pfo, KVT_POSMODE_FREE, 1, g + done)) return FALSE;
      ++done;
      continue;
    }
    const BYTE mode = local_PositionMode(g + done, n - done);
    const ULONG cap = mode == KVT_POSMODE_FREE ? kRunMaxFree : kRunMaxOneAxis;
    ULONG k = 0;
    ULONGLONG bytes = 0;
    while (done + k < n && k < cap) {
      const DWORD t = kvt_OutlineGlyphSize(outlines[done + k], style);
      // An oversized glyph ends the run and is handled alone in the next turn of the outer loop.
      // The first glyph passed the same size test above, so a run here is never empty.
      if (t > KVT_GLYPH_MAX_SIZE || bytes + t > kRunMaxBytes) break;
      bytes += t;
      ++k;
    }
    // Taken again for the glyphs in the run: the rest of the string may be FREE while these share
    // a line. The reverse cannot happen, as part of a line is still on that line.
    const BYTE m = local_PositionMode(g + done, k);
    if (!kvt_drawoutlineB(pdev, k == 1 ? KVT_POSMODE_FREE : m, k, g + done, outlines.data() + done, style)) {
      return FALSE;
    }
    done += k;
  }
  return TRUE;
}

BOOL DrawGDIDirectData(PDEV* pdev, FONTOBJ* pfo, ULONG n, const GLYPHPOS* g, BRUSHOBJ* pbo, MIX mix) {
  const bool raster = (pfo->flFontType & FO_TYPE_RASTER) != 0;
  if (IsDrawOutline(pdev, pfo)) {
    if (local_OutlinePath(pdev, pfo, n, g, pbo, mix)) return TRUE;
    // Falls back to bitmaps only for a raster font and only while the job is intact; after a break
    // further records would be of no use.
    return raster && !kvt_IsBroken(pdev) ? local_BitmapPath(pdev, pfo, n, g) : FALSE;
  }
  // Not as outlines: the engine's bitmaps, which it gives of every font it
  // realizes (so that "glyphs always as bitmaps" holds inline too).
  return local_BitmapPath(pdev, pfo, n, g);
}

// --- the character memory --------------------------------------------------------------------------------
BOOL local_Show(PDEV* pdev, DWORD address, const POINTL& p) {
  // Integer records hold 16-bit coordinates. A position outside that range, such as x = 40000,
  // goes in the float form instead of being cut off.
  const bool whole = Check2Byte(p.x) && Check2Byte(p.y);
  if (local_BForms(pdev)) {
    return whole ? kvt_showcharb(pdev, address, p.x, p.y)
                 : kvt_showcharbF(pdev, address, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  return whole ? kvt_showchar(pdev, address, p.x, p.y)
               : kvt_showcharF(pdev, address, static_cast<float>(p.x), static_cast<float>(p.y));
}

DWORD local_CacheSize(PDEV* pdev, DWORD size) {
  // With addresses / 64 in 16 bits the memory can be used up to 4 MiB.
  if (local_BForms(pdev) && size > KVT_CHARMEM_B_MAX) return static_cast<DWORD>(KVT_CHARMEM_B_MAX);
  return size;
}

BOOL DrawGDIFontStream(PDEV* pdev, FONTOBJ* pfo, ULONG n, const GLYPHPOS* g, const WCHAR* chars, BRUSHOBJ* pbo,
                       MIX mix) {
  // The kind tried first for every glyph. A single glyph may still fall back to a bitmap without
  // changing the choice for those after it.
  const BYTE first = IsDrawOutline(pdev, pfo) ? KVT_GLYPH_KIND_OUTLINE : KVT_GLYPH_KIND_BITMAP;
  const WORD fontKey = static_cast<WORD>(pfo->iUniq);
  const KvtGlyphStyle style = local_Style(pdev, pfo);
  for (ULONG i = 0; i < n; ++i) {
    // Tested for each glyph, not once per string, because a failed renewal further down can leave
    // the cache null halfway through; the remaining glyphs then go inline.
    if (Cache(pdev) == nullptr) {
      if (!DrawGDIDirectData(pdev, pfo, 1, g + i, pbo, mix)) return FALSE;
      continue;
    }
    // Glyphs are looked up by character code, or by the low 16 bits of the glyph handle when the
    // engine gives no characters.
    const WORD ch = chars ? chars[i] : static_cast<WORD>(g[i].hg);
    BYTE kind = first;
    // Runs at most twice: once for the outline and, if that yields no usable size, once more for
    // the bitmap. The second turn looks in the cache again, so a glyph stored earlier as a bitmap
    // is found and not downloaded a second time.
    for (;;) {
      DWORD address = 0;
      if (fts_get_char(Cache(pdev), ch, fontKey, kind, &address) == FTS_OK) {
        local_Show(pdev, address, g[i].ptl);
        break;
      }
      KvtOutline outline;
      DWORD size = 0;
      if (kind == KVT_GLYPH_KIND_OUTLINE) {
        if (local_Outline(pdev, pfo, g[i].hg, pbo, mix, &outline)) size = kvt_OutlineGlyphSize(outline, style);
        // A size of 0 stands for "not possible in this kind", so an outline that is too large
        // takes the same way out as a missing one.
        if (size > KVT_GLYPH_MAX_SIZE) size = 0;
      } else {
        size = kvt_BitmapGlyphSize(pfo, g[i].hg);
      }
      if (size == 0) {
        if (kind == KVT_GLYPH_KIND_OUTLINE) {
          kind = KVT_GLYPH_KIND_BITMAP;
          continue;
        }
        return FALSE;
      }
      // Registration has two steps. This call, with a last argument of 0, gives the address for
      // the register record; the call with 1 follows after the data has been written and gives the
      // address to show.
      const WORD where = fts_regist_char(Cache(pdev), ch, fontKey, kind, &address, size, 0);
      if (where == FTS_NOROOM) {
        // A glyph as large as the memory is drawn inline, so the page keeps its text.
        if (!DrawGDIDirectData(pdev, pfo, 1, g + i, pbo, mix)) return FALSE;
        break;
      }
      if (where != FTS_OK) return FALSE;
      // The register record announces size bytes, so the glyph data must follow directly, with no
      // other record in between.
      local_BForms(pdev) ? kvt_registcharb(pdev, address, size) : kvt_registchar(pdev, address, size);
      const BOOL data = kind == KVT_GLYPH_KIND_OUTLINE ? kvt_drawoutlinedata(pdev, outline, style)
                                                       : kvt_drawbitmapdata(pdev, pfo, g[i].hg);
      if (!data || kvt_IsBroken(pdev)) {
        // The register record is out: a glyph missing behind it would leave it short.
        J(pdev).flags |= KVT_DF_BROKEN;
        return FALSE;
      }
      DWORD placed = 0;
      if (fts_regist_char(Cache(pdev), ch, fontKey, kind, &placed, size, 1) != FTS_OK) {
        // The cache and the printer's memory no longer agree on this glyph, so the whole cache is
        // given up and an empty one made. The current glyph is drawn inline; if no new cache can
        // be made, null sends the later ones inline as well.
        fts_release(Cache(pdev));
        FtsCache* renewed = nullptr;
        pdev->fontCache = fts_init(&renewed, local_CacheSize(pdev, local_CharMemorySize(pdev))) == FTS_OK ? renewed
                                                                                                      : nullptr;
        if (!DrawGDIDirectData(pdev, pfo, 1, g + i, pbo, mix)) return FALSE;
        break;
      }
      local_Show(pdev, placed, g[i].ptl);
      break;
    }
  }
  return !kvt_IsBroken(pdev);
}

BOOL DrawGDITT(PDEV* pdev, FONTOBJ* pfo, ULONG n, const GLYPHPOS* g, const WCHAR* chars, BRUSHOBJ* pbo, MIX mix) {
  if (n == 0) return TRUE;
  // Characters matter only to the download path, as part of the cache key; inline drawing works
  // from glyph handles alone.
  if (IsFontStreamPrinter(pdev, pfo)) return DrawGDIFontStream(pdev, pfo, n, g, chars, pbo, mix);
  return DrawGDIDirectData(pdev, pfo, n, g, pbo, mix);
}

// --- device fonts ---------------------------------------------------------------------------------------------
BOOL local_One(PDEV* pdev, const GLYPHPOS& g, const WORD* code) {
  if (Check2Byte(g.ptl.x) && Check2Byte(g.ptl.y)) return kvt_drawstringA(pdev, g.ptl, KVT_PLACE_ONE, 0, 1, code);
  return kvt_drawstringAF(pdev, static_cast<float>(g.ptl.x), static_cast<float>(g.ptl.y), KVT_PLACE_ONE, 0.0f, 1,
                          code);
}

BOOL DrawGDIStrings(PDEV* pdev, FONTOBJ* pfo, const KvtDevFont* font, WORD number, FLONG accel, ULONG n,
                    const GLYPHPOS* g, const WCHAR* chars) {
  // A copy, so the replacements below do not touch the engine's string.
  std::vector<WORD> codes(chars, chars + n);
  if (kvtFont_Ifi(font)->jWinCharSet == KVT_CHARSET_SHIFTJIS) {
    for (WORD& c : codes) {
      // In the single-byte part of Shift-JIS the yen sign has the place of the backslash, 0x5C.
      // The no-break space goes as an ordinary space.
      if (c == 0x00A5) c = 0x005C;
      if (c == 0x00A0) c = 0x0020;
    }
  }
  kvt_setfont(pdev, number);
  float m[6];
  if (!GetFontXform(pfo, m)) return FALSE;
  if (CheckFloatParam(m, 6)) {
    LONG l[6];
    ConvertFloatParam(m, l, 6);
    kvt_setfontscale(pdev, l);
  } else {
    kvt_setfontscaleF(pdev, m);
  }
  // Must come before the pitch is measured, which reads g[1].
  if (n == 1) return local_One(pdev, g[0], codes.data());
  bool allY = true, allX = true;
  for (ULONG i = 1; i < n; ++i) {
    allY = allY && g[i].ptl.y == g[0].ptl.y;
    allX = allX && g[i].ptl.x == g[0].ptl.x;
  }
  // The engine's flags win over the measured positions. Without either flag the text counts as
  // horizontal only if all glyphs share one y, so a column such as (300,400),(300,500) goes
  // character by character.
  const bool horizontal = (accel & SO_HORIZONTAL) ? true : (accel & SO_VERTICAL) ? false : allY;
  BOOL ok = TRUE;
  if (!horizontal) {
    // local_One stands before ok in the expression, so the characters after a failed one are still
    // sent while the failure is kept for the result.
    for (ULONG i = 0; i < n; ++i) ok = local_One(pdev, g[i], codes.data() + i) && ok;
    return ok;
  }
  const LONG pitch = g[1].ptl.x - g[0].ptl.x;
  bool equal = true;
  // Positions 300, 330, 360 have one pitch of 30 and need a single value. A line running 390, 420,
  // 455 breaks the pattern with a step of 35 and takes the record with separate advances. Two
  // glyphs are always equal.
  for (ULONG i = 2; i < n && equal; ++i) equal = g[i].ptl.x - g[i - 1].ptl.x == pitch;
  if (equal) {
    if (Check2Byte(g[0].ptl.x) && Check2Byte(g[0].ptl.y) && Check2Byte(pitch)) {
      return kvt_drawstringA(pdev, g[0].ptl, KVT_PLACE_PITCH, pitch, n, codes.data());
    }
    return kvt_drawstringAF(pdev, static_cast<float>(g[0].ptl.x), static_cast<float>(g[0].ptl.y), KVT_PLACE_PITCH,
                            static_cast<float>(pitch), n, codes.data());
  }
  if (Check2Byte(g[0].ptl.x) && Check2Byte(g[0].ptl.y) && CheckPitchParam(g, n, 1)) {
    return kvt_drawstringB(pdev, FALSE, g, n, codes.data());
  }
  return kvt_drawstringBF(pdev, FALSE, g, n, codes.data());
}

// Whether a character goes as a code of the device font: it survives the
// round trip through the system's ANSI code page and the font has a width
// for its ANSI code.
bool local_DeviceChar(const KvtDevFont* font, UINT acp, WCHAR c) {
  char mb[4] = {};
  BOOL usedDefault = FALSE;
  // A system conversion may replace a character by a similar one without reporting a default. The
  // way back catches that: if U+0101 became "a" it would return as U+0061, differ from c, and be
  // drawn as a glyph.
  const int k = WideCharToMultiByte(acp, 0, &c, 1, mb, sizeof mb, nullptr, &usedDefault);
  if (k <= 0 || k > 2 || usedDefault) return false;
  WCHAR back[2] = {};
  if (MultiByteToWideChar(acp, 0, mb, k, back, 2) != 1 || back[0] != c) return false;
  // Lead byte high, trail byte low: 0x82 0xA0 gives 0x82A0. The casts to BYTE keep a signed char
  // above 0x7F from spreading its sign into the upper bits.
  const DWORD code = k == 1 ? static_cast<BYTE>(mb[0])
                            : (static_cast<DWORD>(static_cast<BYTE>(mb[0])) << 8) | static_cast<BYTE>(mb[1]);
  return kvtFont_CharWidth(font, code) >= 0;
}

BOOL SetStringColor(PDEV* pdev, BRUSHOBJ* pbo, BYTE object, MIX mix) {
  // The low byte of a MIX is the foreground mix, the one that applies to text: 0x0D0D gives 0x0D.
  kvt_setropmode(pdev, KVT_ROP_MIX, mix & 0xFF);
  if (jobCtrl_isStampDrawMode(&J(pdev)) && jobCtrl_isStampTransparency(&J(pdev))) {
    return SetStampColor(pdev, object, 75);
  }
  // 0xFFFFFFFF marks a brush that is not a solid colour; such text is sent with colour 0.
  return kvt_setsolidcolor(pdev, 0, object, pbo->iSolidColor == 0xFFFFFFFF ? 0 : pbo->iSolidColor);
}

// The positions of a string with a fixed character increment.
void local_FixedPitch(const STROBJ* pstro, std::vector<GLYPHPOS>* g) {
  // With a character increment of 0 the engine's own positions stand. Otherwise only the first one
  // is kept and the rest are counted from it: 300 with an increment of 60 gives 360, 420, or 240,
  // 180 when reversed.
  if (pstro->ulCharInc == 0 || g->size() < 2) return;
  const LONG inc = static_cast<LONG>(pstro->ulCharInc) * ((pstro->flAccel & SO_REVERSED) ? -1 : 1);
  const bool vertical = (pstro->flAccel & SO_VERTICAL) != 0;
  for (std::size_t i = 1; i < g->size(); ++i) {
    (*g)[i].ptl = (*g)[i - 1].ptl;
    (vertical ? (*g)[i].ptl.y : (*g)[i].ptl.x) += inc;
  }
}

BOOL DrawGlyphsEx(PDEV* pdev, BRUSHOBJ* pbo, ULONG n, const GLYPHPOS* pgp, FONTOBJ* pfo, STROBJ* pstro,
                  const WCHAR* chars, MIX mix) {
  if (n == 0) return TRUE;
  SetStringColor(pdev, pbo, kObjBrush, mix);
  // Copied because local_FixedPitch rewrites positions and the engine's array is read-only here.
  std::vector<GLYPHPOS> g(pgp, pgp + n);
  local_FixedPitch(pstro, &g);
  KvtJob& job = J(pdev);
  // A form being registered takes no printer-resident font: its text goes as glyphs.
  if (job.jobInfo.formRegistration) return DrawGDITT(pdev, pfo, n, g.data(), chars, pbo, mix);
  const bool device = (pfo->flFontType & FO_TYPE_DEVICE) != 0;
  // Keeps text of fonts other than device fonts away from substitution; a device font goes on to
  // its own codes even in a host-based job.
  if (!device && (pdev->hostBased || Setting(pdev, 0x0124) == 1)) return DrawGDITT(pdev, pfo, n, g.data(), chars, pbo, mix);
  const KvtDevFont* candidate = nullptr;
  WORD number = 0xFFFF;
  if (device) {
    candidate = kvtFont_OfFace(&job.fonts, pfo->iFace);
    number = GetDevFontIDforQueryFont(&job.fonts, pfo);
  } else if ((pfo->flFontType & FO_TYPE_TRUETYPE) && !(pstro->flAccel & SO_GLYPHINDEX_TEXTOUT) &&
             Setting(pdev, 0x0011) != 1) {
    if (!SubstituteIFace(&job, &job.fonts, pdev->ttSubstTable, pfo, &number, FALSE, &candidate)) return FALSE;
    // 0xFFFF means that no substitute was found. Clearing the candidate sends the text down the
    // glyph path just below.
    if (number == 0xFFFF) candidate = nullptr;
  }
  // Device-font codes are made from characters, so a string without them can only go as glyphs.
  if (candidate == nullptr || chars == nullptr) return DrawGDITT(pdev, pfo, n, g.data(), chars, pbo, mix);
  const UINT acp = GetACP();
  std::vector<bool> deviceChar(n);
  for (ULONG i = 0; i < n; ++i) deviceChar[i] = local_DeviceChar(candidate, acp, chars[i]);
  // Cuts the string into the longest stretches of one kind and draws them in order. With code page
  // 1252, "A", U+0101, "B" becomes three: a device-font string, a glyph, and another device-font
  // string. Positions and characters are offset by the same start, so they stay paired.
  for (ULONG start = 0; start < n;) {
    ULONG end = start + 1;
    while (end < n && deviceChar[end] == deviceChar[start]) ++end;
    const BOOL ok = deviceChar[start]
                        ? DrawGDIStrings(pdev, pfo, candidate, number, pstro->flAccel, end - start, g.data() + start,
                                         chars + start)
                        : DrawGDITT(pdev, pfo, end - start, g.data() + start, chars + start, pbo, mix);
    if (!ok) return FALSE;
    start = end;
  }
  return TRUE;
}

BOOL local_Box(PDEV* pdev, const RECTL& r) {
  // The integer record is used when the corners fit it, otherwise the same rectangle goes as
  // floats.
  if (CheckRectlParam(&r, 1)) return kvt_drawbox(pdev, KVT_DRAW_FILL, r);
  float f[4];
  ConvertRectlParam(&r, f, 1);
  return kvt_drawboxF(pdev, KVT_DRAW_FILL, f);
}

BOOL local_TextOut(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                   BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  SendMergeImage(pdev);
  // The opaque rectangle, when there is one, is the area passed on for clipping; otherwise it is
  // the background box of the string.
  const RECTL bounds = prclOpaque ? *prclOpaque : pstro->rclBkGround;
  if (!bDoClipObj(pdev, jobCtrl_isPhysicalStampMode(&J(pdev)) ? nullptr : pco, bounds)) return FALSE;
  if (prclOpaque != nullptr && pboOpaque != nullptr) {
    // The background is painted before the glyphs, since painting it later would cover them.
    if (!SetObjectColor(pdev, kObjBrush, pptlOrg, pboOpaque, MixToRop4(mix))) return FALSE;
    kvt_setfillmode(pdev, FP_WINDINGMODE);
    local_Box(pdev, *prclOpaque);
  }
  kvt_setdrawmode(pdev, KVT_DRAW_FILL);
  if (pstro->pgp != nullptr) {
    if (!DrawGlyphsEx(pdev, pboFore, pstro->cGlyphs, pstro->pgp, pfo, pstro, pstro->pwszOrg, mix)) return FALSE;
  } else {
    // Restarts the enumeration, so the batches begin with the first glyph and match pwszOrg from
    // its start.
    STROBJ_vEnumStart(pstro);
    const WCHAR* chars = pstro->pwszOrg;
    BOOL more = TRUE;
    while (more) {
      ULONG count = 0;
      GLYPHPOS* batch = nullptr;
      // The result says whether more batches follow, not whether this one is valid, so the last
      // batch arrives together with FALSE and is still drawn.
      more = STROBJ_bEnum(pstro, &count, &batch);
      if (count == 0 || batch == nullptr) break;
      if (!DrawGlyphsEx(pdev, pboFore, count, batch, pfo, pstro, chars, mix)) return FALSE;
      // Keeps the characters in step with the glyphs of the next batch.
      if (chars != nullptr) chars += count;
    }
  }
  if (prclExtra != nullptr) {
    SetObjectColor(pdev, kObjBrush, pptlOrg, pboFore, MixToRop4(mix));
    kvt_setfillmode(pdev, FP_WINDINGMODE);
    // The array has no count: a rectangle of four zeros ends it. These are filled with the text's
    // own brush.
    for (const RECTL* r = prclExtra; r->left || r->top || r->right || r->bottom; ++r) local_Box(pdev, *r);
  }
  return TRUE;
}
}  // namespace

// --- sizes and tests ---------------------------------------------------------------------------------------------
LONG GetPointSize(PDEV* pdev, FONTOBJ* pfo) { return kvtText_PointSize(local_Page(pdev), pfo); }
float getFontPoint(PDEV* pdev, FONTOBJ* pfo) { return kvtText_FontPoint(local_Page(pdev), pfo); }
LONG GetPhysicalPoint(PDEV* pdev, FONTOBJ* pfo) { return kvtText_PhysicalPoint(local_Page(pdev), pfo); }
BOOL IsScale(PDEV* pdev) { return kvtText_IsScale(local_Page(pdev)); }
BOOL IsDrawOutline(PDEV* pdev, FONTOBJ* pfo) { return kvtText_IsDrawOutline(local_Page(pdev), pfo); }
BOOL IsFIX16Outline(PDEV* pdev, FONTOBJ* pfo) { return kvtText_IsFIX16Outline(local_Page(pdev), pfo); }

BOOL IsFontStreamPrinter(PDEV* pdev, FONTOBJ* pfo) {
  // charMemorySize stays 0 until InitFontCache succeeds, so nothing is downloaded in a job without
  // a character memory.
  if (pdev->hostBased || Setting(pdev, 0x0150) == 1 || pdev->charMemorySize == 0) return FALSE;
  // Outlines are downloaded at every size, bitmaps only below 37 points. At 600 dpi, 300 pixels
  // per em are 300 * 72 / 600 = 36 points and are downloaded; 309 pixels make 37 and go inline.
  return IsDrawOutline(pdev, pfo) || GetPointSize(pdev, pfo) < 37 ? TRUE : FALSE;
}

BOOL GetFontXform(FONTOBJ* pfo, float m[6]) {
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  FLOATOBJ_XFORM x{};
  if (pxo == nullptr || ifi == nullptr) return FALSE;
  XFORMOBJ_iGetFloatObjXform(pxo, &x);
  const long double em = ifi->fwdUnitsPerEm;
  // The transform is per font unit, so multiplying by the units per em gives pixels per em. An
  // upright font of 100 pixels per em yields 100, 0, 0, -100, 0, 0.
  m[0] = static_cast<float>(x.eM11.value * em);
  m[1] = static_cast<float>(x.eM12.value * em);
  m[2] = static_cast<float>(-(x.eM21.value * em));
  m[3] = static_cast<float>(-(x.eM22.value * em));
  m[4] = 0.0f;
  m[5] = 0.0f;
  for (int i = 0; i < 4; ++i) {
    // Negating a zero above gives -0.0f, which compares equal to 0.0f, so the assignment clears
    // its sign.
    if (m[i] == 0.0f) m[i] = 0.0f;  // no negative zero on the wire
  }
  return TRUE;
}

// --- the character memory of a job ---------------------------------------------------------------------------------
BOOL InitFontCache(PDEV* pdev) {
  if (pdev->fontCache != nullptr) {
    // If the old cache cannot be released its pointer is kept and the job goes on with it.
    if (fts_release(Cache(pdev)) != FTS_OK) return FALSE;
    pdev->fontCache = nullptr;
  }
  // Cleared before the early returns below, so a job that gets no cache does not keep the size of
  // the one before.
  pdev->charMemorySize = 0;
  if (pdev->hostBased || J(pdev).jobInfo.hostBased) return FALSE;
  const DWORD size = local_CharMemorySize(pdev);
  if (size == 0) return FALSE;
  FtsCache* cache = nullptr;
  if (fts_init(&cache, local_CacheSize(pdev, size)) != FTS_OK) return FALSE;
  pdev->fontCache = cache;
  // Set only after the cache exists. It is the device's full size, which may exceed the size the
  // cache was made with; the text code only compares it with 0.
  pdev->charMemorySize = size;
  return TRUE;
}

BOOL page_ReleaseFontCache_pdl(PDEV* pdev) {
  if (pdev->fontCache == nullptr) return TRUE;
  const WORD r = fts_release(Cache(pdev));
  // Cleared even when the release fails, so a second call finds nothing to do and returns TRUE.
  // Text drawn after this goes inline.
  pdev->fontCache = nullptr;
  return r == FTS_OK;
}

// --- entry point ------------------------------------------------------------------------------------------------------
BOOL DDI_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  // The clip, both rectangles, the opaque brush and the origin may be null; local_TextOut allows
  // for that or passes them on.
  if (pso == nullptr || pstro == nullptr || pfo == nullptr || pboFore == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PDEV* pdev = kvt_PdevOfSurface(pso);
  if (!bValidatePDEV(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (kvt_IsBroken(pdev)) return FALSE;
  // A result other than 0 means this call draws nothing. That counts as success for the engine
  // unless the job is broken.
  if (jobCtrl_informStartDDI(&pdev->job) != 0) return kvt_IsBroken(pdev) ? FALSE : TRUE;
  BOOL ok = FALSE;
  // The vectors used for positions, codes and outlines can throw, and an exception must not leave
  // through the engine's call.
  try {
    ok = local_TextOut(pdev, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  } catch (const std::bad_alloc&) {
    ok = FALSE;  // positions, codes or outlines could not be held
  }
  // A job marked broken during the call reports FALSE even if the drawing itself returned TRUE.
  return ok && !kvt_IsBroken(pdev) ? TRUE : FALSE;
}
