// Paper, tray, duplex and rotation decisions.
#include "render-kernel/job/paper_decide.h"

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/qzlib_device.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"

#include <initializer_list>

namespace {
constexpr LONG kFieldsVersion = 0x200;

const DEVMODEW& dm(const KvtJob* job) { return job->devmode.kvt.dm; }

// Guards the reads of version-dependent fields. A null record answers false too, so an absent
// paper or tray can be passed straight in.
bool local_HasFields(const void* record) {
  return record != nullptr && ddd_RecordFormatVersion(record) >= kFieldsVersion;
}

// The caller owns the record and gives it back through local_Free. Any lookup that fails becomes
// null, so callers choose their own fallback.
void* local_Record(KvtJob* job, WORD category, WORD id) {
  void* rec = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, job->dddMain, job->dddCompanion, category, id, 0, &rec) != DDD_OK) return nullptr;
  return rec;
}

// Takes the pointer by value, so the caller's copy is not cleared and must not be used afterwards.
void local_Free(void* rec) {
  if (rec != nullptr) ddd_Free(&rec, DDD_KIND_FROM_HEADER);
}

// A paper record of the layout block from a form (PSReal to 0.1 mm).
void local_FormSizes(const KvtForm& f, bool swap, WORD* w, WORD* h, WORD* pw, WORD* ph) {
  // Each extent is converted on its own, the printable ones from the distance between the form's
  // edges. With swap, a 2100 x 2970 form comes out as 2970 x 2100 and its printable area turns
  // with it.
  WORD fw = static_cast<WORD>(kvt_PSRealToTenthMM(f.width));
  WORD fh = static_cast<WORD>(kvt_PSRealToTenthMM(f.height));
  WORD fpw = static_cast<WORD>(kvt_PSRealToTenthMM(f.right - f.left));
  WORD fph = static_cast<WORD>(kvt_PSRealToTenthMM(f.bottom - f.top));
  *w = swap ? fh : fw;
  *h = swap ? fw : fh;
  *pw = swap ? fph : fpw;
  *ph = swap ? fpw : fph;
}

// Whether a duplex availability byte allows both sides; an unreadable record allows.
bool local_TrayAllows(KvtJob* job, WORD category, WORD id) {
  // Id 0 names no record and so sets no limit.
  if (id == 0) return true;
  void* rec = local_Record(job, category, id);
  if (rec == nullptr) return true;
  BYTE duplex = 1;
  bool has = kvtTray_Duplex(static_cast<DddTray*>(rec), &duplex);
  // The byte has been copied out by now; the record is not touched after this.
  local_Free(rec);
  return !has || duplex != 0;
}

// Like local_TrayAllows, refuses only on an explicit 0: a missing record or a failed query counts
// as allowed.
bool local_PaperTypeAllows(KvtJob* job) {
  WORD type = DDMS_GetShort(job, 0x0184);
  void* rec = local_Record(job, 19, type);
  if (rec == nullptr) return true;
  BYTE duplex = 1;
  WORD status = ddd_GetPaperTypeDuplexAvailability(rec, &duplex);
  local_Free(rec);
  return status != DDD_OK || duplex != 0;
}

// Returns a reference, so the assignments in getInputTray clear the job's own field and end the
// cover treatment for later pages too.
DWORD& coverMode(KvtJob* job) { return job->jobInfo.frontCoverMode; }
}  // namespace

// Accepts kind 5 alone, and leaves the argument untouched when it answers FALSE.
BOOL kvtTray_Argument(const DddTray* tray, WORD* argument) {
  if (tray == nullptr || tray->hdr.kind != 5 || !local_HasFields(tray)) return FALSE;
  *argument = tray->trayField;
  return TRUE;
}

// Accepts kinds 5 and 6, because queryDup_isEnableDuplex asks records of both categories.
BOOL kvtTray_Duplex(const DddTray* tray, BYTE* duplex) {
  if (tray == nullptr || (tray->hdr.kind != 5 && tray->hdr.kind != 6) || !local_HasFields(tray)) return FALSE;
  *duplex = tray->trayByte;
  return TRUE;
}

// Printable area, margins and the duplex mark are left out, so papers that differ only in these
// count as the same and cause no paper change.
BOOL isSamePaper(const KvtPaperRec& a, const KvtPaperRec& b) {
  return a.paperId == b.paperId && a.width == b.width && a.height == b.height;
}

