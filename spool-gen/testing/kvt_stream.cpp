#include "spool-gen/testing/kvt_stream.h"

#include <bit>
#include <cstdlib>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"

SplPayload& SplPayload::u8(std::uint32_t v)
{
  bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}
SplPayload& SplPayload::u16(std::uint32_t v)
{
  u8(v);
  return u8(v >> 8);
}
SplPayload& SplPayload::u32(std::uint32_t v)
{
  u16(v);
  return u16(v >> 16);
}
SplPayload& SplPayload::f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
SplPayload& SplPayload::raw(std::span<const std::uint8_t> data)
{
  bytes.insert(bytes.end(), data.begin(), data.end());
  return *this;
}
SplPayload& SplPayload::zeros(std::size_t n)
{
  bytes.insert(bytes.end(), n, 0);
  return *this;
}

SplStream& SplStream::rec(std::uint16_t code, const SplPayload& payload) { return rec(code, payload.bytes); }

SplStream& SplStream::rec(std::uint16_t code, std::span<const std::uint8_t> payload)
{
  header(code, static_cast<std::uint32_t>(payload.size()));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return *this;
}

SplStream& SplStream::header(std::uint16_t code, std::uint32_t length)
{
  std::uint8_t h[KVT_HEADER_SIZE];
  kvt_header_put(h, code, length);
  bytes.insert(bytes.end(), h, h + KVT_HEADER_SIZE);
  return *this;
}

SplStream& SplStream::append(const SplStream& other)
{
  bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
  return *this;
}

SplStream spl_test_job_start(const std::vector<std::uint8_t>& devmode, std::vector<std::uint8_t> printerData,
                        std::uint32_t pdlVersion, bool withHeader)
{
  printerData.resize(KVT_PRINTERDATA_SIZE);
  ddm_SetValue(0x200D, nullptr, printerData.data(), DDM_TYPE_DWORD, 4, &pdlVersion);
  SplPayload jobInfo;
  jobInfo.u32(pdlVersion).zeros(KVT_JOBINFO_SIZE - 4);
  SplPayload layout;
  layout.zeros(KVT_LAYOUTINFO_SIZE);
  // A4 portrait in 0.1 mm.
  layout.bytes[38] = 2100 & 0xFF;
  layout.bytes[39] = 2100 >> 8;
  layout.bytes[40] = 2970 & 0xFF;
  layout.bytes[41] = 2970 >> 8;
  SplPayload pageCtrl;
  pageCtrl.zeros(KVT_PAGECTRL_SIZE);
  pageCtrl.bytes[132] = 2;  // a page with colour
  SplPayload docName;
  for (char16_t c : std::u16string(u"Test job")) docName.u16(c);
  docName.u16(0);
  SplStream s;
  s.rec(KVT_FF_F6).rec(KVT_FF_F4, docName);
  s.rec(KVT_FF_FC, devmode).rec(KVT_FF_FB, docName);
  s.rec(KVT_FF_D6, jobInfo).rec(KVT_FF_DC).rec(KVT_FF_DB, printerData).rec(KVT_FF_D6, jobInfo).rec(KVT_FF_D5, layout).rec(KVT_FF_D4, pageCtrl);
  s.rec(KVT_FF_FC, devmode).rec(KVT_FF_FB, docName);
  if (!withHeader) return s;
  s.rec(KVT_EA, SplPayload().u8(0x90));
  for (int kind : {1, 6, 7}) s.rec(KVT_EP, SplPayload().u8(kind).u8(0).u32(0));
  s.rec(KVT_FA, SplPayload().u8(1).u16(600));
  return s;
}

SplStream spl_test_page(const SplStream& body)
{
  SplStream s;
  s.rec(KVT_FF_ED, SplPayload().u8(1).u8(7).u8(9).f32(209.96f).f32(296.94f).u32(1));
  SplPayload matrix;
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) matrix.f32(v);
  matrix.u32(0);
  s.rec(KVT_FF_EC, matrix);
  s.append(body);
  s.rec(KVT_FF_EB).rec(KVT_FF_EA);
  return s;
}

SplStream spl_test_job_end()
{
  SplStream s;
  s.rec(KVT_EB).rec(KVT_FF_F3).rec(KVT_FF_F5);
  return s;
}

bool spl_test_install(const std::u16string& printer, std::string* error)
{
  const char* dir = std::getenv("ZK_BUILD_DIR");
  if (!dir) {
    *error = "ZK_BUILD_DIR is not set";
    return false;
  }
  if (!spl_test_install_model(printer, std::string(dir) + "/testdata/models/sample", error)) return false;
  return zk_test_link_library("qrvtwjhm", error);
}

bool spl_test_install_model(const std::u16string& printer, const std::string& modelDir, std::string* error)
{
  ZkTestPrinter p;
  p.name = printer;
  p.data_file = modelDir + "/QRVTWJ00.DDD";
  p.extra_files = {modelDir + "/QRVTWJ00.DDC"};
  return zk_test_install_printer(p, error);
}

std::vector<std::uint8_t> spl_test_devmode(const std::u16string& printer)
{
  std::vector<std::uint8_t> dm(KVTDM_FULL_SIZE, 0);
  std::u16string name = printer;
  HANDLE h = nullptr;
  if (OpenPrinterW(name.data(), &h, nullptr)) {
    if (Finfo* finfo = cddd_Open(h)) {
      cdm_SetDefaultDevmode(finfo, dm.data(), KVTDM_FULL_SIZE, nullptr, name.c_str(), DmBuild::Older);
      cddd_Close(finfo);
    }
    ClosePrinter(h);
  }
  return dm;
}

std::vector<std::uint8_t> spl_test_printerdata(const std::u16string& printer)
{
  std::vector<std::uint8_t> block(KVT_PRINTERDATA_SIZE, 0);
  std::u16string name = printer;
  HANDLE h = nullptr;
  if (OpenPrinterW(name.data(), &h, nullptr)) {
    if (Finfo* finfo = cddd_Open(h)) {
      pd_GetPrinterData(h, block.data(), finfo);
      cddd_Close(finfo);
    }
    ClosePrinter(h);
  }
  return block;
}

bool spl_test_run(const std::u16string& printer, std::span<const std::uint8_t> stream,
                  const ZkSplChunking& chunking, SplTestRun* run, std::string* error, bool abort)
{
  ZkSplGenerator gen;
  if (!zk_splhost_load(u"qrvtwjhm.dll", &gen, error)) return false;
  ZkSplRun r;
  r.printer = printer;
  r.document = u"Test job";
  r.bytes = stream;
  r.chunking = chunking;
  r.abort = abort;
  run->result = {};
  const bool ok = zk_splhost_run(gen, r, &run->result, error);
  // Kept loaded: the library's static state lives as long as the process.
  run->job.clear();
  if (ok) zk_spl_job_bytes(printer, run->result.job_id, &run->job);
  return ok;
}
