/*
 * Turns a job's spooled record stream into output commands and changes of the job's state. Parser
 * runs on the job's own thread and calls spl_parse_one until it returns false; that reads a
 * header, finds the handler by code and lets it take the payload. Drawing records become heap
 * objects with a header in front, have their variable parts checked against the payload and go on
 * to ColorConv; settings and control records act on the SplJob or the job output. A handler has to
 * leave the stream at the next header, since nothing resynchronises it, and one that returns 0
 * ends the job.
 */
#include "spool-gen/spl_parse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/kvtstream/kvt_text.h"
#include "core/settings/ddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/drvio.h"
#include "spool-gen/faxout.h"
#include "spool-gen/formreg.h"
#include "spool-gen/glyphcomp.h"
#include "spool-gen/hbout.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/out_writer.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/colorpipe.h"
#include "spool-gen/tempfile.h"
#include "thunk-libs/compress_loader.h"

namespace {

// Library kind of the outside bitmap compressor.
constexpr WORD kCompressorKind = 5;
// Devmode setting that turns the outside compression off.
constexpr WORD kDdmNoOutsideCompression = 0x053F;

// Both bytes printable gives the two characters, such as "AB"; otherwise both are shown in hex,
// such as "FF F6". That is at most five characters and the zero, within the eight of the buffer.
void local_code_text(WORD code, WCHAR out[8])
{
  const BYTE a = kvt_code_first(code), b = kvt_code_second(code);
  if (a >= 0x20 && a < 0x7F && b >= 0x20 && b < 0x7F)
    wsprintfW(out, u"%c%c", a, b);
  else
    wsprintfW(out, u"%02X %02X", a, b);
}

// Every failed record leaves one trace line saying why the job stopped.
int local_fail(WORD code, DWORD length, const WCHAR* why)
{
  // Returns 0 so that a handler can report and stop in one statement. It writes the trace and
  // nothing more; spl_parse_one marks the job as failed when it sees the 0.
  WCHAR text[8];
  local_code_text(code, text);
  Logout_OutputString(u"Parser: record %s (%lu bytes) stops the job: %s", text, static_cast<unsigned long>(length),
                      why);
  return 0;
}

// True only when all n bytes arrived. Callers in this file give up on false, since the stream
// cannot be continued from the middle of a record.
bool local_read(SplJob* job, void* out, DWORD n) { return GetData(job, static_cast<BYTE*>(out), n) == n; }

// Record lengths come from the stream. A payload over a megabyte is read in
// steps before its block is allocated, so a forged length costs no more
// memory than the bytes that really arrive.
constexpr DWORD kStagedFrom = 1u << 20;

// Leaves staged empty for payloads up to a megabyte, and local_fill takes that as the sign to read
// from the stream. A payload of 2.5 MB is taken in steps of 1, 1 and 0.5 MB. After a staged read
// the payload is gone from the stream, so the same vector has to be passed on to local_fill.
bool local_stage(SplJob* job, DWORD n, std::vector<BYTE>& staged)
{
  staged.clear();
  if (n <= kStagedFrom) return true;
  DWORD done = 0;
  while (done < n) {
    const DWORD take = std::min<DWORD>(n - done, kStagedFrom);
    staged.resize(done + take);
    if (!local_read(job, staged.data() + done, take)) return false;
    done += take;
  }
  return true;
}

// The payload into its block: from the staged copy when there is one.
bool local_fill(SplJob* job, BYTE* block, DWORD n, const std::vector<BYTE>& staged)
{
  if (staged.empty()) return local_read(job, block, n);
  std::memcpy(block, staged.data(), n);
  return true;
}

// A part of n payload bytes read into a new block of the object, without a
// second copy: the block grows (doubling from a megabyte) with the bytes that
// really arrive, so a forged length costs at most twice what came. Null when
// the bytes do not all arrive or memory fails.
BYTE* local_read_part(SplJob* job, BYTE* object, DWORD n)
{
  // Computed in 64 bits, because a length near 4 GB plus the header would wrap in 32.
  if (std::uint64_t{n} + SPL_OBJ_HEADER_SIZE > 0x7FFFFFFFu) return nullptr;
  DWORD room = std::min(n, kStagedFrom);
  auto* block = static_cast<BYTE*>(HeapAlloc(job->heap, 0, SPL_OBJ_HEADER_SIZE + std::max<DWORD>(room, 1)));
  if (!block) return nullptr;
  for (DWORD done = 0; done < n;) {
    // Reached when the room is full but bytes are still due. For 3 MB the room goes from 1 to 2
    // and then to 3 MB, capped by n, with one megabyte read after each step.
    if (done == room) {
      room = static_cast<DWORD>(std::min<std::uint64_t>(n, std::uint64_t{room} * 2));
      auto* grown = static_cast<BYTE*>(HeapReAlloc(job->heap, 0, block, SPL_OBJ_HEADER_SIZE + room));
      if (!grown) {
        // A failed HeapReAlloc leaves the old block allocated, so it has to be freed here.
        HeapFree(job->heap, 0, block);
        return nullptr;
      }
      block = grown;
    }
    const DWORD take = std::min<DWORD>(room - done, kStagedFrom);
    if (!local_read(job, block + SPL_OBJ_HEADER_SIZE + done, take)) {
      HeapFree(job->heap, 0, block);
      return nullptr;
    }
    done += take;
  }
  // An empty part keeps a block of one zero byte, as every block has a byte.
  std::memset(block, 0, SPL_OBJ_HEADER_SIZE + (n == 0 ? 1 : 0));
  // The block joins the object's chain only now, with its bytes complete, because HeapReAlloc may
  // have moved it before. From here on KVTFreeObj frees it together with the object.
  SplObjHeader* last = spl_obj_header(object);
  while (last->next) last = last->next;
  auto* h = reinterpret_cast<SplObjHeader*>(block);
  h->prev = last;
  h->length = n ? n : 1;
  last->next = h;
  return block + SPL_OBJ_HEADER_SIZE;
}

// Reads and drops n payload bytes.
bool local_skip(SplJob* job, DWORD n)
{
  // Dropped bytes still have to be read, or the next header would be taken from the middle of this
  // payload.
  BYTE scratch[4096];
  while (n > 0) {
    const DWORD take = n < sizeof scratch ? n : static_cast<DWORD>(sizeof scratch);
    if (!local_read(job, scratch, take)) return false;
    n -= take;
  }
  return true;
}

// ---- pointer fields and variable parts ----

// A variable part of need bytes at the payload offset held in the u32 at
// field; false when it does not lie inside the payload.
bool local_ref(const BYTE* p, DWORD length, DWORD field, std::uint64_t need, SplRef* ref)
{
  // The field itself has to lie inside the payload before it is read; the sum is made in 64 bits
  // so that it cannot wrap.
  if (std::uint64_t{field} + 4 > length) return false;
  const DWORD offset = le_get32(p + field);
  // The offset is compared first, so that length - offset cannot go below zero. For a BP record of
  // 18 bytes with three points at offset 6, need is 12 and 18 - 6 = 12, which just fits; a fourth
  // point would fail.
  if (offset > length || need > length - offset) return false;
  ref->data = p + offset;
  ref->length = static_cast<DWORD>(need);
  return true;
}

// Bytes at a fixed place of the payload.
bool local_inline(const BYTE* p, DWORD length, DWORD offset, std::uint64_t need, SplRef* ref)
{
  // The same test as in local_ref, for a part whose place is fixed and not read from the record.
  if (offset > length || need > length - offset) return false;
  ref->data = p + offset;
  ref->length = static_cast<DWORD>(need);
  return true;
}

// Checks the record's variable parts against its payload and resolves them.
bool local_resolve(WORD code, BYTE* p, DWORD n, SplRef* refs)
{
  // These read the fixed head without a bounds check of their own, so the caller has to compare
  // the length with spl_output_min_length first. They widen to 64 bits, which keeps the size
  // products below from overflowing.
  auto w = [&](DWORD off) { return std::uint64_t{le_get16(p + off)}; };
  auto d = [&](DWORD off) { return std::uint64_t{le_get32(p + off)}; };
  switch (code) {
  case KVT_AH:
    // Kind 6 is the one with a list of its own; for other kinds there is nothing to resolve.
    return p[0] != 6 || local_ref(p, n, 4, std::uint64_t{p[3]} * 2, &refs[0]);
  case KVT_Ah:
    return p[0] != 6 || local_ref(p, n, 6, std::uint64_t{p[5]} * 4, &refs[0]);
  case KVT_B0:
    return local_ref(p, n, 6, d(2), &refs[0]);
  case KVT_BP:
    // A count times the entry size: 4 bytes for BP, 8 for Bp, 12 for BU and 24 for Bu. A new
    // record type with a variable part needs its case here, or its refs stay empty.
    return local_ref(p, n, 2, w(0) * 4, &refs[0]);
  case KVT_Bp:
    return local_ref(p, n, 2, w(0) * 8, &refs[0]);
  case KVT_BU:
    return local_ref(p, n, 2, w(0) * 12, &refs[0]);
  case KVT_Bu:
    return local_ref(p, n, 2, w(0) * 24, &refs[0]);
  case KVT_CP:
    return local_ref(p, n, 25, d(21), &refs[0]);
  case KVT_Cp:
    return local_ref(p, n, 41, d(37), &refs[0]);
  case KVT_AO:
    // Rows of a one-bit pattern are padded to whole bytes: 10 pixels by 3 rows need 2 * 3 = 6
    // bytes.
    return local_ref(p, n, 15, (w(11) + 7) / 8 * w(13), &refs[0]);
  case KVT_Ao:
    return local_ref(p, n, 19, (w(15) + 7) / 8 * w(17), &refs[0]);
  case KVT_EE:
    return local_inline(p, n, 2, w(0), &refs[0]);
  case KVT_EH:
    return local_inline(p, n, 4, w(2), &refs[0]);
  case KVT_Eg:
    return local_inline(p, n, 36, w(0) * 2, &refs[0]);
  // Text and glyph records: the fixed head first, then each offset field
  // must name a part inside the payload. Codes are u16 units of a byte count.
  case KVT_DC:
    // The head is tested before the count is read, through the order of the &&. An odd byte count
    // is rounded down to whole u16 codes, so 5 bytes give 4.
    return n >= KVT_DC_HEAD && local_ref(p, n, KVT_DC_CODES_AT, w(7) / 2 * 2, &refs[0]);
  case KVT_Dc:
    return n >= KVT_Dc_HEAD && local_ref(p, n, KVT_Dc_CODES_AT, w(13) / 2 * 2, &refs[0]);
  case KVT_DD:
    // Records with two parts put the advances or deltas in refs[0] and the codes or data in
    // refs[1].
    return n >= KVT_DD_HEAD && local_ref(p, n, KVT_DD_ADVANCES_AT, w(5) * 2, &refs[0]) &&
           local_ref(p, n, KVT_DD_CODES_AT, w(11) / 2 * 2, &refs[1]);
  case KVT_Dd:
    return n >= KVT_Dd_HEAD && local_ref(p, n, KVT_Dd_ADVANCES_AT, w(9) * 4, &refs[0]) &&
           local_ref(p, n, KVT_Dd_CODES_AT, w(15) / 2 * 2, &refs[1]);
  case KVT_DE:
    return n >= KVT_DE_HEAD && local_ref(p, n, KVT_DE_DATA_AT, d(15), &refs[0]);
  case KVT_De:
    return n >= KVT_De_HEAD && local_ref(p, n, KVT_De_DATA_AT, d(23), &refs[0]);
  case KVT_DF:
    return n >= KVT_DF_HEAD && local_ref(p, n, KVT_DF_DELTAS_AT, w(6) * 2, &refs[0]) &&
           local_ref(p, n, KVT_DF_DATA_AT, d(16), &refs[1]);
  case KVT_Df:
    return n >= KVT_Df_HEAD && local_ref(p, n, KVT_Df_DELTAS_AT, w(10) * 4, &refs[0]) &&
           local_ref(p, n, KVT_Df_DATA_AT, d(20), &refs[1]);
  case KVT_DL:
    return n >= KVT_DL_HEAD && local_ref(p, n, KVT_DL_DATA_AT, d(2), &refs[0]);
  case KVT_DH:
    return n >= KVT_DH_HEAD && local_ref(p, n, KVT_DH_DATA_AT, d(4), &refs[0]);
  default:
    return true;
  }
}

// ---- objects ----

// A bitmap glyph of a download record is compressed in place when the job
// has the compressor for bitmap fonts; the record's data length follows.
void local_compress_download(SplJob* job, BYTE* obj)
{
  SplObjHeader* h = spl_obj_header(obj);
  SplRef& data = h->refs[0];
  DWORD size = data.length;
  // The reference holds a const pointer; going through the offset from obj gives a writable one to
  // the same bytes.
  BYTE* const glyph = obj + (data.data - obj);  // the data lie inside the object
  // When the glyph is not compressed, the record goes on as it came.
  if (!glyph_compress_bitmap(job->compressor[0], glyph, &size)) return;
  data.length = size;
  // The length stands at offset 2 in DL and at offset 4 in DH, the fields local_resolve read it
  // from. The field and the reference have to agree; the block keeps its old size.
  le_put32(obj + (h->code == KVT_DL ? 2 : 4), size);
}

// Reads a record into a new object and sends it down the pipeline.
int local_object_from(SplJob* job, WORD code, DWORD length, DWORD readLength)
{
  // length is the record's full payload and readLength the part taken into the object. Where they
  // differ, the rest stays in the stream for a later stage, which can tell its size from
  // recordLength.
  SplOutFn out = spl_output_function(code);
  if (!out) return local_fail(code, length, u"no command is written for it");
  std::vector<BYTE> staged;
  if (!local_stage(job, readLength, staged)) return 0;
  BYTE* obj = KVTAllocObj(job, readLength, code, out);
  if (!obj) return local_fail(code, length, u"out of memory");
  spl_obj_header(obj)->recordLength = length;
  if (!local_fill(job, obj, readLength, staged)) {
    KVTFreeObj(job, obj);
    return 0;
  }
  // The minimum length has to be tested first, because local_resolve reads the fixed fields
  // without checking them.
  if (readLength < spl_output_min_length(code) ||
      !local_resolve(code, obj, readLength, spl_obj_header(obj)->refs)) {
    KVTFreeObj(job, obj);
    return local_fail(code, length, u"its payload does not hold what its fields announce");
  }
  if (code == KVT_DL || code == KVT_DH) local_compress_download(job, obj);
  // The object is handed over here: it is not freed or used again after this call, whatever the
  // result.
  return ColorConv(job, obj);
}

int Parse_Object(SplJob* job, WORD code, DWORD length) { return local_object_from(job, code, length, length); }

// Raster patterns: the head only; the colour stage reads the pixels.
int Parse_FixedHead(SplJob* job, WORD code, DWORD length)
{
  const DWORD head = code == KVT_AP ? 20 : 24;
  if (length < head) {
    local_skip(job, length);
    return local_fail(code, length, u"shorter than its head");
  }
  // The pixels behind the head stay unread. Of an AP record of 1,044 bytes, 20 go into the object
  // and 1,024 are still to be read before the next header.
  return local_object_from(job, code, length, head);
}

// The time stamp carries its text in a continuation block.
int Parse_TimeStamp(SplJob* job, WORD code, DWORD length)
{
  if (length < 2) {
    local_skip(job, length);
    return local_fail(code, length, u"shorter than its kind and length bytes");
  }
  std::vector<BYTE> staged;
  if (!local_stage(job, length, staged)) return 0;
  BYTE* obj = KVTAllocObj(job, length, code, spl_output_function(code));
  if (!obj) return local_fail(code, length, u"out of memory");
  if (!local_fill(job, obj, length, staged)) {
    KVTFreeObj(job, obj);
    return 0;
  }
  char text[256];
  const DWORD n = spl_timestamp_text(job, obj[0], text);
  // At least one byte is asked for, so an empty text still gets a block. It hangs on the object's
  // chain and is freed with it.
  BYTE* more = KVTAllocMore(job, obj, n ? n : 1);
  if (!more) {
    KVTFreeObj(job, obj);
    return local_fail(code, length, u"out of memory");
  }
  std::memcpy(more, text, n);
  // The length goes into a single byte of the record, so it can express at most 255 characters.
  // The reference below is set by hand, because the text comes from the job and not from the
  // payload.
  obj[1] = static_cast<BYTE>(n);
  spl_obj_header(obj)->refs[0] = {more, n};
  return ColorConv(job, obj);
}

int Parse_EndJob(SplJob* job, WORD code, DWORD length)
{
  // Done before the record is read, so the release takes place even when the end-job record itself
  // then fails.
  spl_release_colour_and_compressors(job);
  return Parse_Object(job, code, length);
}

// Image records: the fixed head, then the mask, the palette and the image
// data, each read into a block of its own; together they must make up the
// record exactly.
int Parse_Image(SplJob* job, WORD code, DWORD length)
{
  // Where the same fields stand in the two image heads, so that one routine serves both CQ and Cq.
  struct Offsets {
    DWORD head, maskKind, maskLen, colorSpace, bits, paletteBytes, dataKind, dataLen, dataRef;
  };
  static constexpr Offsets kCQ{58, 20, 22, 27, 28, 31, 26, 40, 48};
  static constexpr Offsets kCq{74, 36, 38, 43, 44, 47, 42, 56, 64};
  const Offsets& o = code == KVT_CQ ? kCQ : kCq;
  if (length < o.head) {
    local_skip(job, length);
    return local_fail(code, length, u"shorter than the image head");
  }
  BYTE* obj = KVTAllocObj(job, o.head, code, spl_output_function(code));
  if (!obj) return local_fail(code, length, u"out of memory");
  SplObjHeader* h = spl_obj_header(obj);
  h->recordLength = length;
  if (!local_read(job, obj, o.head)) {
    KVTFreeObj(job, obj);
    return 0;
  }
  DWORD left = length - o.head;
  // Takes the next n bytes of the record, but only if that many are left. A CQ record of 1,826
  // bytes leaves 1,768 behind its head; a palette of 768 brings that to 1,000 and data of 1,000 to
  // 0. The calls below have to keep the order of the stream: mask, palette, data.
  auto part = [&](DWORD n, SplRef* ref) -> bool {
    if (n > left) return false;
    BYTE* block = local_read_part(job, obj, n);
    if (!block) return false;
    left -= n;
    *ref = {block, n};
    return true;
  };
  const char* why = nullptr;
  if (obj[o.maskKind] == 2 && !part(le_get32(obj + o.maskLen), &h->refs[0])) why = "mask";
  const BYTE space = obj[o.colorSpace];
  // Colour spaces 8 to 11 are the indexed ones, and they alone carry a palette.
  if (!why && space >= 8 && space <= 11) {
    if (obj[o.bits] != 8) {
      KVTFreeObj(job, obj);
      local_skip(job, left);
      return local_fail(code, length, u"an index colour image whose indices are not 8 bits");
    }
    if (!part(le_get16(obj + o.paletteBytes), &h->refs[1])) why = "palette";
  }
  if (!why) {
    if (obj[o.dataKind] == 2) {
      if (!part(le_get32(obj + o.dataLen), &h->refs[2])) why = "data";
    } else {
      // Without data in the record its length and reference fields are cleared, so no later stage
      // acts on what the stream had there.
      le_put32(obj + o.dataLen, 0);
      le_put32(obj + o.dataRef, 0);
    }
  }
  // Bytes left over are as wrong as bytes missing. The object goes with the parts already read,
  // since they hang on its chain.
  if (why || left != 0) {
    KVTFreeObj(job, obj);
    local_skip(job, left);
    return local_fail(code, length, u"its mask, palette and data lengths do not add up to the record");
  }
  return ColorConv(job, obj);
}

// Start page: the page's sides rounded to tenths of a millimetre.
float local_round_tenths(float v)
{
  // Truncates to hundredths, adds 5 and divides by 10: 210.25 becomes 21025, then 2103 and 210.3,
  // while 210.125 becomes 21012, then 2101 and 210.1.
  const double scaled = static_cast<double>(v) * 100.0;
  // Written as a negated comparison so that NaN is caught too. Values the integer cast could not
  // hold are returned unchanged.
  if (!(std::fabs(scaled) < 2147483647.0)) return v;
  const std::int32_t t = static_cast<std::int32_t>(scaled);
  return static_cast<float>((t + 5) / 10) * 0.1f;
}

int Parse_StartPage(SplJob* job, WORD code, DWORD length)
{
  if (length != 15) {
    return local_fail(code, length, u"a start-page record has 15 bytes");
  }
  BYTE* obj = KVTAllocObj(job, length, code, spl_output_function(code));
  if (!obj) return local_fail(code, length, u"out of memory");
  if (!local_read(job, obj, length)) {
    KVTFreeObj(job, obj);
    return 0;
  }
  // The two sides are floats at the odd offsets 3 and 7, so they are read and written as bytes
  // rather than through a float pointer.
  for (DWORD off : {3u, 7u}) {
    const float v = std::bit_cast<float>(le_get32(obj + off));
    le_put32(obj + off, std::bit_cast<std::uint32_t>(local_round_tenths(v)));
  }
  return ColorConv(job, obj);
}

int Parse_SetCoordinate(SplJob* job, WORD code, DWORD length)
{
  if (length != 28) return local_fail(code, length, u"a set-coordinate record has 28 bytes");
  // The object gets the first 24 bytes; the last four are a flag word for this side and are not
  // passed on.
  BYTE* obj = KVTAllocObj(job, 24, code, spl_output_function(code));
  if (!obj) return local_fail(code, length, u"out of memory");
  BYTE flag[4];
  if (!local_read(job, obj, 24) || !local_read(job, flag, 4)) {
    KVTFreeObj(job, obj);
    return 0;
  }
  const DWORD saved = spl_word(job->pageCtrl, SPL_PC_STORE_STATE);
  // The bit is raised for this one object only. With a state of 0x04 and the flag set, ColorConv
  // sees 0x44 and the state is 0x04 again afterwards.
  if (le_get32(flag) & 0x40) spl_set_word(job->pageCtrl, SPL_PC_STORE_STATE, saved | 0x40);
  const int result = ColorConv(job, obj);
  // Puts back just bit 0x40 and takes the rest from the current state, so other bits that changed
  // during ColorConv are kept.
  spl_set_word(job->pageCtrl, SPL_PC_STORE_STATE, (spl_word(job->pageCtrl, SPL_PC_STORE_STATE) & ~0x40u) |
                                                      (saved & 0x40u));
  return result;
}

// Written straight to the output, without an object.
int Parse_Direct(SplJob* job, WORD code, DWORD length)
{
  // The payload is dropped and the two code bytes alone are written.
  if (!local_skip(job, length)) return 0;
  const BYTE op[2] = {kvt_code_first(code), kvt_code_second(code)};
  if (!PutData(job, op, 2)) return local_fail(code, length, u"the output did not take it");
  // A new section starts: no section is pending any more.
  if (code == KVT_FC) le_put16(job->outDuplexInfo, 0);
  return 1;
}

// Read by its length and left out.
int Parse_Ignored(SplJob* job, WORD, DWORD length) { return local_skip(job, length) ? 1 : 0; }

int Parse_Flags(SplJob* job, WORD code, DWORD length)
{
  if (!local_skip(job, length)) return 0;
  // FF F8 sets the flag and FF F7 clears it; a payload is read past without being looked at.
  job->stampFlag = code == KVT_FF_F8 ? 1 : 0;
  return 1;
}

// ---- settings and held blocks ----

int Parse_Settings(SplJob* job, WORD code, DWORD length)
{
  // Stays null for FF FC and FF D4, which cannot be read straight into the job and have their own
  // branches below.
  BYTE* target = nullptr;
  DWORD size = 0;
  switch (code) {
  case KVT_FF_FC: size = KVT_DEVMODE_SIZE; break;
  case KVT_FF_DB: target = job->printerData; size = KVT_PRINTERDATA_SIZE; break;
  case KVT_FF_D6: target = job->jobInfo; size = KVT_JOBINFO_SIZE; break;
  case KVT_FF_D5: target = job->layoutInfo; size = KVT_LAYOUTINFO_SIZE; break;
  case KVT_FF_D0: target = job->clientData; size = KVT_CLIENTDATA_SIZE; break;
  case KVT_FF_D4: size = KVT_PAGECTRL_SIZE; break;
  default: break;
  }
  // The size has to match exactly, since the read below fills a fixed array of the job.
  if (length != size) return local_fail(code, length, u"a settings block of another size");
  if (code == KVT_FF_FC) {
    // Read outside the lock: the parser may wait for the spooler's next buffer
    // here, and the spooler's thread takes the lock in DrvSplStartPage.
    static_assert(KVT_DEVMODE_SIZE < 8192);
    auto* copy = static_cast<BYTE*>(HeapAlloc(job->heap, 0, KVT_DEVMODE_SIZE));
    if (!copy) return local_fail(code, length, u"out of memory");
    const bool ok = local_read(job, copy, size);
    if (ok) {
      // Held just for the copy. A read that fails never gets here, so the job keeps its former
      // devmode whole.
      std::lock_guard<std::mutex> lock(job->devmodeLock);
      std::memcpy(job->devmode, copy, size);
    }
    HeapFree(job->heap, 0, copy);
    return ok ? 1 : 0;
  }
  if (code == KVT_FF_D4) {
    BYTE block[KVT_PAGECTRL_SIZE];
    if (!local_read(job, block, size)) return 0;
    // This side's own words stay: the output state and the colour information.
    std::memcpy(block + SPL_PC_OUTPUT_STATE, job->pageCtrl + SPL_PC_OUTPUT_STATE, 4);
    // 19 words from offset 12, that is bytes 12 to 87 of the block. A new word kept by this side
    // has to be saved here too, or the next FF D4 overwrites it.
    std::memcpy(block + SPL_PC_COLOR_INFO, job->pageCtrl + SPL_PC_COLOR_INFO, SPL_PC_COLOR_INFO_WORDS * 4);
    std::memcpy(job->pageCtrl, block, size);
    return 1;
  }
  return local_read(job, target, size) ? 1 : 0;
}

int Parse_DocName(SplJob* job, WORD code, DWORD length)
{
  if (length > KVT_DOCNAME_MAX) return local_fail(code, length, u"a document name over 260 characters");
  BYTE bytes[KVT_DOCNAME_MAX] = {};
  if (!local_read(job, bytes, length)) return 0;
  // Cleared first, so that a shorter name does not end in the rest of a longer one. Since the name
  // is read into a local buffer, a failed read leaves the old one in place.
  std::memset(job->documentName, 0, sizeof job->documentName);
  std::memcpy(job->documentName, bytes, length);
  // A name that fills all 260 characters loses its last one to the terminator.
  job->documentName[SPL_DOCNAME_CHARS - 1] = 0;
  return 1;
}

int Parse_HeldBlock(SplJob* job, WORD code, DWORD length)
{
  SplHeldBlock* held = code == KVT_FF_D1 ? &job->tmData : code == KVT_FF_CE ? &job->extTmData : &job->jcids;
  if (length < 4) {
    local_skip(job, length);
    return local_fail(code, length, u"shorter than its size word");
  }
  BYTE head[4];
  if (!local_read(job, head, 4)) return 0;
  // For a record of 8 bytes the size word has to be 4.
  if (le_get32(head) != length - 4) return local_fail(code, length, u"its size word is not the rest's length");
  std::vector<BYTE> staged;
  if (!local_stage(job, length - 4, staged)) return 0;
  // At least one byte is allocated, so an empty block is still held through a pointer that is not
  // null.
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, length - 4 ? length - 4 : 1));
  if (!block) return local_fail(code, length, u"out of memory");
  if (!local_fill(job, block, length - 4, staged)) {
    GlobalFree(block);
    return 0;
  }
  // The old block is released once the new one is complete, so a record that fails leaves the held
  // data as they were. A repeated record replaces the block.
  if (held->data) GlobalFree(held->data);
  held->data = block;
  held->size = length - 4;
  return 1;
}

