// Every record kind written by ddd-build from its text source and read back
// with every field, for the format versions that change the layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/testing/ddd_model_support.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Adds a typed look-up to the pair of opened files. The constructors are inherited, so a Pair is
// made directly from the result of dddTestBuild.
struct Pair : DddTestFiles {
  using DddTestFiles::DddTestFiles;
  // The cast is unchecked, so T must be the structure that belongs to the category. The result is
  // null when the read fails, and the status is passed on only if the caller asks for it. The
  // caller owns the record and must free it while the pair is still open, since parts of it may
  // point into the file image.
  template <typename T>
  T* byId(WORD category, WORD id, WORD mode = DDD_READ_ALL, WORD* status = nullptr) {
    void* rec = nullptr;
    WORD st = ddd_GetDataByIDX(mode, &main, &comp, category, id, 0, &rec);
    if (status) *status = st;
    return static_cast<T*>(rec);
  }
};

// The "(null)" text also serves as an expected value below, where a field is absent from older
// formats.
std::u16string text(const WCHAR* s) { return s ? std::u16string(s) : u"(null)"; }

// Copies all four bytes whatever the type, so the comparisons hold only if a shorter value leaves
// the rest of its slot zero. A type 2 value of 2 must read as 2.
DWORD slotValue(const DddSlot& s) {
  DWORD v = 0;
  std::memcpy(&v, s.bytes, 4);
  return v;
}

// Gives 0 when there is no data or less than two bytes. The expected values in this file are not
// 0, so a missing value fails the comparison and nothing is read past its end.
WORD word(const DddValue& v) {
  WORD w = 0;
  if (v.data && v.size >= 2) std::memcpy(&w, v.data, 2);
  return w;
}

// One record of every kind; fields with a format version appear only in files of that version.
const char* kAllKinds = R"(
record 17 1
  lower (2100, 2970)
  upper (2101, 2971)
end
record 17 2
  lower (40, 50)
  upper (60, 70)
end
record 17 3
  lower (2016, 2886)
  upper (2017, 2887)
end
record 17 4
  lower (100, 200)
  upper (300, 400)
end
record 4 0x0008
  name "Paper Size"
  option_field 7
  default 2
  elem_a 0x0A0A
  items [1, 2]
  list_b [3, 4, 5]
  list_c [6]
  icon 1
  name2 "Size"
end
record 14 1
  name "A4"
  ref_category 10
  ref_id 9
  elem_d 0x0D0D
  list_e [7, 8]
  list_f [9]
  value 2:9
  icon 1
end
record 14 2
  name "Letter"
  ref_category 10
  ref_id 1
  value 6:"Letter"
end
record 5 257
  name "Tray 1"
  size_id 4
  tray_field 0x0102
  papers [9, 1]
  feeds [0, 3]
  tray_byte 5
  name2 "Drawer"
end
record 7 1
  subject (1, 2, 0x0010, 2:2)
  field 0x4001
  text "Not with the bypass tray"
  conditions [(3, 4, 0x000D, 2:258, 2), (5, 6, 0x0008, 3:9, 3)]
  solutions [(0, 1, 0x0010, 2:1)]
end
record 9 1
  conditions [(0, 1, 0x0010, 2:2, 0)]
  x 10
  y 20
  image 1
end
record 10 9
  name "A4"
  paper_byte 3
  size_a 1
  size_c 3
  size_b 2
  field1 11
  field2 12
  field3 13
  size_d 4
  flags 0x00F0
end
record 10 1
  name "Letter"
  size_a 1
  size_c 3
  size_b 2
end
record 11 1
  name "Courier"
  name2 "Courier Device"
  subst ["Courier New", "Courier10"]
  second ["CourierB"]
  skipped x:01020304
  metrics x:A1A2A3A4A5
  flags 0x0002
  values [3:1, 6:"Mono", 10:12]
end
record 12 1
  format 1
  width 4
  height 2
  skipped x:0000
  data bmp(4, 2)
end
record 15 1
  setting 0x010E
  conditions [(0, 2, 0x010E, 3:0, 0)]
  command "@FAEN="
  argument "1"
  flags 0x0003
end
record 16 1
  conditions [(0, 1, 0x010E, 3:2, 0)]
  byte1 1
  byte2 2
  data x:0A0B0C0D
end
record 18 1
  icon x:00000100010010100000
end
record 19 1
  name "Plain"
  duplex 1
  name2 "Plain paper"
end
record 20 1
  group_field 7
  element_type 3
  element_size 2
  elements [1, 9, 256]
