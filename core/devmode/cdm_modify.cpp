// Merging an application's devmode.
#include "core/devmode/cdm_modify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_blocks.h"
#include "core/trace/logout_trace.h"

namespace {

// The public fields taken over, in their order.
struct MergeRow {
  DWORD bit;
  WORD id;
};
// Resolution and the paper fields have no row because local_AdjustDevmode takes them in steps of
// their own. DM_ICMMETHOD has none because cdmIcmModeToIcmMethod derives dmICMMethod from a
// private setting. A row added here is copied as one number, with no reconciliation.
constexpr MergeRow kMergeRows[] = {
    {DM_ORIENTATION, 0x0007}, {DM_SCALE, 0x000B},     {DM_COPIES, 0x000C},    {DM_DEFAULTSOURCE, 0x000D},
    {DM_DUPLEX, 0x0010},      {DM_TTOPTION, 0x0011},  {DM_COLLATE, 0x0012},   {DM_ICMINTENT, 0x0017},
    {DM_MEDIATYPE, 0x0018},   {DM_DITHERTYPE, 0x0019}, {DM_COLOR, 0x000F},
};

// Where each announced public field lies: a bit whose field the application's
// public part does not hold is not taken.
struct FieldExtent {
  DWORD bit;
  WORD offset;
  WORD size;
};
// Offsets and sizes are bytes from the start of a DEVMODEW. They must match that layout, because
// local_FieldsWithin decides from them alone whether a field lies inside the input.
constexpr FieldExtent kFieldExtents[] = {
    {DM_ORIENTATION, 76, 2},  {DM_PAPERSIZE, 78, 2},    {DM_PAPERLENGTH, 80, 2},  {DM_PAPERWIDTH, 82, 2},
    {DM_SCALE, 84, 2},        {DM_COPIES, 86, 2},       {DM_DEFAULTSOURCE, 88, 2}, {DM_PRINTQUALITY, 90, 2},
    {DM_COLOR, 92, 2},        {DM_DUPLEX, 94, 2},       {DM_YRESOLUTION, 96, 2},  {DM_TTOPTION, 98, 2},
    {DM_COLLATE, 100, 2},     {DM_FORMNAME, 102, 64},   {DM_ICMMETHOD, 188, 4},   {DM_ICMINTENT, 192, 4},
    {DM_MEDIATYPE, 196, 4},   {DM_DITHERTYPE, 200, 4},
};

// An input whose usable dmSize is smaller gets no field merge at all. At exactly 188 everything up
// to the form name fits, while the four fields from offset 188 on are dropped by
// local_FieldsWithin.
constexpr WORD kMinimumPublicSize = 188;
constexpr DWORD kResolutionFields = DM_PRINTQUALITY | DM_YRESOLUTION;

// A bit survives only if its whole field ends within publicBytes. With 200 bytes, the media type
// (196 to 199) stays and the dither type (starting at 200) is cleared. Bits without a row pass
// through unchanged.
DWORD local_FieldsWithin(DWORD fields, std::size_t publicBytes) {
  for (const FieldExtent& e : kFieldExtents)
    if (static_cast<std::size_t>(e.offset) + e.size > publicBytes) fields &= ~e.bit;
  return fields;
}

// Only a return of exactly 1 counts as success, so any other result of the handler becomes false
// here and in local_Put.
bool local_Get(WORD id, const BYTE* devmode, std::size_t bytes, const BYTE* printerData, DWORD* value) {
  return cdm_GetNumber(id, devmode, bytes, printerData, value) == 1;
}
bool local_Put(WORD id, BYTE* devmode, std::size_t bytes, BYTE* printerData, DWORD value) {
  return cdm_PutNumber(id, devmode, bytes, printerData, value) == 1;
}

// Reads dmFields (0x0006), clears the remove bits, then sets the add bits, so a bit named in both
// ends up set.
bool local_AddFields(BYTE* devmode, std::size_t bytes, DWORD add, DWORD remove = 0) {
  DWORD fields = 0;
  if (!local_Get(0x0006, devmode, bytes, nullptr, &fields)) return false;
  return local_Put(0x0006, devmode, bytes, nullptr, (fields & ~remove) | add);
}

// Needs both an enabled extension table and a nonzero printer switch. The switch lives in the
// printer data, so no devmode is passed, and a failed read counts as off.
bool local_ExtensionOn(const Finfo* finfo, const BYTE* printerData) {
  if (finfo == nullptr || dme_IsEnableDME(finfo->dme) == 0) return false;
  DWORD use = 0;
  return local_Get(0x1451, nullptr, 0, printerData, &use) && use != 0;
}

// The resolution step: strict mode takes the pair when the device lists it,
// lenient mode takes any positive dmPrintQuality for both directions.
bool local_Resolution(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input, std::size_t inputBytes,
                      WORD mode, BOOL extension) {
  // The extension can turn strict into lenient but never the reverse. It takes both a merge value
  // of 1 and a mode flag of 1; if either lookup fails, the caller's mode stands.
  WORD effective = mode;
  if (extension) {
    WORD merge = 0, flag = 0;
    if (dme_GetMergeMode(finfo->dme, DME_FEATURE_RESOLUTION, &merge) == DME_OK && merge == 1 &&
        dme_GetModeFlag(finfo->dme, DME_FEATURE_RESOLUTION, &flag) == DME_OK && flag == 1)
      effective = CDM_MERGE_LENIENT;
  }
  bool written = false;
  if (effective == CDM_MERGE_LENIENT) {
    DWORD quality = 0;
    if (!local_Get(0x0014, input, inputBytes, nullptr, &quality)) return false;
    // dmPrintQuality is signed: zero and the negative device-independent qualities leave the
    // output's resolution alone without failing the merge. A value of 300 gives 300 by 300,
    // whatever dmYResolution the input holds.
    if (static_cast<SHORT>(quality) > 0) {
      if (!local_Put(0x0014, output, outputBytes, nullptr, quality) ||
          !local_Put(0x0015, output, outputBytes, nullptr, quality))
        return false;
      written = true;
    }
  } else {
    // Id 0x000E carries both directions in one DWORD, so 1200 by 1200 reads as 0x04B004B0. A pair
    // the device does not list is skipped and is not an error.
    DWORD pair = 0;
    if (!local_Get(0x000E, input, inputBytes, nullptr, &pair)) return false;
    if (cdm_DddSearchItem(finfo, 0x000E, pair) == 1) {
      if (!local_Put(0x000E, output, outputBytes, nullptr, pair)) return false;
      written = true;
    }
  }
  // The two dmFields bits are added only when a resolution was really written, so the output never
  // announces a pair that was refused.
  return !written || local_AddFields(output, outputBytes, kResolutionFields);
}

// With the extension's colour rule the application's dmColor decides ColorMode.
bool local_ColorReflection(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input,
                           std::size_t inputBytes) {
  WORD flag = 0;
  if (dme_GetModeFlag(finfo->dme, DME_FEATURE_COLOR, &flag) != DME_OK) return false;
  if (flag == 0) return true;
  DWORD color = 0;
  if (!local_Get(0x000F, input, inputBytes, nullptr, &color)) return false;
  // Anything but dmColor 2 gives ColorMode 1. For dmColor 2 the flag decides: flag 2 gives mode 0,
  // any other nonzero flag gives mode 2.
  const DWORD mode = color != 2 ? 1 : (flag == 2 ? 0 : 2);
  return local_Put(0x010E, output, outputBytes, nullptr, mode);
}

// Reads the media type from the output, not the input, so the two private settings mirror the
// value that passed the field check. It must therefore run after the public fields have been
// merged.
bool local_MediaReflection(Finfo* finfo, BYTE* output, std::size_t outputBytes) {
  WORD merge = 0;
  if (dme_GetMergeMode(finfo->dme, DME_FEATURE_MEDIA, &merge) != DME_OK) return false;
  if (merge == 0) return true;
  DWORD media = 0;
  return local_Get(0x0018, output, outputBytes, nullptr, &media) &&
         local_Put(0x0184, output, outputBytes, nullptr, media) &&
         local_Put(0x01C5, output, outputBytes, nullptr, media);
}

void local_Trace(const WCHAR* publicTitle, const WCHAR* fieldsTitle, const WCHAR* privateTitle,
                 const WCHAR* privateTitle2, const BYTE* devmode) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode);
  Logout_OutputPublicDevmode(publicTitle, dm);
  Logout_OutputdmFields(fieldsTitle, dm);
  Logout_OutputPrivateDevmode(privateTitle, devmode, 0x010E);
  Logout_OutputPrivateDevmode(privateTitle2, devmode, 0x0184);
  Logout_OutputPrivateDevmode(privateTitle2, devmode, 0x01C5);
}

