// Installs the colour module's stand-in (spool-gen/color/standin/) into the
// current system root under the names the sample model gives (library kind 4
// "QRVZVUX.DLL", data file kind 1 "QRVTWJCM.DAT" in the driver directory),
// with its switches and call log.
#pragma once

#include <string>
#include <vector>

// The built stand-in `built` (zkvux, or zkvuxno<entry> without one entry) as
// the model's colour module; the data file only when `dataFile`. False with a
// reason in *error.
bool zk_test_install_colour_module(const std::string& built = "zkvux", bool dataFile = true,
                                   std::string* error = nullptr);
// Entries (comma list, e.g. "CreateParam,ColorConvert") that answer non-zero.
void zk_test_colour_module_refuse(const std::u16string& entries);
// The calls so far, one line each ("LoadVUX <path>", "CreateParam 20x5", ...).
std::vector<std::string> zk_test_colour_module_calls();
void zk_test_colour_module_clear_log();
