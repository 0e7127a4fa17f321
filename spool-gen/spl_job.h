// The spooler job context: one block per job, made by DrvSplStartDoc and
// handed to the spooler as the job's driver handle. The spooler's thread (the
// hooks) and the job's parser thread share it, ordered by the buffer hand-off;
// the working devmode and its snapshot are the one pair both threads touch
// while the parser runs, so they go under devmodeLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/kvtstream/kvt_records.h"
#include "platform/base/wintypes.h"
#include "spool-gen/fax/formdir.h"
#include "spool-gen/image/image_tempfile.h"

struct JobData;
struct IjJobInfo;
struct SplJob;
struct CompressHandle;
struct ColorConvParam;
struct ImgRotHandle;
struct SplLinkNode;
struct SplFaxJob;
struct SplHostBased;

inline constexpr DWORD SPL_JOB_MAGIC = 0x44525347;  // "GSRD"

// Status bits.
inline constexpr DWORD SPL_STATUS_CREATED = 0x1;
inline constexpr DWORD SPL_STATUS_ENDDOC = 0x2;
inline constexpr DWORD SPL_STATUS_ABORTED = 0x4;

// Words of the page-control block that belong to this side.
inline constexpr std::size_t SPL_PC_OUTPUT_STATE = 0;   // 0xF while the output is open
inline constexpr std::size_t SPL_PC_STORE_STATE = 4;    // page-storing state
inline constexpr std::size_t SPL_PC_COLOR_MODE = 8;     // decided colour mode
inline constexpr std::size_t SPL_PC_COLOR_INFO = 12;    // 19 words of colour information
inline constexpr std::size_t SPL_PC_COLOR_INFO_WORDS = 19;
inline constexpr DWORD SPL_OUTPUT_OPEN = 0xF;
inline constexpr std::size_t SPL_PC_COLOR_COUNT = 128;   // u16 colour count of the page
inline constexpr std::size_t SPL_PC_INPUT_TRAY = 130;    // u16
inline constexpr std::size_t SPL_PC_COLOR_WORD = 132;
inline constexpr std::size_t SPL_PC_PAPER_DIRECTION = 136;
inline constexpr std::size_t SPL_PC_DUPLEX_MODE = 140;
// The page's duplex information in the layout-information block.
inline constexpr std::size_t SPL_LI_DUPLEX_INFO = 36;
inline constexpr std::size_t SPL_DUPLEX_INFO_BYTES = 32;

inline constexpr std::size_t SPL_DOCNAME_CHARS = 260;
inline constexpr std::size_t SPL_PORTNAME_CHARS = 260;
inline constexpr std::size_t SPL_PRINTERNAME_CHARS = 256;

// A part of a record that sits outside its fixed head (a dash list, points,
// image data): where it is and how many bytes it has. Offsets from the stream
// are checked against the payload and resolved into these; the stream's own
// 32-bit offset fields stay as they came.
struct SplRef {
  const BYTE* data = nullptr;
  DWORD length = 0;
};
inline constexpr int SPL_OBJ_REFS = 3;

// Writes an object's ZEKOR command; 1 on success, 0 on failure.
using SplOutFn = int (*)(SplJob* job, BYTE* object);

// Header in front of every parsed-record object and continuation block.
struct SplObjHeader {
  SplObjHeader* prev;  // null in the first block
  SplObjHeader* next;  // first continuation block, null when none
  DWORD length;        // payload (or continuation data) bytes
  DWORD recordLength;  // the record's payload length in the stream (may exceed a fixed head)
  WORD code;
  SplOutFn out;
  SplRef refs[SPL_OBJ_REFS];
};
inline constexpr std::size_t SPL_OBJ_HEADER_SIZE = (sizeof(SplObjHeader) + 15) & ~std::size_t{15};

inline SplObjHeader* spl_obj_header(BYTE* object)
{
  return reinterpret_cast<SplObjHeader*>(object - SPL_OBJ_HEADER_SIZE);
}
inline const SplObjHeader* spl_obj_header(const BYTE* object)
{
  return reinterpret_cast<const SplObjHeader*>(object - SPL_OBJ_HEADER_SIZE);
}

// Attribute cache (the slot of each code: cgs_cache.h).
inline constexpr int SPL_CGS_SLOTS = 18;
inline constexpr std::size_t SPL_PALETTE_CACHE = 768;
struct SplAttrCache {
  BYTE* slot[SPL_CGS_SLOTS] = {};
  BYTE palette[SPL_PALETTE_CACHE] = {};
  WORD paletteEntries = 0;
  BYTE paletteKind = 0;
  bool paletteValid = false;
  BYTE lastRopKind = 0;
  DWORD lastRop = 0;
};

