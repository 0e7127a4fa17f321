// A rendering library for tests of the engine and its hosts: it accepts the
// extended devmode, answers GDIINFO and DEVINFO for the printer's form, and
// writes one text line for every call it receives, saying what the engine's
// objects held (paths, clip rectangles, brushes and their realization,
// glyph bitmaps and outlines, blit sources and translations). Each line goes
// to the printer's job with EngWritePrinter as one record, as a renderer of
// the older build writes its record stream: u16 code "TT" (0x5454), u32
// length, the line and its line feed, little-endian. Lines before a document
// starts are written at DrvStartDoc. Every line is also kept in
// zk_test_render_log, and the bytes the engine took in zk_test_render_written.
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {
// Stored in every Pdev and compared by valid() before an entry point uses the handle the engine
// passes in. A block that does not begin with this value is refused.
constexpr DWORD kSignature = 0x54535452;  // "RTST"
// The only devmode size TestEnablePDEV accepts, counted as dmSize plus dmDriverExtra.
constexpr std::size_t kExtendedDevmode = 5404;

// The state behind the DHPDEV handle. TestEnablePDEV allocates it, the engine passes its address
// back with each call, and TestDisablePDEV deletes it. The palette and the surface are created by
// this library and must be released by it; printer and hdev are handles received from the engine.
struct Pdev {
  DWORD signature = kSignature;
  HANDLE printer = nullptr;
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  SIZEL page{0, 0};
  ULONG dpi = 600;
  HPALETTE palette = 0;
  bool in_doc = false;
  bool broken = false;  // a write failed: every later call fails
  std::string pending;  // lines before the document started
};

// Held for each append to g_log and g_written and while both are cleared. It is not held across
// EngWritePrinter, so a slow or re-entrant engine call cannot block on it.
std::mutex g_mutex;
std::string g_log;
std::string g_written;
HSEMAPHORE g_semaphore = nullptr;

// Turns the engine's handle back into the Pdev. A null handle or a wrong signature sets
// ERROR_INVALID_PARAMETER and gives null, which callers must test before using the result.
Pdev* valid(DHPDEV dhpdev) {
  auto* p = reinterpret_cast<Pdev*>(dhpdev);
  if (!p || p->signature != kSignature) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return p;
}
// Finds the Pdev through the surface's dhpdev. A null surface gives null without touching the last
// error, whereas a bad handle sets it in valid().
Pdev* of(SURFOBJ* pso) { return pso ? valid(pso->dhpdev) : nullptr; }

// Writes all of it, going on after a short write; false when a write fails.
bool write_all(Pdev* p, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    DWORD n = static_cast<DWORD>(bytes.size() - done);
    // The count is checked against n before it is used, so neither the append below nor the offset
    // can run past the end. For example, if 10 bytes are offered and 4 are taken, the next round
    // offers 6 bytes from offset 4.
    if (!EngWritePrinter(p->printer, const_cast<char*>(bytes.data() + done), n, &written) || written > n) return false;
    {
      std::lock_guard lock(g_mutex);
      // Only the bytes the engine reported as taken are kept, so after a failure g_written may end
      // in the middle of a record.
      g_written.append(bytes, done, written);
    }
    done += written;
    // A successful call that took nothing counts as a failure; otherwise the loop would repeat for
    // ever.
    if (written == 0) return false;
  }
  return true;
}

std::string record(const std::string& text) {
  std::uint8_t length[4];
  le_put32(length, static_cast<std::uint32_t>(text.size()));
  // The length is passed with an explicit size of 4 because its bytes are usually zero in part,
  // which would end a C string early. "DrvStartPage" and its line feed are 13 bytes, so the record
  // is 54 54 0D 00 00 00 and then the text, 19 bytes in all.
  return "TT" + std::string(reinterpret_cast<const char*>(length), 4) + text;
}

// Logs the line first, whatever becomes of it afterwards. With a null Pdev it stops there; before
// the document starts the line is also kept in pending, and within a document it is written at
// once. The result is false only when the device is broken or breaks on this write, so a line kept
// back counts as success.
bool emit(Pdev* p, const std::string& line) {
  {
    std::lock_guard lock(g_mutex);
    g_log += line + "\n";
  }
  if (!p) return true;
  if (!p->in_doc) {
    p->pending += line + "\n";
    return true;
  }
  if (p->broken) return false;
  // The failure is remembered because the stream may have stopped inside a record, and anything
  // written after it would be read as part of that record.
  if (!write_all(p, record(line + "\n"))) p->broken = true;
  return !p->broken;
}

