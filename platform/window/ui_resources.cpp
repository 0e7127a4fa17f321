/*
 * Compiles the user-interface items of a resource source (dialogs, picture files and generated
 * placeholder pictures) into resource entries. One shared callback picks the item function by
 * kind. That function gets all source lines and the index of the item's first line, appends its
 * entries to out and returns how many lines it used. On failure it leaves a message in error and
 * returns a negative number that encodes the line, while 0 says the kind is not handled here.
 * Style expressions of dialogs and controls are both resolved by zk_ui_style.
 */
#include "platform/window/ui_resources.h"

#include "platform/base/unicode.h"
#include "platform/window/controls.h"
#include "platform/window/dialog_template.h"
#include "platform/gdi/gdi.h"

#include <fstream>
#include <iterator>

namespace {

// Pairs the exact spelling of a style with its bits. Window, extended, dialog and control styles
// share one table, so the style and exstyle words accept the same names. Some values are zero,
// such as SS_LEFT, and some hold several bits, such as WS_CAPTION.
struct StyleName {
  const char* name;
  DWORD value;
};

// The style names a resource source may use.
constexpr StyleName kStyles[] = {
    {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER}, {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"DS_SETFONT", DS_SETFONT}, {"DS_MODALFRAME", DS_MODALFRAME},
    {"DS_3DLOOK", DS_3DLOOK}, {"DS_FIXEDSYS", DS_FIXEDSYS}, {"DS_CONTROL", DS_CONTROL}, {"DS_CENTER", DS_CENTER},
    {"DS_CONTEXTHELP", DS_CONTEXTHELP}, {"DS_SHELLFONT", DS_SHELLFONT}, {"BS_PUSHBUTTON", BS_PUSHBUTTON},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX}, {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE}, {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_ICON", BS_ICON}, {"BS_BITMAP", BS_BITMAP}, {"BS_MULTILINE", BS_MULTILINE},
    {"BS_NOTIFY", BS_NOTIFY}, {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON}, {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME},
    {"SS_SIMPLE", SS_SIMPLE}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_OWNERDRAW", SS_OWNERDRAW},
    {"SS_BITMAP", SS_BITMAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ}, {"SS_ETCHEDVERT", SS_ETCHEDVERT},
    {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX}, {"SS_NOTIFY", SS_NOTIFY},
    {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_RIGHTJUST", SS_RIGHTJUST}, {"SS_REALSIZEIMAGE", SS_REALSIZEIMAGE},
    {"SS_SUNKEN", SS_SUNKEN}, {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT},
    {"ES_MULTILINE", ES_MULTILINE}, {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD}, {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_NOHIDESEL", ES_NOHIDESEL}, {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN},
    {"ES_NUMBER", ES_NUMBER}, {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_NOREDRAW", LBS_NOREDRAW},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT}, {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
    {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_SORT", CBS_SORT}, {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT}, {"SBS_HORZ", SBS_HORZ}, {"SBS_VERT", SBS_VERT},
    {"UDS_WRAP", UDS_WRAP}, {"UDS_SETBUDDYINT", UDS_SETBUDDYINT}, {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
    {"UDS_ALIGNLEFT", UDS_ALIGNLEFT}, {"UDS_AUTOBUDDY", UDS_AUTOBUDDY}, {"UDS_ARROWKEYS", UDS_ARROWKEYS},
    {"UDS_HORZ", UDS_HORZ}, {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS}, {"TBS_AUTOTICKS", TBS_AUTOTICKS},
    {"TBS_VERT", TBS_VERT}, {"TVS_HASBUTTONS", TVS_HASBUTTONS}, {"TVS_HASLINES", TVS_HASLINES},
    {"TVS_LINESATROOT", TVS_LINESATROOT}, {"TVS_SHOWSELALWAYS", TVS_SHOWSELALWAYS},
};

// A short name for a common-control class that is registered under a different one. The comparison
// in dialog is exact, and a class without an alias, such as BUTTON, passes through as written.
struct ClassAlias {
  const char* name;
  const char16_t* cls;
};
constexpr ClassAlias kClasses[] = {{"UPDOWN", UPDOWN_CLASSW},
                                   {"TRACKBAR", TRACKBAR_CLASSW},
                                   {"TREEVIEW", WC_TREEVIEWW},
                                   {"TAB", WC_TABCONTROLW},
                                   {"TOOLTIP", TOOLTIPS_CLASSW}};

// Reads "first-last" or a single number, which counts as a range of one: "7-9" gives 7 and 9, "8"
// gives 8 and 8. A reversed range such as "5-3" is refused, as is one whose ends lie more than
// 100000 apart. The order test must precede the subtraction, which would wrap around in unsigned
// arithmetic.
bool range(const std::string& w, std::uint32_t* first, std::uint32_t* last) {
  size_t dash = w.find('-');
  std::string lo = w.substr(0, dash), hi = dash == std::string::npos ? lo : w.substr(dash + 1);
  ZkResLexer l{lo}, h{hi};
  if (!l.number(first) || !h.number(last) || *last < *first || *last - *first > 100000) return false;
  return true;
}

// Reads a signed coordinate or size. The lexer's number is unsigned, so a leading minus is cut off
// and applied afterwards: "-7" is read as 7 and stored as -7. The limit applies to the magnitude,
// which makes the accepted range -32767 to 32767.
bool short_number(ZkResLexer& lx, short* out) {
  std::string w;
  if (!lx.word(&w)) return false;
  bool neg = !w.empty() && w[0] == '-';
  ZkResLexer n{neg ? std::string_view(w).substr(1) : std::string_view(w)};
  std::uint32_t v;
  if (!n.number(&v) || v > 32767) return false;
  *out = static_cast<short>(neg ? -static_cast<int>(v) : static_cast<int>(v));
  return true;
}

// Loads a whole file as raw bytes. A name starting with '/' is used as it stands and any other
// non-empty name is taken relative to base_dir. Returns false, with out untouched, when the file
// cannot be opened.
bool read_file(const std::string& base_dir, const std::u16string& name, std::vector<std::uint8_t>* out) {
  std::string path = u16_to_utf8(name);
  if (!path.empty() && path[0] != '/') path = base_dir + "/" + path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Stores the message and turns a line offset within the item into the failure result: offset 0
// gives -1, offset 3 gives -4. The extra 1 keeps a failure on the item's first line apart from 0,
// the answer for an unhandled kind.
int fail(std::string* error, const std::string& why, int line_offset = 0) {
  *error = why;
  return -(line_offset + 1);
}

// Parses the dialog line, then the control lines up to end, collecting everything in one template.
// The entry is appended only once end is reached, so a dialog that fails adds nothing to out.
int dialog(const std::vector<std::string_view>& lines, size_t at, std::vector<ZkResEntry>* out, std::string* error) {
  ZkResLexer lx{lines[at]};
  std::string w;
  lx.word(&w);
  std::uint32_t id;
  ZkDialogTemplate t;
  if (!lx.number(&id) || id > 0xFFFF) return fail(error, "expected a dialog id");
  if (!short_number(lx, &t.x) || !short_number(lx, &t.y) || !short_number(lx, &t.cx) || !short_number(lx, &t.cy))
    return fail(error, "expected the dialog's x, y, width and height");
  bool styled = false;
  while (!lx.at_end()) {
    lx.word(&w);
    if (w == "caption") {
      // The lexer has already put its message in error. Passing that string back through fail
      // assigns it to itself, which keeps the text, and supplies the negative result.
      if (!lx.quoted(&t.title, error)) return fail(error, *error);
    } else if (w == "style" || w == "exstyle") {
      std::string e;
      DWORD v;
      if (!lx.word(&e) || !zk_ui_style(e, &v)) return fail(error, "bad style '" + e + "'");
      (w == "style" ? t.style : t.exstyle) = v;
      // Only the style word counts here, so a dialog with just an exstyle still receives the
      // default style below.
      styled = styled || w == "style";
    } else if (w == "font") {
      std::uint32_t pt;
      if (!lx.number(&pt) || pt == 0 || pt > 72 || !lx.quoted(&t.font, error)) return fail(error, "expected font <points> \"<face>\"");
      t.point_size = static_cast<WORD>(pt);
    } else {
      return fail(error, "unknown dialog word '" + w + "'");
    }
  }
  if (!styled) t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // A font always has at least one point, so giving one sets DS_SETFONT even when the style does
  // not name it. Together with the default style this makes 0x80C800C0.
  if (t.point_size) t.style |= DS_SETFONT;
  for (size_t i = at + 1; i < lines.size(); ++i) {
    ZkResLexer cl{lines[i]};
    if (cl.at_end()) continue;
    // Distance from the dialog line, with skipped blank lines included, so that errors point at
    // the right source line and the final count covers every line used.
    int k = static_cast<int>(i - at);
    cl.word(&w);
    if (w == "end") {
      if (!cl.at_end()) return fail(error, "unexpected text after end", k);
      out->push_back(ZkResEntry{ZK_RT_DIALOG, id, zk_dialog_template_build(t)});
      // Counts the dialog line and the end line as well: with seven controls in between, end is at
      // offset 8 and 9 lines are used.
      return k + 1;
    }
    if (w != "control") return fail(error, "expected control or end", k);
    ZkDialogItem it;
    std::string cls;
    std::uint32_t cid;
    if (!cl.word(&cls)) return fail(error, "expected a control class", k);
    it.cls = utf8_to_u16(cls);
    for (const auto& a : kClasses)
      if (cls == a.name) it.cls = a.cls;
    std::string idw;
    // Control IDs may be negative, as in the usual -1 for a static text. The sign is removed
    // before the unsigned read and put back below, so "-1" becomes 1 and then -1.
    bool neg = cl.word(&idw) && idw[0] == '-';
    ZkResLexer idl{neg ? std::string_view(idw).substr(1) : std::string_view(idw)};
    if (!idl.number(&cid) || cid > 0xFFFF) return fail(error, "expected a control id", k);
    it.id = neg ? -static_cast<int>(cid) : static_cast<int>(cid);
    if (!cl.quoted(&it.text, error)) return fail(error, *error, k);
    if (!short_number(cl, &it.x) || !short_number(cl, &it.y) || !short_number(cl, &it.cx) || !short_number(cl, &it.cy))
      return fail(error, "expected the control's x, y, width and height", k);
    // Remembered until all words are read, so hidden may stand before or after style, which
    // assigns the whole value.
    bool hidden = false;
    while (!cl.at_end()) {
      cl.word(&w);
      if (w == "hidden") {
        hidden = true;
      } else if (w == "style" || w == "exstyle") {
        std::string e;
        DWORD v;
        if (!cl.word(&e) || !zk_ui_style(e, &v)) return fail(error, "bad style '" + e + "'", k);
        (w == "style" ? it.style : it.exstyle) = v;
      } else {
        return fail(error, "unknown control word '" + w + "'", k);
      }
    }
    // Adds the bits a source need not write: style 0x22 becomes 0x50000022. The word hidden only
    // withholds the automatic WS_VISIBLE and does not clear one named in the style.
    it.style |= WS_CHILD | (hidden ? 0 : WS_VISIBLE);
    t.items.push_back(std::move(it));
  }
  // Reported at offset 0, the dialog line, because no single later line is at fault.
  return fail(error, "dialog without end");
}

// Turns a one-line item naming a file into one entry. Only bitmaps are inspected and trimmed; icon
// and cursor files are stored byte for byte.
int picture(const std::string& kind, const std::vector<std::string_view>& lines, size_t at, const std::string& base_dir,
            std::vector<ZkResEntry>* out, std::string* error) {
  ZkResLexer lx{lines[at]};
  std::string w;
  lx.word(&w);
  std::uint32_t id;
  std::u16string file;
  if (!lx.number(&id) || id > 0xFFFF) return fail(error, "expected an id");
  if (!lx.quoted(&file, error)) return fail(error, *error);
  std::vector<std::uint8_t> bytes;
  if (!read_file(base_dir, file, &bytes)) return fail(error, "cannot read " + u16_to_utf8(file));
  // The size test needs room for the 14-byte file header and a 40-byte info header, and it runs
  // before the first two bytes are looked at.
  if (kind == "bitmap") {
    // A bitmap file starts with "BM" and a 14-byte file header that the resource leaves out.
    if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') return fail(error, "not a bitmap file");
    // The header goes first because zk_dib_check is given the data in the form the resource
    // stores, starting at the info header.
    bytes.erase(bytes.begin(), bytes.begin() + 14);
    if (!zk_dib_check(bytes)) return fail(error, "bad bitmap data");
  }
  out->push_back(ZkResEntry{kind == "bitmap" ? ZK_RT_BITMAP : kind == "icon" ? ZK_RT_ICON : ZK_RT_CURSOR, id, std::move(bytes)});
  return lx.at_end() ? 1 : fail(error, "unexpected text after the item");
}

// Generates one picture for each ID of a range, all with the same size and options. The bitmap
// options may come in any order, while icons and cursors take at most a size.
int placeholder(const std::vector<std::string_view>& lines, size_t at, std::vector<ZkResEntry>* out, std::string* error) {
  ZkResLexer lx{lines[at]};
  std::string w, what, ids;
  lx.word(&w);
  std::uint32_t first, last;
  if (!lx.word(&what) || (what != "bitmap" && what != "icon" && what != "cursor")) return fail(error, "expected bitmap, icon or cursor");
  if (!lx.word(&ids) || !range(ids, &first, &last) || last > 0xFFFF) return fail(error, "expected an id or a range first-last");
  ZkPlaceholderStyle st;
  std::uint32_t v1, v2;
  if (what == "bitmap") {
    if (!lx.number(&v1) || !lx.number(&v2) || v1 == 0 || v2 == 0 || v1 > 4096 || v2 > 4096)
      return fail(error, "expected the bitmap's width and height");
    st.width = static_cast<int>(v1), st.height = static_cast<int>(v2);
    while (!lx.at_end()) {
      lx.word(&w);
      if (w == "bpp") {
        if (!lx.number(&v1) || (v1 != 8 && v1 != 24)) return fail(error, "bpp is 8 or 24");
        st.bpp = static_cast<int>(v1);
      } else if (w == "frame") {
        if (!lx.number(&v1) || v1 > 1024) return fail(error, "expected the frame width");
        st.key_frame = static_cast<int>(v1);
      } else if (w == "key") {
        std::uint32_t x, y, cx, cy;
        if (!lx.number(&x) || !lx.number(&y) || !lx.number(&cx) || !lx.number(&cy)) return fail(error, "expected key x y width height");
        // The source gives a position and a size, but RECT wants edges: key 2 3 10 5 becomes left
        // 2, top 3, right 12, bottom 8.
        st.key_rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + cx), static_cast<LONG>(y + cy)};
      } else if (w == "indices") {
        std::string r;
        if (!lx.word(&r) || !range(r, &v1, &v2) || v2 > 255) return fail(error, "expected indices first-last");
        st.first_index = static_cast<int>(v1), st.last_index = static_cast<int>(v2);
      } else if (w == "bands") {
        // bands a-b c-d ...: until the next word that is not a range.
        std::string r;
        while (!lx.at_end()) {
          // Reads ahead on a copy and adopts it only after a valid range. In "bands 2-40 41-127
          // frame 3" the word frame ends the list and is still there for the outer loop to read.
          ZkResLexer peek = lx;
          if (!peek.word(&r) || !range(r, &v1, &v2)) break;
          // The count is tested before the new range is stored, so a ninth one is refused. Ranges
          // from a repeated bands word add to the same count.
          if (v2 > 255 || st.band_count == 8) return fail(error, "bands are at most 8 ranges of indices 0-255");
          st.band_first[st.band_count] = static_cast<int>(v1), st.band_last[st.band_count] = static_cast<int>(v2);
          ++st.band_count;
          lx = peek;
        }
        if (st.band_count == 0) return fail(error, "expected bands first-last ...");
      } else {
        return fail(error, "unknown placeholder word '" + w + "'");
      }
    }
  } else {
    st.width = st.height = 32;
    if (!lx.at_end()) {
      if (!lx.number(&v1) || !lx.number(&v2) || v1 == 0 || v2 == 0 || v1 > 256 || v2 > 256)
        return fail(error, "expected the icon's width and height");
      st.width = static_cast<int>(v1), st.height = static_cast<int>(v2);
    }
    if (!lx.at_end()) return fail(error, "unexpected text after the item");
  }
  // The limit of 0xFFFF on last keeps this loop bounded and id from wrapping. A range of 7-9
  // appends three entries but still uses one source line.
  for (std::uint32_t id = first; id <= last; ++id) {
    if (what == "bitmap") out->push_back(ZkResEntry{ZK_RT_BITMAP, id, zk_placeholder_bitmap(id, st)});
    else out->push_back(ZkResEntry{what == "icon" ? ZK_RT_ICON : ZK_RT_CURSOR, id, zk_placeholder_icon(id, st.width, st.height)});
  }
  return 1;
}

}  // namespace

// Splits the text at '|' and combines the parts, each a known name or a number: "WS_TABSTOP|0x22"
// gives 0x00010022. The result is written only when every part is understood, so a failed call
// leaves out unchanged.
bool zk_ui_style(std::string_view text, DWORD* out) {
  DWORD v = 0;
  size_t start = 0;
  // The comparison includes the end position so that a trailing '|' yields one more, empty part
  // and is refused. Empty text fails in the same way.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string_view part = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (part.empty()) return false;
    bool found = false;
    // A separate flag records the match because a name with value 0 leaves v unchanged.
    for (const auto& s : kStyles)
      if (part == s.name) v |= s.value, found = true;
    if (!found) {
      ZkResLexer n{part};
      std::uint32_t x;
      if (!n.number(&x)) return false;
      v |= x;
    }
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  *out = v;
  return true;
}

// Returns a reference to one static object, so callers may keep its address for the life of the
// program.
const ZkResItemCompiler& zk_ui_res_items() {
  static const ZkResItemCompiler compiler = [](const std::string& kind, const std::vector<std::string_view>& lines,
                                               size_t at, const std::string& base_dir, std::vector<ZkResEntry>* out,
                                               std::string* error) -> int {
    if (kind == "dialog") return dialog(lines, at, out, error);
    if (kind == "bitmap" || kind == "icon" || kind == "cursor") return picture(kind, lines, at, base_dir, out, error);
    if (kind == "placeholder") return placeholder(lines, at, out, error);
    return 0;
  };
  return compiler;
}
