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
// Dialogs, pictures and placeholders are items of the window system
// (platform/window/ui_resources.h), compiled through ZkResItemCompiler.
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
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
// Items beyond the ones above (the window system adds dialogs, pictures and
// placeholders, platform/window/ui_resources.h): called with an item's first
// word and the source's lines from the item's line (index at) on; appends
// entries and answers the number of lines the item took, 0 for an unknown
// item, or -(k+1) with *error when line at+k is wrong.
using ZkResItemCompiler = std::function<int(const std::string& kind, const std::vector<std::string_view>& lines,
                                            std::size_t at, const std::string& base_dir, std::vector<ZkResEntry>* out,
                                            std::string* error)>;
// Parses the text source; base_dir resolves file names. False with
// "line N: reason" in *error.
bool zk_res_compile_text(std::string_view text, const std::string& base_dir, std::vector<std::uint8_t>* out,
                         std::string* error, const ZkResItemCompiler* more = nullptr);
// The same, adding to strings and entries already compiled (from other
// sources); an id defined twice fails.
bool zk_res_compile_parts(std::string_view text, const std::string& base_dir, const ZkResItemCompiler* more,
                          std::map<UINT, std::u16string>* strings, std::vector<ZkResEntry>* others, std::string* error);

// The words, numbers and quoted strings of one source line ('#' starts a comment).
struct ZkResLexer {
  std::string_view line;
  std::size_t pos = 0;
  void skip();
  bool at_end();
  bool word(std::string* out);
  // Decimal or 0x hexadecimal, at most 32 bits.
  bool number(std::uint32_t* out);
  // A quoted string with the escapes above, as UTF-16.
  bool quoted(std::u16string* out, std::string* error);
};
