// Device fonts: metrics blocks built from font metric records, which records
// are offered to the engine, the default font, the glyph sets and the font
// queries that need no realized font.
#include "render-kernel/job/devfont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/xfm_support.h"
#include "platform/base/byteorder.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/testing/temp_sysroot.h"
#include "render-kernel/job/kvt_job.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

// The offset counts from the start of the metrics, and the string is read up to its zero
// terminator.
std::u16string faceOf(const IFIMETRICS* ifi, PTRDIFF offset) {
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + offset);
}

// Owns one metrics block for the length of a test. bytes is null if the record could not be built
// or was refused, so tests check it before calling h() or ifi(). It must not be copied, since both
// copies would free the same block.
struct Block {
  BYTE* bytes = nullptr;
  explicit Block(const std::vector<BYTE>& xfm)
      : bytes(xfm.empty() ? nullptr : pntfmConvertXfmToNtm(xfm.data(), static_cast<DWORD>(xfm.size()))) {}
  ~Block() { EngFreeMem(bytes); }
  const KvtNtmHeader* h() const { return kvtFont_Header(bytes); }
  const IFIMETRICS* ifi() const { return reinterpret_cast<const IFIMETRICS*>(bytes + KVT_NTM_IFI_OFFSET); }
};

// The test framework builds a new fixture object for each test, so no two tests share a root.
class DevFontBlock : public ::testing::Test {
 protected:
  TempSysroot root;
};

}  // namespace

TEST_F(DevFontBlock, FlagsWidthsAndWeightByPitchAndCharacterSet) {
  struct Case {
    const char* what;
    std::string args;
    FLONG flInfo;
    // 0xFFFF in a case means that the width is not checked.
    WORD width65;  // the block's width of code 65
    USHORT weight;
    BYTE panoseWeight;
  };
  // Widths are indexed from first: with first=64, code 65 takes the second entry, 20. Without a
  // table the maximum width is used, halved for the double-byte set, 1000 to 500. Weights 0 and
  // 1200 both fall back to 400.
  const Case cases[] = {
      {"fixed Shift-JIS without widths: halved", "face=\"G\", pitch_family=0x30, charset=128, max_width=1000",
       0x10482010, 500, 400, 5},
      {"fixed Latin without widths", "face=\"C\", pitch_family=0x30, charset=0, max_width=600, weight=700", 0x00483010,
       600, 700, 8},
      {"variable with widths, weight 0", "face=\"S\", pitch_family=0x21, weight=0, first=64, last=66, "
       "default_char=2, widths=[10, 20, 0x8030]", 0x00082010, 20, 400, 5},
      {"weight above 1000", "face=\"S\", pitch_family=0x21, weight=1200", 0x00082010, 0xFFFF, 400, 5},
  };
  for (const Case& c : cases) {
    // The trace names the failing case, since all cases share the same expectations.
    SCOPED_TRACE(c.what);
    Block b(xfmTestBuild(c.args));
    ASSERT_NE(b.bytes, nullptr);
    EXPECT_EQ(b.ifi()->flInfo, c.flInfo);
    if (c.width65 != 0xFFFF) {
      EXPECT_EQ(b.h()->widths[65], c.width65);
    }
    EXPECT_EQ(b.ifi()->usWinWeight, c.weight);
    EXPECT_EQ(b.ifi()->panose.bWeight, c.panoseWeight);
  }
  // The default character's width fills the codes outside first..last; a
  // width with the top bit set counts as 0.
  Block v(xfmTestBuild("face=\"S\", pitch_family=0x21, first=64, last=66, default_char=1, widths=[10, 20, 0x8030]"));
  ASSERT_NE(v.bytes, nullptr);
  // default_char counts from first, so 1 means code 65 with width 20, and code 32 gets that width.
  EXPECT_EQ(v.h()->widths[32], 20);
  // Code 66 is the third entry, 0x8030, whose top bit is set.
  EXPECT_EQ(v.h()->widths[66], 0);
}

