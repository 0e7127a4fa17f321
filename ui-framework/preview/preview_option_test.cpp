/*
 * Runs bmp_ReadLayoutOption against an in-memory sheet that answers from maps and logs the ID of
 * each read. The log shows the order, the checked or direct mode and the point where reading
 * stopped; the filled record shows the conversions and initial values. A test sets up the maps
 * first, then reads through Reader(), whose context points back at the sheet, so the sheet has to
 * outlive the reader.
 */
#include "ui-framework/preview/preview_option.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Settings by ID: a result and a value each; every read is logged as
// "id" (checked) or "id!" (direct). Unlisted settings read as unavailable
// when checked and fail when direct.
struct FakeSheet {
  std::map<WORD, std::pair<WORD, DWORD>> numbers;
  std::map<WORD, std::pair<WORD, const WCHAR*>> texts;
  std::vector<std::string> log;

  // Logs before the lookup, so a read that fails is still the last entry. The value is written
  // only for an OK result, as local_ReadNumber does.
  static WORD Number(void* c, WORD id, bool checked, DWORD* value) {
    auto* s = static_cast<FakeSheet*>(c);
    s->log.push_back(std::to_string(id) + (checked ? "" : "!"));
    auto it = s->numbers.find(id);
    if (it == s->numbers.end()) return checked ? LAYOUT_READ_UNAVAILABLE : LAYOUT_READ_FAILED;
    if (it->second.first == LAYOUT_READ_OK) *value = it->second.second;
    return it->second.first;
  }
  static WORD Text(void* c, WORD id, bool checked, const WCHAR** value) {
    auto* s = static_cast<FakeSheet*>(c);
    s->log.push_back(std::to_string(id) + (checked ? "" : "!"));
    auto it = s->texts.find(id);
    // Unlike Number, an unlisted text is unavailable in either mode; the record asks for its one
    // text with the check on.
    if (it == s->texts.end()) return LAYOUT_READ_UNAVAILABLE;
    if (it->second.first == LAYOUT_READ_OK) *value = it->second.second;
    return it->second.first;
  }
  LayoutReader Reader(bool capability45 = false) {
    LayoutReader r;
    r.number = Number;
    r.text = Text;
    r.context = this;
    r.bookletStapleSetting = capability45;
    return r;
  }
  // The settings read directly must be there.
  FakeSheet() {
    // Without these four entries the first direct read, 270, would fail and end each test's record
    // there.
    for (WORD id : {270, 321, 296, 445}) numbers[id] = {0, 0};
    numbers[296] = {0, 0x202};
  }
};

// One string per log makes a wrong order readable in a single failure message.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(LayoutOptionRead, ReadsInOrderEachCheckedOrDirect) {
  FakeSheet sheet;
  LayoutOption o;
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(), &o), 0);
  EXPECT_EQ(Joined(sheet.log),
            "294 7 18 16 270! 1313 295 264 1337 321! 296! 1285 297 320 341 445! 8 322 446 437 441 1328 "
            "332 458 339 1330 448 449 450 404 1340 405 406 1296 1297 1298 1299 1300 1301");
  // Cleared so that the second log holds only the run with the capability set.
  sheet.log.clear();
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(true), &o), 0);
  // With the capability, 465 takes the place of 1328 between 441 and 332.
  EXPECT_NE(Joined(sheet.log).find("441 465 332"), std::string::npos) << Joined(sheet.log);
}

TEST(LayoutOptionRead, UnavailableSettingsKeepTheirInitialValues) {
  FakeSheet sheet;  // only the direct reads answer
  LayoutOption o;
  o.duplex = 7;  // overwritten by the record's own initial value
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(), &o), 0);
  const LayoutOption init;
  EXPECT_EQ(o.orientation, init.orientation);
  EXPECT_EQ(o.duplex, 1);  // an unavailable duplex draws a simplex sheet
  EXPECT_EQ(o.pagesPerSheet, 1);
  EXPECT_EQ(o.paperSize, 9);
  EXPECT_EQ(o.ddm458, 2);
  // Comes from the fixture's entry for 296, not from an initial value, since 296 is read directly.
  EXPECT_EQ(o.posterDivision, 0x202);
  EXPECT_EQ(o.paperOrientation, 1);
  EXPECT_EQ(o.stamp, nullptr);
}

