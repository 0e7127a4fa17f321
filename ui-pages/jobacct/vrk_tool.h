// The outside job-owner tool: it asks the user for the job-accounting values
// instead of the driver's own dialog. The driver defines three items (user
// ID, account ID, password), each with a description of the characters it
// takes, and reads back zero-ended "name=value" strings in that order.
#pragma once

#include <cstddef>
#include <string>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr DWORD VRK_TOOL_OUTPUT_BYTES = 1024;
inline constexpr int VRK_TOOL_ITEMS = 3;

// One item as the tool is told it and as its answer is checked.
struct VrkToolItem {
  WORD ddmId;          // where the answer is stored
  UINT nameId;         // item name (resource string)
  UINT captionId;
  UINT descriptionId;
  const UINT* single;  // single-byte character tables, ended by 0
  const UINT* dbl;     // double-byte character tables, ended by 0
  DWORD maxChars;      // the entry field's limit
};
// User ID (0x1436), account ID (0x1438), password (0x1437): the order of the output.
extern const VrkToolItem kVrkToolItems[VRK_TOOL_ITEMS];

// The allowed-character list of resource strings (hexadecimal values
// separated by commas) as low-high pairs: "30-39,41-5A"; a double-byte list
// pairs two bytes to a code first ("8140-9FFC"). A pair whose high value is
// below its low one is dropped; equal ones are one value. False when a string
// is missing or holds no hexadecimal byte values.
bool vrk_MakeRangeList(HINSTANCE module, const UINT* ids, bool doubleByte, std::string* out);

// Reads the tool's output: the three strings must each end inside the
// `bytes` given, hold "=", and their values (after the first "=", in the
// system code page) must pass their item's length and characters. True with
// the three values; false (values untouched) otherwise.
bool vrk_ParseToolOutput(const char* output, std::size_t bytes, std::u16string values[VRK_TOOL_ITEMS]);

// Runs the tool (owner window, the job's devmode and printer data) and
// stores its three values: 0x1436, 0x1438 and 0x1437, the password encoded
// when the model has capability mask 0x40000000. 1 when all three were
// stored; 0 when the tool cannot be made, fails, or gives an output that
// vrk_ParseToolOutput refuses (nothing is stored then).
BOOL local_CallAltVRK(HWND owner, BYTE* devmode, BYTE* printerData, Finfo* finfo);

// Sets the ask-at-print switch (switchId) to 1 and the user-ID kind 0x143F to 0.
BOOL local_PrintSettingForAltVRK(BYTE* devmode, BYTE* printerData, WORD switchId);
