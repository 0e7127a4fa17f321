/*
 * Recolours a palette picture by rewriting entries of its colour table, and picks icon IDs for two
 * dialogs from small tables. lcc_ConvertAll chooses the ranges, has GetLCCValue fill a record with
 * the settings of each range's kind, adds the range's bounds and passes it to ChangeInfoHeaderLCC.
 * That function reads colours from the resource and writes them to the working copy, so repeated
 * runs do not add up. The icon functions share nothing with this path.
 */
#include "ui-framework/preview/preview_lcc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/common/cil_color.h"
#include "ui-framework/preview/preview_draw.h"

const LccRange kLccObjectData[4] = {{2, 2, 97}, {0, 98, 113}, {1, 114, 127}, {0, 0, 0}};
const LccRange kLccAllData[1] = {{3, 2, 127}};
const LccIds kLccIds[4] = {{275, 279, 283}, {276, 280, 284}, {277, 281, 285}, {274, 278, 282}};

WORD GetLCCValue(WORD kind, LccReader read, void* context, LccConvRecord* out) {
  if (read == nullptr || out == nullptr) return BMP_ERR_ARGUMENT;
  if (kind > 3) return BMP_ERR_OTHER;
  const LccIds& ids = kLccIds[kind];
  // Must stay in step with the fields array below, since value i is stored through pointer i. A
  // failed read leaves the earlier fields already written; first and last are not touched here.
  const WORD order[5] = {ids.lightness, ids.chroma, ids.contrast, LCC_DDM_COLOR_MODE, LCC_DDM_271};
  WORD* fields[5] = {&out->lightness, &out->chroma, &out->contrast, &out->colorMode, &out->ddm271};
  for (int i = 0; i < 5; ++i) {
    LONG v = 0;
    if (read(context, order[i], &v) != 0) return BMP_ERR_SETTING;
    *fields[i] = static_cast<WORD>(v);
  }
  return BMP_OK;
}

bool lcc_CheckHeader(const BYTE* dib, std::size_t size, LccTable* out) {
  BmpDibInfo info;
  // Only a picture with a colour table can be recoloured.
  if (!bmp_CheckDibHeader(dib, size, &info) || info.bitCount > 8 || info.colours == 0) return false;
  if (out != nullptr) *out = {info.colours, info.bitsOffset};
  return true;
}

WORD ChangeInfoHeaderLCC(const LccConvRecord* record, BYTE* working, std::size_t workingSize, const BYTE* resource,
                         std::size_t resourceSize) {
  if (record == nullptr || working == nullptr || resource == nullptr) return BMP_ERR_ARGUMENT;
  LccTable wt, rt;
  if (!lcc_CheckHeader(working, workingSize, &wt) || !lcc_CheckHeader(resource, resourceSize, &rt))
    return BMP_ERR_ARGUMENT;
  // The range must lie in both colour tables.
  if (record->first > record->last || record->last >= wt.colours || record->last >= rt.colours)
    return BMP_ERR_ARGUMENT;
  // Both ends are included: 98 to 113 gives 16 entries.
  const std::size_t n = static_cast<std::size_t>(record->last) - record->first + 1;
  const bool grey = record->colorMode == 1;
  // The record holds signed values in unsigned fields: -40 is stored as 65496, and the cast
  // through SHORT brings back -40.
  const LONG lightness = static_cast<SHORT>(record->lightness);
  const LONG chroma = grey ? 0 : static_cast<SHORT>(record->chroma);
  const LONG contrast = static_cast<SHORT>(record->contrast);
  std::vector<BYTE> in, conv, levels;
  try {
    in.resize(3 * n);
    conv.resize(3 * n);
    if (grey) levels.resize(n);
  } catch (...) {
    return BMP_ERR_MEMORY;
  }
  // The colour table is the last part of headerBytes, so stepping back 4 bytes per colour finds
  // its start: 40 + 1024 - 4 x 256 = 40.
  const BYTE* rtable = resource + (rt.headerBytes - 4u * rt.colours);
  BYTE* wtable = working + (wt.headerBytes - 4u * wt.colours);
  // Table entries are 4 bytes but the transform takes packed 3-byte colours, so the fourth byte is
  // dropped here and never written back.
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&in[3 * i], rtable + 4 * (record->first + i), 3);
  // With nothing to adjust the colours are copied, which keeps them exact to the byte. In black
  // and white the chroma is already 0 here, so a chroma setting alone does not start the
  // transform.
  if (lightness == 0 && chroma == 0 && contrast == 0) {
    conv = in;
  } else {
    CIL_LCC_PARAM param{};
    cil_Create_LCC_Param_sBGR(&param, lightness, chroma, contrast);
    cil_LCC_Conv_sBGR(&param, in.data(), conv.data(), static_cast<DWORD>(n));
  }
  // Grey comes after the transform, so lightness and contrast still act on it; the one level is
  // then repeated in all three colour bytes.
  if (grey) {
    cil_ColorToFlatGray(conv.data(), levels.data(), static_cast<DWORD>(n), 1);
    for (std::size_t i = 0; i < n; ++i) std::memset(&conv[3 * i], levels[i], 3);
  }
  for (std::size_t i = 0; i < n; ++i) std::memcpy(wtable + 4 * (record->first + i), &conv[3 * i], 3);
  return BMP_OK;
}

