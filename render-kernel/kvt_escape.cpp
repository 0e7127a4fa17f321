#include "render-kernel/kvt_escape.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/escape/pesc_qjcl.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/pesc_job.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_pdev.h"

namespace {

KvtJob& J(PDEV* pdev) { return pdev->job; }
bool started(PDEV* pdev) { return jobCtrl_isJobStarted(&pdev->job) != 0; }
bool windowClosed(PDEV* pdev) { return pescJob_Ignoring(&pdev->job); }

KvtEscapeData* data(PDEV* pdev) {
  if (pdev->esc == nullptr) {
    pdev->esc = static_cast<KvtEscapeData*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(KvtEscapeData), 0));
  }
  return pdev->esc;
}

// ---- the plug-in's escapes ----

LONG GetSetStampMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  if (out != nullptr && cjOut == 4) le_put32(out, job.stampMode);
  if (in == nullptr || cjIn != 4) return 1;
  const DWORD mode = le_get32(in);
  job.stampMode = mode;
  if (mode == 1) {
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical) {
      kvtxform_ToFloats(&pdev->cgs.coordinate, pdev->stampMatrix);
      const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
      const KvtPaperRec& r = job.layoutInfo.outPaper;
      LONG w = r.printWidth * dpi / 254, h = r.printHeight * dpi / 254;
      if (job.layoutInfo.landscape) std::swap(w, h);
      if (!pdl_initclip(pdev) || !kvt_clipbox(pdev, RECTL{0, 0, w, h})) return -1;
    }
    // A job without stamps keeps the mode set; only a missing physical page refuses it.
    if (jobCtrl_setStampDrawMode(&job, 1, job.pageCtrl.headerMode) != 0 && job.pageCtrl.stampMode != 1) return -1;
    return pdl_beginstamp(pdev) ? 1 : -1;
  }
  if (jobCtrl_setStampDrawMode(&job, 0, job.pageCtrl.headerMode) != 0) return -1;
  return pdl_endstamp(pdev) ? 1 : -1;
}

LONG GetSetHeaderMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  KvtJob& job = J(pdev);
  if (out != nullptr && cjOut == 4) le_put32(out, job.pageCtrl.headerMode);
  if (in == nullptr || cjIn != 4) return 1;
  if (le_get32(in) == 1) {
    if (job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical &&
        pdl_ctrl_setcoordinate(pdev, pdev->stampMatrix) != 0)
      return -1;
    if (jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 1) != 0 && job.pageCtrl.headerMode != 1) return -1;
    return pdl_beginstamp(pdev) ? 1 : -1;
  }
  if (jobCtrl_setStampDrawMode(&job, job.pageCtrl.stampMode, 0) != 0) return -1;
  return pdl_endstamp(pdev) ? 1 : -1;
}

LONG SetPaperOffset(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 8) return 1;
  KvtJob& job = J(pdev);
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
    const DWORD saved = job.pageCtrl.storeFlags;
    job.pageCtrl.storeFlags |= KVT_STORE_HB_COORDINATE;
    ok = pdl_ctrl_setcoordinate(pdev, f) == 0;
    job.pageCtrl.storeFlags = saved;
  } else {
    ok = pdl_setcoordinate(pdev, f) != 0;
  }
  if (ok && !(job.jobInfo.headerOnBooklet && job.jobInfo.stampPhysical)) ok = pdl_initclip(pdev) != 0;
  return ok ? 1 : -1;
}

LONG SetDevMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return -1;
  if (windowClosed(pdev)) return 1;
  if (cjIn != KVTDM_FULL_SIZE) return -1;
  std::memcpy(&J(pdev).devmode, in, KVTDM_FULL_SIZE);
  if (started(pdev) && !kvt_setdevmode(pdev)) return -1;
  return 1;
}

LONG GetHeaderFooter(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  return pescJob_GetHeaderFooter(&J(pdev), pdev->esc ? &pdev->esc->blocks : nullptr, cjOut, out);
}

LONG SetHeaderFooter(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in != nullptr && !windowClosed(pdev) && cjIn == KVT_HEADERFOOTER_SIZE && data(pdev) == nullptr) return -1;
  return pescJob_SetHeaderFooter(&J(pdev), pdev->esc ? &pdev->esc->blocks : nullptr, cjIn, in);
}

