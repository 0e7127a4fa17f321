// constraint-check: the constraint rules of a device description as the
// property sheets meet them.
//
//   constraint-check MODEL.DDD [ID=VALUE ...]   each setting changed in turn
//   constraint-check --lint MODEL.DDD           the faults of the constraint records
//
// MODEL.DDD is a built device description; the files beside it (its companion)
// are installed with it into a temporary system root, as a printer's driver
// files. Settings start from the model's defaults. IDs and numbers are decimal
// or 0x-hexadecimal; a text setting takes "VALUE" in quotes or as it stands.
//
// For each change the tool prints the engine's action and what it means, every
// rule that raised it (its category, number and text), and, when the sheets
// would accept the change (at once, or after OK in a warning), the settings
// written: the value itself, then the solutions of the fired rules, a
// warning's solution never undoing the user's own change.
//
// --lint prints one line per finding, with the record it is in, and exits 1
// when there is any: records the engine refuses (unknown settings, value
// types, short values, operators not valid for the type, undefined paper and
// tray kinds or action codes), values outside their setting's choices,
// references to missing records, rules that can never fire (referenced by no
// option, or whose trigger names another setting or another value than the
// option item that references it), and solutions that set off each other's
// rules without end.
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/constraint/cnst_engine.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"

namespace {

namespace fs = std::filesystem;

// Indexed by the engine's action code, so the order of the entries is fixed. Change tests that the
// code is below 16 before it looks here.
constexpr const char* kActionMeaning[16] = {
    "no constraint",
    "dimmed: the value cannot be chosen",
    "prohibited: the change is refused with a message",
    "warning with OK and Cancel",
    "accepted silently",
    "margin confirmation with OK and Cancel",
    "hidden and disabled",
    "not available: a message, nothing changes",
    "warning with OK and Cancel on a button function",
    "accepted; a message lists what changed",
    "mixed-size staple conflict",
    "mixed-size staple conflict",
    "mixed-size punch conflict",
    "mixed-size punch conflict",
    "refused without a message",
    "dimmed",
};

// Keeps ASCII and turns every other 16-bit unit into a question mark, so a character stored as a
// surrogate pair prints as two. A null pointer gives an empty string.
std::string Narrow(const WCHAR* text) {
  std::string out;
  for (const WCHAR* p = text; p != nullptr && *p != 0; ++p) out.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
  return out;
}

bool ParseNumber(const std::string& text, long long* out) {
  // strtoll would turn an empty text into 0 with the end pointer on the terminator, which looks
  // like a valid zero, so it is refused first.
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  // The whole text must be used up: "12x" stops at the x and is refused, with *out left as it was.
  if (end == nullptr || *end != 0) return false;
  *out = v;
  return true;
}

// A printer of the model in a temporary system root.
struct Session {
  // Empty unless the directory was really created; the destructor deletes whatever this names.
  std::string root;
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  // open fills this and printerData with the model's defaults. Change then writes into them, so
  // each ID=VALUE on the command line meets the settings left by the ones before it.
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);

