#include "core/jobheader/qjcl_header.h"

#include <cstdio>
#include <cstring>

#include "core/jobheader/qjcl_text.h"
#include "core/jobheader/qjcl_util.h"

// ---- shared routines ----

const QjclServices* qjclUtil_Services(const QjclDevice& device) {
  return device.services != nullptr ? device.services : qjcl_DefaultServices();
}

int qjclUtil_Put(QjclOut& out, const char* data, std::size_t length) {
  if (out.buffer == nullptr || out.length + length + 1 > out.capacity) return QJCL_ERR_BUFFER;
  if (length > 0) std::memcpy(out.buffer + out.length, data, length);
  out.length += length;
  out.buffer[out.length] = '\0';
  return 0;
}

int qjclUtil_Put(QjclOut& out, const std::string& text) { return qjclUtil_Put(out, text.data(), text.size()); }

int qjclUtil_GetCommandDelimiter(QjclOut& out) { return qjclUtil_Put(out, &QJCL_DELIMITER, 1); }

int qjclUtil_WriteUniversalExit(QjclOut& out) { return qjclUtil_Put(out, QJCL_UEL, QJCL_UEL_LEN); }

int qjclUtil_WriteStringToBuffer(QjclOut& out, const WCHAR* text, std::size_t maxChars) {
  std::string s;
  if (!qjclText_WideToAnsi(text, maxChars, s)) return QJCL_ERR_CONVERT;
  return qjclUtil_Put(out, s);
}

int qjclUtil_WriteStringToBufferMB(QjclOut& out, const char* text) {
  if (text == nullptr) return 0;
  return qjclUtil_Put(out, text, std::strlen(text));
}

bool qjclUtil_ToAnsi(const std::u16string& text, std::string& out) {
  return qjclText_WideToAnsi(text.c_str(), text.size(), out);
}

bool qjclUtil_CheckNULLStr(const WCHAR* text) { return text == nullptr || text[0] == 0; }

int qjclUtil_GetValue(const QjclState& state, WORD id, WORD* type, DWORD* size, DWORD_PTR* value) {
  if (state.services->getValue == nullptr) return QJCL_ERR_NO_SETTING;
  WORD status = state.services->getValue(id, state.context->devmode, state.context->printerData, type, size, value);
  if (status == 0) return 0;
  return status == 1 ? QJCL_ERR_READ : QJCL_ERR_NO_SETTING;
}

namespace {

// The byte width a setting of a type must have; 0 for types without one.
DWORD typeWidth(WORD type) {
  switch (type) {
    case 1: case 4: case 5: case 10: return 4;
    case 2: case 3: return 2;
    case 8: return 1;
    default: return 0;
  }
}

bool isSigned(WORD type) { return type == 2 || type == 4 || type == 10; }

// A setting's number as the settings layer delivers it (zero-extended).
long long settingNumber(WORD type, DWORD_PTR value) {
  switch (type) {
    case 2: return static_cast<std::int16_t>(value & 0xFFFF);
    case 4: case 10: return static_cast<std::int32_t>(value & 0xFFFFFFFFu);
    case 3: return static_cast<long long>(value & 0xFFFF);
    case 8: return static_cast<long long>(value & 0xFF);
    default: return static_cast<long long>(value & 0xFFFFFFFFu);
  }
}

// One value of a condition item, read by its stored size.
long long conditionNumber(WORD type, const BYTE* p, WORD size) {
  if (size >= 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return isSigned(type) ? static_cast<long long>(static_cast<std::int32_t>(v)) : static_cast<long long>(v);
  }
  if (size >= 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    if (isSigned(type)) return static_cast<std::int16_t>(v);
    return v;
  }
  if (size == 1) return isSigned(type) ? static_cast<std::int8_t>(*p) : *p;
  return 0;
}

}  // namespace

bool qjclUtil_GetNumber(const QjclState& state, WORD id, long long* number) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (qjclUtil_GetValue(state, id, &type, &size, &value) != 0) return false;
  if (type == 6 || type == 7 || type == 9 || typeWidth(type) == 0) return false;
  *number = settingNumber(type, value);
  return true;
}

int local_CheckValue(const QjclState& state, WORD id, long long expected) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  int r = qjclUtil_GetValue(state, id, &type, &size, &value);
  if (r != 0) return r;
  if (typeWidth(type) == 0) return 1;
  return settingNumber(type, value) == expected ? 0 : 1;
}