end
record 21 1
  name "Colour Duplex"
  settings [(0x010E, 3:2), (0x0010, 2:2), (0x0001, 6:"Name")]
end
record 22 1
  field1 1
  field2 2
  type_a 1
  size_a 2
  type_b 3
  flags 0x0010
  field3 3
  strings ["ColorMode", none]
  values [3:2, 1:1]
end
record 23 1
  conditions [(0, 1, 0x0010, 2:2, 0)]
  trays [(257, 1, 0), (258, 2, 3)]
end
)";

// The parameter is the format version of the file to build, so the same checks run once per
// version.
class DddRecordsTest : public ::testing::TestWithParam<LONG> {
 protected:
  TempSysroot root;
  LONG format() const { return GetParam(); }
  // Makes the hexadecimal text from the version: 0x400 / 256 is 4, which gives "0x400". The
  // quotient is written in decimal, so this works for versions below 0xA00 whose low byte is zero.
  std::string formatText() const { return "0x" + std::to_string(format() / 256) + "00"; }
};

// Builds the same source in each format and reads one record of each kind back. A field newer than
// the format is in the source text but not in the file, and must read as zero or null. Comparisons
// with f mark the version from which a field exists. Records are freed as soon as they are
// checked.
TEST_P(DddRecordsTest, EveryKindRoundTrips) {
  Pair p(dddTestBuild(dddTestSource(kAllKinds, formatText())));
  ASSERT_EQ(p.status, 0);
  // Makes sure the file really has the version under test, because the conditions on f below
  // depend on it.
  ASSERT_EQ(p.main.formatVersion, format());
  const LONG f = format();

  auto* opt = p.byId<DddOption>(4, 0x0008);
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->hdr.kind, 4);
  EXPECT_EQ(opt->hdr.id, 0x0008);
  EXPECT_EQ(text(opt->name.text), u"Paper Size");
  // The size is in bytes of wide text with its terminator: "Paper Size" has 10 characters, so 11
  // times 2 is 22.
  EXPECT_EQ(opt->name.size, 22);
  EXPECT_EQ(opt->optionField, 7);
  EXPECT_EQ(opt->defaultPos, 2);
  EXPECT_EQ(opt->elemA.value, 0x0A0A);
  ASSERT_EQ(opt->items.count, 2);
  EXPECT_EQ(opt->items.items[1].value, 2);
  EXPECT_EQ(opt->items.items[1].hdr.kind, DDD_KIND_ID);
  ASSERT_EQ(opt->listB.count, 3);
  EXPECT_EQ(opt->listB.items[2].value, 5);
  ASSERT_EQ(opt->listC.count, 1);
  EXPECT_EQ(opt->icon.value, 1);
  EXPECT_EQ(text(opt->name2.text), f >= 0x400 ? u"Size" : u"(null)");
  ddd_Free(&opt, 4);

  auto* item = p.byId<DddOptionItem>(14, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(text(item->name.text), u"A4");
  EXPECT_EQ(item->refCategory, 10);
  EXPECT_EQ(item->refId.value, 9);
  EXPECT_EQ(item->elemD.value, 0x0D0D);
  ASSERT_EQ(item->listE.count, 2);
  EXPECT_EQ(item->listE.items[0].value, 7);
  ASSERT_EQ(item->listF.count, 1);
  EXPECT_EQ(item->value.type, 2);
  EXPECT_EQ(item->value.size, 2);
  EXPECT_EQ(item->value.count, 1);
  EXPECT_EQ(item->value.owned, 0);  // points into the file image
  EXPECT_EQ(word(item->value), 9);
  EXPECT_EQ(item->icon.value, 1);
  ddd_Free(&item, 14);
  // Brief mode skips ID D and lists E and F but still reads the value.
  item = p.byId<DddOptionItem>(14, 2, DDD_READ_BRIEF);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->listE.count, 0);
  EXPECT_EQ(item->value.type, 6);
  // A string is kept in a block of the record's own, unlike the number above, which stays in the
  // file image. The flag tells the release whether there is a block to free.
  EXPECT_EQ(item->value.owned, 1);
  EXPECT_EQ(text(static_cast<WCHAR*>(item->value.data)), u"Letter");
  // Six characters and the terminator, two bytes each.
  EXPECT_EQ(item->value.size, 14);
  ddd_Free(&item, 14);

  auto* tray = p.byId<DddTray>(5, 257);
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(text(tray->name.text), u"Tray 1");
  EXPECT_EQ(text(tray->name2.text), f >= 0x400 ? u"Drawer" : u"(null)");
  // The tray record stores just a size ID. These points come from record 17 4, lower (100, 200)
  // and upper (300, 400).
  EXPECT_EQ(tray->lower.x, 100);
  EXPECT_EQ(tray->upper.y, 400);
  EXPECT_EQ(tray->trayField, 0x0102);
  ASSERT_EQ(tray->papers.count, 2);
  EXPECT_EQ(tray->papers.items[0].value, 9);
  ASSERT_EQ(tray->feeds.count, 2);
  EXPECT_EQ(tray->feeds.items[1].value, 3);
  EXPECT_EQ(tray->trayByte, f >= 0x200 ? 5 : 0);
  ddd_Free(&tray, 5);

  auto* con = p.byId<DddConstraint>(7, 1);
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(con->subject.hdr.kind, DDD_KIND_ITEM);
  EXPECT_EQ(con->subject.first, 1);
  EXPECT_EQ(con->subject.compare, 2);
  EXPECT_EQ(con->subject.setting, 0x0010);
  EXPECT_EQ(word(con->subject.value), 2);
  EXPECT_EQ(con->constraintField, 0x4001);
  EXPECT_EQ(text(con->text.text), u"Not with the bypass tray");
  ASSERT_EQ(con->conditions.count, 2);
  // The subject and the list elements share one structure. The kind in the header tells them
  // apart, and the connector has a meaning only for DDD_KIND_ITEM_CONN.
  EXPECT_EQ(con->conditions.items[1].hdr.kind, DDD_KIND_ITEM_CONN);
  // Checks the second element as well as the first, since an element read with the wrong length
  // would shift the ones after it.
  EXPECT_EQ(con->conditions.items[1].first, 5);
  EXPECT_EQ(con->conditions.items[1].setting, 0x0008);
  EXPECT_EQ(con->conditions.items[1].value.type, 3);
  EXPECT_EQ(con->conditions.items[1].connector, 3);
  EXPECT_EQ(con->conditions.items[0].connector, 2);
  ASSERT_EQ(con->solutions.count, 1);
  EXPECT_EQ(word(con->solutions.items[0].value), 1);
  ddd_Free(&con, 7);

  auto* imc = p.byId<DddImCondition>(9, 1);
  ASSERT_NE(imc, nullptr);
  ASSERT_EQ(imc->conditions.count, 1);
  EXPECT_EQ(imc->image.x, 10);
  EXPECT_EQ(imc->image.y, 20);
  EXPECT_EQ(imc->image.image.value, 1);
  ddd_Free(&imc, 9);

  auto* paper = p.byId<DddPaper>(10, 9);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(text(paper->name.text), u"A4");
  EXPECT_EQ(paper->paperByte, 3);
  // Size A gives the paper, B the margins and C the imageable area. The source names records 1, 2
  // and 3 for them, each with different numbers, so a mix-up of two IDs would show.
  EXPECT_EQ(paper->paperLower.x, 2100);
  EXPECT_EQ(paper->paperUpper.y, 2971);
  EXPECT_EQ(paper->marginLower.x, 40);
  EXPECT_EQ(paper->marginUpper.y, 70);
  EXPECT_EQ(paper->imageableLower.x, 2016);
  EXPECT_EQ(paper->imageableUpper.y, 2887);
  EXPECT_EQ(paper->field1, 11);
  EXPECT_EQ(paper->field2, 12);
  EXPECT_EQ(paper->field3, f >= 0x200 ? 13 : 0);
  // Size D is looked up from format 0x200 on. In a 0x100 file its ID is not there, and the points
  // stay zero.
  EXPECT_EQ(paper->sizeDLower.x, f >= 0x200 ? 100 : 0);
  EXPECT_EQ(paper->sizeDUpper.y, f >= 0x200 ? 400 : 0);
  EXPECT_EQ(paper->additionalFlags, f >= 0x500 ? 0x00F0 : 0);
  WORD flags = 0;
  // The field alone cannot tell an absent flag word from a stored 0. The accessor can: it answers
  // 1 when the record's format has none.
  EXPECT_EQ(ddd_GetAdditionalFlag(paper, &flags), f >= 0x500 ? 0 : 1);
  ddd_Free(&paper, 10);

  auto* font = p.byId<DddFont>(11, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(text(font->name.text), u"Courier");
  EXPECT_EQ(text(font->name2), u"Courier Device");
  // "Courier Device" has 14 characters, and with the terminator that makes 15 times 2 bytes.
  EXPECT_EQ(font->name2Size, 30);
  ASSERT_EQ(font->substCount, 2);
  EXPECT_EQ(text(font->substNames[1]), u"Courier10");
  ASSERT_EQ(font->secondCount, 1);
  EXPECT_EQ(text(font->secondNames[0]), u"CourierB");
  ASSERT_EQ(font->metricsSize, 5u);
  ASSERT_NE(font->metrics, nullptr);
  EXPECT_EQ(font->metrics[4], 0xA5);
  // These flags are expected in each of the formats, whereas a paper has its flags from 0x500 on.
  // The limits belong to the kind of record, not to the file as a whole.
  EXPECT_EQ(font->additionalFlags, 2);
  if (f >= 0x400) {
    ASSERT_EQ(font->valueCount, 3);
    EXPECT_EQ(font->values[0].type, 3);
    EXPECT_EQ(slotValue(font->values[0].slot), 1u);
    EXPECT_EQ(text(font->values[1].slot.text), u"Mono");
    // The text of a type 6 value is a separate block behind the slot, marked as owned so that it
    // is freed with the font.
    EXPECT_EQ(font->values[1].owned, 1);
    EXPECT_EQ(slotValue(font->values[2].slot), 12u);
  } else {
    EXPECT_EQ(font->valueCount, 0);
  }
  ddd_Free(&font, 11);

  auto* image = p.byId<DddImage>(12, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 2);
  // A row of 4 pixels at 3 bytes takes 12 bytes, which is already a multiple of 4. With two rows
  // and the 40-byte header the size is 64.
  ASSERT_EQ(image->bitmapSize, 40u + 12u * 2);  // info header and two padded rows, without the file header
  EXPECT_EQ(image->bitmap[0], 40);              // the info header's size comes first
  ddd_Free(&image, 12);

  auto* qjcl = p.byId<DddQJCL>(15, 1);
  ASSERT_NE(qjcl, nullptr);
  EXPECT_EQ(qjcl->valueSetting, 0x010E);
  ASSERT_EQ(qjcl->conditions.count, 1);
  EXPECT_EQ(text(qjcl->command.text), u"@FAEN=");
  EXPECT_EQ(text(qjcl->argument.text), u"1");
  EXPECT_EQ(qjcl->additionalFlags, f >= 0x500 ? 3 : 0);
  ddd_Free(&qjcl, 15);

  auto* kvt = p.byId<DddKVT>(16, 1);
  ASSERT_NE(kvt, nullptr);
  ASSERT_EQ(kvt->conditions.count, 1);
  EXPECT_EQ(kvt->byte1, 1);
  EXPECT_EQ(kvt->byte2, 2);
  ASSERT_EQ(kvt->dataSize, 4);
  EXPECT_EQ(kvt->data[3], 0x0D);
  ddd_Free(&kvt, 16);

  auto* size = p.byId<DddSize>(17, 2);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->lower.x, 40);
  EXPECT_EQ(size->upper.y, 70);
  ddd_Free(&size, 17);

  auto* icon = p.byId<DddIcon>(18, 1);
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->raw, nullptr);
  EXPECT_EQ(icon->raw->hdr.kind, DDD_KIND_ICONRAW);
  ASSERT_EQ(icon->raw->size, 10);
  EXPECT_EQ(icon->raw->bytes[6], 0x10);
  ddd_Free(&icon, 18);

  WORD st = 0;
  auto* ptype = p.byId<DddPaperType>(19, 1, DDD_READ_ALL, &st);
  // Formats before 0x200 have no paper types. Asking for one is status 1, not the status 2 of a
  // record that is not found.
  if (f < 0x200) {
    EXPECT_EQ(st, 1);
    EXPECT_EQ(ptype, nullptr);
  } else {
    ASSERT_NE(ptype, nullptr);
    EXPECT_EQ(text(ptype->name.text), u"Plain");
    EXPECT_EQ(ptype->duplex, 1);
    EXPECT_EQ(text(ptype->name2.text), f >= 0x400 ? u"Plain paper" : u"(null)");
    BYTE duplex = 0;
    EXPECT_EQ(ddd_GetPaperTypeDuplexAvailability(ptype, &duplex), 0);
    EXPECT_EQ(duplex, 1);
    ddd_Free(&ptype, 19);
  }

  auto* group = p.byId<DddGroupedValues>(20, 1);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->groupField, 7);
  EXPECT_EQ(group->elementType, 3);
  EXPECT_EQ(group->elementSize, 2);
  ASSERT_EQ(group->elementCount, 3);
  EXPECT_EQ(group->owned, 0);
  // The elements are little-endian words, so the third one, 256, is stored as 00 01 in bytes 4 and
  // 5.
  EXPECT_EQ(group->elements[4], 0x00);
  EXPECT_EQ(group->elements[5], 0x01);
  ddd_Free(&group, 20);

  auto* fav = p.byId<DddFavorite>(21, 1);
  ASSERT_NE(fav, nullptr);
  EXPECT_EQ(text(fav->name.text), u"Colour Duplex");
  ASSERT_EQ(fav->settingCount, 3);
  EXPECT_EQ(fav->settings[1].setting, 0x0010);
  EXPECT_EQ(fav->settings[1].type, 2);
  EXPECT_EQ(slotValue(fav->settings[1].slot), 2u);
  EXPECT_EQ(text(fav->settings[2].slot.text), u"Name");
  WORD count = 0;
  // The accessor goes by the format and refuses a file older than 0x300, although the settings
  // themselves were read in the checks above.
  EXPECT_EQ(ddd_GetFavoriteSettingNum(fav, &count), f >= 0x300 ? 0 : 1);
  ddd_Free(&fav, 21);

  auto* adc = p.byId<DddAdcQuery>(22, 1);
  ASSERT_NE(adc, nullptr);
  EXPECT_EQ(adc->field1, 1);
  EXPECT_EQ(adc->field2, 2);
  EXPECT_EQ(adc->typeA, 1);
  EXPECT_EQ(adc->sizeA, 4);  // type A 1: the size is 4 whatever is stored
  EXPECT_EQ(adc->typeB, 3);
  EXPECT_EQ(adc->additionalFlags, 0x0010);
  EXPECT_EQ(adc->field3, 3);
  ASSERT_EQ(adc->strings.count, 2);
  EXPECT_EQ(text(adc->strings.items[0].text.text), u"ColorMode");
  // An absent string keeps its place with a null text, so the count stays 2 and later positions do
  // not move.
  EXPECT_EQ(adc->strings.items[1].text.text, nullptr);
  ASSERT_EQ(adc->values.count, 2);
  EXPECT_EQ(slotValue(adc->values.items[1].slot), 1u);
  ddd_Free(&adc, 22);

  auto* ti = p.byId<DddTrayIndex>(23, 1);
  ASSERT_NE(ti, nullptr);
  ASSERT_EQ(ti->conditions.count, 1);
  ASSERT_EQ(ti->trays.count, 2);
  EXPECT_EQ(ti->trays.items[1].a, 258);
  EXPECT_EQ(ti->trays.items[1].c, 3);
  ddd_Free(&ti, 23);
}

