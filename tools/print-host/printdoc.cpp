// Reading the print-host document format.
#include "tools/print-host/printdoc.h"

#include "platform/base/unicode.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Splits a line into words and quoted strings ("..." keeps its quotes off, marked by a leading '\x01').
bool tokenize(const std::string& line, std::vector<std::string>* out, std::string* why) {
  // A carriage return counts as blank, so lines with CR LF endings read the same as those with LF
  // alone.
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment starts the line or is a '#' on its own; "#RRGGBB" is a colour.
    if (c == '#' && (out->empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
    if (c == '"') {
      // The marker stays on the token, so an empty string still gives a token of one character and
      // a quoted word never equals a bare keyword. Readers take it off with substr(1).
      std::string s = "\x01";
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          s += d;
          continue;
        }
        // A backslash as the last character of the line leaves the string open, so it is refused
        // as unterminated.
        if (i >= line.size()) break;
        char e = line[i++];
        if (e == 'u' && i + 4 <= line.size()) {
          auto unit = static_cast<char16_t>(std::strtoul(line.substr(i, 4).c_str(), nullptr, 16));
          i += 4;
          s += u16_to_utf8(std::u16string_view(&unit, 1));
        } else if (e == 'n') {
          s += '\n';
        } else {
          s += e;
        }
      }
      if (!closed) {
        *why = "unterminated string";
        return false;
      }
      out->push_back(s);
      continue;
    }
    // A bare word ends only at a blank, so a quote or '#' inside it is part of the word.
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    out->push_back(line.substr(i, j - i));
    i = j;
  }
  return true;
}

bool is_string(const std::string& t) { return !t.empty() && t[0] == '\x01'; }

// One parser serves the whole document: the unit carries over from line to line, while the tokens
// and the position in them start afresh on each line. The reading methods advance past what they
// accept, and on failure leave the reason in why.
struct Parser {
  Document* doc = nullptr;
  double unit = 1;  // points per unit
  std::string units = "pt";
  std::vector<std::string> t;
  std::size_t at = 0;
  std::string why;

  bool more() const { return at < t.size(); }
  bool number(double* v) {
    if (!more() || is_string(t[at])) return fail("a number is missing");
    char* end = nullptr;
    *v = std::strtod(t[at].c_str(), &end);
    // The whole token must be a number, so "12pt" is refused; so are "inf" and "nan", which strtod
    // itself accepts.
    if (!end || *end || !std::isfinite(*v)) return fail("'" + t[at] + "' is not a number");
    ++at;
    return true;
  }
  // Converts to points at once, so a later units or resolution command leaves the lengths already
  // read as they are.
  bool length(double* v) {
    if (!number(v)) return false;
    *v *= unit;
    return true;
  }
  bool colour(unsigned* rgb) {
    if (!more() || t[at].size() != 7 || t[at][0] != '#') return fail("a colour #RRGGBB is missing");
    char* end = nullptr;
    unsigned long v = std::strtoul(t[at].c_str() + 1, &end, 16);
    if (*end) return fail("'" + t[at] + "' is not a colour");
    *rgb = static_cast<unsigned>(v);
    ++at;
    return true;
  }
  bool word(std::string* w) {
    if (!more() || is_string(t[at])) return fail("a word is missing");
    *w = t[at++];
    return true;
  }
  // Returns false so that a caller can record the reason and leave in one statement.
  bool fail(const std::string& s) {
    why = s;
    return false;
  }
  bool mode(DocFill* m) {
    std::string w;
    if (!word(&w)) return false;
    if (w == "fill")
      *m = DocFill::fill;
    else if (w == "stroke")
      *m = DocFill::stroke;
    else if (w == "both")
      *m = DocFill::both;
    else
      return fail("'" + w + "' is not fill, stroke or both");
    return true;
  }
  // Takes every token left on the line, so a path has to come last in its command.
  bool segments(std::vector<DocSegment>* out) {
    while (more()) {
      std::string op = t[at++];
      DocSegment s{op.size() == 1 ? op[0] : '?', {}};
      // Counts the coordinate pairs after the letter: C has 3, so six lengths follow. Each segment
      // needs its own letter; in "L 1 2 3 4" the 3 is read as a letter and refused.
      int pairs = s.op == 'M' || s.op == 'L' ? 1 : s.op == 'C' ? 3 : s.op == 'Z' ? 0 : -1;
      if (pairs < 0) return fail("'" + op + "' is not M, L, C or Z");
      if (out->empty() && s.op != 'M') return fail("a path starts with M");
      for (int i = 0; i < 2 * pairs; ++i) {
        double v;
        if (!length(&v)) return false;
        s.pts.push_back(v);
      }
      out->push_back(std::move(s));
    }
    if (out->empty()) return fail("the path is empty");
    return true;
  }

