// Strings and LOGFONT records by public ID, in the caller's 8-bit form.
#include "settings-libs/dma/dma_access.h"

#include <cstring>
#include <string>

#include "core/common/qsp_encode.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/dma_internal.h"

namespace {

// The field of a public ID asked for as a string, or a result code.
int stringItem(const DmaView& view, WORD id, WORD* ddmId, DmaItemInfo* info) {
  *ddmId = dmaId_ToInternal(id);
  // An internal ID of 0 stands for a public ID without a counterpart, so the lookup ends here and
  // dma_Info is not asked.
  if (*ddmId == 0) return DMA_ERR_UNKNOWN_ID;
  if (dma_Info(view, *ddmId, info) != DDM_OK) return DMA_ERR_ARG;
  // A LOGFONT has its own code, so the caller can tell a font from an item that is neither text
  // nor font.
  if (info->type == DDM_TYPE_LOGFONT) return DMA_ERR_LOGFONT_ITEM;
  if (info->type != DDM_TYPE_STRING) return DMA_ERR_NOT_STRING;
  return DMA_OK;
}

// Size negotiation with a null buffer: a size of 0 asks for the need.
int sizeQuery(DWORD* size, DWORD need) {
  // The caller has to set *size to 0 before asking; any other value is refused and left as it is.
  // A successful query returns DMA_ERR_BUFFER, not DMA_OK, with the need in *size.
  if (*size != 0) return DMA_ERR_ARG;
  *size = need;
  return DMA_ERR_BUFFER;
}

// A write-only secure string answers only a size query, with its limit.
int secureRead(char* buffer, DWORD* size, DWORD limit) {
  // Once a buffer is given the call is refused whatever its size, and the stored bytes are not
  // copied out.
  if (buffer == nullptr) return sizeQuery(size, limit);
  return DMA_ERR_ARG;
}

// The text of a string field in the caller's form.
bool fieldText(const DmaView& view, WORD ddmId, const DmaItemInfo& info, std::string* out) {
  // The form is asked per field, not per build: the test fixture treats item 0x0149 as 8-bit in
  // the wide builds too.
  if (dma_IsNarrowField(view, ddmId)) {
    *out = dma_NarrowText(info.at, info.capacity);
    return true;
  }
  // The capacity counts bytes while the conversion counts 16-bit units, so a 64-byte field is
  // passed as 32.
  return dma_WideToAcp(info.at, info.capacity / 2, out);
}

// The caller's text up to its zero, within size bytes.
std::string callerText(const char* text, DWORD size) { return std::string(text, strnlen(text, size)); }

// Writes text into a string field: a wide field receives the converted text
// and its zero (the rest keeps its bytes), an 8-bit field the text and zeros
// after it. DMA_ERR_TOO_LONG when it does not fit.
int storeText(const DmaView& view, WORD ddmId, const DmaItemInfo& info, const std::string& text, bool clearFirst) {
  if (dma_IsNarrowField(view, ddmId)) {
    // The extra 1 is the closing zero: a 32-byte field takes at most 31 bytes of text. The test
    // stands before the memset, so a text that is too long leaves the field unchanged.
    if (text.size() + 1 > info.capacity) return DMA_ERR_TOO_LONG;
    std::memset(info.at, 0, info.capacity);
    std::memcpy(info.at, text.data(), text.size());
    return DMA_OK;
  }
  std::u16string wide;
  // Conversion and length test both come before the first write, so a failure keeps the old text.
  // With 64 bytes of capacity, 31 units need (31 + 1) * 2 = 64 and fit, while 32 units need 66 and
  // are refused.
  if (!dma_AcpToWide(text.data(), text.size(), &wide)) return DMA_ERR_ARG;
  if ((wide.size() + 1) * 2 > info.capacity) return DMA_ERR_TOO_LONG;
  // Only dmaAccess_SetStringDataStrLength asks for this; the other setters leave old bytes behind
  // the new zero. The flag has no effect on 8-bit fields, which are cleared in any case.
  if (clearFirst) std::memset(info.at, 0, info.capacity);
  // The zero becomes part of the copied units; without it the end of a longer old text would run
  // on after the new one.
  wide.push_back(0);
  std::memcpy(info.at, wide.data(), wide.size() * 2);
  return DMA_OK;
}

// The fax header's string field of ID 40961 or 40962.
void headerField(const DmaBuild& b, WORD id, DWORD* at, DWORD* bytes) {
  // Any ID other than the first selects the second field, so the ID must be tested beforehand, as
  // the public functions do.
  const bool first = id == DMA_ID_FAX_HEADER_TEXT1;
  *at = first ? b.faxHeader.text1At : b.faxHeader.text2At;
  *bytes = first ? b.faxHeader.text1Size : b.faxHeader.text2Size;
}

int getHeaderText(const DmaView& view, WORD id, char* buffer, DWORD* size) {
  // A handle without a fax header has no such strings, so the ID counts as unknown.
  if (view.faxHeader == nullptr) return DMA_ERR_UNKNOWN_ID;
  DWORD at = 0, bytes = 0;
  headerField(*view.build, id, &at, &bytes);
  std::string text;
  if (!dma_FieldToAcp(view, view.faxHeader + at, bytes, &text)) return DMA_ERR_ARG;
  // The need follows the converted text and not the field: a text of 5 bytes asks for 6, however
  // large the field is.
  const DWORD need = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr) return sizeQuery(size, need);
  // Here a buffer that is too small also gets the need back in *size; the ordinary string items
  // leave *size alone in that case.
  if (*size < need) {
    *size = need;
    return DMA_ERR_BUFFER;
  }
  std::memcpy(buffer, text.c_str(), need);
  return DMA_OK;
}

