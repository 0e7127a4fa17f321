// Private helpers of the constraint engine's files.
#pragma once

#include "core/constraint/cnst_engine.h"

namespace cnst_detail {

// A value in one machine word: a number (zero-extended from its type's width)
// or, for type 6, the text pointer.
struct Word {
  WORD type = 0;
  DWORD_PTR v = 0;
};

// Width in bytes of a numeric type; 0 for type 6 and unknown types.
DWORD TypeWidth(WORD type);
bool KnownType(WORD type);

// A value given as a pointer (number bytes, or the address of a text pointer).
bool FromPointer(WORD type, const void* p, Word* out);
// The i-th listed value of a device-description value (type 6: its text).
bool FromDdd(const DddValue& value, WORD i, Word* out);
// Compares (current, reference) of one type: 9, 10 or 11.
WORD CompareWords(BYTE op, const Word& current, const Word& reference);

// ddm_GetValue into a Word. The settings status.
WORD ReadStored(const CnstContext* ctx, WORD id, Word* out);
// The candidate when wanted is the setting under change, else the stored value.
WORD ReadCurrent(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, Word* out);
// A 16-bit setting by the same rule; false when it cannot be read.
bool Read16(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, WORD* out);

DddFile* Main(const CnstContext* ctx);
DddFile* Companion(const CnstContext* ctx);

// The candidate in the form ddma_GetDataX filters by (the text itself for type 6).
const void* FilterValue(const CnstSetting* setting);

}  // namespace cnst_detail
