// The engine's own fonts: TrueType and OpenType files read through FreeType
// (outlines and metrics from the file, bitmaps rendered by FreeType from the
// outline as placed on the device), and a small synthetic box font whose
// every glyph is one rectangle, for tests that compare bytes.
//
// A realized font (FONTOBJ) is a face at a size and angle on a device; its
// transform maps notional units (y down, origin on the baseline) to device
// pixels: for a size of s pixels per em at an angle a (counter-clockwise on
// the page), m11 = m22 = k cos a, m12 = -k sin a, m21 = k sin a, k = s / em.
// Glyph handles are the face's glyph indices.
#pragma once

#include "platform/engine/engine_internal.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A font file; null with a reason in *error.
std::shared_ptr<ZkFontFace> zk_font_face_load(const std::string& host_path, std::string* error);
// A font file's bytes (a font embedded in a document, say), taken over;
// name only goes into the error.
std::shared_ptr<ZkFontFace> zk_font_face_from_memory(std::vector<BYTE> bytes, const std::string& name,
                                                     std::string* error);
// The box font: 1,000 units per em; every character from U+0021 to U+FFFF
// that it maps is a box from (100, 0) to (500, 700) with an advance of 600;
// U+0020 is blank with the same advance. Glyph index = character code.
std::shared_ptr<ZkFontFace> zk_font_face_box();

// Face properties for hosts and tests.
std::u16string zk_font_face_family(const ZkFontFace& face);
LONG zk_font_face_units_per_em(const ZkFontFace& face);
// The glyph of a character, 0 when the face has none.
HGLYPH zk_font_face_glyph(const ZkFontFace& face, char32_t c);

// A face at a size in device pixels per em, turned by angle degrees.
// sim: FO_SIM_BOLD and FO_SIM_ITALIC set in flFontType (the outlines are not changed).
std::unique_ptr<ZkFont> zk_font_realize(std::shared_ptr<ZkFontFace> face, long double pixels_per_em,
                                        long double angle_degrees, SIZE dpi, FLONG sim = 0);

// A face under any transform from notional units (y down) to device
// pixels (shear and mirroring included); null for a singular one.
std::unique_ptr<ZkFont> zk_font_realize_xform(std::shared_ptr<ZkFontFace> face, long double m11, long double m12,
                                              long double m21, long double m22, SIZE dpi, FLONG sim = 0);

// The same realizations kept by a device, as an engine's font cache keeps
// them: a face under the same transform (bit for bit), resolution and
// simulation gives the same font object, and so the same iUniq, for as long
// as the device lives, so that a driver's glyph memory keyed by it holds
// across text calls and pages. The device owns the font; a device holding
// kZkFontRealizationsMax of them starts over, so the pointer is for use until
// the next realization on the device. Null also for a transform that is not
// finite.
inline constexpr std::size_t kZkFontRealizationsMax = 1024;
ZkFont* zk_font_realize_cached(ZkEngDevice* dev, std::shared_ptr<ZkFontFace> face, long double pixels_per_em,
                               long double angle_degrees, SIZE dpi, FLONG sim = 0);
ZkFont* zk_font_realize_xform_cached(ZkEngDevice* dev, std::shared_ptr<ZkFontFace> face, long double m11,
                                     long double m12, long double m21, long double m22, SIZE dpi, FLONG sim = 0);
// How many realizations the device holds (for tests).
std::size_t zk_font_realizations(const ZkEngDevice* dev);

// A printer font (face 1..cFonts of DEVINFO) as the driver describes it:
// DrvQueryFont gives its IFIMETRICS, DrvQueryFontTree its glyph set; the
// engine has no glyphs of it (FONTOBJ_cGetGlyphs answers 0). Null when the
// driver has no such face.
std::unique_ptr<ZkFont> zk_font_device(ZkEngDevice* dev, ULONG face, long double pixels_per_em,
                                       long double angle_degrees);
// A string in a printer font, placed by the driver's DrvQueryAdvanceWidths.
std::unique_ptr<ZkString> zk_string_build_device(ZkEngDevice* dev, ZkFont* font, std::u16string_view text,
                                                 POINTL origin, ULONG batch);

// A string of characters at an origin (device pixels), each glyph placed at
// the sum of the advances before it. glyph_indices: the text is glyph
// handles, not characters (SO_GLYPHINDEX_TEXTOUT). batch 0 hands the
// positions in pgp; otherwise pgp is null and STROBJ_bEnum gives batches of
// that many glyphs.
std::unique_ptr<ZkString> zk_string_build(ZkFont* font, std::u16string_view text, POINTL origin, bool glyph_indices,
                                          ULONG batch);

// Glyph handles each at its own position (device pixels), as a document
// places them: no default placement.
std::unique_ptr<ZkString> zk_string_build_placed(ZkFont* font, std::u16string_view glyphs,
                                                 const std::vector<POINTL>& positions, ULONG batch);
