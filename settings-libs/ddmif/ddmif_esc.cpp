// The escape back end: printers whose driver offers its settings through
// escape 4608 on a device context. The connection keeps the driver's
// settings information block and four margin words; every block or size the
// driver answers is checked before it is used, and a bad answer leaves the
// connection's copy as it was.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/spooler/spooler.h"
#include "settings-libs/ddmif/ddmif_internal.h"
#include "settings-libs/ddmif/ddmif_snapshot.h"

namespace {

// The largest block or list a driver may hand over.
constexpr DWORD kMaxPayload = 1u << 20;
constexpr DWORD kMaxName = DDMIF_NAME_BYTES;

// The operation table passes the connection as void*, so each operation that uses it casts back
// through here.
DdmEscConn* conn(void* c) { return static_cast<DdmEscConn*>(c); }

// One exchange. Receive and send need a payload of at least one byte.
int exchange(DdmEscConn* c, WORD op, WORD code, LONG argument, BYTE* payload, DWORD length, DWORD* answered = nullptr) {
  if ((op == DDMIF_OP_RECEIVE || op == DDMIF_OP_SEND) && (payload == nullptr || length == 0)) return DDMIF_ERR_ARG;
  // The limit also keeps the later casts in range: 1048576 bytes plus the head fits both the LONG
  // in the head and the int that ExtEscape takes.
  if (length > kMaxPayload) return DDMIF_ERR_ARG;
  std::vector<BYTE> message(sizeof(DdmEscHead) + length, 0);
  // The result starts as an error. The return value of ExtEscape is not looked at, so if no driver
  // fills in the head, this preset is what the caller gets.
  DdmEscHead head{DDMIF_ERR_ARG, op, code, argument, static_cast<LONG>(length)};
  std::memcpy(message.data(), &head, sizeof head);
  if (op == DDMIF_OP_SEND) std::memcpy(message.data() + sizeof head, payload, length);
  ExtEscape(c->dc, DDMIF_ESCAPE, static_cast<int>(message.size()), reinterpret_cast<LPCSTR>(message.data()), 0,
            nullptr);
  std::memcpy(&head, message.data(), sizeof head);
  if (head.result == DDMIF_OK) {
    // Copies the length that was asked for, not one the driver reports, so the caller's buffer
    // bounds the copy.
    if (op == DDMIF_OP_RECEIVE) std::memcpy(payload, message.data() + sizeof head, length);
    if (op == DDMIF_OP_SIZE) {
      // The length comes back signed. A negative value or one above kMaxPayload is refused here,
      // before a caller allocates or compares with it.
      if (head.length < 0 || static_cast<DWORD>(head.length) > kMaxPayload) return DDMIF_ERR_ARG;
      if (answered != nullptr) *answered = static_cast<DWORD>(head.length);
    }
  }
  return head.result;
}

int notice(DdmEscConn* c, WORD code, LONG argument) { return exchange(c, DDMIF_OP_NOTICE, code, argument, nullptr, 0); }
int sizeOf(DdmEscConn* c, WORD code, DWORD* size) { return exchange(c, DDMIF_OP_SIZE, code, 0, nullptr, 0, size); }
// Hands the driver the connection's whole block, including edits that so far exist only in memory.
// The margin words are not part of it.
int sendBlock(DdmEscConn* c) {
  return exchange(c, DDMIF_OP_SEND, DDMIF_CODE_SETTINGS, 0, c->settings.data(), static_cast<DWORD>(c->settings.size()));
}

// The driver's current block, taken only when whole.
int refresh(DdmEscConn* c) {
  DWORD size = 0;
  int r = sizeOf(c, DDMIF_CODE_SETTINGS, &size);
  if (r != DDMIF_OK) return r;
  // A block shorter than its head could not even give its entry count.
  if (size < sizeof(DdmInfoHead)) return DDMIF_ERR_ARG;
  std::vector<BYTE> block(size);
  r = exchange(c, DDMIF_OP_RECEIVE, DDMIF_CODE_SETTINGS, 0, block.data(), size);
  if (r != DDMIF_OK) return r;
  if (!ddmInfo_Check(block.data(), block.size())) return DDMIF_ERR_ARG;
  c->settings = std::move(block);
  return DDMIF_OK;
}

// Position of a margin ID in the connection's margins array, or -1 for other IDs. Callers test
// this first because margins live outside the settings block.
int marginIndex(WORD id) {
  for (int i = 0; i < 4; ++i)
    if (DDMIF_MARGIN_IDS[i] == id) return i;
  return -1;
}

// The first entry with the ID and type; the error the Part's rules give otherwise.
int findEntry(DdmEscConn* c, WORD id, WORD type, DdmInfoEntry* found) {
  DdmInfoHead head;
  std::memcpy(&head, c->settings.data(), sizeof head);
  int other = 0;
  // The count can be used as a bound because a block enters the connection only after
  // ddmInfo_Check, or as a snapshot of such a block.
  for (DWORD i = 0; i < head.count; ++i) {
    DdmInfoEntry e;
    std::memcpy(&e, c->settings.data() + sizeof head + 12 * std::size_t{i}, sizeof e);
    if (e.id != id) continue;
    if (e.type == type) {
      *found = e;
      return DDMIF_OK;
    }
    // Zero means no wrong type seen yet, so later entries with the same ID do not change the
    // error.
    if (other == 0)
      other = e.type == DDMIF_INFO_NUMBER   ? DDMIF_ERR_NOT_STRING
              : e.type == DDMIF_INFO_STRING ? DDMIF_ERR_STRING_ITEM
                                            : DDMIF_ERR_LOGFONT_ITEM;
  }
  return other != 0 ? other : DDMIF_ERR_NOT_FOUND;
}

// Entry offsets count from the start of the data area, which begins after the head and the table:
// with 3 entries that is 8 + 3 * 12 = 44 bytes in. The pointer goes stale when the settings vector
// is replaced, as refresh does.
BYTE* entryData(DdmEscConn* c, const DdmInfoEntry& e) {
  DdmInfoHead head;
  std::memcpy(&head, c->settings.data(), sizeof head);
  return c->settings.data() + ddmInfo_Size(head.count, 0) + e.offset;
}

// Shared by strings and fonts. A null or too small buffer yields DDMIF_ERR_BUFFER with the needed
// size in *size, so a caller can ask first and read second.
int readEntry(DdmEscConn* c, WORD id, WORD type, void* buffer, DWORD* size) {
  if (size == nullptr) return DDMIF_ERR_ARG;
  const int m = marginIndex(id);
  // A margin is a number, so the error names the type that was wrongly asked for as the margin
  // rule has it, without a search of the block.
  if (m >= 0) return type == DDMIF_INFO_STRING ? DDMIF_ERR_STRING_ITEM : DDMIF_ERR_LOGFONT_ITEM;
  DdmInfoEntry e;
  const int r = findEntry(c, id, type, &e);
  if (r != DDMIF_OK) return r;
  if (buffer == nullptr || *size < e.size) {
    *size = e.size;
    return DDMIF_ERR_BUFFER;
  }
  std::memcpy(buffer, entryData(c, e), e.size);
  *size = e.size;
  return DDMIF_OK;
}

// Changes only the connection's copy; the driver sees it when the block is next sent. The entry
// keeps its size, as the blocks's layout is fixed by its table.
int writeEntry(DdmEscConn* c, WORD id, WORD type, const void* buffer, DWORD size) {
  if (buffer == nullptr) return DDMIF_ERR_ARG;
  const int m = marginIndex(id);
  if (m >= 0) return type == DDMIF_INFO_STRING ? DDMIF_ERR_STRING_ITEM : DDMIF_ERR_LOGFONT_ITEM;
  DdmInfoEntry e;
  const int r = findEntry(c, id, type, &e);
  if (r != DDMIF_OK) return r;
  if (size > e.size) return DDMIF_ERR_TOO_LONG;
  BYTE* at = entryData(c, e);
  // Clears the whole entry first so no tail of a longer old value remains: 5 bytes written to a
  // 90-byte entry leave 85 zero bytes behind them.
  std::memset(at, 0, e.size);
  std::memcpy(at, buffer, size);
  return DDMIF_OK;
}

int getValue(void* cv, WORD id, DWORD* value) {
  DdmEscConn* c = conn(cv);
  if (value == nullptr) return DDMIF_ERR_ARG;
  if (const int m = marginIndex(id); m >= 0) {
    *value = c->margins[m];
    return DDMIF_OK;
  }
  DdmInfoEntry e;
  const int r = findEntry(c, id, DDMIF_INFO_NUMBER, &e);
  if (r != DDMIF_OK) return r;
  DWORD v = 0;
  // Reads at most 4 bytes into a zeroed value, so a 2-byte entry fills the low half and the high
  // half stays 0.
  std::memcpy(&v, entryData(c, e), e.size < 4 ? e.size : 4);
  *value = v;
  return DDMIF_OK;
}

int setValue(void* cv, WORD id, DWORD value) {
  DdmEscConn* c = conn(cv);
  if (const int m = marginIndex(id); m >= 0) {
    // Margins are words, so only the low 16 bits are kept: 65546 is stored as 10.
    c->margins[m] = static_cast<WORD>(value);
    return DDMIF_OK;
  }
  DdmInfoEntry e;
  const int r = findEntry(c, id, DDMIF_INFO_NUMBER, &e);
  if (r != DDMIF_OK) return r;
  BYTE* at = entryData(c, e);
  std::memset(at, 0, e.size);
  // A narrower entry takes the low bytes only: 0x12345 in a 2-byte entry becomes 0x2345. An entry
  // wider than 4 bytes keeps the zeros set just above.
  std::memcpy(at, &value, e.size < 4 ? e.size : 4);
  return DDMIF_OK;
}

int getString(void* c, WORD id, void* b, DWORD* s) { return readEntry(conn(c), id, DDMIF_INFO_STRING, b, s); }
int setString(void* c, WORD id, const void* b, DWORD s) { return writeEntry(conn(c), id, DDMIF_INFO_STRING, b, s); }
int getFont(void* c, WORD id, void* b, DWORD* s) { return readEntry(conn(c), id, DDMIF_INFO_LOGFONT, b, s); }
int setFont(void* c, WORD id, const void* b, DWORD s) { return writeEntry(conn(c), id, DDMIF_INFO_LOGFONT, b, s); }

// The block must reach the driver before the save notice, or the driver would be told to save
// without the latest edits. Margin words do not travel here; apply is what sends them.
int save(void* cv, bool forUser) {
  DdmEscConn* c = conn(cv);
  int r = sendBlock(c);
  if (r != DDMIF_OK) return r;
  return notice(c, DDMIF_CODE_SAVE, forUser ? 0 : 1);
}

// The size query is answered before anything is sent, so asking for the size does not touch the
// driver. A real extraction sends the block first, so the driver has the connection's edits when
// it is asked for the devmode.
int extractDevmode(void* cv, DWORD* size, void* buffer, DWORD flags, bool ex) {
  DdmEscConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  const bool narrow = ex && (flags & DDMIF_DEVMODE_NARROW) != 0;
  // The narrow form is smaller, because its text takes one byte per character instead of two.
  const DWORD outSize = narrow ? ddm_ConvertSizeDevmodeA(c->devmodeSize) : c->devmodeSize;
  if (buffer == nullptr || *size < outSize) {
    *size = outSize;
    return DDMIF_ERR_BUFFER;
  }
  int r = sendBlock(c);
  if (r != DDMIF_OK) return r;
  if (!ex) {
    r = exchange(c, DDMIF_OP_RECEIVE, DDMIF_CODE_DEVMODE, 0, static_cast<BYTE*>(buffer), c->devmodeSize);
    if (r == DDMIF_OK) *size = outSize;
    return r;
  }
  // The extended form receives into a local devmode at full width, since a buffer sized for the
  // narrow form would be too small for what the driver hands over.
  std::vector<BYTE> devmode(c->devmodeSize);
  r = exchange(c, DDMIF_OP_RECEIVE, DDMIF_CODE_DEVMODE, (flags & DDMIF_DEVMODE_DOCPROP) ? 2 : 1, devmode.data(),
               c->devmodeSize);
  if (r != DDMIF_OK) return r;
  if (narrow) {
    if (!zk_devmode_w_to_a(devmode.data(), c->devmodeSize, static_cast<BYTE*>(buffer), outSize)) return DDMIF_ERR_ARG;
  } else {
    std::memcpy(buffer, devmode.data(), c->devmodeSize);
  }
  *size = outSize;
  return DDMIF_OK;
}

// Sends the driver a wide devmode, converting a narrow one first, then takes the driver's settings
// block anew because the old one no longer describes the new devmode. Edits not yet sent are lost
// with that refresh.
int replaceDevmode(void* cv, DWORD size, const void* devmode, DWORD flags, bool ex) {
  DdmEscConn* c = conn(cv);
  if (devmode == nullptr) return DDMIF_ERR_ARG;
  std::vector<BYTE> wide(static_cast<const BYTE*>(devmode), static_cast<const BYTE*>(devmode) + size);
  if (ex && (flags & DDMIF_DEVMODE_NARROW) != 0) {
    if (c->devmodeSize < 220 || size != ddm_ConvertSizeDevmodeA(c->devmodeSize)) return DDMIF_ERR_SIZE;
    wide.assign(c->devmodeSize, 0);
    if (!zk_devmode_a_to_w(static_cast<const BYTE*>(devmode), size, wide.data(), c->devmodeSize)) return DDMIF_ERR_ARG;
  } else if (size != c->devmodeSize) {
    return DDMIF_ERR_SIZE;
  }
  const int r = exchange(c, DDMIF_OP_SEND, DDMIF_CODE_DEVMODE, ex ? 1 : 0, wide.data(),
                         static_cast<DWORD>(wide.size()));
  if (r != DDMIF_OK) return r;
  return refresh(c);
}

// The zeroed start ends the printer name, whose own zero is not copied, and leaves the device
// context field 0. Open has already limited the name's length.
DdmEscImage imageOf(DdmEscConn* c, DWORD number) {
  DdmEscImage im{};
  im.tag = DDMIF_ESCAPE_TAG;
  std::memcpy(im.printerName, c->printerName.data(), c->printerName.size());
  im.libraryVersion = DDMIF_LIBRARY_VERSION;
  im.devmodeSize = c->devmodeSize;
  im.settings = number;
  std::memcpy(im.margins, c->margins, sizeof im.margins);
  return im;
}

// The image holds only a number for the settings; the block itself stays in this connection's
// snapshots. An image is therefore of use only while the connection that made it is open.
int extractData(void* cv, DWORD* size, void* buffer) {
  DdmEscConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  if (buffer == nullptr || *size < DDMIF_ESC_IMAGE_SIZE) {
    *size = DDMIF_ESC_IMAGE_SIZE;
    return DDMIF_ERR_BUFFER;
  }
  const DWORD number = c->nextSnapshot++;
  DdmEscSnapshot snap{number, imageOf(c, number), c->settings};
  // At most 64 snapshots are kept. The 65th extraction drops the oldest, and replaceData then
  // refuses the image that belonged to it.
  if (c->snapshots.size() >= 64) c->snapshots.erase(c->snapshots.begin());
  std::memcpy(buffer, &snap.image, sizeof snap.image);
  c->snapshots.push_back(std::move(snap));
  *size = DDMIF_ESC_IMAGE_SIZE;
  return DDMIF_OK;
}

// Finds the snapshot by the number in the image and compares the two before anything is changed,
// so a refused image leaves settings and margins alone. The block comes from the snapshot, the
// margins from the image.
int replaceData(void* cv, DWORD size, const void* image) {
  DdmEscConn* c = conn(cv);
  if (size != DDMIF_ESC_IMAGE_SIZE) return DDMIF_ERR_SIZE;
  DdmEscImage im;
  std::memcpy(&im, image, sizeof im);
  if (im.tag != DDMIF_ESCAPE_TAG) return DDMIF_ERR_OTHER;
  for (const DdmEscSnapshot& snap : c->snapshots) {
    if (snap.number != im.settings) continue;
    if (!ddm_EscImageMatches(snap.image, im)) return DDMIF_ERR_OTHER;
    c->settings = snap.settings;
    std::memcpy(c->margins, im.margins, sizeof c->margins);
    return DDMIF_OK;
  }
  return DDMIF_ERR_OTHER;
}

// Shared by marking data and the font table. The driver is asked for the size on every call, and
// emptyIsNone turns a size of 0 into DDMIF_ERR_NO_MARKING, leaving *size as it was.
int receiveSized(DdmEscConn* c, WORD code, DWORD* size, void* buffer, bool emptyIsNone) {
  if (size == nullptr) return DDMIF_ERR_ARG;
  DWORD need = 0;
  int r = sizeOf(c, code, &need);
  if (r != DDMIF_OK) return r;
  if (need == 0 && emptyIsNone) return DDMIF_ERR_NO_MARKING;
  if (buffer == nullptr || *size < need) {
    *size = need;
    return DDMIF_ERR_BUFFER;
  }
  r = exchange(c, DDMIF_OP_RECEIVE, code, 0, static_cast<BYTE*>(buffer), need);
  if (r == DDMIF_OK) *size = need;
  return r;
}

int getOrb(void* c, DWORD* size, void* buffer) { return receiveSized(conn(c), DDMIF_CODE_MARKING, size, buffer, true); }
int setOrb(void* c, DWORD size, const void* data) {
  // The cast only fits the signature of exchange, which reads the payload of a send and does not
  // write it. Null data or size 0 is refused there.
  return exchange(conn(c), DDMIF_OP_SEND, DDMIF_CODE_MARKING, 0, const_cast<BYTE*>(static_cast<const BYTE*>(data)),
                  size);
}
int deleteAll(void*, DWORD) { return DDMIF_ERR_ABSENT; }
int getFontTable(void* c, DWORD* size, void* buffer) {
  return receiveSized(conn(c), DDMIF_CODE_FONT_TABLE, size, buffer, false);
}
int setFontTable(void* c, DWORD size, const void* table) {
  return exchange(conn(c), DDMIF_OP_SEND, DDMIF_CODE_FONT_TABLE, 0, const_cast<BYTE*>(static_cast<const BYTE*>(table)),
                  size);
}

// Lists the IDs in table order, one per entry, so an ID held with two types appears twice. The
// count is set before the copy, so a caller asking only for the size gets it too.
int getIdList(void* cv, DWORD kind, DWORD* size, WORD* count, WORD* ids) {
  DdmEscConn* c = conn(cv);
  if (kind != DDMIF_KIND_ALL) return DDMIF_ERR_KIND;
  if (size == nullptr) return DDMIF_ERR_ARG;
  DdmInfoHead head;
  std::memcpy(&head, c->settings.data(), sizeof head);
  std::vector<WORD> list;
  for (DWORD i = 0; i < head.count; ++i) {
    DdmInfoEntry e;
    std::memcpy(&e, c->settings.data() + sizeof head + 12 * std::size_t{i}, sizeof e);
    list.push_back(e.id);
  }
  if (count != nullptr) *count = static_cast<WORD>(list.size());
  return ddm_CopyOut(list.data(), static_cast<DWORD>(list.size() * 2), ids, size);
}

int getNameList(void* cv, DWORD kind, DWORD* size, char* names) {
  DdmEscConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  const WORD code = kind == DDMIF_KIND_STAMP ? DDMIF_CODE_STAMP_NAMES
                    : kind == DDMIF_KIND_PAPER_MARGIN ? DDMIF_CODE_MARGIN_IDS
                                                      : 0;
  if (code == 0) return DDMIF_ERR_KIND;
  // Only a null buffer together with size 0 is a size query; a null buffer with another size is an
  // error. Otherwise *size is the length asked of the driver and is left unchanged.
  if (names == nullptr && *size == 0) {
    DWORD need = 0;
    const int r = sizeOf(c, code, &need);
    if (r != DDMIF_OK) return r;
    *size = need;
    return DDMIF_ERR_BUFFER;
  }
  if (names == nullptr || *size > kMaxPayload) return DDMIF_ERR_ARG;
  return exchange(c, DDMIF_OP_RECEIVE, code, 0, reinterpret_cast<BYTE*>(names), *size);
}

// A record name with its zero, as the payload of codes 6 and 10.
bool namePayload(const char* name, std::vector<BYTE>* out) {
  if (name == nullptr) return false;
  // The bounded search stops at kMaxName, so a name with no zero in that range is refused rather
  // than read further. "M1" becomes a payload of 3 bytes.
  const std::size_t n = strnlen(name, kMaxName);
  if (n == 0 || n >= kMaxName) return false;
  out->assign(name, name + n + 1);
  return true;
}

int accessible(void* cv, DWORD kind, const char* name) {
  DdmEscConn* c = conn(cv);
  std::vector<BYTE> text;
  if (kind != DDMIF_KIND_STAMP && kind != DDMIF_KIND_PAPER_MARGIN) return DDMIF_ERR_KIND;
  if (!namePayload(name, &text)) return DDMIF_ERR_ARG;
  const DWORD length = static_cast<DWORD>(text.size());
  if (kind == DDMIF_KIND_STAMP) {
    // The edits go out first, since the refresh after the selection replaces the connection's
    // block with the driver's.
    int r = sendBlock(c);
    if (r == DDMIF_OK) r = exchange(c, DDMIF_OP_SEND, DDMIF_CODE_STAMP, DDMIF_RECORD_SELECT, text.data(), length);
    return r == DDMIF_OK ? refresh(c) : r;
  }
  int r = exchange(c, DDMIF_OP_SEND, DDMIF_CODE_MARGIN, DDMIF_RECORD_SELECT, text.data(), length);
  // The values land in a local array, so a failed selection or receive leaves the connection's
  // margins as they were.
  WORD margins[4];
  if (r == DDMIF_OK)
    r = exchange(c, DDMIF_OP_RECEIVE, DDMIF_CODE_MARGIN_VALUES, 0, reinterpret_cast<BYTE*>(margins), sizeof margins);
  if (r == DDMIF_OK) std::memcpy(c->margins, margins, sizeof margins);
  return r;
}

// Stores the current state under a name in two steps: first the values, then the store command
// that names the record. The reverse order would store what the driver held before.
int apply(void* cv, DWORD kind, const char* name) {
  DdmEscConn* c = conn(cv);
  std::vector<BYTE> text;
  if (kind != DDMIF_KIND_STAMP && kind != DDMIF_KIND_PAPER_MARGIN) return DDMIF_ERR_KIND;
  if (!namePayload(name, &text)) return DDMIF_ERR_ARG;
  const DWORD length = static_cast<DWORD>(text.size());
  if (kind == DDMIF_KIND_STAMP) {
    const int r = sendBlock(c);
    return r == DDMIF_OK ? exchange(c, DDMIF_OP_SEND, DDMIF_CODE_STAMP, DDMIF_RECORD_STORE, text.data(), length) : r;
  }
  const int r = exchange(c, DDMIF_OP_SEND, DDMIF_CODE_MARGIN_VALUES, 0, reinterpret_cast<BYTE*>(c->margins),
                         sizeof c->margins);
  return r == DDMIF_OK ? exchange(c, DDMIF_OP_SEND, DDMIF_CODE_MARGIN, DDMIF_RECORD_STORE, text.data(), length) : r;
}

int remove(void* cv, DWORD kind, const char* name) {
  DdmEscConn* c = conn(cv);
  std::vector<BYTE> text;
  if (kind != DDMIF_KIND_STAMP && kind != DDMIF_KIND_PAPER_MARGIN) return DDMIF_ERR_KIND;
  if (!namePayload(name, &text)) return DDMIF_ERR_ARG;
  return exchange(c, DDMIF_OP_SEND, kind == DDMIF_KIND_STAMP ? DDMIF_CODE_STAMP : DDMIF_CODE_MARGIN,
                  DDMIF_RECORD_DELETE, text.data(), static_cast<DWORD>(text.size()));
}

int getBlob(void* cv, DWORD* size, void* buffer) {
  DdmEscConn* c = conn(cv);
  return ddm_CopyOut(c->settings.data(), static_cast<DWORD>(c->settings.size()), buffer, size);
}

// The new block must have exactly the current size and pass the check before it overwrites the old
// one. The change stays local until the block is sent.
int setBlob(void* cv, DWORD size, const void* blob) {
  DdmEscConn* c = conn(cv);
  if (blob == nullptr || size != c->settings.size()) return DDMIF_ERR_ARG;
  if (!ddmInfo_Check(static_cast<const BYTE*>(blob), size)) return DDMIF_ERR_ARG;
  std::memcpy(c->settings.data(), blob, size);
  return DDMIF_OK;
}

}  // namespace

