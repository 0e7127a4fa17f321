// Several registry and printer-data calls as one unit. Every call of the
// stand-in that fn makes joins one transaction of the system root's database:
// other processes see all of the unit's writes or none of them, the unit's
// reads see one state of the store, and a unit that fails leaves the store as
// it was. fn returns a Windows error code; anything but ERROR_SUCCESS undoes
// the unit and is returned. A database failure comes back as the call's error
// (ERROR_CAN_NOT_COMPLETE, ERROR_DISK_FULL).
//
// A writing unit takes the store's write lock when it starts, so units of
// several processes run one after the other; a reading unit (write false) sees
// the store as it was when its first read ran and must not write. Units nest:
// an inner unit joins the outer one, and an inner unit that fails takes back
// only its own writes. The unit holds the process's database connection, so
// other threads of the process wait until it ends.
#pragma once

#include "platform/base/wintypes.h"

#include <functional>

DWORD zk_transaction(bool write, const std::function<DWORD()>& fn);
