// Shared by the devmode upgrade's current and older-layout paths: bounded
// reads of the old devmode, the work devmode's setting accessors and the
// printer's stored data.
#pragma once

#include <cstddef>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/upgrade/upgrade_devmode.h"

// The old devmode: readable bytes at its start, and a copy of them padded with
// zeros to the full form for reads by DDM ID (a setting beyond the old
// devmode's end reads as 0).
struct OldDevmode {
  const BYTE* bytes = nullptr;
  std::size_t readable = 0;
  std::vector<BYTE> padded;

  OldDevmode(const BYTE* p, std::size_t n);
  // Raw values at an old offset; false when they lie beyond the readable bytes.
  bool byte(std::size_t offset, DWORD* v) const;
  bool word(std::size_t offset, DWORD* v) const;
  bool dword(std::size_t offset, DWORD* v) const;
  // A setting by DDM ID in the current layout (0 when unreadable).
  DWORD get(WORD id) const;
};

// A full-form devmode being built.
struct WorkDevmode {
  Finfo* finfo;
  BYTE* data;  // KVTDM_FULL_SIZE bytes
  LPCWSTR deviceName;
  DmBuild build;

  bool defaults();
  DWORD get(WORD id) const;
  bool put(WORD id, DWORD value);
  bool putDefault(WORD id);
};

// The device description's model ID: true with *modelId (0 when it defines
// none), false when its default cannot be read.
bool upgrade_ModelId(Finfo* finfo, DmBuild build, WORD* modelId);

// The printer's printer data into pd (4,744 bytes); false when the printer
// cannot be opened by name or its block cannot be had.
bool upgrade_PrinterData(LPCWSTR printerName, Finfo* finfo, BYTE* pd, DmBuild build);

// Saves NonDevDat (3,824 bytes) to the printer with the given fax list,
// keeping the printer's stored marking-tool block. false on failure.
bool upgrade_SaveNonDevDat(LPCWSTR printerName, Finfo* finfo, const BYTE* nonDevDat, const BYTE* faxList,
                           DWORD faxListSize);

// The older layouts: translated over the defaults into work (full form) with
// the generation's member upgrades and the common ones. false on failure.
bool Upgrade_LegacyDM(const DmKey& oldKey, const OldDevmode& old, const DmKey& legacyKey, WorkDevmode& work,
                      LPCWSTR printerName, DmOrigin origin);
