/*
 * Checks the text and number services and the unit helpers by calling them directly and comparing
 * whole results. The fixture supplies a small table of numbered strings, so the expected message
 * texts follow from the formats listed there. Blocks that the functions hand out are compared and
 * released through Take. The two tests of byte limits switch the code page to 932, where the
 * sample characters take two bytes, and set 1252 again at their end.
 */
#include "ui-framework/common/uicom_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/testing/driver_resources.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_units.h"

namespace {

class UiComText : public ::testing::Test {
 protected:
  // Members are built in the order of declaration, so the sysroot exists before the resources and
  // is destroyed after them.
  TempSysroot root;
  ZkTestDriverResources resources{{
      {265, u"ZEKOR Printer"},
      {700, u"%1s must lie between %2s and %3s."},
      {701, u"%2s of %1s"},
      {730, u"%1s - %2s %3s"},
      {460, u"mm"},
      {461, u"inch"},
      {2009, u"*"},
      {9236, u"81, 40"},
      {9239, u"-"},
      {9240, u"+"},
      {9241, u"."},
      {9300, u"30,39"},  // single-byte allowed: the digits
      {9301, u"20, 7E"}, // single-byte allowed: printable ASCII
      {9302, u"3C,3E"},  // single-byte forbidden: < and >
  }};
  static std::u16string Take(WCHAR* text) {
    std::u16string s = text != nullptr ? std::u16string(text) : u"<none>";
    if (text != nullptr) GlobalFree(text);
    return s;
  }
};

TEST_F(UiComText, MessagesFromNumberedStrings) {
  WCHAR* text = nullptr;
  // The format 701 picks its arguments by number, so the second one, A3, comes out first.
  ASSERT_EQ(uiMakeMsg(&text, 0, 701, u"Paper Size", u"A3"), 1);
  EXPECT_EQ(Take(text), u"A3 of Paper Size");
  // A text that fills the buffer is no text.
  EXPECT_EQ(uiMakeMsg(&text, 10, 701, u"Paper Size", u"A3"), 0);
  // Take freed the earlier block but left `text` set, so the null seen here must come from the
  // failing call. The full text has 16 characters and cannot fit into 10.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(uiMakeMsg(&text, 0, 999), 0);

  // Empties the record of boxes, so the count of 1 below belongs to this call alone.
  zk_msgbox_clear();
  EXPECT_EQ(uiMsgWindow(nullptr, 265, nullptr, 0x30, -3, u"Tab's number"), IDOK);
  ASSERT_EQ(zk_msgbox_calls().size(), 1u);
  EXPECT_EQ(zk_msgbox_calls()[0].caption, u"ZEKOR Printer");
  EXPECT_EQ(zk_msgbox_calls()[0].text, u"Tab's number");
  // A caption number without a string and a given text that is null both end in -1.
  EXPECT_EQ(uiMsgWindow(nullptr, 999, nullptr, 0x30, -3, u"x"), -1);
  EXPECT_EQ(uiMsgWindow(nullptr, -3, u"c", 0x30, -3, nullptr), -1);
}

TEST_F(UiComText, NumbersInAndOut) {
  // The cases sit on the borders of 32 bits: 4294967295 is the largest value that passes and
  // 4294967296 is one too many. -2147483648 passes as its two's complement, 0x80000000. Empty
  // text, a lone sign and a stray letter fail.
  struct Case {
    const char* text;
    int ok;
    DWORD value;
  } cases[] = {{"4294967295", 1, 4294967295u}, {"-2147483648", 1, 0x80000000u}, {"4294967296", 0, 0},
               {"+4294967296", 0, 0},          {"12a", 0, 0},                    {"12345678901", 0, 0},
               {"-12", 1, static_cast<DWORD>(-12)}, {"", 0, 0},                  {"+", 0, 0}};
  for (const Case& c : cases) {
    DWORD v = 7;
    EXPECT_EQ(uiComAtoDW(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  WCHAR* text = nullptr;
  // The value counts hundredths here: 1205 is 12 and 5 hundredths, and the zero after the point
  // must not get lost.
  ASSERT_EQ(uiCom_FloatNumtoStr(&text, 2, TRUE, 0x40, 1205), 1);
  EXPECT_EQ(Take(text), u"12.05");
  // With the bit 0x100 added, a fraction of zero disappears together with its point: 1200 reads
  // 12.
  ASSERT_EQ(uiCom_FloatNumtoStr(&text, 2, TRUE, 0x140, 1200), 1);
  EXPECT_EQ(Take(text), u"12");
  ASSERT_EQ(uiCom_FloatNumtoStr(&text, 1, TRUE, 0x40, -905), 1);
  EXPECT_EQ(Take(text), u"-90.5");
  // Without the flag 0x40 a value with two decimals is refused.
  EXPECT_EQ(uiCom_FloatNumtoStr(&text, 2, TRUE, 0, 1205), 0);
  // Type 2 stands for a signed 16-bit value read through the pointer, so the variable has to be a
  // SHORT.
  const SHORT v = 42;
  ASSERT_EQ(uiNumtoStr(&text, 0, TRUE, 2, &v), 1);
  EXPECT_EQ(Take(text), u"42");
  ASSERT_EQ(uiNumtoStr(&text, 1, TRUE, 2, &v), 1);
  EXPECT_EQ(Take(text), u"4.2");
}

TEST_F(UiComText, PositionTextsEndAtTheFirstGapAfterANumber) {
  // The two zeros in front are skipped, 3 and 12 are written, and the zero after 12 ends the list,
  // so 7 does not appear.
  const WORD leading[] = {0, 0, 3, 12, 0, 7};
  EXPECT_EQ(uiCom_MakePositionText(leading, 6), u"3,12");
  const WORD full[] = {1, 65535};
  EXPECT_EQ(uiCom_MakePositionText(full, 2), u"1,65535");
  const WORD none[] = {0, 0};
  EXPECT_EQ(uiCom_MakePositionText(none, 2), u"");
  EXPECT_EQ(uiCom_MakePositionText(nullptr, 4), u"");
}

TEST_F(UiComText, CutsAndParentheses) {
  WCHAR text[32] = u"Name (A4) x";
  // Kind 2 takes out "(A4)" alone; the space before it and the one after it both stay.
  ASSERT_EQ(uiCom_CutParenthesis(text, 2), 1);
  EXPECT_EQ(std::u16string(text), u"Name  x");
  WCHAR paper[32] = u"A4 *(210 x 297)";
  // Kind 1 first cuts at the parenthesis, leaving "A4 *", and then drops the "*" that string 2009
  // holds.
  ASSERT_EQ(uiCom_CutParenthesis(paper, 1), 1);
  EXPECT_EQ(std::u16string(paper), u"A4 ");
  WCHAR plain[32] = u"Letter (8.5 x 11)";
  ASSERT_EQ(uiCom_CutParenthesis(plain, 0), 1);
  EXPECT_EQ(std::u16string(plain), u"Letter ");

  WCHAR* out = nullptr;
  int length = -1;
  // The search for the closing character takes the last one, so the inner "]" belongs to the
  // result.
  ASSERT_EQ(uiCom_CutOutString(&out, &length, u"A[bc]d]", u'[', u']'), 1);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(Take(out), u"bc]d");
  // Nothing between the brackets is still a success with an empty block, while a missing closing
  // bracket below is a failure.
  ASSERT_EQ(uiCom_CutOutString(&out, &length, u"A[]", u'[', u']'), 1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Take(out), u"");
  EXPECT_EQ(uiCom_CutOutString(&out, &length, u"A[bc", u'[', u']'), 0);

  WCHAR target[8] = u"abc";
  // Eight characters include the terminator, so after "abc" there is room for four more.
  ASSERT_EQ(uiCom_StrCat_toMax(target, u"defghij", 8), 1);
  EXPECT_EQ(std::u16string(target), u"abcdefg");

  WCHAR file[16] = u"a<b>c.txt";
  ASSERT_EQ(uiComNotFileChar(file, u"<>"), 1);
  EXPECT_EQ(std::u16string(file), u"abc.txt");
}

TEST_F(UiComText, ByteLimitsNeverSplitADoubleByteCharacter) {
  zk_codepage_set_acp(932);
  // Three double-byte characters (6 bytes) cut to 5 bytes keep two.
  WCHAR text[8] = {0x3042, 0x3044, 0x3046, 0};
  EXPECT_EQ(uiCom_GetStringLength(text), 6);
  BOOL cut = FALSE;
  ASSERT_EQ(uiCom_CutString(5, text, &cut), 1);
  EXPECT_TRUE(cut);
  EXPECT_EQ(std::u16string(text), (std::u16string{0x3042, 0x3044}));
  WCHAR ascii[8] = u"abc";
  // `cut` is still TRUE from the call before, so this also shows that the function writes FALSE
  // when nothing is cut.
  ASSERT_EQ(uiCom_CutString(5, ascii, &cut), 1);
  EXPECT_FALSE(cut);
  zk_codepage_set_acp(1252);
}

TEST_F(UiComText, AControlsTextIsHeldToItsByteLimit) {
  zk_codepage_set_acp(932);
  HWND dialog = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control ID, here 100, by which the dialog
  // finds the edit.
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD, 0, 0, 80, 20, dialog, reinterpret_cast<HMENU>(100), nullptr,
                              nullptr);
  ASSERT_NE(edit, nullptr);
  const WCHAR wide[] = {0x3042, 0x3044, 0x3046, 0};  // 6 bytes
  SetWindowTextW(edit, wide);
  WCHAR* out = nullptr;
  // Six bytes exceed the limit of five: the control is given the shortened text and no copy is
  // handed out.
  EXPECT_EQ(uiCom_IsValidText(dialog, 100, 5, nullptr, &out, 4), 2);
  EXPECT_EQ(out, nullptr);
  WCHAR shown[16] = {};
  GetWindowTextW(edit, shown, 16);
  EXPECT_EQ(std::u16string(shown), (std::u16string{0x3042, 0x3044}));
  // Now it fits: the text is handed over.
  EXPECT_EQ(uiCom_IsValidText(dialog, 100, 5, nullptr, &out, 4), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::u16string(out), (std::u16string{0x3042, 0x3044}));
  GlobalFree(out);
  EXPECT_EQ(uiCom_IsValidText(dialog, 100, 5, nullptr, nullptr, 2), -1);  // neither edit nor combo box
  // Destroying the parent destroys the edit with it.
  DestroyWindow(dialog);
  zk_codepage_set_acp(1252);
}

TEST_F(UiComText, TypedTextAgainstCharacterClasses) {
  const UINT digits[] = {9300, 0};
  const UINT printable[] = {9301, 0};
  const UINT brackets[] = {9302, 0};
  EXPECT_EQ(uiIsStr(u"12345", digits, nullptr, nullptr, nullptr, 0, 0), 1);
  EXPECT_EQ(uiIsStr(u"12a45", digits, nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(uiIsStr(u"", digits, nullptr, nullptr, nullptr, 0, 0), 0);
  EXPECT_EQ(uiIsStr(u"", digits, nullptr, nullptr, nullptr, UISTR_EMPTY_PASSES, 0), 1);
  // "<" is in the allowed table as well, but the forbidden table wins.
  EXPECT_EQ(uiIsStr(u"a<b", printable, nullptr, brackets, nullptr, 0, 0), 0);
  EXPECT_EQ(uiIsStr(u"a b", printable, nullptr, brackets, nullptr, 0, 0), 1);
  EXPECT_EQ(uiIsStr(u"   ", printable, nullptr, nullptr, nullptr, UISTR_NO_SPACES_ONLY, 0), 0);
  // Numbers: a sign removed or refused, one decimal point within the limit.
  EXPECT_EQ(uiIsStr(u"-12", digits, nullptr, nullptr, nullptr, UISTR_NUMBER | UISTR_SIGN_REMOVE, 0), 1);
  EXPECT_EQ(uiIsStr(u"-12", digits, nullptr, nullptr, nullptr, UISTR_NUMBER | UISTR_SIGN_FAILS, 0), 0);
  // The point is not among the digits; UISTR_DECIMAL lets it through, with one digit after it.
  EXPECT_EQ(uiIsStr(u"12.5", digits, nullptr, nullptr, nullptr, UISTR_DECIMAL, 1), 1);
  EXPECT_EQ(uiIsStr(u"12.55", digits, nullptr, nullptr, nullptr, UISTR_DECIMAL, 1), 0);
  // Three decimals would be enough for this text, so it is the second point that makes it fail.
  EXPECT_EQ(uiIsStr(u"1.2.5", digits, nullptr, nullptr, nullptr, UISTR_DECIMAL, 3), 0);
}

TEST_F(UiComText, UnitsAndDisplayForms) {
  // 60 mm are 236 hundredths of an inch; the binding margin is held to 19, the other length is
  // not.
  EXPECT_EQ(uiMMToInchByDdmId(600, 0x010C), 19);
  EXPECT_EQ(uiMMToInchByDdmId(600, 0x0747), 236);
  int decimals = -1;
  ASSERT_EQ(uiGetMmInchDotPos(0x010C, 1, &decimals), 1);
  EXPECT_EQ(decimals, 1);
  ASSERT_EQ(uiGetMmInchDotPos(0x0747, 0, &decimals), 1);
  EXPECT_EQ(decimals, 1);
  EXPECT_EQ(uiGetMmInchDotPos(0x0008, 0, &decimals), 0);

  LONG e = -1, stored = 0;
  // 0x0189 has the base 0x100, and the exponent -1 doubles it twice, to 0x400.
  ASSERT_EQ(uiCalcSetData(1, 0x0189, 4, &e, &stored), 1);
  EXPECT_EQ(stored, 0x400);
  LONG back = 0;
  // 0x300 is no power of two times the base; it is rounded up to 0x400 and so gives -1.
  stored = 0x300;
  ASSERT_EQ(uiCalcSetData(2, 0x0189, 4, &stored, &back), 1);
  EXPECT_EQ(back, -1);
  stored = 0x80;
  ASSERT_EQ(uiCalcSetData(2, 0x0189, 4, &stored, &back), 1);
  EXPECT_EQ(back, -4);
  const SHORT margin = 25;
  SHORT shown = 0;
  ASSERT_EQ(uiCalcSetData(2, 0x010C, 2, &margin, &shown), 1);
  EXPECT_EQ(shown, 2);
  // An ID without a display form returns 0, yet the value is still copied.
  EXPECT_EQ(uiCalcSetData(1, 0x0008, 2, &margin, &shown), 0);
  EXPECT_EQ(shown, 25);

  WCHAR* text = nullptr;
  ASSERT_EQ(uiCom_MakeMmInchRangeString(resources.module(), 1000, 2970, 1, 0, &text), 1);
  EXPECT_EQ(Take(text), u"100.0 - 297.0 mm");

  LONG rect[4] = {};
  uiCom_SetRectValue(rect, 4, 1, 2, 3, 4);
  // Index 2 replaces the third value and leaves the other three as they were.
  uiCom_SetRectValue(rect, 2, 0, 0, 9, 0);
  LONG a = 0, c = 0;
  uiCom_GetRectValue(rect, 4, &a, nullptr, &c, nullptr);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 9);
  EXPECT_EQ(std::u16string(uiCom_GetFileNamePointer(u"C:\\drv\\file.txt")), u"file.txt");
}

}  // namespace
