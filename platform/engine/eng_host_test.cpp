// The engine host driving the test rendering library (platform/engine/testlib)
// through a whole document, as loaded by its Windows name.
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/host.h"

#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The expected DrvEnablePDEV line in the first test spells this name out as a literal, so the two
// must change together.
const std::u16string kPrinter = u"Engine Test Printer";

// The extended devmode the rendering library requires: 220 + 5,184 bytes, the tail's size word 24.
std::vector<BYTE> extended_devmode(const char16_t* form, SHORT dpi = 600) {
  // The zero fill matters beyond the size of 220 + 5,184 = 5,404 bytes: it ends the form name and
  // supplies the upper bytes of the tail's size word.
  std::vector<BYTE> dm(5404, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmSize = 220;
  d->dmDriverExtra = 5184;
  d->dmPrintQuality = dpi;
  d->dmFields = DM_FORMNAME | DM_PRINTQUALITY;
  // Copies the characters without a terminator and without a length check, so a form name must
  // leave room for at least one zero in dmFormName.
  std::memcpy(d->dmFormName, form, std::char_traits<char16_t>::length(form) * 2);
  // The tail is the last 24 bytes, so it starts at 5404 - 24 = 5380. This sets the low byte of its
  // size word, which the library reports as tail=24.
  dm[5380] = 24;
  return dm;
}

// Gives each test a fresh system root, an installed printer and a loaded rendering library. The
// library logs the calls it receives as text, and the tests judge the host by that log, by the
// bytes the library says it wrote and by the spooler's copy of the job.
class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // TheDriverNameLoadsAsAModule maps this file and compares it with the same text, so a change
    // here must be made there too.
    ASSERT_TRUE(root_.write_file(u"C:\\model\\TEST.DDD", "not read by the test library"));
    ZkTestPrinter p;
    p.name = kPrinter;
    p.data_file = root_.host(u"C:\\model\\TEST.DDD");
    p.driver_library = u"zktestrender.dll";
    p.libraries = {"zktestrender"};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    // Nothing clears the log after this load, so DrvEnableDriver stays its first call; the exact
    // call list in the first test depends on that.
    ASSERT_TRUE(zk_eng_load_driver(u"zktestrender.dll", ZK_ENGINE_VERSION, &driver_, &error)) << error;
    keep_ = LoadLibraryW(u"zktestrender.dll");  // its log outlives the host's unload
    clear_ = reinterpret_cast<void (*)()>(GetProcAddress(driver_.module, "zk_test_render_clear"));
    log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(driver_.module, "zk_test_render_log"));
    written_ =
        reinterpret_cast<const char* (*)(std::size_t*)>(GetProcAddress(driver_.module, "zk_test_render_written"));
    // A missing export leaves its pointer null. Failing here names the cause, where a later call
    // through the pointer would crash.
    ASSERT_TRUE(clear_ && log_ && written_);
  }
  void TearDown() override {
    // The first test unloads the driver itself, hence the check. The second reference in keep_ is
    // dropped last, because the log functions live in that library. GoogleTest runs TearDown even
    // after a failed ASSERT in SetUp, so keep_ may still be null.
    if (driver_.module) zk_eng_unload_driver(&driver_);
    if (keep_) FreeLibrary(keep_);
  }

  // Copies the text, so a result already taken does not change when later calls add to the log or
  // clear_ runs.
  std::string log() const { return log_(); }
  // The call names of the log, in order.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    std::string all = log();
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find('\n', at);
      std::string line = all.substr(at, end - at);
      // Detail lines such as "  positions" and "  glyph" start with spaces and are dropped here. A
      // call logged without arguments has no space to find, and substr then keeps the whole line.
      if (line.rfind("Drv", 0) == 0) out.push_back(line.substr(0, line.find(' ')));
      at = end + 1;
    }
    return out;
  }
  // Returns the first matching line without its newline, or an empty string when there is none.
  // The added space keeps one call name from matching a longer one, but it also means that a call
  // logged without arguments is not found.
  std::string line_of(const std::string& call) const {
    std::string all = log();
    std::size_t at = all.find(call + " ");
    return at == std::string::npos ? std::string() : all.substr(at, all.find('\n', at) - at);
  }
  // A failed lookup marks the test as failed but lets it run on with whatever bytes were returned.
  std::vector<BYTE> job_bytes(DWORD id) const {
    std::vector<BYTE> bytes;
    EXPECT_TRUE(zk_spl_job_bytes(kPrinter, id, &bytes));
    return bytes;
  }

  // Members are destroyed in reverse order, so the system root, declared first, outlives the
  // others.
  TempSysroot root_;
  ZkEngDriver driver_;
  HMODULE keep_ = nullptr;
  // These three point into the rendering library and can be called only while keep_ or driver_
  // holds it loaded.
  void (*clear_)() = nullptr;
  const char* (*log_)() = nullptr;
  const char* (*written_)(std::size_t*) = nullptr;
  std::string written() const {
    std::size_t n = 0;
    // The length comes back separately so that zero bytes in the output do not cut the string
    // short when it is compared with the job.
    const char* p = written_(&n);
    return std::string(p, n);
  }
};
}  // namespace

