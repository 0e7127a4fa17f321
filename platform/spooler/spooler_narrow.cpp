// The spooler's 8-bit calls over the wide ones: arguments converted from the
// process code page, answers packed again with 8-bit strings.
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"

namespace {

// Gives the BOOL calls one expression that sets the error and returns; DocumentPropertiesA answers
// with a LONG and returns -1 instead.
BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Where the public fields lie in the two forms: the part between the names
// and the part after the form name.
constexpr DWORD kWideMiddle = 64, kNarrowMiddle = 32, kMiddleBytes = 38;
// The offsets follow from 32-character names: the wide tail starts at 64 + 38 + 32 * 2 = 166, the
// narrow one at 32 + 38 + 32 = 102. With 54 tail bytes the public parts end at 220 and 156, and
// that difference is the plain 64 subtracted from devmode sizes further down.
constexpr DWORD kWideTail = 166, kNarrowTail = 102, kTailBytes = 54;

bool narrow_name(const WCHAR* wide, char* out) {
  // A name that fills its whole field need not have a terminator, so the scan is bounded by the
  // field as well as by a zero.
  std::size_t length = 0;
  while (length < CCHDEVICENAME && wide[length] != 0) ++length;
  const std::u16string_view name(wide, length);
  std::string text;
  if (!zk_u16_to_acp(name, &text)) return false;
  // Clearing the field and copying at most 31 bytes keeps a terminator at the end: a text of 40
  // bytes is cut to its first 31.
  std::memset(out, 0, CCHDEVICENAME);
  std::memcpy(out, text.data(), text.size() < CCHDEVICENAME ? text.size() : CCHDEVICENAME - 1);
  return true;
}

// Mirrors narrow_name: the input may lack a terminator, the output always gets one. Lengths count
// characters, so both the clearing and the copy multiply by the size of a WCHAR.
bool widen_name(const char* narrow, WCHAR* out) {
  std::string_view name(narrow, strnlen(narrow, CCHDEVICENAME));
  std::u16string text;
  if (!zk_acp_to_u16(name, &text)) return false;
  std::memset(out, 0, CCHDEVICENAME * sizeof(WCHAR));
  std::memcpy(out, text.data(), (text.size() < CCHDEVICENAME ? text.size() : CCHDEVICENAME - 1) * sizeof(WCHAR));
  return true;
}

// Strings packed behind a fixed structure, as the wide calls pack theirs.
class NarrowPacker {
 public:
  // used_ is an offset from the start of the structure, so it begins behind the fixed part. With a
  // null base nothing is written but used_ advances just the same, which lets one packing function
  // measure first and write afterwards.
  NarrowPacker(BYTE* base, std::size_t fixed) : base_(base), used_(fixed) {}
  // A converted string (null stays null); ok() turns false when one fails.
  LPSTR add(const WCHAR* wide, std::size_t length) {
    if (wide == nullptr) return nullptr;
    std::string text;
    if (!zk_u16_to_acp(std::u16string_view(wide, length), &text)) {
      // The failure sticks while packing goes on, so a caller can add all its strings and ask ok()
      // once, before it believes size().
      ok_ = false;
      return nullptr;
    }
    LPSTR at = base_ != nullptr ? reinterpret_cast<LPSTR>(base_ + used_) : nullptr;
    if (at != nullptr) std::memcpy(at, text.c_str(), text.size() + 1);
    // The converted length counts, not the wide one, as a character may take more than one byte in
    // the code page. That is why measuring has to convert too.
    used_ += text.size() + 1;
    return at;
  }
  LPSTR str(const WCHAR* wide) { return wide == nullptr ? nullptr : add(wide, u16_len(wide)); }
  // Reserves room at the next multiple of 8 from the base, so an offset of 137 becomes 144. The
  // caller fills the bytes; the answer is null while measuring.
  BYTE* bytes(std::size_t size) {
    used_ = (used_ + 7) & ~std::size_t{7};
    BYTE* at = base_ != nullptr ? base_ + used_ : nullptr;
    used_ += size;
    return at;
  }
  std::size_t size() const { return used_; }
  bool ok() const { return ok_; }

