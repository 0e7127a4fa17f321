// Built-in commands of the job header (BKTP, NLPP, HOAD, JOAU, CNAM and the
// fax number lines) and the value hints that replace the plain formatting
// of a command line's value for some settings.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_sys.h"
#include "core/jobheader/fax_address.h"
#include "core/jobheader/qjcl_header.h"
#include "core/jobheader/qjcl_library.h"
#include "core/jobheader/qjcl_text.h"
#include "core/jobheader/qjcl_util.h"

namespace {

// ---- command library ----

using NupFn = MWGetQJCLStringOfNup_t;
using HostAddressFn = MWGetQJCLStringOfHostAddress_t;
using OwnerFromInputFn = MWGetQJCLStringOfJobOwnerFromInputA_t;
using OwnerFromUserHostFn = MWGetQJCLStringOfJobOwnerStringFromUserHostName_t;
using HostNameExFn = MWGetQJCLStringOfHostNameEx_t;

bool local_LoadMarrowinLib_NT(QjclState& state) {
  if (state.library != nullptr) return true;
  if (state.libraryFailed) return false;
  const QjclServices* sv = state.services;
  std::u16string name;
  // The device description names the library: like every file it names, it
  // must stay inside the driver directory.
  if (sv->libraryName != nullptr && sv->loadLibrary != nullptr &&
      sv->libraryName(*state.device, QJCL_LIBRARY_KIND, name) && dddIsPlainFileName(name.c_str()))
    state.library = sv->loadLibrary(name);
  if (state.library == nullptr) state.libraryFailed = true;
  return state.library != nullptr;
}

void* local_LoadMarrowinLibAndGetProcAddress(QjclState& state, const char* name) {
  if (!local_LoadMarrowinLib_NT(state) || state.services->getProc == nullptr) return nullptr;
  return state.services->getProc(state.library, name);
}

// The library's answer as text: cut at its buffer's end whatever it wrote,
// and cleaned like every other outside value.
int libraryText(const QjclState& state, BOOL ok, std::vector<char>& buffer, std::string& text) {
  if (!ok) return QJCL_ERR_LIBRARY;
  buffer.back() = '\0';
  text.assign(buffer.data());
  qjclText_Sanitize(text, state.pjl);
  return 0;
}

int local_MWGetQJCLStringOfNup(QjclState& state, WORD code, std::string& text) {
  auto fn = reinterpret_cast<NupFn>(local_LoadMarrowinLibAndGetProcAddress(state, "MWGetQJCLStringOfNup"));
  if (fn == nullptr) return QJCL_ERR_LIBRARY;
  std::vector<char> buf(QJCL_LIB_NUP_BYTES, '\0');
  DWORD size = static_cast<DWORD>(buf.size());
  WORD status = 0;
  return libraryText(state, fn(code, buf.data(), &size, &status), buf, text);
}

int local_MWGetQJCLStringOfHostAddress(QjclState& state, std::string& text) {
  auto fn = reinterpret_cast<HostAddressFn>(
      local_LoadMarrowinLibAndGetProcAddress(state, "MWGetQJCLStringOfHostAddress"));
  if (fn == nullptr) return QJCL_ERR_LIBRARY;
  std::vector<char> buf(QJCL_LIB_HOST_ADDRESS_BYTES, '\0');
  DWORD size = static_cast<DWORD>(buf.size());
  WORD status = 0;
  return libraryText(state, fn(buf.data(), &size, &status), buf, text);
}

int local_MWGetQJCLStringOfJobOwnerFromInput(QjclState& state, WORD mode, const std::string& owner, WORD pps,
                                             WORD bin, std::string& text) {
  auto fn = reinterpret_cast<OwnerFromInputFn>(
      local_LoadMarrowinLibAndGetProcAddress(state, "MWGetQJCLStringOfJobOwnerFromInputA"));
  if (fn == nullptr) return QJCL_ERR_LIBRARY;
  std::vector<char> buf(QJCL_LIB_OWNER_BYTES, '\0');
  DWORD size = static_cast<DWORD>(buf.size());
  WORD status = 0;
  return libraryText(state, fn(mode, owner.c_str(), pps, bin, buf.data(), &size, &status), buf, text);
}

int local_MWGetQJCLStringOfJobOwnerStringFromUserHostName(QjclState& state, WORD mode, WORD pps, WORD bin,
                                                          std::string& text) {
  auto fn = reinterpret_cast<OwnerFromUserHostFn>(
      local_LoadMarrowinLibAndGetProcAddress(state, "MWGetQJCLStringOfJobOwnerStringFromUserHostName"));
  if (fn == nullptr) return QJCL_ERR_LIBRARY;
  std::vector<char> buf(QJCL_LIB_OWNER_BYTES, '\0');
  DWORD size = static_cast<DWORD>(buf.size());
  WORD status = 0;
  return libraryText(state, fn(mode, pps, bin, buf.data(), &size, &status), buf, text);
}

int local_MWGetQJCLStringOfHostName(QjclState& state, std::string& text) {
  auto fn = reinterpret_cast<HostNameExFn>(
      local_LoadMarrowinLibAndGetProcAddress(state, "MWGetQJCLStringOfHostNameEx"));
  if (fn == nullptr) return QJCL_ERR_LIBRARY;
  std::vector<char> buf(QJCL_LIB_HOST_NAME_BYTES, '\0');
  DWORD size = static_cast<DWORD>(buf.size());
  WORD status = 0;
  return libraryText(state, fn(32, buf.data(), &size, 0, &status), buf, text);
}

// ---- helpers ----

long long number(const QjclState& state, WORD id, long long fallback = 0) {
  long long v = fallback;
  if (!qjclUtil_GetNumber(state, id, &v)) return fallback;
  return v;
}

bool is(const QjclState& state, WORD id, long long expected) { return local_CheckValue(state, id, expected) == 0; }

bool local_CheckConstBoxPrint(const QjclState& state) {
  return (state.capabilities & QJCL_CAP_BOX_PRINT) != 0 && is(state, 0x014E, 3);
}

// A built-in text, framed as a JOBATTR value under PJL framing. Returns the
// bytes written (0 for an empty text) or a negative code.
int writeFramed(const QjclState& state, const std::string& text, QjclOut& out) {
  if (text.empty()) return 0;
  std::string line = state.pjl ? std::string(QJCL_JOBATTR) + "\"" + text + "\"" : text;
  int r = qjclUtil_Put(out, line);
  return r < 0 ? r : static_cast<int>(line.size());
}

int withDelimiter(int written, QjclOut& out) {
  if (written <= 0) return written;
  int r = qjclUtil_GetCommandDelimiter(out);
  return r < 0 ? r : written + 1;
}

// A setting's string value as ANSI (wide field of the given byte size).
bool settingText(const QjclState& state, WORD id, std::string& text) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  text.clear();
  if (qjclUtil_GetValue(state, id, &type, &size, &value) != 0 || type != 6) return false;
  const auto* w = reinterpret_cast<const WCHAR*>(value);
  if (w == nullptr) return true;
  return qjclText_WideToAnsi(w, size / sizeof(WCHAR), text);
}