TEST_F(EngineHost, DocumentCallsArriveInOrderWithWhatTheObjectsHold) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  EXPECT_EQ(dev->gdi.ulHorzRes, 4960u);  // A4 at 600 dpi
  // A4 is 210 x 297 mm: 210 / 25.4 x 600 = 4960.6 and 297 / 25.4 x 600 = 7015.7. Both are cut down
  // to whole pixels, not rounded.
  EXPECT_EQ(dev->so->sizlBitmap.cy, 7015);
  // Drawing calls hand the driver a surface, and dhpdev is how it gets from there to its own
  // device data, so the two handles must agree.
  EXPECT_EQ(dev->so->dhpdev, dev->pdev);
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Engine document", nullptr, &error)) << error;
  ASSERT_TRUE(zk_eng_start_page(dev.get()));

  // A rectangle filled with a solid colour inside a clip rectangle.
  auto rect = zk_eng_path();
  zk_eng_path_rect(rect.get(), {100, 100, 300, 200});
  auto clip = zk_eng_clip_rect(dev.get(), {50, 50, 250, 250});
  auto red = zk_eng_solid_brush(dev.get(), 0xFF0000);
  EXPECT_EQ(zk_eng_fill_path(dev.get(), rect.get(), clip.get(), red.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE), TRUE);

  // A Bezier curve stroked with a hatch brush, clipped by a triangle.
  auto curve = zk_eng_path();
  // Path points are fixed point with 16 units to the pixel, so x 100 is stored as 1600.
  PATHOBJ_bMoveTo(&curve->po, {ZK_LTOFX(100), ZK_LTOFX(400)});
  POINTFIX ctrl[3] = {{ZK_LTOFX(200), ZK_LTOFX(300)}, {ZK_LTOFX(300), ZK_LTOFX(500)}, {ZK_LTOFX(400), ZK_LTOFX(400)}};
  // Three points make one curve: two control points and the end. The start is the current point
  // set by the move.
  PATHOBJ_bPolyBezierTo(&curve->po, ctrl, 3);
  auto triangle = zk_eng_path();
  PATHOBJ_bMoveTo(&triangle->po, {ZK_LTOFX(100), ZK_LTOFX(300)});
  POINTFIX tri[2] = {{ZK_LTOFX(400), ZK_LTOFX(300)}, {ZK_LTOFX(250), ZK_LTOFX(500)}};
  PATHOBJ_bPolyLineTo(&triangle->po, tri, 2);
  // Closing sets a flag and adds no point, which is why the log shows Z after the third corner and
  // no line back to (100,300).
  PATHOBJ_bCloseFigure(&triangle->po);
  auto complex = zk_eng_clip_path(dev.get(), *triangle, false);
  // A triangle cannot be described by a single rectangle, so the clip has to be reported as
  // complex.
  EXPECT_EQ(complex->co.iDComplexity, DC_COMPLEX);
  auto hatch = zk_eng_hatch_brush(dev.get(), HS_CROSS, 0x0000FF, 0xFFFFFF);
  auto identity = zk_eng_xform(1, 0, 0, 1, 0, 0);
  // The braces zero the members not set below, among them the dash count and pointer; the log
  // shows this as styles=0.
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  la.elWidth.e = 4;
  la.eMiterLimit = 10;
  EXPECT_EQ(
      zk_eng_stroke_path(dev.get(), curve.get(), complex.get(), identity.get(), hatch.get(), nullptr, &la, 0x0D0D),
      TRUE);

  // Text in the box font: bitmaps and outlines come from the engine.
  auto font = zk_font_realize(zk_font_face_box(), 100, 0, {600, 600});
  auto str = zk_string_build(font.get(), u"ABA", {500, 1000}, false, 0);
  auto black = zk_eng_solid_brush(dev.get(), 0);
  EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                              nullptr, 0x0D0D));

  // A blit of a 4 x 4 palette bitmap through its colour table, and a copy of a 24-bit one.
  HBITMAP bits = EngCreateBitmap({4, 4}, 0, BMF_8BPP, 0, nullptr);
  SURFOBJ* src = EngLockSurface(bits);
  // Writes a checkerboard of the indexes 0 and 1, so both entries of the two-colour table below
  // are in use.
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 4; ++x) zk_surface_put_pixel(src, x, y, static_cast<ULONG>((x + y) % 2));
  ZkPalette two;
  two.mode = PAL_INDEXED;
  two.colors = {0x000000, 0x00FF00};
  auto table = zk_eng_xlate(dev.get(), two);
  POINTL at{0, 0};
  EXPECT_TRUE(zk_eng_bitblt(dev.get(), src, nullptr, nullptr, table.get(), {600, 600, 604, 604}, &at, nullptr, nullptr,
                            nullptr, 0xCCCC));
  HBITMAP colour = EngCreateBitmap({2, 2}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  // A default palette needs no conversion for this device, so the copy is expected to log
  // xlate=trivial, unlike the two-entry table of the blit.
  auto same = zk_eng_xlate(dev.get(), ZkPalette{});
  EXPECT_TRUE(zk_eng_copy_bits(dev.get(), EngLockSurface(colour), nullptr, same.get(), {700, 700, 702, 702}, {0, 0}));

  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  // The id must be read now: the next call takes ownership of the device context, and dev can no
  // longer be used after it.
  DWORD job = dev->job_id;
  zk_eng_delete_dc(std::move(dev));
  EngDeleteSurface(bits);
  EngDeleteSurface(colour);
  // Unloading inside the test puts DrvDisableDriver into the log. The log stays readable
  // afterwards because keep_ still holds the library.
  zk_eng_unload_driver(&driver_);

  // The whole list is compared, so an extra call fails as surely as a missing one. Creating the
  // context enables the PDEV twice but completes it once. The hatch brush is realized before the
  // stroke's own line is logged, while the solid brushes cause no DrvRealizeBrush.
  EXPECT_EQ(calls(), (std::vector<std::string>{"DrvEnableDriver", "DrvEnablePDEV", "DrvEnablePDEV", "DrvCompletePDEV",
                                               "DrvEnableSurface", "DrvStartDoc", "DrvStartPage", "DrvFillPath",
                                               "DrvRealizeBrush", "DrvStrokePath", "DrvTextOut", "DrvBitBlt",
                                               "DrvCopyBits", "DrvSendPage", "DrvEndDoc", "DrvDisableSurface",
                                               "DrvDisablePDEV", "DrvDisableDriver"}));
  EXPECT_NE(line_of("DrvEnablePDEV").find("devmode=5404 tail=24 device=Engine Test Printer driver=C:\\Windows"),
            std::string::npos);
  // Path and clip travel separately: the path still reaches x = 300 although the clip ends at 250,
  // so cutting is left to the driver.
  EXPECT_EQ(line_of("DrvFillPath"),
            "DrvFillPath path=[ M(100,100) L(300,100) L(300,200) L(100,200) Z ] clip=rect(50,50,250,250) "
            "brush=solid(0xFF0000) mix=0xD0D fill=1");
  std::string stroke = line_of("DrvStrokePath");
  EXPECT_NE(stroke.find("path=[ M(100,400) C(200,300)(300,500)(400,400) ]"), std::string::npos) << stroke;
  // The pattern stops before the bottom edge, so that value is not checked. In row 499 the
  // triangle's tip spans x 249.625 to 250.375 and covers no pixel centre.
  EXPECT_NE(stroke.find("clip=complex(100,300,400,"), std::string::npos) << stroke;
  EXPECT_NE(stroke.find("path=[ M(100,300) L(400,300) L(250,500) Z ]"), std::string::npos) << stroke;
  EXPECT_NE(stroke.find("brush=hatch4(8x8 bmf1 bits="), std::string::npos) << stroke;
  EXPECT_NE(stroke.find(" 0xFF 0xFFFFFF)"), std::string::npos) << stroke;  // hatch colour first, background second
  EXPECT_NE(stroke.find("line=(fl=0x1 join=0 cap=0 width=4 miter=10 styles=0) xform=0"), std::string::npos) << stroke;
  EXPECT_EQ(line_of("DrvRealizeBrush"), "DrvRealizeBrush hatch=4 pattern=bmf1 8x8 xlate=table2(0xFF>0x0 0xFF0000>0x0)");
  // Text is checked against the whole log, because glyph and position details follow DrvTextOut on
  // lines of their own, which line_of would leave out.
  std::string all = log();
  // The size follows from the 100-pixel em at 600 dpi: 100 / 600 x 72 = 12 points.
  EXPECT_NE(all.find("DrvTextOut \"ABA\" glyphs=3 accel=0x3 inc=60 font='ZK Box' em=1000 type=0x4 size=12pt"),
            std::string::npos);
  // With an advance of 60 pixels the three origins are 500, 560 and 620. The numbers 65 and 66 are
  // the codes of A and B.
  EXPECT_NE(all.find("  positions 65@(500,1000) 66@(560,1000) 65@(620,1000) batches=1"), std::string::npos);
  // Each glyph once: 40 x 70 pixels, 10 right of the origin, 70 above the baseline; one closed box outline.
  EXPECT_NE(all.find("  glyph 65 advance=60 bits=40x70@(10,-70) "), std::string::npos);
  // The pattern runs across a newline, so it also proves that the line of glyph 66 comes directly
  // after a box outline.
  EXPECT_NE(all.find("outline=1/0/5\n  glyph 66 "), std::string::npos);
  std::string blit = line_of("DrvBitBlt");
  EXPECT_NE(blit.find("rop=0xCCCC dest=(600,600,604,604) clip=none src=bmf3 4x4 bottom-up pixels="), std::string::npos);
  EXPECT_NE(blit.find("at(0,0) xlate=table2("), std::string::npos) << blit;
  EXPECT_NE(line_of("DrvCopyBits").find("src=bmf5 2x2 top-down pixels=0x"), std::string::npos);
  EXPECT_NE(line_of("DrvCopyBits").find("xlate=trivial"), std::string::npos);

  // What the library gave EngWritePrinter is the job, whole.
  std::vector<BYTE> bytes = job_bytes(job);
  // Compares what the library handed over with what the spooler kept, so lost, repeated or
  // reordered bytes would show.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), written());
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("DrvStartDoc doc=Engine document job="), std::string::npos);
}

