/*
 * Carries out the escape calls that the plug-in and outside applications make on a user-mode
 * device. One table ties each code to a handler and to its query answer, and both um_Escape and
 * um_EscapeQueryAnswer go through it. Handlers that need just the job are wrapped by onJob; the
 * others also use the device's writer, its clip state or the UmEscapeData block. That block is
 * made the first time something must be stored and lives until um_EscapeFree. Handlers answer a
 * positive number for success and, with few exceptions, a negative one for failure.
 */
#include "render-user/ddi/um_escape.h"

#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#include "core/escape/pesc_codes.h"
#include "core/escape/pesc_qjcl.h"
#include "core/stores/fax_list.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/pesc_image.h"
#include "render-user/ddi/um_image.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/ddi/um_pdev.h"
#include "render-user/zekor_cmd.h"

namespace {

constexpr ULONG kEscDirectImage = 4210, kEscPageColor = 4211, kEscLayout = 4212, kEscMarking = 4216;

KvtJob& J(UmPdev* pdev) { return pdev->job; }
// While this holds, SetDevMode, SetPrinterData, SetFaxAddressInfo and SetJCLHeader answer 1
// without storing anything, whereas keepHeld answers -1.
bool ignoring(UmPdev* pdev) { return pescJob_Ignoring(&pdev->job); }

// Makes the block on first use. It starts zeroed, so block pointers are null, sizes are 0 and
// hasClientData is unset until a handler fills them. Answers null when memory runs out, which
// callers must check.
UmEscapeData* data(UmPdev* pdev) {
  if (pdev->esc == nullptr) {
    pdev->esc = static_cast<UmEscapeData*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(UmEscapeData), 0));
  }
  return pdev->esc;
}
// Never allocates: the answer is null until some handler has called data. That suits the getters,
// which should not create a block merely to find it empty.
PescJobBlocks* blocksOf(UmPdev* pdev) { return pdev->esc ? &pdev->esc->blocks : nullptr; }

// What the handlers copy is what the shared table lets through.
static_assert(KVTDM_FULL_SIZE == pesc_Row(ESC_SetDevMode).input.bytes);
static_assert(KVTDM_PRINTERDATA_SIZE == pesc_Row(ESC_SetPrinterData).input.bytes);
static_assert(UM_CLIENTDATA_SIZE == pesc_Row(ESC_SetTVWZ).input.bytes);
static_assert(sizeof(PescHeaderFooter) == pesc_Row(ESC_SetHeaderFooter).input.bytes);
// For this code the row covers the fixed head alone; SetJCLHeader works out the rest of the length
// itself.
static_assert(PESC_QJCL_HEAD_SIZE == pesc_Row(ESC_SetJCLHeader).input.bytes);

// dmPrintQuality may be zero or one of the negative Windows quality constants instead of a
// resolution; both count as 600.
LONG dpiOf(KvtJob& job) { return job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600; }

// ---- the plug-in's escapes ----

LONG GetSetStampMode(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  // The old mode is written out before the new one is read, so one call can fetch and replace it.
  // A call without input ends below as a plain query.
  if (pesc_OptionalOutput<ESC_GetSetStampMode>(out, cjOut)) le_put32(out, job.stampMode);
  if (!pesc_OptionalInput<ESC_GetSetStampMode>(in, cjIn)) return 1;
  const DWORD mode = le_get32(in);
  job.stampMode = mode;
  if (mode == 1) {
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical && pdev->writer != nullptr) {
      UmEscapeData* esc = data(pdev);
      if (esc == nullptr) return -1;
      // Saved so that GetSetHeaderMode can put the same matrix back when the header is drawn after
      // the stamp.
      kvt_getcoordinate(pdev->writer, esc->stampMatrix);
      const LONG dpi = dpiOf(job);
      const KvtPaperRec& r = job.layoutInfo.outPaper;
      // Paper sizes are in tenths of a millimetre, 254 to the inch: 2100 at 600 dpi gives 4960,
      // rounded down. The sides are swapped for landscape, as the record holds them unturned.
      LONG w = r.printWidth * dpi / 254, h = r.printHeight * dpi / 254;
      if (job.layoutInfo.landscape) std::swap(w, h);
      const RECTL box{0, 0, w, h};
      // The drawing after the stamp sets its own clip again.
      pdev->clip.kind = UM_CLIP_UNKNOWN;
      // The reset comes first so that a clip still in force cannot narrow the box. Both calls
      // answer nonzero on failure.
      if (kvt_initclip(pdev->writer) != 0 || kvt_clipbox(pdev->writer, &box) != 0) return -1;
    }
    // A job without stamps keeps the mode set; only a missing physical page refuses it.
    if (jobCtrl_setStampDrawMode(&job, 1, job.pageCtrl.headerMode) != 0 && job.pageCtrl.stampMode != 1) return -1;
    return 1;
  }
  // Reached by any mode other than 1: each switches stamp drawing off and leaves the header mode
  // as it was.
  return jobCtrl_setStampDrawMode(&job, 0, job.pageCtrl.headerMode) != 0 ? -1 : 1;
}

