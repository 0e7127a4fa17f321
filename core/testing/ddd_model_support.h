// Device descriptions for tests: small models written by ddd-build from a
// text source, and the built sample model, placed in the driver directory of
// the current system root (a TempSysroot).
#pragma once

#include <string>

#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_types.h"

// Host path of $ZK_BUILD_DIR (fails the test when unset).
std::string dddTestBuildDir();

// Runs ddd-build on `source` into the driver directory; returns the Windows
// path of the main file named by the source's `file` statement, or "" (with a
// test failure) when the tool fails.
std::u16string dddTestBuild(const std::string& source);

// Copies the built model <build>/testdata/models/<model>/ into the driver
// directory; returns the Windows path of its main file.
std::u16string dddTestInstallModel(const std::string& model, const std::u16string& mainName = u"QRVTWJ00.DDD");

// Windows path of a file in the driver directory.
std::u16string dddTestDriverPath(const std::u16string& name);

// A minimal model source: header statements for `format` and no companion,
// followed by `body`.
std::string dddTestSource(const std::string& body, const std::string& format = "0x500",
                          const std::string& companion = "none");

// A device description's main file and companion, opened from a Windows path
// and closed at the end of the scope; `status` is the open's result.
struct DddTestFiles {
  DddFile main{};
  DddFile comp{};
  WORD status = 0;
  explicit DddTestFiles(const std::u16string& path) { status = ddd_OpenFile(path.c_str(), 0, &main, &comp); }
  ~DddTestFiles() {
    if (main.open) ddd_CloseFile(&main, &comp);
  }
  DddTestFiles(const DddTestFiles&) = delete;
  DddTestFiles& operator=(const DddTestFiles&) = delete;
};