TEST_F(DevFontBlock, LayoutSizesNamesAndKerningPairs) {
  Block b(xfmTestBuild("face=\"Swiss\", family=\"Swiss Family\", id=\"00a2\", pitch_family=0x21, first=65, last=66, "
                       "widths=[600, 700], kern=[(65, 86, -64), (86, 65, -50)]"));
  ASSERT_NE(b.bytes, nullptr);
  const KvtNtmHeader* h = b.h();
  EXPECT_EQ(h->version, 0x10000u);
  EXPECT_EQ(h->ifiOffset, 676u);
  // The id string is read as hexadecimal.
  EXPECT_EQ(h->identifier, 0xA2u);
  // 184 + (2 x 5 + 5) & ~3 + (2 x 12 + 5) & ~3 + 72
  const DWORD ifiSize = 184 + 12 + 28 + 72;
  // Each name takes two bytes per character plus 5, rounded down to a multiple of 4: "Swiss" has 5
  // characters and takes 12, "Swiss Family" has 12 and takes 28. The sum is 296.
  EXPECT_EQ(b.ifi()->cjThis, ifiSize);
  EXPECT_EQ(h->kernCount, 2u);
  EXPECT_EQ(h->kernOffset, 676 + ifiSize);
  // The pairs start at 676 + 296 = 972. Two of 6 bytes and the closing zero pair make 18, so the
  // copy of the record starts at 990.
  EXPECT_EQ(h->xfmOffset, 676 + ifiSize + 6 * 2 + 6);
  // The record is the last part of the block, so its end is the end of the block. The fuzz target
  // checks the same rule.
  EXPECT_EQ(h->size, h->xfmOffset + h->xfmSize);
  EXPECT_EQ(h->understood, 1u);
  EXPECT_EQ(faceOf(b.ifi(), b.ifi()->dpwszFaceName), u"Swiss");
  EXPECT_EQ(faceOf(b.ifi(), b.ifi()->dpwszFamilyName), u"Swiss Family");
  EXPECT_EQ(faceOf(b.ifi(), b.ifi()->dpwszStyleName), u"");
  const auto* pairs = reinterpret_cast<const FD_KERNINGPAIR*>(b.bytes + h->kernOffset);
  EXPECT_EQ(pairs[0].wcFirst, u'A');
  EXPECT_EQ(pairs[0].wcSecond, u'V');
  EXPECT_EQ(pairs[0].fwdKern, -64);
  EXPECT_EQ(pairs[2].wcFirst, 0);  // the all-zero pair ends them
  // The count leaves out the closing zero pair.
  EXPECT_EQ(b.ifi()->cKerningPairs, 2u);
  // The vendor id is four bytes without a terminator, so the length is given explicitly.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.ifi()->achVendId), 4), "Unkn");
}

TEST_F(DevFontBlock, ARecordThatDoesNotHoldWhatItAnnouncesGivesNoBlock) {
  std::vector<BYTE> x = xfmTestBuild("face=\"S\", first=65, last=66, widths=[600, 700], kern=[(65, 86, -64)]");
  ASSERT_FALSE(x.empty());
  // The uncut record must be accepted first; otherwise the refusals below would prove nothing.
  Block whole(x);
  EXPECT_NE(whole.bytes, nullptr);
  // The last cut leaves XFM_FIXED_SIZE - 1 bytes, one too few for the fixed part. The first two
  // take bytes from the end of the data after it.
  for (size_t cut : {size_t{1}, size_t{4}, x.size() - XFM_FIXED_SIZE + 1}) {
    std::vector<BYTE> shorter(x.begin(), x.end() - static_cast<std::ptrdiff_t>(cut));
    Block b(shorter);
    EXPECT_EQ(b.bytes, nullptr) << cut;
  }
  std::vector<BYTE> farNames = x;
  le_put32(farNames.data() + XFM_OFF_NAMES, 0x10000);  // an offset above 16 bits
  EXPECT_EQ(Block(farNames).bytes, nullptr);
}

