/*
 * Copies texts into the block's fixed fields by way of the ANSI code page, and joins the block's
 * items into one line per position.
 */
#include "ui-pages/stamp/hf_text.h"

#include <string>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"

void _WStringCopy(const WCHAR* source, WCHAR* destination, int limit) {
  if (destination == nullptr) return;
  destination[0] = 0;
  if (source == nullptr || limit <= 0 || limit >= HF_COPY_MAX) return;
  char narrow[HF_COPY_MAX] = {};
  // limit counts code page bytes without the terminator: with a limit of 3, abc fits, while abcd
  // makes the call fail and is not cut.
  int bytes = WideCharToMultiByte(CP_ACP, 0, source, -1, narrow, limit + 1, nullptr, nullptr);
  if (bytes <= 0) return;  // does not fit: the field stays empty
  narrow[bytes - 1] = 0;
  if (bytes - 1 > limit) return;
  const int units = MultiByteToWideChar(CP_ACP, 0, narrow, -1, destination, limit + 1);
  if (units <= 0) {
    destination[0] = 0;
    return;
  }
  destination[units - 1] = 0;
}

namespace {

template <std::size_t N>
std::u16string field(const WCHAR (&f)[N]) {
  return std::u16string(f, pesc_FieldLength(f));
}

}  // namespace

std::vector<HfLine> hf_ComposeLines(const PescHeaderFooter& block, std::u16string_view pageSuffix) {
  std::u16string texts[PESC_HF_ITEMS] = {
      field(block.userName), field(block.userComputer), field(block.docName), {}, field(block.date), field(block.time),
  };
  texts[PESC_HF_PAGE] = utf8_to_u16(std::to_string(block.pageNumber)) + std::u16string(pageSuffix);
  WORD position[PESC_HF_ITEMS];
  for (int i = 0; i < PESC_HF_ITEMS; ++i) position[i] = block.position[i];
  std::vector<HfLine> lines;
  for (int i = 0; i < PESC_HF_ITEMS; ++i) {
    if (position[i] == PESC_HF_NOT_PRINTED) continue;
    std::u16string text = texts[i];
    // Later items at the same position join this line and are marked as not printed, so the outer
    // loop skips them.
    for (int j = i + 1; j < PESC_HF_ITEMS; ++j) {
      if (position[j] != position[i]) continue;
      // An empty userComputer adds nothing, whereas any other empty item that joins still adds its
      // separator.
      if (j != PESC_HF_USER_COMPUTER || !texts[j].empty()) text += u" : " + texts[j];
      position[j] = PESC_HF_NOT_PRINTED;
    }
    lines.push_back({position[i], std::move(text)});
  }
  return lines;
}
