// The three blocks that carry a job's decisions: the job information block
// (1,352 bytes), the layout information block (176 bytes) and the page
// control block (144 bytes). They live in the device state, are updated page
// by page and travel unchanged as the payloads of records FF D6, FF D5 and
// FF D4, which the spooler-side generator reads back: every size and offset is
// part of that format. Little-endian; flags are 0 or 1.
#pragma once

#include "core/kvtstream/kvt_records.h"
#include "platform/base/wintypes.h"

#include <cstddef>

inline constexpr int KVT_JOBINFO_NAME_UNITS = 261;  // 260 characters and the terminator
inline constexpr int KVT_INSERT_PAGES = 20;
inline constexpr int KVT_HEADER_PARTS = 6;

// Job information block (record FF D6).
struct KvtJobInfo {
  DWORD pdlVersion;                          //    0
  DWORD osVersion;                           //    4  0 in this build
  DWORD reserved8;                           //    8
  DWORD colorMode;                           //   12  0 automatic, 1, 2
  DWORD flag1289;                            //   16  DDM 1289
  DWORD autoColorDetect;                     //   20
  DWORD autoColorLevel;                      //   24  low byte of printer-data DDM 5126
  DWORD autoColorKind;                       //   28  bits 8-11 of DDM 5126
  WORD duplex;                               //   32  sides per sheet: 1 or 2
  WORD nup;                                  //   34
  WORD headerDeferred;                       //   36  job header waits for the end of the document
  WORD reserved38;                           //   38
  DWORD skipBlankPages;                      //   40
  DWORD reserved44;                          //   44
  DWORD poster;                              //   48
  WORD posterColumns;                        //   52
  WORD posterRows;                           //   54
  DWORD posterCropMarks;                     //   56
  DWORD booklet;                             //   60
  DWORD bookletDivision;                     //   64
  DWORD bookletSheetsPerPart;                //   68
  DWORD bookletDriverOrder;                  //   72
  DWORD coverNoDuplex;                       //   76  the cover sheet cannot be printed on both sides
  DWORD bookletByDriver;                     //   80
  DWORD stampPhysical;                       //   84
  DWORD stampLogical;                        //   88
  DWORD stampFirstPageOnly;                  //   92
  DWORD stampTransparent;                    //   96
  DWORD outputFollowsInput;                  //  100  output paper follows the input paper
  DWORD trayMayChange;                       //  104
  DWORD reserved108;                         //  108
  DWORD duplexMayChange;                     //  112
  DWORD reserved116;                         //  116
  LONG thinLineMode;                         //  120  -1 when the PDL version has none
  LONG subPathMode;                          //  124  -1 likewise
  DWORD formRegistration;                    //  128
  DWORD formOverlay;                         //  132
  DWORD frontCoverMode;                      //  136  0 none, 1 first sheet from the cover tray, 2 blank cover
  DWORD headerPrinting;                      //  140
  DWORD headerOnBooklet;                     //  144
  WORD headerPositions[KVT_HEADER_PARTS];    // 148  0xFFFF for a part that is off
  DWORD imageRotation;                       //  160
  WORD finishing1;                           //  164  DDM 326
  WORD finishing2;                           //  166  DDM 344
  DWORD wholePaper;                          //  168  print on the whole paper
  DWORD appMargins;                          //  172  application margins in use
  WORD copies;                               //  176
  WORD reserved178;                          //  178
  DWORD storeAll;                            //  180
  DWORD collateByStoring;                    //  184
  DWORD reverseOrder;                        //  188
  DWORD viaTempFile;                         //  192
  WORD frontCoverTray;                       //  196
  WORD firstTray;                            //  198  tray of the first page
  BYTE reserved200[8];                       //  200
  WORD escapeStatus;                         //  208
  WORD reserved210;                          //  210
  DWORD formFileDisabled;                    //  212
  DWORD capability18;                        //  216
  DWORD collate;                             //  220
  DWORD flag1320;                            //  224  DDM 1320
  DWORD printType;                           //  228
  DWORD slipSheets;                          //  232
  WCHAR docName[KVT_JOBINFO_NAME_UNITS];     //  236
  WCHAR outputName[KVT_JOBINFO_NAME_UNITS];  //  758
  DWORD hPrinter;                            // 1280  the job's printer handle as a 32-bit number
  DWORD openArg;                             // 1284  job-start argument of the open record: 0
  DWORD markingStatus1;                      // 1288
  DWORD markingStatus2;                      // 1292
  DWORD backCover;                           // 1296
  DWORD insertSheets;                        // 1300
  WORD backCoverTray;                        // 1304
  WORD insertTray;                           // 1306
  WORD insertPages[KVT_INSERT_PAGES];        // 1308  0 = none
  DWORD hostBased;                           // 1348
};

// One paper of the layout information (0.1 mm).
struct KvtPaperRec {
  WORD paperId;       //  0
  WORD width;         //  2
  WORD height;        //  4
  WORD printWidth;    //  6
  WORD printHeight;   //  8
  WORD xOffset;       // 10  printable area, centred
  WORD yOffset;       // 12
  WORD zero14;        // 14
  WORD zero16;        // 16
  WORD marginLeft;    // 18
  WORD marginRight;   // 20
  WORD marginTop;     // 22
  WORD marginBottom;  // 24
  WORD reserved26;    // 26
  WORD duplexable;    // 28  the paper can be printed on both sides
  WORD reserved30;    // 30
};

