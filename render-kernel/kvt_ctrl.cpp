// Job, form, page and control records of the KVT stream.
#include "render-kernel/kvt_ctrl.h"

#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"
#include "render-kernel/km_services.h"
#include "render-kernel/kvt_emit.h"

#include <algorithm>
#include <cstring>

namespace {

// Sends a record that is complete in its code alone; the null payload and zero length go together.
BOOL local_Empty(PDEV* pdev, std::uint16_t c) { return kvt_putrecord(pdev, c, nullptr, 0); }
// Turns the emitter's TRUE or FALSE into the 0 or -1 of the pdl_ctrl_ writers. Since failure is
// -1, with all bits set, several results can be joined with |=, as
// pdl_ctrl_flushCurrentPage_forColors does.
int local_Result(BOOL ok) { return ok ? 0 : -1; }

// The bytes of a zero-terminated UTF-16 string in the ANSI code page, cut to 255.
DWORD local_Ansi(const WCHAR* name, char out[256]) {
  ULONG units = 0;
  while (name[units] != 0) ++units;
  // Starts at zero so that a conversion that stores nothing still leaves an empty, terminated
  // string.
  ULONG written = 0;
  // The limit is 255 although the buffer holds 256 bytes, which keeps a byte for the terminator
  // set below. The source length is in bytes: a name of 5 units is passed as 10.
  EngUnicodeToMultiByteN(out, 255, &written, const_cast<WCHAR*>(name), units * sizeof(WCHAR));
  out[written] = 0;
  // The count is in bytes, not characters: in a double-byte code page one unit can give two bytes.
  // Callers must use this value, not the length of the UTF-16 name, for the record size.
  return static_cast<DWORD>(std::strlen(out));
}

BOOL local_Struct(PDEV* pdev, std::uint16_t code, const void* block, DWORD size) {
  return kvt_putrecord(pdev, code, block, size);
}

// Sends a block behind its own four-byte length, so the record header announces 4 + size: a block
// of 10 bytes gives a header length of 14, then the length 10, then the data. A null pointer is
// accepted only together with size 0, which sends just the length.
int local_SizedBlock(PDEV* pdev, std::uint16_t code, const void* data, DWORD size) {
  if (pdev == nullptr || (data == nullptr && size > 0)) return -1;
  BYTE head[4];
  le_put32(head, size);
  BOOL ok = kvt_putheader(pdev, code, 4 + size);
  ok = pswrite(pdev, head, 4);
  if (size > 0) ok = pswrite(pdev, data, size);
  return local_Result(ok);
}
}  // namespace

// --- job and form records --------------------------------------------------------------------------------
BOOL kvt_timeout(PDEV* pdev, BYTE kind) {
  // The payload has a fixed shape of six bytes: the kind, a zero byte and a zero double word.
  KvtPayload p;
  p.u8(kind);
  p.u8(0);
  p.u32(0);
  return kvt_putrecord(pdev, KVT_EP, p);
}

BOOL kvt_startjob(PDEV* pdev, BYTE second, BYTE first, BYTE third) {
  KvtPayload p;
  // Packs three values into one byte: first from bit 6 up, second in bits 4-5, third in bits 0-3.
  // With first 1, second 2 and third 3, (1 << 2 | 2) is 6, shifted to 0x60, and the result is
  // 0x63. Nothing is masked, so second must stay within 0-3 and third within 0-15. Note that the
  // parameters come in the order second, first, third.
  p.u8(((static_cast<DWORD>(first) << 2 | second) << 4) | third);
  if (!kvt_putrecord(pdev, KVT_EA, p)) return FALSE;
  BOOL ok = kvt_timeout(pdev, 1);
  // The call stands before "&& ok" so that it runs even after an earlier failure: all three
  // records are attempted, and one failure is enough for FALSE.
  ok = kvt_timeout(pdev, 6) && ok;
  ok = kvt_timeout(pdev, 7) && ok;
  return ok;
}

BOOL kvt_endjob(PDEV* pdev) { return local_Empty(pdev, KVT_EB); }

