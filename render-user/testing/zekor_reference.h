// The first ZEKOR command encoder and command writer, kept as the reference
// for the faster ones: the same functions as zekor_enc.h and zekor_cmd.h,
// named RefOut... and refkvt_..., over the same types and the same
// graphics-state cache. Tests compare the bytes of both; the writer's
// benchmark runs both.
#pragma once

#include "render-user/zekor_cmd.h"
#include "render-user/zekor_enc.h"

namespace zekor_reference {

// Primitive forms.
int RefOutBytes(JobData* stream, const void* data, std::uint32_t length);
int RefOutByte(JobData* stream, std::uint32_t value);
int RefOutWord(JobData* stream, std::int32_t value);
int RefOutInt24(JobData* stream, std::int32_t value);
int RefOutLong(JobData* stream, std::uint32_t value);
int RefOutFloat(JobData* stream, float value);
int RefOutVarInt(JobData* stream, std::int32_t value);
// Writes a value by its type code; length is the byte count for type 8.
int RefOutTypedValue(JobData* stream, int type, const void* value, std::uint32_t length);

// Whether the float has a fractional part of at least 1/10,000.
bool RefHasFraction(float x);

// Graphics state and clipping.
int RefOutPaperDirection(JobData* stream, int directionCode);
int RefOutCoordF(JobData* stream, const float matrix[6]);
int RefOutInitClip(JobData* stream);
int RefOutClipBox(JobData* stream, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
int RefOutClipBoxF(JobData* stream, float left, float top, float right, float bottom);
int RefOutClip(JobData* stream);
int RefOutNewPath(JobData* stream);
int RefOutClosePath(JobData* stream);
int RefOutLineWidth(JobData* stream, std::int32_t width);
int RefOutLineWidthF(JobData* stream, float width);
int RefOutLineCap(JobData* stream, int cap);
int RefOutLineJoin(JobData* stream, int join);
int RefOutLineMiter(JobData* stream, int limit);
int RefOutLineMiterF(JobData* stream, float limit);
// Style 6 (user dash) carries the offset and count dashes.
int RefOutLineStyle(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const std::int16_t* dashes);
int RefOutLineStyleF(JobData* stream, int style, float offset, std::uint32_t count, const float* dashes);
int RefOutStroke(JobData* stream, int stroke);
int RefOutFillMode(JobData* stream, int mode);
int RefOutDrawMode(JobData* stream, int mode);
int RefOutRopMode(JobData* stream, int kind, std::uint32_t rop);

// Colours and patterns. color is 0xRRGGBB (value type 4) or the grey in the
// low byte (value type 3).
int RefOutSolidColor(JobData* stream, int colorSpace, int valueType, std::uint32_t color);
int RefOutHatchPattern(JobData* stream, std::int32_t x, std::int32_t y, int hatchKind, int valueType,
                    std::uint32_t color, int hatchStyle);
int RefOutHatchPatternF(JobData* stream, float x, float y, int hatchKind, int valueType, std::uint32_t color,
                     int hatchStyle);
// mask holds ((width + 7) / 8) x height bytes.
int RefOutMaskPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                   std::uint32_t color, std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int RefOutMaskPatternF(JobData* stream, float x, float y, int colorSpace, int valueType, std::uint32_t color,
                    std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int RefOutRasterPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                     int bitsPerComponent, std::uint16_t width, std::uint16_t height, int kind,
                     std::uint32_t length, const std::uint8_t* data);
int RefOutBackColor(JobData* stream, int colorSpace, int mode, int valueType, std::uint32_t color);
int RefOutColorTable(JobData* stream, int colorType, int tableKind, std::uint16_t entryCount,
                  std::uint16_t byteCount, const std::uint8_t* bytes);

// Paths and shapes; points are device units (integer forms) or floats in
// x, y pairs (float forms).
int RefOutMoveTo(JobData* stream, std::int32_t x, std::int32_t y);
int RefOutMoveToF(JobData* stream, float x, float y);
int RefOutDrawPath(JobData* stream);
int RefOutLineTo(JobData* stream, std::uint32_t count, const POINTL* points);
int RefOutLineToF(JobData* stream, std::uint32_t count, const float* xy);
// Relative line: each point as the difference to the one before, the first
// to current.
int RefOutLineToV(JobData* stream, std::uint32_t count, const POINTL* points, POINTL current);
int RefOutCurveTo(JobData* stream, std::uint32_t segments, const POINTL* points);
int RefOutCurveToF(JobData* stream, std::uint32_t segments, const float* xy);
int RefOutDrawEllipseF(JobData* stream, const float values[6]);
int RefOutDrawBox(JobData* stream, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
int RefOutDrawBoxF(JobData* stream, float left, float top, float right, float bottom);

// Images.
int RefOutDrawImageF(JobData* stream, const KvtImageDesc* image);
int RefOutDrawImageTail(JobData* stream, const KvtImageDesc* image);
int RefOutDrawImageMaskF(JobData* stream, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                      const float matrix[6], std::uint32_t dataLength);
int RefOutCureDrawMode(JobData* stream, int firstFlag, int secondFlag);

// Forms.
int RefOutFormDeclaration(JobData* stream, const char* name, std::uint16_t length);
int RefOutFormRegisterBegin(JobData* stream, const char* name, std::uint16_t length);
int RefOutFormRegisterEnd(JobData* stream);
int RefOutFormOverlayF(JobData* stream, const KvtFormOverlayDesc* form);

// Text and glyphs.
int RefOutFont(JobData* stream, int fontNumber);
int RefOutFontScaleF(JobData* stream, const float values[6]);
// formB selects "DF"; list1/list2 are read when flag bits 0/1 are set.
int RefOutDrawData(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                const std::int16_t* list1, const std::int16_t* list2, std::uint16_t trailing);
int RefOutDrawDataF(JobData* stream, bool formB, float x, float y, int flags, std::uint16_t count,
                 const float* list1, const float* list2, std::uint16_t trailing);
int RefOutDownLoadFont(JobData* stream, std::uint32_t offset);
int RefOutDownLoadFontB(JobData* stream, std::uint16_t offset64);
int RefOutShowFont(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t offset);
int RefOutShowFontF(JobData* stream, float x, float y, std::uint32_t offset);
int RefOutShowFontB(JobData* stream, std::int32_t x, std::int32_t y, std::uint16_t offset64);
int RefOutShowFontBF(JobData* stream, float x, float y, std::uint16_t offset64);
// form 1: per-glyph advances (count - 1 of them); form 0: advances[0] for all.
int RefOutDrawString(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t count, const std::uint16_t* codes,
                  int form, const float* advances);

// Job and page.
int RefOutStartJob(JobData* stream, int p, int q, int r);
int RefOutEndJob(JobData* stream);
int RefOutPageInitF(JobData* stream, int arg0, int arg1, int paperCode, std::int32_t widthTenths,
                 std::int32_t heightTenths);
int RefOutPageEnd(JobData* stream);
int RefOutShowPage(JobData* stream);
int RefOutUnchargedShowPage(JobData* stream, int value);
int RefOutSkipNewSection(JobData* stream);
// length 0 takes the zero-terminated text; at most 255 bytes go out.
int RefOutComment(JobData* stream, const char* text, std::uint32_t length);
int RefOutInformOrient(JobData* stream, int orientation);
int RefOutSetDuplex(JobData* stream, int kind, int binding);
int RefOutPatternRes(JobData* stream, int kind, int resolution);

// Life cycle.
KvtContext* refkvt_createContext(const KvtContextSetup* setup);
void refkvt_deleteContext(KvtContext* ctx);
void refkvt_initContext(KvtContext* ctx, int mode, int resetPerPage);
int refkvt_setCGSMode(KvtContext* ctx, int enable);  // returns the previous flag
void refkvt_setjobinfo(KvtContext* ctx, std::uint32_t version);
void ref_init_cgs(KvtContext* ctx);
void refkvt_resetFontCache(KvtContext* ctx);
void refkvt_resetGlyphMemory(KvtContext* ctx);

// Cached attributes.
int refkvt_setcoordinate(KvtContext* ctx, const float matrix[6]);
void ref_regist_Ctm_ToCGS(KvtContext* ctx, const float matrix[6]);
int refkvt_setlinecap(KvtContext* ctx, std::uint8_t cap);
int refkvt_setlinejoin(KvtContext* ctx, std::uint8_t join);
int refkvt_setstroke(KvtContext* ctx, std::uint8_t stroke);
int refkvt_setfillmode(KvtContext* ctx, std::uint8_t mode);
int refkvt_setdrawmode(KvtContext* ctx, std::uint8_t mode);
int refkvt_setropmode(KvtContext* ctx, std::uint8_t kind, std::uint32_t rop);
int refkvt_SetCureDrawMode(KvtContext* ctx, int firstFlag, int secondFlag);
// format: colour space, value type, bits per component.
int refkvt_setrasterpattern(KvtContext* ctx, POINTL point, const std::uint8_t format[3], std::int16_t width,
                         std::int16_t height, std::uint8_t kind, std::int32_t length, const std::uint8_t* bytes);
// colour: one grey byte (value type 3) or red, green, blue (value type 4).
int refkvt_setsolidcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t valueType, const std::uint8_t* colour);
int refkvt_setbackcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t mode, std::uint8_t valueType,
                     const std::uint8_t* colour);
int refkvt_setfont(KvtContext* ctx, std::int32_t fontNumber);
int refkvt_setfontscaleF(KvtContext* ctx, const float values[6]);
int refkvt_patternres(KvtContext* ctx, int kind, std::int16_t resolution);
int refkvt_setduplex(KvtContext* ctx, int kind, int binding);
int refkvt_setlinewidth(KvtContext* ctx, float width);
int refkvt_setlinemiter(KvtContext* ctx, float limit);
int refkvt_setlinestyle(KvtContext* ctx, int style, float offset, std::uint32_t count, const float* dashes);
int refkvt_setlinestyleL(KvtContext* ctx, int style, std::int32_t offset, std::uint32_t count,
                      const std::int32_t* dashes);
int refkvt_setcolortable(KvtContext* ctx, int colorType, int tableKind, std::int16_t firstWord, std::uint16_t length,
                      const std::uint8_t* bytes);

// Uncached commands. Fixed-point arguments are 28.4 values.
int refkvt_setpaperdirection(KvtContext* ctx, int directionCode);
int refkvt_initclip(KvtContext* ctx);
int refkvt_clip(KvtContext* ctx);
int refkvt_clipbox(KvtContext* ctx, const RECTL* box);
int refkvt_newpath(KvtContext* ctx);
int refkvt_closepath(KvtContext* ctx);
int refkvt_drawpath(KvtContext* ctx);
int refkvt_moveto(KvtContext* ctx, POINTL fix);
int refkvt_lineto(KvtContext* ctx, std::uint32_t count, const POINTL* fix);
int refkvt_curveto(KvtContext* ctx, std::uint32_t segments, const POINTL* fix);
int refkvt_drawellipseF(KvtContext* ctx, const float values[6]);
int refkvt_drawboxFX(KvtContext* ctx, const RECTL* fixBox);
int refkvt_drawrect(KvtContext* ctx, const RECTL* box);
int refkvt_sethatchpattern(KvtContext* ctx, POINTL point, int hatchKind, int valueType, const std::uint8_t* colour,
                        int hatchStyle);
int refkvt_setmaskpattern(KvtContext* ctx, POINTL point, int colorSpace, int valueType, const std::uint8_t* colour,
                       std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int refkvt_drawimageF(KvtContext* ctx, KvtImageDesc* image);
int refkvt_drawimagemaskF(KvtContext* ctx, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                       const float matrix[6], std::uint32_t dataLength);
int refkvt_writeimagedata(KvtContext* ctx, const void* bytes, std::uint32_t length);
int ref_PutData(KvtContext* ctx, std::uint32_t length, const void* bytes);
int refkvt_drawstring(KvtContext* ctx, POINTL start, std::uint32_t count, const std::uint16_t* codes, int form,
                   const float* advances);
// The 16-bit form truncates the list values to 16 bits.
int refkvt_drawdata(KvtContext* ctx, bool formB, float x, float y, int flags, std::uint16_t count, const float* list1,
                 const float* list2, std::uint16_t trailing);
int refkvt_downloadfont(KvtContext* ctx, std::uint32_t offset);
int refkvt_showfont(KvtContext* ctx, float x, float y, std::uint32_t offset);
int refkvt_puttypedvalue(KvtContext* ctx, int type, const void* value, std::uint32_t length);
int refkvt_startjob(KvtContext* ctx, int p, int q, int r);
int refkvt_endjob(KvtContext* ctx);
int refkvt_pageinit(KvtContext* ctx, int arg0, int arg1, int paperCode, float width, float height);
int refkvt_pageend(KvtContext* ctx);
int refkvt_showpage(KvtContext* ctx);
int refkvt_unchargedshowpage(KvtContext* ctx, int value);
int refkvt_skipnewsection(KvtContext* ctx);
int refkvt_comment(KvtContext* ctx, const char* text, std::uint32_t length);
int refkvt_informorientation(KvtContext* ctx, int orientation);
// Form names: up to count wide characters, sent in the ANSI code page up to
// the first zero byte. A name that cannot be converted fails the command.
int refkvt_formdeclaration(KvtContext* ctx, const WCHAR* name, std::uint32_t count);
int refkvt_formregister_begin(KvtContext* ctx, const WCHAR* name, std::uint32_t count);
int refkvt_formregister_end(KvtContext* ctx);
int refkvt_formoverlayF(KvtContext* ctx, const WCHAR* name, std::uint32_t count, const float matrix[6], int sizeKind,
                     int paperCode, std::int32_t widthTenths, std::int32_t heightTenths);
// colour: red, green, blue.
int refkvt_setstamppattern(KvtContext* ctx, int colorSpace, const std::uint8_t* colour);

// Queries.
void refkvt_getcoordinate(const KvtContext* ctx, float matrix[6]);
void refkvt_getropmode(const KvtContext* ctx, std::uint8_t* kind, std::uint32_t* rop);
int refkvt_hasGlyphMemory(const KvtContext* ctx);

}  // namespace zekor_reference
