#include "render-kernel/kvt_escape.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/ddd/ddd_file.h"
#include "core/escape/pesc_qjcl.h"
#include "core/settings/coreddm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_pdev.h"

namespace {

using Handler = LONG (*)(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out);

constexpr WORD kEscapeWindowClosed = 0x10;
constexpr WORD kEscapeBlockClosed = 0x01;
constexpr WORD kDdmNoCopyCount = 0x0535;  // DDM 1333
constexpr WORD kPiMaxCopies = 4;
constexpr DWORD kHeaderPartSize[5] = {128, 64, 522, 22, 12};
constexpr DWORD kHeaderPartOffset[5] = {16, 144, 208, 732, 754};
constexpr DWORD kHeaderPageNumber = 730;
constexpr DWORD kDocNameUnits = 260;

KvtJob& J(PDEV* pdev) { return pdev->job; }
bool started(PDEV* pdev) { return jobCtrl_isJobStarted(&pdev->job) != 0; }
bool windowClosed(PDEV* pdev) { return (pdev->job.jobInfo.escapeStatus & kEscapeWindowClosed) != 0; }

KvtEscapeData* data(PDEV* pdev) {
  if (pdev->esc == nullptr) {
    pdev->esc = static_cast<KvtEscapeData*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(KvtEscapeData), 0));
  }
  return pdev->esc;
}

void replaceBlock(BYTE** block, DWORD* size, BYTE* fresh, DWORD freshSize) {
  EngFreeMem(*block);
  *block = fresh;
  *size = freshSize;
}

// A copy of n bytes outside the PDEV's heap (at least one byte, so an empty block is not null).
BYTE* copyOf(const BYTE* in, DWORD n) {
  auto* block = static_cast<BYTE*>(EngAllocMem(0, n ? n : 1, 0));
  if (block != nullptr && n > 0) std::memcpy(block, in, n);
  return block;
}

// ---- standard escapes ----

LONG SetCopyCount(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr || cjIn < 4) return -1;
  DWORD copies = le_get32(in);
  DWORD max = 0;
  const DddPrinterInfoDef* def = ddd_PrinterInfoDef(kPiMaxCopies);
  if (def != nullptr && def->elementSize > 0 && def->elementSize <= sizeof max) {
    BYTE raw[4] = {};
    if (ddd_GetPrinterInfo_orderedItem(J(pdev).dddMain, kPiMaxCopies, def->elementSize, 0, raw) != 0) {
      max = def->elementSize >= 4 ? le_get32(raw) : def->elementSize >= 2 ? le_get16(raw) : raw[0];
    }
  }
  if (max != 0 && copies > max) copies = max;
  if (copies == 0) copies = 1;
  if (copies > 0xFFFF) copies = 0xFFFF;
  if (out != nullptr && cjOut >= 4) le_put32(out, copies);
  DDMS_SetShort(&J(pdev), 12, static_cast<WORD>(copies));
  return 1;
}

LONG GetTechnology(PDEV*, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr) return 0;
  if (cjOut < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(out, "KVT", 4);
  return 1;
}

// ---- the plug-in's escapes ----

float pixels(LONG psReal, LONG dpi) { return static_cast<float>(static_cast<double>(psReal) * dpi / KVT_PSREAL_PER_INCH); }