LONG SetPrinterData(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (in == nullptr || cjIn != KVT_PRINTERDATA_SIZE || J(pdev).printerData == nullptr) return -1;
  std::memcpy(J(pdev).printerData, in, KVT_PRINTERDATA_SIZE);
  if (started(pdev) && !kvt_setprinterdata(pdev)) return -1;
  return 1;
}

LONG SetFaxAddressInfo(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return 0;
  if (windowClosed(pdev)) return 1;
  // The list goes to the spooler side unread; it checks the list itself.
  return jobCtrl_setFaxInfo(&J(pdev), cjIn, in) == -1 ? -1 : 1;
}

LONG SetJCLHeader(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (in == nullptr || cjIn < 16) return -1;
  const std::uint64_t count = le_get32(in), entry = le_get32(in + 4);
  const std::uint64_t length = 16 + count * (entry + 4);
  if (length > cjIn) return -1;
  // The table the record carries must hold together: entries within their size.
  PescQjclBlock block;
  if (pesc_QjclParse(std::span<const std::uint8_t>(in, static_cast<std::size_t>(length)), &block) != PescQjclError::Ok)
    return -1;
  return pdl_setJCLHeaders(pdev, in, static_cast<DWORD>(length)) == 0 ? 1 : -1;
}

LONG SetTVWZ(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != KVT_CLIENTDATA_SIZE) return -1;
  std::memcpy(pdev->clientData, in, KVT_CLIENTDATA_SIZE);
  if (started(pdev) && pdl_setclientdata(pdev) != 0) return -1;
  return 1;
}

// Marking-tool blocks kept for the job, sent at once while the job runs.
LONG setHeld(PDEV* pdev, ULONG cjIn, const BYTE* in, BYTE** block, DWORD* size,
             int (*send)(PDEV*, const void*, DWORD)) {
  if (in == nullptr || windowClosed(pdev)) return -1;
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
  if (in == nullptr || cjIn < 1) return -1;
  Logout_OutputString(u"DrvEscape: the letter flag is not available");
  return 1;
}

// ---- escapes for outside applications ----

constexpr LONG kNotEnabled = PESC_GATE_NOT_ENABLED, kFailed = PESC_GATE_FAILED, kBadSize = PESC_GATE_BAD_SIZE,
               kBadArgument = PESC_GATE_BAD_ARGUMENT;

bool checkFuncIDEnable(PDEV* pdev, WORD id) { return pescJob_FunctionEnabled(&pdev->job, id); }

LONG Marking(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  // The sizes are judged before anything is kept for the device.
  if (in == nullptr || cjIn < 4) return pescJob_Marking(nullptr, cjIn, in);
  KvtEscapeData* esc = data(pdev);
  return pescJob_Marking(esc ? &esc->blocks : nullptr, cjIn, in);
}

// A structure at a position of the block: inside the block and whole, else absent.
const BYTE* at(const BYTE* block, DWORD blockSize, DWORD position, DWORD need) {
  if (position == 0 || position > blockSize || need > blockSize - position) return nullptr;
  return block + position;
}

constexpr DWORD kBitmapHeaderSize = 40;
constexpr DWORD kSourceCopy = 0xCC0020;
constexpr DWORD kDescriptionSize = 32;

void dropImage(KvtEscapeData* esc) {
  EngFreeMem(esc->imageBytes);
  esc->imageBytes = nullptr;
  esc->imageCapacity = 0;
  esc->imageInProgress = FALSE;
  esc->imageTotal = esc->imageReceived = 0;
}

// Keeps a piece until the image is whole; grows by what really arrived.
bool keepPiece(KvtEscapeData* esc, const BYTE* piece, DWORD size) {
  const std::uint64_t need = std::uint64_t{esc->imageReceived} + size;
  if (need > esc->imageCapacity) {
    std::uint64_t capacity = esc->imageCapacity ? esc->imageCapacity : 65536;
    while (capacity < need) capacity *= 2;
    if (capacity > esc->imageTotal) capacity = esc->imageTotal;
    auto* grown = static_cast<BYTE*>(EngAllocMem(0, static_cast<ULONG>(capacity), 0));
    if (grown == nullptr) return false;
    if (esc->imageReceived) std::memcpy(grown, esc->imageBytes, esc->imageReceived);
    EngFreeMem(esc->imageBytes);
    esc->imageBytes = grown;
    esc->imageCapacity = static_cast<DWORD>(capacity);
  }
  if (size) std::memcpy(esc->imageBytes + esc->imageReceived, piece, size);
  esc->imageReceived += size;
  return true;
}

