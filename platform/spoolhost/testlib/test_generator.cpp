// A spooler-side generator for tests of the spooler host. Like the real one it
// hands each DrvSplWritePrinter buffer to a parser thread of its own and
// waits until the thread has used the buffer's last byte; the thread reads
// records of a u16 code and a u32 length (little-endian) and their payload:
//   "TT" (0x5454)  the payload is written to the output job as it is
//   "J2" (0x324A)  opens a second job on the same printer, named by the
//                  payload, and writes the payload into it
// Any other code, or a payload above 1 MB, stops the parser and fails the job:
// that DrvSplWritePrinter call and every later one answer FALSE.
#include "platform/base/unicode.h"
#include "platform/base/byteorder.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sync.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr DWORD kMagic = 0x4E475354;  // "TSGN"

struct Job {
  DWORD magic = kMagic;
  HANDLE printer = nullptr;
  DWORD job_id = 0;
  HANDLE ready = nullptr;     // a buffer (or the end of input) is published
  HANDLE consumed = nullptr;  // the parser used it up, or stopped
  const BYTE* buffer = nullptr;
  LONG remaining = 0;  // -1: end of input
  bool taken = false;
  std::atomic<LONG> health{1};
  HANDLE thread = nullptr;
  DWORD pages = 0;
};

int g_attached = 0;
DWORD g_start_thread = 0;

// Copies n bytes from the published buffers; fewer only at the end of input.
std::size_t get_data(Job* job, BYTE* out, std::size_t n) {
  std::size_t got = 0;
  while (n > 0) {
    if (!job->taken) {
      WaitForSingleObject(job->ready, INFINITE);
      job->taken = true;
    }
    if (job->remaining < 0) break;
    std::size_t take = std::min<std::size_t>(n, static_cast<std::size_t>(job->remaining));
    std::memcpy(out + got, job->buffer, take);
    job->buffer += take;
    job->remaining -= static_cast<LONG>(take);
    got += take;
    n -= take;
    if (job->remaining == 0) {
      job->taken = false;
      SetEvent(job->consumed);
    }
  }
  return got;
}

bool write_out(HANDLE printer, const std::vector<BYTE>& bytes) {
  DWORD written = 0;
  return bytes.empty() ||
         (WritePrinter(printer, const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
          written == bytes.size());
}

bool second_job(Job* job, const std::vector<BYTE>& payload) {
  DWORD need = 0;
  GetPrinterW(job->printer, 2, nullptr, 0, &need);
  std::vector<BYTE> info(need ? need : 1);
  if (!need || !GetPrinterW(job->printer, 2, info.data(), need, &need)) return false;
  std::u16string name = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPrinterName;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
  std::u16string doc = utf8_to_u16(std::string(payload.begin(), payload.end()));
  std::u16string type = u"RAW";
  DOC_INFO_1W di{doc.data(), nullptr, type.data()};
  bool ok = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&di)) != 0 && write_out(printer, payload) &&
            EndDocPrinter(printer);
  ClosePrinter(printer);
  return ok;
}

DWORD parser(LPVOID arg) {
  auto* job = static_cast<Job*>(arg);
  BYTE head[6];
  bool failed = false;
  while (get_data(job, head, 6) == 6) {
    std::uint16_t code = le_get16(head);
    std::uint32_t length = le_get32(head + 2);
    if ((code != 0x5454 && code != 0x324A) || length > (1u << 20)) {
      failed = true;
      break;
    }
    std::vector<BYTE> payload(length);
    if (get_data(job, payload.data(), length) != length) break;
    bool ok = code == 0x5454 ? write_out(job->printer, payload) : second_job(job, payload);
    if (!ok) {
      failed = true;
      break;
    }
  }
  if (failed) {
    job->health = 0;
    SetEvent(job->consumed);  // a writer waiting on this buffer goes on
  }
  return 0;
}
}  // namespace

extern "C" {
BOOL DllEntryPoint(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == 1) ++g_attached;
  if (reason == 0) --g_attached;
  return TRUE;
}

HANDLE DrvSplStartDoc(HANDLE hPrinter, DWORD JobId) {
  g_start_thread = GetCurrentThreadId();
  auto* job = new (std::nothrow) Job;
  if (!job) return nullptr;
  job->printer = hPrinter;
  job->job_id = JobId;
  job->ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  job->consumed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  job->thread = job->ready && job->consumed ? CreateThread(nullptr, 0, parser, job, 0, nullptr) : nullptr;
  if (!job->thread) {
    if (job->ready) CloseHandle(job->ready);
    if (job->consumed) CloseHandle(job->consumed);
    delete job;
    return nullptr;
  }
  return job;
}

BOOL DrvSplWritePrinter(HANDLE hDriver, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  auto* job = static_cast<Job*>(hDriver);
  if (pcWritten) *pcWritten = 0;
  if (!job || job->magic != kMagic) return FALSE;
  if (!job->health) return FALSE;
  if (cbBuf == 0) return TRUE;
  job->buffer = static_cast<const BYTE*>(pBuf);
  job->remaining = static_cast<LONG>(cbBuf);
  SetEvent(job->ready);
  WaitForSingleObject(job->consumed, INFINITE);
  if (job->health && pcWritten) *pcWritten = cbBuf;
  return job->health ? TRUE : FALSE;
}

BOOL DrvSplStartPage(HANDLE hDriver) {
  auto* job = static_cast<Job*>(hDriver);
  if (job && job->magic == kMagic) ++job->pages;
  return TRUE;
}

BOOL DrvSplEndPage(HANDLE) { return TRUE; }
void DrvSplEndDoc(HANDLE) {}

void DrvSplClose(HANDLE hDriver) {
  auto* job = static_cast<Job*>(hDriver);
  if (!job || job->magic != kMagic) return;
  job->remaining = -1;
  SetEvent(job->ready);
  WaitForSingleObject(job->thread, INFINITE);
  CloseHandle(job->thread);
  CloseHandle(job->ready);
  CloseHandle(job->consumed);
  job->magic = 0;
  delete job;
}

void DrvSplAbort(HANDLE) {}

// For tests: how many process attaches are outstanding, and the thread that started the last job.
int zk_test_generator_attached() { return g_attached; }
DWORD zk_test_generator_start_thread() { return g_start_thread; }
}
