/*
 * Answers the private escapes from the shared job state: handlers check the sizes and pointers
 * they depend on, then read little-endian fields at fixed offsets into the job, or write the
 * caller's buffer from it. Page colour mode and layout pass through one gate: a command sets
 * gateOpen, and a function then runs only if the version table and the device's settings also
 * offer it. Header texts and marking data live in PescJobBlocks, whose buffers are owned there and
 * are replaced or overwritten by later calls. The page information is worked out afresh from the
 * page counters, layout and forms at each call.
 */
#include "render-kernel/job/pesc_job.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/ddd/ddd_file.h"
#include "core/settings/coreddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/pagemat.h"

namespace {

// Three DWORD answers and eight floats: 12 + 32 = 44 bytes.
constexpr DWORD kPageInfoSize = 44;
// Two DWORDs and a WORD; the last two bytes go out as zero.
constexpr DWORD kStatusSize = 12;
// One unit less than the name's slot holds (522 bytes are 261 units), so the last unit stays zero
// and ends a full-length name.
constexpr DWORD kDocNameUnits = 260;
constexpr WORD kDdmNoCopyCount = 0x0535;  // DDM 1333

// The product is formed in double, because a large form times the resolution could overflow a
// LONG.
float pixels(LONG psReal, LONG dpi) {
  return static_cast<float>(static_cast<double>(psReal) * dpi / KVT_PSREAL_PER_INCH);
}

constexpr WORD kPiMaxCopies = 4;
constexpr DWORD kHeaderFooterSize = 768;
constexpr DWORD kHeaderPartSize[5] = {128, 64, 522, 22, 12};
// The parts lie end to end except for the page number's WORD: part 2 ends at 208 + 522 = 730, the
// number fills 730 and 731, and part 3 starts at 732. Sizes, offsets and the number's place must
// change together.
constexpr DWORD kHeaderPartOffset[5] = {16, 144, 208, 732, 754};
constexpr DWORD kHeaderPageNumber = 730;

// Takes ownership of fresh and frees the old block; null with size 0 empties the slot.
void replaceBlock(BYTE** block, DWORD* size, BYTE* fresh, DWORD freshSize) {
  EngFreeMem(*block);
  *block = fresh;
  *size = freshSize;
}

// A copy of n bytes outside the device's heap (at least one byte, so an empty block is not null).
BYTE* copyOf(const BYTE* in, DWORD n) {
  auto* block = static_cast<BYTE*>(EngAllocMem(0, n ? n : 1, 0));
  if (block != nullptr && n > 0) std::memcpy(block, in, n);
  return block;
}

// The gate's function table (0x1101 the gate itself and 0x1108 marking data are always open).
struct FuncInfo {
  WORD id;
  WORD escape;
  // Lowest job version for which the row holds.
  DWORD minVersion;
  DWORD flags;
  DWORD value1;
  DWORD value2;
};
// The first row that fits wins, so the rows of one id must run from the newest version down. For
// 0x1102 at version 0x1010650 the first row is too new and the second answers flags 16; with the
// order turned round, each version would get flags 0.
constexpr FuncInfo kFunctions[] = {
    {0x1101, 4209, 0x1010501, 143, 0xFF00, 0xFF00},
    {0x1102, 4210, 0x1010701, 48, 0, 0},
    {0x1102, 4210, 0x1010601, 16, 0, 0},
    {0x1102, 4210, 0x1010501, 0, 0, 0},
    {0x1103, 4211, 0x1010601, 31, 0, 0},
    {0x1104, 4212, 0x1010501, 799, 139, 0},
    {0x1108, 4216, 0x1010501, 1, 0, 0},
    {0x1105, 4213, 0x1010501, 0, 0, 0},
    {0x1106, 4215, 0x1010501, 0, 0, 0},
    {0x1107, 4215, 0x1010501, 0, 0, 0},
};

// Fills *out and returns 0, or returns -1 with *out untouched when the version is out of range,
// the id has no row for it, or a device condition rules the function out.
int PDL_pesc_getFuncInfo(KvtJob* jobp, WORD id, FuncInfo* out) {
  KvtJob& job = *jobp;
  const DWORD version = job.pescStatus.pdlVersion;
  if (version < KVT_PDL_MIN || version > KVT_PDL_MAX) return -1;
  for (const FuncInfo& f : kFunctions) {
    if (f.id != id || version < f.minVersion) continue;
    // These conditions end the search at once: an older row of the same id must not bring back a
    // function the device cannot offer now.
    if (id == PESC_FN_DIRECT_IMAGE && DDMS_GetBool(&job, kDdmNoCopyCount)) return -1;
    if (id == PESC_FN_PAGE_COLOR && (job.preCfgInfo != 0 || !job.pescStatus.colorCapable ||
                                     (CoreDDM_GetValueEx(&job.devmode, job.printerData, 0x1452, 0) & 0xFF) == 1))
      return -1;
    *out = f;
    // Without value4103 the layout function loses flag bits 2 and 3: 799 becomes 787. Only the
    // caller's copy changes, as the table is constant.
    if (id == PESC_FN_LAYOUT && job.pescStatus.value4103 == 0) out->flags &= ~0xCu;
    return 0;
  }
  return -1;
}

// Indexes into pescStatus.overrides. The n-up reset in pescJob_Layout runs from kNup to
// kPosterCode, so the five layout entries must stay together and kDuplex outside them.
enum Override { kNup, kNupOrder, kOrientation, kBookPoster, kPosterCode, kDuplex };

}  // namespace

