/*
 * Turns a favourite's devmode into the texts of the settings tree and copies that tree into a tree
 * view. favtree_Build wraps the context in a source and starts the table walk, which calls back
 * for titles, lines and the sub-tables that depend on the model or on a value. The callbacks read
 * current values through ddm_GetValue, compare them with cdmGetDefaultData and take names from the
 * device description's select infos. Texts are copied into the nodes before those infos and
 * defaults are freed, so the finished tree stands alone. favtree_Fill then puts it into the
 * control, and favtree_Lines reads the control back as indented text.
 */
#include "ui-pages/favorites/favorite_treesrc.h"

#include <cstdlib>
#include <string>

#include "core/common/qzlib_password.h"
#include "core/common/qzlib_system.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_services.h"
#include "core/devmode/papdat.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/ppmgn.h"
#include "platform/base/memory.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"

namespace {

constexpr int kStampsNode = 5121;
constexpr int kMarginsNode = 5133;
// The insert positions are twenty consecutive settings, 0x072A to 0x073D. Only the first is listed
// in the display tables and it stands for them all.
constexpr WORD kInsertPositionFirst = 0x072A;
constexpr int kInsertPositions = 20;
// Capability bit that tells settingLines to take a password from its encoded setting instead of
// from the displayed one.
constexpr DWORD kPasswordEncoded = 0x40000000;

// Null counts as empty text, and a text without the stop character is returned whole.
std::u16string local_CutAt(const WCHAR* text, char16_t stop) {
  std::u16string s = text != nullptr ? text : u"";
  if (const std::size_t at = s.find(stop); at != std::u16string::npos) s.resize(at);
  return s;
}

// Writes a scaled integer as a decimal number: -125 with one decimal becomes "-12.5". The sign is
// taken off first and put back at the end, because division and remainder are done on the unsigned
// amount; the step through long long lets even the lowest LONG be negated.
std::u16string local_Number(LONG value, int decimals) {
  std::u16string out;
  const bool negative = value < 0;
  unsigned long v = negative ? static_cast<unsigned long>(-static_cast<long long>(value)) : static_cast<unsigned long>(value);
  unsigned long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::string whole = std::to_string(v / scale);
  out.assign(whole.begin(), whole.end());
  if (decimals > 0) {
    // The remainder loses its leading zeros as text, so they are put back: 5 with two decimals
    // gives "5", then "05", and the result is "0.05".
    std::string fraction = std::to_string(v % scale);
    while (static_cast<int>(fraction.size()) < decimals) fraction.insert(fraction.begin(), '0');
    out += u'.';
    out.append(fraction.begin(), fraction.end());
  }
  return negative ? u"-" + out : out;
}

// For number settings only, since a string setting delivers a pointer here. A failed read also
// gives 0, which callers cannot tell from a stored 0.
DWORD local_Value(const FavTreeContext& c, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, c.devmode, c.printerData, &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}

// A failed read, another type and a null pointer all give an empty text. The result is a copy, so
// callers do not depend on the devmode's buffer.
std::u16string local_Text(const FavTreeContext& c, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, c.devmode, c.printerData, &type, &size, &value) != DDM_OK || type != CDM_TYPE_STRING ||
      value == 0)
    return {};
  return reinterpret_cast<const WCHAR*>(value);
}

// Compares numbers only. String settings and settings without a default count as unchanged here,
// which is why settingLines compares texts itself.
bool local_DiffersFromDefault(const FavTreeContext& c, WORD id) {
  CdmValue def;
  if (cdmGetDefaultData(c.finfo, id, &def) != 1) return false;
  const bool differs = def.type != CDM_TYPE_STRING && local_Value(c, id) != def.number;
  // Each default that was fetched successfully has to be freed with the same ID; after a failed
  // fetch nothing is freed.
  cdmDmIdDefaultDataFree(id, &def);
  return differs;
}

