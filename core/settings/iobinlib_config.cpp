/*
 * Keeps a constant table of 16 trays and searches it from either end: one lookup goes from a tray
 * number to its five IDs, the other from a record's first ID to its fourth and fifth. Both scan
 * from the top and return at the first match. No changing state is shared, so the calls need no
 * order.
 */
#include "core/settings/iobinlib_config.h"

#include <iterator>

// Record k of the array at 1608 has the members 0x1801 + 15*m + k; tray 273
// uses the first record of the second array at 4574.
constexpr IoBinConfigRow InputBinConfig[16] = {
    {1, {0x1801, 0x1810, 0x181F, 0x182E, 0x183D}},   {3, {0x1802, 0x1811, 0x1820, 0x182F, 0x183E}},
    {2, {0x1803, 0x1812, 0x1821, 0x1830, 0x183F}},   {257, {0x1804, 0x1813, 0x1822, 0x1831, 0x1840}},
    {261, {0x1805, 0x1814, 0x1823, 0x1832, 0x1841}}, {262, {0x1806, 0x1815, 0x1824, 0x1833, 0x1842}},
    {11, {0x1807, 0x1816, 0x1825, 0x1834, 0x1843}},  {265, {0x1808, 0x1817, 0x1826, 0x1835, 0x1844}},
    {266, {0x1809, 0x1818, 0x1827, 0x1836, 0x1845}}, {267, {0x180A, 0x1819, 0x1828, 0x1837, 0x1846}},
    {268, {0x180B, 0x181A, 0x1829, 0x1838, 0x1847}}, {269, {0x180C, 0x181B, 0x182A, 0x1839, 0x1848}},
    {270, {0x180D, 0x181C, 0x182B, 0x183A, 0x1849}}, {272, {0x180E, 0x181D, 0x182C, 0x183B, 0x184A}},
    {271, {0x180F, 0x181E, 0x182D, 0x183C, 0x184B}}, {273, {0x184C, 0x185B, 0x186A, 0x1879, 0x1888}},
};

BOOL ioBinLib_GetInputBinConfig(WORD tray, WORD ids[IOBIN_CONFIG_MEMBERS]) {
  if (ids == nullptr) return FALSE;
  for (const IoBinConfigRow& row : InputBinConfig) {
    if (row.tray == tray) {
      for (int m = 0; m < IOBIN_CONFIG_MEMBERS; ++m) ids[m] = row.ids[m];
      return TRUE;
    }
  }
  // Clears the caller's array so that an unknown tray can't leave IDs from an earlier call in it.
  for (int m = 0; m < IOBIN_CONFIG_MEMBERS; ++m) ids[m] = 0;
  return FALSE;
}

BOOL ioBinLib_GetDimIdByConfigTray(WORD firstId, WORD* fourthId, WORD* fifthId) {
  if (fourthId == nullptr || fifthId == nullptr) return FALSE;
  for (const IoBinConfigRow& row : InputBinConfig) {
    // With firstId 0x1802 the row of tray 3 matches, and the outputs become 0x182F and 0x183E.
    if (row.ids[0] == firstId && firstId != 0) {
      *fourthId = row.ids[3];
      *fifthId = row.ids[4];
      return TRUE;
    }
  }
  *fourthId = 0;
  *fifthId = 0;
  return FALSE;
}
