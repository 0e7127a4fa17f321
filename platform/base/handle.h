// Kernel-object handles (files, mappings, events, semaphores, threads, find
// searches, printers): one table per process, so that a stale or foreign
// handle is refused with ERROR_INVALID_HANDLE instead of being dereferenced.
#pragma once

#include "platform/base/wintypes.h"

#include <memory>

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPHANDLE = HANDLE*;

BOOL CloseHandle(HANDLE hObject);

// --- for the platform's own modules -------------------------------------------
enum class ZkObjectKind { file, mapping, event, semaphore, thread, find, printer, heap, key, token };

struct ZkObject {
  explicit ZkObject(ZkObjectKind k) : kind(k) {}
  virtual ~ZkObject() = default;
  ZkObjectKind kind;
};

// Adds an object; the handle stays valid until zk_handle_close.
HANDLE zk_handle_insert(std::shared_ptr<ZkObject> object);
// The object of a handle when it is of the given kind, else null.
std::shared_ptr<ZkObject> zk_handle_get(HANDLE h, ZkObjectKind kind);
std::shared_ptr<ZkObject> zk_handle_get_any(HANDLE h);
// Removes a handle of the given kind; false when there is none.
bool zk_handle_close(HANDLE h, ZkObjectKind kind);
