// A strict modal script for one test: every modal call without a responder
// (a dialog, sheet, message box or file dialog nobody expected) and every
// dialog its responder left open fails the test, and so does a responder
// still queued when the test ends.
#pragma once

#include "platform/window/driver.h"

class ZkModalScript {
 public:
  ZkModalScript();
  ~ZkModalScript();
  ZkModalScript(const ZkModalScript&) = delete;
  ZkModalScript& operator=(const ZkModalScript&) = delete;
};
