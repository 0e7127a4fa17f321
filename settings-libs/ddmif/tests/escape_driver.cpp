// A rendering library of the other driver family for the escape back end's
// tests (zkescdrv.dll): it draws nothing, and answers escape 4608 over a
// settings information block made from its printer's settings as the core
// stores them (every public ID the devmode-access library answers, but the
// write-only ones), keeps stamps and margins of its own, and at the save
// notice stores the settings through the core, its stamps and margin sets
// under the user's stamp and paper-margin keys, one value a name.
//
// The printer data value "EscapeSwitch" (text) changes what it answers:
//   unknown   escape 4608 is not known (the result stays -10)
//   short     the settings block is cut short of what its head says
//   lying     an entry of the block points past the data
//   failsave  the save notice fails and nothing is stored
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/unicode.h"
#include "platform/system/registry.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"
#include "settings-libs/ddmif/ddmif_image.h"
#include "settings-libs/dma/dma_access.h"
#include "settings-libs/dma/dma_build.h"
#include "settings-libs/dma/dma_ids.h"

#define ESC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr DWORD kSignature = 0x43534544;  // "DESC"

// The state of one open device, made in EscEnablePDEV and deleted in EscDisablePDEV. The access
// handle h points into devmode, printerData and faxHeader, so these three vectors must keep their
// size and storage once bind has run; new contents are copied into them in place.
struct Pdev {
  DWORD signature = kSignature;
  HANDLE printer = nullptr;
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = 0;
  Finfo* finfo = nullptr;
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  std::vector<BYTE> faxHeader = std::vector<BYTE>(FAX_HEADER_BYTES, 0);
  // The fax list and the marking data come from the core's loader and are released with GlobalFree
  // in EscDisablePDEV.
  BYTE* faxList = nullptr;
  BYTE* marking = nullptr;
  DWORD markingSize = 0;
  DdmAccessHandleX64 h{};
  // A stamp is a whole settings block under its name, a margin set four WORDs. A name is either in
  // its map or in the deleted set below, not in both: storing takes it out of the set, deleting
  // moves it there.
  std::map<std::string, std::vector<BYTE>> stamps;
  std::map<std::string, std::array<WORD, 4>> margins;
  // The client's view: each entry of the last block sent or taken, so a
  // block taken back changes only what the client changed (a font and the
  // numbers that share its bytes would otherwise undo each other).
  std::map<std::pair<WORD, WORD>, std::vector<BYTE>> seen;
  std::set<std::pair<int, std::string>> deleted;  // records a save removes (0 margin, 1 stamp)
  std::array<WORD, 4> sentMargins{};      // the values a store takes
  std::array<WORD, 4> selectedMargins{};  // the values of the last selected set
  std::vector<BYTE> fontTable = {'A', 'r', 'i', 'a', 'l', 0, 'S', 'w', 'i', 's', 's', 0, 0};
  // The working copy of the marking data. Messages replace this one, and the save writes it; the
  // loaded block in marking stays as it was.
  std::vector<BYTE> orb;
};

// Every entry point that takes a device handle goes through this check, so a null handle or one
// with another signature is turned away before its fields are used.
Pdev* valid(DHPDEV d) {
  auto* p = reinterpret_cast<Pdev*>(d);
  return p != nullptr && p->signature == kSignature ? p : nullptr;
}

// The build must match the type of Pdev::h: the access library finds the handle's fields by this
// layout.
const DmaBuild& build() { return dma_BuildX64(); }

// Only three pointers are set; the rest of the handle stays zero. The buffers behind them may be
// filled before or after, as only their addresses are taken.
void bind(Pdev* p) {
  std::memset(&p->h, 0, sizeof p->h);
  p->h.devmode = p->devmode.data();
  p->h.printerData = p->printerData.data();
  p->h.faxHeader = p->faxHeader.data();
}

