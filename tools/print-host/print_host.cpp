// print-host: prints a document of the print-host format (tools/print-host/printdoc.h)
// on a printer of the stand-in spooler and says where each job landed.
//
//   print-host --printer NAME --build older|newer FILE
//              [--renderer NAME.dll] [--generator NAME.dll] [--chunk BYTES] [--batch GLYPHS]
//              [--install MODEL_DIR [--lib-dir DIR]]
//
// The older build goes through the kernel-mode renderer and then the spooler
// host with the spooler-side generator; the newer through the user-mode
// renderer. --install first installs the printer on a model folder written
// by ddd-build, with the built libraries (default: ../lib beside this program).
#include "platform/base/unicode.h"
#include "tools/print-host/print_job.h"
#include "tools/print-host/printdoc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
int usage() {
  std::fprintf(stderr,
               "usage: print-host --printer NAME --build older|newer FILE\n"
               "                  [--renderer NAME.dll] [--generator NAME.dll] [--chunk BYTES] [--batch GLYPHS]\n"
               "                  [--install MODEL_DIR [--lib-dir DIR]]\n");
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
  ZkPrintOptions options;
  std::string file, build, install, lib_dir;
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
  Document doc;
  if (!zk_doc_load(file, &doc, &error)) {
    std::fprintf(stderr, "print-host: %s\n", error.c_str());
    return 1;
  }
  ZkPrintReport report;
  bool ok = zk_print_document(doc, options, &report, &error);
  for (const ZkSplJob& job : report.jobs) {
    std::printf("job %u \"%s\" %s %s, %llu bytes: %s\n", job.id, u16_to_utf8(job.document).c_str(),
                u16_to_utf8(job.datatype).c_str(), state_name(job.state), static_cast<unsigned long long>(job.size),
                job.host_path.c_str());
  }
  for (const std::string& e : report.errors) std::fprintf(stderr, "print-host: %s\n", e.c_str());
  if (!ok) {
    std::fprintf(stderr, "print-host: %s\n", error.empty() ? "printing failed" : error.c_str());
    return 1;
  }
  return report.errors.empty() ? 0 : 1;
}
