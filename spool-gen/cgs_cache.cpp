/*
 * Suppresses repeated output of drawing attributes by keeping the last object put for each
 * attribute in a slot of job->cgs. CGSPutObject takes over an object, splits one meant for both
 * targets into two, and has GetAttrID choose the slot. CGSPutAttrObject then compares it with the
 * slot's object through IsSameAttr: an equal one is freed unwritten, a different one replaces it
 * and is written by its own out function. Objects without a slot are written at once and freed.
 * The slots own their objects, and both page functions empty them.
 */
#include "spool-gen/cgs_cache.h"

#include <cstring>

#include "spool-gen/spl_parse.h"

namespace {

// Payload offset of the object byte of the colour and pattern records.
int local_object_byte_at(WORD code)
{
  switch (code) {
  case KVT_AM: return 1;
  case KVT_AN:
  case KVT_AO:
  case KVT_AP: return 4;
  case KVT_An:
  case KVT_Ao:
  case KVT_Ap: return 8;
  case KVT_AQ: return 0;
  // The sign marks a code without such a byte; 0 cannot, being the real offset for KVT_AQ.
  default: return -1;
  }
}

void local_empty_slot(SplJob* job, int slot)
{
  if (job->cgs.slot[slot]) KVTFreeObj(job, job->cgs.slot[slot]);
  // Clearing the pointer lets a slot be emptied again without a second free, as when
  // cgs_init_atPage follows cgs_dispose_atPage.
  job->cgs.slot[slot] = nullptr;
}

// Compares two payloads with the bytes [from, to) taken as 0 in both.
bool local_same_head(const BYTE* a, const BYTE* b, DWORD head, DWORD from, DWORD to)
{
  for (DWORD i = 0; i < head; ++i) {
    if (i >= from && i < to) continue;
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool local_same_ref(const SplRef& a, const SplRef& b)
{
  // Two empty parts are equal whatever their pointers hold, and memcmp is not reached for them.
  return a.length == b.length && (a.length == 0 || std::memcmp(a.data, b.data, a.length) == 0);
}

// A copy of an object with its variable part (when it has one) in a
// continuation block of its own.
BYTE* local_copy(SplJob* job, const BYTE* object, bool withPart)
{
  const SplObjHeader* h = spl_obj_header(object);
  BYTE* copy = KVTAllocObj(job, h->length, h->code, h->out);
  if (!copy) return nullptr;
  std::memcpy(copy, object, h->length);
  SplObjHeader* ch = spl_obj_header(copy);
  // The record length is not among the allocation's arguments, so it has to be carried over by
  // hand.
  ch->recordLength = h->recordLength;
  if (withPart && h->refs[0].length) {
    // The copy needs a block of its own, because original and copy are freed separately. If it
    // cannot be had, the half-made copy is freed and the caller gets null.
    BYTE* part = KVTAllocMore(job, copy, h->refs[0].length);
    if (!part) {
      KVTFreeObj(job, copy);
      return nullptr;
    }
    std::memcpy(part, h->refs[0].data, h->refs[0].length);
    ch->refs[0] = {part, h->refs[0].length};
  }
  return copy;
}

}  // namespace

// Codes that share a number displace one another in the slot. For the colour and pattern records
// the object byte decides too: KVT_AM with 1 goes to slot 10, KVT_AQ with 2 to slot 13.
int GetAttrID(const BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  switch (code) {
  case KVT_Aa:
  case KVT_FF_EC:
  case KVT_FF_FD: return 0;
  case KVT_AD:
  case KVT_Ad: return 1;
  case KVT_AE: return 2;
  case KVT_AF: return 3;
  case KVT_AG:
  case KVT_Ag: return 4;
  case KVT_AH:
  case KVT_Ah: return 5;
  case KVT_AJ: return 7;
  case KVT_AK: return 8;
  case KVT_AL: return 9;
  case KVT_DA: return 14;
  case KVT_DB:
  case KVT_Db: return 15;
  case KVT_DH:
  case KVT_DL: return 16;
  case KVT_DJ:
  case KVT_DN: return 17;
  default: break;
  }
  const int at = local_object_byte_at(code);
  if (at < 0) return SPL_CGS_NOT_CACHED;
  const BYTE which = object[at];
  const bool back = code == KVT_AQ;
  if (which == 1) return back ? 12 : 10;
  if (which == 2) return back ? 13 : 11;
  // Any object byte other than 1 or 2 is taken as meaning both.
  return back ? SPL_CGS_BOTH_BACK : SPL_CGS_BOTH_COLOR;
}

bool IsSameAttr(SplJob* job, const BYTE* cached, const BYTE* object)
{
  if (!cached) return false;
  const SplObjHeader* a = spl_obj_header(cached);
  const SplObjHeader* b = spl_obj_header(object);
  // With code and length equal, the comparisons below read the same layout and the same extent in
  // both objects.
  if (a->code != b->code || a->length != b->length) return false;
  // In host-based mode every background is written again.
  if (a->code == KVT_AQ && spl_word(job->jobInfo, KVT_JOBINFO_SIZE - 4) != 0) return false;
  switch (a->code) {
  case KVT_AH:
    // Bytes 4 to 7 are left out of the comparison, and the variable part counts only when the
    // first byte is 6.
    return local_same_head(cached, object, 8, 4, 8) && (cached[0] != 6 || local_same_ref(a->refs[0], b->refs[0]));
  case KVT_Ah:
    return local_same_head(cached, object, 10, 6, 10) && (cached[0] != 6 || local_same_ref(a->refs[0], b->refs[0]));
  // In the pattern records the last four bytes of the compared head are skipped, here 15 to 18,
  // and the variable part is compared by content instead.
  case KVT_AO: return local_same_head(cached, object, 19, 15, 19) && local_same_ref(a->refs[0], b->refs[0]);
  case KVT_Ao: return local_same_head(cached, object, 23, 19, 23) && local_same_ref(a->refs[0], b->refs[0]);
  case KVT_AP: return local_same_head(cached, object, 20, 16, 20) && local_same_ref(a->refs[0], b->refs[0]);
  case KVT_Ap: return local_same_head(cached, object, 24, 20, 24) && local_same_ref(a->refs[0], b->refs[0]);
  // A glyph registration holds its own glyph data: every one is written.
  case KVT_DH:
  case KVT_DL: return false;
  default: return std::memcmp(cached, object, a->length) == 0;
  }
}

// The object belongs to this function from here on: it is either freed as a repeat or kept in the
// slot, so the caller must not free it.
int CGSPutAttrObject(SplJob* job, BYTE* object, int slot)
{
  // An object for both targets is kept once, in the first slot of the pair. The second is emptied,
  // or a later object equal to its outdated content would be skipped. CGSPutObject arrives with
  // such a slot when it could not make a copy.
  if (slot == SPL_CGS_BOTH_COLOR) {
    local_empty_slot(job, 11);
    slot = 10;
  } else if (slot == SPL_CGS_BOTH_BACK) {
    local_empty_slot(job, 13);
    slot = 12;
  }
  if (IsSameAttr(job, job->cgs.slot[slot], object)) {
    KVTFreeObj(job, object);
    return 1;
  }
  local_empty_slot(job, slot);
  job->cgs.slot[slot] = object;
  const SplObjHeader* h = spl_obj_header(object);
  const int result = h->out(job, object);
  // The kind byte and the 32-bit value after it are noted only when the output succeeded.
  if (result && h->code == KVT_AL) {
    job->cgs.lastRopKind = object[0];
    job->cgs.lastRop = le_get32(object + 1);
  }
  return result;
}

int CGSPutObject(SplJob* job, BYTE* object)
{
  const SplObjHeader* h = spl_obj_header(object);
  const int at = local_object_byte_at(h->code);
  // An object byte of 3 is split: for KVT_AM the copy gets 2 and goes to slot 11 first, then the
  // object itself gets 1 and goes to slot 10.
  if (at >= 0 && object[at] == 3) {
    BYTE* copy = nullptr;
    switch (h->code) {
    case KVT_AM:
    case KVT_AN:
    case KVT_An:
    case KVT_AQ: copy = MakeCopySolidColorObj(job, object); break;
    case KVT_AO: copy = MakeCopyMaskPatternObj(job, object); break;
    case KVT_Ao: copy = MakeCopyMaskPatternFObj(job, object); break;
    case KVT_AP: copy = MakeCopyRasterPatternObj(job, object); break;
    case KVT_Ap: copy = MakeCopyRasterPatternFObj(job, object); break;
    default: break;
    }
    if (copy) {
      object[at] = 1;
      copy[at] = 2;
      // The copy has been taken over by the call even when it fails, so only the original is left
      // to free.
      if (!CGSPutAttrObject(job, copy, GetAttrID(copy))) {
        KVTFreeObj(job, object);
        return 0;
      }
    }
  }
  // The slot is asked for only now, because the split above may have changed the byte it depends
  // on.
  const int slot = GetAttrID(object);
  if (slot == SPL_CGS_NOT_CACHED) {
    const int result = h->out(job, object);
    KVTFreeObj(job, object);
    return result;
  }
  return CGSPutAttrObject(job, object, slot);
}

int cgs_init_atPage(SplJob* job)
{
  if (!job) return 0;
  // The slots must already hold null or live objects, since this frees whatever they point to.
  cgs_dispose_atPage(job);
  std::memset(job->cgs.palette, 0, sizeof job->cgs.palette);
  job->cgs.paletteEntries = 0;
  job->cgs.paletteKind = 0;
  job->cgs.paletteValid = false;
  job->cgs.lastRopKind = 0;
  job->cgs.lastRop = 0;
  return 1;
}

int cgs_dispose_atPage(SplJob* job)
{
  if (!job) return 0;
  for (int i = 0; i < SPL_CGS_SLOTS; ++i) local_empty_slot(job, i);
  return 1;
}

// Only the fixed part is copied for the codes sent here; the pattern copies below duplicate the
// variable part too.
BYTE* MakeCopySolidColorObj(SplJob* job, const BYTE* object) { return local_copy(job, object, false); }
BYTE* MakeCopyMaskPatternObj(SplJob* job, const BYTE* object) { return local_copy(job, object, true); }
BYTE* MakeCopyMaskPatternFObj(SplJob* job, const BYTE* object) { return local_copy(job, object, true); }
BYTE* MakeCopyRasterPatternObj(SplJob* job, const BYTE* object) { return local_copy(job, object, true); }
BYTE* MakeCopyRasterPatternFObj(SplJob* job, const BYTE* object) { return local_copy(job, object, true); }