// For the outside functions only the open gate counts here, not the version table, so a function
// reported as 1 can still answer PESC_GATE_NOT_ENABLED when called.
LONG pescJob_QueryAnswer(KvtJob* job, ULONG code, LONG tableAnswer) {
  if (code == PESC_JOB_SETCOPYCOUNT) return job != nullptr && DDMS_GetBool(job, kDdmNoCopyCount) ? 0 : tableAnswer;
  if (code == PESC_JOB_DIRECT_IMAGE || code == PESC_JOB_PAGE_COLOR || code == PESC_JOB_LAYOUT ||
      code == PESC_JOB_MARKING)
    return job != nullptr && job->pescStatus.gateOpen ? 1 : 0;
  return tableAnswer;
}

bool pescJob_Ignoring(const KvtJob* job) { return (job->jobInfo.escapeStatus & PESC_JOB_WINDOW_CLOSED) != 0; }

// Clearing the whole struct after the frees leaves no stale pointer or size, so the blocks can be
// filled again. The struct itself stays with the caller.
void pescJob_FreeBlocks(PescJobBlocks* blocks) {
  if (blocks == nullptr) return;
  for (BYTE*& part : blocks->headerPart) EngFreeMem(part);
  EngFreeMem(blocks->orbData);
  EngFreeMem(blocks->extOrbData);
  EngFreeMem(blocks->orbJcid);
  *blocks = PescJobBlocks{};
}

// The copy is made before the old block is freed, so a failed allocation loses nothing and the
// input may even lie inside the old block.
bool pescJob_KeepBlock(BYTE** block, DWORD* size, const BYTE* in, DWORD n) {
  BYTE* fresh = copyOf(in, n);
  if (fresh == nullptr) return false;
  replaceBlock(block, size, fresh, n);
  return true;
}

// Stores the requested count after fitting it to the device. With a limit of 999, a request for
// 5000 is stored and reported as 999, and 0 becomes 1. The 0x0535 refusal is made in
// pescJob_Dispatch, so a direct call skips it.
LONG pescJob_SetCopyCount(KvtJob* job, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr || cjIn < 4) return -1;
  DWORD copies = le_get32(in);
  DWORD max = 0;
  const DddPrinterInfoDef* def = ddd_PrinterInfoDef(kPiMaxCopies);
  // An item wider than four bytes would not fit raw; it is not read, and max stays 0, which means
  // no limit.
  if (def != nullptr && def->elementSize > 0 && def->elementSize <= sizeof max) {
    BYTE raw[4] = {};
    if (ddd_GetPrinterInfo_orderedItem(job->dddMain, kPiMaxCopies, def->elementSize, 0, raw) == DDD_OK) {
      max = def->elementSize >= 4 ? le_get32(raw) : def->elementSize >= 2 ? le_get16(raw) : raw[0];
    }
  }
  if (max != 0 && copies > max) copies = max;
  if (copies == 0) copies = 1;
  // The setting is a WORD; without this bound 65536 would be stored as 0 copies.
  if (copies > 0xFFFF) copies = 0xFFFF;
  if (out != nullptr && cjOut >= 4) le_put32(out, copies);
  DDMS_SetShort(job, 12, static_cast<WORD>(copies));
  return 1;
}

