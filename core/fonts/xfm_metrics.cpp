/*
 * Reads a font metric record in place and answers width queries on it. setKvtFontInfo runs first:
 * it resolves the stored offsets once and keeps positions and counts in KvtFontInfo, whose
 * pointers lead into the caller's buffer, so that buffer must outlive it. The getters share the
 * cursor and the read-ok flag in that struct; a failed read leaves the flag cleared, so callers
 * can do several reads and test once. xfm_getCharWidth resets both, then asks the single-byte
 * table or, for codes outside its range, the extension tables.
 */
#include "core/fonts/xfm_metrics.h"

#include "platform/base/byteorder.h"

#include <cstdint>

namespace {
// Whether count bytes at the cursor plus offset lie inside the record.
bool local_inside(const KvtFontInfo* info, DWORD offset, DWORD count) {
  // The sum is formed in 64 bits because cursor plus offset can wrap in 32: offset 0xFFFFFFFF with
  // a cursor of 2 would come out as 1 and pass. Once this test has passed, the 32-bit sums in the
  // getters cannot wrap, as size is itself a DWORD.
  const std::uint64_t at = std::uint64_t{info->cursor} + offset;
  return info->base != nullptr && at + count <= info->size;
}

void local_fail(KvtFontInfo* info) { info->readOk = 0; }

// A table of the width extension: its count at the table (after skip bytes)
// and the entries behind it, which must all lie inside the record.
void local_table(KvtFontInfo* info, DWORD field, DWORD skip, DWORD entrySize, DWORD* entries, WORD* count,
                 DWORD* value) {
  *entries = 0;
  *count = 0;
  const DWORD stored = xfmGetDWORD(info, field);
  if (stored == 0) return;
  if (stored > 0xFFFF) return local_fail(info);
  const DWORD table = XFM_BASE + stored;
  if (value) *value = xfmGetDWORD(info, table);
  const WORD n = xfmGetWord(info, table + skip);
  const DWORD first = table + skip + 2;
  // n is at most 65535 and an entry at most 8 bytes, so the product fits a DWORD. A table that
  // does not fit keeps its count of 0, and the look-ups then treat it as empty.
  if (!local_inside(info, first, DWORD{n} * entrySize)) return local_fail(info);
  *entries = first;
  *count = n;
}
}  // namespace

BYTE xfmGetByte(KvtFontInfo* info, DWORD offset) {
  if (!local_inside(info, offset, 1)) {
    local_fail(info);
    return 0;
  }
  return info->base[info->cursor + offset];
}

WORD xfmGetWord(KvtFontInfo* info, DWORD offset) {
  if (!local_inside(info, offset, 2)) {
    local_fail(info);
    return 0;
  }
  return le_get16(info->base + info->cursor + offset);
}

DWORD xfmGetDWORD(KvtFontInfo* info, DWORD offset) {
  if (!local_inside(info, offset, 4)) {
    local_fail(info);
    return 0;
  }
  return le_get32(info->base + info->cursor + offset);
}

const BYTE* xfmGetPtr(KvtFontInfo* info, DWORD offset, DWORD count) {
  if (!local_inside(info, offset, count)) {
    local_fail(info);
    return nullptr;
  }
  return info->base + info->cursor + offset;
}

DWORD xfmGetOffset(KvtFontInfo* info, DWORD field) {
  const DWORD stored = xfmGetDWORD(info, field);
  if (stored == 0) return 0;
  // Only the first byte at the target is tested here; whoever reads a table or string there must
  // check its full extent.
  if (stored > 0xFFFF || !local_inside(info, XFM_BASE + stored, 1)) {
    local_fail(info);
    return 0;
  }
  return XFM_BASE + stored;
}

const char* xfmGetString(KvtFontInfo* info, DWORD offset, DWORD* length) {
  if (length) *length = 0;
  if (!local_inside(info, offset, 1)) {
    local_fail(info);
    return nullptr;
  }
  const BYTE* start = info->base + info->cursor + offset;
  const DWORD room = info->size - info->cursor - offset;
  for (DWORD i = 0; i < room; ++i) {
    if (start[i] == 0) {
      if (length) *length = i;
      return reinterpret_cast<const char*>(start);
    }
  }
  // A name must end before the record does.
  local_fail(info);
  return nullptr;
}

WORD xfmStrToHex(const char* text) {
  if (text == nullptr) return 0xFFFF;
  WORD value = 0;
  for (const char* p = text; *p; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') {
      digit = *p - '0';
    } else if (*p >= 'A' && *p <= 'F') {
      digit = *p - 'A' + 10;
    } else if (*p >= 'a' && *p <= 'f') {
      digit = *p - 'a' + 10;
    } else {
      return 0xFFFF;
    }
    // The cast keeps the low 16 bits, so only the last four digits count: 0x1234 * 16 + 5 is
    // 0x12345, stored as 0x2345.
    value = static_cast<WORD>(value * 16 + digit);
  }
  return value;
}

