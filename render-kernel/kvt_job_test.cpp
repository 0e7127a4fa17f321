// The deliverable driven by the engine host on a printer of the sample model:
// the record stream of whole jobs as kvt-dump lists it, the entry table, the
// devmode it accepts and the device capabilities it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/byteorder.h"
#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/engine/host.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

class KvtJob : public KvtHostTest {};

std::string Brief(const KvtDumpResult& r) { return kvtDump_listing(r, true); }

// The record of a given code, its fields as the listing gives them.
std::string FieldsOf(const KvtDumpResult& r, const std::string& code, int nth = 0) {
  for (const KvtDumpRecord& rec : r.records) {
    // `nth` counts down only on records whose code matches, because the comparison comes first in
    // the condition. With `nth` = 1 the first match is passed over and the second returned.
    if (rec.codeText == code && nth-- == 0) return rec.fields;
  }
  // A missing record must differ from a record without fields, which gives an empty string.
  return "<none>";
}

// The canonical sequence of a fixed-colour simplex job, one page with one
// rectangle; "FF" and "AI" come with PDL version 0x1010701 and later.
std::string CanonicalJob(bool drawModes) {
  // The text is compared whole, so each repetition counts: the job information, devmode and
  // document name come twice, and the seven timeouts are the ones whose kinds the next test reads
  // by index. Only the two draw mode lines depend on the version.
  return std::string(
             "FF F6 enable\n"
             "FF F4 open\n"
             "FF FC devmode\n"
             "FF FB docname\n"
             // the first drawing call opens the job
             "FF D6 jobinfo\n"
             "FF DC startjobinfo\n"
             "FF DB printerdata\n"
             "FF D6 jobinfo\n"
             "FF D5 layoutinfo\n"
             "FF D4 pagectrl\n"
             "FF FC devmode\n"
             "FF FB docname\n"
             "EA startjob\n"
             "EP timeout\n"
             "EP timeout\n"
             "EP timeout\n"
             "FA patternres\n"
             "FF E7 colormode\n"
             "FF D5 layoutinfo\n"
             "FF D4 pagectrl\n"
             "FF ED startpage\n"
             "EP timeout\n"
             "FF EC setcoordinate\n") +
         (drawModes ? "FF curdrawmode\nAI stroke\n" : "") +
         // the drawing records
         "AR initclip\n"
         "AL ropmode\n"
         "AM solidcolor\n"
         "AJ fillmode\n"
         "AK drawmode\n"
         "CG box\n"
         // DrvSendPage
         "EP timeout\n"
         "FF EB showpage\n"
         "FF EA endpage\n"
         "EP timeout\n"
         // DrvEndDoc
         "FF D4 pagectrl\n"
         "EP timeout\n"
         "EB endjob\n"
         "FF F3 close\n"
         "FF F5 disable\n";
}

TEST_F(KvtJob, OnePageWithOneRectangleIsTheCanonicalRecordSequence) {
  // One version lies below the limit at which the two draw mode records appear, the other exactly
  // on it.
  for (DWORD version : {0x1010501u, 0x1010701u}) {
    std::vector<BYTE> pd;
    kvtTest_ExtendedDevmode(handle_, &pd);
    ASSERT_TRUE(kvtTest_SetPrinterSetting(&pd, 0x200D, version));
    // The version goes into the stored data of the printer before `StartedPage` creates a device,
    // so that the job made in this pass is built with it.
    ASSERT_TRUE(kvtTest_StorePrinterData(printer_.name, pd));
    auto dev = StartedPage(u"Report");
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(FillRect(dev.get(), {100, 200, 300, 400}, 0x112233), TRUE);
    Finish(std::move(dev));

    KvtDumpResult job = LastJob();
    ASSERT_TRUE(job.ok) << job.error << " at " << job.errorOffset;
    EXPECT_EQ(Brief(job), CanonicalJob(version >= 0x1010701)) << std::hex << version;
    // `rfind` with position 0 is a prefix test: it accepts a match at the start only, so the
    // fields after the version are left open. The first of the two job information records is the
    // one read.
    EXPECT_EQ(FieldsOf(job, "FF D6")
                  .rfind("pdlVersion=" + std::string(version == 0x1010501 ? "0x01010501" : "0x01010701"), 0),
              0u);
  }
}