TEST_F(EngineHost, BadEngineVersionAndDevmodesAreRefused) {
  ZkEngDriver old;
  std::string error;
  // Plants a value that the load is not expected to produce, so the 119 in the message cannot be
  // left over from an earlier call.
  SetLastError(0xdeadbeef);
  // 0x1FFFF is 131071 in decimal, the form in which the message reports it.
  EXPECT_FALSE(zk_eng_load_driver(u"zktestrender.dll", 0x1FFFF, &old, &error));
  EXPECT_NE(error.find("refused engine version 131071 (last error 119)"), std::string::npos) << error;
  // A refused load must leave no module behind, since this test does not unload old.
  EXPECT_EQ(old.module, nullptr);

  std::vector<BYTE> app(1556, 0);
  reinterpret_cast<DEVMODEW*>(app.data())->dmSize = 220;
  // 220 + 1,336 = 1,556 matches the buffer, so the sizes are consistent and the refusal has to
  // come from the driver, as the message confirms.
  reinterpret_cast<DEVMODEW*>(app.data())->dmDriverExtra = 1336;
  EXPECT_EQ(zk_eng_create_dc(&driver_, kPrinter, app, &error), nullptr);
  EXPECT_NE(error.find("DrvEnablePDEV refused the device"), std::string::npos) << error;
  std::vector<BYTE> wrong_tail = extended_devmode(u"A4");
  wrong_tail[5380] = 23;
  EXPECT_EQ(zk_eng_create_dc(&driver_, kPrinter, wrong_tail, &error), nullptr);
  std::vector<BYTE> cut = extended_devmode(u"A4");
  // The header still claims 220 + 5,184 = 5,404 bytes while 5,000 remain. The exact message shows
  // that this case is caught by the size check and not by DrvEnablePDEV.
  cut.resize(5000);
  EXPECT_EQ(zk_eng_create_dc(&driver_, kPrinter, cut, &error), nullptr);
  EXPECT_EQ(error, "the devmode's sizes run past its bytes");
  EXPECT_EQ(zk_eng_create_dc(&driver_, u"No Such Printer", extended_devmode(u"A4"), &error), nullptr);
  EXPECT_NE(error.find("cannot open printer"), std::string::npos);
}