// A null buffer answers 0 with no error set, while a short one also sets the last error. Four
// bytes are needed because the terminating zero is copied too.
LONG pescJob_GetTechnology(KvtJob*, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr) return 0;
  if (cjOut < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(out, "KVT", 4);
  return 1;
}

// Builds the 768-byte block from the stored parts and the job. With no part stored it still
// answers through the buffer: the flag, the first unit of each part and the page number are
// written, the other bytes stay as the caller left them, and the result is -1.
LONG pescJob_GetHeaderFooter(KvtJob* job, const PescJobBlocks* blocks, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != kHeaderFooterSize) return -1;
  bool any = false;
  for (int i = 0; blocks != nullptr && i < 5; ++i) any = any || blocks->headerPart[i] != nullptr;
  if (!any) {
    le_put32(out, 0);
    for (DWORD off : kHeaderPartOffset) le_put16(out + off, 0);
    le_put16(out + kHeaderPageNumber, job->pageCtrl.physicalCount);
    return -1;
  }
  std::memset(out, 0, kHeaderFooterSize);
  le_put32(out, job->jobInfo.headerPrinting);
  for (int i = 0; i < KVT_HEADER_PARTS; ++i) le_put16(out + 4 + 2 * i, job->jobInfo.headerPositions[i]);
  for (int i = 0; i < 5; ++i) {
    // The document name comes from the job, not from the stored part, so a name set by
    // pescJob_SetDocName shows here. The stored part 2 counts only for the test whether anything
    // is stored.
    if (i == 2) {
      for (DWORD u = 0; u < kDocNameUnits; ++u) le_put16(out + kHeaderPartOffset[2] + 2 * u, job->jobInfo.docName[u]);
    } else if (blocks->headerPart[i] != nullptr) {
      std::memcpy(out + kHeaderPartOffset[i], blocks->headerPart[i], kHeaderPartSize[i]);
    }
  }
  // An absent part (position 0xFFFF) goes out empty; parts 1-3, 5 and 6 are the positions 0-2, 4, 5.
  constexpr int kPosition[5] = {0, 1, 2, 4, 5};
  // Zeroing the first unit is enough to make the text empty; the units after it keep their
  // contents.
  for (int i = 0; i < 5; ++i)
    if (job->jobInfo.headerPositions[kPosition[i]] == 0xFFFF) le_put16(out + kHeaderPartOffset[i], 0);
  // This branch reports the count plus one, whereas the branch without parts reports the bare
  // count.
  le_put16(out + kHeaderPageNumber, static_cast<WORD>(job->pageCtrl.physicalCount + 1));
  return 1;
}

// While the window is closed the call succeeds before the size is checked, so even a block of the
// wrong size answers 1 then.
LONG pescJob_SetHeaderFooter(KvtJob* job, PescJobBlocks* blocks, ULONG cjIn, const BYTE* in) {
  if (in == nullptr) return -1;
  if (pescJob_Ignoring(job)) return 1;
  if (cjIn != kHeaderFooterSize || blocks == nullptr) return -1;
  LONG result = 1;
  for (int i = 0; i < 5; ++i) {
    // A part that starts with a zero unit is skipped, so it keeps the text stored earlier and
    // cannot be used to erase it.
    if (le_get16(in + kHeaderPartOffset[i]) == 0) continue;
    if (blocks->headerPart[i] == nullptr) {
      blocks->headerPart[i] = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, kHeaderPartSize[i], 0));
      if (blocks->headerPart[i] == nullptr) {
        // A failed allocation costs only this part: the others are still stored, and the -1 tells
        // the caller that the set is incomplete.
        result = -1;
        if (i == 4) return -1;
        continue;
      }
    }
    std::memcpy(blocks->headerPart[i], in + kHeaderPartOffset[i], kHeaderPartSize[i]);
  }
  return result;
}

// Meant for two calls: selector 0 with a 4-byte buffer gets the size, then selector 1 needs a
// buffer of exactly that size. With nothing stored the first answers 0 and the second fails.
LONG pescJob_GetORBDATA(const PescJobBlocks* blocks, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr || out == nullptr || cjIn != 2) return -1;
  const DWORD size = blocks ? blocks->extOrbDataSize : 0;
  const WORD selector = le_get16(in);
  if (selector == 0 && cjOut == 4) {
    le_put32(out, size);
    return 1;
  }
  if (selector == 1 && blocks != nullptr && blocks->extOrbData != nullptr && cjOut == size) {
    std::memcpy(out, blocks->extOrbData, size);
    return 1;
  }
  return -1;
}

