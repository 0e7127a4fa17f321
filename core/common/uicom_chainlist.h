// The keyed chain list shared by the property sheets, the constraint engine
// and the fax destination list: a header {count, newest element} and elements
// {key, sub-key, next (older) element, data}. The list never owns the data.
// Index positions count from the oldest element: index 0 is the first added.
#pragma once

#include "platform/base/wintypes.h"

struct UiComChainNode {
  DWORD key;
  DWORD subKey;
  UiComChainNode* next;  // the element added before this one
  void* data;
};

struct UiComChainList {
  LONG count;
  UiComChainNode* head;  // the element added last
};

// A sub-key that matches every sub-key in the searches.
inline constexpr DWORD UICOM_ANY_SUBKEY = 0xFFFF;

// An empty list, or null when memory is short. Release with uiComChainListDestroy.
UiComChainList* uiComChainListCreate();
// Frees every element and the header (never the data) and clears *list. 1, or 0 without a pointer.
BOOL uiComChainListDestroy(UiComChainList** list);

// Adds data as the newest element. 0 for a null list or data, or short memory.
BOOL uiComChainListAdd(UiComChainList* list, DWORD key, DWORD subKey, void* data);
// Inserts so that the new element gets index and the elements from index on
// move up by one; index must be below the count (appending is uiComChainListAdd).
BOOL uiComChainListAddByIndex(UiComChainList* list, DWORD index, DWORD key, DWORD subKey, void* data);

// The newest element with that key and, unless subKey is UICOM_ANY_SUBKEY,
// that sub-key; *previous (when given) gets the element before it in the
// chain (the next newer one), null when it is the newest. Null when none.
UiComChainNode* uiComChainListSearchForChainList(UiComChainList* list, DWORD key, DWORD subKey,
                                                 UiComChainNode** previous);
// The data of that element, or null.
void* uiComChainListSearch(UiComChainList* list, DWORD key, DWORD subKey);
// Unlinks and frees that element (not its data). 1, or 0 when there is none.
BOOL uiComChainListDelete(UiComChainList* list, DWORD key, DWORD subKey);

// The element count; 0xFFFFFFFF for a null list.
DWORD uiComChainListGetTblNum(const UiComChainList* list);

// Walk from the newest to the oldest element: the start gives the newest
// element's data and, in *next, the element after it; each next step gives
// the data of the element at the cursor and moves the cursor on. Null ends
// the walk (a null or empty list, a null cursor).
void* uiComChainListSeqSearchStart(UiComChainList* list, UiComChainNode** next);
void* uiComChainListSeqSearchNext(UiComChainNode* cursor, UiComChainNode** next);

// The data of the element at index (0 = oldest), null when index is not below the count.
void* uiComChainListGetDataByIndex(UiComChainList* list, DWORD index);
// Unlinks and frees the element at index (not its data). 1 or 0.
BOOL uiComChainListDeleteByIndex(UiComChainList* list, DWORD index);
