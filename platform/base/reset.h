// The platform's cached state is dropped in one call, so that a test or a
// tool can start again from the system root as it is now.
#pragma once

// Drops every cached state of the platform (open database, settable clocks,
// code page, locale, current directory, message-box script ...) so that the
// next call starts from the root as it is now. TempSysroot calls it.
void zk_platform_reset();
// Modules with cached state register their reset once (from a static object).
// A library that can be unloaded unregisters it from the same object's
// destructor, so that no reset is left pointing into an unmapped library.
void zk_platform_register_reset(void (*reset)());
void zk_platform_unregister_reset(void (*reset)());
