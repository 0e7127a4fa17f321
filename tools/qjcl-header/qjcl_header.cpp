// qjcl-header: prints the job header and trailer that the core builds for a
// device description and a devmode with the given settings.
//
//   qjcl-header <file.DDD> [ID=value ...] [options]
//
// ID is a DDM ID (0x... or decimal); the value is a number, or text for a
// string setting. Options:
//   --doc NAME         document name
//   --bktp N           known BKTP value (default: unknown, a placeholder)
//   --clock YYYY-MM-DD HH:MM:SS   fixed local clock (default: the real one)
//   --user NAME        logged-on user name
//   --fax FILE FIRST LAST   a TFAX001 list and the destination range
//   --no-builtin       suppress NLPP, HOAD, JOAU and CNAM
//   --lib DIR          where the command library lives (default: ../lib beside the tool)
//   --raw              bytes as they are (default: ESC, CR and other control bytes shown as \xNN)
//
// The device description is opened as the driver does, from the driver
// directory of a fresh temporary system root, with the command library
// linked in beside it. The devmode and printer data start with the model's
// defaults; the settings given are written over them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/jobheader/fax_address.h"
#include "core/jobheader/qjcl_header.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into a devmode and printer data block, runs the core's header and trailer
// builders on them and prints both texts. main reads the options first and keeps the settings as
// text, since the blocks to write them to exist only after the model is open. applySetting then
// edits both blocks, and the builders read them through raw pointers in a job context. A bad
// setting or fax list sets the return code, which skips the building but still reaches the closing
// calls. Usage errors return 2, other failures 1.
void usage() {
  std::fprintf(stderr,
               "usage: qjcl-header <file.DDD> [ID=value ...] [--doc NAME] [--bktp N] [--clock DATE TIME]\n"
               "                   [--user NAME] [--fax FILE FIRST LAST] [--no-builtin] [--lib DIR] [--raw]\n");
}

// Base 0 lets the prefix choose the base: "0x1F" is 31, "31" is 31 and "010" is 8. The whole text
// must be a number, so "12abc" is refused, and *out is written only on success.
bool parseNumber(const std::string& s, long long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (end == nullptr || *end != '\0') return false;
  *out = v;
  return true;
}

// Writes one ID=value into the blocks with the setting's own type.
bool applySetting(const std::string& arg, BYTE* devmode, BYTE* printerData) {
  // The split is at the first '=', so a text value may hold more of them: "0x0008=a=b" gives ID 8
  // and the value "a=b".
  std::size_t eq = arg.find('=');
  long long id = 0;
  if (eq == std::string::npos || !parseNumber(arg.substr(0, eq), &id) || id < 1 || id > 0xFFFF) {
    std::fprintf(stderr, "qjcl-header: not a setting: %s\n", arg.c_str());
    return false;
  }
  std::string value = arg.substr(eq + 1);
  WORD type = 0;
  WORD exposed = 0;
  DWORD typeSize = 0;
  DWORD capacity = 0;
  // The lookup comes before any write: it rejects an ID the model does not know and tells which
  // type the value must be parsed as.
  WORD st = dma_GetInfo(static_cast<WORD>(id), &type, &exposed, &typeSize, &capacity, devmode, printerData, nullptr,
                        nullptr, nullptr);
  if (st != DDM_OK) {
    std::fprintf(stderr, "qjcl-header: unknown setting 0x%04llX (status %u)\n", id, st);
    return false;
  }
  // A nonzero exposed type replaces the stored one, both for choosing text or number here and for
  // the type passed to ddm_SetValue.
  if (exposed != 0) type = exposed;
  if (type == 6) {
    std::u16string text = utf8_to_u16(value);
    const WCHAR* p = reinterpret_cast<const WCHAR*>(text.c_str());
    // The size is in bytes and counts the terminator: "A3" gives (2 + 1) * 2 = 6. The call takes
    // the address of the pointer, not the text itself, so text has to live until it returns.
    st = ddm_SetValue(static_cast<WORD>(id), devmode, printerData, 6, static_cast<DWORD>((text.size() + 1) * 2), &p);
  } else {
    long long n = 0;
    if (!parseNumber(value, &n)) {
      std::fprintf(stderr, "qjcl-header: setting 0x%04llX needs a number: %s\n", id, value.c_str());
      return false;
    }
    DWORD size = 0;
    dma_GetDataSize(static_cast<WORD>(id), type, &size);
    // Only the low 32 bits are kept, so -1 is passed as 0xFFFFFFFF.
    std::uint32_t v = static_cast<std::uint32_t>(n);
    st = ddm_SetValue(static_cast<WORD>(id), devmode, printerData, type, size, &v);
  }
  if (st != DDM_OK) {
    std::fprintf(stderr, "qjcl-header: cannot set 0x%04llX (status %u)\n", id, st);
    return false;
  }
  return true;
}