// The counterpart of GetSetStampMode: it changes the header mode and passes the current stamp mode
// through. Here too the old value goes out before the input is read.
LONG GetSetHeaderMode(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  if (pesc_OptionalOutput<ESC_GetSetHeaderMode>(out, cjOut)) le_put32(out, job.pageCtrl.headerMode);
  if (!pesc_OptionalInput<ESC_GetSetHeaderMode>(in, cjIn)) return 1;
  if (le_get32(in) == 1) {
    // Goes back to the matrix that stamp mode stored. Without the block no matrix has been stored,
    // so the step is left out.
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical && pdev->writer != nullptr && pdev->esc != nullptr &&
        kvt_setcoordinate(pdev->writer, pdev->esc->stampMatrix) != 0)
      return -1;
    // A refusal counts as failure only if the header mode did not end up as 1.
    if (jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 1) != 0 && job.pageCtrl.headerMode != 1) return -1;
    return 1;
  }
  return jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 0) != 0 ? -1 : 1;
}

LONG SetPaperOffset(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // An offset that is not there leaves the stamp where it is.
  if (!pesc_InputOk<ESC_SetPaperOffset>(in, cjIn)) return 1;
  KvtJob& job = J(pdev);
  if (job.writer == nullptr || pdev->writer == nullptr) return -1;
  // The page must have been started before the matrix is written, or the matrix would precede the
  // page it is meant for.
  if (!(job.pageCtrl.flags & KVT_PC_LOGICAL) && jobCtrl_StartPage(&job) != 0) return -1;
  FLOATOBJ_XFORM m;
  const DWORD orient = pagemat_getOutputPaperOrient(&job.jobInfo, &job.layoutInfo);
  // The input is two signed 32-bit little-endian offsets, at bytes 0 and 4, so either may be
  // negative.
  if (pagemat_setPageMatrix_phsycalStamppPaper(&job, &m, static_cast<LONG>(le_get32(in)),
                                               static_cast<LONG>(le_get32(in + 4)), orient) != 0)
    return -1;
  if (job.writer->setCoordinate(&job, &m) != 0) return -1;
  // The stamp copy starts unclipped: the next clip operation resets the printer's clip first.
  if (!(job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical)) pdev->clip.kind = UM_CLIP_UNKNOWN;
  return 1;
}

