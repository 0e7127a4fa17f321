// What a run of a sheet changed in a devmode and its printer data: the DDM
// IDs whose values differ, and the offsets of the bytes that differ. Header
// only, for the document tabs' tests.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"

// The bytes of a text value up to its terminator, read within the block that
// holds it (a text may lie at an odd offset, so it is read byte by byte).
inline std::string zkTextValueBytes(DWORD_PTR value, const std::vector<BYTE>& devmode, const std::vector<BYTE>& data) {
  const auto* p = reinterpret_cast<const BYTE*>(value);
  for (const std::vector<BYTE>* block : {&devmode, &data}) {
    const BYTE* begin = block->data();
    const BYTE* end = begin + block->size();
    if (p < begin || p >= end) continue;
    std::string bytes;
    for (; p + 1 < end && (p[0] != 0 || p[1] != 0); p += 2) bytes.append(reinterpret_cast<const char*>(p), 2);
    return bytes;
  }
  return {};
}

// Numbers by value, texts by their characters, log fonts by their bytes. A
// flag's word is an ID of its own, so a changed bit shows as both.
inline std::vector<WORD> zkChangedDdmIds(const std::vector<BYTE>& devmodeA, const std::vector<BYTE>& dataA,
                                         const std::vector<BYTE>& devmodeB, const std::vector<BYTE>& dataB) {
  std::vector<WORD> changed;
  for (DWORD id = 1; id < 0xFFFF; ++id) {
    WORD typeA = 0, typeB = 0;
    DWORD sizeA = 0, sizeB = 0;
    DWORD_PTR a = 0, b = 0;
    const WORD readA = ddm_GetValue(static_cast<WORD>(id), devmodeA.data(), dataA.data(), &typeA, &sizeA, &a);
    const WORD readB = ddm_GetValue(static_cast<WORD>(id), devmodeB.data(), dataB.data(), &typeB, &sizeB, &b);
    if (readA != DDM_OK && readB != DDM_OK) continue;
    bool same = readA == readB && typeA == typeB;
    if (same && typeA == DDM_TYPE_STRING)
      same = zkTextValueBytes(a, devmodeA, dataA) == zkTextValueBytes(b, devmodeB, dataB);
    else if (same && typeA == DDM_TYPE_LOGFONT)
      same = std::memcmp(reinterpret_cast<const void*>(a), reinterpret_cast<const void*>(b), DDM_LOGFONT_SIZE) == 0;
    else if (same)
      same = a == b;
    if (!same) changed.push_back(static_cast<WORD>(id));
  }
  return changed;
}

// The offsets of the bytes that differ between two blocks (over the shorter one's length).
inline std::vector<std::size_t> zkChangedOffsets(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) changed.push_back(i);
  return changed;
}
