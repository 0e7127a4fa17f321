/*
 * Decides from a mask in a cfg file whether tracing is on, and sends trace lines to a log file or
 * to the debugger. The settings, the file handle and its open count sit in one process-wide state
 * behind a mutex; the mask is read at first use and kept until Logout_SetLogoutStatus reads it
 * again. Lines and dumps pass through logout_WriteFormatted into logout_WriteLine, which checks
 * the length, masks fax passwords and then picks the target. A line written outside an open/close
 * pair opens and closes the file itself.
 */
#include "core/trace/logout_trace.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/preconfig_cfg.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/common/qzlib_util.h"
#include "core/trace/logout_internal.h"
#include "platform/base/codepage.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/profile.h"
#include "platform/system/sysroot.h"

// Weak, so that a deliverable which defines the same function through LOGOUT_USE_UM_TRACE_LOG()
// links without a clash and gets its own file name.
__attribute__((weak)) const WCHAR* Logout_GetLogFileName() { return u"DDI_PRNUI_TRACE_LOG.txt"; }

namespace {

constexpr WCHAR kCfgFileName[] = u"qrvtwj.cfg";
constexpr WCHAR kSection[] = u"LOG";
constexpr WCHAR kExtraIdKey[] = u"LOGOUT.DDMID=";
constexpr int kFormatBuffer = 1024;  // the formatter's own limit, terminator included

// The functions that take this state by reference do not lock; their caller must already hold the
// mutex.
struct LogoutState {
  std::recursive_mutex mutex;
  // Tells "not read yet" from a mask that was read as 0; without it the cfg file would be read
  // again for each line while tracing is off.
  bool maskRead = false;
  DWORD mask = 0;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Number of Logout_OpenFile calls not yet closed; the handle is kept while this is above 0.
  int openCount = 0;
  bool pathBuilt = false;
  WCHAR path[MAX_PATH] = {};
  WORD extraIds[LOGOUT_MAX_EXTRA_IDS] = {};
  int extraCount = 0;
};

LogoutState& State() {
  static LogoutState state;
  return state;
}

// The path buffer must hold MAX_PATH characters. The directory call takes its size in bytes, the
// copy in characters. No separator is added here, so the directory has to end with a backslash.
bool local_GetCfgFileName(WCHAR* path) {
  if (!qzlib_GetDriverDirectory(path, MAX_PATH * sizeof(WCHAR))) return false;
  const size_t n = u16_len(path);
  return u16_copy(path + n, MAX_PATH - n, kCfgFileName);
}

// Adds the "LOGOUT.DDMID=" IDs of the section, in file order, without
// repeats, through the pre-configuration file's section reader.
void local_SetDebugTargetIDList(LogoutState& s, const WCHAR* cfg) {
  s.extraCount = 0;
  WCHAR* section = CFG_GetSectionData(cfg, kSection);
  if (!section) return;
  int line = 0;
  // The limit counts lines read, not IDs kept: refused and repeated lines use up a turn too. So
  // extraCount can never pass the end of extraIds.
  for (int read = 0; read < LOGOUT_MAX_EXTRA_IDS; ++read) {
    WCHAR* value = nullptr;
    // Each search starts one line after the last hit; 0 means there are no more.
    line = CFG_GetCfgValueString(line + 1, TRUE, section, kExtraIdKey, &value);
    if (line == 0) break;
    DWORD id = 0;
    // The list holds WORDs, so the range is checked before the cast: 0x10000 would otherwise be
    // stored as 0.
    const bool ok = qzLib_StringToDWORD(value, &id) && id != 0 && id <= 0xFFFF;
    CFG_FreeValue(value);
    if (!ok) continue;
    bool repeat = false;
    // Numbers are compared, not text, so 0x0101 and 257 count as the same ID.
    for (int i = 0; i < s.extraCount; ++i) repeat = repeat || s.extraIds[i] == id;
    if (!repeat) s.extraIds[s.extraCount++] = static_cast<WORD>(id);
  }
  CFG_FreeSectionData(section);
}

// Clears mask and IDs first, so that each early return leaves tracing off rather than the old
// settings in force.
void _Logout_GetPreConfigFileInfo(LogoutState& s) {
  s.mask = 0;
  s.extraCount = 0;
  WCHAR cfg[MAX_PATH] = {};
  if (!local_GetCfgFileName(cfg)) return;
  WCHAR value[32] = {};
  // A missing file, section or key gives "0". A value too long for the buffer is cut to 31
  // characters, which is still over the digit limit below.
  GetPrivateProfileStringW(kSection, u"Log", u"0", value, 32, cfg);
  DWORD mask = 0;
  // Nine digits or more, or not a number, switch everything off. The "0x" of
  // a hexadecimal mask does not count, so that bit 31 (0x80000000) can be set.
  const bool hex = value[0] == u'0' && (value[1] == u'x' || value[1] == u'X');
  // 0x80000003 has eight digits after its prefix and passes; 123456789 has nine and is refused, as
  // is 0x000000003 in spite of its small value.
  if (u16_len(value) - (hex ? 2 : 0) >= 9 || !qzLib_StringToDWORD(value, &mask)) return;
  s.mask = mask;
  if (mask & LOGOUT_ON) local_SetDebugTargetIDList(s, cfg);
}

// Bit 0 is the main switch: a mask of 0x2 alone leaves tracing off, whatever the other bits ask
// for.
bool _Logout_check_ConfigValue(LogoutState& s) {
  if (!s.maskRead) {
    _Logout_GetPreConfigFileInfo(s);
    s.maskRead = true;
  }
  return (s.mask & LOGOUT_ON) != 0;
}

bool _Logout_check_init(LogoutState& s) {
  if (s.pathBuilt) return true;
  WCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length, and the buffer is then not
  // usable. The colon check makes sure that the first character is a drive letter: C:\Windows puts
  // the log under C:\DEBUG_LOG\WINNT.
  if (n < 2 || n >= MAX_PATH || windows[1] != u':') return false;
  const int written = wnsprintfW(s.path, MAX_PATH, u"%c:\\DEBUG_LOG\\WINNT\\%s", windows[0],
                                 Logout_GetLogFileName());
  s.pathBuilt = written > 0;
  return s.pathBuilt;
}

bool _Logout_LogFileOpen(LogoutState& s) {
  if (s.file != INVALID_HANDLE_VALUE) return true;
  if (!_Logout_check_init(s)) return false;
  WCHAR dir[MAX_PATH];
  // OPEN_ALWAYS creates a missing file but not a missing directory, so the directory has to come
  // first.
  if (!qzlib_CreateDrvLogDirectory(dir)) return false;
  // Opened for appending, so that lines of several processes never overwrite each other.
  s.file = CreateFileW(s.path, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return s.file != INVALID_HANDLE_VALUE;
}

void _Logout_LogFileClose(LogoutState& s) {
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
}

bool _Logout_OutPutStringToFile(LogoutState& s, const WCHAR* text) {
  // With length -1 the count includes the terminator: "one" gives 4 bytes, and the fourth becomes
  // the line feed.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  std::vector<char> ansi(static_cast<size_t>(bytes) + 1);
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), bytes, nullptr, nullptr) <= 0) return false;
  ansi[static_cast<size_t>(bytes) - 1] = '\n';  // the terminator's place takes the line feed
  // Only a file opened here is closed here; one held by Logout_OpenFile stays open for the next
  // line.
  const bool wasOpen = s.file != INVALID_HANDLE_VALUE;
  if (!wasOpen && !_Logout_LogFileOpen(s)) return false;
  SetFilePointer(s.file, 0, nullptr, FILE_END);
  DWORD done = 0;
  // The line goes out in a single call, not in pieces between which another process could write. A
  // short write counts as failure.
  const bool ok = WriteFile(s.file, ansi.data(), DWORD(bytes), &done, nullptr) && done == DWORD(bytes);
  if (!wasOpen) _Logout_LogFileClose(s);
  return ok;
}

}  // namespace