TEST_F(EngineHost, ResetDcEnablesTheNewPdevBeforeDisablingTheOld) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Two papers", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  // Drops the calls of the first page, so the list compared below holds those of the reset alone.
  clear_();
  ASSERT_TRUE(zk_eng_reset_dc(dev.get(), extended_devmode(u"Letter"), &error)) << error;
  // DrvResetPDEV has to run while both PDEVs exist, because it is where a driver carries state
  // from the old one to the new. The old surface and PDEV go next, and the new surface is enabled
  // last.
  EXPECT_EQ(calls(), (std::vector<std::string>{"DrvEnablePDEV", "DrvEnablePDEV", "DrvCompletePDEV", "DrvResetPDEV",
                                               "DrvDisableSurface", "DrvDisablePDEV", "DrvEnableSurface"}));
  // Letter is 8.5 x 11 inches, which at 600 dpi gives 5100 x 6600.
  EXPECT_EQ(line_of("DrvResetPDEV"), "DrvResetPDEV page=5100x6600");
  EXPECT_EQ(dev->so->sizlBitmap.cx, 5100);
  // After the reset the surface must refer to the new PDEV; the old handle has been disabled by
  // now.
  EXPECT_EQ(dev->so->dhpdev, dev->pdev);
  // No second start of the document is needed: the reset keeps the open job, and the next page
  // goes into it.
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  DWORD job = dev->job_id;
  zk_eng_delete_dc(std::move(dev));
  // One job holds both papers' pages.
  std::vector<BYTE> bytes = job_bytes(job);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("DrvEnableSurface 5100x6600"), std::string::npos);
  int pages = 0;
  // Searching on from at + 1 steps past the match just counted; starting at the same position
  // would find it again without end.
  for (std::size_t at = text.find("DrvSendPage"); at != std::string::npos; at = text.find("DrvSendPage", at + 1))
    ++pages;
  EXPECT_EQ(pages, 2);
}

