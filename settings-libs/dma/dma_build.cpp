// The three builds' descriptors. The wide builds take their record layouts
// from the stores' own records (stamps, fax list, user settings, margins);
// the 8-bit build has its own packed layouts.
#include "settings-libs/dma/dma_build.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/common/stamp_record.h"
#include "core/settings/ddm_tables.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/ppmgn.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_narrow.h"

namespace {

// ---- Wide records: 16-byte rows {ID, type, API type, 0, offset, size} ----------

constexpr DdmItem kWideStamp[] = {
    {0x0129, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, STAMP_OFF_NAME, STAMP_NAME_CHARS * 2},
    {0x012B, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, STAMP_OFF_TEXT, STAMP_TEXT_CHARS * 2},
    {0x012D, DDM_TYPE_DWORD, DDM_TYPE_NONE, 0, STAMP_OFF_COLOR, 4},
    {0x012C, DDM_TYPE_BYTE, DDM_TYPE_WORD, 0, STAMP_OFF_012C, 1},
    {0x0507, DDM_TYPE_FLAG, DDM_TYPE_NONE, 0, STAMP_OFF_0507, 4},
    {0x012E, DDM_TYPE_BYTE, DDM_TYPE_WORD, 0, STAMP_OFF_012E, 1},
    {0x012F, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, STAMP_OFF_012F, 2},
    {0x0508, DDM_TYPE_FLAG, DDM_TYPE_NONE, 0, STAMP_OFF_0508, 4},
    {0x0130, DDM_TYPE_LOGFONT, DDM_TYPE_NONE, 0, STAMP_OFF_FONT, DDM_LOGFONT_SIZE},
    {0, 0, 0, 0, 0, 0},
};

// The five strings lie back to back: 82 + 82 + 418 + 62 + 62 = 706. Each is twice its 8-bit
// counterpart in kNarrowSender, two bytes to a character.
constexpr DWORD kWideSenderBytes = 706;
constexpr DdmItem kWideSender[] = {
    {0x071B, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 0, 82},    {0x071C, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 82, 82},
    {0x071D, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 164, 418}, {0x071E, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 582, 62},
    {0x071F, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 644, 62},  {0, 0, 0, 0, 0, 0},
};

// The fax list's recipient field holds two settings: the name and the company.
constexpr DWORD kFaxCompanyAt = 344;
// Offsets and sizes come from FaxEntry, so they follow a change there. The exception is the
// recipient field, which two rows share: 0x0705 takes the 82 bytes from 262 up to kFaxCompanyAt,
// and 0x0706 takes the rest up to comMode.
constexpr DdmItem kWideFaxAddress[] = {
    {0x0702, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, entryType), 2},
    {0x0703, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, number), sizeof(FaxEntry::number)},
    {0x0704, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, line), 2},
    {0x0705, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, recipient), kFaxCompanyAt - 262},
    {0x0706, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, kFaxCompanyAt, offsetof(FaxEntry, comMode) - kFaxCompanyAt},
    {0x0712, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, comMode), 2},
    {0x0713, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, transmission), 2},
    {0x0714, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, mailbox), 2},
    {0x0715, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, mailboxPassword), sizeof(FaxEntry::mailboxPassword)},
    {0x0716, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, relayStation), 2},
    {0x0717, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, offsetof(FaxEntry, relayFlag), 2},
    {0x0718, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, relayShortNumbers),
     sizeof(FaxEntry::relayShortNumbers)},
    {0x0719, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, fCode), sizeof(FaxEntry::fCode)},
    {0x071A, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, offsetof(FaxEntry, fCodePassword), sizeof(FaxEntry::fCodePassword)},
    {0, 0, 0, 0, 0, 0},
};
// The 0x0705 row subtracts the literal 262 to get its size (344 - 262 = 82). If the field moved,
// that size would be wrong while the row still compiled, so the literal is pinned to the real
// offset here.
static_assert(offsetof(FaxEntry, recipient) == 262);

// ---- 8-bit records: packed 14-byte rows --------------------------------------------

