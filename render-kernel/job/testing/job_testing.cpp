// Test support shared by both renderers.
#include "render-kernel/job/testing/job_testing.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"

// Looks for the model's files below ZK_BUILD_DIR, or below the current directory when that
// variable is unset, so a test started by hand must run from the build directory or set it.
bool jobTest_InstallSamplePrinter(ZkTestPrinter* printer, const std::u16string& driverLibrary,
                                  const std::vector<std::string>& libraries, std::string* error,
                                  const std::string& model) {
  const char* build = std::getenv("ZK_BUILD_DIR");
  const std::string models = std::string(build ? build : ".") + "/testdata/models/" + model + "/";
  printer->data_file = models + "QRVTWJ00.DDD";
  printer->extra_files = {models + "QRVTWJ00.DDC", models + "qrvtwjhr.qrs", models + "qrvtwjir.qrs"};
  printer->driver_library = driverLibrary;
  printer->libraries = libraries;
  return zk_test_install_printer(*printer, error);
}

std::vector<BYTE> jobTest_ExtendedDevmode(HANDLE printer, DmBuild build, std::vector<BYTE>* printerData) {
  std::vector<BYTE> dm(KVTDM_EXT_SIZE, 0);
  std::vector<BYTE> pd(KVTDM_PRINTERDATA_SIZE, 0);
  Finfo* finfo = cddd_Open(printer);
  // Without the printer's model data the result is an empty vector and *printerData stays
  // untouched; SetUp notices this by the size it asserts.
  if (finfo == nullptr) return {};
  // Only the full size is handed over although the buffer has the extended one, so the tail keeps
  // its zeros until the writes below declare it.
  cdm_SetDefaultDevmode(finfo, dm.data(), KVTDM_FULL_SIZE, pd.data(), u"ZEKOR Test Printer", build);
  cddd_Close(finfo);
  le_put16(dm.data() + 70, KVTDM_DRIVER_EXTRA_EXT);  // dmDriverExtra of the extended form
  le_put16(dm.data() + KVTDM_TAIL_OFFSET, KVTDM_TAIL_SIZE_WORD);
  if (printerData) *printerData = pd;
  return dm;
}

bool jobTest_SetSetting(std::vector<BYTE>* devmode, WORD ddmId, DWORD value) {
  WORD type = 0;
  DWORD size = 0, offset = 0, capacity = 0, typeSize = 0;
  WORD exposed = 0, kind = 0;
  BYTE* location = nullptr;
  // This call serves to learn the setting's type, from which the size follows; ddm_SetValue then
  // needs both. The location and offset it also yields are not used.
  if (dma_GetInfo(ddmId, &type, &exposed, &typeSize, &capacity, devmode->data(), nullptr, &location, &offset, &kind) !=
      DDM_OK) {
    return false;
  }
  if (!dma_GetDataSize(ddmId, type, &size)) return false;
  return ddm_SetValue(ddmId, devmode->data(), nullptr, type, size, &value) == DDM_OK;
}

bool jobTest_StorePrinterData(const std::u16string& printer, const std::vector<BYTE>& block) {
  std::u16string name = printer;
  // SetPrinterDataW needs administer access, which a handle opened with null defaults does not ask
  // for.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &defaults)) return false;
  bool ok = true;
  DWORD size = static_cast<DWORD>(block.size());
  std::u16string sizeName = u"PrinterDataSize";
  ok = SetPrinterDataW(h, sizeName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&size), sizeof size) == ERROR_SUCCESS;
  // Pieces are numbered from 1 and hold at most 768 bytes: a block of 2,000 bytes becomes
  // PrinterData1 and PrinterData2 with 768 each and PrinterData3 with 464. An empty block writes
  // the size alone, and the first failure ends the loop but still closes the handle.
  for (DWORD done = 0, piece = 1; ok && done < size; ++piece) {
    DWORD n = std::min<DWORD>(768, size - done);
    std::string digits = std::to_string(piece);
    std::u16string pieceName = u"PrinterData" + std::u16string(digits.begin(), digits.end());
    ok = SetPrinterDataW(h, pieceName.data(), REG_BINARY, const_cast<BYTE*>(block.data()) + done, n) == ERROR_SUCCESS;
    done += n;
  }
  ClosePrinter(h);
  return ok;
}