std::string hex(ULONG v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// A 28.4 value in device units, exactly.
std::string fx(FIX v) {
  char b[32];
  long long whole = v / 16;
  int frac = static_cast<int>(v % 16);
  if (frac == 0) {
    std::snprintf(b, sizeof b, "%lld", whole);
  } else {
    // One sixteenth is 0.0625, so four decimals hold every fraction exactly: 24 gives 1.5000.
    // Division truncates toward zero, so -8 has a whole part of 0 and a remainder of -8; the sign
    // must then be added by hand to give -0.5000. For -24 the whole part -1 already carries it.
    std::snprintf(b, sizeof b, "%s%lld.%04d", v < 0 && whole == 0 ? "-" : "", whole, (frac < 0 ? -frac : frac) * 625);
  }
  return b;
}

std::string pt(const POINTFIX& p) { return "(" + fx(p.x) + "," + fx(p.y) + ")"; }
std::string rect(const RECTL& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// A 32-bit FNV-1a hash with unsigned wraparound. Passing an earlier result as h continues it, so
// rows hashed one after another give the same value as their bytes in one block.
ULONG fnv(const BYTE* data, std::size_t n, ULONG h = 2166136261u) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

std::string path_text(PATHOBJ* ppo) {
  if (!ppo) return "none";
  std::string out = "[";
  // The position of an enumeration is kept in the path object itself, so every reader must start
  // over before its first PATHOBJ_bEnum.
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    // The return value tells whether more follows; the data filled in by the last call is still
    // good. That is why the flag is tested only after the piece has been printed.
    more = PATHOBJ_bEnum(ppo, &pd);
    ULONG i = 0;
    // Taking the start point advances i, so the loops below see only what follows it. A Bezier run
    // of 7 points that begins a subpath prints one M from index 0 and two C from indices 1 and 4.
    if (pd.flags & PD_BEGINSUBPATH && pd.count) out += " M" + pt(pd.pptfx[i++]);
    if (pd.flags & PD_BEZIERS) {
      for (; i + 2 < pd.count; i += 3) out += " C" + pt(pd.pptfx[i]) + pt(pd.pptfx[i + 1]) + pt(pd.pptfx[i + 2]);
    } else {
      for (; i < pd.count; ++i) out += " L" + pt(pd.pptfx[i]);
    }
    if (pd.flags & PD_CLOSEFIGURE) out += " Z";
  } while (more);
  out += " ]";
  if (ppo->fl & PO_ELLIPSE) out += " ellipse";
  return out;
}

std::string clip_text(CLIPOBJ* pco) {
  if (!pco) return "none";
  switch (pco->iDComplexity) {
    case DC_TRIVIAL: return "trivial";
    case DC_RECT: return "rect" + rect(pco->rclBounds);
    case DC_COMPLEX: break;
    default: return "bad";
  }
  std::string out = "complex" + rect(pco->rclBounds) + " rects=";
  ULONG n = CLIPOBJ_cEnumStart(pco, TRUE, CT_RECTANGLES, CD_ANY, 0);
  out += std::to_string(n) + "[";
  // The buffer has the layout CLIPOBJ_bEnum fills: a count followed by the rectangles. Its size
  // limits a call to eight, so a larger region arrives over several rounds, and c must be read
  // afresh in each.
  struct {
    ULONG c;
    RECTL arcl[8];
  } buf;
  BOOL more;
  do {
    more = CLIPOBJ_bEnum(pco, sizeof buf, reinterpret_cast<ULONG*>(&buf));
    for (ULONG i = 0; i < buf.c; ++i) out += rect(buf.arcl[i]);
  } while (more);
  out += "]";
  // The path returned here belongs to the caller, so it is deleted once its text has been taken,
  // and not before.
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  out += " path=" + path_text(ppo);
  EngDeletePath(ppo);
  return out;
}

// What DrvRealizeBrush keeps of a brush.
struct Realized {
  ULONG hatch;
  ULONG format;
  SIZEL size;
  // The number of entries in the translation table, which may exceed the two kept in color. With a
  // 256-entry table this is 256 while only color[0] and color[1] are filled, so loops over color
  // need both limits.
  ULONG colors;
  ULONG color[2];
  ULONG bits_hash;
};

std::string brush_text(BRUSHOBJ* pbo) {
  if (!pbo) return "none";
  // An iSolidColor of 0xFFFFFFFF marks a brush that is not solid. Only then is a realization asked
  // for, which can make the engine call TestRealizeBrush; its line is therefore logged before that
  // of the drawing call whose text is still being put together.
  if (pbo->iSolidColor != 0xFFFFFFFF) return "solid(" + hex(pbo->iSolidColor) + ")";
  auto* r = static_cast<Realized*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (!r) return "unrealized";
  std::string out = r->hatch < HS_DDI_MAX ? "hatch" + std::to_string(r->hatch) : "pattern";
  out += "(" + std::to_string(r->size.cx) + "x" + std::to_string(r->size.cy) + " bmf" + std::to_string(r->format) +
         " bits=" + hex(r->bits_hash);
  for (ULONG i = 0; i < r->colors && i < 2; ++i) out += " " + hex(r->color[i]);
  return out + ")";
}

std::string xlate_text(XLATEOBJ* pxlo) {
  if (!pxlo) return "none";
  if (pxlo->flXlate & XO_TRIVIAL) return "trivial";
  std::string out = pxlo->flXlate & XO_TABLE ? "table" + std::to_string(pxlo->cEntries) : "map";
  // Two sample colours are enough to show the order of the channels: a translation that swaps the
  // outer bytes prints 0xFF>0xFF0000 and 0xFF0000>0xFF.
  out += "(0xFF>" + hex(XLATEOBJ_iXlate(pxlo, 0xFF)) + " 0xFF0000>" + hex(XLATEOBJ_iXlate(pxlo, 0xFF0000)) + ")";
  return out;
}

// The source pixels of a blit, translated as the device would see them.
std::string source_text(SURFOBJ* src, XLATEOBJ* pxlo, LONG x0, LONG y0, LONG w, LONG h) {
  if (!src) return "none";
  std::string out = "bmf" + std::to_string(src->iBitmapFormat) + " " + std::to_string(src->sizlBitmap.cx) + "x" +
                    std::to_string(src->sizlBitmap.cy) + (src->fjBitmap & BMF_TOPDOWN ? " top-down" : " bottom-up");
  // A surface without bits in memory has no pixels to read, so only its format and size are
  // reported.
  if (!src->pvScan0) return out + " device";
  static constexpr int kBits[] = {0, 1, 4, 8, 16, 24, 32};
  // The table is indexed by bitmap format, 1 to 6. Another format gives 0 bits, and each of its
  // pixels then reads as value 0.
  int bits = src->iBitmapFormat >= 1 && src->iBitmapFormat <= 6 ? kBits[src->iBitmapFormat] : 0;
  ULONG h32 = 2166136261u;
  // The hash covers just the part of the rectangle that lies on the bitmap; rows and columns
  // outside it are skipped rather than hashed as blanks.
  for (LONG y = y0; y < y0 + h && y < src->sizlBitmap.cy; ++y) {
    if (y < 0) continue;
    // pvScan0 is the top row and lDelta is negative for a bottom-up bitmap, so this one product
    // serves both orders. The cast makes it a pointer-sized multiplication, which keeps large
    // bitmaps from overflowing 32 bits.
    const BYTE* row = static_cast<const BYTE*>(src->pvScan0) + static_cast<std::ptrdiff_t>(y) * src->lDelta;
    for (LONG x = x0; x < x0 + w && x < src->sizlBitmap.cx; ++x) {
      if (x < 0) continue;
      ULONG v = 0;
      switch (bits) {
        // The leftmost pixel sits in the highest bits of a byte. At 1 bit per pixel, x = 10 is
        // byte 1 shifted right by 5; at 4 bits, x = 5 is the low half of byte 2.
        case 1: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: v = x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4; break;
        case 8: v = row[x]; break;
        case 16: v = row[2 * x] | (row[2 * x + 1] << 8); break;
        case 24: v = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16); break;
        case 32: std::memcpy(&v, row + 4 * x, 4); break;
        default: break;
      }
      ULONG d = XLATEOBJ_iXlate(pxlo, v);
      // Hashes the low three bytes of the translated colour and leaves out the top one. Bitmaps of
      // different depths give the same value when their pixels translate to the same colours.
      h32 = fnv(reinterpret_cast<const BYTE*>(&d), 3, h32);
    }
  }
  return out + " pixels=" + hex(h32);
}