// --- the sample model's fonts ------------------------------------------------------------------------------------
namespace {
class DevFontSample : public KvtJobTest {
 protected:
  void TearDown() override {
    // The fonts are released before the base class takes down the job they were registered with.
    // fonts_ starts zeroed, so this also runs on a defined state when a test stops before
    // registration.
    DisablePDEVDeviceFonts(&fonts_);
    KvtJobTest::TearDown();
  }
  KvtDevFonts fonts_{};
};
}  // namespace

TEST_F(DevFontSample, EveryRecordIsOfferedWithItsNumberAndMetrics) {
  ASSERT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, nullptr, 0), 1);
  ASSERT_EQ(fonts_.devFontCount, 4u);
  ASSERT_EQ(fonts_.xfmCount, 4u);
  struct Want {
    const char16_t* face;
    WORD number;
    BYTE charSet;
    BYTE pitchAndFamily;
  };
  const Want want[] = {{u"Courier", 0x0100, 0, 0x31}, {u"Swiss", 0x0200, 0, 0x22}, {u"Dutch", 0x0300, 0, 0x12},
                       {u"QZ Gothic", 0x0400, 128, 0x31}};
  // Faces count from 1 and the table from 0, hence face - 1.
  for (ULONG face = 1; face <= 4; ++face) {
    const KvtDevFont* f = kvtFont_OfFace(&fonts_, face);
    ASSERT_NE(f, nullptr);
    const IFIMETRICS* ifi = kvtFont_Ifi(f);
    EXPECT_EQ(faceOf(ifi, ifi->dpwszFaceName), want[face - 1].face);
    EXPECT_EQ(f->number, want[face - 1].number);
    EXPECT_EQ(ifi->jWinCharSet, want[face - 1].charSet);
    EXPECT_EQ(ifi->jWinPitchAndFamily, want[face - 1].pitchAndFamily);
    EXPECT_EQ(kvtFont_Header(f->block)->understood, 1u);
  }
  // 0 and 5 lie just outside the four registered faces.
  EXPECT_EQ(kvtFont_OfFace(&fonts_, 0), nullptr);
  EXPECT_EQ(kvtFont_OfFace(&fonts_, 5), nullptr);
  // Widths: Courier's table gives every code the same; the gothic's double-byte
  // codes come from its extension, user-defined codes have none.
  EXPECT_EQ(kvtFont_CharWidth(kvtFont_OfFace(&fonts_, 1), 'A'), 602);
  // A code above 0x7F has the same width, so the table covers the upper half too.
  EXPECT_EQ(kvtFont_CharWidth(kvtFont_OfFace(&fonts_, 1), 0xE9), 602);
  EXPECT_EQ(kvtFont_Header(kvtFont_OfFace(&fonts_, 1)->block)->widths['A'], 602);
  const KvtDevFont* gothic = kvtFont_OfFace(&fonts_, 4);
  EXPECT_EQ(kvtFont_CharWidth(gothic, 'A'), 500);
  EXPECT_EQ(kvtFont_CharWidth(gothic, 0x889F), 1000);
  // -1 marks a code without a width. The engine queries then use the average width, but this
  // function reports the gap itself.
  EXPECT_EQ(kvtFont_CharWidth(gothic, 0xF040), -1);
  const IFIMETRICS* g = kvtFont_Ifi(gothic);
  EXPECT_EQ(g->flInfo, 0x10482010u);
  EXPECT_EQ(g->chDefaultChar, 165);
  // 165 is 0xA5 in Shift-JIS, the halfwidth middle dot, which is U+FF65 in Unicode.
  EXPECT_EQ(g->wcDefaultChar, 0xFF65);
  EXPECT_EQ(g->wcLastChar, 0xFFE5);
  // Substitution sees every record in record order.
  EXPECT_EQ(std::u16string(fonts_.info[3].faceName), u"QZ Gothic");
  EXPECT_EQ(fonts_.info[3].charSet, 128);
}

