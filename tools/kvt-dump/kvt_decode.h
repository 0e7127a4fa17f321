// Decoder of the KVT record stream: every record of a stream as its code,
// its name and each payload field by name, one record a line. Records are a
// 16-bit code in stream order, a 32-bit little-endian payload length and the
// payload. Reading stops at the first record it cannot read (unknown code,
// cut record, a payload whose size or inner counts do not add up), with the
// offset of that record and a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct KvtDumpRecord {
  std::size_t offset = 0;  // of the record's code in the stream
  std::uint8_t code[2] = {0, 0};
  std::string codeText;  // "AB", "FF F6", "00 EF"
  std::string name;      // "clipbox", "enable"
  std::string fields;    // "left=10 top=20 ..." (empty without payload fields)
  std::span<const std::uint8_t> payload;
};

struct KvtDumpResult {
  std::vector<KvtDumpRecord> records;
  bool ok = true;
  std::size_t errorOffset = 0;
  std::string error;
};

// Reads every record of the stream.
KvtDumpResult kvtDump_parse(std::span<const std::uint8_t> bytes);

// One line per record: "<code> <name> <fields>" (brief: "<code> <name>");
// after a record that cannot be read, a last line "error at offset N: message".
std::string kvtDump_listing(std::span<const std::uint8_t> bytes, bool brief = false);
std::string kvtDump_listing(const KvtDumpResult& result, bool brief = false);

// The record codes of a stream as text, in order (for compact assertions).
std::vector<std::string> kvtDump_codes(const KvtDumpResult& result);