int qjclUtil_FormatSetting(const QjclState& state, WORD id, bool quoted, std::string& text, WORD* typeOut) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  int r = qjclUtil_GetValue(state, id, &type, &size, &value);
  if (r != 0) return r;
  if (typeOut != nullptr) *typeOut = type;
  if (type == 7) return QJCL_ERR_TYPE;
  if (type != 6 && (type < 1 || type > 10 || type == 9)) return QJCL_ERR_WRITE_TYPE;
  if (type != 6 && size != typeWidth(type)) return QJCL_ERR_SIZE;
  char buf[32];
  long long n = settingNumber(type, value);
  switch (type) {
    case 1: text = (value & 0xFFFFFFFFu) == 1 ? "ON" : "OFF"; return 0;
    case 2: case 4: case 8: case 10:
      std::snprintf(buf, sizeof buf, "%lld", n);
      text = buf;
      return 0;
    case 3: case 5:
      std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(n));
      text = buf;
      return 0;
    default: break;
  }
  // Strings come back as a pointer into the caller's block; size is the byte
  // length with its terminator, so the text never runs past the field.
  const auto* w = reinterpret_cast<const WCHAR*>(value);
  if (w == nullptr) {
    text.clear();
    return 0;
  }
  if (!qjclText_WideToAnsi(w, size / sizeof(WCHAR), text)) return QJCL_ERR_CONVERT;
  qjclText_Sanitize(text, quoted);
  return 0;
}

bool qjclUtil_IsStr(const std::string& text, unsigned dbcsLow, unsigned dbcsHigh, bool refuseBlank) {
  bool blank = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (qjclText_IsLeadByte(c) && i + 1 < text.size()) {
      unsigned ch = (static_cast<unsigned>(c) << 8) | static_cast<unsigned char>(text[i + 1]);
      if (dbcsLow == 0 || ch < dbcsLow || ch > dbcsHigh) return false;
      if (ch != 0x8140) blank = false;
      ++i;
      continue;
    }
    if (!((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF))) return false;
    if (c != 0x20) blank = false;
  }
  return !(refuseBlank && blank);
}

// ---- sizes ----

namespace {

bool modelFlags(const QjclDevice& device, const QjclServices* sv, DWORD* flags) {
  bool ok = false;
  *flags = sv->printerInfo(device, QJCL_PI_MODEL_FLAGS, 4, &ok);
  if (!ok) *flags = 0;
  return ok;
}

bool pjlFraming(const QjclDevice& device) {
  const QjclServices* sv = qjclUtil_Services(device);
  if (sv == nullptr) return false;
  DWORD flags = 0;
  modelFlags(device, sv, &flags);
  return (flags & QJCL_MF_PJL) != 0;
}

const char* endOfJobText(const QjclDevice& device) { return pjlFraming(device) ? "@PJL EOJ" : "@EOJO"; }

// Bytes the comment lines can need: three times 13 + 221, plus 6 + 5 + 5.
constexpr int kCommentRoom = 718;
// Bytes of a document name the DNAME line may carry within that room.
constexpr std::size_t kDocumentNameRoom = 221 - 6 - 1;

}  // namespace

int qjcl_bufferSizeHead(const QjclDevice& device) {
  const QjclServices* sv = qjclUtil_Services(device);
  if (sv == nullptr) return QJCL_ERR_NO_SIZE;
  bool ok = false;
  auto room = static_cast<LONG>(sv->printerInfo(device, QJCL_PI_HEADER_ROOM, 4, &ok));
  if (!ok || room < 1) return QJCL_ERR_NO_SIZE;
  DWORD f = 0;
  modelFlags(device, sv, &f);
  const bool p = (f & QJCL_MF_PJL) != 0;
  long long size = room + 9 + (p ? 20 : 0) + 84;
  if (f & QJCL_MF_BKTP) size += p ? 41 : 23;
  if (f & QJCL_MF_NLPP) size += p ? 37 : 18;
  if (f & QJCL_MF_HOAD) size += p ? 47 : 28;
  if (f & QJCL_MF_CNAM) size += p ? 66 : 47;
  size += (p ? 66 : 47) + 178;
  if (sv->deviceType(device) == 2) {
    bool ok1 = false;
    bool ok2 = false;
    DWORD lines = sv->printerInfo(device, QJCL_PI_FAX_LINES, 2, &ok1) & 0xFFFF;
    DWORD lineSize = sv->printerInfo(device, QJCL_PI_FAX_LINE_SIZE, 2, &ok2) & 0xFFFF;
    if (!ok1 || !ok2 || lines == 0 || lineSize == 0) return QJCL_ERR_NO_SIZE;
    size += static_cast<long long>(lines) * lineSize + (p ? 40 : 21);
  }
  size += kCommentRoom;
  if (size > 0x7FFFFFFF) return QJCL_ERR_NO_SIZE;
  return static_cast<int>(size);
}