// An application's devmode as the merge reads it: its readable bytes (at most
// the application form) in a zeroed application-form block.
struct InputCopy {
  // The zero fill lets later code pass the full block size to the getters: a setting past the
  // readable bytes reads as 0 instead of reading outside the caller's block.
  std::vector<BYTE> bytes = std::vector<BYTE>(KVTDM_APP_SIZE, 0);
  std::size_t readable = 0;   // bytes of the input that may be read
  std::size_t publicSize = 0; // its dmSize within them
  std::size_t realBytes = 0;  // what the validity test may assume the input holds

  void load(const BYTE* input, std::size_t inputBytes) {
    readable = kvtdm_ReadableSize(input, inputBytes);
    realBytes = inputBytes == KVTDM_SIZE_UNKNOWN ? readable : inputBytes;
    // Leaves publicSize at 0 without touching dmSize, which sends the caller down the path that
    // merges nothing.
    if (readable == 0) return;
    std::memcpy(bytes.data(), input, std::min(readable, KVTDM_APP_SIZE));
    // The claimed dmSize is capped by what can be read: a dmSize of 2000 in a 220-byte input
    // yields at most 220.
    publicSize = std::min<std::size_t>(kvtdm_ReadWord(input, 68), readable);
  }
};

// Requested only asks for the extension rules; local_ExtensionOn still decides whether they apply.
// The trace depends on the request alone.
enum class Extension { Off, Requested };

