// Reading the layout settings into a LayoutOption, in their fixed order,
// each setting either through the constraint check (an unavailable setting
// keeps the field's initial value) or directly. The reads themselves come
// from a reader, so the order and the conversions are tested without a sheet.
#pragma once

#include "platform/base/wintypes.h"
#include "ui-framework/preview/preview_layout.h"

// Results of one read and of the whole record.
inline constexpr WORD LAYOUT_READ_OK = 0;
inline constexpr WORD LAYOUT_READ_UNAVAILABLE = 1;  // checked reads only: dimmed, hidden or not available now
inline constexpr WORD LAYOUT_READ_MISSING = 2;      // an argument, the sheet data or memory is missing
inline constexpr WORD LAYOUT_READ_FAILED = 4;

struct LayoutReader {
  // A number setting as its own type, widened to 32 bits.
  WORD (*number)(void* context, WORD id, bool checked, DWORD* value) = nullptr;
  // A text setting: the settings' own string (not copied).
  WORD (*text)(void* context, WORD id, bool checked, const WCHAR** value) = nullptr;
  void* context = nullptr;
  // Capability bit 45: the booklet staple is setting 465 (2 = on), else 1328.
  bool bookletStapleSetting = false;
};

// Every read in order; a value wider than its field is stored as the field's
// largest value, which no table lists. 0, or the first result other than 0
// and 1 (2 or 4).
WORD bmp_ReadLayoutOption(const LayoutReader& reader, LayoutOption* out);

// The builder's result for a reading result: 2 -> 1, 4 and 5 -> 3, other non-zero -> 6.
constexpr WORD bmp_LayoutReadResult(WORD read) {
  if (read == 0) return 0;
  if (read == 2) return 1;
  if (read == 4 || read == 5) return 3;
  return 6;
}
