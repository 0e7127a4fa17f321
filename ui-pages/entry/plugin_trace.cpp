/*
 * Logs an input and an output devmode as blocks of the full size, provided the log mask has at
 * least one of the two devmode dump bits.
 */
#include "ui-pages/entry/plugin_trace.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/trace/logout_trace.h"

namespace {

void dump(DWORD category, const WCHAR* title, const void* devmode, std::size_t bytes, const BYTE* printerData) {
  const auto* p = static_cast<const BYTE*>(devmode);
  // The cap at the full size keeps the copy inside the vector; whatever the devmode does not reach
  // stays zero in the dump. Nothing readable means no title either.
  const std::size_t n = std::min(kvtdm_ReadableSize(p, bytes), static_cast<std::size_t>(KVTDM_FULL_SIZE));
  if (n == 0) return;
  std::vector<BYTE> full(KVTDM_FULL_SIZE, 0);
  std::memcpy(full.data(), p, n);
  Logout_OutputDDM(category, title, full.data(), printerData);
}

}  // namespace

void plugin_DumpDevmodes(DWORD category, const void* input, std::size_t inputBytes, const void* output,
                         std::size_t outputBytes, const BYTE* printerData) {
  if (!(Logout_GetMask() & (LOGOUT_DDM_PUBLIC | LOGOUT_DDM_PRIVATE))) return;
  dump(category, u"<INPUT  DEVMODE>", input, inputBytes, printerData);
  dump(category, u"<OUTPUT DEVMODE>", output, outputBytes, printerData);
}
