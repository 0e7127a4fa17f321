/*
 * Finds the embedded resource table by walking the section headers to a dynamic symbol table,
 * matching two symbol names there and turning their addresses into file ranges. Each offset and
 * size comes from the file itself, so Image checks it against the span before bytes are read
 * through it. The result is a view into the caller's bytes, so it is good only as long as they
 * are.
 */
#include "platform/system/elf_image.h"

#include "platform/base/byteorder.h"

#include <cstring>
#include <string_view>

namespace {

// The few fields of the ELF-64 layout read here (offsets from each structure's start).
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kSectionSize = 64;
constexpr std::size_t kSymbolSize = 24;
constexpr std::uint32_t kDynsym = 11;   // SHT_DYNSYM
constexpr std::uint32_t kNobits = 8;    // SHT_NOBITS: takes no room in the file
constexpr std::uint16_t kReserved = 0xFF00;  // section indexes from here on are special

struct Section {
  std::uint32_t type;
  std::uint64_t addr, offset, size;
  std::uint32_t link;
};

struct Image {
  std::span<const std::uint8_t> file;
  std::uint64_t shoff = 0;
  std::uint16_t shnum = 0;

  // Whether [offset, offset + size) lies inside the file.
  bool holds(std::uint64_t offset, std::uint64_t size) const {
    // Written as a subtraction because offset + size could wrap around 64 bits: with offset 16 and
    // size 2^64 - 8 the sum is 8 and would seem to fit.
    return offset <= file.size() && size <= file.size() - offset;
  }
  bool section(std::uint32_t index, Section* s) const {
    if (index >= shnum) return false;
    const std::uint8_t* p = file.data() + shoff + std::uint64_t{index} * kSectionSize;
    *s = Section{le_get32(p + 4), le_get64(p + 16), le_get64(p + 24), le_get64(p + 32), le_get32(p + 40)};
    return s->type == kNobits || holds(s->offset, s->size);
  }
  // The file bytes of `size` bytes at a symbol's address in its section.
  bool symbol_bytes(std::uint16_t shndx, std::uint64_t value, std::uint64_t size, std::span<const std::uint8_t>* out) const {
    // Symbol values are addresses, so the section's address is taken off and its file offset
    // added: with addr 0x2000, offset 0x1000 and value 0x2040 the bytes start at file offset
    // 0x1040.
    Section s;
    if (shndx == 0 || shndx >= kReserved || !section(shndx, &s) || s.type == kNobits) return false;
    if (value < s.addr || value - s.addr > s.size || size > s.size - (value - s.addr)) return false;
    *out = file.subspan(s.offset + (value - s.addr), size);
    return true;
  }
};

}  // namespace

bool zk_elf_embedded_resources(std::span<const std::uint8_t> file, std::span<const std::uint8_t>* out) {
  if (file.size() < kHeaderSize || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0) return false;
  if (file[4] != 2 || file[5] != 1) return false;  // 64-bit, little-endian: this machine's libraries
  Image img{file};
  img.shoff = le_get64(file.data() + 0x28);
  const std::uint16_t shentsize = le_get16(file.data() + 0x3A);
  img.shnum = le_get16(file.data() + 0x3C);
  // section() indexes the header table without a bounds check of its own, so the whole table has
  // to be proved inside the file here first.
  if (shentsize != kSectionSize || !img.holds(img.shoff, std::uint64_t{img.shnum} * kSectionSize)) return false;

  std::span<const std::uint8_t> blob, size_field;
  bool have_blob = false, have_size = false;
  for (std::uint32_t i = 0; i < img.shnum && !(have_blob && have_size); ++i) {
    Section sym;
    if (!img.section(i, &sym) || sym.type != kDynsym) continue;
    Section str;
    if (!img.section(sym.link, &str) || str.type == kNobits) continue;
    const std::string_view names(reinterpret_cast<const char*>(file.data() + str.offset), str.size);
    for (std::uint64_t at = 0; at + kSymbolSize <= sym.size; at += kSymbolSize) {
      const std::uint8_t* p = file.data() + sym.offset + at;
      const std::uint32_t name_at = le_get32(p);
      if (name_at >= names.size()) continue;
      const std::string_view rest = names.substr(name_at);
      const std::string_view name = rest.substr(0, rest.find('\0'));
      const std::uint16_t shndx = le_get16(p + 6);
      const std::uint64_t value = le_get64(p + 8), st_size = le_get64(p + 16);
      if (name == "zk_embedded_resources_size" && st_size == 4)
        have_size = img.symbol_bytes(shndx, value, 4, &size_field);
      else if (name == "zk_embedded_resources")
        have_blob = img.symbol_bytes(shndx, value, st_size, &blob);
    }
  }
  if (!have_blob || !have_size) return false;
  // The size field, not the symbol's own size, decides the length returned; the symbol's size only
  // caps it.
  const std::uint32_t size = le_get32(size_field.data());
  if (size > blob.size()) return false;
  *out = blob.first(size);
  return true;
}
