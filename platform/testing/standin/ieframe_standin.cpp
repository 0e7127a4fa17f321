// Stand-in of the browser library "ieframe.dll" for tests: its one entry
// answers that the calling process is a protected browser process. A test
// links it into the driver folder for the protected case; without it the
// question answers no.
#include "platform/base/wintypes.h"

extern "C" __attribute__((visibility("default"))) LONG IEIsProtectedModeProcess(BOOL* protectedMode) {
  if (protectedMode == nullptr) return -1;
  *protectedMode = TRUE;
  return 0;
}
