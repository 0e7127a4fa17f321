// Paper, tray, duplex and rotation decisions before each page: which paper a
// page prints on and from which tray, whether the sheet takes both sides,
// what changed since the last page, the paper direction, whether images
// turn, and the arguments of the page start. They read the forms, the
// settings and the device description's paper, tray and paper-type records,
// and write the layout information and page control blocks. They answer 0 or
// -1 and give their results through output arguments.
#pragma once

#include "core/ddd/ddd_records.h"
#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

// Tray codes of the devmode's source setting.
inline constexpr WORD KVT_TRAY_MANUAL = 4;
inline constexpr WORD KVT_TRAY_AUTO = 7;
inline constexpr WORD KVT_TRAY_OF_FORM = 15;
inline constexpr WORD KVT_TRAY_PUBLIC = 258;  // private tray setting: the public source applies

int getInputPaper(KvtJob* job);
int getOutputPaper(KvtJob* job);
int getInputTray(KvtJob* job, WORD* tray);
int checkChangingPaperOrTray(KvtJob* job, BOOL* changed, BOOL* autoTrayPaper, BOOL* duplexChanged);
// 1 simplex, 2 long edge, 3 short edge.
DWORD get_DuplexSetting(KvtJob* job);
int output_SetDuplex(KvtJob* job, DWORD setting);
int l_output_setduplex_forWhitePage(KvtJob* job);
int get_PaperDirection(KvtJob* job, DWORD* direction, BOOL atJobStart);
int get_colorModeArg_forStartpage_current(KvtJob* job, BYTE* arg);
int get_colorModeArg_forStartpage_forWhitePage(KvtJob* job, BYTE* arg);
int get_inputBinArg_forStartpage_current(KvtJob* job, WORD tray, BYTE* arg);
// Paper letter and size in millimetres for the page start.
int get_paperArg_forStartpage_current(KvtJob* job, BYTE* letter, float* widthMM, float* lengthMM);
// 1 when the paper (its record in the layout block, or none) can be printed on
// both sides from the tray.
BOOL queryDup_isEnableDuplex(KvtJob* job, const KvtPaperRec* paper, WORD tray);
// The image-rotation flag of the current page.
int get_ImageRotation_Flag(KvtJob* job, DWORD* flag);
BOOL isSamePaper(const KvtPaperRec& a, const KvtPaperRec& b);

// Fields of the device description's tray and paper records the decisions
// read; the duplex and argument fields exist from format version 0x200.
BOOL kvtTray_Argument(const DddTray* tray, WORD* argument);
BOOL kvtTray_Duplex(const DddTray* tray, BYTE* duplex);
