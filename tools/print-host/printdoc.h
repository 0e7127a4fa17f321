// The print-host document: a small text format of this project's own that
// says what an application would draw, page by page. One command a line;
// a '#' that starts the line or stands alone starts a comment; strings are in double quotes (UTF-8, with \" \\ and
// \uXXXX escapes). Lengths are in the current units.
//
//   document "NAME"              the document name of the job (default: the file name)
//   paper NAME                   form of the forms database ("A4", "Letter", ...); default A4
//   orientation portrait|landscape
//   resolution DPI               default 600
//   units pt|mm|in|px            default pt (1/72 inch)
//   page [PAPER]                 starts a page; a paper other than the current one resets the device
//   colour #RRGGBB               the fill: a solid colour (also "color")
//   hatch STYLE #FORE [#BACK]    the fill: horizontal vertical fdiagonal bdiagonal cross diagcross
//   pen WIDTH [colour #RRGGBB] [join round|bevel|miter] [cap round|square|butt] [miter N] [dash A B ...]
//                                WIDTH 0 is a cosmetic (one-pixel) line
//   fillrule winding|alternate   default alternate
//   rect X Y W H fill|stroke|both
//   ellipse X Y W H fill|stroke|both
//   path fill|stroke|both M X Y L X Y ... C X1 Y1 X2 Y2 X3 Y3 ... Z
//   clip none | clip rect X Y W H | clip path M X Y ... Z
//   font FILE [bold] [italic]    a font file (relative to the document, or absolute) or "box"
//   text X Y SIZE [angle DEGREES] "STRING"    SIZE in points, (X, Y) the baseline origin
//   image X Y W H FILE           a PNG file, drawn at its size (DrvCopyBits) or scaled (DrvStretchBlt)
//   escape CODE
#pragma once

#include <string>
#include <vector>

enum class DocFill { fill, stroke, both };

struct DocSegment {
  char op;                  // 'M', 'L', 'C', 'Z'
  std::vector<double> pts;  // in points: M and L one pair, C three pairs
};

struct DocOp {
  enum Kind { colour, hatch, pen, fillrule, rect, ellipse, path, clip, font, text, image, escape };
  Kind kind;
  std::vector<double> nums;      // coordinates in points, sizes, codes
  std::vector<DocSegment> segs;  // path and clip path
  std::string str;               // text, file, style, clip kind
  unsigned rgb = 0, rgb2 = 0xFFFFFF;
  DocFill mode = DocFill::fill;
  // pen
  double width = 0;
  int join = -1, cap = -1;
  double miter = 10;
  std::vector<double> dashes;
  bool bold = false, italic = false;
  double angle = 0;
  int line = 0;
};

struct DocPage {
  std::string paper;
  std::vector<DocOp> ops;
};

struct Document {
  std::string name;
  std::string dir;  // the document's folder, for font and image files
  std::string paper = "A4";
  bool landscape = false;
  int dpi = 600;
  std::vector<DocPage> pages;
};

// Parses a document; false with "line N: reason" in *error.
bool zk_doc_parse(const std::string& text, const std::string& dir, Document* doc, std::string* error);
bool zk_doc_load(const std::string& path, Document* doc, std::string* error);
