#include "spool-gen/qjclcmnt.h"

#include <cstdio>

#include "core/jobheader/ij_comment.h"

namespace {

DWORD JI(const SplJob* job, std::size_t offset) { return spl_word(job->jobInfo, offset); }
WORD JI16(const SplJob* job, std::size_t offset) { return spl_half(job->jobInfo, offset); }
DWORD LI(const SplJob* job, std::size_t offset) { return spl_word(job->layoutInfo, offset); }
DWORD PC(const SplJob* job, std::size_t offset) { return spl_word(job->pageCtrl, offset); }
WORD PC16(const SplJob* job, std::size_t offset) { return spl_half(job->pageCtrl, offset); }

// A fax job that is not of kind 1 (the fax record's words 1 and 2).
bool local_fax_not_kind1(const SplJob* job) { return job->faxInfo[1] != 0 && job->faxInfo[2] != 1; }

struct TrayRow {
  WORD tray;
  DWORD value;
};
constexpr TrayRow kTrays[] = {{7, 0},     {1, 1},     {272, 1},   {3, 2},     {271, 2},   {2, 3},
                              {261, 3},   {257, 4},   {262, 4},   {4, 5},     {260, 5},   {265, 201},
                              {266, 202}, {267, 203}};

DWORD local_in_tray(WORD tray)
{
  for (const TrayRow& r : kTrays)
    if (r.tray == tray) return r.value;
  return 0x8000;
}

}  // namespace

int qjclcmnt_initQJCLComment(SplJob* job)
{
  if (!job->jobInfoList) job->jobInfoList = IJ_lInit(10, 10);
  if (!job->jobInfoList) return -1;
  IJ_lSetCRPut(job->jobInfoList, false);
  return 0;
}

void qjclcmnt_endQJCLComment(SplJob* job)
{
  IJ_lEnd(job->jobInfoList);
  job->jobInfoList = nullptr;
}

void qjclcmnt_setJobInfo(SplJob* job)
{
  IjJobInfo* info = job->jobInfoList;
  if (!info) return;
  const DWORD v = JI(job, 0);
  char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d", static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
  IJ_lSetPdlType(info, 1, version);

  const bool fax = job->faxInfo[1] != 0;
  IJ_lSetJobType(info, JI(job, 128) ? 3 : (local_fax_not_kind1(job) || JI(job, 228) == 4) ? 1 : 0);

  std::int32_t stored = 0;
  if (fax && job->faxInfo[18] != 0)
    stored = 3;
  else if (JI(job, 228) == 1)
    stored = 1;
  else if (JI(job, 228) == 2)
    stored = 2;
  else if (JI(job, 228) == 3)
    stored = 5;
  IJ_lSetStoredType(info, stored);

  const WORD copies = JI16(job, 176);
  if (JI(job, 184)) {
    IJ_lSetJobCopies(info, 1);
    IJ_lSetPageCopies(info, 1);
  } else if (JI(job, 220) || JI(job, 228) == 2) {
    IJ_lSetJobCopies(info, copies);
    IJ_lSetPageCopies(info, 1);
  } else {
    IJ_lSetJobCopies(info, 1);
    IJ_lSetPageCopies(info, copies);
  }

  IJ_lSetDuplexType(info, (JI(job, 60) || LI(job, 72) == 1) ? 2 : LI(job, 72) == 2 ? 1 : 0);
  IJ_lSetNUp(info, static_cast<std::int32_t>(LI(job, 104)));
  IJ_lSetPoster(info, JI(job, 48) ? JI16(job, 54) * JI16(job, 52) : 1);

  if (JI(job, 60) == 0) {
    IJ_lSetBooklet(info, 0, 1);
  } else {
    switch (JI(job, 64)) {
    case 0: IJ_lSetBooklet(info, 1, 1); break;
    case 1: IJ_lSetBooklet(info, 2, static_cast<std::int32_t>(JI(job, 68))); break;
    case 2: IJ_lSetBooklet(info, 3, static_cast<std::int32_t>(JI(job, 68))); break;
    default: IJ_lSetBooklet(info, 0, 1); break;
    }
  }
  IJ_lSetPageOrder(info, JI(job, 188) ? 1 : 0);
  const DWORD slip = JI(job, 232);
  IJ_lSetSlipSheet(info, slip == 1 || slip == 2 ? static_cast<std::int32_t>(slip) : 0);
  IJ_lSetTonerSave(info, JI(job, 224) ? 1 : 0);
  IJ_lSetLogicalPages(info, PC(job, 92));

  std::uint32_t sheets;
  if (JI(job, 60))
    sheets = ((PC16(job, 90) + 3u) / 4u) * copies;
  else if (JI(job, 48))
    sheets = std::uint32_t{copies} * PC16(job, 88) * JI16(job, 54) * JI16(job, 52);
  else if (JI(job, 128))
    sheets = 0;
  else if (fax && job->faxInfo[3] != 0 && job->faxInfo[2] != 1)
    sheets = PC16(job, 88) + 1u;
  else
    sheets = std::uint32_t{copies} * PC16(job, 88);
  IJ_lSetChargedPapers(info, sheets);
}

int qjclcmnt_setPageInfo(SplJob* job, bool customSize)
{
  IjJobInfo* info = job->jobInfoList;
  if (!info) return -1;
  // A form registration keeps its first page only.
  if (JI(job, 128) && IJ_lGetIndex(info) != 0) return 0;
  if (!IJ_lAppendPage(info)) return -1;

  std::int32_t a = static_cast<std::int16_t>(spl_half(job->layoutInfo, 38));
  std::int32_t b = static_cast<std::int16_t>(spl_half(job->layoutInfo, 40));
  const std::int32_t s = a < b ? a : b, l = a < b ? b : a;
  char size[32];
  std::snprintf(size, sizeof size, customSize ? "*%d.%dX%d.%d" : "%d.%dX%d.%d", s / 10, s % 10, l / 10, l % 10);
  IJ_lSetPaperSize(info, size);

  std::int32_t mode;
  const DWORD colourWord = PC(job, 132);
  if (colourWord == 0)
    mode = 3;
  else if (JI(job, 12))
    mode = JI(job, 12) == 2 ? 1 : JI(job, 12) == 1 ? 2 : 0;
  else if (colourWord == 1)
    mode = 2;
  else
    mode = PC(job, SPL_PC_COLOR_MODE) == 2 ? 1 : 2;
  IJ_lSetColorMode(info, mode);
  IJ_lSetColors(info, JI(job, 20) && mode == 1 ? PC16(job, 128) : 0);
  IJ_lSetInTray(info, local_in_tray(PC16(job, 130)));

  std::int32_t duplex;
  if (JI(job, 60))
    duplex = 2;
  else if (JI(job, 112))
    duplex = PC(job, 140) == 2 ? 1 : PC(job, 140) == 3 ? 2 : 0;
  else
    duplex = LI(job, 72) == 1 ? 2 : LI(job, 72) == 2 ? 1 : 0;
  IJ_lSetDuplex(info, duplex);
  return 0;
}

int qjclcmnt_bufferSizeComment() { return static_cast<int>(QJCLCMNT_BUFFER); }

int qjclcmnt_getQJCLComment(SplJob* job, char* buffer, int* more)
{
  if (!job->jobInfoList || !buffer || !more) return -1;
  std::uint32_t status = 0;
  const std::size_t n = IJ_lGetComment(job->jobInfoList, buffer, QJCLCMNT_BUFFER, more, &status);
  return static_cast<int>(n);
}