int setHeaderText(const DmaView& view, WORD id, const char* text, DWORD size) {
  if (view.faxHeader == nullptr) return DMA_ERR_UNKNOWN_ID;
  DWORD at = 0, bytes = 0;
  headerField(*view.build, id, &at, &bytes);
  const std::string value = callerText(text, size);
  DWORD need = static_cast<DWORD>(value.size() + 1);
  // The need is counted in the bytes of the stored form: 10 ASCII characters take 11 bytes in the
  // 8-bit build and (10 + 1) * 2 = 22 in a wide one.
  if (view.build->charSize == 2) {
    std::u16string wide;
    if (!dma_AcpToWide(value.data(), value.size(), &wide)) return DMA_ERR_ARG;
    need = static_cast<DWORD>((wide.size() + 1) * 2);
  }
  // The length is tested first, so dma_AcpToField is not called for a text that cannot fit. Its
  // own failure is reported as too long as well.
  if (need > bytes || !dma_AcpToField(view, value, view.faxHeader + at, bytes)) return DMA_ERR_TOO_LONG;
  // The tag is put only after the text has been stored. dmaAccess_GetFaxAddressNum looks for this
  // same tag before it reads the count.
  dma_PutTag(view, view.faxHeader, view.build->faxHeader.tagBytes, DMA_TAG_FAX);
  return DMA_OK;
}

// The secure strings keep a scrambled, Base64-encoded copy of the text.
int setSecureText(const DmaView& view, WORD ddmId, const DmaItemInfo& info, const char* text, DWORD size, DWORD limit) {
  // The limit applies to the size passed in, not to the text's length: a short text handed over
  // with a larger size is refused.
  if (size > limit) return DMA_ERR_TOO_LONG;
  const std::string plain = callerText(text, size);
  // An empty text skips the encoder and is stored as an empty string, which is how the setting is
  // cleared.
  if (plain.empty()) return storeText(view, ddmId, info, plain, false);
  char encoded[64] = {};
  int length = 0;
  // The encoder is told the size of the local buffer, and any result but QSP_OK returns before the
  // field is touched.
  if (QSPEncryptAndBinToB64(reinterpret_cast<const BYTE*>(plain.data()), static_cast<int>(plain.size()), encoded,
                            &length, static_cast<int>(sizeof encoded)) != QSP_OK) {
    return DMA_ERR_ARG;
  }
  // It is the encoded text that must fit the field, so DMA_ERR_TOO_LONG can still come from here
  // for a size within the limit.
  return storeText(view, ddmId, info, std::string(encoded, static_cast<std::size_t>(length)), false);
}

