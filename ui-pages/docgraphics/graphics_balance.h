// The colour balance dialog's picture: for the listed colour, three rows of
// seven squares (low, medium and high density) filled up to the level each
// density's setting holds, in that density's shade of the colour.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct MsgInfo;
struct UiIdTbl;

inline constexpr int CLB_COLOURS = 4;    // black, cyan, magenta, yellow
inline constexpr int CLB_DENSITIES = 3;  // low, medium, high
inline constexpr int CLB_STEPS = 7;      // squares per density
inline constexpr int CLB_SQUARES = CLB_DENSITIES * CLB_STEPS;

inline constexpr int CLB_CTL_ON = 1227;
inline constexpr int CLB_CTL_COLOUR = 1228;
inline constexpr int CLB_CTL_PICTURE = 2607;
inline constexpr int CLB_CTL_FIRST_SQUARE = 1236;
inline constexpr int CLB_CTL_LAST_SQUARE = 1256;
inline constexpr WORD CLB_DDM_ON = 0x0523;
inline constexpr WORD CLB_DDM_COLOUR = 0x0187;

// The setting of each colour and density.
inline constexpr WORD wIDtable[CLB_COLOURS][CLB_DENSITIES] = {
    {0x0191, 0x0192, 0x0193}, {0x0188, 0x0189, 0x018A}, {0x018B, 0x018C, 0x018D}, {0x018E, 0x018F, 0x0190}};
// The seven level bits of each density, as the devmode holds them.
inline constexpr DWORD dwRangeToDEVMODE[CLB_DENSITIES][CLB_STEPS] = {
    {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40},
    {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000},
    {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000, 0x400000}};
// The square controls of each density, in fill order.
inline constexpr INT iRangeToBitmapID[CLB_DENSITIES][CLB_STEPS] = {
    {1242, 1241, 1240, 1239, 1238, 1237, 1236},
    {1249, 1248, 1247, 1246, 1245, 1244, 1243},
    {1256, 1255, 1254, 1253, 1252, 1251, 1250}};
// The shade of each colour and density.
inline constexpr COLORREF dwColorToDensity[CLB_COLOURS][CLB_DENSITIES] = {
    {0x787878, 0x464646, 0x000000},
    {0xF9F9A4, 0xFFFF00, 0xCDCD30},
    {0xF9A4F9, 0xFF00FF, 0xCD1ECD},
    {0xA4F9F9, 0x00FFFF, 0x30CDCD}};

// What the picture shows. colour is the setting as stored: one outside
// 0..3 has no row in the tables and shows the balance off.
struct ClbPicture {
  bool on = false;
  bool permission = true;
  DWORD colour = 0;
  DWORD values[CLB_DENSITIES] = {};  // the listed colour's settings
};

// 1 + the index of the first level bit of the density the value has set, 0 for none.
int clb_Level(DWORD value, int density);
// The colour of a square (step in fill order).
COLORREF clb_SquareColour(const ClbPicture& picture, int density, int step);
// Paints the picture into a DC of width x height: black, a white inside, then
// each square (squares[density * 7 + step], in the DC's coordinates) as a
// black frame around its colour. FALSE when a GDI object cannot be made.
BOOL clb_PaintPicture(HDC dc, int width, int height, const RECT* squares, const ClbPicture& picture);

// The picture of a balance dialog as its settings and controls stand. FALSE
// when a setting cannot be read.
BOOL clb_ReadPicture(HWND dialog, ClbPicture* picture);
// Paints control 2607 of the dialog through a memory bitmap. 0 when copied, 1 not.
LRESULT clb_PaintControl(HWND dialog);

// Display procedures of the balance dialog.
LRESULT uiDspClb_Bitmap(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable);
LRESULT uiDspClb_ChangeDspInfoPos(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                  const void* typeTable);