int qjcl_bufferSizeTail(const QjclDevice& device) {
  return static_cast<int>(1 + QJCL_UEL_LEN + std::strlen(endOfJobText(device)) + 5);
}

int qjcl_getQJCLCommandsTail(const QjclDevice& device, char* buffer, std::size_t bufferSize) {
  QjclOut out{buffer, bufferSize, 0};
  int r = qjclUtil_WriteUniversalExit(out);
  if (r == 0) r = qjclUtil_WriteStringToBufferMB(out, endOfJobText(device));
  if (r == 0) r = qjclUtil_GetCommandDelimiter(out);
  return r < 0 ? r : static_cast<int>(out.length);
}

int qjcl_bufferSizeEndOfJob(const QjclDevice& device) {
  return static_cast<int>(std::strlen(endOfJobText(device)) + 1 + 5);
}

int qjcl_getQJCLCommandsEndOfJob(const QjclDevice& device, char* buffer, std::size_t bufferSize) {
  QjclOut out{buffer, bufferSize, 0};
  int r = qjclUtil_WriteStringToBufferMB(out, endOfJobText(device));
  if (r == 0) r = qjclUtil_GetCommandDelimiter(out);
  return r < 0 ? r : static_cast<int>(out.length);
}

int qjcl_bufferSizeUniversalExit() { return static_cast<int>(QJCL_UEL_LEN + 5); }

int qjcl_getQJCLCommandsUniversalExit(char* buffer, std::size_t bufferSize) {
  QjclOut out{buffer, bufferSize, 0};
  int r = qjclUtil_WriteUniversalExit(out);
  return r < 0 ? r : static_cast<int>(out.length);
}

// ---- comment lines ----

