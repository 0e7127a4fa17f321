// Several processes save and load the stores of one printer at once: the
// printer data, the non-devmode data with its companions and the per-user
// record. Every value read must be whole (one write's bytes, never two mixed)
// and no write may be lost: the last write of each process or part stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/testing/spawn_self.h"
#include "platform/testing/temp_sysroot.h"

namespace {

constexpr int kWorkers = 4;
constexpr int kRounds = 40;
// A range of the printer-data block that holds no per-user setting.
constexpr std::size_t kMarkFrom = 1700, kMarkTo = 2900;

BYTE valueOf(int worker, int round) { return static_cast<BYTE>(worker * 64 + round + 1); }
bool lastOfSomeWorker(BYTE v) { return (v & 63) == kRounds; }

bool uniform(const BYTE* p, std::size_t n, BYTE* v) {
  for (std::size_t i = 1; i < n; ++i)
    if (p[i] != p[0]) return false;
  *v = p[0];
  return true;
}

// The stored printer data holds one write's mark; 0 when it is missing or mixed.
BYTE storedPrinterDataMark(HANDLE printer) {
  std::vector<BYTE> block;
  BYTE v = 0;
  if (!pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &block) || block.size() != DDM_PRINTERDATA_SIZE ||
      !uniform(block.data() + kMarkFrom, kMarkTo - kMarkFrom, &v))
    return 0;
  return v;
}

// The non-devmode data, fax list and marking block come from one save; their mark or 0.
BYTE loadedNonDevMark(HANDLE printer, Finfo* finfo) {
  std::vector<BYTE> block(DDM_NONDEVDAT_SIZE);
  BYTE* fax = nullptr;
  BYTE* marking = nullptr;
  DWORD markingSize = 0;
  if (!nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, &fax, block.data(), &marking, &markingSize)) return 0;
  BYTE v = 0, f = 0, m = 0;
  bool ok = uniform(block.data() + 2, DDM_NONDEVDAT_SIZE - 2, &v);
  WORD count = v % 3;
  if (ok && count > 0) {
    ok = fax != nullptr && GlobalSize(fax) == FaxListBytes(count) &&
         uniform(fax + FAX_HEADER_BYTES, count * FAX_ENTRY_BYTES, &f) && f == v;
  } else if (ok) {
    ok = fax == nullptr;
  }
  ok = ok && marking != nullptr && markingSize == static_cast<DWORD>(v % 50 + 1) && uniform(marking, markingSize, &m) &&
       m == v;
  if (fax != nullptr) GlobalFree(fax);
  if (marking != nullptr) GlobalFree(marking);
  return ok ? v : 0;
}

constexpr DWORD kPartOffset[3] = {CURUSER_OFF_PRN, CURUSER_OFF_DOC, CURUSER_OFF_POPUP};
constexpr DWORD kPartBytes[3] = {CURUSER_PRN_BYTES, CURUSER_DOC_BYTES, CURUSER_POPUP_BYTES};

// One process's share of the work; false at the first inconsistency.
bool work(int worker) {
  HANDLE printer = storesOpen(u"ZEKOR Test Printer", PRINTER_ALL_ACCESS, false);
  if (printer == nullptr) return false;
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return false;
  std::vector<BYTE> devmode(DDM_DEVMODE_FULL_SIZE), defaults(DDM_PRINTERDATA_SIZE);
  if (cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), defaults.data(), u"DummyName") != 1) return false;
  BYTE record[CURUSER_RECORD_BYTES];
  if (!SetDefaultCurrentUserSettingInfo(printer, finfo, record)) return false;
  bool ok = true;
  for (int round = 0; round < kRounds && ok; ++round) {
    BYTE v = valueOf(worker, round);
    std::vector<BYTE> block = defaults;
    std::memset(block.data() + kMarkFrom, v, kMarkTo - kMarkFrom);
    ok = pd_SetPrinterData(printer, block.data(), finfo, TRUE);
    // Reads while the others write: each must find one write whole.
    for (int read = 0; read < 4 && ok; ++read) ok = storedPrinterDataMark(printer) != 0;

    std::vector<BYTE> nonDev(DDM_NONDEVDAT_SIZE, v), fax(FaxListBytes(v % 3), v), marking(v % 50 + 1, v);
    if (!fax.empty()) {
      std::memset(fax.data(), 0, FAX_HEADER_BYTES);
      std::memcpy(fax.data(), u"TFAX001", 16);
      fax[16] = static_cast<BYTE>(v % 3);
    }
    ok = ok && nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, v % 3 ? fax.data() : nullptr,
                                    v % 3 ? static_cast<DWORD>(fax.size()) : 0, nonDev.data(), marking.data(),
                                    static_cast<DWORD>(marking.size()));
    for (int read = 0; read < 4 && ok; ++read) ok = loadedNonDevMark(printer, finfo) != 0;

    // Workers 0-2 own one part of the user's record each; the last one reads.
    if (worker < 3) {
      std::memset(record + kPartOffset[worker], v, kPartBytes[worker]);
      ok = ok && SaveCurrentUserSettingInfo(printer, finfo, record, 1u << worker);
    } else {
      BYTE loaded[CURUSER_RECORD_BYTES];
      ok = ok && LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE);
      BYTE part = 0;
      for (int p = 0; p < 3 && ok; ++p) ok = uniform(loaded + kPartOffset[p], kPartBytes[p], &part);
    }
    std::vector<BYTE> merged(DDM_PRINTERDATA_SIZE);
    ok = ok && pd_GetPrinterData(printer, merged.data(), finfo);
  }
  cddd_Close(finfo);
  ClosePrinter(printer);
  return ok;
}

int run_worker() {
  const char* tag = std::getenv("ZK_STORES_WORKER");
  if (!tag) return 0;
  _exit(work(std::atoi(tag)) ? 0 : 1);
}
const int g_child = run_worker();

}  // namespace

TEST(StoresAcrossProcesses, NothingIsLostOrMixed) {
  TempSysroot root;
  storesInstallSample();
  std::vector<pid_t> pids;
  for (int w = 0; w < kWorkers - 1; ++w) {
    pid_t pid = zk_test_spawn_self("ZK_STORES_WORKER=" + std::to_string(w));
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  EXPECT_TRUE(work(kWorkers - 1));
  for (pid_t pid : pids) EXPECT_EQ(zk_test_wait(pid), 0);

  HANDLE printer = storesOpen();
  Finfo* finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  // The last committed save of each store is the last one of some process.
  EXPECT_TRUE(lastOfSomeWorker(storedPrinterDataMark(printer)));
  EXPECT_TRUE(lastOfSomeWorker(loadedNonDevMark(printer, finfo)));
  // Each part of the record holds its owner's last value: no merge was lost.
  BYTE loaded[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE));
  for (int p = 0; p < 3; ++p) {
    BYTE v = 0;
    ASSERT_TRUE(uniform(loaded + kPartOffset[p], kPartBytes[p], &v));
    EXPECT_EQ(v, valueOf(p, kRounds - 1)) << p;
  }
  // The processes agreed on one printer ID: there is one per-user key.
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\ZK\\QRVTWJ\\Common", 0, KEY_READ, &parent), ERROR_SUCCESS);
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(parent);
  EXPECT_EQ(subKeys, 1u);
  cddd_Close(finfo);
  ClosePrinter(printer);
}
