// The favourites file: writer and reader over the private-profile functions.
#include "ui-pages/favorites/favorite_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/cil_color.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/dm_tables.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/ppmgn.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/profile.h"
#include "platform/system/transaction.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// Exports one favourite as a profile text file and imports such a file under a free number. The
// writer puts down a header, the comment, one section for each setting that differs from favourite
// 1, and last the paper margins. The reader starts from this user's favourite 1, lays the file's
// settings over it, checks the result and stores it in one transaction. It skips the first two
// sections by position and stops at the margin section, so the order of writing is part of the
// format.
constexpr WCHAR kHeader[] = u"Header";
constexpr WCHAR kComment[] = u"Sel Comment";
constexpr WCHAR kMargin[] = u"Paper Margin";
constexpr WCHAR kData[] = u"Data";

constexpr WORD kIdDeviceName = 0x0001;
constexpr WORD kIdOrientation = 0x0007;
constexpr WORD kIdLayoutVersion = 0x0101;
constexpr WORD kIdDriverVersion = 0x0102;
constexpr WORD kIdModelName = 0x0103;
constexpr WORD kIdStampText = 0x0129;
constexpr WORD kIdMarginSwitch = 0x0183;
constexpr WORD kIdMonitorProfile = 0x0728;
constexpr WORD kIdImageProfile = 0x0729;
constexpr WORD kIdMonitorProfileOn = 0x0517;
constexpr WORD kIdImageProfileOn = 0x0518;
constexpr WORD kIdImageProfileDefault = 0x0519;

// Room the reader gives each kind of entry (characters with the terminator).
constexpr DWORD kModelChars = 32;
constexpr DWORD kNumberChars = 64;
constexpr DWORD kSectionListChars = 2048;
constexpr DWORD kMarginSectionChars = 2048;
constexpr DWORD kMarginEntryChars = 256;

// Character tables of the sheet's text rules.
constexpr UINT kNameSingle[] = {9235, 9220, 9221, 0};
constexpr UINT kCommentSingle[] = {9231, 9235, 9220, 9221, 0};
constexpr UINT kDouble[] = {9222, 0};

std::u16string local_Decimal(LONGLONG v)
{
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

bool local_Write(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
  return WritePrivateProfileStringW(section, key, value, path) != FALSE;
}

// One value; the whole read refuses a value that fills its room (it was cut).
bool local_Read(LPCWSTR section, LPCWSTR key, DWORD room, LPCWSTR path, std::u16string* out)
{
  // The default "\x1" tells a missing key from an empty value, which is a valid result. With a
  // room of 63, a value of up to 62 characters passes.
  std::vector<WCHAR> buf(room + 1, 0);
  const DWORD n = GetPrivateProfileStringW(section, key, u"\x1", buf.data(), room + 1, path);
  if (n == 1 && buf[0] == 1) return false;  // missing
  if (n >= room) return false;
  out->assign(buf.data(), n);
  return true;
}

// A text of the full devmode; some text fields lie at odd offsets, so the
// characters are copied byte-wise and never read past the block.
std::u16string local_Str(const BYTE* devmode, DWORD_PTR value)
{
  // The value must be an address inside this devmode block; any other address gives an empty text.
  // A text without a terminator ends with the block.
  std::u16string out;
  const BYTE* p = reinterpret_cast<const BYTE*>(value);
  const BYTE* end = devmode + KVTDM_FULL_SIZE;
  if (p < devmode || p >= end) return out;
  for (; p + 1 < end; p += 2) {
    WCHAR c = 0;
    std::memcpy(&c, p, sizeof c);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// An empty text counts as success, so callers that need content must test for it. On failure the
// output is left as it was.
bool local_Text(const BYTE* devmode, WORD id, std::u16string* out)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, devmode, nullptr, &type, &size, &value) != DDM_OK || type != CDM_TYPE_STRING || !value)
    return false;
  *out = local_Str(devmode, value);
  return true;
}

bool local_Number(const BYTE* devmode, WORD id, DWORD* out)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // A string's value is an address, so cutting it to 32 bits would yield a meaningless number.
  if (ddm_GetValue(id, devmode, nullptr, &type, &size, &value) != DDM_OK || type == CDM_TYPE_STRING ||
      type == CDM_TYPE_LOGFONT)
    return false;
  *out = static_cast<DWORD>(value);
  return true;
}

