#include "spool-gen/out_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_types.h"
#include "core/devmode/cddd.h"
#include "core/jobheader/qjcl_header.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/settings/coreddm_value.h"
#include "platform/base/codepage.h"
#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/timeutil.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/faxout.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_hooks.h"

namespace {

// Setting of the device's page-language version (0x00MMmmrr).
constexpr WORD kDdmPdlVersion = 0x200D;
// The single-precision 1/255 that colour bytes are scaled by.
constexpr float kByteScale = std::bit_cast<float>(0x3B808081u);

// ---- output buffer ----

// Gathers one command's operands; data parts go out straight behind them.
struct Cmd {
  SplJob* job;
  BYTE bytes[512];
  DWORD n = 0;
  bool ok = true;

  explicit Cmd(SplJob* j) : job(j) {}
  void flush()
  {
    if (ok && n && !PutData(job, bytes, n)) ok = false;
    n = 0;
  }
  void room(DWORD need)
  {
    if (n + need > sizeof bytes) flush();
  }
  void op(WORD code) { op2(kvt_code_first(code), kvt_code_second(code)); }
  void op2(BYTE a, BYTE b)
  {
    room(2);
    bytes[n++] = a;
    bytes[n++] = b;
  }
  void u8(BYTE v)
  {
    room(1);
    bytes[n++] = v;
  }
  void u16(std::uint32_t v)
  {
    room(2);
    be_put16(bytes + n, v);
    n += 2;
  }
  void u32(std::uint32_t v)
  {
    room(4);
    be_put32(bytes + n, v);
    n += 4;
  }
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void raw(const BYTE* data, DWORD length)
  {
    if (length <= sizeof bytes - n) {
      std::memcpy(bytes + n, data, length);
      n += length;
      return;
    }
    flush();
    if (ok && length && !PutData(job, data, length)) ok = false;
  }
  // Little-endian values of width bytes each, turned big-endian.
  void list(const BYTE* data, DWORD length, int width)
  {
    for (DWORD i = 0; i + static_cast<DWORD>(width) <= length; i += static_cast<DWORD>(width)) {
      if (width == 2)
        u16(le_get16(data + i));
      else
        u32(le_get32(data + i));
    }
  }
  int done()
  {
    flush();
    return ok ? 1 : 0;
  }
};

// ---- operand table ----

enum class OpKind : std::uint8_t { Byte, Word, Dword, List2, List4, Raw };
struct Op {
  OpKind kind;
  std::uint8_t at;  // payload offset, or the variable part's number
};
struct Row {
  WORD code;
  WORD opcode;  // 0: the record's own code
  const char* format;
};

// Operands after the opcode: bN, wN, dN and fN the byte, 16-bit, 32-bit or
// float at payload offset N (floats are 32-bit words on the wire), l2:R and
// l4:R the 16- or 32-bit values of variable part R, r:R its bytes unchanged.
constexpr Row kRows[] = {
    {KVT_FF, 0, "b0"}, {KVT_AI, 0, "b0"}, {KVT_AE, 0, "b0"}, {KVT_AF, 0, "b0"}, {KVT_AG, 0, "b0"},
    {KVT_AJ, 0, "b0"}, {KVT_AK, 0, "b0"}, {KVT_FE, 0, "b0"}, {KVT_FI, 0, "b0"},
    {KVT_AB, 0, "w0 w2 w4 w6"}, {KVT_Ab, 0, "f0 f4 f8 f12"},
    {KVT_AC, 0, ""}, {KVT_AR, 0, ""}, {KVT_BA, 0, ""}, {KVT_BC, 0, ""}, {KVT_BD, 0, ""},
    {KVT_AD, 0, "w0"}, {KVT_DA, 0, "w0"}, {KVT_Ad, 0, "f0"}, {KVT_Ag, 0, "f0"},
    {KVT_AL, 0, "b0 d1"},
    {KVT_AP, 0, "w0 w2 b4 b5 b6 w7 w9 b11 d12 r:0"},
    {KVT_Ap, 0, "f0 f4 b8 b9 b10 w11 w13 b15 d16 r:0"},
    {KVT_Aa, 0, "f0 f4 f8 f12 f16 f20"},
    {KVT_FA, 0, "b0 w1"}, {KVT_Fa, 0, "b0 f1"},
    {KVT_BB, 0, "w0 w2"}, {KVT_BV, 0, "w0 w2"}, {KVT_DN, 0, "w0 w2"},
    {KVT_Bb, 0, "f0 f4"}, {KVT_Bv, 0, "f0 f4"},
    {KVT_B0, 0, "w0 r:0"},
    {KVT_BP, 0, "w0 l2:0"}, {KVT_Bp, 0, "w0 l4:0"}, {KVT_BU, 0, "w0 l2:0"}, {KVT_Bu, 0, "w0 l4:0"},
    {KVT_CC, 0, "w0 w2 w4 w6 w8 w10"}, {KVT_DB, 0, "w0 w2 w4 w6 w8 w10"},
    {KVT_Cc, 0, "f0 f4 f8 f12 f16 f20"}, {KVT_Db, 0, "f0 f4 f8 f12 f16 f20"},
    {KVT_CG, 0, "w0 w2 w4 w6"}, {KVT_Cg, 0, "f0 f4 f8 f12"},
    {KVT_CP, 0, "w0 w2 w4 w6 b8 w9 w11 w13 w15 w17 w19 d21 r:0"},
    {KVT_Cp, 0, "f0 f4 w8 w10 b12 f13 f17 f21 f25 f29 f33 d37 r:0"},
    {KVT_DC, 0, "w0 w2 b4 w5 w7 l2:0"}, {KVT_Dc, 0, "f0 f4 b8 f9 w13 l2:0"},
    {KVT_DD, 0, "w0 w2 b4 w5 l2:0 w11 l2:1"}, {KVT_Dd, 0, "f0 f4 b8 w9 l4:0 w15 l2:1"},
    {KVT_DF, 0, "w0 w2 b4 b5 w6 l2:0 r:1"}, {KVT_Df, 0, "f0 f4 b8 b9 w10 l4:0 r:1"},
    {KVT_DL, 0, "w0 r:0"}, {KVT_DH, 0, "d0 r:0"},
    {KVT_DM, 0, "w0 w2 w4"}, {KVT_Dm, 0, "f0 f4 w8"},
    {KVT_DI, 0, "w0 w2 d4"}, {KVT_Di, 0, "f0 f4 d8"}, {KVT_DJ, 0, "d0 d4"},
    {KVT_FH, 0, "b0 b1"},
    {KVT_EE, 0, "w0 r:0"}, {KVT_EH, 0, "w0 w2 r:0"},
    {KVT_FF_FD, KVT_Aa, "f0 f4 f8 f12 f16 f20"},
};

struct CompiledRow {
  WORD code = 0;
  WORD opcode = 0;
  std::vector<Op> ops;
  DWORD minLength = 0;
};

std::vector<CompiledRow> local_compile()
{
  std::vector<CompiledRow> rows;
  for (const Row& r : kRows) {
    CompiledRow c;
    c.code = r.code;
    c.opcode = r.opcode ? r.opcode : r.code;
    for (const char* p = r.format; *p;) {
      if (*p == ' ') {
        ++p;
        continue;
      }
      Op op{};
      DWORD size = 0;
      if (p[0] == 'l' || p[0] == 'r') {
        op.kind = p[0] == 'r' ? OpKind::Raw : (p[1] == '2' ? OpKind::List2 : OpKind::List4);
        p = std::strchr(p, ':') + 1;
      } else {
        op.kind = p[0] == 'b' ? OpKind::Byte : p[0] == 'w' ? OpKind::Word : OpKind::Dword;
        size = p[0] == 'b' ? 1 : p[0] == 'w' ? 2 : 4;
        ++p;
      }
      unsigned v = 0;
      while (*p >= '0' && *p <= '9') v = v * 10 + static_cast<unsigned>(*p++ - '0');
      op.at = static_cast<std::uint8_t>(v);
      if (size) c.minLength = std::max(c.minLength, static_cast<DWORD>(v + size));
      c.ops.push_back(op);
    }
    rows.push_back(std::move(c));
  }
  return rows;
}

const CompiledRow* local_row(WORD code)
{
  // Looked up for every record: an index by code, the first row of a code winning.
  struct Table {
    std::vector<CompiledRow> rows = local_compile();
    std::array<std::uint8_t, 0x10000> slot;
    Table()
    {
      slot.fill(0xFF);
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (slot[rows[i].code] == 0xFF) slot[rows[i].code] = static_cast<std::uint8_t>(i);
    }
  };
  static_assert(std::size(kRows) < 0xFF);
  static const Table table;  // a static object, not a heap one: the library can be unloaded
  const std::uint8_t i = table.slot[code];
  return i == 0xFF ? nullptr : &table.rows[i];
}

int Out_Table(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  const CompiledRow* row = local_row(h->code);
  if (!row || h->length < row->minLength) return 0;
  Cmd c(job);
  c.op(row->opcode);
  for (const Op& op : row->ops) {
    switch (op.kind) {
    case OpKind::Byte: c.u8(p[op.at]); break;
    case OpKind::Word: c.u16(le_get16(p + op.at)); break;
    case OpKind::Dword: c.u32(le_get32(p + op.at)); break;
    case OpKind::List2: c.list(h->refs[op.at].data, h->refs[op.at].length, 2); break;
    case OpKind::List4: c.list(h->refs[op.at].data, h->refs[op.at].length, 4); break;
    case OpKind::Raw: c.raw(h->refs[op.at].data, h->refs[op.at].length); break;
    }
  }
  return c.done();
}

// ---- commands with operands of their own shape ----

// Colour bytes by their kind byte: four for kinds 1 and 2, one for 3, else three.
bool local_colour(Cmd& c, const BYTE* p, DWORD length, DWORD at, BYTE kind)
{
  const DWORD count = (kind == 1 || kind == 2) ? 4 : kind == 3 ? 1 : 3;
  if (at + count > length) return false;
  for (DWORD i = 0; i < count; ++i) c.u8(p[at + i]);
  return true;
}

// The same colour as floats, each byte times 1/255.
bool local_fcolour(Cmd& c, const BYTE* p, DWORD length, DWORD at, BYTE kind)
{
  if (kind == 2) {
    if (at + 4 > length) return false;
    c.f32(static_cast<float>(static_cast<std::int32_t>(le_get32(p + at))) * kByteScale);
    return true;
  }
  const DWORD count = kind == 1 ? 4 : kind == 3 ? 1 : 3;
  if (at + count > length) return false;
  for (DWORD i = 0; i < count; ++i) c.f32(static_cast<float>(p[at + i]) * kByteScale);
  return true;
}

int Out_LineStyle(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  const bool isFloat = h->code == KVT_Ah;
  Cmd c(job);
  c.op(h->code);
  c.u8(p[0]);
  if (p[0] == 6) {
    if (isFloat) {
      c.u32(le_get32(p + 1));
      c.u8(p[5]);
      c.list(h->refs[0].data, h->refs[0].length, 4);
    } else {
      c.u16(le_get16(p + 1));
      c.u8(p[3]);
      c.list(h->refs[0].data, h->refs[0].length, 2);
    }
  }
  return c.done();
}

int Out_SolidColor(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  Cmd c(job);
  c.op(h->code);
  if (h->code == KVT_AQ) c.u8(p[0]);
  c.u8(p[1]);
  c.u8(p[2]);
  if (!local_colour(c, p, h->length, 3, p[2])) return 0;
  return c.done();
}

// AN/An and AO/Ao: origin, object, kind, colour, then the hatch byte or the
// mask pattern.
int Out_Pattern(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  const bool isFloat = h->code == KVT_An || h->code == KVT_Ao;
  const bool mask = h->code == KVT_AO || h->code == KVT_Ao;
  const DWORD base = isFloat ? 8 : 4;
  Cmd c(job);
  c.op(h->code);
  if (isFloat) {
    c.u32(le_get32(p));
    c.u32(le_get32(p + 4));
  } else {
    c.u16(le_get16(p));
    c.u16(le_get16(p + 2));
  }
  c.u8(p[base]);
  c.u8(p[base + 1]);
  const bool colourOk = isFloat ? local_fcolour(c, p, h->length, base + 2, p[base + 1])
                                : local_colour(c, p, h->length, base + 2, p[base + 1]);
  if (!colourOk) return 0;
  c.u8(p[base + 6]);
  if (mask) {
    c.u16(le_get16(p + base + 7));
    c.u16(le_get16(p + base + 9));
    c.raw(h->refs[0].data, h->refs[0].length);
  }
  return c.done();
}

int Out_DrawDataA(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  Cmd c(job);
  c.op(h->code);
  if (h->code == KVT_DE) {
    for (DWORD at : {0u, 2u}) c.u16(le_get16(p + at));
    c.u8(p[4]);
    c.u16(le_get16(p + 5));
    if (p[4] == 3) c.u16(le_get16(p + 7));
    c.u16(le_get16(p + 9));
  } else {
    for (DWORD at : {0u, 4u}) c.u32(le_get32(p + at));
    c.u8(p[8]);
    c.u32(le_get32(p + 9));
    if (p[8] == 3) c.u32(le_get32(p + 13));
    c.u16(le_get16(p + 17));
  }
  c.raw(h->refs[0].data, h->refs[0].length);
  return c.done();
}

int Out_TimeStamp(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  Cmd c(job);
  c.op(h->code);
  c.u8(p[1]);
  c.raw(h->refs[0].data, std::min<DWORD>(p[1], h->refs[0].length));
  return c.done();
}

// Form overlay: the name in the ANSI code page as exactly w[0] bytes.
int Out_FormOverlay(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  const WORD units = le_get16(p);
  std::vector<WCHAR> name(units + 1u, 0);
  std::memcpy(name.data(), h->refs[0].data, std::size_t{units} * 2);
  std::vector<char> ansi(std::size_t{units} * 2 + 1, 0);
  if (units) WideCharToMultiByte(CP_ACP, 0, name.data(), units, ansi.data(), static_cast<int>(ansi.size()), nullptr,
                                 nullptr);
  Cmd c(job);
  c.op(h->code);
  c.u16(units);
  c.raw(reinterpret_cast<const BYTE*>(ansi.data()), units);
  for (DWORD at = 2; at <= 22; at += 4) c.u32(le_get32(p + at));
  c.u8(p[26]);
  if (p[26] == 2) {
    c.u8(p[27]);
    if (p[27] == 81) {
      for (DWORD at : {28u, 32u}) {
        const float v = std::bit_cast<float>(le_get32(p + at));
        const bool fits = v > -2147483648.0f && v < 2147483648.0f;
        c.u32(static_cast<std::uint32_t>(fits ? static_cast<std::int32_t>(v) : 0));
      }
    }
  }
  return c.done();
}

// Images: the palette offered as a separate command first, then the head,
// mask and data fields, then the mask and the image data.
int Out_Image(SplJob* job, BYTE* p)
{
  const SplObjHeader* h = spl_obj_header(p);
  const bool isFloat = h->code == KVT_Cq;
  const DWORD s = isFloat ? 16 : 0;  // every field after the position sits 16 bytes further
  const DWORD spaceAt = 27 + s;
  if (p[spaceAt] >= 8 && p[spaceAt] <= 11) {
    const SplPalette palette{p[spaceAt], p[28 + s], le_get16(p + 29 + s), le_get16(p + 31 + s), h->refs[1].data};
    if (palette.byteCount == h->refs[1].length && SetKVTPalette(job, palette) == 1) p[spaceAt] = 15;
  }
  Cmd c(job);
  c.op(h->code);
  if (isFloat) {
    for (DWORD at = 0; at <= 28; at += 4) c.u32(le_get32(p + at));
    c.u16(le_get16(p + 32));
    c.u16(le_get16(p + 34));
  } else {
    for (DWORD at = 0; at <= 18; at += 2) c.u16(le_get16(p + at));
  }
  const BYTE maskKind = p[20 + s];
  c.u8(maskKind);
  if (maskKind == 2) {
    c.u8(p[21 + s]);
    c.u32(le_get32(p + 22 + s));
  }
  const BYTE dataKind = p[26 + s];
  c.u8(dataKind);
  if (dataKind == 2) {
    const BYTE space = p[spaceAt];
    c.u8(space);
    if (space >= 8 && space <= 11) {
      c.u8(p[28 + s]);
      c.u16(le_get16(p + 29 + s));
      c.u16(le_get16(p + 31 + s));
      c.raw(h->refs[1].data, h->refs[1].length);
    }
    c.u8(p[37 + s]);
    c.u8(p[38 + s]);
    c.u8(p[39 + s]);
    c.u32(le_get32(p + 40 + s));
  }
  if (maskKind == 2) c.raw(h->refs[0].data, h->refs[0].length);
  if (dataKind == 2) c.raw(h->refs[2].data, h->refs[2].length);
  const int result = c.done();
  if (result && isFloat && p[55] == 4) jobOutput_setColorModeToColor(job);
  return result;
}

int Out_StartJob(SplJob* job, BYTE* p)
{
  const int header = OutputQJCL(job, 1);
  job->health = header ? job->health.load() : 0;
  if (!header) return 1;
  OutputHeader(job);
  Cmd c(job);
  c.op(KVT_EA);
  c.u8(p[0]);
  return c.done();
}

int Out_EndJob(SplJob* job, BYTE*)
{
  Cmd c(job);
  c.op(KVT_EB);
  if (!c.done()) return 0;
  return OutputQJCL(job, 0);
}

int Out_Nothing(SplJob*, BYTE*) { return 1; }

int Out_ColorMode(SplJob* job, BYTE* p)
{
  spl_set_word(job->pageCtrl, SPL_PC_COLOR_MODE, le_get16(p));
  spl_set_word(job->jobInfo, 16, le_get32(p + 2));
  return 1;
}

int Out_StartPage(SplJob* job, BYTE* p)
{
  const float w = std::bit_cast<float>(le_get32(p + 3));
  const float hgt = std::bit_cast<float>(le_get32(p + 7));
  return jobOutput_redirect_startpage(job, p[0], p[1], p[2], w, hgt, le_get32(p + 11)) == 0 ? 1 : 0;
}

int Out_SetCoordinate(SplJob* job, BYTE* p)
{
  float m[6];
  for (int i = 0; i < 6; ++i) m[i] = std::bit_cast<float>(le_get32(p + 4 * i));
  return jobOutput_redirect_setcoordinate(job, m) == 0 ? 1 : 0;
}

// ---- the job header's pieces ----

DWORD local_pdl_version(SplJob* job)
{
  std::lock_guard<std::mutex> lock(job->devmodeLock);
  const DWORD_PTR v = CoreDDM_GetValueEx(job->devmode, job->printerData, kDdmPdlVersion, 0);
  return v == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v);
}