// The application margins of one paper (0.1 mm) and its device-description paper ID.
struct KvtAppMarginRec {
  WORD left;
  WORD right;
  WORD top;
  WORD bottom;
  WORD paperId;
};

// Layout information block (record FF D5).
struct KvtLayoutInfo {
  KvtPaperRec inPaper;        //   0
  DWORD landscape;            //  32
  KvtPaperRec outPaper;       //  36
  DWORD rotate180;            //  68  DDM 437: 0 to 3
  DWORD duplexBinding;        //  72
  DWORD bindingSide;          //  76  0 none, 1 left, 2 right, 3 bottom, 4 top
  WORD bindingMargin1;        //  80  DDM 268
  WORD bindingMargin2;        //  82  DDM 269
  DWORD zoomOn;               //  84
  WORD zoomPercent;           //  88
  WORD reserved90;            //  90
  DWORD keepSize;             //  92  DDM 1283
  WORD inputTray;             //  96
  WORD reserved98;            //  98
  DWORD nupOrder;             // 100
  DWORD nupNumber;            // 104
  DWORD nupTurn;              // 108  N-up turns the page
  WORD pagesAcross;           // 112
  WORD pagesDown;             // 114
  DWORD orientation;          // 116  0 portrait, 1 landscape
  DWORD nupOutputTurned;      // 120
  WORD xResolution;           // 124
  WORD yResolution;           // 126
  DWORD booklet1291;          // 128  DDM 1291
  DWORD booklet1292;          // 132  DDM 1292
  WORD booklet324;            // 136  DDM 324
  WORD reserved138;           // 138
  DWORD bookletBinding;       // 140
  WORD posterColumns;         // 144
  WORD posterRows;            // 146
  DWORD printOrigin;          // 148  DDM 382
  KvtAppMarginRec appMargin;  // 152  the current application margin
  WORD reserved162;           // 162
  DWORD adjustPosition;       // 164  DDM 459
  SHORT adjustX;              // 168  DDM 460
  SHORT adjustY;              // 170  DDM 461
  DWORD posterHalfTurn;       // 172  1: a quarter turn, 2: three quarters (poster halves)
};

// Page control block (record FF D4).
struct KvtPageCtrl {
  DWORD flags;               //   0  page control flags (KVT_PC_*)
  DWORD storeFlags;          //   4  page-storing state word
  DWORD pageColorMode;       //   8
  BYTE reserved12[76];       //  12
  WORD sheetCount;           //  88
  WORD physicalCount;        //  90  P
  WORD logicalCount;         //  92  L
  WORD logicalIndex;         //  94  within the current physical page
  WORD surfaceIndex;         //  96  0 front, 1 back
  WORD clearedAtLogicalEnd;  //  98
  WORD storeFirstPage;       // 100
  WORD storeCount;           // 102
  DWORD stampMode;           // 104
  BYTE reserved108[8];       // 108
  DWORD headerMode;          // 116
  DWORD imageRotation;       // 120
  DWORD noPaperCommand;      // 124  the current paper has no page-language command
  WORD reserved128;          // 128
  WORD lastTray;             // 130  tray of the last page start
  DWORD chargeKind;          // 132  2 drawn pages; white pages 0 or 1
  DWORD paperDirection;      // 136
  DWORD duplexSetting;       // 140  1 simplex, 2 long edge, 3 short edge; 0 before the first page
};

// Page control flags.
inline constexpr DWORD KVT_PC_STARTED = 0x1;
inline constexpr DWORD KVT_PC_OPENED = 0x2;
inline constexpr DWORD KVT_PC_PHYSICAL = 0x4;
inline constexpr DWORD KVT_PC_LOGICAL = 0x8;
inline constexpr DWORD KVT_PC_RESET_DC = 0x40;
inline constexpr DWORD KVT_PC_ABORTED = 0x8000;

// Page-storing state word.
inline constexpr DWORD KVT_STORE_SETUP = 0x8000;
inline constexpr DWORD KVT_STORE_STORING = 0x8001;
inline constexpr DWORD KVT_STORE_KIND_BITS = 0x3E;  // bits 1 to 5
inline constexpr DWORD KVT_STORE_HOSTBASED_BITS = 0x36;
inline constexpr DWORD KVT_STORE_HB_COORDINATE = 0x40;

