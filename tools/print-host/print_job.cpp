// The print pipeline of print-host, its devmodes and printer installation.
#include "tools/print-host/print_job.h"
#include "tools/print-host/plugin_events.h"

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/cdm_value.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/engine/host.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "tools/pdf-bridge/pdf_bridge.h"
#include "tools/print-host/docplay.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace fs = std::filesystem;

namespace {
// Holds a printer open for a scope. When the open fails h is null and the destructor does nothing,
// so users test h before they use it. Without an access mask no defaults are passed.
struct PrinterHandle {
  HANDLE h = nullptr;
  explicit PrinterHandle(std::u16string_view name, ACCESS_MASK access = 0) {
    std::u16string n(name);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    if (!OpenPrinterW(n.data(), &h, access ? &defaults : nullptr)) h = nullptr;
  }
  ~PrinterHandle() {
    if (h) ClosePrinter(h);
  }
};

// The DMPAPER number of a form: its place in the forms database (built-in forms first).
SHORT paper_number(HANDLE printer, const std::u16string& form) {
  // The first call only asks for the size; the second fills the buffer. No forms, a failed call or
  // an unknown name all give 0.
  DWORD need = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &need, &count);
  std::vector<BYTE> buf(need);
  if (!need || !EnumFormsW(printer, 1, buf.data(), need, &need, &count)) return 0;
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) {
    // A built-in form third in the list gives 3; any other form gives 256 wherever it stands,
    // since its place is no DMPAPER number.
    if (forms[i].pName && u16_view(forms[i].pName) == form) return forms[i].Flags == FORM_BUILTIN ? SHORT(i + 1) : 256;
  }
  return 0;
}

// Reads back the generator name that zk_print_install stores with the printer, and falls back to
// the default name when the value is missing or empty. One character of the zeroed buffer is held
// back from the call, so the text stays terminated.
std::u16string printer_generator(HANDLE printer) {
  DWORD type = 0, need = 0;
  WCHAR name[MAX_PATH] = {};
  std::u16string value = u"SPLUserModePrinterDriver";
  if (GetPrinterDataW(printer, value.data(), &type, reinterpret_cast<LPBYTE>(name), sizeof name - 2, &need) ==
          ERROR_SUCCESS &&
      name[0]) {
    return name;
  }
  return u"qrvtwjhm.dll";
}
}  // namespace

// Builds the devmode in layers: a zeroed block, the model's defaults over it, then the public
// fields the caller chose. When the printer or its device description does not open, the block
// simply has no model defaults and the public fields are still filled in.
std::vector<BYTE> zk_print_devmode(std::u16string_view printer, const std::string& paper, bool landscape, int dpi,
                                   bool newer) {
  std::vector<BYTE> dm(KVTDM_EXT_SIZE, 0);
  PrinterHandle p(printer);
  std::u16string name(printer);
  if (p.h) {
    if (Finfo* finfo = cddd_Open(p.h)) {
      cdm_SetDefaultDevmode(finfo, dm.data(), KVTDM_FULL_SIZE, nullptr, name.c_str(),
                            newer ? DmBuild::Newer : DmBuild::Older);
      cddd_Close(finfo);
    }
  }
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  // Clipped one short of the field, so the zeroed last character ends the name. The form name
  // below is treated alike.
  std::size_t n = std::min<std::size_t>(name.size(), CCHDEVICENAME - 1);
  std::memset(d->dmDeviceName, 0, sizeof d->dmDeviceName);
  std::memcpy(d->dmDeviceName, name.data(), n * 2);
  d->dmSpecVersion = KVTDM_SPEC_VERSION;
  // The version, like the scale and the copies further down, is filled in only where the model's
  // defaults left it zero.
  if (!d->dmDriverVersion) d->dmDriverVersion = KVTDM_DM_DRIVER_VERSION;
  d->dmSize = KVTDM_DM_SIZE;
  d->dmDriverExtra = KVTDM_DRIVER_EXTRA_EXT;
  std::u16string form = utf8_to_u16(paper);
  std::memset(d->dmFormName, 0, sizeof d->dmFormName);
  std::memcpy(d->dmFormName, form.data(), std::min<std::size_t>(form.size(), CCHFORMNAME - 1) * 2);
  // A form the printer does not list gives paper size 0 here, while its name still stands in
  // dmFormName.
  if (p.h) d->dmPaperSize = paper_number(p.h, form);
  d->dmOrientation = landscape ? 2 : 1;
  d->dmPrintQuality = static_cast<SHORT>(dpi);
  d->dmYResolution = static_cast<SHORT>(dpi);
  if (!d->dmScale) d->dmScale = 100;
  if (!d->dmCopies) d->dmCopies = 1;
  d->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_FORMNAME | DM_PRINTQUALITY | DM_YRESOLUTION | DM_SCALE | DM_COPIES;
  WORD tail = KVTDM_TAIL_SIZE_WORD;
  std::memcpy(dm.data() + KVTDM_TAIL_OFFSET, &tail, 2);
  return dm;
}