LONG GetPageInfo(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != KVT_PAGEINFO_ESC_SIZE) return -1;
  KvtJob& job = J(pdev);
  const KvtPageCtrl& pc = job.pageCtrl;
  const KvtJobInfo& ji = job.jobInfo;
  std::memset(out, 0, KVT_PAGEINFO_ESC_SIZE);
  const LONG s = (in != nullptr && cjIn == 4) ? static_cast<LONG>(le_get32(in)) : 0;
  constexpr DWORD kOpenPage = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL;
  if ((pc.flags & kOpenPage) != kOpenPage) return 1;
  const DWORD n = job.layoutInfo.nupNumber;
  if (n == 0) return -1;
  DWORD l = 0, p = 0;
  bool endsSheet = false;
  if (s == 0) {
    l = pc.logicalCount + 1u;
    endsSheet = l % n == 0;
    p = endsSheet ? pc.physicalCount + 1u : pc.physicalCount;
  } else {
    l = pc.logicalCount;
    endsSheet = pc.logicalCount % n == 0;
    p = endsSheet ? pc.physicalCount : pc.physicalCount + 1u;
  }
  const DWORD d = endsSheet && (!ji.skipBlankPages || (pc.flags & KVT_PC_LOGICAL)) ? 1 : 0;
  DWORD physical = s == 0 ? d : 1 - d;
  DWORD logical = s == 0 ? 1 : 0;
  if (!(ji.stampLogical && (!ji.stampFirstPageOnly || l == 1))) logical = 0;
  DWORD header = physical;
  if (physical == 1) {
    if (!(ji.stampPhysical && (!ji.stampFirstPageOnly || p == 1))) physical = 0;
    header = ji.headerPrinting;
  }
  le_put32(out, physical);
  le_put32(out + 4, logical);
  le_put32(out + 8, header);
  const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
  float left = pixels(job.curForm.left, dpi), top = pixels(job.curForm.top, dpi);
  float right = pixels(job.curForm.right, dpi), bottom = pixels(job.curForm.bottom, dpi);
  if (logical == 1 || ji.headerOnBooklet) {
    const KvtPaperRec& r = job.layoutInfo.inPaper;
    auto dots = [&](LONG tenthsMm) { return static_cast<float>(tenthsMm * dpi / 254.0); };
    const LONG ml = r.marginLeft - r.xOffset, mr = r.marginRight - r.xOffset;
    const LONG mt = r.marginTop - r.yOffset, mb = r.marginBottom - r.yOffset;
    if (!job.layoutInfo.landscape) {
      left += dots(ml), right -= dots(mr), top += dots(mt), bottom -= dots(mb);
    } else {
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
  for (int i = 0; i < 8; ++i) le_put32(out + 12 + 4 * i, std::bit_cast<DWORD>(f[i]));
  return 1;
}

LONG GetDevMode(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != KVTDM_FULL_SIZE) return -1;
  std::memcpy(out, &J(pdev).devmode, KVTDM_FULL_SIZE);
  return 1;
}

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
  if (out == nullptr || cjOut != KVT_HEADERFOOTER_SIZE) return -1;
  KvtJob& job = J(pdev);
  KvtEscapeData* esc = pdev->esc;
  bool any = false;
  for (int i = 0; esc != nullptr && i < 5; ++i) any = any || esc->headerPart[i] != nullptr;
  if (!any) {
    le_put32(out, 0);
    for (DWORD off : kHeaderPartOffset) le_put16(out + off, 0);
    le_put16(out + kHeaderPageNumber, job.pageCtrl.physicalCount);
    return -1;
  }
  std::memset(out, 0, KVT_HEADERFOOTER_SIZE);
  le_put32(out, job.jobInfo.headerPrinting);
  for (int i = 0; i < KVT_HEADER_PARTS; ++i) le_put16(out + 4 + 2 * i, job.jobInfo.headerPositions[i]);
  for (int i = 0; i < 5; ++i) {
    if (i == 2) {
      for (DWORD u = 0; u < kDocNameUnits; ++u) le_put16(out + kHeaderPartOffset[2] + 2 * u, job.jobInfo.docName[u]);
    } else if (esc->headerPart[i] != nullptr) {
      std::memcpy(out + kHeaderPartOffset[i], esc->headerPart[i], kHeaderPartSize[i]);
    }
  }
  // An absent part (position 0xFFFF) goes out empty; parts 1-3, 5 and 6 are the positions 0-2, 4, 5.
  constexpr int kPosition[5] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i)
    if (job.jobInfo.headerPositions[kPosition[i]] == 0xFFFF) le_put16(out + kHeaderPartOffset[i], 0);
  le_put16(out + kHeaderPageNumber, static_cast<WORD>(job.pageCtrl.physicalCount + 1));
  return 1;
}

LONG SetHeaderFooter(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return -1;
  if (windowClosed(pdev)) return 1;
  if (cjIn != KVT_HEADERFOOTER_SIZE) return -1;
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  LONG result = 1;
  for (int i = 0; i < 5; ++i) {
    if (le_get16(in + kHeaderPartOffset[i]) == 0) continue;
    if (esc->headerPart[i] == nullptr) {
      esc->headerPart[i] = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, kHeaderPartSize[i], 0));
      if (esc->headerPart[i] == nullptr) {
        result = -1;
        if (i == 4) return -1;
        continue;
      }
    }
    std::memcpy(esc->headerPart[i], in + kHeaderPartOffset[i], kHeaderPartSize[i]);
  }
  return result;
}

LONG GetIsFax(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  le_put32(out, J(pdev).faxCtrl.isFaxDevice);
  return 1;
}

