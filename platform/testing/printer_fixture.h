// Installs a printer in the stand-in spooler for tests and tools: its driver
// data file (a DDD file and its companion, copied into the driver directory),
// its driver libraries (the built shared libraries, symlinked from
// $ZK_BUILD_DIR/lib into the driver directory) and, optionally, a stored devmode.
#pragma once

#include "platform/base/wintypes.h"

#include <string>
#include <vector>

struct ZkTestPrinter {
  std::u16string name = u"ZEKOR Test Printer";
  std::u16string driver_name = u"ZEKOR Test Driver";
  std::u16string environment = u"Windows x64";
  std::u16string port = u"FILE:";
  std::string data_file;                  // host path of the DDD file
  std::vector<std::string> extra_files;   // host paths copied beside it (the companion file)
  std::vector<std::string> dependent_files;  // host paths copied beside it and listed as dependent files
  std::u16string driver_library = u"qrvtwjhk.dll";  // pDriverPath
  std::u16string config_library = u"qrvtwjhu.dll";  // pConfigFile
  std::vector<std::string> libraries;     // built library names to link, e.g. "qrvtwjhk"
  std::vector<BYTE> devmode;              // stored devmode bytes, or empty for none
  DWORD attributes = 0x40;                // PRINTER_ATTRIBUTE_LOCAL
};

// Installs driver and printer; false with a reason in *error.
bool zk_test_install_printer(const ZkTestPrinter& printer, std::string* error);
// Symlinks $ZK_BUILD_DIR/lib/lib<name>.so into the driver directory, so that
// LoadLibraryW(u"<name>.dll") finds it there; false with a reason in *error.
bool zk_test_link_library(const std::string& name, std::string* error);
// Host path of $ZK_BUILD_DIR/lib (empty when ZK_BUILD_DIR is unset).
std::string zk_test_build_lib_dir();