  // Installs the model as a driver, adds a printer that uses it and loads its defaults. A false
  // return may leave some of these steps done; the destructor releases whatever was reached.
  bool open(const char* dddPath) {
    std::error_code ec;
    const fs::path source = fs::absolute(dddPath, ec);
    if (ec || !fs::is_regular_file(source, ec)) {
      std::fprintf(stderr, "constraint-check: no file %s\n", dddPath);
      return false;
    }
    root = (fs::temp_directory_path(ec) / "constraint-check-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) {
      // Without this the destructor would try to delete the unexpanded template path.
      root.clear();
      return false;
    }
    // The variable has to name the new directory before the driver directory is asked for below,
    // because the model's files are copied to wherever that path leads.
    setenv("ZEKOR_SYSROOT", root.c_str(), 1);
    zk_platform_reset();
    const std::u16string driverDir = zk_driver_directory();
    std::string hostDir;
    // create_directories returns false for a directory that already exists, so its result is
    // dropped by the comma and the error code alone decides.
    if (!zk_path_to_host(driverDir, &hostDir) || (fs::create_directories(hostDir, ec), ec)) return false;
    // Every regular file beside the model is copied, not just its companion. Subdirectories are
    // skipped.
    for (const auto& entry : fs::directory_iterator(source.parent_path(), ec)) {
      if (!entry.is_regular_file()) continue;
      fs::copy_file(entry.path(), fs::path(hostDir) / entry.path().filename(), fs::copy_options::overwrite_existing,
                    ec);
      if (ec) return false;
    }
    // The spooler structures take pointers to writable text, so the strings are local variables
    // that stay alive through the calls below.
    std::u16string driverName = u"ZEKOR Constraint Check", environment = ZK_SPL_ENVIRONMENT;
    std::u16string dataFile = driverDir + u"\\" + u16(source.filename().string());
    std::u16string driverPath = driverDir + u"\\qrvtwjhk.dll", configPath = driverDir + u"\\qrvtwjhu.dll";
    DRIVER_INFO_2W di{ZK_SPL_DRIVER_VERSION, driverName.data(), environment.data(), driverPath.data(),
                      dataFile.data(), configPath.data()};
    if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di))) return false;
    std::u16string name = u"ZEKOR Constraint Check", port = u"FILE:";
    PRINTER_INFO_2W pi{};
    pi.pPrinterName = name.data();
    pi.pPortName = port.data();
    pi.pDriverName = driverName.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    if (added == nullptr) return false;
    // The handle from adding the printer is not kept; the session holds the one opened by name,
    // and that is the one the destructor closes.
    ClosePrinter(added);
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
    finfo = cddd_Open(printer);
    if (finfo == nullptr) {
      std::fprintf(stderr, "constraint-check: cannot open %s\n", dddPath);
      return false;
    }
    // Needs the opened model, so this comes last. From here on the session is ready for Change and
    // Lint.
    cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), name.c_str());
    return true;
  }
  // Releases in the reverse order of open: the model data was opened through the printer handle,
  // so it is closed first, and the directory goes last. Each step has its own test because open
  // may have stopped anywhere.
  ~Session() {
    if (finfo != nullptr) cddd_Close(finfo);
    if (printer != nullptr) ClosePrinter(printer);
    if (!root.empty()) {
      zk_platform_reset();
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  }
  // The context borrows pointers into this session. What the engine writes through it lands in
  // devmode and printerData, and it stays usable only while those vectors are not resized.
  CnstContext ctx() { return CnstContext{finfo, devmode.data(), printerData.data()}; }
};

// Reads a setting back and prints it by its stored type: 6 is a pointer to text, 2 is signed
// 16-bit, 4 and 10 are signed 32-bit, the rest print unsigned. A raw 0xFFFF is therefore -1 as
// type 2 but 65535 as an unsigned type.
std::string ValueText(Session& s, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, s.devmode.data(), s.printerData.data(), &type, &size, &v) != 0) return "(unreadable)";
  if (type == 6) return "\"" + Narrow(reinterpret_cast<const WCHAR*>(v)) + "\"";
  char buf[32];
  if (type == 2) {
    std::snprintf(buf, sizeof buf, "%d", static_cast<SHORT>(v));
  } else if (type == 4 || type == 10) {
    std::snprintf(buf, sizeof buf, "%d", static_cast<LONG>(static_cast<DWORD>(v)));
  } else {
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(v));
  }
  return buf;
}

// Reads the rule again from its category and number, since the check result lists numbers only.
// The text is copied before the record is freed. A refused record gives a placeholder, so the
// listing goes on.
std::string RuleText(Session& s, WORD category, WORD number) {
  const CnstContext ctx = s.ctx();
  DddConstraint* rule = nullptr;
  if (cnst_ReadRule(&ctx, category, number, &rule) != CNST_OK) return "(refused record)";
  std::string text = Narrow(rule->text.text);
  cnst_FreeRule(&rule);
  return text;
}

