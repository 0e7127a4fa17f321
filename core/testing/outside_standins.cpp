/*
 * Installs replacement libraries for two outside products into the current system root and reads
 * back what they recorded. An install links the built library under the product's Windows path,
 * writes the registry values that lead to it and to its log file, and empties the log last. After
 * that, the registry carries switches to the library and the log file carries its calls back, so
 * the tests and the library share no memory here. The system root must therefore be in place
 * before an install and stay the same until the log is read.
 */
#include "core/testing/outside_standins.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kMonitorKey[] = u"SOFTWARE\\Talvoro\\Lumenvale\\Client\\Ravlet";
// The log path and the switches share this sub key, so a switch named "Log" would replace the log
// path.
constexpr char16_t kMonitorControl[] = u"SOFTWARE\\Talvoro\\Lumenvale\\Client\\Ravlet\\StandIn";
constexpr char16_t kMonitorLog[] = u"C:\\Program Files\\Talvoro\\Lumenvale\\Client\\standin.log";
constexpr char16_t kMarkingKey[] = u"SOFTWARE\\Quenby Talvoro\\Orlisk Basic";
constexpr char16_t kMarkingControl[] = u"SOFTWARE\\Quenby Talvoro\\Orlisk Basic\\StandIn";
constexpr char16_t kMarkingLog[] = u"C:\\Program Files\\Quenby Talvoro\\Orlisk Basic\\standin.log";

// Returns false so that a caller can report and leave in one statement; a null error drops the
// reason.
bool fail(std::string* error, const std::string& why)
{
  if (error) *error = why;
  return false;
}

