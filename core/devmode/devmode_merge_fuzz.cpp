// Arbitrary bytes as an application's devmode of exactly their size, merged
// into the sample printer's default devmode in both modes, with and without
// the extension rules, and as a stored printer-data block converted into the
// current one: nothing may be read past the input or written past the outputs.
// Inputs that start with 'T' are laid over the driver's own default devmode,
// so that the private-part copy and the paper matching behind the identity
// test are reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/devmode/cdm_modify.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/upgrade_printerdata.h"
#include "core/testing/fuzz_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& p = fuzz_SamplePrinter();
  std::vector<BYTE> input;
  if (size > 3 && data[0] == 'T') {
    // 'T', a 16-bit length, then (offset, byte) triples laid over the default devmode.
    const std::size_t length = static_cast<std::size_t>(data[1] | (data[2] << 8)) % (KVTDM_EXT_SIZE + 64);
    input = fuzz_OverDefaultDevmode(p, length, data, size, 3);
  } else {
    input.assign(data, data + size);
  }
  // An exact-size heap block, so that any read past it is caught.
  auto* block = new BYTE[input.empty() ? 1 : input.size()];
  if (!input.empty()) std::memcpy(block, input.data(), input.size());
  const std::size_t n = input.size();

  Finfo* finfo = p.finfo;
  DmeHandle* saved = finfo->dme;
  DmeHandle* dme = DMETbl_CreateFromSection(
      u"bin.WindowsValue=1\0media.merge=1\0collate.merge=2\0resolution.merge=1\0resolution.mode=1\0color.mode=2\0"
      u"fields.SCALE=1\0formdb.mode=1\0");
  for (int round = 0; round < 4; ++round) {
    std::vector<BYTE> out = p.devmode;
    std::vector<BYTE> pd = p.printerData;
    const WORD mode = round % 2 == 0 ? CDM_MERGE_STRICT : CDM_MERGE_LENIENT;
    if (round < 2) {
      cdm_ModifyDevmode(finfo, out.data(), out.size(), block, n, pd.data(), p.printer, mode);
    } else {
      finfo->dme = dme;
      DWORD on = 1;
      cdm_PutNumber(0x1451, nullptr, 0, pd.data(), on);
      cdm_ModifyDevmodeWithDME(finfo, out.data(), out.size(), block, n, pd.data(), p.printer, mode);
      finfo->dme = saved;
    }
  }
  DMETbl_DestroyDmeHandle(dme);

  std::vector<BYTE> converted(KVTDM_PRINTERDATA_SIZE, 0);
  CommonConvertPrinterData(block, n, converted.data(), finfo);
  delete[] block;
  return 0;
}