LONG GetPageNumber(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut < 4) return -1;
  le_put32(out, J(pdev).pageCtrl.physicalCount);
  return 1;
}

LONG SetPrinterData(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (in == nullptr || cjIn != KVT_PRINTERDATA_SIZE || J(pdev).printerData == nullptr) return -1;
  std::memcpy(J(pdev).printerData, in, KVT_PRINTERDATA_SIZE);
  if (started(pdev) && !kvt_setprinterdata(pdev)) return -1;
  return 1;
}

LONG SetAppMargin(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 10) return -1;
  KvtJob& job = J(pdev);
  KvtAppMarginRec& cur = job.layoutInfo.appMargin;
  if (le_get16(in) == job.appMargin.paperId) {
    cur = {job.appMargin.left, job.appMargin.right, job.appMargin.top, job.appMargin.bottom, job.appMargin.paperId};
  } else {
    cur = {le_get16(in + 2), le_get16(in + 4), le_get16(in + 6), le_get16(in + 8), le_get16(in)};
  }
  return 1;
}

LONG SetStartDocFlag(PDEV* pdev, ULONG, const BYTE*, ULONG, BYTE*) {
  J(pdev).startDocFlag = 1;
  return 1;
}

LONG SetStatus(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn < 2) return -1;
  KvtJob& job = J(pdev);
  const WORD value = le_get16(in);
  if (value == 0) {
    if (!jobCtrl_isJobStarted(&job) || jobCtrl_isJobOpened(&job)) job.jobInfo.escapeStatus |= kEscapeWindowClosed;
  } else if (value == 1) {
    job.jobInfo.escapeStatus = static_cast<WORD>((job.jobInfo.escapeStatus & ~kEscapeWindowClosed) | kEscapeBlockClosed);
  }
  return 1;
}

LONG SetDocName(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (windowClosed(pdev)) return 1;
  if (in == nullptr || cjIn < 2) return -1;
  KvtJobInfo& ji = J(pdev).jobInfo;
  const DWORD units = cjIn / 2 < kDocNameUnits ? cjIn / 2 : kDocNameUnits;
  DWORD u = 0;
  for (; u < units && u + 1 < KVT_JOBINFO_NAME_UNITS; ++u) {
    ji.docName[u] = le_get16(in + 2 * u);
    if (ji.docName[u] == 0) break;
  }
  for (; u < KVT_JOBINFO_NAME_UNITS; ++u) ji.docName[u] = 0;
  return 1;
}

LONG SetFaxAddressInfo(PDEV* pdev, ULONG, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return 0;
  if (windowClosed(pdev)) return 1;
  Logout_OutputString(u"DrvEscape: fax destinations are not available");
  return -1;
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

LONG GetPEscapeStatus(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != KVT_PESC_STATUS_SIZE) return -1;
  const KvtPescStatus& s = J(pdev).pescStatus;
  std::memset(out, 0, KVT_PESC_STATUS_SIZE);
  le_put32(out, s.gateOpen);
  le_put32(out + 4, s.pageColorModeEnabled);
  le_put16(out + 8, s.pageColorMode);
  return 1;
}

LONG SetPEscapeStatus(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != KVT_PESC_STATUS_SIZE) return -1;
  KvtPescStatus& s = J(pdev).pescStatus;
  s.gateOpen = le_get32(in);
  s.pageColorModeEnabled = le_get32(in + 4);
  s.pageColorMode = le_get16(in + 8);
  return 1;
}

LONG QueryEMFSpool(PDEV* pdev, ULONG, const BYTE*, ULONG cjOut, BYTE* out) {
  if (out == nullptr || cjOut != 4) return -1;
  const bool isStarted = started(pdev);
  if (J(pdev).startDocFlag) {
    le_put32(out, isStarted ? 0 : 1);
    return 1;
  }
  le_put32(out, isStarted ? 1 : 0);
  return isStarted ? 1 : -1;
}

LONG DisableFormFile(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 4) return -1;
  J(pdev).jobInfo.formFileDisabled = le_get32(in);
  return 1;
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
  BYTE* fresh = copyOf(in, cjIn);
  if (fresh == nullptr) return -1;
  replaceBlock(block, size, fresh, cjIn);
  if (started(pdev) && send(pdev, in, cjIn) != 0) return -1;
  return 1;
}

LONG SetORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->orbData, &esc->orbDataSize, pdl_ctrl_Set_TMData);
}