// The job-control header block: a count, an entry size, two words the
// writer's addresses stood in, the entries and one BKTP offset per entry.
int Parse_JclHeaders(SplJob* job, WORD code, DWORD length)
{
  std::vector<BYTE> staged;
  if (!local_stage(job, length, staged)) return 0;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, length ? length : 1));
  if (!block) return local_fail(code, length, u"out of memory");
  if (!local_fill(job, block, length, staged)) {
    GlobalFree(block);
    return 0;
  }
  bool ok = length >= 16;
  if (ok) {
    const std::uint64_t count = le_get32(block), entrySize = le_get32(block + 4);
    ok = entrySize >= 4 && 16 + count * entrySize + count * 4 <= length;
    // The first word of an entry may be at most entrySize - 4, the room behind that word: with
    // entries of 36 bytes, at most 32. The first entry that breaks this ends the loop.
    for (std::uint64_t i = 0; ok && i < count; ++i) ok = le_get32(block + 16 + i * entrySize) <= entrySize - 4;
  }
  if (!ok) {
    GlobalFree(block);
    return local_fail(code, length, u"its entries do not fit the block");
  }
  // The checks are done before this point, so later users of the block can rely on them, and a
  // refused record keeps the former headers.
  if (job->qjclHeaders.data) GlobalFree(job->qjclHeaders.data);
  job->qjclHeaders = {block, length};
  return 1;
}