 private:
  BYTE* base_;
  std::size_t used_;
  bool ok_ = true;
};

// A null text succeeds and leaves out empty, so callers must look at the original pointer to pass
// null on as null.
bool widen(LPCSTR text, std::u16string* out) { return text == nullptr || zk_acp_to_u16(text, out); }

std::size_t devmode_bytes(const DEVMODEW* dm) { return dm == nullptr ? 0 : std::size_t{dm->dmSize} + dm->dmDriverExtra; }

}  // namespace

bool zk_devmode_w_to_a(const BYTE* wide, DWORD wideSize, BYTE* out, DWORD outSize) {
  if (wide == nullptr || out == nullptr || wideSize < sizeof(DEVMODEW)) return false;
  DEVMODEW dm;
  // Working on a local copy avoids reading the fields through a byte pointer that may not be
  // aligned for the structure.
  std::memcpy(&dm, wide, sizeof dm);
  // The fixed offsets hold for exactly this dmSize, so another size is refused. The private part
  // must also lie inside the input and fit the output, and all of this is settled before the first
  // write.
  if (dm.dmSize != sizeof(DEVMODEW) || std::size_t{dm.dmSize} + dm.dmDriverExtra > wideSize ||
      outSize < ZK_DEVMODEA_SIZE + dm.dmDriverExtra) {
    return false;
  }
  std::memset(out, 0, ZK_DEVMODEA_SIZE);
  if (!narrow_name(dm.dmDeviceName, reinterpret_cast<char*>(out))) return false;
  std::memcpy(out + kNarrowMiddle, wide + kWideMiddle, kMiddleBytes);
  if (!narrow_name(dm.dmFormName, reinterpret_cast<char*>(out + kNarrowMiddle + kMiddleBytes))) return false;
  std::memcpy(out + kNarrowTail, wide + kWideTail, kTailBytes);
  const WORD size = ZK_DEVMODEA_SIZE;
  // The middle block has just brought the wide dmSize of 220 along. At 32 + 68 - 64 = 36 it is
  // replaced by the narrow size; dmDriverExtra stays valid because the private bytes are copied
  // unchanged.
  std::memcpy(out + kNarrowMiddle + offsetof(DEVMODEW, dmSize) - kWideMiddle, &size, 2);
  std::memcpy(out + ZK_DEVMODEA_SIZE, wide + sizeof(DEVMODEW), dm.dmDriverExtra);
  return true;
}

bool zk_devmode_a_to_w(const BYTE* narrow, DWORD narrowSize, BYTE* out, DWORD outSize) {
  if (narrow == nullptr || out == nullptr || narrowSize < ZK_DEVMODEA_SIZE) return false;
  WORD size = 0, extra = 0;
  // The size and the private length sit 4 and 6 bytes into the middle block, at 36 and 38 of the
  // narrow form.
  std::memcpy(&size, narrow + kNarrowMiddle + 4, 2);
  std::memcpy(&extra, narrow + kNarrowMiddle + 6, 2);
  if (size != ZK_DEVMODEA_SIZE || std::size_t{size} + extra > narrowSize || outSize < sizeof(DEVMODEW) + extra)
    return false;
  DEVMODEW dm{};
  if (!widen_name(reinterpret_cast<const char*>(narrow), dm.dmDeviceName) ||
      !widen_name(reinterpret_cast<const char*>(narrow + kNarrowMiddle + kMiddleBytes), dm.dmFormName)) {
    return false;
  }
  // dm holds the two names and zeros, so it has to go in first; the blocks then land on top of it.
  // The wide size must follow the middle block, which carries the narrow one.
  std::memcpy(out, &dm, sizeof dm);
  std::memcpy(out + kWideMiddle, narrow + kNarrowMiddle, kMiddleBytes);
  std::memcpy(out + kWideTail, narrow + kNarrowTail, kTailBytes);
  const WORD wideSize = sizeof(DEVMODEW);
  std::memcpy(out + offsetof(DEVMODEW, dmSize), &wideSize, 2);
  std::memcpy(out + sizeof(DEVMODEW), narrow + ZK_DEVMODEA_SIZE, extra);
  return true;
}

