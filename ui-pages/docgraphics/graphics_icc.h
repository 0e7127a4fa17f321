// The ICC profile page of the colour sheet: a monitor profile and an image
// profile, each either a built-in choice or a file the user browsed to. A
// file is kept only when it is a usable profile and its whole path fits the
// setting (128 characters and the terminator): a longer path is refused, not cut.
#pragma once

#include "platform/base/wintypes.h"

struct MsgInfo;
struct UiIdTbl;

inline constexpr int ICC_PATH_CHARS = 129;  // what 0x0728 and 0x0729 hold, terminator included
inline constexpr WORD ICC_DDM_MONITOR_ON = 0x0517;
inline constexpr WORD ICC_DDM_MONITOR_PATH = 0x0728;
inline constexpr WORD ICC_DDM_IMAGE_ON = 0x0518;
inline constexpr WORD ICC_DDM_IMAGE_BUILTIN = 0x0519;
inline constexpr WORD ICC_DDM_IMAGE_PATH = 0x0729;
inline constexpr int ICC_CTL_MONITOR = 1081;
inline constexpr int ICC_CTL_IMAGE = 1082;
inline constexpr UINT ICC_MSG_CANNOT_OPEN = 381;
inline constexpr UINT ICC_MSG_NOT_PROFILE = 388;
inline constexpr UINT ICC_STR_NONE = 79;
inline constexpr UINT ICC_STR_BUILTIN = 80;

// Why a path is refused: 0 usable, else the message to show (381, 388).
UINT icc_CheckPath(const WCHAR* path);
// icc_CheckPath with the message box (caption 265, exclamation; 381 is
// followed by a line feed and the path). 1 accepts, 0 refuses.
int local_CheckICCProfile(HWND owner, const WCHAR* path);

// The Browse buttons' checks: a usable file is stored with its choice and
// the page updated; a refused one changes nothing. 1 accepts, 0 refuses.
int uiDspPro_CheckFileNameMonitor(MsgInfo* info, const WCHAR* path, int fileOffset, int extOffset);
int uiDspPro_CheckFileNameImage(MsgInfo* info, const WCHAR* path, int fileOffset, int extOffset);

LRESULT uiDspPro_MonitorCombo(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable);
LRESULT uiDspPro_ImageCombo(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable);
LRESULT uiDspPro_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable);
LRESULT uiDspPro_Text(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable);
