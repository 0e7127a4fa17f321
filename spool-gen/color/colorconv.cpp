// Colour conversion of a job.
#include "spool-gen/color/colorconv.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "core/settings/coreddm_value.h"
#include "core/common/cil_icc.h"
#include "platform/base/codepage.h"
#include "platform/system/msgbox.h"
#include "platform/window/window.h"
#include "spool-gen/color/colorjudge.h"

namespace {

// Settings by DDM ID.
constexpr WORD kColorMode = 270;
// A bit mask: 1 selects text, 2 graphics and 4 images. The value 6 therefore adjusts graphics and
// images but leaves text alone.
constexpr WORD kAdjustObjects = 273;
constexpr WORD kAdjustShared[3] = {274, 278, 282};  // lightness, chroma, contrast
constexpr WORD kAdjustText[3] = {275, 279, 283};
constexpr WORD kAdjustGraph[3] = {276, 280, 284};
constexpr WORD kAdjustImage[3] = {277, 281, 285};
constexpr WORD kColorSpace = 286;
constexpr WORD kWhitePoint = 287;
constexpr WORD kGamma = 288;
constexpr WORD kColorModule = 291;
constexpr WORD kBlack = 454;
constexpr WORD kGrayOutput = 455;
constexpr WORD kAdjustPerObject = 1314;
constexpr WORD kProfile1On = 1303;
constexpr WORD kProfile2On = 1304;
constexpr WORD kProfile2FollowsProfile1 = 1305;
constexpr WORD kGrayAdjustText = 1326;
constexpr WORD kGrayAdjustGraph = 1327;
constexpr WORD kProfile1Name = 1832;
constexpr WORD kProfile2Name = 1833;

// White points in Kelvin and gammas in tenths by setting value; only the
// first three white points exist.
constexpr int kWhitePoints[] = {5000, 6500, 9300};
constexpr int kGammas[] = {10, 14, 18, 22, 26};

struct Settings {
  const void* devmode;
  const void* printerData;
  // On failure out keeps its old value, so a caller that goes on regardless must have set it
  // beforehand.
  bool read(WORD id, DWORD* out) const {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (CoreDDM_GetValue(id, devmode, printerData, &type, &size, &v) != COREDDM_OK) return false;
    *out = static_cast<DWORD>(v);
    return true;
  }
  // A setting that cannot be read counts as 0, the same as one that is switched off. Use read
  // where the two must be told apart.
  DWORD get(WORD id) const {
    DWORD v = 0;
    return read(id, &v) ? v : 0;
  }
  bool textSet(WORD id) const {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    if (CoreDDM_GetValue(id, devmode, printerData, &type, &size, &v) != COREDDM_OK || v == 0) return false;
    return *reinterpret_cast<const WCHAR*>(v) != 0;
  }
  bool anyOf(const WORD (&ids)[3]) const { return get(ids[0]) != 0 || get(ids[1]) != 0 || get(ids[2]) != 0; }
};

// A text setting (a profile's file name), or null when it is absent or empty.
const WCHAR* textOf(const Settings& s, WORD id) {
  // For a text setting the value slot carries the address of the text, not a number. The text is
  // not copied here, so the block built later keeps no pointer to it.
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (CoreDDM_GetValue(id, s.devmode, s.printerData, &type, &size, &v) != COREDDM_OK || v == 0) return nullptr;
  const auto* text = reinterpret_cast<const WCHAR*>(v);
  return *text != 0 ? text : nullptr;
}

// Reads a profile into the transform: 0, or the code of the failure.
int readProfile(CIL_CST_PARAM* t, const WCHAR* name) {
  // The buffer is zeroed and one byte shorter to the converter than it really is, so the last byte
  // stays a terminator. The length -1 makes the terminator part of the conversion. A name that
  // does not fit in 258 bytes converts to 0 and is reported as a profile that could not be opened.
  char ansi[259] = {};
  if (name == nullptr ||
      WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, static_cast<int>(sizeof ansi - 1), nullptr, nullptr) <= 0) {
    t->mode = CIL_CST_UNUSABLE;
    return CIL_PROF_OPEN;
  }
  return cil_Create_CST_Param_Prof(t, ansi);
}

