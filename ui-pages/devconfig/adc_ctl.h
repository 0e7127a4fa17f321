// The device-configuration retrieval: opens the printer through the model's
// outside library with the driver's attributes, reads its network address,
// the items the device description's query records name, its trays and, on
// models that use one, its community name, and hands them back as settings.
// Every failure frees what was made and answers 0; the library reports its
// own errors to the user.
#pragma once

#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"
#include "ui-pages/devconfig/adc_query.h"
#include "ui-pages/devconfig/adc_tray.h"

inline constexpr WORD ADC_DDM_ADDRESS = 0x2011;
inline constexpr WORD ADC_DDM_COMMUNITY = 0x2014;
inline constexpr DWORD ADC_MODE_FULL = 1;
inline constexpr DWORD ADC_MODE_ADDRESS = 2;
inline constexpr std::size_t ADC_ADDRESS_UNITS = 256;

struct AdcInfo {
  AdcItem* address;    // DDM 0x2011
  AdcItem* community;  // DDM 0x2014, or null
  WORD countA;
  AdcItem* listA;  // items of query records of kind 3
  WORD countB;
  AdcItem* listB;  // tray items
  WORD countC;
  AdcItem* listC;  // items of the other query records
};

// userSizes: count records of three 16-bit values (uiAdcDsp_GetUserDefSizeData).
// printerData: the dialog's printer data (the community name's setting).
BOOL AdcCtl_GetInfo(HWND dialog, Finfo* ddd, const WCHAR* portName, const WCHAR* modelName, const WCHAR* deviceName,
                    int userSizeCount, const WORD* userSizes, const BYTE* printerData, AdcInfo** out);
// The device's address (mode 2, trying `tryAddress` first) into address
// (ADC_ADDRESS_UNITS units); 1 when it was read.
BOOL AdcCtl_GetDeviceIPAddress(HWND dialog, Finfo* ddd, const WCHAR* portName, const WCHAR* modelName,
                               const WCHAR* deviceName, const WCHAR* tryAddress, WCHAR* address);
// Frees a result and every string it holds; 0 for none.
BOOL AdcCtl_DelInfo(AdcInfo* info);

// The printer's web page: the device's address (the stored one tried first)
// opened as "http://%s/" only when it is a host name or an IP literal.
// 1 when the shell reports success.
BOOL uiAdcDsp_DispEWSWindow(HWND dialog, Finfo* ddd, const WCHAR* portName, const BYTE* devmode,
                            const BYTE* printerData);

// The trays the device reports as settings: up to 6 items per tray mapped to
// a bin of the model (pieces of AdcCtl_GetInfo, for tests).
bool adc_TrayItems(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, const std::vector<AdcTrayStatus>& trays,
                   const std::vector<AdcPaperSize>& userSizes, std::vector<AdcItem>* items);
// The model's query records in their order (index from 1), as the retrieval reads them.
bool adc_ModelQueries(Finfo* ddd, std::vector<AdcQuery>* queries);