// Rebuilds the input paper from the current form, with the sides exchanged when the form is
// turned. An orientation other than 1 or 2 answers -1 with the sizes already written but the
// margins still zero.
int getInputPaper(KvtJob* job) {
  KvtPaperRec& r = job->layoutInfo.inPaper;
  const KvtForm& f = job->curForm;
  WORD w, h, pw, ph;
  local_FormSizes(f, f.turned != 0, &w, &h, &pw, &ph);
  r = {};
  r.paperId = job->layoutInfo.appMargin.paperId;
  r.width = w;
  r.height = h;
  r.printWidth = pw;
  r.printHeight = ph;
  r.duplexable = 1;
  // Halves round up: 2100 wide with 2001 printable gives an offset of 50, and the right margin
  // below takes the remaining 49.
  r.xOffset = static_cast<WORD>((w - pw + 1) / 2);
  r.yOffset = static_cast<WORD>((h - ph + 1) / 2);
  // Set only for a paper record whose command is not valid; a form without a record leaves it 0.
  job->pageCtrl.noPaperCommand = (f.paper != nullptr && !IsValidCommand(f.paper)) ? 1 : 0;
  SHORT orientation = dm(job).dmOrientation;
  if (orientation == 2) {
    job->layoutInfo.landscape = 1;
  } else if (orientation == 1) {
    job->layoutInfo.landscape = 0;
  } else {
    return -1;
  }
  // Has to come before the margins are derived, since they follow from the offsets and printable
  // size set here.
  if (job->jobInfo.wholePaper) {
    r.xOffset = r.yOffset = 0;
    r.printWidth = r.width;
    r.printHeight = r.height;
  }
  r.marginLeft = r.xOffset;
  r.marginRight = static_cast<WORD>(r.width - r.printWidth - r.xOffset);
  r.marginTop = r.yOffset;
  r.marginBottom = static_cast<WORD>(r.height - r.yOffset - r.printHeight);
  if (job->jobInfo.appMargins) {
    const KvtAppMarginRec& a = job->layoutInfo.appMargin;
    // The application's margins are taken all four or not at all, and only if some paper remains
    // between them. On a width of 2100, left 1000 and right 1100 are refused and the form's
    // margins stay.
    if (static_cast<DWORD>(a.left) + a.right < r.width && static_cast<DWORD>(a.top) + a.bottom < r.height) {
      r.marginLeft = a.left;
      r.marginRight = a.right;
      r.marginTop = a.top;
      r.marginBottom = a.bottom;
    }
  }
  return 0;
}

int getOutputPaper(KvtJob* job) {
  KvtPaperRec& r = job->layoutInfo.outPaper;
  const KvtForm& f = job->outForm;
  WORD w, h, pw, ph;
  local_FormSizes(f, false, &w, &h, &pw, &ph);
  // Saved across the clearing below: without a paper record of a sufficient version, the earlier
  // answer stays in force.
  WORD duplexable = r.duplexable;
  r = {};
  r.paperId = DDMS_GetShort(job, 0x0106);
  r.width = w;
  r.height = h;
  r.printWidth = pw;
  r.printHeight = ph;
  r.xOffset = static_cast<WORD>((w - pw + 1) / 2);
  r.yOffset = static_cast<WORD>((h - ph + 1) / 2);
  r.duplexable = duplexable;
  if (local_HasFields(f.paper)) {
    const DddPaper* p = f.paper;
    // 0 rules out two-sided printing, 2 allows it only for sizes inside the record's range with
    // both limits included, and other values allow it.
    if (p->field3 == 0) {
      r.duplexable = 0;
    } else if (p->field3 == 2) {
      r.duplexable =
          (w >= p->sizeDLower.x && w <= p->sizeDUpper.x && h >= p->sizeDLower.y && h <= p->sizeDUpper.y) ? 1 : 0;
    } else {
      r.duplexable = 1;
    }
  }
  if (job->jobInfo.wholePaper) {
    r.xOffset = r.yOffset = 0;
    r.printWidth = r.width;
    r.printHeight = r.height;
  }
  r.marginLeft = r.marginRight = r.xOffset;
  r.marginTop = r.marginBottom = r.yOffset;
  return 0;
}