bool local_os_version(OSVERSIONINFOW* info)
{
  std::memset(info, 0, sizeof *info);
  info->dwOSVersionInfoSize = sizeof *info;
  return GetVersionExW(info) != 0;
}

// Text of the ANSI code page, cut to room bytes.
DWORD local_ansi(const std::u16string& text, char* out, DWORD room)
{
  if (text.empty()) return 0;
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out,
                                    static_cast<int>(room), nullptr, nullptr);
  return n > 0 ? static_cast<DWORD>(n) : 0;
}

std::string local_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string local_printf(const char* format, ...)
{
  char text[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

std::u16string local_data_file_name(HANDLE printer)
{
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  if (need == 0) return {};
  std::vector<BYTE> info(need);
  if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), need, &need)) return {};
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  std::u16string path(u16_view(di->pDataFile));
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int PutData(SplJob* job, const void* bytes, DWORD count)
{
  return jobOutput_spool_write(job, count, bytes) == 0 ? 1 : 0;
}

std::uint16_t swap2b(std::uint16_t value) { return static_cast<std::uint16_t>((value >> 8) | (value << 8)); }
std::uint32_t swap4b(std::uint32_t value) { return __builtin_bswap32(value); }
std::uint32_t swapfl(std::uint32_t floatBits) { return __builtin_bswap32(floatBits); }