// ---- built-in block ----

int local_WriteCommandBKTP(QjclState& state, QjclOut& out) {
  if (!is(state, 0x0141, 2) || !(state.modelFlags & QJCL_MF_BKTP) || !is(state, 0x01BE, 1)) return 0;
  bool on = (state.capabilities & QJCL_CAP_BKTP_SETTING) ? is(state, 0x01D1, 2) : is(state, 0x0530, 1);
  if (!on || local_CheckConstBoxPrint(state)) return 0;
  QjclJobContext& ctx = *state.context;
  if (ctx.bktpValue != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "@BKTP=%d", ctx.bktpValue);
    return withDelimiter(writeFramed(state, text, out), out);
  }
  std::size_t width = state.pjl ? QJCL_BKTP_PLACEHOLDER_PJL : QJCL_BKTP_PLACEHOLDER;
  std::size_t at = out.length;
  int r = qjclUtil_Put(out, std::string(width, ' '));
  if (r < 0) return r;
  ctx.bktpOffset = static_cast<DWORD>(at);
  return withDelimiter(static_cast<int>(width), out);
}

struct CodeRow {
  long long key;
  WORD code;
};
constexpr CodeRow kLayoutCodes[] = {{0x0102, 7}, {0x0103, 13}, {0x0104, 8}, {0x0202, 8}, {0x0303, 10}, {0x0404, 11}};
constexpr CodeRow kNupCodes[] = {{1, 0}, {2, 1}, {4, 2}, {8, 4}, {16, 6}, {32, 12}};