// Chooses the tray and also updates job state: the remembered first tray, the cover mode and the
// cover's duplex mark. The result depends on physicalCount, so it has to be called while that
// still describes the page about to print.
int getInputTray(KvtJob* job, WORD* out) {
  KvtJobInfo& ji = job->jobInfo;
  const KvtPageCtrl& pc = job->pageCtrl;
  bool publicFirst =
      qzLib_CheckCapability(job->capabilities, qzLib_CapabilityBit(4)) && (DDMS_GetShort(job, 0x01C9) & 0xFF) != 2;
  WORD tray;
  if (publicFirst) {
    tray = static_cast<WORD>(dm(job).dmDefaultSource);
    // The public source can pass the choice on to the private setting. When it names a tray
    // itself, cover mode 1 is switched off; the other branch does the same when the private
    // setting defers to the public one.
    if (tray == KVT_TRAY_OF_FORM) {
      tray = DDMS_GetShort(job, 0x0109);
    } else if (coverMode(job) == 1) {
      coverMode(job) = 0;
    }
  } else {
    tray = DDMS_GetShort(job, 0x0109);
    if (tray == KVT_TRAY_PUBLIC) {
      tray = static_cast<WORD>(dm(job).dmDefaultSource);
      if (coverMode(job) == 1) coverMode(job) = 0;
    }
  }
  // Remembered before the cover tray is put in, so firstTray is the tray of the body and not of
  // the cover.
  if (pc.physicalCount == 0) {
    ji.firstTray = tray;
    if (coverMode(job) == 1 && !queryDup_isEnableDuplex(job, &job->layoutInfo.outPaper, ji.frontCoverTray)) {
      ji.coverNoDuplex = 1;
    }
  }
  // Pages that share sheets keep the tray of the first page; the cover rule below can still
  // replace it.
  if (ji.booklet || job->layoutInfo.nupNumber > 1) tray = ji.firstTray;
  if (coverMode(job) == 1) {
    // Without duplex only page 0 comes from the cover tray. With duplex, page 1 is the back of the
    // cover and uses it too, unless the cover cannot take both sides. The next page, 2 or else 1,
    // clears the mode and keeps the normal tray.
    if (ji.duplex != 2) {
      if (pc.physicalCount == 0) tray = ji.frontCoverTray;
    } else if (pc.physicalCount == 0) {
      tray = ji.frontCoverTray;
    } else if (pc.physicalCount == 1 && !ji.coverNoDuplex) {
      tray = ji.frontCoverTray;
    } else {
      coverMode(job) = 0;
    }
  }
  *out = tray;
  return 0;
}

// Values other than 2 and 3, zero included, become 1.
DWORD get_DuplexSetting(KvtJob* job) {
  SHORT d = dm(job).dmDuplex;
  return d == 2 ? 2 : d == 3 ? 3 : 1;
}

// A setting outside 1 to 3 sends nothing and still answers 0.
int output_SetDuplex(KvtJob* job, DWORD setting) {
  if (setting < 1 || setting > 3) return 0;
  return kvtJob_Writer(job)->setDuplex(job, setting);
}

// Compares the page's tray, paper and duplex setting with those stored from the page before,
// storing new values as it goes. The tray comes first because the paper step may overrule it and
// reports from the final value.
int checkChangingPaperOrTray(KvtJob* job, BOOL* changed, BOOL* autoTrayPaper, BOOL* duplexChanged) {
  *changed = *autoTrayPaper = *duplexChanged = FALSE;
  KvtJobInfo& ji = job->jobInfo;
  KvtLayoutInfo& l = job->layoutInfo;
  WORD tray = l.inputTray;
  if (ji.trayMayChange || coverMode(job) == 1) {
    if (getInputTray(job, &tray) != 0) tray = KVT_TRAY_AUTO;
    if (tray != l.inputTray) {
      l.inputTray = tray;
      *changed = TRUE;
    }
  }
  if (ji.outputFollowsInput && !isSamePaper(l.inPaper, l.outPaper)) {
    // A paper without a command is not taken over, yet the change is still reported, so the papers
    // go on differing at the next call.
    if (!job->pageCtrl.noPaperCommand) l.outPaper = l.inPaper;
    // When the paper changes on the back of a duplex cover and the private setting is automatic,
    // the cover tray chosen above gives way to automatic selection.
    if (ji.duplex == 2 && coverMode(job) == 1 && job->pageCtrl.physicalCount == 1 &&
        DDMS_GetShort(job, 0x0109) == KVT_TRAY_AUTO) {
      l.inputTray = KVT_TRAY_AUTO;
    }
    *autoTrayPaper = l.inputTray == KVT_TRAY_AUTO;
    *changed = TRUE;
  }
  if (ji.duplexMayChange) {
    // The full setting is compared, not ji.duplex: going from long edge (2) to short edge (3) is a
    // change although ji.duplex stays 2.
    DWORD d = get_DuplexSetting(job);
    if (d != job->pageCtrl.duplexSetting) {
      job->pageCtrl.duplexSetting = d;
      ji.duplex = static_cast<WORD>(d == 1 ? 1 : 2);
      *duplexChanged = TRUE;
      *changed = TRUE;
    }
  }
  return 0;
}