LONG SetExtORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->extOrbData, &esc->extOrbDataSize, pdl_ctrl_Set_ExtTMData);
}

LONG SetORBJCID(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return -1;
  return setHeld(pdev, cjIn, in, &esc->orbJcid, &esc->orbJcidSize, pdl_ctrl_Set_JCIDs);
}

LONG GetORBDATA(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr || out == nullptr || cjIn != 2) return -1;
  const KvtEscapeData* esc = pdev->esc;
  const DWORD size = esc ? esc->extOrbDataSize : 0;
  const WORD selector = le_get16(in);
  if (selector == 0 && cjOut == 4) {
    le_put32(out, size);
    return 1;
  }
  if (selector == 1 && esc != nullptr && esc->extOrbData != nullptr && cjOut == size) {
    std::memcpy(out, esc->extOrbData, size);
    return 1;
  }
  return -1;
}

LONG SetORBSTATUS(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn != 8) return -1;
  J(pdev).jobInfo.markingStatus1 = le_get32(in);
  J(pdev).jobInfo.markingStatus2 = le_get32(in + 4);
  return 1;
}

LONG SetLetterFlag(PDEV*, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr || cjIn < 1) return -1;
  Logout_OutputString(u"DrvEscape: the letter flag is not available");
  return 1;
}

// ---- escapes for outside applications ----

// Function IDs of the gate's table (0x1101 the gate itself and 0x1108 marking data are always open).
constexpr WORD kFnDirectImage = 0x1102, kFnPageColor = 0x1103, kFnLayout = 0x1104;
constexpr LONG kNotEnabled = 0, kFailed = -1, kBadGateCommand = -2, kUnknown = -3, kBadSize = -4, kBadArgument = -5,
               kNotNow = -6;

struct FuncInfo {
  WORD id;
  WORD escape;
  DWORD minVersion;
  DWORD flags;
  DWORD value1;
  DWORD value2;
};
constexpr FuncInfo kFunctions[] = {
    {0x1101, 4209, 0x1010501, 143, 0xFF00, 0xFF00}, {0x1102, 4210, 0x1010701, 48, 0, 0},
    {0x1102, 4210, 0x1010601, 16, 0, 0},            {0x1102, 4210, 0x1010501, 0, 0, 0},
    {0x1103, 4211, 0x1010601, 31, 0, 0},            {0x1104, 4212, 0x1010501, 799, 139, 0},
    {0x1108, 4216, 0x1010501, 1, 0, 0},             {0x1105, 4213, 0x1010501, 0, 0, 0},
    {0x1106, 4215, 0x1010501, 0, 0, 0},             {0x1107, 4215, 0x1010501, 0, 0, 0},
};

int PDL_pesc_getFuncInfo(PDEV* pdev, WORD id, FuncInfo* out) {
  KvtJob& job = J(pdev);
  const DWORD version = job.pescStatus.pdlVersion;
  if (version < KVT_PDL_MIN || version > KVT_PDL_MAX) return -1;
  for (const FuncInfo& f : kFunctions) {
    if (f.id != id || version < f.minVersion) continue;
    if (id == kFnDirectImage && DDMS_GetBool(&job, kDdmNoCopyCount)) return -1;
    if (id == kFnPageColor && (job.preCfgInfo != 0 || !job.pescStatus.colorCapable ||
                               (CoreDDM_GetValueEx(&job.devmode, job.printerData, 0x1452, 0) & 0xFF) == 1))
      return -1;
    *out = f;
    if (id == kFnLayout && job.pescStatus.value4103 == 0) out->flags &= ~0xCu;
    return 0;
  }
  return -1;
}

bool checkFuncIDEnable(PDEV* pdev, WORD id) {
  FuncInfo f{};
  return J(pdev).pescStatus.gateOpen && PDL_pesc_getFuncInfo(pdev, id, &f) == 0;
}

LONG PrivateGate(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr) return kFailed;
  // The size field and the command it announces must lie inside the input.
  if (cjIn < 8 || le_get32(in) != 8) return kBadSize;
  const WORD command = le_get16(in + 4), id = le_get16(in + 6);
  KvtPescStatus& s = J(pdev).pescStatus;
  switch (command) {
    case 1: s.gateOpen = 1; return 1;
    case 2: s.gateOpen = 0; return 1;
    case 3: {
      if (out == nullptr) return kFailed;
      if (cjOut < 18) return kBadSize;
      FuncInfo f{};
      if (PDL_pesc_getFuncInfo(pdev, id, &f) != 0) return kUnknown;
      std::memset(out, 0, 18);
      le_put16(out + 4, f.escape);
      le_put32(out + 6, f.flags);
      le_put32(out + 10, f.value1);
      le_put32(out + 14, f.value2);
      return 1;
    }
    case 0x6585:
      if (out == nullptr || cjOut < 4) return kBadSize;
      le_put32(out, 0x515A5045);
      return 1;
    default: return kBadGateCommand;
  }
}

