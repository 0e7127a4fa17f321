// The kernel-mode layer under the renderer.
#include "render-kernel/km_services.h"

#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"

#include <cstddef>
#include <cstring>

// The link word takes the alignment of the strictest type a block holds
// (long double matrices of the PDEV), so the caller's memory keeps it.
struct alignas(alignof(std::max_align_t)) KvtHeapBlock {
  KvtHeapBlock* next;
  // the caller's memory follows
};

struct KvtHeap {
  KvtHeapBlock* head;
};

namespace {
// Skips the whole header with its padding, not just the link, so that the caller's memory keeps
// the alignment. HEAPFREE relies on the same distance to recognise a block.
BYTE* local_Memory(KvtHeapBlock* block) { return reinterpret_cast<BYTE*>(block) + sizeof(KvtHeapBlock); }
}  // namespace

// The zero fill makes the head null, which is the empty list. A failed allocation gives a null
// heap, which the other heap functions accept.
KvtHeap* HEAPCREATE() { return static_cast<KvtHeap*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(KvtHeap), KVT_TAG_HEAP)); }

void* HEAPALLOC(KvtHeap* heap, ULONG size, BOOL zero) {
  // Guards the sum below against wrapping in 32 bits, which would allocate a tiny block for a huge
  // request.
  if (heap == nullptr || size > 0xFFFFFFFFu - sizeof(KvtHeapBlock)) return nullptr;
  auto* block = static_cast<KvtHeapBlock*>(
      EngAllocMem(zero ? FL_ZERO_MEMORY : 0, static_cast<ULONG>(size + sizeof(KvtHeapBlock)), KVT_TAG_HEAP));
  if (block == nullptr) return nullptr;
  // New blocks go in at the head. The list is changed without a lock, so calls on one heap must
  // not overlap.
  block->next = heap->head;
  heap->head = block;
  return local_Memory(block);
}

void HEAPFREE(KvtHeap* heap, void* memory) {
  if (heap == nullptr || memory == nullptr) return;
  // Walking the links rather than the blocks lets the first block be unlinked like any other.
  // Memory not found in the list is never handed to the engine, at the price of a search through
  // the heap.
  for (KvtHeapBlock** link = &heap->head; *link != nullptr; link = &(*link)->next) {
    if (local_Memory(*link) == memory) {
      KvtHeapBlock* block = *link;
      *link = block->next;
      EngFreeMem(block);
      return;
    }
  }
}

void HEAPDESTROY(KvtHeap* heap) {
  if (heap == nullptr) return;
  for (KvtHeapBlock* block = heap->head; block != nullptr;) {
    // The link lies inside the block, so it must be read before the block is freed.
    KvtHeapBlock* next = block->next;
    EngFreeMem(block);
    block = next;
  }
  EngFreeMem(heap);
}

// This memory belongs to no KvtHeap, so HEAPDESTROY does not release it.
void* NTKernel_MAlloc(ULONG size) { return EngAllocMem(FL_ZERO_MEMORY, size, KVT_TAG_SHARED); }

UINT MyGetACP() {
  USHORT oem = 0, ansi = 0;
  EngGetCurrentCodePage(&oem, &ansi);
  return ansi;
}

UINT GetValidCodePage(UINT) { return MyGetACP(); }

void MyMultiByteToUnicode(WCHAR* dst, ULONG dstBytes, ULONG* count, const char* src, ULONG srcBytes) {
  ULONG written = 0;
  EngMultiByteToUnicodeN(dst, dstBytes, &written, const_cast<char*>(src), srcBytes);
  if (count) *count = written;
}

void CopyStr2Unicode(WCHAR* dst, const char* src, int units) {
  if (dst == nullptr || src == nullptr) return;
  ULONG srcBytes = static_cast<ULONG>(std::strlen(src));
  // Without a limit, dst must have room for one unit per source byte and the terminator.
  if (units <= 0) units = static_cast<int>(srcBytes) + 1;
  ULONG written = 0;
  EngMultiByteToUnicodeN(dst, static_cast<ULONG>(units - 1) * sizeof(WCHAR), &written, const_cast<char*>(src),
                         srcBytes);
  // The engine counts bytes, hence the division. One unit was held back above: with 10 units at
  // most 18 bytes are written and the terminator lands at index 9 at the latest.
  dst[written / sizeof(WCHAR)] = 0;
}

