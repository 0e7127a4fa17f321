// The mixed-size staple picture (a job mixing the two sizes of a paper pair:
// up to eight bitmaps with the staples and punch holes on the common edge)
// and the manual-tray orientation picture. Settings -> search key -> indices
// -> one part per layer, before any bitmap is loaded.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "ui-framework/preview/preview_graphics.h"
#include "ui-framework/preview/preview_layout.h"

// The settings, as read: each value at the start of its 32-bit slot with its
// own width; slot 0 holds the orientation (u16) and setting 328 (u16).
struct MixSettings {
  DWORD slot[7] = {};
};
inline constexpr std::size_t MIX_SLOT_ORIENTATION = 0;  // 7, then 328 in the upper half
inline constexpr std::size_t MIX_SLOT_PAPER = 1;        // 8
inline constexpr std::size_t MIX_SLOT_342 = 2;
inline constexpr std::size_t MIX_SLOT_343 = 3;
inline constexpr std::size_t MIX_SLOT_ROTATION = 4;     // 437
inline constexpr std::size_t MIX_SLOT_1329 = 5;
inline constexpr std::size_t MIX_SLOT_PUNCH_VARIANT = 6;  // 445

// The settings in slot order, with the slot of each and its byte offset in it.
struct MixSettingSlot {
  WORD id;
  std::size_t slot;
  std::size_t offset;
};
extern const MixSettingSlot kMixSettingSlots[8];

struct MixKey {
  WORD k[9] = {};
};
inline constexpr WORD MIX_NO_ENTRY = 32767;
struct MixIndices {
  WORD i[5] = {};
};

// A reader of one setting into `size` bytes at `out` (its own width): 0, or
// 3 when it cannot be read.
using MixReader = WORD (*)(void* context, WORD id, BYTE* out, std::size_t size);

// Reads the settings in slot order; the first failure stops (3).
WORD mix_GetDDMValue(MixReader read, void* context, MixSettings* out);
WORD mix_GetSearchKey(const MixSettings& settings, MixKey* out);
WORD mix_GetSearchIndex(const MixKey& key, MixIndices* out);

// The eight layers' tables, bottom first, and the index each uses (0..4).
inline constexpr std::size_t MIX_LAYER_COUNT = 8;
struct MixLayer {
  LayoutTable table;
  std::size_t index;
};
MixLayer mix_Layer(std::size_t layer);

// Appends the table's entry at the index (nothing for 32767, an index past
// the table or an empty entry: ID 0). 1 without a table or list.
WORD mix_MakeLayerLayout(WORD index, const LayoutTable* table, LayoutParts* parts);
// All eight layers in order (each runs); the last non-zero result.
WORD mix_MakeLayerLayoutMix(const MixIndices& indices, LayoutParts* parts);
// Settings to parts: key, indices, layers.
WORD mix_MakeParts(const MixSettings& settings, LayoutParts* parts);

// ---- Manual-tray orientation -----------------------------------------------------------

struct BmpIdPair {
  DWORD value;
  DWORD bitmapId;
};
struct BmpIdList {
  const BmpIdPair* entries;
  std::size_t count;
};
// Models with capability bit 0x80000000 load short-edge first in landscape.
BmpIdList bmp_ManualOrientationList(bool sefLandscape);
// The first entry whose value's low 16 bits equal the value; BMP_NO_BITMAP when none.
DWORD bmp_FindBitmapId(const BmpIdList& list, WORD value);
