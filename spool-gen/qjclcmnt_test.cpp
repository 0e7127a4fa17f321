// Job-information items derived from the job's blocks, read back as the
// comment lines they become.
#include <gtest/gtest.h>

#include <string>

#include "core/jobheader/ij_comment.h"
#include "platform/base/memory.h"
#include "spool-gen/qjclcmnt.h"

namespace {

struct Word {
  enum Block { JI, LI, PC } block;
  std::size_t offset;
  DWORD value;
  bool half = false;
};

struct ItemCase {
  const char* name;
  std::vector<Word> words;
  std::vector<std::string> expected;  // texts the comment holds
};

std::string comment(SplJob& job)
{
  std::string text;
  char buffer[QJCLCMNT_BUFFER + 1];
  int more = 1;
  while (more) {
    const int n = qjclcmnt_getQJCLComment(&job, buffer, &more);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

TEST(SplJobInformation, ItemsFromTheBlocks)
{
  const ItemCase cases[] = {
      {"page of 2,100 x 2,970", {{Word::LI, 38, 2100, true}, {Word::LI, 40, 2970, true}}, {"SIZE[210.0X297.0]"}},
      {"the same page sideways", {{Word::LI, 38, 2970, true}, {Word::LI, 40, 2100, true}}, {"SIZE[210.0X297.0]"}},
      {"three copies collated",
       {{Word::JI, 176, 3, true}, {Word::JI, 220, 1}},
       {"JOBCOPIES=3", "PAGECOPIES=1"}},
      {"three copies uncollated", {{Word::JI, 176, 3, true}}, {"JOBCOPIES=1", "PAGECOPIES=3"}},
      {"booklet of 10 positions in 2 copies",
       {{Word::JI, 60, 1}, {Word::JI, 176, 2, true}, {Word::PC, 90, 10, true}},
       {"ESTIMATEDSHEETS=6"}},
      {"tray 258 has no number", {{Word::PC, 130, 258, true}}, {"INTRAY[32768]"}},
      {"tray 261 is the third", {{Word::PC, 130, 261, true}}, {"INTRAY[3]"}},
      {"version text", {{Word::JI, 0, 0x01020009}}, {"VERSION[2.0.9]"}},
  };
  for (const ItemCase& c : cases) {
    auto* job = new SplJob;
    spl_set_word(job->pageCtrl, 132, 1);  // a page with content
    spl_set_word(job->jobInfo, 176, 1);
    spl_set_word(job->layoutInfo, 104, 1);
    for (const Word& w : c.words) {
      BYTE* block = w.block == Word::JI ? job->jobInfo : w.block == Word::LI ? job->layoutInfo : job->pageCtrl;
      if (w.half)
        le_put32(block + w.offset, (le_get32(block + w.offset) & 0xFFFF0000u) | (w.value & 0xFFFF));
      else
        spl_set_word(block, w.offset, w.value);
    }
    ASSERT_EQ(qjclcmnt_initQJCLComment(job), 0);
    ASSERT_EQ(qjclcmnt_setPageInfo(job, false), 0);
    qjclcmnt_setJobInfo(job);
    const std::string text = comment(*job);
    for (const std::string& e : c.expected) EXPECT_NE(text.find(e), std::string::npos) << c.name << "\n" << text;
    qjclcmnt_endQJCLComment(job);
    delete job;
  }
}

TEST(SplJobInformation, AFormRegistrationKeepsItsFirstPage)
{
  auto* job = new SplJob;
  spl_set_word(job->jobInfo, 128, 1);
  ASSERT_EQ(qjclcmnt_initQJCLComment(job), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(qjclcmnt_setPageInfo(job, false), 0);
  EXPECT_EQ(IJ_aNum(job->jobInfoList->pages), 1u);
  qjclcmnt_endQJCLComment(job);
  EXPECT_EQ(qjclcmnt_setPageInfo(job, false), -1);
  delete job;
}

TEST(SplJobInformation, CustomSizeIsMarked)
{
  auto* job = new SplJob;
  le_put32(job->layoutInfo + 38, 1000 | (1500u << 16));
  ASSERT_EQ(qjclcmnt_initQJCLComment(job), 0);
  ASSERT_EQ(qjclcmnt_setPageInfo(job, true), 0);
  IjPageRecord page{};
  ASSERT_TRUE(IJ_aGet(job->jobInfoList->pages, &page));
  EXPECT_STREQ(page.sizeName, "*100.0X150.0");
  qjclcmnt_endQJCLComment(job);
  delete job;
}

}  // namespace