BOOL OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, PRINTER_DEFAULTSA* pDefault) {
  std::u16string name, datatype;
  if (!widen(pPrinterName, &name) || (pDefault != nullptr && !widen(pDefault->pDatatype, &datatype)))
    return fail(ERROR_INVALID_PARAMETER);
  // A default devmode is refused rather than silently dropped, since the wide defaults below are
  // built without one.
  if (pDefault != nullptr && pDefault->pDevMode != nullptr) return fail(ERROR_INVALID_PARAMETER);
  PRINTER_DEFAULTSW defaults{pDefault != nullptr && pDefault->pDatatype != nullptr ? datatype.data() : nullptr,
                             nullptr, pDefault != nullptr ? pDefault->DesiredAccess : 0};
  // A null name stays null, which OpenPrinterW takes as a request for the server itself. The
  // converted strings live until that call has returned.
  return OpenPrinterW(pPrinterName != nullptr ? name.data() : nullptr, phPrinter,
                      pDefault != nullptr ? &defaults : nullptr);
}

BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 2) return fail(ERROR_INVALID_LEVEL);
  DWORD need = 0;
  // This call is meant to fail; only need matters. GetPrinterW sets it after the row has been
  // read, so an earlier error leaves it 0 and its last error stands for the caller.
  GetPrinterW(hPrinter, 2, nullptr, 0, &need);
  if (need < sizeof(PRINTER_INFO_2W)) return FALSE;
  std::vector<BYTE> wide(need);
  if (!GetPrinterW(hPrinter, 2, wide.data(), need, &need)) return FALSE;
  const auto* w = reinterpret_cast<const PRINTER_INFO_2W*>(wide.data());
  // Runs once with a null base to measure and once to write, reading the same wide answer so that
  // both passes agree. Zero can mean failure because a real size includes at least the structure.
  auto pack = [&](BYTE* base) -> std::size_t {
    NarrowPacker pk(base, sizeof(PRINTER_INFO_2A));
    PRINTER_INFO_2A a{};
    a.pServerName = pk.str(w->pServerName);
    a.pPrinterName = pk.str(w->pPrinterName);
    a.pShareName = pk.str(w->pShareName);
    a.pPortName = pk.str(w->pPortName);
    a.pDriverName = pk.str(w->pDriverName);
    a.pComment = pk.str(w->pComment);
    a.pLocation = pk.str(w->pLocation);
    a.pSepFile = pk.str(w->pSepFile);
    a.pPrintProcessor = pk.str(w->pPrintProcessor);
    a.pDatatype = pk.str(w->pDatatype);
    a.pParameters = pk.str(w->pParameters);
    a.Attributes = w->Attributes;
    a.Priority = w->Priority;
    a.DefaultPriority = w->DefaultPriority;
    a.StartTime = w->StartTime;
    a.UntilTime = w->UntilTime;
    a.Status = w->Status;
    a.cJobs = w->cJobs;
    a.AveragePPM = w->AveragePPM;
    if (w->pDevMode != nullptr) {
      const std::size_t bytes = devmode_bytes(w->pDevMode);
      // The narrow devmode is 64 bytes shorter: 220 + 4 private bytes become 156 + 4, so 224 turns
      // into 160.
      BYTE* at = pk.bytes(bytes - 64);
      // Measuring only reserves the room, so a devmode that cannot be converted is noticed in the
      // writing pass.
      if (base != nullptr &&
          !zk_devmode_w_to_a(reinterpret_cast<const BYTE*>(w->pDevMode), static_cast<DWORD>(bytes), at,
                             static_cast<DWORD>(bytes - 64))) {
        return 0;
      }
      a.pDevMode = at;
    }
    if (!pk.ok()) return 0;
    if (base != nullptr) std::memcpy(base, &a, sizeof a);
    return pk.size();
  };
  const std::size_t size = pack(nullptr);
  if (size == 0) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = static_cast<DWORD>(size);
  // The size has been reported by now, so a call with a null or short buffer still tells the
  // caller how much to allocate.
  if (pPrinter == nullptr || cbBuf < size) return fail(ERROR_INSUFFICIENT_BUFFER);
  return pack(pPrinter) != 0 ? TRUE : fail(ERROR_INVALID_PARAMETER);
}

