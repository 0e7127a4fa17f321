/*
 * Handles the fax records of a spool job and, for a job sent per destination, stages the output in
 * two temporary files and sends it at the end. The header file collects one header per
 * destination, the body file holds the pages once, and a segment table notes where each header
 * lies. splFax_Parse dispatches the records: destination 0 is opened, its header ended and its
 * pages closed before later destinations are opened and closed. PDL_CloseINIDRIVER then sends each
 * header followed by the body and frees job->fax, the state these steps share.
 */
#include "spool-gen/faxout.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/fonts/xfm_metrics.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/stores/fax_list.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/resource.h"
#include "spool-gen/drvio.h"
#include "spool-gen/fax/cfax.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/spl_settings.h"
#include "spool-gen/tempfile.h"

namespace {

constexpr DWORD kCopyPiece = 2048;
constexpr DWORD kDefaultFormPiece = 16384;
constexpr DWORD kStagedPiece = 1u << 20;
constexpr WORD kPiFaxFonts = 27;
constexpr WORD kPiDefaultForm = 28;

// Settings of the send sheet.
constexpr WORD kDdmResolutionX = 0x0014, kDdmResolutionY = 0x0015, kDdmShare = 0x017B, kDdmCoverType = 0x070C,
               kDdmCoverTitle = 0x070D, kDdmCommonRecipient = 0x070E, kDdmRecipientTitle = 0x070F,
               kDdmRecipientHonour = 0x0710, kDdmWithPrefix = 0x0711, kDdmSenderName = 0x071C,
               kDdmSenderCompany = 0x071D, kDdmSenderPhone = 0x071E, kDdmSenderFax = 0x071F, kDdmUserForm = 0x0726,
               kDdmLineKit = 0x100F, kDdmPrefixLine2 = 0x1415, kDdm5142 = 0x1416, kDdmPrefixLine1 = 0x1417,
               kDdm5144 = 0x1418, kDdm5145 = 0x1419;

// Logs the reason and returns 0, the answer for a failed record, so that a handler can report and
// leave in one statement.
int local_fail(const WCHAR* why) {
  Logout_OutputString(u"Fax: %s", why);
  return 0;
}

// A partial read counts as a failure, even though the bytes that came are gone from the stream.
bool local_read(SplJob* job, void* out, DWORD n) { return GetData(job, static_cast<BYTE*>(out), n) == n; }

// Drops n bytes by reading them into a scratch buffer; 10000 bytes go as 4096, 4096 and 1808.
bool local_skip(SplJob* job, DWORD n) {
  BYTE scratch[4096];
  while (n > 0) {
    const DWORD take = std::min<DWORD>(n, sizeof scratch);
    if (!local_read(job, scratch, take)) return false;
    n -= take;
  }
  return true;
}

// Creates the state on first use and returns null when memory runs out, so callers must check.
// Handlers that end something read job->fax directly, because without a state there is nothing to
// end.
SplFaxJob* local_fax(SplJob* job) {
  if (!job->fax) job->fax = new (std::nothrow) SplFaxJob;
  return job->fax;
}

// The copy is GlobalAlloc memory and must be released with GlobalFree, as local_delete_temp does.
WCHAR* local_dup(const WCHAR* s) {
  const std::size_t n = u16_len(s);
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, s, (n + 1) * sizeof(WCHAR));
  return copy;
}

// A new temporary file, listed as the job's so that a later sweep finds it
// should the job end without deleting it (it holds every destination's codes).
WCHAR* local_new_temp(SplJob* job) {
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(name)) return nullptr;
  WCHAR* copy = local_dup(name);
  if (!copy) {
    // The name is not listed yet at this point, so no sweep would find the file if it were left
    // behind.
    drvio_file_delete(name);
    return nullptr;
  }
  TFReg_Entry(job->tempRegRoot, copy);
  return copy;
}

void local_delete_temp(SplJob* job, WCHAR*& name) {
  if (!name) return;
  // The entry is removed only when the file is really gone; after a failed deletion it stays
  // listed for the sweep.
  if (drvio_file_delete(name)) TFReg_Delete(job->tempRegRoot, name);
  GlobalFree(name);
  name = nullptr;
}