// The setting's own size decides how many low bytes are stored, lowest first. For example -2 is
// 0xFFFFFFFE as a DWORD, and a 2-byte setting gets FE FF.
bool local_PutNumber(BYTE* devmode, WORD id, WORD type, LONGLONG v)
{
  DWORD size = 0;
  if (!dma_GetDataSize(id, type, &size)) return false;
  BYTE bytes[4] = {};
  const auto u = static_cast<DWORD>(v);
  for (DWORD i = 0; i < size && i < 4; ++i) bytes[i] = static_cast<BYTE>(u >> (8 * i));
  return ddm_SetValue(id, devmode, nullptr, type, size, bytes) == DDM_OK;
}

// The setter is given the address of the text pointer, not the text. The size is in bytes with the
// terminator, so "ab" passes 6.
bool local_PutText(BYTE* devmode, WORD id, const std::u16string& text)
{
  const WCHAR* p = text.c_str();
  return ddm_SetValue(id, devmode, nullptr, CDM_TYPE_STRING, static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)),
                      &p) == DDM_OK;
}

// The block the ID's range row lies in (0 devmode, 1 NonDevDat, 2 printer
// data); -1 for an ID of no row.
int local_Kind(WORD id)
{
  for (const DmRangeRow& row : dm_kRangeRows)
    if (id >= row.first && id <= row.last) return row.kind;
  return -1;
}

// Bounds of a "Data" value by type, as the writer prints them.
bool local_TypeRange(WORD type, LONGLONG* minimum, LONGLONG* maximum)
{
  // Strings and any type not listed have no numeric range and are refused. A negative minimum also
  // tells the value reader to accept a minus sign.
  switch (type) {
    case CDM_TYPE_SHORT: *minimum = -32768; *maximum = 32767; return true;
    case CDM_TYPE_WORD: *minimum = 0; *maximum = 65535; return true;
    case CDM_TYPE_BYTE: *minimum = 0; *maximum = 255; return true;
    case CDM_TYPE_DWORD: *minimum = 0; *maximum = 4294967295LL; return true;
    case CDM_TYPE_FLAG:
    case CDM_TYPE_LONG:
    case CDM_TYPE_FONTMEMBER: *minimum = -2147483648LL; *maximum = 2147483647LL; return true;
    default: return false;
  }
}

// Accepts only digits, with a leading minus where isSigned allows it; blanks, a plus sign, a lone
// minus and an empty text are refused. The value is written only on success.
bool local_ParseDecimal(const std::u16string& s, bool isSigned, LONGLONG minimum, LONGLONG maximum,
                        LONGLONG* value)
{
  std::size_t i = 0;
  const bool negative = isSigned && !s.empty() && s[0] == u'-';
  if (negative) ++i;
  // Ten digits hold every 32-bit value and keep the sum far from overflowing 64 bits. "4294967296"
  // passes this test and is then refused by a DWORD's maximum.
  if (i >= s.size() || s.size() - i > 10) return false;
  LONGLONG v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
  }
  if (negative) v = -v;
  if (v < minimum || v > maximum) return false;
  *value = v;
  return true;
}

bool local_NameOk(const std::u16string& name) { return favdlg_NameOk(name.c_str(), 0x0102); }

bool local_CommentOk(const std::u16string& comment) { return favdlg_CommentOk(comment.c_str()); }

// An ICC profile path that is no usable profile is cleared with its bits, as
// the profile dialog does when it finds one.
bool local_UsableProfile(const std::u16string& path)
{
  // The converted path may take 128 bytes and its terminator. A longer one makes the conversion
  // return 0, and the profile then counts as unusable.
  char ansi[129] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
  return n > 0 && cil_Check_ICC_Prof(ansi) == CIL_ICC_OK;
}

// An unusable profile is no failure; false means only that a replacement value could not be
// stored. The two cases end differently: the monitor profile's switch goes to 0, while the image
// profile's switch and its default flag both go to 1. An empty path is left alone.
bool local_CheckProfiles(BYTE* devmode)
{
  std::u16string path;
  if (local_Text(devmode, kIdMonitorProfile, &path) && !path.empty() && !local_UsableProfile(path)) {
    if (!local_PutText(devmode, kIdMonitorProfile, u"") ||
        !local_PutNumber(devmode, kIdMonitorProfileOn, CDM_TYPE_FLAG, 0))
      return false;
  }
  if (local_Text(devmode, kIdImageProfile, &path) && !path.empty() && !local_UsableProfile(path)) {
    if (!local_PutText(devmode, kIdImageProfile, u"") ||
        !local_PutNumber(devmode, kIdImageProfileOn, CDM_TYPE_FLAG, 1) ||
        !local_PutNumber(devmode, kIdImageProfileDefault, CDM_TYPE_FLAG, 1))
      return false;
  }
  return true;
}

