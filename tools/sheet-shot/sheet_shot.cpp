// sheet-shot: opens the test sheet on a model and settings, as a person would
// see it, and writes every page, the sub-dialog and the sub-sheet's pages as
// PNG files with a listing of each control (ID, class, text, state, value).
//
//   sheet-shot [--model DIR] [--resources FILE.qrs] [--inch] [--no-permission]
//              --out DIR [ID=VALUE ...]
//
// The model folder holds the built device description (default: the test
// sheet's model of the build); settings are hexadecimal IDs with 0x, text
// settings take their text. Files: page-N.png/.txt, margins.png/.txt,
// more-N.png/.txt (the last two when their button may be pressed). Message boxes the sheet shows are answered with their
// default button and listed on standard error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/window/driver.h"
#include "platform/window/window.h"
#include "ui-framework/testing/test_sheet.h"

namespace fs = std::filesystem;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: sheet-shot [--model DIR] [--resources FILE.qrs] [--inch] [--no-permission] --out DIR "
               "[ID=VALUE ...]\n");
  return 2;
}

struct Shots {
  std::string out;
  std::vector<std::string> failures;

  void save(HWND window, const std::string& stem) {
    std::string why;
    if (!zk_window_save_png(window, out + "/" + stem + ".png", &why)) failures.push_back(stem + ": " + why);
    std::ofstream(out + "/" + stem + ".txt") << zkDialogListing(window);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string model = zkTestSheetModelDir(), resources = zkTestSheetResourceFile();
  Shots shots;
  ZkSheetOpen open;
  std::vector<std::string> settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--model" && i + 1 < argc) {
      model = argv[++i];
    } else if (a == "--resources" && i + 1 < argc) {
      resources = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      shots.out = argv[++i];
    } else if (a == "--inch") {
      open.unit = 1;
    } else if (a == "--no-permission") {
      open.permission = false;
    } else if (a.find('=') != std::string::npos && a.rfind("--", 0) != 0) {
      settings.push_back(a);
    } else {
      return usage();
    }
  }
  if (shots.out.empty()) return usage();
  std::error_code ec;
  fs::create_directories(shots.out, ec);

  std::string error;
  HANDLE printer = nullptr;
  if (!zkTestSheetInstall(model, u"ZEKOR Sheet Shot", &printer, &error)) {
    std::fprintf(stderr, "sheet-shot: %s\n", error.c_str());
    return 1;
  }
  qzlib_ResetLocaleCaches();
  Finfo* finfo = cddd_Open(printer);
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  int rc = 1;
  if (finfo == nullptr ||
      cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZEKOR Sheet Shot") != 1) {
    std::fprintf(stderr, "sheet-shot: the model %s does not open\n", model.c_str());
  } else if (std::string bad; !zkTestSheetApplySettings(settings, &devmode, &printerData, &bad)) {
    std::fprintf(stderr, "sheet-shot: bad setting %s\n", bad.c_str());
  } else {
    ZkSheetResources strings(resources);
    if (!strings.ok()) {
      std::fprintf(stderr, "sheet-shot: cannot load %s\n", resources.c_str());
    } else {
      open.printer = printer;
      open.finfo = finfo;
      open.devmode = &devmode;
      open.printerData = &printerData;
      const LONG answer = zkTestSheetRun(open, [&](ZkSheetDriver& s) {
        for (int p = 0; p < s.pageCount(); ++p) {
          if (!s.tab(p)) {
            shots.failures.push_back("page " + std::to_string(p) + " does not open");
            continue;
          }
          zk_pump();
          shots.save(s.page(), "page-" + std::to_string(p));
        }
        if (!s.tab(0)) return;
        zkExpectDialog(ZK_TS_TMPL_MARGINS, [&](ZkSheetDriver& d) {
          shots.save(d.page(), "margins");
          d.click(1091);
        });
        // A button the user may not press opens nothing (no permission).
        if (!s.click(ZK_TS_MARGINS_BTN)) zk_modal_clear();
        zkExpectSheet([&](ZkSheetDriver& sub) {
          for (int p = 0; p < sub.pageCount(); ++p)
            if (sub.tab(p)) shots.save(sub.page(), "more-" + std::to_string(p));
          sub.cancel();
        });
        if (!s.click(ZK_TS_MORE_BTN)) zk_modal_clear();
        s.cancel();
      });
      for (const ZkModalRecord& r : zk_modal_history())
        if (r.kind == ZkModal::message_box) std::fprintf(stderr, "box: %s\n", u16_to_utf8(r.text).c_str());
      if (answer < 0) shots.failures.push_back("the sheet does not open");
      for (const std::string& f : shots.failures) std::fprintf(stderr, "sheet-shot: %s\n", f.c_str());
      rc = shots.failures.empty() ? 0 : 1;
    }
  }
  if (finfo != nullptr) {
    PapDat_free(finfo);
    cddd_Close(finfo);
  }
  ClosePrinter(printer);
  return rc;
}