  // Handles one line: the branch for its command reads the arguments, then the shared end refuses
  // leftovers and stores a drawing operation. A blank or comment line succeeds without effect.
  bool line(const std::string& text, int number_of_line) {
    t.clear();
    at = 0;
    if (!tokenize(text, &t, &why)) return false;
    if (t.empty()) return true;
    std::string cmd = t[at++];
    // Drawing before any page command opens a first page on the current paper; a page command
    // after that starts the second page.
    auto need_page = [&]() -> DocPage* {
      if (doc->pages.empty()) doc->pages.push_back({doc->paper, {}});
      return &doc->pages.back();
    };
    DocOp op;
    op.line = number_of_line;
    if (cmd == "document") {
      if (!more() || !is_string(t[at])) return fail("document needs a quoted name");
      doc->name = t[at++].substr(1);
    } else if (cmd == "paper") {
      if (!word(&doc->paper)) return false;
    } else if (cmd == "orientation") {
      std::string w;
      if (!word(&w)) return false;
      if (w != "portrait" && w != "landscape") return fail("orientation is portrait or landscape");
      doc->landscape = w == "landscape";
    } else if (cmd == "resolution") {
      double v;
      if (!number(&v)) return false;
      if (v < 72 || v > 4800 || v != std::floor(v)) return fail("resolution is a whole number from 72 to 4800");
      doc->dpi = static_cast<int>(v);
      // A pixel's size depends on the resolution, so the factor is worked out again when px is
      // already in force: 0.12 points at 600 dpi, 0.24 at 300. This lets the two commands come in
      // either order.
      if (units == "px") unit = 72.0 / doc->dpi;
    } else if (cmd == "units") {
      if (!word(&units)) return false;
      if (units == "pt")
        unit = 1;
      else if (units == "mm")
        unit = 72 / 25.4;
      else if (units == "in")
        unit = 72;
      else if (units == "px")
        unit = 72.0 / doc->dpi;
      else
        return fail("units are pt, mm, in or px");
    } else if (cmd == "page") {
      // A paper named here holds for this page alone: with the default paper, "page Letter"
      // followed by "page" gives Letter and then A4.
      DocPage page{doc->paper, {}};
      if (more() && !word(&page.paper)) return false;
      doc->pages.push_back(std::move(page));
    } else if (cmd == "colour" || cmd == "color") {
      op.kind = DocOp::colour;
      if (!colour(&op.rgb)) return false;
    } else if (cmd == "hatch") {
      op.kind = DocOp::hatch;
      // The position in this table is the number stored in nums, "cross" giving 4. The order
      // matches GDI's HS_ hatch constants, so reordering it would change what the numbers mean.
      static const char* kStyles[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
      if (!word(&op.str)) return false;
      int style = -1;
      for (int i = 0; i < 6; ++i)
        if (op.str == kStyles[i]) style = i;
      if (style < 0) return fail("'" + op.str + "' is not a hatch style");
      op.nums.push_back(style);
      if (!colour(&op.rgb)) return false;
      // Without a second colour the background keeps its default, white.
      if (more() && !colour(&op.rgb2)) return false;
    } else if (cmd == "pen") {
      op.kind = DocOp::pen;
      // An empty why means the length was read and only its sign is wrong. That holds because
      // parsing stops at the first failure, so no older reason can be left in it.
      if (!length(&op.width) || op.width < 0) return fail(why.empty() ? "the pen width is negative" : why);
      while (more()) {
        std::string key;
        if (!word(&key)) return false;
        std::string w;
        if (key == "colour" || key == "color") {
          if (!colour(&op.rgb)) return false;
        } else if (key == "join") {
          if (!word(&w)) return false;
          // The values 0 to 2 follow GDI's JOIN_ constants, and those for cap its ENDCAP_
          // constants. An unknown word gives -2, because -1 already means that the pen names no
          // join or cap.
          op.join = w == "round" ? 0 : w == "bevel" ? 1 : w == "miter" ? 2 : -2;
          if (op.join == -2) return fail("join is round, bevel or miter");
        } else if (key == "cap") {
          if (!word(&w)) return false;
          op.cap = w == "round" ? 0 : w == "square" ? 1 : w == "butt" ? 2 : -2;
          if (op.cap == -2) return fail("cap is round, square or butt");
        } else if (key == "miter") {
          // The miter limit is a ratio, so it is read as a plain number and not scaled by the
          // unit.
          if (!number(&op.miter)) return false;
        } else if (key == "dash") {
          double v;
          // The list ends at the first token that does not begin with a digit or a point, so "dash
          // 3 2 cap round" gives two lengths and leaves cap to the outer loop. A negative length
          // ends the list too and is then refused.
          while (more() && !is_string(t[at]) &&
                 (std::isdigit(static_cast<unsigned char>(t[at][0])) || t[at][0] == '.')) {
            if (!length(&v)) return false;
            op.dashes.push_back(v);
          }
          if (op.dashes.empty()) return fail("dash needs lengths");
        } else {
          return fail("'" + key + "' is not a pen setting");
        }
      }
    } else if (cmd == "fillrule") {
      op.kind = DocOp::fillrule;
      if (!word(&op.str)) return false;
      if (op.str != "winding" && op.str != "alternate") return fail("fillrule is winding or alternate");
    } else if (cmd == "rect" || cmd == "ellipse") {
      op.kind = cmd == "rect" ? DocOp::rect : DocOp::ellipse;
      for (int i = 0; i < 4; ++i) {
        double v;
        if (!length(&v)) return false;
        op.nums.push_back(v);
      }
      if (!mode(&op.mode)) return false;
    } else if (cmd == "path") {
      op.kind = DocOp::path;
      // The mode has to be read first, since segments would take its word for a path letter.
      if (!mode(&op.mode) || !segments(&op.segs)) return false;
    } else if (cmd == "clip") {
      op.kind = DocOp::clip;
      if (!word(&op.str)) return false;
      if (op.str == "rect") {
        for (int i = 0; i < 4; ++i) {
          double v;
          if (!length(&v)) return false;
          op.nums.push_back(v);
        }
      } else if (op.str == "path") {
        if (!segments(&op.segs)) return false;
      } else if (op.str != "none") {
        return fail("clip is none, rect or path");
      }
    } else if (cmd == "font") {
      op.kind = DocOp::font;
      if (!more()) return fail("font needs a file");
      // The name is kept as written, not joined to the document's folder. Quotes are needed only
      // when it contains blanks or starts with '#' or a quote.
      op.str = is_string(t[at]) ? t[at].substr(1) : t[at];
      ++at;
      while (more()) {
        std::string w;
        if (!word(&w)) return false;
        if (w == "bold")
          op.bold = true;
        else if (w == "italic")
          op.italic = true;
        else
          return fail("'" + w + "' is not bold or italic");
      }
    } else if (cmd == "text") {
      op.kind = DocOp::text;
      double x, y, size;
      // The position is in the current units but the size is always in points: after "units mm",
      // "text 25.4 50.8 12" stores 72, 144 and 12.
      if (!length(&x) || !length(&y) || !number(&size)) return false;
      if (size <= 0 || size > 1000) return fail("the text size is out of range");
      op.nums = {x, y, size};
      // Only the bare word matches; a quoted "angle" carries the marker and is taken as the text
      // to draw.
      if (more() && t[at] == "angle") {
        ++at;
        if (!number(&op.angle)) return false;
      }
      if (!more() || !is_string(t[at])) return fail("text needs a quoted string");
      op.str = t[at++].substr(1);
    } else if (cmd == "image") {
      op.kind = DocOp::image;
      for (int i = 0; i < 4; ++i) {
        double v;
        if (!length(&v)) return false;
        op.nums.push_back(v);
      }
      if (!more()) return fail("image needs a file");
      op.str = is_string(t[at]) ? t[at].substr(1) : t[at];
      ++at;
    } else if (cmd == "escape") {
      op.kind = DocOp::escape;
      double v;
      if (!number(&v)) return false;
      op.nums.push_back(v);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    // Checked before the operation is stored, so a line with surplus arguments adds nothing to a
    // page.
    if (more()) return fail("'" + t[at] + "' is left over");
    // A new command that does not draw must be added to this list. Otherwise its operation would
    // be stored on a page with a kind that was never set, and might open a page as well.
    bool is_op = cmd != "document" && cmd != "paper" && cmd != "orientation" && cmd != "resolution" && cmd != "units" &&
                 cmd != "page";
    if (is_op) need_page()->ops.push_back(std::move(op));
    return true;
  }
};
}  // namespace

// Clears the document first, then stops at the first bad line, so after a failure it may hold the
// part read so far. The caller may pass a null error.
bool zk_doc_parse(const std::string& text, const std::string& dir, Document* doc, std::string* error) {
  *doc = {};
  doc->dir = dir;
  Parser p;
  p.doc = doc;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!p.line(line, n)) {
      if (error) *error = "line " + std::to_string(n) + ": " + p.why;
      return false;
    }
  }
  // Settings alone are refused, but a page command with no drawing after it is enough and gives an
  // empty page.
  if (doc->pages.empty()) {
    if (error) *error = "the document has no page";
    return false;
  }
  return true;
}

bool zk_doc_load(const std::string& path, Document* doc, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // For "docs/a.txt" the folder is "docs" and the default name "a.txt"; a path without a slash
  // uses "." as its folder.
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (!zk_doc_parse(ss.str(), dir, doc, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  // Has to follow the parsing, which resets the document and may set a name of its own.
  if (doc->name.empty()) doc->name = slash == std::string::npos ? path : path.substr(slash + 1);
  return true;
}