template <std::size_t N>
bool lookup(const CodeRow (&table)[N], long long key, WORD* code) {
  for (const CodeRow& row : table)
    if (row.key == key) {
      *code = row.code;
      return true;
    }
  return false;
}

int local_WriteCommandNLPP(QjclState& state, QjclOut& out) {
  long long layout = number(state, 0x0128, -1);
  long long mode = number(state, 0x0141, -1);
  WORD code = 0;
  bool found = false;
  if (mode == 2 && !local_CheckConstBoxPrint(state)) {
    code = 1;
    found = true;
  } else if (mode == 1 && lookup(kLayoutCodes, layout, &code)) {
    found = true;
  } else {
    found = lookup(kNupCodes, number(state, 0x0127, -1), &code);
  }
  if (!found) return 0;
  std::string text;
  int r = local_MWGetQJCLStringOfNup(state, code, text);
  if (r < 0) return r;
  return writeFramed(state, text, out);
}

// The newer plug-in leaves out who sent the job while 0x0535 is on without
// job-based accounting; a setting that cannot be read counts as not equal.
bool local_isSetting1333On(const QjclState& state) { return number(state, 0x0535, -1) == 1; }
bool newerLeavesOut(const QjclState& state) {
  return state.context != nullptr && state.context->newerRules && local_isSetting1333On(state) &&
         number(state, 0x1453, -1) != 1;
}

int local_WriteCommandHOAD(QjclState& state, QjclOut& out) {
  if (newerLeavesOut(state)) return 0;
  std::string text;
  int r = local_MWGetQJCLStringOfHostAddress(state, text);
  return r < 0 ? r : writeFramed(state, text, out);
}

int local_WriteCommandCNAM(QjclState& state, QjclOut& out) {
  if (newerLeavesOut(state)) return 0;
  std::string text;
  int r = local_MWGetQJCLStringOfHostName(state, text);
  return r < 0 ? r : writeFramed(state, text, out);
}

long long local_GetCurrentInputBin(const QjclState& state) {
  long long source = number(state, 0x000D, -1);
  long long bin = number(state, 0x0109, -1);
  if (state.modelFlags & QJCL_MF_BIN_SOURCE) return source == 15 ? bin : source;
  return bin == 258 ? source : bin;
}

WORD local_GetInputBinFlag(const QjclState& state) {
  long long bin = local_GetCurrentInputBin(state);
  if (bin == 4 || bin == 260) {
    long long kind = number(state, 0x0184, -1);
    if (kind == 3) return 9;
    if (kind == 1 || kind == 2 || kind == 7 || kind == 8) return 10;
    return 8;
  }
  static constexpr CodeRow kBins[] = {{7, 0},      {1, 1},      {3, 2}, {0x0109, 3},
                                      {0x010A, 4}, {0x010B, 5}, {2, 6}, {0x0101, 7}};
  WORD flag = 11;
  lookup(kBins, bin, &flag);
  return flag;
}

