// Host-based output.
#include "spool-gen/hbout.h"

#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/devmode/cddd.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/drvio.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/out_writer.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/spl_settings.h"

namespace {
// Byte offset into the job information, as is kFormRegistration, while the two after that count
// from the start of the layout information. hb_IsHostBased takes a non-zero word here as set.
constexpr std::size_t kHostBasedFlag = 1348;  // job information
constexpr std::size_t kFormRegistration = 128;
constexpr std::size_t kPageWidth = 38;  // layout information, 0.1 mm
constexpr std::size_t kPageLength = 40;
constexpr WORD kDdmColorMode = 0x010E;   // 270
constexpr WORD kDdmResolution = 0x0014;  // 20
constexpr WORD kDdmColorKind = 0x0010;   // 16
constexpr WORD kDdmLayout = 0x0141;      // 321
constexpr WORD kLargestPaper = 262;
// Floor for the paper length given to the decoder: createIMGParameterJob raises a shorter one to
// this, so 4318 goes in as 9000.
constexpr DWORD kMinLargestLength = 9000;  // 900 mm
constexpr DWORD kOutputStatePage = 0x4;
constexpr DWORD kNameUnits = HB_NAME_BYTES / sizeof(WCHAR);

void fail(const WCHAR* what) { Logout_OutputString(u"host-based output: %s", what); }

// Clears the pointer after the release, so a second call on the same field does nothing.
void freeBlock(BYTE** block) {
  if (*block) GlobalFree(*block);
  *block = nullptr;
}

void freeName(WCHAR** name) {
  if (*name) GlobalFree(*name);
  *name = nullptr;
}

// GPTR gives zeroed memory, so a block has no stray bytes before its create function fills it. The
// block belongs to the caller and goes back through freeBlock.
BYTE* newBlock(DWORD size) { return static_cast<BYTE*>(GlobalAlloc(GPTR, size)); }

// A wide name in the ANSI code page, terminated; false when it does not convert.
bool toAnsi(const WCHAR* name, std::string* out) {
  if (name == nullptr) return false;
  // A source length of -1 makes the count include the terminator: "C:\T" gives 5. An empty name
  // therefore gives 1 and converts to an empty string, while 0 means failure.
  const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out->assign(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, out->data(), n, nullptr, nullptr) != n) return false;
  // Drops the terminator that the conversion wrote into the string, since std::string keeps its
  // own.
  out->resize(static_cast<std::size_t>(n - 1));
  return true;
}

// Only for buffers of HB_NAME_BYTES, because the whole buffer is cleared. An empty name stands for
// "no file", so clearing it after the delete keeps a later call, such as the one in
// jobOutput_HB_Finalize, from deleting again.
void deleteFile(WCHAR* name) {
  if (name && name[0]) drvio_file_delete(name);
  if (name) std::memset(name, 0, HB_NAME_BYTES);
}

WORD pageWidth(const SplJob* job) { return le_get16(job->layoutInfo + kPageWidth); }
WORD pageLength(const SplJob* job) { return le_get16(job->layoutInfo + kPageLength); }
DWORD resolution(SplJob* job) { return spl_setting_number(job, kDdmResolution) & 0xFFFF; }

// The largest paper of the model: the user-defined paper's upper size.
bool largestPaper(Finfo* finfo, DWORD* width, DWORD* length) {
  void* rec = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, 10, kLargestPaper, 0, &rec) != DDD_OK ||
      rec == nullptr)
    return false;
  // The record must be read before ddd_Free releases it; only the two sizes leave this function.
  const DddPaper* p = static_cast<const DddPaper*>(rec);
  *width = static_cast<DWORD>(p->paperUpper.x);
  *length = static_cast<DWORD>(p->paperUpper.y);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  return true;
}

