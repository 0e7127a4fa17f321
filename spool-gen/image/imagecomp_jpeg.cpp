// JPEG compression through libjpeg into the job's temporary file.
#include "spool-gen/image/imagecomp.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
// After the driver's headers: libjpeg defines TRUE and FALSE when they are not macros yet.
#include <jerror.h>
#include <jpeglib.h>

// Compresses raw lines into a JPEG stream with libjpeg and copies the stream over the raw data if
// it is smaller. _ImageComp_CompressByJPEG sets up the library object, which calls the destination
// functions when its 4,096-byte buffer is needed, full or finished; these write blocks to the
// temporary file. A library error or a failed block write jumps back to the setjmp in that
// function. The raw data stays as it was until the finished stream is read back.
static_assert(JPEG_LIB_VERSION == 62, "the compression object is made for library version 62");

namespace {

// pub must stay the first member: the library holds a pointer to it, which local_Dest casts back
// to the whole record. JpegError relies on the same layout.
struct JpegDest {
  jpeg_destination_mgr pub;
  ImageCompTempFile* file;
  JOCTET* buffer;
  DWORD position;  // where the next block goes in the file
  DWORD written;
};

// The library's standard error manager, except that an error leaves by
// longjmp: libjpeg may not go on after its error exit returns.
struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void local_ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void local_NoMessage(j_common_ptr) {}

JpegDest* local_Dest(j_compress_ptr cinfo) { return reinterpret_cast<JpegDest*>(cinfo->dest); }

// Seeks to its own position before each block: a stream of 10,000 bytes goes out as 4,096 at 0,
// 4,096 at 4,096 and 1,808 at 8,192. The error exit does not return, so the counters grow only
// after a full write.
void local_WriteBlock(j_compress_ptr cinfo, DWORD count) {
  JpegDest* d = local_Dest(cinfo);
  ImageCompTempFile* f = d->file;
  if (f == nullptr || f->seekSet(f->object, d->position) != static_cast<int>(d->position) ||
      f->write(f->object, d->buffer, count) != static_cast<int>(count)) {
    cinfo->err->msg_code = JERR_FILE_WRITE;
    (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
  }
  d->position += count;
  d->written += count;
}

void init_destination(j_compress_ptr cinfo) {
  JpegDest* d = local_Dest(cinfo);
  d->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, IMAGECOMP_JPEG_BLOCK));
  d->written = 0;
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = IMAGECOMP_JPEG_BLOCK;
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  JpegDest* d = local_Dest(cinfo);
  // libjpeg calls this with the buffer full and expects the whole block to be written, whatever
  // free_in_buffer says; returning 0 would suspend the compression.
  local_WriteBlock(cinfo, IMAGECOMP_JPEG_BLOCK);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = IMAGECOMP_JPEG_BLOCK;
  return 1;
}

void term_destination(j_compress_ptr cinfo) {
  const auto used = static_cast<DWORD>(IMAGECOMP_JPEG_BLOCK - local_Dest(cinfo)->pub.free_in_buffer);
  if (used != 0) local_WriteBlock(cinfo, used);
}

}  // namespace

void jpeg_stdio_dest(jpeg_compress_struct* cinfo, ImageCompTempFile* tempFile) {
  // The permanent pool keeps the record until the object is destroyed. A destination already set
  // is reused through a cast, so it must be one made here.
  if (cinfo->dest == nullptr) {
    cinfo->dest = static_cast<jpeg_destination_mgr*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegDest)));
  }
  JpegDest* d = local_Dest(cinfo);
  d->pub.init_destination = init_destination;
  d->pub.empty_output_buffer = empty_output_buffer;
  d->pub.term_destination = term_destination;
  d->file = tempFile;
  d->buffer = nullptr;
  d->position = 0;
  d->written = 0;
}

DWORD ImageComp_JpegWritten(const jpeg_compress_struct* cinfo) {
  return cinfo != nullptr && cinfo->dest != nullptr ? reinterpret_cast<const JpegDest*>(cinfo->dest)->written : 0;
}

// Nothing with a destructor lives in this frame: the error exit jumps back
// into it.
int _ImageComp_CompressByJPEG(ImageCompTempFile* tempFile, BYTE* colorSpace, WORD width, WORD height, BYTE* method,
                              DWORD* dataLength, BYTE* data) {
  if (colorSpace == nullptr || method == nullptr || dataLength == nullptr || data == nullptr) {
    return IMAGECOMP_BAD_ARGUMENT;
  }
  const bool rgb = *colorSpace == IMAGECOMP_CS_RGB;
  const std::uint64_t line = std::uint64_t{width} * (rgb ? 3 : 1);
  if (line * height > *dataLength) return IMAGECOMP_BAD_ARGUMENT;
  if (tempFile == nullptr || (tempFile->status(tempFile->object) != 1 && tempFile->open(tempFile->object) != 0)) {
    return IMAGECOMP_TEMPFILE;
  }
  jpeg_compress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = local_ErrorExit;
  error.pub.output_message = local_NoMessage;
  // Has to come before the first library call that can fail. msg_code tells a failed block write
  // from an encoder error. A zero width or height also ends here, raised by jpeg_start_compress.
  if (setjmp(error.jump) != 0) {
    const bool fileFailed = error.pub.msg_code == JERR_FILE_WRITE;
    jpeg_destroy_compress(&cinfo);
    return fileFailed ? IMAGECOMP_TEMPFILE : IMAGECOMP_ENCODER;
  }
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  jpeg_stdio_dest(&cinfo, tempFile);
  cinfo.image_width = width;
  cinfo.image_height = height;
  // Colour pixels go in their stored order.
  cinfo.input_components = rgb ? 3 : 1;
  cinfo.in_color_space = rgb ? JCS_RGB : JCS_GRAYSCALE;
  // Needs in_color_space already set, and sets a default quality, so jpeg_set_quality has to
  // follow.
  jpeg_set_defaults(&cinfo);
  // Optimised Huffman tables need the whole image first, so the compressed lines are put out in
  // jpeg_finish_compress, where a write can still fail and jump.
  cinfo.optimize_coding = 1;
  jpeg_set_quality(&cinfo, IMAGECOMP_JPEG_QUALITY, 1);
  jpeg_start_compress(&cinfo, 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = data + std::size_t{cinfo.next_scanline} * line;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Taken before the destroy call, which frees the destination record.
  const DWORD count = ImageComp_JpegWritten(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (count >= *dataLength) return IMAGECOMP_NOT_SMALLER;
  if (tempFile->seekSet(tempFile->object, 0) != 0) return IMAGECOMP_TEMPFILE;
  if (tempFile->read(tempFile->object, data, count) != static_cast<int>(count)) return IMAGECOMP_READBACK;
  *dataLength = count;
  *colorSpace = IMAGECOMP_CS_JPEG;
  *method = IMAGECOMP_JPEG;
  return IMAGECOMP_DONE;
}