// The device description's name of a setting, up to its first line feed.
std::u16string local_Name(const FavTreeContext& c, WORD id) {
  // Without an info the name is empty, and callers treat that like a hidden setting. The name is
  // copied before the info is freed.
  CdmSelectInfo* info = local_CreateSelectInfoExceptItemInfo(c.printer, c.finfo, id, c.devmode, c.printerData);
  if (info == nullptr) return {};
  std::u16string name = local_CutAt(info->name, u'\n');
  cdmSelectInfoFree(info);
  return name;
}

// The file name of a profile path.
std::u16string local_FileName(const std::u16string& path) {
  // Both separators are accepted: "dir/sub\a.icm" gives "a.icm". A path without a separator is
  // returned unchanged.
  const std::size_t at = path.find_last_of(u"\\/");
  return at == std::u16string::npos ? path : path.substr(at + 1);
}

// The settings whose number is a length and goes through the unit conversion. An ID that is not
// listed shows its raw number whatever the unit.
bool local_IsLength(WORD id) { return id == 0x010C || id == 0x010D || id == 0x0144 || id == 0x01CC || id == 0x01CD; }

// A missing default and a string default both give 0.
DWORD local_Default(const FavTreeContext& c, WORD id) {
  CdmValue def;
  if (cdmGetDefaultData(c.finfo, id, &def) != 1) return 0;
  const DWORD v = def.type != CDM_TYPE_STRING ? def.number : 0;
  cdmDmIdDefaultDataFree(id, &def);
  return v;
}

// A line "name : shown" under the setting's device-description name; "*"
// when differ. False when the name is missing or hidden ("!").
bool local_AddLine(const FavTreeContext& c, WORD id, const std::u16string& shown, bool differ, FavTreeNode* parent,
                   bool* differs) {
  // When the name is refused, neither the tree nor *differs is touched. Otherwise the difference
  // is added to *differs with "or", so an earlier one is kept.
  const std::u16string name = local_Name(c, id);
  if (name.empty() || name[0] == u'!') return false;
  FavTreeNode line;
  line.text = std::u16string(differ ? u"*" : u"") + name + u" : " + shown;
  parent->children.push_back(std::move(line));
  *differs = *differs || differ;
  return true;
}

// The defined name of a user-defined paper (empty when it has none).
std::u16string local_UserPaperName(const FavTreeContext& c, DWORD paper) {
  // The lookup sees only the low 16 bits, so 0x10008 would be searched as 0x0008. The range test
  // in the next line throws such a result away.
  const WORD index = qzLib_GetUsrDefPapIndex(static_cast<WORD>(paper));
  if (paper > 0xFFFF || index == QZLIB_NOT_FOUND || c.printerData == nullptr) return {};
  // The names are consecutive settings from 0x1729 on: index 2 reads 0x172B.
  return local_Text(c, static_cast<WORD>(0x1729 + index));
}

// A length in 0.1 mm shown in the sheet's unit with the setting's decimals.
std::u16string local_Length(const FavTreeContext& c, WORD id, LONG tenthsMm) {
  // Unit 1 means inches and converts the value first; the number of decimals is then asked for the
  // same setting and unit, so the two always fit together.
  int decimals = 0;
  const LONG v = c.unit == 1 ? uiMMToInchByDdmId(tenthsMm, id) : tenthsMm;
  uiGetMmInchDotPos(id, c.unit, &decimals);
  return local_Number(v, decimals);
}

}  // namespace

bool FavDddTreeSource::groupTitle(WORD functionId, std::u16string* title) {
  CdmSelectInfo* info = local_CreateSelectInfoExceptItemInfo(c_.printer, c_.finfo, functionId, c_.devmode,
                                                              c_.printerData);
  if (info == nullptr) return false;
  std::u16string name;
  // Line breaks are dropped here and the rest is kept, unlike local_Name, which ends at the first
  // line feed: "Long\nedge" becomes "Longedge" here and "Long" there.
  for (const WCHAR* p = info->name; p != nullptr && *p != 0; ++p)
    if (*p != u'\n' && *p != u'\r') name.push_back(*p);
  cdmSelectInfoFree(info);
  // A name beginning with "!" is a hidden group.
  if (name.empty() || name[0] == u'!') return false;
  *title = name;
  return true;
}