SplOutFn spl_output_function(WORD code)
{
  switch (code) {
  case KVT_AH:
  case KVT_Ah: return Out_LineStyle;
  case KVT_AM:
  case KVT_AQ: return Out_SolidColor;
  case KVT_AN:
  case KVT_An:
  case KVT_AO:
  case KVT_Ao: return Out_Pattern;
  case KVT_DE:
  case KVT_De: return Out_DrawDataA;
  case KVT_EP: return Out_TimeStamp;
  case KVT_Eg: return Out_FormOverlay;
  case KVT_CQ:
  case KVT_Cq: return Out_Image;
  case KVT_EA: return Out_StartJob;
  case KVT_EB: return Out_EndJob;
  case KVT_FF_E7: return Out_ColorMode;
  case KVT_FF_ED: return Out_StartPage;
  case KVT_FF_EC: return Out_SetCoordinate;
  case KVT_FF_FE:
  case KVT_FF_FA:
  case KVT_FF_F9: return Out_Nothing;
  default: return local_row(code) ? Out_Table : nullptr;
  }
}

DWORD spl_output_min_length(WORD code)
{
  switch (code) {
  case KVT_AH: return 8;
  case KVT_Ah: return 10;
  case KVT_AM:
  case KVT_AQ: return 7;
  case KVT_AN: return 11;
  case KVT_An: return 15;
  case KVT_AO: return 19;
  case KVT_Ao: return 23;
  case KVT_DE: return 15;
  case KVT_De: return 23;
  case KVT_EP: return 6;
  case KVT_Eg: return 36;
  case KVT_EA: return 1;
  case KVT_FF_E7: return 6;
  default: break;
  }
  const CompiledRow* row = local_row(code);
  return row ? row->minLength : 0;
}

