/*
 * Collects numbered settings through the reader's two callbacks into a local LayoutOption and
 * copies it out only when no read failed. A small helper, Reading, remembers the first failure, so
 * the calls listed after it fall through without reaching the reader. Plain settings are clamped
 * to the width of their field, while some fields follow a rule, such as collate, the paper
 * orientation and the booklet staple.
 */
#include "ui-framework/preview/preview_option.h"

#include <limits>
#include <type_traits>

namespace {

// Clamps instead of truncating: 0x103 for a one-byte field becomes 255, where a bare cast would
// give 3 and pass for a real choice.
template <typename Field>
void Store(Field* field, DWORD value) {
  constexpr DWORD top = std::numeric_limits<Field>::max();
  *field = static_cast<Field>(value > top ? top : value);
}

// The first failure sticks here, which lets the caller list its reads without testing each result.
struct Reading {
  const LayoutReader& reader;
  WORD failure = 0;

  // false once a read failed; a read answering 1 keeps the field as it is.
  template <typename Field>
  bool Read(WORD id, bool checked, Field* field) {
    if (failure != 0) return false;
    DWORD value = 0;
    const WORD r = reader.number(reader.context, id, checked, &value);
    if (r == LAYOUT_READ_OK) {
      Store(field, value);
      return true;
    }
    if (r == LAYOUT_READ_UNAVAILABLE && checked) return true;
    // An unavailable answer to a direct read turns into 4, so the caller never gets 1 as the
    // result of the record.
    failure = r == LAYOUT_READ_UNAVAILABLE ? LAYOUT_READ_FAILED : r;
    return false;
  }
  // The value only, for settings that give a field by a rule; false when not read.
  bool Value(WORD id, DWORD* value, bool* read) {
    *read = false;
    if (failure != 0) return false;
    const WORD r = reader.number(reader.context, id, true, value);
    if (r == LAYOUT_READ_OK) *read = true;
    else if (r != LAYOUT_READ_UNAVAILABLE) failure = r;
    return failure == 0;
  }
};

}  // namespace

WORD bmp_ReadLayoutOption(const LayoutReader& reader, LayoutOption* out) {
  if (out == nullptr || reader.number == nullptr || reader.text == nullptr) return LAYOUT_READ_MISSING;
  LayoutOption o;
  Reading r{reader};
  constexpr bool checked = true, direct = false;
  bool read = false;
  DWORD v = 0;
  r.Read(294, checked, &o.nupOrientation);
  r.Read(7, checked, &o.orientation);
  // Collate becomes 1 for the value 1 and 0 for other values; an unavailable setting leaves the
  // initial value.
  if (r.Value(18, &v, &read) && read) o.collate = v == 1 ? 1 : 0;
  r.Read(16, checked, &o.duplex);
  r.Read(270, direct, &o.colorMode);
  r.Read(1313, checked, &o.addedSheets);
  r.Read(295, checked, &o.pagesPerSheet);
  r.Read(264, checked, &o.nupType);
  r.Read(1337, checked, &o.ddm1337);
  r.Read(321, direct, &o.composition);
  r.Read(296, direct, &o.posterDivision);
  r.Read(1285, checked, &o.posterLines);
  // The text read bypasses Reading, so the earlier failure has to be tested by hand.
  if (r.failure == 0) {
    const WCHAR* stamp = nullptr;
    const WORD t = reader.text(reader.context, 297, true, &stamp);
    if (t == LAYOUT_READ_OK) o.stamp = stamp;
    else if (t != LAYOUT_READ_UNAVAILABLE) r.failure = t;
  }
  r.Read(320, checked, &o.staple);
  r.Read(341, checked, &o.punch);
  r.Read(445, direct, &o.punchVariant);
  r.Read(8, checked, &o.paperSize);
  r.Read(322, checked, &o.bookletDirection);
  r.Read(446, checked, &o.bookletPartition);
  // Must follow the reads of 7 and 295, whose fields it uses.
  o.paperOrientation = bmp_DerivePaperOrientation(o.orientation, o.pagesPerSheet);
  r.Read(437, checked, &o.rotation);
  r.Read(441, checked, &o.addedSheetKind);
  if (reader.bookletStapleSetting) {
    if (r.Value(465, &v, &read) && read) o.bookletStaple = v == 2 ? 1 : 0;
  } else {
    r.Read(1328, checked, &o.bookletStaple);
  }
  r.Read(332, checked, &o.ddm332);
  r.Read(458, checked, &o.ddm458);
  r.Read(339, checked, &o.ddm339);
  r.Read(1330, checked, &o.mixedSizes);
  r.Read(448, checked, &o.foldingKind);
  r.Read(449, checked, &o.foldingOption);
  r.Read(450, checked, &o.foldingOption2);
  r.Read(404, checked, &o.ddm404);
  r.Read(1340, checked, &o.ddm1340);
  r.Read(405, checked, &o.ddm405);
  r.Read(406, checked, &o.ddm406);
  // Stops at the first non-zero value: with 1297 = 0 and 1298 = 6, 1299 is not read.
  for (WORD id = 1296; id <= 1301 && r.failure == 0 && o.imageMerging == 0; ++id) r.Read(id, checked, &o.imageMerging);
  if (r.failure != 0) return r.failure;
  *out = o;
  return 0;
}
