// The spooler host feeding the test generator (platform/spoolhost/testlib).
#include "platform/spoolhost/spoolhost.h"

#include "platform/base/byteorder.h"
#include "platform/system/module.h"
#include "platform/system/sync.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const std::u16string kPrinter = u"Spooler Test Printer";

// Appends one record as the test generator parses it: two code bytes, a four-byte little-endian
// length, then the payload. "TT" with "kept\n" takes 2 + 4 + 5 = 11 bytes.
void add_record(std::vector<BYTE>* out, const char code[2], const std::string& payload) {
  out->push_back(static_cast<BYTE>(code[0]));
  out->push_back(static_cast<BYTE>(code[1]));
  std::uint8_t length[4];
  le_put32(length, static_cast<std::uint32_t>(payload.size()));
  out->insert(out->end(), length, length + 4);
  out->insert(out->end(), payload.begin(), payload.end());
}

class SpoolHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.write_file(u"C:\\model\\TEST.DDD", "not read"));
    ZkTestPrinter p;
    p.name = kPrinter;
    p.data_file = root_.host(u"C:\\model\\TEST.DDD");
    p.libraries = {"zktestspl"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    ASSERT_TRUE(zk_splhost_load(u"zktestspl.dll", &gen_, &error)) << error;
  }
  // ZkSplGenerator has no destructor that frees its library, so this must. It does nothing after a
  // test that has already unloaded gen_, because unloading clears the module.
  void TearDown() override { zk_splhost_unload(&gen_); }

  // One run; the bytes of each job it opened.
  std::vector<std::string> run(std::span<const BYTE> bytes, const ZkSplChunking& chunking, ZkSplResult* result) {
    ZkSplRun r;
    r.printer = kPrinter;
    r.document = u"Fed document";
    r.bytes = bytes;
    r.chunking = chunking;
    std::string error;
    // Holds for refused records as well, since zk_splhost_run reports those in result and still
    // returns true.
    EXPECT_TRUE(zk_splhost_run(gen_, r, result, &error)) << error;
    std::vector<std::string> out;
    for (const ZkSplJob& job : result->jobs) {
      std::vector<BYTE> b;
      zk_spl_job_bytes(kPrinter, job.id, &b);
      out.emplace_back(b.begin(), b.end());
    }
    return out;
  }

  TempSysroot root_;
  ZkSplGenerator gen_;
};
}  // namespace

TEST_F(SpoolHost, SameBytesInEveryChunkingAndTheSecondJobApart) {
  std::vector<BYTE> stream;
  add_record(&stream, "TT", "first line\n");
  add_record(&stream, "J2", "Fax to 2");
  // An empty payload makes a record of its header alone, which must add nothing to the output and
  // not upset the record after it.
  add_record(&stream, "TT", "");
  add_record(&stream, "TT", "second line\n");

  // 4096 exceeds the 55-byte stream and so gives a single piece, as the default does; the cut at 3
  // splits the first header inside its length field.
  std::vector<ZkSplChunking> chunkings = {{}, {1, {}}, {5, {}}, {7, {}}, {4096, {}}, {0, {3}}};
  // Cuts at 1 to 54 put a buffer boundary at every inner position, so each header and payload is
  // split at each of its bytes once.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) chunkings.push_back({0, {cut}});
  for (const ZkSplChunking& chunking : chunkings) {
    SCOPED_TRACE(chunking.cuts.empty() ? "fixed " + std::to_string(chunking.fixed)
                                       : "cut at " + std::to_string(chunking.cuts[0]));
    ZkSplResult result;
    std::vector<std::string> jobs = run(stream, chunking, &result);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.written, stream.size());
    for (BOOL ok : result.writes) EXPECT_TRUE(ok);
    // The "J2" record opens the second job. The output job comes first and must hold only the two
    // "TT" texts, with nothing of the fax payload between them.
    ASSERT_EQ(result.jobs.size(), 2u);
    EXPECT_EQ(result.jobs[0].id, result.job_id);
    EXPECT_EQ(result.jobs[0].document, u"Fed document");
    EXPECT_EQ(result.jobs[0].datatype, u"RAW");
    EXPECT_EQ(result.jobs[0].state, ZkJobState::printed);
    EXPECT_EQ(jobs[0], "first line\nsecond line\n");
    EXPECT_EQ(result.jobs[1].document, u"Fax to 2");
    EXPECT_EQ(result.jobs[1].datatype, u"RAW");
    EXPECT_EQ(jobs[1], "Fax to 2");
  }
}