LONG PageColorMode(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return kFailed;
  if (!checkFuncIDEnable(pdev, kFnPageColor)) return kNotEnabled;
  if (cjIn < 2) return kBadSize;
  KvtJob& job = J(pdev);
  KvtPescStatus& s = job.pescStatus;
  const WORD command = le_get16(in);
  const bool inDoc = (job.flags & KVT_DF_IN_DOC) != 0;
  switch (command) {
    case 0x1201:
    case 0x1202:
      if (inDoc) return kNotNow;
      s.pageColorModeEnabled = command == 0x1201 ? 1 : 0;
      if (command == 0x1201) s.pageColorMode = 0;
      return 1;
    case 0x1203:
    case 0x1204:
    case 0x1205:
      if (!s.pageColorModeEnabled) return kNotNow;
      s.pageColorMode = command == 0x1203 ? 1 : command == 0x1204 ? 2 : 0;
      return 1;
    default: return kUnknown;
  }
}

enum Override { kNup, kNupOrder, kOrientation, kBookPoster, kPosterCode, kDuplex };

LONG Layout(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out) {
  if (in == nullptr) return kFailed;
  if (!checkFuncIDEnable(pdev, kFnLayout)) return kNotEnabled;
  if (cjIn < 8 || le_get32(in) != 8) return kBadSize;
  KvtJob& job = J(pdev);
  WORD* o = job.pescStatus.overrides;
  const WORD command = le_get16(in + 4), arg = le_get16(in + 6);
  switch (command) {
    case 0x1301: {
      if (out == nullptr || cjOut < 2) return kBadSize;
      const SHORT d = job.devmode.kvt.dm.dmDuplex;
      if (d < 1 || d > 3) return kFailed;
      le_put16(out, static_cast<WORD>(0x1310 + d));
      return 1;
    }
    case 0x1302:
      if (arg == 0x1311) {
        o[kDuplex] = 1;
      } else if (arg == 0x1312 || arg == 0x1313) {
        if (!(job.devmode.kvt.dm.dmFields & DM_DUPLEX)) return kNotNow;
        o[kDuplex] = arg == 0x1312 ? 2 : 3;
      } else if (arg == 0x1314) {
        o[kDuplex] = KVT_PESC_NONE;
      } else {
        return kBadArgument;
      }
      return 1;
    case 0x1303: {
      if (out == nullptr || cjOut < 2) return kBadSize;
      if (DDMS_GetShort(&job, 321) != 0) {
        le_put16(out, 0);
        return 1;
      }
      const WORD n = DDMS_GetShort(&job, 295);
      if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16 && n != 32) return kFailed;
      le_put16(out, n);
      return 1;
    }
    case 0x1304:
      if (arg == 0) {
        for (int i = kNup; i <= kPosterCode; ++i) o[i] = KVT_PESC_NONE;
        return 1;
      }
      if (arg != 1 && arg != 2 && arg != 4 && arg != 8 && arg != 16 && arg != 32) return kBadArgument;
      o[kNup] = arg;
      o[kNupOrder] = arg == 1 ? 0 : arg == 2 ? 1 : 3;
      o[kOrientation] = 1;
      o[kBookPoster] = KVT_PESC_NONE;
      o[kPosterCode] = 0;
      return 1;
    default: return kUnknown;
  }
}

