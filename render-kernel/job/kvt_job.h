// The state of one device and its print job that the page control shares
// between the two renderers: settings, the device description, the two forms,
// the three job blocks, the job's flags and the writer that turns page-control
// decisions into output (KVT records in the kernel-mode renderer, ZEKOR
// commands in the user-mode one; kvt_jobwriter.h). Each renderer's device
// state holds one KvtJob; the page-control functions take it in place of the
// device state.
#pragma once

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"
#include "platform/engine/floatobj.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/kvt_blocks.h"

struct KvtJobWriter;

// Lengths inside a form record are PSReal units of 1/18,432 inch.
inline constexpr LONG KVT_PSREAL_PER_INCH = 18432;
inline constexpr int KVT_FORM_NAME_UNITS = 32;

// A form: the paper the application lays out on (current form) or the paper
// that goes to the printer (output form).
struct KvtForm {
  WCHAR name[KVT_FORM_NAME_UNITS];  // zero-filled
  LONG left;                        // imageable area
  LONG top;
  LONG right;
  LONG bottom;
  LONG width;  // paper size
  LONG height;
  DWORD turned;        // turned for landscape
  DWORD defaultPaper;  // output form taken from the model's default paper
  DddPaper* paper;     // the device-description paper it matched, owned; may be null
  DWORD fromFormsDb;   // size taken from the forms database
};

// Application margins as the devmode's tail carries them (bytes 5,382-5,393).
struct KvtAppMargin {
  WORD formNumber;  // dmPaperSize these margins belong to, 0 for none
  WORD paperId;     // device-description paper ID
  WORD left;        // 0.1 mm
  WORD right;
  WORD top;
  WORD bottom;
};

// Status of the private escapes for outside applications.
inline constexpr int KVT_PESC_OVERRIDES = 6;
inline constexpr WORD KVT_PESC_NONE = 0xFFFF;
struct KvtPescStatus {
  DWORD gateOpen;
  DWORD pdlVersion;
  DWORD value4103;  // printer-data DDM 4103
  DWORD colorCapable;
  DWORD devmodeForced;
  WORD overrides[KVT_PESC_OVERRIDES];  // N-up, DDM 264, 294, 321, 296, duplex; KVT_PESC_NONE
  WORD pageColorMode;
  DWORD pageColorModeEnabled;
  WORD saved[KVT_PESC_OVERRIDES + 1];  // the devmode's own values while forced (the six, then DDM 270)
  WORD forcedMask;                     // which of them were replaced
};

// Fax job control: the fields of the fax record (FF DF, faxctrl.h) and what
// the job decided from them.
struct KvtFaxCtrl {
  DWORD isFaxDevice;     // the model's device type is 2
  DWORD active;          // fax mode, DDM 381 = 1: the job draws no pages
  DWORD perDestination;  // one job per destination
  DWORD sendSheet;       // DDM 376 = 1
  DWORD sheetKind;       // 0 none, 1 default form, 2 the user's form (DDM 377)
  WORD destinations;     // DDM 380
  DWORD flag1800;        // DDM 1800 = 1
  KvtPaperRec firstPaper;  // the output paper at the job's start (one job per destination)
  BYTE firstLetter;
  float firstWidthMM;
  float firstHeightMM;
};

// What the renderer driving the job evaluates differently in the shared page
// control: the newer build's user-mode renderer takes its PDL version and some
// job features by its own rules (all zero for the kernel-mode renderer).
struct KvtJobRules {
  DWORD userMode;
  DWORD osMajor;            // the system's version, from the version query
  DWORD osMinor;
  DWORD monitorAccounting;  // the document-monitor client keeps the job's accounting
};

// Device flags (the renderer's state flags).
inline constexpr DWORD KVT_DF_IN_DOC = 0x4;             // between DrvStartDoc and DrvEndDoc
inline constexpr DWORD KVT_DF_BROKEN = 0x8;             // output broken: a write or a page start failed
inline constexpr DWORD KVT_DF_OPENED_BY_PAGE = 0x4000;  // devmode and name records sent by DrvStartPage
inline constexpr DWORD KVT_DF_IN_PAGE = 0x8000;         // between DrvStartPage and DrvSendPage
inline constexpr DWORD KVT_DF_RESET_PDEV = 0x100000;    // made by DrvResetPDEV

struct KvtJob {
  KVTDEVMODE_FULL devmode;  // working copy; the NonDevDat part is zero until the plug-in sends it
  BYTE* printerData;        // 4,744 bytes, owned by the device state
  Finfo* ddd;
  DddFile* dddMain;
  DddFile* dddCompanion;
  HANDLE hPrinter;
  DWORD flags;  // KVT_DF_*
  LONG copies;
  ULONGLONG capabilities;  // read at job start
  KvtForm curForm;
  KvtForm outForm;
  KvtAppMargin appMargin;
  DWORD dmeInfo;     // forms-database paper support
  DWORD preCfgInfo;  // colour mode enforced by pre-configuration
  DWORD stampMode;   // last value of escape 0x5003
  KvtFaxCtrl faxCtrl;
  DWORD startDocFlag;  // escape 0x5020
  KvtPescStatus pescStatus;
  KvtJobInfo jobInfo;
  KvtLayoutInfo layoutInfo;
  KvtPageCtrl pageCtrl;
  WORD patternRes;    // pattern resolution last sent
  DWORD fontCacheOn;  // the device keeps downloaded characters for this job
  const KvtJobWriter* writer;
  void* writerContext;  // the renderer's own state for the writer
  KvtDevFonts fonts;    // the model's device fonts (devfont.h)
  KvtJobRules rules;
};

// Settings of the job's devmode and printer data by DDM ID. A setting that
// cannot be read gives the device description's default for it (0 when the
// model has none).
WORD DDMS_GetShort(KvtJob* job, WORD ddmId);
DWORD DDMS_GetBool(KvtJob* job, WORD ddmId);
// Pointer to a string setting in the job's blocks, or null.
const WCHAR* DDMS_GetPStr(KvtJob* job, WORD ddmId);
// Writes a 16-bit setting; 0, or -1 when the write fails.
int DDMS_SetShort(KvtJob* job, WORD ddmId, WORD value);