LONG pescJob_Marking(PescJobBlocks* blocks, ULONG cjIn, const BYTE* in) {
  if (in == nullptr) return PESC_GATE_FAILED;
  if (cjIn < 4) return PESC_GATE_BAD_SIZE;
  // Held in 64 bits so that adding the 4-byte length field cannot wrap: in 32 bits a length of
  // 0xFFFFFFFF would give 3 and pass the checks. The largest length accepted is 65532.
  const std::uint64_t n = le_get32(in);
  if (n + 4 > 0x10000 || n + 4 > cjIn) return PESC_GATE_BAD_SIZE;
  if (blocks == nullptr) return PESC_GATE_FAILED;
  // Data of the same length is written over the old block, which needs no allocation and so cannot
  // fail.
  if (blocks->extOrbData != nullptr && blocks->extOrbDataSize == n) {
    std::memcpy(blocks->extOrbData, in + 4, static_cast<std::size_t>(n));
    return 1;
  }
  BYTE* fresh = copyOf(in + 4, static_cast<DWORD>(n));
  // Unlike pescJob_KeepBlock, a failure here drops the old data, so a later query finds size 0 and
  // not the data of an earlier call.
  if (fresh == nullptr) {
    replaceBlock(&blocks->extOrbData, &blocks->extOrbDataSize, nullptr, 0);
    return PESC_GATE_FAILED;
  }
  replaceBlock(&blocks->extOrbData, &blocks->extOrbDataSize, fresh, static_cast<DWORD>(n));
  return 1;
}

// Tells which stamps and header are due and where the page lies, in dots. Input 0, or none of four
// bytes, counts the current logical page as one more than logicalCount; another value takes the
// counters as they stand.
LONG pescJob_GetPageInfo(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != kPageInfoSize) return -1;
  KvtJob& job = *jobp;
  const KvtPageCtrl& pc = job.pageCtrl;
  const KvtJobInfo& ji = job.jobInfo;
  std::memset(out, 0, kPageInfoSize);
  const LONG s = (in != nullptr && cjIn == 4) ? static_cast<LONG>(le_get32(in)) : 0;
  constexpr DWORD kOpenPage = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL;
  // Without an open physical page the answer is all zeros and still a success.
  if ((pc.flags & kOpenPage) != kOpenPage) return 1;
  const DWORD n = job.layoutInfo.nupNumber;
  if (n == 0) return -1;
  DWORD l = 0, p = 0;
  bool endsSheet = false;
  if (s == 0) {
    l = pc.logicalCount + 1u;
    // With 2-up and logicalCount 3, the current page is number 4; 4 % 2 is 0, so it ends the sheet
    // and belongs to physical page physicalCount + 1.
    endsSheet = l % n == 0;
    p = endsSheet ? pc.physicalCount + 1u : pc.physicalCount;
  } else {
    l = pc.logicalCount;
    endsSheet = pc.logicalCount % n == 0;
    p = endsSheet ? pc.physicalCount : pc.physicalCount + 1u;
  }
  const DWORD d = endsSheet && (!ji.skipBlankPages || (pc.flags & KVT_PC_LOGICAL)) ? 1 : 0;
  // The two kinds of call are opposites: for input 0 the physical flag is set when the page ends
  // its sheet, for other input when it does not.
  DWORD physical = s == 0 ? d : 1 - d;
  DWORD logical = s == 0 ? 1 : 0;
  if (!(ji.stampLogical && (!ji.stampFirstPageOnly || l == 1))) logical = 0;
  DWORD header = physical;
  if (physical == 1) {
    if (!(ji.stampPhysical && (!ji.stampFirstPageOnly || p == 1))) physical = 0;
    // The header follows the job's own switch, even where the stamp rules have just cleared
    // physical.
    header = ji.headerPrinting;
  }
  le_put32(out, physical);
  le_put32(out + 4, logical);
  le_put32(out + 8, header);
  // dmPrintQuality may be zero or one of the negative quality constants, neither of which is a
  // resolution.
  const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
  float left = pixels(job.curForm.left, dpi), top = pixels(job.curForm.top, dpi);
  float right = pixels(job.curForm.right, dpi), bottom = pixels(job.curForm.bottom, dpi);
  if (logical == 1 || ji.headerOnBooklet) {
    const KvtPaperRec& r = job.layoutInfo.inPaper;
    // Margins are in tenths of a millimetre, 254 to the inch: 50 at 600 dpi are about 118.1 dots.
    auto dots = [&](LONG tenthsMm) { return static_cast<float>(tenthsMm * dpi / 254.0); };
    const LONG ml = r.marginLeft - r.xOffset, mr = r.marginRight - r.xOffset;
    const LONG mt = r.marginTop - r.yOffset, mb = r.marginBottom - r.yOffset;
    if (!job.layoutInfo.landscape) {
      left += dots(ml), right -= dots(mr), top += dots(mt), bottom -= dots(mb);
    } else {
      // In landscape the paper's edges turn with the page: its bottom margin moves the left edge
      // in, its top margin the right edge, its left the top and its right the bottom.
      left += dots(mb), right -= dots(mt), top += dots(ml), bottom -= dots(mr);
    }
  }
  float o[4] = {pixels(job.outForm.left, dpi), pixels(job.outForm.top, dpi), pixels(job.outForm.right, dpi),
                pixels(job.outForm.bottom, dpi)};
  if (pagemat_getOutputPaperOrient(&ji, &job.layoutInfo) == 1) {
    std::swap(o[0], o[1]);
    std::swap(o[2], o[3]);
  }
  const float f[8] = {left, top, right, bottom, o[0], o[1], o[2], o[3]};
  // The floats travel as their bit patterns from offset 12 to 43: the logical page's rectangle
  // first, then the output form's.
  for (int i = 0; i < 8; ++i) le_put32(out + 12 + 4 * i, std::bit_cast<DWORD>(f[i]));
  return 1;
}

