// The layout picture's icon tooltips: which pieces (a setting with its
// value, the stamp string, the forms) each of the six texts is made of, the
// tool rectangles beside the icon column, and the bounded text buffer.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "ui-framework/preview/preview_layout.h"

inline constexpr std::size_t LAYOUT_TIP_COUNT = 6;       // tools 7000 to 7005
inline constexpr WORD LAYOUT_TIP_FIRST_TOOL = 7000;
inline constexpr std::size_t LAYOUT_TIP_TEXT_MAX = 255;  // characters, without the terminator

struct LayoutTipPiece {
  enum class Kind : BYTE { Setting, Stamp, Forms } kind;
  WORD id;      // the setting (Kind::Setting)
  DWORD value;  // the value whose item name is shown
};

// The pieces of entry 0..5 in their order; 0 pieces: no text.
std::size_t bmp_LayoutTipPieces(std::size_t entry, const LayoutOption& option, const LayoutIconFlags& flags,
                                LayoutTipPiece* out, std::size_t room);

// The tool rectangle of an entry beside the picture (dialog client
// coordinates); empty for an entry without text.
RECT bmp_LayoutTipRect(std::size_t entry, bool hasText, const RECT& picture);

// Appends within the 255 characters; false when nothing more fits.
bool bmp_LayoutTipAppend(WCHAR (&text)[LAYOUT_TIP_TEXT_MAX + 1], const WCHAR* piece);
