#include "platform/base/memory.h"

#include "platform/base/fault.h"
#include "platform/base/handle.h"
#include "platform/base/winerror.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Fixed blocks are known by their address, movable ones by a separate handle
// value that never equals an address.
struct Block {
  void* data;
  SIZE_T size;
  bool movable;
  UINT locks;
};

struct Globals {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, Block> by_handle;
  std::unordered_map<ULONG_PTR, ULONG_PTR> handle_of_data;
  ULONG_PTR next_movable = 0x10002;
};

Globals& globals() {
  static Globals* g = new Globals;
  return *g;
}

void* raw_alloc(SIZE_T bytes, bool zero) {
  void* p = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return p;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  DWORD injected;
  if (zk_fault_take("GlobalAlloc", &injected)) {
    SetLastError(injected);
    return nullptr;
  }
  void* data = raw_alloc(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  bool movable = (uFlags & GMEM_MOVEABLE) != 0;
  ULONG_PTR handle;
  if (movable) {
    // Movable handles end in binary 0010, so they never equal an allocated (16-aligned) address.
    handle = g.next_movable;
    g.next_movable += 0x10;
  } else {
    handle = reinterpret_cast<ULONG_PTR>(data);
  }
  g.by_handle[handle] = Block{data, dwBytes, movable, 0};
  g.handle_of_data[reinterpret_cast<ULONG_PTR>(data)] = handle;
  return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.by_handle.find(reinterpret_cast<ULONG_PTR>(hMem));
  if (it == g.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block& b = it->second;
  if (!b.movable && !(uFlags & GMEM_MOVEABLE) && dwBytes > b.size) {
    // A fixed block cannot move unless the caller allows it.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = std::realloc(b.data, dwBytes ? dwBytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > b.size) std::memset(static_cast<char*>(data) + b.size, 0, dwBytes - b.size);
  g.handle_of_data.erase(reinterpret_cast<ULONG_PTR>(b.data));
  Block nb{data, dwBytes, b.movable, b.locks};
  ULONG_PTR handle = b.movable ? it->first : reinterpret_cast<ULONG_PTR>(data);
  g.by_handle.erase(it);
  g.by_handle[handle] = nb;
  g.handle_of_data[reinterpret_cast<ULONG_PTR>(data)] = handle;
  return reinterpret_cast<HGLOBAL>(handle);
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.by_handle.find(reinterpret_cast<ULONG_PTR>(hMem));
  if (it == g.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  std::free(it->second.data);
  g.handle_of_data.erase(reinterpret_cast<ULONG_PTR>(it->second.data));
  g.by_handle.erase(it);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.by_handle.find(reinterpret_cast<ULONG_PTR>(hMem));
  if (it == g.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (it->second.movable) ++it->second.locks;
  return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.by_handle.find(reinterpret_cast<ULONG_PTR>(hMem));
  if (it == g.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!it->second.movable || it->second.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--it->second.locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.by_handle.find(reinterpret_cast<ULONG_PTR>(hMem));
  if (it == g.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Globals& g = globals();
  std::lock_guard lock(g.mutex);
  auto it = g.handle_of_data.find(reinterpret_cast<ULONG_PTR>(pMem));
  if (it == g.handle_of_data.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(it->second);
}

// --- heaps ---------------------------------------------------------------------

namespace {

// A heap's blocks by address: open addressing with linear probing, so that
// a job's thousands of small blocks cost no list node and no division each.
class BlockTable {
 public:
  SIZE_T* find(ULONG_PTR key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      if (slots_[i].key == key) return &slots_[i].size;
      if (slots_[i].key == 0) return nullptr;
    }
  }
  // Adds a block or gives a known one its new size. Addresses are never 0.
  void put(ULONG_PTR key, SIZE_T size) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t i = home(key);
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask();
    if (slots_[i].key == 0) ++count_;
    slots_[i] = {key, size};
  }
  bool erase(ULONG_PTR key) {
    if (slots_.empty()) return false;
    std::size_t i = home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == 0) return false;
      i = (i + 1) & mask();
    }
    // Later blocks of the same run move back into the hole, so that a search
    // still finds every block before the first empty slot.
    for (std::size_t j = (i + 1) & mask(); slots_[j].key != 0; j = (j + 1) & mask()) {
      const std::size_t h = home(slots_[j].key);
      const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = {};
    --count_;
    return true;
  }
  template <typename F>
  void for_each(F f) const {
    for (const Slot& s : slots_)
      if (s.key != 0) f(s.key, s.size);
  }

 private:
  struct Slot {
    ULONG_PTR key = 0;
    SIZE_T size = 0;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(ULONG_PTR key) const {
    return static_cast<std::size_t>((key >> 4) * 0x9E3779B97F4A7C15ull >> shift_);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 64 : old.size() * 2;
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (std::size_t n = size; n > 1; n >>= 1) --shift_;
    count_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) put(s.key, s.size);
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

struct Heap : ZkObject {
  Heap() : ZkObject(ZkObjectKind::heap) {}
  ~Heap() override { free_blocks(); }
  void free_blocks() {
    blocks.for_each([](ULONG_PTR p, SIZE_T) { std::free(reinterpret_cast<void*>(p)); });
    blocks = BlockTable();
  }
  std::mutex mutex;
  BlockTable blocks;
  bool destroyed = false;  // under mutex: HeapDestroy freed its blocks
};

// The heap of a handle, or null. A job takes thousands of blocks from one
// heap: each thread keeps the last heap it used instead of looking its
// handle up for every block. A destroyed heap says so under its lock, which
// every caller takes before it uses the heap (handle values are never given
// twice, so the handle finds nothing after).
Heap* heap_of(HANDLE h) {
  thread_local HANDLE last = nullptr;
  thread_local std::shared_ptr<Heap> last_heap;
  if (h && h == last) return last_heap.get();
  auto heap = std::static_pointer_cast<Heap>(zk_handle_get(h, ZkObjectKind::heap));
  if (!heap) return nullptr;
  last = h;
  last_heap = std::move(heap);
  return last_heap.get();
}

}  // namespace

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) { return zk_handle_insert(std::make_shared<Heap>()); }

BOOL HeapDestroy(HANDLE hHeap) {
  auto heap = std::static_pointer_cast<Heap>(zk_handle_get(hHeap, ZkObjectKind::heap));
  if (!heap || hHeap == GetProcessHeap() || !zk_handle_close(hHeap, ZkObjectKind::heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Threads that used the heap last may still hold it: its blocks go now.
  std::lock_guard lock(heap->mutex);
  heap->free_blocks();
  heap->destroyed = true;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  Heap* heap = heap_of(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* p = raw_alloc(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(heap->mutex);
  if (heap->destroyed) {
    std::free(p);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  heap->blocks.put(reinterpret_cast<ULONG_PTR>(p), dwBytes);
  return p;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  Heap* heap = heap_of(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard lock(heap->mutex);
  if (heap->destroyed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const ULONG_PTR old_key = reinterpret_cast<ULONG_PTR>(lpMem);
  const SIZE_T* known = heap->blocks.find(old_key);
  if (!known) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE_T old = *known;
  void* p = std::realloc(lpMem, dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > old) std::memset(static_cast<char*>(p) + old, 0, dwBytes - old);
  heap->blocks.erase(old_key);
  heap->blocks.put(reinterpret_cast<ULONG_PTR>(p), dwBytes);
  return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
  if (!lpMem) return TRUE;
  Heap* heap = heap_of(hHeap);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(heap->mutex);
  if (heap->destroyed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!heap->blocks.erase(reinterpret_cast<ULONG_PTR>(lpMem))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::free(lpMem);
  return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem) {
  Heap* heap = heap_of(hHeap);
  if (!heap) return static_cast<SIZE_T>(-1);
  std::lock_guard lock(heap->mutex);
  if (heap->destroyed) return static_cast<SIZE_T>(-1);
  const SIZE_T* known = heap->blocks.find(reinterpret_cast<ULONG_PTR>(lpMem));
  return known ? *known : static_cast<SIZE_T>(-1);
}

HANDLE GetProcessHeap() {
  static HANDLE process_heap = HeapCreate(0, 0, 0);
  return process_heap;
}

namespace {
std::atomic<bool> g_pageFileFixed{false};
std::atomic<SIZE_T> g_pageFileAvailable{0};
}  // namespace

void zk_memory_status_set_available_pagefile(SIZE_T bytes) {
  g_pageFileAvailable = bytes;
  g_pageFileFixed = true;
}

void zk_memory_status_release() { g_pageFileFixed = false; }

void GlobalMemoryStatus(LPMEMORYSTATUS m) {
  if (!m) return;
  struct sysinfo si {};
  sysinfo(&si);
  auto bytes = [&](unsigned long v) { return static_cast<SIZE_T>(v) * si.mem_unit; };
  const SIZE_T cap = 0xFFFFFFFFu;  // the 32-bit answer of the original call
  auto capped = [&](SIZE_T v) { return v > cap ? cap : v; };
  m->dwLength = sizeof *m;
  SIZE_T total = bytes(si.totalram), avail = bytes(si.freeram + si.bufferram);
  m->dwMemoryLoad = total ? static_cast<DWORD>(100 - avail * 100 / total) : 0;
  m->dwTotalPhys = capped(total);
  m->dwAvailPhys = capped(avail);
  m->dwTotalPageFile = capped(total + bytes(si.totalswap));
  m->dwAvailPageFile = g_pageFileFixed ? g_pageFileAvailable.load() : capped(avail + bytes(si.freeswap));
  m->dwTotalVirtual = 0x7FFE0000u;  // a 32-bit process's user address space
  m->dwAvailVirtual = 0x7FFE0000u;
}
