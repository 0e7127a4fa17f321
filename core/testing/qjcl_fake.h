// A device description, settings store, clock, user name and command
// library held in memory, for driving the header builder record by record.
#pragma once

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/jobheader/qjcl_header.h"

namespace qjcl_fake {

// One condition of a command. Type 6 takes its value from text and ignores numbers and size. Other
// types store the low size bytes of each number, so size must not exceed 4.
struct Cond {
  BYTE compare;
  WORD id;
  WORD type;
  std::vector<long long> numbers;  // one per value (numbers are stored 4 bytes wide)
  std::u16string text;             // for type 6
  BYTE connector;
  WORD size = 4;
};

// Each optional left empty makes getCommand leave the matching has flag unset, so an absent text
// stays distinct from an empty one.
struct Command {
  WORD valueId = 0;
  std::vector<Cond> conds;
  std::optional<std::u16string> command;
  std::optional<std::u16string> argument;
  std::optional<WORD> flags;
};

// For type 6, eightBit picks which of text and text8 getValue hands out. For other types only
// number counts, cut to size bytes.
struct Setting {
  WORD type;
  DWORD size;
  long long number = 0;
  std::u16string text;
  std::string text8;  // 8-bit text settings
  bool eightBit = false;
};

// All the state behind the fake services. Tests fill it in directly, and the services both read it
// and record calls in it.
struct World {
  std::vector<Command> commands;
  // Indexes start at 1, so 0 means that no read fails.
  int failAtIndex = 0;  // a read failure at this index
  std::map<WORD, DWORD> printerInfo;
  int deviceType = 1;
  ULONGLONG caps = 0;
  std::map<WORD, Setting> settings;
  // The third field is the day of the week and the fourth the day of the month.
  SYSTEMTIME now{2011, 3, 1, 7, 9, 5, 3, 0};
  std::optional<std::u16string> user = u"alice";
  bool libraryPresent = true;
  std::u16string libraryName = u"qzmwlib.dll";
  int loads = 0;
  int frees = 0;
  std::map<std::string, std::string> libraryText;  // export -> answer; missing = refuse
  std::vector<WORD> nupCodes;
  std::string lastOwner;
  std::map<WORD, std::pair<LONG, LONG>> paperSizes;
  // storage of the conditions handed out
  std::vector<std::vector<BYTE>> condStorage;