// One change as the property sheets make it.
int Change(Session& s, const std::string& arg) {
  // Splits at the first equals sign, so a text value may contain more of them. The function
  // returns 2 for an argument it cannot use, 1 when the engine's check fails, and 0 otherwise,
  // also when the change is refused by a rule.
  const std::size_t eq = arg.find('=');
  long long id = 0;
  if (eq == std::string::npos || !ParseNumber(arg.substr(0, eq), &id) || id <= 0 || id > 0xFFFF) {
    std::fprintf(stderr, "constraint-check: ID=VALUE expected, not %s\n", arg.c_str());
    return 2;
  }
  const WORD ddmId = static_cast<WORD>(id);
  WORD type = 0, exposed = 0;
  if (dma_GetInfo(ddmId, &type, &exposed, nullptr, nullptr, s.devmode.data(), s.printerData.data(), nullptr,
                  nullptr, nullptr) != 0) {
    std::fprintf(stderr, "constraint-check: 0x%04X is no setting\n", ddmId);
    return 2;
  }
  // A nonzero exposed type replaces the stored one, because the value is parsed, checked and
  // written in that type.
  if (exposed != 0) type = exposed;
  std::string valueText = arg.substr(eq + 1);
  std::u16string text;
  const WCHAR* textPointer = nullptr;
  DWORD_PTR number = 0;
  // The engine gets the address of the value. For a number that is the number itself, for a text
  // it is the address of a pointer to the characters, so text and textPointer must outlive both
  // the check and the write below.
  const void* value = &number;
  if (type == 6) {
    // The length test matters for a single quote mark, which is both first and last character: it
    // is kept as the value instead of being stripped to nothing.
    if (valueText.size() >= 2 && valueText.front() == '"' && valueText.back() == '"')
      valueText = valueText.substr(1, valueText.size() - 2);
    text = u16(valueText);
    textPointer = text.c_str();
    value = &textPointer;
  } else {
    long long v = 0;
    if (!ParseNumber(valueText, &v)) {
      std::fprintf(stderr, "constraint-check: %s is no number\n", valueText.c_str());
      return 2;
    }
    // Cut to 32 bits before widening, so -1 becomes 0xFFFFFFFF and is not sign-extended into the
    // upper half of a 64-bit DWORD_PTR.
    number = static_cast<DWORD_PTR>(static_cast<DWORD>(v));
  }
  ConstData* data = const_AllocConstData();
  WORD* involved = nullptr;
  // The proposed value is passed beside the current settings; the tool itself writes it further
  // down, once the action is known to allow that.
  const WORD rc = const_UpdateConstDataX(CNST_MODE_CHECK, s.printer, s.finfo, s.devmode.data(), s.printerData.data(),
                                         nullptr, ddmId, type, value, data, &involved, 0);
  std::printf("0x%04X=%s\n", ddmId, type == 6 ? ("\"" + valueText + "\"").c_str() : valueText.c_str());
  if (rc != CNST_OK) {
    std::printf("  the check failed (%u)\n", rc);
    const_FreeConstData(data);
    return 1;
  }
  std::printf("  action %u: %s\n", data->action, data->action < 16 ? kActionMeaning[data->action] : "unknown");
  for (WORD i = 0; i < data->cat7Count; ++i)
    std::printf("  rule 7/%u: %s\n", data->cat7List[i], RuleText(s, 7, data->cat7List[i]).c_str());
  for (WORD i = 0; i < data->cat8Count; ++i)
    std::printf("  rule 8/%u: %s\n", data->cat8List[i], RuleText(s, 8, data->cat8List[i]).c_str());
  if (involved != nullptr) {
    std::printf("  involved:");
    // The list ends with a zero word and has no count. It belongs to the caller, hence the
    // GlobalFree.
    for (const WORD* p = involved; *p != 0; ++p) std::printf(" 0x%04X", *p);
    std::printf("\n");
    GlobalFree(involved);
  }
  const WORD a = data->action;
  // 0, 4 and 9 go through at once; 3, 5 and 8 are taken as answered with OK. Any other code,
  // including one above 15, counts as refused.
  const bool accepted = a == 0 || a == 3 || a == 4 || a == 5 || a == 8 || a == 9;
  if (!accepted) {
    std::printf("  not written\n");
  } else {
    const CnstContext ctx = s.ctx();
    CnstChangedList changed;
    const CnstSetting setting{ddmId, type, value};
    if (cnstUtil_SetDevmodeValue(&ctx, &setting) != CNST_OK) {
      std::printf("  the value cannot be written\n");
    } else {
      // The user's setting goes on the list before the solutions run. It is thus printed first,
      // and the engine receives it as already changed when it applies the solutions.
      changed.add(ddmId);
      // Action 0 means no rule was raised, so there is nothing to apply. After a failure the list
      // is still printed, showing what did get written.
      if (a != 0 && cnst_ApplyFiredSolutions(&ctx, data, &changed.words, &changed.count) == CNST_FAIL)
        std::printf("  a solution cannot be written\n");
      std::printf("  written:");
      // Values are read back from the settings, not repeated from the argument, so the line shows
      // what was stored.
      for (WORD i = 0; i < changed.count; ++i)
        std::printf(" 0x%04X=%s", changed.words[i], ValueText(s, changed.words[i]).c_str());
      std::printf("\n");
    }
  }
  const_FreeConstData(data);
  return 0;
}