bool local_isEnableVRK(const QjclState& state) { return is(state, 0x144B, 1); }

bool local_isOutputJOAUUnknown(const QjclState& state) {
  long long v = number(state, 0x1454, -1);
  return v == 1 || (v == 0 && is(state, 0x110F, 3));
}

int local_WriteCommandJOAU(QjclState& state, QjclOut& out) {
  if (!local_isEnableVRK(state)) return 0;
  const bool s = number(state, 0x142B) != 0;
  const WORD modeSetting = s ? 0x143A : 0x1407;
  const WORD ownerSwitch = s ? 0x142D : 0x142C;

  bool haveOwner = false;
  std::string owner;
  if (state.modelFlags & QJCL_MF_OWNER_INPUT) {
    if (is(state, ownerSwitch, 1)) {
      haveOwner = true;
      if (is(state, 0x143F, 1))
        owner = "UnknownUser";
      else
        settingText(state, 0x1436, owner);
    }
    if (local_isOutputJOAUUnknown(state)) {
      haveOwner = true;
      owner = "UnknownUser";
    }
  }

  const long long m = number(state, modeSetting, -1);
  WORD mode = 0;
  WORD pps = 0;
  WORD bin = 0;
  if (state.modelFlags & (QJCL_MF_NLPP | QJCL_MF_HOAD)) {
    mode = static_cast<WORD>(1 + ((state.modelFlags & QJCL_MF_CNAM) ? 4 : 0));
  } else {
    long long p = number(state, 0x0127);
    if (p == 1) {
      if (is(state, 0x0141, 1))
        p = 100;
      else if (is(state, 0x0141, 2) && !local_CheckConstBoxPrint(state))
        p = 2;
    }
    pps = static_cast<WORD>(p);
    bin = local_GetInputBinFlag(state);
    switch (m) {
      case 0: case 1: case 5: case 7: mode = 3; break;
      case 3: case 4: case 6: mode = 4; break;
      default: return 0;  // 2 and unknown modes write nothing
    }
  }

  std::string text;
  int r = 0;
  if ((state.modelFlags & QJCL_MF_OWNER_INPUT) && haveOwner) {
    qjclText_Sanitize(owner, true);
    r = local_MWGetQJCLStringOfJobOwnerFromInput(state, mode, owner, pps, bin, text);
  } else if (m == 0 || m == 3) {
    r = local_MWGetQJCLStringOfJobOwnerStringFromUserHostName(state, mode, pps, bin, text);
  } else if (m == 1 || m == 4 || m == 5 || m == 6 || m == 7) {
    WORD id = (m == 1 || m == 4) ? 0x1401 : (m == 7 && !s) ? 0x1401 : 0x141E;
    settingText(state, id, owner);
    qjclText_Sanitize(owner, true);
    r = local_MWGetQJCLStringOfJobOwnerFromInput(state, mode, owner, pps, bin, text);
  } else {
    return 0;
  }
  if (r < 0) return r;
  return writeFramed(state, text, out);
}

int local_WriteHardCodeCommand(QjclState& state, QjclOut& out) {
  int total = 0;
  if (state.modelFlags & QJCL_MF_NLPP) {
    int r = local_WriteCommandNLPP(state, out);
    if (r < 0) return r;
    int d = qjclUtil_GetCommandDelimiter(out);  // NLPP always ends its line
    if (d < 0) return d;
    total += r + 1;
  }
  if (state.modelFlags & QJCL_MF_HOAD) {
    int r = withDelimiter(local_WriteCommandHOAD(state, out), out);
    if (r < 0) return r;
    total += r;
  }
  int r = withDelimiter(local_WriteCommandJOAU(state, out), out);
  if (r < 0) return r;
  total += r;
  if (state.modelFlags & QJCL_MF_CNAM) {
    r = withDelimiter(local_WriteCommandCNAM(state, out), out);
    if (r < 0) return r;
    total += r;
  }
  return total;
}