static_assert(sizeof(KvtJobInfo) == KVT_JOBINFO_SIZE);
static_assert(offsetof(KvtJobInfo, colorMode) == 12);
static_assert(offsetof(KvtJobInfo, duplex) == 32);
static_assert(offsetof(KvtJobInfo, headerDeferred) == 36);
static_assert(offsetof(KvtJobInfo, skipBlankPages) == 40);
static_assert(offsetof(KvtJobInfo, poster) == 48);
static_assert(offsetof(KvtJobInfo, booklet) == 60);
static_assert(offsetof(KvtJobInfo, bookletByDriver) == 80);
static_assert(offsetof(KvtJobInfo, stampPhysical) == 84);
static_assert(offsetof(KvtJobInfo, outputFollowsInput) == 100);
static_assert(offsetof(KvtJobInfo, duplexMayChange) == 112);
static_assert(offsetof(KvtJobInfo, thinLineMode) == 120);
static_assert(offsetof(KvtJobInfo, formRegistration) == 128);
static_assert(offsetof(KvtJobInfo, frontCoverMode) == 136);
static_assert(offsetof(KvtJobInfo, headerPositions) == 148);
static_assert(offsetof(KvtJobInfo, imageRotation) == 160);
static_assert(offsetof(KvtJobInfo, finishing1) == 164);
static_assert(offsetof(KvtJobInfo, wholePaper) == 168);
static_assert(offsetof(KvtJobInfo, copies) == 176);
static_assert(offsetof(KvtJobInfo, storeAll) == 180);
static_assert(offsetof(KvtJobInfo, viaTempFile) == 192);
static_assert(offsetof(KvtJobInfo, frontCoverTray) == 196);
static_assert(offsetof(KvtJobInfo, firstTray) == 198);
static_assert(offsetof(KvtJobInfo, escapeStatus) == 208);
static_assert(offsetof(KvtJobInfo, formFileDisabled) == 212);
static_assert(offsetof(KvtJobInfo, printType) == 228);
static_assert(offsetof(KvtJobInfo, slipSheets) == 232);
static_assert(offsetof(KvtJobInfo, docName) == 236);
static_assert(offsetof(KvtJobInfo, outputName) == 758);
static_assert(offsetof(KvtJobInfo, hPrinter) == 1280);
static_assert(offsetof(KvtJobInfo, markingStatus1) == 1288);
static_assert(offsetof(KvtJobInfo, backCover) == 1296);
static_assert(offsetof(KvtJobInfo, backCoverTray) == 1304);
static_assert(offsetof(KvtJobInfo, insertPages) == 1308);
static_assert(offsetof(KvtJobInfo, hostBased) == 1348);

static_assert(sizeof(KvtPaperRec) == 32);
static_assert(offsetof(KvtPaperRec, marginLeft) == 18);
static_assert(offsetof(KvtPaperRec, duplexable) == 28);
static_assert(sizeof(KvtAppMarginRec) == 10);

static_assert(sizeof(KvtLayoutInfo) == KVT_LAYOUTINFO_SIZE);
static_assert(offsetof(KvtLayoutInfo, landscape) == 32);
static_assert(offsetof(KvtLayoutInfo, outPaper) == 36);
static_assert(offsetof(KvtLayoutInfo, rotate180) == 68);
static_assert(offsetof(KvtLayoutInfo, bindingSide) == 76);
static_assert(offsetof(KvtLayoutInfo, bindingMargin1) == 80);
static_assert(offsetof(KvtLayoutInfo, zoomOn) == 84);
static_assert(offsetof(KvtLayoutInfo, zoomPercent) == 88);
static_assert(offsetof(KvtLayoutInfo, keepSize) == 92);
static_assert(offsetof(KvtLayoutInfo, inputTray) == 96);
static_assert(offsetof(KvtLayoutInfo, nupOrder) == 100);
static_assert(offsetof(KvtLayoutInfo, pagesAcross) == 112);
static_assert(offsetof(KvtLayoutInfo, orientation) == 116);
static_assert(offsetof(KvtLayoutInfo, nupOutputTurned) == 120);
static_assert(offsetof(KvtLayoutInfo, xResolution) == 124);
static_assert(offsetof(KvtLayoutInfo, booklet1291) == 128);
static_assert(offsetof(KvtLayoutInfo, bookletBinding) == 140);
static_assert(offsetof(KvtLayoutInfo, posterColumns) == 144);
static_assert(offsetof(KvtLayoutInfo, printOrigin) == 148);
static_assert(offsetof(KvtLayoutInfo, appMargin) == 152);
static_assert(offsetof(KvtLayoutInfo, adjustPosition) == 164);
static_assert(offsetof(KvtLayoutInfo, adjustX) == 168);
static_assert(offsetof(KvtLayoutInfo, posterHalfTurn) == 172);

static_assert(sizeof(KvtPageCtrl) == KVT_PAGECTRL_SIZE);
static_assert(offsetof(KvtPageCtrl, sheetCount) == 88);
static_assert(offsetof(KvtPageCtrl, surfaceIndex) == 96);
static_assert(offsetof(KvtPageCtrl, storeFirstPage) == 100);
static_assert(offsetof(KvtPageCtrl, stampMode) == 104);
static_assert(offsetof(KvtPageCtrl, headerMode) == 116);
static_assert(offsetof(KvtPageCtrl, noPaperCommand) == 124);
static_assert(offsetof(KvtPageCtrl, lastTray) == 130);
static_assert(offsetof(KvtPageCtrl, chargeKind) == 132);
static_assert(offsetof(KvtPageCtrl, duplexSetting) == 140);
