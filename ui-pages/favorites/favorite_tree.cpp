// The favourite settings tree: the display tables and their walk.
#include "ui-pages/favorites/favorite_tree.h"

namespace {

// The record with this string ID has neither a function ID nor a sub-table, the same shape as a
// special line, so the walk tells it apart by number and asks the source for its colour table.
constexpr int kColourNode = 5104;
// This group's record also has a null sub-table, because the source chooses it during the walk. By
// its fields alone it would pass for a setting line, hence the exclusion in local_IsSettingLine.
constexpr WORD kCoverGroup = 0x900A;

// S, N and G fill the record shapes that the walk tells apart by which of the three fields are
// set.
constexpr FavTreeRecord S(WORD id) { return {0, id, nullptr}; }
constexpr FavTreeRecord N(int stringId, const FavTreeRecord* sub) { return {stringId, 0, sub}; }
constexpr FavTreeRecord G(WORD id, const FavTreeRecord* sub) { return {0, id, sub}; }
// Each table has to end with this record: the walk knows no length and stops only at FAVTREE_END.
constexpr FavTreeRecord End() { return {FAVTREE_END, 0, nullptr}; }

// Paper.
constexpr FavTreeRecord Mgn[] = {S(0x010B), S(0x0503), S(0x010C), S(0x010D), End()};
constexpr FavTreeRecord Prp[] = {S(0x017E), S(0x01CB), S(0x01CC), S(0x01CD), End()};
// The 5133 record makes no node of its own. Its lines join the parent, so they stand beside the
// 0x0183 line under the node titled 5110.
constexpr FavTreeRecord Fll[] = {S(0x0183), {5133, 0, nullptr}, End()};
// 0x010B is a group here and a plain setting line inside Mgn; the sub-table pointer alone decides
// which of the two a record is.
constexpr FavTreeRecord MgnFll[] = {G(0x010B, Mgn), G(0x9011, Prp), N(5110, Fll), End()};
constexpr FavTreeRecord Pbo[] = {S(0x0141), S(0x01B5), S(0x0126), S(0x0532), End()};
constexpr FavTreeRecord Pap[] = {S(0x014E), S(0x0008), S(0x0007), S(0x0106), S(0x000C), S(0x0501), S(0x0107),
                                 S(0x0010), S(0x010E), S(0x0127), S(0x0108), G(0x9010, MgnFll), G(0x901B, Pbo),
                                 End()};

// Output.
constexpr FavTreeRecord Mnl[] = {S(0x0184), S(0x01B6), End()};
constexpr FavTreeRecord Aps[] = {S(0x01C5), End()};
constexpr FavTreeRecord Ohp[] = {S(0x0521), S(0x01B9), S(0x0185), S(0x0184), End()};
constexpr FavTreeRecord MixTop[] = {S(0x0008), S(0x0007), End()};
constexpr FavTreeRecord MixMix[] = {S(0x0147), S(0x0148), End()};
constexpr FavTreeRecord Mix[] = {N(5147, MixTop), N(5148, MixMix), S(0x01B5), S(0x0156), S(0x0157), S(0x01BD),
                                 S(0x0531), End()};
constexpr FavTreeRecord Out[] = {S(0x0109), G(0x9022, Mnl), G(0x9023, Aps), G(kCoverGroup, nullptr), G(0x9012, Ohp),
                                 S(0x01BC), S(0x014B), S(0x0012), S(0x0140), S(0x0155), S(0x01BD), S(0x01C0),
                                 S(0x01C1), S(0x01C2), G(0x9004, Mix), End()};
constexpr FavTreeRecord CviManual[] = {S(0x019A), S(0x019E), S(0x019C), End()};
constexpr FavTreeRecord CviIntPos[] = {S(0x019B), S(0x01BF), S(0x019D), End()};
constexpr FavTreeRecord CidIntPos[] = {S(0x01BF), End()};

// Colour.
constexpr FavTreeRecord ClrAll[] = {S(0x0112), S(0x0116), S(0x011A), End()};
constexpr FavTreeRecord ClrText[] = {S(0x0113), S(0x0117), S(0x011B), End()};
constexpr FavTreeRecord ClrGraph[] = {S(0x0114), S(0x0118), S(0x011C), End()};
constexpr FavTreeRecord ClrImage[] = {S(0x0115), S(0x0119), S(0x011D), End()};
constexpr FavTreeRecord Clr[] = {S(0x0522), N(5130, ClrAll), N(5127, ClrText), N(5128, ClrGraph), N(5129, ClrImage),
                                 End()};
constexpr FavTreeRecord ClbBlack[] = {S(0x0191), S(0x0192), S(0x0193), End()};
constexpr FavTreeRecord ClbCyan[] = {S(0x0188), S(0x0189), S(0x018A), End()};
constexpr FavTreeRecord ClbMagenta[] = {S(0x018B), S(0x018C), S(0x018D), End()};
constexpr FavTreeRecord ClbYellow[] = {S(0x018E), S(0x018F), S(0x0190), End()};
constexpr FavTreeRecord Clb[] = {S(0x0523), N(5123, ClbBlack), N(5124, ClbCyan), N(5125, ClbMagenta),
                                 N(5126, ClbYellow), End()};
constexpr FavTreeRecord Pro[] = {S(0x011E), S(0x011F), S(0x0120), S(0x0728), S(0x0729), End()};

// Stamps and headers.
constexpr FavTreeRecord EspColor[] = {S(0x012D), End()};
// The record with 5131 has a string and a function ID but no sub-table. It is still a setting
// line, and the source receives the whole record so that it can take the label from the string.
constexpr FavTreeRecord Esp[] = {S(0x0129), S(0x012B), {5131, 0x0131, nullptr}, S(0x0132), S(0x0133), S(0x0134),
                                 S(0x012C), N(5132, EspColor), S(0x0507), S(0x012E), S(0x012F), S(0x0508),
                                 S(0x0137), End()};
constexpr FavTreeRecord Hdr[] = {S(0x0510), S(0x0511), S(0x0512), S(0x0513), S(0x0514), S(0x0515),
                                 S(0x015F), S(0x0160), S(0x0161), S(0x0162), S(0x0163), S(0x0164),
                                 {5131, 0x0166, nullptr}, S(0x0167), S(0x0168), S(0x0169), S(0x0175), End()};
constexpr FavTreeRecord Stp[] = {N(5121, Esp), S(0x0506), S(0x0150), S(0x0725), S(0x0152), S(0x0153), S(0x0154),
                                 N(5122, Hdr), End()};

// Details.
constexpr FavTreeRecord DtlOther[] = {
    S(0x01C9), S(0x0534), S(0x052C), S(0x000B), S(0x0535), S(0x01B8), S(0x0529), S(0x0533), S(0x0538), S(0x053D),
    S(0x0546), S(0x054A), S(0x0554), S(0x073E), S(0x0526), S(0x051B), S(0x051E), S(0x0524), S(0x01C6), S(0x01C7),
    S(0x050D), S(0x050E), S(0x0516), S(0x014A), S(0x0527), S(0x01BB), S(0x0159), S(0x052D), S(0x0182), S(0x053E),
    S(0x01D0), S(0x053F), S(0x0745), S(0x0540), S(0x0541), S(0x0746), S(0x0547), S(0x01D3), S(0x054B), End()};
constexpr FavTreeRecord Fnt[] = {S(0x0124), S(0x0537), S(0x0180), S(0x0181), End()};
constexpr FavTreeRecord Dtl[] = {S(0x0536), S(0x0528), S(0x01CA), S(0x141A), S(0x141B), S(0x01C8), N(5177, DtlOther),
                                 N(5106, Fnt), End()};

// The string ID plays no part in the test, so a setting that brings its own label is accepted too.
// A record without a function ID is left to the branches for special lines and nodes.
bool local_IsSettingLine(const FavTreeRecord& r)
{
  return r.functionId != 0 && r.sub == nullptr && r.functionId != kCoverGroup;
}

}  // namespace