LONG SetDevMode(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return -1;
  // Tested before the size, so while the job ignores escapes even a short block is answered with
  // 1; a null pointer fails either way.
  if (ignoring(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetDevMode>(in, cjIn)) return -1;
  std::memcpy(&J(pdev).devmode, in, KVTDM_FULL_SIZE);
  return 1;
}

LONG GetHeaderFooter(UmPdev* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  return pescJob_GetHeaderFooter(&J(pdev), blocksOf(pdev), cjOut, out);
}

LONG SetHeaderFooter(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // These tests only decide whether a block is worth allocating. The answer to bad input, or to an
  // ignored call, still comes from pescJob_SetHeaderFooter, and blocksOf must run after data to
  // see a new block.
  if (!ignoring(pdev) && pesc_InputOk<ESC_SetHeaderFooter>(in, cjIn) && data(pdev) == nullptr) return -1;
  return pescJob_SetHeaderFooter(&J(pdev), blocksOf(pdev), cjIn, in);
}

LONG SetPrinterData(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (ignoring(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetPrinterData>(in, cjIn) || J(pdev).printerData == nullptr) return -1;
  std::memcpy(J(pdev).printerData, in, KVTDM_PRINTERDATA_SIZE);
  return 1;
}

// The destination list of a fax job, kept once it reads whole; other jobs take nothing.
LONG SetFaxAddressInfo(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return 0;
  if (ignoring(pdev)) return 1;
  if (cjIn == 0) return -1;
  KvtJob& job = J(pdev);
  if (!job.faxCtrl.isFaxDevice) return 1;
  WORD count = 0;
  // The list is built just to learn whether the bytes read whole, then deleted at once. What is
  // kept is the raw input, and a list that does not parse leaves the earlier one in place.
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(job.hPrinter, nullptr, cjIn, in, &count);
  if (info == nullptr) return -1;
  DeleteFaxAddressInfo(info);
  UmEscapeData* esc = data(pdev);
  if (esc == nullptr || !pescJob_KeepBlock(&esc->faxList, &esc->faxListSize, in, cjIn)) return -1;
  return 1;
}

LONG SetJCLHeader(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (ignoring(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetJCLHeader>(in, cjIn)) return -1;
  const std::uint64_t count = le_get32(in), entry = le_get32(in + 4);
  const std::uint64_t length = PESC_QJCL_HEAD_SIZE + count * (entry + 4);
  if (length > cjIn) return -1;
  PescQjclBlock block;
  if (pesc_QjclParse(std::span<const std::uint8_t>(in, static_cast<std::size_t>(length)), &block) != PescQjclError::Ok)
    return -1;
  UmEscapeData* esc = data(pdev);
  // Keeps only the bytes up to the end of the last entry; anything the caller sent after that is
  // dropped. Parsing comes first, so a bad block does not replace a good one.
  if (esc == nullptr || !pescJob_KeepBlock(&esc->jclHeaders, &esc->jclHeadersSize, in, static_cast<DWORD>(length)))
    return -1;
  return 1;
}

LONG SetTVWZ(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (!pesc_InputOk<ESC_SetTVWZ>(in, cjIn)) return -1;
  UmEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  std::memcpy(esc->clientData, in, UM_CLIENTDATA_SIZE);
  // The flag tells data that happen to be all zero from data never set. This handler does not ask
  // whether the job ignores escapes.
  esc->hasClientData = 1;
  return 1;
}

// Marking-tool blocks kept for the job; refused while the window is closed.
LONG keepHeld(UmPdev* pdev, ULONG cjIn, const BYTE* in, BYTE* PescJobBlocks::*block, DWORD PescJobBlocks::*size) {
  if (in == nullptr || ignoring(pdev)) return -1;
  UmEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return pescJob_KeepBlock(&(esc->blocks.*block), &(esc->blocks.*size), in, cjIn) ? 1 : -1;
}

LONG SetORBDATA(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  return keepHeld(pdev, cjIn, in, &PescJobBlocks::orbData, &PescJobBlocks::orbDataSize);
}
LONG SetExtORBDATA(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  return keepHeld(pdev, cjIn, in, &PescJobBlocks::extOrbData, &PescJobBlocks::extOrbDataSize);
}
LONG SetORBJCID(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  return keepHeld(pdev, cjIn, in, &PescJobBlocks::orbJcid, &PescJobBlocks::orbJcidSize);
}

LONG GetORBDATA(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  return pescJob_GetORBDATA(blocksOf(pdev), cjIn, in, cjOut, out);
}

// The flag's first byte, the third parameter of the job's "EA".
LONG SetLetterFlag(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (!pesc_InputOk<ESC_SetLetterFlag>(in, cjIn)) return -1;
  pdev->letterPaper = in[0];
  return 1;
}

// ---- escapes for outside applications ----

// The whole direct image as one image command: its clip (the destination
// rectangle, else the printable page), source copy, the matrix for the turn,
// the data as the application compressed them.
LONG local_SendDirectImage(UmPdev* pdev, const PescDirectImage& image) {
  KvtContext* w = pdev->writer;
  if (w == nullptr) return PESC_GATE_FAILED;
  RECTL clip{};
  // A true answer from pescImage_Clip asks for a reset before the box; the box itself is written
  // either way.
  if (pescImage_Clip(image, pdev->job, &clip) && kvt_initclip(w) != 0) return PESC_GATE_FAILED;
  if (kvt_clipbox(w, &clip) != 0 || kvt_setropmode(w, 2, PESC_DIRECT_IMAGE_SOURCE_COPY >> 16) != 0)
    return PESC_GATE_FAILED;
  // A paletted PNG's table goes blue, green, red as the bitmap header holds it.
  BYTE table[256 * 3];
  // Palette entries are four bytes and the table takes three, leaving out the last: entry 2 moves
  // from offset 8 to offset 6.
  for (DWORD i = 0; i < image.paletteEntries; ++i) std::memcpy(table + 3 * i, image.palette + 4 * i, 3);
  const bool paletted = image.paletteEntries > 0;
  KvtImageDesc d{};
  // The position is two signed 16-bit numbers; the cast keeps an image that starts left of or
  // above the origin negative, so 0xFFF6 is -10.
  d.x = static_cast<SHORT>(le_get16(image.description + 4));
  d.y = static_cast<SHORT>(le_get16(image.description + 6));
  pescImage_Matrix(image, d.matrix);
  d.width = pescImage_Width(image);
  d.height = pescImage_Height(image);
  d.maskKind = 1;
  d.dataKind = 2;
  d.colorType = paletted ? 11 : 4;
  d.tableKind = paletted ? 8 : 0;
  d.entryCount = static_cast<std::uint16_t>(image.paletteEntries);
  d.tableBytes = static_cast<std::uint16_t>(image.paletteEntries * 3);
  // Points at the local array, so the descriptor must not outlive this call.
  d.table = paletted ? table : nullptr;
  d.bitsPerComponent = 8;
  d.compression = static_cast<std::uint8_t>(pescImage_Compression(image));
  d.dataLength = image.total;
  // The command announces image.total bytes and the data must follow at once with exactly that
  // many, or the printer would read what comes next as image data.
  if (kvt_drawimageF(w, &d) != 0 || kvt_writeimagedata(w, image.bytes, image.total) != 0) return PESC_GATE_FAILED;
  return 1;
}

// Takes an image that may arrive in several calls. Pieces are gathered in esc->image and each is
// answered with its number; only the piece that completes the image makes it go to the printer.
LONG DirectImage(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  const LONG checked = pescImage_CheckBlock(cjIn, in);
  if (checked != 1) return checked;
  if (!pescJob_FunctionEnabled(&pdev->job, PESC_FN_DIRECT_IMAGE)) return PESC_GATE_NOT_ENABLED;
  UmEscapeData* esc = data(pdev);
  if (esc == nullptr) return PESC_GATE_FAILED;
  KvtJob& job = J(pdev);
  if (!(job.pageCtrl.flags & KVT_PC_LOGICAL) && jobCtrl_StartPage(&job) != 0) return PESC_GATE_FAILED;
  // The page's images queued so far go first, whatever the piece.
  FlushPendingImage(pdev);
  bool whole = false;
  const LONG number = pescImage_TakePiece(&esc->image, cjIn, in, &whole);
  if (number <= 0) return number;
  if (!whole) return number;
  const LONG sent = local_SendDirectImage(pdev, esc->image);
  // Dropped whether or not sending worked, so the next image starts from an empty store.
  pescImage_Drop(&esc->image);
  if (sent != 1) return sent;
  // The image is drawn on the page its last piece reaches, not where its
  // first piece came. Its data are the application's compressed bytes, which
  // cannot be judged: that page is colour and its colours are not counted.
  if (!jobOutput_isFixedAutoColorMode(pdev)) jobOutput_setColorModeToColor(pdev);
  fewColor_giveup(&pdev->pageColour.few);
  return number;
}

LONG Marking(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // Input too short to hold its first four bytes goes on without a block, so nothing is allocated
  // for a call that cannot store anything.
  if (in == nullptr || cjIn < 4) return pescJob_Marking(nullptr, cjIn, in);
  UmEscapeData* esc = data(pdev);
  return pescJob_Marking(esc ? &esc->blocks : nullptr, cjIn, in);
}

// ---- the table ----

template <PescJobHandler F>
LONG onJob(UmPdev* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  // The handler is a template argument, so each use yields an ordinary function with the same
  // signature as the handlers above, and both kinds fit in one table.
  return F(&pdev->job, cjIn, in, cjOut, out);
}

// Each row holds a code, its handler and the answer to a query for that code. The first seven rows
// are not in PESC_TABLE, which explains the 7 in the check below: a code added to the shared table
// needs a row here before this compiles.
constexpr PescEscapeRow<UmPdev> kEscapes[] = {
    {PESC_SETCOPYCOUNT, onJob<pescJob_SetCopyCount>, 999},
    {PESC_GETTECHNOLOGY, onJob<pescJob_GetTechnology>, 4209},
    {PESC_GATE_FIRST, onJob<pescJob_PrivateGate>, 1},
    {kEscDirectImage, DirectImage, 1},
    {kEscPageColor, onJob<pescJob_PageColorMode>, 1},
    {kEscLayout, onJob<pescJob_Layout>, 1},
    {kEscMarking, Marking, 1},
    {ESC_GetPageInfo, onJob<pescJob_GetPageInfo>, 1},
    {ESC_GetDevMode, onJob<pescJob_GetDevMode>, 1},
    {ESC_GetSetStampMode, GetSetStampMode, 1},
    {ESC_SetPaperOffset, SetPaperOffset, 1},
    {ESC_SetDevMode, SetDevMode, 1},
    {ESC_GetHeaderFooter, GetHeaderFooter, 1},
    {ESC_SetHeaderFooter, SetHeaderFooter, 1},
    {ESC_GetSetHeaderMode, GetSetHeaderMode, 1},
    {ESC_GetIsFax, onJob<pescJob_GetIsFax>, 1},
    {ESC_GetPageNumber, onJob<pescJob_GetPageNumber>, 1},
    {ESC_SetPrinterData, SetPrinterData, 1},
    {ESC_SetAppMargin, onJob<pescJob_SetAppMargin>, 1},
    {ESC_SetStartDocFlag, onJob<pescJob_SetStartDocFlag>, 1},
    {ESC_SetStatus, onJob<pescJob_SetStatus>, 1},
    {ESC_SetDocName, onJob<pescJob_SetDocName>, 1},
    {ESC_SetFaxAddressInfo, SetFaxAddressInfo, 1},
    {ESC_SetJCLHeader, SetJCLHeader, 1},
    {ESC_GetPEscapeStatus, onJob<pescJob_GetPEscapeStatus>, 1},
    {ESC_SetPEscapeStatus, onJob<pescJob_SetPEscapeStatus>, 1},
    {ESC_Query_EMFSpool, onJob<pescJob_QueryEMFSpool>, 1},
    {ESC_DisableFormFile, onJob<pescJob_DisableFormFile>, 1},
    {ESC_SetTVWZ, SetTVWZ, 1},
    {ESC_SetORBDATA, SetORBDATA, 1},
    {ESC_GetORBDATA, GetORBDATA, 1},
    {ESC_SetORBJCID, SetORBJCID, 1},
    {ESC_SetORBSTATUS, onJob<pescJob_SetORBSTATUS>, 1},
    {ESC_SetExtORBDATA, SetExtORBDATA, 1},
    {ESC_SetLetterFlag, SetLetterFlag, 1},
};
// Every private code of the shared table has its handler here.
static_assert(std::size(kEscapes) == std::size(PESC_TABLE) + 7);

}  // namespace

LONG um_EscapeQueryAnswer(UmPdev* pdev, ULONG code) {
  // A code without a row answers 0, meaning not supported. The device may be null here, since an
  // application can ask before a job exists.
  const PescEscapeRow<UmPdev>* row = pescJob_FindRow(kEscapes, code);
  return row ? pescJob_QueryAnswer(pdev ? &pdev->job : nullptr, code, row->queryAnswer) : 0;
}

LONG um_Escape(UmPdev* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  // The result of the device check is passed along instead of ending the call here, so the answer
  // for an invalid device is chosen by the dispatcher.
  return pescJob_Dispatch(kEscapes, pdev, bValidatePDEV(pdev) != FALSE, code, cjIn, pvIn, cjOut, pvOut);
}

// Frees what the block owns before the block itself, including the bytes of a direct image whose
// last piece never came. Clearing the pointer makes a second call harmless and lets data start a
// fresh block.
void um_EscapeFree(UmPdev* pdev) {
  UmEscapeData* esc = pdev ? pdev->esc : nullptr;
  if (esc == nullptr) return;
  pescJob_FreeBlocks(&esc->blocks);
  EngFreeMem(esc->jclHeaders);
  EngFreeMem(esc->faxList);
  EngFreeMem(esc->image.bytes);
  EngFreeMem(esc);
  pdev->esc = nullptr;
}