BOOL SetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  if (Level != 2) return fail(ERROR_INVALID_LEVEL);
  if (pPrinter == nullptr) return fail(ERROR_INVALID_PARAMETER);
  const auto* a = reinterpret_cast<const PRINTER_INFO_2A*>(pPrinter);
  std::u16string s[11];
  // This order is shared with the at() calls below. The wide structure has its devmode between
  // pLocation and pSepFile, which is why a null stands between at(6) and at(7).
  LPSTR from[11] = {a->pServerName, a->pPrinterName, a->pShareName, a->pPortName, a->pDriverName, a->pComment,
                    a->pLocation, a->pSepFile, a->pPrintProcessor, a->pDatatype, a->pParameters};
  for (int i = 0; i < 11; ++i)
    if (!widen(from[i], &s[i])) return fail(ERROR_INVALID_PARAMETER);
  auto at = [&](int i) { return from[i] != nullptr ? s[i].data() : nullptr; };
  PRINTER_INFO_2W w{at(0), at(1), at(2), at(3), at(4), at(5), at(6), nullptr, at(7), at(8), at(9), at(10),
                    a->pSecurityDescriptor, a->Attributes, a->Priority, a->DefaultPriority, a->StartTime,
                    a->UntilTime, a->Status, a->cJobs, a->AveragePPM};
  std::vector<BYTE> devmode;
  // Without a devmode w.pDevMode stays null, and SetPrinterW at level 2 then clears the stored
  // one.
  if (a->pDevMode != nullptr) {
    const BYTE* dm = static_cast<const BYTE*>(a->pDevMode);
    WORD size = 0, extra = 0;
    // The structure carries no separate length for its devmode, so the length comes from the
    // devmode's own two size fields.
    std::memcpy(&size, dm + kNarrowMiddle + 4, 2);
    std::memcpy(&extra, dm + kNarrowMiddle + 6, 2);
    devmode.assign(sizeof(DEVMODEW) + extra, 0);
    if (!zk_devmode_a_to_w(dm, DWORD{size} + extra, devmode.data(), static_cast<DWORD>(devmode.size())))
      return fail(ERROR_INVALID_PARAMETER);
    // w only points into devmode and the strings in s, so they must outlive the SetPrinterW call.
    w.pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
  }
  return SetPrinterW(hPrinter, 2, reinterpret_cast<LPBYTE>(&w), Command);
}

BOOL GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 3) return fail(ERROR_INVALID_LEVEL);
  std::u16string environment;
  if (!widen(pEnvironment, &environment)) return fail(ERROR_INVALID_PARAMETER);
  LPWSTR env = pEnvironment != nullptr ? environment.data() : nullptr;
  DWORD need = 0;
  GetPrinterDriverW(hPrinter, env, 3, nullptr, 0, &need);
  if (need < sizeof(DRIVER_INFO_3W)) return FALSE;
  std::vector<BYTE> wide(need);
  if (!GetPrinterDriverW(hPrinter, env, 3, wide.data(), need, &need)) return FALSE;
  const auto* w = reinterpret_cast<const DRIVER_INFO_3W*>(wide.data());
  auto pack = [&](BYTE* base) -> std::size_t {
    NarrowPacker pk(base, sizeof(DRIVER_INFO_3A));
    DRIVER_INFO_3A a{};
    a.cVersion = w->cVersion;
    a.pName = pk.str(w->pName);
    a.pEnvironment = pk.str(w->pEnvironment);
    a.pDriverPath = pk.str(w->pDriverPath);
    a.pDataFile = pk.str(w->pDataFile);
    a.pConfigFile = pk.str(w->pConfigFile);
    a.pHelpFile = pk.str(w->pHelpFile);
    if (w->pDependentFiles != nullptr) {
      // Steps over each string and its zero until an empty one: for "a", "b" and the closing zero,
      // length goes 0, 2, 4. One more unit is then added to keep the closing zero in the converted
      // list.
      std::size_t length = 0;
      while (w->pDependentFiles[length] != 0) length += u16_len(w->pDependentFiles + length) + 1;
      a.pDependentFiles = pk.add(w->pDependentFiles, length + 1);
    }
    a.pMonitorName = pk.str(w->pMonitorName);
    a.pDefaultDataType = pk.str(w->pDefaultDataType);
    if (!pk.ok()) return 0;
    if (base != nullptr) std::memcpy(base, &a, sizeof a);
    return pk.size();
  };
  const std::size_t size = pack(nullptr);
  if (size == 0) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = static_cast<DWORD>(size);
  if (pDriverInfo == nullptr || cbBuf < size) return fail(ERROR_INSUFFICIENT_BUFFER);
  return pack(pDriverInfo) != 0 ? TRUE : fail(ERROR_INVALID_PARAMETER);
}

