// Private helpers shared by the per-user sources.
#pragma once

#include <string>

#include "core/stores/curuser.h"

// The device description's per-user registry path (printer-information item
// 33); false when there is none.
bool curuser_RegistryPath(Finfo* finfo, std::u16string* path);
// The printer's ID; with create, one is made and stored when it has none, and
// the stored one (the first writer's) is returned.
bool curuser_PrinterId(HANDLE printer, bool create, BYTE* id);
// The name of the printer's key [with sub key]; false when there is no path
// or ID (create as above) or the name does not fit.
bool curuser_KeyName(HANDLE printer, Finfo* finfo, LPCWSTR subKey, bool create, std::u16string* name);
// Deletes a key and everything below it, depth first. ERROR_SUCCESS or the error.
LSTATUS curuser_DeleteTree(HKEY parent, LPCWSTR name);