TEST(LayoutOptionRead, ValuesAreConvertedToTheirFields) {
  FakeSheet sheet;
  const WCHAR* stamp = u"Confidential";
  sheet.numbers[7] = {0, 2};
  sheet.numbers[295] = {0, 2};
  sheet.numbers[18] = {0, 2};      // collate is 1 only for 1
  sheet.numbers[437] = {0, 0x103}; // wider than its byte: stored as 255, outside every table
  sheet.numbers[16] = {0, 0x10003};
  // A zero does not end the search through the merging settings, so reading goes on to 1298.
  sheet.numbers[1297] = {0, 0};
  sheet.numbers[1298] = {0, 6};
  sheet.numbers[1299] = {0, 9};    // not read: 1298 came first
  sheet.texts[297] = {0, stamp};
  LayoutOption o;
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(), &o), 0);
  EXPECT_EQ(o.orientation, 2);
  EXPECT_EQ(o.paperOrientation, 1);  // landscape 2-up on portrait paper
  EXPECT_EQ(o.collate, 0u);
  EXPECT_EQ(o.rotation, 255);
  // 0x10003 exceeds 16 bits and is clamped to 0xFFFF; truncation would have given 3, a plausible
  // duplex value.
  EXPECT_EQ(o.duplex, 0xFFFF);
  EXPECT_EQ(o.imageMerging, 6u);
  EXPECT_EQ(o.stamp, stamp);
  EXPECT_EQ(Joined(sheet.log).find("1299"), std::string::npos);
  // The booklet staple by capability bit 45: 465 = 2 is on, anything else off.
  sheet.numbers[465] = {0, 2};
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(true), &o), 0);
  EXPECT_EQ(o.bookletStaple, 1u);
  sheet.numbers[465] = {0, 1};
  // 1328 is on while 465 is off, so the next two reads show which of the two the capability picks.
  sheet.numbers[1328] = {0, 1};
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(true), &o), 0);
  EXPECT_EQ(o.bookletStaple, 0u);
  ASSERT_EQ(bmp_ReadLayoutOption(sheet.Reader(false), &o), 0);
  EXPECT_EQ(o.bookletStaple, 1u);
}

TEST(LayoutOptionRead, AFailedReadStopsTheRecord) {
  struct Case {
    const char* name;
    WORD id;
    WORD result;
    bool text = false;
    WORD expected;
    const char* lastRead;
  } cases[] = {
      {"checked read fails", 16, LAYOUT_READ_FAILED, false, 4, "16"},
      {"checked read misses memory", 1313, LAYOUT_READ_MISSING, false, 2, "1313"},
      {"direct read of 270 fails", 270, LAYOUT_READ_FAILED, false, 4, "270!"},
      {"direct read unavailable counts as failed", 445, LAYOUT_READ_UNAVAILABLE, false, 4, "445!"},
      {"the stamp string fails", 297, LAYOUT_READ_FAILED, true, 4, "297"},
      {"the last merging setting fails", 1301, LAYOUT_READ_FAILED, false, 4, "1301"},
  };
  // Each case gets a fresh sheet, so one planted failure and one log belong together.
  for (const Case& c : cases) {
    FakeSheet sheet;
    if (c.text) sheet.texts[c.id] = {c.result, nullptr};
    else sheet.numbers[c.id] = {c.result, 0};
    LayoutOption o;
    // 77 is a marker: it survives only if the function leaves the caller's record alone on
    // failure.
    o.orientation = 77;
    EXPECT_EQ(bmp_ReadLayoutOption(sheet.Reader(), &o), c.expected) << c.name;
    // The failing read must be the last one logged, which shows that later settings were not asked
    // for.
    EXPECT_EQ(sheet.log.back(), c.lastRead) << c.name;
    EXPECT_EQ(o.orientation, 77) << c.name;  // nothing written
  }
  LayoutOption o;
  // A default reader has null callbacks, which is reported before a read is tried.
  EXPECT_EQ(bmp_ReadLayoutOption(LayoutReader{}, &o), LAYOUT_READ_MISSING);
  static_assert(bmp_LayoutReadResult(0) == 0 && bmp_LayoutReadResult(2) == 1 && bmp_LayoutReadResult(4) == 3 &&
                bmp_LayoutReadResult(5) == 3 && bmp_LayoutReadResult(7) == 6);
}

}  // namespace
