/*
 * Chooses a device font by narrowing down a set of leaders held in Scores. common_selectSubstFont
 * takes the face named by the user's table and refines it by character set, slant and weight.
 * common_selectDevFont tries that first and otherwise scores character set, names, pitch and
 * family, then slant and weight. The alias tables are constant; the chosen fontset is the one
 * piece of shared state and is read and set under a lock. A group number is a position in the
 * active table, so the fontset must not change between aliasFace and the use of its result.
 */
#include "core/fonts/font_subst.h"

#include "core/common/qzlib_lock.h"
#include "core/stores/ttsb_table.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
constexpr int kFontsetLock = 3;

using Group = const char16_t* const*;

// The fifteen groups of names that stand for one design each.
constexpr const char16_t* kG1[] = {u"QZ ヴァロミ 明朝-L", u"平成明朝", u"ＭＳ 明朝", nullptr};
constexpr const char16_t* kG2[] = {u"QZ ヴァロミ P明朝-L", u"ＭＳ Ｐ明朝", nullptr};
constexpr const char16_t* kG3[] = {u"@QZ ヴァロミ 明朝-L", u"@平成明朝", u"@ＭＳ 明朝", nullptr};
constexpr const char16_t* kG4[] = {u"@QZ ヴァロミ P明朝-L", u"@ＭＳ Ｐ明朝", nullptr};
constexpr const char16_t* kG5[] = {u"QZ ヴァロミ ゴシック-B", u"平成角ゴシック", u"ＭＳ ゴシック", nullptr};
constexpr const char16_t* kG6[] = {u"QZ ヴァロミ Pゴシック-B", u"ＭＳ Ｐゴシック", nullptr};
constexpr const char16_t* kG7[] = {u"@QZ ヴァロミ ゴシック-B", u"@平成角ゴシック", u"@ＭＳ ゴシック", nullptr};
constexpr const char16_t* kG8[] = {u"@QZ ヴァロミ Pゴシック-B", u"@ＭＳ Ｐゴシック", nullptr};
constexpr const char16_t* kG9[] = {u"Arial", u"CS Triumvirate", u"Helv", u"Helvetica", u"Swiss", nullptr};
constexpr const char16_t* kG10[] = {u"Courier New", u"CS Courier", u"Courier", nullptr};
constexpr const char16_t* kG11[] = {u"Times New Roman", u"CS Times Roman", u"Tms Rmn", u"Times Roman",
                                    u"TimesRoman",      u"Times",          u"TmsRmn",  u"Varitimes",
                                    u"Dutch",           u"TimesNewRomanPS", nullptr};
constexpr const char16_t* kG12[] = {u"Bookman Old Style", u"ITC Bookman", u"Bookman", nullptr};
constexpr const char16_t* kG13[] = {u"Century", u"Classic", nullptr};
constexpr const char16_t* kG14[] = {u"Century Schoolbook",     u"NewCenturySchlbk",  u"NewCenturySchoolBook",
                                    u"New Century SchoolBook", u"CenturySchoolBook", nullptr};
constexpr const char16_t* kG15[] = {u"Book Antiqua",      u"Modern",           u"Bookman Antiqua",
                                    u"Zapf Calligraphic", u"ZapfCalligraphic", u"Paratino",
                                    nullptr};

// The place in this array is the group number, and a face that fits names of two groups goes to
// the earlier one, so reordering changes results. Each group must end in nullptr, since the
// searches have no other bound.
constexpr Group szAliasTblVaromi[] = {kG1, kG2, kG3, kG4, kG5, kG6, kG7, kG8, kG9, kG10, kG11, kG12, kG13, kG14, kG15};
// The same group has another number here: the one with "Arial" is 4 in this table and 8 in the
// long one.
constexpr Group szAliasTblHeisei[] = {kG1, kG3, kG5, kG7, kG9, kG10, kG11};

struct AliasTable {
  const Group* groups;
  DWORD count;
};
// Indexed by fontset, so the short table must stay first. The counts are written by hand and have
// to follow the arrays above.
constexpr AliasTable kTables[2] = {{szAliasTblHeisei, 7}, {szAliasTblVaromi, 15}};

// Fontset 1 until a job chooses.
std::atomic<int> g_fontset{1};

// Returns a small copy that points to constant arrays. It stays valid after the lock is left, and
// a later change of fontset does not affect a caller already working with it.
AliasTable local_ActiveTable() {
  qzlib_EnterCriticalSection(kFontsetLock);
  const int fontset = g_fontset.load();
  qzlib_LeaveCriticalSection(kFontsetLock);
  return kTables[fontset == 0 ? 0 : 1];
}