// The whole image: its clip, raster operation and one image record (long
// form) with the matrix for the turn, then its bytes.
LONG sendImage(PDEV* pdev, KvtEscapeData* esc) {
  const BYTE* desc = esc->imageDescription;
  const BYTE* bmp = esc->imageBitmapHeader;
  KvtJob& job = J(pdev);
  if (!kvt_linkimageend(pdev)) return kFailed;
  RECTL clip{};
  if (esc->imageHasRect) {
    const BYTE* rect = esc->imageRect;
    const LONG x = static_cast<SHORT>(le_get16(rect)), y = static_cast<SHORT>(le_get16(rect + 2));
    clip = {x, y, x + le_get16(rect + 4), y + le_get16(rect + 6)};
  } else {
    const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
    clip = {0, 0, job.layoutInfo.outPaper.printWidth * dpi / 254, job.layoutInfo.outPaper.printHeight * dpi / 254};
    if (!pdl_initclip(pdev)) return kFailed;
  }
  if (!kvt_clipbox(pdev, clip) || !kvt_setropmode(pdev, 2, kSourceCopy >> 16)) return kFailed;
  const WORD width = le_get16(desc + 16), height = le_get16(desc + 18);
  const WORD srcW = le_get16(desc + 8), srcH = le_get16(desc + 10);
  const float sx = srcW ? static_cast<float>(width) / srcW : 1.0f;
  const float sy = srcH ? static_cast<float>(height) / srcH : 1.0f;
  const float w = width, h = height;
  float m[6] = {sx, 0, 0, sy, 0, 0};
  if (esc->imageTurn == 90) m[0] = 0, m[1] = -sy, m[2] = sx, m[3] = 0, m[4] = 0, m[5] = h;
  if (esc->imageTurn == 180) m[0] = -sx, m[3] = -sy, m[4] = w, m[5] = h;
  if (esc->imageTurn == 270) m[0] = 0, m[1] = sy, m[2] = -sx, m[3] = 0, m[4] = w, m[5] = 0;
  const DWORD compression = le_get32(bmp + 16);
  const bool paletted = esc->imagePaletteEntries > 0;
  const DWORD paletteBytes = esc->imagePaletteEntries * 3;
  constexpr DWORD kHead = 74;
  BYTE head[kHead] = {};
  auto f32 = [&](DWORD off, float v) { le_put32(head + off, std::bit_cast<DWORD>(v)); };
  f32(0, static_cast<SHORT>(le_get16(desc + 4)));
  f32(4, static_cast<SHORT>(le_get16(desc + 6)));
  for (int i = 0; i < 6; ++i) f32(8 + 4 * i, m[i]);
  le_put16(head + 32, width);
  le_put16(head + 34, height);
  head[36] = 1;  // no mask
  head[42] = 2;
  head[43] = paletted ? 11 : 4;
  head[44] = paletted ? 8 : 0;
  le_put16(head + 45, esc->imagePaletteEntries);
  le_put16(head + 47, paletteBytes);
  le_put32(head + 49, kHead);
  head[53] = 1;
  head[54] = paletted ? 8 : 24;
  // The data stay as the application compressed them: the bitmap header's method.
  head[55] = static_cast<BYTE>(compression == 4 ? 4 : compression);
  le_put32(head + 56, esc->imageTotal);
  le_put32(head + 64, kHead + paletteBytes);
  le_put16(head + 68, 1);
  const std::uint64_t length = std::uint64_t{kHead} + paletteBytes + esc->imageTotal;
  if (length > 0x7FFFFFFFu) return kFailed;
  if (!kvt_putheader(pdev, KVT_Cq, static_cast<DWORD>(length)) || !pswrite(pdev, head, kHead)) return kFailed;
  for (DWORD i = 0; i < esc->imagePaletteEntries; ++i) {
    // Kept blue, green, red as the colour table holds them.
    const BYTE* e = esc->imagePalette + 4 * i;
    const BYTE bgr[3] = {e[0], e[1], e[2]};
    if (!pswrite(pdev, bgr, 3)) return kFailed;
  }
  return pswrite(pdev, esc->imageBytes, esc->imageTotal) ? 1 : kFailed;
}

