// The plain temporary file of the image compressors.
#include "spool-gen/image/image_tempfile.h"

#include <cstring>

#include "platform/system/files.h"

namespace {

// Keeps one scratch file in the temporary folder behind a table of C function pointers.
// imgTempFile_init fills the table, whose entries take the object as a void pointer and turn it
// back here. Opening first removes an earlier file and then makes an empty one, writes and reads
// move a tracked position, and imgTempFile_closeAndDelete removes the file.
ImgTempFile* local_File(void* object) { return static_cast<ImgTempFile*>(object); }

int local_Status(void* object) {
  const ImgTempFile* f = local_File(object);
  return f->file != nullptr && f->file != INVALID_HANDLE_VALUE ? 1 : -1;
}

int local_Open(void* object) {
  ImgTempFile* f = local_File(object);
  imgTempFile_closeAndDelete(f);
  WCHAR folder[MAX_PATH];
  // With a zero number GetTempFileNameW creates the file itself, so CreateFileW below empties an
  // existing one, and a failed open has to delete it.
  if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, u"QZP", 0, f->name) == 0) {
    f->name[0] = 0;
    return -1;
  }
  const HANDLE h =
      CreateFileW(f->name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileW(f->name);
    f->name[0] = 0;
    return -1;
  }
  f->file = h;
  f->length = f->position = 0;
  return 0;
}

int local_SeekSet(void* object, DWORD offset) {
  ImgTempFile* f = local_File(object);
  if (local_Status(f) != 1 || offset > f->length || offset > 0x7FFFFFFF) return -1;
  if (SetFilePointer(f->file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset) return -1;
  f->position = offset;
  return static_cast<int>(offset);
}

int local_Write(void* object, const void* bytes, DWORD count) {
  ImgTempFile* f = local_File(object);
  DWORD written = 0;
  if (local_Status(f) != 1 || count > 0x7FFFFFFF || !WriteFile(f->file, bytes, count, &written, nullptr)) return -1;
  f->position += written;
  if (f->position > f->length) f->length = f->position;
  return static_cast<int>(written);
}

int local_Read(void* object, void* buffer, DWORD count) {
  ImgTempFile* f = local_File(object);
  DWORD got = 0;
  // position never exceeds length, so the subtraction cannot wrap. With length 100 and position
  // 90, a request for 11 bytes fails instead of coming back short.
  if (local_Status(f) != 1 || count > 0x7FFFFFFF || count > f->length - f->position ||
      !ReadFile(f->file, buffer, count, &got, nullptr)) {
    return -1;
  }
  f->position += got;
  return static_cast<int>(got);
}

}  // namespace

// Clears the record without closing anything, so it must not be called on an object whose file is
// open.
void imgTempFile_init(ImgTempFile* file, ImageCompTempFile* ops) {
  std::memset(file, 0, sizeof *file);
  if (ops != nullptr) *ops = {file, local_Status, local_Open, local_SeekSet, local_Write, local_Read};
}

int imgTempFile_closeAndDelete(ImgTempFile* file) {
  int result = 0;
  if (local_Status(file) == 1 && !CloseHandle(file->file)) result = -1;
  if (file->name[0] != 0 && !DeleteFileW(file->name)) result = -1;
  file->file = nullptr;
  file->name[0] = 0;
  file->length = file->position = 0;
  return result;
}
