// The resource file of this project's own format: its layout, a reader that
// checks every size and offset, a builder and the text compiler (tools/qrs-build).
//
// Resource file format (all numbers little-endian):
//   header, 32 bytes:
//     0  magic "ZKRS"
//     4  u16 format version (1)
//     6  u16 header size (32)
//     8  u32 total file size
//    12  u32 directory offset (from the file start, 4-aligned)
//    16  u32 directory entry count
//    20  12 reserved bytes, zero
//   directory: count entries of 16 bytes, sorted by (type, id), no duplicates:
//     0  u32 type  (Windows resource type numbers: 6 string block, 2 bitmap,
//                   3 icon, 5 dialog, 1 cursor, 10 raw data; others are free)
//     4  u32 id
//     8  u32 data offset (4-aligned)
//    12  u32 data size
//   data: the blobs, each starting on a 4-byte boundary.
// Strings are kept as Windows keeps them: string id n lives in block
// (n / 16) + 1 (type 6), entry n % 16; a block is 16 entries of a u16 length
// followed by that many UTF-16 code units. An empty entry is a missing string.
// The reader checks every size and offset before using it; a bad file is
// refused as a whole (ERROR_BAD_FORMAT).
//
// Text source (tools/qrs-build), UTF-8, one item a line, '#' starts a comment:
//   string <id> "<text>"           escapes \n \r \t \\ \" \xHH \uHHHH
//   data <type> <id> "<file>"      a file's bytes (path relative to the source)
//   hex <type> <id> <hex bytes>    bytes written in hexadecimal
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr DWORD ZK_RT_CURSOR = 1;
inline constexpr DWORD ZK_RT_BITMAP = 2;
inline constexpr DWORD ZK_RT_ICON = 3;
inline constexpr DWORD ZK_RT_DIALOG = 5;
inline constexpr DWORD ZK_RT_STRING = 6;
inline constexpr DWORD ZK_RT_RCDATA = 10;

inline constexpr std::uint32_t ZK_RES_VERSION = 1;
inline constexpr std::uint32_t ZK_RES_HEADER_SIZE = 32;
inline constexpr std::uint32_t ZK_RES_ENTRY_SIZE = 16;

struct ZkResEntry {
  std::uint32_t type;
  std::uint32_t id;
  std::vector<std::uint8_t> data;
};

struct ZkResView {
  std::uint32_t type;
  std::uint32_t id;
  std::span<const std::uint8_t> data;
};

// The directory of a validated file: count entries from offset.
struct ZkResDir {
  std::span<const std::uint8_t> bytes;
  std::uint32_t offset;
  std::uint32_t count;
  ZkResView entry(std::uint32_t i) const;
};
ZkResDir zk_res_directory(std::span<const std::uint8_t> bytes);

// Whether bytes begin like a resource file.
bool zk_res_is_resource_file(std::span<const std::uint8_t> bytes);
// Checks a whole resource file; false (with a reason) when any size or offset is bad.
bool zk_res_validate(std::span<const std::uint8_t> bytes, std::string* why = nullptr);
// One resource of a validated file; false when missing.
bool zk_res_find(std::span<const std::uint8_t> bytes, std::uint32_t type, std::uint32_t id, ZkResView* out);
// A string of a validated file; false when missing.
bool zk_res_string(std::span<const std::uint8_t> bytes, UINT id, std::u16string_view* out);

// Builds a resource file. Strings are grouped into blocks; an empty string
// cannot be stored (it reads as missing).
std::vector<std::uint8_t> zk_res_build(const std::map<UINT, std::u16string>& strings,
                                        const std::vector<ZkResEntry>& others = {});
// Parses the text source; base_dir resolves "data" items. False with
// "line N: reason" in *error.
bool zk_res_compile_text(std::string_view text, const std::string& base_dir, std::vector<std::uint8_t>* out,
                         std::string* error);
