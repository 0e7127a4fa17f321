// The devmode-access back end's own helpers, shared by its files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings-libs/ddmif/ddmif_internal.h"

// The fax sender keys under HKEY_CURRENT_USER (kinds 3 and 7), one record a value.
inline constexpr const char16_t* DDM_SENDER_KEY = u"Software\\Quenby Talvoro\\QZ KVT Printer Driver\\Telvane\\SenderInfo";
inline constexpr const char16_t* DDM_SENDER2_KEY = u"Software\\Quenby Talvoro\\QZ KVT Printer Driver\\Telvane\\SenderInfo2";

// Whole strings between the process code page and UTF-16 (empty when one does not convert).
std::string ddm_Narrow(std::u16string_view text);
std::u16string ddm_Wide(std::string_view text);
// A name without folders, drive, wildcard or control characters.
bool ddm_IsPlainFileName(std::string_view name);
// The table file's key for a driver: every blank replaced by '_'.
std::string ddm_TableKey(std::string_view driverName);
// The devmode-access library named for the driver in [DMAccessDLL] of the
// table file: 1, or -10 when missing, "NotFound", longer than 12 characters
// or not a plain file name.
int ddm_TableLibraryName(const std::u16string& tableFile, std::string_view driverName, std::string* name);

// A per-user value of the printer (null size name: a value of its own size).
DdmBlock ddmDma_LoadUser(DdmDmaConn* c, HANDLE printer, const char16_t* value, const char16_t* sizeName);
bool ddmDma_SaveUser(DdmDmaConn* c, HANDLE printer, const DdmBlock& block, const char16_t* value,
                     const char16_t* sizeName);
// Reads the devmode into c->s.devmode (with room for NonDevDat); its size, or
// 0. The device name is the printer's: the driver writes it into the devmode,
// and the core takes a stored devmode only when it names its printer.
LONG ddmDma_ReadDevmode(DdmDmaConn* c, HANDLE printer, const std::string& deviceName, DWORD version, DWORD mode);
// The stored head of a marking or secure-print block: its length field and
// the data behind it (true for an absent block).
bool ddmDma_BlockHeadFits(const DdmDmaConn* c, const DdmBlock& block);
DWORD ddmDma_BlockHeadSize(const DdmDmaConn* c);
// The stored N_Dev (c->s.nDev, or the model's defaults without one): its
// NonDevDat behind the devmode, its fax block into the fax header and list.
// False for a block the core's reader refuses (nothing of it is taken).
bool ddmDma_TakeNDev(DdmDmaConn* c, HANDLE printer, DWORD devmodeSize, DWORD headerSize, DWORD faxRecordSize);
void ddmDma_LoadLists(DdmDmaConn* c, HANDLE printer);
void ddmDma_LoadFontTable(DdmDmaConn* c, HANDLE printer);
// The temporary document-properties file: made once (private to the user,
// never through a link) and deleted at termination.
bool ddmDma_MakeDocPropFile(DdmDmaConn* c);
void ddmDma_DropDocPropFile(DdmDmaConn* c);
DWORD ddmDma_DevmodeSize(DdmDmaConn* c);
DWORD ddmDma_DriverVersion(DdmDmaConn* c);
DWORD ddmDma_Mode(DdmDmaConn* c);

// The largest block a document-properties file or marking call may hand over.
inline constexpr DWORD PD_DOCPROP_MAX = 1u << 20;

// DdmDLL_ApplyData's rule: the named record first (unless asNew, or kind 5
// with index 0), else a new zeroed record filled from the settings; on failure
// the list is as it was.
int ddmDma_Apply(DdmDmaConn* c, DWORD kind, const char* name, bool asNew);
// Every public ID the library answers as a number, a string or a font.
std::vector<WORD> ddmDma_SupportedIds(DdmDmaConn* c);
int ddmDma_Save(DdmDmaConn* c, bool forUser);
int ddmDma_ExtractImage(DdmDmaConn* c, DWORD* size, void* buffer);
int ddmDma_ReplaceImage(DdmDmaConn* c, DWORD size, const void* image);
int ddmDma_GetBlob(DdmDmaConn* c, DWORD* size, void* buffer);
int ddmDma_SetBlob(DdmDmaConn* c, DWORD size, const void* blob);