// ---- control records ----

int Parse_Control(SplJob* job, WORD code, DWORD length)
{
  if (code == KVT_FF_F4) {
    // One character longer than the longest name and zeroed, so a name of 260 characters still has
    // its terminator.
    WCHAR name[SPL_DOCNAME_CHARS + 1] = {};
    if (length > 0) {
      if (length > SPL_DOCNAME_CHARS * 2) {
        local_skip(job, length);
        return local_fail(code, length, u"a document name over 260 characters");
      }
      if (!local_read(job, name, length)) return 0;
    }
    const WCHAR* docName = name[0] ? name : u"unknown document";
    if (jobOutput_open(job, job->printer, docName) != 0) return local_fail(code, length, u"the output did not open");
    return 1;
  }
  if (length != 0) return local_fail(code, length, u"a control record without payload has bytes");
  // Starts as a failure, so a code without a case below stops the job.
  int result = -1;
  switch (code) {
  case KVT_FF_F6: result = jobOutput_enable(job); break;
  case KVT_FF_F5:
    // The comment is ended even when the disabling fails; its result is looked at after the
    // switch.
    result = jobOutput_disable(job);
    qjclcmnt_endQJCLComment(job);
    break;
  case KVT_FF_F3: result = jobOutput_close(job, 1); break;
  case KVT_FF_EB: result = jobOutput_redirect_showpage(job); break;
  case KVT_FF_EA: result = jobOutput_redirect_endpage(job); break;
  case KVT_FF_D3: result = jobOutput_changeSpool_toTmpFile(job); break;
  case KVT_FF_D2: result = jobOutput_stopSpool_toTmpFile(job); break;
  case KVT_FF_DC: {
    // Set-up of the job: old temporary files, colour, compressor, job information and last the
    // devmode snapshot. The settings records have to come before FF DC, because the devmode and
    // printer data are read here.
    TFReg_TryAllDelete(job->tempRegRoot);
    if (!ColorConv_CreateParam(job) || !ColorJudge_Create(job))
      return local_fail(code, length, u"the colour set-up failed");
    // Stands for "turned off", so a setting that cannot be read leaves the outside compressor
    // unloaded.
    DWORD_PTR noOutside = 1;
    WORD type = 0;
    DWORD size = 0;
    {
      std::lock_guard<std::mutex> lock(job->devmodeLock);
      // The lock has a block of its own: it must be free again before the second lock_guard below,
      // as std::mutex cannot be locked twice by one thread.
      if (ddm_GetValue(kDdmNoOutsideCompression, job->devmode, job->printerData, &type, &size, &noOutside) != 0)
        noOutside = 1;
    }
    const bool fonts = Qf_IsSupportFunction(job, QF_COMPRESSED_BITMAP_FONTS);
    const bool images = Qf_IsSupportFunction(job, QF_OUTSIDE_IMAGE_COMPRESSION);
    // Loads when the setting is 0, the model supports at least one of the two uses and neither
    // slot is filled, so a repeated FF DC does not overwrite a handle.
    if (noOutside == 0 && (fonts || images) && !job->compressor[0] && !job->compressor[1]) {
      if (WCHAR* path = MakeDllFullPath(job->printer, kCompressorKind)) {
        CompressHandle* handle = Compress_LoadCompress32(path);
        GlobalFree(path);
        // Both slots can receive the same handle, so whoever releases them must not free it twice.
        if (fonts) job->compressor[0] = handle;
        if (images) job->compressor[1] = handle;
      }
    }
    if (qjclcmnt_initQJCLComment(job) != 0) return local_fail(code, length, u"the job information did not start");
    std::lock_guard<std::mutex> lock(job->devmodeLock);
    // The snapshot is taken as the last step, so it exists only for a set-up that succeeded.
    std::memcpy(job->devmodeSnapshot, job->devmode, KVT_DEVMODE_SIZE);
    result = 0;
    break;
  }
  default: break;
  }
  if (result != 0) return local_fail(code, length, u"the operation it asks for failed");
  return 1;
}