template <std::size_t N>
void settingToField(const QjclState& state, WORD id, WCHAR (&field)[N]) {
  std::memset(field, 0, sizeof field);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (qjclUtil_GetValue(state, id, &type, &size, &value) != 0 || type != 6 || value == 0) return;
  const auto* w = reinterpret_cast<const WCHAR*>(value);
  std::size_t n = qjclText_WideLength(w, std::min<std::size_t>(size / sizeof(WCHAR), N - 1));
  std::memcpy(field, w, n * sizeof(WCHAR));
}

int local_WriteCommandFANU(QjclState& state, QjclOut& out) {
  const QjclFaxRange* range = state.context->faxRange;
  const long long k = number(state, 0x017C, 0);
  if (range == nullptr || range->first > range->last || range->last >= k) return 0;

  FaxLineInfo line{};
  line.value100F = static_cast<WORD>(number(state, 0x100F));
  settingToField(state, 0x1415, line.line2Prefix);
  line.line2Flag = static_cast<WORD>(number(state, 0x1416));
  settingToField(state, 0x1417, line.line1Prefix);
  line.line1Flag = static_cast<WORD>(number(state, 0x1418));
  line.noLineFlag = static_cast<WORD>(number(state, 0x1419));

  FaxListHeader header{};
  if (!GetFaxAddressHeaderInfo(range->info, &header)) return QJCL_ERR_VALUE;
  if (header.count != k) return 0;
  const int form = (state.modelFlags & QJCL_MF_FAEN) ? FAX_FORM_FAEN : FAX_FORM_FANU;
  int total = 0;
  for (int i = range->first; i <= range->last; ++i) {
    FaxEntry entry{};
    if (!GetFaxAddressData(range->info, i, &entry)) return QJCL_ERR_VALUE;
    char buf[512];
    int len = 0;
    if (!GetFANUString(form, entry, line, sizeof buf, state.pjl, false, buf, &len) || len <= 0)
      return QJCL_ERR_VALUE;
    int r = qjclUtil_Put(out, buf, static_cast<std::size_t>(len));
    if (r < 0) return r;
    total += len;
  }
  return total;
}

int qjclFax_WriteHardCodeCommand(QjclState& state, QjclOut& out) {
  if (state.deviceType != 2 || state.context->faxRange == nullptr) return 0;
  return local_WriteCommandFANU(state, out);
}

// ---- value hints ----

int placeLine(const std::string& prefix, const std::string& value, const std::string& suffix, QjclOut& out) {
  std::string line = prefix + value + suffix;
  int r = qjclUtil_Put(out, line);
  return r < 0 ? r : static_cast<int>(line.size());
}

int local_WriteCommandJCID(QjclState& state, const std::string& prefix, const std::string& suffix, bool quoted,
                           QjclOut& out) {
  if (!is(state, 0x0529, 0)) return 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (qjclUtil_GetValue(state, 0x0149, &type, &size, &value) != 0 || value == 0) return 0;
  // An 8-bit text in a 49-byte field of the devmode: never read beyond it.
  constexpr std::size_t kJcidField = 49;
  const auto* p = reinterpret_cast<const char*>(value);
  std::string text(p, strnlen(p, kJcidField));
  qjclText_Sanitize(text, quoted);
  if (text.empty()) return 0;
  int r = placeLine(prefix, text, suffix, out);
  if (r < 0) return r;
  // The identifier is used once; the devmode forgets it.
  static const WCHAR kEmpty[1] = {0};
  const WCHAR* empty = kEmpty;
  if (state.services->setValue != nullptr)
    state.services->setValue(0x0149, state.context->devmode, state.context->printerData, type, sizeof(WCHAR),
                             &empty);
  return r;
}