// Stops at the first ID the devmode refuses. Settings before it are already written by then, so
// callers drop the devmode when this returns false.
bool zk_print_apply_settings(std::vector<BYTE>* devmode, const std::vector<std::pair<WORD, DWORD>>& settings,
                             std::string* error) {
  for (const auto& [id, value] : settings) {
    if (cdm_PutNumber(id, devmode->data(), devmode->size(), nullptr, value) != 1) {
      if (error) *error = "the devmode has no number setting " + std::to_string(id);
      return false;
    }
  }
  return true;
}

bool zk_print_store_fax_list(std::u16string_view printer, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that does
  // not open gives an empty list, which then goes through the same check.
  const std::vector<BYTE> list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WORD count = 0;
  // The list is checked as the plug-in checks it before it is stored.
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(list.size()), list.data(),
                                                     &count);
  if (info == nullptr) {
    if (error) *error = "not a fax destination list: " + path;
    return false;
  }
  // The parsed form serves only as proof that the list is valid; what gets stored are the file's
  // own bytes.
  DeleteFaxAddressInfo(info);
  std::u16string name(printer);
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &admin)) h = nullptr;
  std::vector<BYTE> nonDevDat(KVTDM_NONDEVDAT_SIZE);
  // The steps are chained: without a handle nothing is touched, and the list is saved only after
  // the block that goes with it has been filled with defaults.
  const bool ok = h && nonDev_SetDefaultData(h, nonDevDat.data()) &&
                  nonDev_SaveNonDevDat(h, nullptr, nullptr, NONDEV_LOCATION_PRINTER, list.data(),
                                       static_cast<DWORD>(list.size()), nonDevDat.data(), nullptr, 0);
  if (h) ClosePrinter(h);
  if (!ok && error) *error = "the printer does not keep the fax destination list";
  return ok;
}

// Numbers go in first, then texts, so a text setting has the last word where the two touch the
// same data. As with the numbers, a refusal leaves the devmode partly changed.
bool zk_print_apply_options(std::vector<BYTE>* devmode, const ZkPrintOptions& options, std::string* error) {
  if (!zk_print_apply_settings(devmode, options.settings, error)) return false;
  for (const auto& [id, text] : options.texts) {
    const WCHAR* value = text.c_str();
    if (cdm_SetValue(id, devmode->data(), nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &value) != 1) {
      if (error) *error = "the devmode has no text setting " + std::to_string(id);
      return false;
    }
  }
  return true;
}

// Takes ID="TEXT" with the quotes still in the argument. For 7="ab" the '=' is at 1 and the length
// is 6, so 6 - 1 - 3 = 2 characters are taken from position 3. The shortest form, 7="", gives an
// empty text.
bool zk_print_parse_text_setting(const std::string& text, std::pair<WORD, std::u16string>* out) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || text.size() < eq + 3 || text[eq + 1] != '"' || text.back() != '"')
    return false;
  char* end = nullptr;
  const std::string id = text.substr(0, eq);
  // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so 010 is 8. A number too large
  // for strtoul comes back as its maximum and fails the range test.
  const unsigned long n = std::strtoul(id.c_str(), &end, 0);
  if (*end != 0 || n == 0 || n > 0xFFFF) return false;
  *out = {static_cast<WORD>(n), utf8_to_u16(text.substr(eq + 2, text.size() - eq - 3))};
  return true;
}