constexpr DWORD kNarrowStampBytes = 162;
// The one-byte items leave a byte unused behind them, so the next value starts at an even offset:
// 0x012C fills 102 and 0x0507 starts at 104. The font row begins at 112 and must end exactly at
// 162.
constexpr DmaNarrowItem kNarrowStamp[] = {
    {0x0129, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 33},
    {0x012B, DDM_TYPE_STRING, DDM_TYPE_NONE, 33, 65},
    {0x012D, DDM_TYPE_DWORD, DDM_TYPE_NONE, 98, 4},
    {0x012C, DDM_TYPE_BYTE, DDM_TYPE_WORD, 102, 1},
    {0x0507, DDM_TYPE_FLAG, DDM_TYPE_NONE, 104, 2},
    {0x012E, DDM_TYPE_BYTE, DDM_TYPE_WORD, 106, 1},
    {0x012F, DDM_TYPE_WORD, DDM_TYPE_NONE, 108, 2},
    {0x0508, DDM_TYPE_FLAG, DDM_TYPE_NONE, 110, 2},
    {0x0130, DDM_TYPE_LOGFONT, DDM_TYPE_NONE, 112, DMA_NARROW_LOGFONT_SIZE},
    {0, 0, 0, 0, 0},
};

constexpr DWORD kNarrowSenderBytes = 353;
constexpr DmaNarrowItem kNarrowSender[] = {
    {0x071B, DDM_TYPE_STRING, DDM_TYPE_NONE, 0, 41},   {0x071C, DDM_TYPE_STRING, DDM_TYPE_NONE, 41, 41},
    {0x071D, DDM_TYPE_STRING, DDM_TYPE_NONE, 82, 209}, {0x071E, DDM_TYPE_STRING, DDM_TYPE_NONE, 291, 31},
    {0x071F, DDM_TYPE_STRING, DDM_TYPE_NONE, 322, 31}, {0, 0, 0, 0, 0},
};

constexpr DWORD kNarrowFaxAddressBytes = 378;
// There is no padding between these fields, so words can lie at odd offsets: 0x0704 is at 131,
// right after the 129-byte string at 2. Code that reaches a value through this list can't assume
// alignment.
constexpr DmaNarrowItem kNarrowFaxAddress[] = {
    {0x0702, DDM_TYPE_WORD, DDM_TYPE_NONE, 0, 2},
    {0x0703, DDM_TYPE_STRING, DDM_TYPE_NONE, 2, 129},
    {0x0704, DDM_TYPE_WORD, DDM_TYPE_NONE, 131, 2},
    {0x0705, DDM_TYPE_STRING, DDM_TYPE_NONE, 133, 41},
    {0x0706, DDM_TYPE_STRING, DDM_TYPE_NONE, 174, 83},
    {0x0712, DDM_TYPE_WORD, DDM_TYPE_NONE, 257, 2},
    {0x0713, DDM_TYPE_WORD, DDM_TYPE_NONE, 259, 2},
    {0x0714, DDM_TYPE_WORD, DDM_TYPE_NONE, 261, 2},
    {0x0715, DDM_TYPE_STRING, DDM_TYPE_NONE, 263, 9},
    {0x0716, DDM_TYPE_WORD, DDM_TYPE_NONE, 272, 2},
    {0x0717, DDM_TYPE_WORD, DDM_TYPE_NONE, 274, 2},
    {0x0718, DDM_TYPE_STRING, DDM_TYPE_NONE, 276, 60},
    {0x0719, DDM_TYPE_STRING, DDM_TYPE_NONE, 336, 21},
    {0x071A, DDM_TYPE_STRING, DDM_TYPE_NONE, 357, 21},
    {0, 0, 0, 0, 0},
};

// ---- Layout checks ---------------------------------------------------------------------

constexpr DWORD rowSize(const DdmItem& row) { return row.capacity; }
// The size member is called capacity in DdmItem and size in the other two row types. These
// overloads hide that from fieldsTile, so one check serves all three lists.
constexpr DWORD rowSize(const DmaNarrowItem& row) { return row.size; }
constexpr DWORD rowSize(const CurUserField& row) { return row.size; }

// A list's fields follow each other without overlapping from `first` on, stay
// within `limit`, and the last one ends at `end` (0: anywhere).

