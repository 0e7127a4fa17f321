// The form directory and name come from the devmode: any path must walk in
// bounds, give levels that are prefixes of it, and any accepted directory and
// name must make a path of at most 260 characters without "..".
#include <cstdint>
#include <cstring>
#include <vector>

#include "spool-gen/fax/formdir.h"

namespace {

struct Walk {
  const WCHAR* path;
  size_t length;
  int levels;
};

int Check(void* ctx, const WCHAR* level) {
  auto* w = static_cast<Walk*>(ctx);
  size_t n = 0;
  while (level[n] != 0) ++n;
  if (n == 0 || n > w->length || std::memcmp(level, w->path, n * sizeof(WCHAR)) != 0) __builtin_trap();
  return ++w->levels > 1000 ? -1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const size_t units = size / 2;
  std::vector<WCHAR> all(units + 1, 0);
  std::memcpy(all.data(), data, units * 2);
  // Directory, then name after the first zero unit.
  size_t dirLength = 0;
  while (dirLength < units && all[dirLength] != 0) ++dirLength;
  const WCHAR* dir = all.data();
  const WCHAR* name = dirLength < units ? all.data() + dirLength + 1 : all.data() + units;
  Walk w{dir, dirLength, 0};
  formDir_Walk(dir, Check, &w);
  if (formDir_IsSafeDirectory(dir) && formDir_IsSafeName(name)) {
    WCHAR out[FORMDIR_MAX_PATH + 1];
    if (formDir_MakeFilePath(dir, name, u"frm", out)) {
      size_t n = 0;
      while (out[n] != 0) ++n;
      if (n > FORMDIR_MAX_PATH) __builtin_trap();
      for (size_t i = 0; i + 1 < n; ++i)
        if (out[i] == u'.' && out[i + 1] == u'.' && (i == 0 || out[i - 1] == u'\\' || out[i - 1] == u'/' ||
                                                     out[i - 1] == FORMDIR_YEN) &&
            (i + 2 == n || out[i + 2] == u'\\' || out[i + 2] == u'/' || out[i + 2] == FORMDIR_YEN))
          __builtin_trap();
    }
  }
  return 0;
}
