// print-host: prints a document of the print-host format (tools/print-host/printdoc.h)
// on a printer of the stand-in spooler and says where each job landed.
//
//   print-host --printer NAME --build older|newer FILE
//              [--renderer NAME.dll] [--generator NAME.dll] [--chunk BYTES] [--batch GLYPHS]
//              [--install MODEL_DIR [--lib-dir DIR]]
//              [--pages LIST] [--paper NAME] [--dpi N] [--landscape]   (PDF files)
//              [--set ID=VALUE ...] [--printer-data ID=VALUE ...] [--plugin] [--fax-list FILE]
//              [--keep-printed] [--overlap]
//
// --set ID="TEXT" (the quotes part of the argument) writes a text setting.
//
// A FILE ending in .pdf is read through MuPDF: --pages picks pages ("1,3-5",
// default all) printed on the paper (default A4) at the resolution (default
// 600); each page's line says what was passed on, refused or simplified.
// --pages picks the pages of a print-host document alike. --printer-data
// stores number settings in the printer's printer data before the print.
// The older build goes through the kernel-mode renderer and then the spooler
// host with the spooler-side generator; the newer through the user-mode
// renderer. --install first installs the printer on a model folder written
// by ddd-build, with the built libraries (default: ../lib beside this program).
// --plugin raises the build's user-interface plug-in's document events around
// the print (its escapes go to the renderer) and lists each with its answer.
// --fax-list stores a destination list with the printer first; the plug-in
// hands it to a fax model's renderer. The older build's renderer job is
// deleted once the generator has run it, as a spooler deletes a printed job;
// --keep-printed has the printer keep its printed jobs' bytes. --overlap
// (older build, PDF files) starts the generator on the renderer's job while
// it is still being spooled, as a spooler that starts printing at once does.
#include "platform/base/unicode.h"
#include "tools/print-host/print_job.h"
#include "tools/print-host/printdoc.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {
int usage() {
  std::fprintf(
      stderr,
      "usage: print-host --printer NAME --build older|newer FILE\n"
      "                  [--renderer NAME.dll] [--generator NAME.dll] [--chunk BYTES] [--batch GLYPHS]\n"
      "                  [--install MODEL_DIR [--lib-dir DIR]]\n"
      "                  [--pages LIST] [--paper NAME] [--dpi N] [--landscape]   (PDF files; --pages also documents)\n"
      "                  [--set ID=VALUE ...]   (a number setting of the job's devmode by DDM ID,\n"
      "                                          or a text: ID=\"TEXT\")\n"
      "                  [--printer-data ID=VALUE ...]   (a number setting of the printer's printer data)\n"
      "                  [--plugin]   (the plug-in's document events around the print)\n"
      "                  [--fax-list FILE]   (a fax destination list kept with the printer)\n"
      "                  [--keep-printed]   (the printer keeps its printed jobs' spool files)\n"
      "                  [--overlap]   (older build, PDF files: the generator starts while the job spools)\n");
  return 2;
}

const char* state_name(ZkJobState s) {
  switch (s) {
    case ZkJobState::spooling: return "spooling";
    case ZkJobState::printed: return "printed";
    default: return "aborted";
  }
}
}  // namespace

