// Shared routines of the header builder and its built-in commands: the
// bounded output, setting reads and value formatting, and the state of one
// header build.
#pragma once

#include <cstddef>
#include <string>

#include "core/jobheader/qjcl_header.h"

// The caller's buffer and what has been written into it. Every write keeps
// room for the terminating zero.
struct QjclOut {
  char* buffer;
  std::size_t capacity;
  std::size_t length;
};

// State of one header build (also the built-in state).
struct QjclState {
  QjclJobContext* context;
  const QjclDevice* device;
  const QjclServices* services;
  void* library;           // command library, null until first use
  bool libraryFailed;      // loading was tried and failed
  DWORD modelFlags;
  ULONGLONG capabilities;
  int deviceType;
  bool pjl;                // model flag 18
};

inline constexpr char QJCL_DELIMITER = '\n';
inline constexpr char QJCL_UEL[] = "\x1b%-12345X";
inline constexpr std::size_t QJCL_UEL_LEN = sizeof(QJCL_UEL) - 1;
static_assert(QJCL_UEL_LEN == 9);
inline constexpr char QJCL_JOBATTR[] = "@PJL SET JOBATTR=";

const QjclServices* qjclUtil_Services(const QjclDevice& device);

// Appends bytes; QJCL_ERR_BUFFER (nothing written) when they and the
// terminator do not fit. 0 on success.
int qjclUtil_Put(QjclOut& out, const char* data, std::size_t length);
int qjclUtil_Put(QjclOut& out, const std::string& text);
int qjclUtil_GetCommandDelimiter(QjclOut& out);
int qjclUtil_WriteUniversalExit(QjclOut& out);
// Wide text converted to ANSI (QJCL_ERR_CONVERT when it cannot be) and written.
int qjclUtil_WriteStringToBuffer(QjclOut& out, const WCHAR* text, std::size_t maxChars);
int qjclUtil_WriteStringToBufferMB(QjclOut& out, const char* text);

// Reads a setting. 0, QJCL_ERR_READ (no range) or QJCL_ERR_NO_SETTING.
int qjclUtil_GetValue(const QjclState& state, WORD id, WORD* type, DWORD* size, DWORD_PTR* value);
// A numeric setting as a signed 64-bit number; false when it cannot be read.
bool qjclUtil_GetNumber(const QjclState& state, WORD id, long long* number);
// 0 when the setting equals expected, 1 when it differs, negative when unreadable.
int local_CheckValue(const QjclState& state, WORD id, long long expected);

// A setting formatted by its type (ON/OFF, decimal, or ANSI text cleaned
// for quoting when quoted). 0 or a negative code; *type receives the type.
int qjclUtil_FormatSetting(const QjclState& state, WORD id, bool quoted, std::string& text, WORD* type);

// Text check of document and job-owner names: single bytes 0x20-0x7E and
// 0xA1-0xDF, double-byte characters within [dbcsLow, dbcsHigh] (none when
// dbcsLow is 0); blank-only text is refused when refuseBlank.
bool qjclUtil_IsStr(const std::string& text, unsigned dbcsLow, unsigned dbcsHigh, bool refuseBlank);
bool qjclUtil_CheckNULLStr(const WCHAR* text);

// Wide text of a device-description string as ANSI.
bool qjclUtil_ToAnsi(const std::u16string& text, std::string& out);

// Conditions of a record: 1 true, 0 false, or a negative code.
int qjclUtil_CheckConditionsOf(const QjclState& state, const std::vector<QjclCondItem>& items);

// ---- built-in commands (qjcl_builtin.cpp) ----

// Value hints: true and *result (bytes or negative, 0 = nothing written)
// when the record's value ID has a hint; false when the plain formatting applies.
// prefix is the command part, suffix what closes it (a quote or nothing).
bool qjcl_WriteCommandWithHint(QjclState& state, WORD valueId, const std::string& prefix, const std::string& suffix,
                               bool quoted, QjclOut& out, int* result);
// The built-in block at the position of a "%" record.
int qjcl_WriteBuiltinBlock(QjclState& state, QjclOut& out);
void qjcl_UnloadLibrary(QjclState& state);