// Keeps the low 16 bits and extends their sign, because adjustments may be negative: 0xFFFB
// becomes -5 whatever the upper half of the DWORD holds.
int signedValue(DWORD v) { return static_cast<int>(static_cast<SHORT>(static_cast<WORD>(v))); }

void buildLcc(CIL_LCC_PARAM* p, const Settings& s, const WORD (&ids)[3]) {
  cil_Create_LCC_Param_sBGR(p, signedValue(s.get(ids[0])), signedValue(s.get(ids[1])), signedValue(s.get(ids[2])));
}
// Grey has no chroma, so the middle ID of the array is passed over. The ID arrays must keep the
// order lightness, chroma, contrast, since both builders pick by index.
void buildGray(CIL_LCC_GRAY* p, const Settings& s, const WORD (&ids)[3]) {
  cil_Create_LCC_Param_sGray(p, signedValue(s.get(ids[0])), signedValue(s.get(ids[2])));
}

// The grey output and colour to black settings share one coding: 1 names text, 2 graphics, 3 both.
// Other values, 0 included, name neither.
bool namesKind(DWORD setting, int kind) {
  return setting == 3 || (kind == COLORCONV_TEXT && setting == 1) || (kind == COLORCONV_GRAPHICS && setting == 2);
}

}  // namespace

// Reads the seven governing settings first and gives up with an empty set if one fails, so a job
// is never converted on half-read settings. The remaining settings go through get, where a failure
// merely counts as 0.
WORD ColorConv_CheckConditionCreateParam(const void* devmode, const void* printerData) {
  const Settings s{devmode, printerData};
  DWORD mode = 0, perObject = 0, objects = 0, space = 0, grayText = 0, grayGraph = 0, module = 0;
  if (!s.read(kColorMode, &mode) || !s.read(kAdjustPerObject, &perObject) || !s.read(kAdjustObjects, &objects) ||
      !s.read(kColorSpace, &space) || !s.read(kGrayAdjustText, &grayText) || !s.read(kGrayAdjustGraph, &grayGraph) ||
      !s.read(kColorModule, &module)) {
    return 0;
  }
  WORD flags = 0;
  // Colour mode 1 has no grey output, so a grey adjustment would have nothing to work on and its
  // flags are held back.
  const bool grey = mode != 1;
  // The per-object and shared flags exclude each other through this branch.
  // ColorConv_CreateParamEx depends on that, as both kinds fill the same first slot of the
  // adjustment arrays.
  if (perObject == 1) {
    if ((objects & 1) && s.anyOf(kAdjustText)) {
      flags |= COLORCONV_LCC_TEXT;
      if (grey && grayText == 1) flags |= COLORCONV_GRAY_TEXT;
    }
    if ((objects & 2) && s.anyOf(kAdjustGraph)) {
      flags |= COLORCONV_LCC_GRAPH;
      if (grey && grayGraph == 1) flags |= COLORCONV_GRAY_GRAPH;
    }
    if ((objects & 4) && s.anyOf(kAdjustImage)) flags |= COLORCONV_LCC_IMAGE;
  } else if ((objects & 7) && s.anyOf(kAdjustShared)) {
    flags |= COLORCONV_LCC_SHARED;
    if (grey && (grayText == 1 || grayGraph == 1)) flags |= COLORCONV_GRAY_SHARED;
  }
  // These limits are wider than the tables above. White point 5 with gamma 9 still sets the flag,
  // but ColorConv_CreateParamEx then leaves wpGm null, so later code tests the pointer and not the
  // flag.
  if (space == 1 && s.get(kWhitePoint) < 6 && s.get(kGamma) < 10) flags |= COLORCONV_WPGM;
  if (space == 2) {
    const bool profile1 = s.get(kProfile1On) == 1 && s.textSet(kProfile1Name);
    if (profile1) flags |= COLORCONV_PROFILE1;
    const DWORD follows = s.get(kProfile2FollowsProfile1);
    // Profile 2 needs a source: profile 1 itself when it follows, or a name of its own when it
    // does not. Following a profile 1 that is off or unnamed leaves the flag clear.
    if (s.get(kProfile2On) == 1 && ((follows == 1 && profile1) || (follows == 0 && s.textSet(kProfile2Name)))) {
      flags |= COLORCONV_PROFILE2;
    }
  }
  if (module != 0) flags |= COLORCONV_MODULE;
  return flags;
}