std::string font_text(FONTOBJ* pfo) {
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  std::string face = "?";
  // dpwszFaceName is an offset in bytes from the start of the metrics, hence the step through a
  // BYTE pointer before the result is read as characters.
  if (ifi) face = u16_to_utf8(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName));
  XFORML x{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(pfo), &x);
  char m[96];
  std::snprintf(m, sizeof m, "(%.6g %.6g %.6g %.6g)", x.eM11, x.eM12, x.eM21, x.eM22);
  return "font='" + face + "' em=" + std::to_string(ifi ? ifi->fwdUnitsPerEm : 0) + " type=" + hex(pfo->flFontType) +
         " size=" + std::to_string(pfo->ulStyleSize) + "pt xform=" + m + " uniq=" + std::to_string(pfo->iUniq);
}

// Describes one glyph twice, first as a bitmap and then as an outline. A refusal becomes part of
// the text instead of an error, so a font without glyph data still yields a complete line.
std::string glyph_text(FONTOBJ* pfo, HGLYPH hg) {
  std::string out = "glyph " + std::to_string(hg);
  PVOID pv = nullptr;
  if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &pv) != 1) return out + " refused";
  auto* gd = static_cast<GLYPHDATA*>(pv);
  const GLYPHBITS* gb = gd->gdf.pgb;
  // Rows of the one-bit image are padded to whole bytes. A glyph 9 pixels wide and 12 high takes 2
  // x 12 = 24 bytes.
  std::size_t size =
      static_cast<std::size_t>((gb->sizlBitmap.cx + 7) / 8) * static_cast<std::size_t>(gb->sizlBitmap.cy);
  out += " advance=" + fx(gd->fxD) + " bits=" + std::to_string(gb->sizlBitmap.cx) + "x" +
         std::to_string(gb->sizlBitmap.cy) + "@(" + std::to_string(gb->ptlOrigin.x) + "," +
         std::to_string(gb->ptlOrigin.y) + ") " + hex(fnv(gb->aj, size));
  // The bitmap has been fully turned into text by now, which matters because the engine's font
  // object has a single glyph_data, and this call may fill it again.
  if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, &pv) != 1) return out + " outline refused";
  PATHOBJ* ppo = static_cast<GLYPHDATA*>(pv)->gdf.ppo;
  int subpaths = 0, curves = 0, points = 0;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.flags & PD_BEGINSUBPATH) ++subpaths;
    // The division drops the start point when the run has one: 7 points are 2 curves, as are 6.
    if (pd.flags & PD_BEZIERS) curves += static_cast<int>(pd.count / 3);
    points += static_cast<int>(pd.count);
  } while (more);
  return out + " outline=" + std::to_string(subpaths) + "/" + std::to_string(curves) + "/" + std::to_string(points);
}