// A destination's monitor job runs when the destination was sent, and is
// ended without running otherwise.
void local_monitor_end(HANDLE& monitorJob, bool go) {
  if (!monitorJob) return;
  if (go)
    lvdm_Go(monitorJob);
  else
    lvdm_Reset(monitorJob);
  // Clearing the handle keeps a second call from ending the same job twice: _output_MultiFaxJob
  // ends the jobs first, and _release_MultiFaxJobData later goes over the same segments.
  monitorJob = nullptr;
}

int local_close_output(SplJob* job, DWORD* length) {
  SplFaxJob* fax = job->fax;
  *length = 0;
  if (!fax || fax->openFile == 0 || !job->sink) return -1;
  // Marked closed before the attempt, so that _release_MultiFaxJobData does not close the output
  // again after a failure.
  fax->openFile = 0;
  return jobData_closeOutfile(job->sink, length);
}

// ---- records ----

int local_SetFaxInfo(SplJob* job, const BYTE* p) {
  SplFaxJob* fax = local_fax(job);
  if (!fax) return local_fail(u"no memory for the fax state");
  // A new fax info record starts over: the address list, the destination number and any staged
  // output of an earlier one are dropped.
  faxctrl_InitAddressInfo(job);
  job->faxDestination = 0;
  for (int i = 0; i < 19; ++i) job->faxInfo[i] = le_get32(p + 4 * i);
  // The destination count is the u16 at byte 20.
  job->faxInfo[SPLFAX_DESTINATIONS] &= 0xFFFF;
  _release_MultiFaxJobData(job);
  return 1;
}

int local_CreateAddressInfo(SplJob* job, DWORD length) {
  // Read in steps so that a forged length costs only the bytes that arrive.
  std::vector<BYTE> block;
  DWORD done = 0;
  while (done < length) {
    // A list of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB, with the block growing before each
    // step.
    const DWORD take = std::min<DWORD>(length - done, kStagedPiece);
    try {
      block.resize(done + take);
    } catch (const std::bad_alloc&) {
      // The first done bytes are already read; skipping the others leaves the stream at the next
      // record.
      local_skip(job, length - done);
      return local_fail(u"no memory for the destination list");
    }
    if (!local_read(job, block.data() + done, take)) return 0;
    done += take;
  }
  if (faxctrl_CreateAddressInfoFromMem(job, length, block.data()) != 0)
    return local_fail(u"the destination list was refused");
  return 1;
}

int local_GetAddressInfo(SplJob* job, WORD index) {
  SplFaxJob* fax = local_fax(job);
  if (!fax) return local_fail(u"no memory for the fax state");
  // Set even when the lookup below fails, since the open and close records that follow use this
  // number as the segment index.
  job->faxDestination = index;
  if (faxctrl_GetAddressInfo(job, index, &fax->current) != 0) {
    // The record is cleared so that the texts of the destination before it do not appear on this
    // one's sheet. The answer is still 1 and the job goes on.
    std::memset(&fax->current, 0, sizeof fax->current);
    fax->haveCurrent = false;
    Logout_OutputString(u"Fax: destination %u is not in the list; its texts stay empty", static_cast<unsigned>(index));
    return 1;
  }
  fax->haveCurrent = true;
  return 1;
}

int local_OpenPrinter(SplJob* job) {
  SplFaxJob* fax = local_fax(job);
  if (!fax || !job->sink) return local_fail(u"no output for the destination");
  // The sink has one output at a time, and openFile tells which: 0 none, 1 the header file, 2 the
  // body file.
  if (fax->openFile != 0) return local_fail(u"a destination's output is still open");
  const WORD index = job->faxDestination;
  // Later destinations append to the header file that destination 0 created, so they need its file
  // and table.
  if (index != 0) {
    if (!fax->segments || !fax->headerFile) return local_fail(u"a later destination before the first");
    if (index >= fax->segmentCount) return local_fail(u"a destination beyond the segment table");
    DWORD end = 0;
    if (jobData_openOutfile(job->sink, fax->headerFile, &end, 0) != 0) return local_fail(u"the header file did not open");
    fax->openFile = 1;
    // The end reported on opening is where this header begins; the closing record works out the
    // length from it.
    fax->segmentStart = end;
    return 1;
  }
  // Destination 0 begins a new set of files, so whatever an earlier set left is released first.
  _release_MultiFaxJobData(job);
  const DWORD destinations = job->faxInfo[SPLFAX_DESTINATIONS];
  // A count of 0 still gets one segment.
  const WORD room = static_cast<WORD>(destinations == 0 ? 1 : destinations);
  // Without output per destination only segment 0 is in use, and opening any later destination is
  // refused.
  fax->segmentCount = job->faxInfo[SPLFAX_PER_DESTINATION] != 0 ? room : 1;
  fax->segments = new (std::nothrow) SplFaxSegment[room];
  if (!fax->segments) return local_fail(u"no memory for the segment table");
  fax->segmentRoom = room;
  fax->headerFile = local_new_temp(job);
  DWORD end = 0;
  if (!fax->headerFile || jobData_openOutfile(job->sink, fax->headerFile, &end, DRVIO_CREATE_NEW_FILE) != 0) {
    // Releasing here also deletes a header file that was made but could not be opened, and clears
    // the table again.
    _release_MultiFaxJobData(job);
    return local_fail(u"the header file did not open");
  }
  fax->openFile = 1;
  fax->segmentStart = end;
  return 1;
}

