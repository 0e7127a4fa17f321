// Code pages over iconv, and the user's locale.
// A code page is installed when the table below knows it and iconv can convert
// it (1252, 1250, 1251, 437, 850, 932, 936, 949, 950, 20127, 28591, 65001 and
// the symbol page 42); any other code page fails with ERROR_INVALID_PARAMETER.
// The ANSI code page is 1252 unless a test or host sets it (zk_codepage_set_acp).
// Conversions follow the Windows size rules: an output size of 0 asks for the
// needed size, a too-small buffer gives 0 with ERROR_INSUFFICIENT_BUFFER, and a
// source length of -1 includes the terminator.
#pragma once

#include "platform/base/wintypes.h"

#include <string>
#include <string_view>

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_MACCP = 2;
inline constexpr UINT CP_THREAD_ACP = 3;
inline constexpr UINT CP_SYMBOL = 42;
inline constexpr UINT CP_UTF8 = 65001;

inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;
inline constexpr DWORD MB_COMPOSITE = 0x00000002;
inline constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
inline constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
inline constexpr DWORD WC_DISCARDNS = 0x00000010;
inline constexpr DWORD WC_SEPCHARS = 0x00000020;
inline constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
inline constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
inline constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

inline constexpr UINT MAX_LEADBYTES = 12;
inline constexpr UINT MAX_DEFAULTCHAR = 2;

struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];  // pairs of inclusive ranges, ended by 0,0
};
using LPCPINFO = CPINFO*;

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT CodePage);
BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo);
BOOL IsDBCSLeadByte(BYTE TestChar);                    // in the ANSI code page
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
// lpDefaultChar replaces unmappable characters (default: the code page's own);
// *lpUsedDefaultChar tells whether that happened. Both must be null for CP_UTF8.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

// --- locale ------------------------------------------------------------------
using LCTYPE = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005;
inline constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
inline constexpr LCTYPE LOCALE_IDATE = 0x0021;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x000B;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
// Size rules of Windows: cchData 0 asks for the size (with the terminator).
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);

// Whole strings between the ANSI code page and UTF-16 (the 8-bit calls'
// arguments and answers); false when a character does not convert.
bool zk_acp_to_u16(std::string_view text, std::u16string* out);
bool zk_u16_to_acp(std::u16string_view text, std::string* out);

// --- stand-in controls (tests and hosts) --------------------------------------
// Sets the ANSI code page; fails (false) when the code page is not installed.
bool zk_codepage_set_acp(UINT acp);
void zk_codepage_set_oemcp(UINT oemcp);

// The user's locale: LCID, country code (LOCALE_ICOUNTRY), measure (0 metric,
// 1 US), short-date order (LOCALE_IDATE: 0 MDY, 1 DMY, 2 YMD).
struct ZkLocale {
  LCID lcid;
  DWORD country;
  DWORD measure;
  DWORD date_order;
};
// 0x0409, country 1, measure 1, date 0 unless set.
void zk_locale_set(const ZkLocale& locale);
ZkLocale zk_locale_get();
