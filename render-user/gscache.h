// Graphics-state cache: the last value written for each drawing attribute,
// so that an attribute equal to the one in force is not written again.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr std::uint32_t CGS_COLOR_TABLE_BYTES = 769;

struct CGSRasterPattern {
  std::int32_t x, y;
  std::uint8_t format[3];   // colour space, value type, bits per component
  std::int16_t width, height;
  std::uint8_t kind;
  std::int32_t length;
  std::unique_ptr<std::uint8_t[]> bytes;  // null: no pattern known
};

struct CGSCache {
  std::int32_t enable;
  float coordinate[6];
  float lineWidth;
  std::int32_t lineJoin;
  std::int32_t lineCap;
  float miterLimit;
  std::int32_t stroke;
  std::int16_t fillMode;
  std::int16_t drawMode;
  std::int16_t ropKind;
  std::int32_t ropValue;  // survives resets
  std::uint8_t solidSpace, solidType;
  std::int32_t solidColor;
  std::uint8_t lineStyle;  // 255: none
  CGSRasterPattern raster;
  std::uint8_t backSpace, backMode, backType;
  std::int32_t backColor;
  std::int32_t cureFlags[2];
  std::int16_t tableFirstWord;
  std::uint8_t tableColorType;
  std::uint16_t tableLength;  // bytes held in tableBytes
  std::uint8_t tableBytes[CGS_COLOR_TABLE_BYTES];
  std::int16_t patternRes1;
  std::int16_t patternResOther;
  std::int32_t fontNumber;
  std::uint32_t fontScale[6];  // the float bits
  std::int16_t duplexKind, duplexBinding;
};

// Zero-filled cache with the enable flag set; null when out of memory.
std::unique_ptr<CGSCache> cgs_create();
// Every drawing attribute to its reset value; the ROP value and the colour
// table bytes stay, the raster-pattern copy is freed.
void cgs_resetDrawing(CGSCache* cache);
// Pattern resolutions, font number and scale to 0, duplex to -1, -1.
void cgs_resetFont(CGSCache* cache);
// Forgets the solid colour written last (after a pattern replaced it).
void cgs_forgetSolidColor(CGSCache* cache);