int setKvtFontInfo(const BYTE* base, KvtFontInfo* info, DWORD size) {
  if (base == nullptr || info == nullptr) return -1;
  *info = {};
  info->base = base;
  info->size = size;
  info->readOk = 1;
  info->faceNameOffset = xfmGetOffset(info, XFM_OFF_NAMES);
  if (info->faceNameOffset != 0) {
    DWORD length = 0;
    info->faceName = xfmGetString(info, info->faceNameOffset, &length);
    if (info->faceName) info->familyName = xfmGetString(info, info->faceNameOffset + length + 1, nullptr);
  }
  info->idOffset = xfmGetOffset(info, XFM_OFF_IDENTIFIER);
  info->id = info->idOffset ? xfmStrToHex(xfmGetString(info, info->idOffset, nullptr)) : 0xFFFF;
  const DWORD metrics = xfmGetDWORD(info, XFM_OFF_METRICS);
  // Kept as stored, without XFM_BASE added, unlike the offsets from xfmGetOffset; headerValue
  // below subtracts it in that form.
  info->metricsOffset = metrics == 0 ? XFM_DEFAULT_METRICS : metrics;
  if (info->metricsOffset > 0xFFFF) {
    local_fail(info);
    info->metricsOffset = XFM_DEFAULT_METRICS;
  }
  info->headerValue = static_cast<WORD>(xfmGetWord(info, XFM_HEADER_VALUE) - info->metricsOffset);
  info->pitchBit = xfmGetByte(info, XFM_PITCH_FAMILY) & 1;
  info->avgWidth = xfmGetWord(info, XFM_AVG_WIDTH);
  info->firstChar = xfmGetByte(info, XFM_FIRST_CHAR);
  info->lastChar = xfmGetByte(info, XFM_LAST_CHAR);
  info->widthTableOffset = xfmGetOffset(info, XFM_OFF_WIDTHS);
  // Codes 32 to 35 need (35 - 32 + 1) * 2 = 8 bytes. With lastChar below firstChar no code can
  // match the range, so the table is never read and needs no check.
  if (info->widthTableOffset != 0 && info->lastChar >= info->firstChar &&
      !local_inside(info, info->widthTableOffset, (DWORD{info->lastChar} - info->firstChar + 1) * 2)) {
    local_fail(info);
    info->widthTableOffset = 0;
  }
  info->extOffset = xfmGetOffset(info, XFM_OFF_EXTENSION);
  if (info->extOffset != 0) {
    const DWORD ext = info->extOffset;
    info->extValue = xfmGetDWORD(info, ext);
    local_table(info, ext + 6, 0, 6, &info->rangeEntries, &info->rangeCount, nullptr);
    local_table(info, ext + 10, 4, 8, &info->areaEntries, &info->areaCount, &info->areaValue);
    local_table(info, ext + 14, 0, 4, &info->charEntries, &info->charCount, nullptr);
  }
  info->cursor = 0;
  return 0;
}

LONG xfmSearchCharWidth(KvtFontInfo* info, DWORD code) {
  if (info->charCount == 0) return -1;
  // Signed bounds matter: for a code below the first entry high becomes -1 and ends the loop,
  // where an unsigned value would wrap.
  LONG low = 0, high = static_cast<LONG>(info->charCount) - 1;
  while (low <= high) {
    const LONG middle = (low + high) / 2;
    const DWORD entry = info->charEntries + static_cast<DWORD>(middle) * 4;
    const WORD entryCode = xfmGetWord(info, entry);
    if (!info->readOk) return -1;
    if (entryCode == code) return xfmGetWord(info, entry + 2);
    if (entryCode < code) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

LONG xfmSearchDefaultWidth(KvtFontInfo* info, DWORD code) {
  for (DWORD i = 0; i < info->rangeCount; ++i) {
    const DWORD entry = info->rangeEntries + i * 6;
    const WORD first = xfmGetWord(info, entry), last = xfmGetWord(info, entry + 2);
    if (!info->readOk) return -1;
    if (code >= first && code <= last) return xfmGetWord(info, entry + 4);
  }
  return -1;
}

LONG xfmSearchAreaWidth(KvtFontInfo* info, DWORD code) {
  for (DWORD i = 0; i < info->areaCount; ++i) {
    const DWORD entry = info->areaEntries + i * 8;
    const WORD first = xfmGetWord(info, entry), last = xfmGetWord(info, entry + 2);
    if (!info->readOk) return -1;
    if (code < first || code > last) continue;
    const DWORD stored = xfmGetDWORD(info, entry + 4);
    if (stored > 0xFFFF) {
      local_fail(info);
      return -1;
    }
    // The width array of the area, read from its own place.
    info->cursor = XFM_BASE + stored;
    // For an area from 0x8740, code 0x8741 reads the word at byte 2 of its array. The cursor has
    // to return to 0 even after a failed read, because table entries are addressed from the start
    // of the record.
    const WORD width = xfmGetWord(info, (code - first) * 2);
    info->cursor = 0;
    return info->readOk ? LONG{width} : -1;
  }
  return -1;
}

LONG xfm_getCharWidth(KvtFontInfo* info, DWORD code) {
  if (info == nullptr || info->base == nullptr) return -1;
  // Clears what an earlier failure left, so a record with one bad table can still answer from its
  // others.
  info->cursor = 0;
  info->readOk = 1;
  // A code in this range is settled here: without a single-byte table it gets -1, even if an
  // extension table covers it.
  if (code >= info->firstChar && code <= info->lastChar) {
    if (info->widthTableOffset == 0) return -1;
    const WORD width = xfmGetWord(info, info->widthTableOffset + (code - info->firstChar) * 2);
    return info->readOk ? LONG{width} : -1;
  }
  if (info->extOffset == 0) return -1;
  LONG width = xfmSearchCharWidth(info, code);
  if (width < 0) width = xfmSearchDefaultWidth(info, code);
  if (width < 0) width = xfmSearchAreaWidth(info, code);
  return width;
}
