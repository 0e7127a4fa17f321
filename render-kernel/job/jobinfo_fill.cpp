// Filling the job information and layout information blocks at job start.
#include "render-kernel/job/jobinfo_fill.h"

#include "core/ddd/qzlib_device.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/coreddm_value.h"
#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

#include <cstring>

namespace {
// One settings source with its availability rules; a setting that cannot be read counts as 0.
struct Settings {
  const void* devmode;
  const void* printerData;

  DWORD get(WORD id) const {
    DWORD_PTR v = CoreDDM_GetValueEx(devmode, printerData, id, 0);
    return v == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v);
  }
  bool on(WORD id) const { return get(id) != 0; }
  bool is(WORD id, DWORD value) const { return get(id) == value; }
  bool textSet(WORD id) const {
    DWORD_PTR v = CoreDDM_GetValueEx(devmode, printerData, id, 0);
    if (v == COREDDM_NO_VALUE || v == 0) return false;
    return *reinterpret_cast<const WCHAR*>(v) != 0;
  }
};

bool cap(ULONGLONG caps, DWORD bit) { return qzLib_CheckCapability(caps, qzLib_CapabilityBit(bit)); }
DWORD flag(bool b) { return b ? 1 : 0; }

struct Fill {
  KvtJobInfo* ji;
  Settings s;
  ULONGLONG caps;
  KvtJobRules rules;
};

int set_PDLVersion(Fill& f, DWORD version) {
  f.ji->pdlVersion = version;
  return 0;
}

int set_Basic(Fill& f) {
  // The system version as major x 256 + minor; the kernel-mode renderer leaves it 0.
  f.ji->osVersion = f.rules.userMode ? (f.rules.osMajor << 8) | (f.rules.osMinor & 0xFF) : 0;
  f.ji->copies = static_cast<WORD>(f.s.get(0x000C));
  f.ji->collate = flag(f.s.is(0x0012, 1));
  f.ji->capability18 = flag(cap(f.caps, 18));
  f.ji->flag1320 = flag(f.s.on(0x0528));
  f.ji->skipBlankPages = flag(f.s.on(0x0536));
  f.ji->finishing1 = static_cast<WORD>(f.s.get(0x0146));
  f.ji->finishing2 = static_cast<WORD>(f.s.get(0x0158));
  return 0;
}

int set_PrintType(Fill& f) {
  DWORD t = f.s.get(0x014E);
  f.ji->printType = (t >= 1 && t <= 3) ? t : 0;
  return 0;
}

bool printType3Cut(const Fill& f) { return cap(f.caps, 42) && f.ji->printType == 3; }

int set_ColorMode(Fill& f) {
  DWORD mode = f.s.get(0x010E);
  bool mono1289 = f.s.on(0x0509);
  f.ji->colorMode = mode == 1 ? 1 : mode == 2 ? 2 : mode == 3 ? (mono1289 ? 0 : 2) : 0;
  f.ji->flag1289 = flag(mono1289);
  f.ji->autoColorDetect = flag(f.s.on(0x1021) && f.s.is(0x1421, 1) && f.ji->colorMode == 0);
  f.ji->autoColorLevel = 0;
  f.ji->autoColorKind = 0;
  if (f.ji->autoColorDetect) {
    DWORD v = f.s.get(0x1406);
    f.ji->autoColorLevel = v & 0xFF;
    DWORD kind = (v >> 8) & 0xF;
    if (kind <= 2) {
      f.ji->autoColorKind = kind;
    } else {
      f.ji->autoColorDetect = 0;
    }
  }
  return 0;
}

int set_Duplex(Fill& f) {
  DWORD d = f.s.get(0x0010);
  if (d == 1) {
    f.ji->duplex = 1;
  } else if (d == 2 || d == 3) {
    f.ji->duplex = 2;
  } else if (d == 0 && f.rules.userMode) {
    // A model or settings without duplex leave it unset or unreadable: one side.
    f.ji->duplex = 1;
  } else {
    return -1;
  }
  return 0;
}

