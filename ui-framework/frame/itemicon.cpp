// Item pictures of list and combo boxes: which controls have them, and the
// icon of a setting's value, by orientation where the picture turns.
#include "core/settings/ddm_value.h"
#include "ui-framework/frame/uiframe_private.h"

// The closing 0 ends the scan in Lcbx_IsItemIconCtr, so new control IDs go before it.
const INT LcbxWithItemIcon[] = {1012, 1351, 1107, 1615, 1018, 1019, 1020, 1476, 1079, 1225, 0};

BOOL Lcbx_IsItemIconCtr(INT ctlId) {
  for (const INT* p = LcbxWithItemIcon; *p != 0; ++p)
    if (*p == ctlId) return TRUE;
  return FALSE;
}

// Rows of controls with pictures are 26 units high, others 15, before scaling. The older build
// scales by the dialog window, the newer one by the vertical resolution of the dialog's device
// context.
int uiLcbx_SetHeight(HWND dialog, int ctlId) {
  const int length = Lcbx_IsItemIconCtr(ctlId) ? 26 : 15;
  if (!uiData_IsNewerBuild(uiGetUiData(dialog))) return uiGetDPIScaleLength(dialog, length);
  // The newer build's lines grow with the screen's resolution.
  HDC dc = GetDC(dialog);
  const int height = uiGetDPIScaleLength(dc, length, LOGPIXELSY);
  // GetDC can fail, and then there is nothing to release.
  if (dc != nullptr) ReleaseDC(dialog, dc);
  return height;
}

namespace {

// A row: value, then the icon for portrait and for landscape (the same when
// the picture does not turn); a first word of -1 ends a table.
struct IconRow {
  // Since -1 ends the table, it cannot be used as a setting value.
  LONG value;
  int portrait;
  int landscape;
};

constexpr IconRow kDuplex[] = {{1, 2354, 2405}, {2, 2355, 2406}, {3, 2356, 2407}, {-1, 0, 0}};
// One page a sheet looks the same either way; the other counts turn, so value 2 gives 2358 in
// portrait and 2359 in landscape.
constexpr IconRow kNup[] = {{1, 2357, 2357},   {2, 2358, 2359},   {4, 2360, 2361}, {8, 2362, 2363},
                            {16, 2364, 2365}, {32, 2366, 2367}, {-1, 0, 0}};
// Value 0 has a row, but its icon 0 is the same result as a value that is not found.
constexpr IconRow kNupOrient[] = {{0, 0, 0},       {1, 2369, 2371}, {2, 2368, 2370}, {3, 2375, 2375},
                                  {4, 2374, 2374}, {5, 2373, 2373}, {6, 2372, 2372}, {-1, 0, 0}};
// Values 0 to 8 have one icon for both orientations; 9 to 11 turn, such as 9 with 2392 in portrait
// and 2391 in landscape.
constexpr IconRow kStaple[] = {{0, 2382, 2382},  {1, 2388, 2388},  {2, 2386, 2386},  {3, 2390, 2390},
                               {4, 2384, 2384},  {5, 2389, 2389},  {6, 2383, 2383},  {7, 2387, 2387},
                               {8, 2385, 2385},  {9, 2392, 2391},  {10, 2394, 2393}, {11, 2424, 2423},
                               {-1, 0, 0}};
// This table and the three after it are searched without reading the orientation, so only the
// portrait column is used. A picture that turns would also need its selector changed to
// local_Oriented.
constexpr IconRow kColorMode[] = {{0, 2376, 2376}, {1, 2377, 2377}, {2, 2378, 2378}, {-1, 0, 0}};
constexpr IconRow kPboDivision[] = {{258, 2425, 2425}, {514, 2379, 2379}, {771, 2380, 2380}, {1028, 2381, 2381},
                                    {-1, 0, 0}};
constexpr IconRow kFoldPaper[] = {{0, 2395, 2395}, {1, 2396, 2396}, {2, 2398, 2398}, {3, 2399, 2399},
                                  {4, 2397, 2397}, {5, 2426, 2426}, {-1, 0, 0}};
// Values 1 and 2 have no row and so get no icon.
constexpr IconRow kVux[] = {{0, 2400, 2400}, {3, 2401, 2401}, {4, 2402, 2402}, {5, 2403, 2403}, {6, 2404, 2404},
                            {-1, 0, 0}};
// Punch: the icon by the number of holes (two, three, four); value 5 by orientation.
struct PunchRow {
  LONG value;
  int holes[3];
};
// Value 5 has no row because its selector answers it before the table is searched.
constexpr PunchRow kPunch[] = {{0, {2408, 2408, 2408}},
                               {1, {2409, 2413, 2417}},
                               {2, {2410, 2414, 2418}},
                               {3, {2411, 2415, 2419}},
                               {4, {2412, 2416, 2420}},
                               {-1, {0, 0, 0}}};

constexpr WORD kOrientation = 7;
constexpr WORD kNupSetting = 295;
constexpr WORD kLayoutFlag = 321;
constexpr WORD kHoles = 445;

// On failure *out keeps its old value, so callers must test the result. The value is cut to 32
// bits.
bool local_Read(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD* out) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &v) != DDM_OK) return false;
  *out = static_cast<DWORD>(v);
  return true;
}

