// A job-data stream whose bytes stay in its buffer, so tests can take each
// command's bytes without a spooler behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spool-gen/jobdata.h"

struct CaptureStream {
  JobData* stream;
  CaptureStream();
  ~CaptureStream();
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;
  // The bytes written since the last take; the buffer is emptied.
  std::vector<std::uint8_t> take();
  // Refuses every write from now on (a closed stream), or accepts again.
  void close();
  void reopen();
};

// "41 42 0001" -> bytes; spaces are ignored.
std::vector<std::uint8_t> hex_bytes(const std::string& hex);
std::string bytes_hex(const std::vector<std::uint8_t>& bytes);