int set_N_Up(Fill& f) {
  DWORD n = f.s.get(0x0127);
  f.ji->nup = static_cast<WORD>((n == 2 || n == 4 || n == 8 || n == 16 || n == 32) ? n : 1);
  return 0;
}

struct PosterCode {
  DWORD code;
  WORD columns;
  WORD rows;
};
constexpr PosterCode kPosterCodes[] = {
    {0x0102, 2, 1}, {0x0103, 1, 3}, {0x0104, 1, 4}, {0x0202, 2, 2}, {0x0303, 3, 3}, {0x0404, 4, 4},
};

int set_Poster(Fill& f) {
  f.ji->poster = flag(f.s.is(0x0141, 1));
  f.ji->posterColumns = 0;
  f.ji->posterRows = 0;
  if (f.ji->poster) {
    DWORD code = f.s.get(0x0128);
    f.ji->poster = 0;
    for (const PosterCode& p : kPosterCodes) {
      if (p.code == code) {
        f.ji->poster = 1;
        f.ji->posterColumns = p.columns;
        f.ji->posterRows = p.rows;
      }
    }
  }
  f.ji->posterCropMarks = flag(f.ji->poster && f.s.on(0x0505));
  return 0;
}

int set_Booklet(Fill& f) {
  f.ji->booklet = flag(f.s.is(0x0141, 2) && !printType3Cut(f));
  DWORD division = f.s.get(0x01BE) & 0xFF;
  f.ji->bookletDivision = division <= 2 ? division : 0;
  f.ji->bookletSheetsPerPart = f.ji->bookletDivision == 1   ? f.s.get(0x110C)
                               : f.ji->bookletDivision == 2 ? f.s.get(0x0143)
                                                            : 0;
  bool byDriverMode = cap(f.caps, 45) ? (f.s.get(0x01D1) & 0xFF) == 2 : f.s.is(0x0530, 1);
  f.ji->bookletByDriver = flag(cap(f.caps, 26) && f.ji->bookletDivision == 1 && byDriverMode);
  return 0;
}

int set_BookPoster(Fill& f) {
  set_Poster(f);
  set_Booklet(f);
  // The stamp step sets these again.
  f.ji->stampPhysical = f.ji->stampLogical = f.ji->stampFirstPageOnly = f.ji->stampTransparent = 0;
  return 0;
}

int set_Stamp(Fill& f) {
  bool stamp = f.s.textSet(0x0129) && f.s.textSet(0x012B);
  if (!stamp) return 0;
  bool physical = f.s.on(0x0508);
  f.ji->stampPhysical = flag(physical);
  f.ji->stampLogical = flag(!physical);
  f.ji->stampFirstPageOnly = flag(f.s.on(0x0506));
  f.ji->stampTransparent = flag(f.s.on(0x0507));
  return 0;
}

int set_Form(Fill& f) {
  f.ji->formRegistration = flag(f.s.is(0x0150, 1));
  f.ji->formOverlay = flag(f.s.is(0x0153, 1));
  return 0;
}

int set_OHPSlipSheet(Fill& f) {
  f.ji->slipSheets = f.s.on(0x0521) ? ((f.s.get(0x01B9) & 0xFF) != 0 ? 2 : 1) : 0;
  return 0;
}

int set_Changable(Fill& f) {
  bool layout = f.ji->nup > 1 || f.ji->booklet;
  f.ji->outputFollowsInput = flag(f.s.is(0x0106, 267) && !layout);
  f.ji->trayMayChange = flag(!layout);
  bool duplexChange = f.s.on(0x0546) && f.s.on(0x1007) && f.ji->pdlVersion >= 0x1020008;
  if (layout || f.ji->printType == 3 || f.ji->poster || f.ji->formRegistration || f.ji->slipSheets) {
    duplexChange = false;
  }
  f.ji->duplexMayChange = flag(duplexChange);
  return 0;
}