std::string mix_text(MIX mix) { return hex(mix); }

// --- entry points -----------------------------------------------------------------------------------------
DHPDEV TestEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, GDIINFO* pGdiInfo,
                      ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver) {
  if (!pdm || !pGdiInfo || !pdi || !hdev || !hDriver) return nullptr;
  std::size_t size = static_cast<std::size_t>(pdm->dmSize) + pdm->dmDriverExtra;
  WORD tail = 0;
  // The two bytes at offset 5380 are read only once the size is known to be 5404, so the read
  // stays inside the devmode. The value required below, 24, equals the bytes from that offset to
  // the end.
  if (size == kExtendedDevmode) std::memcpy(&tail, reinterpret_cast<const BYTE*>(pdm) + 5380, 2);
  // No Pdev exists yet, so this line goes to the log alone and never into a job. It comes before
  // the check so that a refused devmode is logged too.
  emit(nullptr, "DrvEnablePDEV devmode=" + std::to_string(size) + " tail=" + std::to_string(tail) +
                    " device=" + u16_to_utf8(pwszDeviceName ? pwszDeviceName : u"") +
                    " driver=" + u16_to_utf8(EngGetDriverName(hdev) ? EngGetDriverName(hdev) : u"?"));
  if (size != kExtendedDevmode || tail != 24) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new (std::nothrow) Pdev;
  if (!p) return nullptr;
  p->printer = hDriver;
  p->hdev = hdev;
  // Positive print qualities are dots per inch. Negative ones are the predefined quality codes and
  // zero says nothing, so both fall back to 600.
  p->dpi = pdm->dmPrintQuality > 0 ? static_cast<ULONG>(pdm->dmPrintQuality) : 600;
  // The page is the devmode's form in the forms database, Letter when it is not there.
  LONG w_um = 215900, h_um = 279400;
  DWORD need = 0;
  std::size_t form_len = 0;
  while (form_len < CCHFORMNAME && pdm->dmFormName[form_len]) ++form_len;
  // dmFormName may fill its array without a terminator. The length is therefore counted within
  // CCHFORMNAME, and the copy supplies the terminator EngGetForm needs.
  std::u16string form(pdm->dmFormName, form_len);
  // The first call has no buffer and serves only to learn the size. If need stays 0, or the second
  // call fails, the Letter size set above remains.
  EngGetForm(hDriver, form.data(), 1, nullptr, 0, &need);
  if (need) {
    std::string buf(need, '\0');
    if (EngGetForm(hDriver, form.data(), 1, reinterpret_cast<LPBYTE>(buf.data()), need, &need)) {
      const auto* fi = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
      w_um = fi->Size.cx;
      h_um = fi->Size.cy;
    }
  }
  // Converts micrometres to pixels at 25,400 to the inch, truncating. Letter at 600 dpi gives
  // 215900 x 600 / 25400 = 5100 by 6600. The product is formed in 64 bits because a large form at
  // a high resolution exceeds 32.
  p->page = {static_cast<LONG>(static_cast<long long>(w_um) * p->dpi / 25400),
             static_cast<LONG>(static_cast<long long>(h_um) * p->dpi / 25400)};
  GDIINFO gi{};
  gi.ulVersion = 0x400;
  gi.ulTechnology = 2;
  gi.ulHorzSize = static_cast<ULONG>(w_um / 1000);
  gi.ulVertSize = static_cast<ULONG>(h_um / 1000);
  gi.ulHorzRes = static_cast<ULONG>(p->page.cx);
  gi.ulVertRes = static_cast<ULONG>(p->page.cy);
  gi.cBitsPixel = 24;
  gi.cPlanes = 1;
  gi.ulNumColors = 0xFFFFFF;
  gi.ulLogPixelsX = gi.ulLogPixelsY = p->dpi;
  gi.ulAspectX = gi.ulAspectY = p->dpi;
  gi.szlPhysSize = p->page;
  gi.ulHTOutputFormat = 2;
  // No more is copied than the engine said it has room for, so a caller with a smaller structure
  // is not overrun. The same holds for DEVINFO below.
  std::memcpy(pGdiInfo, &gi, std::min<std::size_t>(cjCaps, sizeof gi));
  DEVINFO di{};
  di.flGraphicsCaps =
      GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_OPAQUERECT;
  di.iDitherFormat = BMF_24BPP;
  di.cFonts = 1;
  p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  di.hpalDefault = p->palette;
  std::memcpy(pdi, &di, std::min<std::size_t>(cjDevInfo, sizeof di));
  for (ULONG i = 0; phsurfPatterns && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  // Unlike the first line, this one has a Pdev, so it is kept back and reaches the job when the
  // document starts.
  emit(p, "DrvEnablePDEV page=" + std::to_string(p->page.cx) + "x" + std::to_string(p->page.cy) +
              " dpi=" + std::to_string(p->dpi));
  return reinterpret_cast<DHPDEV>(p);
}

void TestCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  p->hdev = hdev;
  emit(p, "DrvCompletePDEV");
}