TEST_F(KvtJob, CanonicalJobCarriesItsValues) {
  auto dev = StartedPage(u"Report");
  ASSERT_NE(dev, nullptr);
  ASSERT_EQ(FillRect(dev.get(), {100, 200, 300, 400}, 0x112233), TRUE);
  Finish(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  EXPECT_EQ(FieldsOf(job, "FF F4"), "");
  EXPECT_EQ(FieldsOf(job, "FF FB"), "name=\"Report\"");
  EXPECT_EQ(FieldsOf(job, "EA"), "value=0x91");  // bit 0: the model has a character memory
  // The index follows the order in the stream, not the kind. Kinds 1, 6 and 7 stand in the header,
  // 2 after the start of the page, 4 before the page is shown, 3 after its end and 5 before the
  // end of the job.
  EXPECT_EQ(FieldsOf(job, "EP", 0), "kind=1 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 1), "kind=6 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 2), "kind=7 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 3), "kind=2 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 4), "kind=4 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 5), "kind=3 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "EP", 6), "kind=5 reserved=0 value=0");
  EXPECT_EQ(FieldsOf(job, "FF E7"), "mode=2 value=0");
  // Tray 1's argument, the A4 paper's argument (a fixed size is not repeated), portrait.
  EXPECT_EQ(FieldsOf(job, "FF ED"), "color=2 bin=1 paper=1 width=0 length=0 direction=1");
  EXPECT_EQ(FieldsOf(job, "AL"), "kind=1 code=13");
  EXPECT_EQ(FieldsOf(job, "AM"), "kind=1 object=2 color=0x112233");
  // The rectangle drawn by `FillRect` carries fill mode 2, while the boxes that a bit-block call
  // makes carry mode 1.
  EXPECT_EQ(FieldsOf(job, "AJ"), "mode=2");
  EXPECT_EQ(FieldsOf(job, "AK"), "mode=2");
  EXPECT_EQ(FieldsOf(job, "CG"), "left=100 top=200 right=300 bottom=400");
  // The page matrix: device dots to 1/72 inch, y up.
  const std::string m = FieldsOf(job, "FF EC");
  // At 600 dots per inch one dot is 72 / 600 = 0.12 units, and the negative m22 turns the y axis
  // upwards. Only the start of the text is compared, so the offsets are not fixed here.
  EXPECT_EQ(m.rfind("m11=0.12 m12=0 m21=0 m22=-0.12 ", 0), 0u) << m;
}

