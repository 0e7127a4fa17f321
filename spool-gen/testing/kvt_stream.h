// Record streams written by the tests, as the kernel-mode renderer frames
// them, and a sample printer whose jobs go through the built generator.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/kvtstream/kvt_records.h"
#include "platform/spoolhost/spoolhost.h"

// A little-endian payload.
struct SplPayload {
  std::vector<std::uint8_t> bytes;
  SplPayload& u8(std::uint32_t v);
  SplPayload& u16(std::uint32_t v);
  SplPayload& u32(std::uint32_t v);
  SplPayload& f32(float v);
  SplPayload& raw(std::span<const std::uint8_t> data);
  SplPayload& zeros(std::size_t n);
};

struct SplStream {
  std::vector<std::uint8_t> bytes;
  SplStream& rec(std::uint16_t code, const SplPayload& payload = {});
  SplStream& rec(std::uint16_t code, std::span<const std::uint8_t> payload);
  // A header announcing length bytes, without them.
  SplStream& header(std::uint16_t code, std::uint32_t length);
  SplStream& append(const SplStream& other);
};

// The records of a job's start as the renderer sends them at the first page:
// enable, open, the job information, start job, printer data, the blocks,
// devmode and name, the job header EA with its three time stamps and FA.
// devmode is the full 5,380-byte form; the printer data block (4,744 bytes)
// gets the page-language version as setting 0x200D. Without withHeader the
// job header (EA, its time stamps, FA) is left for the caller, as a job that
// defers it (fax destinations) sends it later.
SplStream spl_test_job_start(const std::vector<std::uint8_t>& devmode, std::vector<std::uint8_t> printerData,
                        std::uint32_t pdlVersion, bool withHeader = true);
// Start page (A4 portrait, paper direction 1), set coordinate, the page
// body, show page, end page.
SplStream spl_test_page(const SplStream& body);
// End job, close, disable.
SplStream spl_test_job_end();

// Installs the sample model's printer with qrvtwjhm as its generator in the
// current system root; false with a reason.
bool spl_test_install(const std::u16string& printer, std::string* error);
// The same from a given folder of the built sample model, without linking
// the generator's library (for callers in this process).
bool spl_test_install_model(const std::u16string& printer, const std::string& modelDir, std::string* error);
// The sample model's default devmode (5,380 bytes) and printer data block
// (4,744 bytes) for that printer.
std::vector<std::uint8_t> spl_test_devmode(const std::u16string& printer);
std::vector<std::uint8_t> spl_test_printerdata(const std::u16string& printer);

struct SplTestRun {
  ZkSplResult result;
  std::vector<std::uint8_t> job;  // the output job's bytes
};
// Feeds a stream to qrvtwjhm through the spooler host; false with a reason
// when the host could not run.
bool spl_test_run(const std::u16string& printer, std::span<const std::uint8_t> stream,
                  const ZkSplChunking& chunking, SplTestRun* run, std::string* error, bool abort = false);