// Writes the lines kept back until the document started, one record each.
void flush_pending(Pdev* p) {
  std::string pending;
  // The text is moved out first, leaving pending empty whether or not the writes succeed. After a
  // failed write the remaining lines are dropped from the job; they are already in the log.
  pending.swap(p->pending);
  std::size_t from = 0;
  while (!p->broken && from < pending.size()) {
    // emit ends each pending line with a line feed, so the search finds one as long as text is
    // left, and end lies just past it.
    std::size_t end = pending.find('\n', from) + 1;
    if (!write_all(p, record(pending.substr(from, end - from)))) p->broken = true;
    from = end;
  }
}

// Hands a running document from the old device to the new one. The new Pdev has been collecting
// lines since it was enabled, because its in_doc was still false.
BOOL TestResetPDEV(DHPDEV old_pdev, DHPDEV new_pdev) {
  Pdev* o = valid(old_pdev);
  Pdev* n = valid(new_pdev);
  if (!o || !n) return FALSE;
  // The document goes on in the new PDEV.
  n->in_doc = o->in_doc;
  n->broken = o->broken;
  // The old device's lines go first, which keeps the calls in the order they were made.
  n->pending = o->pending + n->pending;
  o->pending.clear();
  // This needs in_doc and broken to be carried over already. Flushing before the emit below puts
  // the kept lines ahead of the DrvResetPDEV line in the job.
  if (n->in_doc) flush_pending(n);
  return emit(n, "DrvResetPDEV page=" + std::to_string(n->page.cx) + "x" + std::to_string(n->page.cy));
}

void TestDisablePDEV(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  // Logged without the Pdev, since a line given to it outside a document would only sit in pending
  // and be lost with the delete below.
  emit(nullptr, "DrvDisablePDEV");
  EngDeletePalette(p->palette);
  delete p;
}

HSURF TestEnableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return nullptr;
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), p->page, BMF_24BPP);
  if (!p->surface) return nullptr;
  // The last argument is the mask of hooked calls. The engine sends a drawing call here only when
  // the surface hooks it, so a new drawing function needs its bit in this mask as well as its
  // entry in g_table.
  if (!EngAssociateSurface(p->surface, p->hdev, 0x4EB)) {
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
    return nullptr;
  }
  emit(p, "DrvEnableSurface " + std::to_string(p->page.cx) + "x" + std::to_string(p->page.cy));
  return p->surface;
}

void TestDisableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  emit(nullptr, "DrvDisableSurface");
  EngDeleteSurface(p->surface);
  p->surface = nullptr;
}

BOOL TestStartDoc(SURFOBJ* pso, LPWSTR name, DWORD job) {
  Pdev* p = of(pso);
  if (!p) return FALSE;
  // in_doc is set before anything is emitted, or the DrvStartDoc line would itself be kept back.
  // The flush then places the earlier lines in front of it.
  p->in_doc = true;
  flush_pending(p);
  return emit(p, "DrvStartDoc doc=" + u16_to_utf8(name ? name : u"") + " job=" + std::to_string(job));
}

BOOL TestStartPage(SURFOBJ* pso) {
  Pdev* p = of(pso);
  return p && emit(p, "DrvStartPage");
}

BOOL TestSendPage(SURFOBJ* pso) {
  Pdev* p = of(pso);
  return p && emit(p, "DrvSendPage");
}

BOOL TestEndDoc(SURFOBJ* pso, FLONG fl) {
  Pdev* p = of(pso);
  if (!p) return FALSE;
  // The line is emitted while in_doc is still true; after the flag is cleared it would be held for
  // the next document instead of closing this one.
  bool ok = emit(p, std::string("DrvEndDoc") + (fl & ED_ABORTDOC ? " abort" : ""));
  p->in_doc = false;
  return ok;
}

ULONG TestEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID, ULONG cjOut, PVOID) {
  Pdev* p = of(pso);
  if (!p) return static_cast<ULONG>(-1);
  emit(p, "DrvEscape " + std::to_string(iEsc) + " in=" + std::to_string(cjIn) + " out=" + std::to_string(cjOut));
  return 0;
}

BOOL TestRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
  Pdev* p = of(psoTarget);
  if (!p || !pbo || !psoPattern) return FALSE;  // a realization always needs its pattern
  // The memory belongs to the brush and is what BRUSHOBJ_pvGetRbrush later returns to brush_text,
  // so nothing here frees it.
  auto* r = static_cast<Realized*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(Realized)));
  if (!r) return FALSE;
  r->hatch = iHatch;
  r->format = psoPattern->iBitmapFormat;
  r->size = psoPattern->sizlBitmap;
  r->colors = pxlo && (pxlo->flXlate & XO_TABLE) ? pxlo->cEntries : 0;
  for (ULONG i = 0; i < r->colors && i < 2; ++i) r->color[i] = pxlo->pulXlate[i];
  ULONG h = 2166136261u;
  for (LONG y = 0; y < psoPattern->sizlBitmap.cy; ++y) {
    const BYTE* row =
        static_cast<const BYTE*>(psoPattern->pvScan0) + static_cast<std::ptrdiff_t>(y) * psoPattern->lDelta;
    // Hashes whole rows, padding included, from the top row down. The stride is made positive for
    // the length because a bottom-up pattern has a negative one.
    h = fnv(row, static_cast<std::size_t>(psoPattern->lDelta < 0 ? -psoPattern->lDelta : psoPattern->lDelta), h);
  }
  r->bits_hash = h;
  return emit(p, "DrvRealizeBrush hatch=" + std::to_string(iHatch) + " pattern=bmf" +
                     std::to_string(psoPattern->iBitmapFormat) + " " + std::to_string(r->size.cx) + "x" +
                     std::to_string(r->size.cy) + " xlate=" + xlate_text(pxlo));
}

