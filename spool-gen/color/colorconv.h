// Colour conversion of a job: the parameter block built once from the job's
// settings (colour adjustments, white point and gamma transform) and the
// conversion of text and graphics colours through it. Pixels are 3 bytes
// blue, green, red; a grey result is one byte a pixel.
//
// ColorConv_CreateParamEx also reads the ICC profiles the settings name and
// starts the outside colour module; a profile that cannot be used asks the
// user whether to print without it.
#pragma once

#include "core/common/cil_color.h"
#include "core/common/cil_convert.h"
#include "platform/base/wintypes.h"
#include "spool-gen/color/colormodule.h"

// Conversion flag set of a job.
inline constexpr WORD COLORCONV_LCC_TEXT = 0x0001;
inline constexpr WORD COLORCONV_GRAY_TEXT = 0x0002;
inline constexpr WORD COLORCONV_LCC_GRAPH = 0x0004;
inline constexpr WORD COLORCONV_GRAY_GRAPH = 0x0008;
inline constexpr WORD COLORCONV_LCC_IMAGE = 0x0010;
inline constexpr WORD COLORCONV_LCC_SHARED = 0x0020;
inline constexpr WORD COLORCONV_GRAY_SHARED = 0x0040;
inline constexpr WORD COLORCONV_WPGM = 0x0080;
inline constexpr WORD COLORCONV_PROFILE1 = 0x0100;
inline constexpr WORD COLORCONV_PROFILE2 = 0x0200;
inline constexpr WORD COLORCONV_MODULE = 0x0400;

// Per-object conversion bits, applied in the order flatten (0x01), grey
// adjustment (0x04), grey to density (0x01), white point and gamma (0x08),
// profile 1 (0x10), colour adjustment (0x02), colour to black (0x20).
inline constexpr WORD COLORCONV_STEP_GRAY = 0x01;
inline constexpr WORD COLORCONV_STEP_LCC = 0x02;
inline constexpr WORD COLORCONV_STEP_LCC_GRAY = 0x04;
inline constexpr WORD COLORCONV_STEP_WPGM = 0x08;
inline constexpr WORD COLORCONV_STEP_PROFILE1 = 0x10;
inline constexpr WORD COLORCONV_STEP_BLACK = 0x20;

// Object kinds.
inline constexpr int COLORCONV_TEXT = 0;
inline constexpr int COLORCONV_GRAPHICS = 1;

// Results of a conversion.
inline constexpr int COLORCONV_RESULT_COLOR = 1;  // three bytes a pixel
inline constexpr int COLORCONV_RESULT_GRAY = 2;   // one byte a pixel
inline constexpr int COLORCONV_ERR_ARG = -1;
inline constexpr int COLORCONV_ERR_SIZE = -5;  // a side over 65,535 or no memory

struct ColorConvParam {
  WORD flags;
  WORD textBits;   // bits of the current text object
  WORD graphBits;  // bits of the current graphics object
  CIL_CST_PARAM* wpGm;
  CIL_CST_PARAM* profile1;
  CIL_CST_PARAM* profile2;
  CIL_LCC_PARAM* lccText;
  CIL_LCC_PARAM* lccGraph;
  CIL_LCC_PARAM* lccImage;
  CIL_LCC_GRAY* grayText;
  CIL_LCC_GRAY* grayGraph;
  DWORD moduleHandle;
  CIL_CST_PARAM cst[2];  // white point and gamma or profile 1; profile 2
  CIL_LCC_PARAM lcc[3];  // text, graphics, images
  CIL_LCC_GRAY gray[2];  // text, graphics
  ColorModule module;    // its handle is moduleHandle
};

// Where the job's outside pieces are: full paths of the colour module and
// its data file (null when the device description names none), and the
// message box's text (the resource module's string 1, a format taking the
// profile's file name; null for the built-in text).
struct ColorConvSetup {
  const WCHAR* modulePath;
  const WCHAR* dataPath;
  const WCHAR* messageFormat;
};

// Results of a profile that cannot be used (the user chose Cancel).
inline constexpr int COLORCONV_ERR_PROFILE1 = -3;
inline constexpr int COLORCONV_ERR_PROFILE2 = -4;

// The conversion flag set the settings ask for (empty when a governing
// setting cannot be read).
WORD ColorConv_CheckConditionCreateParam(const void* devmode, const void* printerData);
// Builds the block of a job: 0; -1 for a null argument; -2 out of memory.
int ColorConv_CreateParam(ColorConvParam** out, const void* devmode, const void* printerData);
// The same with the profiles and the colour module: 0; -1; -2; -3 or -4 when
// profile 1 or 2 cannot be used and the user chose Cancel (OK goes on without
// it). On a non-zero result nothing is left allocated.
int ColorConv_CreateParamEx(ColorConvParam** out, const void* devmode, const void* printerData,
                            const ColorConvSetup* setup);
// The box for a profile that cannot be used; 0 when the user chose to go on.
int ColorConv_ICCErrorMessageBox(const WCHAR* messageFormat, const WCHAR* profileName, int code);
// One member of the block by selector: 1 the images' colour adjustment, 2 the
// white-point transform, 3 the images' profile transform, 4 the module handle
// (its address), 5 to 11 the module's seven entries; null otherwise.
const void* ColorConv_GetParamAddr(const ColorConvParam* param, int selector);
// Blue, green, red triples to one density byte each.
void ColorToBlanceGray(const BYTE* source, BYTE* destination, DWORD pixelsPerLine, DWORD lines);
// Frees the block (transforms, colour module) and nulls the pointer; a null
// block is accepted.
void ColorConv_DisposeParam(ColorConvParam** param);
// 4 when profile-based conversion is in use, else 3; -1 without a block.
int ColorConv_GetMode(const ColorConvParam* param);

// The conversion bits of one text (kind 0) or graphics (kind 1) object of
// width x height pixels, from the colour mode (270), grey output (455) and
// colour to black (454) settings and the object's greyness. -1 when a setting
// cannot be read or the kind is unknown.
int ColorConv_CheckConditionTextGraph(const ColorConvParam* param, const DWORD* judge, const void* devmode,
                                      const void* printerData, const BYTE* pixels, DWORD width, DWORD height, int kind,
                                      int useJudged, WORD* bits);
// Runs the steps of bits with the kind's adjustments over width x height pixels into out (width x height
// x 3 bytes; a grey result fills the first width x height). 1 colour, 2 grey,
// -1 without a block, -5 for a side over 65,535 or no working memory.
int ColorConv_ConvertTextGraphObject(const ColorConvParam* param, int kind, WORD bits, const BYTE* pixels, BYTE* out,
                                     DWORD width, DWORD height);
// Both steps for one object; useJudged other than 0 or 1 fails.
int ColorConv_ConvertTextGraph(ColorConvParam* param, const DWORD* judge, const void* devmode, const void* printerData,
                               const BYTE* pixels, BYTE* out, DWORD width, DWORD height, int kind, int useJudged);