int ColorConv_CreateParam(ColorConvParam** out, const void* devmode, const void* printerData) {
  return ColorConv_CreateParamEx(out, devmode, printerData, nullptr);
}

int ColorConv_CreateParamEx(ColorConvParam** out, const void* devmode, const void* printerData,
                            const ColorConvSetup* setup) {
  if (out == nullptr || devmode == nullptr) return -1;
  *out = nullptr;
  // The braces zero the whole block. Null pointers mean "no such step" to the later checks, and
  // the error path can dispose of a block that is only partly built.
  auto* p = new (std::nothrow) ColorConvParam{};
  if (p == nullptr) return -2;
  const Settings s{devmode, printerData};
  p->flags = ColorConv_CheckConditionCreateParam(devmode, printerData);
  // Disposal runs over both transforms whether or not they were built, so each starts in a defined
  // state.
  for (CIL_CST_PARAM& t : p->cst) t.mode = CIL_CST_UNUSABLE;
  // The pointers set here and below aim into the block's own arrays. A byte copy of the block
  // would still point into the original, so pass the block on by pointer.
  if (p->flags & COLORCONV_LCC_TEXT) buildLcc(p->lccText = &p->lcc[0], s, kAdjustText);
  if (p->flags & COLORCONV_GRAY_TEXT) buildGray(p->grayText = &p->gray[0], s, kAdjustText);
  if (p->flags & COLORCONV_LCC_GRAPH) buildLcc(p->lccGraph = &p->lcc[1], s, kAdjustGraph);
  if (p->flags & COLORCONV_GRAY_GRAPH) buildGray(p->grayGraph = &p->gray[1], s, kAdjustGraph);
  if (p->flags & COLORCONV_LCC_IMAGE) buildLcc(p->lccImage = &p->lcc[2], s, kAdjustImage);
  if (p->flags & COLORCONV_LCC_SHARED) {
    buildLcc(&p->lcc[0], s, kAdjustShared);
    // All three kinds now look at one adjustment; changing it through one pointer changes it for
    // the others too.
    p->lccText = p->lccGraph = p->lccImage = &p->lcc[0];
  }
  if (p->flags & COLORCONV_GRAY_SHARED) {
    buildGray(&p->gray[0], s, kAdjustShared);
    p->grayText = p->grayGraph = &p->gray[0];
  }
  if (p->flags & COLORCONV_WPGM) {
    // Values beyond the three white points and five gammas build no transform.
    const DWORD wp = s.get(kWhitePoint), gamma = s.get(kGamma);
    // Index 1 with gamma index 0, for example, builds the transform for 6500 K and gamma 1.0. Slot
    // 0 is free for it because the colour space setting is either 1 (this transform) or 2
    // (profiles), never both.
    if (wp < std::size(kWhitePoints) && gamma < std::size(kGammas) &&
        cil_Create_CST_Param_WpGm(&p->cst[0], kWhitePoints[wp], kGammas[gamma]) == 0) {
      p->wpGm = &p->cst[0];
    }
  }
  int result = 0;
  const WCHAR* failedName = nullptr;
  if (p->flags & COLORCONV_PROFILE1) {
    const WCHAR* name = textOf(s, kProfile1Name);
    if (readProfile(&p->cst[0], name) == CIL_PROF_OK) {
      p->profile1 = &p->cst[0];
    } else {
      result = COLORCONV_ERR_PROFILE1;
      failedName = name;
    }
  }
  // A failed profile 1 shows its box alone: profile 2 is not read then.
  if ((p->flags & COLORCONV_PROFILE2) && result == 0) {
    if (s.get(kProfile2FollowsProfile1) == 1) {
      // Sharing the pointer cannot lead to a double release, because disposal walks the cst array
      // and not the pointers into it.
      p->profile2 = p->profile1;
    } else {
      const WCHAR* name = textOf(s, kProfile2Name);
      if (readProfile(&p->cst[1], name) == CIL_PROF_OK) {
        p->profile2 = &p->cst[1];
      } else {
        result = COLORCONV_ERR_PROFILE2;
        failedName = name;
      }
    }
  }
  // Runs even after a failed profile, since the user may still choose to go on. Without a setup,
  // as from ColorConv_CreateParam, the module is not loaded although its flag is set.
  if ((p->flags & COLORCONV_MODULE) && setup != nullptr && p->moduleHandle == 0) {
    p->moduleHandle = ColorModule_Load(&p->module, setup->modulePath, setup->dataPath);
  }
  // The box appears only after a failure. On OK the block is handed out with the failed profile's
  // pointer still null, which makes the conversion skip that step.
  if (result != 0 &&
      ColorConv_ICCErrorMessageBox(setup ? setup->messageFormat : nullptr, failedName, result) == 0) {
    result = 0;
  }
  // On Cancel the disposal releases whatever was built, the module included, and the caller's
  // pointer stays null from the start of the function.
  if (result != 0) {
    ColorConv_DisposeParam(&p);
    return result;
  }
  *out = p;
  return 0;
}