// Needs a segment table, an index below segmentCount and an end not below segmentStart. If
// destination 0's header ends at 500 and the next one's at 900, the segments are offset 0 length
// 500 and offset 500 length 400.
void local_record_segment(SplJob* job, WORD index, DWORD end) {
  SplFaxSegment& s = job->fax->segments[index];
  s.offset = job->fax->segmentStart;
  s.length = end - job->fax->segmentStart;
  s.monitorJob = job->monitorJob;
  s.recorded = true;
  // The segment now owns the monitor job; clearing the job's handle leaves one owner to end it.
  job->monitorJob = nullptr;
}

// Ends destination 0's header and switches the output to the body file, so the pages that follow
// are stored once for all destinations.
int local_CloseFaxHeader(SplJob* job) {
  SplFaxJob* fax = job->fax;
  if (!fax || !fax->segments || fax->openFile != 1 || job->faxDestination != 0)
    return local_fail(u"the end of a header that was not started");
  DWORD end = 0;
  // An end before the start would wrap the unsigned length to a huge number, so the segment is
  // reset and stays unrecorded.
  if (local_close_output(job, &end) != 0 || end < fax->segmentStart) {
    fax->segments[0] = SplFaxSegment{};
    return local_fail(u"the header file did not close");
  }
  local_record_segment(job, 0, end);
  fax->bodyFile = local_new_temp(job);
  DWORD bodyEnd = 0;
  if (!fax->bodyFile || jobData_openOutfile(job->sink, fax->bodyFile, &bodyEnd, DRVIO_CREATE_NEW_FILE) != 0)
    return local_fail(u"the body file did not open");
  fax->openFile = 2;
  return 1;
}

int local_ClosePrinter(SplJob* job) {
  SplFaxJob* fax = job->fax;
  if (!fax || !fax->segments || fax->openFile == 0) return local_fail(u"no destination output is open");
  const WORD index = job->faxDestination;
  if (index >= fax->segmentCount) return local_fail(u"a destination beyond the segment table");
  DWORD end = 0;
  // Has to be read before local_close_output, which sets openFile to 0.
  const bool body = fax->openFile == 2;
  const int closed = local_close_output(job, &end);
  // Destination 0 was recorded when its header ended, so only its body is closed here. If the
  // header file was still open, the header's end never came and there are no pages.
  if (index == 0) {
    if (closed != 0) return local_fail(u"the first destination's output did not close");
    if (!body) return local_fail(u"the first destination ended without its pages");
    return 1;
  }
  if (closed != 0 || end < fax->segmentStart) {
    fax->segments[index] = SplFaxSegment{};
    return local_fail(u"a destination's header did not close");
  }
  // A later destination has only a header, so its close is what records the segment.
  local_record_segment(job, index, end);
  return 1;
}

// ---- send-sheet helpers ----

int local_label(void* ctx, UINT id, WCHAR* text, int capacity) {
  // The label callback for GetCoverSheetInfo; ctx is the resource module that
  // jobOutput_SendsheetString passes along.
  return LoadStringW(static_cast<HMODULE>(ctx), id, text, capacity);
}

// The font state for one send sheet. record belongs to this struct: local_font replaces it when
// another font is asked for, and jobOutput_SendsheetString frees the last one.
struct SheetFonts {
  Finfo* finfo;
  WORD ids[2];
  int idCount;
  // One cached font.
  WORD cachedId;
  void* record;
};

