// Dialog templates come from resource files in the driver directory: the
// parser must refuse any damaged one without reading past it, and a template
// it accepts must build back to the same bytes.
#include "platform/window/dialog_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  ZkDialogTemplate t;
  if (!zk_dialog_template_parse(bytes, &t)) return 0;
  std::vector<std::uint8_t> again = zk_dialog_template_build(t);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