// Takes ID=VALUE with both parts present and numeric to their last character. print-host tries the
// text form first, so a quoted value that was refused there ends up here and fails as a number.
bool zk_print_parse_setting(const std::string& text, std::pair<WORD, DWORD>* out) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
  char* end = nullptr;
  const std::string id = text.substr(0, eq), value = text.substr(eq + 1);
  const unsigned long n = std::strtoul(id.c_str(), &end, 0);
  if (*end != 0 || n == 0 || n > 0xFFFF) return false;
  const long long v = std::strtoll(value.c_str(), &end, 0);
  // The range spans signed and unsigned 32-bit values: -1 is stored as 0xFFFFFFFF, the same as
  // 4294967295. Overflowing input is clamped by strtoll to a value outside the range and refused.
  if (*end != 0 || v < -0x80000000LL || v > 0xFFFFFFFFLL) return false;
  *out = {static_cast<WORD>(n), static_cast<DWORD>(v)};
  return true;
}

// Reads the whole printer data block, changes the given numbers in it and writes it back, so other
// settings keep their values. The block is stored after all numbers were accepted; one refusal
// means that nothing is stored.
bool zk_print_set_printer_data(std::u16string_view printer, const std::vector<std::pair<WORD, DWORD>>& settings,
                               std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Storing printer data takes a handle with every right, as installing does.
  PrinterHandle p(printer, PRINTER_ALL_ACCESS);
  if (!p.h) return fail("no printer " + u16_to_utf8(std::u16string(printer)));
  Finfo* finfo = cddd_Open(p.h);
  if (finfo == nullptr) return fail("the printer's device description does not open");
  std::vector<BYTE> block(KVTDM_PRINTERDATA_SIZE, 0);
  bool ok = pd_GetPrinterData(p.h, block.data(), finfo) != FALSE;
  // No return here: with ok false the loop and the store are skipped and control still reaches
  // cddd_Close.
  if (!ok) fail("the printer data cannot be read");
  for (std::size_t i = 0; ok && i < settings.size(); ++i) {
    const auto& [id, value] = settings[i];
    if (cdm_PutNumber(id, nullptr, 0, block.data(), value) != 1)
      ok = fail("the printer data has no number setting " + std::to_string(id));
  }
  if (ok && !pd_SetPrinterData(p.h, block.data(), finfo, TRUE)) ok = fail("the printer data cannot be stored");
  cddd_Close(finfo);
  return ok;
}