int local_WriteCommandJCIDDirect(QjclState& state, const std::string& prefix, const std::string& suffix,
                                 bool quoted, QjclOut& out) {
  const QjclJobContext& ctx = *state.context;
  if (ctx.jobIdPresent != 1) return 0;
  std::string text(ctx.jobId, strnlen(ctx.jobId, sizeof ctx.jobId));
  qjclText_Sanitize(text, quoted);
  if (text.empty()) return 0;
  return placeLine(prefix, text, suffix, out);
}

bool local_DspChCodeIsValidJobOwnerString(const std::string& name) {
  bool blank = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) {
      if (c != 0x20) blank = false;
      continue;
    }
    if (c >= 0x81 && c <= 0xFC && i + 1 < name.size()) {
      auto t = static_cast<unsigned char>(name[i + 1]);
      if (t < 0x40 || t > 0xFC) return false;
      if (!(c == 0x81 && t == 0x40)) blank = false;
      ++i;
      continue;
    }
    return false;
  }
  return !blank;
}

int local_WriteCommandLUNA(QjclState& state, const std::string& prefix, const std::string& suffix, bool quoted,
                           QjclOut& out) {
  if (newerLeavesOut(state)) return 0;
  std::u16string wide;
  std::string name;
  bool ok = state.services->userName != nullptr && state.services->userName(wide) && qjclUtil_ToAnsi(wide, name);
  // A double quote in the name would close a quoted value early.
  if (ok && quoted) qjclText_Sanitize(name, true);
  if (!ok || !local_DspChCodeIsValidJobOwnerString(name)) name = "UnknownUser";
  qjclText_CutAtCharBoundary(name, 255);
  return placeLine(prefix, name, suffix, out);
}

int local_WriteCommandPRTM(QjclState& state, const std::string& prefix, const std::string& suffix, QjclOut& out) {
  const long long hour = number(state, 0x01C3);
  const long long minute = number(state, 0x01C4);
  SYSTEMTIME now{};
  qzlib_EnterCriticalSection(QZLIB_LOCK_LOCALTIME);
  state.services->localTime(&now);
  bool ok = true;
  if (now.wHour * 100 + now.wMinute > hour * 100 + minute)
    ok = state.services->nextDay != nullptr && state.services->nextDay(&now);
  qzlib_LeaveCriticalSection(QZLIB_LOCK_LOCALTIME);
  if (!ok) return 0;
  char text[48];
  std::snprintf(text, sizeof text, "%04d:%02d:%02d:%02d:%02d", now.wYear, now.wMonth, now.wDay,
                static_cast<int>(hour), static_cast<int>(minute));
  return placeLine(prefix, text, suffix, out);
}

int local_WriteCommandSecurityDocNameAuto(QjclState& state, const std::string& prefix, const std::string& suffix,
                                          bool quoted, QjclOut& out) {
  const WCHAR* doc = state.context->documentName;
  if (qjclUtil_CheckNULLStr(doc)) return 0;
  std::string name;
  if (!qjclText_WideToAnsi(doc, static_cast<std::size_t>(-1), name)) return 0;
  // A double quote in the name would close a quoted value early.
  if (quoted) qjclText_Sanitize(name, true);
  const bool dbcs = (state.modelFlags & QJCL_MF_SECDOC_DBCS) != 0;
  if (!qjclUtil_IsStr(name, dbcs ? 0x8140 : 0, dbcs ? 0xFCFC : 0, true)) return 0;
  if (name.size() > (dbcs ? 24u : 12u)) {
    if (!dbcs) return 0;
    qjclText_CutAtCharBoundary(name, 24);
  }
  return placeLine(prefix, name, suffix, out);
}