// Gives a copy that the caller releases with GlobalFree, because the name from ddd_GetDLLName has
// to go back through ddd_Free. Null when the description has no such name, the name is empty or
// memory runs out.
WCHAR* dllName(Finfo* finfo, WORD kind) {
  WCHAR* name = nullptr;
  WCHAR* copy = nullptr;
  if (ddd_GetDLLName(finfo->main, kind, &name) == 0 && name && name[0]) {
    const std::size_t n = u16_len(name);
    // One unit more than the name, zeroed by GPTR: the copy below moves n units and relies on that
    // last one as terminator.
    copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
    if (copy) std::memcpy(copy, name, n * sizeof(WCHAR));
  }
  if (name) ddd_Free(&name, 0);
  return copy;
}

// The driver directory joined with a file name, or empty.
std::u16string inDriverDirectory(HANDLE printer, const WCHAR* name) {
  WCHAR* dir = MyGetDriverDirectory(printer);
  if (!dir) return {};
  std::u16string full(u16_view(dir));
  GlobalFree(dir);
  if (full.size() * sizeof(WCHAR) > HB_NAME_BYTES) return {};
  // The name is appended directly, with no separator put in between, so the directory has to end
  // with its own.
  return full + std::u16string(u16_view(name));
}

// On failure the module may stay set in hb; jobOutput_HB_Initialize then calls
// jobOutput_HB_Finalize, which unloads it.
int loadDecodeDLL(SplJob* job, SplHostBased* hb) {
  const std::u16string path = inDriverDirectory(job->printer, hb->libraryName);
  if (path.empty()) return -1;
  // With a full path, this flag makes the loader look for the library's own dependencies in the
  // library's directory first, not in that of the running program.
  hb->module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!hb->module) {
    fail(u"the decoding library does not load");
    return -1;
  }
  // The decorated name of a 32-bit stdcall function: 28 is the byte count of its arguments, seven
  // pointers of 4 bytes, matching HbCallFn.
  hb->call = reinterpret_cast<HbCallFn>(GetProcAddress(hb->module, "_callHB@28"));
  if (!hb->call) {
    fail(u"the decoding library has no entry");
    return -1;
  }
  return 0;
}

void putBe16(std::vector<BYTE>* v, std::uint32_t x) {
  v->push_back(static_cast<BYTE>(x >> 8));
  v->push_back(static_cast<BYTE>(x));
}
void putBe32(std::vector<BYTE>* v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v->push_back(static_cast<BYTE>(x >> s));
}
// Sends the IEEE bit pattern, high byte first: 1.0f is 0x3F800000 and goes out as 3F 80 00 00.
void putBeFloat(std::vector<BYTE>* v, float f) { putBe32(v, std::bit_cast<std::uint32_t>(f)); }

// The whole decoder output, bounded.
bool readOutput(const WCHAR* name, std::vector<BYTE>* out) {
  HANDLE f = drvio_file_open(name, DRVIO_READ_ONLY);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  // A size that needs the high word is refused before the low word is trusted as the length, so a
  // file of 4 GB and 10 bytes does not pass as one of 10.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= HB_MAX_IMAGE_BYTES;
  if (ok) {
    out->resize(size);
    DWORD done = 0;
    // An empty file counts as read, with no bytes. A read that delivers fewer bytes than the size
    // fails, so no half-filled buffer is passed on.
    ok = size == 0 || (drvio_file_read(f, out->data(), size, &done) && done == size);
  }
  drvio_file_close(f);
  return ok;
}
}  // namespace

// ---- parameter blocks ----

int createESSParameterInitialize(DWORD colorMode, BYTE out[HB_ESS_SIZE]) {
  // Checked before anything is written, so a refused mode leaves out as it was.
  if (colorMode > 2) return -1;
  std::memset(out, 0, HB_ESS_SIZE);
  // 24 words for bytes 0 to 95. The first is the block's own size, and the second is a placeholder
  // that the colour mode replaces below. Apart from the word at 224, the bytes after them stay
  // zero from the memset.
  static constexpr DWORD kWords[] = {236, 0, 0, 1, 0, 0, 2, 4, 2, 1, 8, 0, 0, 1, 0, 0, 8, 0, 2, 3, 0, 1, 8192,
                                     0xFF000000};
  for (std::size_t i = 0; i < std::size(kWords); ++i) le_put32(out + 4 * i, kWords[i]);
  le_put32(out + 4, colorMode);
  le_put32(out + 224, 2);
  return 0;
}