namespace {
// A finished job's file mapped for reading: a job of images holds hundreds of
// megabytes, which are then neither copied nor read twice.
struct MappedJob {
  // MAP_FAILED stands for "nothing mapped", both for run_generator, which then copies the bytes
  // instead, and for the destructor.
  void* data = MAP_FAILED;
  std::size_t size = 0;
  MappedJob(std::u16string_view printer, DWORD job_id) {
    for (const ZkSplJob& j : zk_spl_jobs(printer, job_id)) {
      if (j.id != job_id || j.state == ZkJobState::aborted || j.host_path.empty()) continue;
      const int fd = open(j.host_path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      struct stat st{};
      // An empty file is left unmapped because mmap refuses a length of zero.
      if (fstat(fd, &st) == 0 && st.st_size > 0) {
        size = static_cast<std::size_t>(st.st_size);
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      }
      // The mapping stays valid after its descriptor is closed.
      close(fd);
      return;
    }
  }
  ~MappedJob() {
    if (data != MAP_FAILED) munmap(data, size);
  }
  // A copy would unmap the same range a second time.
  MappedJob(const MappedJob&) = delete;
  MappedJob& operator=(const MappedJob&) = delete;
};

// The name given in the options wins, then the one stored with the printer, then the default.
std::u16string generator_of(const ZkPrintOptions& options) {
  if (!options.generator.empty()) return options.generator;
  PrinterHandle p(options.printer);
  return p.h ? printer_generator(p.h) : u"qrvtwjhm.dll";
}

// The generator's run over the renderer's job, from the bytes in run.
bool generator_run(const ZkPrintOptions& options, ZkSplRun run, ZkSplResult* result, std::string* error) {
  // Loads the generator for this one run and unloads it afterwards whether or not the run
  // succeeded. The caller supplies the document and the source of the bytes; printer and chunking
  // are filled in here on the function's own copy.
  ZkSplGenerator gen;
  if (!zk_splhost_load(generator_of(options), &gen, error)) return false;
  run.printer = options.printer;
  run.chunking = options.chunking;
  bool ok = zk_splhost_run(gen, run, result, error);
  zk_splhost_unload(&gen);
  return ok;
}

// What the generator's run leaves in the report; the renderer's job marked as sent.
bool generator_report(const ZkPrintOptions& options, DWORD job_id, const ZkSplResult& result, bool ok,
                      ZkPrintReport* report) {
  // The generator has taken the renderer's job to the device.
  if (result.started) {
    // The job is marked as sent only when the generator started on it; one it refused at the start
    // is left as it is.
    PrinterHandle p(options.printer);
    if (!p.h || !SetJobW(p.h, job_id, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER))
      report->errors.push_back("the renderer's job was not marked as sent");
  }
  if (!result.started) report->errors.push_back("DrvSplStartDoc refused the job");
  for (std::size_t i = 0; i < result.writes.size(); ++i) {
    // Pieces are counted from 1 in the message: a refusal of writes[0] is reported as piece 1.
    if (!result.writes[i]) report->errors.push_back("DrvSplWritePrinter refused piece " + std::to_string(i + 1));
  }
  report->jobs.insert(report->jobs.end(), result.jobs.begin(), result.jobs.end());
  // Refused pieces do not turn this false. They are listed in the report's errors, which
  // print-host turns into its exit code.
  return ok && result.started;
}

// The spooler's side of the older build: the renderer's record stream goes to the generator.
bool run_generator(const ZkPrintOptions& options, DWORD job_id, const std::string& document, ZkPrintReport* report,
                   std::string* error) {
  // The mapping and the fallback buffer are declared ahead of the run because run.bytes only
  // points into one of them; both must live until generator_run returns.
  const MappedJob mapped(options.printer, job_id);
  std::vector<BYTE> stream;
  if (mapped.data == MAP_FAILED && !zk_spl_job_bytes(options.printer, job_id, &stream)) {
    if (error) *error = "the renderer's job has no bytes";
    return false;
  }
  ZkSplRun run;
  run.document = utf8_to_u16(document);
  run.bytes = mapped.data != MAP_FAILED ? std::span<const BYTE>(static_cast<const BYTE*>(mapped.data), mapped.size)
                                        : std::span<const BYTE>(stream);
  ZkSplResult result;
  bool ok = generator_run(options, run, &result, error);
  return generator_report(options, job_id, result, ok, report);
}

// --overlap: the generator takes the renderer's job while it is still being
// spooled, reading its file as it grows, as a spooler that starts printing
// at once does. The renderer ends it with end().
class SpoolingRun {
 public:
  // The file is opened and the buffer sized before the thread starts, as the thread uses both at
  // once. The options are kept by reference and must outlive this object, while the document name
  // is copied into the thread.
  SpoolingRun(const ZkPrintOptions& options, DWORD job_id, const std::string& document) : options_(options) {
    for (const ZkSplJob& j : zk_spl_jobs(options.printer, job_id))
      if (j.id == job_id && !j.host_path.empty()) fd_ = open(j.host_path.c_str(), O_RDONLY | O_CLOEXEC);
    piece_.resize(std::size_t{1} << 20);
    thread_ = std::thread([this, document] {
      ZkSplRun run;
      run.document = utf8_to_u16(document);
      run.next = [this](std::span<const BYTE>* piece) { return next(piece); };
      // Anything but kPrinted counts as aborted, including a job still being spooled. So a run
      // that stops early, for example because the file did not open, is not taken for a complete
      // one.
      run.aborted = [this] { return state_.load() != kPrinted; };
      ok_ = generator_run(options_, run, &result_, &error_);
    });
  }
  // Ending the job first lets a waiting reader leave its loop, otherwise the join could hang. The
  // descriptor is closed after the join because the thread reads from it. After finish() the
  // thread is no longer joinable and the join is skipped.
  ~SpoolingRun() {
    end(false);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  SpoolingRun(const SpoolingRun&) = delete;
  SpoolingRun& operator=(const SpoolingRun&) = delete;

  // The renderer's job is over: all its bytes are in the file (printed) or it was given up.
  void end(bool printed) {
    {
      std::lock_guard lock(mutex_);
      // The first call decides: end(false) after end(true) changes nothing, which lets finish()
      // and the destructor call it unconditionally. The state changes under the mutex so that a
      // reader about to wait cannot miss the notification.
      if (state_.load() == kSpooling) state_.store(printed ? kPrinted : kAborted);
    }
    changed_.notify_all();
  }
  // Waits for the generator; its result goes into the report as without --overlap.
  bool finish(DWORD job_id, ZkPrintReport* report, std::string* error) {
    // If the renderer's side did not end the job, this gives it up, so that the join below
    // returns.
    end(false);
    // The thread writes ok_, error_ and result_ without a lock; they may be read only after this
    // join. A thread can be joined once, so finish() is called at most once.
    thread_.join();
    if (!ok_ && error) *error = error_;
    return generator_report(options_, job_id, result_, ok_, report);
  }

 private:
  enum State { kSpooling, kPrinted, kAborted };
  bool next(std::span<const BYTE>* piece) {
    if (fd_ < 0) return false;
    for (;;) {
      // Whether the job had ended is read before the file: bytes written before the end are then seen.
      const bool ended = state_.load() != kSpooling;
      const ssize_t n = read(fd_, piece_.data(), piece_.size());
      // The span points into piece_, which the next call overwrites, so a piece is good only until
      // then.
      if (n > 0) {
        *piece = std::span<const BYTE>(piece_.data(), static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        end(false);
        return false;
      }
      // An empty read ends the stream only if the job had ended before that read. If it ended in
      // between, the loop goes round once more and picks up the last bytes.
      if (ended) return false;
      std::unique_lock lock(mutex_);
      // Only the end of the job is signalled, not the file's growth, so the wait gives up after 2
      // ms and the file is read again.
      changed_.wait_for(lock, std::chrono::milliseconds(2), [this] { return state_.load() != kSpooling; });
    }
  }

  const ZkPrintOptions& options_;
  int fd_ = -1;
  std::vector<BYTE> piece_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Atomic because next() and the aborted callback read it without taking the mutex.
  std::atomic<int> state_{kSpooling};
  ZkSplResult result_;
  bool ok_ = false;
  std::string error_;
  std::thread thread_;
};

std::u16string renderer_of(const ZkPrintOptions& options) {
  if (!options.renderer.empty()) return options.renderer;
  return options.newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll";
}
}  // namespace

// Reads the printer's level 2 information, changes the one attribute bit and writes the same
// buffer back, so the other fields go back as they were read. The first GetPrinterW call only asks
// for the size.
bool zk_print_keep_printed(std::u16string_view printer, bool keep, std::string* error) {
  PrinterHandle p(printer, PRINTER_ALL_ACCESS);
  DWORD needed = 0;
  if (p.h) GetPrinterW(p.h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool ok = p.h && needed > 0 && GetPrinterW(p.h, 2, info.data(), needed, &needed);
  if (ok) {
    auto* i2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    i2->Attributes = keep ? (i2->Attributes | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS)
                          : (i2->Attributes & ~PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    ok = SetPrinterW(p.h, 2, info.data(), 0) != FALSE;
  }
  if (!ok && error) *error = "the printer's attributes cannot be set";
  return ok;
}

// Plays the document on the renderer and collects its job. For the newer build that job is the
// result; for the older one it is a record stream that run_generator still has to take through the
// generator. The driver is unloaded on every path once it was loaded.
bool zk_print_document(const Document& doc, const ZkPrintOptions& options, ZkPrintReport* report, std::string* error) {
  *report = {};
  ZkEngDriver driver;
  if (!zk_eng_load_driver(renderer_of(options), ZK_ENGINE_VERSION, &driver, error)) return false;
  std::string settingError;
  ZkDevmodeMaker maker = [&](const std::string& paper, bool landscape, int dpi) {
    std::vector<BYTE> dm = zk_print_devmode(options.printer, paper, landscape, dpi, options.newer);
    if (!zk_print_apply_options(&dm, options, &settingError)) dm.clear();
    return dm;
  };
  // Tries the settings once before anything is printed. During the play a refused setting shows
  // only as an empty devmode from the maker, with its reason left in settingError; here the reason
  // reaches the caller.
  if (std::vector<BYTE> probe = zk_print_devmode(options.printer, doc.paper, doc.landscape, doc.dpi, options.newer);
      !zk_print_apply_options(&probe, options, error)) {
    zk_eng_unload_driver(&driver);
    return false;
  }
  ZkPlayResult played;
  std::unique_ptr<ZkPluginEvents> events;
  if (options.plugin) {
    events = ZkPluginEvents::open(options.newer ? u"qrvtwjiu.dll" : u"qrvtwjhu.dll", options.printer, error);
    if (!events) {
      zk_eng_unload_driver(&driver);
      return false;
    }
  }
  bool ok = zk_doc_play(&driver, options.printer, doc, maker, options.text_batch, &played, error, events.get());
  if (events) {
    // DELETEDC is raised before the log is copied so that its line is in the report. The plug-in
    // is then released while the renderer its escapes go to is still loaded.
    events->delete_dc();
    report->events = events->log();
    events.reset();
  }
  zk_eng_unload_driver(&driver);
  report->errors = played.errors;
  // Looked up even when the play failed, so the report also shows where a broken-off job stands.
  for (const ZkSplJob& job : zk_spl_jobs(options.printer, played.job_id)) {
    if (job.id == played.job_id) report->jobs.push_back(job);
  }
  if (!ok || options.newer) return ok;
  return run_generator(options, played.job_id, doc.name, report, error);
}

// Like zk_print_document, but with one devmode for all pages and without the plug-in's events.
// With overlap on the older build, a SpoolingRun feeds the generator while the pages are still
// being played.
bool zk_print_pdf(const ZkPdfPrint& pdf, const ZkPrintOptions& options, ZkPrintReport* report,
                  std::vector<ZkPdfPageReport>* pages, std::string* error) {
  *report = {};
  ZkEngDriver driver;
  if (!zk_eng_load_driver(renderer_of(options), ZK_ENGINE_VERSION, &driver, error)) return false;
  const std::string name = fs::path(pdf.path).filename().string();
  DWORD job_id = 0;
  bool ok = false;
  std::vector<BYTE> devmode = zk_print_devmode(options.printer, pdf.paper, pdf.landscape, pdf.dpi, options.newer);
  if (!zk_print_apply_options(&devmode, options, error)) {
    zk_eng_unload_driver(&driver);
    return false;
  }
  // Declared outside the device's block, since the generator may still be reading the file after
  // the device and the driver are gone.
  std::unique_ptr<SpoolingRun> spooling;
  {
    auto dev = zk_eng_create_dc(&driver, options.printer, devmode, error);
    if (dev) {
      dev->text_batch = options.text_batch;
      if (zk_eng_start_doc(dev.get(), utf8_to_u16(name), nullptr, error)) {
        job_id = dev->job_id;
        // Started only after StartDoc, which is what gives the job its number and so its file.
        if (options.overlap && !options.newer) spooling = std::make_unique<SpoolingRun>(options, job_id, name);
        ok = zk_pdf_play(dev.get(), pdf.path, pdf.pages, pages, error);
        // A failed play ends the document as aborted. A refusal here is reported only if the play
        // went well, so an earlier reason is not overwritten.
        if (!zk_eng_end_doc(dev.get(), !ok) && ok) {
          if (error) *error = "the driver refused the end of the document";
          ok = false;
        }
        // Must follow the end of the document: the renderer may write its last bytes there, and
        // the reader takes an empty read after this call as the end of the stream.
        if (spooling) spooling->end(ok);
      }
      zk_eng_delete_dc(std::move(dev));
    }
  }
  zk_eng_unload_driver(&driver);
  // Without a page list there is nothing to go through. Refused calls become report errors, so
  // print-host returns 1 for them even when the print itself succeeded.
  for (const ZkPdfPageReport& page : pages ? *pages : std::vector<ZkPdfPageReport>{}) {
    for (const auto& [kind, count] : page.failed)
      report->errors.push_back("page " + std::to_string(page.page) + ": " + std::to_string(count) + " " + kind +
                               " call(s) refused");
  }
  for (const ZkSplJob& job : zk_spl_jobs(options.printer, job_id)) {
    if (job.id == job_id) report->jobs.push_back(job);
  }
  if (spooling) {
    // Called before ok is looked at, so the generator's outcome is reported for a failed play as
    // well.
    bool generated = spooling->finish(job_id, report, error);
    return ok && generated;
  }
  if (!ok || options.newer) return ok;
  return run_generator(options, job_id, name, report, error);
}

namespace {
// The page-language version both renderers assume for a printer that names
// none: the older one raises anything lower to it, the newer one heads its
// jobs with "1.5.1".
constexpr DWORD kBasePdlVersion = 0x01010501;

// Stores the printer data with the installed model's page-language version
// (0x200D): its device description's default, else kBasePdlVersion. The
// printer's other stored settings stay.
bool store_page_language_version(std::u16string_view printer, std::string* error) {
  PrinterHandle p(printer, PRINTER_ALL_ACCESS);
  Finfo* finfo = p.h ? cddd_Open(p.h) : nullptr;
  if (finfo == nullptr) {
    if (error) *error = "the installed printer's device description does not open";
    return false;
  }
  DWORD version = kBasePdlVersion;
  CdmValue model;
  if (cdmGetDefaultData(finfo, 0x200D, &model) == 1) {
    // A text default or a zero counts as no version, and the base version stays.
    if (model.type != CDM_TYPE_STRING && model.number != 0) version = model.number;
    cdmDmIdDefaultDataFree(0x200D, &model);
  }
  // Closed first, as zk_print_set_printer_data opens the printer's description again for itself.
  cddd_Close(finfo);
  return zk_print_set_printer_data(printer, {{WORD{0x200D}, version}}, error);
}
}  // namespace

// Copies the model's files, links the libraries beside them, registers the driver, then adds the
// printer and stores its data. The order matters, since each later step names or opens what an
// earlier one put in place. It can be run again for an installed printer.
bool zk_print_install(std::u16string_view printer, const std::string& model_dir, const std::string& lib_dir,
                      std::u16string_view renderer, std::u16string_view generator, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string driver_dir;
  if (!zk_path_to_host(zk_driver_directory(), &driver_dir)) return fail("the driver directory does not map");
  std::error_code ec;
  fs::create_directories(driver_dir, ec);
  std::u16string data_file;
  for (const auto& entry : fs::directory_iterator(model_dir, ec)) {
    if (!entry.is_regular_file()) continue;
    // A new file is renamed over the old one: a running job may have the old
    // one mapped, and must not see it change under it.
    const fs::path target = fs::path(driver_dir) / entry.path().filename();
    fs::path fresh = target;
    // The copy is made in the target's own directory, so the rename stays within one file system
    // and replaces the old file in a single step.
    fresh += ".new";
    fs::copy_file(entry.path(), fresh, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(fresh, target, ec);
    if (ec) {
      fs::remove(fresh, ec);
      return fail("cannot copy " + entry.path().string());
    }
    std::string ext = entry.path().extension().string();
    // With several such files the last one visited is used, in whatever order the directory lists
    // them.
    if (ext == ".DDD" || ext == ".ddd") data_file = utf8_to_u16(entry.path().filename().string());
  }
  if (data_file.empty()) return fail("no .DDD file in " + model_dir);
  for (const auto& entry : fs::directory_iterator(lib_dir, ec)) {
    std::string name = entry.path().filename().string();
    // The name must end in .so itself: libx.so is linked, while libx.so.1 has the extension .1 and
    // is passed over.
    if (name.rfind("lib", 0) != 0 || entry.path().extension() != ".so") continue;
    fs::path link = fs::path(driver_dir) / name;
    // An old link has to go first because create_symlink fails on an existing name. The target is
    // made absolute, since a relative one would be resolved from the driver directory.
    fs::remove(link, ec);
    fs::create_symlink(fs::absolute(entry.path()), link, ec);
    if (ec) return fail("cannot link " + link.string());
  }
  std::u16string driver_name = u"ZEKOR print-host driver";
  std::u16string env = ZK_SPL_ENVIRONMENT;
  std::u16string drv(renderer), config = u"qrvtwjhu.dll";
  DRIVER_INFO_2W di{ZK_SPL_DRIVER_VERSION, driver_name.data(), env.data(), drv.data(), data_file.data(), config.data()};
  if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di))) return fail("AddPrinterDriverW failed");
  std::u16string name(printer), port = u"FILE:";
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = name.data();
  pi.pDriverName = driver_name.data();
  pi.pPortName = port.data();
  pi.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
  // An existing printer is no failure: it is opened below with full access and gets the
  // generator's name like a new one.
  if (!h && GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) return fail("AddPrinterW failed");
  if (!h) {
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &h, &admin)) return fail("cannot open the printer");
  }
  std::u16string value = u"SPLUserModePrinterDriver";
  std::u16string gen(generator);
  // The size is in bytes and includes the terminator: a name of 12 characters gives (12 + 1) * 2 =
  // 26.
  SetPrinterDataW(h, value.data(), REG_SZ, reinterpret_cast<LPBYTE>(gen.data()),
                  static_cast<DWORD>((gen.size() + 1) * 2));
  ClosePrinter(h);
  return store_page_language_version(printer, error);
}