// Read anew for each message, so a test can change the behaviour while the device is open. A
// missing value gives an empty string, which means normal answers.
std::string escapeSwitch(Pdev* p) {
  WCHAR text[32] = {};
  DWORD type = 0, need = 0;
  // Two bytes are held back: at most 62 of the 64 are filled, and the last character stays 0 and
  // ends the loop below even if the stored text has no zero.
  if (GetPrinterDataW(p->printer, const_cast<LPWSTR>(u"EscapeSwitch"), &type, reinterpret_cast<LPBYTE>(text),
                      sizeof text - 2, &need) != ERROR_SUCCESS) {
    return {};
  }
  std::string out;
  for (const WCHAR* c = text; *c != 0; ++c) out.push_back(static_cast<char>(*c));
  return out;
}

// The user's stamp (which 1) or paper-margin (which 0) key of the printer.
HKEY userKey(Pdev* p, HANDLE printer, int which, bool create) {
  WCHAR name[MAX_PATH];
  const BOOL ok = which == 0 ? GetCurrentUserPpMgnKey(printer, p->finfo, name, MAX_PATH)
                             : GetCurrentUserStampKey(printer, p->finfo, name, MAX_PATH, 0);
  HKEY key = nullptr;
  if (!ok) return nullptr;
  // Reading opens the key without creating it, so a printer without records leaves no empty key
  // behind. The caller closes the key it gets.
  const LSTATUS r = create ? RegCreateKeyExW(HKEY_CURRENT_USER, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             nullptr)
                           : RegOpenKeyExW(HKEY_CURRENT_USER, name, 0, KEY_READ, &key);
  return r == ERROR_SUCCESS ? key : nullptr;
}

// Stamps are settings blocks, margin sets 8 bytes; values of another form
// (records of the other back end's library) are left alone.
void loadRecords(Pdev* p) {
  for (int which : {0, 1}) {
    HKEY key = userKey(p, p->printer, which, false);
    if (key == nullptr) continue;
    for (DWORD i = 0;; ++i) {
      WCHAR name[MAX_PATH];
      DWORD chars = MAX_PATH, type = 0, size = 0;
      // The first call asks for type and size alone, so values of a wrong type, empty ones and
      // those above 1 MiB are passed over before any memory is taken for them.
      LSTATUS r = RegEnumValueW(key, i, name, &chars, nullptr, &type, nullptr, &size);
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r != ERROR_SUCCESS || type != REG_BINARY || size == 0 || size > (1u << 20)) continue;
      std::vector<BYTE> data(size);
      // The first call has replaced chars with the length of the name, so the room must be set
      // again.
      chars = MAX_PATH;
      if (RegEnumValueW(key, i, name, &chars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
          size != data.size()) {
        continue;
      }
      const std::string n = u16_to_utf8(std::u16string_view(name, chars));
      // The form decides together with the key: 8 bytes under the margin key, a block that passes
      // the check under the stamp key. Anything else is dropped.
      if (which == 0 && size == 8) std::memcpy(p->margins[n].data(), data.data(), 8);
      else if (which == 1 && ddmInfo_Check(data.data(), data.size())) p->stamps[n] = std::move(data);
    }
    RegCloseKey(key);
  }
}

bool storeRecords(Pdev* p, HANDLE admin) {
  // With nothing to write or remove, the user's keys are not even created.
  if (p->margins.empty() && p->stamps.empty() && p->deleted.empty()) return true;
  HKEY margins = userKey(p, admin, 0, true), stamps = userKey(p, admin, 1, true);
  bool ok = margins != nullptr && stamps != nullptr;
  // Once ok is false the remaining values are not written, but the deletions and the closing of
  // both keys still run.
  for (const auto& [n, m] : p->margins)
    ok = ok && RegSetValueExW(margins, utf8_to_u16(n).c_str(), 0, REG_BINARY,
                              reinterpret_cast<const BYTE*>(m.data()), 8) == ERROR_SUCCESS;
  for (const auto& [n, b] : p->stamps)
    ok = ok && RegSetValueExW(stamps, utf8_to_u16(n).c_str(), 0, REG_BINARY, b.data(),
                              static_cast<DWORD>(b.size())) == ERROR_SUCCESS;
  // The result of a deletion is not counted: a record stored and deleted between two saves has no
  // value to remove.
  for (const auto& [which, n] : p->deleted)
    if (HKEY key = which == 0 ? margins : stamps) RegDeleteValueW(key, utf8_to_u16(n).c_str());
  if (margins != nullptr) RegCloseKey(margins);
  if (stamps != nullptr) RegCloseKey(stamps);
  return ok;
}

