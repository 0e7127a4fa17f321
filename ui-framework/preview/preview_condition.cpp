/*
 * Decides whether an image record is shown by walking its terms group by group, and compares
 * single setting values for the terms. The walk knows nothing of settings: it calls eval with a
 * term's index and acts on the answer. One satisfied group is enough, and terms that can no longer
 * change the outcome are not evaluated.
 */
#include "ui-framework/preview/preview_condition.h"

#include <cstring>

namespace {

bool EndsGroup(BYTE connector) { return connector == IMGCOND_END_GROUP || connector == IMGCOND_END_GROUP2; }

// Reads a little-endian number of width bytes. Bytes 02 01 give 0x0102 at width 4 and 0x02 at
// width 1.
DWORD Word(const void* value, std::size_t size, std::size_t width) {
  unsigned char padded[4] = {};
  std::memcpy(padded, value, size < width ? size : width);
  DWORD out = 0;
  for (std::size_t i = width; i-- > 0;) out = (out << 8) | padded[i];
  return out;
}

// Past its size a text reads as zero, so "ab" without a terminator equals "ab" with one. An odd
// last byte is ignored.
bool SameText(const void* a, std::size_t aSize, const void* b, std::size_t bSize) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  std::size_t na = aSize / 2, nb = bSize / 2;
  for (std::size_t i = 0;; ++i) {
    WCHAR ca = 0, cb = 0;
    if (i < na) ca = static_cast<WCHAR>(pa[2 * i] | (pa[2 * i + 1] << 8));
    if (i < nb) cb = static_cast<WCHAR>(pb[2 * i] | (pb[2 * i + 1] << 8));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

WORD bmp_WalkImageConditions(const ImageTerm* terms, std::size_t count, WORD controlId, DWORD printerFlags,
                             ImageTermEval eval, void* context, bool* shown) {
  if (shown == nullptr || (count != 0 && (terms == nullptr || eval == nullptr))) return 1;
  bool matched = false;
  std::size_t i = 0;
  while (i < count) {
    const BYTE connector = terms[i].connector;
    matched = false;
    if (local_CheckOptionFuncID(terms[i].ddmId, controlId, printerFlags) != 0) {
      const int r = eval(context, i);
      if (r == -1) return 3;
      if (r == -2) return 1;
      matched = r == 0;
    }
    if (matched) {
      if (EndsGroup(connector)) break;
      if (connector == IMGCOND_OR) {
        // The rest of this OR-run is decided already.
        std::size_t j = i + 1;
        while (j < count && terms[j].connector == IMGCOND_OR) ++j;
        // j is the run's last term, whose connector is not OR; it belongs to the run and is
        // skipped with it. If it ends the group, the whole group holds.
        if (j >= count || EndsGroup(terms[j].connector)) break;
        i = j + 1;
        continue;
      }
      ++i;
      continue;
    }
    if (connector == IMGCOND_OR) {
      ++i;
      continue;
    }
    // A failed AND fails its group: go on with the next group. Without one
    // the record fails; a later term of the same group must not revive it.
    std::size_t k = i;
    while (k < count && !EndsGroup(terms[k].connector)) ++k;
    // matched is still false here, so the record is not shown.
    if (k >= count) break;
    i = k + 1;
  }
  *shown = count == 0 || matched;
  return 0;
}

int local_CompareDevmode(BYTE op, WORD type, const void* listed, std::size_t listedSize, const void* current,
                         std::size_t currentSize) {
  if (listed == nullptr) return -1;
  bool equal = false;
  if (current != nullptr) {
    switch (type) {
      case 1: case 4: case 5: equal = Word(listed, listedSize, 4) == Word(current, currentSize, 4); break;
      case 2: case 3: equal = Word(listed, listedSize, 2) == Word(current, currentSize, 2); break;
      case 8: equal = Word(listed, listedSize, 1) == Word(current, currentSize, 1); break;
      case IMGCOND_TYPE_TEXT: equal = SameText(listed, listedSize, current, currentSize); break;
      default: equal = false; break;
    }
  }
  // Under none-of, a null current value or an unknown type counts as different and gives 0.
  if (op == IMGCOND_OP_NONE_OF) return equal ? 1 : 0;
  return equal ? 0 : 1;
}