int main(int argc, char** argv) {
  // A job's images are buffers of many megabytes, made and freed image by
  // image (the page's picture, the engine's bitmap, the renderer's queue):
  // kept in the heap they are reused instead of mapped and zeroed anew.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  ZkPrintOptions options;
  std::string file, build, install, lib_dir, pages, fax_list;
  std::vector<std::pair<WORD, DWORD>> printer_data;
  ZkPdfPrint pdf;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--printer" && (v = value())) {
      options.printer = utf8_to_u16(v);
    } else if (a == "--build" && (v = value())) {
      build = v;
    } else if (a == "--renderer" && (v = value())) {
      options.renderer = utf8_to_u16(v);
    } else if (a == "--generator" && (v = value())) {
      options.generator = utf8_to_u16(v);
    } else if (a == "--chunk" && (v = value())) {
      options.chunking.fixed = std::strtoul(v, nullptr, 10);
    } else if (a == "--batch" && (v = value())) {
      options.text_batch = static_cast<ULONG>(std::strtoul(v, nullptr, 10));
    } else if (a == "--install" && (v = value())) {
      install = v;
    } else if (a == "--lib-dir" && (v = value())) {
      lib_dir = v;
    } else if (a == "--pages" && (v = value())) {
      pages = v;
    } else if (a == "--paper" && (v = value())) {
      pdf.paper = v;
    } else if (a == "--dpi" && (v = value())) {
      pdf.dpi = std::atoi(v);
    } else if (a == "--fax-list" && (v = value())) {
      fax_list = v;
    } else if (a == "--plugin") {
      options.plugin = true;
    } else if (a == "--keep-printed") {
      options.keep_printed = true;
    } else if (a == "--overlap") {
      options.overlap = true;
    } else if (a == "--landscape") {
      pdf.landscape = true;
    } else if (a == "--set" && (v = value())) {
      std::pair<WORD, DWORD> setting;
      std::pair<WORD, std::u16string> text;
      if (zk_print_parse_text_setting(v, &text)) {
        options.texts.push_back(text);
      } else if (zk_print_parse_setting(v, &setting)) {
        options.settings.push_back(setting);
      } else {
        return usage();
      }
    } else if (a == "--printer-data" && (v = value())) {
      std::pair<WORD, DWORD> setting;
      if (!zk_print_parse_setting(v, &setting)) return usage();
      printer_data.push_back(setting);
    } else if (a.rfind("--", 0) == 0 || !file.empty()) {
      return usage();
    } else {
      file = a;
    }
  }
  if (options.printer.empty() || file.empty() || (build != "older" && build != "newer")) return usage();
  options.newer = build == "newer";

  std::string error;
  if (!install.empty()) {
    if (lib_dir.empty()) {
      std::error_code ec;
      lib_dir = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "lib").string();
    }
    std::u16string renderer =
        options.renderer.empty() ? (options.newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll") : options.renderer;
    std::u16string generator = options.generator.empty() ? u"qrvtwjhm.dll" : options.generator;
    if (!zk_print_install(options.printer, install, lib_dir, renderer, generator, &error)) {
      std::fprintf(stderr, "print-host: %s\n", error.c_str());
      return 1;
    }
  }
  if (options.keep_printed && !zk_print_keep_printed(options.printer, true, &error)) {
    std::fprintf(stderr, "print-host: %s\n", error.c_str());
    return 1;
  }
  if (!printer_data.empty() && !zk_print_set_printer_data(options.printer, printer_data, &error)) {
    std::fprintf(stderr, "print-host: %s\n", error.c_str());
    return 1;
  }
  if (!fax_list.empty() && !zk_print_store_fax_list(options.printer, fax_list, &error)) {
    std::fprintf(stderr, "print-host: %s\n", error.c_str());
    return 1;
  }
  ZkPrintReport report;
  bool ok = false;
  const std::string ext = std::filesystem::path(file).extension().string();
  if (ext == ".pdf" || ext == ".PDF") {
    int count = 0;
    if (pdf.dpi < 72 || pdf.dpi > 2400 || !zk_pdf_page_count(file, &count, &error) ||
        !zk_pdf_parse_pages(pages, count, &pdf.pages, &error)) {
      std::fprintf(stderr, "print-host: %s\n", error.empty() ? "--dpi takes 72 to 2400" : error.c_str());
      return 1;
    }
    pdf.path = file;
    std::vector<ZkPdfPageReport> page_reports;
    ok = zk_print_pdf(pdf, options, &report, &page_reports, &error);
    for (const ZkPdfPageReport& p : page_reports) {
      std::string line = "page " + std::to_string(p.page) + ":";
      for (const auto& [kind, count] : p.passed) line += " " + kind + "=" + std::to_string(count);
      for (const auto& [kind, count] : p.failed) line += "; refused " + kind + "=" + std::to_string(count);
      for (const auto& [kind, count] : p.approximated) line += "; " + kind + " (" + std::to_string(count) + ")";
      std::printf("%s\n", line.c_str());
    }
  } else {
    Document doc;
    std::vector<int> picked;
    if (!zk_doc_load(file, &doc, &error) ||
        !zk_pdf_parse_pages(pages, static_cast<int>(doc.pages.size()), &picked, &error)) {
      std::fprintf(stderr, "print-host: %s\n", error.c_str());
      return 1;
    }
    if (!pages.empty()) {
      std::vector<DocPage> chosen;
      for (int page : picked) chosen.push_back(doc.pages[static_cast<std::size_t>(page - 1)]);
      doc.pages = std::move(chosen);
    }
    ok = zk_print_document(doc, options, &report, &error);
  }
  for (const ZkSplJob& job : report.jobs) {
    std::printf("job %u \"%s\" %s %s, %llu bytes: %s\n", job.id, u16_to_utf8(job.document).c_str(),
                u16_to_utf8(job.datatype).c_str(), state_name(job.state), static_cast<unsigned long long>(job.size),
                job.host_path.c_str());
  }
  for (const std::string& e : report.events) std::printf("event %s\n", e.c_str());
  for (const std::string& e : report.errors) std::fprintf(stderr, "print-host: %s\n", e.c_str());
  if (!ok) {
    std::fprintf(stderr, "print-host: %s\n", error.empty() ? "printing failed" : error.c_str());
    return 1;
  }
  return report.errors.empty() ? 0 : 1;
}