LONG pescJob_GetDevMode(KvtJob* jobp, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != KVTDM_FULL_SIZE) return -1;
  std::memcpy(out, &(*jobp).devmode, KVTDM_FULL_SIZE);
  return 1;
}

LONG pescJob_GetIsFax(KvtJob* jobp, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  le_put32(out, (*jobp).faxCtrl.isFaxDevice);
  return 1;
}

LONG pescJob_GetPageNumber(KvtJob* jobp, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut < 4) return -1;
  le_put32(out, (*jobp).pageCtrl.physicalCount);
  return 1;
}

LONG pescJob_SetAppMargin(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 10) return -1;
  KvtJob& job = *jobp;
  KvtAppMarginRec& cur = job.layoutInfo.appMargin;
  // For the paper the job already holds margins for, those are used and the four values sent are
  // ignored; another paper takes the values as sent.
  if (le_get16(in) == job.appMargin.paperId) {
    cur = {job.appMargin.left, job.appMargin.right, job.appMargin.top, job.appMargin.bottom, job.appMargin.paperId};
  } else {
    cur = {le_get16(in + 2), le_get16(in + 4), le_get16(in + 6), le_get16(in + 8), le_get16(in)};
  }
  return 1;
}

LONG pescJob_SetStartDocFlag(KvtJob* jobp, ULONG, const BYTE*, ULONG, BYTE*) {
  (*jobp).startDocFlag = 1;
  return 1;
}

LONG pescJob_SetStatus(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn < 2) return -1;
  KvtJob& job = *jobp;
  const WORD value = le_get16(in);
  if (value == 0) {
    // Value 0 closes the window before the job starts or once it is opened. In the state between,
    // started but not opened, it changes nothing and still answers 1.
    if (!jobCtrl_isJobStarted(&job) || jobCtrl_isJobOpened(&job)) job.jobInfo.escapeStatus |= PESC_JOB_WINDOW_CLOSED;
  } else if (value == 1) {
    job.jobInfo.escapeStatus =
        static_cast<WORD>((job.jobInfo.escapeStatus & ~PESC_JOB_WINDOW_CLOSED) | PESC_JOB_BLOCK_CLOSED);
  }
  return 1;
}