bool FavDddTreeSource::resourceTitle(int stringId, std::u16string* title) {
  // The stamp node is left out while 0x0129 holds no text, and with it go all the lines of its
  // sub-table, since the walk does not enter a node without a title.
  if (stringId == kStampsNode) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (ddm_GetValue(0x0129, c_.devmode, c_.printerData, &type, &size, &value) != DDM_OK || value == 0 ||
        *reinterpret_cast<const WCHAR*>(value) == 0)
      return false;
  }
  // An empty resource string counts as missing, so no node appears without a caption.
  return uiCom_LoadString(c_.module, static_cast<UINT>(stringId), title, 256) && !title->empty();
}

// The order matters: first the settings that are hidden by other values, then those with their own
// way of being shown, and last the general path. Returning without a line is how a setting is
// hidden, and the walk removes a group that stays empty.
void FavDddTreeSource::settingLines(const FavTreeRecord& record, FavTreeNode* parent, bool* differs) {
  const WORD id = record.functionId;
  // The stamp position only while the stamp is not centred; the scale only
  // where it is used or the model gives it a default.
  if (id == 0x012F && local_Value(c_, 0x0508) != 0) return;
  if (id == 0x000B && local_Value(c_, 0x052C) == 0) {
    CdmValue def;
    // The default is fetched only to learn whether there is one, so it is freed at once.
    if (cdmGetDefaultData(c_.finfo, id, &def) != 1) return;
    cdmDmIdDefaultDataFree(id, &def);
  }
  // Colour matching only where the system offers it; 0x053D never in the
  // browser's protected process.
  if (id == 0x0017) {
    WORD version = 0;
    if (osVer_IsAvaliableICM(&version) != 1) return;
  }
  if (id == 0x053D && qzlib_IsIEProtectedProcess()) return;
  if (id == kInsertPositionFirst) {
    // The insert positions: twenty page numbers shown as one list.
    WORD now[kInsertPositions] = {}, then[kInsertPositions] = {};
    // The current and the default lists are read with the same offsets, which keeps place i of
    // both on the same setting.
    for (int i = 0; i < kInsertPositions; ++i) {
      now[i] = static_cast<WORD>(local_Value(c_, static_cast<WORD>(kInsertPositionFirst + i)));
      then[i] = static_cast<WORD>(local_Default(c_, static_cast<WORD>(kInsertPositionFirst + i)));
    }
    const std::u16string shown = uiCom_MakePositionText(now, kInsertPositions);
    // The lists are compared as formatted text, so they differ only where the reader can see it.
    local_AddLine(c_, id, shown, shown != uiCom_MakePositionText(then, kInsertPositions), parent, differs);
    return;
  }
  if (id == 0x0008 || id == 0x0106) {
    // A forms-database paper by the database's name, a user-defined paper
    // by its defined name; other papers as ordinary lines.
    const DWORD paper = local_Value(c_, id);
    std::u16string shown;
    // Only 0x0008 is looked up in the forms database. Its key is a WORD, so a larger paper number
    // is kept out instead of being cut to another paper's number.
    if (id == 0x0008 && PapDat_IsSupportFormDBPapers(c_.finfo) == 1 && paper <= 0xFFFF) {
      const WORD key = static_cast<WORD>(paper);
      const WCHAR* name = nullptr;
      if (PapDat_getPaperInfo(c_.finfo, PAPDAT_PAPERID, &key, PAPDAT_NAME, &name) == PAPDAT_OK && name != nullptr)
        shown = name;
    }
    // The user-defined name is tried only when the database gave none. If this is empty too, the
    // code runs on to the general path, which shows the paper's item name.
    if (shown.empty()) shown = local_UserPaperName(c_, paper);
    if (!shown.empty()) {
      local_AddLine(c_, id, shown, local_DiffersFromDefault(c_, id), parent, differs);
      return;
    }
  }
  if (id == 0x0131 || id == 0x0166) {
    // The stamp and header fonts by their face names alone.
    std::u16string name;
    // Without a label from the resources there is no line at all; the device description's name is
    // not used in its place.
    if (!uiCom_LoadString(c_.module, static_cast<UINT>(record.stringId > 0 ? record.stringId : 5131), &name, 256) ||
        name.empty())
      return;
    const std::u16string face = local_Text(c_, id);
    CdmValue def;
    bool differ = false;
    if (cdmGetDefaultData(c_.finfo, id, &def) == 1) {
      const WCHAR* was = def.type == CDM_TYPE_STRING ? static_cast<const WCHAR*>(def.block) : nullptr;
      // The default's text lies in def, so it must be compared before def is freed. A null text
      // counts as empty, and without a default the line is not marked.
      differ = face != std::u16string(was != nullptr ? was : u"");
      cdmDmIdDefaultDataFree(id, &def);
    }
    FavTreeNode line;
    line.text = std::u16string(differ ? u"*" : u"") + name + u" : " + face;
    parent->children.push_back(std::move(line));
    *differs = *differs || differ;
    return;
  }
  if (id == 0x0728 || id == 0x0729) {
    // A colour profile is named and marked by its switches; the value is
    // the profile's file name or what the switch means.
    const bool monitor = id == 0x0728;
    // The record's own ID supplies only the profile path; name and mark come from other settings.
    // 0x0728 uses 0x0517 for both, while 0x0729 takes its name from 0x0518 and its mark from
    // 0x0519.
    const std::u16string name = local_Name(c_, monitor ? 0x0517 : 0x0518);
    if (name.empty() || name[0] == u'!') return;
    const bool differ = local_DiffersFromDefault(c_, monitor ? 0x0517 : 0x0519);
    std::u16string shown;
    // For 0x0729 three cases are possible: 0x0519 and 0x0518 both 0 show string 79, a non-zero
    // 0x0519 shows string 80, and 0x0518 alone shows the file name. For 0x0728 a 0 in 0x0517 shows
    // string 79 and anything else the file name.
    if (monitor ? local_Value(c_, 0x0517) == 0 : local_Value(c_, 0x0519) == 0 && local_Value(c_, 0x0518) == 0)
      uiCom_LoadString(c_.module, 79, &shown, 256);
    else if (!monitor && local_Value(c_, 0x0519) != 0)
      uiCom_LoadString(c_.module, 80, &shown, 256);
    else
      shown = local_FileName(local_Text(c_, id));
    FavTreeNode line;
    line.text = std::u16string(differ ? u"*" : u"") + name + u" : " + shown;
    parent->children.push_back(std::move(line));
    *differs = *differs || differ;
    return;
  }
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, c_.devmode, c_.printerData, &type, &size, &value) != DDM_OK) return;
  // From here on the function owns info, and each way out has to free it. The default fetched
  // further down must be freed as well wherever haveDefault is true.
  CdmSelectInfo* info = cdmCreateSelectItemInfo(c_.printer, c_.finfo, id, c_.module, 0, 0, c_.devmode, c_.printerData);
  if (info == nullptr) return;
  std::u16string name;
  if (record.stringId > 0) {
    uiCom_LoadString(c_.module, static_cast<UINT>(record.stringId), &name, 256);
  } else {
    name = local_CutAt(info->name, u'\n');
  }
  if (name.empty() || name[0] == u'!') {
    cdmSelectInfoFree(info);
    return;
  }
  CdmValue def;
  const bool haveDefault = cdmGetDefaultData(c_.finfo, id, &def) == 1;
  bool differ = false;
  std::u16string shown;
  if (type == CDM_TYPE_STRING) {
    const WCHAR* now = reinterpret_cast<const WCHAR*>(value);
    // Without a string default the value is compared with empty text, so a non-empty string is
    // marked. A number without a default is not marked.
    const WCHAR* was = haveDefault && def.type == CDM_TYPE_STRING ? static_cast<const WCHAR*>(def.block) : nullptr;
    differ = std::u16string(now != nullptr ? now : u"") != std::u16string(was != nullptr ? was : u"");
    if (id == 0x01B4 || id == 0x140A) {
      // A password shows as one "*" per character of its clear text.
      std::u16string clear = now != nullptr ? now : u"";
      const WORD stored = id == 0x01B4 ? 0x0742 : 0x1427;
      // On these models the clear text is emptied before decoding, so a password that cannot be
      // read or decoded shows no "*" at all instead of the length of some other text.
      if (qzLib_CheckCapability_Indirect(c_.finfo->main, kPasswordEncoded)) {
        DWORD_PTR encoded = 0;
        clear.clear();
        WCHAR* decoded = nullptr;
        if (ddm_GetValue(stored, c_.devmode, c_.printerData, &type, &size, &encoded) == DDM_OK && encoded != 0 &&
            qzlib_EncodeOrDecodeData(QZLIB_DECODE, reinterpret_cast<const WCHAR*>(encoded), &decoded) &&
            decoded != nullptr) {
          // The decoder hands over a global memory block that has to be released here, after its
          // text was copied.
          clear = decoded;
          GlobalFree(decoded);
        }
      }
      // Only the length reaches the tree: "abc" is shown as "***".
      shown.assign(clear.size(), u'*');
    } else {
      shown = now != nullptr ? now : u"";
    }
  } else {
    const DWORD was = haveDefault ? def.number : 0;
    differ = haveDefault && static_cast<DWORD>(value) != was;
    if (id == 0x012D) {
      // The stamp colour: one line per byte, each against the default's.
      const char16_t* names[3] = {u"R", u"G", u"B"};
      for (int k = 0; k < 3; ++k) {
        // The lowest byte is R: 0x00FF8000 gives R 0, G 128 and B 255. Comparing byte by byte
        // marks only the parts that changed.
        const DWORD now = (static_cast<DWORD>(value) >> (8 * k)) & 0xFF, then = (was >> (8 * k)) & 0xFF;
        FavTreeNode line;
        line.text = std::u16string(now != then ? u"*" : u"") + names[k] + u" : " + local_Number(static_cast<LONG>(now), 0);
        parent->children.push_back(std::move(line));
        *differs = *differs || now != then;
      }
      if (haveDefault) cdmDmIdDefaultDataFree(id, &def);
      cdmSelectInfoFree(info);
      return;
    }
    // The display follows the info's method: 4 and three listed settings show a number, 3 shows
    // the first item's name, and the others look up the item that has the current value.
    const bool numeric = info->method == 4 || id == 0x0132 || id == 0x0167 || id == 0x0181;
    if (numeric) {
      LONG v = static_cast<LONG>(static_cast<INT>(cdmDmConvertINT(type, &value)));
      // 0x0181 is kept in tenths, so 105 is shown as "10.5". For a length the call below replaces
      // this number of decimals.
      int decimals = id == 0x0181 ? 1 : 0;
      if (local_IsLength(id)) {
        if (c_.unit == 1) v = uiMMToInchByDdmId(v, id);
        uiGetMmInchDotPos(id, c_.unit, &decimals);
      }
      shown = local_Number(v, decimals);
    } else if (info->method == 3) {
      // This name ends at the first carriage return, while the item names below end at the last
      // one: "A\rB\rC" would give "A" here and "A\rB" there.
      if (info->count > 0) shown = local_CutAt(info->items[0].name, u'\r');
    } else {
      // A value that matches no item leaves the text empty, and the line then ends after the
      // colon.
      for (int i = 0; i < info->count; ++i)
        if (info->items[i].value == value) {
          const std::u16string item = info->items[i].name != nullptr ? info->items[i].name : u"";
          const std::size_t cr = item.rfind(u'\r');
          shown = cr == std::u16string::npos ? item : item.substr(0, cr);
          break;
        }
    }
  }
  if (haveDefault) cdmDmIdDefaultDataFree(id, &def);
  cdmSelectInfoFree(info);
  FavTreeNode line;
  line.text = std::u16string(differ ? u"*" : u"") + name + u" : " + shown;
  parent->children.push_back(std::move(line));
  *differs = *differs || differ;
}

