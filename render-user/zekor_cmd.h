// Command writer: the single entrance through which the renderer emits ZEKOR.
// One kvt_ operation per command or attribute; cached attributes equal to the
// last ones written are dropped, coordinates take the integer form when every
// value qualifies. Every operation returns 0 or -1.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/wintypes.h"
#include "render-user/gscache.h"
#include "render-user/zekor_enc.h"
#include "spool-gen/jobdata.h"

// Job version above which an index-colour table goes out as its own "AV".
inline constexpr std::uint32_t KVT_SEPARATE_TABLE_VERSION = 0x0101FFFF;
// Highest glyph memory offset the 64-byte-unit commands can carry.
inline constexpr std::uint32_t KVT_MAX_OFFSET64 = 0x3FFFC0;

// What the PDEV hands the writer at creation.
struct KvtContextSetup {
  JobData* stream;                 // the PDEV's stream, shared
  int use64Units;                  // glyph commands "DL", "DM", "Dm"
  int backColorUncached;           // setting 1343
  std::uint32_t glyphMemorySize;   // bytes; 0 means no glyph memory
  std::uint32_t jobVersion;        // setting 0x200D
};

struct KvtContext {
  std::int32_t mode;
  std::int32_t resetPerPage;
  std::int32_t forceFloat;
  std::int32_t hasGlyphMemory;
  std::uint32_t glyphMemorySize;
  // The glyph memory allocator is owned by the text layer, which sets these.
  void* glyphMemory;
  void (*resetGlyphMemory)(void* glyphMemory);
  void (*freeGlyphMemory)(void* glyphMemory);  // at kvt_deleteContext
  std::int32_t currentPointKnown;
  POINTL currentPoint;  // device units
  std::unique_ptr<CGSCache> cache;
  JobData* stream;
  std::int32_t use64Units;
  std::uint32_t jobVersion;
  std::int32_t backColorUncached;
};

// Life cycle.
KvtContext* kvt_createContext(const KvtContextSetup* setup);
void kvt_deleteContext(KvtContext* ctx);
void kvt_initContext(KvtContext* ctx, int mode, int resetPerPage);
int kvt_setCGSMode(KvtContext* ctx, int enable);  // returns the previous flag
void kvt_setjobinfo(KvtContext* ctx, std::uint32_t version);
void init_cgs(KvtContext* ctx);
void kvt_resetFontCache(KvtContext* ctx);
void kvt_resetGlyphMemory(KvtContext* ctx);

// Cached attributes.
int kvt_setcoordinate(KvtContext* ctx, const float matrix[6]);
void _regist_Ctm_ToCGS(KvtContext* ctx, const float matrix[6]);
int kvt_setlinecap(KvtContext* ctx, std::uint8_t cap);
int kvt_setlinejoin(KvtContext* ctx, std::uint8_t join);
int kvt_setstroke(KvtContext* ctx, std::uint8_t stroke);
int kvt_setfillmode(KvtContext* ctx, std::uint8_t mode);
int kvt_setdrawmode(KvtContext* ctx, std::uint8_t mode);
int kvt_setropmode(KvtContext* ctx, std::uint8_t kind, std::uint32_t rop);
int kvt_SetCureDrawMode(KvtContext* ctx, int firstFlag, int secondFlag);
// format: colour space, value type, bits per component.
int kvt_setrasterpattern(KvtContext* ctx, POINTL point, const std::uint8_t format[3], std::int16_t width,
                         std::int16_t height, std::uint8_t kind, std::int32_t length, const std::uint8_t* bytes);
// colour: one grey byte (value type 3) or red, green, blue (value type 4).
int kvt_setsolidcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t valueType, const std::uint8_t* colour);
int kvt_setbackcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t mode, std::uint8_t valueType,
                     const std::uint8_t* colour);
int kvt_setfont(KvtContext* ctx, std::int32_t fontNumber);
int kvt_setfontscaleF(KvtContext* ctx, const float values[6]);
int kvt_patternres(KvtContext* ctx, int kind, std::int16_t resolution);
int kvt_setduplex(KvtContext* ctx, int kind, int binding);
int kvt_setlinewidth(KvtContext* ctx, float width);
int kvt_setlinemiter(KvtContext* ctx, float limit);
int kvt_setlinestyle(KvtContext* ctx, int style, float offset, std::uint32_t count, const float* dashes);
int kvt_setlinestyleL(KvtContext* ctx, int style, std::int32_t offset, std::uint32_t count,
                      const std::int32_t* dashes);