bool local_Empty(const WCHAR* s) { return s == nullptr || s[0] == 0; }

// Folds ASCII letters alone; Japanese, full-width and accented characters must match exactly.
char16_t local_Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

std::size_t local_Length(const WCHAR* s) {
  std::size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

bool local_EqualNoCase(const WCHAR* a, const WCHAR* b) {
  std::size_t i = 0;
  for (; a[i] && b[i]; ++i)
    if (local_Fold(a[i]) != local_Fold(b[i])) return false;
  // The loop stops at the end of the shorter name, so this is true only when both end together:
  // "Arial" against "Arial Black" compares 0 with a space.
  return a[i] == b[i];
}

bool local_EqualExact(const WCHAR* a, const WCHAR* b) {
  std::size_t i = 0;
  for (; a[i] && b[i]; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == b[i];
}

// Comparison ignoring case over the shorter of the two lengths.
bool compareLimitStringL(const WCHAR* a, const WCHAR* b) {
  // "Arial Narrow" against "Arial" compares 5 characters and matches. A null or empty string gives
  // 0 and matches everything, so aliasFace turns empty faces away beforehand.
  const std::size_t n = std::min(local_Length(a), local_Length(b));
  for (std::size_t i = 0; i < n; ++i)
    if (local_Fold(a[i]) != local_Fold(b[i])) return false;
  return true;
}

bool local_InGroup(const AliasTable& t, DWORD group, const WCHAR* name) {
  // A face without a group carries the group count as its number, which ends here.
  if (group >= t.count) return false;
  for (Group g = t.groups[group]; *g; ++g)
    if (local_EqualNoCase(*g, name)) return true;
  return false;
}

// The score buffer: one byte per font and the running maximum. Each step adds
// to the fonts at the maximum the step began with (the leaders).
class Scores {
 public:
  // Must succeed before any other call. scores_ may point into this object's own stack_, so the
  // object must not be moved afterwards.
  bool init(DWORD count) {
    count_ = count;
    if (count <= SUBST_STACK_FONTS) {
      scores_ = stack_;
    } else {
      heap_.reset(new (std::nothrow) BYTE[count]);
      scores_ = heap_.get();
      if (!scores_) return false;
    }
    std::memset(scores_, 0, count);
    max_ = 0;
    return true;
  }
  BYTE max() const { return max_; }
  bool leader(DWORD i) const { return scores_[i] == max_; }
  void add(DWORD i, BYTE points) { scores_[i] = static_cast<BYTE>(scores_[i] + points); }
  // Needed after direct calls of add(), which leave max_ as it was; step() does it itself.
  void raise() {
    max_ = 0;
    for (DWORD i = 0; i < count_; ++i) max_ = std::max(max_, scores_[i]);
  }
  // Adds points(i) to every leader, then raises the maximum.
  template <typename F>
  void step(F points) {
    // Kept apart from max_ so that the whole pass uses one threshold. A font that is behind can't
    // catch up: scores 16, 16, 0 with points 0, 8, 24 become 16, 24, 0.
    const BYTE start = max_;
    for (DWORD i = 0; i < count_; ++i)
      if (scores_[i] == start) add(i, points(i));
    raise();
  }
  WORD first() const {
    for (DWORD i = 0; i < count_; ++i)
      if (scores_[i] == max_) return static_cast<WORD>(i);
    return 0;
  }

 private:
  BYTE stack_[SUBST_STACK_FONTS] = {};
  std::unique_ptr<BYTE[]> heap_;
  BYTE* scores_ = nullptr;
  DWORD count_ = 0;
  BYTE max_ = 0;
};

// The last pass of both choices, so slant and weight decide only among fonts that are still level.
void scoreItalicsAndBold(Scores& s, const SubstTrueTypeFont& tt, const KvtDevFontInfo* fonts) {
  s.step([&](DWORD i) { return scoreIAndB(fonts[i].weight, tt.weight, fonts[i].italic != 0, tt.italic); });
}

// The faces that count as the same family class when the TrueType font is swiss.
constexpr const char16_t* kRomanLike[] = {u"Century", u"Century Gothic", u"Colonna MT", u"Footlight MT Light",
                                          u"Garamond"};
// Both lists must hold five names, the fixed bound of the loop in scorePAndF.
constexpr const char16_t* kModernLike[] = {u"Arial", u"Arial Black", u"Arial Narrow", u"Arial Rounded MT Bold",
                                           u"Kino MT"};
}  // namespace

BYTE scoreCharset(BYTE deviceCharSet, BYTE ttCharSet) { return deviceCharSet == ttCharSet ? 16 : 0; }

BYTE scoreNearCharset(BYTE deviceCharSet, BYTE ttCharSet) {
  // Character sets 0, 1 and 2 count as one here: 0 against 2 earns 16. From 3 upwards the two must
  // be equal.
  if (deviceCharSet < 3 && ttCharSet < 3) return 16;
  if (deviceCharSet >= 3 && ttCharSet >= 3) return scoreCharset(deviceCharSet, ttCharSet);
  return 0;
}

BYTE scoreNames(const WCHAR* deviceFace, const WCHAR* ttFace, DWORD group) {
  if (local_Empty(deviceFace) || local_Empty(ttFace)) return 0;
  if ((deviceFace[0] == u'@') != (ttFace[0] == u'@')) return 0;
  // Comes before the test for equality, so a device font with the very same name earns 2 when it
  // is in the group and 4 when it is not. Both are more than the 1 for unrelated names, which is
  // what common_selectDevFont looks for.
  if (local_InGroup(local_ActiveTable(), group, deviceFace)) return 2;
  return local_EqualNoCase(deviceFace, ttFace) ? 4 : 1;
}

BYTE scorePAndF(BYTE device, BYTE tt, const WCHAR* ttFace) {
  BYTE points = 0;
  const BYTE ttPitch = tt & 3;
  // Bit 0 has opposite meanings on the two sides: set, it means variable pitch for the device font
  // and fixed pitch for the TrueType font. Device 0x30 and TrueType 0x31 are therefore both fixed
  // and earn 16.
  if (((device & 1) && ttPitch == 2) || (!(device & 1) && ttPitch == 1)) points += 16;
  if ((device & 0xF0) == (tt & 0xF0)) points += 8;
  // Some swiss faces also earn a little with a roman or modern device font. This cannot add to the
  // 8 above, which needs the device family to be swiss too.
  if ((tt & 0xF0) == 0x20 && !local_Empty(ttFace)) {
    const auto* list = (device & 0xF0) == 0x10 ? kRomanLike : (device & 0xF0) == 0x30 ? kModernLike : nullptr;
    for (std::size_t i = 0; list && i < 5; ++i) {
      if (local_EqualNoCase(list[i], ttFace)) {
        points += 4;
        break;
      }
    }
  }
  return points;
}

BYTE scoreIAndB(WORD deviceWeight, WORD ttWeight, BOOL deviceItalic, BOOL ttItalic) {
  int points;
  if ((deviceItalic != 0) == (ttItalic != 0)) {
    points = 57;
  } else {
    // An italic font printed upright loses 12 points against a match; an upright font printed in
    // italics loses all 57.
    points = ttItalic ? 45 : 0;
  }
  // Device fonts no heavier than the TrueType font are preferred. For weight 700, a device weight
  // of 400 gives 40 - 3 = 37 and one of 800 gives 10 - 1 = 9.
  points += ttWeight >= deviceWeight ? 40 : 10;
  points -= std::abs(static_cast<int>(ttWeight) - static_cast<int>(deviceWeight)) / 100;
  return static_cast<BYTE>(points);
}

DWORD aliasFace(const WCHAR* face) {
  const AliasTable t = local_ActiveTable();
  if (local_Empty(face)) return t.count;
  // Looser than local_InGroup, which wants whole names: "Arial Narrow" gets the group of "Arial"
  // by its beginning.
  for (DWORD g = 0; g < t.count; ++g)
    for (Group n = t.groups[g]; *n; ++n)
      if (compareLimitStringL(*n, face)) return g;
  return t.count;
}

int aliasTableFuncs(int kind, DWORD* count, DWORD group, DWORD entry, WCHAR** name) {
  const AliasTable t = local_ActiveTable();
  if (kind == 1) {
    if (count) *count = t.count;
    return 1;
  }
  if (kind != 2 || group >= t.count || name == nullptr) return 0;
  *name = nullptr;
  Group g = t.groups[group];
  // Steps entry by entry because the length of a group is not stored. An entry beyond the end
  // meets the terminator and leaves with a null name and the answer 1.
  for (DWORD i = 0; i < entry; ++i)
    if (*g++ == nullptr) return 1;
  if (*g == nullptr) return 1;
  const std::size_t n = local_Length(*g);
  *name = new (std::nothrow) WCHAR[n + 1];
  // Also null when memory runs out, with the answer still 1, so the caller has to check the
  // pointer.
  if (*name) std::memcpy(*name, *g, (n + 1) * sizeof(WCHAR));
  return 1;
}

int common_set_Fontset(int fontset) {
  if (fontset != 0 && fontset != 1) return 0;
  qzlib_EnterCriticalSection(kFontsetLock);
  g_fontset.store(fontset);
  qzlib_LeaveCriticalSection(kFontsetLock);
  return 1;
}

int common_FontsetForCapabilities(ULONGLONG capabilities) {
  if (capabilities & 2048) return 1;
  if (capabilities & 4096) return 0;
  return 1;
}

WORD common_selectSubstFont(const WCHAR* table, const SubstTrueTypeFont& tt, const WCHAR* name, DWORD count,
                            const KvtDevFontInfo* fonts, WORD* index, SubstBuild build) {
  if (index == nullptr || (count > 0 && fonts == nullptr)) return SUBST_FAILED;
  // The order of these tests is the difference between the builds: with a null table and an empty
  // name the older one answers SUBST_NONE, the newer one SUBST_FAILED.
  if (build == SubstBuild::Older && (count == 0 || local_Empty(name))) return SUBST_NONE;
  if (table == nullptr) return SUBST_FAILED;
  if (local_Empty(name)) return SUBST_NONE;
  const WCHAR* device = ttsb_FindTrueTypeSubstTable(table, name);
  if (device == nullptr) return SUBST_NONE;
  Scores s;
  if (!s.init(count)) return SUBST_NOMEM;
  s.step([&](DWORD i) -> BYTE { return local_EqualExact(fonts[i].faceName, device) ? 2 : 0; });
  // The table names a face that none of the device fonts has, compared with case.
  if (s.max() == 0) return SUBST_NONE;
  const BYTE before = s.max();
  s.step([&](DWORD i) { return scoreNearCharset(fonts[i].charSet, tt.charSet); });
  // None of the fonts with that face gained points for its character set, so the table's entry is
  // not used.
  if (s.max() == before) return SUBST_NONE;
  scoreItalicsAndBold(s, tt, fonts);
  *index = s.first();
  return SUBST_FOUND;
}

WORD common_selectDevFont(const WCHAR* table, const SubstTrueTypeFont& tt, DWORD count, const KvtDevFontInfo* fonts,
                          WORD* index, SubstBuild build) {
  if (index == nullptr || (count > 0 && fonts == nullptr)) return SUBST_FAILED;
  const bool older = build == SubstBuild::Older;
  const WCHAR* tableName = older ? tt.familyName : tt.faceName;
  const WORD byTable = common_selectSubstFont(table, tt, tableName, count, fonts, index, build);
  // SUBST_NONE and SUBST_FAILED go on to the scores, so an unreadable table does not prevent a
  // choice.
  if (byTable == SUBST_FOUND || byTable == SUBST_NOMEM) return byTable;
  if (count == 0) return SUBST_NONE;
  Scores s;
  if (!s.init(count)) return SUBST_NOMEM;
  for (DWORD i = 0; i < count; ++i) s.add(i, scoreCharset(fonts[i].charSet, tt.charSet));
  s.raise();
  bool nameHit = false;
  if (older ? !local_Empty(tt.familyName) : !local_Empty(tt.faceName)) {
    const DWORD group = aliasFace(tt.faceName);
    const BYTE before = s.max();
    // Names are scored for all fonts, not just the leaders. With at most 4 points a name cannot
    // make up for the 16 of the character set, but it decides when no character set matches.
    for (DWORD i = 0; i < count; ++i) {
      if (older && local_Empty(fonts[i].faceName)) return SUBST_FAILED;
      s.add(i, scoreNames(fonts[i].faceName, tt.faceName, group));
    }
    s.raise();
    // Unrelated names add 1, so 16 becomes 17 and is no hit; an alias makes it 18. After a hit
    // pitch and family are left out, so they cannot overrule the name.
    nameHit = s.max() > before + 1;
  }
  if (!nameHit) s.step([&](DWORD i) { return scorePAndF(fonts[i].pitchAndFamily, tt.pitchAndFamily, tt.faceName); });
  scoreItalicsAndBold(s, tt, fonts);
  *index = s.first();
  return SUBST_FOUND;
}