// Copies up to the first zero, the input's end or the room in docName, then zeroes the rest, so
// nothing of a longer earlier name remains. An odd last byte is ignored.
LONG pescJob_SetDocName(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (pescJob_Ignoring(jobp)) return 1;
  if (in == nullptr || cjIn < 2) return -1;
  KvtJobInfo& ji = (*jobp).jobInfo;
  const DWORD units = cjIn / 2 < kDocNameUnits ? cjIn / 2 : kDocNameUnits;
  DWORD u = 0;
  for (; u < units && u + 1 < KVT_JOBINFO_NAME_UNITS; ++u) {
    ji.docName[u] = le_get16(in + 2 * u);
    if (ji.docName[u] == 0) break;
  }
  for (; u < KVT_JOBINFO_NAME_UNITS; ++u) ji.docName[u] = 0;
  return 1;
}

LONG pescJob_GetPEscapeStatus(KvtJob* jobp, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != kStatusSize) return -1;
  const KvtPescStatus& s = (*jobp).pescStatus;
  std::memset(out, 0, kStatusSize);
  le_put32(out, s.gateOpen);
  le_put32(out + 4, s.pageColorModeEnabled);
  le_put16(out + 8, s.pageColorMode);
  return 1;
}

// Reads the layout that pescJob_GetPEscapeStatus writes, so a saved status can be put back. It
// sets gateOpen directly, without the gate command, and leaves the overrides alone.
LONG pescJob_SetPEscapeStatus(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != kStatusSize) return -1;
  KvtPescStatus& s = (*jobp).pescStatus;
  s.gateOpen = le_get32(in);
  s.pageColorModeEnabled = le_get32(in + 4);
  s.pageColorMode = le_get16(in + 8);
  return 1;
}

LONG pescJob_QueryEMFSpool(KvtJob* jobp, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != 4) return -1;
  const bool isStarted = (jobCtrl_isJobStarted(jobp) != 0);
  // After pescJob_SetStartDocFlag the answer is turned round: 1 until the job has started, and the
  // call always succeeds. Without the flag an unstarted job gets 0 in the buffer and -1 as the
  // result.
  if ((*jobp).startDocFlag) {
    le_put32(out, isStarted ? 0 : 1);
    return 1;
  }
  le_put32(out, isStarted ? 1 : 0);
  return isStarted ? 1 : -1;
}

LONG pescJob_DisableFormFile(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 4) return -1;
  (*jobp).jobInfo.formFileDisabled = le_get32(in);
  return 1;
}

LONG pescJob_SetORBSTATUS(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 8) return -1;
  (*jobp).jobInfo.markingStatus1 = le_get32(in);
  (*jobp).jobInfo.markingStatus2 = le_get32(in + 4);
  return 1;
}

// Also fills nothing for the caller; the row found is used only as proof that the function is
// offered.
bool pescJob_FunctionEnabled(KvtJob* jobp, WORD id) {
  FuncInfo f{};
  return (*jobp).pescStatus.gateOpen && PDL_pesc_getFuncInfo(jobp, id, &f) == 0;
}

LONG pescJob_PrivateGate(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr) return PESC_GATE_FAILED;
  // The size field and the command it announces must lie inside the input.
  if (cjIn < 8 || le_get32(in) != 8) return PESC_GATE_BAD_SIZE;
  const WORD command = le_get16(in + 4), id = le_get16(in + 6);
  KvtPescStatus& s = (*jobp).pescStatus;
  switch (command) {
    case 1: s.gateOpen = 1; return 1;
    case 2: s.gateOpen = 0; return 1;
    // Describes a function even while the gate is closed. The 18-byte answer has four zero bytes,
    // the escape code at 4, and three DWORDs at 6, 10 and 14, which are not aligned.
    case 3: {
      if (out == nullptr) return PESC_GATE_FAILED;
      if (cjOut < 18) return PESC_GATE_BAD_SIZE;
      FuncInfo f{};
      if (PDL_pesc_getFuncInfo(jobp, id, &f) != 0) return PESC_GATE_UNKNOWN;
      std::memset(out, 0, 18);
      le_put16(out + 4, f.escape);
      le_put32(out + 6, f.flags);
      le_put32(out + 10, f.value1);
      le_put32(out + 14, f.value2);
      return 1;
    }
    case 0x6585:
      if (out == nullptr || cjOut < 4) return PESC_GATE_BAD_SIZE;
      le_put32(out, 0x515A5045);
      return 1;
    default: return PESC_GATE_BAD_COMMAND;
  }
}