// ---- Lint ---------------------------------------------------------------------------

const char* FaultText(CnstRecordFault f) {
  switch (f) {
    case CnstRecordFault::UnknownValueType: return "a value of an unknown type";
    case CnstRecordFault::ShortValue: return "a value shorter than its type, or missing";
    case CnstRecordFault::BadOperator: return "an operator not valid for its value type";
    case CnstRecordFault::BadKind: return "an undefined paper and tray test kind";
    case CnstRecordFault::BadAction: return "an action code above 15";
    case CnstRecordFault::UnknownSetting: return "an unknown setting";
    default: return "sound";
  }
}

// One signed number names any part of a rule: 0 is the trigger, 2 is condition 2 and -2 is
// solution 2. The engine's record check and checkChoices both use this numbering.
std::string PartText(int part) {
  if (part == 0) return "trigger";
  if (part > 0) return "condition " + std::to_string(part);
  return "solution " + std::to_string(-part);
}

// Who references a rule: the setting and, for an option item, its value.
struct Reference {
  WORD setting;
  // False for a rule named by the option as a whole, which then applies to whichever value is
  // chosen; true for one named by a single option item.
  bool hasValue;
  // The data it points to belongs to the item record held in Lint::keep, so it may be read only
  // until run frees those records.
  DddValue value;
};

// Finds faults by joining two views of the model: which options and items name which rules, and
// what each rule tests and writes. The references have to be collected first, as the reach and
// cycle checks look rules up there. An object is good for one run, since run frees the items that
// the references point into.
struct Lint {
  explicit Lint(Session& session) : s(session) {}
  Session& s;
  int findings = 0;
  std::map<std::pair<WORD, WORD>, std::vector<Reference>> refs;  // (category, rule) -> referencing items
  // Set for each rule that could be read, even one the engine refuses, so a refused rule is not
  // also reported as missing.
  std::map<std::pair<WORD, WORD>, bool> exists;
  std::vector<void*> keep;  // option items kept for their values

  void report(WORD category, WORD number, const std::string& what) {
    ++findings;
    std::printf("rule %u/%u: %s\n", category, number, what.c_str());
  }
  void reportItem(const std::string& what) {
    ++findings;
    std::printf("%s\n", what.c_str());
  }

  // Every option of categories 3 and 4 and its items: the rules they name.
  void collectReferences() {
    // Categories 3 and 4 hold the options, and rules live in 7 and 8. An option names them in
    // listB (7) and listC (8), an option item in listE (7) and listF (8). Records and items are
    // counted from 1, list entries from 0.
    DddFile* main = s.finfo->main;
    for (WORD category : {WORD{3}, WORD{4}}) {
      const WORD n = ddd_GetNumOfData(main, category);
      for (WORD i = 1; i <= n; ++i) {
        void* rec = nullptr;
        if (ddd_GetDataByIndexX(DDD_READ_ALL, main, s.finfo->companion, category, i, &rec) != DDD_OK) continue;
        auto* opt = static_cast<DddOption*>(rec);
        const WORD setting = opt->hdr.id;
        // These references come from the option itself and carry no value, so checkReach accepts
        // them on the setting alone and checkCycles passes them over.
        for (WORD k = 0; k < opt->listB.count; ++k) refs[{7, opt->listB.items[k].value}].push_back({setting, false, {}});
        for (WORD k = 0; k < opt->listC.count; ++k) refs[{8, opt->listC.items[k].value}].push_back({setting, false, {}});
        for (WORD k = 1; k <= opt->items.count; ++k) {
          void* item = nullptr;
          WORD itemCategory = 0;
          if (ddd_GetItemDataByIndexX(DDD_READ_ALL, FALSE, main, s.finfo->companion, opt, k, &itemCategory, &item) !=
              DDD_OK)
            continue;
          auto* it = static_cast<DddOptionItem*>(item);
          for (WORD r = 0; r < it->listE.count; ++r) refs[{7, it->listE.items[r].value}].push_back({setting, true, it->value});
          for (WORD r = 0; r < it->listF.count; ++r) refs[{8, it->listF.items[r].value}].push_back({setting, true, it->value});
          // Not freed here, because the references just added point into the item's value data.
          // The option record can go at once: only its id and the rule numbers were copied.
          keep.push_back(item);
        }
        ddd_Free(&rec, category);
      }
    }
  }

