// Windows base types with their Windows sizes, and the plain structures the
// driver exchanges with the spooler and applications. LONG stays 32-bit on LP64.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using FLOAT = float;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using LANGID = WORD;
using LCID = DWORD;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using PBYTE = BYTE*;
using LPWORD = WORD*;
using LPDWORD = DWORD*;
using PDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

// Handles are opaque pointers of native width.
using HANDLE = void*;
using HKEY = struct zk_hkey_*;
using HMODULE = struct zk_hmodule_*;
using HINSTANCE = HMODULE;
using HGLOBAL = void*;
using HWND = struct zk_hwnd_*;
using HDC = struct zk_hdc_*;
using PHKEY = HKEY*;

// BOOL is a 32-bit integer, so other values can occur (DDI_ERROR is -1). Compare with FALSE rather
// than with TRUE when any nonzero result counts as success.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
// Counts the terminator, so the longest path in such a buffer has 259 characters.
inline constexpr DWORD MAX_PATH = 260;
// A macro because reinterpret_cast isn't allowed in a constant expression. The value has all bits
// set and isn't null, so a null test doesn't catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// The primary language takes the low ten bits and the sublanguage the six above: (0x01 << 10) |
// 0x11 = 0x0411.
inline constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }
inline constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
// HIWORD(0x12345678) is 0x1234, and LOWORD gives 0x5678.
inline constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
inline constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }

struct POINTL { LONG x; LONG y; };
// Same layout as POINTL but a type of its own, so pointers to the two don't convert implicitly;
// RECT and RECTL are alike in this.
struct POINT { LONG x; LONG y; };
struct SIZEL { LONG cx; LONG cy; };
using SIZE = SIZEL;
struct RECTL { LONG left; LONG top; LONG right; LONG bottom; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
static_assert(sizeof(POINTL) == 8 && sizeof(SIZEL) == 8 && sizeof(RECTL) == 16);

struct SYSTEMTIME {
  // As on Windows, months count from 1 and weekdays from 0, which is Sunday.
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// One 64-bit count of 100 ns steps, in two halves. Combine them by shifting: the structure is only
// 4-byte aligned, so a cast to a 64-bit pointer may be misaligned.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };

// Both lengths are in WCHARs and include the terminator, leaving 31 characters for a name.
inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;

// The public devmode as it travels in files, printer data and escapes: 220 bytes.
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // The size of the public part alone. Private driver data starts dmSize bytes from the beginning
  // and is dmDriverExtra bytes long, so a full copy takes dmSize + dmDriverExtra bytes, not
  // sizeof(DEVMODEW).
  WORD dmSize;
  WORD dmDriverExtra;
  // Tells which of the members below hold a value; one whose DM_ bit is clear is to be ignored,
  // whatever it contains.
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  // Length and width are in tenths of a millimetre, so A4 is 2970 by 2100.
  SHORT dmPaperLength;
  SHORT dmPaperWidth;
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  // Positive values are dots per inch; negative ones are the predefined Windows quality levels.
  // When dmYResolution is set too, this is the horizontal resolution.
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // Both names share the four bytes at offset 180; DM_NUP in dmFields says that they hold dmNup.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
using PDEVMODEW = DEVMODEW*;
using LPDEVMODEW = DEVMODEW*;
// The layout needs no padding: thirteen SHORTs run from 76 to 102, the form name's 64 bytes reach
// 166, and dmLogPixels ends at 168, a multiple of 4. Inserting or resizing a member breaks the
// build here instead of misreading stored devmodes.
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields bits.
inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_SCALE = 0x00000010;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_DUPLEX = 0x00001000;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr DWORD DM_TTOPTION = 0x00004000;
inline constexpr DWORD DM_COLLATE = 0x00008000;
inline constexpr DWORD DM_FORMNAME = 0x00010000;
inline constexpr DWORD DM_LOGPIXELS = 0x00020000;
// Lies between DM_SCALE and DM_COPIES in value; check this one too before taking a free bit.
inline constexpr DWORD DM_NUP = 0x00000040;
// The driver family announces its colour-matching and media fields with these bits;
// stored devmodes and every module of the family agree on them.
inline constexpr DWORD DM_ICMMETHOD = 0x02000000;
inline constexpr DWORD DM_ICMINTENT = 0x04000000;
inline constexpr DWORD DM_MEDIATYPE = 0x08000000;
inline constexpr DWORD DM_DITHERTYPE = 0x10000000;

inline constexpr int LF_FACESIZE = 32;

// A logical font as stored in settings blocks: 92 bytes.
struct LOGFONTW {
  // Negative values give the character height, positive ones the cell height including internal
  // leading, and 0 asks for a default.
  LONG lfHeight;
  LONG lfWidth;
  // Tenths of a degree, counterclockwise: 900 is a quarter turn.
  LONG lfEscapement;
  LONG lfOrientation;
  // From 0 to 1000, with 400 for normal and 700 for bold.
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs end at 20, eight BYTEs at 28, and the 32-unit face name at 92, so the members pack
// without gaps.
static_assert(sizeof(LOGFONTW) == 92);
static_assert(offsetof(LOGFONTW, lfItalic) == 20);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);

// Spooler information structures: in-memory only, so pointers keep native width.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  // Thousandths of a millimetre, unlike the tenths in DEVMODEW: A4 is 210000 by 297000 here.
  SIZEL Size;
  RECTL ImageableArea;
};

// Copying this structure copies only the pointers; the strings, devmode and descriptor stay where
// they were and must outlive the copy.
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  // May be followed by private driver data, so a deep copy has to go by dmSize + dmDriverExtra.
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PVOID pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  // StartTime and UntilTime are minutes after midnight UTC.
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};

struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  // Both timeouts are in milliseconds.
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};

struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};

struct DOC_INFO_1W {
  LPWSTR pDocName;
  // Null for normal printing to the port; a name sends the output to that file.
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};

struct OSVERSIONINFOW {
  // On Windows the caller sets this to the structure's size before the query: 5 * 4 + 128 * 2 =
  // 276 bytes.
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
