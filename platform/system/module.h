// Modules over dlopen. A Windows library name resolves in this order: a module
// already loaded under that name, then the driver directory, the system
// directory and the current directory; a path is mapped through the system
// root. In the directory, "name.dll" is found as "libname.so" (the built
// shared library, names compared case-insensitively) or as the file itself
// when it is a resource file (platform/system/resource_file.h) or a shared library.
// A library that exports DllMain gets DLL_PROCESS_ATTACH after loading and
// DLL_PROCESS_DETACH before its last FreeLibrary. A load with
// DONT_RESOLVE_DLL_REFERENCES or a data-file flag reads the library's file as
// data and maps none of it as code: nothing of it runs (no initialiser, no
// DllMain), its resources are read from the file (platform/system/elf_image.h)
// and GetProcAddress finds nothing in it; a later plain load of the same
// library maps it as code, apart from the data load.
// Missing library: ERROR_MOD_NOT_FOUND; missing export: ERROR_PROC_NOT_FOUND.
#pragma once

#include "platform/base/wintypes.h"

#include <string>

// void (*)() rather than INT_PTR (*)(): the compiler lets it be cast to any
// function type without a warning, which is all callers do with it.
using FARPROC = void (*)();

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// The entry point a library may export as DllMain (extern "C").
using ZkDllMain = BOOL (*)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hModule);
// The Windows path of the module (null: the program). A cut name: nSize-1
// characters, terminated, returns nSize with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
// A loaded module by file name ("qrvtwjdm.dll" or "qrvtwjdm"), without adding a
// reference; null: the program.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);

// --- for the platform and the driver's libraries ------------------------------
// The module that holds an address (a function or variable of a shared
// library, or of the program), registering it when it was not loaded through
// LoadLibrary: its Windows path is its place under the system root, or the
// driver directory plus its Windows name ("libqrvtwjhk.so" -> "qrvtwjhk.dll").
HMODULE zk_module_from_address(const void* address);
// The resource bytes of a module: a resource file's content, or the string
// table a shared library embeds (zk_embed_strings in cmake). Null when none.
const BYTE* zk_module_resources(HMODULE module, std::size_t* size);
// Calls `unloaded` with the handle of each module its last FreeLibrary
// unloads, before another module can get that handle: what the platform keeps
// per module handle (the shared icons) goes with the module.
void zk_module_on_unload(void (*unloaded)(HMODULE module));
// Windows file name for a shared-library file name, and back.
std::u16string zk_module_windows_name(std::string_view so_name);   // libx.so -> x.dll
std::string zk_module_so_name(std::u16string_view windows_name);  // x.dll -> libx.so