BOOL kvt_formdeclaration(PDEV* pdev, const WCHAR* name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  char ansi[256];
  // The name is converted before the header goes out, because the header must state the final byte
  // length.
  DWORD n = local_Ansi(name, ansi);
  BYTE head[4];
  le_put16(head, 1);
  le_put16(head + 2, n);
  // The payload is the word 1, the name's byte count and the name without its terminator. "FORM1"
  // takes 5 bytes, so the header announces 9.
  BOOL ok = kvt_putheader(pdev, KVT_EH, 4 + n);
  ok = pswrite(pdev, head, 4);
  if (n > 0) ok = pswrite(pdev, ansi, n);
  return ok;
}

BOOL kvt_formregister_begin(PDEV* pdev, const WCHAR* name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  char ansi[256];
  DWORD n = local_Ansi(name, ansi);
  BYTE head[2];
  le_put16(head, n);
  // Like kvt_formdeclaration but without the leading word 1, so only the length word precedes the
  // name: "FORM1" gives 2 + 5 = 7.
  BOOL ok = kvt_putheader(pdev, KVT_EE, 2 + n);
  ok = pswrite(pdev, head, 2);
  if (n > 0) ok = pswrite(pdev, ansi, n);
  return ok;
}

BOOL kvt_formregister_end(PDEV* pdev) { return local_Empty(pdev, KVT_EF); }

BOOL kvt_formoverlayF(PDEV* pdev, const WCHAR* name, const float matrix[6]) {
  if (name == nullptr || name[0] == 0) return FALSE;
  DWORD n = 0;
  while (name[n] != 0) ++n;
  KvtPayload p;
  // Here the name stays UTF-16, and this word counts units, not bytes as in the other two form
  // records. The name itself follows after the matrix and ten zero bytes.
  p.u16(n);
  for (int i = 0; i < 6; ++i) p.f32(matrix[i]);
  p.zeros(10);
  // The header covers both the collected payload and the name written separately behind it, two
  // bytes for each unit. The name is kept out of the payload object because its length has no
  // upper limit here.
  BOOL ok = kvt_putheader(pdev, KVT_Eg, p.size + 2 * n);
  ok = pswrite(pdev, p.bytes, p.size);
  for (DWORD i = 0; i < n; ++i) {
    BYTE b[2];
    // Storing each unit through le_put16 fixes the byte order in the stream whatever the host's
    // own order is.
    le_put16(b, name[i]);
    ok = pswrite(pdev, b, 2);
  }
  return ok;
}

BOOL kvt_patternres(PDEV* pdev, WORD resolution) {
  KvtPayload p;
  p.u8(1);
  p.u16(resolution);
  return kvt_putrecord(pdev, KVT_FA, p);
}

BOOL kvt_skipnewsection(PDEV* pdev) { return local_Empty(pdev, KVT_FC); }

BOOL kvt_unchargedshowpage(PDEV* pdev, BYTE value) {
  KvtPayload p;
  p.u8(value);
  return kvt_putrecord(pdev, KVT_FE, p);
}

BOOL kvt_setduplex(PDEV* pdev, DWORD kind) {
  static constexpr BYTE kPairs[3][2] = {{0, 2}, {1, 2}, {1, 1}};
  // Must come before kind - 1 is used as an index: kind 0 would wrap to a huge value. A kind
  // outside 1-3 counts as success, so callers do not see that no record was sent. Kind 2 picks the
  // pair {1, 2}.
  if (kind < 1 || kind > 3) return TRUE;
  return kvt_putrecord(pdev, KVT_FH, kPairs[kind - 1], 2);
}

BOOL kvt_informorientation(PDEV* pdev, BYTE orientation) {
  KvtPayload p;
  p.u8(orientation);
  return kvt_putrecord(pdev, KVT_FI, p);
}

// --- whole structures ------------------------------------------------------------------------------------
BOOL kvt_setdevmode(PDEV* pdev) {
  SHORT copies = static_cast<SHORT>(pdev->job.copies);
  // The copy count is set in the PDEV's own devmode, not in a temporary, and has to be there
  // before the block is sent below. The count is narrowed to 16 bits to match the two-byte
  // setting.
  ddm_SetValue(0x000C, &pdev->job.devmode, pdev->job.printerData, 2, 2, &copies);
  return local_Struct(pdev, KVT_FF_FC, &pdev->job.devmode, sizeof pdev->job.devmode);
}