LONG pescJob_PageColorMode(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return PESC_GATE_FAILED;
  if (!pescJob_FunctionEnabled(jobp, PESC_FN_PAGE_COLOR)) return PESC_GATE_NOT_ENABLED;
  if (cjIn < 2) return PESC_GATE_BAD_SIZE;
  KvtJob& job = *jobp;
  KvtPescStatus& s = job.pescStatus;
  const WORD command = le_get16(in);
  const bool inDoc = (job.flags & KVT_DF_IN_DOC) != 0;
  switch (command) {
    case 0x1201:
    case 0x1202:
      // The mode can be switched on or off only outside a document; the page's own colour, below,
      // may change within one.
      if (inDoc) return PESC_GATE_NOT_NOW;
      s.pageColorModeEnabled = command == 0x1201 ? 1 : 0;
      if (command == 0x1201) s.pageColorMode = 0;
      return 1;
    case 0x1203:
    case 0x1204:
    case 0x1205:
      if (!s.pageColorModeEnabled) return PESC_GATE_NOT_NOW;
      // 0x1203 gives 1, 0x1204 gives 2 and 0x1205 returns to 0.
      s.pageColorMode = command == 0x1203 ? 1 : command == 0x1204 ? 2 : 0;
      return 1;
    default: return PESC_GATE_UNKNOWN;
  }
}

LONG pescJob_Layout(KvtJob* jobp, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr) return PESC_GATE_FAILED;
  if (!pescJob_FunctionEnabled(jobp, PESC_FN_LAYOUT)) return PESC_GATE_NOT_ENABLED;
  if (cjIn < 8 || le_get32(in) != 8) return PESC_GATE_BAD_SIZE;
  KvtJob& job = *jobp;
  WORD* o = job.pescStatus.overrides;
  const WORD command = le_get16(in + 4), arg = le_get16(in + 6);
  switch (command) {
    case 0x1301: {
      if (out == nullptr || cjOut < 2) return PESC_GATE_BAD_SIZE;
      // Answers from the DEVMODE, so an override set by 0x1302 does not show here. The values 1 to
      // 3 become 0x1311 to 0x1313, the same codes 0x1302 accepts.
      const SHORT d = job.devmode.kvt.dm.dmDuplex;
      if (d < 1 || d > 3) return PESC_GATE_FAILED;
      le_put16(out, static_cast<WORD>(0x1310 + d));
      return 1;
    }
    case 0x1302:
      // One-sided is accepted on each model, two-sided only where the DEVMODE carries the duplex
      // field; 0x1314 withdraws the override.
      if (arg == 0x1311) {
        o[kDuplex] = 1;
      } else if (arg == 0x1312 || arg == 0x1313) {
        if (!(job.devmode.kvt.dm.dmFields & DM_DUPLEX)) return PESC_GATE_NOT_NOW;
        o[kDuplex] = arg == 0x1312 ? 2 : 3;
      } else if (arg == 0x1314) {
        o[kDuplex] = KVT_PESC_NONE;
      } else {
        return PESC_GATE_BAD_ARGUMENT;
      }
      return 1;
    case 0x1303: {
      if (out == nullptr || cjOut < 2) return PESC_GATE_BAD_SIZE;
      if (DDMS_GetShort(&job, 321) != 0) {
        le_put16(out, 0);
        return 1;
      }
      const WORD n = DDMS_GetShort(&job, 295);
      if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32) return PESC_GATE_FAILED;
      le_put16(out, n);
      return 1;
    }
    case 0x1304:
      if (arg == 0) {
        // Withdraws the five layout overrides; the duplex one stays.
        for (int i = kNup; i <= kPosterCode; ++i) o[i] = KVT_PESC_NONE;
        return 1;
      }
      if (arg != 1 && arg != 2 && arg != 4 && arg != 8 && arg != 16 && arg != 32) return PESC_GATE_BAD_ARGUMENT;
      // An n-up override sets its companions too, so that no poster or order from an earlier
      // setting mixes with it: 4 gives order 3, orientation 1, no book or poster override and
      // poster code 0.
      o[kNup] = arg;
      o[kNupOrder] = arg == 1 ? 0 : arg == 2 ? 1 : 3;
      o[kOrientation] = 1;
      o[kBookPoster] = KVT_PESC_NONE;
      o[kPosterCode] = 0;
      return 1;
    default: return PESC_GATE_UNKNOWN;
  }
}