bool load(Pdev* p) {
  // The model data comes first, since the later steps all take it. After a failure the caller
  // closes it and deletes the device state.
  p->finfo = cddd_Open(p->printer);
  if (p->finfo == nullptr) return false;
  DWORD size = KVTDM_APP_SIZE;
  BOOL ok = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(p->printer, p->finfo, p->devmode.data(), &size, &ok);
  if (info == nullptr) return false;
  // The devmode has been written into the device's own buffer, so the printer information is
  // released at once.
  GlobalFree(info);
  if (!ok) return false;
  // Without stored data the defaults are filled in; loading fails only when both calls fail.
  if (!nonDev_LoadNonDevDat(p->printer, p->finfo, nullptr, NONDEV_LOCATION_PRINTER, &p->faxList,
                            p->devmode.data() + KVTDM_NONDEVDAT_OFFSET, &p->marking, &p->markingSize) &&
      !nonDev_SetDefaultData(p->printer, p->devmode.data() + KVTDM_NONDEVDAT_OFFSET)) {
    return false;
  }
  // Copied into the device's own buffer, because the access handle points there and not into the
  // loaded list.
  if (p->faxList != nullptr) std::memcpy(p->faxHeader.data(), p->faxList, FAX_HEADER_BYTES);
  if (p->marking != nullptr) p->orb.assign(p->marking, p->marking + p->markingSize);
  bind(p);
  loadRecords(p);
  return pd_GetPrinterData(p->printer, p->printerData.data(), p->finfo) == TRUE;
}

