// The installed-font list and EnumFontFamiliesW over it: a list the stand-in
// keeps, settable by tests and hosts.
#include "platform/gdi/gdi_private.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <mutex>

namespace {

// Keeps a replaceable list of font descriptions and reports it through EnumFontFamiliesW, with no
// real font behind any entry. The list starts as default_fonts, is swapped whole by zk_fonts_set
// and returns to the defaults on a platform reset. One mutex guards it, and enumeration works on a
// copy from zk_fonts_get that report turns into the structures the callback expects.
std::vector<ZkInstalledFont> default_fonts() {
  std::vector<ZkInstalledFont> fonts;
  for (const char16_t* family : {u"Arial", u"Courier New", u"Times New Roman"}) {
    struct Style {
      const char16_t* name;
      LONG weight;
      bool italic;
    };
    for (Style s : {Style{u"Regular", 400, false}, Style{u"Bold", 700, false}, Style{u"Italic", 400, true},
                    Style{u"Bold Italic", 700, true}}) {
      std::u16string full = family;
      // The regular style uses the bare family name as its full name; the others append the style,
      // as in Arial Bold.
      if (std::u16string_view(s.name) != u"Regular") full += u" " + std::u16string(s.name);
      fonts.push_back({family, full, s.name, true, ANSI_CHARSET, s.weight, s.italic});
    }
  }
  fonts.push_back({u"System", u"System", u"Regular", false, ANSI_CHARSET, 700, false});
  return fonts;
}

struct State {
  std::mutex mutex;
  std::vector<ZkInstalledFont> fonts = default_fonts();
};

State& state() {
  // Created on first use and never destroyed, so it can be used during static initialisation and
  // at exit.
  static State* s = new State;
  return *s;
}

void reset() {
  std::lock_guard lock(state().mutex);
  state().fonts = default_fonts();
}

const bool registered = (zk_platform_register_reset(reset), true);

// Weight, italic, charset, names and font type come from the entry; the sizes are the same fixed
// numbers for every font.
int report(const ZkInstalledFont& f, FONTENUMPROCW proc, LPARAM lParam) {
  ENUMLOGFONTW elf{};
  elf.elfLogFont.lfHeight = 16;
  elf.elfLogFont.lfWeight = f.weight;
  elf.elfLogFont.lfItalic = f.italic ? 1 : 0;
  elf.elfLogFont.lfCharSet = f.charset;
  elf.elfLogFont.lfOutPrecision = f.truetype ? 3 : 1;  // OUT_STROKE_PRECIS for outline fonts
  elf.elfLogFont.lfClipPrecision = 2;
  elf.elfLogFont.lfQuality = 1;
  elf.elfLogFont.lfPitchAndFamily = f.family == u"Courier New" ? 0x31 : 0x22;
  u16_copy(elf.elfLogFont.lfFaceName, LF_FACESIZE, f.family);
  u16_copy(elf.elfFullName, LF_FULLFACESIZE, f.full_name);
  u16_copy(elf.elfStyle, LF_FACESIZE, f.style);
  NEWTEXTMETRICW ntm{};
  ntm.tm.tmHeight = 16;
  ntm.tm.tmAscent = 13;
  ntm.tm.tmDescent = 3;
  ntm.tm.tmAveCharWidth = 7;
  ntm.tm.tmMaxCharWidth = 16;
  ntm.tm.tmWeight = f.weight;
  ntm.tm.tmDigitizedAspectX = 96;
  ntm.tm.tmDigitizedAspectY = 96;
  ntm.tm.tmFirstChar = 0x20;
  ntm.tm.tmLastChar = 0xFFFC;
  ntm.tm.tmDefaultChar = 0x1F;
  ntm.tm.tmBreakChar = 0x20;
  ntm.tm.tmItalic = f.italic ? 0xFF : 0;
  // Outline fonts add the 0x04 bit: 0x22 becomes 0x26 and 0x31 becomes 0x35, while a raster font
  // keeps its value.
  ntm.tm.tmPitchAndFamily = static_cast<BYTE>(elf.elfLogFont.lfPitchAndFamily | (f.truetype ? 0x04 : 0));
  ntm.tm.tmCharSet = f.charset;
  ntm.ntmSizeEM = 2048;
  ntm.ntmCellHeight = 2355;
  ntm.ntmAvgWidth = 904;
  // Both structures live on this stack frame, so the callback must copy whatever it wants to keep.
  return proc(&elf.elfLogFont, &ntm.tm, f.truetype ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, lParam);
}

}  // namespace

int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW proc, LPARAM lParam) {
  (void)registered;
  if (!gdi_dc(hdc) || !proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The lock is released once the copy is made, so the callback may replace the list or enumerate
  // again without a deadlock or a disturbed loop.
  std::vector<ZkInstalledFont> fonts = zk_fonts_get();
  int answer = 1;
  std::vector<std::u16string> seen;
  for (const auto& f : fonts) {
    // A family name reports all its styles; a null name reports only the first entry of each
    // family. With the defaults, Arial gives four callbacks, and null gives four as well, one per
    // family.
    if (lpszFamily) {
      if (!u16_ieq(f.family, u16_view(lpszFamily))) continue;
    } else {
      bool known = false;
      for (const auto& s : seen) known = known || u16_ieq(s, f.family);
      if (known) continue;
      seen.push_back(f.family);
    }
    answer = report(f, proc, lParam);
    // A callback result of 0 ends the enumeration and is returned. Otherwise the caller gets the
    // last callback's result, or 1 if nothing matched.
    if (answer == 0) break;
  }
  return answer;
}

void zk_fonts_set(std::vector<ZkInstalledFont> fonts) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().fonts = std::move(fonts);
}

// Returns a copy made under the lock, so later changes to the list do not reach the caller.
std::vector<ZkInstalledFont> zk_fonts_get() {
  std::lock_guard lock(state().mutex);
  return state().fonts;
}
