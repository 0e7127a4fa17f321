// Host-based output: for models that print a page as one raster image made
// on the host, a page's ZEKOR commands go into a temporary file instead of
// the job; an outside decoding library (the device description's library of
// kind 14, entry "_callHB@28") turns that file into the page image in VEKA
// line code, and the page goes out as one page-sized image.
//
// The four parameter blocks the library reads are little-endian and built
// here byte for byte; none is read back.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

inline constexpr DWORD HB_ESS_SIZE = 236;
inline constexpr DWORD HB_BIO_SIZE = 540;
inline constexpr DWORD HB_CST_SIZE = 14380;
inline constexpr DWORD HB_IMG_SIZE = 296;
inline constexpr DWORD HB_NAME_BYTES = 520;
inline constexpr DWORD HB_FOLDER_BYTES = 260;
inline constexpr WORD HB_LIBRARY_KIND = 14;
inline constexpr WORD HB_DATA_KIND = 15;
// The image of a page is read whole into memory: a decoder's output beyond
// this is refused (a 600 dpi colour page of the largest paper, uncoded, is
// well below it).
inline constexpr DWORD HB_MAX_IMAGE_BYTES = 256u * 1024 * 1024;

// The entry of the decoding library: the page file, the output file, the ESS,
// BIO, IMG and CST blocks and the data file, names in the ANSI code page.
using HbCallFn = int (*)(const char* pageFile, const char* outputFile, const BYTE* ess, const BYTE* bio,
                         const BYTE* img, const BYTE* cst, const char* dataFile);

struct SplHostBased {
  WCHAR* libraryName = nullptr;  // kinds 14 and 15, from the device description
  WCHAR* dataName = nullptr;
  HMODULE module = nullptr;
  HbCallFn call = nullptr;
  WORD savedDirection = 0;
  LONG savedFlag = -1;  // the job's host-based flag while a page is redirected (-1: none)
  bool redirecting = false;
  // The redirected page's start: colour-mode byte, bin, paper, sizes, direction.
  BYTE colorMode = 0;
  BYTE inputBin = 0;
  BYTE paper = 0;
  float width = 0;
  float height = 0;
  DWORD direction = 0;
  bool haveStart = false;
  WCHAR* pageFile = nullptr;    // HB_NAME_BYTES each
  WCHAR* outputFile = nullptr;
  BYTE* ess = nullptr;
  BYTE* bio = nullptr;
  BYTE* cst = nullptr;
  BYTE* img = nullptr;
};

// ---- parameter blocks (pure) ----
// ESS: colour mode 0, 1 or 2 (DDM 270); another value fails (-1).
int createESSParameterInitialize(DWORD colorMode, BYTE out[HB_ESS_SIZE]);
void createBIOParameter(BYTE out[HB_BIO_SIZE]);
void createCSTParameter(BYTE out[HB_CST_SIZE]);
// IMG: the resolution (DDM 20), the largest paper in 0.1 mm, the temporary
// folder in the ANSI code page (ending with a backslash), the colour kind.
// -1 for a resolution of 0, pixel sizes beyond 16 bits or a folder that does
// not fit its 260 bytes with the terminator.
int createIMGParameterJob(WORD resolution, DWORD maxWidth, DWORD maxLength, const char* folder, WORD colorKind,
                          BYTE out[HB_IMG_SIZE]);
// a x b / 254, rounded half up.
DWORD CD_Scale(DWORD a, DWORD b);
// The page's size in pixels: resolution x size (0.1 mm) / 254, truncated;
// false beyond 16 bits.
bool hb_PagePixels(DWORD resolution, WORD width, WORD length, WORD* widthPx, WORD* lengthPx);
// The colour kind of the IMG block from DDM 16 and DDM 321.
WORD hb_ColorKind(DWORD ddm16, DWORD ddm321);

// ---- records ----
// FF BE: 0, or -1 (the record fails and the job stops), also when the
// device description does not open: no page of the job could be decoded.
int jobOutput_HB_Initialize(SplJob* job);
// FF BD and the end of the job: everything released; 0.
int jobOutput_HB_Finalize(SplJob* job);
// FF BC: the job's output goes into a new page file.
int jobOutput_HB_HostBasedModeStart(SplJob* job);
// FF BB: the page file is closed, the output goes where it went before.
int jobOutput_HB_HostBasedModeEnd(SplJob* job);
// FF BA: the decoder turns the page file into the page image, sent as one
// page; -1 sends nothing for the page. Both files are deleted in any case.
int jobOutput_ForHostBased(SplJob* job);

// The job's host-based flag (job information, byte 1,348).
bool hb_IsHostBased(const SplJob* job);
// The start-page writer's part: in host-based mode keeps the page start and
// gives the paper argument 'Q' with the page's size in pixels.
void hb_KeepStartPage(SplJob* job, BYTE* colorMode, BYTE* inputBin, BYTE* paper, float* width, float* height,
                      DWORD direction);

// The decoder's output file read whole (at most HB_MAX_IMAGE_BYTES) and made
// into the page image command; false when it cannot be read or does not fit.
bool hb_ReadPageImage(const WCHAR* decoded, WORD width, WORD height, bool colour, std::vector<BYTE>* command);
// The page image command from a decoder's output:
// 'Cq' with its header for a width x height image, colour or grey, and the
// bytes as its data. False when the sizes do not fit the command.
bool hb_PageImageCommand(const BYTE* data, std::size_t size, WORD width, WORD height, bool colour,
                         std::vector<BYTE>* out);
