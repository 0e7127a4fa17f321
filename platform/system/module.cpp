#include "platform/system/module.h"

#include "platform/base/fault.h"
#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/elf_image.h"
#include "platform/system/resource_file.h"
#include "platform/system/sysroot.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

// image: a shared library read as data (its resources only), never mapped as code.
enum class Kind { program, library, resource_file, foreign, image };

// A file's content, mapped (or read where it cannot be mapped), and what the
// file was when it was opened.
struct FileBytes {
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() {
    if (mapped) munmap(const_cast<std::uint8_t*>(data), size);
  }
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool mapped = false;
  std::unique_ptr<std::uint8_t[]> copy;  // the bytes when the file was read instead
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  bool settled = false;  // changed long enough before the open that any later change shows in its times
  bool valid = false;    // a resource file that passed zk_res_validate
  std::span<const std::uint8_t> bytes() const { return {data, size}; }
};

struct Module {
  Kind kind;
  void* dl = nullptr;            // dlopen handle (library, foreign, program)
  link_map* object = nullptr;    // the loader's record of the shared object, to tell its own symbols
  std::u16string windows_path;   // what GetModuleFileNameW reports
  std::string host_path;
  int refs = 1;
  bool attached = false;         // DllMain saw DLL_PROCESS_ATTACH
  std::shared_ptr<const FileBytes> file_bytes;  // a resource file's or an image's content
  const std::uint8_t* res = nullptr;     // validated resource bytes, or null
  std::size_t res_size = 0;
};

struct Table {
  std::recursive_mutex mutex;
  std::map<HMODULE, std::unique_ptr<Module>> modules;
  HMODULE program = nullptr;
};

Table& table() {
  static Table* t = new Table;
  return *t;
}

HMODULE handle_of(Module* m) { return reinterpret_cast<HMODULE>(m); }

Module* find(HMODULE h) {
  Table& t = table();
  auto it = t.modules.find(h);
  return it == t.modules.end() ? nullptr : it->second.get();
}