int local_font(void* ctx, WORD fontKind, WORD* fontId, KvtFontInfo* info) {
  auto* f = static_cast<SheetFonts*>(ctx);
  if (f->idCount == 0) return 0;
  // Kind 2 takes the second font when there is one; every other case takes the first.
  const WORD id = fontKind == 2 && f->idCount > 1 ? f->ids[1] : f->ids[0];
  // Testing record as well as cachedId keeps the initial cachedId of 0 from passing for a loaded
  // font 0.
  if (!f->record || f->cachedId != id) {
    if (f->record) ddd_Free(&f->record, DDD_KIND_FROM_HEADER);
    f->record = nullptr;
    if (ddd_GetDataByIDX(DDD_READ_ALL, f->finfo->main, f->finfo->companion, 11, id, 0, &f->record) != DDD_OK)
      return 0;
    f->cachedId = id;
  }
  const auto* font = static_cast<const DddFont*>(f->record);
  if (!font->metrics || font->metricsSize == 0) return 0;
  *fontId = id;
  // Gives 1 only when the metrics were parsed and marked as read; 0 tells the caller that there is
  // no usable font.
  return setKvtFontInfo(font->metrics, info, font->metricsSize) == 0 && info->readOk ? 1 : 0;
}

}  // namespace

// ---- fax address information ----

int faxctrl_InitAddressInfo(SplJob* job) {
  // Can be called again at any time, since the pointer is cleared after the list is deleted.
  if (job->fax && job->fax->addresses) {
    DeleteFaxAddressInfo(job->fax->addresses);
    job->fax->addresses = nullptr;
  }
  return 0;
}

int faxctrl_CreateAddressInfoFromMem(SplJob* job, DWORD size, const void* block) {
  SplFaxJob* fax = local_fax(job);
  if (!fax) return -1;
  // The old list goes before the new one is built, so after a refused block there is no list at
  // all.
  faxctrl_InitAddressInfo(job);
  WORD count = 0;
  fax->addresses = CreateFaxAddressInfoFromMem(job->printer, nullptr, size, block, &count);
  return fax->addresses ? 0 : -1;
}

int faxctrl_GetAddressInfo(SplJob* job, WORD number, FaxDestRecord* record) {
  if (!job->fax || !record) return -1;
  return GetFaxAddressInfo(job->fax->addresses, number, record) ? 0 : -1;
}

int faxctrl_GetCoverSheetInfo(SplJob* job, FaxCoverSheetInfo* c) {
  *c = FaxCoverSheetInfo{};
  c->type = spl_setting_number(job, kDdmCoverType);
  spl_setting_string(job, kDdmCoverTitle, c->title, std::size(c->title));
  // The share setting counts only with two or more destinations; with fewer it is read as 0.
  c->share = job->faxInfo[SPLFAX_DESTINATIONS] >= 2 ? spl_setting_number(job, kDdmShare) : 0;
  spl_setting_string(job, kDdmCommonRecipient, c->commonRecipient, std::size(c->commonRecipient));
  c->recipientTitle = spl_setting_number(job, kDdmRecipientTitle);
  c->recipientHonour = spl_setting_number(job, kDdmRecipientHonour);
  c->withPrefix = spl_setting_number(job, kDdmWithPrefix);
  spl_setting_string(job, kDdmSenderName, c->senderName, std::size(c->senderName));
  spl_setting_string(job, kDdmSenderCompany, c->senderCompany, std::size(c->senderCompany));
  spl_setting_string(job, kDdmSenderPhone, c->senderPhone, std::size(c->senderPhone));
  spl_setting_string(job, kDdmSenderFax, c->senderFax, std::size(c->senderFax));
  return 0;
}

int faxctrl_GetLineKitInfo(SplJob* job, FaxLineKitInfo* k) {
  *k = FaxLineKitInfo{};
  k->lineKit = spl_setting_number(job, kDdmLineKit);
  spl_setting_string(job, kDdmPrefixLine2, k->prefixLine2, std::size(k->prefixLine2));
  // The field names carry the setting numbers in decimal: 0x1416 is 5142, 0x1418 is 5144 and
  // 0x1419 is 5145.
  k->s5142 = spl_setting_number(job, kDdm5142);
  spl_setting_string(job, kDdmPrefixLine1, k->prefixLine1, std::size(k->prefixLine1));
  k->s5144 = spl_setting_number(job, kDdm5144);
  k->s5145 = spl_setting_number(job, kDdm5145);
  return 0;
}