bool store(Pdev* p) {
  HANDLE admin = nullptr;
  DWORD need = 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name;
  // The first call only asks for the size; the second fills the block.
  GetPrinterW(p->printer, 2, nullptr, 0, &need);
  std::vector<BYTE> block(need);
  if (need == 0 || !GetPrinterW(p->printer, 2, block.data(), need, &need)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
  // A copy of its own, as the open call takes a writable string.
  name = info->pPrinterName;
  if (!OpenPrinterW(name.data(), &admin, &defaults)) return false;
  // The information just read goes back unchanged except for the devmode, which now points at the
  // current settings.
  info->pDevMode = reinterpret_cast<LPDEVMODEW>(p->devmode.data());
  DWORD faxBytes = 0;
  // The size is worked out from the count in the list's own header; without a list it stays 0.
  if (p->faxList != nullptr) {
    WORD count = 0;
    std::memcpy(&count, p->faxList + offsetof(FaxListHeader, count), sizeof count);
    faxBytes = static_cast<DWORD>(FaxListBytes(count));
  }
  // The parts are stored in this order and the chain stops at the first failure. Parts already
  // written stay written.
  const bool ok = SetPrinterW(admin, 2, block.data(), 0) &&
                  nonDev_SaveNonDevDat(admin, p->finfo, nullptr, NONDEV_LOCATION_PRINTER, p->faxList, faxBytes,
                                       p->devmode.data() + KVTDM_NONDEVDAT_OFFSET,
                                       p->orb.empty() ? nullptr : p->orb.data(), static_cast<DWORD>(p->orb.size())) &&
                  pd_SetPrinterData(admin, p->printerData.data(), p->finfo, TRUE) && storeRecords(p, admin);
  ClosePrinter(admin);
  return ok;
}

// The settings information block of the current settings.
std::vector<BYTE> makeBlock(Pdev* p) {
  std::vector<DdmInfoEntry> entries;
  std::vector<BYTE> data;
  // One public ID can stand in more than one range; the set lets it into the block once. It is a
  // local set, not the client's view kept in Pdev.
  std::set<WORD> seen;
  for (const DmaPublicRange& range : dmaId_Ranges()) {
    for (const DmaIdPair* pair = range.pairs; pair->dmaId != 0; ++pair) {
      const WORD id = pair->dmaId;
      DWORD limit = 0;
      // An ID is left out if either its public or its internal number is marked secure, so
      // write-only values do not get into a block or a stamp.
      if (!seen.insert(id).second || dmaId_IsSecureId(id, &limit) ||
          dmaId_IsSecureItem(dmaId_ToInternal(id), &limit)) {
        continue;
      }
      DWORD value = 0;
      // The number query doubles as a type test: 1 means a number, -2 sends the ID to the string
      // call and -7 to the font call. Other answers leave the ID out.
      const int kind = dmaAccess_GetValue(build(), &p->h, id, &value);
      BYTE buffer[600] = {};
      DWORD size = sizeof buffer;
      WORD type = 0;
      if (kind == 1) {
        std::memcpy(buffer, &value, 4);
        size = 4;
        type = DDMIF_INFO_NUMBER;
      } else if (kind == -2) {
        DWORD need = 0;
        // A query without a buffer must answer -5 and give the size. Strings that need more than
        // the 600 bytes of the buffer are skipped.
        if (dmaAccess_GetStringData(build(), &p->h, id, nullptr, &need) != -5 || need > sizeof buffer) continue;
        size = need;
        if (dmaAccess_GetStringData(build(), &p->h, id, reinterpret_cast<char*>(buffer), &size) != 1) continue;
        size = need;
        type = DDMIF_INFO_STRING;
      } else if (kind == -7) {
        size = DMA_LOGFONT_CALLER_SIZE;
        if (dmaAccess_GetLogFontData(build(), &p->h, id, buffer, &size) != 1) continue;
        type = DDMIF_INFO_LOGFONT;
      } else {
        continue;
      }
      // The offset counts from the start of the data part and is taken before the bytes are
      // appended: after two numbers the third entry gets offset 8.
      entries.push_back(DdmInfoEntry{id, type, size, static_cast<DWORD>(data.size())});
      data.insert(data.end(), buffer, buffer + size);
    }
  }
  // Head, entries, data, without gaps: with 3 entries the data starts at 8 + 3 * 12 = 44.
  std::vector<BYTE> out(ddmInfo_Size(entries.size(), data.size()));
  const DdmInfoHead head{static_cast<DWORD>(entries.size()), static_cast<DWORD>(data.size())};
  std::memcpy(out.data(), &head, sizeof head);
  if (!entries.empty()) std::memcpy(out.data() + sizeof head, entries.data(), entries.size() * sizeof(DdmInfoEntry));
  if (!data.empty()) std::memcpy(out.data() + ddmInfo_Size(entries.size(), 0), data.data(), data.size());
  return out;
}

// Each entry of a checked block as the client sees it.
void remember(Pdev* p, const BYTE* block) {
  DdmInfoHead head;
  std::memcpy(&head, block, sizeof head);
  // Offsets and sizes are used below without a test, so the block must have passed ddmInfo_Check
  // or come straight from makeBlock.
  const BYTE* data = block + ddmInfo_Size(head.count, 0);
  p->seen.clear();
  for (DWORD i = 0; i < head.count; ++i) {
    DdmInfoEntry e;
    std::memcpy(&e, block + sizeof head + 12 * std::size_t{i}, sizeof e);
    p->seen[{e.id, e.type}].assign(data + e.offset, data + e.offset + e.size);
  }
}

// Takes the settings of a block the client sent (all of a stamp's block,
// else only the entries the client changed).
LONG takeBlock(Pdev* p, const BYTE* block, std::size_t size, bool all) {
  // This check covers every offset and size read below; a block that fails it changes nothing.
  if (!ddmInfo_Check(block, size)) return -10;
  DdmInfoHead head;
  std::memcpy(&head, block, sizeof head);
  const BYTE* data = block + ddmInfo_Size(head.count, 0);
  for (DWORD i = 0; i < head.count; ++i) {
    DdmInfoEntry e;
    std::memcpy(&e, block + sizeof head + 12 * std::size_t{i}, sizeof e);
    const BYTE* at = data + e.offset;
    // An entry equal to what the client last saw is skipped. If a client changes only a font, the
    // unchanged numbers in the same block do not write their old values over it.
    if (!all) {
      auto it = p->seen.find({e.id, e.type});
      if (it != p->seen.end() && it->second.size() == e.size && std::memcmp(it->second.data(), at, e.size) == 0)
        continue;
    }
    if (e.type == DDMIF_INFO_NUMBER && e.size == 4) {
      DWORD value = 0;
      std::memcpy(&value, at, 4);
      DWORD old = 0;
      // A number is written only when the ID reads back as a number and the value differs.
      if (dmaAccess_GetValue(build(), &p->h, e.id, &old) == 1 && old != value)
        dmaAccess_SetValue(build(), &p->h, e.id, value);
    } else if (e.type == DDMIF_INFO_STRING && e.size > 0) {
      // The entry's size bounds the text in case it has no zero; the setter then gets it with its
      // zero counted.
      std::string text(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), e.size));
      dmaAccess_SetStringData(build(), &p->h, e.id, text.c_str(), static_cast<DWORD>(text.size() + 1));
    } else if (e.type == DDMIF_INFO_LOGFONT && e.size == DMA_LOGFONT_CALLER_SIZE) {
      dmaAccess_SetLogFontData(build(), &p->h, e.id, at, e.size);
    }
  }
  // What was sent is now what the client knows. A stamp's block is not remembered, as the client
  // has not seen it.
  if (!all) remember(p, block);
  return 1;
}

