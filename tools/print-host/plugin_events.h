// The user-interface plug-in's document events around a print, raised as GDI
// raises them for a printer device context: CreateDC and ResetDC before the
// renderer gets the devmode (the plug-in hands out the one the renderer
// takes), StartDoc and StartDocPost, StartPage and EndPage around each page,
// EndDoc, DeleteDC. The plug-in's escapes on its device context go to the
// renderer through the escape function.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

using ZkPluginEscape = std::function<int(ULONG code, std::span<const BYTE> in, std::span<BYTE> out)>;

class ZkPluginEvents {
 public:
  // Loads the plug-in by its Windows name and opens the printer; null with a reason.
  static std::unique_ptr<ZkPluginEvents> open(std::u16string_view plugin, std::u16string_view printer,
                                              std::string* error);
  ~ZkPluginEvents();  // DeleteDC, then the plug-in is released
  ZkPluginEvents(const ZkPluginEvents&) = delete;
  ZkPluginEvents& operator=(const ZkPluginEvents&) = delete;

  void set_escape(ZkPluginEscape escape) { escape_ = std::move(escape); }
  // CREATEDCPRE (and POST): *devmode becomes the plug-in's devmode when it hands one out.
  int create_dc(std::vector<BYTE>* devmode);
  // RESETDCPRE before the renderer's reset, RESETDCPOST after it.
  int reset_dc_pre(std::vector<BYTE>* devmode);
  int reset_dc_post();
  int start_doc(std::u16string_view document);
  int start_doc_post();
  int start_page();
  int end_page();
  int end_doc();
  // DELETEDC (the destructor raises it when this was not called).
  int delete_dc();
  // One line per event: "<event> <result>".
  const std::vector<std::string>& log() const { return log_; }

 private:
  ZkPluginEvents() = default;
  int event(const char* name, int code, ULONG inSize, void* in, ULONG outSize, void* out);
  int pre(const char* name, int code, std::vector<BYTE>* devmode);

  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
  void* dc_ = nullptr;  // the application's printer DC
  void* handed_ = nullptr;  // the devmode the last pre-event handed out
  bool deleted_ = false;
  int (*fn_)(HANDLE, void*, int, ULONG, void*, ULONG, void*) = nullptr;
  ZkPluginEscape escape_;
  std::vector<std::string> log_;
};