// Creates the key if it is absent and opens it otherwise. An empty name writes the key's default
// value.
bool setValue(const char16_t* key, const std::u16string& name, DWORD type, const void* data, DWORD bytes)
{
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool ok = RegSetValueExW(k, name.empty() ? nullptr : name.c_str(), 0, type,
                                 static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
  RegCloseKey(k);
  return ok;
}

bool setString(const char16_t* key, const std::u16string& name, const std::u16string& value)
{
  // REG_SZ data is counted in bytes with its terminator: "abc" is 4 units, so 8 bytes.
  return setValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

// The built library linked under a Windows path of the system root.
bool installLibrary(const std::string& built, const std::u16string& windowsPath, std::string* error)
{
  std::string host;
  if (!zk_path_to_host(windowsPath, &host)) return fail(error, "no host path for the library");
  const std::string lib = zk_test_build_lib_dir();
  if (lib.empty()) return fail(error, "ZK_BUILD_DIR is not set");
  // A built name of "zkrvlapi" becomes libzkrvlapi.so in the build's library folder.
  const fs::path source = fs::path(lib) / ("lib" + built + ".so");
  if (!fs::exists(source)) return fail(error, source.string() + " is not built");
  std::error_code ec;
  fs::create_directories(fs::path(host).parent_path(), ec);
  // create_symlink fails on an existing path, so a link from an earlier install goes first. This
  // removes the link itself and leaves the library it points to.
  fs::remove(host, ec);
  fs::create_symlink(source, host, ec);
  // ec holds the result of the link call alone, as each call resets it. An earlier failure still
  // shows, because the link cannot be made without its folder or over a leftover file.
  return ec ? fail(error, "cannot link " + host + ": " + ec.message()) : true;
}

bool writeFile(const std::u16string& windowsPath, const std::string& bytes)
{
  std::string host;
  if (!zk_path_to_host(windowsPath, &host)) return false;
  std::error_code ec;
  fs::create_directories(fs::path(host).parent_path(), ec);
  // Truncation makes an empty `bytes` leave an empty file, which is how the logs are cleared.
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string readFile(const std::u16string& windowsPath)
{
  std::string host;
  if (!zk_path_to_host(windowsPath, &host)) return {};
  std::ifstream in(host, std::ios::binary);
  // A file that cannot be opened reads as empty, so a log not yet written looks the same as a
  // cleared one.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> out;
  std::istringstream in(text);
  // A newline at the end of the text adds no extra empty entry.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

bool zk_test_install_monitor(const std::string& built, std::string* error)
{
  const std::u16string monitor = std::u16string(ZK_MONITOR_DIR) + u"\\Ravlet.exe";
  if (!writeFile(monitor, "monitor")) return fail(error, "cannot write the monitor's file");
  if (!installLibrary(built, ZK_MONITOR_LIBRARY, error)) return false;
  // The empty name makes the monitor's path the default value of its key, next to the value naming
  // the library.
  if (!setString(kMonitorKey, u"", monitor) || !setString(kMonitorKey, u"RvlApi", ZK_MONITOR_LIBRARY) ||
      !setString(kMonitorControl, u"Log", kMonitorLog)) {
    return fail(error, "cannot write the monitor's registry values");
  }
  zk_test_monitor_clear_log();
  return true;
}

void zk_test_monitor_switch(const std::u16string& name, const std::u16string& value)
{
  setString(kMonitorControl, name, value);
}

std::vector<std::string> zk_test_monitor_calls() { return lines(readFile(kMonitorLog)); }

std::vector<BYTE> zk_test_monitor_record()
{
  const std::string bytes = readFile(std::u16string(kMonitorLog) + u".rec");
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Replays the log from the top. "RvlSetRvlData 1", "RvlExecRavlet 1", "RvlUnInitializeRavlet 1",
// "RvlSetRvlData 1" give two jobs with handle 1: the first ran and ended, the second did neither.
std::vector<ZkMonitorJob> zk_test_monitor_jobs()
{
  std::vector<ZkMonitorJob> jobs;
  for (const std::string& line : zk_test_monitor_calls()) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string entry = line.substr(0, space);
    std::string handle = line.substr(space + 1);
    // Cuts off whatever follows the handle. Without a second space, find returns npos and the
    // whole rest is kept.
    handle = handle.substr(0, handle.find(' '));
    if (entry == "RvlSetRvlDataEx" || entry == "RvlSetRvlData") {
      // A record starts a new job even while an older one with this handle is open, and later
      // calls then go to the newer job.
      jobs.push_back({handle});
      continue;
    }
    // Searching from the newest job and stopping at the first open match changes at most one job
    // per line. Calls with no open job are ignored.
    for (auto job = jobs.rbegin(); job != jobs.rend(); ++job) {
      if (job->handle != handle || job->ended) continue;
      if (entry == "RvlExecRavlet") job->ran = true;
      if (entry == "RvlUnInitializeRavlet") job->ended = true;
      break;
    }
  }
  return jobs;
}

void zk_test_monitor_clear_log()
{
  writeFile(kMonitorLog, "");
  // The record lies in a file of its own beside the log and is emptied too, so one from an earlier
  // job is not read as new.
  writeFile(std::u16string(kMonitorLog) + u".rec", "");
}

bool zk_test_install_marking(const std::string& built, const std::vector<std::string>& models, std::string* error)
{
  if (!installLibrary(built, ZK_MARKING_LIBRARY, error)) return false;
  std::u16string list;
  // Each model is quoted and joined by commas: A and B give "A","B".
  for (const std::string& model : models) list += (list.empty() ? u"\"" : u",\"") + u16(model) + u"\"";
  const std::u16string printers = std::u16string(kMarkingKey) + u"\\PRINTERS";
  // With no models, TYPE_1 is not written, so a value set by an earlier install stays as it was.
  if (!setString(kMarkingKey, u"DRVIFInstallPath", ZK_MARKING_LIBRARY) ||
      !setString(kMarkingControl, u"Log", kMarkingLog) ||
      (!models.empty() && !setString(printers.c_str(), u"TYPE_1", list))) {
    return fail(error, "cannot write the marking tool's registry values");
  }
  zk_test_marking_clear_log();
  return true;
}

void zk_test_marking_switch(const std::u16string& name, const std::u16string& value)
{
  setString(kMarkingControl, name, value);
}

// The number is stored as REG_DWORD from the parameter's own four bytes, while the overload above
// stores text.
void zk_test_marking_switch(const std::u16string& name, DWORD value)
{
  setValue(kMarkingControl, name, REG_DWORD, &value, sizeof(value));
}

std::vector<std::string> zk_test_marking_calls() { return lines(readFile(kMarkingLog)); }

void zk_test_marking_clear_log() { writeFile(kMarkingLog, ""); }
