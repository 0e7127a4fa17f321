// A driver resource file of the given strings for one test: written to the
// driver directory, named by string 32767 of a stand-in driver module that is
// announced as the driver (driver_set_hInstance), so resource_get_hInstance()
// finds it; module() is the same file loaded as data, for code that is handed
// a resource module. A resource file loaded before is released first; the
// driver module before it comes back at its end.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "platform/base/wintypes.h"

class ZkTestDriverResources {
 public:
  explicit ZkTestDriverResources(const std::map<UINT, std::u16string>& strings);
  ~ZkTestDriverResources();
  ZkTestDriverResources(const ZkTestDriverResources&) = delete;
  ZkTestDriverResources& operator=(const ZkTestDriverResources&) = delete;

  HINSTANCE module() const { return resources_; }

 private:
  HINSTANCE driver_ = nullptr;
  HINSTANCE resources_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

// The numbered strings of resource sources in the source tree ("string ID
// \"text\"" lines, paths from the source root), for a test's own resource
// file; a later file's string replaces an earlier one's.
std::map<UINT, std::u16string> zkTestSourceStrings(std::initializer_list<const char*> files);