// The sides are in the order left, right, top, bottom, and hold the bits of signed numbers.
struct MarginEntry {
  std::u16string paper;
  DWORD sides[PPMGN_SIDES];
};

// "key=L..,R..,T..,B.." lines; the key is the store's name of the paper (its
// decimal code). Any other line refuses the file.
bool local_ParseMargins(LPCWSTR path, std::vector<MarginEntry>* out)
{
  // A file without the section leaves the buffer empty, so the loop does not run and the result is
  // success with no margins.
  std::vector<WCHAR> buf(kMarginSectionChars, 0);
  const DWORD n = GetPrivateProfileSectionW(kMargin, buf.data(), kMarginSectionChars, path);
  // The profile functions report a cut list as the buffer size minus 2, so a list that just fits
  // is refused as well.
  if (n >= kMarginSectionChars - 2) return false;  // cut
  for (const WCHAR* line = buf.data(); *line; line += std::char_traits<char16_t>::length(line) + 1) {
    const std::u16string entry(line);
    if (entry.size() >= kMarginEntryChars) return false;
    const std::size_t eq = entry.find(u'=');
    // The key has 1 to 10 characters, enough for any 32-bit decimal code.
    if (eq == std::u16string::npos || eq == 0 || eq > 10) return false;
    MarginEntry m;
    m.paper = entry.substr(0, eq);
    LONGLONG code = 0;
    // The code is parsed only to prove that the key is a number; the entry keeps the key's text,
    // which is what the store is given.
    if (!local_ParseDecimal(m.paper, false, 0, 4294967295LL, &code)) return false;
    const std::u16string value = entry.substr(eq + 1);
    const WCHAR letters[PPMGN_SIDES] = {u'L', u'R', u'T', u'B'};
    for (int i = 0; i < PPMGN_SIDES; ++i) {
      LONG v = 0;
      if (!local_CheckFilePaperMarginValue(value.c_str(), letters[i], u',', &v)) return false;
      m.sides[i] = static_cast<DWORD>(v);
    }
    out->push_back(m);
  }
  return true;
}

// Free the caller's GlobalAlloc'ed text at scope end.
struct GlobalText {
  WCHAR* p = nullptr;
  ~GlobalText()
  {
    if (p) GlobalFree(p);
  }
};

}  // namespace

// Writer and reader both ask here, so a skipped setting is neither exported nor taken from a file
// that contains it. Fonts, the listed IDs, the range 0x0720 to 0x0724 and everything held in the
// printer data are left out.
bool favfile_IsSkippedId(WORD id, WORD type)
{
  if (type == CDM_TYPE_LOGFONT) return true;
  switch (id) {
    case 0x0001: case 0x0006: case 0x0104: case 0x0105: case 0x0176: case 0x01B7: case 0x01BA:
      return true;
    default: break;
  }
  if (id >= 0x0720 && id <= 0x0724) return true;
  return local_Kind(id) == 2;
}

// Stores a text as "Size", then "String1" onwards, then "Num" with the number of pieces.
// local_CheckUserSelFileString joins them again.
BOOL local_saveUserSelFileString(LPCWSTR section, WORD type, LPCWSTR text, LPCWSTR path)
{
  if (type != CDM_TYPE_STRING || !section || !text || !path) return FALSE;
  const std::u16string t(text);
  // The size written is the text's length in bytes plus 1, so an empty text gives 1. The reader
  // takes a size of 0 as an error.
  const int bytes = t.empty() ? 0 : uiCom_GetStringLength(text);
  if (!t.empty() && bytes <= 0) return FALSE;
  if (!local_Write(section, u"Size", local_Decimal(bytes + 1).c_str(), path)) return FALSE;
  // A profile line cannot hold a line break: a lone LF or CR ends a piece
  // too, and comes back as CR LF.
  DWORD pieces = 0;
  std::size_t at = 0;
  for (;;) {
    // "a\r\nb\rc" gives the pieces a, b and c. A break at the very end gives a last, empty piece,
    // so that the break is not lost.
    const std::size_t br = t.find_first_of(u"\r\n", at);
    const std::u16string piece = t.substr(at, br == std::u16string::npos ? std::u16string::npos : br - at);
    const std::u16string key = u"String" + local_Decimal(++pieces);
    if (!local_Write(section, key.c_str(), piece.c_str(), path)) return FALSE;
    if (br == std::u16string::npos) break;
    // CR LF is stepped over as one break; taken singly it would add an empty piece between the
    // lines.
    at = br + (t[br] == u'\r' && br + 1 < t.size() && t[br + 1] == u'\n' ? 2 : 1);
  }
  return local_Write(section, u"Num", local_Decimal(pieces).c_str(), path) ? TRUE : FALSE;
}