// The versions lie on both sides of each limit checked above: 0x200, 0x300, 0x400 and 0x500. The
// function supplies readable test names such as format_400, which must differ from one another.
INSTANTIATE_TEST_SUITE_P(Formats, DddRecordsTest, ::testing::Values(0x100, 0x200, 0x400, 0x500),
                         [](const auto& info) { return "format_" + std::to_string(info.param / 256) + "00"; });

class DddRecordEdgeTest : public ::testing::Test {
 protected:
  TempSysroot root;
};

// The tray's on-file length after the common fields, per format.
TEST_F(DddRecordEdgeTest, OldTrayLeavesTheNewerBytesUnread) {
  for (const char* format : {"0x100", "0x200", "0x400"}) {
    Pair p(dddTestBuild(dddTestSource("record 5 1\n  name \"T\"\n  name2 \"Second\"\n  tray_byte 9\nend\n", format)));
    ASSERT_EQ(p.status, 0);
    WORD which = 0;
    // Puts the position of the main file on the record, from which LOCAL_GetTrayData then reads
    // on. The start is noted between the two calls because reading moves it.
    ASSERT_EQ(DFILE_GotoData(FALSE, &p.main, &p.comp, DDD_FILE_MAIN, 5, 1, &which), 0);
    DWORD start = p.main.position;
    DddTray* tray = nullptr;
    ASSERT_EQ(LOCAL_GetTrayData(DDD_READ_ALL, &p.main, 5, &tray), 0);
    // 4 + ID 2 + name 2+2 + size 2 + field 2 + two empty lists 6 each.
    DWORD common = 4 + 2 + 4 + 2 + 2 + 6 + 6;
    // The common part is 26 bytes. Format 0x200 adds the tray byte, which gives 27. Format 0x400
    // adds the second name as a 2-byte size and 7 bytes, "Second" with its terminator, which gives
    // 36. In the file a character of these names takes one byte, in memory two.
    DWORD expect = common + (p.main.formatVersion >= 0x200 ? 1 : 0) + (p.main.formatVersion >= 0x400 ? 2 + 7 : 0);
    EXPECT_EQ(p.main.position - start, expect) << format;
    EXPECT_EQ(p.main.position, p.main.size) << format;  // the last record ends the file
    ddd_Free(&tray, 5);
  }
}