int set_ExtPrint(Fill& f) {
  bool has = f.ji->pdlVersion >= 0x1010701;
  f.ji->thinLineMode = has ? static_cast<LONG>(flag(f.s.on(0x050D))) : -1;
  f.ji->subPathMode = has ? static_cast<LONG>(flag(f.s.on(0x050E))) : -1;
  return 0;
}

int set_CoverInsert(Fill& f) {
  bool covers = cap(f.caps, 38);
  if (covers && f.s.is(0x0194, 1)) {
    f.ji->frontCoverMode = (f.s.on(0x053C) && f.s.get(0x0197) != 264) ? 1 : 2;
  } else {
    DWORD m = f.s.get(0x014C);
    f.ji->frontCoverMode = m == 1 ? 1 : (m == 2 && f.ji->pdlVersion >= 0x1020000) ? 2 : 0;
  }
  f.ji->frontCoverTray = static_cast<WORD>(covers ? f.s.get(0x0197) : f.s.get(0x014D));
  f.ji->backCover = flag(covers && f.s.is(0x0195, 1));
  f.ji->insertSheets = flag(covers && f.s.is(0x0196, 1));
  f.ji->backCoverTray = static_cast<WORD>(f.s.get(0x0198));
  f.ji->insertTray = static_cast<WORD>(f.s.get(0x0199));
  for (int i = 0; i < KVT_INSERT_PAGES; ++i) f.ji->insertPages[i] = static_cast<WORD>(f.s.get(0x072A + i));
  if (printType3Cut(f)) {
    f.ji->frontCoverMode = 0;
    f.ji->backCover = 0;
    f.ji->insertSheets = 0;
  }
  return 0;
}

int set_Header(Fill& f) {
  bool any = false;
  for (int i = 0; i < KVT_HEADER_PARTS; ++i) {
    bool on = f.s.on(static_cast<WORD>(0x0510 + i));
    any = any || on;
    f.ji->headerPositions[i] = on ? static_cast<WORD>(f.s.get(static_cast<WORD>(0x015F + i))) : 0xFFFF;
  }
  f.ji->headerPrinting = flag(any);
  f.ji->headerOnBooklet = flag(any && f.s.is(0x0141, 2) && cap(f.caps, 53));
  return 0;
}

int set_PrintArea(Fill& f) {
  f.ji->wholePaper = flag(f.s.is(0x017F, 1));
  f.ji->appMargins = flag(f.s.is(0x0183, 1));
  return 0;
}

int set_RotateImg(Fill& f) {
  f.ji->imageRotation = flag(!f.s.on(0x053F));
  return 0;
}

int set_StoreAll(Fill& f) {
  f.ji->collateByStoring = flag(f.ji->copies != 1 && cap(f.caps, 16) && cap(f.caps, 17) && !f.s.on(0x1003) &&
                                !f.s.on(0x2013) && f.ji->pdlVersion >= 0x1010903 && f.s.is(0x0012, 1));
  f.ji->reverseOrder = flag(f.s.on(0x0520));
  const bool accounted = f.rules.userMode ? f.rules.monitorAccounting != 0 : f.ji->markingStatus1 != 0;
  f.ji->viaTempFile = flag(f.s.on(0x053B) && accounted);
  f.ji->hostBased = flag(f.s.on(0x053F));
  f.ji->storeAll = flag(f.ji->collateByStoring || f.ji->reverseOrder || f.ji->viaTempFile || f.ji->hostBased);
  return 0;
}

int set_DelayedHeader(Fill& f) {
  f.ji->headerDeferred = static_cast<WORD>(flag(f.ji->bookletByDriver || f.ji->viaTempFile || f.ji->formRegistration));
  return 0;
}
}  // namespace

int jobInfo_jobInfo_init(KvtJobInfo* block) {
  if (block == nullptr) return -1;
  std::memset(block, 0, sizeof *block);
  return 0;
}

