// Entry points, PDEV and process state of the user-mode renderer: the
// deliverable through the engine host, and the process state in this program.
#include "render-user/ddi/um_ddi.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/common/qzlib_lock.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "render-user/ddi/testing/um_fixture.h"
#include "render-user/ddi/um_process.h"

// This program keeps the renderer's eight sections, as the deliverable does.
QZLIB_USE_CRITICAL_SECTIONS(UM_CS_SLOTS, UM_CS_SPIN_COUNT)

namespace {

// Whether a shared library of that file name is mapped into the process.
bool Mapped(const std::string& file) {
  struct Search {
    std::string file;
    bool found = false;
  } search{file};
  // The walk visits the loaded objects one at a time. Only the last path component is compared, so
  // the directory a library was loaded from does not matter.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr && std::filesystem::path(info->dlpi_name).filename() == s->file) s->found = true;
        // Zero tells dl_iterate_phdr to go on. The walk runs to its end even after a match, which
        // is harmless because found is never reset.
        return 0;
      },
      &search);
  return search.found;
}

// The trailing slash lets callers append a bare file name to the host path.
std::string DriverDir(const TempSysroot& root) { return root.host(zk_driver_directory()) + "/"; }

class UmDdi : public UmHostTest {
 protected:
  // The deliverable's own export.
  template <typename F>
  F Export(const char* name) {
    // A missing export comes back as a null pointer of type F, so a test has to check the result
    // before calling through it.
    return reinterpret_cast<F>(GetProcAddress(driver_.module, name));
  }
};

TEST_F(UmDdi, EnableDriverFillsTheTableOf25InItsOrder) {
  auto enable = Export<PFN_DrvEnableDriver>("DrvEnableDriver");
  ASSERT_NE(enable, nullptr);
  DRVENABLEDATA ded{};
  // The sentinel makes sure the error read afterwards was set by the refused call and is not left
  // over from an earlier one.
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(enable(0x10000, sizeof ded, &ded));
  EXPECT_EQ(GetLastError(), ERROR_BAD_DRIVER_LEVEL);
  SetLastError(0xDEADBEEF);
  // The version is right here and only the size is refused: two ULONGs and a pointer need at least
  // 12 bytes, so 11 cannot hold the structure.
  EXPECT_FALSE(enable(UM_ENGINE_VERSION, 11, &ded));
  EXPECT_EQ(GetLastError(), ERROR_BAD_DRIVER_LEVEL);
  ASSERT_TRUE(enable(UM_ENGINE_VERSION, sizeof ded, &ded));
  EXPECT_EQ(ded.iDriverVersion, UM_ENGINE_VERSION);
  // This has to stop the test on a mismatch, because the loop below indexes order up to ded.c and
  // a larger count would read past its 25 elements.
  ASSERT_EQ(ded.c, UM_DRV_ENTRIES);
  // These are the engine's function indices by table position. They are not sorted: position 1
  // holds index 7 and position 24 holds index 69.
  const ULONG order[] = {0, 7, 1, 2, 3, 4, 18, 20, 19, 23, 26, 27, 28, 53, 32, 14, 15, 16, 12, 33, 35, 24, 34, 37, 69};
  for (ULONG i = 0; i < ded.c; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, order[i]) << i;
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr);
  }
  // The 25 entries are exported by name too, beside the three of the driver.
  const char* exports[] = {"DrvEnableDriver",
                           "DrvDisableDriver",
                           "DrvQueryDriverInfo",
                           "DrvEnablePDEV",
                           "DrvResetPDEV",
                           "DrvCompletePDEV",
                           "DrvDisablePDEV",
                           "DrvEnableSurface",
                           "DrvDisableSurface",
                           "DrvBitBlt",
                           "DrvStretchBlt",
                           "DrvCopyBits",
                           "DrvTextOut",
                           "DrvQueryFont",
                           "DrvQueryFontTree",
                           "DrvQueryFontData",
                           "DrvQueryAdvanceWidths",
                           "DrvSendPage",
                           "DrvStrokePath",
                           "DrvFillPath",
                           "DrvStrokeAndFillPath",
                           "DrvRealizeBrush",
                           "DrvStartPage",
                           "DrvStartDoc",
                           "DrvEscape",
                           "DrvEndDoc",
                           "DrvGetGlyphMode",
                           "DrvStretchBltROP"};
  // Guards the list itself: 25 table entries plus the 3 driver-level ones make 28, so a name
  // dropped from the array is noticed.
  EXPECT_EQ(std::size(exports), 28u);
  for (const char* name : exports) EXPECT_NE(GetProcAddress(driver_.module, name), nullptr) << name;
}