// A name of size 0 has no text behind it, and the reader must go straight on to the next field.
// The default, items and icon after it show that it did. A list or setting count of 0 leaves a
// null pointer, so code must go by the count before it touches the array.
TEST_F(DddRecordEdgeTest, EmptyNameReadsOnAndZeroCountsGiveNoArray) {
  std::string body = R"(
record 4 0x0010
  name none
  default 1
  items [1]
  icon 4
end
record 21 1
  name "None"
  settings []
end
)";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  auto* opt = p.byId<DddOption>(4, 0x0010);
  ASSERT_NE(opt, nullptr);
  EXPECT_EQ(opt->name.text, nullptr);
  EXPECT_EQ(opt->name.size, 0);
  EXPECT_EQ(opt->defaultPos, 1);
  ASSERT_EQ(opt->items.count, 1);
  EXPECT_EQ(opt->icon.value, 4);
  EXPECT_EQ(opt->listB.items, nullptr);
  ddd_Free(&opt, 4);
  auto* fav = p.byId<DddFavorite>(21, 1);
  ASSERT_NE(fav, nullptr);
  EXPECT_EQ(fav->settingCount, 0);
  EXPECT_EQ(fav->settings, nullptr);
  ddd_Free(&fav, 21);
}

// Paper and tray sizes are separate records that are looked up while the owner is being read. Only
// record 17 1 exists here, so size D 6 of paper 8 and size 5 of the tray lead nowhere. The whole
// record is then refused with status 2 and not returned half filled.
TEST_F(DddRecordEdgeTest, PaperSizesAndTheirFailures) {
  std::string sizes = "record 17 1\n  lower (1, 2)\n  upper (3, 4)\nend\n";
  // Format 0x200 with size D 0 reads three size records; a missing one fails the paper.
  std::string body = sizes + "record 10 9\n  name \"A4\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n" +
                     "record 10 8\n  name \"A3\"\n  size_a 1\n  size_b 1\n  size_c 1\n  size_d 6\nend\n" +
                     "record 5 1\n  name \"T\"\n  size_id 5\nend\n";
  Pair p(dddTestBuild(dddTestSource(body, "0x200")));
  ASSERT_EQ(p.status, 0);
  auto* paper = p.byId<DddPaper>(10, 9);
  ASSERT_NE(paper, nullptr);
  // An ID of 0 means that there is no size D. It is not looked up, and so the paper is still read.
  EXPECT_EQ(paper->sizeIdD, 0);
  EXPECT_EQ(paper->sizeDLower.x, 0);
  EXPECT_EQ(paper->imageableUpper.y, 4);
  ddd_Free(&paper, 10);
  WORD st = 0;
  EXPECT_EQ(p.byId<DddPaper>(10, 8, DDD_READ_ALL, &st), nullptr);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(p.byId<DddTray>(5, 1, DDD_READ_ALL, &st), nullptr);
  EXPECT_EQ(st, 2);
}

