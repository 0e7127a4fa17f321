// The job's temporary file as the image compressors use it: a table of the
// temporary-file object's operations, so that each build passes its own
// object. ImgTempFile is a plain file object behind the same table, made in
// the temporary folder with the "QZP" prefix and deleted when closed.
#pragma once

#include "platform/base/wintypes.h"

struct ImageCompTempFile {
  void* object;
  int (*status)(void* object);                                 // 1 open and accessible, else -1
  int (*open)(void* object);                                   // a new empty file: 0, or -1
  int (*seekSet)(void* object, DWORD offset);                  // the new position, or -1
  int (*write)(void* object, const void* bytes, DWORD count);  // the bytes written, or -1
  int (*read)(void* object, void* buffer, DWORD count);        // the bytes read, or -1
};

struct ImgTempFile {
  HANDLE file;
  WCHAR name[260];
  DWORD length;
  DWORD position;
};

// Closed and unnamed; `ops` becomes its operation table.
void imgTempFile_init(ImgTempFile* file, ImageCompTempFile* ops);
// Closes the file when open and deletes it; 0, or -1 when that failed.
int imgTempFile_closeAndDelete(ImgTempFile* file);
