// ZEKOR job decoder: the job-control text lines, the two text header lines,
// one command a line with its operands by name, then the trailer. It reads
// what both writers produce (the second header line names the writer) and
// stops at the first byte it cannot decode, with its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// Decodes bare commands (no text lines) as the given writer writes them.
int zekorDump_commands(std::span<const std::uint8_t> bytes, ZekorWriter writer, const ZekorDumpOptions& options,
                       std::string* listing, ZekorDumpError* error);