// Runs by length and not to a terminator, so zero bytes inside the text are printed too, as \x00
// unless raw is set.
void print(const char* title, const char* text, int length, bool raw) {
  std::printf("---- %s (%d bytes)\n", title, length);
  for (int i = 0; i < length; ++i) {
    // Without the unsigned type, a byte such as 0x80 would be negative where char is signed; it
    // would then count as a control byte and print as \xFFFFFF80.
    auto c = static_cast<unsigned char>(text[i]);
    if (raw || c == '\n' || (c >= 0x20 && c != 0x7F))
      std::putchar(c);
    else
      std::printf("\\x%02X", c);
  }
  // Ends an unfinished last line so that the next title starts on its own. The added newline is
  // not part of the length shown, and raw mode gets it too.
  if (length > 0 && text[length - 1] != '\n') std::putchar('\n');
}

// The weekday and the milliseconds stay 0: "2024-03-05" with "14:07:09" gives {2024, 3, 0, 5, 14,
// 7, 9, 0}. *t is left alone when either part does not yield three numbers.
bool parseClock(const std::string& date, const std::string& time, SYSTEMTIME* t) {
  unsigned y, mo, d, h, mi, s;
  if (std::sscanf(date.c_str(), "%u-%u-%u", &y, &mo, &d) != 3) return false;
  if (std::sscanf(time.c_str(), "%u:%u:%u", &h, &mi, &s) != 3) return false;
  *t = SYSTEMTIME{static_cast<WORD>(y), static_cast<WORD>(mo), 0, static_cast<WORD>(d),
                  static_cast<WORD>(h), static_cast<WORD>(mi), static_cast<WORD>(s), 0};
  return true;
}

// Removes the temporary root on every return from main after its creation. The platform is reset
// before its files go, and the error code overload keeps remove_all from reporting a failure by
// throwing out of the destructor.
struct TempRoot {
  std::string path;
  ~TempRoot() {
    std::error_code ec;
    zk_platform_reset();
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage();
    return 2;
  }
  std::error_code ec;
  // The path is made absolute because its parent folder is listed later; a bare "M.DDD" would have
  // an empty parent.
  fs::path model = fs::absolute(argv[1], ec);
  if (ec || !fs::is_regular_file(model, ec)) {
    std::fprintf(stderr, "qjcl-header: no file %s\n", argv[1]);
    return 1;
  }
  // Two steps up from the program and then into lib: /build/bin/qjcl-header gives /build/lib.
  // --lib replaces this.
  fs::path libDir = fs::path(fs::read_symlink("/proc/self/exe", ec)).parent_path().parent_path() / "lib";

