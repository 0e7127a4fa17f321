// Font metric records (XFM data) for tests, written by ddd-build from the
// readable xfm(...) form of a model source and read back through the device
// description, so that tests see exactly the bytes a model carries.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// The XFM data of one font record whose metrics are xfm(<args>); needs a
// TempSysroot. Empty (with a test failure) when the model does not build.
std::vector<BYTE> xfmTestBuild(const std::string& args);
// The XFM data of font record `index` of the built sample model.
std::vector<BYTE> xfmTestSample(WORD index);
