// Settings of a job read on the parser's side: the working devmode (or its
// snapshot of the first page) with the printer data, under the job's devmode lock.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// A number setting, 0 when it cannot be read.
DWORD spl_setting_number(SplJob* job, WORD id);
// A string setting into out (capacity characters), always terminated; the
// field's own size bounds the copy. Empty when it cannot be read.
void spl_setting_string(SplJob* job, WORD id, WCHAR* out, std::size_t capacity, bool snapshot = false);
