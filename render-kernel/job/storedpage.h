// Stored pages of a job: pages the spooler side keeps and sends again later,
// for collated copies by storing, reverse order and covers (whole-job store),
// and pages whose colour is decided once they are drawn (one page at a time).
// Functions answer 0, or -1 (or the OR of failed results).
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

inline constexpr WORD KVT_STORE_KIND_AUTOCOLOR = 4;
inline constexpr WORD KVT_STORE_KIND_ALLPAGES = 6;
// Pages a whole-job store expects at its set-up.
inline constexpr WORD KVT_STORE_WHOLE_JOB = 80;

int storeAllPage_start(KvtJob* job);
// Stores the current physical page (the next one the store expects).
int storeAllPage_startPage(KvtJob* job);
int storeAllPage_endPage(KvtJob* job);
// The stored pages, copy after copy, with the covers.
int storeAllPage_finish(KvtJob* job);
int outputStoredPage_allPage(KvtJob* job);
// Form registration: the stored form goes out at the end of the document inside the
// form-register begin and end records, and to the form file unless it is disabled.
int formRegister_finish(KvtJob* job);
int outputStoredPage_forFormRegister(KvtJob* job);
int pageStoring_dispose(KvtJob* job);