// The conditions run left to right and stop at the first failure: start, ready, devmode size, then
// the settings block. On success the connection has a checked block and a devmode size of at least
// a DEVMODEW, which the other operations rely on.
bool ddmEsc_Start(DdmEscConn* c, DWORD mode) {
  DWORD devmodeSize = 0;
  if (c->dc == nullptr || notice(c, DDMIF_CODE_START, mode == 0 ? 1 : 0) != DDMIF_OK ||
      notice(c, DDMIF_CODE_READY, 0) != DDMIF_OK || sizeOf(c, DDMIF_CODE_DEVMODE, &devmodeSize) != DDMIF_OK ||
      devmodeSize < sizeof(DEVMODEW) || refresh(c) != DDMIF_OK) {
    return false;
  }
  c->devmodeSize = devmodeSize;
  return true;
}

DdmEscConn* ddmEsc_Open(const char* printer, DWORD mode) {
  if (mode > 1 || std::strlen(printer) >= DDMIF_NAME_BYTES) return nullptr;
  auto* c = new DdmEscConn();
  c->printerName = printer;
  c->dc = CreateDCA(nullptr, printer, nullptr, nullptr);
  // A failed CreateDCA needs no branch of its own: Start returns false for a null device context,
  // and Close skips DeleteDC for it.
  if (!ddmEsc_Start(c, mode)) {
    ddmEsc_Close(c);
    return nullptr;
  }
  return c;
}

void ddmEsc_Close(DdmEscConn* c) {
  if (c->dc != nullptr) DeleteDC(c->dc);
  delete c;
}

// Filled by position, so the order must follow the members of DdmOps. setString and setFont have
// the same signature, and swapping them would still compile.
const DdmOps ddmEscOps = {
    save,       getValue,     setValue,     getString,  setString,   getFont,    setFont,     extractDevmode,
    replaceDevmode, extractData, replaceData, getOrb,   setOrb,      deleteAll,  getFontTable, setFontTable,
    getIdList,  getNameList,  accessible,   apply,      remove,      getBlob,    setBlob,
};