TEST_F(DevFontSample, DefaultFontByItsNumberOrTheFirstFont) {
  ASSERT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, nullptr, 0), 1);
  struct Case {
    DWORD setting;
    const char16_t* face;
  };
  // 0x0300 and 0x0400 are numbers of fonts in the model. 0x0700 and 0 match none, so the first
  // font, Courier, is chosen.
  for (const Case c : {Case{0x0300, u"Dutch"}, Case{0x0400, u"QZ Gothic"}, Case{0x0700, u"Courier"},
                       Case{0, u"Courier"}}) {
    ASSERT_TRUE(Set(0x0180, c.setting));
    DEVINFO info{};
    ASSERT_TRUE(kvtFont_FillDevInfo(&job_, &fonts_, &info)) << c.setting;
    EXPECT_EQ(std::u16string(info.lfDefaultFont.lfFaceName), c.face) << c.setting;
    EXPECT_EQ(info.lfDefaultFont.lfWeight, 400);
    // The default size is 10 points: at 600 dpi 600 * 10 / 72 = 83, so -83. A negative height in a
    // LOGFONT means the character height without internal leading.
    EXPECT_EQ(info.lfDefaultFont.lfHeight, -(Dm().dmPrintQuality * 10 / 72));
    EXPECT_EQ(info.cFonts, 4u);
  }
  // Device fonts switched off: the default font stays, none is offered.
  ASSERT_TRUE(Set(292, 1));
  DEVINFO off{};
  ASSERT_TRUE(kvtFont_FillDevInfo(&job_, &fonts_, &off));
  EXPECT_EQ(off.cFonts, 0u);
}