// Each name with its zero, then a closing zero. An empty list comes out as two zero bytes.
std::vector<BYTE> nameList(const std::vector<std::string>& names) {
  std::vector<BYTE> out;
  for (const std::string& n : names) {
    out.insert(out.end(), n.begin(), n.end());
    out.push_back(0);
  }
  out.push_back(0);
  if (names.empty()) out.push_back(0);
  return out;
}

// One message: its answer in the message itself.
void answer(Pdev* p, BYTE* message, ULONG size) {
  DdmEscHead head;
  std::memcpy(&head, message, sizeof head);
  // A negative length, or one that runs past the message, leaves the message untouched, so the
  // client finds its own result value there.
  if (head.length < 0 || sizeof head + static_cast<std::size_t>(head.length) > size) return;
  const std::string sw = escapeSwitch(p);
  BYTE* payload = message + sizeof head;
  const std::size_t length = static_cast<std::size_t>(head.length);
  std::vector<BYTE> out;
  bool haveOut = false;
  LONG result = 1;
  switch (head.code) {
    case DDMIF_CODE_START:
    case DDMIF_CODE_READY:
      break;
    case DDMIF_CODE_SAVE:
      // With "failsave" the left side is already true, so store is not called and nothing reaches
      // the spooler or the registry.
      result = sw == "failsave" || !store(p) ? -10 : 1;
      break;
    case DDMIF_CODE_SETTINGS:
      if (head.operation == DDMIF_OP_SEND) {
        result = takeBlock(p, payload, length, false);
      } else {
        out = makeBlock(p);
        // Remembered only when the block really goes out, not for a size query, and before the
        // switches below damage it: remember would follow the false offset out of the block.
        if (head.operation == DDMIF_OP_RECEIVE) remember(p, out.data());
        if (sw == "lying" && out.size() > 8 + 12) {
          const DWORD offset = 0x7FFFFFF0;
          // The first 8 skips the head, the second the ID, type and size of the first entry, which
          // puts the write on its offset field.
          std::memcpy(out.data() + 8 + 8, &offset, 4);
        }
        if (sw == "short") out.resize(out.size() - 3);
        haveOut = true;
      }
      break;
    case DDMIF_CODE_DEVMODE:
      if (head.operation == DDMIF_OP_SEND) {
        // Only the first KVTDM_APP_SIZE bytes are exchanged. They are copied in place, so the
        // access handle keeps pointing at the right buffer.
        if (length != KVTDM_APP_SIZE) result = -8;
        else std::memcpy(p->devmode.data(), payload, KVTDM_APP_SIZE);
      } else {
        out.assign(p->devmode.begin(), p->devmode.begin() + KVTDM_APP_SIZE);
        haveOut = true;
      }
      break;
    case DDMIF_CODE_FONT_TABLE:
      if (head.operation == DDMIF_OP_SEND) p->fontTable.assign(payload, payload + length);
      else out = p->fontTable, haveOut = true;
      break;
    case DDMIF_CODE_MARKING:
      if (head.operation == DDMIF_OP_SEND) p->orb.assign(payload, payload + length);
      else out = p->orb, haveOut = true;
      break;
    case DDMIF_CODE_STAMP_NAMES:
    case DDMIF_CODE_MARGIN_IDS: {
      std::vector<std::string> names;
      if (head.code == DDMIF_CODE_STAMP_NAMES)
        for (const auto& [n, b] : p->stamps) names.push_back(n);
      else
        for (const auto& [n, m] : p->margins) names.push_back(n);
      out = nameList(names);
      haveOut = true;
      break;
    }
    case DDMIF_CODE_STAMP:
    case DDMIF_CODE_MARGIN: {
      // The name must end inside the payload; otherwise building the string below would read past
      // it.
      if (length == 0 || payload[length - 1] != 0) {
        result = -10;
        break;
      }
      const std::string name(reinterpret_cast<const char*>(payload));
      const bool stamp = head.code == DDMIF_CODE_STAMP;
      // A stamp keeps all current settings, a margin set the four values sent last. The client
      // therefore sends DDMIF_CODE_MARGIN_VALUES before it stores a set.
      if (head.argument == DDMIF_RECORD_STORE) {
        if (stamp) p->stamps[name] = makeBlock(p);
        else p->margins[name] = p->sentMargins;
        p->deleted.erase({stamp ? 1 : 0, name});
      } else if (head.argument == DDMIF_RECORD_DELETE) {
        // An unknown name gives -22 here for both kinds, while selecting an unknown margin set
        // gives -21.
        result = (stamp ? p->stamps.erase(name) : p->margins.erase(name)) != 0 ? 1 : -22;
        if (result == 1) p->deleted.insert({stamp ? 1 : 0, name});
      } else if (head.argument == DDMIF_RECORD_SELECT) {
        if (stamp) {
          auto it = p->stamps.find(name);
          // Every entry of the stamp is applied, whatever the client last saw.
          result = it == p->stamps.end() ? -22 : takeBlock(p, it->second.data(), it->second.size(), true);
        } else {
          auto it = p->margins.find(name);
          result = it == p->margins.end() ? -21 : 1;
          if (result == 1) p->selectedMargins = it->second;
        }
      } else {
        result = -10;
      }
      break;
    }
    case DDMIF_CODE_MARGIN_VALUES:
      if (head.operation == DDMIF_OP_SEND) {
        if (length != 8) result = -10;
        else std::memcpy(p->sentMargins.data(), payload, 8);
      } else {
        // These are the values of the selected set, not the ones sent, so a set must be selected
        // before its values are fetched. Until then they are four zeros.
        const auto& m = p->selectedMargins;
        out.assign(reinterpret_cast<const BYTE*>(m.data()), reinterpret_cast<const BYTE*>(m.data()) + 8);
        haveOut = true;
      }
      break;
    default:
      result = -12;
  }
  if (haveOut && result == 1) {
    // A size query reports the length in the head and leaves the payload alone. A receive with too
    // little room gets -5, except under "short", where as much as fits is copied.
    if (head.operation == DDMIF_OP_SIZE) {
      head.length = static_cast<LONG>(out.size());
    } else if (head.operation == DDMIF_OP_RECEIVE) {
      if (length < out.size() && sw != "short") result = -5;
      else std::memcpy(payload, out.data(), std::min(length, out.size()));
    }
  }
  head.result = result;
  std::memcpy(message, &head, sizeof head);
}