// Copies out the eight values stored by the KVT_FF_E0 record, or returns -1 when no fax state
// exists.
int faxctrl_GetSheetPaperInfo(SplJob* job, DWORD out[8]) {
  if (!job->fax) return -1;
  std::memcpy(out, job->fax->sheetPaper, sizeof job->fax->sheetPaper);
  return 0;
}

// ---- send-sheet layers ----

int jobOutput_SendsheetUserForm(SplJob* job) {
  WCHAR path[130] = {};
  spl_setting_string(job, kDdmUserForm, path, std::size(path));
  const LONG size = cfax_FaxFormSize(path);
  // Size 0 means no form layer and counts as success; a negative size is an error.
  if (size == 0) return 0;
  if (size < 0) return -1;
  std::vector<BYTE> bytes(static_cast<std::size_t>(size));
  const LONG n = cfax_getFaxForm(path, bytes.data(), bytes.size());
  if (n <= 0) {
    Logout_OutputString(u"Fax: the user form's layer could not be made; the sheet has none");
    return 0;
  }
  // Writes the n bytes really produced, not the size the buffer was given.
  return jobOutput_spool_write(job, static_cast<DWORD>(n), bytes.data()) < 0 ? -1 : 0;
}

int jobOutput_SendsheetDefault(SplJob* job) {
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) return -1;
  WCHAR* name = nullptr;
  const WORD status = ddd_GetPrinterInfo_orderedString(finfo->main, kPiDefaultForm, 0, &name);
  // The name is a separate allocation released with ddd_Free, so the data file can be closed
  // before it is used.
  cddd_Close(finfo);
  if (status != 0 || !name) {
    if (name) ddd_Free(&name, 0);
    return -1;
  }
  // Only a plain file name in the driver directory.
  std::u16string file(u16_view(name));
  ddd_Free(&name, 0);
  // Any separator, a colon, . or .. would lead out of the driver directory, so such a name is
  // refused before a path is built.
  if (file.empty() || file.find_first_of(u"\\/:") != std::u16string::npos || file == u"." || file == u"..") return -1;
  WCHAR* dir = MyGetDriverDirectory(job->printer);
  if (!dir) return -1;
  std::u16string path(u16_view(dir));
  GlobalFree(dir);
  // No separator is put between the two, so the directory must come with its own.
  path += file;
  HANDLE f = drvio_file_open(path.c_str(), DRVIO_READ_ONLY);
  if (f == INVALID_HANDLE_VALUE || !f) return -1;
  std::vector<BYTE> piece(kDefaultFormPiece);
  int result = 0;
  for (;;) {
    DWORD got = 0;
    if (!drvio_file_read(f, piece.data(), kDefaultFormPiece, &got)) {
      result = -1;
      break;
    }
    if (got == 0) break;
    // After a failed write the loop still reads to the end of the file but writes nothing more,
    // and the result stays -1.
    if (result == 0 && jobOutput_spool_write(job, got, piece.data()) < 0) result = -1;
  }
  drvio_file_close(f);
  return result;
}

int jobOutput_SendsheetString(SplJob* job) {
  SplFaxJob* fax = local_fax(job);
  if (!fax) return -1;
  FaxCoverSheetInfo cover;
  FaxLineKitInfo kit;
  faxctrl_GetCoverSheetInfo(job, &cover);
  faxctrl_GetLineKitInfo(job, &kit);
  std::vector<FaxLine> lines(FAX_MAX_LINES);
  int count = 0;
  HMODULE module = job->sink ? job->sink->resourceModule : nullptr;
  // Turns the current destination, cover settings and line settings into text lines. A destination
  // that was not in the list gives a cleared record here, not an error.
  if (!GetCoverSheetInfo(fax->current, cover, kit, local_label, module, lines.data(), &count)) return -1;
  const LONG size = cfax_SendSheetStringSize(lines.data(), count);
  if (size <= 0) return -1;
  // The buffer is sized from the lines before any font is loaded; its size is passed on as the
  // limit for the drawing call.
  std::vector<BYTE> bytes(static_cast<std::size_t>(size));
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) return -1;
  SheetFonts fonts{finfo, {}, 0, 0, nullptr};
  const WORD n = ddd_GetPrinterInfo_numOfItem(finfo->main, kPiFaxFonts);
  for (WORD i = 0; i < n && i < 2; ++i) {
    WORD id = 0;
    // idCount grows only for an item that was read, so if the first fails the second becomes
    // ids[0] and serves every font kind.
    if (ddd_GetPrinterInfo_orderedItem(finfo->main, kPiFaxFonts, 2, i, &id) == 0) fonts.ids[fonts.idCount++] = id;
  }
  // The low 16 bits are taken as a signed number: 600 stays 600, while 0xFFFF becomes -1.
  const CfaxResolution res{static_cast<LONG>(static_cast<SHORT>(spl_setting_number(job, kDdmResolutionX))),
                           static_cast<LONG>(static_cast<SHORT>(spl_setting_number(job, kDdmResolutionY)))};
  const LONG wrote = cfax_getSendSheetString(lines.data(), count, res, local_font, &fonts, bytes.data(), bytes.size());
  // The cached record is released whether or not the drawing worked.
  if (fonts.record) ddd_Free(&fonts.record, DDD_KIND_FROM_HEADER);
  cddd_Close(finfo);
  if (wrote < 0) {
    Logout_OutputString(u"Fax: the send sheet's text could not be drawn (a font or width is missing); no text");
    // Text that cannot be drawn does not fail the record; the sheet goes out without it.
    return 0;
  }
  return jobOutput_spool_write(job, static_cast<DWORD>(wrote), bytes.data()) < 0 ? -1 : 0;
}