LONG DirectImage(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return kFailed;
  if (cjIn < 36) return kBadSize;
  const DWORD blockSize = le_get32(in);
  if (blockSize < 36 || blockSize > cjIn) return kBadSize;
  const BYTE* desc = at(in, blockSize, le_get32(in + 4), kDescriptionSize);
  if (desc != nullptr && le_get32(desc + 28) != kSourceCopy) return kNotEnabled;
  if (!checkFuncIDEnable(pdev, PESC_FN_DIRECT_IMAGE)) return kNotEnabled;
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return kFailed;
  KvtJob& job = J(pdev);
  if (!(job.pageCtrl.flags & KVT_PC_LOGICAL) && jobCtrl_StartPage(&job) != 0) return kFailed;

  const DWORD total = le_get32(in + 8), offset = le_get32(in + 12), pieceSize = le_get32(in + 16);
  const WORD number = le_get16(in + 20), turn = le_get16(in + 22);
  // A piece out of sequence, or one too large to send, drops the image.
  const bool first = !esc->imageInProgress;
  if (first) {
    if (offset != 0 || number != 0 || total == 0) return kBadSize;
  } else if (number != esc->currentImage || offset != esc->imageReceived) {
    dropImage(esc);
    return kBadSize;
  }
  const DWORD wholeTotal = first ? total : esc->imageTotal;
  if (pieceSize > KVT_DIRECT_IMAGE_PIECE_MAX || std::uint64_t{offset} + pieceSize > wholeTotal) {
    dropImage(esc);
    return kBadSize;
  }
  const BYTE* piece = desc ? at(in, blockSize, le_get32(desc + 20), pieceSize) : nullptr;
  if (desc == nullptr || (piece == nullptr && pieceSize > 0)) {
    if (!first) dropImage(esc);
    return kBadSize;
  }
  if (first) {
    const BYTE* bmp = at(in, blockSize, le_get32(desc + 24), kBitmapHeaderSize);
    if (bmp == nullptr) return kBadSize;
    if (le_get16(desc + 12) != 0 || le_get16(desc + 14) != 0) return kBadArgument;
    const LONG bmpHeight = static_cast<LONG>(le_get32(bmp + 8));
    if (static_cast<LONG>(le_get32(bmp + 4)) != le_get16(desc + 16) ||
        (bmpHeight < 0 ? -static_cast<std::int64_t>(bmpHeight) : bmpHeight) != le_get16(desc + 18))
      return kBadArgument;
    if (turn != 0 && turn != 90 && turn != 180 && turn != 270) return kBadArgument;
    const DWORD compression = le_get32(bmp + 16);
    if (compression != 4 && compression != 5) return kFailed;
    DWORD entries = 0;
    if (compression == 5 && le_get16(bmp + 14) == 8) {
      entries = le_get32(bmp + 32) ? le_get32(bmp + 32) : 256;
      if (entries > 256) return kBadArgument;
      const BYTE* palette = at(in, blockSize, le_get32(desc + 24) + kBitmapHeaderSize, entries * 4);
      if (palette == nullptr) return kBadSize;
      std::memcpy(esc->imagePalette, palette, entries * 4);
    }
    std::memcpy(esc->imageDescription, desc, kDescriptionSize);
    std::memcpy(esc->imageBitmapHeader, bmp, kBitmapHeaderSize);
    const BYTE* rect = at(in, blockSize, le_get32(in + 32), 8);
    esc->imageHasRect = rect != nullptr;
    if (rect) std::memcpy(esc->imageRect, rect, 8);
    esc->imagePaletteEntries = entries;
    esc->imageTurn = turn;
    esc->imageCounter = esc->imageCounter >= 0x3FFF ? 1 : static_cast<WORD>(esc->imageCounter + 1);
    esc->currentImage = esc->imageCounter;
    esc->imageTotal = total;
    esc->imageReceived = 0;
    esc->imageInProgress = TRUE;
  }
  if (!keepPiece(esc, piece, pieceSize)) {
    dropImage(esc);
    return kFailed;
  }
  const WORD current = esc->currentImage;
  if (esc->imageReceived < esc->imageTotal) return current;
  const LONG sent = sendImage(pdev, esc);
  dropImage(esc);
  return sent == 1 ? current : sent;
}