ULONG EscDrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG, PVOID) {
  Pdev* p = pso != nullptr ? valid(pso->dhpdev) : nullptr;
  // Returning 0 leaves the message as it came. From here on the escape itself answers 1, and a
  // failure of the request shows only in the result field of the head.
  if (p == nullptr || iEsc != DDMIF_ESCAPE || pvIn == nullptr || cjIn < sizeof(DdmEscHead)) return 0;
  if (escapeSwitch(p) == "unknown") return 0;
  answer(p, static_cast<BYTE*>(pvIn), cjIn);
  return 1;
}

DHPDEV EscEnablePDEV(DEVMODEW*, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, GDIINFO* pGdiInfo,
                     ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver) {
  if (!pGdiInfo || !pdi || !hdev || !hDriver) return nullptr;
  auto* p = new Pdev;
  p->printer = hDriver;
  p->hdev = hdev;
  // On failure no handle is given out, so EscDisablePDEV will not run for this state; it is taken
  // down here.
  if (!load(p)) {
    if (p->finfo != nullptr) cddd_Close(p->finfo);
    delete p;
    return nullptr;
  }
  GDIINFO gi{};
  gi.ulVersion = 0x400;
  gi.ulTechnology = 2;
  gi.ulHorzSize = 210;
  gi.ulVertSize = 297;
  // The page in dots at 600 dpi: 210 mm / 25.4 * 600 is about 4960. EscEnableSurface makes its
  // surface with the same two numbers.
  gi.ulHorzRes = 4960;
  gi.ulVertRes = 7014;
  gi.cBitsPixel = 24;
  gi.cPlanes = 1;
  gi.ulLogPixelsX = gi.ulLogPixelsY = 600;
  gi.ulAspectX = gi.ulAspectY = 600;
  gi.szlPhysSize = {4960, 7014};
  // The engine says how much room it has, so no more than that is copied; the same holds for the
  // device information below.
  std::memcpy(pGdiInfo, &gi, std::min<std::size_t>(cjCaps, sizeof gi));
  DEVINFO di{};
  di.iDitherFormat = BMF_24BPP;
  p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  di.hpalDefault = p->palette;
  std::memcpy(pdi, &di, std::min<std::size_t>(cjDevInfo, sizeof di));
  for (ULONG i = 0; phsurfPatterns && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return reinterpret_cast<DHPDEV>(p);
}

void EscCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  // The engine's final handle replaces the one from the enable call; EscEnableSurface needs it to
  // tie the surface to the device.
  if (Pdev* p = valid(dhpdev)) p->hdev = hdev;
}

