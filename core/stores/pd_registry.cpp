/*
 * Splits a binary value into numbered printer-data pieces plus a size value, and puts it together
 * again. The qz functions look up a kind's two value names in printerRegInfo; the pdChunk
 * functions take the names directly. Writing and whole-value reading each run as a lambda inside
 * zk_transaction, whose error result decides the outcome. The size value governs everything: it
 * fixes how many pieces are read and how long each must be.
 */
#include "core/stores/pd_registry.h"

#include <cstring>
#include <string>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "platform/system/transaction.h"

namespace {

// Numbers start at 1 and carry no leading zeros: the seventh piece of "PrinterData" is
// "PrinterData7".
std::u16string pieceName(LPCWSTR valueName, DWORD k) {
  return std::u16string(u16_view(valueName)) + utf8_to_u16(std::to_string(k));
}

// The size value, inside a unit. ERROR_INVALID_DATA when it is not 4 bytes or
// announces more pieces than a value may have.
DWORD readSize(HANDLE printer, LPCWSTR sizeName, DWORD* size) {
  DWORD type = 0, needed = 0, value = 0;
  DWORD e = GetPrinterDataW(printer, const_cast<LPWSTR>(sizeName), &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                            &needed);
  if (e != ERROR_SUCCESS) return e;
  // The limit is 768 * 99 = 76,032 bytes. Checking it here keeps a damaged size value from driving
  // a huge allocation or a long run of reads in the callers.
  if (needed != sizeof value || value > PD_CHUNKED_MAX_BYTES) return ERROR_INVALID_DATA;
  *size = value;
  return ERROR_SUCCESS;
}

// Reads pieces 1 .. n of a value of `size` bytes into buffer; *done counts the
// bytes of the pieces read whole. Every piece must be exactly min(768, rest).
DWORD readPieces(HANDLE printer, LPCWSTR valueName, DWORD size, BYTE* buffer, DWORD* done) {
  *done = 0;
  // A size of 1,600 asks for 768, 768 and 64 bytes. A size of 0 reads no piece and succeeds.
  for (DWORD k = 1; *done < size; ++k) {
    DWORD want = size - *done < PD_PIECE_BYTES ? size - *done : PD_PIECE_BYTES;
    std::u16string name = pieceName(valueName, k);
    DWORD type = 0, needed = 0;
    DWORD e = GetPrinterDataW(printer, name.data(), &type, buffer + *done, want, &needed);
    // The buffer offered is exactly the expected length, so a piece that is too long reports
    // ERROR_MORE_DATA. It is turned into the same error as a piece that is too short.
    if (e == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
    if (e != ERROR_SUCCESS) return e;
    if (needed != want) return ERROR_INVALID_DATA;
    *done += want;
  }
  return ERROR_SUCCESS;
}

const PrinterRegInfo* kindInfo(DWORD kind) {
  for (const PrinterRegInfo& info : printerRegInfo)
    if (info.kind == kind) return &info;
  return nullptr;
}

}  // namespace

BOOL pdChunk_Write(HANDLE printer, const void* data, DWORD size, LPCWSTR valueName, LPCWSTR sizeName) {
  if (printer == nullptr || valueName == nullptr || sizeName == nullptr || (data == nullptr && size != 0)) return FALSE;
  if (size > PD_CHUNKED_MAX_BYTES) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(data);
  // An error returned from the lambda undoes the size value and the pieces already set, so the
  // order of the writes does not matter to readers.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    DWORD stored = size;
    DWORD e = SetPrinterDataW(printer, const_cast<LPWSTR>(sizeName), REG_DWORD, reinterpret_cast<BYTE*>(&stored),
                              sizeof stored);
    // The first error ends the loop and becomes the result. Pieces left from a longer earlier
    // value are not deleted; reads stop at the stored size and never reach them.
    for (DWORD k = 1, done = 0; e == ERROR_SUCCESS && done < size; ++k) {
      DWORD piece = size - done < PD_PIECE_BYTES ? size - done : PD_PIECE_BYTES;
      std::u16string name = pieceName(valueName, k);
      e = SetPrinterDataW(printer, name.data(), REG_BINARY, const_cast<BYTE*>(bytes + done), piece);
      done += piece;
    }
    return e;
  });
  return r == ERROR_SUCCESS;
}

BOOL pdChunk_StoredSize(HANDLE printer, LPCWSTR sizeName, DWORD* size) {
  if (printer == nullptr || sizeName == nullptr || size == nullptr) return FALSE;
  DWORD value = 0;
  if (readSize(printer, sizeName, &value) != ERROR_SUCCESS) return FALSE;
  *size = value;
  return TRUE;
}

BOOL pdChunk_ReadAll(HANDLE printer, LPCWSTR valueName, LPCWSTR sizeName, std::vector<BYTE>* data) {
  if (data == nullptr) return FALSE;
  // Cleared before the other checks, so that each later failure leaves the caller an empty vector.
  data->clear();
  if (printer == nullptr || valueName == nullptr || sizeName == nullptr) return FALSE;
  std::vector<BYTE> bytes;
  DWORD r = zk_transaction(false, [&]() -> DWORD {
    DWORD size = 0;
    DWORD e = readSize(printer, sizeName, &size);
    if (e != ERROR_SUCCESS) return e;
    bytes.assign(size, 0);
    DWORD done = 0;
    return readPieces(printer, valueName, size, bytes.data(), &done);
  });
  if (r != ERROR_SUCCESS) return FALSE;
  *data = std::move(bytes);
  return TRUE;
}

BOOL qzSavePrinterDataToRegistry(HANDLE printer, const void* data, DWORD size, DWORD kind, DWORD) {
  const PrinterRegInfo* info = kindInfo(kind);
  if (info == nullptr || printer == nullptr || data == nullptr) return FALSE;
  return pdChunk_Write(printer, data, size, info->valueName, info->sizeName);
}

BOOL qzGetPrinterDataFromRegistry(HANDLE printer, DWORD kind, void* buffer, DWORD* size) {
  const PrinterRegInfo* info = kindInfo(kind);
  if (info == nullptr || printer == nullptr || size == nullptr) return FALSE;
  // *size is the capacity on entry and the count on return, so the capacity is saved first.
  DWORD capacity = *size;
  DWORD read = 0;
  DWORD r = zk_transaction(false, [&]() -> DWORD {
    DWORD stored = 0;
    DWORD e = readSize(printer, info->sizeName, &stored);
    if (e != ERROR_SUCCESS) return e;
    // Here a size of 0 counts as nothing stored, whereas pdChunk_ReadAll accepts it as an empty
    // value.
    if (stored == 0) return ERROR_INVALID_DATA;
    if (buffer == nullptr) {
      read = stored;
      return ERROR_SUCCESS;
    }
    // read is still 0 at this point, so a buffer that is too small gives *size 0 and stays
    // untouched.
    if (stored > capacity) return ERROR_INSUFFICIENT_BUFFER;
    // Pieces go straight into the caller's buffer. If the third piece is missing, the first two
    // are already there and *size becomes 1,536.
    return readPieces(printer, info->valueName, stored, static_cast<BYTE*>(buffer), &read);
  });
  *size = read;
  return r == ERROR_SUCCESS;
}