TEST_F(KvtJob, ShortWriteBreaksTheOutputAndEveryLaterDrawingCallFails) {
  auto dev = StartedPage(u"Report");
  ASSERT_NE(dev, nullptr);
  // This call has to succeed before the fault is set, so that the job is already open when the
  // output breaks.
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  // The job's records fill more than one buffer; the next flush is cut short.
  zk_fault_set("WritePrinter:short", 0);
  BOOL first = TRUE;
  // Records are buffered, so the call that meets the fault is not known in advance. The loop draws
  // until a call returns something other than TRUE; if none of the 200 does, the check after it
  // fails because `first` is still TRUE.
  for (int i = 0; i < 200 && first == TRUE; ++i) first = FillRect(dev.get(), {10, 10, 20 + i, 20}, 0);
  EXPECT_EQ(first, DDI_ERROR);
  // The failure has to stick: later calls report DDI_ERROR as well, through the fill path and the
  // stroke path alike.
  EXPECT_EQ(FillRect(dev.get(), {1, 1, 2, 2}, 0), DDI_ERROR);
  auto path = zk_eng_path();
  zk_eng_path_rect(path.get(), {1, 1, 5, 5});
  auto brush = zk_eng_solid_brush(dev.get(), 0);
  LINEATTRS line{};
  // 0x0D0D is R2_COPYPEN for both foreground and background, an ordinary stroke that has no other
  // reason to fail.
  EXPECT_EQ(zk_eng_stroke_path(dev.get(), path.get(), nullptr, nullptr, brush.get(), nullptr, &line, 0x0D0D),
            DDI_ERROR);
  EXPECT_FALSE(zk_eng_start_page(dev.get()));
  // The results of the closing calls are not checked; they only wind the document down so that the
  // device can be deleted.
  zk_eng_send_page(dev.get());
  zk_eng_end_doc(dev.get(), false);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(KvtJob, DocumentWithoutDrawingSendsNoHeaderAndNoPage) {
  auto dev = StartedPage(u"Empty");
  ASSERT_NE(dev, nullptr);
  // A second start without a send writes nothing more.
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  // The document ends without the page ever being sent. That is the difference from the blank page
  // test, where the page is sent and therefore comes out.
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  // Between the document name and the close only one page control record appears: no start of job,
  // no timeout and no page.
  EXPECT_EQ(Brief(job),
            "FF F6 enable\nFF F4 open\nFF FC devmode\nFF FB docname\nFF D4 pagectrl\nFF F3 close\n"
            "FF F5 disable\n");
}

TEST_F(KvtJob, BlankPageIsOutputUnlessBlankPagesAreSkipped) {
  for (DWORD skip : {0u, 1u}) {
    // `devmode_` belongs to the fixture and is changed in place; both passes write the setting, so
    // the second does not depend on the first.
    ASSERT_TRUE(kvtTest_SetSetting(&devmode_, 0x0536, skip));
    auto dev = StartedPage(u"Blank");
    ASSERT_NE(dev, nullptr);
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    ASSERT_TRUE(job.ok) << job.error;
    std::vector<std::string> codes = kvtDump_codes(job);
    // The start page record stands for the page as a whole.
    bool hasPage = std::find(codes.begin(), codes.end(), "FF ED") != codes.end();
    EXPECT_EQ(hasPage, skip == 0) << Brief(job);
  }
}

TEST_F(KvtJob, AbortSendsTheCloseRecordAndNoDisableRecord) {
  auto dev = StartedPage(u"Aborted");
  ASSERT_NE(dev, nullptr);
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  // Keep the spooler job, so that its bytes can be read: end the document
  // with the abort flag through the driver's own entry point.
  ASSERT_TRUE(driver_.table.EndDoc(dev->so, ED_ABORTDOC));
  ASSERT_TRUE(EndDocPrinter(dev->printer));
  dev->in_doc = false;
  zk_eng_delete_dc(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  std::vector<std::string> codes = kvtDump_codes(job);
  ASSERT_FALSE(codes.empty());
  // In an ordinary job the disable record follows the close, so the close being last and the
  // disable count being zero are checked separately.
  EXPECT_EQ(codes.back(), "FF F3");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF F5"), 0);
}

TEST_F(KvtJob, EnableDriverChecksTheEngineAndFillsTwentyFourEntries) {
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(driver_.module, "DrvEnableDriver"));
  ASSERT_NE(enable, nullptr);
  DRVENABLEDATA data{};
  // The last error is cleared before each refused call, so that 119 (ERROR_BAD_DRIVER_LEVEL)
  // cannot be left over from an earlier one.
  SetLastError(0);
  // Both refusals are one short of the accepted value: version 0x1FFFF against 0x20000, and a size
  // of 11 bytes against 12.
  EXPECT_FALSE(enable(0x1FFFF, sizeof data, &data));
  EXPECT_EQ(GetLastError(), 119u);
  SetLastError(0);
  EXPECT_FALSE(enable(0x20000, 11, &data));
  EXPECT_EQ(GetLastError(), 119u);
  ASSERT_TRUE(enable(0x20000, 12, &data));
  EXPECT_EQ(data.iDriverVersion, 0x20000u);
  ASSERT_EQ(data.c, 24u);
  // The function indexes are expected in this order, which is not ascending, so a new or moved
  // entry in the driver's table has to be matched here.
  const ULONG order[24] = {0, 7, 1, 2, 3, 4, 18, 20, 19, 23, 26, 27, 28, 53, 32, 14, 15, 16, 12, 33, 35, 24, 34, 37};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(data.pdrvfn[i].iFunc, order[i]) << i;
}

TEST_F(KvtJob, EnablePDEVAcceptsOnlyTheExtendedDevmode) {
  struct Case {
    const char* what;
    WORD driverExtra;
    WORD tailWord;
    bool accepted;
  };
  const Case cases[] = {
      {"the extended form", 5184, 24, true},
      {"a tail size word of 23", 5184, 23, false},
      {"dmDriverExtra 5,180", 5180, 24, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the good devmode and alters only these two words, so a
    // refusal can be traced to one of them.
    std::vector<BYTE> dm = devmode_;
    // Offset 70 is `dmDriverExtra` in a DEVMODEW: the 64 bytes of the device name and three 16-bit
    // fields come before it.
    le_put16(dm.data() + 70, c.driverExtra);
    le_put16(dm.data() + KVTDM_TAIL_OFFSET, c.tailWord);
    std::string error;
    auto dev = zk_eng_create_dc(&driver_, printer_.name, dm, &error);
    EXPECT_EQ(dev != nullptr, c.accepted) << c.what << ": " << error;
    zk_eng_delete_dc(std::move(dev));
  }
}

TEST_F(KvtJob, DeviceCapabilitiesFollowResolutionAndColour) {
  struct Case {
    SHORT quality;
    SHORT color;
    DWORD colorMode;
    ULONG bits;
    ULONG colors;
    ULONG htFormat;
    ULONG htPattern;
  };
  // The halftone pattern number rises with the resolution: 3 at 150, 7 at 600, 11 at 1200, 15 at
  // 2400. The last two cases part the two colour switches: `dmColor` 1 reduces the device to one
  // bit and two colours, while the driver's own colour mode 1 keeps 24 bits and changes only the
  // halftone format.
  const Case cases[] = {
      {600, 2, 2, 24, 16, 2, 7}, {1200, 2, 2, 24, 16, 2, 11}, {2400, 2, 2, 24, 16, 2, 15},
      {150, 2, 2, 24, 16, 2, 3}, {600, 1, 2, 1, 2, 0, 7},     {600, 2, 1, 24, 16, 0, 7},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = devmode_;
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    pub->dmPrintQuality = c.quality;
    pub->dmYResolution = c.quality;
    pub->dmColor = c.color;
    ASSERT_TRUE(kvtTest_SetSetting(&dm, 0x010E, c.colorMode));
    std::string error;
    auto dev = zk_eng_create_dc(&driver_, printer_.name, dm, &error);
    ASSERT_NE(dev, nullptr) << error;
    const GDIINFO& g = dev->gdi;
    EXPECT_EQ(g.ulVersion, 0x400u);
    EXPECT_EQ(g.cBitsPixel, c.bits) << c.quality;
    EXPECT_EQ(g.ulNumColors, c.colors);
    EXPECT_EQ(g.ulHTOutputFormat, c.htFormat);
    EXPECT_EQ(g.ulHTPatternSize, c.htPattern) << c.quality;
    // The multiplication comes before the integer division: 600 gives 848 and 150 gives 212, both
    // rounded down.
    EXPECT_EQ(g.ulAspectXY, static_cast<ULONG>(c.quality) * 1414 / 1000);
    // The style step scales with the resolution as well: 24 at 600 and 6 at 150.
    EXPECT_EQ(g.denStyleStep, c.quality / 25);
    EXPECT_EQ(g.ulLogPixelsX, static_cast<ULONG>(c.quality));
    EXPECT_EQ(g.flTextCaps, 0x19F7u);
    EXPECT_EQ(dev->devinfo.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_NE(dev->devinfo.hpalDefault, 0u);
    zk_eng_delete_dc(std::move(dev));
  }
}

TEST_F(KvtJob, WholePaperPutsThePrintableAreaOnThePaper) {
  ASSERT_TRUE(kvtTest_SetSetting(&devmode_, 0x017F, 1));
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(dev->gdi.ptlPhysOffset.x, 0);
  EXPECT_EQ(dev->gdi.ptlPhysOffset.y, 0);
  // With the whole paper printable the offset is zero and the resolution in dots equals the
  // physical size, so both pairs have to agree exactly.
  EXPECT_EQ(static_cast<LONG>(dev->gdi.ulHorzRes), dev->gdi.szlPhysSize.cx);
  EXPECT_EQ(static_cast<LONG>(dev->gdi.ulVertRes), dev->gdi.szlPhysSize.cy);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(KvtJob, AJobWhoseInformationCannotBeFilledDoesNotStart) {
  ASSERT_TRUE(kvtTest_SetSetting(&devmode_, 0x0010, 0));  // no duplex setting the job knows
  // The device can still be created with this setting; the refusal comes only when the document
  // starts and the job information is filled in.
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::string error;
  EXPECT_FALSE(zk_eng_start_doc(dev.get(), u"Report", nullptr, &error));
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(KvtJob, AnEndOfDocumentWhoseBytesCannotBeWrittenFails) {
  auto dev = StartedPage(u"Report");
  ASSERT_NE(dev, nullptr);
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  // The page is sent with success before the fault is set, so the failure below can come only from
  // the end of the document.
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT, -1);
  // Flag 0 asks for a normal end, not an abort, so the lost bytes have to show up in the return
  // value.
  EXPECT_FALSE(driver_.table.EndDoc(dev->so, 0));
  // The fault is lifted before the cleanup, which ends the document again, this time as aborted.
  zk_fault_clear();
  zk_eng_end_doc(dev.get(), true);
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(KvtJob, AResetBetweenPagesKeepsTheJobAndTakesTheNewOrientation) {
  auto dev = StartedPage(u"Reset");
  ASSERT_NE(dev, nullptr);
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  // In the middle of a page the reset is refused.
  std::string error;
  std::vector<BYTE> landscape = devmode_;
  // The new devmode changes two things at once, the orientation and the colour mode, so that the
  // test can tell what a reset takes over from what the job holds on to.
  reinterpret_cast<DEVMODEW*>(landscape.data())->dmOrientation = 2;
  ASSERT_TRUE(kvtTest_SetSetting(&landscape, 0x010E, 1));  // greyscale: a setting the job keeps
  EXPECT_FALSE(zk_eng_reset_dc(dev.get(), landscape, &error));
  // Sending the page is what makes the reset allowed: the same call with the same devmode was
  // refused just before.
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_reset_dc(dev.get(), landscape, &error)) << error;
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  ASSERT_EQ(FillRect(dev.get(), {10, 10, 20, 20}, 0), TRUE);
  Finish(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  std::vector<std::string> codes = kvtDump_codes(job);
  // One job: one header, two pages, one close and one disable.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "EA"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF ED"), 2);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF F3"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF F5"), 1);
  // The second page is laid out in landscape, in the job's own colour mode.
  EXPECT_EQ(FieldsOf(job, "FF E7", 1), "mode=2 value=0");
  // Index 2 is the third layout record: 0 belongs to the header, 1 to the first page and 2 to the
  // page after the reset.
  std::string layout = FieldsOf(job, "FF D5", 2);
  EXPECT_NE(layout.find(" landscape=1 "), std::string::npos) << layout;
  EXPECT_NE(FieldsOf(job, "FF D5", 1).find(" landscape=0 "), std::string::npos);
}

}  // namespace
