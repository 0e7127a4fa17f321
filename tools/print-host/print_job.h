// Printing a document as the system would: the older build through the
// kernel-mode renderer (its record stream lands in a spooler job) and then the
// spooler host, which feeds that stream to the spooler-side generator; the
// newer build through the user-mode renderer alone.
#pragma once

#include "platform/spooler/spooler.h"
#include "platform/spoolhost/spoolhost.h"
#include "tools/pdf-bridge/pdf_bridge.h"
#include "tools/print-host/printdoc.h"

#include <string>
#include <utility>
#include <vector>

struct ZkPrintOptions {
  std::u16string printer;
  bool newer = false;
  std::u16string renderer;   // empty: qrvtwjhk.dll (older), qrvtwjim.dll (newer)
  std::u16string generator;  // empty: the printer data value SPLUserModePrinterDriver, else qrvtwjhm.dll
  ZkSplChunking chunking;    // how the record stream reaches the generator
  ULONG text_batch = 0;      // glyphs per STROBJ_bEnum batch, 0 for whole positions
  // Numbers written into every devmode of the job by DDM ID (--set ID=VALUE),
  // for jobs the model's defaults do not ask for (booklets, posters, ...).
  std::vector<std::pair<WORD, DWORD>> settings;
  // Texts written likewise (--set 'ID="TEXT"'): a stamp's name and text, ...
  std::vector<std::pair<WORD, std::u16string>> texts;
  // --plugin: the build's user-interface plug-in raises its document events
  // around the print (qrvtwjhu.dll older, qrvtwjiu.dll newer).
  bool plugin = false;
  // --keep-printed: the printer keeps its printed jobs' spool files. Otherwise
  // the renderer's job of the older build, once the generator has run it, is
  // deleted as a spooler deletes a job that has gone to the device.
  bool keep_printed = false;
  // --overlap (older build, PDF documents): the generator takes the
  // renderer's job while it is being spooled, as a spooler that starts
  // printing at once does, instead of after its last page.
  bool overlap = false;
};

// --fax-list: a TFAX001 destination list file stored with the printer's
// non-devmode data, where the plug-in takes a fax job's destinations from.
bool zk_print_store_fax_list(std::u16string_view printer, const std::string& path, std::string* error);

// Whether the printer keeps its printed jobs (--keep-printed).
bool zk_print_keep_printed(std::u16string_view printer, bool keep, std::string* error);

struct ZkPrintReport {
  std::vector<ZkSplJob> jobs;       // every job of the run, in the order started
  std::vector<std::string> errors;  // drawing calls that failed, generator writes refused
  std::vector<std::string> events;  // --plugin: "<event> <result>", in order
};

bool zk_print_document(const Document& doc, const ZkPrintOptions& options, ZkPrintReport* report, std::string* error);

// A PDF document instead: the pages given (1-based, in that order), each
// page's points on the paper from its top left corner at the resolution.
struct ZkPdfPrint {
  std::string path;
  std::vector<int> pages;
  std::string paper = "A4";
  bool landscape = false;
  int dpi = 600;
};
// What each page passed on, what the driver refused and what went on in a
// simpler form lands in *pages; refused calls are also listed in report->errors.
bool zk_print_pdf(const ZkPdfPrint& pdf, const ZkPrintOptions& options, ZkPrintReport* report,
                  std::vector<ZkPdfPageReport>* pages, std::string* error);

// The extended devmode (5,404 bytes) for a printer: the model's defaults when
// its device description opens, else zeros behind the public part; then the
// paper, orientation and resolution.
std::vector<BYTE> zk_print_devmode(std::u16string_view printer, const std::string& paper, bool landscape, int dpi,
                                   bool newer);
// Writes the settings into a devmode of zk_print_devmode; false with the first
// ID the devmode has no room for in *error.
bool zk_print_apply_settings(std::vector<BYTE>* devmode, const std::vector<std::pair<WORD, DWORD>>& settings,
                             std::string* error);
// Writes the options' number settings and then their texts into a devmode of
// zk_print_devmode; false with the first ID the devmode has no room for in *error.
bool zk_print_apply_options(std::vector<BYTE>* devmode, const ZkPrintOptions& options, std::string* error);
// "ID=VALUE" (numbers in any C base) into a setting; false when malformed.
bool zk_print_parse_setting(const std::string& text, std::pair<WORD, DWORD>* out);
// "ID=\"TEXT\"" (the text in double quotes, UTF-8) into a text setting; false
// when it is not of that form.
bool zk_print_parse_text_setting(const std::string& text, std::pair<WORD, std::u16string>* out);
// Writes the number settings into the printer's stored printer data (settings
// of the printer, not of a job: a booklet's sheets per part, ...), which the
// renderers read at each job; false with the first ID the printer data has no
// number for, or when the printer data cannot be read or stored, in *error.
bool zk_print_set_printer_data(std::u16string_view printer, const std::vector<std::pair<WORD, DWORD>>& settings,
                               std::string* error);

// Installs a printer on a model folder written by ddd-build (its .DDD file and
// the files beside it) with the built libraries of lib_dir linked into the
// driver directory. The driver names the renderer and generator given.
bool zk_print_install(std::u16string_view printer, const std::string& model_dir, const std::string& lib_dir,
                      std::u16string_view renderer, std::u16string_view generator, std::string* error);
