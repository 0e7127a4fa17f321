/*
 * Keeps one last-error code per thread, starting at ERROR_SUCCESS.
 */
#include "platform/base/winerror.h"

namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
}

void SetLastError(DWORD dwErrCode) { t_last_error = dwErrCode; }

DWORD GetLastError() { return t_last_error; }
