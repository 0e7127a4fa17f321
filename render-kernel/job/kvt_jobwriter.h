// The one seam between the page control and the output it produces. Every
// record or command the job and page code writes goes through this table:
// the kernel-mode renderer fills it with KVT record writers, the user-mode
// renderer with its ZEKOR command writer, so both compile the same page code.
//
// Every operation takes the job (KvtJob::writerContext holds the renderer's
// own state) and returns 0 on success, -1 on failure. An operation a renderer
// has no output for answers 0 and writes nothing.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/floatobj.h"

struct KvtJob;
struct KvtPaperRec;
struct KvtTonboPen;
struct KvtTonboLine;

// Points of the job at which a timeout mark is written.
enum class KvtMark : int {
  JobStart = 0,
  LogicalStart = 1,
  PhysicalEnd = 2,
  LogicalEnd = 3,
  JobFooter = 4,
  Unused5 = 5,
  LogicalClosedAtEnd = 6,
  PhysicalClosedAtEnd = 7,
  BackfaceSkipped = 8,
};

// Whole structures the job sends for the spooler side's job header.
enum class KvtStruct : int {
  Devmode,      // the job's devmode with the copy count
  DocName,      // the document name
  PrinterData,  // the printer-data block
  JobInfo,      // the job information block
  LayoutInfo,   // the layout information block
  PageCtrl,     // the page control block
};

// Arguments of a page start.
struct KvtStartPageArgs {
  BYTE colorArg;
  BYTE binArg;
  BYTE paperArg;
  float widthMM;  // paper width and length in millimetres
  float lengthMM;
  DWORD direction;
};

// Fax control records: the destination list and the sheet paper carry a
// payload, fetching a destination its u16 index, closing a destination's
// output a u32 (1 when it succeeded); the others none.
enum class KvtFaxRec : int {
  FaxInfo,        // the 76-byte fax record
  AddressList,    // the destination list as the plug-in sent it
  SheetPaper,     // the 32-byte sheet paper record
  GetAddress,     // value: destination index
  OpenPrinter,
  CloseHeader,
  ClosePrinter,   // value: 1 succeeded, 0 failed
  SheetUserForm,
  SheetDefault,
  SheetString,
};

// Where the spooler side sends the records between a spool start and stop.
enum class KvtSpool { FormFile, TempFile };

struct KvtJobWriter {
  // Job control.
  int (*enable)(KvtJob* job);
  int (*disable)(KvtJob* job);
  int (*open)(KvtJob* job, const WCHAR* name);  // name may be null
  int (*close)(KvtJob* job, BOOL succeeded);    // also flushes the output
  int (*sendStruct)(KvtJob* job, KvtStruct which);
  int (*startJobInfo)(KvtJob* job);  // job information, then start of the job
  // Job header and footer.
  int (*startJob)(KvtJob* job, BYTE first, BYTE second, BYTE third);  // with its three timeouts
  int (*endJob)(KvtJob* job);
  int (*mark)(KvtJob* job, KvtMark point);
  int (*formRegisterBegin)(KvtJob* job, const WCHAR* name);
  int (*formRegisterEnd)(KvtJob* job);
  int (*formDeclaration)(KvtJob* job, const WCHAR* name);
  int (*formOverlay)(KvtJob* job, const WCHAR* name, const float matrix[6]);
  int (*patternRes)(KvtJob* job, WORD resolution);
  // Pages.
  int (*colorMode)(KvtJob* job, WORD mode, DWORD value);
  int (*startPage)(KvtJob* job, const KvtStartPageArgs* args);
  int (*setCoordinate)(KvtJob* job, const FLOATOBJ_XFORM* matrix);
  int (*showPage)(KvtJob* job);
  int (*unchargedShowPage)(KvtJob* job, BYTE value);
  int (*endPage)(KvtJob* job);
  int (*skipNewSection)(KvtJob* job);
  int (*setDuplex)(KvtJob* job, DWORD kind);  // kinds 1-3; others write nothing
  int (*drawModes)(KvtJob* job, BOOL thinLines, BOOL subPaths);
  // Resets what the drawing side remembers of the graphics state (page start).
  void (*resetGraphicsState)(KvtJob* job);
  // Page store of the spooler side. These keep the page-storing state word
  // of the job's page control block (0, KVT_STORE_SETUP, KVT_STORE_STORING
  // with the kind) and refuse calls out of order, as the page code relies on it.
  int (*storeInit)(KvtJob* job, WORD page, WORD expected);
  int (*storeStart)(KvtJob* job, WORD page, DWORD colorMode, DWORD kind, DWORD value1, WORD value2, DWORD value3);
  int (*storeStop)(KvtJob* job, WORD page);
  int (*storeOutput)(KvtJob* job, SHORT page, DWORD kind, const float* matrix, SHORT otherPage, DWORD colorMode,
                     WORD binArg);
  int (*storeDispose)(KvtJob* job);
  // After the last command of the job header (the user-mode renderer's
  // driver-information comments go here).
  int (*headerEnd)(KvtJob* job);
  // The paper a stored page was drawn on (its input paper and landscape
  // flag), kept beside the store for the booklet and poster matrices.
  int (*storePaper)(KvtJob* job, WORD page, const KvtPaperRec* paper, DWORD landscape);
  int (*storedPaper)(KvtJob* job, WORD page, KvtPaperRec* paper, DWORD* landscape);
  // Crop marks on the current page: the matrix (the output paper's, sent as
  // it is, so a replay does not move it), the graphics state and clip reset,
  // the pen, each line in device units as its own path, then the identity.
  int (*cropMarks)(KvtJob* job, const float matrix[6], const KvtTonboPen* pen, const KvtTonboLine* lines, int count);
  // A fax control record; payload and size for the records that carry bytes,
  // value for the index and the result (a renderer without fax jobs fails it).
  int (*fax)(KvtJob* job, KvtFaxRec which, DWORD value, const void* payload, DWORD size);
  // Start (TRUE) and end of a host-based job's output on the spooler side.
  int (*hostBased)(KvtJob* job, BOOL start);
  // Start (TRUE) and stop of spooling the following records elsewhere on the
  // spooler side: to the form file beside the printer, or to the job's
  // temporary file.
  int (*spool)(KvtJob* job, KvtSpool target, BOOL start);
};

// The job's writer, or a table whose every operation fails when none is set.
const KvtJobWriter* kvtJob_Writer(const KvtJob* job);