// A null source clears the whole buffer. "abc" into 32 units copies 3 characters and writes 29
// zeros.
void CopyStringW(WCHAR* dst, const WCHAR* src, int units) {
  if (dst == nullptr || units <= 0) return;
  int i = 0;
  for (; src != nullptr && i < units - 1 && src[i] != 0; ++i) dst[i] = src[i];
  for (; i < units; ++i) dst[i] = 0;
}

BOOL IsDBCSCodePage(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

BOOL MyIsDBCSLeadByteEx(UINT cp, BYTE b) {
  if (cp == 932) return (b >= 0x80 && b <= 0xA0) || b >= 0xDF;
  // The other double-byte pages take every byte from 0x80 up as a lead byte; for a single-byte
  // page the answer is FALSE.
  return IsDBCSCodePage(cp) && (b & 0x80) != 0;
}

namespace {
struct CharsetCodePage {
  DWORD charset;
  DWORD codePage;
};
constexpr CharsetCodePage kCharsets[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},  {177, 1255},
    {178, 1256}, {161, 1253}, {162, 1254}, {186, 1257}, {238, 1250}, {204, 1251}, {222, 874},
};
}  // namespace

// The whole row is returned whichever column was searched: 128 with kind 1 and 932 with kind 2
// both give {128, 932}. Without a match out is left as it was.
BOOL MyTranslateCharsetInfo(DWORD value, DWORD out[2], DWORD kind) {
  if (out == nullptr || (kind != 1 && kind != 2)) return FALSE;
  for (const CharsetCodePage& row : kCharsets) {
    if ((kind == 1 && row.charset == value) || (kind == 2 && row.codePage == value)) {
      out[0] = row.charset;
      out[1] = row.codePage;
      return TRUE;
    }
  }
  return FALSE;
}

int km_LoadString(HANDLE module, UINT id, WCHAR* buffer, int units) {
  if (buffer == nullptr || units <= 0) return 0;
  buffer[0] = 0;
  ULONG size = 0;
  // String resources (type 6) come in blocks of sixteen numbered from 1, so id 100 is entry 4 of
  // block 7.
  auto* block = static_cast<const BYTE*>(EngFindResource(module, static_cast<int>(id / 16 + 1), 6, &size));
  if (block == nullptr) return 0;
  // Sixteen entries of a 16-bit length and its characters; entry id mod 16.
  ULONG pos = 0;
  // Entries have no index, so the ones before must be stepped over. Both length checks keep a
  // truncated block from being read past its end.
  for (UINT entry = 0; entry <= id % 16; ++entry) {
    if (pos + 2 > size) return 0;
    ULONG length = le_get16(block + pos);
    pos += 2;
    if (length * 2 > size - pos) return 0;
    if (entry == id % 16) {
      // A longer string is cut, and the count returned is that of the characters copied. An empty
      // entry returns 0, just like a missing one.
      int n = static_cast<int>(length < static_cast<ULONG>(units - 1) ? length : units - 1);
      for (int i = 0; i < n; ++i) buffer[i] = le_get16(block + pos + 2 * i);
      buffer[n] = 0;
      return n;
    }
    pos += length * 2;
  }
  return 0;
}

BOOL km::MAPFILE(const WCHAR* name, HANDLE* module, void** view, ULONG* size) {
  if (name == nullptr || module == nullptr || view == nullptr || size == nullptr) return FALSE;
  HANDLE h = EngLoadModule(const_cast<LPWSTR>(name));
  if (h == nullptr) return FALSE;
  ULONG n = 0;
  void* bytes = EngMapModule(h, &n);
  if (bytes == nullptr) {
    // A failed mapping gives the module back and leaves the outputs unset. After success the
    // caller holds the module and must free it once the view is no longer needed.
    EngFreeModule(h);
    return FALSE;
  }
  *module = h;
  *view = bytes;
  *size = n;
  return TRUE;
}
