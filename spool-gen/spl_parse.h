// The record parser: the 130-entry command table in its fixed order, the
// parse handlers and the parsed-record objects they make from the job heap.
// Every handler reads exactly its record's payload (a record never leaves
// bytes behind that the next header would be read from) and returns nonzero
// on success; a failure stops the job.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

using SplParseHandler = int (*)(SplJob* job, WORD code, DWORD length);

struct SplCommand {
  WORD code;
  SplParseHandler handler;
};

// The command table, ended by code 0 (which is no record's code).
extern const SplCommand kSplCommandTable[];
inline constexpr std::size_t SPL_COMMAND_COUNT = 130;

// The handler of a code, or null for a code the table does not have.
SplParseHandler spl_find_handler(WORD code);

// The parser thread's procedure (its argument is the job context).
DWORD Parser(LPVOID job);
// One record: reads its header and dispatches it. false at the end of input
// or when the job has stopped.
bool spl_parse_one(SplJob* job);

// A new zero-filled object of length payload bytes from the job heap (null
// when the heap has none left); its payload's address.
BYTE* KVTAllocObj(SplJob* job, DWORD length, WORD code, SplOutFn out);
// A new continuation block of size bytes at the end of the object's chain.
BYTE* KVTAllocMore(SplJob* job, BYTE* object, DWORD size);
void KVTFreeObj(SplJob* job, BYTE* object);
