// ddmif-client: reads and changes a printer's settings through qrxddmif.dll,
// loaded by name as any outside program loads it. The commands run in order
// on one connection; the first line names the back end that serves it.
//
//   ddmif-client [--user] PRINTER COMMAND...
//     get ID            a number setting
//     set ID VALUE      change a number setting (decimal or 0x...)
//     str ID [TEXT]     show or change a string setting
//     blob FILE         write the settings blob to FILE
//     apply FILE        apply a settings blob read from FILE
//     save [--user]     store the settings (for all users, or the current user)
//
// --user before the printer opens a per-user connection. Exit status: 0
// done, 1 the library refused a command, 2 a usage or loading error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "settings-libs/ddmif/ddmif_api.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: ddmif-client [--user] PRINTER (get ID | set ID VALUE | str ID [TEXT] | blob FILE | apply FILE "
               "| save [--user])...\n");
  return 2;
}

bool number(const char* text, unsigned long max, unsigned long* out) {
  errno = 0;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (errno != 0 || end == text || *end != 0 || text[0] == '-' || v > max) return false;
  *out = v;
  return true;
}

struct Library {
  HMODULE module = nullptr;
  template <typename F>
  F get(const char* name) const {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
};

bool isCommand(const char* a) {
  for (const char* c : {"get", "set", "str", "blob", "apply", "save"})
    if (std::strcmp(a, c) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  DWORD mode = 0;
  if (arg < argc && std::strcmp(argv[arg], "--user") == 0) {
    mode = 1;
    ++arg;
  }
  if (argc - arg < 2) return usage();
  const char* printer = argv[arg++];
  Library lib{LoadLibraryW(u"qrxddmif.dll")};
  if (lib.module == nullptr) {
    std::fprintf(stderr, "ddmif-client: cannot load qrxddmif.dll\n");
    return 2;
  }
  auto initialize = lib.get<PFN_DdmDLL_InitializeEx>("DdmDLL_InitializeEx");
  auto terminate = lib.get<PFN_DdmDLL_Termination>("DdmDLL_Termination");
  auto getValue = lib.get<PFN_DdmDLL_GetValue>("DdmDLL_GetValue");
  auto setValue = lib.get<PFN_DdmDLL_SetValue>("DdmDLL_SetValue");
  auto getString = lib.get<PFN_DdmDLL_GetData>("DdmDLL_GetStringData");
  auto setString = lib.get<PFN_DdmDLL_SetData>("DdmDLL_SetStringData");
  auto getBlob = lib.get<PFN_DdmDLL_Extract>("DdmDLL_GetDDMSetting");
  auto setBlob = lib.get<PFN_DdmDLL_Replace>("DdmDLL_SetDDMSetting");
  auto save = lib.get<PFN_DdmDLL_SaveData>("DdmDLL_SaveData");
  auto saveUser = lib.get<PFN_DdmDLL_SaveData>("DdmDLL_SaveDataForUser");
  if (!initialize || !terminate || !getValue || !setValue || !getString || !setString || !getBlob || !setBlob ||
      !save || !saveUser) {
    std::fprintf(stderr, "ddmif-client: qrxddmif.dll lacks an export\n");
    return 2;
  }
  void* h = initialize(printer, mode);
  if (h == nullptr) {
    std::fprintf(stderr, "ddmif-client: cannot connect to %s\n", printer);
    return 2;
  }
  WORD tag = 0;
  std::memcpy(&tag, h, sizeof tag);
  std::printf("backend %s\n", tag == 7583 ? "escape" : "devmode-access");
  int status = 0;
  auto refused = [&](const char* what, int r) {
    std::printf("%s refused %d\n", what, r);
    status = 1;
  };
  while (arg < argc && status != 2) {
    const std::string cmd = argv[arg++];
    unsigned long id = 0, value = 0;
    if (cmd == "get" || cmd == "set" || cmd == "str") {
      if (arg >= argc || !number(argv[arg++], 0xFFFF, &id)) {
        status = 2;
        break;
      }
    }
    if (cmd == "get") {
      DWORD v = 0;
      const int r = getValue(h, static_cast<WORD>(id), &v);
      if (r == 1) std::printf("%lu = %u\n", id, v);
      else refused("get", r);
    } else if (cmd == "set") {
      if (arg >= argc || !number(argv[arg++], 0xFFFFFFFFul, &value)) {
        status = 2;
        break;
      }
      const int r = setValue(h, static_cast<WORD>(id), static_cast<DWORD>(value));
      if (r == 1) std::printf("%lu := %lu\n", id, value);
      else refused("set", r);
    } else if (cmd == "str") {
      if (arg < argc && !isCommand(argv[arg])) {
        const char* text = argv[arg++];
        const int r = setString(h, static_cast<WORD>(id), text, static_cast<DWORD>(std::strlen(text) + 1));
        if (r == 1) std::printf("%lu := \"%s\"\n", id, text);
        else refused("str", r);
      } else {
        DWORD size = 0;
        int r = getString(h, static_cast<WORD>(id), nullptr, &size);
        std::vector<char> text(size + 1, 0);
        if (r == -5) r = getString(h, static_cast<WORD>(id), text.data(), &size);
        if (r == 1) std::printf("%lu = \"%s\"\n", id, text.data());
        else refused("str", r);
      }
    } else if (cmd == "blob" || cmd == "apply") {
      if (arg >= argc) {
        status = 2;
        break;
      }
      const char* file = argv[arg++];
      if (cmd == "blob") {
        DWORD size = 0;
        int r = getBlob(h, &size, nullptr);
        std::vector<char> blob(size);
        if (r == -5) r = getBlob(h, &size, blob.data());
        std::ofstream out(file, std::ios::binary);
        if (r == 1 && out.write(blob.data(), size)) std::printf("blob %u bytes\n", size);
        else refused("blob", r);
      } else {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int r = setBlob(h, static_cast<DWORD>(blob.size()), blob.data());
        if (r == 1) std::printf("applied %zu bytes\n", blob.size());
        else refused("apply", r);
      }
    } else if (cmd == "save") {
      bool user = false;
      if (arg < argc && std::strcmp(argv[arg], "--user") == 0) {
        user = true;
        ++arg;
      }
      const int r = user ? saveUser(h) : save(h);
      if (r == 1) std::printf("saved%s\n", user ? " for the user" : "");
      else refused("save", r);
    } else {
      status = 2;
    }
  }
  terminate(h);
  FreeLibrary(lib.module);
  if (status == 2) return usage();
  return status;
}
