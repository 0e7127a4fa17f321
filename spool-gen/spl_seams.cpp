#include "spool-gen/spl_seams.h"

#include <cstring>

#include "spool-gen/cgs_cache.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/spl_parse.h"

namespace {

// A raster pattern's pixels follow its head in the stream: exactly the
// length its head announces.
int local_read_pattern_pixels(SplJob* job, BYTE* object)
{
  SplObjHeader* h = spl_obj_header(object);
  const DWORD head = h->length;
  const DWORD lengthAt = h->code == KVT_AP ? 12 : 16;
  const DWORD pixels = le_get32(object + lengthAt);
  if (h->recordLength < head || h->recordLength - head != pixels) return 0;
  BYTE* part = KVTAllocMore(job, object, pixels ? pixels : 1);
  if (!part || GetData(job, part, pixels) != pixels) return 0;
  h->refs[0] = {part, pixels};
  return 1;
}

}  // namespace

int ColorConv(SplJob* job, BYTE* object)
{
  const WORD code = spl_obj_header(object)->code;
  if ((code == KVT_AP || code == KVT_Ap) && !local_read_pattern_pixels(job, object)) {
    KVTFreeObj(job, object);
    return 0;
  }
  // The image-link queue takes its marks and frees them.
  if (code == KVT_FF_FA || code == KVT_FF_F9) {
    KVTFreeObj(job, object);
    return 1;
  }
  return CGSPutObject(job, object);
}

int ColorConv_CreateParam(SplJob*) { return 1; }
void ColorConv_DeleteParam(SplJob*) {}
int ColorJudge_Create(SplJob*) { return 1; }
void ColorJudge_Delete(SplJob*) {}
void ColorJudge_ResetPage(SplJob* job)
{
  std::memset(job->pageCtrl + SPL_PC_COLOR_INFO, 0, SPL_PC_COLOR_INFO_WORDS * 4);
}

void TFReg_SetRegRoot(SplJob* job, const WCHAR* root)
{
  std::memset(job->tempRegRoot, 0, sizeof job->tempRegRoot);
  for (std::size_t i = 0; root && root[i] && i + 1 < sizeof job->tempRegRoot / sizeof(WCHAR); ++i)
    job->tempRegRoot[i] = root[i];
}
void TFReg_TryAllDelete(SplJob*) {}
void TFReg_Entry(SplJob*, const WCHAR*) {}

bool lvdm_IsValid() { return false; }
