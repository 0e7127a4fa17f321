/*
 * Answers code-page and locale queries with constants: ANSI page 1252, OEM page 437 and US
 * English. No state is kept, so the answers don't depend on call order.
 */
#include "platform/codepage.h"

#include "platform/winerror.h"
#include "platform/stub.inc"

UINT GetACP() { return 1252; }
UINT GetOEMCP() { return 437; }
BOOL IsValidCodePage(UINT) { ZK_NOT_YET(FALSE); }
BOOL GetCPInfo(UINT, LPCPINFO) { ZK_NOT_YET(FALSE); }
// Code page 1252 is single-byte, so none of its bytes leads a pair.
BOOL IsDBCSLeadByte(BYTE) { return FALSE; }
BOOL IsDBCSLeadByteEx(UINT, BYTE) { return FALSE; }
int MultiByteToWideChar(UINT, DWORD, LPCSTR, int, LPWSTR, int) { ZK_NOT_YET(0); }
int WideCharToMultiByte(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL) { ZK_NOT_YET(0); }
// 0x0409 is primary language 0x09 with sublanguage 0x01: (1 << 10) | 9.
LCID GetUserDefaultLCID() { return 0x0409; }
LCID GetSystemDefaultLCID() { return 0x0409; }
LANGID GetUserDefaultLangID() { return 0x0409; }
LANGID GetSystemDefaultLangID() { return 0x0409; }
LANGID GetUserDefaultUILanguage() { return 0x0409; }
int GetLocaleInfoW(LCID, LCTYPE, LPWSTR, int) { ZK_NOT_YET(0); }
bool zk_codepage_set_acp(UINT) { return false; }
void zk_codepage_set_oemcp(UINT) {}
void zk_locale_set(const ZkLocale&) {}
// The values are positional and must follow the order of ZkLocale's members.
ZkLocale zk_locale_get() { return ZkLocale{0x0409, 1, 1, 0}; }