void createBIOParameter(BYTE out[HB_BIO_SIZE]) {
  std::memset(out, 0, HB_BIO_SIZE);
  le_put32(out, HB_BIO_SIZE);
}

void createCSTParameter(BYTE out[HB_CST_SIZE]) { std::memset(out, 0, HB_CST_SIZE); }

DWORD CD_Scale(DWORD a, DWORD b) {
  // Works in tenths to round without floating point: 2100 x 600 gives 49606 tenths, so 4960 and a
  // remainder of 6, which rounds up to 4961. 126 x 1 gives 4 tenths and so 0.
  const std::uint64_t tenths = static_cast<std::uint64_t>(a) * b * 10 / 254;
  return static_cast<DWORD>(tenths / 10 + (tenths % 10 >= 5 ? 1 : 0));
}

// Truncates where CD_Scale rounds: 2100 at 600 dpi is 4960 here and 4961 there. The page image and
// its kept start both use this one, so that their sizes agree. The two results are written only on
// success.
bool hb_PagePixels(DWORD res, WORD width, WORD length, WORD* widthPx, WORD* lengthPx) {
  const std::uint64_t w = static_cast<std::uint64_t>(res) * width / 254, l = static_cast<std::uint64_t>(res) * length / 254;
  if (w > 0xFFFF || l > 0xFFFF) return false;
  *widthPx = static_cast<WORD>(w);
  *lengthPx = static_cast<WORD>(l);
  return true;
}

WORD hb_ColorKind(DWORD ddm16, DWORD ddm321) {
  // Kind 3 comes from a first value of 3, or from 2 together with a second value of 2. The second
  // value matters in no other case: 2 with 1 gives 2, and 1 with 2 gives 1.
  if (ddm16 == 3 || (ddm16 == 2 && ddm321 == 2)) return 3;
  return ddm16 == 2 ? 2 : 1;
}

int createIMGParameterJob(WORD res, DWORD maxWidth, DWORD maxLength, const char* folder, WORD colorKind,
                          BYTE out[HB_IMG_SIZE]) {
  if (res == 0 || folder == nullptr) return -1;
  const DWORD w = CD_Scale(maxWidth, res);
  const DWORD l = CD_Scale(maxLength < kMinLargestLength ? kMinLargestLength : maxLength, res);
  const std::size_t n = std::strlen(folder);
  const bool slash = n > 0 && folder[n - 1] == '\\';
  // The folder field has to hold the name, a backslash if one is missing, and the terminator. 258
  // characters without a backslash just fit (258 + 1 + 1 = 260); 259 do not. All refusals come
  // before out is touched.
  if (w > 0xFFFF || l > 0xFFFF || n + (slash ? 0 : 1) + 1 > HB_FOLDER_BYTES) return -1;
  std::memset(out, 0, HB_IMG_SIZE);
  le_put32(out, HB_IMG_SIZE);
  le_put32(out + 4, 0x1000000);
  le_put32(out + 8, 0x800000);
  le_put32(out + 12, 0x800000);
  for (int i = 0; i < 6; ++i) le_put16(out + 16 + 2 * i, res);
  le_put16(out + 28, static_cast<WORD>(w));
  le_put16(out + 30, static_cast<WORD>(l));
  // The folder field covers bytes 32 to 291, right up to the colour kind at 292. Its terminator is
  // a zero left by the memset.
  std::memcpy(out + 32, folder, n);
  if (!slash) out[32 + n] = '\\';
  le_put16(out + 292, colorKind);
  return 0;
}

// ---- records ----

bool hb_IsHostBased(const SplJob* job) { return spl_word(job->jobInfo, kHostBasedFlag) != 0; }