// The end mark is tested before the comparison, so it never matches a value. A result of 0 means
// no icon, as it does for the selectors below.
int local_Find(const IconRow* table, DWORD_PTR value, bool landscape) {
  for (const IconRow* r = table; r->value != -1; ++r)
    if (static_cast<DWORD_PTR>(r->value) == value) return landscape ? r->landscape : r->portrait;
  return 0;
}

// Orientation 2 is landscape; 0 when it cannot be read.
int local_Oriented(const IconRow* table, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  DWORD orient = 0;
  // An unreadable orientation gives no icon, not the portrait one.
  if (!local_Read(kOrientation, devmode, printerData, &orient)) return 0;
  return local_Find(table, value, orient == 2);
}

bool local_Args(const BYTE* devmode, const BYTE* printerData) { return devmode != nullptr && printerData != nullptr; }

}  // namespace

// Takes the icon for the orientation of the output sheet, not of the page. With portrait pages,
// value 2, layout 0 and two pages a sheet, landscape flips to true and the result is 2406 instead
// of 2355. Counts 1, 4 and 16 and layout 2 keep the page's orientation; other counts, 32 included,
// flip it. If the layout or the page count cannot be read, nothing is flipped.
int ItemIcon_SelectIconResID_Duplex(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  if (!local_Args(devmode, printerData)) return 0;
  DWORD orient = 0, layout = 0, nup = 0;
  if (!local_Read(kOrientation, devmode, printerData, &orient)) return 0;
  bool landscape = orient == 2;
  // Two or eight pages a sheet turn the output paper.
  if (local_Read(kLayoutFlag, devmode, printerData, &layout) && local_Read(kNupSetting, devmode, printerData, &nup) &&
      layout != 2 && nup != 1 && nup != 4 && nup != 16)
    landscape = !landscape;
  return local_Find(kDuplex, value, landscape);
}

int ItemIcon_SelectIconResID_Nup(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Oriented(kNup, value, devmode, printerData) : 0;
}

int ItemIcon_SelectIconResID_NupOrient(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Oriented(kNupOrient, value, devmode, printerData) : 0;
}

int ItemIcon_SelectIconResID_Staple(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Oriented(kStaple, value, devmode, printerData) : 0;
}

int ItemIcon_SelectIconResID_ColorMode(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Find(kColorMode, value, false) : 0;
}

int ItemIcon_SelectIconResID_PboDivision(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Find(kPboDivision, value, false) : 0;
}

int ItemIcon_SelectIconResID_FoldPaper(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Find(kFoldPaper, value, false) : 0;
}

int ItemIcon_SelectIconResID_VUX(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  return local_Args(devmode, printerData) ? local_Find(kVux, value, false) : 0;
}

// Value 5 depends on the orientation alone and is answered before the holes setting is read, so it
// still gets an icon when that read would fail. Other values need the holes setting to pick a
// column.
int ItemIcon_SelectIconResID_Punch(INT, DWORD_PTR value, const BYTE* devmode, const BYTE* printerData) {
  if (!local_Args(devmode, printerData)) return 0;
  if (value == 5) {
    DWORD orient = 0;
    if (!local_Read(kOrientation, devmode, printerData, &orient)) return 0;
    return orient == 2 ? 2422 : 2421;
  }
  DWORD holes = 0;
  if (!local_Read(kHoles, devmode, printerData, &holes)) return 0;
  // Maps the raw setting to a column: 0 to the first, 2 to the second, anything else to the third,
  // so the index stays inside the array. Value 3 with setting 2 gives 2415.
  const int column = holes == 0 ? 0 : holes == 2 ? 1 : 2;
  for (const PunchRow* r = kPunch; r->value != -1; ++r)
    if (static_cast<DWORD_PTR>(r->value) == value) return r->holes[column];
  return 0;
}
