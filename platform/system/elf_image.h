// Reading a shared library's file as data, without mapping it as code: the
// string table it embeds (zk_embed_strings) is found through the file's own
// dynamic symbol table. For the module loader, which reads the resources of a
// library loaded as a data file or without resolving its references, so that
// none of the library's code (its initialisers, DllMain) ever runs.
#pragma once

#include <cstdint>
#include <span>

// The bytes of the embedded resource table (zk_embedded_resources, of the
// length zk_embedded_resources_size holds) inside a 64-bit little-endian ELF
// file. False when the file is no such ELF file, does not export both
// symbols, or any offset or size it gives lies outside the file; the caller
// still validates the table itself.
bool zk_elf_embedded_resources(std::span<const std::uint8_t> file, std::span<const std::uint8_t>* out);
