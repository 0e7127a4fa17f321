/*
 * Answers the driver's escape calls by looking each code up in one table and running its handler
 * on the PDEV. kvt_Escape hands the table to the shared dispatcher; handlers that need only the
 * job are wrapped by onJob, while those here also write to the output stream or keep data.
 * Settings are stored in the PDEV's job, and marking blocks, header texts and a direct image in
 * progress in pdev->esc, which is created on demand. That data must be released with
 * kvtEscape_Free or handed on with kvtEscape_Move.
 */
#include "render-kernel/kvt_escape.h"

#include <bit>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "core/escape/pesc_codes.h"
#include "core/escape/pesc_qjcl.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/pesc_image.h"
#include "render-kernel/job/pesc_job.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_pdev.h"

namespace {

KvtJob& J(PDEV* pdev) { return pdev->job; }
bool started(PDEV* pdev) { return jobCtrl_isJobStarted(&pdev->job) != 0; }
// While the window is closed the handlers do not agree on the answer: SetDevMode, SetPrinterData,
// SetFaxAddressInfo and SetJCLHeader return 1 and drop the input, whereas setHeld returns -1.
bool windowClosed(PDEV* pdev) { return pescJob_Ignoring(&pdev->job); }

// The memory comes zeroed, so the block pointers and sizes start out empty. The result is null
// when the allocation fails. Handlers that only read test pdev->esc themselves, so that a query
// does not allocate.
KvtEscapeData* data(PDEV* pdev) {
  if (pdev->esc == nullptr) {
    pdev->esc = static_cast<KvtEscapeData*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(KvtEscapeData), 0));
  }
  return pdev->esc;
}

// ---- the plug-in's escapes ----

LONG GetSetStampMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  // The old mode is written out before the input is looked at, so one call can fetch the previous
  // value and set a new one.
  if (pesc_OptionalOutput<ESC_GetSetStampMode>(out, cjOut)) le_put32(out, job.stampMode);
  if (!pesc_OptionalInput<ESC_GetSetStampMode>(in, cjIn)) return 1;
  const DWORD mode = le_get32(in);
  job.stampMode = mode;
  if (mode == 1) {
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical) {
      // The current coordinate matrix is kept in stampMatrix because GetSetHeaderMode sets its
      // coordinates from it under the same booklet condition.
      kvtxform_ToFloats(&pdev->cgs.coordinate, pdev->stampMatrix);
      // In a DEVMODE dmPrintQuality may be a negative quality constant instead of a resolution, so
      // anything not above zero falls back to 600.
      const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
      const KvtPaperRec& r = job.layoutInfo.outPaper;
      // The division comes after the multiplication to lose as little as possible: a printWidth of
      // 2100 at 600 dpi gives 1260000 / 254 = 4960, rounded down.
      LONG w = r.printWidth * dpi / 254, h = r.printHeight * dpi / 254;
      if (job.layoutInfo.landscape) std::swap(w, h);
      if (!pdl_initclip(pdev) || !kvt_clipbox(pdev, RECTL{0, 0, w, h})) return -1;
    }
    // A job without stamps keeps the mode set; only a missing physical page refuses it.
    if (jobCtrl_setStampDrawMode(&job, 1, job.pageCtrl.headerMode) != 0 && job.pageCtrl.stampMode != 1) return -1;
    return pdl_beginstamp(pdev) ? 1 : -1;
  }
  // Any mode value other than 1 ends the stamp. Unlike the start above, a refusal by
  // jobCtrl_setStampDrawMode is final here.
  if (jobCtrl_setStampDrawMode(&job, 0, job.pageCtrl.headerMode) != 0) return -1;
  return pdl_endstamp(pdev) ? 1 : -1;
}

LONG GetSetHeaderMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  if (pesc_OptionalOutput<ESC_GetSetHeaderMode>(out, cjOut)) le_put32(out, job.pageCtrl.headerMode);
  if (!pesc_OptionalInput<ESC_GetSetHeaderMode>(in, cjIn)) return 1;
  if (le_get32(in) == 1) {
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical &&
        pdl_ctrl_setcoordinate(pdev, pdev->stampMatrix) != 0)
      return -1;
    // Only the header mode changes; the stamp mode is passed back as it stands. A non-zero result
    // is tolerated when the header mode is 1 all the same.
    if (jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 1) != 0 && job.pageCtrl.headerMode != 1) return -1;
    return pdl_beginstamp(pdev) ? 1 : -1;
  }
  if (jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 0) != 0) return -1;
  return pdl_endstamp(pdev) ? 1 : -1;
}