  // The size follows from the type through the table, so type must lie in 0 to 10. Type 2 gives 2
  // bytes and type 8 gives 1.
  void setNumber(WORD id, WORD type, long long v) {
    static const DWORD widths[] = {0, 4, 2, 2, 4, 4, 0, 0, 1, 0, 4};
    settings[id] = Setting{type, widths[type], v, {}, {}, false};
  }
  // The size is in bytes and includes the terminator: three characters give (3 + 1) * 2 = 8.
  void setText(WORD id, std::u16string text) {
    settings[id] = Setting{6, static_cast<DWORD>((text.size() + 1) * 2), 0, std::move(text), {}, false};
  }
  // The reported size is the field width passed in, not the length of the text.
  void setText8(WORD id, std::string text, DWORD field) {
    Setting s{6, field, 0, {}, std::move(text), true};
    settings[id] = s;
  }
};

// The static local of an inline function is one object for the whole program, so a test and the
// services see the same world even from different source files.
inline World& world() {
  static World w;
  return w;
}

// Replacing the world also frees condStorage and the setting texts, so condition data and string
// values handed out earlier must not be used afterwards.
inline void reset() { world() = World{}; }

// Hands out command records by 1-based index. With three commands, 1 to 3 succeed and 4 reports
// not found, which ends a walk through the list.
inline int getCommand(const QjclDevice&, WORD index, QjclCommand& out) {
  World& w = world();
  // Tested before the range, so a failure can also be placed just past the last command.
  if (w.failAtIndex != 0 && index == w.failAtIndex) return 1;
  if (index == 0 || index > w.commands.size()) return QJCL_REC_NOT_FOUND;
  const Command& c = w.commands[index - 1];
  out = QjclCommand{};
  out.id = index;
  out.valueId = c.valueId;
  if (c.command) {
    out.hasCommand = true;
    out.command = *c.command;
  }
  if (c.argument) {
    out.hasArgument = true;
    out.argument = *c.argument;
  }
  if (c.flags) {
    out.hasFlags = true;
    out.flags = *c.flags;
  }
  for (const Cond& cond : c.conds) {
    std::vector<BYTE> bytes;
    WORD count = 0;
    WORD size = cond.size;
    // A string counts as one value whose size is its bytes with the terminator: two characters
    // give size 6 and count 1.
    if (cond.type == 6) {
      const auto* p = reinterpret_cast<const BYTE*>(cond.text.c_str());
      bytes.assign(p, p + (cond.text.size() + 1) * 2);
      size = static_cast<WORD>(bytes.size());
      count = 1;
    } else {
      // Numbers are packed back to back: {1, 2} at size 4 gives 8 bytes and count 2.
      for (long long n : cond.numbers) {
        std::uint32_t v = static_cast<std::uint32_t>(n);
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        bytes.insert(bytes.end(), p, p + size);
        ++count;
      }
    }
    // The item holds only a pointer, so the bytes must outlive this call. Later growth of
    // condStorage moves the inner vectors but not their heap buffers, which keeps earlier pointers
    // valid.
    w.condStorage.push_back(std::move(bytes));
    const std::vector<BYTE>& stored = w.condStorage.back();
    out.conditions.push_back(QjclCondItem{cond.compare, cond.id, cond.type, size,
                                          stored.empty() ? nullptr : stored.data(), count, cond.connector, nullptr});
  }
  return QJCL_REC_OK;
}

inline bool freeCommand(const QjclDevice&, QjclCommand&) { return true; }

// Grouped values: the value's first word is the count of numbers that follow.
inline bool expandGrouped(const QjclDevice&, const QjclCondItem& item, QjclCondItem& out, std::vector<BYTE>& storage) {
  // The two leading words, count and element type, must be present before they are read.
  if (item.data == nullptr || item.size != 4 || item.count < 2) return false;
  const auto* p = static_cast<const BYTE*>(item.data);
  std::uint32_t n;
  std::memcpy(&n, p, 4);
  std::uint32_t elementType;
  std::memcpy(&elementType, p + 4, 4);
  // The item's count includes the two leading words. Words 2, 5, 10, 20 have count 4 and n = 2, so
  // 2 + 2 fits, and the result is the numbers 10 and 20 of type 5.
  if (n + 2 > item.count) return false;
  storage.assign(p + 8, p + 8 + n * 4);
  // Copying the item first keeps its ID, comparison and connector. The new data points into
  // storage, which the caller must keep alive as long as out.
  out = item;
  out.type = static_cast<WORD>(elementType);
  out.size = 4;
  out.count = static_cast<WORD>(n);
  out.data = storage.empty() ? nullptr : storage.data();
  return true;
}

// A missing item returns 0 just as a stored 0 does, so only ok tells them apart.
inline DWORD printerInfo(const QjclDevice&, WORD item, WORD, bool* ok) {
  auto it = world().printerInfo.find(item);
  *ok = it != world().printerInfo.end();
  return *ok ? it->second : 0;
}

inline bool libraryName(const QjclDevice&, WORD kind, std::u16string& name) {
  if (kind != QJCL_LIBRARY_KIND) return false;
  name = world().libraryName;
  return true;
}

inline int deviceType(const QjclDevice&) { return world().deviceType; }
inline ULONGLONG capabilities(const QjclDevice&) { return world().caps; }

// Returns 16 for an unknown ID and leaves the outputs untouched. A string comes back as a pointer
// into the world, valid only until that setting is changed or the world is reset.
inline WORD getValue(WORD id, const void*, const void*, WORD* type, DWORD* size, DWORD_PTR* value) {
  auto it = world().settings.find(id);
  if (it == world().settings.end()) return 16;
  const Setting& s = it->second;
  *type = s.type;
  *size = s.size;
  // Numbers are cut to their width without sign extension: -1 at size 2 reads as 0xFFFF, so the
  // caller has to apply the sign.
  if (s.type == 6)
    *value = s.eightBit ? reinterpret_cast<DWORD_PTR>(s.text8.c_str()) : reinterpret_cast<DWORD_PTR>(s.text.c_str());
  else
    *value = static_cast<DWORD_PTR>(s.number) & (s.size == 1 ? 0xFF : s.size == 2 ? 0xFFFF : 0xFFFFFFFF);
  return 0;
}

// Overwrites only settings that already exist, and only as strings.
inline WORD setValue(WORD id, void*, void*, WORD type, DWORD, const void* data) {
  auto it = world().settings.find(id);
  if (it == world().settings.end() || type != 6) return 16;
  // data is the address of a string pointer, not the string itself.
  const WCHAR* text = *static_cast<const WCHAR* const*>(data);
  it->second.text = text;
  it->second.text8.clear();
  return 0;
}

inline void localTime(SYSTEMTIME* t) { *t = world().now; }

inline bool userName(std::u16string& name) {
  if (!world().user) return false;
  name = *world().user;
  return true;
}

inline bool userPaperSize(const QjclJobContext&, WORD paper, LONG* w, LONG* h) {
  auto it = world().paperSizes.find(paper);
  if (it == world().paperSizes.end()) return false;
  *w = it->second.first;
  *h = it->second.second;
  return true;
}

// wMonth must be 1 to 12, as it indexes the table.
inline bool nextDay(SYSTEMTIME* t) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = t->wYear;
  // The leap-year test adds 1 to February only: 2000 gets 29 days, 1900 gets 28. From day 28 a
  // leap year goes on to 29, another year to 1 March.
  int dim = days[t->wMonth - 1] + (t->wMonth == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0));
  if (++t->wDay > dim) {
    t->wDay = 1;
    if (++t->wMonth > 12) {
      t->wMonth = 1;
      ++t->wYear;
    }
  }
  return true;
}

