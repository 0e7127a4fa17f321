// The paper-tray tooltips of the printer picture: which trays can have one,
// their bits in the presence mask, the rectangle a tray's layout record gives
// and how a tray's text is chosen from its paper's feed direction.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct TrayToolTipInfo {
  WORD trayId;        // also the tool ID
  DWORD bit;          // in the presence mask
  WORD trayDataId;    // the tray's layout data (the rectangle)
  WORD installedId;   // printer-data setting: 0 = not installed
  DWORD textSlot;     // 0 to 12
};

inline constexpr std::size_t TRAY_TOOLTIP_COUNT = 13;
inline constexpr std::size_t TRAY_TOOLTIP_TEXT_MAX = 127;  // characters, without the terminator

// The list in its order (13 entries).
const TrayToolTipInfo* bmp_TrayToolTipList(std::size_t* count);
// The presence bit of a tray record's ID; 0 for trays that get no tooltip
// (271 and 272 are listed but never present).
DWORD bmp_TrayPresenceBit(WORD trayId);

// The rectangle of a category-17 record: its 13th and 14th u16 (left, top)
// and 21st and 22nd (right, bottom), each moved by the picture's place.
// Nothing when the record is too short to hold them.
std::optional<RECT> bmp_TrayRectFromRecord(const BYTE* record, std::size_t size, LONG pictureLeft, LONG pictureTop);

// The text kind of a tray for its paper's feed direction: 2 or 3 name the
// current paper size and orientation, 1 the first paper of the tray's list.
// feed < 0: the paper is not among the tray's acceptable papers.
// sefLand: capability bit 0x80000000 (feed directions 1 and 2 swap orientations).
constexpr int bmp_TrayTextKind(int feed, WORD orientation, bool sefLand) {
  switch (feed) {
    case 3: return 2;
    case 0: return 3;
    case 1: return orientation == (sefLand ? 2 : 1) ? 2 : 1;
    case 2: return orientation == (sefLand ? 1 : 2) ? 2 : 1;
    default: return 1;
  }
}

// A text cut to the block's 127 characters (always terminated).
void bmp_TrayCopyText(WCHAR (&slot)[TRAY_TOOLTIP_TEXT_MAX + 1], const WCHAR* text);