// Page-store records: the store, the page being stored, a stored page sent
// again with its own placement and colour, the end of the store.
int Parse_PageStore(SplJob* job, WORD code, DWORD length)
{
  // Stays 0 for 00 EF, which has no payload.
  DWORD need = 0;
  switch (code) {
  case KVT_FF_F2: need = 4; break;
  case KVT_FF_F1: need = 20; break;
  case KVT_FF_F0: need = 2; break;
  case KVT_00_EE: need = 38; break;
  default: break;
  }
  if (length != need) {
    local_skip(job, length);
    return local_fail(code, length, u"a page-store record of another size");
  }
  BYTE p[38] = {};
  if (!local_read(job, p, length)) return 0;
  int result = -1;
  switch (code) {
  case KVT_FF_F2: result = jobOutput_pageStoring_init(job, le_get16(p), le_get16(p + 2)); break;
  case KVT_FF_F1:
    // The fields lie without padding at offsets 0, 2, 6, 10, 14 and 16, which makes the 20 bytes
    // asked for above.
    result = jobOutput_pageStoring_start(job, le_get16(p), le_get32(p + 2), le_get32(p + 6), le_get32(p + 10),
                                         le_get16(p + 14), le_get32(p + 16));
    break;
  case KVT_FF_F0: result = jobOutput_pageStoring_stop(job, le_get16(p)); break;
  case KVT_00_EF: result = jobOutput_pageStoring_dispose(job); break;
  case KVT_00_EE: {
    float matrix[6];
    // Six floats from offset 6 to 29; the other page, colour and bin follow at 30, 32 and 36. Both
    // page numbers are signed here, so 0xFFFF arrives as -1.
    for (int i = 0; i < 6; ++i) matrix[i] = std::bit_cast<float>(le_get32(p + 6 + 4 * i));
    result = jobOutput_output_aStoredPage_withOtherPageColor(
        job, static_cast<SHORT>(le_get16(p)), le_get32(p + 2), matrix, static_cast<SHORT>(le_get16(p + 30)),
        le_get32(p + 32), le_get16(p + 36));
    break;
  }
  default: break;
  }
  if (result != 0) return local_fail(code, length, u"the page store refused it");
  return 1;
}