TEST_F(SpoolHost, HooksRunOnTheirOwnThreadAndEntryPointIsCalled) {
  auto attached = reinterpret_cast<int (*)()>(GetProcAddress(gen_.module, "zk_test_generator_attached"));
  auto thread = reinterpret_cast<DWORD (*)()>(GetProcAddress(gen_.module, "zk_test_generator_start_thread"));
  ASSERT_TRUE(attached && thread);
  // The one attach is the call zk_splhost_load made in SetUp.
  EXPECT_EQ(attached(), 1);
  std::vector<BYTE> stream;
  add_record(&stream, "TT", "x");
  ZkSplResult result;
  run(stream, {}, &result);
  // The generator's variable starts at 0, so a non-zero value shows that DrvSplStartDoc ran; the
  // next check shows it was not on the test's thread.
  EXPECT_NE(thread(), 0u);
  EXPECT_NE(thread(), GetCurrentThreadId());
  HMODULE keep = LoadLibraryW(u"zktestspl.dll");  // the count outlives the host's unload
  zk_splhost_unload(&gen_);
  // The detach sent by the unload brings the count from 1 to 0. Calling through the pointer is
  // still valid because keep holds the library loaded.
  EXPECT_EQ(attached(), 0);
  FreeLibrary(keep);
}

TEST_F(SpoolHost, ARefusedRecordFailsThatWriteAndStopsTheFeeding) {
  std::vector<BYTE> stream;
  add_record(&stream, "TT", "kept\n");
  add_record(&stream, "ZZ", "unknown");
  add_record(&stream, "TT", "never\n");
  ZkSplResult result;
  std::size_t first = 11;  // the first record whole
  // The cuts 11, 14 and 21 make pieces of 11, 3, 7 and 15 bytes. The second header spans bytes 11
  // to 16, so the third piece completes it, is refused, and the fourth is never sent.
  std::vector<std::string> jobs = run(stream, {0, {first, first + 3, first + 10}}, &result);
  ASSERT_EQ(result.writes.size(), 3u);
  EXPECT_TRUE(result.writes[0]);
  EXPECT_TRUE(result.writes[1]);   // half a header: the parser waits for the rest
  EXPECT_FALSE(result.writes[2]);  // the header is whole and its code unknown
  // The refused piece counts for nothing: 11 + 3 = 14 bytes were taken.
  EXPECT_EQ(result.written, first + 3);
  ASSERT_EQ(result.jobs.size(), 1u);
  // A refused write makes the run call AbortPrinter instead of EndDocPrinter.
  EXPECT_EQ(result.jobs[0].state, ZkJobState::aborted);
}

TEST_F(SpoolHost, MissingHooksAndLibrariesAreReported) {
  ZkSplGenerator other;
  std::string error;
  EXPECT_FALSE(zk_splhost_load(u"nosuchgenerator.dll", &other, &error));
  // Only part of the message is compared, because it goes on with the last error number.
  EXPECT_NE(error.find("cannot load nosuchgenerator.dll"), std::string::npos);
  ASSERT_TRUE(zk_test_link_library("zkplattest", &error)) << error;
  // This library does load, so the failure comes from binding the hooks, and the module must be
  // released and cleared again.
  EXPECT_FALSE(zk_splhost_load(u"zkplattest.dll", &other, &error));
  EXPECT_EQ(error, "zkplattest.dll lacks a spooler hook");
  EXPECT_EQ(other.module, nullptr);
}