// Works on a half-built state too, since each member is tested before its release; the set-up uses
// it that way after a failure. The files are deleted first because their names live in the buffers
// freed further down.
int jobOutput_HB_Finalize(SplJob* job) {
  SplHostBased* hb = job->hb;
  if (!hb) return 0;
  if (hb->pageFile) deleteFile(hb->pageFile);
  if (hb->outputFile) deleteFile(hb->outputFile);
  freeBlock(&hb->ess);
  freeBlock(&hb->bio);
  freeBlock(&hb->cst);
  freeBlock(&hb->img);
  if (hb->module) FreeLibrary(hb->module);
  freeName(&hb->libraryName);
  freeName(&hb->dataName);
  freeName(&hb->pageFile);
  freeName(&hb->outputFile);
  delete hb;
  job->hb = nullptr;
  return 0;
}

int jobOutput_HB_Initialize(SplJob* job) {
  // A repeated set-up record starts afresh: the earlier blocks, names and library are released
  // before new ones are made.
  jobOutput_HB_Finalize(job);
  // Without the device description no page could be decoded: the job stops.
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) {
    fail(u"the device description does not open");
    return -1;
  }
  auto* hb = new (std::nothrow) SplHostBased;
  if (!hb) {
    cddd_Close(finfo);
    return -1;
  }
  // Attached to the job before it is filled, so that jobOutput_HB_Finalize can find and release
  // whatever was made when a later step fails. From here on r carries the first failure, and the
  // steps after it are skipped.
  job->hb = hb;
  int r = 0;
  hb->ess = newBlock(HB_ESS_SIZE);
  hb->bio = newBlock(HB_BIO_SIZE);
  hb->cst = newBlock(HB_CST_SIZE);
  hb->img = newBlock(HB_IMG_SIZE);
  if (!hb->ess || !hb->bio || !hb->cst || !hb->img) r = -1;
  if (r == 0 && createESSParameterInitialize(spl_setting_number(job, kDdmColorMode), hb->ess) != 0) {
    fail(u"the colour mode has no decoding");
    r = -1;
  }
  if (r == 0) {
    createBIOParameter(hb->bio);
    createCSTParameter(hb->cst);
    DWORD maxWidth = 0, maxLength = 0;
    WCHAR folder[MAX_PATH + 1] = {};
    std::string ansi;
    // On success this is the length without the terminator; when the buffer is too small it is the
    // size needed. Hence both 0 and anything above MAX_PATH are failures.
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (!largestPaper(finfo, &maxWidth, &maxLength) || n == 0 || n > MAX_PATH || !toAnsi(folder, &ansi) ||
        createIMGParameterJob(static_cast<WORD>(resolution(job)), maxWidth, maxLength, ansi.c_str(),
                              hb_ColorKind(spl_setting_number(job, kDdmColorKind),
                                           spl_setting_number(job, kDdmLayout)),
                              hb->img) != 0) {
      fail(u"the image block cannot be made (resolution, paper or folder)");
      r = -1;
    }
  }
  if (r == 0) {
    hb->libraryName = dllName(finfo, HB_LIBRARY_KIND);
    hb->dataName = dllName(finfo, HB_DATA_KIND);
    if (!hb->libraryName || !hb->dataName) {
      fail(u"the device description names no decoding library");
      r = -1;
    }
  }
  if (r == 0) r = loadDecodeDLL(job, hb);
  if (r == 0) {
    // Zeroed, so both names start out empty and deleteFile has nothing to delete until a page sets
    // them.
    hb->pageFile = static_cast<WCHAR*>(GlobalAlloc(GPTR, HB_NAME_BYTES));
    hb->outputFile = static_cast<WCHAR*>(GlobalAlloc(GPTR, HB_NAME_BYTES));
    if (!hb->pageFile || !hb->outputFile) r = -1;
  }
  // Closed on success as well: the paper sizes and library names were copied out, and nothing in
  // hb points into the description.
  cddd_Close(finfo);
  if (r != 0) jobOutput_HB_Finalize(job);
  return r;
}