TEST_F(DevFontSample, QueriesRefuseFacesOutsideTheRegisteredOnes) {
  ASSERT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, nullptr, 0), 1);
  // Starting from 7 shows that the query really clears the id, even when it refuses the face.
  ULONG_PTR id = 7;
  EngSetLastError(0);
  EXPECT_EQ(kvtFont_QueryFont(&fonts_, 0, &id), nullptr);
  EXPECT_EQ(EngGetLastError(), ULONG{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(id, 0u);
  // 5 is one past the last face.
  EXPECT_EQ(kvtFont_QueryFont(&fonts_, 5, &id), nullptr);
  EXPECT_EQ(kvtFont_QueryFont(&fonts_, 2, &id), kvtFont_Ifi(kvtFont_OfFace(&fonts_, 2)));
  // Kerning pairs: Swiss has them, Courier none; another mode is refused.
  EXPECT_NE(kvtFont_QueryFontTree(&fonts_, 2, QFT_KERNPAIRS, &id), nullptr);
  // A font without pairs is a normal answer and not a refusal, unlike mode 9 below.
  EXPECT_EQ(kvtFont_QueryFontTree(&fonts_, 1, QFT_KERNPAIRS, &id), nullptr);
  EngSetLastError(0);
  EXPECT_EQ(kvtFont_QueryFontTree(&fonts_, 1, 9, &id), nullptr);
  EXPECT_EQ(EngGetLastError(), ULONG{ERROR_INVALID_PARAMETER});
  // Without a realized font the size questions still answer.
  FONTOBJ fo{};
  // Only the face number is filled in, so the calls below have to return before they need a
  // transform.
  fo.iFace = 1;
  HGLYPH hg = 65;
  USHORT width = 0xBEEF;
  EXPECT_TRUE(kvtFont_QueryAdvanceWidths(&fonts_, &fo, QAW_GETWIDTHS, &hg, &width, 0));
  // The untouched marker shows that a count of 0 writes nothing.
  EXPECT_EQ(width, 0xBEEF);
  // The mode is checked before the font or its transform is used.
  EXPECT_FALSE(kvtFont_QueryAdvanceWidths(&fonts_, &fo, 2, &hg, &width, 1));
  EXPECT_EQ(kvtFont_QueryFontData(&job_, &fonts_, &fo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0),
            LONG{sizeof(FD_DEVICEMETRICS)});
  // Pins the size of the structure, because that number is what the engine gets as the answer to
  // the size question.
  EXPECT_EQ(sizeof(FD_DEVICEMETRICS), 124u);
  EXPECT_EQ(kvtFont_QueryFontData(&job_, &fonts_, &fo, QFD_GLYPHANDBITMAP, 0, nullptr, nullptr, 0), 0);
  // A zeroed set has no font array, which gives -1 before the face is looked up.
  KvtDevFonts none{};
  EXPECT_EQ(kvtFont_QueryFontData(&job_, &none, &fo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
}

// --- registration ------------------------------------------------------------------------------------------------
namespace {
// Builds a small model from text for each test and registers its fonts. job_ points at main_ and
// comp_, so they have to stay in place as long as the job is used.
class DevFontModel : public ::testing::Test {
 protected:
  void TearDown() override {
    // The fonts go first, while the model files are still open. open_ keeps the close call away
    // from files that were never opened.
    DisablePDEVDeviceFonts(&fonts_);
    if (open_) ddd_CloseFile(&main_, &comp_);
  }
  // False means that the model did not build or did not open; the job then has no model, and the
  // caller must stop.
  bool Open(const std::string& body) {
    const std::u16string path = dddTestBuild(dddTestSource(body));
    if (path.empty() || ddd_OpenFile(path.c_str(), 0, &main_, &comp_) != DDD_OK) return false;
    open_ = true;
    job_.dddMain = &main_;
    job_.dddCompanion = &comp_;
    return true;
  }
  // Value 3 of the record becomes the font's number. Each record ends with a line break, so
  // several can be joined with +.
  static std::string Font(int index, const char* name, const char* family, int number) {
    return "record 11 " + std::to_string(index) + "\n  name \"" + name + "\"\n  metrics xfm(face=\"" + name +
           "\", family=\"" + family + "\")\n  values [3:" + std::to_string(number) + "]\nend\n";
  }
  TempSysroot root_;
  DddFile main_{}, comp_{};
  bool open_ = false;
  KvtJob job_{};
  KvtDevFonts fonts_{};
};
}  // namespace

TEST_F(DevFontModel, ARepeatedFamilyAndAnInstalledTrueTypeNameAreNotOfferedButStaySubstitutable) {
  // Alpha is offered. Alpha Bold repeats the family of the record before it and stays out, and
  // Arial is in the list of installed names. Beta follows the family Other, so Fam counts as new
  // again.
  ASSERT_TRUE(Open(Font(1, "Alpha", "Fam", 256) + Font(2, "Alpha Bold", "Fam", 512) + Font(3, "Arial", "Other", 768) +
                   Font(4, "Beta", "Fam", 1024)));
  // The written \0 and the literal's own terminator together form the empty name, and sizeof
  // counts both.
  const char16_t list[] = u"Times New Roman\0Arial\0";  // ended by the empty name
  ASSERT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, list, sizeof list), 1);
  ASSERT_EQ(fonts_.xfmCount, 4u);
  ASSERT_EQ(fonts_.devFontCount, 2u);
  EXPECT_EQ(kvtFont_OfFace(&fonts_, 1)->number, 256);
  EXPECT_EQ(kvtFont_OfFace(&fonts_, 2)->number, 1024);  // the family differs from the record before it
  // Every record keeps its font for substitution.
  EXPECT_EQ(kvtFont_OfRecord(&fonts_, 1)->number, 512);
  EXPECT_EQ(kvtFont_OfRecord(&fonts_, 2)->number, 768);
  EXPECT_EQ(std::u16string(fonts_.info[2].faceName), u"Arial");
  // Without the list only the repeated family stays out.
  DisablePDEVDeviceFonts(&fonts_);
  ASSERT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, nullptr, 0), 1);
  // Alpha, Arial and Beta are offered now.
  EXPECT_EQ(fonts_.devFontCount, 3u);
}

