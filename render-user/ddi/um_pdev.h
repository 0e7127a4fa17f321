// The user-mode renderer's device state (PDEV): one zero-filled block from a
// private heap made for it, with the signature word first and last. It holds
// the job state shared with the page control (KvtJob: devmode, printer data,
// device description, forms, job blocks, flags), the job's output (job-data
// stream and command writer), the colour conversion of the job, and what the
// drawing layer keeps between calls (the clip in force).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/job/image_pixels.h"
#include "render-kernel/job/kvt_job.h"
#include "render-user/ddi/um_marking.h"
#include "spool-gen/color/fewcolor.h"

struct JobData;
struct KvtContext;
struct ColorConvParam;
struct UmEscapeData;

inline constexpr DWORD UM_PDEV_SIGNATURE = 0x4B565444;
inline constexpr SIZE_T UM_PDEV_HEAP_INITIAL = 8192;

// Clip kinds of the printer's clip.
inline constexpr LONG UM_CLIP_NONE = 0;
inline constexpr LONG UM_CLIP_RECT = 1;
inline constexpr LONG UM_CLIP_PATH = 2;
inline constexpr LONG UM_CLIP_UNKNOWN = 3;  // after a page start: the next clip operation writes "AR" first

// One subpath record of a stored path clip; the points (28.4) follow the records.
struct UmClipRecord {
  FLONG flags;
  ULONG count;
  POINTFIX* points;
};

struct UmClipState {
  LONG kind;
  RECTL rect;             // the rectangle in force, device units
  UmClipRecord* records;  // the path clip in force, from the PDEV heap
  ULONG recordCount;
  ULONG bytes;
};

// The page's queued images (from the PDEV heap) and the job's image work.
struct UmQueuedImage;
struct UmImageWork;
struct UmImageQueue {
  UmQueuedImage* head;
  UmQueuedImage* tail;
  DWORD count;
};
// The band-judging memory: the image kind it holds (0 none) and its picture's bands.
struct UmBandJudge {
  DWORD marker;
  DWORD bitsPerPixel;
  KvtBandMemory bands;
  DWORD banded;  // the last image was a band of a picture
};

// The colour of the page being stored: 0 while automatic colour has not
// decided it, 1 black and white, 2 colour; and the page's few-colour count.
struct UmPageColour {
  DWORD mode;
  FewColorInfo few;
};

// State words of the PDEV.
inline constexpr DWORD UM_STATE_IN_DOC = 0x4;  // between DrvStartDoc and DrvEndDoc

struct UmPdev {
  DWORD signature;
  KvtJob job;
  HANDLE heap;
  HDEV hdev;
  HSURF hsurf;
  HPALETTE hpalDefault;
  LONG logicalDpi;
  DWORD state;               // UM_STATE_*
  DWORD holdsResource;       // this PDEV took a reference on the resource file
  DWORD holdsDma;            // ... and on the devmode-access library
  KvtAppMargin savedMargin;  // the tail's application margins as received
  DWORD pageFlag;            // cleared at StartDoc, carried over by a reset
  DWORD letterPaper;         // private escape 0x5100, the third parameter of "EA"
  DWORD jobId;
  DWORD headerSent;
  DWORD traceClock;  // tick count the trace comments' elapsed times start from
  JobData* stream;
  KvtContext* writer;
  ColorConvParam* color;
  DWORD* colorJudge;
  UmClipState clip;
  UmImageQueue images;
  UmImageWork* imageWork;
  UmBandJudge band;
  UmPageColour pageColour;
  UmEscapeData* esc;  // what the escapes keep for the job, null until one needs it
  UmMarking marking;  // a marked job's spooled file
  WCHAR formFilePath[261];  // the form file a form registration writes, empty when none
  DWORD signatureEnd;
};

// A PDEV with both signature words; false for null.
BOOL bValidatePDEV(const UmPdev* pdev);
inline UmPdev* um_PdevOfSurface(SURFOBJ* pso) { return pso ? reinterpret_cast<UmPdev*>(pso->dhpdev) : nullptr; }
inline UmPdev* um_PdevOfJob(KvtJob* job) { return job ? static_cast<UmPdev*>(job->writerContext) : nullptr; }
// Whether the job's output failed (every later drawing call fails).
inline bool um_IsBroken(const UmPdev* pdev) { return (pdev->job.flags & KVT_DF_BROKEN) != 0; }
