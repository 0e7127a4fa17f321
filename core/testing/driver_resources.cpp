/*
 * Writes two resource files, one holding the test's strings and one holding just the name of the
 * first, then loads both as data and makes the second the current driver module. A lookup that
 * starts at the driver module is thereby led to the test's strings. The driver handle and the
 * resource load count are shared by the whole process, so overlapping instances have to be
 * destroyed in reverse order of creation. A separate reader collects such strings from text
 * sources.
 */
#include "core/testing/driver_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/common/qzlib_module.h"
#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource_file.h"
#include "platform/system/sysroot.h"

namespace {

bool writeResources(const std::u16string& path, const std::map<UINT, std::u16string>& strings)
{
  std::string host;
  if (!zk_path_to_host(path, &host)) return false;
  const std::vector<std::uint8_t> bytes = zk_res_build(strings);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

ZkTestDriverResources::ZkTestDriverResources(const std::map<UINT, std::u16string>& strings)
{
  const std::u16string dir = zk_driver_directory();
  std::string host;
  EXPECT_TRUE(zk_path_to_host(dir, &host));
  std::error_code ec;
  std::filesystem::create_directories(host, ec);
  // Names of their own, so that a file another instance loaded is never taken for this one.
  static int instances = 0;
  // The counter is raised before use, so the first instance writes zktestres1.qrs and
  // zktestdrv1.qrs.
  const std::u16string n = u16(std::to_string(++instances));
  const std::u16string resourceName = u"zktestres" + n + u".qrs";
  const std::u16string resourcePath = dir + u"\\" + resourceName;
  const std::u16string driverPath = dir + u"\\zktestdrv" + n + u".qrs";
  EXPECT_TRUE(writeResources(resourcePath, strings));
  // The string holds the bare file name without its directory.
  EXPECT_TRUE(writeResources(driverPath, {{QZLIB_IDS_RESOURCE_FILE, resourceName}}));
  driver_ = LoadLibraryExW(driverPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  resources_ = LoadLibraryExW(resourcePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(driver_, nullptr);
  EXPECT_NE(resources_, nullptr);
  // A resource file loaded before is given up, so the next use loads this one.
  while (resource_get_load_count() > 0) resource_unload();
  // The old handle has to be read before the next line replaces it, or the destructor could not
  // put it back.
  previous_ = driver_get_hInstance();
  driver_set_hInstance(driver_);
}

// Undoes the constructor in a fixed order: the shared resource load is dropped and the old driver
// handle restored before the modules are freed, so the announced driver never refers to a freed
// module.
ZkTestDriverResources::~ZkTestDriverResources()
{
  while (resource_get_load_count() > 0) resource_unload();
  driver_set_hInstance(previous_);
  // Either handle can be null here, since a failed expectation does not stop the constructor.
  if (resources_) FreeLibrary(resources_);
  if (driver_) FreeLibrary(driver_);
}

std::map<UINT, std::u16string> zkTestSourceStrings(std::initializer_list<const char*> files) {
  const char* src = std::getenv("ZK_SOURCE_DIR");
  std::map<UINT, std::u16string> out;
  for (const char* file : files) {
    std::ifstream in(std::string(src != nullptr ? src : ".") + "/" + file);
    // A file that cannot be opened fails the test but yields no lines, so the remaining files are
    // still read.
    EXPECT_TRUE(in) << file;
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("string ", 0) != 0) continue;
      std::istringstream fields(line.substr(7));
      UINT id = 0;
      fields >> id;
      // Taking the first and last quote keeps escaped quotes inside the text. A line with a single
      // quote has close equal to open and is skipped.
      const std::size_t open = line.find('"'), close = line.rfind('"');
      if (open == std::string::npos || close <= open) continue;
      std::string text = line.substr(open + 1, close - open - 1), plain;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash consumes the next character: \n and \t become newline and tab, and others
        // stand for themselves, so a\"b becomes a"b. A backslash at the very end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
          const char e = text[++i];
          plain.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
        } else {
          plain.push_back(text[i]);
        }
      }
      out[id] = utf8_to_u16(plain);
    }
  }
  return out;
}