LONG SetPaperOffset(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (!pesc_InputOk<ESC_SetPaperOffset>(in, cjIn)) return 1;
  KvtJob& job = J(pdev);
  // The page has to be started before its matrix is computed and set, so a job without a logical
  // page starts one now.
  if (!(job.pageCtrl.flags & KVT_PC_LOGICAL) && jobCtrl_StartPage(&job) != 0) return -1;
  FLOATOBJ_XFORM m;
  const DWORD orient = pagemat_getOutputPaperOrient(&job.jobInfo, &job.layoutInfo);
  if (pagemat_setPageMatrix_phsycalStamppPaper(&job, &m, static_cast<LONG>(le_get32(in)),
                                               static_cast<LONG>(le_get32(in + 4)), orient) != 0)
    return -1;
  float f[6];
  kvtxform_ToFloats(&m, f);
  bool ok = true;
  if (job.jobInfo.hostBased) {
    // The flag is meant for this one call. The old value is put back whether or not the call
    // succeeds, so later output is not stored under it.
    const DWORD saved = job.pageCtrl.storeFlags;
    job.pageCtrl.storeFlags |= KVT_STORE_HB_COORDINATE;
    ok = pdl_ctrl_setcoordinate(pdev, f) == 0;
    job.pageCtrl.storeFlags = saved;
  } else {
    // The two setters report in opposite ways: pdl_ctrl_setcoordinate gives 0 on success,
    // pdl_setcoordinate gives non-zero.
    ok = pdl_setcoordinate(pdev, f) != 0;
  }
  // The clip is reset once the new matrix is in place. Booklet jobs with physical stamps are left
  // out, since GetSetStampMode sets a clip box of its own for them.
  if (ok && !(job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical)) ok = pdl_initclip(pdev) != 0;
  return ok ? 1 : -1;
}

// The order of the tests decides the answer: a null input is -1 even while the window is closed,
// but a wrong size is then passed over with 1. Before the job starts the devmode is only stored;
// afterwards it is also applied at once.
LONG SetDevMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return -1;
  if (windowClosed(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetDevMode>(in, cjIn)) return -1;
  std::memcpy(&J(pdev).devmode, in, KVTDM_FULL_SIZE);
  if (started(pdev) && !kvt_setdevmode(pdev)) return -1;
  return 1;
}

LONG GetHeaderFooter(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  return pescJob_GetHeaderFooter(&J(pdev), pdev->esc ? &pdev->esc->blocks : nullptr, cjOut, out);
}

LONG SetHeaderFooter(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // Memory is allocated only for input that will be taken. In the other cases the shared handler
  // gets whatever is there, possibly null, and decides on the answer itself.
  if (!windowClosed(pdev) && pesc_InputOk<ESC_SetHeaderFooter>(in, cjIn) && data(pdev) == nullptr) return -1;
  return pescJob_SetHeaderFooter(&J(pdev), pdev->esc ? &pdev->esc->blocks : nullptr, cjIn, in);
}

LONG SetPrinterData(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetPrinterData>(in, cjIn) || J(pdev).printerData == nullptr) return -1;
  std::memcpy(J(pdev).printerData, in, KVT_PRINTERDATA_SIZE);
  if (started(pdev) && !kvt_setprinterdata(pdev)) return -1;
  return 1;
}

LONG SetFaxAddressInfo(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // A missing list answers 0, not the -1 that the neighbouring handlers give.
  if (in == nullptr) return 0;
  if (windowClosed(pdev)) return 1;
  // The list goes to the spooler side unread; it checks the list itself.
  return jobCtrl_setFaxInfo(&J(pdev), cjIn, in) == -1 ? -1 : 1;
}

LONG SetJCLHeader(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (!pesc_InputOk<ESC_SetJCLHeader>(in, cjIn)) return -1;
  const std::uint64_t count = le_get32(in), entry = le_get32(in + 4);
  // The table is a 16-byte head and, for each entry, its size plus 4 bytes: 2 entries of 8 make 16
  // + 2 * 12 = 40. The sum is taken in 64 bits because a count of 0x40000000 with entries of
  // 0xFFFFFFFC would come to just 16 in 32 bits and pass the test below.
  const std::uint64_t length = 16 + count * (entry + 4);
  if (length > cjIn) return -1;
  // The table the record carries must hold together: entries within their size.
  PescQjclBlock block;
  if (pesc_QjclParse(std::span<const std::uint8_t>(in, static_cast<std::size_t>(length)), &block) != PescQjclError::Ok)
    return -1;
  // There is no test for a started job here, unlike in the other setters: the headers are passed
  // on even before the document begins. Input bytes beyond the computed length are left out.
  return pdl_setJCLHeaders(pdev, in, static_cast<DWORD>(length)) == 0 ? 1 : -1;
}