// Merges in layers, each able to override the one before: the private part of an own devmode, the
// checked public fields, the reconciliation, then the enforced pre-configuration values.
// printerData must hold KVTDM_PRINTERDATA_SIZE bytes, since that many are copied in and out.
int local_ModifyDevmode(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input, std::size_t inputBytes,
                        BYTE* printerData, HANDLE printer, WORD mode, Extension requested, DmBuild build) {
  // The private part is later copied to a fixed place in the output, so a block shorter than the
  // application form is refused before anything is read.
  if (output == nullptr || printerData == nullptr || outputBytes < KVTDM_APP_SIZE) return 0;
  if (mode != CDM_MERGE_STRICT && mode != CDM_MERGE_LENIENT) return 0;
  // This comes after the argument checks, so a null input with a bad mode still fails. Nothing is
  // applied here, not even the enforced values.
  if (input == nullptr) return 1;

  // Work on copies: a merge that fails leaves the caller's blocks as they were.
  std::vector<BYTE> work(output, output + outputBytes);
  std::vector<BYTE> pd(printerData, printerData + KVTDM_PRINTERDATA_SIZE);
  const PreConfigHandle* preconfig = finfo != nullptr ? finfo->preConfig : nullptr;
  // The only place that writes to the caller's blocks. Every early return of 0 bypasses it, and a
  // result of 0 passed in writes nothing either.
  auto commit = [&](int result) {
    if (result != 0) {
      std::memcpy(output, work.data(), outputBytes);
      std::memcpy(printerData, pd.data(), KVTDM_PRINTERDATA_SIZE);
    }
    return result;
  };

  InputCopy in;
  in.load(input, inputBytes);
  BOOL extension = FALSE;
  if (requested == Extension::Requested) {
    local_Trace(u"\nInput DEVMODE(Public)", u"\nInput DEVMODE(dmFields)", u"\nInput DEVMODE(Private)",
                u"Input DEVMODE(Private)", in.bytes.data());
    if (local_ExtensionOn(finfo, pd.data())) {
      // Converts the private copy, never the application's block, and does so before any field is
      // read so that the merge sees the driver's own values.
      if (dme_ConvertDevmode(finfo->dme, in.bytes.data(), in.bytes.size()) != DME_OK) return 0;
      extension = TRUE;
    }
  }

  // Too little public part to merge is not an error: the output keeps its settings, receives the
  // enforced values, and the call succeeds.
  if (in.readable == 0 || in.publicSize < kMinimumPublicSize) {
    PreConfig_SetAllDataToDDM(preconfig, work.data(), outputBytes, pd.data(), PRECFG_APPLY_ENFORCED);
    return commit(1);
  }

  // Tests the original input, not the copy, because the copy is padded with zeros and may have
  // been changed by the extension's conversion.
  const bool own = cdm_IsDevmode(finfo, input, in.realBytes, pd.data(), build) == 1;
  // The size condition also protects the unsigned subtraction below, which would wrap to a huge
  // count if readable were smaller than the public part.
  if (own && in.readable > KVTDM_PUBLIC_SIZE) {
    // The private part as far as the devmode holds it (a dmSize of 212 holds 8 bytes less).
    DWORD ownVersion = 0;
    // The output's version must be read before the copy below overwrites it. Only the newer build
    // puts it back afterwards.
    const bool keepVersion = build == DmBuild::Newer && local_Get(0x0102, work.data(), outputBytes, nullptr, &ownVersion);
    // With dmSize 212 and dmDriverExtra 1336, 1548 bytes are readable, so 1548 - 220 = 1328 bytes
    // are copied and the last 8 of the private part stay the output's.
    std::memcpy(work.data() + KVTDM_PUBLIC_SIZE, in.bytes.data() + KVTDM_PUBLIC_SIZE,
                std::min(KVTDM_PRIVATE_SIZE, in.readable - KVTDM_PUBLIC_SIZE));
    if (keepVersion) {
      DWORD copied = 0;
      if (local_Get(0x0102, work.data(), outputBytes, nullptr, &copied) && copied != ownVersion &&
          !local_Put(0x0102, work.data(), outputBytes, nullptr, ownVersion))
        return 0;
    }
  }

  // outFields starts from the output's own bits and only gains bits in the loop below, so a
  // refused field does not lose its mark.
  DWORD inFields = 0, outFields = 0;
  if (!local_Get(0x0006, in.bytes.data(), in.bytes.size(), nullptr, &inFields) ||
      !local_Get(0x0006, work.data(), outputBytes, nullptr, &outFields))
    return 0;
  inFields = local_FieldsWithin(inFields, in.publicSize);
  if (extension) {
    DWORD collate = 0;
    if (!local_Get(0x0012, in.bytes.data(), in.bytes.size(), nullptr, &collate) ||
        dme_GetMergedFields(finfo->dme, inFields, collate, &inFields) != DME_OK)
      return 0;
    // The extension's rules may return a different set of bits, so the result is limited again to
    // fields the public part really holds.
    inFields = local_FieldsWithin(inFields, in.publicSize);
  }

  DWORD supported = 0;
  if (cdmGetFields(finfo, &supported, 2) != 1) return 0;
  DWORD zoom = 0;
  // An own devmode with application zoom off carries a dmScale that is not to be used, so the
  // output's scale stays. For a devmode that is not the driver's own, dmFields alone says whether
  // the scale is offered.
  if (own && local_Get(0x052C, in.bytes.data(), in.bytes.size(), nullptr, &zoom) && zoom == 0) supported &= ~DM_SCALE;

  for (const MergeRow& row : kMergeRows) {
    if ((supported & row.bit) == 0 || (inFields & row.bit) == 0) continue;
    // A value that fails its check is skipped and the output keeps its own. Copies of 0 are
    // refused this way; 1000 copies on a device with a lower maximum are refused in strict mode
    // but taken in lenient mode.
    if (cdmPublicDataCheck(finfo, in.bytes.data(), in.bytes.size(), pd.data(), row.id, mode) != 1) continue;
    DWORD value = 0;
    if (!local_Get(row.id, in.bytes.data(), in.bytes.size(), nullptr, &value) ||
        !local_Put(row.id, work.data(), outputBytes, nullptr, value))
      return 0;
    outFields |= row.bit;
  }
  // Must be stored before local_AdjustDevmode, whose steps read and rewrite dmFields in the block;
  // storing it later would undo the bits they add or clear.
  if (!local_Put(0x0006, work.data(), outputBytes, nullptr, outFields)) return 0;

  const int result = local_AdjustDevmode(finfo, work.data(), outputBytes, in.bytes.data(), in.bytes.size(), pd.data(),
                                         printer, supported, inFields, mode, extension);
  // Runs after the reconciliation so that enforced values win over both the application's and the
  // derived ones. If the reconciliation failed, commit drops this work too.
  PreConfig_SetAllDataToDDM(preconfig, work.data(), outputBytes, pd.data(), PRECFG_APPLY_ENFORCED);
  if (requested == Extension::Requested)
    local_Trace(u"\nOutput DEVMODE(Public)", u"\nOutput DEVMODE(dmFields)", u"\nOutput DEVMODE(Private)",
                u"Output DEVMODE(Private)", work.data());
  return commit(result);
}

}  // namespace