// Brief mode leaves out the large data but must still give the other fields. The bitmap here is 3
// by 3 while the record says 300 by 200, which shows that the dimensions come from the record and
// not from the bitmap.
TEST_F(DddRecordEdgeTest, ImagesAndFontsByReadMode) {
  std::string body = R"(
record 12 1
  format 2
  width 300
  height 200
  skipped x:AABB
  data bmp(3, 3)
end
record 12 2
  format 3
  width 1
  height 1
  data bmp(1, 1)
end
record 11 1
  name "Big"
  metrics zeros(70000)
  flags 5
end
)";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  auto* image = p.byId<DddImage>(12, 1, DDD_READ_BRIEF);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 300);
  EXPECT_EQ(image->height, 200);
  EXPECT_EQ(image->bitmap, nullptr);
  ddd_Free(&image, 12);
  // An unknown image format is an error only when the bitmap is read.
  WORD st = 0;
  image = p.byId<DddImage>(12, 2, DDD_READ_BRIEF, &st);
  ASSERT_NE(image, nullptr);
  ddd_Free(&image, 12);
  EXPECT_EQ(p.byId<DddImage>(12, 2, DDD_READ_ALL, &st), nullptr);
  EXPECT_EQ(st, 1);

  auto* font = p.byId<DddFont>(11, 1);
  ASSERT_NE(font, nullptr);
  // 70000 does not fit in a WORD, where it would become 4464. The size therefore has to be carried
  // in 32 bits from the file to the structure.
  EXPECT_EQ(font->metricsSize, 70000u);
  ASSERT_NE(font->metrics, nullptr);
  EXPECT_EQ(font->additionalFlags, 5);
  ddd_Free(&font, 11);
  font = p.byId<DddFont>(11, 1, DDD_READ_BRIEF);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->metrics, nullptr);
  EXPECT_EQ(font->additionalFlags, 5);  // the metrics were skipped, not misread
  ddd_Free(&font, 11);
}

