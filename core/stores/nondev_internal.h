// Private pieces of the non-devmode store shared by its two sources.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/wintypes.h"

// Writers of the stored forms.
void nondev_PutTag(std::vector<BYTE>* out, std::u16string_view tag);
void nondev_PutU32(std::vector<BYTE>* out, DWORD v);
void nondev_AppendNDev(std::vector<BYTE>* out, const BYTE* nonDevDat);
void nondev_AppendOrbInfo(std::vector<BYTE>* out, const BYTE* marking, DWORD markingSize);

// Readers at a cursor: the N_Dev header and its NonDevDat (into nonDevDat, or
// only checked when it is null), the ORBInfo block, and a fax list that must
// fill the rest exactly.
bool nondev_ParseHeader(HANDLE printer, LeReader& r, BYTE* nonDevDat);
bool nondev_ParseOrb(LeReader& r, std::vector<BYTE>* marking);
bool nondev_ParseFax(LeReader& r, std::vector<BYTE>* fax);

// Hands the parts to the caller's outputs as GlobalAlloc blocks (an empty
// part gives null); all or nothing.
bool nondev_Deliver(const std::vector<BYTE>* fax, BYTE** faxList, const std::vector<BYTE>* marking, BYTE** markingOut,
                    DWORD* markingSize);
BYTE* nondev_ToGlobal(const std::vector<BYTE>& bytes);

// The document-properties file.
BOOL nondev_SaveFile(LPCWSTR fileName, const BYTE* faxList, DWORD faxListSize, const BYTE* nonDevDat,
                     const BYTE* marking, DWORD markingSize);
BOOL nondev_LoadFile(HANDLE printer, LPCWSTR fileName, BYTE** faxList, BYTE* nonDevDat, BYTE** marking,
                     DWORD* markingSize);