// Never looks at the printer's extension switch, so the application's values are taken unconverted
// even where the extension is on.
int cdm_ModifyDevmode(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input, std::size_t inputBytes,
                      BYTE* printerData, HANDLE printer, WORD mode, DmBuild build) {
  return local_ModifyDevmode(finfo, output, outputBytes, input, inputBytes, printerData, printer, mode, Extension::Off,
                             build);
}

int cdm_ModifyDevmodeWithDME(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input,
                             std::size_t inputBytes, BYTE* printerData, HANDLE printer, WORD mode, DmBuild build) {
  return local_ModifyDevmode(finfo, output, outputBytes, input, inputBytes, printerData, printer, mode,
                             Extension::Requested, build);
}

// Works directly on output and printerData and stops at the first failing step, so earlier steps
// may already have written. local_ModifyDevmode hides this by passing copies; a direct caller must
// do likewise if it needs all or nothing.
int local_AdjustDevmode(Finfo* finfo, BYTE* output, std::size_t outputBytes, BYTE* input, std::size_t inputBytes,
                        BYTE* printerData, HANDLE printer, DWORD supportedFields, DWORD inputFields, WORD mode,
                        BOOL extension) {
  // Paper, resolution and media run only for fields both marked and supported. The other steps run
  // on every merge, because a copied private part can put their settings out of step with the
  // public ones.
  const DWORD taken = supportedFields & inputFields;
  if ((taken & CDM_PAPER_FIELDS) != 0 &&
      cdmCheckAndModifyPaper(finfo, output, outputBytes, input, inputBytes, printerData, printer, inputFields) != 1)
    return 0;
  if ((taken & kResolutionFields) != 0 &&
      !local_Resolution(finfo, output, outputBytes, input, inputBytes, mode, extension))
    return 0;
  if (cdmConvertTTOptionAndFontType(output, outputBytes, printerData, 0x0011) != 1) return 0;
  // Has to come before the next step, which derives dmColor from ColorMode and lets the greyscale
  // restriction override the mode chosen here.
  if (extension && !local_ColorReflection(finfo, output, outputBytes, input, inputBytes)) return 0;
  if (cdmColorCapabilityTodmColor(finfo, output, outputBytes, printerData) != 1) return 0;
  if (cdmApplicationZoomToDmScale(output, outputBytes) != 1) return 0;
  if (cdmDefaultSourceToInputBin(output, outputBytes, printerData) != 1) return 0;
  if (cdmIcmModeToIcmMethod(output, outputBytes, printerData) != 1) return 0;
  if (extension && (taken & DM_MEDIATYPE) != 0 && !local_MediaReflection(finfo, output, outputBytes)) return 0;
  return 1;
}