// A slot holds four bytes, and these values have 5, 8 and 6. The reader must refuse them rather
// than copy past the slot. In the font the first value is fine and the second is not, so a failure
// in the middle of a list also has to give up the whole record.
TEST_F(DddRecordEdgeTest, TypedValueWiderThanItsSlotIsAFormatError) {
  std::string body = "record 21 1\n  name \"F\"\n  settings [(0x0101, 9:x:0102030405)]\nend\n"
                     "record 22 1\n  values [5:x:0102030405060708]\nend\n"
                     "record 11 1\n  name \"F\"\n  values [4:7, 2:x:010203040506]\nend\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  for (WORD category : {21, 22, 11}) {
    WORD st = 0;
    EXPECT_EQ(p.byId<void>(category, 1, DDD_READ_ALL, &st), nullptr) << category;
    // Status 1, because the record exists but its contents are not acceptable; 2 would mean that
    // something was not found.
    EXPECT_EQ(st, 1) << category;
  }
}

// A value of type 128 is a reference: its number names a category 20 record that holds the real
// list. Expansion replaces the reference in place with the type, count and elements of that
// record. The record's own file must be passed, as the number is resolved there.
TEST_F(DddRecordEdgeTest, GroupedValuesExpandFromTheirOwnFile) {
  std::string body = R"(
record 20 1
  element_type 1
  element_size 3
  elements [0, 5, 0x010000]
end
record 20 2
  element_type 10
  element_size 4
  elements [7, 0x12345678]
end
record 20 3
  element_type 3
  element_size 2
  elements [9, 8]
end
record 7 1
  subject (0, 1, 0x0010, 128:1)
  conditions [(0, 1, 0x0008, 128:2, 0), (0, 1, 0x0008, 128:3, 0), (0, 1, 0x0008, 128:9, 0), (0, 1, 0x0008, 2:5, 0)]
end
record 7 2 companion
  subject (0, 1, 0x0010, 128:3)
end
)";
  Pair p(dddTestBuild(dddTestSource(body, "0x500", "TEST.DDC")));
  ASSERT_EQ(p.status, 0);
  auto* con = p.byId<DddConstraint>(7, 1);
  ASSERT_NE(con, nullptr);

  // A reference, not a copy, so the expanded block belongs to the constraint and is released along
  // with it.
  DddValue& flags = con->subject.value;
  ASSERT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &flags), 0);
  EXPECT_EQ(flags.type, 1);
  EXPECT_EQ(flags.count, 3);
  // Elements of three bytes in the file become four-byte ones in a new block, which is why the
  // checks step by 4.
  EXPECT_EQ(flags.size, 4);
  EXPECT_EQ(flags.owned, 1);
  const BYTE* b = static_cast<const BYTE*>(flags.data);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[4], 1);
  // 0x010000 is stored as 00 00 01, so its first byte is 0 and the result is 0. The element 5
  // becomes 1, since the result only tells zero from non-zero.
  EXPECT_EQ(b[8], 0);  // only the first byte of each element counts

  DddValue& longs = con->conditions.items[0].value;
  ASSERT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &longs), 0);
  EXPECT_EQ(longs.type, 10);
  EXPECT_EQ(longs.count, 2);
  DWORD v = 0;
  // The second element starts at byte 4, one DWORD after the first.
  std::memcpy(&v, static_cast<BYTE*>(longs.data) + 4, 4);
  EXPECT_EQ(v, 0x12345678u);

  DddValue& words = con->conditions.items[1].value;
  ASSERT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &words), 0);
  EXPECT_EQ(words.type, 3);
  EXPECT_EQ(words.count, 2);
  EXPECT_EQ(words.owned, 0);  // points at the elements in the image
  EXPECT_EQ(word(words), 9);

  // Keeps the old pointer for comparison. Record 20 9 does not exist, so the expansion gives
  // status 2 and must not change the value.
  DddValue before = con->conditions.items[2].value;
  EXPECT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &con->conditions.items[2].value), 2);
  EXPECT_EQ(con->conditions.items[2].value.data, before.data);  // left as it was
  DddValue plain = con->conditions.items[3].value;
  // Type 2 is no reference, so the call succeeds and does nothing. Callers can pass a value
  // without testing its type first.
  EXPECT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &con->conditions.items[3].value), 0);
  EXPECT_EQ(con->conditions.items[3].value.data, plain.data);
  ddd_Free(&con, 7);

  // A value read from the companion expands from the companion's own copy.
  con = p.byId<DddConstraint>(7, 2);
  ASSERT_NE(con, nullptr);
  EXPECT_EQ(con->hdr.dddFile, &p.comp);
  ASSERT_EQ(DFILE_ExpandGroupedDevmodeValues(con->hdr.dddFile, &con->subject.value), 0);
  EXPECT_EQ(con->subject.value.count, 2);
  const BYTE* elements = static_cast<const BYTE*>(con->subject.value.data);
  // Comparing the numbers alone would not show which file they came from. The elements are not
  // copied, so their address must lie inside the companion's image.
  EXPECT_TRUE(elements >= p.comp.image && elements < p.comp.image + p.comp.size);
  ddd_Free(&con, 7);
}

