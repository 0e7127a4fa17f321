// The Stamp tab: the stamp (watermark) the devmode prints as nine settings,
// kept in step with the user's stamp store, and the new and edit stamp
// dialogs that register stamps in it.
#pragma once

#include "core/common/stamp_record.h"
#include "ui-framework/data/uidata.h"

struct Finfo;

inline constexpr DWORD STP_DLGNO = 17;
inline constexpr DWORD STP_NEW_DLGNO = 18;
inline constexpr DWORD STP_EDIT_DLGNO = 19;
inline constexpr DWORD STP_TMPL = 524;
inline constexpr DWORD STP_TMPL_EDIT = 525;

// Controls.
inline constexpr int STP_CTL_LIST = 1361;
inline constexpr int STP_CTL_NEW = 1358;
inline constexpr int STP_CTL_FONT = 1371;
inline constexpr int STP_CTL_EDIT = 1359;
inline constexpr int STP_CTL_DELETE = 1360;
inline constexpr int STP_CTL_NAME = 1369;
inline constexpr int STP_CTL_TEXT = 1388;
inline constexpr int STP_CTL_COLOUR = 1372;
inline constexpr int STP_CTL_FREE_COLOUR = 1424;
inline constexpr int STP_CTL_OK = 1408;
inline constexpr int STP_CTL_DEFAULT = 1406;

// Settings.
inline constexpr WORD STP_DDM_NAME = 0x0129;
inline constexpr WORD STP_DDM_LIST = 0x012A;
inline constexpr WORD STP_DDM_TEXT = 0x012B;
inline constexpr WORD STP_DDM_COLOUR_INDEX = 0x012C;
inline constexpr WORD STP_DDM_COLOUR = 0x012D;
inline constexpr WORD STP_DDM_CUSTOM_COLOUR = 0x073F;
inline constexpr WORD STP_DDM_POSITION = 0x012F;
// The pictures and frame of the stamp dialogs' position radios.
inline constexpr int STP_POSITION_PICTURES[] = {1385, 1367, 1386, 1387, 1365};
inline constexpr WORD STP_DDM_MARKING_ON = 0x053B;  // the marking tool's settings are on
inline constexpr int STP_CTL_MARKING = 1547;
// Form registration.
inline constexpr int STP_CTL_FORM_FOLDER = 1539;
inline constexpr int STP_CTL_FORM_NAME = 1542;
inline constexpr int STP_CTL_FORM_REGISTER = 1543;
inline constexpr WORD STP_DDM_FORM_FOLDER = 0x0725;
inline constexpr WORD STP_DDM_FORM_NAME = 0x0152;
inline constexpr UINT STP_FORM_EXTENSION = 451;

// Messages.
inline constexpr UINT STP_MSG_FULL = 427;
inline constexpr UINT STP_MSG_OVERWRITE = 428;
inline constexpr UINT STP_MSG_DIFFERS = 429;
inline constexpr UINT STP_MSG_REGISTER = 430;
inline constexpr UINT STP_MSG_CANNOT_REGISTER = 431;
inline constexpr UINT STP_MSG_DELETE = 484;
inline constexpr UINT STP_MSG_FORM_NAME_LIMITS = 447;
inline constexpr UINT STP_MSG_NO_FORM_FILE = 458;

// The nine stamp settings of a devmode as a stamp record. 1, or 0 when one cannot be read.
BOOL uiStampGetInfoFromDevmode(HWND dialog, Finfo* finfo, const BYTE* devmode, const BYTE* printerData,
                               BYTE* record);
// Writes a stamp record's nine settings. 1, or 0 when a write fails.
BOOL stp_PutRecord(const BYTE* record, BYTE* devmode, BYTE* printerData);
// Loads a stamp from the store into the devmode: mode 1 the stored stamp of
// the name, mode 2 the default definition of the name, mode 0 an empty name
// and text. 0, -3 when the store gives no definition, -1 when a write fails.
int uiStampEntryToDevmode(HANDLE printer, const WCHAR* name, HWND dialog, int mode, Finfo* finfo, BYTE* devmode,
                          BYTE* printerData);
// Reconciles the devmode's stamp with the store when the tab opens (or a
// favourite is applied). 1 when the page may go on, 0 after a failure.
int uiStampCheck(HWND dialog);

// The stamp name a text gives: the text cut to 32 bytes of its multibyte
// form, 31 when the 32nd would split a double-byte character. out holds 33.
void stp_NameFromText(const WCHAR* text, WCHAR* out);

// The tab and the stamp dialogs.
extern const uiWndInfo uiWndInfoStamp;
extern const uiWndInfo uiWndInfoStampNew;
extern const uiWndInfo uiWndInfoStampEdit;
// Puts the tab in the plug-in's tab list.
void stp_RegisterPages();

// The marking tool's dialog over the page's current settings: the tool is
// told the driver's attributes first; when it answers 2 its settings block
// replaces the page's extra block and 0x053B says whether it is on. The
// tool's answer, or 0 when no handle or attribute list could be had.
int local_orb_OpenUI(HWND dialog, const WCHAR* printerName, const WCHAR* modelName);

LRESULT uiStamplist(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampNewEditButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampDelete(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStpDsp_CommonFormUnvisible(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The Register button (1543): sends the form file of the folder 0x0725 and
// the name 0x0152 to the printer; an empty or unusable name or folder is told
// with its limits (447), a missing file with 458.
LRESULT uiDspBtnFormReEnt(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The form folder (1539), the name to register (1542) and the name to use
// (1546): an empty text is judged when the page is left (a folder may be
// empty, a name keeps the page unless a dialog button of the page leaves it).
LRESULT uiDspEditFormFolder(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspEditFormName(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiDspEditUseFormName(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStpDsp_HeaderBtn(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampDisplayInit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampString(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampSetColor(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The font name (1371): a chosen face brings its listed font's settings.
LRESULT uiStampFontName(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The first position radio (1437): the position's constraint state goes to
// the position pictures and frame for a user who may change settings.
LRESULT uiDspStampPosButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampSetFreeColor(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampOK(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiStampDefaultSet(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