// ---- Reconciliation helpers -------------------------------------------------------

int cdmConvertTTOptionAndFontType(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, WORD sourceId) {
  DWORD ttOption = 0, fontSubst = 0;
  if (!local_Get(0x0011, devmode, devmodeBytes, printerData, &ttOption) ||
      !local_Get(0x0124, devmode, devmodeBytes, printerData, &fontSubst))
    return 0;
  if (sourceId == 0x0011) {
    // dmTTOption 1 gives font_subst 1. Otherwise a nonzero font_subst becomes 2 and 0 stays 0, so
    // an old value of 1 turns into 2 when dmTTOption is 2.
    const DWORD v = static_cast<SHORT>(ttOption) == 1 ? 1 : (fontSubst != 0 ? 2 : 0);
    return local_Put(0x0124, devmode, devmodeBytes, printerData, v) ? 1 : 0;
  }
  if (sourceId == 0x0124) {
    const DWORD v = fontSubst == 1 ? 1 : 3;  // DMTT_BITMAP or DMTT_SUBDEV
    return local_Put(0x0011, devmode, devmodeBytes, printerData, v) ? 1 : 0;
  }
  return 0;
}

SHORT cdmGetColorFromColorCapability(DWORD colorMode, DWORD capability) {
  return colorMode == 1 && capability == 1 ? 1 : 2;
}

int cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes,
                                                         const BYTE* printerData) {
  if (local_ExtensionOn(finfo, printerData)) {
    WORD flag = 0;
    // A failed flag lookup does not decide the matter; the restriction and the bit setting are
    // then consulted as if the extension had no colour rule.
    if (dme_GetModeFlag(finfo->dme, DME_FEATURE_COLOR, &flag) == DME_OK && flag != 0) return 0;
  }
  DWORD restricted = 0;
  if (local_Get(0x1452, nullptr, 0, printerData, &restricted) && restricted == 1) return 0;
  DWORD useApp = 0;
  return local_Get(0x0554, devmode, devmodeBytes, printerData, &useApp) && useApp == 1 ? 1 : 0;
}

int cdmColorCapabilityTodmColor(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  DWORD capability = 0, colorMode = 0, restricted = 0;
  if (!local_Get(0x0159, devmode, devmodeBytes, printerData, &capability) ||
      !local_Get(0x010E, devmode, devmodeBytes, printerData, &colorMode) ||
      !local_Get(0x1452, devmode, devmodeBytes, printerData, &restricted))
    return 0;
  // The restriction is written into ColorMode first, so the dmColor derived below follows it: with
  // capability 1, a ColorMode of 0 becomes 1 and dmColor becomes 1.
  if (restricted == 1 && colorMode != 1) {
    colorMode = 1;
    if (!local_Put(0x010E, devmode, devmodeBytes, printerData, colorMode)) return 0;
  }
  if (cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(finfo, devmode, devmodeBytes, printerData) == 0) {
    const SHORT color = cdmGetColorFromColorCapability(colorMode, capability);
    if (!local_Put(0x000F, devmode, devmodeBytes, printerData, static_cast<DWORD>(color))) return 0;
  }
  // DM_COLOR is set in either case, whether dmColor was derived here or the application's value
  // was left standing.
  return local_AddFields(devmode, devmodeBytes, DM_COLOR) ? 1 : 0;
}

int cdmdmColorToColorMode(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  DWORD color = 0;
  if (!local_Get(0x000F, devmode, devmodeBytes, printerData, &color)) return 0;
  return local_Put(0x010E, devmode, devmodeBytes, printerData, static_cast<SHORT>(color) != 2 ? 1 : 0) ? 1 : 0;
}

// Only mode 0 gives dmColor 2; modes 1 and 2 both give 1. This is not interchangeable with
// cdmGetColorFromColorCapability, which gives 2 for mode 2.
int cdmColorModeTodmColor(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  DWORD mode = 0;
  if (!local_Get(0x010E, devmode, devmodeBytes, printerData, &mode)) return 0;
  return local_Put(0x000F, devmode, devmodeBytes, printerData, mode == 0 ? 2 : 1) ? 1 : 0;
}

// Changes only the DM_SCALE bit. The dmScale value stays in place, and any zoom setting other than
// 1 clears the bit.
int cdmApplicationZoomToDmScale(BYTE* devmode, std::size_t devmodeBytes) {
  DWORD zoom = 0;
  if (!local_Get(0x052C, devmode, devmodeBytes, nullptr, &zoom)) return 0;
  return (zoom == 1 ? local_AddFields(devmode, devmodeBytes, DM_SCALE)
                    : local_AddFields(devmode, devmodeBytes, 0, DM_SCALE))
             ? 1
             : 0;
}

