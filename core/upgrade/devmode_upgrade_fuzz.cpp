// Arbitrary bytes as a devmode of exactly their size, through the merge, the
// conversion to the current form and the upgrades (a document's devmode and a
// favourite's): nothing may be read past the input or written past the
// outputs. Inputs starting with 'T' are laid over the sample printer's default
// devmode; with 'V' the next two bytes are the structure version of an older
// driver's devmode (0x1005), so that the member upgrades and both older
// layouts' translations are reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/devmode/cdm_modify.h"
#include "core/testing/fuzz_printer.h"
#include "core/upgrade/convert_devmode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& p = fuzz_SamplePrinter();
  std::vector<BYTE> input;
  if (size > 3 && (data[0] == 'T' || data[0] == 'V')) {
    // A 16-bit length (or structure version), then (offset, byte) triples over the default devmode.
    const WORD word = static_cast<WORD>(data[1] | (data[2] << 8));
    const std::size_t length = data[0] == 'T' ? word % (KVTDM_FULL_SIZE + 2700) : KVTDM_FULL_SIZE;
    input = fuzz_OverDefaultDevmode(p, length, data, size, 3);
    if (data[0] == 'V') {
      std::memcpy(input.data() + 220, &word, 2);
      const WORD older = 0x1005;
      std::memcpy(input.data() + 222, &older, 2);
    }
  } else {
    input.assign(data, data + size);
  }
  auto* block = new BYTE[input.empty() ? 1 : input.size()];
  if (!input.empty()) std::memcpy(block, input.data(), input.size());
  const std::size_t n = input.size();

  std::vector<BYTE> merged = p.devmode;
  std::vector<BYTE> pd = p.printerData;
  cdm_ModifyDevmode(p.finfo, merged.data(), merged.size(), block, n, pd.data(), p.printer, CDM_MERGE_STRICT);

  std::vector<BYTE> converted(KVTDM_APP_SIZE, 0);
  DWORD convertedSize = static_cast<DWORD>(converted.size());
  CommonConvertDevmode(u"ZEKOR Fuzz Printer", p.finfo, block, n, converted.data(), &convertedSize,
                       CDM_CONVERT_TO_CURRENT);

  std::vector<BYTE> favourite(KVTDM_FULL_SIZE, 0);
  UpgradeUserSelDevmode(p.printer, block, n, favourite.data(), favourite.size());
  delete[] block;
  return 0;
}
