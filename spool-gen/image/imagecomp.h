// Compression of an image's data in place: the method chosen from the
// renderer's request, the image's colour space and depth and the current
// raster operation; the VEKA line code (in memory, or through the job's
// temporary file when no buffer of the data's size can be had), JPEG through
// libjpeg into the temporary file, delta row and MMR through the outside
// compressor. The compressed bytes replace the data and the record's method
// byte (and for JPEG its colour-space byte) tell what it now holds.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/image/image_tempfile.h"

struct CompressHandle;
struct jpeg_compress_struct;

// Method codes: the record's method byte and the renderer's request.
inline constexpr BYTE IMAGECOMP_NONE = 1;
inline constexpr BYTE IMAGECOMP_JPEG = 4;
inline constexpr BYTE IMAGECOMP_MMR = 6;
inline constexpr BYTE IMAGECOMP_DELTAROW = 7;
inline constexpr BYTE IMAGECOMP_VEKA = 8;

// Results of the compressors.
inline constexpr int IMAGECOMP_DONE = 0;
inline constexpr int IMAGECOMP_ENCODER = 2;      // the encoder could not start or failed
inline constexpr int IMAGECOMP_NOT_SMALLER = 3;  // or a line did not fit
inline constexpr int IMAGECOMP_NO_MEMORY = 4;
inline constexpr int IMAGECOMP_TEMPFILE = 5;  // the temporary file could not be opened, positioned or written
inline constexpr int IMAGECOMP_BAD_ARGUMENT = 16;
inline constexpr int IMAGECOMP_READBACK = 0x1005;  // the compressed bytes could not be read back
inline constexpr int IMAGECOMP_FATAL = 0x1000;     // the bit of a result that fails the record

// Images under this many data bytes stay as they are.
inline constexpr DWORD IMAGECOMP_MIN_BYTES = 1024;

// Colour spaces of the image records.
inline constexpr BYTE IMAGECOMP_CS_GRAY = 3;
inline constexpr BYTE IMAGECOMP_CS_RGB = 4;  // three bytes a pixel, blue first
inline constexpr BYTE IMAGECOMP_CS_JPEG = 5;
inline constexpr BYTE IMAGECOMP_CS_INDEX_GRAY = 10;
inline constexpr BYTE IMAGECOMP_CS_INDEX_RGB = 11;

// One image's compression request.
struct ImageCompRequest {
  DWORD sourcePresent;  // 1 when the record carries pixel data
  BYTE bitsPerPixel;    // 24 for colour space 4, else the record's
  WORD width;
  WORD height;
  BYTE* method;  // the record's method byte
  BYTE requested;
  BYTE* colorSpace;   // the record's colour-space byte
  DWORD* dataLength;  // bytes of data; rewritten when the data is compressed
  ImageCompTempFile* tempFile;
  BYTE ropKind;  // of the current raster operation
  DWORD rop;
  BYTE* palette;
  BYTE paletteEntryBits;
  WORD paletteEntries;
  WORD paletteBytes;
  CompressHandle* compressor;  // null when none is loaded for images
};

// 1 when nothing was compressed (also for null arguments); otherwise
// ImageComp_CompressImageData_byMethod's result.
int ImageComp_CompressImageData(ImageCompRequest* request, BYTE* data);
// The chosen method into *method; 1 when it is 1 (none), else 0.
int ImageComp_GetCompressMethod(const ImageCompRequest* request, const BYTE* data, BYTE* method);
// 0 compressed, 1 left uncompressed, IMAGECOMP_FATAL when the record must fail.
int ImageComp_CompressImageData_byMethod(ImageCompRequest* request, BYTE* data, BYTE method);

bool _ImageComp_CheckCompressAdaptivity(const ImageCompRequest* request, const BYTE* data);
bool _ImageComp_CheckVEKAAdaptivity(const ImageCompRequest* request);
bool _ImageComp_CheckJPEGAdaptivity(const ImageCompRequest* request);
bool _ImageComp_CheckDeltaRowMMRAdaptivity(const ImageCompRequest* request);

// Kind 1 inverts each palette byte, 2 each data byte, 3 replaces each data
// byte by the palette byte it indexes (false, changing nothing, when an index
// lies past the palette).
bool _ImageComp_ConvertGrayImage(int kind, ImageCompRequest* request, BYTE* data);

// The compressors, each on width x height lines without padding (width x 3
// bytes for colour space 4, else width bytes; width / 8 rounded up for 1-bit
// data); data that holds fewer bytes than that gives IMAGECOMP_BAD_ARGUMENT.
int _ImageComp_CompressByVEKA(ImageCompTempFile* tempFile, BYTE colorSpace, BYTE bitsPerPixel, WORD width, WORD height,
                              BYTE* method, DWORD* dataLength, BYTE* data);
// A library error ends the image's compression: the object is destroyed and
// the data left raw (IMAGECOMP_ENCODER, or IMAGECOMP_TEMPFILE when the
// temporary file failed).
int _ImageComp_CompressByJPEG(ImageCompTempFile* tempFile, BYTE* colorSpace, WORD width, WORD height, BYTE* method,
                              DWORD* dataLength, BYTE* data);
int _ImageComp_CompressByDeltaRowMMR(BYTE method, CompressHandle* compressor, BYTE colorSpace, BYTE bitsPerPixel,
                                     WORD width, WORD height, BYTE* methodByte, DWORD* dataLength, BYTE* data);

// JPEG settings of the driver.
inline constexpr int IMAGECOMP_JPEG_QUALITY = 83;
inline constexpr DWORD IMAGECOMP_JPEG_BLOCK = 4096;
// The driver's destination manager: the JPEG stream into the temporary file
// from position 0 in blocks of 4,096 bytes; a failed positioning or write
// ends the compression with JERR_FILE_WRITE. (Beside libjpeg's own
// jpeg_stdio_dest, which takes a C file.)
void jpeg_stdio_dest(jpeg_compress_struct* cinfo, ImageCompTempFile* tempFile);
// Bytes the driver's destination wrote for this object.
DWORD ImageComp_JpegWritten(const jpeg_compress_struct* cinfo);