int SetKVTPalette(SplJob* job, const SplPalette& palette)
{
  if (spl_word(job->jobInfo, 0) <= 0x0101FFFF) return 0;
  SplAttrCache& cache = job->cgs;
  if (cache.paletteValid && cache.paletteEntries == palette.entries && cache.paletteKind == palette.kind &&
      palette.byteCount <= SPL_PALETTE_CACHE && std::memcmp(cache.palette, palette.bytes, palette.byteCount) == 0)
    return 1;
  Cmd c(job);
  c.op2('A', 'V');
  c.u8(palette.kind);
  c.u8(palette.bits);
  c.u16(palette.entries);
  c.u16(palette.byteCount);
  c.raw(palette.bytes, palette.byteCount);
  if (!c.done()) return 0;
  cache.paletteValid = palette.byteCount <= SPL_PALETTE_CACHE;
  cache.paletteEntries = palette.entries;
  cache.paletteKind = palette.kind;
  std::memset(cache.palette, 0, sizeof cache.palette);
  if (cache.paletteValid) std::memcpy(cache.palette, palette.bytes, palette.byteCount);
  return 1;
}

int OutputHeader(SplJob* job)
{
  const DWORD v = local_pdl_version(job);
  std::string first = local_printf("%sQZKVT-%d.%d.%d%s%c", "%", static_cast<int>((v >> 16) & 0xFF),
                                   static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF), "%", 10);
  if (!PutData(job, first.data(), static_cast<DWORD>(first.size()))) return 0;
  OSVERSIONINFOW os;
  DWORD major = 4, minor = 0;
  if (local_os_version(&os)) {
    major = os.dwMajorVersion;
    minor = os.dwMinorVersion;
  }
  std::string second =
      local_printf("%s%s%x.%x,%s%d%d%02d.%d%s%c", "%", "WINNT-", major, minor, "KVTDRV-", 1, 0, 6, 1, "%", 10);
  PutData(job, second.data(), static_cast<DWORD>(second.size()));
  return 1;
}

