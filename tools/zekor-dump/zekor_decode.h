// ZEKOR job decoder: the job-control text lines, the two text header lines,
// one command a line with its operands by name, then the trailer. It reads
// what both writers produce (the second header line names the writer) and
// stops at the first byte it cannot decode, with its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ZekorWriter {
  newer,  // "KVTDRV-1010.1": the user-mode renderer
  older,  // "KVTDRV-1006.1": the spooler-side generator
};

struct ZekorDumpOptions {
  bool offsets = false;  // prefix every line with its byte offset
};

struct ZekorDumpError {
  std::size_t offset = 0;
  std::string message;
};

// Decodes a whole job. Returns 0 with the listing (replacing what it held) (one line per item, each
// ended by a newline), or -1 with the listing up to the failure and the error.
int zekorDump_job(std::span<const std::uint8_t> bytes, const ZekorDumpOptions& options, std::string* listing,
                  ZekorDumpError* error);

// --- the same decoding as values, for programs that act on the commands -------------------
// One operand by the name the listing gives it: numbers (one, or a list;
// points and colour lists flattened in reading order) or raw bytes (data,
// texts, glyph data), which point into the decoded job.
struct ZekorOperand {
  std::string name;
  std::vector<double> values;
  std::span<const std::uint8_t> bytes;
  bool isBytes = false;
};

struct ZekorCommand {
  char op[3] = {0, 0, 0};
  std::size_t offset = 0;
  std::vector<ZekorOperand> operands;

  bool is(const char* opcode) const { return op[0] == opcode[0] && op[1] == opcode[1]; }
  const ZekorOperand* find(std::string_view name) const;
  // The first value of the named operand, fallback when it is missing.
  double number(std::string_view name, double fallback = 0) const;
};

// Receives the writer (from the second header line) and then each command in
// order; command() answers false to stop the decoding there (the call then
// returns -1 with the message "stopped by the reader").
struct ZekorSink {
  virtual ~ZekorSink() = default;
  virtual void writer(ZekorWriter) {}
  virtual bool command(const ZekorCommand& command) = 0;
};

// Decodes a whole job, or bare commands, into the sink: 0, or -1 with the
// error at the first byte that cannot be decoded (commands before it have
// reached the sink).
int zekorDecode_job(std::span<const std::uint8_t> bytes, ZekorSink* sink, ZekorDumpError* error);
int zekorDecode_commands(std::span<const std::uint8_t> bytes, ZekorWriter writer, ZekorSink* sink,
                         ZekorDumpError* error);

// Decodes bare commands (no text lines) as the given writer writes them.
int zekorDump_commands(std::span<const std::uint8_t> bytes, ZekorWriter writer, const ZekorDumpOptions& options,
                       std::string* listing, ZekorDumpError* error);