int jobInfo_layoutInfo_init(KvtLayoutInfo* block) {
  if (block == nullptr) return -1;
  std::memset(block, 0, sizeof *block);
  return 0;
}

int pageCtrl_init(KvtPageCtrl* block) {
  if (block == nullptr) return -1;
  std::memset(block, 0, sizeof *block);
  return 0;
}

int jobInfo_jobInfo_initAtJobStart(KvtJobInfo* block, DWORD pdlVersion, const void* devmode, const void* printerData,
                                   ULONGLONG capabilities) {
  return jobInfo_jobInfo_initAtJobStart(block, pdlVersion, devmode, printerData, capabilities, nullptr);
}

int jobInfo_jobInfo_initAtJobStart(KvtJobInfo* block, DWORD pdlVersion, const void* devmode, const void* printerData,
                                   ULONGLONG capabilities, const KvtJobRules* rules) {
  if (block == nullptr || devmode == nullptr) return -1;
  Fill f{block, {devmode, printerData}, capabilities, rules != nullptr ? *rules : KvtJobRules{}};
  // Later steps read what earlier ones filled.
  int result = set_PDLVersion(f, pdlVersion);
  result |= set_Basic(f);
  result |= set_PrintType(f);
  result |= set_ColorMode(f);
  result |= set_Duplex(f);
  result |= set_N_Up(f);
  result |= set_BookPoster(f);
  result |= set_Stamp(f);
  result |= set_Form(f);
  result |= set_OHPSlipSheet(f);
  result |= set_Changable(f);
  result |= set_ExtPrint(f);
  result |= set_CoverInsert(f);
  result |= set_Header(f);
  result |= set_PrintArea(f);
  result |= set_RotateImg(f);
  result |= set_StoreAll(f);
  result |= set_DelayedHeader(f);
  return result;
}

namespace {
// Pages across and down of each N-up number, and whether it turns the page.
struct NupShape {
  DWORD number;
  WORD across;
  WORD down;
  DWORD turn;
};
constexpr NupShape kNupShapes[] = {
    {1, 1, 1, 0}, {2, 1, 2, 1}, {4, 2, 2, 0}, {8, 2, 4, 1}, {16, 4, 4, 0}, {32, 4, 8, 1},
};

DWORD bindingSideOf(DWORD v) {
  switch (v) {
    case 1:
    case 3: return 1;
    case 2:
    case 7: return 2;
    case 5:
    case 6: return 3;
    case 4:
    case 8: return 4;
    default: return 0;
  }
}
}  // namespace