// These tables are constexpr, which alone would keep their names local to this file; the extern
// declarations in the included header give them external linkage. The header must therefore stay
// included above them.
constexpr FavTreeRecord UserDevmodeTblGrpClr[] = {S(0x010E), S(0x0509), S(0x010F), S(0x0125), S(0x0186),
                                                  S(0x0017), S(0x0123), N(5117, Clr), N(5118, Clb),
                                                  N(5119, Pro), End()};
// The monochrome table puts 0x0522 and the four channel groups directly under the colour node,
// while the colour table reaches the same groups one level deeper through Clr.
constexpr FavTreeRecord UserDevmodeTblGrpMono[] = {S(0x010F), S(0x0542), S(0x0522), N(5130, ClrAll), N(5127, ClrText),
                                                   N(5128, ClrGraph), N(5129, ClrImage), End()};
constexpr FavTreeRecord UserDevmodeTblCov[] = {S(0x014C), S(0x014D), S(0x0184), End()};
constexpr FavTreeRecord UserDevmodeTblCvi[] = {S(0x0194), S(0x0197), S(0x0195), S(0x0198), S(0x0196),
                                               S(0x0199), S(0x072A), N(5136, CviManual), N(5137, CviIntPos),
                                               End()};
constexpr FavTreeRecord UserDevmodeTblCid[] = {S(0x0194), S(0x053C), S(0x0197), S(0x0195), S(0x0198), S(0x0196),
                                               S(0x0199), S(0x072A), N(9260, CidIntPos), End()};
