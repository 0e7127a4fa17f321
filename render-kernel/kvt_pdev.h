// The kernel-mode renderer's device state (PDEV): one zero-filled block from
// a private heap, with the signature word first and last. It holds the job
// state shared with the page control (KvtJob: devmode, printer data, device
// description, forms, job blocks, flags), the record emitter with its
// 4,096-byte output buffer, and what the drawing side remembers between calls.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/engine/floatobj.h"
#include "render-kernel/job/kvt_job.h"

inline constexpr DWORD KVT_PDEV_SIGNATURE = 0x4B565444;
inline constexpr DWORD KVT_OUTBUF_SIZE = 4096;
inline constexpr DWORD KVT_DIRECT_WRITE_MIN = 1024;  // a remainder above this goes out directly

struct KvtHeap;
struct KvtMergeImage;
struct KvtPageStore;

// The byte emitter: every record goes through the output buffer.
struct KvtEmitter {
  HANDLE hPrinter;
  BYTE buffer[KVT_OUTBUF_SIZE];
  DWORD capacity;
  DWORD count;  // buffered bytes
  BYTE* writePos;
};

// Path bookkeeping for the relative line records.
struct KvtPathPoint {
  LONG x;
  LONG y;
  BOOL known;  // known in whole device units
};

// Clip states of the graphics-state cache.
inline constexpr DWORD KVT_CLIP_NONE = 0;
inline constexpr DWORD KVT_CLIP_BOX = 1;
inline constexpr DWORD KVT_CLIP_PATH = 2;
inline constexpr DWORD KVT_CLIP_RESET_PENDING = 3;

// A cached clip path: per record {flags, point count, points}, the points in 28.4.
struct KvtClipRecord {
  FLONG flags;
  ULONG count;
  POINTFIX* points;
};
struct KvtClipPath {
  ULONG records;
  ULONG points;
  BYTE* block;  // the records, then the points; from the PDEV heap
};

// What the drawing side remembers between drawing calls of one page.
struct KvtGraphicsState {
  DWORD lineXformOn;  // a geometric line's world transform is in the coordinate matrix
  FLOATOBJ_XFORM lineXform;
  FLOATOBJ_XFORM coordinate;  // the current coordinate matrix (FF EC)
  DWORD clipState;
  RECTL clipBox;
  KvtClipPath clipPath;
};

struct PDEV {
  DWORD signature;
  KvtJob job;
  KvtHeap* heap;
  LONG logicalDpi;
  HDEV hdev;
  HSURF hsurf;
  HPALETTE hpalDefault;
  WCHAR* ttSubstTable;  // the printer's TrueType substitution table, or the model's default
  KvtPageStore* pageStore;
  KvtEmitter out;
  BYTE clientData[KVT_CLIENTDATA_SIZE];  // behind the output buffer
  DWORD imageLinkOpen;
  DWORD hostBased;
  DWORD imageRotation;  // image-rotation flag of the current page
  KvtMergeImage* mergeImage;  // the image-link state
  KvtPathPoint subpathStart;
  KvtPathPoint current;
  KvtGraphicsState cgs;
  float stampMatrix[6];
  void* fontCache;       // the model of the printer's character memory (kvt_fontcache.h), null without one
  DWORD charMemorySize;  // the device's character memory, 0 in a job without one
  struct KvtEscapeData* esc;  // what the escapes keep for the job, null until one needs it
  DWORD signatureEnd;
};

// A PDEV with both signature words; false for null.
BOOL bValidatePDEV(const PDEV* pdev);
// The PDEV of a surface's device (unchecked: pass it to bValidatePDEV).
inline PDEV* kvt_PdevOfSurface(SURFOBJ* pso) { return pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr; }
// The PDEV that holds a job.
PDEV* kvt_PdevOfJob(KvtJob* job);
// Whether the output is broken (a write failed).
inline bool kvt_IsBroken(const PDEV* pdev) { return (pdev->job.flags & KVT_DF_BROKEN) != 0; }