int jobOutput_HB_HostBasedModeStart(SplJob* job) {
  SplHostBased* hb = job->hb;
  JobData* sink = job->sink;
  // Pages do not nest: a second start before jobOutput_HB_HostBasedModeEnd would overwrite the
  // saved direction and the name of the page file in use.
  if (!hb || !hb->pageFile || !sink || hb->redirecting) {
    fail(u"a page starts without the set-up or inside another page");
    return -1;
  }
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(name)) {
    fail(u"no name for the page file");
    return -1;
  }
  static_assert(DRVIO_TMPNAME_CHARS <= kNameUnits);
  std::memcpy(hb->pageFile, name, sizeof name);
  hb->savedDirection = sink->direction;
  // Forgets the previous page's start. If the new page brings none, jobOutput_ForHostBased fails
  // instead of sending the old values.
  hb->haveStart = false;
  if (jobData_openOutfile(sink, hb->pageFile, nullptr, DRVIO_CREATE_NEW_FILE) != 0 ||
      _jobData_spool_setDirection(sink, JOBDATA_DIR_HOSTBASED_FILE) != 0) {
    // The file may already be open when only the change of direction failed, so it is closed
    // before the delete. The old direction is then put back, leaving the sink ready for ordinary
    // output.
    if (sink->outputFile != INVALID_HANDLE_VALUE) jobData_closeOutfile(sink, nullptr);
    _jobData_spool_setDirection(sink, hb->savedDirection);
    deleteFile(hb->pageFile);
    fail(u"the page file does not open");
    return -1;
  }
  hb->redirecting = true;
  return 0;
}

int jobOutput_HB_HostBasedModeEnd(SplJob* job) {
  SplHostBased* hb = job->hb;
  JobData* sink = job->sink;
  if (!hb || !sink || !hb->redirecting) return -1;
  hb->redirecting = false;
  // The direction is restored even when the close fails, and either failure gives -1.
  int r = jobData_closeOutfile(sink, nullptr);
  if (_jobData_spool_setDirection(sink, hb->savedDirection) != 0) r = -1;
  return r;
}

void hb_KeepStartPage(SplJob* job, BYTE* colorMode, BYTE* inputBin, BYTE* paper, float* width, float* height,
                      DWORD direction) {
  SplHostBased* hb = job->hb;
  if (!hb || !hb_IsHostBased(job)) return;
  // The real values are kept first because the arguments are overwritten below.
  // jobOutput_ForHostBased later sends the kept ones as the start of the page in the job.
  hb->colorMode = *colorMode;
  hb->inputBin = *inputBin;
  hb->paper = *paper;
  hb->width = *width;
  hb->height = *height;
  hb->direction = direction;
  hb->haveStart = true;
  WORD w = 0, h = 0;
  hb_PagePixels(resolution(job), pageWidth(job), pageLength(job), &w, &h);
  *paper = 81;
  *width = static_cast<float>(w);
  *height = static_cast<float>(h);
}

bool hb_PageImageCommand(const BYTE* data, std::size_t size, WORD width, WORD height, bool colour,
                         std::vector<BYTE>* out) {
  if (out == nullptr || (data == nullptr && size > 0) || size > HB_MAX_IMAGE_BYTES || width == 0 || height == 0)
    return false;
  // Header layout: 2 bytes of operator, 8 floats (32), width and height (4), 6 single bytes and
  // the data length (4), so the data begins at byte 48.
  out->clear();
  out->reserve(64 + size);
  out->push_back('C');
  out->push_back('q');
  putBeFloat(out, 0);  // position
  putBeFloat(out, 0);
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) putBeFloat(out, v);
  putBe16(out, width);
  putBe16(out, height);
  out->push_back(1);  // no mask
  out->push_back(2);  // image data
  out->push_back(colour ? 4 : 3);
  out->push_back(1);
  out->push_back(8);  // bits per component
  out->push_back(8);  // VEKA line code
  putBe32(out, static_cast<std::uint32_t>(size));
  out->insert(out->end(), data, data + size);
  return true;
}

int output_PageMatrix_HB(SplJob* job) {
  const DWORD res = resolution(job);
  if (res == 0) return -1;
  const float f = 72.0f / static_cast<float>(res);
  // Maps pixels with the origin at the top to points with the origin at the bottom: y is negated
  // and shifted by the page height. 0.003937008 is 1/254, so a length of 2970 gives 72 x 2970 /
  // 254 = 841.9 points whatever the resolution.
  const float matrix[6] = {f, 0, 0, -f, 0, f * static_cast<float>(res) * pageLength(job) * 0.003937008f};
  return parser_OutCoordF(job, matrix);
}

