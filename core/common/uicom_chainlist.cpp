/*
 * Implements a keyed list as a singly linked chain whose head is the element added last. Plain
 * adds go in at the head, while key searches and walks run from there towards the oldest element,
 * so the newest match wins. Calls by index count from the other end, and linkOfIndex turns such an
 * index into a number of steps from the head. The count must change with every link and unlink,
 * because that conversion relies on it. Nodes belong to the list, and their data stays with the
 * caller.
 */
#include "core/common/uicom_chainlist.h"

#include <new>

namespace {

bool matches(const UiComChainNode* node, DWORD key, DWORD subKey) {
  return node->key == key && (subKey == UICOM_ANY_SUBKEY || node->subKey == subKey);
}

// The link that points at the element of an index: the head for the newest
// (index count - 1), else the next field of the element one newer.
UiComChainNode** linkOfIndex(UiComChainList* list, DWORD index) {
  // The count is tested as a signed number before the cast, since a negative one would turn into a
  // huge unsigned limit.
  if (list == nullptr || list->count <= 0 || index >= static_cast<DWORD>(list->count)) return nullptr;
  // With three elements, index 2 takes 0 steps and yields the head field itself, while index 0
  // takes 2 steps and ends at the oldest.
  DWORD steps = static_cast<DWORD>(list->count) - 1 - index;
  UiComChainNode** link = &list->head;
  for (DWORD i = 0; i < steps && *link != nullptr; ++i) link = &(*link)->next;
  return *link != nullptr ? link : nullptr;
}

UiComChainNode* newNode(DWORD key, DWORD subKey, void* data, UiComChainNode* next) {
  auto* node = new (std::nothrow) UiComChainNode;
  if (node != nullptr) *node = {key, subKey, next, data};
  return node;
}

}  // namespace

UiComChainList* uiComChainListCreate() {
  auto* list = new (std::nothrow) UiComChainList;
  if (list != nullptr) *list = {0, nullptr};
  return list;
}

BOOL uiComChainListDestroy(UiComChainList** list) {
  if (list == nullptr) return FALSE;
  if (*list != nullptr) {
    UiComChainNode* node = (*list)->head;
    while (node != nullptr) {
      // The next pointer has to be read before the delete frees the node that holds it.
      UiComChainNode* next = node->next;
      delete node;
      node = next;
    }
    delete *list;
    *list = nullptr;
  }
  return TRUE;
}

BOOL uiComChainListAdd(UiComChainList* list, DWORD key, DWORD subKey, void* data) {
  if (list == nullptr || data == nullptr) return FALSE;
  // The node is complete before the list is touched, so short memory leaves both the chain and the
  // count as they were.
  UiComChainNode* node = newNode(key, subKey, data, list->head);
  if (node == nullptr) return FALSE;
  list->head = node;
  ++list->count;
  return TRUE;
}

BOOL uiComChainListAddByIndex(UiComChainList* list, DWORD index, DWORD key, DWORD subKey, void* data) {
  if (data == nullptr) return FALSE;
  UiComChainNode** link = linkOfIndex(list, index);
  if (link == nullptr) return FALSE;
  // The chain runs newest first: placed just behind the element that has
  // index, the new element takes that index and the element moves up by one.
  UiComChainNode* at = *link;
  UiComChainNode* node = newNode(key, subKey, data, at->next);
  if (node == nullptr) return FALSE;
  at->next = node;
  ++list->count;
  return TRUE;
}

UiComChainNode* uiComChainListSearchForChainList(UiComChainList* list, DWORD key, DWORD subKey,
                                                 UiComChainNode** previous) {
  if (previous != nullptr) *previous = nullptr;
  if (list == nullptr) return nullptr;
  UiComChainNode* before = nullptr;
  for (UiComChainNode* node = list->head; node != nullptr; before = node, node = node->next) {
    if (matches(node, key, subKey)) {
      if (previous != nullptr) *previous = before;
      return node;
    }
  }
  return nullptr;
}

void* uiComChainListSearch(UiComChainList* list, DWORD key, DWORD subKey) {
  UiComChainNode* node = uiComChainListSearchForChainList(list, key, subKey, nullptr);
  return node != nullptr ? node->data : nullptr;
}

BOOL uiComChainListDelete(UiComChainList* list, DWORD key, DWORD subKey) {
  // A null previous after a successful search means the match is the head, so the head field is
  // relinked instead of a neighbour's next.
  UiComChainNode* previous = nullptr;
  UiComChainNode* node = uiComChainListSearchForChainList(list, key, subKey, &previous);
  if (node == nullptr) return FALSE;
  (previous != nullptr ? previous->next : list->head) = node->next;
  delete node;
  --list->count;
  return TRUE;
}

DWORD uiComChainListGetTblNum(const UiComChainList* list) {
  return list != nullptr ? static_cast<DWORD>(list->count) : 0xFFFFFFFF;
}

void* uiComChainListSeqSearchStart(UiComChainList* list, UiComChainNode** next) {
  if (next != nullptr) *next = nullptr;
  if (list == nullptr || list->head == nullptr) return nullptr;
  return uiComChainListSeqSearchNext(list->head, next);
}

void* uiComChainListSeqSearchNext(UiComChainNode* cursor, UiComChainNode** next) {
  if (next != nullptr) *next = nullptr;
  if (cursor == nullptr) return nullptr;
  // The cursor is a copy of the caller's pointer, so a caller may pass the same variable as cursor
  // and as next, even though *next is cleared first.
  if (next != nullptr) *next = cursor->next;
  return cursor->data;
}

void* uiComChainListGetDataByIndex(UiComChainList* list, DWORD index) {
  UiComChainNode** link = linkOfIndex(list, index);
  return link != nullptr ? (*link)->data : nullptr;
}

BOOL uiComChainListDeleteByIndex(UiComChainList* list, DWORD index) {
  // Working on the link rather than the node lets one assignment unlink the head and inner
  // elements alike.
  UiComChainNode** link = linkOfIndex(list, index);
  if (link == nullptr) return FALSE;
  UiComChainNode* node = *link;
  *link = node->next;
  delete node;
  --list->count;
  return TRUE;
}