int l_output_setduplex_forWhitePage(KvtJob* job) {
  KvtJobInfo& ji = job->jobInfo;
  KvtLayoutInfo& l = job->layoutInfo;
  if (!ji.duplexMayChange || ji.storeAll) return 0;
  // Zero means that no setting has been stored yet, so this page sends it; later white pages only
  // look for a paper change.
  if (job->pageCtrl.duplexSetting == 0) {
    job->pageCtrl.duplexSetting = get_DuplexSetting(job);
    int r = output_SetDuplex(job, job->pageCtrl.duplexSetting);
    l.outPaper = l.inPaper;
    return r;
  }
  if (ji.outputFollowsInput && !isSamePaper(l.inPaper, l.outPaper) && !job->pageCtrl.noPaperCommand) {
    // The writer is called before the output paper is replaced, so it still sees the old paper in
    // the layout block.
    int r = kvtJob_Writer(job)->skipNewSection(job);
    l.outPaper = l.inPaper;
    return r;
  }
  return 0;
}

// For booklet and N-up jobs the direction is written only at job start. Later calls answer 0 and
// leave it untouched, so the caller must hold a valid value beforehand.
int get_PaperDirection(KvtJob* job, DWORD* direction, BOOL atJobStart) {
  const KvtJobInfo& ji = job->jobInfo;
  const KvtLayoutInfo& l = job->layoutInfo;
  bool portrait = l.landscape == 0;
  if (ji.booklet) {
    if (!atJobStart) return 0;
    DWORD b = l.bookletBinding;
    *direction = b == 1 ? (portrait ? 3 : 2) : b == 2 ? (portrait ? 4 : 1) : 0;
    return 0;
  }
  if (l.nupNumber > 1) {
    if (!atJobStart) return 0;
    *direction = l.nupOutputTurned ? 3 : 1;
    return 0;
  }
  // Two posters side by side reverse the plain case below: portrait gives 3 and landscape 1.
  if (ji.poster && ji.posterColumns == 2 && ji.posterRows == 1) {
    *direction = portrait ? 3 : 1;
    return 0;
  }
  *direction = portrait ? 1 : l.landscape == 1 ? 3 : 0;
  return 0;
}

// A job-wide mode wins over the page's own. With job mode 0 the page decides: 0 and 1 give 1, 2
// gives 2, and anything else answers -1 with chargeKind already set.
int get_colorModeArg_forStartpage_current(KvtJob* job, BYTE* arg) {
  DWORD mode = job->jobInfo.colorMode;
  job->pageCtrl.chargeKind = 2;
  if (mode != 0) {
    *arg = static_cast<BYTE>(mode == 1 ? 1 : mode == 2 ? 2 : 3);
    return 0;
  }
  DWORD page = job->pageCtrl.pageColorMode;
  if (page == 0 || page == 1) {
    *arg = 1;
  } else if (page == 2) {
    *arg = 2;
  } else {
    return -1;
  }
  return 0;
}

int get_colorModeArg_forStartpage_forWhitePage(KvtJob* job, BYTE* arg) {
  *arg = job->jobInfo.colorMode != 0 ? 3 : 1;
  job->pageCtrl.chargeKind = Qf_IsSupportFunction(job, KVT_PDL_UNCHARGED) ? 0 : 1;
  return 0;
}

int get_inputBinArg_forStartpage_current(KvtJob* job, WORD tray, BYTE* arg) {
  void* rec = local_Record(job, 5, tray);
  WORD argument = 0;
  bool ok = rec != nullptr && kvtTray_Argument(static_cast<DddTray*>(rec), &argument);
  local_Free(rec);
  if (!ok) return -1;
  *arg = static_cast<BYTE>(argument & 0xFF);
  // Recorded only on success, so a failed lookup leaves the previous tray in place.
  job->pageCtrl.lastTray = tray;
  return 0;
}