// --- shared with the settings dumps -------------------------------------------

bool logout_Enabled(DWORD bits) {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return _Logout_check_ConfigValue(s) && (bits == 0 || (s.mask & bits) != 0);
}

DWORD logout_Mask() {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Called only to have the mask read; the mask is returned as it stands, even with bit 0 clear.
  _Logout_check_ConfigValue(s);
  return s.mask;
}

bool logout_WriteLine(const WCHAR* text) {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!text || !_Logout_check_ConfigValue(s)) return false;
  // The scan stops at the limit, so a text of 513 characters passes and one of 514 or more is
  // dropped whole, not cut.
  const size_t length = u16_nlen(text, LOGOUT_MAX_LINE);
  if (length >= LOGOUT_MAX_LINE) return false;
  // Room for 513 characters, the debugger's line feed and the terminator: 515 in all.
  WCHAR line[LOGOUT_MAX_LINE + 1];
  u16_copy(line, LOGOUT_MAX_LINE + 1, text);
  // Works on the copy, before the target is chosen, so both targets get the masked text and the
  // caller's string stays unchanged. Masking keeps the length, which the line feed below relies
  // on.
  Logout_MaskFaxLine(line);
  if (s.mask & LOGOUT_DEBUGGER) {
    line[length] = u'\n';
    line[length + 1] = 0;
    OutputDebugStringW(line);
    return true;
  }
  return _Logout_OutPutStringToFile(s, line);
}