bool jobTest_SetPrinterSetting(std::vector<BYTE>* printerData, WORD ddmId, DWORD value) {
  WORD type = 0, exposed = 0, kind = 0;
  DWORD offset = 0, capacity = 0, typeSize = 0;
  BYTE* location = nullptr;
  if (dma_GetInfo(ddmId, &type, &exposed, &typeSize, &capacity, nullptr, printerData->data(), &location, &offset,
                  &kind) != DDM_OK) {
    return false;
  }
  DWORD size = 0;
  if (!dma_GetDataSize(ddmId, type, &size)) return false;
  return ddm_SetValue(ddmId, nullptr, printerData->data(), type, size, &value) == DDM_OK;
}

std::vector<BYTE> jobTest_LastJobBytes(const std::u16string& printer) {
  std::vector<ZkSplJob> jobs = zk_spl_jobs(printer);
  std::vector<BYTE> bytes;
  if (!jobs.empty()) zk_spl_job_bytes(printer, jobs.back().id, &bytes);
  return bytes;
}

// Each step feeds the next: the driver is loaded from the installed printer's library, and the
// devmode is built through the open handle. The settings come last because they are written into
// that devmode.
void JobHostTest::SetUp() {
  std::string error;
  ASSERT_TRUE(jobTest_InstallSamplePrinter(&printer_, driverLibrary_, libraries_, &error, model_)) << error;
  ASSERT_TRUE(zk_eng_load_driver(driverLibrary_, ZK_ENGINE_VERSION, &driver_, &error)) << error;
  ASSERT_TRUE(OpenPrinterW(printer_.name.data(), &handle_, nullptr));
  devmode_ = jobTest_ExtendedDevmode(handle_, build_);
  ASSERT_EQ(devmode_.size(), KVTDM_EXT_SIZE);
  // Tray 1 of the model (its trays are its own source codes), colour fixed.
  ASSERT_TRUE(Set(0x000D, 257));
  ASSERT_TRUE(Set(0x0109, 258));
  ASSERT_TRUE(Set(0x010E, 2));
}

// Runs even when an assertion in SetUp failed, so the handle may still be null here.
void JobHostTest::TearDown() {
  if (handle_ != nullptr) ClosePrinter(handle_);
  zk_eng_unload_driver(&driver_);
}

std::unique_ptr<ZkEngDevice> JobHostTest::CreateDc() {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, printer_.name, devmode_, &error);
  EXPECT_NE(dev, nullptr) << error;
  return dev;
}

// Null means that no device could be made. A failed document or page start is only recorded, and
// the device is still returned.
std::unique_ptr<ZkEngDevice> JobHostTest::StartedPage(const std::u16string& document) {
  auto dev = CreateDc();
  if (dev == nullptr) return nullptr;
  std::string error;
  EXPECT_TRUE(zk_eng_start_doc(dev.get(), document, nullptr, &error)) << error;
  EXPECT_TRUE(zk_eng_start_page(dev.get()));
  return dev;
}

// Takes the device over, so the caller's pointer is empty afterwards. The page must go out before
// the document ends, and the device is deleted last.
void JobHostTest::Finish(std::unique_ptr<ZkEngDevice> dev) {
  EXPECT_TRUE(zk_eng_send_page(dev.get()));
  EXPECT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
}

BOOL JobHostTest::FillRect(ZkEngDevice* dev, const RECTL& r, ULONG rgb, ZkClip* clip) {
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), r);
  auto brush = zk_eng_solid_brush(dev, rgb);
  // 0x0D0D is R2_COPYPEN (13) for both foreground and background, so the brush simply replaces
  // what lies below.
  return zk_eng_fill_path(dev, path.get(), clip, brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE);
}
