// The favourites file: one favourite of the per-user store written to a
// profile file and read back as a new favourite of the store. The file holds
// the settings in which the favourite differs from favourite number 1, each
// in a section named by its public (DMA) ID:
//   [Header]        Model Name, DRVVersion, DDMVersion, DDDVersion (when the
//                   device description's version can be read),
//                   FavoriteFileVersion "100", Lang, Sel Name
//   [Sel Comment]   the comment as a text (below)
//   [<DMA ID>]      Data=<decimal>, or a text
//   [Paper Margin]  <paper code>=L<left>,R<right>,T<top>,B<bottom> (only
//                   when the favourite's paper-margin switch 0x0183 is 1)
// A text is "Size" (bytes of its multibyte form plus one), "Num" pieces
// "String1".. cut at each CR LF (the pair itself is not written).
//
// The reader takes the file as outside input: a number that is not plain
// decimal within its type, a name or comment outside the sheet's text rules,
// a text larger than its setting, a bad margin line or a value that fails
// the setting's check refuses the whole file, and a refused file changes
// nothing in the store. Settings the writer never writes (device name,
// fields mask, bookkeeping items, the selected favourite, per-paper margin
// settings, log-font records) and printer-data settings are passed over.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr DWORD FAVFILE_NAME_CHARS = 33;      // 32 characters and the terminator
inline constexpr DWORD FAVFILE_COMMENT_CHARS = 256;  // 255 characters and the terminator
inline constexpr WCHAR FAVFILE_VERSION[] = u"100";

// Writes favourite number `number` as the file at path (an older file of that
// name is deleted first). devmode is the full devmode of the favourite shown;
// currentDevmode the sheet's current settings (the model whose favourite 1 is
// the reference); name and comment the texts shown for it. 1 when the whole
// file was written, else 0 (a partly written file stays).
BOOL local_saveUserSelFile(HANDLE printer, Finfo* finfo, const BYTE* devmode, const BYTE* currentDevmode,
                           DWORD number, LPCWSTR name, LPCWSTR comment, LPCWSTR path, DWORD maxCount);

// Reads the file at path into a new favourite: the smallest number from 1 to
// maxCount that usedNumbers (maxCount numbers, ended by 0) lacks. On
// acceptance the favourite (devmode, name, comment, flag 1 and its margins)
// is saved in one unit under that number, outside the order list, and
// devmode (full size), name (FAVFILE_NAME_CHARS), comment
// (FAVFILE_COMMENT_CHARS) and *number are filled; 1. Otherwise 0 and the
// store is as it was.
BOOL local_CheckUserSelFile(HANDLE printer, Finfo* finfo, const BYTE* currentDevmode, const BYTE* currentPrinterData,
                            const WORD* usedNumbers, DWORD maxCount, LPCWSTR path, BYTE* devmode, WCHAR* name,
                            WCHAR* comment, DWORD* number);

// One setting: a text (type 6) in pieces, or a number of the other types as
// "Data". Each refuses the other's type; 0 on any write failure.
BOOL local_saveUserSelFileString(LPCWSTR section, WORD type, LPCWSTR text, LPCWSTR path);
BOOL local_saveUserSelFileValue(LPCWSTR section, WORD type, const void* value, LPCWSTR path);

// The text of a section, assembled from its pieces, in a new block
// (GlobalFree); null when "Size" or "Num" is missing, 0 or not a number, when
// "Size" exceeds maxBytes (bytes of the multibyte form with its terminator)
// or "Num" exceeds "Size", or when a piece is missing. Pieces longer than
// "Size" announced are cut.
WCHAR* local_CheckUserSelFileString(LPCWSTR section, LPCWSTR path, DWORD maxBytes);
// A decimal number under key: plain digits (a leading '-' when isSigned),
// within minimum..maximum. 1 or 0.
BOOL local_CheckUserSelFileValue(LPCWSTR section, LPCWSTR key, LPCWSTR path, LONGLONG minimum, LONGLONG maximum,
                                 LONGLONG* value);
// The number after `letter` in a margin value, up to terminator or the end;
// a signed 32-bit decimal. 1 or 0.
BOOL local_CheckFilePaperMarginValue(LPCWSTR text, WCHAR letter, WCHAR terminator, LONG* value);

// The text rules of favourite names (flags 0x0102, or 0x0202 to let an
// empty name pass) and comments (0x0202), lengths included.
inline constexpr int FAVDLG_NAME_MAX = 32;
inline constexpr int FAVDLG_COMMENT_MAX = 255;
bool favdlg_NameOk(LPCWSTR name, DWORD flags);
bool favdlg_CommentOk(LPCWSTR comment);

// True for the settings a file's section is passed over for: the IDs the
// writer leaves out (but the mailbox passwords) and printer-data settings.
bool favfile_IsSkippedId(WORD ddmId, WORD type);