// Host-based output: set-up and release, a page redirected into its page
// file, and the decoded page sent.
int Parse_HostBased(SplJob* job, WORD code, DWORD length)
{
  if (length != 0) {
    local_skip(job, length);
    return local_fail(code, length, u"a host-based record has bytes");
  }
  int result = -1;
  switch (code) {
  case KVT_FF_BE: result = jobOutput_HB_Initialize(job); break;
  case KVT_FF_BD: result = jobOutput_HB_Finalize(job); break;
  case KVT_FF_BC: result = jobOutput_HB_HostBasedModeStart(job); break;
  case KVT_FF_BB: result = jobOutput_HB_HostBasedModeEnd(job); break;
  case KVT_FF_BA:
    // Has to come before the page is sent, so that it does not start from the attribute cache of
    // what was written earlier.
    cgs_init_atPage(job);
    result = jobOutput_ForHostBased(job);
    break;
  default: break;
  }
  if (result != 0) return local_fail(code, length, u"the host-based output failed");
  return 1;
}

}  // namespace

// In table order: the most frequent drawing codes first.
const SplCommand kSplCommandTable[] = {
    {KVT_FF, Parse_Object}, {KVT_AI, Parse_Object}, {KVT_AB, Parse_Object}, {KVT_Ab, Parse_Object},
    {KVT_AC, Parse_Object}, {KVT_AD, Parse_Object}, {KVT_Ad, Parse_Object}, {KVT_AE, Parse_Object},
    {KVT_AF, Parse_Object}, {KVT_AG, Parse_Object}, {KVT_Ag, Parse_Object}, {KVT_AH, Parse_Object},
    {KVT_Ah, Parse_Object}, {KVT_AJ, Parse_Object}, {KVT_AK, Parse_Object}, {KVT_AL, Parse_Object},
    {KVT_AR, Parse_Object}, {KVT_BA, Parse_Object}, {KVT_BB, Parse_Object}, {KVT_Bb, Parse_Object},
    {KVT_BC, Parse_Object}, {KVT_BD, Parse_Object}, {KVT_B0, Parse_Object}, {KVT_BP, Parse_Object},
    {KVT_Bp, Parse_Object}, {KVT_BU, Parse_Object}, {KVT_Bu, Parse_Object}, {KVT_BV, Parse_Object},
    {KVT_Bv, Parse_Object}, {KVT_CC, Parse_Object}, {KVT_Cc, Parse_Object}, {KVT_CG, Parse_Object},
    {KVT_Cg, Parse_Object}, {KVT_CP, Parse_Object}, {KVT_Cp, Parse_Object}, {KVT_DA, Parse_Object},
    {KVT_DB, Parse_Object}, {KVT_Db, Parse_Object}, {KVT_DC, Parse_Object}, {KVT_Dc, Parse_Object},
    {KVT_DD, Parse_Object}, {KVT_Dd, Parse_Object}, {KVT_DE, Parse_Object}, {KVT_De, Parse_Object},
    {KVT_DF, Parse_Object}, {KVT_Df, Parse_Object}, {KVT_DL, Parse_Object}, {KVT_DM, Parse_Object},
    {KVT_Dm, Parse_Object}, {KVT_DN, Parse_Object}, {KVT_DH, Parse_Object}, {KVT_DI, Parse_Object},
    {KVT_Di, Parse_Object}, {KVT_DJ, Parse_Object}, {KVT_EA, Parse_Object}, {KVT_EB, Parse_EndJob},
    {KVT_FC, Parse_Direct}, {KVT_FE, Parse_Object}, {KVT_FH, Parse_Object}, {KVT_EP, Parse_TimeStamp},
    {KVT_AM, Parse_Object}, {KVT_AN, Parse_Object}, {KVT_An, Parse_Object}, {KVT_AO, Parse_Object},
    {KVT_Ao, Parse_Object}, {KVT_AP, Parse_FixedHead}, {KVT_Ap, Parse_FixedHead}, {KVT_AQ, Parse_Object},
    {KVT_FA, Parse_Object}, {KVT_Fa, Parse_Object}, {KVT_CQ, Parse_Image}, {KVT_Cq, Parse_Image},
    {KVT_FF_FE, Parse_Object}, {KVT_FF_FD, Parse_Object}, {KVT_FF_FC, Parse_Settings},
    {KVT_FF_FB, Parse_DocName}, {KVT_FF_FA, Parse_Object}, {KVT_FF_F9, Parse_Object},
    {KVT_FF_DB, Parse_Settings}, {KVT_FF_F8, Parse_Flags}, {KVT_FF_F7, Parse_Flags}, {KVT_Aa, Parse_Object},
    {KVT_FF_F6, Parse_Control}, {KVT_FF_F5, Parse_Control}, {KVT_FF_F4, Parse_Control},
    {KVT_FF_F3, Parse_Control}, {KVT_FF_F2, Parse_PageStore}, {KVT_FF_F1, Parse_PageStore},
    {KVT_FF_F0, Parse_PageStore}, {KVT_00_EF, Parse_PageStore}, {KVT_00_EE, Parse_PageStore}, {KVT_FF_DE, splFormReg_Parse}, {KVT_FF_DD, splFormReg_Parse},
    {KVT_FF_DC, Parse_Control}, {KVT_FF_E7, Parse_Object}, {KVT_FF_ED, Parse_StartPage},
    {KVT_FF_EC, Parse_SetCoordinate}, {KVT_FF_EB, Parse_Control}, {KVT_FF_EA, Parse_Control},
    {KVT_EE, Parse_Object}, {KVT_EF, Parse_Direct}, {KVT_EG, Parse_Ignored}, {KVT_Eg, Parse_Object},
    {KVT_EH, Parse_Object}, {KVT_FF_E6, splFax_Parse}, {KVT_FF_E5, splFax_Parse}, {KVT_FF_E4, splFax_Parse},
    {KVT_FF_DA, splFax_Parse}, {KVT_FF_E3, splFax_Parse}, {KVT_FF_E2, splFax_Parse}, {KVT_FF_E1, splFax_Parse},
    {KVT_FF_DF, splFax_Parse}, {KVT_FF_E0, splFax_Parse}, {KVT_FI, Parse_Object}, {KVT_FF_D9, splFax_Parse},
    {KVT_FF_D7, Parse_JclHeaders}, {KVT_FF_D6, Parse_Settings}, {KVT_FF_D5, Parse_Settings},
    {KVT_FF_D4, Parse_Settings}, {KVT_FF_D3, Parse_Control}, {KVT_FF_D2, Parse_Control},
    {KVT_FF_D1, Parse_HeldBlock}, {KVT_FF_CE, Parse_HeldBlock}, {KVT_FF_D0, Parse_Settings},
    {KVT_FF_CF, Parse_HeldBlock}, {KVT_FF_BE, Parse_HostBased}, {KVT_FF_BD, Parse_HostBased},
    {KVT_FF_BC, Parse_HostBased}, {KVT_FF_BB, Parse_HostBased}, {KVT_FF_BA, Parse_HostBased}, {0, nullptr},
};
// The extra row is the closing {0, nullptr}, where the index builder stops. Adding a command means
// raising SPL_COMMAND_COUNT with it.
static_assert(sizeof kSplCommandTable / sizeof kSplCommandTable[0] == SPL_COMMAND_COUNT + 1);