LONG Marking(PDEV* pdev, ULONG cjIn, const BYTE* in, ULONG, BYTE*) {
  if (in == nullptr) return kFailed;
  if (cjIn < 4) return kBadSize;
  const std::uint64_t n = le_get32(in);
  if (n + 4 > 0x10000 || n + 4 > cjIn) return kBadSize;
  KvtEscapeData* esc = data(pdev);
  if (esc == nullptr) return kFailed;
  if (esc->extOrbData != nullptr && esc->extOrbDataSize == n) {
    std::memcpy(esc->extOrbData, in + 4, static_cast<std::size_t>(n));
    return 1;
  }
  BYTE* fresh = copyOf(in + 4, static_cast<DWORD>(n));
  if (fresh == nullptr) {
    replaceBlock(&esc->extOrbData, &esc->extOrbDataSize, nullptr, 0);
    return kFailed;
  }
  replaceBlock(&esc->extOrbData, &esc->extOrbDataSize, fresh, static_cast<DWORD>(n));
  return 1;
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
  if (!checkFuncIDEnable(pdev, kFnDirectImage)) return kNotEnabled;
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

struct Escape {
  ULONG code;
  Handler handler;
  LONG queryAnswer;
};

constexpr Escape kEscapes[] = {
    {KVT_ESC_SETCOPYCOUNT, SetCopyCount, 999},
    {KVT_ESC_GETTECHNOLOGY, GetTechnology, 4209},
    {KVT_ESC_PRIVATE_GATE, PrivateGate, 1},
    {KVT_ESC_DIRECT_IMAGE, DirectImage, 1},
    {KVT_ESC_PAGE_COLOR, PageColorMode, 1},
    {KVT_ESC_LAYOUT, Layout, 1},
    {KVT_ESC_MARKING, Marking, 1},
    {0x5001, GetPageInfo, 1},
    {0x5002, GetDevMode, 1},
    {0x5003, GetSetStampMode, 1},
    {0x5004, SetPaperOffset, 1},
    {0x5005, SetDevMode, 1},
    {0x5006, GetHeaderFooter, 1},
    {0x5007, SetHeaderFooter, 1},
    {0x5008, GetSetHeaderMode, 1},
    {0x5009, GetIsFax, 1},
    {0x500A, GetPageNumber, 1},
    {0x500B, SetPrinterData, 1},
    {0x5010, SetAppMargin, 1},
    {0x5020, SetStartDocFlag, 1},
    {0x5021, SetStatus, 1},
    {0x5023, SetDocName, 1},
    {0x5024, SetFaxAddressInfo, 1},
    {0x5025, SetJCLHeader, 1},
    {0x5028, GetPEscapeStatus, 1},
    {0x5029, SetPEscapeStatus, 1},
    {0x502A, QueryEMFSpool, 1},
    {0x502B, DisableFormFile, 1},
    {0x502C, SetTVWZ, 1},
    {0x502D, SetORBDATA, 1},
    {0x502E, GetORBDATA, 1},
    {0x502F, SetORBJCID, 1},
    {0x5030, SetORBSTATUS, 1},
    {0x5031, SetExtORBDATA, 1},
    {0x5100, SetLetterFlag, 1},
};

const Escape* find(ULONG code) {
  for (const Escape& e : kEscapes)
    if (e.code == code) return &e;
  return nullptr;
}

}  // namespace

LONG kvtEscape_QueryAnswer(PDEV* pdev, ULONG code) {
  const Escape* e = find(code);
  if (e == nullptr) return 0;
  if (code == KVT_ESC_SETCOPYCOUNT && pdev != nullptr && DDMS_GetBool(&pdev->job, kDdmNoCopyCount)) return 0;
  if (code == KVT_ESC_DIRECT_IMAGE || code == KVT_ESC_PAGE_COLOR || code == KVT_ESC_LAYOUT ||
      code == KVT_ESC_MARKING)
    return pdev != nullptr && pdev->job.pescStatus.gateOpen ? 1 : 0;
  return e->queryAnswer;
}

LONG kvt_Escape(PDEV* pdev, ULONG code, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut) {
  const auto* in = static_cast<const BYTE*>(pvIn);
  auto* out = static_cast<BYTE*>(pvOut);
  if (code == KVT_ESC_QUERYESCSUPPORT) {
    if (in == nullptr || cjIn < 2) return -1;
    return kvtEscape_QueryAnswer(bValidatePDEV(pdev) ? pdev : nullptr, le_get16(in));
  }
  if (!bValidatePDEV(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Escape* e = find(code);
  if (e == nullptr) return 0;
  if (code == KVT_ESC_SETCOPYCOUNT && DDMS_GetBool(&pdev->job, kDdmNoCopyCount)) return -1;
  return e->handler(pdev, cjIn, in, cjOut, out);
}

void kvtEscape_Free(PDEV* pdev) {
  KvtEscapeData* esc = pdev ? pdev->esc : nullptr;
  if (esc == nullptr) return;
  for (BYTE*& part : esc->headerPart) EngFreeMem(part);
  EngFreeMem(esc->orbData);
  EngFreeMem(esc->extOrbData);
  EngFreeMem(esc->orbJcid);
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