BOOL kvt_setdocname(PDEV* pdev) {
  const WCHAR* name = pdev->job.jobInfo.docName;
  DWORD units = 0;
  while (units < KVT_JOBINFO_NAME_UNITS - 1 && name[units] != 0) ++units;
  // The scan stops at KVT_JOBINFO_NAME_UNITS - 1 units, so the terminator always fits in this
  // buffer, even when the stored name fills its field without one. "Doc" is sent as 8 bytes: three
  // units and the zero.
  BYTE bytes[KVT_JOBINFO_NAME_UNITS * 2];
  for (DWORD i = 0; i < units; ++i) le_put16(bytes + 2 * i, name[i]);
  le_put16(bytes + 2 * units, 0);
  return local_Struct(pdev, KVT_FF_FB, bytes, 2 * units + 2);
}

BOOL kvt_setprinterdata(PDEV* pdev) {
  // Without printer data no record is sent and the caller gets a failure. Otherwise a fixed size
  // is read, so the buffer must hold at least KVTDM_PRINTERDATA_SIZE bytes.
  if (pdev->job.printerData == nullptr) return FALSE;
  return local_Struct(pdev, KVT_FF_DB, pdev->job.printerData, KVTDM_PRINTERDATA_SIZE);
}

// This record and the next two send the job's structures just as they lie in memory. Their layout
// is therefore part of the stream format, and a changed field must be matched by the size constant
// and by the reader.
BOOL kvt_setjobinfo(PDEV* pdev) { return local_Struct(pdev, KVT_FF_D6, &pdev->job.jobInfo, KVT_JOBINFO_SIZE); }
BOOL kvt_setlayoutinfo(PDEV* pdev) { return local_Struct(pdev, KVT_FF_D5, &pdev->job.layoutInfo, KVT_LAYOUTINFO_SIZE); }
BOOL kvt_setpagectrl(PDEV* pdev) { return local_Struct(pdev, KVT_FF_D4, &pdev->job.pageCtrl, KVT_PAGECTRL_SIZE); }

int pdl_setclientdata(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  return local_Result(local_Struct(pdev, KVT_FF_D0, pdev->clientData, KVT_CLIENTDATA_SIZE));
}

int pdl_setJCLHeaders(PDEV* pdev, const void* block, DWORD size) {
  if (pdev == nullptr || (block == nullptr && size > 0)) return -1;
  // The block goes out bare, without the length in front that local_SizedBlock adds; its size is
  // known only from the record header.
  return local_Result(local_Struct(pdev, KVT_FF_D7, block, size));
}

int pdl_ctrl_Set_TMData(PDEV* pdev, const void* data, DWORD size) {
  return local_SizedBlock(pdev, KVT_FF_D1, data, size);
}
int pdl_ctrl_Set_ExtTMData(PDEV* pdev, const void* data, DWORD size) {
  return local_SizedBlock(pdev, KVT_FF_CE, data, size);
}
int pdl_ctrl_Set_JCIDs(PDEV* pdev, const void* data, DWORD size) {
  return local_SizedBlock(pdev, KVT_FF_CF, data, size);
}

int pdl_ctrl_CreateAddressInfo(PDEV* pdev, const void* list, DWORD size) {
  if (pdev == nullptr || (list == nullptr && size > 0)) return -1;
  return local_Result(local_Struct(pdev, KVT_FF_D9, list, size));
}

int pdl_ctrl_SetFaxInfo(PDEV* pdev, const DWORD values[19]) {
  if (pdev == nullptr || values == nullptr) return -1;
  BYTE bytes[76];
  // Value i lands at offset 4 * i, so the last one, values[18], fills bytes 72-75 of the 76.
  for (int i = 0; i < 19; ++i) le_put32(bytes + 4 * i, values[i]);
  return local_Result(local_Struct(pdev, KVT_FF_DF, bytes, sizeof bytes));
}