// A last argument other than 0 picks a choice of the option by its 1-based position. The list is
// [2, 1], so position 1 is record 14 2, "On"; a look-up that took the position for an ID would
// return "Off".
TEST_F(DddRecordEdgeTest, OptionItemThroughItsOptionUsesTheOptionsFile) {
  std::string body = R"(
record 4 0x0010 companion
  name "Duplex"
  default 1
  items [2, 1]
end
record 14 1
  name "Off"
  value 2:1
end
record 14 2
  name "On"
  value 2:2
end
)";
  Pair p(dddTestBuild(dddTestSource(body, "0x500", "TEST.DDC")));
  ASSERT_EQ(p.status, 0);
  void* rec = nullptr;
  ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 4, 0x0010, 1, &rec), 0);
  // The request names category 4, but the result is a choice. The caller has to go by the kind in
  // the header, for the cast as well as for the release.
  EXPECT_EQ(static_cast<DddRecord*>(rec)->kind, 14);
  EXPECT_EQ(text(static_cast<DddOptionItem*>(rec)->name.text), u"On");
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  // The option has two items, so position 3 is not found.
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 4, 0x0010, 3, &rec), 2);
  EXPECT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 10, 1, 1, &rec), 1);  // only options have items
}

// The first paper is held while a second pair with an older format is opened. Its flags must still
// be readable, so the accessor has to go by the record's file and not by the version that was
// opened last.
TEST_F(DddRecordEdgeTest, RecordsKeepTheirOwnFilesFormat) {
  // Two pairs of different formats at once: each paper answers by its own file.
  std::string body = "record 17 1\n  lower (1, 1)\n  upper (1, 1)\nend\n"
                     "record 10 9\n  name \"A4\"\n  size_a 1\n  size_b 1\n  size_c 1\n  flags 0x0042\nend\n";
  std::string newer = dddTestSource(body, "0x500");
  Pair a(dddTestBuild(newer));
  ASSERT_EQ(a.status, 0);
  auto* paper = a.byId<DddPaper>(10, 9);
  ASSERT_NE(paper, nullptr);
  std::string older = dddTestSource(body, "0x400");
  // Gives the second pair another file name, so that building it does not replace the file of the
  // first.
  older.replace(older.find("TEST.DDD"), 8, "OLD.DDD");
  Pair b(dddTestBuild(older));
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(ddd_GetLastFormatVersion(), 0x400);  // the process-wide value follows the last opening
  WORD flags = 0;
  // By now the process-wide version is 0x400, which has no paper flags, yet this paper from the
  // 0x500 file still gives 0x0042.
  EXPECT_EQ(ddd_GetAdditionalFlag(paper, &flags), 0);
  EXPECT_EQ(flags, 0x0042);
  auto* oldPaper = b.byId<DddPaper>(10, 9);
  ASSERT_NE(oldPaper, nullptr);
  EXPECT_EQ(ddd_GetAdditionalFlag(oldPaper, &flags), 1);
  // Both records are freed here, ahead of the pairs, which close at the end of the test.
  ddd_Free(&paper, 10);
  ddd_Free(&oldPaper, 10);
}

}  // namespace