std::u16string file_name(std::u16string_view path) {
  std::size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// Windows appends ".dll" to a name without an extension; a trailing '.' means none.
std::u16string with_default_extension(std::u16string name) {
  std::u16string base = file_name(name);
  if (!base.empty() && base.back() == u'.') name.pop_back();
  else if (base.find(u'.') == std::u16string::npos) name += u".dll";
  return name;
}

// Whether a symbol found by dlsym belongs to the module itself, not to one it depends on.
link_map* object_of_address(const void* address) {
  Dl_info info;
  link_map* lm = nullptr;
  if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return nullptr;
  return lm;
}

bool own_symbol(const Module& m, void* sym) { return sym && m.object && object_of_address(sym) == m.object; }

void* own_dlsym(const Module& m, const char* name) {
  if (!m.dl) return nullptr;
  void* sym = dlsym(m.dl, name);
  return own_symbol(m, sym) ? sym : nullptr;
}

// The string table a shared library embeds (zk_embed_strings).
void attach_embedded_resources(Module& m) {
  auto* blob = static_cast<const std::uint8_t*>(own_dlsym(m, "zk_embedded_resources"));
  auto* size = static_cast<const std::uint32_t*>(own_dlsym(m, "zk_embedded_resources_size"));
  if (!blob || !size) return;
  std::span<const std::uint8_t> bytes(blob, *size);
  if (!zk_res_validate(bytes)) return;
  m.res = blob;
  m.res_size = *size;
}

link_map* object_of(void* dl) {
  link_map* lm = nullptr;
  if (!dl || dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) return nullptr;
  return lm;
}

std::string program_host_path() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

Module& program() {
  Table& t = table();
  if (!t.program) {
    auto m = std::make_unique<Module>();
    m->kind = Kind::program;
    m->dl = dlopen(nullptr, RTLD_NOW);
    m->object = object_of(m->dl);
    m->host_path = program_host_path();
    // The program counts as living in the driver directory, as the driver's hosts do.
    std::u16string exe = utf8_to_u16(m->host_path.substr(m->host_path.rfind('/') + 1));
    if (!zk_path_from_host(m->host_path, &m->windows_path)) m->windows_path = zk_driver_directory() + u"\\" + exe + u".exe";
    m->refs = 1 << 30;
    attach_embedded_resources(*m);
    t.program = handle_of(m.get());
    t.modules.emplace(t.program, std::move(m));
  }
  return *find(t.program);
}

bool file_exists(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool read_head(const std::string& host, char* head, std::size_t n) {
  std::ifstream in(host, std::ios::binary);
  in.read(head, static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in.gcount()) == n;
}

// A module loaded as data cannot stand in for a load that runs the library's code.
bool serves(const Module& m, bool code) { return m.kind != Kind::program && (!code || m.kind != Kind::image); }

Module* loaded_by_host(const std::string& host, bool code) {
  for (auto& [h, m] : table().modules)
    if (m->host_path == host && serves(*m, code)) return m.get();
  return nullptr;
}

Module* loaded_by_name(std::u16string_view name, bool code) {
  std::u16string wanted = file_name(with_default_extension(std::u16string(name)));
  for (auto& [h, m] : table().modules)
    if (serves(*m, code) && u16_ieq(file_name(m->windows_path), wanted)) return m.get();
  return nullptr;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The files opened last, kept after their modules are freed: a job loads the
// model's resource file in the renderer and again in the generator. A kept
// file serves a load only while the file is the same file with the same size
// and times, and only when it had settled before it was opened: a change in
// the same tick of the file system's clock as the open could leave its times
// as they were (the tick is at most 10 ms here).
constexpr std::size_t kKeptFiles = 2;
constexpr std::size_t kKeptFileMax = std::size_t{64} << 20;
constexpr long long kSettleNs = 100'000'000;

long long ns_of(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

std::vector<std::shared_ptr<const FileBytes>>& kept_files() {
  static auto* k = new std::vector<std::shared_ptr<const FileBytes>>;
  return *k;
}

std::shared_ptr<const FileBytes> kept_copy(const struct stat& st) {
  for (const auto& f : kept_files())
    if (f->dev == st.st_dev && f->ino == st.st_ino && f->size == static_cast<std::size_t>(st.st_size) &&
        same_time(f->mtime, st.st_mtim) && same_time(f->ctime, st.st_ctim))
      return f;
  return nullptr;
}

void drop_kept_files() {
  std::lock_guard lock(table().mutex);
  kept_files().clear();
}

const bool registered = (zk_platform_register_reset(drop_kept_files), true);

void keep(const std::shared_ptr<const FileBytes>& f) {
  (void)registered;
  if (!f->settled || f->size > kKeptFileMax) return;
  auto& k = kept_files();
  if (k.size() >= kKeptFiles) k.erase(k.begin());
  k.push_back(f);
}

// The whole file, at every job's start: mapped, so that only the pages a job
// uses are read (the model's resource file holds megabytes of pictures and
// templates a print never looks at). Files of the driver folder are replaced
// by renaming a new file over them, never rewritten in place while mapped.
// validate: the content must be a sound resource file.
std::shared_ptr<const FileBytes> read_file(const std::string& host, bool validate) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if (auto f = kept_copy(st); f && (!validate || f->valid)) return f;
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  auto f = std::make_shared<FileBytes>();
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
  if (ok) f->size = static_cast<std::size_t>(st.st_size);
  if (ok && f->size > 0) {
    void* map = mmap(nullptr, f->size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      f->data = static_cast<const std::uint8_t*>(map);
      f->mapped = true;
    }
  }
  if (ok && !f->mapped) {
    f->copy = std::make_unique_for_overwrite<std::uint8_t[]>(f->size ? f->size : 1);
    f->data = f->copy.get();
    std::size_t done = 0;
    while (ok && done < f->size) {
      const ssize_t n = read(fd, f->copy.get() + done, f->size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  if (!ok) return nullptr;
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  f->mtime = st.st_mtim;
  f->ctime = st.st_ctim;
  f->settled = ns_of(st.st_mtim) + kSettleNs < ns_of(now) && ns_of(st.st_ctim) + kSettleNs < ns_of(now);
  f->valid = zk_res_validate(f->bytes());
  if (validate && !f->valid) return nullptr;
  keep(f);
  return f;
}

// Whether a load runs the library's code: not as a data file, nor without resolving its references.
bool runs_code(DWORD flags) {
  constexpr DWORD kData = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
  return !(flags & (kData | DONT_RESOLVE_DLL_REFERENCES));
}

// Loads the module a Windows path names, or reports why not.
DWORD load_path(const std::u16string& windows_path, DWORD flags, Module** out) {
  const bool code = runs_code(flags);
  std::string host;
  DWORD error = 0;
  if (!zk_path_to_host(windows_path, &host, &error)) return ERROR_MOD_NOT_FOUND;
  std::u16string dir = windows_path.substr(0, windows_path.find_last_of(u'\\'));
  if (!file_exists(host)) {
    std::string so;
    if (!zk_path_to_host(dir + u"\\" + utf8_to_u16(zk_module_so_name(file_name(windows_path))), &so) || !file_exists(so))
      return ERROR_MOD_NOT_FOUND;
    host = so;
  }
  if (Module* m = loaded_by_host(host, code)) {
    ++m->refs;
    *out = m;
    return ERROR_SUCCESS;
  }
  char head[4] = {};
  if (!read_head(host, head, 4)) return ERROR_BAD_EXE_FORMAT;
  auto m = std::make_unique<Module>();
  m->windows_path = windows_path;
  m->host_path = host;
  if (zk_res_is_resource_file(std::span<const std::uint8_t>(reinterpret_cast<std::uint8_t*>(head), 4))) {
    m->file_bytes = read_file(host, true);
    if (!m->file_bytes) return ERROR_BAD_EXE_FORMAT;
    m->kind = Kind::resource_file;
    m->res = m->file_bytes->data;
    m->res_size = m->file_bytes->size;
  } else if (std::string_view(head, 4) == "\x7f" "ELF" && !code) {
    // Read, never mapped: the resources come from the file's bytes, so none
    // of its code (initialisers included) runs.
    m->kind = Kind::image;
    m->file_bytes = read_file(host, false);
    if (!m->file_bytes) return ERROR_BAD_EXE_FORMAT;
    std::span<const std::uint8_t> res;
    if (zk_elf_embedded_resources(m->file_bytes->bytes(), &res) && zk_res_validate(res)) {
      m->res = res.data();
      m->res_size = res.size();
    }
  } else if (std::string_view(head, 4) == "\x7f" "ELF") {
    m->kind = Kind::library;
    m->dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->dl) return ERROR_MOD_NOT_FOUND;  // its own dependencies are missing, as Windows reports it
    m->object = object_of(m->dl);
    attach_embedded_resources(*m);
  } else {
    return ERROR_BAD_EXE_FORMAT;
  }
  Module* raw = m.get();
  table().modules.emplace(handle_of(raw), std::move(m));
  if (raw->kind == Kind::library) {
    if (auto main = reinterpret_cast<ZkDllMain>(own_dlsym(*raw, "DllMain"))) {
      if (!main(handle_of(raw), DLL_PROCESS_ATTACH, nullptr)) {
        dlclose(raw->dl);
        table().modules.erase(handle_of(raw));
        return ERROR_DLL_INIT_FAILED;
      }
      raw->attached = true;
    }
  }
  *out = raw;
  return ERROR_SUCCESS;
}

}  // namespace

std::u16string zk_module_windows_name(std::string_view so_name) {
  std::string n(so_name);
  if (n.rfind("lib", 0) == 0) n.erase(0, 3);
  if (n.size() > 3 && n.compare(n.size() - 3, 3, ".so") == 0) n.resize(n.size() - 3);
  return utf8_to_u16(n) + u".dll";
}

std::string zk_module_so_name(std::u16string_view windows_name) {
  std::u16string n(windows_name);
  if (n.size() > 4 && u16_ieq(std::u16string_view(n).substr(n.size() - 4), u".dll")) n.resize(n.size() - 4);
  return "lib" + u16_to_utf8(n) + ".so";
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  if (!lpLibFileName || !*lpLibFileName || hFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD injected;
  if (zk_fault_take("LoadLibraryExW", &injected)) {
    SetLastError(injected);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::u16string name = with_default_extension(std::u16string(u16_view(lpLibFileName)));
  bool has_path = name.find_first_of(u"\\/:") != std::u16string::npos;
  Module* m = nullptr;
  DWORD r = ERROR_MOD_NOT_FOUND;
  if (has_path) {
    r = load_path(zk_path_full(name), dwFlags, &m);
  } else if ((m = loaded_by_name(name, runs_code(dwFlags)))) {
    ++m->refs;
    r = ERROR_SUCCESS;
  } else {
    WCHAR cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::u16string cwd_dir(cwd);
    if (!cwd_dir.empty() && cwd_dir.back() == u'\\') cwd_dir.pop_back();
    for (const std::u16string& dir : {zk_driver_directory(), zk_system_directory(), cwd_dir}) {
      r = load_path(dir + u"\\" + name, dwFlags, &m);
      if (r != ERROR_MOD_NOT_FOUND) break;
    }
  }
  if (r != ERROR_SUCCESS) {
    SetLastError(r);
    return nullptr;
  }
  return handle_of(m);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Module* m = hModule ? find(hModule) : &program();
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!lpProcName || reinterpret_cast<ULONG_PTR>(lpProcName) < 0x10000 || !m->dl) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // by name only; resource files export nothing
    return nullptr;
  }
  void* sym = own_dlsym(*m, lpProcName);
  // A 32-bit stdcall name ("_name@28") cannot be an ELF symbol: the library
  // exports the plain name.
  if (!sym) {
    const std::string_view n(lpProcName);
    const std::size_t at = n.rfind('@');
    if (n.size() > 3 && n[0] == '_' && at != std::string_view::npos && at > 1 && at + 1 < n.size() &&
        n.find_first_not_of("0123456789", at + 1) == std::string_view::npos)
      sym = own_dlsym(*m, std::string(n.substr(1, at - 1)).c_str());
  }
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

namespace {
struct UnloadListeners {
  std::mutex mutex;
  std::vector<void (*)(HMODULE)> calls;
};

UnloadListeners& unload_listeners() {
  static UnloadListeners* l = new UnloadListeners;
  return *l;
}
}  // namespace

void zk_module_on_unload(void (*unloaded)(HMODULE module)) {
  if (!unloaded) return;
  UnloadListeners& l = unload_listeners();
  std::lock_guard lock(l.mutex);
  l.calls.push_back(unloaded);
}

BOOL FreeLibrary(HMODULE hModule) {
  std::unique_ptr<Module> gone;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Module* m = find(hModule);
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (m->kind == Kind::program || m->kind == Kind::foreign || --m->refs > 0) return TRUE;
    if (m->attached)
      if (auto main = reinterpret_cast<ZkDllMain>(own_dlsym(*m, "DllMain"))) main(hModule, DLL_PROCESS_DETACH, nullptr);
    if (m->dl) dlclose(m->dl);
    auto it = t.modules.find(hModule);
    gone = std::move(it->second);
    t.modules.erase(it);
  }
  // The listeners run outside the table's lock (they may look modules up);
  // the handle, the module's address, is not handed out again until `gone` is
  // released after them.
  std::vector<void (*)(HMODULE)> calls;
  {
    UnloadListeners& l = unload_listeners();
    std::lock_guard lock(l.mutex);
    calls = l.calls;
  }
  for (auto call : calls) call(hModule);
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  std::u16string path;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    Module* m = hModule ? find(hModule) : &program();
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = m->windows_path;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    u16_copy(lpFilename, nSize, path);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  u16_copy(lpFilename, nSize, path);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  if (!lpModuleName) return t.program ? t.program : handle_of(&program());
  const std::u16string name = file_name(u16_view(lpModuleName));
  if (Module* m = loaded_by_name(name, true)) return handle_of(m);
  if (Module* m = loaded_by_name(name, false)) return handle_of(m);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE zk_module_from_address(const void* address) {
  link_map* object = object_of_address(address);
  if (!object) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Module& prog = program();
  if (prog.object == object) return handle_of(&prog);
  for (auto& [h, m] : t.modules)
    if (m->object == object) return h;
  auto m = std::make_unique<Module>();
  m->kind = Kind::foreign;
  m->host_path = object->l_name ? object->l_name : "";
  m->dl = dlopen(m->host_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  m->object = object;
  if (!zk_path_from_host(m->host_path, &m->windows_path))
    m->windows_path = zk_driver_directory() + u"\\" + zk_module_windows_name(m->host_path.substr(m->host_path.rfind('/') + 1));
  attach_embedded_resources(*m);
  HMODULE h = handle_of(m.get());
  t.modules.emplace(h, std::move(m));
  return h;
}

const BYTE* zk_module_resources(HMODULE module, std::size_t* size) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  Module* m = module ? find(module) : &program();
  if (size) *size = m && m->res ? m->res_size : 0;
  return m ? m->res : nullptr;
}