// The caller's 60-byte form of a stored LOGFONT and back. The wide record's
// first 28 bytes are taken as they are; the 8-bit build's 50-byte record has
// five 16-bit values, widened with their sign.
constexpr DWORD kWideLfHead = 28;
// The pieces add up to the record sizes: 5 * 4 + 8 + 32 = 60 bytes for the caller and 5 * 2 + 8 +
// 32 = 50 in the 8-bit build.
constexpr DWORD kNarrowLfValues = 5;
constexpr DWORD kLfBytes = 8;
// This serves as a byte count for 8-bit names and as a count of 16-bit units for the wide name,
// which takes 64 bytes.
constexpr DWORD kFaceBytes = 32;

bool fontToCaller(const DmaView& view, const BYTE* stored, BYTE* out) {
  // The caller's array arrives uninitialised. The zeros also end the face name on the wide path,
  // where only the bytes of the name itself are copied.
  std::memset(out, 0, DMA_LOGFONT_CALLER_SIZE);
  if (view.build->charSize == 1) {
    for (DWORD i = 0; i < kNarrowLfValues; ++i) {
      SHORT v;
      // Each value is read as signed before it is widened, so a stored height of -12 stays -12 and
      // does not become 65524. The memcpy makes no demand on the alignment of either record.
      std::memcpy(&v, stored + 2 * i, sizeof v);
      const LONG wide = v;
      std::memcpy(out + 4 * i, &wide, sizeof wide);
    }
    // The eight bytes move from offset 10 to offset 20, and the face name after them from 18 to
    // 28.
    std::memcpy(out + 4 * kNarrowLfValues, stored + 2 * kNarrowLfValues, kLfBytes);
    std::memcpy(out + kWideLfHead, stored + 2 * kNarrowLfValues + kLfBytes, kFaceBytes);
    return true;
  }
  std::memcpy(out, stored, kWideLfHead);
  std::string face;
  // One wide character can take several bytes in the ANSI code page: 20 characters of two bytes
  // each make 40 and are refused, since 31 bytes and the zero are the most that fit.
  if (!dma_WideToAcp(stored + kWideLfHead, kFaceBytes, &face) || face.size() + 1 > kFaceBytes) return false;
  std::memcpy(out + kWideLfHead, face.data(), face.size());
  return true;
}

// Both paths build a local record and copy it over the stored one as the last step, so a refused
// font leaves the old one whole.
bool fontFromCaller(const DmaView& view, const BYTE* in, BYTE* stored) {
  std::string face = dma_NarrowText(in + kWideLfHead, kFaceBytes);
  if (view.build->charSize == 1) {
    BYTE record[DMA_LOGFONT_CALLER_SIZE] = {};
    for (DWORD i = 0; i < kNarrowLfValues; ++i) {
      LONG v;
      std::memcpy(&v, in + 4 * i, sizeof v);
      if (v < -32768 || v > 32767) return false;  // the 16-bit record cannot hold it
      const SHORT narrow = static_cast<SHORT>(v);
      std::memcpy(record + 2 * i, &narrow, sizeof narrow);
    }
    std::memcpy(record + 2 * kNarrowLfValues, in + 4 * kNarrowLfValues, kLfBytes);
    std::memcpy(record + 2 * kNarrowLfValues + kLfBytes, in + kWideLfHead, kFaceBytes);
    std::memcpy(stored, record, view.build->logFontSize);
    return true;
  }
  std::u16string wide;
  // At most 31 units are accepted; the closing zero is already there because the record starts out
  // zeroed.
  if (!dma_AcpToWide(face.data(), face.size(), &wide) || wide.size() + 1 > kFaceBytes) return false;
  BYTE record[DDM_LOGFONT_SIZE] = {};
  std::memcpy(record, in, kWideLfHead);
  std::memcpy(record + kWideLfHead, wide.data(), wide.size() * 2);
  std::memcpy(stored, record, DDM_LOGFONT_SIZE);
  return true;
}

