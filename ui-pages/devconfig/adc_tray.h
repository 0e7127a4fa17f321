// The device's trays as the driver's settings: which paper of a bin the
// device's loaded size is, and the orientation its feed direction gives.
// Sizes from the device are micrometres; the driver's are 0.1 mm.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

inline constexpr WORD ADC_PAPER_NONE = 0x0111;       // no size, or none the bin can take
inline constexpr WORD ADC_PAPER_USER_SIZE = 0x0113;  // a user size within the bin's range
inline constexpr LONG ADC_NEAR_UM = 1000;            // the second pass's tolerance
inline constexpr DWORD ADC_MAX_TRAYS = 64;           // trays a device may report

struct AdcPaperSize {
  WORD id;
  LONG width;  // 0.1 mm
  LONG length;
};

// The bin's range of user sizes (0.1 mm); absent when the bin takes none.
struct AdcBinRange {
  bool present;
  LONG minWidth, minLength, maxWidth, maxLength;
};

// One tray the device reports.
struct AdcTrayStatus {
  DWORD index;
  DWORD direction;
  LONG feed;   // micrometres
  LONG cross;  // micrometres
  std::u16string mediaType;
};

// The paper ID of a loaded size, with its shorter and longer side in 0.1 mm
// (0 for a negative size). binPapers are the bin's papers that are not user
// sizes; userSizes the printer's own user-defined sizes.
WORD adc_SearchPaperSizeId(LONG feedUm, LONG crossUm, const std::vector<AdcPaperSize>& binPapers,
                           const std::vector<AdcPaperSize>& userSizes, const AdcBinRange& range, WORD* shortSide,
                           WORD* longSide);

// The orientation setting (1 or 2) for a tray. signBit: the model's
// capability bit 31 (which side counts as the feed).
WORD adc_TrayOrientation(DWORD direction, LONG feedUm, LONG crossUm, bool signBit);

// Whether a paper ID names a user-defined size.
bool adc_IsUserPaper(WORD id);