TEST_F(EngineHost, ShortWritesLandWholeAndAFailedWriteFailsTheCall) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  zk_fault_set("WritePrinter:short", 0, 6);  // the first six writes take half
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Halves", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  // Must come before the second document, which sets a fault of its own and needs its first writes
  // to succeed.
  zk_fault_clear();
  std::vector<BYTE> bytes = job_bytes(dev->job_id);
  // Equality shows that the remainder of a halved write was sent again: dropping it would leave
  // the job shorter than what the library handed over.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), written());
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("DrvEndDoc\n"), std::string::npos);

  // The next document: its fourth write fails; the drawing call that made it fails, and so does every later one.
  clear_();
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Broken", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  // Set after the page has started, so starting the document and page succeeds and the fill is the
  // first call to meet the fault.
  zk_fault_set("WritePrinter", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  auto rect = zk_eng_path();
  zk_eng_path_rect(rect.get(), {0, 0, 10, 10});
  auto brush = zk_eng_solid_brush(dev.get(), 0);
  // DDI_ERROR is not zero, so a plain truth test would take this failure for success; the value
  // has to be compared.
  EXPECT_EQ(zk_eng_fill_path(dev.get(), rect.get(), nullptr, brush.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE),
            DDI_ERROR);
  // The failure stays with the document: sending the page and ending the document both report it.
  EXPECT_FALSE(zk_eng_send_page(dev.get()));
  EXPECT_FALSE(zk_eng_end_doc(dev.get(), false));
  std::vector<ZkSplJob> jobs = zk_spl_jobs(kPrinter);
  // The list holds the finished document first and the broken one second, so index 1 is the job
  // that failed.
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].state, ZkJobState::aborted);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(EngineHost, AbortEraseAndThePuntedBlit) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"Letter", 300), &error);
  ASSERT_NE(dev, nullptr) << error;
  dev->text_batch = 2;
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Aborted", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  RECTL r{10, 10, 20, 20};
  // Erasing a device surface reaches the driver as an ordinary blit: a pattern copy (0xF0F0) with
  // a solid brush in the erase colour.
  EXPECT_TRUE(EngEraseSurface(dev->so, &r, 0xFFFFFF));
  EXPECT_NE(line_of("DrvBitBlt").find("rop=0xF0F0 dest=(10,10,20,20) clip=none brush=solid(0xFFFFFF)"),
            std::string::npos);
  // A mask operation on the device: the engine computes it over white and hands the driver an image.
  HBITMAP mask = EngCreateBitmap({2, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  zk_surface_put_pixel(EngLockSurface(mask), 0, 0, 1);
  auto red = zk_eng_solid_brush(dev.get(), 0xFF0000);
  POINTL m{0, 0};
  RECTL d{30, 30, 32, 32};
  // In 0xAAF0 the low byte applies where the mask is 1 and paints the brush; the high byte applies
  // where it is 0 and keeps the destination. The set bit at (0,0) therefore takes red. The driver
  // sees a finished 24-bit picture in DrvCopyBits and no mask.
  EXPECT_TRUE(
      EngBitBlt(dev->so, nullptr, EngLockSurface(mask), nullptr, nullptr, &d, nullptr, &m, &red->bo, nullptr, 0xAAF0));
  EXPECT_NE(line_of("DrvCopyBits").find("dest=(30,30,32,32) clip=none src=bmf5 2x2 top-down"), std::string::npos);
  EngDeleteSurface(mask);

  auto font = zk_font_realize(zk_font_face_box(), 50, 0, {300, 300});
  auto str = zk_string_build(font.get(), u"abc", {100, 100}, false, dev->text_batch);
  auto black = zk_eng_solid_brush(dev.get(), 0);
  EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                              nullptr, 0x0D0D));
  // Three glyphs at two to a batch make 2 + 1, hence two batches. The first test passed 0 and got
  // one batch.
  EXPECT_NE(log().find(" batches=2"), std::string::npos);
  // Ending with abort is itself a success. The job stays listed afterwards, in the aborted state.
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), true));
  EXPECT_NE(log().find("DrvEndDoc abort"), std::string::npos);
  std::vector<ZkSplJob> jobs = zk_spl_jobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, ZkJobState::aborted);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(EngineHost, RealFontGlyphsReachTheDriverAsBitmapsAndOutlines) {
  const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string error;
  auto face = zk_font_face_load(kDejaVu, &error);
  // Without the font the test is skipped, not failed; TearDown still runs and unloads the driver.
  if (!face) GTEST_SKIP() << error << " (scripts/setup installs fonts-dejavu-core)";
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Real font", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  auto font = zk_font_realize(face, 100, 0, {600, 600});
  auto str = zk_string_build(font.get(), u"oH", {300, 300}, false, 0);
  auto black = zk_eng_solid_brush(dev.get(), 0);
  ASSERT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                              nullptr, 0x0D0D));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
  std::string all = log();
  EXPECT_NE(all.find("font='DejaVu Sans' em=2048 type=0x4 size=12pt"), std::string::npos) << all;
  // "o": two closed rings of curves; "H": one outline of straight lines only.
  std::string o = "  glyph " + std::to_string(zk_font_face_glyph(*face, U'o')) + " ";
  // The spaces around the number in the search text keep a glyph index from matching a longer one
  // that begins with the same digits.
  std::size_t at = all.find(o);
  ASSERT_NE(at, std::string::npos) << all;
  std::string line = all.substr(at, all.find('\n', at) - at);
  EXPECT_NE(line.find(" outline=2/"), std::string::npos) << line;
  // The middle number counts curves, so finding 2/0 would mean that the two rings had arrived as
  // straight lines.
  EXPECT_EQ(line.find(" outline=2/0/"), std::string::npos) << line;
  std::string h = "  glyph " + std::to_string(zk_font_face_glyph(*face, U'H')) + " ";
  at = all.find(h);
  ASSERT_NE(at, std::string::npos);
  line = all.substr(at, all.find('\n', at) - at);
  EXPECT_NE(line.find(" outline=1/0/"), std::string::npos) << line;
  EXPECT_NE(line.find(" bits="), std::string::npos);
}