int local_WriteCommandInsertPaperPos(QjclState& state, const std::string& prefix, const std::string& suffix,
                                     QjclOut& out) {
  std::vector<long long> pages;
  for (WORD id = 0x072A; id <= 0x073D; ++id) {
    long long v = 0;
    if (qjclUtil_GetNumber(state, id, &v) && v >= 2 && v <= 9998) pages.push_back(v);
  }
  if (pages.empty()) return 0;
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  std::string text;
  for (long long p : pages) {
    if (!text.empty()) text += ':';
    text += std::to_string(static_cast<unsigned short>(p));
  }
  return placeLine(prefix, text, suffix, out);
}

struct PaperName {
  WORD id;
  const char* name;
};
constexpr PaperName kPaperNames[] = {
    {8, "A3"},          {9, "A4"},          {11, "A5"},         {70, "A6"},       {12, "B4"},
    {13, "B5"},         {1, "INCH85_11"},   {14, "INCH85_13"},  {5, "INCH85_14"}, {3, "INCH11_17"},
    {6, "INCH55_85"},   {259, "INCH8_10"},  {260, "INCH12_18"}, {261, "SRA3"},    {257, "8KAI"},
    {258, "16KAI"},     {43, "HAGAKI"},     {262, "UNFIXED:%hu:%hu"}};

int local_WriteCommandInsertTrayPaper(QjclState& state, WORD valueId, const std::string& prefix,
                                      const std::string& suffix, QjclOut& out) {
  long long v = 0;
  if (!qjclUtil_GetNumber(state, valueId, &v)) return QJCL_ERR_VALUE;
  WORD paper = static_cast<WORD>(v);
  const bool userDefined = qzLib_IsUsrDefPaper(paper) != 0;
  WORD key = userDefined ? 262 : paper;
  const PaperName* row = nullptr;
  for (const PaperName& p : kPaperNames)
    if (p.id == key) row = &p;
  if (row == nullptr) return QJCL_ERR_VALUE;
  if (!userDefined) return placeLine(prefix, row->name, suffix, out);

  LONG width = 0;
  LONG height = 0;
  if (state.services->userPaperSize == nullptr ||
      !state.services->userPaperSize(*state.context, paper, &width, &height))
    return QJCL_ERR_VALUE;
  auto mm = [](LONG tenths) { return static_cast<unsigned short>((tenths + 5) / 10); };
  long long tray = number(state, 0x0199, -1);
  WORD orientationId = tray == 4 ? 0x019C : tray == 264 ? 0x019D : 0;
  if (orientationId == 0) return QJCL_ERR_VALUE;
  long long orientation = 0;
  if (!qjclUtil_GetNumber(state, orientationId, &orientation)) return QJCL_ERR_VALUE;
  char text[40];
  if (orientation == 2)
    std::snprintf(text, sizeof text, "UNFIXED:%hu:%hu", mm(width), mm(height));
  else
    std::snprintf(text, sizeof text, "UNFIXED:%hu:%hu", mm(height), mm(width));
  return placeLine(prefix, text, suffix, out);
}

int local_WriteCommandManualOrientation(QjclState& state, WORD valueId, const std::string& prefix,
                                        const std::string& suffix, QjclOut& out) {
  WORD test = 0x01B6;
  if (valueId == 0x019C) {
    for (WORD k = 0; k < 3; ++k)
      if (is(state, static_cast<WORD>(0x0194 + k), 1) && is(state, static_cast<WORD>(0x0197 + k), 4)) test = 0x019C;
  }
  return placeLine(prefix, number(state, test, 0) == 2 ? "SEF" : "LEF", suffix, out);
}

int local_WriteVestrafoldNo(QjclState& state, const std::string& prefix, const std::string& suffix, bool quoted,
                            QjclOut& out) {
  std::string box;
  if (!settingText(state, 0x01B3, box)) return QJCL_ERR_ARGUMENT;
  qjclText_Sanitize(box, quoted);
  std::size_t first = box.find_first_not_of('0');
  if (first == std::string::npos) return QJCL_ERR_ARGUMENT;
  return placeLine(prefix, box.substr(first), suffix, out);
}