int kvt_setcolortable(KvtContext* ctx, int colorType, int tableKind, std::int16_t firstWord, std::uint16_t length,
                      const std::uint8_t* bytes);

// Uncached commands. Fixed-point arguments are 28.4 values.
int kvt_setpaperdirection(KvtContext* ctx, int directionCode);
int kvt_initclip(KvtContext* ctx);
int kvt_clip(KvtContext* ctx);
int kvt_clipbox(KvtContext* ctx, const RECTL* box);
int kvt_newpath(KvtContext* ctx);
int kvt_closepath(KvtContext* ctx);
int kvt_drawpath(KvtContext* ctx);
int kvt_moveto(KvtContext* ctx, POINTL fix);
int kvt_lineto(KvtContext* ctx, std::uint32_t count, const POINTL* fix);
int kvt_curveto(KvtContext* ctx, std::uint32_t segments, const POINTL* fix);
int kvt_drawellipseF(KvtContext* ctx, const float values[6]);
int kvt_drawboxFX(KvtContext* ctx, const RECTL* fixBox);
int kvt_drawrect(KvtContext* ctx, const RECTL* box);
int kvt_sethatchpattern(KvtContext* ctx, POINTL point, int hatchKind, int valueType, const std::uint8_t* colour,
                        int hatchStyle);
int kvt_setmaskpattern(KvtContext* ctx, POINTL point, int colorSpace, int valueType, const std::uint8_t* colour,
                       std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int kvt_drawimageF(KvtContext* ctx, KvtImageDesc* image);
int kvt_drawimagemaskF(KvtContext* ctx, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                       const float matrix[6], std::uint32_t dataLength);
int kvt_writeimagedata(KvtContext* ctx, const void* bytes, std::uint32_t length);
int _PutData(KvtContext* ctx, std::uint32_t length, const void* bytes);
int kvt_drawstring(KvtContext* ctx, POINTL start, std::uint32_t count, const std::uint16_t* codes, int form,
                   const float* advances);
// The 16-bit form truncates the list values to 16 bits.
int kvt_drawdata(KvtContext* ctx, bool formB, float x, float y, int flags, std::uint16_t count, const float* list1,
                 const float* list2, std::uint16_t trailing);
int kvt_downloadfont(KvtContext* ctx, std::uint32_t offset);
int kvt_showfont(KvtContext* ctx, float x, float y, std::uint32_t offset);
int kvt_puttypedvalue(KvtContext* ctx, int type, const void* value, std::uint32_t length);
int kvt_startjob(KvtContext* ctx, int p, int q, int r);
int kvt_endjob(KvtContext* ctx);
int kvt_pageinit(KvtContext* ctx, int arg0, int arg1, int paperCode, float width, float height);
int kvt_pageend(KvtContext* ctx);
int kvt_showpage(KvtContext* ctx);
int kvt_unchargedshowpage(KvtContext* ctx, int value);
int kvt_skipnewsection(KvtContext* ctx);
int kvt_comment(KvtContext* ctx, const char* text, std::uint32_t length);
int kvt_informorientation(KvtContext* ctx, int orientation);
// Form names: up to count wide characters, sent in the ANSI code page up to
// the first zero byte. A name that cannot be converted fails the command.
int kvt_formdeclaration(KvtContext* ctx, const WCHAR* name, std::uint32_t count);
int kvt_formregister_begin(KvtContext* ctx, const WCHAR* name, std::uint32_t count);
int kvt_formregister_end(KvtContext* ctx);
int kvt_formoverlayF(KvtContext* ctx, const WCHAR* name, std::uint32_t count, const float matrix[6], int sizeKind,
                     int paperCode, std::int32_t widthTenths, std::int32_t heightTenths);
// colour: red, green, blue.
int kvt_setstamppattern(KvtContext* ctx, int colorSpace, const std::uint8_t* colour);

// Queries.
void kvt_getcoordinate(const KvtContext* ctx, float matrix[6]);
void kvt_getropmode(const KvtContext* ctx, std::uint8_t* kind, std::uint32_t* rop);
int kvt_hasGlyphMemory(const KvtContext* ctx);
