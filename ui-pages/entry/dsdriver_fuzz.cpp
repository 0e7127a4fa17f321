// The printer data the directory-service properties and the job-header rule
// read: any bytes over the sample's printer data and devmode (input: a
// devmode part first, then the printer data), then the "DsDriver" values
// written from them must be one byte each, and the rule may change only
// 0x0535 and 0x141A.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/testing/fuzz_printer.h"
#include "platform/spooler/spooler.h"
#include "ui-pages/entry/plugin_newer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& p = fuzz_SamplePrinter();
  HANDLE printer = fuzz_SamplePrinterAllAccess();
  std::vector<BYTE> devmode = p.devmode, printerData = p.printerData;
  const std::size_t dmPart = std::min(size, KVTDM_APP_SIZE);
  std::memcpy(devmode.data(), data, dmPart);
  const std::size_t pdPart = std::min(size - dmPart, printerData.size());
  std::memcpy(printerData.data(), data + dmPart, pdPart);

  if (ntif_updateDsDriverProperty(printer, printerData.data()) == 1) {
    for (const char16_t* name : {u"printDuplexSupported", u"printStaplingSupported"}) {
      DWORD type = 0, needed = 0;
      BYTE b[4] = {};
      if (GetPrinterDataExW(printer, PLUGIN_DS_KEY, name, &type, b, sizeof b, &needed) != 0 || needed != 1 || b[0] > 1)
        std::abort();
    }
  }
  plugin_Setting1333Conflict(devmode.data(), printerData.data());
  const std::vector<BYTE> before = devmode;
  __modifyDevmode1333(p.finfo, devmode.data(), printerData.data());
  DWORD v = 0;
  if (cdm_GetNumber(PLUGIN_DDM_1333, before.data(), KVTDM_APP_SIZE, printerData.data(), &v) && v == 0 &&
      devmode != before)
    std::abort();
  return 0;
}
