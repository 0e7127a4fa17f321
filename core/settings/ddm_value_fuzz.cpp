// Any ID, type, size and value against blocks of any content: reads and
// writes must stay inside their blocks and inside the caller's value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/settings/coreddm_value.h"
#include "core/settings/ctl_ddm.h"
#include "core/settings/ddm_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  WORD id, type;
  DWORD valueSize;
  std::memcpy(&id, data, 2);
  std::memcpy(&type, data + 2, 2);
  std::memcpy(&valueSize, data + 4, 4);
  data += 8;
  size -= 8;

  // The value the caller passes: exactly the remaining bytes, so that an
  // overread of the caller's buffer shows under the sanitizers.
  std::vector<BYTE> value(data, data + size);
  std::vector<BYTE> dm(DDM_DEVMODE_FULL_SIZE);
  std::vector<BYTE> pd(DDM_PRINTERDATA_SIZE);
  for (std::size_t i = 0; i < dm.size(); ++i) dm[i] = size ? data[i % size] : 0;
  for (std::size_t i = 0; i < pd.size(); ++i) pd[i] = size ? data[(i * 3) % size] : 0;

  WORD t = 0;
  DWORD s = 0;
  DWORD_PTR v = 0;
  ddm_GetValue(id, dm.data(), pd.data(), &t, &s, &v);
  CoreDDM_GetValueEx(dm.data(), pd.data(), id, type);
  ctl_GetDDMValue(dm.data(), pd.data(), id, type);

  // Strings and records travel by pointer; the declared size is the caller's
  // buffer size, which the write must not read past.
  if (type == DDM_TYPE_STRING || type == DDM_TYPE_LOGFONT) {
    if (valueSize > value.size()) valueSize = static_cast<DWORD>(value.size());
    std::vector<BYTE> buffer(value.begin(), value.begin() + valueSize);
    const BYTE* p = buffer.empty() ? nullptr : buffer.data();
    ddm_SetValue(id, dm.data(), pd.data(), type, valueSize, &p);
  } else {
    DWORD_PTR number = 0;
    std::memcpy(&number, value.data(), value.size() < sizeof number ? value.size() : sizeof number);
    if (valueSize > sizeof number) valueSize = sizeof number;
    ddm_SetValue(id, dm.data(), pd.data(), type, valueSize, &number);
  }
  ddm_GetValue(id, dm.data(), pd.data(), &t, &s, &v);
  std::vector<BYTE> other = dm;
  ddm_CompFavoriteDevmode(dm.data(), other.data(), pd.data());
  return 0;
}