TEST_F(DevFontModel, NoFontRecordsMeansNoDeviceFonts) {
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(EnablePDEVDeviceFonts(&job_, &fonts_, nullptr, 0), 0);
  // The font queries take a null array as having no device fonts and return null or -1 without
  // setting an error.
  EXPECT_EQ(fonts_.devFonts, nullptr);
  DEVINFO info{};
  EXPECT_TRUE(kvtFont_FillDevInfo(&job_, &fonts_, &info));
  EXPECT_EQ(info.cFonts, 0u);
}

// --- glyph sets --------------------------------------------------------------------------------------------------
namespace {
// Builds a resource from a 16-byte head, 8 bytes for each run and then the handles of all runs in
// order. The head holds the total size, a zero, the handle count and the run count. A run holds
// its first character and its handle count; its last four bytes stay zero.
std::vector<BYTE> GlyphSetResource(const std::vector<std::pair<WORD, std::vector<DWORD>>>& runs) {
  std::vector<BYTE> r(16 + runs.size() * 8);
  DWORD glyphs = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    le_put16(r.data() + 16 + i * 8, runs[i].first);
    le_put16(r.data() + 18 + i * 8, static_cast<WORD>(runs[i].second.size()));
    for (DWORD h : runs[i].second) {
      r.resize(r.size() + 4);
      // The resize may move the buffer, so the address is taken again for each handle.
      le_put32(r.data() + r.size() - 4, h);
      ++glyphs;
    }
  }
  // The size can only be written now, after the last handle has been added.
  le_put32(r.data(), static_cast<DWORD>(r.size()));
  le_put32(r.data() + 4, 0);
  le_put32(r.data() + 8, glyphs);
  le_put32(r.data() + 12, static_cast<DWORD>(runs.size()));
  return r;
}
}  // namespace

TEST(DevFontGlyphSet, ResourceRunsBecomeTheEnginesGlyphSet) {
  // 16 bytes of head, 2 runs of 8 and 4 handles of 4 make 48 bytes.
  const std::vector<BYTE> r = GlyphSetResource({{0x20, {0x20, 0x21, 0x22}}, {0x3042, {0x82A0}}});
  FD_GLYPHSET* set = kvtFont_ParseGlyphSet(r.data(), static_cast<DWORD>(r.size()));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->cRuns, 2u);
  // Counts the handles of both runs, 3 + 1.
  EXPECT_EQ(set->cGlyphsSupported, 4u);
  EXPECT_EQ(set->awcrun[0].wcLow, 0x20);
  EXPECT_EQ(set->awcrun[0].phg[2], 0x22u);
  EXPECT_EQ(set->awcrun[1].wcLow, 0x3042);
  EXPECT_EQ(set->awcrun[1].phg[0], 0x82A0u);
  // The set is a single allocation, so one call frees the runs and handles with it.
  EngFreeMem(set);

  struct Bad {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Bad> bad;
  bad.push_back({"shorter than its head", std::vector<BYTE>(r.begin(), r.begin() + 12)});
  std::vector<BYTE> big = r;
  // Claims 49 bytes where 48 are given.
  le_put32(big.data(), static_cast<DWORD>(r.size() + 1));
  bad.push_back({"size above the bytes", big});
  std::vector<BYTE> runs = r;
  // At 8 bytes each these runs would need 0x80000000 bytes.
  le_put32(runs.data() + 12, 0x10000000);
  bad.push_back({"runs beyond the size", runs});
  std::vector<BYTE> noRuns = r;
  le_put32(noRuns.data() + 12, 0);
  bad.push_back({"no runs", noRuns});
  std::vector<BYTE> glyphs = r;
  // Offset 18 is the handle count of the first run. 65535 handles of 4 bytes go far beyond the
  // resource.
  le_put16(glyphs.data() + 18, 0xFFFF);
  bad.push_back({"handles beyond the size", glyphs});
  for (const Bad& b : bad) EXPECT_EQ(kvtFont_ParseGlyphSet(b.bytes.data(), static_cast<DWORD>(b.bytes.size())), nullptr)
      << b.what;
}