TEST_F(UmDdi, QueryDriverInfoSaysUserMode) {
  auto query = Export<PFN_DrvQueryDriverInfo>("DrvQueryDriverInfo");
  ASSERT_NE(query, nullptr);
  BYTE buffer[4] = {};
  DWORD needed = 0;
  SetLastError(0xDEADBEEF);
  // Three bytes are one short of the DWORD answer. The call fails but still reports the 4 bytes
  // needed, so a caller can retry with the right size.
  EXPECT_FALSE(query(UM_QUERY_USERMODE, buffer, 3, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, 4u);
  ASSERT_TRUE(query(UM_QUERY_USERMODE, buffer, 4, &needed));
  EXPECT_EQ(le_get32(buffer), 1u);
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(query(2, buffer, 4, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A live device supplies a genuine HDEV, so each call below differs from an acceptable one by a
// single null: GDIINFO, DEVINFO, HDEV, then the driver handle.
TEST_F(UmDdi, EnablePdevRefusesWhatTheEngineMustHandOver) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  const ZkDrvTable& t = driver_.table;
  GDIINFO gdi{};
  DEVINFO info{};
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  HDEV hdev = dev->so->hdev;
  EXPECT_EQ(t.EnablePDEV(dm, nullptr, 0, nullptr, sizeof gdi, nullptr, sizeof info, &info, hdev, nullptr, handle_),
            nullptr);
  EXPECT_EQ(t.EnablePDEV(dm, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof info, nullptr, hdev, nullptr, handle_),
            nullptr);
  EXPECT_EQ(t.EnablePDEV(dm, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof info, &info, nullptr, nullptr, handle_),
            nullptr);
  EXPECT_EQ(t.EnablePDEV(dm, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof info, &info, hdev, nullptr, nullptr),
            nullptr);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(UmDdi, EnablePdevTakesOnlyTheExtendedDevmode) {
  std::string error;
  auto tail = devmode_;
  // Works on a copy of the fixture's devmode, so the size stays right and only this 16-bit value
  // in the tail can cause the refusal.
  le_put16(tail.data() + KVTDM_TAIL_OFFSET, 23);
  EXPECT_EQ(zk_eng_create_dc(&driver_, printer_.name, tail, &error), nullptr);
  auto extra = devmode_;
  // Offset 70 of a DEVMODEW is dmDriverExtra: 64 bytes of device name, then three 16-bit fields.
  // The buffer is resized along with it.
  le_put16(extra.data() + 70, KVTDM_DRIVER_EXTRA);
  extra.resize(KVTDM_APP_SIZE);
  EXPECT_EQ(zk_eng_create_dc(&driver_, printer_.name, extra, &error), nullptr);
  // The refusals kept no reference: the library goes once the last device does.
  EXPECT_FALSE(Mapped("libqrvtwjdm.so"));
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(UmDdi, EnablePdevNeedsTheDevmodeAccessLibraryAndItsEntries) {
  const std::string lib = DriverDir(root_) + "libqrvtwjdm.so";
  // The link's target is read before the link is removed, since it is needed both to find the
  // substitute library and to restore the link at the end.
  const std::filesystem::path target = std::filesystem::read_symlink(lib);
  std::string error;
  std::filesystem::remove(lib);
  EXPECT_EQ(zk_eng_create_dc(&driver_, printer_.name, devmode_, &error), nullptr);
  // A library of that name without the two entry points (one no other part of
  // this process loads, so its name is forgotten once it is freed).
  std::filesystem::create_symlink(target.parent_path() / "libzktestspl.so", lib);
  EXPECT_EQ(zk_eng_create_dc(&driver_, printer_.name, devmode_, &error), nullptr);
  // The next device tries again from the start.
  std::filesystem::remove(lib);
  // create_symlink throws if the name already exists, which is why the substitute link is removed
  // first.
  std::filesystem::create_symlink(target, lib);
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(UmDdi, EnablePdevNeedsTheDeviceDescription) {
  std::filesystem::remove(DriverDir(root_) + "QRVTWJ00.DDD");
  std::string error;
  EXPECT_EQ(zk_eng_create_dc(&driver_, printer_.name, devmode_, &error), nullptr);
  // The failed device must also let go of the devmode access library, otherwise it would stay
  // mapped with no device left to release it.
  EXPECT_FALSE(Mapped("libqrvtwjdm.so"));
}

// Follows the reference count through 0, 1, 2, 1, 0: the library has to stay mapped after the
// first deletion and go with the second.
TEST_F(UmDdi, TwoDevicesLoadTheDevmodeAccessLibraryOnce) {
  EXPECT_FALSE(Mapped("libqrvtwjdm.so"));
  auto first = CreateDc();
  auto second = CreateDc();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Mapped("libqrvtwjdm.so"));
  zk_eng_delete_dc(std::move(first));
  EXPECT_TRUE(Mapped("libqrvtwjdm.so"));
  zk_eng_delete_dc(std::move(second));
  EXPECT_FALSE(Mapped("libqrvtwjdm.so"));
}

// Disabling a PDEV that is not one gives nothing back: afterwards a device
// still binds the library and prints (a count that went below zero would
// leave its entry points unbound).
TEST_F(UmDdi, DisablingAnInvalidPdevTakesNoReferenceAway) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::vector<BYTE> bogus(64, 0);
  // One device holds one reference, so if each of these three calls dropped one, the count would
  // end at -2.
  for (int i = 0; i < 3; ++i) {
    SetLastError(0);
    driver_.table.DisablePDEV(reinterpret_cast<DHPDEV>(bogus.data()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  zk_eng_delete_dc(std::move(dev));
  // The first device is gone by now, so this one has to bind the library afresh, which is where a
  // wrong count would show.
  dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0x112233), TRUE);
  Finish(std::move(dev));
  // The rectangle's edges appear unchanged in the listing, which proves that the fill reached the
  // printed output and did not merely return TRUE.
  EXPECT_NE(LastListing().find("CG left=10 top=10 right=20 bottom=20"), std::string::npos);
}

TEST_F(UmDdi, EntriesRefuseAStrangePdev) {
  std::vector<BYTE> bogus(64, 0);
  auto pdev = reinterpret_cast<DHPDEV>(bogus.data());
  SetLastError(0);
  EXPECT_EQ(driver_.table.EnableSurface(pdev), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(driver_.table.ResetPDEV(pdev, pdev));
  SURFOBJ so{};
  // The surface itself is valid memory; only the PDEV it points to is strange, so the check has to
  // look through the surface.
  so.dhpdev = pdev;
  SetLastError(0);
  EXPECT_FALSE(driver_.table.StartDoc(&so, nullptr, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // DrvEscape has two failure values: -1 for no surface at all, and 0 with ERROR_INVALID_PARAMETER
  // for a surface whose PDEV is not valid.
  EXPECT_EQ(driver_.table.Escape(nullptr, 0, 0, nullptr, 0, nullptr), static_cast<ULONG>(-1));
  SetLastError(0);
  EXPECT_EQ(driver_.table.Escape(&so, 0x5100, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(UmDdi, EveryEntryIsTraced) {
  // Written before the page is started, because the DrvEnablePDEV lines are among those looked
  // for.
  ASSERT_TRUE(root_.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\nLog=0x3\n"));
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(zk_eng_escape(dev.get(), 0x5022, {}, {}), 0u);  // no such escape
  // The device must be finished before the log is read, since the DrvEndDoc and DrvDisablePDEV
  // lines come from this step.
  Finish(std::move(dev));
  std::ifstream in(root_.host(u"C:\\DEBUG_LOG\\WINNT\\DDI_UM_TRACE_LOG.txt"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  // Lines are searched for independently, so their order is not checked. Where a return value is a
  // pointer, only the text before it is matched.
  for (const char* line :
       {"IN <<DrvEnablePDEV", "OUT>>DrvEnablePDEV RetValue = 0x", "IN <<DrvStartDoc", "OUT>>DrvStartDoc RetValue = 1",
        "OUT>>DrvEscape RetValue = 0", "OUT>>DrvEndDoc RetValue = 1", "OUT>>DrvDisablePDEV RetValue"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log.substr(0, 2000);
  }
}

TEST(UmProcess, EightSlotsAndNoMore) {
  um_CreateSections();
  for (int slot = 0; slot < UM_CS_SLOTS; ++slot) EXPECT_TRUE(um_IsSectionCreated(slot)) << slot;
  EXPECT_FALSE(um_IsSectionCreated(9));
  um_EnterCS(9);  // does nothing
  um_LeaveCS(9);
  um_EnterCS(UM_CS_DMA);
  // A critical section may be entered again by the thread that owns it, so this does not block.
  // Each entry needs its own leave.
  um_EnterCS(UM_CS_DMA);
  um_LeaveCS(UM_CS_DMA);
  um_LeaveCS(UM_CS_DMA);
}

TEST(UmProcess, UnloadingNeverGoesBelowZero) {
  EXPECT_EQ(um_DmaLoadCount(), 0);
  // Unloading with nothing loaded must leave the count at 0. At -2, two later loads would be
  // needed just to get back to zero.
  local_UnloadDmaLibrary();
  local_UnloadDmaLibrary();
  EXPECT_EQ(um_DmaLoadCount(), 0);
  // Without a driver module or directory the first load fails and counts nothing.
  EXPECT_FALSE(local_LoadDmaLibrary());
  EXPECT_EQ(um_DmaLoadCount(), 0);
}

TEST(UmProcess, VersionTestsAreCachedOnce) {
  TempSysroot root;
  um_ResetVersionTests();
  zk_version_set(VER_PLATFORM_WIN32_NT, 5, 1, 2600);
  // Both questions are asked while the version is 5.1, so both answers are cached before it
  // changes to 6.0.
  EXPECT_TRUE(um_IsWindowsXPOrLater());
  EXPECT_FALSE(um_IsWindowsVistaOrLater());
  zk_version_set(VER_PLATFORM_WIN32_NT, 6, 0, 6000);
  EXPECT_FALSE(um_IsWindowsVistaOrLater());  // computed once
  um_ResetVersionTests();
  EXPECT_TRUE(um_IsWindowsVistaOrLater());
  // The cached answers are process-wide, so they are dropped here to keep them from reaching later
  // tests.
  um_ResetVersionTests();
}

TEST(UmForms, MyGetForm) {
  TempSysroot root;
  HANDLE printer = nullptr;
  // Starts as a non-null dummy, so the null seen after the unknown form shows that the output was
  // really written.
  BYTE* form = reinterpret_cast<BYTE*>(1);
  EXPECT_EQ(MyGetForm(nullptr, u"A4", &form), 10);
  // The local server knows the built-in forms.
  ASSERT_TRUE(OpenPrinterW(nullptr, &printer, nullptr));
  EXPECT_EQ(MyGetForm(printer, u"No Such Form", &form), 2);
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(MyGetForm(printer, u"A4", &form), 1);
  ASSERT_NE(form, nullptr);
  const auto* info = reinterpret_cast<const FORM_INFO_1W*>(form);
  EXPECT_EQ(std::u16string(info->pName), u"A4");
  // Form sizes are in thousandths of a millimetre, so the 210 mm width of A4 reads 210000.
  EXPECT_EQ(info->Size.cx, 210000);
  GlobalFree(form);
  ClosePrinter(printer);
}

TEST(UmReset, CopyDevDataCarriesTwoFlagsOfAStartedDocument) {
  UmPdev oldPdev{}, newPdev{};
  oldPdev.pageFlag = 1;
  oldPdev.letterPaper = 1;
  EXPECT_EQ(PDL_CopyDEVDATA(&oldPdev, &newPdev), 1);
  // With no document started the call still returns 1 but copies nothing; only after the state
  // changes to UM_STATE_IN_DOC do the flags arrive.
  EXPECT_EQ(newPdev.pageFlag, 0u);
  oldPdev.state = UM_STATE_IN_DOC;
  EXPECT_EQ(PDL_CopyDEVDATA(&oldPdev, &newPdev), 1);
  EXPECT_EQ(newPdev.pageFlag, 1u);
  EXPECT_EQ(newPdev.letterPaper, 1u);
}

}  // namespace