DWORD spl_timestamp_text(SplJob* job, BYTE kind, char out[256])
{
  const DWORD now = GetTickCount();
  if (kind == 1) {
    job->jobStartTick = now;
    job->jobStartTickSet = true;
  }
  const long ms = job->jobStartTickSet ? static_cast<long>(static_cast<std::int32_t>(now - job->jobStartTick)) : 0;
  std::string text;
  switch (kind) {
  case 1: {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[%04d,%02d/%02d,%02d:%02d:%02d][", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    std::u16string wide = utf8_to_u16(stamp);
    wide += u16_view(job->documentName);
    wide += u"][";
    wide += u16_view(job->portName);
    wide += u"]";
    char ansi[512];
    text.assign(ansi, local_ansi(wide, ansi, sizeof ansi));
    break;
  }
  case 2: text = local_printf("[%ldms]StartPage", ms); break;
  case 3: text = local_printf("[%ldms]EndPage of Physical", ms); break;
  case 4: text = local_printf("[%ldms]EndPage of Logical", ms); break;
  case 5: text = local_printf("[%ldms]EndJob", ms); break;
  case 6: {
    OSVERSIONINFOW os;
    const std::u16string file = local_data_file_name(job->printer);
    Finfo* finfo = file.empty() ? nullptr : cddd_Open(job->printer);
    if (finfo && local_os_version(&os)) {
      char name[260];
      const DWORD n = local_ansi(file, name, sizeof name - 1);
      name[n] = 0;
      std::u16string sp(u16_view(os.szCSDVersion));
      char csd[256];
      const DWORD m = local_ansi(sp, csd, sizeof csd - 1);
      csd[m] = 0;
      text = local_printf("[%ldms][%s:%lx:%lx][%lx:%lx:%lx:%lx:%s][%lx]", ms, name,
                          static_cast<unsigned long>(finfo->main->packedVersion),
                          static_cast<unsigned long>(finfo->companion ? finfo->companion->packedVersion : 0),
                          static_cast<unsigned long>(os.dwMajorVersion), static_cast<unsigned long>(os.dwMinorVersion),
                          static_cast<unsigned long>(os.dwBuildNumber), static_cast<unsigned long>(os.dwPlatformId),
                          csd, static_cast<unsigned long>(local_pdl_version(job)));
    } else {
      text = local_printf("[%ldms][NO Versions]", ms);
    }
    if (finfo) cddd_Close(finfo);
    break;
  }
  case 7: text = local_printf("[%ldms][PF%s][DRV-NT4.0]", ms, "02060302"); break;
  case 15: break;
  default: text = local_printf("[%ldms]", ms); break;
  }
  if (kind != 6 && kind != 15) text = "\"" + text + "\"";
  const DWORD n = static_cast<DWORD>(std::min<std::size_t>(text.size(), 255));
  std::memcpy(out, text.data(), n);
  return n;
}

int OutputQJCL(SplJob* job, int start)
{
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) return 0;
  QjclDevice device{finfo->main, finfo->companion, nullptr};
  int result = 0;
  auto write = [&](const char* bytes, int n) { return n >= 0 && PutData(job, bytes, static_cast<DWORD>(n)) == 1; };
  const bool bktp = spl_word(job->jobInfo, 80) == 1;
  // No page is stored on this side yet, so the sheet count starts from none.
  const DWORD stored = 0;
  const WORD sheets = static_cast<WORD>(spl_word(job->jobInfo, 76) ? ((stored + 5) / 4) * 2 - 1
                                                                    : ((stored + 3) / 4) * 2);
  if (start) {
    if (job->qjclHeaders.data) {
      const BYTE* block = job->qjclHeaders.data;
      const DWORD count = le_get32(block), entrySize = le_get32(block + 4);
      if (job->faxDestination < count) {
        BYTE* entry = job->qjclHeaders.data + 16 + std::uint64_t{job->faxDestination} * entrySize;
        const DWORD length = le_get32(entry);
        char* text = reinterpret_cast<char*>(entry + 4);
        if (bktp) {
          const DWORD offset = le_get32(block + 16 + std::uint64_t{count} * entrySize + 4u * job->faxDestination);
          const bool pjl = (ddd_GetPrinterInfo_orderedItem_Indirect(finfo->main, QJCL_PI_MODEL_FLAGS, 4, 0) &
                            QJCL_MF_PJL) != 0;
          qjcl_WriteBKTP(text, length, offset, pjl, sheets);
        }
        result = write(text, static_cast<int>(length)) ? 1 : 0;
      }
    } else {
      const int size = qjcl_bufferSizeHead(device);
      if (size > 0) {
        std::vector<char> header(static_cast<std::size_t>(size) + 1, 0);
        QjclJobContext context;
        context.devmode = job->devmodeSnapshot;
        context.printerData = job->printerData;
        context.documentName = job->documentName;
        context.builtinOn = 1;
        context.caller = job->printer;
        context.bktpValue = bktp ? sheets : 0;
        DWORD units = QJCL_USER_NAME_CHARS;
        if (!qzLib_GetUserName(context.userName, &units)) context.userName[0] = 0;
        context.userName[QJCL_USER_NAME_CHARS] = 0;
        // With the document monitor on, the job (a fax job sent per destination:
        // the current destination) is announced to it, and the header carries
        // the monitor's job identifier.
        if (job->monitorJob) {
          // A monitor job still held from an earlier header would never run.
          lvdm_Reset(job->monitorJob);
          job->monitorJob = nullptr;
        }
        const bool perDestination = job->faxInfo[SPLFAX_PER_DESTINATION] != 0;
        char identifier[LVDM_ID_BYTES] = {};
        job->monitorJob = spl_monitor_ready(
            job, finfo, context.userName, perDestination ? job->faxDestination : 0,
            static_cast<WORD>(perDestination ? 1 : (job->faxInfo[SPLFAX_DESTINATIONS] & 0xFFFF)), identifier);
        if (job->monitorJob) {
          // The joined identifier is shorter than LVDM_JOINED_ID_LIMIT, so it fits the header's field.
          static_assert(QJCL_JOB_ID_BYTES >= LVDM_JOINED_ID_LIMIT);
          std::memcpy(context.jobId, identifier, QJCL_JOB_ID_BYTES - 1);
          context.jobIdPresent = 1;
        }
        const int n = qjcl_getQJCLCommandsHead(device, &context, header.data(), header.size());
        if (n > 0) result = write(header.data(), n) ? 1 : 0;
      }
    }
  } else {
    qjclcmnt_setJobInfo(job);
    if (spl_word(job->jobInfo, 216) != 0) {
      std::vector<char> buffer(std::max<int>(qjcl_bufferSizeUniversalExit(), QJCLCMNT_BUFFER) + 1, 0);
      int n = qjcl_getQJCLCommandsUniversalExit(buffer.data(), buffer.size());
      bool ok = n >= 0 && write(buffer.data(), n);
      int more = 1;
      while (ok && more) {
        n = qjclcmnt_getQJCLComment(job, buffer.data(), &more);
        ok = n >= 0 && write(buffer.data(), n);
        if (n == 0 && more) ok = false;
      }
      const int size = qjcl_bufferSizeEndOfJob(device);
      if (ok && size > 0) {
        std::vector<char> end(static_cast<std::size_t>(size) + 1, 0);
        n = qjcl_getQJCLCommandsEndOfJob(device, end.data(), end.size());
        ok = n >= 0 && write(end.data(), n);
      } else if (size <= 0) {
        ok = false;
      }
      result = ok ? 1 : 0;
    } else {
      const int size = qjcl_bufferSizeTail(device);
      if (size > 0) {
        std::vector<char> tail(static_cast<std::size_t>(size) + 1, 0);
        const int n = qjcl_getQJCLCommandsTail(device, tail.data(), tail.size());
        result = n >= 0 && write(tail.data(), n) ? 1 : 0;
      }
    }
  }
  cddd_Close(finfo);
  return result;
}

