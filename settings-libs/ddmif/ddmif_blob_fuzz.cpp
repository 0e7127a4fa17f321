// Arbitrary settings blobs against the blob's reader: every record, name and
// item it hands back lies inside the blob's total, which lies inside the
// input; names end inside their length, strings inside their size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "settings-libs/ddmif/ddmif_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<BYTE> blob(data, data + size);  // exactly the input, so a read past it shows
  DdmBlobView view;
  if (!ddmBlob_Parse(blob.data(), blob.size(), &view)) return 0;
  const BYTE* end = blob.data() + view.head.totalSize;
  if (view.head.totalSize > size) __builtin_trap();
  for (const DdmBlobRecord& rec : view.records) {
    if (rec.name < blob.data() || rec.name + rec.head.nameLength > end) __builtin_trap();
    for (const DdmBlobItem& item : rec.items) {
      if (item.data < blob.data() || item.data + item.head.size > end) __builtin_trap();
      if ((item.head.access & 1) != 0 && std::memchr(item.data, 0, item.head.size) == nullptr) __builtin_trap();
    }
  }
  return 0;
}
