#include "core/common/stamp_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/common/qzlib_module.h"
#include "platform/base/byteorder.h"
#include "platform/system/resource.h"

namespace {

constexpr DWORD kStampColor = 0x000033FF;
constexpr WORD kCharSetId = 1790;
constexpr BYTE kQuality = 2;
constexpr std::u16string_view kUndefined = u"Undefined";

constexpr StampFontDesc font(WORD height, WORD escapement, WORD orientation, SHORT weight, WORD face)
{
  return StampFontDesc{height, 0, escapement, orientation, weight, 0, 0, 0, 0, kCharSetId, 0, 0, kQuality, 0, face, 0};
}

// Text of a resource string into capacity characters with the terminator;
// "Undefined" when the string is missing.
void local_LoadText(UINT id, WCHAR* out, int capacity)
{
  std::memset(out, 0, static_cast<std::size_t>(capacity) * sizeof(WCHAR));
  HINSTANCE resources = resource_get_hInstance();
  if (resources && LoadStringW(resources, id, out, capacity) > 0) return;
  std::memset(out, 0, static_cast<std::size_t>(capacity) * sizeof(WCHAR));
  std::memcpy(out, kUndefined.data(), std::min<std::size_t>(kUndefined.size(), capacity - 1) * sizeof(WCHAR));
}

// The decimal number of a resource string of at most 11 characters; 0 when
// missing, not a number or beyond 32 bits.
LONG local_LoadNumber(UINT id)
{
  WCHAR text[12] = {};
  HINSTANCE resources = resource_get_hInstance();
  const int n = resources ? LoadStringW(resources, id, text, 12) : 0;
  long long value = 0;
  int i = 0;
  const bool negative = n > 0 && text[0] == u'-';
  if (negative) i = 1;
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  if (negative) value = -value;
  return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<LONG>(value);
}

}  // namespace

const StampRow QzStampValue[STAMP_BUILTIN_COUNT] = {
    {1794, 1795, kStampColor, 1, 1, 2, {2, 2}, 0, font(5150, 5160, 5161, 0, 1796)},
    {1797, 1798, kStampColor, 1, 0, 1, {1, 3}, 0, font(5151, 5162, 5163, 700, 1799)},
    {1800, 1801, kStampColor, 1, 0, 1, {1, 3}, 0, font(5152, 5164, 5165, 700, 1802)},
    {1803, 1804, kStampColor, 1, 0, 1, {1, 3}, 0, font(5153, 5166, 5167, 700, 1805)},
    {1806, 1807, kStampColor, 1, 1, 0, {2, 2}, 0, font(5154, 5168, 5169, 0, 1808)},
    {1809, 1810, kStampColor, 1, 1, 0, {2, 2}, 0, font(5155, 5170, 5171, 0, 1811)},
};
const StampRow DefaultStampValue = {1791, 1792, kStampColor, 1, 1, 0, {2, 2}, 0, font(5149, 5158, 5159, 700, 1793)};
const StampFontDesc DefaultHeaderLogFont = font(5156, 5172, 5173, 400, 1812);

BOOL local_SetValueLogFontInfo(LOGFONTW* out, const StampFontDesc& desc)
{
  if (!out) return FALSE;
  LOGFONTW f{};
  f.lfHeight = local_LoadNumber(desc.heightId);
  f.lfWidth = desc.width;
  f.lfEscapement = local_LoadNumber(desc.escapementId);
  f.lfOrientation = local_LoadNumber(desc.orientationId);
  f.lfWeight = desc.weight;
  f.lfItalic = desc.italic;
  f.lfUnderline = desc.underline;
  f.lfStrikeOut = desc.strikeOut;
  f.lfCharSet = static_cast<BYTE>(local_LoadNumber(desc.charSetId));
  f.lfOutPrecision = desc.outPrecision;
  f.lfClipPrecision = desc.clipPrecision;
  f.lfQuality = desc.quality;
  f.lfPitchAndFamily = desc.pitchAndFamily;
  local_LoadText(desc.faceNameId, f.lfFaceName, LF_FACESIZE);
  *out = f;
  return TRUE;
}

BOOL SetDefaultHeaderLogFont(LOGFONTW* font) { return local_SetValueLogFontInfo(font, DefaultHeaderLogFont); }

BOOL SetValueStampInfo(BYTE* record, const StampRow& row)
{
  if (!record) return FALSE;
  std::memset(record, 0, STAMP_RECORD_BYTES);
  WCHAR name[STAMP_NAME_CHARS];
  WCHAR text[STAMP_TEXT_CHARS];
  local_LoadText(row.nameId, name, STAMP_NAME_CHARS);
  local_LoadText(row.textId, text, STAMP_TEXT_CHARS);
  std::memcpy(record + STAMP_OFF_NAME, name, sizeof(name));
  std::memcpy(record + STAMP_OFF_TEXT, text, sizeof(text));
  le_put32(record + STAMP_OFF_COLOR, row.color);
  le_put32(record + STAMP_OFF_012C, row.value012C);
  le_put32(record + STAMP_OFF_0507, row.value0507);
  le_put16(record + STAMP_OFF_012E, row.value012E);
  record[STAMP_OFF_012F] = row.value012F[0];
  record[STAMP_OFF_012F + 1] = row.value012F[1];
  le_put32(record + STAMP_OFF_0508, row.value0508);
  LOGFONTW f{};
  local_SetValueLogFontInfo(&f, row.font);
  std::memcpy(record + STAMP_OFF_FONT, &f, sizeof(f));
  return TRUE;
}