int pdl_ctrl_SetSheetPaper(PDEV* pdev, const DWORD values[8]) {
  if (pdev == nullptr || values == nullptr) return -1;
  BYTE bytes[32];
  for (int i = 0; i < 8; ++i) le_put32(bytes + 4 * i, values[i]);
  return local_Result(local_Struct(pdev, KVT_FF_E0, bytes, sizeof bytes));
}

// --- job control ----------------------------------------------------------------------------------------------
int pdl_ctrl_enable(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  // The store is allocated on the first call and kept on later ones, while the record is sent
  // every time. pdl_ctrl_open and pdl_ctrl_pageStoring_init refuse to work until this store
  // exists.
  if (pdev->pageStore == nullptr) {
    pdev->pageStore = static_cast<KvtPageStore*>(NTKernel_MAlloc(sizeof(KvtPageStore)));
    if (pdev->pageStore == nullptr) return -1;
  }
  return local_Result(local_Empty(pdev, KVT_FF_F6));
}

int pdl_ctrl_disable(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  if (pdev->pageStore != nullptr) {
    // The page array goes first because its pointer lives inside the store. Clearing pageStore
    // afterwards keeps a second call from freeing it again; that call just sends the record.
    EngFreeMem(pdev->pageStore->pages);
    EngFreeMem(pdev->pageStore);
    pdev->pageStore = nullptr;
  }
  return local_Result(local_Empty(pdev, KVT_FF_F5));
}

int pdl_ctrl_open(PDEV* pdev, HANDLE printer, const WCHAR* name) {
  if (pdev == nullptr || pdev->pageStore == nullptr || printer == nullptr) return -1;
  pdev->pageStore->hPrinter = printer;
  pdev->pageStore->open = 1;
  if (name == nullptr) {
    local_Empty(pdev, KVT_FF_F4);
    return -1;
  }
  DWORD units = 0;
  while (name[units] != 0) ++units;
  BOOL ok = kvt_putheader(pdev, KVT_FF_F4, 2 * units + 2);
  // Runs up to and including units, so the terminator is sent too and matches the + 2 in the
  // header: "AB" makes 6 bytes.
  for (DWORD i = 0; i <= units; ++i) {
    BYTE b[2];
    le_put16(b, name[i]);
    ok = pswrite(pdev, b, 2);
  }
  return local_Result(ok);
}

int pdl_ctrl_close(PDEV* pdev, BOOL) {
  if (pdev == nullptr) return -1;
  if (pdev->pageStore != nullptr) pdev->pageStore->open = 0;
  BOOL ok = local_Empty(pdev, KVT_FF_F3);
  // The flush is done before the results are joined, so buffered records still go out when the
  // closing record failed. The store is only marked closed; pdl_ctrl_disable frees it.
  BOOL flushed = psflush(pdev);
  return local_Result(ok && flushed);
}

int pdl_ctrl_startjob(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  BOOL ok = kvt_setjobinfo(pdev);
  // Sent even if the job information failed; the result reports either failure.
  ok = local_Empty(pdev, KVT_FF_DC) && ok;
  return local_Result(ok);
}

namespace {
// Common body of the commands that carry no payload. It adds the null check, so the one-line
// writers below can be called without a PDEV and answer -1.
int local_Control(PDEV* pdev, std::uint16_t code) {
  if (pdev == nullptr) return -1;
  return local_Result(local_Empty(pdev, code));
}
}  // namespace

int pdl_ctrl_openPrinter(PDEV* pdev) { return local_Control(pdev, KVT_FF_E6); }

int pdl_ctrl_closePrinter(PDEV* pdev, BOOL succeeded) {
  if (pdev == nullptr) return -1;
  KvtPayload p;
  // Any non-zero value is reduced to 1, so the reader has just two cases to tell apart.
  p.u32(succeeded ? 1 : 0);
  return local_Result(kvt_putrecord(pdev, KVT_FF_E5, p));
}

int pdl_ctrl_GetAddressInfo(PDEV* pdev, WORD index) {
  if (pdev == nullptr) return -1;
  KvtPayload p;
  p.u16(index);
  return local_Result(kvt_putrecord(pdev, KVT_FF_E4, p));
}