  // Tells whether entry i of a value list is one of the setting's choices. Whatever cannot be
  // judged passes: a setting without an option or items, a text, or a value without data. Only a
  // failed lookup among existing choices returns false.
  bool valueAmongChoices(WORD setting, const DddValue& v, WORD i) {
    // Settings without an option of their own have no choices to hold to.
    CnstItemData option;
    const CnstContext ctx = s.ctx();
    // With no value given the lookup is for the option itself; the second lookup below passes the
    // bytes and asks for the item that has them.
    if (cnst_GetItemData(&ctx, setting, nullptr, &option) != DDD_OK) return true;
    const bool hasChoices = (option.category == 3 || option.category == 4) && option.items != nullptr &&
                            option.items->count > 0;
    cnst_FreeItemData(&option);
    if (!hasChoices) return true;
    BYTE bytes[4] = {};
    if (v.type == 6 || v.data == nullptr || v.size == 0) return true;
    // v.size is the size of one entry, so entry 1 of a 2-byte list starts at byte 2. At most four
    // bytes are taken, and shorter ones stay zero-padded.
    std::memcpy(bytes, static_cast<const BYTE*>(v.data) + static_cast<std::size_t>(i) * v.size, v.size < 4 ? v.size : 4);
    WORD w16 = 0;
    std::memcpy(&w16, bytes, 2);
    // These two 16-bit patterns pass without being looked up, whatever choices the setting has.
    if ((v.type == 2 || v.type == 3) && (w16 == 0x8000 || w16 == 0x8001)) return true;
    CnstItemData item;
    const bool found = cnst_GetItemData(&ctx, setting, bytes, &item) == DDD_OK;
    cnst_FreeItemData(&item);
    return found;
  }