int qjclFax_WriteCommandWithHint(QjclState& state, const std::string& prefix, const std::string& suffix,
                                 QjclOut& out, bool* handled) {
  *handled = false;
  if (!is(state, 0x0708, 1)) return 0;
  *handled = true;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(number(state, 0x0709)),
                static_cast<int>(number(state, 0x070A)));
  return placeLine(prefix, text, suffix, out);
}

bool local_JOCOIsOne(const QjclState& state) {
  return (state.modelFlags & QJCL_MF_JOCO1) && (state.modelFlags & QJCL_MF_JOCO2) && is(state, 0x1003, 0) &&
         is(state, 0x2013, 0) && number(state, 0x200D, 0) >= 0x01010903 && is(state, 0x0012, 1);
}

}  // namespace

bool qjcl_WriteCommandWithHint(QjclState& state, WORD valueId, const std::string& prefix, const std::string& suffix,
                               bool quoted, QjclOut& out, int* result) {
  switch (valueId) {
    case 0x000C:  // JOCO
      if (!local_JOCOIsOne(state)) return false;
      *result = placeLine(prefix, "1", suffix, out);
      return true;
    case 0x0149:
      *result = local_WriteCommandJCID(state, prefix, suffix, quoted, out);
      return true;
    case 0x2009:
      *result = local_WriteCommandJCIDDirect(state, prefix, suffix, quoted, out);
      return true;
    case 0x2001:
      *result = local_WriteCommandLUNA(state, prefix, suffix, quoted, out);
      return true;
    case 0x8010:
      *result = local_WriteCommandPRTM(state, prefix, suffix, out);
      return true;
    case 0x9026:
      *result = local_WriteCommandSecurityDocNameAuto(state, prefix, suffix, quoted, out);
      return true;
    case 0x0727: {
      long long mode = 0;
      if (!qjclUtil_GetNumber(state, 0x014F, &mode)) {
        *result = QJCL_ERR_VALUE;
      } else if (mode == 1) {
        *result = local_WriteCommandSecurityDocNameAuto(state, prefix, suffix, quoted, out);
      } else if (mode == 0) {
        std::string text;
        int r = qjclUtil_FormatSetting(state, 0x0727, quoted, text, nullptr);
        *result = r < 0 ? QJCL_ERR_VALUE : placeLine(prefix, text, suffix, out);
      } else {
        *result = QJCL_ERR_SECDOC_MODE;
      }
      return true;
    }
    case 0x072A:
      *result = local_WriteCommandInsertPaperPos(state, prefix, suffix, out);
      return true;
    case 0x019A:
    case 0x019B:
      *result = local_WriteCommandInsertTrayPaper(state, valueId, prefix, suffix, out);
      return true;
    case 0x019C:
    case 0x01B6:
      *result = local_WriteCommandManualOrientation(state, valueId, prefix, suffix, out);
      return true;
    case 0x01B3:
      *result = local_WriteVestrafoldNo(state, prefix, suffix, quoted, out);
      return true;
    case 0x0708: {
      if (state.deviceType != 2) return false;
      bool handled = false;
      int r = qjclFax_WriteCommandWithHint(state, prefix, suffix, out, &handled);
      if (!handled) return false;
      *result = r;
      return true;
    }
    default:
      return false;
  }
}

int qjcl_WriteBuiltinBlock(QjclState& state, QjclOut& out) {
  int total = local_WriteCommandBKTP(state, out);
  if (total < 0) return total;
  if (state.context->builtinOn) {
    int r = local_WriteHardCodeCommand(state, out);
    if (r < 0) return r;
    total += r;
  }
  int r = qjclFax_WriteHardCodeCommand(state, out);
  if (r < 0) return r;
  return total + r;
}

void qjcl_UnloadLibrary(QjclState& state) {
  if (state.library != nullptr && state.services->freeLibrary != nullptr) state.services->freeLibrary(state.library);
  state.library = nullptr;
}