// Letter 'Q' goes with an explicit size, and other letters with size 0. A paper without a usable
// command stays at 'Q', so a width of 2159 is passed as 215.9 mm.
int get_paperArg_forStartpage_current(KvtJob* job, BYTE* letter, float* widthMM, float* lengthMM) {
  const KvtPaperRec& r = job->layoutInfo.outPaper;
  const DddPaper* p = job->outForm.paper;
  if (p == nullptr) return -1;
  BYTE l = 'Q';
  WORD w = r.width, h = r.height;
  WORD argument = kvtPaper_Command(p);
  if (argument != 0 && argument != KVT_NO_PAPER_COMMAND) {
    l = static_cast<BYTE>(argument);
    if (!IsCustomDddPaper(p)) {
      if (l != 'Q') w = h = 0;
    } else {
      // A custom paper must carry 'Q'. One of exactly 2100 x 2970 is sent under code 5 without a
      // size instead.
      if (l != 'Q') return -1;
      if (w == 2100 && h == 2970) {
        l = 5;
        w = h = 0;
      }
    }
  }
  *letter = l;
  *widthMM = static_cast<float>(w) / 10.0f;
  *lengthMM = static_cast<float>(h) / 10.0f;
  return 0;
}

// Automatic selection asks the paper alone, manual feed needs tray, paper and paper type to agree,
// and other trays answer for themselves. The category 6 record must allow it in each case.
BOOL queryDup_isEnableDuplex(KvtJob* job, const KvtPaperRec* paper, WORD tray) {
  bool paperAllows = paper == nullptr || paper->duplexable != 0;
  bool allowed;
  if (tray == KVT_TRAY_AUTO) {
    allowed = paperAllows;
  } else {
    allowed = local_TrayAllows(job, 5, tray);
    if (tray == KVT_TRAY_MANUAL) allowed = allowed && paperAllows && local_PaperTypeAllows(job);
  }
  return allowed && local_TrayAllows(job, 6, DDMS_GetShort(job, 0x010A)) ? TRUE : FALSE;
}

// Finds which of two directions, 1 or 2, the finishing or else the tray calls for, and sets the
// flag when the layout gives the other one. With neither deciding, the flag is 0.
int get_ImageRotation_Flag(KvtJob* job, DWORD* flag) {
  const KvtJobInfo& ji = job->jobInfo;
  const KvtLayoutInfo& l = job->layoutInfo;
  bool landscape = l.landscape != 0;
  const KvtPaperRec& paper = DDMS_GetShort(job, 0x0106) == 267 ? l.inPaper : l.outPaper;
  WORD tray = l.inputTray;
  DWORD nup = ji.booklet ? 2 : l.nupNumber;
  int decision = 0;
  for (WORD value : {ji.finishing1, ji.finishing2}) {
    if (decision != 0) break;
    if (value == 257 || value == 514) {
      decision = 1;
    } else if (value == 771 || value == 1028) {
      decision = 2;
    } else if (value == 1542) {
      // Here the direction depends on the paper id. An unlisted id decides nothing and leaves it
      // to the second finishing value or the tray.
      WORD c = paper.paperId;
      if (c == 1 || c == 9 || c == 13 || c == 258 || c == 283) decision = 2;
      if (c == 3 || c == 8 || c == 12 || c == 257 || c == 282) decision = 1;
    }
  }
  if (decision == 0) {
    void* rec = local_Record(job, 5, tray);
    if (rec != nullptr) {
      auto* t = static_cast<DddTray*>(rec);
      for (WORD i = 0; i < t->papers.count && decision == 0; ++i) {
        if (t->papers.items[i].value != paper.paperId) continue;
        // Feeds run parallel to papers by index; a shorter feed list counts as 0.
        WORD feed = i < t->feeds.count ? t->feeds.items[i].value : 0;
        if (feed == 1) decision = 1;
        if (feed == 2) decision = 2;
        if (feed == 3) decision = tray == KVT_TRAY_MANUAL ? ((DDMS_GetShort(job, 0x01B6) & 0xFF) == 1 ? 2 : 1) : 2;
        // The first entry for this paper is final: an unusable feed value ends the search
        // undecided.
        if (decision == 0) break;
      }
      local_Free(rec);
    }
  }
  if (decision == 0) {
    *flag = 0;
    return 0;
  }
  // Two and eight pages per sheet exchange the directions. A portrait page alone gives 2, so a
  // decision of 1 sets the flag; at two-up it gives 1 and the same decision leaves it 0.
  int layoutDecision = (nup == 2 || nup == 8) ? (landscape ? 2 : 1) : (landscape ? 1 : 2);
  *flag = decision != layoutDecision ? 1 : 0;
  return 0;
}