// Checks the switch before formatting, so that a call with tracing off costs little. The buffer is
// larger than the line limit; text between the two sizes is formatted here and then dropped by
// logout_WriteLine.
bool logout_WriteFormatted(const WCHAR* format, va_list args) {
  if (!format || !logout_Enabled(0)) return false;
  WCHAR text[kFormatBuffer];
  const int n = wvnsprintfW(text, kFormatBuffer, format, args);
  if (n < 0) return false;
  return logout_WriteLine(text);
}

bool logout_Format(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = logout_WriteFormatted(format, args);
  va_end(args);
  return ok;
}

// Hands out a pointer into the shared state, not a copy: the next Logout_SetLogoutStatus changes
// what it points to.
int logout_ExtraIds(const WORD** ids) {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  _Logout_check_ConfigValue(s);
  *ids = s.extraIds;
  return s.extraCount;
}

// --- interface -------------------------------------------------------------------

void Logout_SetLogoutStatus() {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // Replaces the mask and the extra IDs only; the built path, an open handle and the open count
  // stay as they are.
  _Logout_GetPreConfigFileInfo(s);
  s.maskRead = true;
}

DWORD Logout_GetMask() { return logout_Mask(); }

// Returns the full count even when ids is null or capacity is smaller, so a caller can see how
// much room it needs.
int Logout_GetExtraDdmIds(WORD* ids, int capacity) {
  const WORD* list = nullptr;
  const int n = logout_ExtraIds(&list);
  for (int i = 0; ids && i < n && i < capacity; ++i) ids[i] = list[i];
  return n;
}

void Logout_OpenFile() {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  if (!_Logout_check_ConfigValue(s) || (s.mask & LOGOUT_DEBUGGER)) return;
  // The count goes up only once the file is open. After a failed open it stays 0, and the matching
  // Logout_CloseFile does nothing.
  if (s.openCount == 0 && !_Logout_LogFileOpen(s)) return;
  ++s.openCount;
}

void Logout_CloseFile() {
  LogoutState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // A surplus close must not take the count below 0: from -1 the next Logout_OpenFile would raise
  // it to 0 without opening the file.
  if (s.openCount <= 0) return;
  if (--s.openCount == 0) _Logout_LogFileClose(s);
}

BOOL Logout_OutputString(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const bool ok = logout_WriteFormatted(format, args);
  va_end(args);
  return ok ? TRUE : FALSE;
}

void Logout_InDDIFunctionTraceLog(const WCHAR* name) {
  if (!name || !logout_Enabled(LOGOUT_DDI)) return;
  logout_Format(u"IN <<%s", name);
}

