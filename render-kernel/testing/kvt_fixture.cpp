// Test support of the kernel-mode renderer.
#include "render-kernel/testing/kvt_fixture.h"

#include "core/ddd/ddd_types.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-kernel/kvt_emit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Sets up a sample printer for kernel-mode renderer tests and reads back what was printed on it.
// The free functions forward to the shared jobTest helpers and fix only the driver's names and the
// older devmode build. On top of them stand three ways to test: KvtRecordSink feeds a bare PDEV's
// emitter into a spooler job, KvtHostTest prints through the engine host and decodes the result,
// and KvtJobTest fills a KvtJob by hand with no engine at all. In each case the printer must be
// installed before its handle is opened.
bool kvtTest_InstallSamplePrinter(ZkTestPrinter* printer, std::string* error) {
  return jobTest_InstallSamplePrinter(printer, u"qrvtwjhk.dll", {"qrvtwjhk"}, error);
}

std::vector<BYTE> kvtTest_ExtendedDevmode(HANDLE printer, std::vector<BYTE>* printerData) {
  return jobTest_ExtendedDevmode(printer, DmBuild::Older, printerData);
}

bool kvtTest_SetSetting(std::vector<BYTE>* devmode, WORD ddmId, DWORD value) {
  return jobTest_SetSetting(devmode, ddmId, value);
}

bool kvtTest_StorePrinterData(const std::u16string& printer, const std::vector<BYTE>& block) {
  return jobTest_StorePrinterData(printer, block);
}

bool kvtTest_SetPrinterSetting(std::vector<BYTE>* printerData, WORD ddmId, DWORD value) {
  return jobTest_SetPrinterSetting(printerData, ddmId, value);
}

std::vector<BYTE> kvtTest_LastJobBytes(const std::u16string& printer) { return jobTest_LastJobBytes(printer); }

KvtRecordSink::KvtRecordSink(const std::u16string& printer) : printer_(printer), pdev_(std::make_unique<PDEV>()) {
  // The whole PDEV is cleared before any field is set; clearing it later would wipe the signatures
  // and the handles.
  std::memset(pdev_.get(), 0, sizeof(PDEV));
  OpenPrinterW(printer_.data(), &handle_, nullptr);
  std::u16string doc = u"records", type = u"RAW";
  DOC_INFO_1W di{doc.data(), nullptr, type.data()};
  job_ = StartDocPrinterW(handle_, 1, reinterpret_cast<LPBYTE>(&di));
  PDEV* p = pdev_.get();
  p->signature = p->signatureEnd = KVT_PDEV_SIGNATURE;
  // The handle is stored twice, once for the job and once for the emitter's output. Both are
  // borrowed from handle_, so the sink must outlive any use of pdev().
  p->job.hPrinter = handle_;
  p->job.writerContext = p;
  psinitbuf(p);
  p->out.hPrinter = handle_;
}

KvtRecordSink::~KvtRecordSink() {
  if (handle_ != nullptr) ClosePrinter(handle_);
}

std::vector<BYTE> KvtRecordSink::finish() {
  // The flush has to come before EndDocPrinter, or records still waiting in the emitter's buffer
  // would be missing from the job.
  psflush(pdev_.get());
  EndDocPrinter(handle_);
  std::vector<BYTE> bytes;
  zk_spl_job_bytes(printer_, job_, &bytes);
  return bytes;
}

KvtDumpResult KvtHostTest::LastJob() { return kvtDump_parse(kvtTest_LastJobBytes(printer_.name)); }

std::string KvtHostTest::DrawingRecords(const KvtDumpResult& job, bool brief) {
  KvtDumpResult part;
  bool in = false;
  for (const KvtDumpRecord& r : job.records) {
    // The order of the tests decides what is kept. "FF EC" switches collecting on only after the
    // push above it, so that record itself stays out. For FF EC, AI, X, EP, FF EB the listing
    // holds X alone: AI is filtered, EP is popped afterwards and FF EB ends the loop. A job
    // without "FF EC" gives an empty part.
    if (r.codeText == "FF EB") break;
    // The page starts with its matrix and, in some versions, the draw modes.
    if (in && r.codeText != "FF" && r.codeText != "AI") part.records.push_back(r);
    if (r.codeText == "FF EC" && !in) in = true;
  }
  // The logical page end follows the drawing records.
  if (!part.records.empty() && part.records.back().codeText == "EP") part.records.pop_back();
  return kvtDump_listing(part, brief);
}

void KvtJobTest::SetUp() {
  // Without ZK_BUILD_DIR the model files are looked up below the current directory.
  const char* build = std::getenv("ZK_BUILD_DIR");
  const std::string models = std::string(build ? build : ".") + "/testdata/models/sample/";
  printer_.data_file = models + "QRVTWJ00.DDD";
  printer_.extra_files = {models + "QRVTWJ00.DDC"};
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(printer_, &error)) << error;
  ASSERT_TRUE(OpenPrinterW(printer_.name.data(), &handle_, nullptr));
  std::vector<BYTE> dm = kvtTest_ExtendedDevmode(handle_, &printerData_);
  // The size is checked before the copy, since the memcpy reads KVTDM_FULL_SIZE bytes from the
  // vector. The tail is left behind, which is why dmDriverExtra is then set back to the driver's
  // own size.
  ASSERT_EQ(dm.size(), KVTDM_EXT_SIZE);
  std::memcpy(&job_.devmode, dm.data(), KVTDM_FULL_SIZE);
  job_.devmode.kvt.dm.dmDriverExtra = KVTDM_DRIVER_EXTRA;
  // Points into the vector, so printerData_ must not be resized while job_ is in use.
  job_.printerData = printerData_.data();
  job_.hPrinter = handle_;
  job_.ddd = cddd_Open(handle_);
  ASSERT_NE(job_.ddd, nullptr);
  job_.dddMain = job_.ddd->main;
  job_.dddCompanion = job_.ddd->companion;
  // Set looks at both the devmode and the printer data, so these calls can only follow the steps
  // above.
  ASSERT_TRUE(Set(0x000D, 257));
  ASSERT_TRUE(Set(0x0109, 258));
}

void KvtJobTest::TearDown() {
  kvtForm_FreePaper(&job_.curForm);
  kvtForm_FreePaper(&job_.outForm);
  // GoogleTest runs TearDown even when an assertion ended SetUp early, so the description and the
  // handle may still be null here. The description is closed before the printer handle it was
  // opened with.
  if (job_.ddd != nullptr) cddd_Close(job_.ddd);
  if (handle_ != nullptr) ClosePrinter(handle_);
}

bool KvtJobTest::Set(WORD ddmId, DWORD value) {
  WORD type = 0, exposed = 0, kind = 0;
  DWORD offset = 0, capacity = 0, typeSize = 0;
  BYTE* location = nullptr;
  // The type found here decides the size asked for next, so callers can pass a DWORD without
  // knowing how wide the setting is. An id that is not known gives false and changes nothing.
  if (dma_GetInfo(ddmId, &type, &exposed, &typeSize, &capacity, &job_.devmode, job_.printerData, &location, &offset,
                  &kind) != DDM_OK) {
    return false;
  }
  DWORD size = 0;
  if (!dma_GetDataSize(ddmId, type, &size)) return false;
  return ddm_SetValue(ddmId, &job_.devmode, job_.printerData, type, size, &value) == DDM_OK;
}
