// Plays a print-host document through the engine host: one device context
// for the document, a ResetDC where a page changes the paper, and the
// drawing calls of every page with the engine's objects.
#pragma once

#include "platform/engine/host.h"
#include "tools/print-host/printdoc.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Makes the devmode handed to DrvEnablePDEV for a paper, orientation and resolution.
using ZkDevmodeMaker = std::function<std::vector<BYTE>(const std::string& paper, bool landscape, int dpi)>;

class ZkPluginEvents;

struct ZkPlayResult {
  DWORD job_id = 0;                 // the document's spooler job
  std::vector<std::string> errors;  // "line N: call failed", one per refused call
};

// Plays the document on the printer; false with a reason in *error when the
// device or the document cannot be had. Drawing calls that fail are listed in
// result->errors and the document goes on to its end. With events, the
// plug-in's document events are raised around the device's calls as GDI
// raises them, and its escapes go to the renderer.
bool zk_doc_play(ZkEngDriver* driver, std::u16string_view printer, const Document& doc, const ZkDevmodeMaker& devmode,
                 ULONG text_batch, ZkPlayResult* result, std::string* error, ZkPluginEvents* events = nullptr);

// Finds a font file: as given, beside the document, then under the system's font folders.
std::string zk_doc_find_font(const std::string& name, const std::string& doc_dir);