bool hb_ReadPageImage(const WCHAR* decoded, WORD width, WORD height, bool colour, std::vector<BYTE>* command) {
  std::vector<BYTE> bytes;
  return decoded != nullptr && readOutput(decoded, &bytes) &&
         hb_PageImageCommand(bytes.data(), bytes.size(), width, height, colour, command);
}

int output_PageImage_HB(SplJob* job, const WCHAR* decoded) {
  WORD w = 0, h = 0;
  std::vector<BYTE> command;
  if (!hb_PagePixels(resolution(job), pageWidth(job), pageLength(job), &w, &h) ||
      !hb_ReadPageImage(decoded, w, h, job->hb->colorMode == 2, &command)) {
    fail(u"the decoded page cannot be read");
    return -1;
  }
  return PutData(job, command.data(), static_cast<DWORD>(command.size())) ? 0 : -1;
}

int jobOutput_ForHostBased(SplJob* job) {
  SplHostBased* hb = job->hb;
  if (!hb || !hb->pageFile || !hb->outputFile) return -1;
  // Stays -1 unless the decoder reports success, so a missing entry, a name that cannot be made or
  // converted, and a failed call all end with nothing sent.
  int r = -1;
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  std::string page, output, data;
  const std::u16string dataPath = hb->dataName ? inDriverDirectory(job->printer, hb->dataName) : std::u16string();
  if (hb->call && drvio_tmpFileName_make(name)) {
    std::memcpy(hb->outputFile, name, sizeof name);
    if (!dataPath.empty() && toAnsi(dataPath.c_str(), &data) && toAnsi(hb->pageFile, &page) &&
        toAnsi(hb->outputFile, &output)) {
      // Zero means failure here, the reverse of the 0-for-success results in the rest of this
      // file.
      if (hb->call(page.c_str(), output.c_str(), hb->ess, hb->bio, hb->img, hb->cst, data.c_str()) != 0) {
        r = 0;
      } else {
        fail(u"the decoding library failed on the page; nothing is sent for it");
      }
    }
  }
  if (r == 0) {
    // The page goes out as it is: no host-based rewriting of its start.
    spl_set_word(job->jobInfo, kHostBasedFlag, 0);
    // The state word is saved whole and written back after the page, also when one of the steps
    // between fails.
    const DWORD state = spl_word(job->pageCtrl, SPL_PC_OUTPUT_STATE);
    spl_set_word(job->pageCtrl, SPL_PC_OUTPUT_STATE, state | kOutputStatePage);
    // The page was counted in the job information when it went into the page file.
    r = hb->haveStart ? parser_OutPageInitF(job, hb->colorMode, hb->inputBin, hb->paper, hb->width, hb->height) : -1;
    // Directions outside 1 to 4 are left out without failing the page, as they are on a model that
    // does not support the function.
    if (r == 0 && Qf_IsSupportFunction(job, QF_PAPER_DIRECTION) && hb->direction >= 1 && hb->direction <= 4)
      r = parser_OutPaperDirection(job, hb->direction);
    if (r == 0) r = output_PageMatrix_HB(job);
    if (r == 0) r = output_PageImage_HB(job, hb->outputFile);
    if (r == 0 && spl_word(job->jobInfo, kFormRegistration) != 1) r = parser_OutShowPage(job);
    if (r == 0) r = parser_OutPageEnd(job);
    spl_set_word(job->pageCtrl, SPL_PC_OUTPUT_STATE, state);
  }
  deleteFile(hb->pageFile);
  deleteFile(hb->outputFile);
  // Set again after failure as well as success, so that hb_KeepStartPage takes the next page's
  // start. While it was 0, that function returned at once and the kept values went out unchanged.
  spl_set_word(job->jobInfo, kHostBasedFlag, 1);
  return r;
}