// Formats the caller's text first and then passes it as an argument, so a percent sign in the
// result is not read as a conversion. The frame adds six characters, so at most 507 characters of
// text stay under the line limit.
void Logout_OutDDIFunctionTraceLog(const WCHAR* format, ...) {
  if (!format || !logout_Enabled(LOGOUT_DDI)) return;
  WCHAR text[kFormatBuffer];
  va_list args;
  va_start(args, format);
  const int n = wvnsprintfW(text, kFormatBuffer, format, args);
  va_end(args);
  if (n < 0) return;
  logout_Format(u"OUT>>%s\n", text);
}

namespace {

enum class MemberFormat { kNumber, kHex, kText };

// One line of the devmode dump. get is null for text members, whose field the dump picks itself.
struct PublicMember {
  const char16_t* name;
  MemberFormat format;
  long long (*get)(const DEVMODEW&);
};

// Name and getter come from the same token, so the label cannot differ from the member that is
// read.
#define ZK_MEMBER(field) \
  { u"" #field, MemberFormat::kNumber, [](const DEVMODEW& d) -> long long { return d.field; } }

constexpr PublicMember kPublicMembers[] = {
    {u"dmDeviceName", MemberFormat::kText, nullptr},
    ZK_MEMBER(dmSpecVersion),
    ZK_MEMBER(dmDriverVersion),
    ZK_MEMBER(dmSize),
    ZK_MEMBER(dmDriverExtra),
    {u"dmFields", MemberFormat::kHex, [](const DEVMODEW& d) -> long long { return d.dmFields; }},
    ZK_MEMBER(dmOrientation),
    ZK_MEMBER(dmPaperSize),
    ZK_MEMBER(dmPaperLength),
    ZK_MEMBER(dmPaperWidth),
    ZK_MEMBER(dmScale),
    ZK_MEMBER(dmCopies),
    ZK_MEMBER(dmDefaultSource),
    ZK_MEMBER(dmPrintQuality),
    ZK_MEMBER(dmColor),
    ZK_MEMBER(dmDuplex),
    ZK_MEMBER(dmYResolution),
    ZK_MEMBER(dmTTOption),
    ZK_MEMBER(dmCollate),
    {u"dmFormName", MemberFormat::kText, nullptr},
    ZK_MEMBER(dmLogPixels),
    ZK_MEMBER(dmBitsPerPel),
    ZK_MEMBER(dmPelsWidth),
    ZK_MEMBER(dmPelsHeight),
    ZK_MEMBER(dmDisplayFlags),
    ZK_MEMBER(dmDisplayFrequency),
    ZK_MEMBER(dmICMMethod),
    ZK_MEMBER(dmICMIntent),
    ZK_MEMBER(dmMediaType),
    ZK_MEMBER(dmDitherType),
    ZK_MEMBER(dmReserved1),
    ZK_MEMBER(dmReserved2),
    ZK_MEMBER(dmPanningWidth),
    ZK_MEMBER(dmPanningHeight),
};
#undef ZK_MEMBER

struct FieldBit {
  DWORD bit;
  const char16_t* name;
};

// Listed in the order of the log lines, not of the bits: the two panning bits come last. The names
// are log text with their own spelling, which the tests compare exactly.
constexpr FieldBit kFieldBits[] = {
    {0x1, u"dmOrientation"},       {0x2, u"dmPaperSize"},      {0x4, u"dmPaperLength"},
    {0x8, u"dmPaperWidth"},        {0x10, u"dmScale"},         {0x100, u"dmCopies"},
    {0x200, u"dmDefaultSource"},   {0x400, u"dmPrintQuality"}, {0x800, u"dmColor"},
    {0x1000, u"dmDuplex"},         {0x2000, u"dmYResolution"}, {0x4000, u"dmTTOption"},
    {0x8000, u"dmCollate"},        {0x10000, u"dmFormName"},   {0x20000, u"dmLogPixels"},
    {0x40000, u"dmBitsPerPel"},    {0x80000, u"dmPelsWidth"},  {0x100000, u"dmPelsheight"},
    {0x200000, u"dmDisplayFlags"}, {0x400000, u"dmDisplayFrequen"},
    {0x2000000, u"dmICMMetHod"},   {0x4000000, u"dmICMintent"}, {0x8000000, u"dmMediaType"},
    {0x10000000, u"dmDitherType"}, {0x800000, u"dmPanningWidth"}, {0x1000000, u"dmPanningHeight"},
};
static_assert(sizeof kFieldBits / sizeof kFieldBits[0] == 26);

// A name field of the devmode need not be terminated within its 32 characters.
std::u16string local_Field32(const WCHAR* field) {
  // Serves dmFormName as well, as both fields are 32 characters long.
  return std::u16string(field, u16_nlen(field, CCHDEVICENAME));
}

}  // namespace

void Logout_OutputPublicDevmode(const WCHAR* title, const DEVMODEW* dm) {
  if (!logout_Enabled(LOGOUT_DEVMODE)) return;
  logout_Format(u"%s", title ? title : u"\n<PublicDevmode>");
  if (!dm) {
    logout_Format(u"lpdevmode = NULL");
    return;
  }
  for (const PublicMember& m : kPublicMembers) {
    std::u16string line(m.name);
    // Pads the name so that the equals signs line up. The longest name, dmDisplayFrequency, has 18
    // characters; one of more than 19 would be cut.
    line.resize(19, u' ');
    line += u'=';
    if (m.format == MemberFormat::kText) {
      // The third letter tells the two text members apart, D for dmDeviceName and F for
      // dmFormName. A further text member would be dumped as the form name.
      const WCHAR* field = m.name[2] == u'D' ? dm->dmDeviceName : dm->dmFormName;
      logout_Format(u"%s%s", line.c_str(), local_Field32(field).c_str());
    } else {
      // The conversions read a 32-bit argument, so the long long is narrowed first; a negative
      // dmPrintQuality keeps its sign.
      logout_Format(m.format == MemberFormat::kHex ? u"%s%X" : u"%s%d", line.c_str(),
                    static_cast<INT>(m.get(*dm)));
    }
  }
}

void Logout_OutputdmFields(const WCHAR* title, const DEVMODEW* dm) {
  if (!logout_Enabled(LOGOUT_DMFIELDS)) return;
  logout_Format(u"%s", title ? title : u"\n<dmFields>");
  if (!dm) {
    logout_Format(u"lpDevmode = NULL");
    return;
  }
  for (const FieldBit& f : kFieldBits) {
    logout_Format(u"%s = %s", f.name, (dm->dmFields & f.bit) ? u"ON" : u"OFF");
  }
}

namespace {

// Where a command name first occurs, in any case.
size_t local_FindCommand(std::u16string_view text, std::u16string_view command) {
  // Adding on the left avoids an unsigned wrap when the text is shorter than the command.
  for (size_t i = 0; i + command.size() <= text.size(); ++i)
    if (u16_ieq(text.substr(i, command.size()), command)) return i;
  return std::u16string_view::npos;
}

}  // namespace

void Logout_MaskFaxLine(WCHAR* line) {
  if (!line) return;
  // The view looks at the same buffer that is changed below. Its length stays right because
  // characters are only replaced, one for one.
  const std::u16string_view text(line);
  // Mask from whichever fax command comes first, in any case, so neither form is skipped.
  const size_t start = std::min(local_FindCommand(text, u"@FANU="), local_FindCommand(text, u"@FAEN="));
  // npos is the largest size_t, so the minimum is npos only when neither command was found.
  if (start == std::u16string_view::npos) return;
  for (size_t i = start; i + 1 < text.size(); ++i) {
    if (line[i] != u'{') continue;
    const WCHAR kind = line[i + 1];
    if (kind != u'4' && kind != u'6') continue;
    // {4 keeps the mailbox number (4 digits), {6 is the F-code password.
    size_t j = i + 2 + (kind == u'4' ? 4 : 0);
    // In {400421Zm9vYg==} the 0042 after {4 is kept and the nine characters after it become stars.
    // Without a closing brace the rest of the line is masked.
    for (; j < text.size() && line[j] != u'}'; ++j) line[j] = u'*';
    i = j;
  }
}