// The field of a public ID asked for as a font, or a result code.
int fontItem(const DmaView& view, WORD id, DmaItemInfo* info) {
  // The two header texts are recognised by public ID before the translation, so asking for them as
  // a font gives the string code whether or not the handle has a fax header.
  if (id == DMA_ID_FAX_HEADER_TEXT1 || id == DMA_ID_FAX_HEADER_TEXT2) return DMA_ERR_STRING_ITEM;
  const WORD ddmId = dmaId_ToInternal(id);
  if (ddmId == 0) return DMA_ERR_UNKNOWN_ID;
  if (dma_Info(view, ddmId, info) != DDM_OK) return DMA_ERR_ARG;
  if (info->type == DDM_TYPE_STRING) return DMA_ERR_STRING_ITEM;
  // A number item ends here with the same code that stringItem gives it.
  if (info->type != DDM_TYPE_LOGFONT) return DMA_ERR_NOT_STRING;
  return DMA_OK;
}

}  // namespace

int dmaAccess_GetStringData(const DmaBuild& b, void* handle, WORD id, char* buffer, DWORD* size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || size == nullptr) return DMA_ERR_ARG;
  // The header texts live in the fax header block, outside the items dma_Info describes, so they
  // branch off before the lookup.
  if (id == DMA_ID_FAX_HEADER_TEXT1 || id == DMA_ID_FAX_HEADER_TEXT2) return getHeaderText(view, id, buffer, size);
  WORD ddmId = 0;
  DmaItemInfo info;
  const int r = stringItem(view, id, &ddmId, &info);
  if (r != DMA_OK) return r;
  DWORD limit = 0;
  if (dmaId_IsSecureItem(ddmId, &limit)) return secureRead(buffer, size, limit);
  // The need is set by the field and not by its text: a wide field of 64 bytes asks for 32 even
  // when it is empty.
  const DWORD need = dma_IsNarrowField(view, ddmId) ? info.capacity : info.capacity / 2;
  if (buffer == nullptr) return sizeQuery(size, need);
  if (*size < need) return DMA_ERR_BUFFER;
  if (dma_IsNarrowField(view, ddmId)) {
    std::memcpy(buffer, info.at, info.capacity);
    return DMA_OK;
  }
  std::string text;
  // The length is tested again after the conversion, because in a multi-byte code page 32 units
  // can give more than 32 bytes.
  if (!fieldText(view, ddmId, info, &text) || text.size() + 1 > *size) return DMA_ERR_ARG;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return DMA_OK;
}

// Unlike dmaAccess_GetStringData, this asks only for the present text and its zero: "ABC" in a
// 64-byte wide field needs 4 bytes, not 32.
int dmaAccess_GetStringDataStrLength(const DmaBuild& b, void* handle, WORD id, char* buffer, DWORD* size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || size == nullptr) return DMA_ERR_ARG;
  WORD ddmId = 0;
  DmaItemInfo info;
  const int r = stringItem(view, id, &ddmId, &info);
  if (r != DMA_OK) return r;
  DWORD limit = 0;
  if (dmaId_IsSecureItem(ddmId, &limit)) return secureRead(buffer, size, limit);
  std::string text;
  if (!fieldText(view, ddmId, info, &text)) return DMA_ERR_ARG;
  const DWORD need = static_cast<DWORD>(text.size() + 1);
  if (info.capacity < need) return DMA_ERR_ARG;
  if (buffer == nullptr) return sizeQuery(size, need);
  if (*size < need) return DMA_ERR_BUFFER;
  std::memcpy(buffer, text.c_str(), need);
  return DMA_OK;
}

