// Helpers the plug-in's exports share: a printer opened by name for the
// length of a call, and its device description.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"
#include "platform/spooler/spooler.h"

struct PluginPrinter {
  HANDLE handle = nullptr;
  // access 0: the default rights.
  PluginPrinter(LPCWSTR name, ACCESS_MASK access) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    if (name == nullptr || !OpenPrinterW(const_cast<LPWSTR>(name), &handle, access != 0 ? &defaults : nullptr))
      handle = nullptr;
  }
  ~PluginPrinter() {
    if (handle != nullptr) ClosePrinter(handle);
  }
  PluginPrinter(const PluginPrinter&) = delete;
  PluginPrinter& operator=(const PluginPrinter&) = delete;
};

struct PluginDdd {
  Finfo* finfo;
  explicit PluginDdd(HANDLE printer) : finfo(printer != nullptr ? cddd_Open(printer) : nullptr) {}
  ~PluginDdd() {
    if (finfo != nullptr) cddd_Close(finfo);
  }
  PluginDdd(const PluginDdd&) = delete;
  PluginDdd& operator=(const PluginDdd&) = delete;
};