// Strings and fonts are refused because they do not fit a single "Data" line. The converted text
// is freed on return, whether or not the write worked.
BOOL local_saveUserSelFileValue(LPCWSTR section, WORD type, const void* value, LPCWSTR path)
{
  if (type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT || !section || !value || !path) return FALSE;
  GlobalText text{cdmDmConvertStr(type, value)};
  return text.p && local_Write(section, kData, text.p, path) ? TRUE : FALSE;
}

BOOL local_CheckUserSelFileValue(LPCWSTR section, LPCWSTR key, LPCWSTR path, LONGLONG minimum, LONGLONG maximum,
                                 LONGLONG* value)
{
  if (!section || !key || !path || !value) return FALSE;
  std::u16string s;
  if (!local_Read(section, key, kNumberChars - 1, path, &s)) return FALSE;
  // A minus sign is accepted only where the range reaches below zero, so "-0" fails for an
  // unsigned setting.
  return local_ParseDecimal(s, minimum < 0, minimum, maximum, value) ? TRUE : FALSE;
}

// Returns a text the caller must release with GlobalFree, or null when a key is missing or out of
// range. maxBytes limits "Size", and through it the memory a file can ask for.
WCHAR* local_CheckUserSelFileString(LPCWSTR section, LPCWSTR path, DWORD maxBytes)
{
  LONGLONG size = 0, num = 0;
  if (!local_CheckUserSelFileValue(section, u"Size", path, 0, maxBytes, &size) || size == 0) return nullptr;
  // Each line break takes at least one byte of the text, so a text never has more pieces than its
  // "Size". This also bounds the loop below.
  if (!local_CheckUserSelFileValue(section, u"Num", path, 0, size, &num) || num == 0) return nullptr;
  // Room of "Size" plus 3 characters, as the pieces and their line breaks are
  // joined; a piece gets what is left of it.
  const std::size_t room = static_cast<std::size_t>(size) + 3;
  std::u16string text;
  std::vector<WCHAR> buf(room + 1, 0);
  for (LONGLONG i = 1; i <= num; ++i) {
    // With a "Size" of 5 the room is 8: the first piece may take 7 characters, and after "a" and
    // its break 4 are left. A longer piece is cut, not refused.
    const std::size_t left = room > text.size() + 1 ? room - text.size() - 1 : 0;
    const std::u16string key = u"String" + local_Decimal(i);
    const DWORD n = GetPrivateProfileStringW(section, key.c_str(), u"\x1", buf.data(),
                                             static_cast<DWORD>(left + 1), path);
    // A gap in the numbering refuses the whole text.
    if (n == 1 && buf[0] == 1) return nullptr;
    text.append(buf.data(), n);
    if (i < num) text.append(u"\r\n");
  }
  if (text.size() >= room) text.resize(room - 1);
  // GPTR clears the memory, so the terminator is already in place behind the copied characters.
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  if (!out) return nullptr;
  std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

// Takes the number between the letter and the next terminator, or the end of the text for the last
// side. In "L10,R-20,T5,B5" the letter R gives -20 and B gives 5.
BOOL local_CheckFilePaperMarginValue(LPCWSTR text, WCHAR letter, WCHAR terminator, LONG* value)
{
  if (!text || !value) return FALSE;
  const std::u16string s(text);
  const std::size_t at = s.find(letter);
  if (at == std::u16string::npos) return FALSE;
  const std::size_t end = s.find(terminator, at + 1);
  LONGLONG v = 0;
  if (!local_ParseDecimal(s.substr(at + 1, end == std::u16string::npos ? std::u16string::npos : end - at - 1), true,
                          -2147483648LL, 2147483647LL, &v))
    return FALSE;
  *value = static_cast<LONG>(v);
  return TRUE;
}

BOOL local_saveUserSelFile(HANDLE printer, Finfo* finfo, const BYTE* devmode, const BYTE* currentDevmode,
                           DWORD number, LPCWSTR name, LPCWSTR comment, LPCWSTR path, DWORD maxCount)
{
  if (!finfo || !devmode || !currentDevmode || !name || !comment || !path) return FALSE;
  // Profile writes change single keys, so sections of an earlier export would survive in an
  // existing file and be read as settings of this favourite.
  DeleteFileW(path);
  std::vector<BYTE> reference(KVTDM_FULL_SIZE, 0);
  // Favourite 1 is the base of the comparison. The reader starts from favourite 1 as well, which
  // is why equal settings can be left out.
  if (!LoadCurrentUserUserSel(printer, finfo, currentDevmode, nullptr, 1, reference.data(), nullptr, 0, nullptr, 0,
                              nullptr, maxCount))
    return FALSE;

  // Header, in its fixed order.
  std::u16string model;
  DWORD drvVersion = 0, layoutVersion = 0;
  if (!local_Text(devmode, kIdModelName, &model) || !local_Number(devmode, kIdDriverVersion, &drvVersion) ||
      !local_Number(devmode, kIdLayoutVersion, &layoutVersion))
    return FALSE;
  if (!local_Write(kHeader, u"Model Name", model.c_str(), path) ||
      !local_Write(kHeader, u"DRVVersion", local_Decimal(drvVersion).c_str(), path) ||
      !local_Write(kHeader, u"DDMVersion", local_Decimal(layoutVersion).c_str(), path))
    return FALSE;
  DddFileInfo* info = nullptr;
  // The version of the model's data is optional: without it the export goes on, and the reader
  // does not ask for it.
  if (finfo->main && ddd_GetFileInfo(finfo->main, &info) == DDD_OK && info) {
    const DWORD packed = DFILE_PackVersion(info->versionMajor, info->versionMinor, info->versionBuild);
    ddd_Free(&info, DDD_KIND_FILEINFO);
    if (!local_Write(kHeader, u"DDDVersion", local_Decimal(packed).c_str(), path)) return FALSE;
  }
  if (!local_Write(kHeader, u"FavoriteFileVersion", FAVFILE_VERSION, path) ||
      !local_Write(kHeader, u"Lang", local_Decimal(GetUserDefaultLangID()).c_str(), path) ||
      !local_Write(kHeader, u"Sel Name", name, path))
    return FALSE;
  // Written even when the comment is empty, because the reader counts this as the second section.
  if (!local_saveUserSelFileString(kComment, CDM_TYPE_STRING, comment, path)) return FALSE;

  // The settings that differ from the reference, devmode tables only.
  std::u16string stampText;
  // Without a stamp text the other stamp settings are left out of the file too.
  const bool noStamp = !local_Text(devmode, kIdStampText, &stampText) || stampText.empty();
  for (const DmRangeRow& row : dm_kRangeRows) {
    // Printer data is left out, which is also why the reads below can pass no printer data.
    if (row.kind == 2) continue;
    for (const DmIdRun& run : row.runs) {
      // The counter is wider than the ID, so a run that ends at 0xFFFF would still end the loop.
      for (DWORD id32 = run.first; id32 <= run.last; ++id32) {
        const auto id = static_cast<WORD>(id32);
        WORD typeA = 0, typeB = 0;
        DWORD sizeA = 0, sizeB = 0;
        DWORD_PTR a = 0, b = 0;
        if (ddm_GetValue(id, devmode, nullptr, &typeA, &sizeA, &a) != DDM_OK ||
            ddm_GetValue(id, reference.data(), nullptr, &typeB, &sizeB, &b) != DDM_OK)
          return FALSE;
        // 0x01B4 and 0x0742 are held back here only; favfile_IsSkippedId does not name them, so
        // the reader does not skip them.
        if (favfile_IsSkippedId(id, typeA) || id == 0x01B4 || id == 0x0742) continue;
        if (noStamp && ddm_IsStampDdmId(id)) continue;
        std::u16string textA;
        if (typeA == CDM_TYPE_STRING) {
          // The two values are addresses in different blocks, so the texts behind them are
          // compared and not the values.
          if (typeB != CDM_TYPE_STRING || !a || !b) return FALSE;
          textA = local_Str(devmode, a);
          if (textA == local_Str(reference.data(), b)) continue;
        } else {
          const int cmp = cdmCompare(typeA, &a, &b);
          // A result of 2 means the values could not be compared and ends the export; 0 means
          // equal.
          if (cmp == 2) return FALSE;
          if (cmp == 0) continue;
        }
        WORD dmaId = 0;
        // Sections are named by the converted ID, not by the internal one. The reader converts it
        // back with the layout version from the header.
        if (!qzLib_ConvertFuncIDtoDmaID(id, &dmaId)) return FALSE;
        const std::u16string section = local_Decimal(dmaId);
        // One setting that cannot be written does not stop the others.
        if (typeA == CDM_TYPE_STRING)
          local_saveUserSelFileString(section.c_str(), typeA, textA.c_str(), path);
        else
          local_saveUserSelFileValue(section.c_str(), typeA, &a, path);
      }
    }
  }

  DWORD marginSwitch = 0;
  // Margins belong to the file only while their switch is 1; otherwise the export is complete
  // here.
  if (!local_Number(devmode, kIdMarginSwitch, &marginSwitch) || marginSwitch != 1) return TRUE;
  DWORD orientation = 0;
  if (!local_Number(devmode, kIdOrientation, &orientation)) return FALSE;
  const DWORD count = GetCurrentUserUserSelPpMgnNum(printer, finfo, number);
  if (count == 0) return TRUE;
  HKEY key = nullptr;
  if (!OpenCurrentUserUserSelPpMgn(printer, finfo, &key, number)) return FALSE;
  // The key holds the count "Num" beside the margins, wherever the store
  // put it among them.
  BOOL ok = TRUE;
  DWORD written = 0;
  // One index more than the count is tried because "Num" takes one of them. With 3 margins the
  // indexes are 0 to 3, and the one that yields no margin is passed over.
  for (DWORD i = 0; i <= count && written < count && ok; ++i) {
    WCHAR paper[257] = {};
    DWORD m[PPMGN_SIDES] = {};
    if (!GetCurrentUserUserSelPpMgnbyIndex(0, key, i, static_cast<int>(orientation), paper, m)) continue;
    ++written;
    // The cast brings the sign back: -5 is written as "-5" and not as 4294967291, which the reader
    // would refuse.
    const std::u16string value = u"L" + local_Decimal(static_cast<LONG>(m[0])) + u",R" +
                                 local_Decimal(static_cast<LONG>(m[1])) + u",T" +
                                 local_Decimal(static_cast<LONG>(m[2])) + u",B" +
                                 local_Decimal(static_cast<LONG>(m[3]));
    ok = local_Write(kMargin, paper, value.c_str(), path) ? TRUE : FALSE;
  }
  RegCloseKey(key);
  // Finding fewer margins than the store counted is a failure, not a shorter export.
  return ok && written == count;
}

// The caller's buffers and the number are filled only after everything is stored, so a refused
// file leaves them unchanged. devmode needs KVTDM_FULL_SIZE bytes, and name and comment need room
// for their greatest length and a terminator.
BOOL local_CheckUserSelFile(HANDLE printer, Finfo* finfo, const BYTE* currentDevmode, const BYTE* currentPrinterData,
                            const WORD* usedNumbers, DWORD maxCount, LPCWSTR path, BYTE* devmode, WCHAR* name,
                            WCHAR* comment, DWORD* number)
{
  if (!finfo || !currentDevmode || !usedNumbers || !path || !devmode || !name || !comment || !number) return FALSE;
  const DWORD target = CreateFavoriteIndex(usedNumbers, maxCount);
  // A free number is needed before anything is read; a full list refuses the file here.
  if (target == FAVORITE_NO_NUMBER || target == 0 || target > maxCount) return FALSE;

  // Header.
  std::u16string model, current, selName;
  // A file from another model is refused, since its settings are described by that model's data.
  if (!local_Read(kHeader, u"Model Name", kModelChars, path, &model) || model.size() > kModelChars - 1 ||
      !local_Text(currentDevmode, kIdModelName, &current) || model != current)
    return FALSE;
  LONGLONG drvVersion = 0, layoutVersion = 0;
  if (!local_CheckUserSelFileValue(kHeader, u"DRVVersion", path, 0, 65535, &drvVersion) ||
      !local_CheckUserSelFileValue(kHeader, u"DDMVersion", path, 0, 65535, &layoutVersion))
    return FALSE;
  if (!local_Read(kHeader, u"Sel Name", FAVFILE_NAME_CHARS, path, &selName) || !local_NameOk(selName)) return FALSE;
  // The comment's multibyte form holds at most two bytes a character.
  GlobalText commentText{local_CheckUserSelFileString(kComment, path, 2 * (FAVFILE_COMMENT_CHARS - 1) + 1)};
  if (!commentText.p || !local_CommentOk(commentText.p)) return FALSE;

  // The settings, over favourite 1 in a buffer of our own.
  std::vector<BYTE> work(KVTDM_FULL_SIZE, 0);
  // Settings the file does not mention keep the values of this user's favourite 1, which may
  // differ from those of the exporting user.
  if (!LoadCurrentUserUserSel(printer, finfo, currentDevmode, currentPrinterData, 1, work.data(), nullptr, 0, nullptr,
                              0, nullptr, maxCount))
    return FALSE;
  // The unchanged copy is kept for the checks below, which ask whether favourite 1 itself would
  // pass.
  const std::vector<BYTE> reference = work;
  std::u16string deviceName;
  // The device name is never taken from the file; it is that of the current printer.
  if (!local_Text(currentDevmode, kIdDeviceName, &deviceName) || !local_PutText(work.data(), kIdDeviceName, deviceName))
    return FALSE;

  std::vector<WCHAR> sections(kSectionListChars, 0);
  const DWORD listed = GetPrivateProfileSectionNamesW(sections.data(), kSectionListChars, path);
  if (listed >= kSectionListChars - 2) return FALSE;  // cut
  std::vector<WORD> stored;
  int index = 0;
  for (const WCHAR* s = sections.data(); *s; s += std::char_traits<char16_t>::length(s) + 1, ++index) {
    // Header and comment are passed over by position, not by name.
    if (index < 2) continue;
    const std::u16string section(s);
    // The margin section ends the settings, so any section behind it is not looked at.
    if (lstrcmpiW(section.c_str(), kMargin) == 0) break;
    LONGLONG dma = 0;
    WORD id = 0;
    if (!local_ParseDecimal(section, false, 1, 65535, &dma) ||
        !qzLib_ConvertDmaIDtoFuncID(static_cast<WORD>(dma), &id, static_cast<WORD>(layoutVersion)))
      return FALSE;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    const int kind = local_Kind(id);
    if (kind == 2) continue;  // printer data is the printer's, never a favourite's
    // The setting's type comes from the current devmode and not from the file, so the file cannot
    // choose how its value is read.
    if (kind < 0 || ddm_GetValue(id, currentDevmode, nullptr, &type, &size, &value) != DDM_OK) return FALSE;
    if (favfile_IsSkippedId(id, type)) continue;
    if (type == CDM_TYPE_STRING) {
      DWORD capacity = 0;
      WORD stype = 0, exposed = 0;
      DWORD typeSize = 0;
      if (dma_GetInfo(id, &stype, &exposed, &typeSize, &capacity, work.data(), nullptr, nullptr, nullptr, nullptr) !=
              DDM_OK ||
          capacity < sizeof(WCHAR))
        return FALSE;
      // The capacity is in bytes and includes the terminator. With 64 bytes there are 32
      // characters: "Size" may be up to 63 and the text up to 31 characters. A longer text refuses
      // the file and is not cut.
      const DWORD chars = capacity / sizeof(WCHAR);
      GlobalText text{local_CheckUserSelFileString(section.c_str(), path, 2 * (chars - 1) + 1)};
      if (!text.p || std::char_traits<char16_t>::length(text.p) >= chars || !local_PutText(work.data(), id, text.p))
        return FALSE;
    } else {
      LONGLONG minimum = 0, maximum = 0, v = 0;
      // This only makes sure the number fits its type. Whether the setting allows it is checked
      // after the loop, when all values of the file are in place.
      if (!local_TypeRange(type, &minimum, &maximum) ||
          !local_CheckUserSelFileValue(section.c_str(), kData, path, minimum, maximum, &v) ||
          !local_PutNumber(work.data(), id, type, v))
        return FALSE;
    }
    stored.push_back(id);
  }
  // Comes before the checks, so that they judge the devmode with unusable profiles already
  // cleared.
  if (!local_CheckProfiles(work.data())) return FALSE;
  // Each value taken from the file must pass its setting's check, as the
  // values of an application's devmode do.
  // A setting the model does not describe refuses even favourite 1's value:
  // its check has nothing to judge by and is left out.
  for (WORD id : stored) {
    // A failing value refuses the file only if favourite 1's value passes the same check.
    if (cdmCheckData(finfo, id, work.data(), work.size(), currentPrinterData, CDM_MODE_CHECK) == 1) continue;
    if (cdmCheckData(finfo, id, reference.data(), reference.size(), currentPrinterData, CDM_MODE_CHECK) == 1)
      return FALSE;
  }
  // And the public fields as a whole pass what an application's devmode is
  // checked for.
  for (WORD id = 0x0001; id <= 0x0019; ++id) {
    if (cdmPublicDataCheck(finfo, work.data(), work.size(), currentPrinterData, id, CDM_MODE_CHECK) != 1 &&
        cdmPublicDataCheck(finfo, reference.data(), reference.size(), currentPrinterData, id, CDM_MODE_CHECK) == 1)
      return FALSE;
  }
  // The favourite carries the versions from the file's header. Both were limited to 65535 above,
  // so they fit a WORD.
  if (!local_PutNumber(work.data(), kIdDriverVersion, CDM_TYPE_WORD, drvVersion) ||
      !local_PutNumber(work.data(), kIdLayoutVersion, CDM_TYPE_WORD, layoutVersion))
    return FALSE;

  // Margins, all checked before anything is stored.
  DWORD orientation = 0;
  // Read from the finished settings, because the margins are stored under the favourite's own
  // orientation, the one the writer read them with.
  if (!local_Number(work.data(), kIdOrientation, &orientation)) return FALSE;
  std::vector<MarginEntry> margins;
  if (!local_ParseMargins(path, &margins)) return FALSE;

  // One unit: a read that fails while storing leaves no favourite behind.
  const DWORD flag = 1;
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    // Clears margins still stored under this number, so that they do not mix with the file's.
    if (!DeleteCurrentUserUserSelPpMgn(printer, finfo, target)) return ERROR_WRITE_FAULT;
    if (!SaveCurrentUserUserSel(printer, finfo, target, work.data(), selName.c_str(), commentText.p, &flag))
      return ERROR_WRITE_FAULT;
    for (const MarginEntry& m : margins)
      if (!SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, target, static_cast<int>(orientation),
                                                m.paper.c_str(), m.sides))
        return ERROR_WRITE_FAULT;
    // The count is what the writer later asks for first, so it must match the number of margins
    // stored.
    if (!margins.empty() && !SaveCurrentUserUserSelPpMgnNum(printer, finfo, target, static_cast<DWORD>(margins.size())))
      return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return FALSE;
  std::memcpy(devmode, work.data(), work.size());
  std::memcpy(name, selName.c_str(), (selName.size() + 1) * sizeof(WCHAR));
  const std::size_t commentChars = std::char_traits<char16_t>::length(commentText.p);
  std::memcpy(comment, commentText.p, (commentChars + 1) * sizeof(WCHAR));
  *number = target;
  return TRUE;
}

// A null name is refused, and an empty one passes only if the flags allow it. The length is tested
// before the characters.
bool favdlg_NameOk(LPCWSTR name, DWORD flags) {
  if (name == nullptr) return false;
  const std::size_t n = std::char_traits<char16_t>::length(name);
  if (n > static_cast<std::size_t>(FAVDLG_NAME_MAX)) return false;
  if (n == 0) return (flags & UISTR_EMPTY_PASSES) != 0;
  return uiIsStr(name, kNameSingle, kDouble, nullptr, nullptr, flags, 0) == 1;
}

// A null comment counts as none and passes, unlike a null name.
bool favdlg_CommentOk(LPCWSTR comment) {
  if (comment == nullptr) return true;
  if (std::char_traits<char16_t>::length(comment) > static_cast<std::size_t>(FAVDLG_COMMENT_MAX)) return false;
  return uiIsStr(comment, kCommentSingle, kDouble, nullptr, nullptr, 0x0202, 0) == 1;
}