TEST_F(EngineHost, TheDriverNameLoadsAsAModule) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  LPWSTR name = EngGetDriverName(reinterpret_cast<HDEV>(dev.get()));
  ASSERT_NE(name, nullptr);
  // The library was loaded by its bare name, yet the driver is told the full Windows path, which
  // EngLoadModule then accepts.
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\zktestrender.dll");
  HANDLE module = EngLoadModule(name);
  ASSERT_NE(module, nullptr);
  ULONG size = 0;
  EXPECT_EQ(EngMapModule(module, &size), nullptr);  // a library is not mapped as data
  EngFreeModule(module);
  LPWSTR data = EngGetPrinterDataFileName(reinterpret_cast<HDEV>(dev.get()));
  ASSERT_NE(data, nullptr);
  HANDLE ddd = EngLoadModule(data);
  ASSERT_NE(ddd, nullptr);
  auto* bytes = static_cast<const char*>(EngMapModule(ddd, &size));
  ASSERT_NE(bytes, nullptr);
  // The mapped bytes carry no terminator, so the size has to be used. The copy is made before
  // EngFreeModule, which ends the mapping.
  EXPECT_EQ(std::string(bytes, size), "not read by the test library");
  EngFreeModule(ddd);
  // A null device handle gives a null name and no crash.
  EXPECT_EQ(EngGetDriverName(nullptr), nullptr);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(EngineHost, DeviceFontsAreDescribedByTheDriver) {
  std::string error;
  auto dev = zk_eng_create_dc(&driver_, kPrinter, extended_devmode(u"A4"), &error);
  ASSERT_NE(dev, nullptr) << error;
  ASSERT_EQ(dev->devinfo.cFonts, 1u);
  // Device fonts are numbered from 1, so with one font the index 2 is already out of range and
  // yields null.
  EXPECT_EQ(zk_font_device(dev.get(), 2, 100, 0), nullptr);
  auto font = zk_font_device(dev.get(), 1, 100, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->fo.iFace, 1u);
  EXPECT_EQ(font->fo.flFontType, FO_TYPE_DEVICE);
  EXPECT_EQ(FONTOBJ_pifi(&font->fo)->fwdUnitsPerEm, 1000);
  HGLYPH hg = 'A';
  PVOID pv = nullptr;
  EXPECT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &hg, &pv), 0u);  // the printer has the glyphs
  auto str = zk_string_build_device(dev.get(), font.get(), u"AB", {100, 100}, 0);
  ASSERT_NE(str, nullptr);
  // For this device font the glyph handle is the character code itself, as the request for 'A'
  // above also assumes.
  EXPECT_EQ(str->so.pgp[0].hg, static_cast<HGLYPH>('A'));
  // The first glyph sits at x = 100 and advances 600 / 1000 x 100 = 60 pixels, which puts the
  // second at 160.
  EXPECT_EQ(str->so.pgp[1].ptl.x, 160);  // 600 units of a 100-pixel em
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Device font", nullptr, &error));
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  auto black = zk_eng_solid_brush(dev.get(), 0);
  EXPECT_TRUE(zk_eng_text_out(dev.get(), str.get(), font.get(), nullptr, nullptr, nullptr, black.get(), nullptr,
                              nullptr, 0x0D0D));
  EXPECT_NE(log().find("font='Test Device Mono' em=1000 type=0x2"), std::string::npos);
  // The driver gets the same answer as the direct FONTOBJ_cGetGlyphs call above: no bitmap, since
  // the glyph is in the printer.
  EXPECT_NE(log().find("  glyph 65 refused"), std::string::npos);
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
}