// ---- records ----

int splFax_Parse(SplJob* job, WORD code, DWORD length) {
  // The exact length each record must have: 76 is 19 values of 4 bytes and 32 is 8 of them. The
  // destination list may have any length, so it is compared with itself.
  DWORD need = 0;
  switch (code) {
    case KVT_FF_DF: need = 76; break;
    case KVT_FF_E0: need = 32; break;
    case KVT_FF_E4: need = 2; break;
    case KVT_FF_E5: need = 4; break;
    case KVT_FF_D9: need = length; break;
    default: need = 0; break;
  }
  if (length != need) {
    // The record is read past before failing, so the next one is still found at its start.
    local_skip(job, length);
    return local_fail(u"a fax record of another size");
  }
  if (code == KVT_FF_D9) return local_CreateAddressInfo(job, length);
  // 76 bytes is the longest fixed record, and the length was matched above, so the read below
  // cannot run over.
  BYTE p[76] = {};
  if (!local_read(job, p, length)) return 0;
  switch (code) {
    case KVT_FF_DF: return local_SetFaxInfo(job, p);
    case KVT_FF_E0: {
      SplFaxJob* fax = local_fax(job);
      if (!fax) return local_fail(u"no memory for the fax state");
      for (int i = 0; i < 8; ++i) fax->sheetPaper[i] = le_get32(p + 4 * i);
      return 1;
    }
    case KVT_FF_E4: return local_GetAddressInfo(job, le_get16(p));
    case KVT_FF_E6: return local_OpenPrinter(job);
    case KVT_FF_DA: return local_CloseFaxHeader(job);
    // The four bytes of this record are read from the stream but not used; the destination comes
    // from the last KVT_FF_E4.
    case KVT_FF_E5: return local_ClosePrinter(job);
    case KVT_FF_E3: return jobOutput_SendsheetUserForm(job) == 0 ? 1 : local_fail(u"the user form's layer failed");
    case KVT_FF_E2: return jobOutput_SendsheetDefault(job) == 0 ? 1 : local_fail(u"the default form failed");
    case KVT_FF_E1: return jobOutput_SendsheetString(job) == 0 ? 1 : local_fail(u"the send sheet's text failed");
    default: return local_fail(u"not a fax record");
  }
}

// ---- end of job ----

BOOL _copy_file2printer(HANDLE printer, HANDLE file, DWORD length, bool toEnd) {
  BYTE piece[kCopyPiece];
  DWORD left = length;
  while (toEnd || left > 0) {
    // A segment of 5000 bytes goes as 2048, 2048 and 904, so nothing of the next header is read.
    const DWORD want = toEnd ? kCopyPiece : std::min(left, kCopyPiece);
    DWORD got = 0;
    if (!drvio_file_read(file, piece, want, &got)) return FALSE;
    if (got == 0) return toEnd ? TRUE : FALSE;  // the segment is shorter than recorded
    DWORD written = 0;
    // A write that takes only part of the piece counts as a failure; the remainder is not tried
    // again.
    if (!drvio_printer_write(printer, piece, got, &written) || written != got) return FALSE;
    if (!toEnd) left -= got;
  }
  return TRUE;
}

