// The UI common library's text and number services: message texts from
// numbered strings and message boxes; conversions between UTF-16 and the code
// page of user input and byte-length limits of texts the device stores as
// multibyte strings; validation of typed text against character classes
// given by string resources; numbers as text and back. Every text handed out
// is a new block (GlobalFree) unless said otherwise.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/base/wintypes.h"

// ---- Messages ------------------------------------------------------------------------

// The string of the resource module formatted with its numbered arguments
// (OrderedVSprintf) into a new block of `size` characters (0: 256). 1, or 0
// (no block) when the string is missing or the text fills the buffer.
int uiMakeMsg(WCHAR** text, int size, UINT stringId, ...);
// The same over any resource module and an argument list.
int uiMakeMsgV(HINSTANCE module, WCHAR** text, int size, UINT stringId, va_list args);
// A numbered string of the module (at most `capacity` characters); false when missing.
bool uiCom_LoadString(HINSTANCE module, UINT id, std::u16string* out, int capacity = 1024);
// Shows a message box: caption and text from strings (-3: the given texts).
// MessageBoxW's result, or -1 when a string cannot be loaded or there is no text.
int uiMsgWindow(HWND owner, int captionId, LPCWSTR caption, UINT style, int textId, LPCWSTR text);

// ---- Conversions and lengths (the code page of user input) ------------------------------

int uiComWideCharToMultiByte_forUserInputStr(const WCHAR* text, char** out, int* length);
int uiComWideCharToMultiByte(const WCHAR* text, char** out, int* length);
int uiComMultiByteToWideChar(const char* text, WCHAR** out, int* length);
// Bytes of the multibyte form; a double-byte character counts 2. 0 on failure.
int uiCom_GetStringLength(const WCHAR* text);
// Cuts `text` in place so that its multibyte form has at most `limit` bytes,
// never inside a double-byte character. 1, or 0 when a conversion fails.
int uiCom_CutString(int limit, WCHAR* text, BOOL* cut);
// Appends as much of `text` as fits `capacity` characters with the terminator.
int uiCom_StrCat_toMax(WCHAR* target, const WCHAR* text, int capacity);
// The part between `open` and the last `close` (a new block, its length).
int uiCom_CutOutString(WCHAR** out, int* length, const WCHAR* text, WCHAR open, WCHAR close);
// Kind 0 cuts at the last "("; 1 also drops a trailing string 2009; 2 removes
// from the last "(" to the last ")" and keeps what follows.
int uiCom_CutParenthesis(WCHAR* text, int kind);
// Removes each single-byte occurrence of the forbidden characters. 1 or 0.
int uiComNotFileChar(WCHAR* text, const WCHAR* forbidden);
// The text of an edit (kind 4) or combo box (kind 1) held to a byte limit: 0
// when it fits (its copy in *out when asked, GlobalFree), 2 when it was cut
// (the control shows the cut text, selected), 1 when the cut itself failed
// (the given text restored, or the edit's last step undone), -1 for another
// kind or short memory.
int uiCom_IsValidText(HWND dialog, int ctlId, int byteLimit, LPCWSTR restore, WCHAR** out, int kind);

// ---- Text validation --------------------------------------------------------------------

inline constexpr DWORD UISTR_NUMBER = 0x01;
inline constexpr DWORD UISTR_SIGN_REMOVE = 0x10;
inline constexpr DWORD UISTR_SIGN_FAILS = 0x20;
inline constexpr DWORD UISTR_DECIMAL = 0x40;
inline constexpr DWORD UISTR_NO_SPACES_ONLY = 0x100;
inline constexpr DWORD UISTR_EMPTY_PASSES = 0x200;  // also: more decimals pass

// String-ID lists end with 0; null: no table of that kind.
int uiIsStr(const WCHAR* text, const UINT* singleAllowed, const UINT* doubleAllowed, const UINT* singleForbidden,
            const UINT* doubleForbidden, DWORD flags, int decimals);
int local_NumTypeSignCheck(DWORD flags, int decimals, const char* text, int* length, char** copy);
// The byte table of string resources (hexadecimal bytes separated by commas),
// joined with commas and ended by four zero bytes; a new block, or null.
BYTE* local_GetCodeTable(const UINT* ids, int* bytes);

// ---- Numbers ----------------------------------------------------------------------------

int uiComAtoDW(const char* text, DWORD* value);
int uiCom_FloatNumtoStr(WCHAR** text, int decimals, BOOL isSigned, DWORD flags, LONG value);
int uiNumtoStr(WCHAR** text, int decimals, BOOL isSigned, WORD type, const void* value);
// The text of a list of page numbers (insert positions): the non-zero values
// in order, in decimal, joined by ","; a zero after a written value ends the
// list. Used by the Output tab and the favourites' settings tree alike.
std::u16string uiCom_MakePositionText(const WORD* values, int count);