WORD lcc_ConvertAll(LccReader read, void* context, BYTE* working, std::size_t workingSize, const BYTE* resource,
                    std::size_t resourceSize) {
  if (read == nullptr) return BMP_ERR_ARGUMENT;
  LONG perObject = 0;
  if (read(context, LCC_DDM_PER_OBJECT, &perObject) != 0) return BMP_ERR_SETTING;
  const LccRange* ranges = perObject == 1 ? kLccObjectData : kLccAllData;
  const std::size_t count = perObject == 1 ? 4 : 1;
  for (std::size_t i = 0; i < count && (perObject != 1 || ranges[i].last != 0); ++i) {
    LccConvRecord record{};
    WORD r = GetLCCValue(ranges[i].kind, read, context, &record);
    // Ranges converted before a failure stay converted in the working table; nothing is rolled
    // back.
    if (r != BMP_OK) return r;
    record.first = ranges[i].first;
    record.last = ranges[i].last;
    r = ChangeInfoHeaderLCC(&record, working, workingSize, resource, resourceSize);
    if (r != BMP_OK) return r;
  }
  return BMP_OK;
}

namespace {

struct MarginRow {
  UINT icon1199[2];
  UINT icon1205[2];
};
constexpr MarginRow kMarginIcons[9] = {
    {{363, 363}, {363, 363}}, {{359, 999}, {364, 369}}, {{360, 997}, {365, 370}},
    {{359, 999}, {364, 369}}, {{361, 996}, {366, 372}}, {{362, 998}, {367, 371}},
    {{362, 998}, {367, 371}}, {{360, 997}, {365, 370}}, {{361, 996}, {366, 372}},
};

}  // namespace

// The two controls react to different rotations: 1199 takes its second icon at 2 and 3, 1205 at 1
// and 3. Rotation 3 with margin 5 gives 998 for 1199 and 371 for 1205. When the result is 0,
// iconId is left as it was.
int GetIconID(WORD rotation, WORD margin, int controlId, UINT* iconId) {
  if (iconId == nullptr || margin >= 9) return 0;
  if (controlId == 1199) {
    *iconId = kMarginIcons[margin].icon1199[rotation == 2 || rotation == 3 ? 1 : 0];
    return 1;
  }
  if (controlId == 1205) {
    *iconId = kMarginIcons[margin].icon1205[rotation == 1 || rotation == 3 ? 1 : 0];
    return 1;
  }
  return 0;
}

// Flag and direction count only as zero or not zero: flag 1 with direction 2 picks the pair {802,
// 803}, and control 1531 takes 802.
int GetBookletIconID(DWORD bookletFlag, DWORD direction, int controlId, UINT* iconId) {
  if (iconId == nullptr) return 0;
  // Columns {1531, 1508} by (flag set, direction not 0).
  static constexpr UINT kIcons[2][2][2] = {{{807, 806}, {801, 805}}, {{808, 804}, {802, 803}}};
  *iconId = kIcons[bookletFlag != 0 ? 1 : 0][direction != 0 ? 1 : 0][controlId == 1531 ? 0 : 1];
  return 1;
}