LONG SetTVWZ(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (!pesc_InputOk<ESC_SetTVWZ>(in, cjIn)) return -1;
  std::memcpy(pdev->clientData, in, KVT_CLIENTDATA_SIZE);
  if (started(pdev) && pdl_setclientdata(pdev) != 0) return -1;
  return 1;
}

// Marking-tool blocks kept for the job, sent at once while the job runs.
LONG setHeld(PDEV* pdev, ULONG cjIn, const BYTE* in, BYTE** block, DWORD* size,
             int (*send)(PDEV*, const void*, DWORD)) {
  if (in == nullptr || windowClosed(pdev)) return -1;
  // The block is kept before it is sent, so a failed send still leaves it stored. Block and size
  // point into pdev->esc, which is why the callers obtain that first and give up when it is null.
  if (!pescJob_KeepBlock(block, size, in, cjIn)) return -1;
  if (started(pdev) && send(pdev, in, cjIn) != 0) return -1;
  return 1;
}

LONG SetORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->blocks.orbData, &esc->blocks.orbDataSize, pdl_ctrl_Set_TMData);
}

LONG SetExtORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->blocks.extOrbData, &esc->blocks.extOrbDataSize, pdl_ctrl_Set_ExtTMData);
}

LONG SetORBJCID(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->blocks.orbJcid, &esc->blocks.orbJcidSize, pdl_ctrl_Set_JCIDs);
}

LONG GetORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  return pescJob_GetORBDATA(pdev->esc ? &pdev->esc->blocks : nullptr, cjIn, in, cjOut, out);
}

LONG SetLetterFlag(PDEV*, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (!pesc_InputOk<ESC_SetLetterFlag>(in, cjIn)) return -1;
  Logout_OutputString(u"DrvEscape: the letter flag is not available");
  return 1;
}

// ---- escapes for outside applications ----

constexpr LONG kNotEnabled = PESC_GATE_NOT_ENABLED, kFailed = PESC_GATE_FAILED;

bool checkFuncIDEnable(PDEV* pdev, WORD id) { return pescJob_FunctionEnabled(&pdev->job, id); }

LONG Marking(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // The sizes are judged before anything is kept for the device.
  if (in == nullptr || cjIn < 4) return pescJob_Marking(nullptr, cjIn, in);
  KvtEscapeData* esc = data(pdev);
  return pescJob_Marking(esc ? &esc->blocks : nullptr, cjIn, in);
}

// The whole image: its clip, raster operation and one image record (long
// form) with the matrix for the turn, then its bytes.
LONG sendImage(PDEV* pdev, const PescDirectImage& image) {
  const BYTE* desc = image.description;
  KvtJob& job = J(pdev);
  if (!kvt_linkimageend(pdev)) return kFailed;
  RECTL clip{};
  // A true result from pescImage_Clip asks for the clip to be reset before the box is applied; the
  // box itself is set in both cases.
  if (pescImage_Clip(image, job, &clip) && !pdl_initclip(pdev)) return kFailed;
  if (!kvt_clipbox(pdev, clip) || !kvt_setropmode(pdev, 2, PESC_DIRECT_IMAGE_SOURCE_COPY >> 16)) return kFailed;
  const WORD width = pescImage_Width(image), height = pescImage_Height(image);
  float m[6];
  pescImage_Matrix(image, m);
  const DWORD compression = pescImage_Compression(image);
  const bool paletted = image.paletteEntries > 0;
  const DWORD paletteBytes = image.paletteEntries * 3;
  constexpr DWORD kHead = 74;
  BYTE head[kHead] = {};
  auto f32 = [&](DWORD off, float v) { le_put32(head + off, std::bit_cast<DWORD>(v)); };
  // The cast to SHORT keeps the sign of the 16-bit position: 0xFFF6 goes out as -10, not as 65526.
  f32(0, static_cast<SHORT>(le_get16(desc + 4)));
  f32(4, static_cast<SHORT>(le_get16(desc + 6)));
  for (int i = 0; i < 6; ++i) f32(8 + 4 * i, m[i]);
  le_put16(head + 32, width);
  le_put16(head + 34, height);
  head[36] = 1;  // no mask
  head[42] = 2;
  head[43] = paletted ? 11 : 4;
  head[44] = paletted ? 8 : 0;
  le_put16(head + 45, image.paletteEntries);
  le_put16(head + 47, paletteBytes);
  le_put32(head + 49, kHead);
  head[53] = 1;
  head[54] = paletted ? 8 : 24;
  // The data stay as the application compressed them: the bitmap header's method.
  head[55] = static_cast<BYTE>(compression == 4 ? 4 : compression);
  le_put32(head + 56, image.total);
  // The image bytes follow the head and the palette. With 256 palette entries this is 74 + 768 =
  // 842, without a palette 74.
  le_put32(head + 64, kHead + paletteBytes);
  le_put16(head + 68, 1);
  // The sum must match the bytes written below, since the record header announces it. It is formed
  // in 64 bits and checked before it is narrowed to a DWORD, so a huge total cannot wrap to a
  // small length.
  const std::uint64_t length = std::uint64_t{kHead} + paletteBytes + image.total;
  if (length > 0x7FFFFFFFu) return kFailed;
  if (!kvt_putheader(pdev, KVT_Cq, static_cast<DWORD>(length)) || !pswrite(pdev, head, kHead)) return kFailed;
  for (DWORD i = 0; i < image.paletteEntries; ++i) {
    // Kept blue, green, red as the colour table holds them.
    const BYTE* e = image.palette + 4 * i;
    // A colour table entry takes four bytes in the input but three in the record; the fourth is
    // dropped, which is why paletteBytes counts 3 per entry.
    const BYTE bgr[3] = {e[0], e[1], e[2]};
    if (!pswrite(pdev, bgr, 3)) return kFailed;
  }
  return pswrite(pdev, image.bytes, image.total) ? 1 : kFailed;
}

