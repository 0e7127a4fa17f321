// A job written through the command writer, its cache, the encoder and the
// job-data stream into a printer of the stand-in spooler, read back whole and
// decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "render-user/zekor_cmd.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

// The printer opens first, then the stream on it, then the context on the stream, and teardown
// runs the other way round. The job is read back only after that, when its document has been
// ended.
TEST(ZekorJob, WrittenJobReadsBackThroughTheSpooler)
{
  TempSysroot root;
  ZkTestPrinter fixture;
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(fixture, &error)) << error;
  std::u16string name = fixture.name, doc = u"job test", type = u"RAW";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  // StartDocPrinterW returns the job's id, or 0 on failure. The id is kept because the read-back
  // at the end asks for the job by it.
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(job, 0u);

  JobData* stream = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(stream, printer, doc.c_str(), 0), 0);
  KvtContextSetup setup{stream, 0, 0, 0, 0x01020009};
  KvtContext* ctx = kvt_createContext(&setup);
  ASSERT_NE(ctx, nullptr);
  init_cgs(ctx);

  // The header is passed through as raw bytes before the job is started. Its three newline-ended
  // lines become the first three lines of the listing.
  const std::string header = "\x1B%-12345X@PJL COMMENT DNAME=job test\n%QZKVT-2.0.9%\n%WINNT-6.1,KVTDRV-1010.1%\n";
  ASSERT_EQ(kvt_writeimagedata(ctx, header.data(), static_cast<std::uint32_t>(header.size())), 0);
  ASSERT_EQ(kvt_startjob(ctx, 2, 1, 0), 0);
  ASSERT_EQ(kvt_pageinit(ctx, 1, 0, 'A', 0, 0), 0);
  const std::uint8_t black[3] = {0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    // Repeated attributes are dropped after their first write.
    ASSERT_EQ(kvt_setsolidcolor(ctx, 2, 4, black), 0);
    ASSERT_EQ(kvt_setlinewidth(ctx, 2.0f), 0);
    ASSERT_EQ(kvt_newpath(ctx), 0);
    ASSERT_EQ(kvt_moveto(ctx, POINTL{16 * i, 16 * i}), 0);
    // Coordinates are in sixteenths of a device unit. On the first pass the points are (160,0) and
    // (160,160), so from the start at (0,0) the steps come out as (10,0) and (0,10).
    const POINTL pts[2] = {{16 * i + 160, 16 * i}, {16 * i + 160, 16 * i + 160}};
    ASSERT_EQ(kvt_lineto(ctx, 2, pts), 0);
    ASSERT_EQ(kvt_drawpath(ctx), 0);
  }
  // An image whose data passes the buffer and is written directly.
  std::vector<std::uint8_t> pixels(3 * 100 * 20);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  KvtImageDesc image{};
  image.matrix[0] = image.matrix[3] = 1.0f;
  image.width = 100;
  image.height = 20;
  image.maskKind = 1;
  image.dataKind = 2;
  image.colorType = 4;
  image.bitsPerComponent = 8;
  image.compression = 1;
  // The image command carries this length and the decoder takes that many bytes after it as
  // pixels, so it must match what the next write sends: 3 * 100 * 20 = 6000.
  image.dataLength = static_cast<std::uint32_t>(pixels.size());
  ASSERT_EQ(kvt_drawimageF(ctx, &image), 0);
  ASSERT_EQ(kvt_writeimagedata(ctx, pixels.data(), image.dataLength), 0);
  ASSERT_EQ(kvt_showpage(ctx), 0);
  ASSERT_EQ(kvt_pageend(ctx), 0);
  ASSERT_EQ(kvt_endjob(ctx), 0);
  const std::string trailer = "\x1B%-12345X@PJL EOJ\n";
  ASSERT_EQ(kvt_writeimagedata(ctx, trailer.data(), static_cast<std::uint32_t>(trailer.size())), 0);
  kvt_deleteContext(ctx);
  ASSERT_EQ(jobData_close(stream, 1), 0);
  ASSERT_EQ(jobData_disable(stream), 0);
  ASSERT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);

  std::vector<BYTE> bytes;
  ASSERT_TRUE(zk_spl_job_bytes(fixture.name, job, &bytes));
  std::string listing;
  ZekorDumpError dumpError;
  ASSERT_EQ(zekorDump_job(bytes, {}, &listing, &dumpError), 0) << dumpError.message;
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Three header lines, job and page start, colour and width once, four path lines for each of 200
  // passes, the image, three closing commands and the trailer make 812. The image is therefore at
  // index 3 + 2 + 2 + 800 = 807.
  ASSERT_EQ(lines.size(), 3u + 2u + 2u + 200u * 4u + 1u + 3u + 1u);
  EXPECT_EQ(lines[3], "EA params=0x90");
  EXPECT_EQ(lines[5], "AM space=2 type=4 colour=[0,0,0]");
  EXPECT_EQ(lines[6], "AD width=2");
  EXPECT_EQ(lines[7], "BA");
  EXPECT_EQ(lines[8], "BB x=0 y=0");
  EXPECT_EQ(lines[9], "B0 count=2 deltas=[(10,0),(0,10)]");
  EXPECT_EQ(lines[10], "BD");
  // The second pass starts straight with its path: its colour and width equal the first pass's, so
  // neither is written again.
  EXPECT_EQ(lines[11], "BA");
  EXPECT_NE(lines[807].find("Cq x=0 y=0 "), std::string::npos) << lines[807];
  EXPECT_NE(lines[807].find(" length=6000 imagedata=6000:"), std::string::npos);
  EXPECT_EQ(lines.back(), "TRAILER <ESC>%-12345X@PJL EOJ");
}

}  // namespace
