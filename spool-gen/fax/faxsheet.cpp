/*
 * Builds the lines of a fax cover page from the destination, the cover-sheet settings and fixed
 * layout tables. GetCoverSheetInfo walks the rows of four sections; for each row fax_RowText picks
 * the text, and MakeStringTable turns a non-empty text into placed lines, through MakeStringList
 * when the row allows several. The lines pile up in the caller's array, with the count passed
 * along as the next free place. Lengths and breaks are counted in bytes of the ANSI code page, so
 * the active code page changes where lines break and where centred rows start.
 */
#include "spool-gen/fax/faxsheet.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/codepage.h"

namespace {

// Fixes font kind 1 and baseline 0 for the table rows; the arguments skip those two fields, so
// they don't line up one to one with FaxLayoutRow.
constexpr FaxLayoutRow R(SHORT kind, WORD label, SHORT centred, WORD size, SHORT x, SHORT y, WORD chars, WORD lines,
                         SHORT step) {
  return FaxLayoutRow{kind, label, 1, centred, 0, size, x, y, chars, lines, step};
}
// The walk over a section stops only at this kind, so a table without it would be read past its
// end.
constexpr FaxLayoutRow kEnd{FAXROW_END, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr FaxLayoutRow kTitleA[] = {R(1, 1774, 1, 100, 1750, 518, 0, 1, 0), R(0, 0, 1, 100, 1397, 518, 0, 1, 0), kEnd};
constexpr FaxLayoutRow kTitleB[] = {R(1, 1775, 1, 100, 1750, 518, 0, 1, 0), R(0, 0, 1, 100, 1715, 518, 0, 1, 0), kEnd};
constexpr FaxLayoutRow kRecipientA[] = {
    R(1, 1776, 0, 110, 350, 680, 0, 1, 0),  R(2, 0, 0, 145, 680, 669, 40, 1, 0), R(3, 0, 0, 120, 1708, 676, 0, 1, 0),
    R(4, 0, 0, 90, 680, 762, 40, 2, 40),    R(5, 0, 1, 90, 1750, 762, 0, 1, 0),  R(7, 1778, 0, 90, 350, 870, 0, 1, 0),
    R(8, 0, 0, 120, 680, 864, 100, 1, 0),   kEnd};
constexpr FaxLayoutRow kRecipientB[] = {
    R(1, 1777, 0, 110, 350, 680, 0, 1, 0), R(2, 0, 0, 145, 680, 669, 40, 1, 0), R(4, 0, 0, 90, 680, 762, 40, 2, 40),
    R(7, 1779, 0, 90, 350, 870, 0, 1, 0),  R(8, 0, 0, 120, 680, 864, 100, 1, 0), kEnd};
constexpr FaxLayoutRow kSenderA[] = {
    R(1, 1780, 0, 110, 350, 1021, 0, 1, 0), R(2, 0, 0, 145, 680, 1010, 40, 1, 0), R(4, 0, 0, 90, 680, 1101, 40, 5, 40),
    R(1, 1782, 0, 90, 350, 1335, 0, 1, 0),  R(6, 0, 0, 140, 680, 1323, 30, 1, 0), R(1, 1784, 0, 90, 350, 1418, 0, 1, 0),
    R(8, 0, 0, 140, 680, 1406, 30, 1, 0),   kEnd};
constexpr FaxLayoutRow kSenderB[] = {
    R(1, 1781, 0, 110, 350, 1021, 0, 1, 0), R(2, 0, 0, 145, 680, 1010, 40, 1, 0), R(4, 0, 0, 90, 680, 1101, 40, 5, 40),
    R(1, 1783, 0, 90, 350, 1335, 0, 1, 0),  R(6, 0, 0, 140, 680, 1323, 30, 1, 0), R(1, 1785, 0, 90, 350, 1418, 0, 1, 0),
    R(8, 0, 0, 140, 680, 1406, 30, 1, 0),   kEnd};
// With each row filled, variant A takes 2 + 8 + 11 + 19 = 40 lines, just FAX_MAX_LINES; one more
// row would push out the last line of the comment.
constexpr FaxLayoutRow kCommentA[] = {R(1, 1786, 0, 100, 350, 1650, 0, 1, 0), R(9, 0, 0, 130, 680, 1640, 40, 1, 0),
                                      R(1, 1788, 0, 90, 350, 1744, 0, 1, 0), R(10, 0, 0, 110, 680, 1744, 40, 16, 49),
                                      kEnd};
constexpr FaxLayoutRow kCommentB[] = {R(1, 1787, 0, 100, 350, 1650, 0, 1, 0), R(9, 0, 0, 130, 680, 1640, 40, 1, 0),
                                      R(1, 1789, 0, 90, 350, 1744, 0, 1, 0), R(10, 0, 0, 110, 680, 1744, 40, 16, 49),
                                      kEnd};

constexpr std::size_t kNameChars = 41;  // the entry's name, then its company

// Stops at a zero, at fromCapacity or one short of capacity, whichever comes first, so a source
// field need not be terminated. The result is, and a null source gives an empty text.
void local_Copy(WCHAR* to, std::size_t capacity, const WCHAR* from, std::size_t fromCapacity) {
  if (capacity == 0) return;
  std::size_t i = 0;
  for (; from != nullptr && i + 1 < capacity && i < fromCapacity && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

void local_Cat(WCHAR* to, std::size_t capacity, const WCHAR* from, std::size_t fromCapacity) {
  std::size_t n = 0;
  while (n < capacity && to[n] != 0) ++n;
  if (n < capacity) local_Copy(to + n, capacity - n, from, fromCapacity);
}

std::size_t local_Len(const WCHAR* text, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// A line's UTF-16 text, cut at 128 characters without splitting a surrogate pair.
void local_SetLine(FaxLine* line, const WCHAR* text, std::size_t units) {
  std::size_t n = units < FAX_LINE_CHARS - 1 ? units : FAX_LINE_CHARS - 1;
  if (n < units && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(line->text, text, n * sizeof(WCHAR));
  std::memset(line->text + n, 0, (FAX_LINE_CHARS - n) * sizeof(WCHAR));
}

std::vector<char> local_Ansi(const WCHAR* text) {
  const int units = static_cast<int>(local_Len(text, 0x10000));
  std::vector<char> out(static_cast<std::size_t>(units) * 2 + 1, 0);
  const int n = fax_ToAnsi(text, units, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

bool local_IsLead(const char* bytes, std::size_t at, std::size_t size) {
  // A lead byte at the very end counts as a single byte, so a caller stepping by two never passes
  // size.
  return at + 1 < size && IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(bytes[at]));
}

}  // namespace

const FaxLayoutRow* fax_LayoutSection(FaxSection section, bool variantB) {
  switch (section) {
    case FaxSection::Title: return variantB ? kTitleB : kTitleA;
    case FaxSection::Recipient: return variantB ? kRecipientB : kRecipientA;
    case FaxSection::Sender: return variantB ? kSenderB : kSenderA;
    case FaxSection::Comment: return variantB ? kCommentB : kCommentA;
  }
  return nullptr;
}

int fax_ToAnsi(const WCHAR* text, int units, char* out, int capacity) {
  if (text == nullptr || out == nullptr || capacity <= 0 || units <= 0) return 0;
  // With an explicit unit count the API adds no terminator. It returns 0 when the buffer is too
  // small, so the caller gets a length of 0 rather than that of a part.
  const int n = WideCharToMultiByte(CP_ACP, 0, text, units, out, capacity, nullptr, nullptr);
  return n > 0 ? n : 0;
}

int GetFaxAddressInfo(const FaxAddressInfo* info, int number, FaxDestRecord* record) {
  if (info == nullptr || record == nullptr) return 0;
  std::memset(record, 0, sizeof *record);
  FaxListHeader header{};
  if (!GetFaxAddressHeaderInfo(info, &header) || !GetFaxAddressData(info, number, &record->entry)) return 0;
  std::memcpy(record->text1, header.headerText1, sizeof record->text1);
  std::memcpy(record->text2, header.headerText2, sizeof record->text2);
  record->text1[40] = 0;
  record->text2[670] = 0;
  return 1;
}

void fax_RowText(FaxSection section, const FaxLayoutRow& row, const FaxDestRecord& dest, const FaxCoverSheetInfo& cover,
                 const FaxLineKitInfo& kit, FaxStringFn strings, void* ctx, WCHAR* text, std::size_t capacity) {
  if (text == nullptr || capacity == 0) return;
  text[0] = 0;
  auto label = [&](UINT id) {
    WCHAR buf[51] = {};
    if (strings != nullptr && strings(ctx, id, buf, 51) > 0) local_Copy(text, capacity, buf, 50);
  };
  // Kind 1 is a fixed label in whichever section it stands, and shows even when the field beside
  // it is empty.
  if (row.kind == 1) {
    label(row.labelId);
    return;
  }
  const FaxEntry& e = dest.entry;
  switch (section) {
    case FaxSection::Title:
      if (row.kind == 0) local_Copy(text, capacity, cover.title, 5);
      break;
    case FaxSection::Recipient: {
      const bool common = cover.share == 1;
      const bool shortDial = e.entryType == FAX_ENTRY_SHORT_DIAL;
      if (row.kind == 2) {
        if (common) local_Copy(text, capacity, cover.commonRecipient, 28);
        else local_Copy(text, capacity, e.recipient, kNameChars);
        break;
      }
      // A shared sheet keeps only the common name: kinds 3, 4, 5, 7 and 8 belong to a single
      // destination and stay empty.
      if (common) break;
      // Kind 7 is a label tied to the number row, so both go together for a short-dial entry; a
      // kind 1 label would stay.
      if ((row.kind == 7 || row.kind == 8) && shortDial) break;
      if (row.kind == 3) {
        if (cover.recipientTitle == 1) label(1770);
        else if (cover.recipientTitle == 2) label(1771);
      } else if (row.kind == 4) {
        local_Copy(text, capacity, e.recipient + kNameChars, 124 - kNameChars);
      } else if (row.kind == 5) {
        if (cover.recipientHonour == 1) label(1772);
        else if (cover.recipientHonour == 2) label(1773);
      } else if (row.kind == 7) {
        label(row.labelId);
      } else if (row.kind == 8) {
        if (cover.withPrefix == 1) {
          if (e.line == 2) local_Copy(text, capacity, kit.prefixLine2, 6);
          else if (e.line == 1) local_Copy(text, capacity, kit.prefixLine1, 6);
        }
        local_Cat(text, capacity, e.number, 129);
      }
      break;
    }
    case FaxSection::Sender:
      if (row.kind == 2) local_Copy(text, capacity, cover.senderName, 40);
      else if (row.kind == 4) local_Copy(text, capacity, cover.senderCompany, 208);
      else if (row.kind == 6) local_Copy(text, capacity, cover.senderPhone, 30);
      else if (row.kind == 8) local_Copy(text, capacity, cover.senderFax, 31);
      break;
    case FaxSection::Comment:
      if (row.kind == 9) local_Copy(text, capacity, dest.text1, 41);
      else if (row.kind == 10) local_Copy(text, capacity, dest.text2, 671);
      break;
  }
}

// start is the first byte of the open line and at the next byte to place; emit converts the range
// between them back to UTF-16. A lone CR or LF counts as an ordinary byte.
int MakeStringList(const WCHAR* text, WORD charsPerLine, WORD maxLines, FaxLine* lines, int room) {
  if (text == nullptr || lines == nullptr || room <= 0 || maxLines == 0 || charsPerLine == 0) return 0;
  const std::vector<char> ansi = local_Ansi(text);
  const std::size_t size = ansi.size();
  int count = 0;
  std::size_t start = 0, at = 0;
  std::vector<WCHAR> wide(static_cast<std::size_t>(charsPerLine) + 1);
  auto emit = [&](std::size_t from, std::size_t to) {
    const int bytes = static_cast<int>(to - from);
    int units = 0;
    if (bytes > 0)
      units = MultiByteToWideChar(CP_ACP, 0, ansi.data() + from, bytes, wide.data(), static_cast<int>(wide.size()));
    local_SetLine(&lines[count], wide.data(), units > 0 ? static_cast<std::size_t>(units) : 0);
    ++count;
  };
  while (at < size && count < maxLines && count < room) {
    // Tested before the width, so a line of just charsPerLine bytes followed by CR LF makes one
    // line and no blank one. Two CR LF in a row do give an empty line.
    if (ansi[at] == '\r' && at + 1 < size && ansi[at + 1] == '\n') {
      emit(start, at);
      at += 2;
      start = at;
      continue;
    }
    const std::size_t width = local_IsLead(ansi.data(), at, size) ? 2 : 1;
    // Breaks before the character that would not fit: with 40 per line, a double-byte one after 39
    // bytes gives 39 + 2 = 41 and opens the next line.
    if (at + width - start > charsPerLine) {
      // Without this step at would not move, and empty lines would fill the list.
      if (at == start) {  // one character wider than the line: it stands alone
        at += width;
      }
      emit(start, at);
      start = at;
      continue;
    }
    at += width;
  }
  // The text after the last break. Text ending in CR LF leaves start == size and adds no empty
  // line; what lies beyond maxLines or room is dropped.
  if (start < size && at >= size && count < maxLines && count < room) emit(start, size);
  return count;
}

int MakeStringTable(const WCHAR* text, const FaxLayoutRow& row, SHORT kind, FaxLine* lines, int* count) {
  if (text == nullptr || lines == nullptr || count == nullptr || *count < 0 || *count > FAX_MAX_LINES) return 0;
  if (*count >= FAX_MAX_LINES) return 0;
  FaxLine* first = lines + *count;
  int made = 0;
  // A one-line row is not split: CR LF stays in the text and only the 128-unit cut applies.
  if (row.lines < 2) {
    local_SetLine(first, text, local_Len(text, 0x10000));
    made = 1;
  } else {
    made = MakeStringList(text, row.charsPerLine, row.lines, first, FAX_MAX_LINES - *count);
  }
  const std::vector<char> whole = local_Ansi(text);
  WORD size = row.size;
  // A kind 8 text over 51 bytes gets a size that falls with its length, in place of the row's: 80
  // bytes give 107 / 80 x 2 x 28.346 = 75.8, cut to 75. The length is that of the whole text,
  // before any cut.
  if (kind == 8 && whole.size() > 51)
    size = static_cast<WORD>(std::trunc(107.0 / static_cast<double>(whole.size()) * 2 * 28.34645669291339));
  for (int i = 0; i < made; ++i) {
    FaxLine& line = first[i];
    double x = row.x;
    if (row.centred == 1) {
      const std::vector<char> bytes = local_Ansi(line.text);
      // Moves x left by half the font size per byte; 0.35277... is the millimetres in a point and
      // the last 10 turns them into 0.1 mm. Six bytes at size 100 give 105.8, cut to 105, so x
      // 1750 becomes 1645.
      x -= std::trunc(row.size * 0.1 * 0.35277777777777775 * (static_cast<double>(bytes.size()) * 0.5) * 10);
    }
    double y = row.y + static_cast<double>(i) * row.lineStep;
    if (row.baseline == 2) y -= std::trunc(row.size * 0.1 * 0.3033888888888889 * 10);
    // Goes through LONG because converting a negative double straight to WORD is undefined; a
    // negative place wraps instead.
    line.x = static_cast<WORD>(static_cast<LONG>(x));
    line.y = static_cast<WORD>(static_cast<LONG>(y));
    line.size = size;
    line.fontKind = static_cast<WORD>(row.fontKind);
  }
  *count += made;
  return 1;
}

int GetCoverSheetInfo(const FaxDestRecord& dest, const FaxCoverSheetInfo& cover, const FaxLineKitInfo& kit,
                      FaxStringFn strings, void* ctx, FaxLine* lines, int* count) {
  if (lines == nullptr || count == nullptr) return 0;
  *count = 0;
  std::vector<WCHAR> text(1024);
  for (int s = 0; s < FAX_SECTIONS; ++s) {
    const FaxSection section = static_cast<FaxSection>(s);
    for (const FaxLayoutRow* row = fax_LayoutSection(section, cover.type != 0); row->kind != FAXROW_END; ++row) {
      fax_RowText(section, *row, dest, cover, kit, strings, ctx, text.data(), text.size());
      if (text[0] == 0) continue;
      // The sections run in order, so a full list loses the tail of the sheet, and the result is
      // still 1.
      if (!MakeStringTable(text.data(), *row, row->kind, lines, count)) return 1;  // the sheet is full
    }
  }
  return 1;
}