// Pieces are collected until the image is whole, and only then is a record written. The block's
// form is judged before the gate, so a malformed block gets its own error code even when the
// function is not enabled.
LONG DirectImage(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  const LONG checked = pescImage_CheckBlock(cjIn, in);
  if (checked != 1) return checked;
  if (!checkFuncIDEnable(pdev, PESC_FN_DIRECT_IMAGE)) return kNotEnabled;
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return kFailed;
  KvtJob& job = J(pdev);
  if (!(job.pageCtrl.flags & KVT_PC_LOGICAL) && jobCtrl_StartPage(&job) != 0) return kFailed;
  bool whole = false;
  const LONG number = pescImage_TakePiece(&esc->image, cjIn, in, &whole);
  // An incomplete image returns its number, which the application passes along with the next
  // piece.
  if (number <= 0 || !whole) return number;
  const LONG sent = sendImage(pdev, esc->image);
  // The image is dropped whether or not it could be sent, so the next one starts afresh.
  pescImage_Drop(&esc->image);
  return sent == 1 ? number : sent;
}

// ---- the table ----

// A handler whose work is the job's alone (shared with the user-mode renderer).
template <PescJobHandler F>
LONG onJob(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  return F(&pdev->job, cjIn, in, cjOut, out);
}

// The last column is the answer to a support query, before the job's state is considered.
constexpr PescEscapeRow<PDEV> kEscapes[] = {
    {KVT_ESC_SETCOPYCOUNT, onJob<pescJob_SetCopyCount>, 999},
    {KVT_ESC_GETTECHNOLOGY, onJob<pescJob_GetTechnology>, 4209},
    {KVT_ESC_PRIVATE_GATE, onJob<pescJob_PrivateGate>, 1},
    {KVT_ESC_DIRECT_IMAGE, DirectImage, 1},
    {KVT_ESC_PAGE_COLOR, onJob<pescJob_PageColorMode>, 1},
    {KVT_ESC_LAYOUT, onJob<pescJob_Layout>, 1},
    {KVT_ESC_MARKING, Marking, 1},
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

LONG kvtEscape_QueryAnswer(PDEV* pdev, ULONG code) {
  const PescEscapeRow<PDEV>* row = pescJob_FindRow(kEscapes, code);
  // The row's value is not final: pescJob_QueryAnswer also sees the job, so 4210 has 1 in the
  // table yet answers 0 until the gate is opened. A code without a row answers 0.
  return row ? pescJob_QueryAnswer(pdev ? &pdev->job : nullptr, code, row->queryAnswer) : 0;
}

LONG kvt_Escape(PDEV* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  return pescJob_Dispatch(kEscapes, pdev, bValidatePDEV(pdev) != FALSE, code, cjIn, pvIn, cjOut, pvOut);
}

// The blocks and the image bytes go before the structure that points to them. Clearing the pointer
// makes a second call harmless and lets data() allocate anew.
void kvtEscape_Free(PDEV* pdev) {
  KvtEscapeData* esc = pdev ? pdev->esc : nullptr;
  if (esc == nullptr) return;
  pescJob_FreeBlocks(&esc->blocks);
  EngFreeMem(esc->image.bytes);
  EngFreeMem(esc);
  pdev->esc = nullptr;
}

void kvtEscape_Move(PDEV* to, PDEV* from) {
  // Moving a PDEV's data to itself has to stop here, as the next step would free the very data to
  // be kept.
  if (to == nullptr || from == nullptr || to == from) return;
  kvtEscape_Free(to);
  to->esc = from->esc;
  // Ownership has passed on. If the source kept its pointer, freeing both PDEVs would release the
  // same memory twice.
  from->esc = nullptr;
}
