// The parser, writer and attribute cache in one process, without the hooks:
// records go in, the ZEKOR bytes are read from the job's sink buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/memory.h"
#include "platform/system/sync.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_parse.h"
#include "spool-gen/testing/kvt_stream.h"

// A job context whose sink keeps every byte in its 2,048-byte buffer.
struct SplInProcessJob {
  SplJob job;
  explicit SplInProcessJob(DWORD version = 0x01020009)
  {
    job.heap = HeapCreate(0, 1, 0);
    job.dataReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    job.consumed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    spl_set_word(job.jobInfo, 0, version);
    job.sink = jobData_enable(nullptr);
    jobData_open(job.sink, reinterpret_cast<HANDLE>(1), nullptr, 0);
    spl_set_word(job.pageCtrl, SPL_PC_OUTPUT_STATE, SPL_OUTPUT_OPEN);
    qjclcmnt_initQJCLComment(&job);
  }
  ~SplInProcessJob()
  {
    cgs_dispose_atPage(&job);
    qjclcmnt_endQJCLComment(&job);
    if (job.sink) {
      job.sink->pending = 0;
      job.sink->printer = nullptr;
      jobData_disable(job.sink);
    }
    HeapDestroy(job.heap);
    CloseHandle(job.dataReady);
    CloseHandle(job.consumed);
  }
  SplInProcessJob(const SplInProcessJob&) = delete;
  SplInProcessJob& operator=(const SplInProcessJob&) = delete;
  // Parses every record of a whole stream; false at the first failure.
  bool feed(const SplStream& s)
  {
    if (s.bytes.empty()) return true;
    job.buffer = s.bytes.data();
    job.remaining = static_cast<LONG>(s.bytes.size());
    job.bufferTaken = 1;
    while (job.remaining > 0)
      if (!spl_parse_one(&job)) return false;
    return true;
  }
  std::vector<std::uint8_t> take()
  {
    if (!job.sink) return {};
    std::vector<std::uint8_t> out(job.sink->buffer, job.sink->buffer + job.sink->pending);
    job.sink->pending = 0;
    return out;
  }
};

// "41 42 00 01": the bytes in hexadecimal, one space between.
inline std::string spl_hex(const std::vector<std::uint8_t>& bytes)
{
  std::string s;
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02X ", v);
    s += b;
  }
  if (!s.empty()) s.pop_back();
  return s;
}