  std::vector<std::string> settings;
  std::u16string doc;
  bool haveDoc = false;
  long long bktp = 0;
  bool fixClock = false;
  SYSTEMTIME clock{};
  std::u16string user;
  bool haveUser = false;
  std::string faxFile;
  long long faxFirst = 0;
  long long faxLast = 0;
  bool builtin = true;
  bool raw = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Checks that n more arguments follow: with argc 5 and i 3, need(1) passes and need(2) exits.
    // Leaving through std::exit runs no destructors of main's locals, which does no harm here
    // because the temporary root is made later.
    auto need = [&](int n) {
      if (i + n >= argc) {
        usage();
        std::exit(2);
      }
    };
    if (a == "--doc") {
      need(1);
      doc = utf8_to_u16(argv[++i]);
      haveDoc = true;
    } else if (a == "--bktp") {
      need(1);
      // The range is checked here because the value is narrowed to a WORD for the job context.
      if (!parseNumber(argv[++i], &bktp) || bktp < 0 || bktp > 0xFFFF) return usage(), 2;
    } else if (a == "--clock") {
      need(2);
      if (!parseClock(argv[i + 1], argv[i + 2], &clock)) return usage(), 2;
      fixClock = true;
      i += 2;
    } else if (a == "--user") {
      need(1);
      user = utf8_to_u16(argv[++i]);
      haveUser = true;
    } else if (a == "--fax") {
      need(3);
      faxFile = argv[i + 1];
      if (!parseNumber(argv[i + 2], &faxFirst) || !parseNumber(argv[i + 3], &faxLast)) return usage(), 2;
      i += 3;
    } else if (a == "--no-builtin") {
      builtin = false;
    } else if (a == "--lib") {
      need(1);
      libDir = fs::absolute(argv[++i], ec);
    } else if (a == "--raw") {
      raw = true;
    } else if (a.find('=') != std::string::npos && a.rfind("--", 0) != 0) {
      settings.push_back(a);
    } else {
      usage();
      return 2;
    }
  }

  // A fresh system root with the model and the command library in its driver directory.
  TempRoot root;
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer.
  root.path = (fs::temp_directory_path(ec) / "qjcl-header-XXXXXX").string();
  if (mkdtemp(root.path.data()) == nullptr) {
    // The name is still only a template at this point; clearing it leaves the destructor nothing
    // to remove.
    root.path.clear();
    std::fprintf(stderr, "qjcl-header: cannot make a temporary system root\n");
    return 1;
  }
  // Set before the reset and before zk_driver_directory is asked, so that both run with the new
  // root in the environment.
  setenv("ZEKOR_SYSROOT", root.path.c_str(), 1);
  zk_platform_reset();
  std::u16string driverDir = zk_driver_directory();
  std::string hostDir;
  // create_directories returns false for a folder that already exists, so its result is dropped by
  // the comma and only ec decides.
  if (!zk_path_to_host(driverDir, &hostDir) || (fs::create_directories(hostDir, ec), ec)) {
    std::fprintf(stderr, "qjcl-header: cannot make the driver directory\n");
    return 1;
  }
  // Takes the regular files beside the model as well, not just the one named; subfolders are left
  // out.
  for (const auto& entry : fs::directory_iterator(model.parent_path(), ec))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(hostDir) / entry.path().filename(), ec);
  // The link targets must be absolute, as a relative one would be resolved from the driver
  // directory. remove_all deletes links without following them, so the real libraries stay.
  for (const auto& entry : fs::directory_iterator(libDir, ec))
    if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), fs::path(hostDir) / entry.path().filename(), ec);
  if (fixClock) zk_clock_fix(clock);
  if (haveUser) zk_identity_set_user(user);

  Finfo* finfo = cdddAllocFinfo();
  if (finfo == nullptr) return 1;
  std::u16string path = driverDir + u"\\" + utf8_to_u16(model.filename().string());
  WORD st = ddd_OpenFile(reinterpret_cast<LPCWSTR>(path.c_str()), 0, finfo->main, finfo->companion);
  if (st != DDD_OK) {
    std::fprintf(stderr, "qjcl-header: cannot open %s (status %u)\n", argv[1], st);
    cddd_HandleFree(finfo);
    return 1;
  }

  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
  int rc = 0;
  // Missing defaults give only a warning; the run goes on and the return code stays 0.
  if (!cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"qjcl-header"))
    std::fprintf(stderr, "qjcl-header: some defaults could not be filled in\n");
  // Does not stop at the first bad setting, so one run reports them all. Settings are written in
  // the order given.
  for (const std::string& s : settings)
    if (!applySetting(s, devmode.data(), printerData.data())) rc = 1;

  // The job context points to range, and range holds fax, so these are declared outside the blocks
  // that fill and use them.
  std::vector<std::uint8_t> faxBytes;
  FaxAddressInfo* fax = nullptr;
  QjclFaxRange range{};
  if (rc == 0 && !faxFile.empty()) {
    std::ifstream in(faxFile, std::ios::binary);
    faxBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fax = CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(faxBytes.size()), faxBytes.data(), nullptr);
    if (fax == nullptr || faxFirst < 0 || faxLast > 0xFFFF) {
      std::fprintf(stderr, "qjcl-header: not a fax destination list: %s\n", faxFile.c_str());
      rc = 1;
    }
    range = QjclFaxRange{static_cast<WORD>(faxFirst), static_cast<WORD>(faxLast), fax};
  }

  if (rc == 0) {
    QjclDevice device{finfo->main, finfo->companion, nullptr};
    QjclJobContext ctx;
    ctx.devmode = devmode.data();
    ctx.printerData = printerData.data();
    // A null name stands for no --doc at all, which keeps it apart from an empty name given with
    // --doc.
    ctx.documentName = haveDoc ? reinterpret_cast<const WCHAR*>(doc.c_str()) : nullptr;
    ctx.builtinOn = builtin ? 1 : 0;
    ctx.faxRange = fax != nullptr ? &range : nullptr;
    ctx.bktpValue = static_cast<WORD>(bktp);
    int size = qjcl_bufferSizeHead(device);
    // Tested before the cast to size_t, where -1 would turn into a huge buffer size.
    if (size < 0) {
      std::fprintf(stderr, "qjcl-header: no header size (%d)\n", size);
      rc = 1;
    } else {
      std::vector<char> head(static_cast<std::size_t>(size), 0);
      int n = qjcl_getQJCLCommandsHead(device, &ctx, head.data(), head.size());
      if (n < 0) {
        std::fprintf(stderr, "qjcl-header: the header failed (%d)\n", n);
        rc = 1;
      } else {
        // Prints the n bytes reported by the builder, not the full buffer size.
        print("header", head.data(), n, raw);
        if (ctx.bktpOffset != 0) std::printf("---- BKTP placeholder at offset %u\n", ctx.bktpOffset);
        std::vector<char> tail(static_cast<std::size_t>(qjcl_bufferSizeTail(device)), 0);
        int t = qjcl_getQJCLCommandsTail(device, tail.data(), tail.size());
        if (t < 0) {
          std::fprintf(stderr, "qjcl-header: the trailer failed (%d)\n", t);
          rc = 1;
        } else {
          print("trailer", tail.data(), t, raw);
        }
      }
    }
  }
  DeleteFaxAddressInfo(fax);
  // The device is closed before root goes out of scope, so its files are removed only afterwards.
  cddd_Close(finfo);
  if (fixClock) zk_clock_release();
  return rc;
}