template <typename Row, std::size_t N>
constexpr bool fieldsTile(const Row (&rows)[N], DWORD first, DWORD end, DWORD limit) {
  // The lowest offset the next field may start at. It moves to the end of each field in turn, so
  // rows have to be listed in rising offset order.
  DWORD at = first;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const DWORD offset = rows[i].offset;
    // Gaps pass and overlaps don't: in kNarrowStamp, 102 + 1 gives 103 and the next row at 104 is
    // accepted. A zero size before the last row is refused, because only the closing row may have
    // one.
    if (offset < at || rowSize(rows[i]) == 0) return false;
    at = offset + rowSize(rows[i]);
  }
  // The last row must have size 0, so a list whose closing row was forgotten fails to compile
  // instead of letting a reader run past its end.
  return at <= limit && (end == 0 || at == end) && rowSize(rows[N - 1]) == 0;
}
// With the record size given as both end and limit, the last field must finish exactly on it. A
// field added or resized without adjusting the record size stops the build.
static_assert(fieldsTile(kWideStamp, 0, STAMP_RECORD_BYTES, STAMP_RECORD_BYTES));
static_assert(fieldsTile(kWideSender, 0, kWideSenderBytes, kWideSenderBytes));
static_assert(fieldsTile(kWideFaxAddress, 0, FAX_ENTRY_BYTES, FAX_ENTRY_BYTES));
static_assert(fieldsTile(kNarrowStamp, 0, kNarrowStampBytes, kNarrowStampBytes));
static_assert(fieldsTile(kNarrowSender, 0, kNarrowSenderBytes, kNarrowSenderBytes));
static_assert(fieldsTile(kNarrowFaxAddress, 0, kNarrowFaxAddressBytes, kNarrowFaxAddressBytes));

// ---- 8-bit user-setting block ---------------------------------------------------------

constexpr DWORD kNarrowUserBytes = 499;
// The list starts at 2 because the first two bytes hold the block's version word, which
// upgradeNarrowUserBlock reads. The offsets in all four lists count from the start of the block,
// not of their own section.
constexpr CurUserField kNarrowUserHeader[] = {
    {0x200B, DDM_TYPE_WORD, 2, 2}, {0x200C, DDM_TYPE_WORD, 4, 2}, {0x1411, DDM_TYPE_WORD, 6, 2}, {0, 0, 0, 0}};
// The last string ends at 205 + 17 = 222, while the next list starts at 224, so bytes 222 and 223
// belong to no field.
constexpr CurUserField kNarrowUserDoc[] = {{0x1409, DDM_TYPE_STRING, 44, 25},  {0x140A, DDM_TYPE_STRING, 69, 5},
                                           {0x141A, DDM_TYPE_WORD, 74, 2},     {0x141B, DDM_TYPE_STRING, 76, 129},
                                           {0x1427, DDM_TYPE_STRING, 205, 17}, {0, 0, 0, 0}};
// The word 0x143A at 327 is also written by the upgrade through kNarrowAccountWordAt. If the row
// moves, that constant and the version 3 move that targets it have to move with it.
constexpr CurUserField kNarrowUserPrn[] = {{0x141E, DDM_TYPE_STRING, 224, 33},
                                           {0x141C, DDM_TYPE_STRING, 257, 13},
                                           {0x1429, DDM_TYPE_STRING, 270, 17},
                                           {0x142F, DDM_TYPE_STRING, 287, 33},
                                           {0x142D, DDM_TYPE_BYTE, 320, 1},
                                           {0x1431, DDM_TYPE_FLAG, 321, 2},
                                           {0x1433, DDM_TYPE_FLAG, 323, 2},
                                           {0x1435, DDM_TYPE_FLAG, 325, 2},
                                           {0x143A, DDM_TYPE_WORD, 327, 2},
                                           {0x143C, DDM_TYPE_STRING, 329, 25},
                                           {0x143E, DDM_TYPE_STRING, 354, 17},
                                           {0x143F, DDM_TYPE_BYTE, 371, 1},
                                           {0, 0, 0, 0}};
constexpr CurUserField kNarrowUserPopup[] = {{0x1436, DDM_TYPE_STRING, 374, 33}, {0x1437, DDM_TYPE_STRING, 407, 17},
                                             {0x1438, DDM_TYPE_STRING, 424, 33}, {0x1440, DDM_TYPE_STRING, 457, 25},
                                             {0x1441, DDM_TYPE_STRING, 482, 17}, {0, 0, 0, 0}};

