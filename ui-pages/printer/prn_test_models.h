// Additions to the test sheet's model for the printer sheet's tests, each
// put in after the model's web address (kPrnRecordsAfter): the owner
// settings of both configurations, the job-accounting settings of both, and two
// options, two trays with their paper settings and the printer picture.
// Also the printer's stored font substitution as text.
#pragma once

#include <string>

#include "core/stores/ttsb_table.h"
#include "platform/base/unicode.h"

inline constexpr const char* kPrnRecordsAfter = "item 29 \"http://printer.example/setup\"";

// The owner names and passwords of both configurations with their choices.
inline constexpr const char* kOwnerRecords = R"(
record 4 0x142B
  name "Settings"
  option_field 2
  default 1
  items [401, 402]
end
record 14 401
  name "A"
  value 8:0
end
record 14 402
  name "B"
  value 8:1
end
record 4 0x1407
  name "Owner Name A"
  option_field 2
  default 1
  items [403, 404, 409, 410]
end
record 4 0x143A
  name "Owner Name B"
  option_field 2
  default 1
  items [403, 404]
end
record 14 403
  name "Computer"
  value 3:0
end
record 14 404
  name "Given"
  value 3:7
end
record 14 409
  name "With Date"
  value 3:4
end
record 14 410
  name "With Number"
  value 3:6
end
record 4 0x1401
  name "Owner A"
  option_field 6
  default 3
  items [405, 406, 407]
end
record 4 0x141E
  name "Owner B"
  option_field 6
  default 3
  items [405, 406, 408]
end
record 14 405
  name "Shortest"
  value 2:0
end
record 14 406
  name "Longest"
  value 2:31
end
record 14 407
  name "Default"
  value 6:"ownerA"
end
record 14 408
  name "Default"
  value 6:"ownerB"
end
record 4 0x141C
  name "Password B"
  option_field 6
  default 3
  items [405, 411, 412]
end
record 4 0x1420
  name "Password A"
  option_field 6
  default 3
  items [405, 411, 412]
end
record 4 0x1429
  name "Password B"
  option_field 6
  default 3
  items [405, 413, 412]
end
record 4 0x1428
  name "Password A"
  option_field 6
  default 3
  items [405, 413, 412]
end
record 14 411
  name "Longest"
  value 2:12
end
record 14 412
  name "Default"
  value 6:""
end
record 14 413
  name "Longest"
  value 2:64
end
)";

inline constexpr const char* kAccountingRecords = R"(
record 4 0x142C
  name "Ask A"
  option_field 2
  default 1
  items [601, 602]
end
record 4 0x142D
  name "Ask B"
  option_field 2
  default 1
  items [601, 602]
end
record 14 601
  name "Use these settings"
  value 8:0
end
record 14 602
  name "Ask at print"
  value 8:1
end
record 4 0x143B
  name "Billing User ID"
  option_field 6
  default 3
  items [603, 604, 605]
end
record 4 0x143D
  name "Billing Password"
  option_field 6
  default 3
  items [603, 606, 605]
end
record 4 0x142E
  name "Account ID"
  option_field 6
  default 3
  items [603, 607, 605]
end
record 4 0x142F
  name "Account ID"
  option_field 6
  default 3
  items [603, 607, 605]
end
record 4 0x143C
  name "Billing User ID"
  option_field 6
  default 3
  items [603, 604, 605]
end
record 4 0x143E
  name "Billing Password"
  option_field 6
  default 3
  items [603, 606, 605]
end
record 14 603
  name "Shortest"
  value 2:0
end
record 14 604
  name "Longest"
  value 2:24
end
record 14 605
  name "Default"
  value 6:""
end
record 14 606
  name "Longest"
  value 2:12
end
record 14 607
  name "Longest"
  value 2:32
end
)";

inline constexpr const char* kOptionRecords = R"(
record 12 2
  format 1
  width 40
  height 30
  skipped x:0000
  data bmp(40, 30, 0x0066CC)
end
record 12 3
  format 1
  width 10
  height 10
  skipped x:0000
  data bmp(10, 10, 0xCC3300)
end
record 9 2
  x 0
  y 0
  image 2
end
record 9 3
  conditions [(0, 2, 0x1001, 5:0, 3)]
  x 20
  y 10
  image 3
end
record 3 0x1001
  name "Hard Disk"
  option_field 2
  default 1
  items [501, 502]
end
record 13 501
  name "Not Installed"
  value 1:0
end
record 13 502
  name "Installed"
  value 1:1
end
record 4 0x2010
  name "Tray"
  option_field 2
  default 1
  items [503, 504]
end
record 14 503
  name "Tray 1"
  value 3:1
end
record 14 504
  name "Tray 2"
  value 3:257
end
record 4 0x1801
  name "Paper Size"
  option_field 2
  default 1
  items [505, 506, 507]
end
record 4 0x1804
  name "Paper Size"
  option_field 2
  default 1
  items [505, 506, 507]
end
record 14 505
  name "A4"
  value 3:9
end
record 14 506
  name "Letter"
  value 3:1
end
record 14 507
  name "Device Size"
  value 3:275
end
record 4 0x181F
  name "Paper Type"
  option_field 2
  default 1
  items [508, 509, 510]
end
record 14 508
  name "Plain"
  value 3:1
end
record 14 509
  name "Thick"
  value 3:2
end
record 14 510
  name "User Type 1"
  value 3:13
end
record 4 0x1901
  name "User Type 1 Name"
  option_field 6
  default 3
  items [511, 512, 513]
end
record 14 511
  name "Shortest"
  value 2:0
end
record 14 512
  name "Longest"
  value 2:24
end
record 14 513
  name "Default"
  value 6:"Recycled Blue"
end
record 4 0x2011
  name "Address"
  option_field 6
  default 3
  items [511, 514, 515]
end
record 14 514
  name "Longest"
  value 2:22
end
record 14 515
  name "Default"
  value 6:""
end
)";

// The printer's stored substitution table as "face=device font;" lines, ""
// when none is stored.
inline std::string prnTestSubstTable(HANDLE printer) {
  WCHAR* table = ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, 0);
  if (table == nullptr) return "";
  std::string out;
  for (const WCHAR* p = table; *p != 0;) {
    const std::u16string face = p;
    p += face.size() + 1;
    const std::u16string device = p;
    p += device.size() + 1;
    out += u16_to_utf8(face) + "=" + u16_to_utf8(device) + ";";
  }
  ttsb_FreeTrueTypeSubstTable(table);
  return out;
}
