/*
 * Supplies the tooltips of the icon column: which settings an icon's tip mentions, where the tip's
 * area lies, and how its text is put together. The entry number, 0 to 5, follows the order of the
 * icons and is shared by the pieces and the rectangle.
 */
#include "ui-framework/preview/preview_layout_tips.h"

namespace {

struct Pieces {
  LayoutTipPiece* out;
  std::size_t room;
  std::size_t count = 0;
  void Setting(WORD id, DWORD value) { Add({LayoutTipPiece::Kind::Setting, id, value}); }
  void Add(const LayoutTipPiece& p) {
    // Counting goes on when the buffer is full or null, so the total needed is still known.
    if (out != nullptr && count < room) out[count] = p;
    ++count;
  }
};

}  // namespace

std::size_t bmp_LayoutTipPieces(std::size_t entry, const LayoutOption& o, const LayoutIconFlags& flags,
                                LayoutTipPiece* out, std::size_t room) {
  Pieces p{out, room};
  switch (entry) {
    case 0:
      p.Setting(7, o.orientation);
      if (o.rotation != 0) p.Setting(437, o.rotation);
      break;
    case 1:
      if (!flags.fax) p.Setting(18, o.collate);
      break;
    case 2:
      if (o.addedSheets != 0) p.Setting(1313, o.addedSheets);
      if (!flags.addPaperEx) {
        if (o.ddm332 != 0) p.Setting(332, o.ddm332);
      } else {
        if (o.ddm404 == 1) p.Setting(404, 1);
        if (o.ddm405 == 1) p.Setting(405, 1);
        if (o.ddm406 == 1) p.Setting(406, 1);
      }
      if (o.ddm458 == 1) p.Setting(458, 1);
      break;
    case 3:
      if (o.stamp != nullptr && o.stamp[0] != 0) p.Add({LayoutTipPiece::Kind::Stamp, 297, 0});
      if (o.imageMerging != 0) p.Add({LayoutTipPiece::Kind::Forms, 0, o.imageMerging});
      if (o.ddm339 == 1) p.Setting(339, 1);
      break;
    case 4:
      if (o.staple == 9 || o.staple == 10) p.Setting(320, o.staple);
      if (o.punch == 5) p.Setting(341, 5);
      if (o.mixedSizes != 0) p.Setting(1330, o.mixedSizes);
      break;
    case 5:
      if (o.foldingKind != 0) p.Setting(448, o.foldingKind);
      break;
    default: break;
  }
  // With a null buffer this is the number of pieces needed, otherwise the number written.
  return p.count < room || out == nullptr ? p.count : room;
}

RECT bmp_LayoutTipRect(std::size_t entry, bool hasText, const RECT& picture) {
  if (!hasText || entry >= LAYOUT_TIP_COUNT) return RECT{0, 0, 0, 0};
  RECT r;
  // Four entries per column: entry 5 gives 34 + 2 = 36 across and 32 down, the place of the
  // folding icon.
  r.left = static_cast<LONG>(entry / 4) * 34 + picture.left + 2;
  r.right = r.left + 32;
  r.top = static_cast<LONG>(entry % 4) * 32 + picture.top;
  r.bottom = r.top + 32;
  return r;
}

bool bmp_LayoutTipAppend(WCHAR (&text)[LAYOUT_TIP_TEXT_MAX + 1], const WCHAR* piece) {
  std::size_t n = 0;
  while (n < LAYOUT_TIP_TEXT_MAX && text[n] != 0) ++n;
  if (piece == nullptr) return true;
  std::size_t i = 0;
  for (; piece[i] != 0 && n < LAYOUT_TIP_TEXT_MAX; ++i) text[n++] = piece[i];
  text[n] = 0;
  // False when the piece was cut short; the text is terminated either way.
  return piece[i] == 0;
}
