// Job-data stream: the one output sink of a job. Small writes gather in a
// 2,048-byte buffer; a write that does not fit flushes the buffer and goes out
// directly by the stream's direction.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "spool-gen/drvio.h"
#include "spool-gen/pagestore.h"

inline constexpr std::uint32_t JOBDATA_BUFFER_SIZE = 2048;

enum : std::uint16_t {
  JOBDATA_DIR_CLOSED = 0,
  JOBDATA_DIR_PRINTER = 1,
  JOBDATA_DIR_PAGESTORE = 2,
  JOBDATA_DIR_FILE = 3,
  JOBDATA_DIR_PRINTER_AND_FILE = 4,
  JOBDATA_DIR_HOSTBASED_FILE = 5,
};

struct JobData {
  std::uint16_t direction;          // JOBDATA_DIR_*
  HANDLE printer;                   // the spooler job's printer; null while closed
  std::uint16_t firstStoredPage;    // page store
  std::uint16_t storedPageCount;
  std::uint32_t pending;            // bytes waiting in buffer
  std::uint8_t buffer[JOBDATA_BUFFER_SIZE];
  HMODULE resourceModule;           // string table of the message texts
  HANDLE outputFile;                // INVALID_HANDLE_VALUE while no output file is open
  std::uint32_t errorTextId;        // string shown when an output-file write fails
  const WCHAR* tempRegRoot;         // the job's temporary-file list root (null: the default)
  PageStore store;
  std::uint32_t writeFailed;        // a write to the destination failed: the output has a gap
};

// New closed stream (direction 0), or null when out of memory. Its
// temporary files are listed under tempRegRoot (kept by reference).
JobData* jobData_enable(HMODULE resourceModule, const WCHAR* tempRegRoot = nullptr);
// Closes an open stream (end flag 0) and frees it, with its page store. Returns 0, or -1 when the
// final flush failed. A null stream is accepted.
int jobData_disable(JobData* sink);
// Takes the printer handle as the stream's printer: direction 1, nothing
// pending, 0. A null printer leaves the stream closed and returns -1.
int jobData_open(JobData* sink, HANDLE printer, const WCHAR* documentName, int flag);
// Flushes and closes the output (the spooler job itself stays open: it
// belongs to the spooler). Returns the flush result, or -1.
int jobData_close(JobData* sink, int endFlag);
// Appends count bytes; returns count, 0 for an empty write, or -1 when the
// stream is closed or a write failed (bytes already accepted stay written).
int jobData_spool_write(JobData* sink, std::uint32_t count, const void* bytes);
// For a writer that lays its bytes straight into the buffer (the command
// encoder): the free bytes after those pending, *room receiving their count.
// Null when the stream is null or closed (then *room is 0). What is written
// there counts once jobData_spool_commit adds it; to make room, commit, then
// _jobData_spool_flush and ask again.
inline std::uint8_t* jobData_spool_space(JobData* sink, std::uint32_t* room)
{
  if (!sink || sink->direction == JOBDATA_DIR_CLOSED) {
    *room = 0;
    return nullptr;
  }
  *room = JOBDATA_BUFFER_SIZE - sink->pending;
  return sink->buffer + sink->pending;
}
// Adds count bytes written at jobData_spool_space's address to those pending
// (at most the room it gave).
inline void jobData_spool_commit(JobData* sink, std::uint32_t count) { sink->pending += count; }
// Whether the stream has a printer.
bool jobData_isOpened(const JobData* sink);
// Flushes the buffer, then sets the direction. -1 for a direction outside
// 0 to 5 (current or new) or a failed flush; the direction is set even then.
int _jobData_spool_setDirection(JobData* sink, int direction);
// Writes the pending bytes by the direction; 0, or -1 on failure. Pending
// becomes 0 whatever happened.
int _jobData_spool_flush(JobData* sink);

// A second spooler job on the sink's printer (drvio_printer_force_open):
// nothing pending, direction 1; 0, or -1 when it cannot be opened.
int jobData_openPrinter(JobData* sink, HANDLE printer, const WCHAR* documentName);
// Flushes and ends that second job; direction 0. 0, or -1 when the flush or
// the ending failed.
int jobData_closePrinter(JobData* sink);
// Opens (mode: drvio_file_open's bits) an output file, moves to its end and
// reports that position; after a flush the sink writes into it (direction 3).
// 0, or -1 (a failed move closes the file again).
int jobData_openOutfile(JobData* sink, const WCHAR* name, DWORD* endPosition, DWORD mode);
// Flushes, reports the file's length, closes it; direction 1. 0 or -1.
int jobData_closeOutfile(JobData* sink, DWORD* length);
// From direction 1 only: a new file that gets every byte the printer gets
// (direction 4), after the pending bytes went to the printer. 0 or -1 (no
// file is made when those cannot go).
int jobData_startOutputPrinterAndFile(JobData* sink, const WCHAR* name);
// Flushes, closes the file, direction 1. 0 or -1.
int jobData_finishOutputPrinterAndFile(JobData* sink);