constexpr FavTreeRecord UserDevmodeTblSec[] = {S(0x1409), S(0x140A), S(0x014F), S(0x0727), End()};
constexpr FavTreeRecord UserDevmodeTblSmp[] = {S(0x1409), S(0x014F), S(0x0727), End()};
constexpr FavTreeRecord UserDevmodeTblKnl[] = {S(0x01B3), S(0x01B4), S(0x014F), S(0x0727), End()};
constexpr FavTreeRecord UserDevmodeTblDly[] = {S(0x01C3), S(0x01C4), S(0x014F), S(0x0727), End()};
constexpr FavTreeRecord UserDevmodeTblPst[] = {S(0x0128), S(0x0505), End()};
constexpr FavTreeRecord UserDevmodeTblBkl[] = {S(0x0142), S(0x01BE), S(0x0143), S(0x050B), S(0x050C),
                                               S(0x0144), S(0x0530), S(0x01D1), End()};
// The walk starts here, and the order of records in this and the nested tables is the order of the
// nodes shown. The colour record's null is filled in by the source's colourTable.
constexpr FavTreeRecord UserDevmodeTbl[] = {N(5102, Pap), N(5103, Out), N(kColourNode, nullptr), G(0x901E, Stp),
                                            N(5120, Dtl), End()};

// None of the tables returned here lists 0x014E or 0x0141 again, so the walk's recursion through
// values comes to an end. A value without a table gives null, and its line then stays without
// children.
const FavTreeRecord* favtree_ValueTable(WORD functionId, DWORD value)
{
  if (functionId == 0x014E) {
    switch (value) {
      case 1: return UserDevmodeTblSec;
      case 2: return UserDevmodeTblSmp;
      case 3: return UserDevmodeTblKnl;
      case 4: return UserDevmodeTblDly;
      default: return nullptr;
    }
  }
  if (functionId == 0x0141) {
    if (value == 1) return UserDevmodeTblPst;
    if (value == 2) return UserDevmodeTblBkl;
  }
  return nullptr;
}

// Works depth first: the children are built before the group is judged, since only then is it
// known whether it has a line and whether it must be opened. The result passes the difference up
// one level per return.
bool l_subDispUserSel(const FavTreeRecord* table, FavTreeSource& source, FavTreeNode* parent)
{
  if (!table || !parent) return false;
  bool differs = false;
  // Each record takes one of three ways: setting line, special lines or titled node. The first two
  // continue early, so the code after them deals with nodes only.
  for (const FavTreeRecord* r = table; r->stringId != FAVTREE_END; ++r) {
    if (local_IsSettingLine(*r)) {
      // The source may add no line for a hidden setting. Comparing the count before and after
      // prevents the value's table from being hung under the line of an earlier setting.
      const std::size_t before = parent->children.size();
      bool d = false;
      source.settingLines(*r, parent, &d);
      differs = differs || d;
      // A value that opens a table of its own shows it under its line.
      const FavTreeRecord* byValue = source.valueTable(r->functionId);
      if (byValue && parent->children.size() > before) {
        // With several lines for one setting the table goes under the last one. The reference
        // stays valid during the recursion, which adds to line.children and not to the vector that
        // holds line.
        FavTreeNode& line = parent->children.back();
        // Lines found below remain attached even when none of them differs; the result only
        // decides whether the line is opened.
        if (l_subDispUserSel(byValue, source, &line)) {
          line.expanded = true;
          differs = true;
        }
      }
      continue;
    }
    if (r->functionId == 0 && r->sub == nullptr && r->stringId != kColourNode) {
      bool d = false;
      source.specialLines(r->stringId, parent, &d);
      differs = differs || d;
      continue;
    }
    const FavTreeRecord* sub = r->sub;
    if (r->stringId == kColourNode && r->functionId == 0) sub = source.colourTable();
    if (r->functionId == kCoverGroup) sub = source.coverTable();
    if (!sub) continue;
    FavTreeNode node;
    // The title is asked for before the sub-table is walked, so a hidden group is skipped whole
    // and differences inside it do not open the groups above.
    const bool titled = r->functionId == 0 ? source.resourceTitle(r->stringId, &node.text)
                                           : source.groupTitle(r->functionId, &node.text);
    if (!titled) continue;
    parent->children.push_back(std::move(node));
    FavTreeNode& added = parent->children.back();
    // The new node is filled in place after the push, because a reference taken before it could be
    // left dangling when the vector grows.
    const bool d = l_subDispUserSel(sub, source, &added);
    if (added.children.empty()) {
      parent->children.pop_back();  // a group without a line is removed
      continue;
    }
    if (d) {
      added.expanded = true;
      differs = true;
    }
  }
  return differs;
}