// Releases what load and the enable call acquired. The printer handle came from the engine and is
// not closed here.
void EscDisablePDEV(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return;
  EngDeletePalette(p->palette);
  if (p->faxList != nullptr) GlobalFree(p->faxList);
  if (p->marking != nullptr) GlobalFree(p->marking);
  if (p->finfo != nullptr) cddd_Close(p->finfo);
  delete p;
}

HSURF EscEnableSurface(DHPDEV dhpdev) {
  Pdev* p = valid(dhpdev);
  if (!p) return nullptr;
  p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), SIZEL{4960, 7014}, BMF_24BPP);
  if (!p->surface) return nullptr;
  // The surface must belong to the device before it is returned. If that fails it is deleted, and
  // the field is cleared so that no stale handle stays. The flags are 0: no drawing call is
  // hooked.
  if (!EngAssociateSurface(p->surface, p->hdev, 0)) {
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
  }
  return p->surface;
}

void EscDisableSurface(DHPDEV dhpdev) {
  // Only the surface goes; the settings live on until the device itself is disabled.
  Pdev* p = valid(dhpdev);
  if (!p) return;
  EngDeleteSurface(p->surface);
  p->surface = nullptr;
}

template <typename F>
DRVFN entry(ULONG index, F f) {
  return {index, reinterpret_cast<PFN>(f)};
}

// The engine gets a pointer to this table and not a copy, so it has static storage. The engine
// finds functions by index, so the order of rows is free.
DRVFN g_table[] = {
    entry(INDEX_DrvEnablePDEV, EscEnablePDEV),       entry(INDEX_DrvCompletePDEV, EscCompletePDEV),
    entry(INDEX_DrvDisablePDEV, EscDisablePDEV),     entry(INDEX_DrvEnableSurface, EscEnableSurface),
    entry(INDEX_DrvDisableSurface, EscDisableSurface), entry(INDEX_DrvEscape, EscDrvEscape),
};

}  // namespace

ESC_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // An engine older than the interface version given below is refused before anything is written
  // to the caller's structure.
  if (iEngineVersion < DDI_DRIVER_VERSION_NT5 || cj < 12 || !pded) return FALSE;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  pded->c = sizeof g_table / sizeof g_table[0];
  pded->pdrvfn = g_table;
  return TRUE;
}