BOOL GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return fail(ERROR_INVALID_PARAMETER);
  std::u16string name, environment;
  if (!widen(pName, &name) || !widen(pEnvironment, &environment)) return fail(ERROR_INVALID_PARAMETER);
  DWORD need = 0;
  GetPrinterDriverDirectoryW(pName != nullptr ? name.data() : nullptr,
                             pEnvironment != nullptr ? environment.data() : nullptr, Level, nullptr, 0, &need);
  if (need < sizeof(WCHAR)) return FALSE;
  // One zeroed unit beyond the reported size keeps the text terminated for u16_view.
  std::vector<WCHAR> wide(need / sizeof(WCHAR) + 1, 0);
  if (!GetPrinterDriverDirectoryW(pName != nullptr ? name.data() : nullptr,
                                  pEnvironment != nullptr ? environment.data() : nullptr, Level,
                                  reinterpret_cast<LPBYTE>(wide.data()), need, &need)) {
    return FALSE;
  }
  std::u16string_view dir = u16_view(wide.data());
  // The wide answer ends in a version folder such as "\3"; the narrow one names the folder above
  // it. A path without a backslash is left whole.
  const std::size_t slash = dir.find_last_of(u'\\');
  if (slash != std::u16string_view::npos) dir = dir.substr(0, slash);
  std::string text;
  if (!zk_u16_to_acp(dir, &text)) return fail(ERROR_INVALID_PARAMETER);
  *pcbNeeded = static_cast<DWORD>(text.size() + 1);
  if (pDriverDirectory == nullptr || cbBuf < text.size() + 1) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, text.c_str(), text.size() + 1);
  return TRUE;
}

LONG DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, void* pDevModeOutput, void* pDevModeInput,
                         DWORD fMode) {
  std::u16string device;
  if (!widen(pDeviceName, &device)) return -1;
  LPWSTR name = pDeviceName != nullptr ? device.data() : nullptr;
  // The size is asked for on every call, because out must be allocated before the real request and
  // a mode of 0 wants nothing else.
  const LONG wideSize = DocumentPropertiesW(hWnd, hPrinter, name, nullptr, nullptr, 0);
  if (wideSize < static_cast<LONG>(sizeof(DEVMODEW))) return wideSize < 0 ? wideSize : -1;
  if (fMode == 0) return wideSize - 64;
  std::vector<BYTE> in, out(static_cast<std::size_t>(wideSize), 0);
  if (pDevModeInput != nullptr) {
    const BYTE* dm = static_cast<const BYTE*>(pDevModeInput);
    WORD size = 0, extra = 0;
    std::memcpy(&size, dm + kNarrowMiddle + 4, 2);
    std::memcpy(&extra, dm + kNarrowMiddle + 6, 2);
    // Never empty once there is an input, so in.empty() below can stand for "no input devmode".
    in.assign(sizeof(DEVMODEW) + extra, 0);
    if (!zk_devmode_a_to_w(dm, DWORD{size} + extra, in.data(), static_cast<DWORD>(in.size()))) return -1;
  }
  const LONG answer =
      DocumentPropertiesW(hWnd, hPrinter, name, pDevModeOutput != nullptr ? reinterpret_cast<DEVMODEW*>(out.data()) : nullptr,
                          in.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(in.data()), fMode);
  // Only an answer of 1 (IDOK) fills the caller's devmode; a cancelled dialog leaves it untouched.
  // The caller must provide the size that mode 0 reports, as no buffer length is passed.
  if (answer == 1 && pDevModeOutput != nullptr &&
      !zk_devmode_w_to_a(out.data(), static_cast<DWORD>(out.size()), static_cast<BYTE*>(pDevModeOutput),
                         static_cast<DWORD>(wideSize - 64))) {
    return -1;
  }
  return answer;
}