// ---- the table ----

// A handler whose work is the job's alone (shared with the user-mode renderer).
template <PescJobHandler F>
LONG onJob(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  return F(&pdev->job, cjIn, in, cjOut, out);
}

constexpr PescEscapeRow<PDEV> kEscapes[] = {
    {KVT_ESC_SETCOPYCOUNT, onJob<pescJob_SetCopyCount>, 999},
    {KVT_ESC_GETTECHNOLOGY, onJob<pescJob_GetTechnology>, 4209},
    {KVT_ESC_PRIVATE_GATE, onJob<pescJob_PrivateGate>, 1},
    {KVT_ESC_DIRECT_IMAGE, DirectImage, 1},
    {KVT_ESC_PAGE_COLOR, onJob<pescJob_PageColorMode>, 1},
    {KVT_ESC_LAYOUT, onJob<pescJob_Layout>, 1},
    {KVT_ESC_MARKING, Marking, 1},
    {0x5001, onJob<pescJob_GetPageInfo>, 1},
    {0x5002, onJob<pescJob_GetDevMode>, 1},
    {0x5003, GetSetStampMode, 1},
    {0x5004, SetPaperOffset, 1},
    {0x5005, SetDevMode, 1},
    {0x5006, GetHeaderFooter, 1},
    {0x5007, SetHeaderFooter, 1},
    {0x5008, GetSetHeaderMode, 1},
    {0x5009, onJob<pescJob_GetIsFax>, 1},
    {0x500A, onJob<pescJob_GetPageNumber>, 1},
    {0x500B, SetPrinterData, 1},
    {0x5010, onJob<pescJob_SetAppMargin>, 1},
    {0x5020, onJob<pescJob_SetStartDocFlag>, 1},
    {0x5021, onJob<pescJob_SetStatus>, 1},
    {0x5023, onJob<pescJob_SetDocName>, 1},
    {0x5024, SetFaxAddressInfo, 1},
    {0x5025, SetJCLHeader, 1},
    {0x5028, onJob<pescJob_GetPEscapeStatus>, 1},
    {0x5029, onJob<pescJob_SetPEscapeStatus>, 1},
    {0x502A, onJob<pescJob_QueryEMFSpool>, 1},
    {0x502B, onJob<pescJob_DisableFormFile>, 1},
    {0x502C, SetTVWZ, 1},
    {0x502D, SetORBDATA, 1},
    {0x502E, GetORBDATA, 1},
    {0x502F, SetORBJCID, 1},
    {0x5030, onJob<pescJob_SetORBSTATUS>, 1},
    {0x5031, SetExtORBDATA, 1},
    {0x5100, SetLetterFlag, 1},
};

}  // namespace

LONG kvtEscape_QueryAnswer(PDEV* pdev, ULONG code) {
  const PescEscapeRow<PDEV>* row = pescJob_FindRow(kEscapes, code);
  return row ? pescJob_QueryAnswer(pdev ? &pdev->job : nullptr, code, row->queryAnswer, true) : 0;
}

LONG kvt_Escape(PDEV* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  return pescJob_Dispatch(kEscapes, pdev, bValidatePDEV(pdev) != FALSE, true, code, cjIn, pvIn, cjOut, pvOut);
}

void kvtEscape_Free(PDEV* pdev) {
  KvtEscapeData* esc = pdev ? pdev->esc : nullptr;
  if (esc == nullptr) return;
  pescJob_FreeBlocks(&esc->blocks);
  EngFreeMem(esc->imageBytes);
  EngFreeMem(esc);
  pdev->esc = nullptr;
}

void kvtEscape_Move(PDEV* to, PDEV* from) {
  if (to == nullptr || from == nullptr || to == from) return;
  kvtEscape_Free(to);
  to->esc = from->esc;
  from->esc = nullptr;
}
