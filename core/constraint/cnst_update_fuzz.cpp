// Arbitrary constraint records and settings through the check: the input's
// first byte picks which rule of the sample model is replaced, the next eight
// give four settings, and the rest is the record's body as it stands in the
// file (after its 32-bit field and its ID). The rule is judged in every mode
// for the settings that reference it and its solutions applied; nothing may be
// read outside the record or the blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/constraint/cnst_engine.h"
#include "core/ddd/ddd_file.h"
#include "core/settings/ddm_value.h"
#include "core/testing/fuzz_printer.h"

namespace {

struct Target {
  WORD category;
  WORD rule;
  WORD id;  // a setting whose item references the rule
  WORD type;
  WORD value;
};
constexpr Target kTargets[] = {
    {7, 1, 0x0010, 2, 2}, {7, 2, 0x0008, 2, 256}, {7, 3, 0x0010, 2, 3}, {7, 5, 0x0008, 2, 8}, {8, 2, 0x0141, 3, 1},
};

// Points the table entry of (category, rule) at a copy of the record placed
// after the image's end; the old image comes back in the destructor.
struct PatchedImage {
  DddFile* file;
  BYTE* oldImage;
  DWORD oldSize;
  std::vector<BYTE> image;
  DWORD entry = 0;
  BYTE oldEntry[7] = {};
  bool ok = false;

  PatchedImage(DddFile* f, WORD category, WORD rule, const BYTE* body, std::size_t bodySize)
      : file(f), oldImage(f->image), oldSize(f->size) {
    if (DFILE_GotoDataOffsetByID(f, category, rule) != DDD_OK || f->position + 7 > f->size) return;
    entry = f->position;
    std::memcpy(oldEntry, f->image + entry, 7);
    image.assign(f->image, f->image + f->size);
    const DWORD at = static_cast<DWORD>(image.size());
    image.insert(image.end(), {0, 0, 0, 0, static_cast<BYTE>(rule), static_cast<BYTE>(rule >> 8)});
    image.insert(image.end(), body, body + bodySize);
    image[entry] = DDD_FILE_MAIN;
    std::memcpy(image.data() + entry + 3, &at, 4);
    f->image = image.data();
    f->size = static_cast<DWORD>(image.size());
    ok = true;
  }
  ~PatchedImage() {
    file->image = oldImage;
    file->size = oldSize;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const FuzzPrinter& p = fuzz_SamplePrinter();
  const Target& t = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
  std::vector<BYTE> devmode = p.devmode;
  std::vector<BYTE> printerData = p.printerData;
  const WORD settings[4] = {0x000D, 0x0184, 0x0010, 0x0141};
  for (int i = 0; i < 4; ++i) {
    const WORD v = static_cast<WORD>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
    const DWORD_PTR wide = v;
    ddm_SetValue(settings[i], devmode.data(), printerData.data(), i == 0 || i == 2 ? 2 : 3, 2, &wide);
  }

  PatchedImage patch(p.finfo->main, t.category, t.rule, data + 9, size - 9);
  if (!patch.ok) return 0;
  ConstData* result = const_AllocConstData();
  if (result == nullptr) return 0;
  for (WORD mode = 0; mode <= 3; ++mode) {
    for (const WORD* value : {&t.value, static_cast<const WORD*>(nullptr)}) {
      cnstUtil_ClearConstInfo(result);
      WORD* changed = nullptr;
      const_UpdateConstDataX(mode, p.printer, p.finfo, devmode.data(), printerData.data(), nullptr, t.id, t.type,
                             value, result, &changed, 0);
      if (changed != nullptr) GlobalFree(changed);
    }
  }
  const CnstContext ctx{p.finfo, devmode.data(), printerData.data()};
  CnstChangedList list;
  cnstDDD_ApplySolution(t.category == 7 ? 1 : 0, &ctx, &list.words, &list.count, 1, &t.rule);
  const_FreeConstData(result);
  return 0;
}