SplParseHandler spl_find_handler(WORD code)
{
  // Every record looks its handler up: one index by code, the first row of
  // a code winning as the table's own search did.
  // A static object, not a heap one: the library can be unloaded.
  static const std::array<std::uint8_t, 0x10000> index = [] {
    std::array<std::uint8_t, 0x10000> slots;
    // 0xFF marks a code without a handler.
    slots.fill(0xFF);
    for (std::size_t i = 0; kSplCommandTable[i].code != 0; ++i)
      if (slots[kSplCommandTable[i].code] == 0xFF) slots[kSplCommandTable[i].code] = static_cast<std::uint8_t>(i);
    return slots;
  }();
  // Row numbers then stay below 0xFF, so they fit the byte and cannot be mistaken for the empty
  // mark.
  static_assert(SPL_COMMAND_COUNT < 0xFF);
  const std::uint8_t slot = index[code];
  return code == 0 || slot == 0xFF ? nullptr : kSplCommandTable[slot].handler;
}

bool spl_parse_one(SplJob* job)
{
  BYTE head[KVT_HEADER_SIZE];
  // A short header is how the end of the input shows, so it ends the loop without marking the job
  // as failed.
  if (GetData(job, head, KVT_HEADER_SIZE) != KVT_HEADER_SIZE) return false;
  WORD code = 0;
  DWORD length = 0;
  kvt_header_get(head, &code, &length);
  SplParseHandler handler = spl_find_handler(code);
  if (!handler) {
    local_fail(code, length, u"the code is not in the command table");
    spl_job_fail(job);
    return false;
  }
  const int ok = handler(job, code, length);
  // The health can change while a handler runs, so it is tested even after a success. In that case
  // the loop stops without calling spl_job_fail here, which is kept for a handler that returned 0.
  if (!ok || job->health != 1) {
    if (ok == 0) spl_job_fail(job);
    return false;
  }
  // Runs after each successful record while the four output bits are set, and a nonzero answer
  // ends the job like a failed record.
  if ((spl_word(job->pageCtrl, SPL_PC_OUTPUT_STATE) & SPL_OUTPUT_OPEN) == SPL_OUTPUT_OPEN &&
      jobOutput_informEndDDI(job) != 0) {
    spl_job_fail(job);
    return false;
  }
  return true;
}