int jobInfo_layoutInfo_initAtJobStart(KvtLayoutInfo* layout, const KvtJobInfo* ji, const void* devmode,
                                      const void* printerData, ULONGLONG capabilities) {
  if (layout == nullptr || ji == nullptr || devmode == nullptr) return -1;
  Settings s{devmode, printerData};
  const auto* dm = static_cast<const DEVMODEW*>(devmode);
  bool posterOrBooklet = ji->poster || ji->booklet;

  DWORD rotate = s.get(0x01B5) & 0xFF;
  layout->rotate180 = rotate <= 3 ? rotate : 0;
  DWORD duplex = s.get(0x0010);
  layout->duplexBinding = posterOrBooklet ? 0 : duplex == 2 ? 2 : duplex == 3 ? 1 : 0;
  bool printType3 = qzLib_CheckCapability(capabilities, qzLib_CapabilityBit(42)) && ji->printType == 3;
  layout->bindingSide = (posterOrBooklet || printType3) ? 0 : bindingSideOf(s.get(0x010B));
  layout->bindingMargin1 = static_cast<WORD>(layout->bindingSide ? s.get(0x010C) : 0);
  layout->bindingMargin2 = static_cast<WORD>(layout->bindingSide ? s.get(0x010D) : 0);
  DWORD adjust = s.get(0x01CB) & 0xFF;
  layout->adjustPosition = (adjust == 1 || adjust == 2) ? adjust : 0;
  layout->adjustX = static_cast<SHORT>(layout->adjustPosition == 1 ? s.get(0x01CC) : 0);
  layout->adjustY = static_cast<SHORT>(layout->adjustPosition == 1 ? s.get(0x01CD) : 0);
  layout->zoomOn = flag(s.on(0x0501));
  layout->zoomPercent = static_cast<WORD>(layout->zoomOn ? s.get(0x0107) : 100);
  layout->keepSize = flag(s.on(0x0503));
  DWORD order = s.get(0x0108);
  if (order > 6) return -1;
  layout->nupOrder = order;
  DWORD n = s.get(0x0127);
  const NupShape* shape = &kNupShapes[0];
  for (const NupShape& row : kNupShapes) {
    if (row.number == n) shape = &row;
  }
  layout->nupNumber = shape->number;
  layout->nupTurn = shape->turn;
  layout->pagesAcross = shape->across;
  layout->pagesDown = shape->down;
  DWORD orient = s.get(0x0126);
  if (orient == 0) orient = dm->dmOrientation;
  layout->orientation = orient == 2 ? 1 : 0;
  layout->nupOutputTurned = flag((layout->orientation != 0) != (layout->nupTurn != 0));
  LONG dpi = dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600;
  layout->xResolution = static_cast<WORD>(dpi);
  layout->yResolution = static_cast<WORD>(dpi);
  DWORD origin = s.get(0x017E);
  layout->printOrigin = (origin >= 1 && origin <= 4) ? origin : 0;

  if (posterOrBooklet) {
    layout->nupOrder = 0;
    layout->nupNumber = 1;
    layout->nupTurn = 0;
    layout->pagesAcross = 1;
    layout->pagesDown = 1;
    layout->nupOutputTurned = layout->orientation;
  }
  if (layout->nupNumber > 1) {
    layout->zoomOn = 0;
    layout->zoomPercent = 100;
  }
  if (layout->zoomPercent < 25 || layout->zoomPercent > 400) return -1;
  if (layout->zoomOn) layout->keepSize = 0;
  if (ji->poster) {
    if (ji->posterColumns < 1 || ji->posterColumns > 4 || ji->posterRows < 1 || ji->posterRows > 4) return -1;
    layout->posterColumns = ji->posterColumns;
    layout->posterRows = ji->posterRows;
    layout->printOrigin = 0;
  } else {
    layout->posterColumns = 1;
    layout->posterRows = 1;
  }
  if (ji->booklet) {
    layout->booklet1291 = flag(s.on(0x050B));
    layout->booklet1292 = layout->booklet1291 ? s.get(0x050C) : 0;
    layout->booklet324 = static_cast<WORD>(layout->booklet1291 ? s.get(0x0144) : 0);
    DWORD binding = s.get(0x0142);
    if (binding > 1) return -1;
    layout->bookletBinding = binding == 0 ? 1 : 2;
  } else {
    layout->booklet1291 = 0;
    layout->booklet1292 = 0;
    layout->booklet324 = 0;
    layout->bookletBinding = 0;
  }
  return 0;
}

int pageCtrl_initAtJobStart(KvtPageCtrl* block) {
  if (block == nullptr) return -1;
  block->sheetCount = block->physicalCount = block->logicalCount = 0;
  block->logicalIndex = block->surfaceIndex = 0;
  block->storeFirstPage = 0;
  block->storeCount = 0;
  block->stampMode = 0;
  block->headerMode = 0;
  block->imageRotation = 0;
  block->duplexSetting = 0;
  return 0;
}

DWORD jobInfo_getPDLVersion_forApplink(DWORD version, const void* devmode, const void* printerData) {
  Settings s{devmode, printerData};
  return s.get(0x0534) != 0 ? version : 0x1010501;
}