// The header words, the driver name and the parts word, then the three lists
// in their order, the last one ending the block.
constexpr DWORD kNarrowDriverNameAt = 8;
constexpr DWORD kNarrowDriverNameBytes = 32;
constexpr DWORD kNarrowPartsAt = 40;
static_assert(fieldsTile(kNarrowUserHeader, 2, kNarrowDriverNameAt, kNarrowDriverNameAt));
static_assert(kNarrowDriverNameAt + kNarrowDriverNameBytes == kNarrowPartsAt);
// An end of 0 asks only that the list stays below the next one. It has to here, since the list
// stops at 222 and its neighbour begins at 224.
static_assert(fieldsTile(kNarrowUserDoc, kNarrowPartsAt + 2, 0, kNarrowUserPrn[0].offset));
static_assert(fieldsTile(kNarrowUserPrn, kNarrowUserPrn[0].offset, 0, kNarrowUserPopup[0].offset));
static_assert(fieldsTile(kNarrowUserPopup, kNarrowUserPopup[0].offset, kNarrowUserBytes, kNarrowUserBytes));

// Byte moves of the older 8-bit blocks: {old offset, new offset, bytes}.
struct Move {
  // The offset in the older stored block; `to` is the offset in the version 4 block.
  DWORD from;
  DWORD to;
  DWORD size;
};
// Version 1 holds the 0x141E and 0x141C strings ahead of the 0x1409 group, so the pieces change
// order. The source runs without gaps from 40 to 118 + 129 = 247, which is the least size such a
// block may have. Fields with no move here keep what the target block held.
constexpr Move kNarrowMovesV1[] = {{40, 224, 33}, {73, 257, 13}, {86, 44, 25},
                                   {111, 69, 5},  {116, 74, 2},  {118, 76, 129}};
// Neighbouring fields that shift by the same two bytes move as one piece: 178 bytes cover the
// whole kNarrowUserDoc list (44 to 222), and 63 = 33 + 13 + 17 covers the first three strings of
// kNarrowUserPrn.
constexpr Move kNarrowMovesV2[] = {{42, 44, 178}, {222, 224, 63}};
// In version 3 three fields of the printer list (from 410, 435 and 452) lie behind popup strings
// that start at 327, so they move forward to 329, 354 and 371. The pieces fill every field of the
// last three lists; the furthest source byte is 478 + 17 = 495.
constexpr Move kNarrowMovesV3[] = {{42, 44, 178},  {222, 224, 33}, {255, 257, 13}, {268, 270, 17}, {285, 287, 33},
                                   {318, 320, 1},  {319, 321, 2},  {321, 323, 2},  {323, 325, 2},  {325, 327, 2},
                                   {410, 329, 25}, {435, 354, 17}, {452, 371, 1},  {327, 374, 33}, {360, 407, 17},
                                   {377, 424, 33}, {453, 457, 25}, {478, 482, 17}};
constexpr DWORD kNarrowAccountWordAt = 327;  // DDM 0x143A
constexpr WORD kAccountModeValue = 7;

// Only the target side can be checked when compiling. The source side depends on the size of the
// stored block and is checked in applyMoves.
template <std::size_t N>
constexpr bool movesFit(const Move (&moves)[N]) {
  for (const Move& m : moves)
    if (m.to + m.size > kNarrowUserBytes) return false;
  return true;
}
static_assert(movesFit(kNarrowMovesV1) && movesFit(kNarrowMovesV2) && movesFit(kNarrowMovesV3));

// Copies the listed pieces and nothing else. No move targets an offset below 44, so the version
// word, header words, driver name and parts word of the target stay as the caller passed them.
template <std::size_t N>
bool applyMoves(const Move (&moves)[N], const BYTE* stored, DWORD storedSize, BYTE* block) {
  DWORD needed = 0;
  // The moves aren't sorted by source offset (version 3 lists 452 before 327), so the size needed
  // is the maximum over all of them, not the end of the last one.
  for (const Move& m : moves) needed = std::max(needed, m.from + m.size);
  // Tested before the first copy, so a block that is too short leaves the target unchanged.
  if (storedSize < needed) return false;
  for (const Move& m : moves) std::memcpy(block + m.to, stored + m.from, m.size);
  return true;
}

