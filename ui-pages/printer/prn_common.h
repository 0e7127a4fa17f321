// What the printer dialogs share.
#pragma once

#include "platform/base/wintypes.h"

// The sheet's printer opened again by its name with all access, for the
// dialogs' direct stores; null when that is refused (a user who may not
// administer it) or fails. ClosePrinter when done.
HANDLE prndlg_OpenAllAccess(HANDLE printer);
