// Form file layouts: where the form data start and end and which kind of
// printer the file was made for.
#include "ui-pages/formjob/formrent_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kExit = "\x1b%-12345X";
const std::string kJobInfoEnd = "@PJL COMMENT QZJOBINFO END\n";

// The view takes file.size(), not a C string length, so the case with a zero byte in its trailer
// reaches the reader whole.
bool Layout(const std::string& file, FormRentLayout* out) {
  return formRent_GetLayout({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()}, out);
}

TEST(FormFile, KindsStartsAndEnds) {
  struct Case {
    const char* what;
    std::string file;
    bool valid;
    int kind;
    std::size_t start;
    std::size_t end;
  };
  // The data start right after the line end of the @PL> or ENTER LANGUAGE line, so pl.size() and
  // lang.size() are the expected starts, and the head's own exit has to be told apart from the one
  // that ends the data.
  const std::string pl = kExit + "@PJL JOB\n@PL> ZEKOR\n";
  const std::string lang = kExit + "@PJL JOB\n@PJL ENTER LANGUAGE=ZEKOR\r\n";
  const std::string data(300, 'D');
  // FORMRENT_LINE_MAX characters pass because the line end does not count towards the limit; one
  // more, the 'y' below, fails. In the passing case the start is the long line, plus 2 for CR LF,
  // plus 5 for the @PL> line.
  const std::string longLine(FORMRENT_LINE_MAX, 'x');
  const Case cases[] = {
      {"plain-language head", pl + data + kExit, true, 1, pl.size(), pl.size() + data.size()},
      {"language-entry head", lang + data + kExit + "@PJL EOJ\n", true, 2, lang.size(), lang.size() + data.size()},
      {"job information after the exit", lang + data + kExit + "@PJL\n" + kJobInfoEnd, true, 3, lang.size(),
       lang.size() + data.size()},
      {"job information before the last exit does not count", lang + "\n" + kJobInfoEnd + data + kExit, true, 2,
       lang.size(), lang.size() + 1 + kJobInfoEnd.size() + data.size()},
      {"no head line", "@PJL JOB\n" + data + kExit, false, 0, 0, 0},
      {"no exit", pl + data, false, 0, 0, 0},
      {"exit too far from the end", pl + kExit + std::string(FORMRENT_LINE_MAX + 10, 'T'), false, 0, 0, 0},
      {"zero byte in the trailer", pl + data + kExit + std::string("\0", 1) + "\n", false, 0, 0, 0},
      {"line at the limit with CR LF", longLine + "\r\n@PL>\n" + data + kExit, true, 1, longLine.size() + 2 + 5,
       longLine.size() + 7 + data.size()},
      {"line over the limit", longLine + "y\n@PL>\n" + data + kExit, false, 0, 0, 0},
      // The only exit sits inside the head: the data would end before they start.
      {"data end before data start", "X" + kExit + "\n@PL>\n", false, 0, 0, 0},
      {"empty", "", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FormRentLayout layout;
    // 99 is no kind the reader gives, so it shows whether a refused file wrote to the output.
    layout.kind = 99;
    ASSERT_EQ(Layout(c.file, &layout), c.valid) << c.what;
    if (!c.valid) {
      EXPECT_EQ(layout.kind, 99) << c.what << ": an invalid file leaves the output alone";
      continue;
    }
    EXPECT_EQ(layout.kind, c.kind) << c.what;
    EXPECT_EQ(layout.dataStart, c.start) << c.what;
    EXPECT_EQ(layout.dataEnd, c.end) << c.what;
    EXPECT_EQ(layout.size, c.file.size()) << c.what;
  }
}

}  // namespace
