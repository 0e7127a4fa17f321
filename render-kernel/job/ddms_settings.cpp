// Settings shortcuts of the drawing code, and the job's writer.
#include "core/ddd/ddd_types.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "render-kernel/job/kvt_job.h"
#include "render-kernel/job/kvt_jobwriter.h"

namespace {
// The model's default of a number setting; 0 when it has none.
DWORD local_Default(KvtJob* job, WORD ddmId) {
  DWORD_PTR value = 0;
  WORD type = 0, error = 0;
  // A failed lookup and a default of 0 look the same to the caller.
  if (!cdddGetDefaultDataInfo(job->ddd, ddmId, &value, &type, &error)) return 0;
  if (type == DDD_VT_STRING) {
    // A string default is no number, and it has to be handed back before leaving.
    cdddGetDefaultDataFree(value, type);
    return 0;
  }
  return static_cast<DWORD>(value);
}

// A number setting of the job, or the model's default when it cannot be read.
DWORD local_Number(KvtJob* job, WORD ddmId) {
  if (job == nullptr) return 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // A string's value is an address, as DDMS_GetPStr uses it; cast to DWORD it would pass for a
  // number, so such types go to the default instead.
  if (ddm_GetValue(ddmId, &job->devmode, job->printerData, &type, &size, &value) != DDM_OK || type == DDD_VT_STRING ||
      type == DDD_VT_LOGFONT) {
    return local_Default(job, ddmId);
  }
  return static_cast<DWORD>(value);
}

// Fills the slots of kNoWriter whose operation takes the job alone.
int fail_op(KvtJob*) { return -1; }
}  // namespace

// Keeps the low 16 bits only: 0x12345 comes back as 0x2345.
WORD DDMS_GetShort(KvtJob* job, WORD ddmId) { return static_cast<WORD>(local_Number(job, ddmId)); }

// Gives the whole number, not just 0 or 1: a setting of 9 reads as 9, so test it against zero
// rather than TRUE.
DWORD DDMS_GetBool(KvtJob* job, WORD ddmId) { return local_Number(job, ddmId); }

// Unlike the number getters this has no fallback to the model's default: a setting that cannot be
// read, or is not a string, gives null, which callers must check.
const WCHAR* DDMS_GetPStr(KvtJob* job, WORD ddmId) {
  if (job == nullptr) return nullptr;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(ddmId, &job->devmode, job->printerData, &type, &size, &value) != DDM_OK || type != DDD_VT_STRING) {
    return nullptr;
  }
  return reinterpret_cast<const WCHAR*>(value);
}

int DDMS_SetShort(KvtJob* job, WORD ddmId, WORD value) {
  if (job == nullptr) return -1;
  // Written with the setting's own number type (flags, bytes and 16-bit numbers).
  WORD type = 0, exposed = 0, kind = 0;
  DWORD typeSize = 0, capacity = 0, offset = 0, size = 0;
  BYTE* location = nullptr;
  // Any other type, such as a string, is refused here, before anything is written.
  if (dma_GetInfo(ddmId, &type, &exposed, &typeSize, &capacity, &job->devmode, job->printerData, &location, &offset,
                  &kind) != DDM_OK ||
      (type != DDD_VT_FLAG && type != DDD_VT_SHORT && type != DDD_VT_WORD && type != DDD_VT_BYTE) ||
      !dma_GetDataSize(ddmId, type, &size)) {
    return -1;
  }
  // ddm_SetValue takes the address of the value and its size. Widened to a DWORD, the low byte
  // comes first in memory, so the same variable serves one-byte and two-byte settings.
  DWORD v = value;
  return ddm_SetValue(ddmId, &job->devmode, job->printerData, type, size, &v) == DDM_OK ? 0 : -1;
}

namespace {
// A writer whose every operation fails, for a job that has none.
int f_name(KvtJob*, const WCHAR*) { return -1; }
int f_bool(KvtJob*, BOOL) { return -1; }
int f_struct(KvtJob*, KvtStruct) { return -1; }
int f_start(KvtJob*, BYTE, BYTE, BYTE) { return -1; }
int f_mark(KvtJob*, KvtMark) { return -1; }
int f_overlay(KvtJob*, const WCHAR*, const float*) { return -1; }
int f_word(KvtJob*, WORD) { return -1; }
int f_color(KvtJob*, WORD, DWORD) { return -1; }
int f_page(KvtJob*, const KvtStartPageArgs*) { return -1; }
int f_matrix(KvtJob*, const FLOATOBJ_XFORM*) { return -1; }
int f_byte(KvtJob*, BYTE) { return -1; }
int f_dword(KvtJob*, DWORD) { return -1; }
int f_modes(KvtJob*, BOOL, BOOL) { return -1; }
// Has no result to fail with, so a reset without a writer does nothing.
void f_reset(KvtJob*) {}
int f_init(KvtJob*, WORD, WORD) { return -1; }
int f_storeStart(KvtJob*, WORD, DWORD, DWORD, DWORD, WORD, DWORD) { return -1; }
int f_output(KvtJob*, SHORT, DWORD, const float*, SHORT, DWORD, WORD) { return -1; }
int f_storePaper(KvtJob*, WORD, const KvtPaperRec*, DWORD) { return -1; }
int f_storedPaper(KvtJob*, WORD, KvtPaperRec*, DWORD*) { return -1; }
int f_cropMarks(KvtJob*, const float*, const KvtTonboPen*, const KvtTonboLine*, int) { return -1; }
int f_fax(KvtJob*, KvtFaxRec, DWORD, const void*, DWORD) { return -1; }
int f_hostBased(KvtJob*, BOOL) { return -1; }
int f_spool(KvtJob*, KvtSpool, BOOL) { return -1; }

// Filled by position, so the entries must keep the order of KvtJobWriter's members. Two entries
// with the same signature can change places without the compiler noticing, and a member added at
// the end without an entry here would be null.
constexpr KvtJobWriter kNoWriter = {
    fail_op, fail_op, f_name,    f_bool,  f_struct, fail_op,      f_start,  fail_op,  f_mark,  f_name,
    fail_op, f_name,  f_overlay, f_word,  f_color,  f_page,       f_matrix, fail_op,  f_byte,  fail_op,
    fail_op, f_dword, f_modes,   f_reset, f_init,   f_storeStart, f_word,   f_output, fail_op,  fail_op,
    f_storePaper, f_storedPaper, f_cropMarks, f_fax, f_hostBased, f_spool,
};
}  // namespace

// Never answers null, even for a null job, so callers can use an operation without checking first
// and get -1 from those that return a result.
const KvtJobWriter* kvtJob_Writer(const KvtJob* job) {
  return job != nullptr && job->writer != nullptr ? job->writer : &kNoWriter;
}
