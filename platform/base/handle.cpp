#include "platform/base/handle.h"

#include "platform/base/winerror.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, std::shared_ptr<ZkObject>> objects;
  ULONG_PTR next = 0x1000;
};

Table& table() {
  static Table* t = new Table;  // outlives every static destructor that may close a handle
  return *t;
}

}  // namespace

HANDLE zk_handle_insert(std::shared_ptr<ZkObject> object) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  ULONG_PTR value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<ZkObject> zk_handle_get_any(HANDLE h) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<ZkObject> zk_handle_get(HANDLE h, ZkObjectKind kind) {
  auto object = zk_handle_get_any(h);
  return object && object->kind == kind ? object : nullptr;
}

bool zk_handle_close(HANDLE h, ZkObjectKind kind) {
  std::shared_ptr<ZkObject> doomed;  // released outside the lock
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<ULONG_PTR>(h));
  if (it == t.objects.end() || it->second->kind != kind) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

BOOL CloseHandle(HANDLE hObject) {
  auto object = zk_handle_get_any(hObject);
  // Printers, searches and heaps have their own close calls.
  if (!object || object->kind == ZkObjectKind::printer || object->kind == ZkObjectKind::find ||
      object->kind == ZkObjectKind::heap || object->kind == ZkObjectKind::key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!zk_handle_close(hObject, object->kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