// DDI_ERROR reports a bad device or a failed write, while FALSE is the answer when the path or the
// line attributes are absent. The fill entry points below draw the same distinction.
BOOL TestStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* org, LINEATTRS* la,
                    MIX mix) {
  Pdev* p = of(pso);
  if (!p) return DDI_ERROR;
  if (!ppo || !la) return FALSE;
  std::string line = "DrvStrokePath path=" + path_text(ppo) + " clip=" + clip_text(pco) + " brush=" + brush_text(pbo);
  char attrs[160];
  // The width is a union: a float for a geometric line and an integer for a cosmetic one.
  // LA_GEOMETRIC decides which member may be read, here and for the style lengths.
  std::snprintf(attrs, sizeof attrs, " line=(fl=0x%X join=%u cap=%u width=%g miter=%g styles=%u)", la->fl, la->iJoin,
                la->iEndCap, la->fl & LA_GEOMETRIC ? la->elWidth.e : static_cast<float>(la->elWidth.l), la->eMiterLimit,
                la->cstyle);
  line += attrs;
  for (ULONG i = 0; i < la->cstyle && la->pstyle; ++i) {
    line += " " + (la->fl & LA_GEOMETRIC ? std::to_string(la->pstyle[i].e) : std::to_string(la->pstyle[i].l));
  }
  if (pxo) line += " xform=" + std::to_string(XFORMOBJ_iGetXform(pxo, nullptr));
  line +=
      " org=(" + std::to_string(org ? org->x : 0) + "," + std::to_string(org ? org->y : 0) + ") mix=" + mix_text(mix);
  return emit(p, line) ? TRUE : DDI_ERROR;
}

BOOL TestFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG fl) {
  Pdev* p = of(pso);
  if (!p) return DDI_ERROR;
  if (!ppo) return FALSE;
  return emit(p, "DrvFillPath path=" + path_text(ppo) + " clip=" + clip_text(pco) + " brush=" + brush_text(pbo) +
                     " mix=" + mix_text(mix) + " fill=" + std::to_string(fl))
             ? TRUE
             : DDI_ERROR;
}

BOOL TestStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* stroke, LINEATTRS* la,
                           BRUSHOBJ* fill, POINTL*, MIX mix, FLONG fl) {
  Pdev* p = of(pso);
  if (!p) return DDI_ERROR;
  if (!ppo || !la) return FALSE;
  return emit(p, "DrvStrokeAndFillPath path=" + path_text(ppo) + " clip=" + clip_text(pco) +
                     " stroke=" + brush_text(stroke) + " fill=" + brush_text(fill) + " mix=" + mix_text(mix) +
                     " mode=" + std::to_string(fl))
             ? TRUE
             : DDI_ERROR;
}

BOOL TestTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                 BRUSHOBJ* opaque_brush, POINTL*, MIX mix) {
  Pdev* p = of(pso);
  if (!p) return FALSE;
  if (!pstro || !pfo || !fore) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The length comes from cGlyphs, so the text needs no terminator.
  std::string text = pstro->pwszOrg ? u16_to_utf8(std::u16string_view(pstro->pwszOrg, pstro->cGlyphs)) : "";
  std::string line = "DrvTextOut \"" + text + "\" glyphs=" + std::to_string(pstro->cGlyphs) +
                     " accel=" + hex(pstro->flAccel) + " inc=" + std::to_string(pstro->ulCharInc) + " " +
                     font_text(pfo) + " clip=" + clip_text(pco) + " fore=" + brush_text(fore) +
                     " mix=" + mix_text(mix) + " background=" + rect(pstro->rclBkGround);
  if (opaque) line += " opaque=" + rect(*opaque) + " " + brush_text(opaque_brush);
  if (extra) line += " extra=" + rect(*extra);
  bool ok = emit(p, line);
  // Positions come whole or in batches; glyph data once per distinct glyph of the call.
  std::string positions = "  positions";
  std::string glyphs;
  std::string seen = ",";
  STROBJ_vEnumStart(pstro);
  ULONG batches = 0;
  ULONG c = 0;
  GLYPHPOS* gp = nullptr;
  BOOL more = TRUE;
  // A string either has all its positions in pgp, handled in a single pass, or gives them in
  // batches. The batch returned together with FALSE is still processed. Five glyphs in batches of
  // two come as 2, 2 and 1, so batches=3.
  while (more) {
    if (pstro->pgp) {
      c = pstro->cGlyphs;
      gp = pstro->pgp;
      more = FALSE;
    } else {
      more = STROBJ_bEnum(pstro, &c, &gp);
    }
    ++batches;
    for (ULONG i = 0; i < c; ++i) {
      positions +=
          " " + std::to_string(gp[i].hg) + "@(" + std::to_string(gp[i].ptl.x) + "," + std::to_string(gp[i].ptl.y) + ")";
      // The commas on both sides keep one handle from matching inside another: glyph 1 is not
      // found in ",12,".
      std::string key = "," + std::to_string(gp[i].hg) + ",";
      if (seen.find(key) == std::string::npos) {
        seen += std::to_string(gp[i].hg) + ",";
        glyphs += "  " + glyph_text(pfo, gp[i].hg) + "\n";
      }
    }
  }
  ok = ok && emit(p, positions + " batches=" + std::to_string(batches));
  if (!glyphs.empty()) {
    // emit adds the final line feed itself. All glyph lines of the call thus form one record with
    // line feeds inside it.
    glyphs.pop_back();
    ok = ok && emit(p, glyphs);
  }
  return ok;
}

