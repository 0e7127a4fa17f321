// Fax job control: on a model whose device type is fax the plug-in hands the
// destination list over by escape; the job may begin with a send sheet whose
// destination text the spooler side fills in, and may be sent once per
// destination, the header part for each, the pages once. Every function
// answers 0 for success, another value (-1, or the OR of failed results)
// otherwise.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

inline constexpr DWORD KVT_FAX_RECORD_SIZE = 76;
inline constexpr DWORD KVT_FAX_SHEET_PAPER_SIZE = 32;
inline constexpr WORD KVT_FAX_SHEET_PAPER_ID = 9;

// The destination list of the escape: ignored (0) on a model that is not a
// fax device; otherwise the fax record is filled from the devmode and the
// devmode, the fax record and the list (passed through unread) are sent.
int faxCtrl_setFaxInfo(KvtJob* job, DWORD size, const void* list);
// The fax record's fields from the job's settings.
int faxctrl_initJobStart(KvtJob* job);
// The 76 bytes of record FF DF.
void faxctrl_Record(const KvtJob* job, BYTE out[KVT_FAX_RECORD_SIZE]);
// The output paper at the job's start, kept for the destinations' send sheets.
int faxctrl_setFirstPaper(KvtJob* job);
// The sheet paper record (device-description paper 9), its page-language letter and sizes (0).
int faxctrl_GetSheetPaperInfo(KvtJob* job, KvtPaperRec* paper, BYTE* letter, float* widthMM, float* heightMM);
// Record FF E0 with the sheet paper.
int faxSheetPaper_pdl(KvtJob* job);
// The send sheet page of the current destination.
int faxctrl_SendSheetPage(KvtJob* job);
// At the end of the document of a job sent once per destination: each
// destination's frame, the first with the stored pages and the footer.
int faxctrl_RepeatSendJob(KvtJob* job);
// Nothing to delete in this build.
int faxctrl_DeleteAddressFile(KvtJob* job);
