// The stand-ins of the document monitor's API library and of the marking
// tool's library (core/bindings/standin/), installed into the current system
// root as their products' setups would: the library under its product's
// folder and the registry values that name it. Each stand-in logs its calls
// and takes switches from the "StandIn" sub key of its product's key.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// Where the stand-ins are installed (Windows paths).
inline constexpr char16_t ZK_MONITOR_DIR[] = u"C:\\Program Files\\Talvoro\\Lumenvale\\Client";
inline constexpr char16_t ZK_MONITOR_LIBRARY[] = u"C:\\Program Files\\Talvoro\\Lumenvale\\Client\\RvlApi.dll";
inline constexpr char16_t ZK_MARKING_DIR[] = u"C:\\Program Files\\Quenby Talvoro\\Orlisk Basic";
inline constexpr char16_t ZK_MARKING_LIBRARY[] = u"C:\\Program Files\\Quenby Talvoro\\Orlisk Basic\\QZORBIF.dll";

// Installs the built library `built` (zkrvlapi, zkrvlold, zkrvlnoexec) as
// the monitor's API library: the monitor's own file, the library, the
// registry values and an empty log. False with a reason in *error.
bool zk_test_install_monitor(const std::string& built = "zkrvlapi", std::string* error = nullptr);
// A switch of the monitor's stand-in (REG_SZ or REG_DWORD under StandIn).
void zk_test_monitor_switch(const std::u16string& name, const std::u16string& value);
// The calls logged so far, one line each, and the last job record it got.
std::vector<std::string> zk_test_monitor_calls();
std::vector<BYTE> zk_test_monitor_record();
void zk_test_monitor_clear_log();
// The monitor jobs of the log, in the order they were made (given a job
// record), each with whether it was run and whether it was ended. A handle's
// number comes back after the library was unloaded, so a call belongs to the
// latest job of its handle that has not been ended.
struct ZkMonitorJob {
  std::string handle;
  bool ran = false;
  bool ended = false;
};
std::vector<ZkMonitorJob> zk_test_monitor_jobs();

// Installs the built library (zkorbtool or zkorbno<entry>) as the marking
// tool's, with "PRINTERS" value "TYPE_1" listing each model of models.
bool zk_test_install_marking(const std::string& built = "zkorbtool", const std::vector<std::string>& models = {},
                             std::string* error = nullptr);
void zk_test_marking_switch(const std::u16string& name, const std::u16string& value);
void zk_test_marking_switch(const std::u16string& name, DWORD value);
std::vector<std::string> zk_test_marking_calls();
void zk_test_marking_clear_log();
