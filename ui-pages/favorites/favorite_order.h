// The pure rules of the favourites dialogs: updates of the order list (the
// favourite numbers in offer order, ended by 0 or by the maximum count), the
// positions of the favourites deleted while the edit dialog is open, and the
// Paper tab's selected position (setting 0x01BA, a position in the list of
// favourite entries) after the edit dialog ends with OK or Cancel.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int FAVORDER_DELETED_ROOM = 24;

// Numbers in the list before its first 0 (at most maxCount).
DWORD favorder_Count(const WORD* list, DWORD maxCount);
// Takes number out: the later numbers move up one place and the freed place
// at the end becomes 0. 1 when it was there, else 0 (list unchanged).
BOOL favorder_Remove(WORD* list, DWORD maxCount, WORD number);
// Puts number at the front: the others move down one place and the last of
// a full list falls off. 0 for a null list, a maximum of 0 or number 0.
BOOL favorder_PutFront(WORD* list, DWORD maxCount, WORD number);

// Positions of the favourites deleted in one run of the edit dialog.
struct FavDeleted {
  int positions[FAVORDER_DELETED_ROOM];
  int count;
};
void favorder_ClearDeleted(FavDeleted* deleted);
// 1, or 0 when the list is full (the position is not recorded).
BOOL favorder_AddDeleted(FavDeleted* deleted, int position);

// The list of favourite entries as the Paper tab keeps them, by number.
struct FavNumbers {
  const WORD* numbers;
  int count;
};

// Setting 0x01BA after OK. entries: the favourite entries as they are after
// the dialog's deletions; order: the edit list's numbers in their new order.
// A deleted favourite gives the new place of favourite 1 (the old value when
// it has none); otherwise the old position, lowered by the deletions below
// it, names a favourite whose new place is taken. When no favourite stands
// at the lowered position the OK fails (-1) on models of the first tab
// design and keeps the old value on the second.
int favorder_SelectedAfterOk(int oldPosition, const FavDeleted& deleted, FavNumbers entries, FavNumbers order,
                             bool secondDesign);
// Setting 0x01BA after Cancel: for a deleted favourite the place of
// favourite 1 among the entries (the old value when it has none); otherwise
// the old position lowered by the deletions below it.
int favorder_SelectedAfterCancel(int oldPosition, const FavDeleted& deleted, FavNumbers entries);