// Expands the format by hand, so a percent sign inside the profile name is not read as a format.
// "%s: 100%%" with a.icc gives "a.icc: 100%"; a second %s is copied as it stands. Without a format
// or a name the built-in text is used.
int ColorConv_ICCErrorMessageBox(const WCHAR* messageFormat, const WCHAR* profileName, int) {
  static constexpr WCHAR kBuiltIn[] =
      u"ICCプロファイルが使用できません。\n色補正を実施せず印刷処理を続行します。";
  std::u16string text;
  if (messageFormat != nullptr && *messageFormat != 0 && profileName != nullptr) {
    // The format's first %s takes the name; %% is a percent sign.
    bool named = false;
    for (const WCHAR* f = messageFormat; *f; ++f) {
      if (f[0] == u'%' && f[1] == u'%') {
        text += u'%';
        ++f;
      } else if (!named && f[0] == u'%' && f[1] == u's') {
        text += profileName;
        named = true;
        ++f;
      } else {
        text += *f;
      }
    }
  } else {
    text = kBuiltIn;
  }
  const int answer = MessageBoxW(GetActiveWindow(), text.c_str(), u"警告", MB_OKCANCEL | MB_ICONINFORMATION);
  // Any answer but OK counts as Cancel, including the 0 that MessageBoxW returns when it cannot
  // show the box.
  return answer == IDOK ? 0 : 1;
}

// The addresses stay valid only until ColorConv_DisposeParam. Selector 4 gives the address of the
// handle field, while the others give the stored pointer itself, which may be null.
const void* ColorConv_GetParamAddr(const ColorConvParam* p, int selector) {
  if (p == nullptr) return nullptr;
  const ColorModule& m = p->module;
  switch (selector) {
    case 1: return p->lccImage;
    case 2: return p->wpGm;
    case 3: return p->profile2;
    case 4: return &p->moduleHandle;
    case 5: return reinterpret_cast<const void*>(m.load);
    case 6: return reinterpret_cast<const void*>(m.free);
    case 7: return reinterpret_cast<const void*>(m.begin);
    case 8: return reinterpret_cast<const void*>(m.param);
    case 9: return reinterpret_cast<const void*>(m.end);
    case 10: return reinterpret_cast<const void*>(m.deleteParam);
    case 11: return reinterpret_cast<const void*>(m.convert);
    default: return nullptr;
  }
}