// Picks the move list by the version in the stored block; version 4 already has the target layout
// and is copied whole. Apart from that copy, bytes without a move are not written, which is why
// the target must come in zeroed.
BOOL upgradeNarrowUserBlock(const BYTE* stored, DWORD storedSize, BYTE* block, BOOL accountMode) {
  if (stored == nullptr || block == nullptr || storedSize < 2) return FALSE;
  // Joined byte by byte, low byte first, so `stored` may have any alignment: 03 00 gives version
  // 3.
  const WORD version = static_cast<WORD>(stored[0] | (stored[1] << 8));
  bool ok = false;
  switch (version) {
    case 4:
      // A longer block is accepted, but only the first 499 bytes are taken.
      if (storedSize < kNarrowUserBytes) return FALSE;
      std::memcpy(block, stored, kNarrowUserBytes);
      return TRUE;
    case 3: ok = applyMoves(kNarrowMovesV3, stored, storedSize, block); break;
    case 2: ok = applyMoves(kNarrowMovesV2, stored, storedSize, block); break;
    case 1: ok = applyMoves(kNarrowMovesV1, stored, storedSize, block); break;
    default: return FALSE;
  }
  if (!ok) return FALSE;
  // The moves of versions 1 and 2 don't reach offset 327, so the flag supplies the value of
  // 0x143A. Version 3 brings its own from offset 325, which must not be overwritten.
  if (accountMode && version <= 2) {
    // Written as two single bytes, low byte first, because 327 is an odd offset.
    block[kNarrowAccountWordAt] = static_cast<BYTE>(kAccountModeValue);
    block[kNarrowAccountWordAt + 1] = 0;
  }
  return TRUE;
}

// The 8-bit margin record, fax header and document-properties heads.
constexpr DmaMarginLayout kNarrowMargin = {18, 0, 2};
// A two-byte ID and four 32-bit margins with no padding: 2 + 4 * 4 = 18.
static_assert(kNarrowMargin.marginsAt + 4 * sizeof(DWORD) == kNarrowMargin.size &&
              kNarrowMargin.idAt + sizeof(WORD) <= kNarrowMargin.marginsAt);
// In member order: size, tag bytes, then where the count, the first text and the second text lie.
// The asserts below chain them: 8 + 2 = 10, 10 + 41 = 51, 51 + 671 = 722.
constexpr DmaFaxHeaderLayout kNarrowFaxHeader = {722, 8, 8, 10, 41, 51, 671};
static_assert(kNarrowFaxHeader.countAt == kNarrowFaxHeader.tagBytes &&
              kNarrowFaxHeader.text1At == kNarrowFaxHeader.countAt + 2 &&
              kNarrowFaxHeader.text2At == kNarrowFaxHeader.text1At + kNarrowFaxHeader.text1Size &&
              kNarrowFaxHeader.text2At + kNarrowFaxHeader.text2Size == kNarrowFaxHeader.size);
// The settings head is an 8-byte tag, the version at 8 and the length at 12, which makes 16. The
// marking head has no version, so its length sits at 8 and the head ends at 12.
constexpr DmaDocPropLayout kNarrowDocProp = {16, 8, 12, 12, 8};
static_assert(kNarrowDocProp.settingsLengthAt == kNarrowDocProp.versionAt + 4 &&
              kNarrowDocProp.settingsLengthAt + 4 == kNarrowDocProp.settingsHead &&
              kNarrowDocProp.markingLengthAt + 4 == kNarrowDocProp.markingHead);

// ---- The builds -------------------------------------------------------------------------

constexpr DmaRecordLayout kWideStampLayout = {STAMP_RECORD_BYTES, kWideStamp, sizeof(DdmItem)};
constexpr DmaRecordLayout kWideSenderLayout = {kWideSenderBytes, kWideSender, sizeof(DdmItem)};
constexpr DmaRecordLayout kWideFaxAddressLayout = {FAX_ENTRY_BYTES, kWideFaxAddress, sizeof(DdmItem)};
// The margins start at 4 here, not at 2 as in the packed 8-bit record.
constexpr DmaMarginLayout kWideMargin = {PPMGN_VALUE_BYTES, 0, 4};
constexpr DmaFaxHeaderLayout kWideFaxHeader = {
    FAX_HEADER_BYTES,
    sizeof(FaxListHeader::tag),
    offsetof(FaxListHeader, count),
    offsetof(FaxListHeader, headerText1),
    sizeof(FaxListHeader::headerText1),
    offsetof(FaxListHeader, headerText2),
    sizeof(FaxListHeader::headerText2),
};
constexpr DmaDocPropLayout kWideDocProp = {NONDEV_HEADER_BYTES, 16, 20, ORBINFO_HEADER_BYTES, 16};

// The driver name is given in bytes, hence the model's character count times 2. The four tables
// and the upgrade function are the store's own, so the wide builds read the same block as the
// core.
constexpr DmaUserBlockLayout kWideUser = {
    CURUSER_RECORD_BYTES,
    CURUSER_OFF_MODEL,
    CURUSER_MODEL_CCH * 2,
    CURUSER_OFF_PARTS,
    {CurUser_HeaderDataTable, CurUser_DocDataTable, CurUser_PrnDataTable, CurUser_PopupDataTable},
    VersionUpCurrentUserSettingInfo,
};