void FavDddTreeSource::specialLines(int stringId, FavTreeNode* parent, bool* differs) {
  // The paper margins, only while the margin switch is not its default: one
  // node per paper of the list with its four margins from the favourite's
  // margin store (the defaults where none is stored).
  if (stringId != kMarginsNode || !local_DiffersFromDefault(c_, 0x0183)) return;
  FavTreeNode margins;
  if (!uiCom_LoadString(c_.module, static_cast<UINT>(kMarginsNode), &margins.text, 256) || margins.text.empty()) return;
  std::u16string sides[PPMGN_SIDES];
  // The sides' names are the same for every paper, so they are read once, from 0x0721 to 0x0724.
  for (int k = 0; k < PPMGN_SIDES; ++k) sides[k] = local_Name(c_, static_cast<WORD>(0x0721 + k));
  // The item list of setting 0x0008 supplies the papers; each item's value is the paper number
  // used for the margin lookup.
  CdmSelectInfo* papers =
      cdmCreateSelectItemInfo(c_.printer, c_.finfo, 0x0008, c_.module, 0, 0, c_.devmode, c_.printerData);
  if (papers == nullptr) return;
  int layout = static_cast<int>(local_Value(c_, 0x0007));
  // Another layout value counts as 1. The same number selects the defaults and the stored margins,
  // so both refer to the same layout.
  if (layout != 1 && layout != 2) layout = 1;
  DWORD standard[PPMGN_SIDES] = {};
  PpMgn_GetDefaultUiMargin(standard, layout);
  HKEY key = nullptr;
  // Only a favourite with stored margins has its key opened: opening makes
  // a missing key, and showing the tree must not change the store.
  const bool stored = c_.favorite != 0 && GetCurrentUserUserSelPpMgnNum(c_.printer, c_.finfo, c_.favorite) > 0 &&
                      OpenCurrentUserUserSelPpMgn(c_.printer, c_.finfo, &key, c_.favorite);
  for (int i = 0; i < papers->count; ++i) {
    const DWORD paper = static_cast<DWORD>(papers->items[i].value);
    FavTreeNode node;
    node.text = local_UserPaperName(c_, paper);
    if (node.text.empty()) {
      // A paper without a user-defined name takes its item name, cut at the last carriage return
      // as in settingLines.
      node.text = papers->items[i].name != nullptr ? papers->items[i].name : u"";
      if (const std::size_t cr = node.text.rfind(u'\r'); cr != std::u16string::npos) node.text.resize(cr);
    }
    DWORD m[PPMGN_SIDES] = {standard[0], standard[1], standard[2], standard[3]};
    // Stored margins are filed under the paper number in decimal, so paper 9 is looked up as "9".
    const std::u16string valueName = local_Number(static_cast<LONG>(paper), 0);
    // After a failed read the defaults are written again, whatever the call may have left in the
    // array. Such a paper then shows its default margins without a mark.
    if (stored && !GetCurrentUserUserSelPpMgnbyPaperID(0, key, valueName.c_str(), layout, m))
      for (int k = 0; k < PPMGN_SIDES; ++k) m[k] = standard[k];
    for (int k = 0; k < PPMGN_SIDES; ++k) {
      if (sides[k].empty() || sides[k][0] == u'!') continue;
      // The stored numbers are compared, not the formatted ones, so a change too small to show in
      // the chosen unit is still marked.
      const bool differ = m[k] != standard[k];
      FavTreeNode line;
      line.text = std::u16string(differ ? u"*" : u"") + sides[k] + u" : " +
                  local_Length(c_, static_cast<WORD>(0x0721 + k), static_cast<LONG>(m[k]));
      node.children.push_back(std::move(line));
      node.expanded = node.expanded || differ;
    }
    if (node.text.empty() || node.children.empty()) continue;
    // The walk opens only the groups above these lines, so the margins node and its papers must be
    // opened here.
    margins.expanded = margins.expanded || node.expanded;
    margins.children.push_back(std::move(node));
  }
  // The key is still null when the favourite has no stored margins, and then there is nothing to
  // close.
  if (key != nullptr) RegCloseKey(key);
  cdmSelectInfoFree(papers);
  // If no paper could be shown, *differs also stays as it was. Otherwise it becomes true even with
  // default margins, because the switch itself differs.
  if (margins.children.empty()) return;
  parent->children.push_back(std::move(margins));
  *differs = true;
}