  // Reports each entry that is not a choice, with entries counted from 1 in the message.
  // Conditions with operator 9 and settings from 0x9000 up are not held to choices at all.
  void checkChoices(WORD category, WORD number, const DddCondition& c, int part) {
    if (c.compare == 9 || c.setting >= 0x9000) return;
    for (WORD i = 0; i < c.value.count; ++i) {
      if (!valueAmongChoices(c.setting, c.value, i)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s: value %u of 0x%04X is not one of its choices", PartText(part).c_str(),
                      i + 1, c.setting);
        report(category, number, buf);
      }
    }
  }

  // What a rule's solutions write, as (setting, 16-bit value) pairs.
  std::vector<std::pair<WORD, DWORD>> writes(const DddConstraint* rule) {
    std::vector<std::pair<WORD, DWORD>> out;
    const CnstContext ctx = s.ctx();
    for (WORD i = 0; i < rule->solutions.count; ++i) {
      DWORD_PTR v = 0;
      // The type test stands first so that texts are not converted; checkCycles compares plain
      // numbers. A solution that cannot be converted is left out and adds no edge there.
      if (rule->solutions.items[i].value.type != 6 &&
          cnstUtil_ConvertSolutionDEVMODEValue(&ctx, &rule->solutions.items[i], &v) == CNST_OK)
        out.push_back({rule->solutions.items[i].setting, static_cast<DWORD>(v)});
    }
    return out;
  }

  int run() {
    // Must come before the loop over the rules, which asks refs about each of them.
    collectReferences();
    DddFile* main = s.finfo->main;
    std::map<std::pair<WORD, WORD>, std::vector<std::pair<WORD, DWORD>>> ruleWrites;
    for (WORD category : {WORD{7}, WORD{8}}) {
      const WORD n = ddd_GetNumOfData(main, category);
      for (WORD i = 1; i <= n; ++i) {
        void* rec = nullptr;
        const WORD status = ddd_GetDataByIndexX(DDD_READ_ALL, main, s.finfo->companion, category, i, &rec);
        if (status != DDD_OK) {
          ++findings;
          // Without the record its rule number is unknown, so the finding gives the position in
          // the category instead.
          std::printf("category %u record %u: cannot be read (%u)\n", category, i, status);
          continue;
        }
        auto* rule = static_cast<DddConstraint*>(rec);
        const WORD number = rule->hdr.id;
        exists[{category, number}] = true;
        // Grouped values of the trigger and the conditions are expanded in place before the record
        // is checked, so the checks below see the full lists. The first failure ends the expansion
        // and the rule gets that single finding.
        bool expanded = DFILE_ExpandGroupedDevmodeValues(rule->subject.hdr.dddFile, &rule->subject.value) == DDD_OK;
        for (WORD k = 0; expanded && k < rule->conditions.count; ++k)
          expanded = DFILE_ExpandGroupedDevmodeValues(rule->conditions.items[k].hdr.dddFile,
                                                      &rule->conditions.items[k].value) == DDD_OK;
        CnstRecordCheck check;
        if (!expanded) {
          report(category, number, "a grouped value cannot be expanded");
        } else if (cnst_CheckRecord(rule, &check) != 1) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "refused: %s: %s (0x%04X)", PartText(check.part).c_str(),
                        FaultText(check.fault), check.setting);
          report(category, number, buf);
        } else {
          // Only records that passed the check get this far. checkReach copies from the trigger's
          // value without testing its pointer or length, so it relies on that.
          checkChoices(category, number, rule->subject, 0);
          for (WORD k = 0; k < rule->conditions.count; ++k) checkChoices(category, number, rule->conditions.items[k], k + 1);
          for (WORD k = 0; k < rule->solutions.count; ++k)
            checkChoices(category, number, rule->solutions.items[k], -(k + 1));
          checkReach(category, number, rule);
          // Holds plain numbers copied out of the rule, so the record can be freed while the map
          // is kept for checkCycles.
          ruleWrites[{category, number}] = writes(rule);
        }
        ddd_Free(&rec, category);
      }
    }
    // Waits until exists is complete. A missing rule gives one finding however many items name it,
    // and the message shows the first setting that does.
    for (const auto& [key, list] : refs)
      if (!exists.count(key))
        reportItem("reference to rule " + std::to_string(key.first) + "/" + std::to_string(key.second) +
                   " from setting " + Hex(list.front().setting) + ": no such record");
    checkCycles(ruleWrites);
    // Comes after checkCycles, which still reads the items' values. The list keeps no categories,
    // so the kind is left to the record header.
    for (void* item : keep) ddd_Free(&item, DDD_KIND_FROM_HEADER);
    return findings == 0 ? 0 : 1;
  }

  static std::string Hex(WORD v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", v);
    return buf;
  }

  // A rule fires only for the settings and values whose items reference it.
  void checkReach(WORD category, WORD number, const DddConstraint* rule) {
    const auto it = refs.find({category, number});
    if (it == refs.end()) {
      report(category, number, "never fires: no option or option item refers to it");
      return;
    }
    bool reachable = false;
    // One matching reference is enough. A trigger without values is not tied to a setting here,
    // and only operator 1, tested as equality, is compared by value; with other operators a
    // matching setting suffices. For example, a trigger on 0x0008 equal to 9 is unreachable when
    // its referencing items hold other values.
    for (const Reference& r : it->second) {
      if (rule->subject.value.count > 0 && rule->subject.setting != r.setting) continue;
      if (r.hasValue && rule->subject.compare == 1 && rule->subject.value.count > 0) {
        bool equal = false;
        for (WORD i = 0; i < rule->subject.value.count && !equal; ++i) {
          BYTE a[4] = {}, b[4] = {};
          const DddValue& t = rule->subject.value;
          // A text, another type or an item without data cannot be compared bytewise, so the
          // reference counts as a match and gives no finding. This also keeps t.size within the
          // 4-byte buffers.
          if (t.type == 6 || r.value.type != t.type || r.value.data == nullptr || t.size > 4) {
            equal = true;  // texts and other forms are left to the engine
            break;
          }
          std::memcpy(a, static_cast<const BYTE*>(t.data) + static_cast<std::size_t>(i) * t.size, t.size);
          std::memcpy(b, r.value.data, r.value.size < 4 ? r.value.size : 4);
          equal = std::memcmp(a, b, t.size) == 0;
        }
        if (!equal) continue;
      }
      reachable = true;
    }
    if (!reachable)
      report(category, number,
             "never fires: its trigger names " + Hex(rule->subject.setting) +
                 " or a value that no referencing option item has");
  }

  // Rule A sets off rule B when a solution of A writes a value whose item refers to B.
  void checkCycles(const std::map<std::pair<WORD, WORD>, std::vector<std::pair<WORD, DWORD>>>& ruleWrites) {
    // Maps each rule to the rules its solutions can set off. Only written values and item
    // references count; the conditions of the rules are not evaluated.
    std::map<std::pair<WORD, WORD>, std::set<std::pair<WORD, WORD>>> edges;
    for (const auto& [rule, list] : ruleWrites) {
      for (const auto& [setting, value] : list) {
        for (const auto& [target, referrers] : refs) {
          for (const Reference& r : referrers) {
            if (r.setting != setting || !r.hasValue || r.value.data == nullptr || r.value.type == 6) continue;
            DWORD v = 0;
            std::memcpy(&v, r.value.data, r.value.size < 4 ? r.value.size : 4);
            if (r.value.size == 2) v &= 0xFFFF;
            if (r.value.size == 1) v &= 0xFF;
            // For a 2-byte item only the low half of the written value counts, so a written
            // 0xFFFFFFFF matches an item value of 0xFFFF.
            if (v == (r.value.size == 2 ? (value & 0xFFFF) : value)) edges[rule].insert(target);
          }
        }
      }
    }
    // Rules already printed as part of a loop. With 7/4 and 7/6 setting each other off, the search
    // from 7/4 prints "7/4 7/6 7/4", and the later one from 7/6 finds the same loop and stays
    // quiet.
    std::set<std::pair<WORD, WORD>> reported;
    for (const auto& [start, next] : edges) {
      // Depth-first search for a way back to start.
      std::vector<std::pair<WORD, WORD>> path{start};
      std::set<std::pair<WORD, WORD>> seen{start};
      if (findBack(start, start, edges, &path, &seen) && !reported.count(start)) {
        std::string text = "its solutions set off each other without end:";
        for (const auto& p : path) {
          text += " " + std::to_string(p.first) + "/" + std::to_string(p.second);
          reported.insert(p);
        }
        text += " " + std::to_string(start.first) + "/" + std::to_string(start.second);
        report(start.first, start.second, text);
      }
    }
  }

  // On success path holds the rules from start to the last one before the way back. A rule that
  // sets itself off leaves just start in it and prints as "7/4 7/4".
  bool findBack(std::pair<WORD, WORD> start, std::pair<WORD, WORD> at,
                const std::map<std::pair<WORD, WORD>, std::set<std::pair<WORD, WORD>>>& edges,
                std::vector<std::pair<WORD, WORD>>* path, std::set<std::pair<WORD, WORD>>* seen) {
    const auto it = edges.find(at);
    if (it == edges.end()) return false;
    for (const auto& next : it->second) {
      // Tested before seen, because start is in seen from the beginning and would otherwise be
      // skipped as visited.
      if (next == start) return true;
      if (seen->count(next)) continue;
      seen->insert(next);
      path->push_back(next);
      if (findBack(start, next, edges, path, seen)) return true;
      // A dead end leaves the path but stays in seen, so each rule is entered at most once and the
      // recursion ends even among loops that do not contain start.
      path->pop_back();
    }
    return false;
  }
};

int Usage() {
  std::fprintf(stderr, "usage: constraint-check MODEL.DDD [ID=VALUE ...]\n       constraint-check --lint MODEL.DDD\n");
  return 2;
}

}  // namespace

// Exits with 2 for wrong usage or a model that cannot be opened, 1 for lint findings or a failed
// check, and 0 otherwise. A change that a rule refuses is a normal answer and exits 0.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const bool lint = std::strcmp(argv[1], "--lint") == 0;
  if (lint && argc != 3) return Usage();
  Session s;
  if (!s.open(argv[lint ? 2 : 1])) return 2;
  if (lint) {
    Lint linter(s);
    return linter.run();
  }
  int rc = 0;
  for (int i = 2; i < argc; ++i) {
    const int r = Change(s, argv[i]);
    // An unusable argument ends the run, as later changes would build on a setting that was not
    // made. A failed check is remembered, and the remaining changes are still tried.
    if (r == 2) return 2;
    if (r != 0) rc = 1;
  }
  return rc;
}
