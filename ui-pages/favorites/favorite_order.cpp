// Order list, deleted positions and the selected favourite after the edit dialog.
#include "ui-pages/favorites/favorite_order.h"

namespace {

// Maintains the zero-ended order list of favourite numbers and works out which position is
// selected once the edit dialog closes. Deletions are gathered as positions, cleared first and
// then added; the SelectedAfter functions use them to carry the old position over to the new list.
int local_Find(FavNumbers list, WORD number)
{
  if (!list.numbers) return -1;
  for (int i = 0; i < list.count; ++i)
    if (list.numbers[i] == number) return i;
  return -1;
}

bool local_WasDeleted(const FavDeleted& deleted, int position)
{
  for (int i = 0; i < deleted.count && i < FAVORDER_DELETED_ROOM; ++i)
    if (deleted.positions[i] == position) return true;
  return false;
}

// Deleted positions must count in the list as it was before any deletion: with 1, 2 and 6 deleted,
// position 4 becomes 2. A position recorded twice lowers the result twice.
int local_Lowered(const FavDeleted& deleted, int position)
{
  int below = 0;
  for (int i = 0; i < deleted.count && i < FAVORDER_DELETED_ROOM; ++i)
    if (deleted.positions[i] < position) ++below;
  return position - below;
}

}  // namespace

DWORD favorder_Count(const WORD* list, DWORD maxCount)
{
  if (!list) return 0;
  DWORD n = 0;
  while (n < maxCount && list[n] != 0) ++n;
  return n;
}

BOOL favorder_Remove(WORD* list, DWORD maxCount, WORD number)
{
  if (!list || number == 0) return FALSE;
  const DWORD n = favorder_Count(list, maxCount);
  for (DWORD i = 0; i < n; ++i) {
    if (list[i] != number) continue;
    for (DWORD j = i; j + 1 < n; ++j) list[j] = list[j + 1];
    list[n - 1] = 0;
    return TRUE;
  }
  return FALSE;
}

// The number is not searched for, so moving one to the front takes favorder_Remove first. Slots
// behind the first zero must be zero as well, because the old end marker's slot is filled: {3, 5,
// 0, 0} with 7 becomes {7, 3, 5, 0}.
BOOL favorder_PutFront(WORD* list, DWORD maxCount, WORD number)
{
  if (!list || maxCount == 0 || number == 0) return FALSE;
  DWORD n = favorder_Count(list, maxCount);
  if (n == maxCount) --n;  // the last falls off
  for (DWORD i = n; i > 0; --i) list[i] = list[i - 1];
  list[0] = number;
  return TRUE;
}

void favorder_ClearDeleted(FavDeleted* deleted)
{
  if (!deleted) return;
  for (int& p : deleted->positions) p = 0;
  deleted->count = 0;
}

BOOL favorder_AddDeleted(FavDeleted* deleted, int position)
{
  if (!deleted || deleted->count < 0 || deleted->count >= FAVORDER_DELETED_ROOM) return FALSE;
  deleted->positions[deleted->count++] = position;
  return TRUE;
}

// entries is the list after deletion. If {1, 4, 2, 6} loses position 1, old position 3 lowers to
// 2, entries {1, 2, 6} gives number 6, and order {6, 1, 2} puts it at 0.
int favorder_SelectedAfterOk(int oldPosition, const FavDeleted& deleted, FavNumbers entries, FavNumbers order,
                             bool secondDesign)
{
  if (local_WasDeleted(deleted, oldPosition)) {
    const int first = local_Find(order, 1);
    return first >= 0 ? first : oldPosition;
  }
  const int lowered = local_Lowered(deleted, oldPosition);
  int moved = -1;
  if (entries.numbers && lowered >= 0 && lowered < entries.count) moved = local_Find(order, entries.numbers[lowered]);
  if (moved >= 0) return moved;
  return secondDesign ? oldPosition : -1;
}

int favorder_SelectedAfterCancel(int oldPosition, const FavDeleted& deleted, FavNumbers entries)
{
  if (local_WasDeleted(deleted, oldPosition)) {
    const int first = local_Find(entries, 1);
    return first >= 0 ? first : oldPosition;
  }
  return local_Lowered(deleted, oldPosition);
}