// The two IDs are checked first, so the walk's question about any other setting costs no read. A
// failed read opens no table.
const FavTreeRecord* FavDddTreeSource::valueTable(WORD functionId) {
  if (functionId != 0x014E && functionId != 0x0141) return nullptr;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(functionId, c_.devmode, c_.printerData, &type, &size, &value) != DDM_OK) return nullptr;
  return favtree_ValueTable(functionId, static_cast<DWORD>(value));
}

const FavTreeRecord* FavDddTreeSource::colourTable() {
  // Only the answer 2 chooses the monochrome table; other answers lead to the colour table.
  return uiCom_CheckPrinterSupportColor(c_.finfo) == 2 ? UserDevmodeTblGrpMono : UserDevmodeTblGrpClr;
}

const FavTreeRecord* FavDddTreeSource::coverTable() {
  // Kinds other than 0 and 1 share the last table.
  return c_.coverKind == 0 ? UserDevmodeTblCov : c_.coverKind == 1 ? UserDevmodeTblCvi : UserDevmodeTblCid;
}

// root serves only as a container: its children become the top level and its own text is not set.
// The result is true when some line differs from its default.
bool favtree_Build(const FavTreeContext& context, FavTreeNode* root) {
  FavDddTreeSource source(context);
  return l_subDispUserSel(UserDevmodeTbl, source, root);
}

