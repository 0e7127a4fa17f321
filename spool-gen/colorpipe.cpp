// The per-object colour and image pipeline.
#include "spool-gen/colorpipe.h"

#include <cstring>
#include <iterator>
#include <mutex>

#include "core/common/qzlib_module.h"
#include "core/settings/coreddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/color/colorconv.h"
#include "spool-gen/color/colorjudge.h"
#include "spool-gen/color/colorjudge_object.h"
#include "spool-gen/color/fewcolor.h"
#include "spool-gen/drvio.h"
#include "spool-gen/image/imagecomp.h"
#include "spool-gen/image/imgrot.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/spl_parse.h"

namespace {

using U64 = std::uint64_t;

// Takes each parsed record through judging, colour conversion, the link queue, the second image
// stage and compression to CGSPutObject, each stage calling the next directly. ColorConv is the
// entry; VUXSpool then either hands the record straight to ColorConvStage2 or holds it until its
// group ends. linkActive says that records are being queued, moduleUsable that the outside module
// has accepted everything so far, and the second image stage calls the module only while
// moduleUsable is set. ColorConv_CreateParam has to succeed before anything is converted; without
// its parameters the records still pass through.
constexpr WORD kDdmColorMode = 270;
constexpr WORD kDdmColorModule = 291;
constexpr WORD kModuleKind = 4;    // the device description's library of the colour module
constexpr WORD kModuleDataKind = 1;  // and of its data file
// 204 is 0xCC. Any other last raster operation, such as 0xB8, lets a black-and-white palette turn
// grey.
constexpr DWORD kSourceCopy = 204;
constexpr UINT kProfileMessage = 1;  // resource string of the profile box

// ---- the job's settings ----

bool local_setting(SplJob* job, WORD id, DWORD* out)
{
  // The mutex is not recursive, so callers must not hold devmodeLock already.
  std::lock_guard<std::mutex> lock(job->devmodeLock);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (CoreDDM_GetValue(id, job->devmode, job->printerData, &type, &size, &v) != COREDDM_OK) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

int local_fail(SplJob* job, BYTE* object, const WCHAR* why)
{
  // Logged before the object is freed, because the code is read from its header. Callers return
  // this function's 0 directly and must not touch the object afterwards.
  Logout_OutputString(u"colour stage: record %04x %s", spl_obj_header(object)->code, why);
  KVTFreeObj(job, object);
  return 0;
}

// ---- judging ----

bool local_isFixed(void* job) { return jobOutput_isFixedAutoColorMode(static_cast<SplJob*>(job)); }
bool local_isVague(void* job) { return jobOutput_isFixedVagueAutoColor(static_cast<SplJob*>(job)); }
int local_toColor(void* job) { return jobOutput_setColorModeToColor(static_cast<SplJob*>(job)); }

// The page's few-colour record lives in the page-control block.
int local_judge(SplJob* job, const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD entries,
                DWORD colorSpace, DWORD bits)
{
  // A job whose colour handling never started judges nothing.
  if (!job->judgeState) return 0;
  const ColorJudgePage page{job, local_isFixed, local_isVague, local_toColor};
  FewColorInfo few;
  // The record sits at an offset inside a byte block, so it is copied out, updated by the judging
  // and copied back, also when the judging fails.
  std::memcpy(&few, job->pageCtrl + SPL_PC_COLOR_INFO, sizeof few);
  const int r =
      ColorJudge_JudgeObjectColor(job->judgeState, &few, &page, data, width, height, palette, entries, colorSpace, bits);
  std::memcpy(job->pageCtrl + SPL_PC_COLOR_INFO, &few, sizeof few);
  return r;
}

void local_giveupFewColor(SplJob* job)
{
  FewColorInfo few;
  std::memcpy(&few, job->pageCtrl + SPL_PC_COLOR_INFO, sizeof few);
  fewColor_giveup(&few);
  std::memcpy(job->pageCtrl + SPL_PC_COLOR_INFO, &few, sizeof few);
}

// ---- text and graphics colours ----

// The three colour bytes at `at` (colour space byte just before them) of an
// object of `kind`: judged (unless told not to), then converted; a grey
// result leaves one density byte and colour space 3.
int local_convertColor(SplJob* job, BYTE* object, DWORD spaceAt, int kind, bool judge)
{
  // spaceAt is the offset of the colour space byte: with 2, the colour is bytes 3 to 5 and the
  // record needs at least 6 bytes. A result of 0 leaves the object alive, and ColorConv frees it.
  BYTE* colour = object + spaceAt + 1;
  // Only three-byte colours are converted; anything else goes on as it is.
  if (spl_obj_header(object)->length < spaceAt + 4 || object[spaceAt] != 4) return 1;
  if (judge && local_judge(job, colour, 1, 1, nullptr, 0, 4, 24) != 0) return 0;
  if (!job->colorParam || job->stampFlag) return 1;
  BYTE out[3];
  int r;
  {
    std::lock_guard<std::mutex> lock(job->devmodeLock);
    r = ColorConv_ConvertTextGraph(job->colorParam, job->judgeState, job->devmode, job->printerData, colour, out, 1, 1,
                                   kind, 1);
  }
  if (r == COLORCONV_RESULT_COLOR) {
    std::memcpy(colour, out, 3);
  } else if (r == COLORCONV_RESULT_GRAY) {
    // Only the first colour byte counts from here on; the other two keep their old values and the
    // record keeps its length.
    object[spaceAt] = 3;
    colour[0] = out[0];
  } else {
    return 0;
  }
  return 1;
}

// Raster patterns: the pixels follow the head, exactly as many as its
// length says and width x height x 3 of them.
int local_rasterPattern(SplJob* job, BYTE* object)
{
  SplObjHeader* h = spl_obj_header(object);
  const bool isFloat = h->code == KVT_Ap;
  const DWORD s = isFloat ? 4 : 0;
  const DWORD head = h->length;
  const DWORD pixels = le_get32(object + 12 + s);
  const DWORD width = le_get16(object + 7 + s), height = le_get16(object + 9 + s);
  // The comparison with the head comes first because the subtraction is unsigned: 20 - 24 would
  // wrap to a huge number.
  if (h->recordLength < head || h->recordLength - head != pixels) return local_fail(job, object, u"pixel length");
  // An empty pattern still asks for one byte, so a null block can be read as a failure.
  BYTE* part = KVTAllocMore(job, object, pixels ? pixels : 1);
  if (!part || GetData(job, part, pixels) != pixels) return local_fail(job, object, u"pixels not read");
  h->refs[0] = {part, pixels};
  if (object[5 + s] != 4) return VUXSpool(job, object);
  // Multiplied in 64 bits, since 65535 x 65535 x 3 does not fit in 32. Once this equals the 32-bit
  // pixel length, the plain width * height below cannot overflow either.
  if (U64{width} * height * 3 != pixels) return local_fail(job, object, u"pixel length is not width x height x 3");
  if (local_judge(job, part, width, height, nullptr, 0, 4, 24) != 0) return local_fail(job, object, u"not judged");
  if (job->colorParam && !job->stampFlag && pixels != 0) {
    int r;
    {
      std::lock_guard<std::mutex> lock(job->devmodeLock);
      r = ColorConv_ConvertTextGraph(job->colorParam, job->judgeState, job->devmode, job->printerData, part, part,
                                     width, height, COLORCONV_GRAPHICS, 1);
    }
    if (r == COLORCONV_RESULT_GRAY) {
      object[5 + s] = 3;
      // The conversion ran in place and left one byte a pixel, so an 8 x 8 pattern shrinks from
      // 192 bytes to 64. The record's field and the reference both have to say so.
      le_put32(object + 12 + s, width * height);
      h->refs[0].length = width * height;
    } else if (r != COLORCONV_RESULT_COLOR) {
      return local_fail(job, object, u"not converted");
    }
  }
  return VUXSpool(job, object);
}

// ---- images ----

struct ImageFields {
  // Added to every field offset below: the longer record has the same fields 16 bytes further on.
  DWORD s;  // 0 for 'CQ', 16 for 'Cq'
  BYTE* object;
  BYTE& space() const { return object[27 + s]; }
  BYTE bits() const { return object[38 + s]; }
  BYTE& method() const { return object[39 + s]; }
  bool hasData() const { return object[26 + s] == 2; }
  WORD width() const { return le_get16(object + 16 + s); }
  WORD height() const { return le_get16(object + 18 + s); }
  WORD entries() const { return le_get16(object + 29 + s); }
  bool indexed() const { return space() >= 8 && space() <= 11; }
  SplRef& palette() const { return spl_obj_header(object)->refs[1]; }
  SplRef& data() const { return spl_obj_header(object)->refs[2]; }
  // The bytes the colour steps work on: the palette of an indexed image, else the pixels.
  SplRef& colours() const { return indexed() ? palette() : data(); }
  void setData(const BYTE* d, DWORD length) const {
    // The length is kept twice, in the reference and in the record, so both are changed together.
    data() = {d, length};
    le_put32(object + 40 + s, length);
  }
  void setPaletteBytes(DWORD length) const {
    // The entry count stays as it is: going grey changes the bytes per entry from 3 to 1, not the
    // number of entries.
    palette().length = length;
    le_put16(object + 31 + s, static_cast<WORD>(length));
  }
};

ImageFields local_image(BYTE* object)
{
  return {spl_obj_header(object)->code == KVT_Cq ? 16u : 0u, object};
}

// A raw image holds exactly the bytes its size, depth and palette say, and
// its indices stay inside the palette.
const WCHAR* local_checkRawImage(const ImageFields& f)
{
  const BYTE space = f.space();
  U64 bits;
  if (space == 4) {
    bits = 24;
  } else if (space == 3) {
    bits = 8;
  } else if (f.indexed()) {
    bits = f.bits();
    if (bits != 1 && bits != 4 && bits != 8) return u"index depth";
    // Two entries take 2 bytes in colour space 10 and 6 in the others. A 4-byte palette announced
    // as one three-byte entry is refused.
    const U64 entryBytes = space == 10 ? 1 : 3;
    if (f.entries() == 0 || U64{f.entries()} * entryBytes != f.palette().length) return u"palette length";
  } else {
    return nullptr;  // nothing of it is read here
  }
  // Rows are rounded up to whole bytes with no further padding: 10 pixels of 4 bits take 5 bytes,
  // 9 pixels of 1 bit take (9 + 7) / 8 = 2.
  const U64 line = (U64{f.width()} * bits + 7) / 8;
  if (line * f.height() != f.data().length) return u"data length";
  // With 2^bits entries or more every index fits, so only shorter palettes are scanned; with 2
  // entries and 8-bit indices, index 2 is refused. The length check above must come first, because
  // the scan reads every row.
  if (f.indexed() && f.entries() < (1u << bits)) {
    const BYTE* d = f.data().data;
    const DWORD mask = (1u << bits) - 1;
    for (DWORD y = 0; y < f.height(); ++y) {
      const BYTE* row = d + y * line;
      for (DWORD x = 0; x < f.width(); ++x) {
        // Indices are packed from the high bits down. At 4 bits, pixel 0 is shifted by 8 - 4 - 0 =
        // 4 and pixel 1 by 8 - 4 - 4 = 0, which gives the high and then the low half of byte 0.
        const U64 bit = U64{x} * bits;
        if (((row[bit / 8] >> (8 - bits - bit % 8)) & mask) >= f.entries()) return u"an index past the palette";
      }
    }
  }
  return nullptr;
}

int local_imageStage1(SplJob* job, BYTE* object)
{
  const ImageFields f = local_image(object);
  if (!f.hasData()) return VUXSpool(job, object);
  if (f.method() != IMAGECOMP_NONE) {
    // Compressed data can be neither judged nor converted.
    local_giveupFewColor(job);
    // With its colours unknown, the image is taken to be a colour one.
    jobOutput_setColorModeToColor(job);
    return VUXSpool(job, object);
  }
  // Has to come before the judging, which is handed these sizes and pointers.
  if (const WCHAR* why = local_checkRawImage(f)) return local_fail(job, object, why);
  // Indexed images are judged by their three-byte palettes; a grey palette
  // (colour space 10) cannot be judged that way.
  const int judged = f.indexed() ? local_judge(job, f.data().data, f.width(), f.height(), f.palette().data,
                                               f.entries(), f.space() == 10 ? 10 : 11, f.bits())
                                 : local_judge(job, f.data().data, f.width(), f.height(), nullptr, 0, f.space(), 24);
  if (judged != 0) return local_fail(job, object, u"not judged");
  SplRef& c = f.colours();
  const bool threeBytes = f.space() == 4 || (f.indexed() && f.space() != 10);
  if (job->colorParam && threeBytes) {
    BYTE* bytes = const_cast<BYTE*>(c.data);
    // One profile at most is applied: wpGm if there is one, otherwise profile2. It works in place
    // and only after the judging, so the judge sees the colours as they came. For an indexed image
    // only the palette changes, not the indices.
    if (job->colorParam->wpGm) {
      cil_CST_Conv_sBGR(job->colorParam->wpGm, bytes, bytes, c.length / 3);
    } else if (job->colorParam->profile2) {
      cil_CST_Conv_sBGR(job->colorParam->profile2, bytes, bytes, c.length / 3);
    }
  }
  return VUXSpool(job, object);
}

// Whether an indexed image's palette is only black and white (also when empty).
bool local_blackAndWhite(const SplRef& palette)
{
  // An incomplete entry at the end is ignored: of 7 bytes, only the entries at 0 and 3 are looked
  // at.
  for (DWORD i = 0; i + 2 < palette.length; i += 3) {
    const BYTE* e = palette.data + i;
    const bool black = e[0] == 0 && e[1] == 0 && e[2] == 0;
    const bool white = e[0] == 0xFF && e[1] == 0xFF && e[2] == 0xFF;
    if (!black && !white) return false;
  }
  return true;
}

int local_imageStage2(SplJob* job, BYTE* object)
{
  const ImageFields f = local_image(object);
  ColorConvParam* param = job->colorParam;
  // Such images skip every step below, the conversion to grey included, even in mode 1.
  if (!param || !f.hasData() || f.method() != IMAGECOMP_NONE) return ImageComp(job, object);
  // This is a reference to the object's own entry, so after setData below it already points at the
  // module's output, and the later steps work on that.
  SplRef& c = f.colours();
  const ColorModule* m = &param->module;
  if (job->moduleUsable && m->handle && m->convert && f.space() == 4) {
    // Stage 1 has refused colour images whose length is not width x height x 3, so a block of the
    // same length holds the whole result.
    BYTE* work = KVTAllocMore(job, object, c.length ? c.length : 1);
    if (!work) return local_fail(job, object, u"no memory for the colour module");
    // Cleared before the call and set again only on success, so a refusal leaves the module
    // switched off.
    job->moduleUsable = false;
    if (m->convert(m->handle, c.data, work, f.width(), f.height()) != 0) {
      return local_fail(job, object, u"refused by the colour module");
    }
    job->moduleUsable = true;
    f.setData(work, c.length);
  }
  const bool threeBytes = f.space() == 4 || (f.indexed() && f.space() != 10);
  if (param->lccImage && threeBytes) {
    BYTE* bytes = const_cast<BYTE*>(c.data);
    cil_LCC_Conv_sBGR(param->lccImage, bytes, bytes, c.length / 3);
  }
  DWORD mode = 0;
  if (!local_setting(job, kDdmColorMode, &mode)) return local_fail(job, object, u"no colour mode");
  const bool indexedRgb = f.space() == 11;
  // In mode 1, three-byte pixels and palettes of space 11 go grey. In other modes only a
  // black-and-white palette of space 11 does, and only when the last raster operation was not a
  // source copy.
  const bool grey = (mode == 1 && (f.space() == 4 || indexedRgb)) ||
                    (indexedRgb && job->cgs.lastRop != kSourceCopy && local_blackAndWhite(f.palette()));
  if (grey) {
    BYTE* bytes = const_cast<BYTE*>(c.data);
    // Three bytes become one, in place: a 16 x 4 image goes from 192 bytes to 64, a two-entry
    // palette from 6 to 2. The colour space has to change with the length, because it tells how
    // many bytes a pixel or entry takes.
    ColorToBlanceGray(bytes, bytes, c.length / 3, 1);
    if (indexedRgb) {
      f.setPaletteBytes(c.length / 3);
      f.space() = 10;
    } else {
      f.setData(bytes, c.length / 3);
      f.space() = 3;
    }
  }
  return ImageComp(job, object);
}

// ---- the link queue ----

void local_freeQueue(SplJob* job)
{
  // Drops the queued objects without passing them on, unlike VUXSpoolFlush.
  while (SplLinkNode* n = job->linkHead) {
    job->linkHead = n->next;
    KVTFreeObj(job, n->object);
    HeapFree(job->heap, 0, n);
  }
  job->linkTail = nullptr;
}

// Ends the group early: what it queued goes on without the module, then this object.
int local_endGroupEarly(SplJob* job, BYTE* object)
{
  // Cleared before the flush, so that even images the module had already accepted go on
  // unconverted. A group is converted as a whole or not at all.
  job->moduleUsable = false;
  const int flushed = VUXSpoolFlush(job);
  // From here on the rest of the group goes straight through, and its closing record finds nothing
  // to flush.
  job->linkActive = false;
  if (!flushed) {
    // The flush has dealt with everything queued, but this object never got into the queue.
    KVTFreeObj(job, object);
    return 0;
  }
  return ColorConvStage2(job, object);
}

ColorModule* local_module(SplJob* job)
{
  return job->colorParam && job->colorParam->module.handle ? &job->colorParam->module : nullptr;
}

// ---- the image work of a job ----

void local_releaseImageWork(SplJob* job)
{
  if (job->imageFileReady) imgTempFile_closeAndDelete(&job->imageFile);
  // Both members are reset so that a second call does not close the same file or delete the same
  // handle again.
  job->imageFileReady = false;
  imgrot_DeleteHandle(job->rotation);
  job->rotation = nullptr;
}

int local_compressImage(SplJob* job, BYTE* object)
{
  const ImageFields f = local_image(object);
  // Having nothing to compress counts as success; only a fatal result of the compressor gives 0.
  if (!f.hasData() || f.method() != IMAGECOMP_NONE || !f.data().data) return 1;
  BYTE* data = const_cast<BYTE*>(f.data().data);
  if (job->rotation && le_get32(object + 54 + f.s) != 0) {
    const ImgRotRecord& layout = f.s ? IMGROT_Cq : IMGROT_CQ;
    const BYTE* turned = GetRotateImage(job->rotation, layout, object, data, f.data().length);
    if (turned != data) {
      // A different pointer means that the image was turned. The record must be updated before the
      // request below reads the width and height from it.
      imgrot_UpdateRecord(layout, object);
      data = const_cast<BYTE*>(turned);
      f.setData(data, f.data().length);
    }
  }
  // Turning needs no temporary file, but compression does, so without one the image goes on raw.
  if (!job->imageFileReady) return 1;
  // The compressor changes this copy, and setData then stores the new length in both places.
  DWORD length = f.data().length;
  ImageCompRequest r{};
  r.sourcePresent = 1;
  r.bitsPerPixel = f.space() == 4 ? 24 : f.bits();
  r.width = f.width();
  r.height = f.height();
  // This and colorSpace point into the record, so what the compressor writes there lands in the
  // object itself.
  r.method = &f.method();
  r.requested = static_cast<BYTE>(le_get16(object + 52 + f.s));
  r.colorSpace = &f.space();
  r.dataLength = &length;
  r.tempFile = &job->imageFileOps;
  r.ropKind = job->cgs.lastRopKind;
  r.rop = job->cgs.lastRop;
  r.palette = const_cast<BYTE*>(f.palette().data);
  r.paletteEntryBits = object[28 + f.s];
  r.paletteEntries = f.entries();
  r.paletteBytes = static_cast<WORD>(f.palette().length);
  r.compressor = job->compressor[1];
  const int result = ImageComp_CompressImageData(&r, data);
  f.setData(data, length);
  return result == IMAGECOMP_FATAL ? 0 : 1;
}

}  // namespace

int ColorConv(SplJob* job, BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  int ok = 1;
  switch (code) {
  case KVT_AM:
    // The byte is passed on as the kind, so only 0 and 1 may get through.
    if (object[0] > 1) return local_fail(job, object, u"an object kind other than text or graphics");
    ok = local_convertColor(job, object, 2, object[0], true);
    break;
  // Judged only when object[1] is 1, but converted either way.
  case KVT_AQ: ok = local_convertColor(job, object, 2, COLORCONV_GRAPHICS, object[1] == 1); break;
  case KVT_AN:
  case KVT_AO: ok = local_convertColor(job, object, 5, COLORCONV_GRAPHICS, true); break;
  case KVT_An:
  case KVT_Ao: ok = local_convertColor(job, object, 9, COLORCONV_GRAPHICS, true); break;
  case KVT_AP:
  // Patterns and images pass on or free the object themselves. Falling through to the shared end
  // below would handle it twice.
  case KVT_Ap: return local_rasterPattern(job, object);
  case KVT_CQ:
  case KVT_Cq: return local_imageStage1(job, object);
  default: break;
  }
  if (!ok) return local_fail(job, object, u"colour not judged or converted");
  return VUXSpool(job, object);
}

int VUXSpool(SplJob* job, BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  ColorModule* m = local_module(job);
  if (code == KVT_FF_FA) {
    // The markers that open and close a group are used up here and go no further down the
    // pipeline.
    KVTFreeObj(job, object);
    // An earlier group that never closed keeps its objects, in order.
    if (job->linkHead) {
      job->moduleUsable = false;
      if (!VUXSpoolFlush(job)) return 0;
    }
    job->linkActive = job->moduleUsable = false;
    DWORD value = 0;
    // A group opens only when the setting is non-zero and a loaded module accepts it. Otherwise
    // the result is still 1, and its records are treated like those outside a group.
    if (!local_setting(job, kDdmColorModule, &value)) return 1;
    if (value != 0 && m && m->begin && m->begin(m->handle, static_cast<BYTE>(value)) == 0) {
      job->linkActive = job->moduleUsable = true;
    }
    return 1;
  }
  if (code == KVT_FF_F9) {
    KVTFreeObj(job, object);
    if (job->linkActive && job->moduleUsable) {
      // When the module's end call is absent or refused, the flag stays off and the flush below
      // sends the images on unconverted.
      job->moduleUsable = false;
      if (m && m->end && m->end(m->handle) == 0) job->moduleUsable = true;
    }
    if (job->linkActive && !VUXSpoolFlush(job)) {
      job->moduleUsable = false;
      return 0;
    }
    // Comes after the flush, because the flush is what makes stage 2 call the module's conversion.
    // The answer is ignored: the images have already gone on.
    if (m && m->deleteParam) m->deleteParam(m->handle);
    job->linkActive = job->moduleUsable = false;
    return 1;
  }
  if (!job->linkActive) return ColorConvStage2(job, object);
  if (code == KVT_CQ || code == KVT_Cq) {
    const ImageFields f = local_image(object);
    if (job->moduleUsable) {
      // Each image has to be accepted anew. An indexed one is not raw, so the flag stays off and
      // the group ends early at that image.
      job->moduleUsable = false;
      // The module reads width x height x 3 bytes: raw colour images only.
      const bool raw = f.hasData() && f.method() == IMAGECOMP_NONE && f.space() == 4 &&
                       U64{f.width()} * f.height() * 3 == f.data().length;
      if (raw && m && m->param && m->param(m->handle, f.data().data, f.width(), f.height()) == 0) {
        job->moduleUsable = true;
      }
    }
    const U64 maskBytes = spl_obj_header(object)->refs[0].length;
    // SpoolCmd stands last because its success gives the object to the queue. If any test fails,
    // the object is still held here and local_endGroupEarly can take it.
    if (job->moduleUsable && CheckMemoryRequired(U64{f.palette().length} + f.data().length + maskBytes + 4) &&
        SpoolCmd(job, object)) {
      return 1;
    }
    return local_endGroupEarly(job, object);
  }
  // Records other than images wait as well; otherwise they would overtake the images queued before
  // them.
  if (SpoolCmd(job, object)) return 1;
  return local_endGroupEarly(job, object);
}

int SpoolCmd(SplJob* job, BYTE* object)
{
  // Zeroed memory makes next null, which ends the loops over the queue. When this fails, the
  // object still belongs to the caller.
  auto* n = static_cast<SplLinkNode*>(HeapAlloc(job->heap, HEAP_ZERO_MEMORY, sizeof(SplLinkNode)));
  if (!n) return 0;
  n->object = object;
  n->prev = job->linkTail;
  if (job->linkTail) {
    job->linkTail->next = n;
  } else {
    job->linkHead = n;
  }
  job->linkTail = n;
  return 1;
}

int VUXSpoolFlush(SplJob* job)
{
  while (SplLinkNode* n = job->linkHead) {
    // The node leaves the queue before stage 2 takes its object, so that after a failure
    // local_freeQueue frees only the objects not yet handed on.
    job->linkHead = n->next;
    if (job->linkHead) {
      job->linkHead->prev = nullptr;
    } else {
      job->linkTail = nullptr;
    }
    BYTE* object = n->object;
    HeapFree(job->heap, 0, n);
    if (!ColorConvStage2(job, object)) {
      job->linkActive = false;
      local_freeQueue(job);
      return 0;
    }
  }
  return 1;
}

int CheckMemoryRequired(std::uint64_t bytes)
{
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  // For a 16 x 4 image without palette or mask, 196 bytes give 784 / 4096 + 1 = 1 unit, so 4,096
  // bytes must be available and 4,095 are too few. An exact multiple gets a spare unit: 1,024
  // bytes need 8,192.
  const U64 needed = (bytes * 4 / 4096 + 1) * 4096;
  return U64{status.dwAvailPageFile} >= needed ? 1 : 0;
}

int ColorConvStage2(SplJob* job, BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  if (code == KVT_CQ || code == KVT_Cq) return local_imageStage2(job, object);
  return ImageComp(job, object);
}

int ImageComp(SplJob* job, BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  if (code == KVT_EA) {
    // A start record may follow another without an end between them; the earlier file and rotation
    // handle go first.
    local_releaseImageWork(job);
    imgTempFile_init(&job->imageFile, &job->imageFileOps);
    job->imageFileReady = true;
    job->rotation = imgrot_CreateHandle();
  } else if (code == KVT_EB) {
    local_releaseImageWork(job);
  } else if ((code == KVT_CQ || code == KVT_Cq) && !local_compressImage(job, object)) {
    return local_fail(job, object, u"compressed data not read back");
  }
  // Start and end records go on to the cache too, once their own work is done.
  return CGSPutObject(job, object);
}

int ColorConv_CreateParam(SplJob* job)
{
  // May run again for the same job, so the queue, the flags and the earlier parameters are cleared
  // before new ones are built.
  local_freeQueue(job);
  job->linkActive = job->moduleUsable = false;
  ColorConv_DisposeParam(&job->colorParam);
  WCHAR* modulePath = MakeDllFullPath(job->printer, kModuleKind);
  WCHAR* dataPath = MakeDllFullPath(job->printer, kModuleDataKind);
  WCHAR message[512] = {};
  const HINSTANCE resources = resource_get_hInstance();
  const bool hasMessage =
      resources && LoadStringW(resources, kProfileMessage, message, static_cast<int>(std::size(message))) > 0;
  // The setup only borrows its strings: the paths are freed right after the call and the message
  // lives on this stack frame.
  const ColorConvSetup setup{modulePath, dataPath, hasMessage ? message : nullptr};
  int r;
  {
    std::lock_guard<std::mutex> lock(job->devmodeLock);
    r = ColorConv_CreateParamEx(&job->colorParam, job->devmode, job->printerData, &setup);
  }
  if (modulePath) GlobalFree(modulePath);
  if (dataPath) GlobalFree(dataPath);
  if (r != 0) Logout_OutputString(u"colour conversion did not start: %d", r);
  return r == 0 ? 1 : 0;
}

void ColorConv_DeleteParam(SplJob* job)
{
  local_freeQueue(job);
  job->linkActive = job->moduleUsable = false;
  ColorConv_DisposeParam(&job->colorParam);
  // Also covers a job that stopped before its end record, whose temporary file would otherwise
  // stay behind.
  local_releaseImageWork(job);
}

int ColorJudge_Create(SplJob* job)
{
  // Frees an earlier state first, so a second call does not leak it.
  ColorJudge_Delete(job);
  return ColorJudge_InitColorJudgeInfo(&job->judgeState) == 0 ? 1 : 0;
}

void ColorJudge_Delete(SplJob* job) { ColorJudge_DisposeColorJudgeInfo(&job->judgeState); }

void ColorJudge_ResetPage(SplJob* job)
{
  // The size is counted in 4-byte words. This clears the record that local_judge and
  // local_giveupFewColor read and write back, so nothing carries over from the page before.
  std::memset(job->pageCtrl + SPL_PC_COLOR_INFO, 0, SPL_PC_COLOR_INFO_WORDS * 4);
}