// The two wide builds differ only in their handle's layout.
constexpr DmaBuild wideBuild(const char* library, const DmaHandleLayout& handle) {
  // The values are matched to the members of DmaBuild by position, so a member added or moved
  // there has to be changed here and in buildNarrow as well. The bare 2 is charSize.
  return {library,          handle,           &ddm_WideLayout,   2,
          DDM_LOGFONT_SIZE, kWideStampLayout, kWideSenderLayout, kWideFaxAddressLayout,
          kWideMargin,      kWideFaxHeader,   kWideDocProp,      kWideUser};
}
constexpr DmaBuild kX86 = wideBuild("qrvtwjdm.dll", DMA_HANDLE_LAYOUT_X86);
constexpr DmaBuild kX64 = wideBuild("qrvtwkdm.dll", DMA_HANDLE_LAYOUT_X64);

// The static is initialised on the first call, once even when several threads arrive together, and
// that is when dmaNarrow_Layout() is asked for its table. Later calls return the same object.
const DmaBuild& buildNarrow() {
  static const DmaBuild build = {
      "qrvtwedm.dll",
      DMA_HANDLE_LAYOUT_X86,
      &dmaNarrow_Layout(),
      1,
      DMA_NARROW_LOGFONT_SIZE,
      {kNarrowStampBytes, kNarrowStamp, sizeof(DmaNarrowItem)},
      {kNarrowSenderBytes, kNarrowSender, sizeof(DmaNarrowItem)},
      {kNarrowFaxAddressBytes, kNarrowFaxAddress, sizeof(DmaNarrowItem)},
      kNarrowMargin,
      kNarrowFaxHeader,
      kNarrowDocProp,
      {kNarrowUserBytes,
       kNarrowDriverNameAt,
       kNarrowDriverNameBytes,
       kNarrowPartsAt,
       {kNarrowUserHeader, kNarrowUserDoc, kNarrowUserPrn, kNarrowUserPopup},
       upgradeNarrowUserBlock},
  };
  return build;
}

}  // namespace

const DmaBuild& dma_BuildX86() { return kX86; }
const DmaBuild& dma_BuildX64() { return kX64; }
const DmaBuild& dma_BuildNarrow() { return buildNarrow(); }

// The result points into `build` and lives as long as it does. The margin and fax header kinds get
// null because they have no row list; dma_RecordSize answers for them separately.
const DmaRecordLayout* dma_RecordLayout(const DmaBuild& build, DWORD kind) {
  switch (kind) {
    case DMA_KIND_STAMP: return &build.stamp;
    case DMA_KIND_FAX_SENDER: return &build.faxSender;
    case DMA_KIND_FAX_ADDRESS: return &build.faxAddress;
    default: return nullptr;
  }
}

// The layout carries no row count, so this can't tell how far `i` may go. Callers have to count up
// from 0 and stop at the first false; a larger index would read beyond the list.
bool dma_RecordEntry(const DmaRecordLayout& layout, std::size_t i, DmaRecordEntry* entry) {
  const BYTE* row = static_cast<const BYTE*>(layout.rows) + i * layout.rowSize;
  // The row size alone tells which type lies behind the untyped pointer, so the two row types must
  // never have the same size.
  if (layout.rowSize == sizeof(DdmItem)) {
    DdmItem item;
    std::memcpy(&item, row, sizeof item);
    // The closing row leaves *entry unwritten, so the caller must not use it after false.
    if (item.id == 0) return false;
    *entry = {item.id, item.type, item.exposedType, item.offset, item.capacity};
    return true;
  }
  DmaNarrowItem item;
  std::memcpy(&item, row, sizeof item);
  if (item.id == 0) return false;
  *entry = {item.id, item.type, item.apiType, item.offset, item.size};
  return true;
}

DWORD dma_RecordSize(const DmaBuild& build, DWORD kind) {
  // These two kinds are answered first because dma_RecordLayout returns null for them, which would
  // otherwise give 0.
  if (kind == DMA_KIND_PAPER_MARGIN) return build.margin.size;
  if (kind == DMA_KIND_FAX_HEADER) return build.faxHeader.size;
  const DmaRecordLayout* layout = dma_RecordLayout(build, kind);
  return layout != nullptr ? layout->size : 0;
}