void ColorToBlanceGray(const BYTE* source, BYTE* destination, DWORD pixelsPerLine, DWORD lines) {
  if (source == nullptr || destination == nullptr) return;
  const std::size_t n = std::size_t{pixelsPerLine} * lines;
  for (std::size_t i = 0; i < n; ++i, source += 3) {
    const DWORD b = source[0], g = source[1], r = source[2];
    // The weights 77, 151 and 28 add up to 256, so the shift brings the sum back to 0 to 255, and
    // the XOR turns brightness into density. White gives 0, black 255, and an even 200 gives 55.
    // The three source bytes are read before the write, so source and destination may be the same
    // buffer.
    destination[i] = static_cast<BYTE>(((r * 77 + g * 151 + b * 28) >> 8) ^ 0xFF);
  }
}

void ColorConv_DisposeParam(ColorConvParam** param) {
  if (param == nullptr || *param == nullptr) return;
  for (CIL_CST_PARAM& t : (*param)->cst) cil_Dispose_CST_Param(&t);
  ColorModule_Unload(&(*param)->module);
  delete *param;
  *param = nullptr;
}

int ColorConv_GetMode(const ColorConvParam* param) {
  if (param == nullptr) return -1;
  return (param->flags & COLORCONV_PROFILE1) != 0 ? 4 : 3;
}

// Decides from the pointers in the block and not from its flags, so a step whose parameters were
// not built gets no bit. On -1 bits is left untouched.
int ColorConv_CheckConditionTextGraph(const ColorConvParam* param, const DWORD* judge, const void* devmode,
                                      const void* printerData, const BYTE* pixels, DWORD width, DWORD height, int kind,
                                      int useJudged, WORD* bits) {
  if (param == nullptr || bits == nullptr || (kind != COLORCONV_TEXT && kind != COLORCONV_GRAPHICS)) return -1;
  const Settings s{devmode, printerData};
  DWORD mode = 0, grayOutput = 0, black = 0;
  if (!s.read(kColorMode, &mode) || !s.read(kGrayOutput, &grayOutput) || !s.read(kBlack, &black)) return -1;
  const bool text = kind == COLORCONV_TEXT;
  const CIL_LCC_PARAM* lcc = text ? param->lccText : param->lccGraph;
  const CIL_LCC_GRAY* gray = text ? param->grayText : param->grayGraph;
  const bool grayOn = namesKind(grayOutput, kind) && mode != 1;
  const bool blackOn = namesKind(black, kind);
  WORD b = 0;
  bool handledGray = false;
  // The object's pixels are judged only when grey output applies to its kind; the result 2 means
  // grey.
  if (grayOn && ColorJudge_JudgeObjectColorForGrayH(judge, pixels, width, height, 4, 24, useJudged) == 2) {
    b |= COLORCONV_STEP_GRAY;
    if (gray != nullptr) b |= COLORCONV_STEP_LCC_GRAY;
    handledGray = true;
  }
  // Colour steps are left out for an object that turns grey, and in mode 1 when everything becomes
  // black anyway. Mode 1 with black for both kinds thus yields 0x20 alone; in the other modes a
  // coloured object keeps its colour steps and black comes last.
  if ((mode != 1 && !handledGray) || (mode == 1 && !blackOn)) {
    if (lcc != nullptr) b |= COLORCONV_STEP_LCC;
    if (param->wpGm != nullptr) b |= COLORCONV_STEP_WPGM;
    if (param->profile1 != nullptr) b |= COLORCONV_STEP_PROFILE1;
  }
  if (blackOn) b |= COLORCONV_STEP_BLACK;
  *bits = b;
  return 0;
}