// A block held for the job (marking-tool data, job-control identifiers).
struct SplHeldBlock {
  BYTE* data = nullptr;
  DWORD size = 0;
};

struct SplJob {
  DWORD magic = SPL_JOB_MAGIC;
  HANDLE printer = nullptr;
  DWORD jobId = 0;
  std::atomic<DWORD> status{0};
  HANDLE heap = nullptr;
  HANDLE dataReady = nullptr;
  HANDLE consumed = nullptr;
  const BYTE* buffer = nullptr;
  LONG remaining = 0;  // -1: end of input
  DWORD bufferTaken = 0;
  std::atomic<DWORD> health{1};
  BYTE printerData[KVT_PRINTERDATA_SIZE] = {};
  HANDLE thread = nullptr;
  DWORD startPageCount = 0;
  std::mutex devmodeLock;
  BYTE devmode[KVT_DEVMODE_SIZE] = {};
  BYTE devmodeSnapshot[KVT_DEVMODE_SIZE] = {};
  DWORD jobStartTick = 0;
  bool jobStartTickSet = false;
  WCHAR documentName[SPL_DOCNAME_CHARS] = {};
  HANDLE monitorJob = nullptr;
  WCHAR portName[SPL_PORTNAME_CHARS] = {};
  WCHAR printerName[SPL_PRINTERNAME_CHARS] = {};
  JobData* sink = nullptr;
  // Whether the sink is open: DrvSplAbort asks on the spooler's thread while
  // the parser may be freeing the sink, so it never touches the sink itself.
  std::atomic<bool> outputOpen{false};
  BYTE jobInfo[KVT_JOBINFO_SIZE] = {};
  BYTE layoutInfo[KVT_LAYOUTINFO_SIZE] = {};
  BYTE pageCtrl[KVT_PAGECTRL_SIZE] = {};
  DWORD stampFlag = 0;
  CompressHandle* compressor[2] = {};  // for 0x01010801 and 0x01010901 (may be one object)
  DWORD faxInfo[19] = {};               // the fax record's words; zero: no fax job
  WORD faxDestination = 0;              // current fax destination index
  SplFaxJob* fax = nullptr;             // destination list, send-sheet paper, per-destination output (faxout.h)
  SplHostBased* hb = nullptr;           // host-based output from FF BE to FF BD (hbout.h)
  SplHeldBlock qjclHeaders;             // FF D7 block, checked on receipt
  IjJobInfo* jobInfoList = nullptr;
  BYTE clientData[KVT_CLIENTDATA_SIZE] = {};
  SplHeldBlock tmData, extTmData, jcids;
  SplAttrCache cgs;
  WCHAR* redirectFile = nullptr;        // the temporary file of FF D3, null when none
  // The form file of the last FF DE until the job's output closes, empty when none: a job that fails or
  // stops before then removes it.
  WCHAR formFile[FORMDIR_MAX_PATH + 1] = {};
  WCHAR tempRegRoot[260] = {};          // root of this job's temporary-file list
  // Colour conversion and the image-link queue (colorpipe.h).
  ColorConvParam* colorParam = nullptr;
  DWORD* judgeState = nullptr;
  bool linkActive = false;    // an image-link group is open
  bool moduleUsable = false;  // the colour module serves this group
  SplLinkNode* linkHead = nullptr;
  SplLinkNode* linkTail = nullptr;
  // Image work from the start-job record to the end-job record.
  ImgRotHandle* rotation = nullptr;
  ImgTempFile imageFile = {};
  ImageCompTempFile imageFileOps = {};
  bool imageFileReady = false;
  // Duplex state last written by replayed pages; its first u16 marks a
  // pending new section (cleared by FC).
  BYTE outDuplexInfo[SPL_DUPLEX_INFO_BYTES] = {};
  DWORD outDuplexMode = 0;
};

// Little-endian words of the job's blocks.
inline DWORD spl_word(const BYTE* block, std::size_t offset) { return le_get32(block + offset); }
inline WORD spl_half(const BYTE* block, std::size_t offset) { return le_get16(block + offset); }
inline void spl_set_word(BYTE* block, std::size_t offset, DWORD value) { le_put32(block + offset, value); }