namespace {
void local_Insert(HWND tree, HTREEITEM parent, const FavTreeNode& node) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  // The item structure takes a pointer to writable text, so the node's constant text is copied
  // first. The copy has to live until the message returns.
  std::u16string text = node.text;
  ins.item.pszText = text.data();
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  // Without a handle the children would have no parent, so the whole branch is left out.
  if (item == nullptr) return;
  for (const FavTreeNode& child : node.children) local_Insert(tree, item, child);
  // Expanding comes after the children are inserted, because a tree view does not expand an item
  // that has none yet.
  if (node.expanded) SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

// Walks the siblings in a loop and recurses only into children. Each level indents by two spaces
// and an open item gets a "+", so an open node at depth 1 reads "  +name".
void local_Read(HWND tree, HTREEITEM item, int depth, std::vector<std::u16string>* out) {
  for (; item != nullptr;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    WCHAR text[512] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    // The limit includes the terminating zero, so longer texts are read back cut to 511
    // characters.
    tv.cchTextMax = 512;
    tv.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    out->push_back(std::u16string(static_cast<std::size_t>(depth) * 2, u' ') +
                   ((tv.state & TVIS_EXPANDED) != 0 ? u"+" : u"") + text);
    auto child =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    local_Read(tree, child, depth + 1, out);
  }
}
}  // namespace

void favtree_Fill(HWND tree, const FavTreeNode& root) {
  if (tree == nullptr) return;
  // The old items are removed first, so filling the control again replaces the tree instead of
  // adding to it.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  for (const FavTreeNode& node : root.children) local_Insert(tree, TVI_ROOT, node);
  // Expanding items can scroll the view, so the first item is brought back into sight at the end.
  auto first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  if (first != nullptr) SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(first));
}

// Reads the control and not the node tree, so the "+" marks show what is open at the moment of the
// call. A null window gives an empty list.
std::vector<std::u16string> favtree_Lines(HWND tree) {
  std::vector<std::u16string> out;
  if (tree == nullptr) return out;
  local_Read(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0, &out);
  return out;
}