int ColorConv_ConvertTextGraphObject(const ColorConvParam* param, int kind, WORD bits, const BYTE* pixels, BYTE* out,
                                     DWORD width, DWORD height) {
  // The limit also keeps the pixel count within a DWORD: 65,535 x 65,535 is 4,294,836,225, just
  // below 2 to the 32nd, so the cast further down loses nothing.
  if (width > 65535 || height > 65535) return COLORCONV_ERR_SIZE;
  if (param == nullptr || pixels == nullptr || out == nullptr) return COLORCONV_ERR_ARG;
  const std::size_t count = std::size_t{width} * height;
  if (bits == 0) {
    if (out != pixels) std::memmove(out, pixels, count * 3);
    return COLORCONV_RESULT_COLOR;
  }
  // The steps work in place on this copy and out is written once at the end. The source may
  // therefore be the output buffer, and a failed allocation leaves out unchanged.
  std::unique_ptr<BYTE[]> work(new (std::nothrow) BYTE[count * 3]);
  if (!work) return COLORCONV_ERR_SIZE;
  std::memcpy(work.get(), pixels, count * 3);
  BYTE* w = work.get();
  const auto n = static_cast<DWORD>(count);
  const bool text = kind == COLORCONV_TEXT;
  int result = COLORCONV_RESULT_COLOR;
  if (bits & COLORCONV_STEP_GRAY) cil_ColorToFlatGray(w, w, width, height);
  // The adjustment is used without a null check: a caller that supplies its own bits may set only
  // those whose parameters exist in the block.
  if (bits & COLORCONV_STEP_LCC_GRAY) cil_LCC_Conv_sGray(text ? param->grayText : param->grayGraph, w, w, n);
  if (bits & COLORCONV_STEP_GRAY) {
    // From here on the buffer holds one byte a pixel, so the colour steps below, which expect
    // triples, must not run on it.
    cil_SGrayToDGray(w, w, width, height);
    result = COLORCONV_RESULT_GRAY;
  }
  if (result == COLORCONV_RESULT_COLOR) {
    if (bits & COLORCONV_STEP_WPGM) cil_CST_Conv_sBGR(param->wpGm, w, w, n);
    if (bits & COLORCONV_STEP_PROFILE1) cil_CST_Conv_sBGR(param->profile1, w, w, n);
    if (bits & COLORCONV_STEP_LCC) cil_LCC_Conv_sBGR(text ? param->lccText : param->lccGraph, w, w, n);
    if (bits & COLORCONV_STEP_BLACK) cil_ColorToBlack(w, w, width, height);
  } else if (bits & COLORCONV_STEP_BLACK) {
    // A grey result is a density: anything but paper white becomes full black.
    for (std::size_t i = 0; i < count; ++i) w[i] = w[i] == 0 ? 0 : 255;
  }
  std::memcpy(out, w, result == COLORCONV_RESULT_GRAY ? count : count * 3);
  return result;
}

// Checks the flag and the size before the pixels are judged. The chosen bits are kept in the block
// per kind, so it changes with each object; a refused object leaves the earlier bits in place.
int ColorConv_ConvertTextGraph(ColorConvParam* param, const DWORD* judge, const void* devmode, const void* printerData,
                               const BYTE* pixels, BYTE* out, DWORD width, DWORD height, int kind, int useJudged) {
  if (useJudged != 0 && useJudged != 1) return COLORCONV_ERR_ARG;
  if (width > 65535 || height > 65535) return COLORCONV_ERR_SIZE;
  WORD bits = 0;
  if (ColorConv_CheckConditionTextGraph(param, judge, devmode, printerData, pixels, width, height, kind, useJudged,
                                        &bits) != 0) {
    return COLORCONV_ERR_ARG;
  }
  (kind == COLORCONV_TEXT ? param->textBits : param->graphBits) = bits;
  return ColorConv_ConvertTextGraphObject(param, kind, bits, pixels, out, width, height);
}
