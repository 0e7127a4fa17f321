// Numbered process-wide locks of the common library.
//
// The older plug-in, the kernel-mode renderer and the spooler-side generator
// run the lock operations as empty calls; the newer plug-in (numbers 0-6) and
// the newer user-mode renderer (numbers 0-7) keep one critical section per
// number. Which of the two a deliverable gets is fixed when it is linked: the
// default is the empty scheme, and a deliverable that wants real sections
// writes QZLIB_USE_CRITICAL_SECTIONS(count, spin) once in one of its sources.
#pragma once

#include "platform/base/wintypes.h"

// Lock numbers in use by the core.
inline constexpr int QZLIB_LOCK_DDD = 0;        // device-description access
inline constexpr int QZLIB_LOCK_RESOURCE = 1;   // resource file and module handle
inline constexpr int QZLIB_LOCK_LOCALTIME = 4;  // local time
inline constexpr int QZLIB_LOCK_LOCALE = 6;     // locale paper defaults

// Highest number of sections any build keeps (the newer renderer: 0-7).
inline constexpr int QZLIB_LOCK_MAX = 8;

struct QzlibLockScheme {
  int count;        // numbers 0..count-1 have a section; 0 = empty operations
  DWORD spinCount;  // spin count the sections are created with
};

// The scheme of this deliverable. A weak default (empty operations) lives in
// the core; QZLIB_USE_CRITICAL_SECTIONS overrides it at link time.
QzlibLockScheme qzlib_GetLockScheme();

#define QZLIB_USE_CRITICAL_SECTIONS(count_, spin_) \
  QzlibLockScheme qzlib_GetLockScheme() { return QzlibLockScheme{(count_), (spin_)}; }

// Creates the section of a number when the scheme has one and it does not
// exist yet (the newer renderer creates its sections up front).
void qzlib_InitializeCriticalSection(int number);

// Enters the section of a number, creating it on first demand. The same thread
// may enter again (each enter needs its leave). Out-of-range numbers and the
// empty scheme do nothing.
void qzlib_EnterCriticalSection(int number);

// Enters only when no other thread holds the section: TRUE when entered (always
// TRUE when the number has no section, since nothing is held then).
BOOL qzlib_TryEnterCriticalSection(int number);

// Leaves a section this thread entered. Leaving a number whose section was
// never created, that is out of range, or that this thread does not hold does
// nothing.
void qzlib_LeaveCriticalSection(int number);

// TRUE when the number's section exists (created by an enter or by
// qzlib_InitializeCriticalSection).
BOOL qzlib_IsCriticalSectionCreated(int number);