int pdl_ctrl_closeFaxHeader(PDEV* pdev) { return local_Control(pdev, KVT_FF_DA); }
int pdl_ctrl_SendsheetUserForm(PDEV* pdev) { return local_Control(pdev, KVT_FF_E3); }
int pdl_ctrl_SendsheetDefault(PDEV* pdev) { return local_Control(pdev, KVT_FF_E2); }
int pdl_ctrl_SendsheetString(PDEV* pdev) { return local_Control(pdev, KVT_FF_E1); }
int pdl_ctrl_changeSpool_forFormRegister(PDEV* pdev) { return local_Control(pdev, KVT_FF_DE); }
int pdl_ctrl_stopSpool_forFormRegister(PDEV* pdev) { return local_Control(pdev, KVT_FF_DD); }
int pdl_ctrl_changeSpool_toTmpFile(PDEV* pdev) { return local_Control(pdev, KVT_FF_D3); }
int pdl_ctrl_stopSpool_toTmpFile(PDEV* pdev) { return local_Control(pdev, KVT_FF_D2); }
int pdl_ctrl_HB_Initialize(PDEV* pdev) { return local_Control(pdev, KVT_FF_BE); }
int pdl_ctrl_HB_Finalize(PDEV* pdev) { return local_Control(pdev, KVT_FF_BD); }

// --- pages ------------------------------------------------------------------------------------------------------
int pdl_ctrl_setcolormode(PDEV* pdev, WORD mode, DWORD value) {
  if (pdev == nullptr) return -1;
  KvtPayload p;
  p.u16(mode);
  p.u32(value);
  return local_Result(kvt_putrecord(pdev, KVT_FF_E7, p));
}

int pdl_ctrl_startpage(PDEV* pdev, BYTE colorArg, BYTE binArg, BYTE paperArg, const float* width, const float* length,
                       DWORD direction) {
  if (pdev == nullptr || width == nullptr || length == nullptr) return -1;
  KvtPayload p;
  p.u8(colorArg);
  p.u8(binArg);
  p.u8(paperArg);
  p.f32(*width);
  p.f32(*length);
  p.u32(direction);
  return local_Result(kvt_putrecord(pdev, KVT_FF_ED, p));
}

int pdl_ctrl_setcoordinate(PDEV* pdev, const float matrix[6]) {
  if (pdev == nullptr || matrix == nullptr) return -1;
  FLOATOBJ* m[6] = {&pdev->cgs.coordinate.eM11, &pdev->cgs.coordinate.eM12, &pdev->cgs.coordinate.eM21,
                    &pdev->cgs.coordinate.eM22, &pdev->cgs.coordinate.eDx,  &pdev->cgs.coordinate.eDy};
  KvtPayload p;
  for (int i = 0; i < 6; ++i) {
    // The matrix is both kept in the PDEV and sent, in the same order eM11, eM12, eM21, eM22, eDx,
    // eDy, so the renderer and the reader of the stream work with the same coordinates.
    FLOATOBJ_SetFloat(m[i], matrix[i]);
    p.f32(matrix[i]);
  }
  // The storing state goes along with the matrix, so its value depends on whether this is called
  // before or after pdl_ctrl_pageStoring_start.
  p.u32(pdev->job.pageCtrl.storeFlags);
  return local_Result(kvt_putrecord(pdev, KVT_FF_EC, p));
}

int pdl_ctrl_showpage(PDEV* pdev) { return local_Control(pdev, KVT_FF_EB); }
int pdl_ctrl_endpage(PDEV* pdev) { return local_Control(pdev, KVT_FF_EA); }

