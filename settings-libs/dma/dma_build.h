// What differs between the builds of the devmode-access library: the
// handle's layout, the blocks' layout (the settings engine's tables and
// widths) and the layouts of the records, the user-setting block, the fax
// header and the document-properties file. One source serves every build;
// each export passes its build's descriptor.
#pragma once

#include <cstddef>

#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "platform/base/wintypes.h"
#include "settings-libs/dma/dma_handle.h"

// One entry of a record's layout list, as the copy reads it: the item and
// where its value lies in the record.
struct DmaRecordEntry {
  WORD ddmId;
  WORD type;
  WORD apiType;
  DWORD offset;
  DWORD size;
};

// A data-set record kind: its size and its layout list, rows of rowSize
// bytes (16 in the wide builds, 14 packed in the 8-bit one) ended by ID 0.
struct DmaRecordLayout {
  DWORD size;
  const void* rows;
  DWORD rowSize;
};

// The paper margin record: its ID, then four signed 32-bit margins in the
// record's own order.
struct DmaMarginLayout {
  DWORD size;
  DWORD idAt;
  DWORD marginsAt;
};

// The fax header block: tag, address count, the two header strings.
struct DmaFaxHeaderLayout {
  DWORD size;
  DWORD tagBytes;
  DWORD countAt;
  DWORD text1At;
  DWORD text1Size;
  DWORD text2At;
  DWORD text2Size;
};

// Heads of the blocks of a document-properties file.
struct DmaDocPropLayout {
  DWORD settingsHead;  // tag, version 0x5120, data length
  DWORD versionAt;
  DWORD settingsLengthAt;
  DWORD markingHead;  // tag, data length
  DWORD markingLengthAt;
};

// Converts a user-setting block of version 1 to 4 into a zeroed version-4
// block; accountMode is the upgrade flag of versions 1 and 2. 0 for another
// version or a block shorter than its version's fields.
using DmaUserBlockUpgrade = BOOL (*)(const BYTE* stored, DWORD storedSize, BYTE* block, BOOL accountMode);

// The user-setting block: its size, the driver name and the parts word, the
// four lists (the first read only) and the upgrade of older versions.
struct DmaUserBlockLayout {
  DWORD size;
  DWORD driverNameAt;
  DWORD driverNameBytes;
  DWORD partsAt;
  const CurUserField* lists[4];
  DmaUserBlockUpgrade upgrade;
};

struct DmaBuild {
  const char* library;  // the deliverable's Windows name
  DmaHandleLayout handle;
  const DdmLayout* engine;
  DWORD charSize;     // 2: UTF-16 blocks, 1: 8-bit blocks
  DWORD logFontSize;  // the stored LOGFONT record
  DmaRecordLayout stamp;
  DmaRecordLayout faxSender;
  DmaRecordLayout faxAddress;
  DmaMarginLayout margin;
  DmaFaxHeaderLayout faxHeader;
  DmaDocPropLayout docProp;
  DmaUserBlockLayout user;
};

// qrvtwjdm (x86 handle, UTF-16 blocks), qrvtwkdm (x64 handle, UTF-16
// blocks), qrvtwedm (x86 handle, 8-bit packed blocks).
const DmaBuild& dma_BuildX86();
const DmaBuild& dma_BuildX64();
const DmaBuild& dma_BuildNarrow();

// The record layout of a data-set kind 2, 3 or 5; null for another kind.
const DmaRecordLayout* dma_RecordLayout(const DmaBuild& build, DWORD kind);
// Row i of a layout list; false past its end.
bool dma_RecordEntry(const DmaRecordLayout& layout, std::size_t i, DmaRecordEntry* entry);
// DMA_QueryStructSize: the bytes of a record of the kind (6 the fax header), 0 for another kind.
DWORD dma_RecordSize(const DmaBuild& build, DWORD kind);