int parser_OutPageInitF(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width, float height)
{
  Cmd c(job);
  c.op2('E', 'c');
  c.u8(colorMode);
  c.u8(inputBin);
  c.u8(paper);
  if (width != 0.0f || height != 0.0f) {
    c.f32(width);
    c.f32(height);
  }
  return c.done() ? 0 : -1;
}

int parser_OutPaperDirection(SplJob* job, DWORD direction)
{
  static constexpr std::int16_t kMatrix[4][6] = {
      {1, 0, 0, -1, 0, 0}, {-1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}, {0, -1, -1, 0, 0, 0}};
  if (direction < 1 || direction > 4) return 0;
  Cmd c(job);
  c.op2('A', 'A');
  for (std::int16_t v : kMatrix[direction - 1]) c.u16(static_cast<std::uint16_t>(v));
  return c.done() ? 0 : -1;
}

int parser_OutShowPage(SplJob* job)
{
  Cmd c(job);
  c.op2('F', 'B');
  return c.done() ? 0 : -1;
}

int parser_OutPageEnd(SplJob* job)
{
  Cmd c(job);
  c.op2('E', 'D');
  return c.done() ? 0 : -1;
}

int parser_OutSetDuplex(SplJob* job, BYTE first, BYTE second)
{
  Cmd c(job);
  c.op2('F', 'H');
  c.u8(first);
  c.u8(second);
  return c.done() ? 0 : -1;
}

int parser_OutSkipNewSection(SplJob* job)
{
  Cmd c(job);
  c.op2('F', 'C');
  if (!c.done()) return -1;
  le_put16(job->outDuplexInfo, 0);
  return 0;
}

int parser_OutCoordF(SplJob* job, const float matrix[6])
{
  Cmd c(job);
  c.op2('A', 'a');
  for (int i = 0; i < 6; ++i) c.f32(matrix[i]);
  return c.done() ? 0 : -1;
}
