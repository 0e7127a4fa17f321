/*
 * Lets tests run output code against a job stream that has no real printer and compare the bytes
 * it leaves in the buffer, with hex text as the readable form on both sides.
 */
#include "render-user/testing/capture.h"

#include <cstdio>
#include <stdexcept>

namespace {
// Never written to: the tests take the bytes before the buffer fills.
HANDLE dummy_printer() { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x1000)); }
}  // namespace

CaptureStream::CaptureStream()
{
  stream = jobData_enable(nullptr);
  jobData_open(stream, dummy_printer(), nullptr, 0);
}

CaptureStream::~CaptureStream()
{
  // Pending bytes are dropped first, so that none remain for the dummy handle when the stream is
  // disabled.
  stream->pending = 0;
  jobData_disable(stream);
}

std::vector<std::uint8_t> CaptureStream::take()
{
  // The bytes are copied before the count is cleared, so a second take with no output between
  // gives an empty vector.
  std::vector<std::uint8_t> out(stream->buffer, stream->buffer + stream->pending);
  stream->pending = 0;
  return out;
}

void CaptureStream::close() { stream->direction = JOBDATA_DIR_CLOSED; }
void CaptureStream::reopen() { stream->direction = JOBDATA_DIR_PRINTER; }

std::vector<std::uint8_t> hex_bytes(const std::string& hex)
{
  std::vector<std::uint8_t> out;
  int nibble = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c == ' ') continue;
    else throw std::invalid_argument("bad hex");
    // A space doesn't end a pair: "1 B" gives 1 * 16 + 11 = 27, while "1B 4" leaves 4 waiting and
    // throws.
    if (nibble < 0) nibble = v;
    else {
      out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  if (nibble >= 0) throw std::invalid_argument("odd hex");
  return out;
}

std::string bytes_hex(const std::vector<std::uint8_t>& bytes)
{
  std::string s;
  // Room for a space, two digits and the terminator.
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}