BOOL TestBitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* src_pt,
                POINTL* mask_pt, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  Pdev* p = of(trg);
  if (!p || !dst) return FALSE;
  // The source and mask areas have the size of the destination, as nothing is scaled here. A
  // missing source or mask point counts as (0, 0).
  LONG w = dst->right - dst->left, h = dst->bottom - dst->top;
  std::string line = "DrvBitBlt rop=" + hex(rop4) + " dest=" + rect(*dst) + " clip=" + clip_text(pco);
  if (src) {
    line += " src=" + source_text(src, pxlo, src_pt ? src_pt->x : 0, src_pt ? src_pt->y : 0, w, h) + " at(" +
            std::to_string(src_pt ? src_pt->x : 0) + "," + std::to_string(src_pt ? src_pt->y : 0) +
            ") xlate=" + xlate_text(pxlo);
  }
  if (mask) line += " mask=" + source_text(mask, nullptr, mask_pt ? mask_pt->x : 0, mask_pt ? mask_pt->y : 0, w, h);
  if (pbo) line += " brush=" + brush_text(pbo);
  return emit(p, line);
}

BOOL TestCopyBits(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dst, POINTL* src_pt) {
  Pdev* p = of(dest);
  if (!p || !dst || !src) return FALSE;
  LONG w = dst->right - dst->left, h = dst->bottom - dst->top;
  return emit(p, "DrvCopyBits dest=" + rect(*dst) + " clip=" + clip_text(pco) +
                     " src=" + source_text(src, pxlo, src_pt ? src_pt->x : 0, src_pt ? src_pt->y : 0, w, h) +
                     " xlate=" + xlate_text(pxlo));
}

BOOL TestStretchBlt(SURFOBJ* dest, SURFOBJ* src, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*,
                    RECTL* dst, RECTL* src_rect, POINTL*, ULONG mode) {
  Pdev* p = of(dest);
  if (!p || !dst || !src || !src_rect) return FALSE;
  // The hash is taken over the source rectangle at its own size, so it does not change with the
  // destination or the stretch mode.
  return emit(p, "DrvStretchBlt dest=" + rect(*dst) + " from=" + rect(*src_rect) + " clip=" + clip_text(pco) + " src=" +
                     source_text(src, pxlo, src_rect->left, src_rect->top, src_rect->right - src_rect->left,
                                 src_rect->bottom - src_rect->top) +
                     " xlate=" + xlate_text(pxlo) + " mode=" + std::to_string(mode));
}

ULONG TestGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) { return valid(dhpdev) ? FO_GLYPHMODE_HANDLES : 0; }

// One device font, face 1: "Test Device Mono", 1,000 units per em, every
// character of code page 1252 from 0x20 to 0x7E 600 units wide.
struct DeviceFont {
  // The metrics must stay the first member: the name offsets are counted from their start and
  // reach into names, which follows in the same block.
  IFIMETRICS ifi;
  WCHAR names[2][20];
};
DeviceFont g_device_font;
FD_GLYPHSET* g_device_glyphs = nullptr;