// ---- in-process command library ----

inline bool answer(const char* name, char* buffer, DWORD* size) {
  auto it = world().libraryText.find(name);
  if (it == world().libraryText.end()) return false;
  std::snprintf(buffer, *size, "%s", it->second.c_str());
  return true;
}

// The code is recorded before the lookup, so refused calls show up in nupCodes too. The code is
// appended to the stored text: "X" and 4 give "X4".
inline BOOL mwNup(WORD code, char* buffer, DWORD* size, WORD*) {
  world().nupCodes.push_back(code);
  auto it = world().libraryText.find("MWGetQJCLStringOfNup");
  if (it == world().libraryText.end()) return FALSE;
  std::snprintf(buffer, *size, "%s%u", it->second.c_str(), code);
  return TRUE;
}
inline BOOL mwHost(char* buffer, DWORD* size, WORD*) { return answer("MWGetQJCLStringOfHostAddress", buffer, size); }
// Only the presence of the libraryText entry matters here; the answer is built from the arguments.
// Mode 1, owner bob, 2 and 3 give "@JOAU=1,bob,2,3".
inline BOOL mwOwnerInput(WORD mode, const char* owner, WORD pps, WORD bin, char* buffer, DWORD* size, WORD*) {
  world().lastOwner = owner;
  if (world().libraryText.count("MWGetQJCLStringOfJobOwnerFromInputA") == 0) return FALSE;
  std::snprintf(buffer, *size, "@JOAU=%u,%s,%u,%u", mode, owner, pps, bin);
  return TRUE;
}
inline BOOL mwOwnerUserHost(WORD mode, WORD pps, WORD bin, char* buffer, DWORD* size, WORD*) {
  if (world().libraryText.count("MWGetQJCLStringOfJobOwnerStringFromUserHostName") == 0) return FALSE;
  std::snprintf(buffer, *size, "@JOAU=%u,alice@host,%u,%u", mode, pps, bin);
  return TRUE;
}
inline BOOL mwHostName(DWORD, char* buffer, DWORD* size, DWORD, WORD*) {
  return answer("MWGetQJCLStringOfHostNameEx", buffer, size);
}

// Its address serves as the non-null library handle.
inline int libraryToken;

// Only successful loads are counted, so a test can compare loads with frees to see that each load
// was released.
inline void* loadLibrary(const std::u16string& name) {
  if (!world().libraryPresent || name != world().libraryName) return nullptr;
  ++world().loads;
  return &libraryToken;
}

// The caller must cast the pointer back to the exact signature of the function. A function is
// found even without a libraryText entry; the refusal then comes from the call.
inline void* getProc(void*, const char* name) {
  std::string n = name;
  if (n == "MWGetQJCLStringOfNup") return reinterpret_cast<void*>(&mwNup);
  if (n == "MWGetQJCLStringOfHostAddress") return reinterpret_cast<void*>(&mwHost);
  if (n == "MWGetQJCLStringOfJobOwnerFromInputA") return reinterpret_cast<void*>(&mwOwnerInput);
  if (n == "MWGetQJCLStringOfJobOwnerStringFromUserHostName") return reinterpret_cast<void*>(&mwOwnerUserHost);
  if (n == "MWGetQJCLStringOfHostNameEx") return reinterpret_cast<void*>(&mwHostName);
  return nullptr;
}

inline void freeLibrary(void*) { ++world().frees; }

// Filled by position, so the order must match the members of QjclServices.
inline const QjclServices kServices = {getCommand, freeCommand, expandGrouped, printerInfo, libraryName,
                                       deviceType, capabilities, getValue,    setValue,    localTime,
                                       userName,   userPaperSize, nextDay,    loadLibrary, getProc,
                                       freeLibrary};

inline QjclDevice device() { return QjclDevice{nullptr, nullptr, &kServices}; }

}  // namespace qjcl_fake