namespace {

int writeComments(const QjclServices* sv, const QjclJobContext* context, QjclOut& out) {
  char line[64];
  SYSTEMTIME t{};
  sv->localTime(&t);
  std::snprintf(line, sizeof line, "@PJL COMMENT DATE=%02d/%02d/%04d", t.wMonth, t.wDay, t.wYear);
  int r = qjclUtil_Put(out, line, std::strlen(line));
  if (r == 0) r = qjclUtil_GetCommandDelimiter(out);
  if (r != 0) return r;
  sv->localTime(&t);  // read again: the time line shows the clock when it is written
  std::snprintf(line, sizeof line, "@PJL COMMENT TIME=%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
  r = qjclUtil_Put(out, line, std::strlen(line));
  if (r == 0) r = qjclUtil_GetCommandDelimiter(out);
  if (r != 0) return r;

  if (context == nullptr || qjclUtil_CheckNULLStr(context->documentName)) return 0;
  std::string name;
  // A name that cannot be converted, or holds a control byte or another
  // character outside the accepted ranges, gives no DNAME line at all.
  if (!qjclText_WideToAnsi(context->documentName, static_cast<std::size_t>(-1), name)) return 0;
  if (!qjclUtil_IsStr(name, 0x8000, 0xFFFF, true)) return 0;
  qjclText_CutAtCharBoundary(name, kDocumentNameRoom);
  r = qjclUtil_Put(out, "@PJL COMMENT DNAME=", 19);
  if (r == 0) r = qjclUtil_Put(out, name);
  if (r == 0) r = qjclUtil_GetCommandDelimiter(out);
  return r;
}

}  // namespace

int qjcl_getQJCLCommandsHeadComment(const QjclDevice& device, char* buffer, std::size_t bufferSize,
                                    const QjclJobContext* context) {
  const QjclServices* sv = qjclUtil_Services(device);
  if (sv == nullptr) return QJCL_ERR_DDD;
  QjclOut out{buffer, bufferSize, 0};
  int r = writeComments(sv, context, out);
  return r < 0 ? r : static_cast<int>(out.length);
}

// ---- conditions ----

namespace {

// One comparison of the setting with one condition value.
int local_CheckConditionSub(BYTE code, WORD condType, const BYTE* condValue, WORD condSize, WORD setType,
                            DWORD setSize, DWORD_PTR setValue) {
  if (condType != setType) return QJCL_ERR_COND_TYPE;
  if (code == 0 || code == 9 || code > 12) return QJCL_ERR_COMPARE;
  if (setType == 1 || setType == 6) {
    if (code != 1 && code != 2) return QJCL_ERR_COMPARE_TYPE;
  } else if (typeWidth(setType) == 0) {
    return QJCL_ERR_TYPE;
  }
  int cmp = 0;
  if (setType == 6) {
    const auto* s = reinterpret_cast<const WCHAR*>(setValue);
    const auto* v = reinterpret_cast<const WCHAR*>(condValue);
    std::size_t sl = qjclText_WideLength(s, setSize / sizeof(WCHAR));
    std::size_t vl = qjclText_WideLength(v, condSize / sizeof(WCHAR));
    bool equal = sl == vl && (sl == 0 || std::memcmp(s, v, sl * sizeof(WCHAR)) == 0);
    cmp = equal ? 0 : 1;
  } else {
    if (setSize != typeWidth(setType)) return QJCL_ERR_SIZE;
    long long s = settingNumber(setType, setValue);
    long long v = conditionNumber(setType, condValue, condSize);
    if (setType == 1) {
      s = s != 0;
      v = v != 0;
    }
    cmp = s < v ? -1 : (s > v ? 1 : 0);
  }
  switch (code) {
    case 2: return cmp != 0;
    case 3: return cmp < 0;
    case 4: return cmp <= 0;
    case 5: return cmp > 0;
    case 6: return cmp >= 0;
    default: return cmp == 0;  // 1, 7, 8, 10, 11, 12
  }
}

int local_CheckCondition(const QjclState& state, const QjclCondItem& item) {
  if (item.data == nullptr || (item.count == 0 && item.type != 128)) return 0;
  WORD setType = 0;
  DWORD setSize = 0;
  DWORD_PTR setValue = 0;
  int r = qjclUtil_GetValue(state, item.ddmId, &setType, &setSize, &setValue);
  if (r != 0) return r;
  QjclCondItem values = item;
  std::vector<BYTE> storage;
  if (item.type == 128) {
    if (state.services->expandGrouped == nullptr ||
        !state.services->expandGrouped(*state.device, item, values, storage))
      return 0;
  }
  if (values.count == 0) return item.compare == 2 ? 1 : 0;
  if (values.data == nullptr) return 0;
  const auto* base = static_cast<const BYTE*>(values.data);
  for (WORD k = 0; k < values.count; ++k) {
    int c = local_CheckConditionSub(item.compare, values.type, base + static_cast<std::size_t>(k) * values.size,
                                    values.size, setType, setSize, setValue);
    if (c < 0) return c;
    if (item.compare == 2) {
      if (!c) return 0;
    } else if (c) {
      return 1;
    }
  }
  return item.compare == 2 ? 1 : 0;
}

struct SkipResult {
  bool result;
  std::size_t index;
};

SkipResult skipClause(const std::vector<QjclCondItem>& items, std::size_t i, bool carried, int stop) {
  for (; i < items.size(); ++i) {
    int c = items[i].connector;
    if (c == 4 || c == 6 || c == stop) return {carried, i};
  }
  return {carried, items.size()};
}

SkipResult skipLine(const std::vector<QjclCondItem>& items, std::size_t i, bool carried, int stop) {
  for (; i < items.size(); ++i) {
    int c = items[i].connector;
    if (c == 3 || c == 4) return {carried, i};
    if (c == 5) {
      if (!carried) return {false, i};
      return skipClause(items, i, false, 3);
    }
    if (c == 6) return {!carried, i};
    if (c == stop) return {false, i};
  }
  return {carried, items.size()};
}

}  // namespace

int qjclUtil_CheckConditionsOf(const QjclState& state, const std::vector<QjclCondItem>& items) {
  if (items.empty()) return 1;
  std::size_t i = 0;
  while (i < items.size()) {
    int r = local_CheckCondition(state, items[i]);
    if (r < 0) return r;
    bool t = r != 0;
    int conn = items[i].connector;
    if (conn == 5 || conn == 6) t = !t;
    SkipResult skip{false, i};
    switch (conn) {
      case 1:
        if (t) {
          ++i;
          continue;
        }
        skip = skipLine(items, i, false, 0);
        break;
      case 2:
        if (!t) {
          ++i;
          continue;
        }
        skip = skipLine(items, i, true, 1);
        break;
      case 3:
        if (t) return 1;
        ++i;
        continue;
      case 4:
      case 6:
        return t ? 1 : 0;
      case 5:
        if (t) {
          ++i;
          continue;
        }
        skip = skipClause(items, i, false, 3);
        break;
      default:
        return QJCL_ERR_CONNECTOR;
    }
    if (skip.result) return 1;
    i = skip.index + 1;
  }
  return 0;
}

// ---- cut rule ----

namespace {

struct CutState {
  bool active = false;
  std::u16string command;
  std::u16string key;
  bool cutMode = false;
};

constexpr char16_t kJobAttr[] = u"@PJL SET JOBATTR=";

// Key of a JOBATTR argument: up to and including its first "=", without a
// leading double quote; empty when it has no "=".
std::u16string jobAttrKey(const std::u16string& argument) {
  std::size_t eq = argument.find(u'=');
  if (eq == std::u16string::npos) return {};
  std::u16string key = argument.substr(0, eq + 1);
  if (!key.empty() && key[0] == u'"') key.erase(0, 1);
  return key;
}

bool qjclUtil_IsCutCommand(const QjclState& state, CutState& cut, const QjclCommand& rec) {
  const bool sameCommand = cut.active && rec.command == cut.command;
  bool cutNow = false;
  bool jobAttr = false;
  std::u16string key;
  if (!state.pjl || !rec.hasArgument) {
    cutNow = sameCommand;
  } else if (rec.valueId != 0) {
    cutNow = cut.active && rec.argument == cut.key;
  } else if (rec.command != kJobAttr) {
    cutNow = sameCommand;
  } else {
    jobAttr = true;
    key = jobAttrKey(rec.argument);
    cutNow = cut.active && !key.empty() && cut.key.find(key) != std::u16string::npos;
  }
  if (cutNow) return true;
  if (!cut.cutMode) return false;
  if (rec.hasFlags && (rec.flags & 1)) return false;

  // Cut and remember this record; only the last cut record is remembered.
  cut.command.clear();
  cut.key.clear();
  if (state.pjl && rec.hasArgument && rec.valueId != 0)
    cut.key = rec.argument;
  else if (jobAttr && !key.empty())
    cut.key = key;
  else
    cut.command = rec.command;
  cut.active = true;
  return true;
}

// ---- command lines ----

int writeValue(QjclState& state, const QjclCommand& rec, const std::string& prefix, const std::string& suffix,
               bool quoted, QjclOut& out) {
  int result = 0;
  if (qjcl_WriteCommandWithHint(state, rec.valueId, prefix, suffix, quoted, out, &result)) return result;
  std::string text;
  int r = qjclUtil_FormatSetting(state, rec.valueId, quoted, text, nullptr);
  if (r < 0) return r;
  std::string line = prefix + text + suffix;
  r = qjclUtil_Put(out, line);
  return r < 0 ? r : static_cast<int>(line.size());
}

int local_WriteCommand(QjclState& state, const QjclCommand& rec, QjclOut& out) {
  if (!rec.hasCommand || rec.command.empty()) return QJCL_ERR_NO_COMMAND;
  std::string command;
  std::string argument;
  if (!qjclUtil_ToAnsi(rec.command, command)) return QJCL_ERR_CONVERT;
  if (rec.hasArgument && !qjclUtil_ToAnsi(rec.argument, argument)) return QJCL_ERR_CONVERT;
  if (rec.valueId == 0) {
    if (!rec.hasArgument) return QJCL_ERR_NO_VALUE;
    std::string line = command + argument;
    int r = qjclUtil_Put(out, line);
    return r < 0 ? r : static_cast<int>(line.size());
  }
  if (!state.pjl) return writeValue(state, rec, command, "", false, out);
  if (rec.hasArgument) {
    int r = writeValue(state, rec, command + "\"" + argument, "\"", true, out);
    // Under PJL framing a value that cannot be formed leaves the line out;
    // a full buffer stays an error.
    if (r < 0 && r != QJCL_ERR_BUFFER) return 0;
    return r;
  }
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  bool quote = rec.valueId != 0x01B3 && qjclUtil_GetValue(state, rec.valueId, &type, &size, &value) == 0 &&
               type == 6;
  return writeValue(state, rec, quote ? command + "\"" : command, quote ? "\"" : "", true, out);
}

bool isBuiltinRecord(const QjclCommand& rec) { return rec.hasCommand && !rec.command.empty() && rec.command[0] == u'%'; }

int buildHead(QjclState& state, QjclOut& out) {
  int r = qjclUtil_WriteUniversalExit(out);
  if (r < 0) return r;
  r = writeComments(state.services, state.context, out);
  if (r < 0) return r;

  CutState cut;
  long long cutSetting = 0;
  cut.cutMode = qjclUtil_GetNumber(state, 0x0150, &cutSetting) && cutSetting == 1;

  for (WORD index = 1;; ++index) {
    QjclCommand rec;
    int st = state.services->getCommand(*state.device, index, rec);
    if (st == QJCL_REC_NOT_FOUND) break;
    if (st != QJCL_REC_OK) return QJCL_ERR_DDD;
    int result = 0;
    if (!qjclUtil_IsCutCommand(state, cut, rec)) {
      int c = qjclUtil_CheckConditionsOf(state, rec.conditions);
      if (c < 0) {
        result = c;
      } else if (c > 0) {
        if (!isBuiltinRecord(rec)) {
          int w = local_WriteCommand(state, rec, out);
          if (w < 0)
            result = w;
          else if (w > 0)
            result = qjclUtil_GetCommandDelimiter(out);
        } else {
          int w = qjcl_WriteBuiltinBlock(state, out);
          if (w < 0) result = w;
        }
      }
    }
    bool freed = state.services->freeCommand == nullptr || state.services->freeCommand(*state.device, rec);
    if (result < 0) return result;
    if (!freed) return QJCL_ERR_DDD;
  }
  return 0;
}

}  // namespace

int qjcl_getQJCLCommandsHead(const QjclDevice& device, QjclJobContext* context, char* buffer,
                             std::size_t bufferSize) {
  const QjclServices* sv = qjclUtil_Services(device);
  if (sv == nullptr || context == nullptr) return QJCL_ERR_DDD;
  context->bktpOffset = 0;
  QjclState state{};
  state.context = context;
  state.device = &device;
  state.services = sv;
  modelFlags(device, sv, &state.modelFlags);
  state.capabilities = sv->capabilities != nullptr ? sv->capabilities(device) : 0;
  state.deviceType = sv->deviceType != nullptr ? sv->deviceType(device) : 0;
  state.pjl = (state.modelFlags & QJCL_MF_PJL) != 0;

  QjclOut out{buffer, bufferSize, 0};
  int r = buildHead(state, out);
  qjcl_UnloadLibrary(state);
  if (r < 0) {
    context->bktpOffset = 0;  // the failed header is discarded, and its offset with it
    return r;
  }
  return static_cast<int>(out.length);
}

int qjcl_WriteBKTP(char* header, std::size_t headerLength, DWORD offset, bool pjlFraming, WORD value) {
  const std::size_t width = pjlFraming ? QJCL_BKTP_PLACEHOLDER_PJL : QJCL_BKTP_PLACEHOLDER;
  if (header == nullptr || offset == 0 || offset > headerLength || headerLength - offset < width) return 0;
  for (std::size_t i = 0; i < width; ++i)
    if (header[offset + i] != ' ') return 0;
  char text[64];
  int n = pjlFraming ? std::snprintf(text, sizeof text, "%s\"@BKTP=%d\"", QJCL_JOBATTR, value)
                     : std::snprintf(text, sizeof text, "@BKTP=%d", value);
  if (n < 0 || static_cast<std::size_t>(n) > width) return 0;
  std::memcpy(header + offset, text, static_cast<std::size_t>(n));
  return 1;
}