int _output_MultiFaxJob(HANDLE printer, SplFaxJob* fax, const WCHAR* documentName) {
  if (!fax || !fax->headerFile || !fax->bodyFile || !fax->segments) return 0;
  // One failed destination clears the result but does not stop the loop, so the others are still
  // sent.
  int all = 1;
  for (WORD i = 0; i < fax->segmentCount && i < fax->segmentRoom; ++i) {
    SplFaxSegment& s = fax->segments[i];
    bool ok = s.recorded;
    if (!ok) Logout_OutputString(u"Fax: destination %u has no header; it is not sent", static_cast<unsigned>(i));
    HANDLE target = nullptr;
    // Destination 0 goes into the document of the given printer; each later one gets a document of
    // its own, which is closed below.
    if (ok) target = i == 0 ? drvio_printer_open(printer) : drvio_printer_force_open(printer, documentName);
    ok = ok && target;
    if (ok) {
      HANDLE h = drvio_file_open(fax->headerFile, DRVIO_READ_ONLY);
      ok = h && h != INVALID_HANDLE_VALUE;
      if (ok) {
        // The seek must land exactly on the segment's start before its header is copied.
        ok = drvio_file_seekSet(h, static_cast<LONG>(s.offset)) == static_cast<LONG>(s.offset) &&
             _copy_file2printer(target, h, s.length, false);
        drvio_file_close(h);
      }
    }
    if (ok) {
      HANDLE b = drvio_file_open(fax->bodyFile, DRVIO_READ_ONLY);
      ok = b && b != INVALID_HANDLE_VALUE;
      if (ok) {
        // The body is opened anew for each destination, so every copy starts at its first byte.
        ok = _copy_file2printer(target, b, 0, true);
        drvio_file_close(b);
      }
    }
    // The close stands before && ok so that it runs even after a failed copy; a failed close also
    // counts as not sent.
    if (i > 0 && target) ok = drvio_printer_force_close(target) && ok;
    if (!ok) {
      Logout_OutputString(u"Fax: destination %u was not sent", static_cast<unsigned>(i));
      all = 0;
    }
    local_monitor_end(s.monitorJob, ok);
  }
  return all;
}

int _release_MultiFaxJobData(SplJob* job) {
  SplFaxJob* fax = job->fax;
  if (!fax) return 1;
  // An output still open is closed before its file is deleted below.
  if (fax->openFile != 0 && job->sink) {
    DWORD length = 0;
    jobData_closeOutfile(job->sink, &length);
  }
  fax->openFile = 0;
  local_delete_temp(job, fax->headerFile);
  local_delete_temp(job, fax->bodyFile);
  if (fax->segments) {
    // Goes over the whole allocated room; jobs already ended by _output_MultiFaxJob have a null
    // handle and are passed over.
    for (WORD i = 0; i < fax->segmentRoom; ++i) local_monitor_end(fax->segments[i].monitorJob, false);
    delete[] fax->segments;
  }
  fax->segments = nullptr;
  fax->segmentRoom = 0;
  fax->segmentCount = 0;
  fax->segmentStart = 0;
  return 1;
}

int PDL_CloseINIDRIVER(SplJob* job) {
  if (!job->fax) return 1;
  // Either the abort flag or a health of 0 keeps the staged output from being sent.
  const bool aborted = (job->status & SPL_STATUS_ABORTED) != 0 || job->health == 0;
  if (!aborted && job->faxInfo[SPLFAX_IS_FAX] != 0 && job->faxInfo[SPLFAX_PER_DESTINATION] != 0 &&
      job->fax->segments)
    _output_MultiFaxJob(job->printer, job->fax, job->documentName);
  // Must come after the sending, because it deletes the temporary files and the segment table. A
  // failed destination does not change the answer, which is 1 either way.
  PDL_AbortINIDRIVER(job);
  return 1;
}

int PDL_AbortINIDRIVER(SplJob* job) {
  if (!job->fax) return 1;
  // Releasing the output and the address list comes before the delete, since both are reached
  // through job->fax.
  _release_MultiFaxJobData(job);
  faxctrl_InitAddressInfo(job);
  std::memset(&job->fax->current, 0, sizeof job->fax->current);
  delete job->fax;
  job->fax = nullptr;
  return 1;
}
