// The settings blob's reader: every record and item checked against the
// blob's total size (which must fit the bytes given), names and strings
// ending inside their sizes, fonts of the caller's 60 bytes, numbers of 4.
#pragma once

#include <vector>

#include "settings-libs/ddmif/ddmif_image.h"

struct DdmBlobItem {
  DdmBlobItemHead head;
  const BYTE* data;
};
struct DdmBlobRecord {
  DdmBlobRecordHead head;
  const BYTE* name;
  std::vector<DdmBlobItem> items;  // kinds 100 and 101: the one block
};
struct DdmBlobView {
  DdmBlobHead head;
  std::vector<DdmBlobRecord> records;
};

bool ddmBlob_Parse(const BYTE* blob, std::size_t size, DdmBlobView* view);