IFIMETRICS* TestQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (!valid(dhpdev)) return nullptr;
  if (iFace != 1) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  IFIMETRICS& ifi = g_device_font.ifi;
  // cjThis doubles as the mark that the structure has been filled, so later calls and other
  // devices get the same pointer. It counts the names as well, which lets a copy of cjThis bytes
  // stay complete.
  if (!ifi.cjThis) {
    ifi.cjThis = sizeof g_device_font;
    ifi.dpwszFamilyName = ifi.dpwszFaceName = offsetof(DeviceFont, names);
    ifi.dpwszStyleName = ifi.dpwszUniqueName = offsetof(DeviceFont, names) + sizeof g_device_font.names[0];
    std::u16string family = u"Test Device Mono";
    std::memcpy(g_device_font.names[0], family.c_str(), (family.size() + 1) * 2);
    ifi.fwdUnitsPerEm = 1000;
    ifi.fwdAveCharWidth = ifi.fwdMaxCharInc = 600;
    ifi.fwdWinAscender = 800;
    ifi.fwdWinDescender = 200;
    ifi.jWinPitchAndFamily = 0x31;
    ifi.usWinWeight = 400;
    ifi.flInfo = FM_INFO_CONSTANT_WIDTH;
    ifi.rclFontBox = {0, 800, 600, -200};
  }
  return &ifi;
}
PVOID TestQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (!valid(dhpdev) || iFace != 1 || iMode != QFT_GLYPHSET) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Computed on first use, shared by all devices and freed in DrvDisableDriver. The count 0x5F is
  // 0x7E - 0x20 + 1, or 95 characters.
  if (!g_device_glyphs) g_device_glyphs = EngComputeGlyphSet(1252, 0x20, 0x5F);
  return g_device_glyphs;
}
LONG TestQueryFontData(DHPDEV dhpdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  // Called only for its side effect, the last error set for a bad handle; the answer is -1 either
  // way.
  valid(dhpdev);
  return -1;
}
BOOL TestQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG, HGLYPH*, PVOID pvWidths, ULONG cGlyphs) {
  if (!valid(dhpdev) || !pfo || !pvWidths) return FALSE;
  POINTL v{1000, 0};
  POINTL out{0, 0};
  if (!XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(pfo), XF_LTOL, 1, &v, &out)) return FALSE;
  // The length of the transformed em vector is the size in pixels at whatever angle the font is
  // turned. If 1,000 units map to 50 pixels, a width of 600 units is 30 pixels, stored as 480 in
  // 28.4. The 600 has to agree with the widths given in TestQueryFont.
  double s = std::sqrt(static_cast<double>(out.x) * out.x + static_cast<double>(out.y) * out.y);
  auto* widths = static_cast<USHORT*>(pvWidths);
  for (ULONG i = 0; i < cGlyphs; ++i) widths[i] = static_cast<USHORT>(std::lround(s * 600 / 1000 * 16));
  return TRUE;
}

// The cast discards the function's type, so the compiler cannot notice an index paired with the
// wrong function. The signature must match what the engine calls for that index.
template <typename F>
DRVFN entry(ULONG index, F f) {
  return {index, reinterpret_cast<PFN>(f)};
}

DRVFN g_table[] = {
    entry(INDEX_DrvEnablePDEV, TestEnablePDEV),
    entry(INDEX_DrvResetPDEV, TestResetPDEV),
    entry(INDEX_DrvCompletePDEV, TestCompletePDEV),
    entry(INDEX_DrvDisablePDEV, TestDisablePDEV),
    entry(INDEX_DrvEnableSurface, TestEnableSurface),
    entry(INDEX_DrvDisableSurface, TestDisableSurface),
    entry(INDEX_DrvBitBlt, TestBitBlt),
    entry(INDEX_DrvStretchBlt, TestStretchBlt),
    entry(INDEX_DrvCopyBits, TestCopyBits),
    entry(INDEX_DrvTextOut, TestTextOut),
    entry(INDEX_DrvQueryFont, TestQueryFont),
    entry(INDEX_DrvQueryFontTree, TestQueryFontTree),
    entry(INDEX_DrvQueryFontData, TestQueryFontData),
    entry(INDEX_DrvQueryAdvanceWidths, TestQueryAdvanceWidths),
    entry(INDEX_DrvSendPage, TestSendPage),
    entry(INDEX_DrvStrokePath, TestStrokePath),
    entry(INDEX_DrvFillPath, TestFillPath),
    entry(INDEX_DrvStrokeAndFillPath, TestStrokeAndFillPath),
    entry(INDEX_DrvRealizeBrush, TestRealizeBrush),
    entry(INDEX_DrvStartPage, TestStartPage),
    entry(INDEX_DrvStartDoc, TestStartDoc),
    entry(INDEX_DrvEscape, TestEscape),
    entry(INDEX_DrvEndDoc, TestEndDoc),
    entry(INDEX_DrvGetGlyphMode, TestGetGlyphMode),
};
}  // namespace

extern "C" {
BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  emit(nullptr, "DrvEnableDriver version=" + hex(iEngineVersion) + " size=" + std::to_string(cj));
  // Nothing is written to the engine's structure until the version, its size and the pointer have
  // been accepted.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT5 || cj < 12 || !pded) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  pded->c = sizeof g_table / sizeof g_table[0];
  pded->pdrvfn = g_table;
  // Created once, even when the library is enabled again, and released in DrvDisableDriver.
  if (!g_semaphore) g_semaphore = EngCreateSemaphore();
  return TRUE;
}

void DrvDisableDriver() {
  emit(nullptr, "DrvDisableDriver");
  EngFreeMem(g_device_glyphs);
  // Both globals are reset after being freed so that enabling the library again creates them
  // afresh.
  g_device_glyphs = nullptr;
  EngDeleteSemaphore(g_semaphore);
  g_semaphore = nullptr;
}

// For tests: every line so far, and the bytes EngWritePrinter took; both cleared by zk_test_render_clear.
const char* zk_test_render_log() { return g_log.c_str(); }
const char* zk_test_render_written(std::size_t* size) {
  *size = g_written.size();  // records hold zero bytes
  // The pointer leads into g_written itself and holds only until the next append or clear.
  return g_written.data();
}
// Lines still kept back in a Pdev are not touched, so they can appear in the written bytes after a
// clear although the log no longer has them.
void zk_test_render_clear() {
  std::lock_guard lock(g_mutex);
  g_log.clear();
  g_written.clear();
}
}