// Sets or clears both side bits together and leaves the stored paper length and width untouched.
int cdmEnableDmPaperWidthLength(BYTE* devmode, std::size_t devmodeBytes) {
  DWORD custom = 0;
  if (!local_Get(0x0533, devmode, devmodeBytes, nullptr, &custom)) return 0;
  constexpr DWORD kSides = DM_PAPERLENGTH | DM_PAPERWIDTH;
  return (custom == 1 ? local_AddFields(devmode, devmodeBytes, kSides) : local_AddFields(devmode, devmodeBytes, 0, kSides))
             ? 1
             : 0;
}

int cdmConvertInputBinAndDefaultSource(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, WORD skipValue,
                                       WORD sourceId, WORD targetId) {
  DWORD linking = 0, source = 0;
  if (!local_Get(0x01C9, devmode, devmodeBytes, printerData, &linking)) return 0;
  if (linking == 0 || linking == 2) return 1;
  if (!local_Get(sourceId, devmode, devmodeBytes, printerData, &source)) return 0;
  // Skipping counts as success and leaves the target as it was. The comparison uses the low 16
  // bits of the source.
  if (static_cast<WORD>(source) == skipValue) return 1;
  return local_Put(targetId, devmode, devmodeBytes, printerData, source) ? 1 : 0;
}

// With linking mode 1, a dmDefaultSource of 257 is copied to the input bin, while 15 leaves the
// bin unchanged.
int cdmDefaultSourceToInputBin(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  return cdmConvertInputBinAndDefaultSource(devmode, devmodeBytes, printerData, 15, 0x000D, 0x0109);
}

// The reverse direction has its own skip value: bin 2 is copied to dmDefaultSource, while 258
// leaves it unchanged.
int cdmInputBinToDefaultSource(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  return cdmConvertInputBinAndDefaultSource(devmode, devmodeBytes, printerData, 258, 0x0109, 0x000D);
}

int cdmIcmModeToIcmMethod(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  DWORD icmMode = 0;
  if (!local_Get(0x0125, devmode, devmodeBytes, printerData, &icmMode)) return 0;
  if (!local_Put(0x0016, devmode, devmodeBytes, printerData, icmMode == 3 ? 2 : 1)) return 0;
  return local_AddFields(devmode, devmodeBytes, DM_ICMMETHOD) ? 1 : 0;
}

// Example: 0x0117 = 5 and 0x011D = -3 with 0x0522 at 1 give 1 | 4 = 5, and the fourth group is
// ignored. With 0x0522 at 0 only that group counts, and a nonzero 0x0116 gives 7.
int cdmAdjustObjectSet(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData) {
  struct Group {
    WORD ids[3];
    DWORD bit;
  };
  // The first three groups own one mask bit each; the fourth stands for all objects together and
  // therefore sets all three bits. The loop bounds below depend on this order.
  constexpr Group kGroups[] = {
      {{0x0113, 0x0117, 0x011B}, 1}, {{0x0114, 0x0118, 0x011C}, 2},
      {{0x0115, 0x0119, 0x011D}, 4}, {{0x0112, 0x0116, 0x011A}, 7},
  };
  DWORD perObject = 0;
  if (!local_Get(0x0522, devmode, devmodeBytes, printerData, &perObject)) return 0;
  DWORD mask = 0;
  const std::size_t first = perObject == 1 ? 0 : 3;
  const std::size_t last = perObject == 1 ? 3 : 4;
  for (std::size_t g = first; g < last; ++g) {
    bool any = false;
    for (WORD id : kGroups[g].ids) {
      DWORD v = 0;
      if (!local_Get(id, devmode, devmodeBytes, printerData, &v)) return 0;
      any = any || static_cast<SHORT>(v) != 0;
    }
    if (any) mask |= kGroups[g].bit;
  }
  // Written even when no value is set, so a mask left from earlier adjustments is reset to 0.
  return local_Put(0x0111, devmode, devmodeBytes, printerData, mask) ? 1 : 0;
}

SHORT cdmGetPrinterColor(Finfo* finfo) { return cdddGetPrinterColor(finfo); }