namespace {
// The page-information slot of a page number, growing the store when asked.
BYTE* local_PageSlot(KvtPageStore* store, DWORD page, bool grow) {
  // Pages below the first one have no slot; the test also keeps the unsigned subtraction below
  // from wrapping.
  if (store == nullptr || page < store->firstPage) return nullptr;
  DWORD index = page - store->firstPage;
  if (index >= store->capacity) {
    // Limits the store to 65536 pages. That also keeps the sizes below small: capacity is at most
    // 131070, and times 36 this stays far inside 32 bits.
    if (!grow || index > 0xFFFF) return nullptr;
    // Growth at least doubles, so storing pages one after another does not copy the array each
    // time. From capacity 0, index 2 gives 3; then index 3 gives max(4, 6) = 6.
    DWORD capacity = std::max<DWORD>(index + 1, store->capacity * 2);
    auto* pages = static_cast<BYTE*>(NTKernel_MAlloc(capacity * KVT_PAGEINFO_BYTES));
    if (pages == nullptr) return nullptr;
    if (store->pages != nullptr) std::memcpy(pages, store->pages, store->capacity * KVT_PAGEINFO_BYTES);
    // The old array is freed only after its copy, which makes slot pointers from earlier calls
    // invalid. Callers should use a slot at once and not keep it.
    EngFreeMem(store->pages);
    store->pages = pages;
    store->capacity = capacity;
  }
  // A reader sees only slots below count, although capacity may reach further.
  if (!grow && index >= store->count) return nullptr;
  // count is one past the highest slot asked for, not a tally of writes. With firstPage 5, asking
  // for page 7 gives index 2, count 3 and byte offset 72.
  if (index >= store->count) store->count = index + 1;
  return store->pages + index * KVT_PAGEINFO_BYTES;
}
}  // namespace

int pdl_ctrl_setPaperInfo(PDEV* pdev, const DWORD info[8], DWORD value, DWORD page) {
  if (pdev == nullptr || info == nullptr) return -1;
  BYTE* slot = local_PageSlot(pdev->pageStore, page, true);
  if (slot == nullptr) return -1;
  for (int i = 0; i < 8; ++i) le_put32(slot + 4 * i, info[i]);
  // The ninth value follows the eight at offset 32, which completes the 36 bytes of
  // KVT_PAGEINFO_BYTES. pdl_ctrl_getPaperInfo must read the same layout.
  le_put32(slot + 32, value);
  return 0;
}

int pdl_ctrl_getPaperInfo(PDEV* pdev, DWORD info[8], DWORD* value, DWORD page) {
  if (pdev == nullptr || info == nullptr || value == nullptr) return -1;
  // Reading does not grow the store, and an unknown page leaves the caller's outputs untouched.
  BYTE* slot = local_PageSlot(pdev->pageStore, page, false);
  if (slot == nullptr) return -1;
  for (int i = 0; i < 8; ++i) info[i] = le_get32(slot + 4 * i);
  *value = le_get32(slot + 32);
  return 0;
}

int pdl_ctrl_pageStoring_init(PDEV* pdev, WORD page, WORD size) {
  if (pdev == nullptr || pdev->pageStore == nullptr) return -1;
  KvtPageCtrl& pc = pdev->job.pageCtrl;
  // First step of the storing cycle: storeFlags goes from 0 to SETUP here, to STORING in start,
  // back to SETUP in stop and to 0 in dispose. Start and stop may repeat for further pages before
  // dispose.
  if ((pc.flags & KVT_PC_OPENED) == 0 || pc.storeFlags != 0) return -1;
  pc.storeFlags = KVT_STORE_SETUP;
  pc.storeFirstPage = page;
  pc.storeCount = 0;
  KvtPageStore* store = pdev->pageStore;
  // Old page information has to go, since slots are counted from firstPage, which changes below;
  // kept slots would answer for the wrong pages.
  EngFreeMem(store->pages);
  store->pages = nullptr;
  store->capacity = 0;
  store->count = 0;
  store->firstPage = page;
  store->expected = size;
  KvtPayload p;
  p.u16(page);
  p.u16(size);
  return local_Result(kvt_putrecord(pdev, KVT_FF_F2, p));
}