int dmaAccess_SetStringData(const DmaBuild& b, void* handle, WORD id, const char* text, DWORD size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || text == nullptr) return DMA_ERR_ARG;
  if (id == DMA_ID_FAX_HEADER_TEXT1 || id == DMA_ID_FAX_HEADER_TEXT2) return setHeaderText(view, id, text, size);
  WORD ddmId = 0;
  DmaItemInfo info;
  const int r = stringItem(view, id, &ddmId, &info);
  if (r != DMA_OK) return r;
  DWORD limit = 0;
  // Secure strings leave before the capacity test, having a limit of their own and an encoded form
  // that is measured later.
  if (dmaId_IsSecureId(id, &limit)) return setSecureText(view, ddmId, info, text, size, limit);
  const DWORD capacity = dma_IsNarrowField(view, ddmId) ? info.capacity : info.capacity / 2;
  // This measures the size passed in, so a size of 40 is refused for a field of 32 characters even
  // if the text is short.
  if (size > capacity) return DMA_ERR_TOO_LONG;
  return storeText(view, ddmId, info, callerText(text, size), false);
}

// The length argument is ignored: the text is read up to its zero and must have one. storeText
// alone decides whether it fits.
int dmaAccess_SetStringDataStrLength(const DmaBuild& b, void* handle, WORD id, const char* text, DWORD /*length*/) {
  DmaView view;
  if (!dma_View(b, handle, &view) || text == nullptr) return DMA_ERR_ARG;
  WORD ddmId = 0;
  DmaItemInfo info;
  const int r = stringItem(view, id, &ddmId, &info);
  if (r != DMA_OK) return r;
  return storeText(view, ddmId, info, std::string(text), true);
}

int dmaAccess_GetLogFontData(const DmaBuild& b, void* handle, WORD id, void* buffer, DWORD* size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || size == nullptr) return DMA_ERR_ARG;
  DmaItemInfo info;
  const int r = fontItem(view, id, &info);
  if (r != DMA_OK) return r;
  // The item is examined before the buffer, so a size query for a string or a number gets that
  // item's code and no size.
  if (buffer == nullptr) return sizeQuery(size, DMA_LOGFONT_CALLER_SIZE);
  if (*size < DMA_LOGFONT_CALLER_SIZE) return DMA_ERR_BUFFER;
  BYTE out[DMA_LOGFONT_CALLER_SIZE];
  // The conversion goes to a local array, so a face name that cannot be converted leaves the
  // caller's buffer unchanged.
  if (!fontToCaller(view, info.at, out)) return DMA_ERR_ARG;
  std::memcpy(buffer, out, sizeof out);
  return DMA_OK;
}

int dmaAccess_SetLogFontData(const DmaBuild& b, void* handle, WORD id, const void* buffer, DWORD size) {
  DmaView view;
  if (!dma_View(b, handle, &view)) return DMA_ERR_ARG;
  DmaItemInfo info;
  const int r = fontItem(view, id, &info);
  if (r != DMA_OK) return r;
  // A null buffer is an error here, not a size query, because size is passed by value and could
  // not carry an answer.
  if (buffer == nullptr) return DMA_ERR_ARG;
  if (size > DMA_LOGFONT_CALLER_SIZE) return DMA_ERR_TOO_LONG;
  // The whole caller's form is read: a shorter buffer would be overread.
  if (size < DMA_LOGFONT_CALLER_SIZE) return DMA_ERR_BUFFER;
  return fontFromCaller(view, static_cast<const BYTE*>(buffer), info.at) ? DMA_OK : DMA_ERR_ARG;
}
