#include "core/common/qzlib_util.h"

namespace {

LONG local_RoundTenth(long long magnitudeTimesTen, bool negative) {
  const long long v = (magnitudeTimesTen + 5) / 10;
  return static_cast<LONG>(negative ? -v : v);
}

int local_HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

constexpr long long kDotsTimesTenthsMM = 7112000;  // 28,000 dots x 254 tenths of a mm per inch

}  // namespace

LONG qzlib_MMToInch(LONG v) {
  const long long m = v < 0 ? -static_cast<long long>(v) : v;
  return local_RoundTenth(m * 1000 / 254, v < 0);
}

LONG qzlib_InchToMM(LONG v) {
  const long long m = v < 0 ? -static_cast<long long>(v) : v;
  return local_RoundTenth(m * 254 / 10, v < 0);
}

void qzlib_SeparatePaperSize(int inchFlag, LONG value, LONG* whole, LONG* fraction) {
  if (whole) *whole = value / 100;
  if (fraction) *fraction = inchFlag == 1 ? (value % 100) / 10 : value % 100;
}

BOOL qzLib_StringToDWORD(const WCHAR* text, DWORD* out) {
  if (!text || !out || !text[0]) return FALSE;
  unsigned long long v = 0;
  if (text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    const WCHAR* p = text + 2;
    if (!*p) return FALSE;
    for (; *p; ++p) {
      const int d = local_HexDigit(*p);
      if (d < 0) return FALSE;
      v = v * 16 + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFull) return FALSE;
    }
  } else {
    for (const WCHAR* p = text; *p; ++p) {
      if (*p < u'0' || *p > u'9') return FALSE;
      v = v * 10 + static_cast<unsigned>(*p - u'0');
      if (v > 0xFFFFFFFFull) return FALSE;
    }
  }
  *out = static_cast<DWORD>(v);
  return TRUE;
}

INT qzLib_atoi(const WCHAR* text) {
  DWORD v = 0;
  return qzLib_StringToDWORD(text, &v) ? static_cast<INT>(v) : 0;
}

size_t qzlib_wcsnlen(const WCHAR* text, size_t limit) {
  if (!text) return 0;
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

BOOL qzLib_IsSupportFuncWithVersion(DWORD value, DWORD minimum) { return value >= minimum; }

WORD qzLib_GetUsrDefPapIndex(WORD id) {
  if (id >= 262 && id <= 266) return static_cast<WORD>(id - 262);
  if (id >= 287 && id <= 301) return static_cast<WORD>(id - 287 + 5);
  return QZLIB_NOT_FOUND;
}

WORD qzLib_GetUsrDefPapID(WORD index) {
  if (index < 5) return static_cast<WORD>(262 + index);
  if (index < QZLIB_USRDEF_COUNT) return static_cast<WORD>(287 + index - 5);
  return QZLIB_NOT_FOUND;
}

BOOL qzLib_IsUsrDefPaper(WORD id) { return qzLib_GetUsrDefPapIndex(id) != QZLIB_NOT_FOUND; }

BOOL qzLib_IsUsrDefPaperOrUsrDefSize(WORD id) {
  return id == QZLIB_PAPER_CUSTOM || qzLib_IsUsrDefPaper(id);
}

BOOL qzLib_IsUsrDefPapSizeDdmId(WORD ddmId) { return ddmId >= 0x1701 && ddmId <= 0x1728; }

BOOL qzLib_OptimizeResolution(DEVMODEW* dm) {
  if (!dm) return FALSE;
  // Paper sides are never negative: read them unsigned so that lengths beyond
  // 32,767 tenths still count as long.
  const WORD width = static_cast<WORD>(dm->dmPaperWidth);
  const WORD length = static_cast<WORD>(dm->dmPaperLength);
  const WORD longer = width > length ? width : length;
  if (longer == 0) return FALSE;  // no paper size: no cap can be computed
  const long long limit = kDotsTimesTenthsMM / longer;
  if (limit <= 200) return FALSE;
  // The cap is the step of 600, 300 or 200 dpi that the limit allows.
  const SHORT capped = limit >= 601 ? 600 : (limit >= 301 ? 300 : 200);
  if (dm->dmPrintQuality > capped) {
    dm->dmPrintQuality = capped;
    dm->dmYResolution = capped;
  }
  return TRUE;
}