int pdl_ctrl_pageStoring_start(PDEV* pdev, WORD page, DWORD colorMode, DWORD kind, DWORD value1, WORD value2,
                               DWORD value3) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = pdev->job.pageCtrl;
  if (pc.storeFlags != KVT_STORE_SETUP) return -1;
  // At least one kind bit must be set and no bit outside the kind mask, because kind is merged
  // into storeFlags next.
  if ((kind & KVT_STORE_KIND_BITS) == 0 || (kind & ~KVT_STORE_KIND_BITS) != 0) return -1;
  pc.storeFlags = kind | KVT_STORE_STORING;
  // A host-based page is stored with its start, show, end and coordinate as
  // blocks: the spooler side redirects and decodes it page by page.
  if (pdev->hostBased || pdev->job.jobInfo.hostBased) pc.storeFlags |= KVT_STORE_HOSTBASED_BITS;
  KvtPayload p;
  p.u16(page);
  p.u32(colorMode);
  p.u32(kind);
  p.u32(value1);
  p.u16(value2);
  p.u32(value3);
  return local_Result(kvt_putrecord(pdev, KVT_FF_F1, p));
}

int pdl_ctrl_pageStoring_stop(PDEV* pdev, WORD page) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = pdev->job.pageCtrl;
  // Stopping when no page is being stored is a success without a record or a count, so callers may
  // stop without checking first.
  if ((pc.storeFlags & KVT_STORE_STORING) != KVT_STORE_STORING) return 0;
  // Clears the bits that start added. What remains must be exactly SETUP, so the kind and
  // host-based bits have to lie within these low six bits.
  pc.storeFlags &= ~0x3Fu;
  if (pc.storeFlags != KVT_STORE_SETUP) return -1;
  ++pc.storeCount;
  KvtPayload p;
  p.u16(page);
  return local_Result(kvt_putrecord(pdev, KVT_FF_F0, p));
}

int pdl_ctrl_pageStoring_dispose(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  KvtPageCtrl& pc = pdev->job.pageCtrl;
  // Refused while a page is still being stored; stop has to come first. The store structure itself
  // survives for the next init, and only its page array is released.
  if (pc.storeFlags != KVT_STORE_SETUP) return -1;
  if (pdev->pageStore != nullptr) {
    EngFreeMem(pdev->pageStore->pages);
    pdev->pageStore->pages = nullptr;
    pdev->pageStore->capacity = 0;
    pdev->pageStore->count = 0;
  }
  pc.storeFlags = 0;
  return local_Result(local_Empty(pdev, KVT_00_EF));
}

int pdl_ctrl_output_aStoredPage_withOtherPageColor(PDEV* pdev, SHORT page, DWORD kind, const float* matrix,
                                                   SHORT otherPage, DWORD colorMode, WORD binArg) {
  if (pdev == nullptr) return -1;
  if ((pdev->job.pageCtrl.flags & KVT_PC_OPENED) == 0) return -1;
  // A page cannot be combined with itself. Negative numbers are exempt from the test, so -1 can be
  // passed as otherPage, as pdl_ctrl_flushCurrentPage_forColors does.
  if (page >= 0 && page == otherPage) return -1;
  static constexpr float kBase[6] = {1, 0, 0, 1, 0, 0};
  // A null matrix means the identity, so the record has six numbers in either case.
  const float* m = matrix ? matrix : kBase;
  KvtPayload p;
  p.i16(page);
  p.u32(kind);
  for (int i = 0; i < 6; ++i) p.f32(m[i]);
  p.i16(otherPage);
  p.u32(colorMode);
  p.u16(binArg);
  return local_Result(kvt_putrecord(pdev, KVT_00_EE, p));
}

int pdl_ctrl_flushCurrentPage_forColors(PDEV* pdev) {
  if (pdev == nullptr) return -1;
  WORD page = pdev->job.pageCtrl.physicalCount;
  // The order matters: stop brings the state back to SETUP, which dispose requires, and the page
  // is put out before its storage is given up. All three steps run even if one fails, and 0 | -1
  // leaves -1 as the joined result.
  int result = pdl_ctrl_pageStoring_stop(pdev, page);
  result |= pdl_ctrl_output_aStoredPage_withOtherPageColor(pdev, static_cast<SHORT>(page), 1, nullptr, -1,
                                                           pdev->job.jobInfo.colorMode, 0xFFFF);
  result |= pdl_ctrl_pageStoring_dispose(pdev);
  return result;
}