// Body of the job's parser thread. The loop has no other exit than a false from spl_parse_one, so
// whatever should end the thread has to show as a short read, a failed handler or a changed
// health.
DWORD Parser(LPVOID arg)
{
  auto* job = static_cast<SplJob*>(arg);
  while (spl_parse_one(job)) {
  }
  // A job whose header failed stops at its next read with health 0 already.
  if (job->health == 0) spl_job_fail(job);
  return 0;
}

BYTE* KVTAllocObj(SplJob* job, DWORD length, WORD code, SplOutFn out)
{
  const std::uint64_t size = std::uint64_t{length} + SPL_OBJ_HEADER_SIZE;
  if (size > 0x7FFFFFFFu) return nullptr;
  // The outside colour module's queue holds nothing here, so there is
  // nothing to flush before giving up.
  auto* block = static_cast<BYTE*>(HeapAlloc(job->heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(size)));
  if (!block) return nullptr;
  auto* h = reinterpret_cast<SplObjHeader*>(block);
  h->length = length;
  h->recordLength = length;
  h->code = code;
  h->out = out;
  // Callers see the payload address; spl_obj_header steps back by the same constant to find the
  // header.
  return block + SPL_OBJ_HEADER_SIZE;
}

BYTE* KVTAllocMore(SplJob* job, BYTE* object, DWORD size)
{
  const std::uint64_t total = std::uint64_t{size} + SPL_OBJ_HEADER_SIZE;
  if (total > 0x7FFFFFFFu) return nullptr;
  auto* block = static_cast<BYTE*>(HeapAlloc(job->heap, HEAP_ZERO_MEMORY, static_cast<SIZE_T>(total)));
  if (!block) return nullptr;
  // Appends behind the last block, so several continuations keep the order they were made in. The
  // code and output function stay zero, as they belong to the first block.
  SplObjHeader* last = spl_obj_header(object);
  while (last->next) last = last->next;
  auto* h = reinterpret_cast<SplObjHeader*>(block);
  h->prev = last;
  h->length = size;
  last->next = h;
  return block + SPL_OBJ_HEADER_SIZE;
}

void KVTFreeObj(SplJob* job, BYTE* object)
{
  // Expects the object itself or null. A pointer to a continuation block would free the chain from
  // there on and leave the block before it with a dangling link.
  if (!object) return;
  SplObjHeader* h = spl_obj_header(object);
  while (h) {
    // Read before the block is freed, because the link lies inside it.
    SplObjHeader* next = h->next;
    HeapFree(job->heap, 0, h);
    h = next;
  }
}
