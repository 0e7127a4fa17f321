#include "core/devcaps/devcaps.h"

#include <cstring>
#include <vector>

#include "core/common/qzlib_util.h"
#include "core/constraint/cnst_engine.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/cdm_services.h"
#include "core/devmode/papdat.h"
#include "core/settings/ddm_value.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

constexpr WORD kUserSize = 256;

bool local_Has(DWORD flags, DWORD wanted) { return (flags & wanted) == wanted; }

// A setting from the blocks given (either may be null); false when unreadable.
bool local_Read(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD_PTR* value, WORD* type = nullptr) {
  WORD t = 0;
  DWORD size = 0;
  if (ddm_GetValue(id, devmode, printerData, &t, &size, value) != 0) return false;
  if (type != nullptr) *type = t;
  return true;
}

DWORD local_GetDDM_WORD(const BYTE* devmode, WORD id) {
  DWORD_PTR v = 0;
  return local_Read(id, devmode, nullptr, &v) ? static_cast<WORD>(v) : 0;
}
DWORD local_GetDDM_DWORD(const BYTE* devmode, WORD id) {
  DWORD_PTR v = 0;
  return local_Read(id, devmode, nullptr, &v) ? static_cast<DWORD>(v) : 0;
}

void local_CopyName(WCHAR* to, int capacity, const WCHAR* from) {
  int i = 0;
  for (; from != nullptr && i + 1 < capacity && from[i] != 0; ++i) to[i] = from[i];
  for (; i < capacity; ++i) to[i] = 0;
}

// The forms of the printer (release with GlobalFree), or null.
const FORM_INFO_1W* local_Forms(HANDLE printer, BYTE** block, DWORD* count) {
  DWORD bytes = 0;
  *block = nullptr;
  *count = 0;
  if (MyEnumForms(printer, block, &bytes, count) != FORM_OK || *block == nullptr) return nullptr;
  return reinterpret_cast<const FORM_INFO_1W*>(*block);
}

int local_FormByName(const FORM_INFO_1W* forms, DWORD count, const WCHAR* name) {
  for (DWORD i = 0; forms != nullptr && name != nullptr && i < count; ++i)
    if (forms[i].pName != nullptr && lstrcmpW(forms[i].pName, name) == 0) return static_cast<int>(i);
  return -1;
}

bool local_UserSizeInRange(Finfo* finfo, const BYTE* devmode, DWORD* width, DWORD* height) {
  DWORD_PTR w = 0, l = 0;
  if (!local_Read(0x000A, devmode, nullptr, &w) || !local_Read(0x0009, devmode, nullptr, &l)) return false;
  WORD minW = 0, minL = 0, maxW = 0, maxL = 0;
  if (!cdmGetPaperSize(finfo, 262, &minW, &minL, &maxW, &maxL)) return false;
  const SHORT sw = static_cast<SHORT>(w), sl = static_cast<SHORT>(l);
  if (sw < minW || sw > maxW || sl < minL || sl > maxL) return false;
  *width = static_cast<DWORD>(sw);
  *height = static_cast<DWORD>(sl);
  return true;
}

// ---- Handlers --------------------------------------------------------------------

DWORD local_DC_VERSION(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE*, Finfo*, DmBuild build) {
  if (flags & DEVCAPS_DEVMODE) return local_GetDDM_WORD(devmode, 0x0002);
  return build == DmBuild::Newer ? 0x0500 : 0x0401;
}

DWORD local_DC_DRIVER(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE*, Finfo*, DmBuild build) {
  if (flags & DEVCAPS_DEVMODE) return local_GetDDM_WORD(devmode, 0x0102);
  return build == DmBuild::Newer ? 0x100A : 0x1006;
}

DWORD local_DC_SIZE(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE*, Finfo*, DmBuild) {
  return (flags & DEVCAPS_DEVMODE) ? local_GetDDM_WORD(devmode, 0x0004) : KVTDM_PUBLIC_SIZE;
}

DWORD local_DC_EXTRA(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE*, Finfo*, DmBuild) {
  return (flags & DEVCAPS_DEVMODE) ? local_GetDDM_WORD(devmode, 0x0005) : KVTDM_APP_SIZE - KVTDM_PUBLIC_SIZE;
}

DWORD local_DC_FIELDS(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE*, Finfo* finfo, DmBuild) {
  if (flags & DEVCAPS_DEVMODE) return local_GetDDM_DWORD(devmode, 0x0006);
  if (flags & DEVCAPS_FINFO) {
    DWORD fields = 0;
    return cdmGetFields(finfo, &fields, 2) == 1 ? fields : DEVCAPS_FAILED;
  }
  return 0x1FF13;
}

DWORD local_DC_COPIES(HANDLE, WORD, void*, DWORD flags, BYTE*, BYTE*, Finfo* finfo, DmBuild) {
  return (flags & DEVCAPS_FINFO) ? cdddGetMaxCopies(finfo) : 999;
}

DWORD local_DC_DUPLEX(HANDLE, WORD, void*, DWORD flags, BYTE* devmode, BYTE* printerData, Finfo*, DmBuild) {
  if (!local_Has(flags, DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA)) return DEVCAPS_FAILED;
  DWORD_PTR v = 0;
  if (!local_Read(0x1007, devmode, printerData, &v)) return DEVCAPS_FAILED;
  return v != 0 ? 1 : 0;
}

DWORD local_DC_TRUETYPE(HANDLE, WORD, void*, DWORD, BYTE*, BYTE*, Finfo*, DmBuild) { return 6; }
DWORD local_DC_ORIENTATION(HANDLE, WORD, void*, DWORD, BYTE*, BYTE*, Finfo*, DmBuild) { return 90; }

DWORD local_DC_FILEDEPENDENCIES(HANDLE, WORD, void* output, DWORD, BYTE*, BYTE*, Finfo*, DmBuild) {
  if (output != nullptr) static_cast<WCHAR*>(output)[0] = 0;
  return 0;
}

DWORD local_DC_PAPERxxx(HANDLE printer, WORD code, void* output, DWORD flags, BYTE* devmode, BYTE* printerData,
                        Finfo* finfo, DmBuild) {
  if (!local_Has(flags, DEVCAPS_FINFO | DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA)) return DEVCAPS_FAILED;
  DWORD_PTR include = 0;
  if (!local_Read(0x1450, devmode, printerData, &include)) include = 0;
  if (PapDat_init(printer, finfo, printerData) != PAPDAT_OK) return DEVCAPS_FAILED;
  DWORD answer = DEVCAPS_FAILED;
  DWORD_PTR paper = 0;
  const bool userPaper = local_Read(0x0008, devmode, nullptr, &paper) && static_cast<WORD>(paper) == kUserSize;
  if (!PapDat_IsSupportFormDBPapers(finfo)) {
    const WORD count = local_GetDDDPaperInfo(printer, devmode, printerData, finfo, nullptr, include != 0);
    if (count != 0 && output == nullptr) {
      answer = count;
    } else if (count != 0) {
      std::vector<DevCapsPaper> entries(count);
      const WORD filled = local_GetDDDPaperInfo(printer, devmode, printerData, finfo, entries.data(), include != 0);
      if (filled != 0) {
        for (WORD i = 0; i < filled && i < count; ++i) {
          const DevCapsPaper& e = entries[i];
          if (code == DC_PAPERS) {
            static_cast<WORD*>(output)[i] = e.id;
          } else if (code == DC_PAPERSIZE) {
            DWORD w = e.width, h = e.height;
            if (e.id == kUserSize && userPaper) local_UserSizeInRange(finfo, devmode, &w, &h);
            static_cast<DWORD*>(output)[2 * i] = w;
            static_cast<DWORD*>(output)[2 * i + 1] = h;
          } else {
            std::memcpy(static_cast<WCHAR*>(output) + DEVCAPS_PAPERNAME_CHARS * i, e.name, sizeof e.name);
          }
        }
        answer = filled;
      }
    }
  } else {
    WORD count = 0;
    if (PapDat_getPaperNum(finfo, &count, include != 0 ? PAPDAT_COUNT_ALL : PAPDAT_COUNT_ALL_BUT_USER) == PAPDAT_OK) {
      answer = count;
      if (output != nullptr && count > 0) {
        const WORD what = code == DC_PAPERS ? PAPDAT_FORMID : code == DC_PAPERSIZE ? PAPDAT_SIZE : PAPDAT_NAME;
        BYTE* block = nullptr;
        DWORD bytes = 0;
        BYTE* userSlot = nullptr;
        if (PapDat_enumPaperInfo(finfo, what, &block, &bytes, include != 0, &userSlot) != PAPDAT_OK) {
          answer = DEVCAPS_FAILED;
        } else {
          if (userSlot != nullptr && code == DC_PAPERS) {
            const WORD user = kUserSize;
            std::memcpy(userSlot, &user, 2);
          } else if (userSlot != nullptr && code == DC_PAPERSIZE && userPaper) {
            DWORD wh[2] = {};
            std::memcpy(wh, userSlot, 8);
            if (local_UserSizeInRange(finfo, devmode, &wh[0], &wh[1])) std::memcpy(userSlot, wh, 8);
          }
          std::memcpy(output, block, bytes);
          GlobalFree(block);
        }
      }
    }
  }
  PapDat_free(finfo);
  return answer;
}

DWORD local_DC_BINxxx(HANDLE printer, WORD code, void* output, DWORD flags, BYTE* devmode, BYTE* printerData,
                      Finfo* finfo, DmBuild) {
  if (!local_Has(flags, DEVCAPS_FINFO | DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA)) return DEVCAPS_FAILED;
  WORD count = 0;
  DevCapsBin* bins = nullptr;
  if (!local_GetDDDBinInfo(printer, finfo, devmode, printerData, &count, &bins)) return DEVCAPS_FAILED;
  if (output != nullptr) {
    for (WORD i = 0; i < count; ++i) {
      if (code == DC_BINS) {
        static_cast<WORD*>(output)[i] = bins[i].value;
      } else {
        WCHAR* slot = static_cast<WCHAR*>(output) + DEVCAPS_BINNAME_CHARS * i;
        local_CopyName(slot, DEVCAPS_BINNAME_CHARS, bins[i].name);
      }
    }
  }
  local_FreeBinNameAndDevmodeList(bins);
  return count;
}

DWORD local_DC_ENUMRESOLUTIONS(HANDLE, WORD, void* output, DWORD flags, BYTE*, BYTE*, Finfo* finfo, DmBuild) {
  if (!(flags & DEVCAPS_FINFO)) return DEVCAPS_FAILED;
  const WORD count = local_GetDDDResInfo(finfo, nullptr);
  if (count == 0) return DEVCAPS_FAILED;
  if (output != nullptr && local_GetDDDResInfo(finfo, static_cast<DWORD*>(output)) != count) return DEVCAPS_FAILED;
  return count;
}

DWORD local_DC_xxxEXTENT(HANDLE printer, WORD code, void*, DWORD flags, BYTE* devmode, BYTE* printerData,
                         Finfo* finfo, DmBuild) {
  if (!local_Has(flags, DEVCAPS_FINFO | DEVCAPS_DEVMODE | DEVCAPS_PRINTERDATA)) return DEVCAPS_FAILED;
  const WORD count = local_GetDDDPaperInfo(printer, devmode, printerData, finfo, nullptr, FALSE);
  if (count == 0) return DEVCAPS_FAILED;
  std::vector<DevCapsPaper> entries(count);
  const WORD filled = local_GetDDDPaperInfo(printer, devmode, printerData, finfo, entries.data(), FALSE);
  if (filled == 0) return DEVCAPS_FAILED;
  DWORD w = entries[0].width, h = entries[0].height;
  for (WORD i = 1; i < filled; ++i) {
    if (code == DC_MINEXTENT) {
      w = entries[i].width < w ? entries[i].width : w;
      h = entries[i].height < h ? entries[i].height : h;
    } else {
      w = entries[i].width > w ? entries[i].width : w;
      h = entries[i].height > h ? entries[i].height : h;
    }
  }
  return (w & 0xFFFF) | ((h & 0xFFFF) << 16);
}

constexpr DevCapsRow capFuncTbl[] = {
    {DC_PAPERNAMES, local_DC_PAPERxxx},
    {DC_PAPERSIZE, local_DC_PAPERxxx},
    {DC_PAPERS, local_DC_PAPERxxx},
    {DC_BINS, local_DC_BINxxx},
    {DC_BINNAMES, local_DC_BINxxx},
    {DC_ENUMRESOLUTIONS, local_DC_ENUMRESOLUTIONS},
    {DC_TRUETYPE, local_DC_TRUETYPE},
    {DC_VERSION, local_DC_VERSION},
    {DC_DRIVER, local_DC_DRIVER},
    {DC_SIZE, local_DC_SIZE},
    {DC_EXTRA, local_DC_EXTRA},
    {DC_FIELDS, local_DC_FIELDS},
    {DC_COPIES, local_DC_COPIES},
    {DC_DUPLEX, local_DC_DUPLEX},
    {DC_ORIENTATION, local_DC_ORIENTATION},
    {DC_FILEDEPENDENCIES, local_DC_FILEDEPENDENCIES},
    {DC_MINEXTENT, local_DC_xxxEXTENT},
    {DC_MAXEXTENT, local_DC_xxxEXTENT},
};

}  // namespace

const DevCapsRow* devcaps_Table(int* count) {
  if (count != nullptr) *count = static_cast<int>(sizeof capFuncTbl / sizeof capFuncTbl[0]);
  return capFuncTbl;
}

DWORD DeviceCapabilitiesCom(HANDLE printer, WORD code, void* output, DWORD flags, BYTE* devmode, BYTE* printerData,
                            Finfo* finfo, DmBuild build) {
  // A flag without its block is no flag.
  if (finfo == nullptr) flags &= ~DEVCAPS_FINFO;
  if (devmode == nullptr) flags &= ~DEVCAPS_DEVMODE;
  if (printerData == nullptr) flags &= ~DEVCAPS_PRINTERDATA;
  int count = 0;
  const DevCapsRow* rows = devcaps_Table(&count, build);
  for (int i = 0; i < count; ++i)
    if (rows[i].code == code) return rows[i].handler(printer, code, output, flags, devmode, printerData, finfo, build);
  return DEVCAPS_FAILED;
}

WORD local_GetDDDPaperInfo(HANDLE printer, const BYTE* devmode, const BYTE* printerData, Finfo* finfo,
                           DevCapsPaper* entries, BOOL includeUserSize) {
  if (finfo == nullptr) return 0;
  WORD optionField = 0;
  DWORD itemCount = 0;
  WCHAR* optionName = nullptr;
  DddOption* option = nullptr;
  WORD error = 0;
  if (!cdddGetSelectItemInfo(finfo, 0x0008, &optionField, &itemCount, &optionName, &option, &error)) return 0;
  const WORD choices = static_cast<WORD>(itemCount);
  WORD answer = choices;
  if (entries == nullptr) {
    if (!includeUserSize) {
      for (WORD k = 1; k <= choices; ++k) {
        void* item = nullptr;
        WORD category = 0;
        if (ddd_GetItemDataByIndexX(DDD_READ_BRIEF, FALSE, finfo->main, finfo->companion, option, k, &category,
                                    &item) != DDD_OK)
          continue;
        const auto* it = static_cast<const DddOptionItem*>(item);
        const bool user = it->refCategory == 10 && it->refId.value == kUserSize;
        ddd_Free(&item, category);
        if (user) {
          answer = static_cast<WORD>(choices - 1);
          break;
        }
      }
    }
    cdddSelectItemInfoFree(option);
    return answer;
  }
  BYTE* formBlock = nullptr;
  DWORD formCount = 0;
  const FORM_INFO_1W* forms = local_Forms(printer, &formBlock, &formCount);
  if (forms == nullptr) {
    cdddSelectItemInfoFree(option);
    return choices;
  }
  WORD filled = 0;
  for (WORD k = 1; k <= choices && answer != 0; ++k) {
    void* item = nullptr;
    WORD category = 0;
    void* paper = nullptr;
    WORD kind = 0;
    if (ddd_GetItemDataByIndexX(DDD_READ_BRIEF, FALSE, finfo->main, finfo->companion, option, k, &category, &item) !=
            DDD_OK ||
        ddma_GetRefDataX(DDD_READ_BRIEF, finfo->main, finfo->companion, item, &kind, &paper) != DDD_OK ||
        kind != 10) {
      if (item != nullptr) ddd_Free(&item, category);
      if (paper != nullptr) ddd_Free(&paper, DDD_KIND_FROM_HEADER);
      answer = 0;
      break;
    }
    const auto* p = static_cast<const DddPaper*>(paper);
    const WORD id = p->hdr.id;
    DevCapsPaper e{};
    bool keep = true;
    if (id == kUserSize && !includeUserSize) {
      keep = false;
      answer = static_cast<WORD>(choices - 1);
    } else if (!qzLib_IsUsrDefPaper(id)) {
      e.width = p->paperLower.x;
      e.height = p->paperLower.y;
      if (id == kUserSize) {
        CdmValue w, l;
        if (cdmGetDefaultData(finfo, 0x0747, &w) == 1 && cdmGetDefaultData(finfo, 0x0748, &l) == 1) {
          e.width = w.number & 0xFFFF;
          e.height = l.number & 0xFFFF;
        }
        cdmDmIdDefaultDataFree(0x0747, &w);
        cdmDmIdDefaultDataFree(0x0748, &l);
        e.id = kUserSize;
      } else {
        const int form = local_FormByName(forms, formCount, ddd_GetNameFromData(paper));
        e.id = form >= 0 ? static_cast<WORD>(form + 1) : 0;
      }
      local_CopyName(e.name, DEVCAPS_PAPERNAME_CHARS, ddd_GetNameFromData(item));
    } else {
      const WORD index = qzLib_GetUsrDefPapIndex(id);
      DWORD_PTR userName = 0;
      if (index == 0xFFFF || !local_Read(static_cast<WORD>(0x1729 + index), devmode, printerData, &userName)) {
        answer = 0;
      } else {
        const int form = local_FormByName(forms, formCount, ddd_GetNameFromData(paper));
        if (form >= 0) {
          e.id = static_cast<WORD>(form + 1);
          e.width = static_cast<DWORD>(forms[form].Size.cx / 100);
          e.height = static_cast<DWORD>(forms[form].Size.cy / 100);
        }
        WCHAR format[DEVCAPS_PAPERNAME_CHARS] = {};
        if (cdm_LoadResourceString(5174, format, DEVCAPS_PAPERNAME_CHARS) > 0) {
          wnsprintfW(e.name, DEVCAPS_PAPERNAME_CHARS, format, reinterpret_cast<const WCHAR*>(userName),
                     static_cast<int>(e.width / 10), static_cast<int>(e.height / 10));
        } else {
          local_CopyName(e.name, DEVCAPS_PAPERNAME_CHARS, reinterpret_cast<const WCHAR*>(userName));
        }
      }
    }
    ddd_Free(&paper, DDD_KIND_FROM_HEADER);
    ddd_Free(&item, category);
    if (keep && answer != 0) entries[filled++] = e;
  }
  GlobalFree(formBlock);
  cdddSelectItemInfoFree(option);
  return answer == 0 ? 0 : filled;
}

int local_GetBinNameAndDevmodeList(Finfo* finfo, WORD id, WORD* count, DevCapsBin** list) {
  if (count != nullptr) *count = 0;
  if (list != nullptr) *list = nullptr;
  if (finfo == nullptr || count == nullptr || list == nullptr || (id != 0x000D && id != 0x0109)) return 0;
  WORD optionField = 0;
  DWORD itemCount = 0;
  WCHAR* optionName = nullptr;
  DddOption* option = nullptr;
  WORD error = 0;
  if (!cdddGetSelectItemInfo(finfo, id, &optionField, &itemCount, &optionName, &option, &error)) return 0;
  cdddSelectItemInfoFree(option);
  if (itemCount == 0) return 1;
  auto* out = static_cast<DevCapsBin*>(GlobalAlloc(GPTR, sizeof(DevCapsBin) * itemCount));
  if (out == nullptr) return 0;
  WCHAR mark[4] = {};
  const bool haveMark = cdm_LoadResourceString(2009, mark, 4) > 0;
  for (DWORD k = 1; k <= itemCount; ++k) {
    DddGUIData* data = nullptr;
    if (!cdddGetSelectItemData(finfo, id, static_cast<WORD>(k), &data, &error)) {
      GlobalFree(out);
      return 0;
    }
    DevCapsBin& b = out[k - 1];
    const WCHAR* name = data->name;
    int n = 0;
    while (name != nullptr && name[n] != 0 && name[n] != u'\r') ++n;
    // A name cut at its carriage return loses the marker character before it.
    if (name != nullptr && name[n] == u'\r' && n > 0 && haveMark) {
      WCHAR a = name[n - 1], m = mark[0];
      if (a >= u'a' && a <= u'z') a = static_cast<WCHAR>(a - 32);
      if (m >= u'a' && m <= u'z') m = static_cast<WCHAR>(m - 32);
      if (a == m) --n;
    }
    for (int i = 0; i < n && i < DEVCAPS_BINNAME_CHARS; ++i) b.name[i] = name[i];
    WORD value = 0;
    if (data->value != nullptr) std::memcpy(&value, data->value, 2);
    b.value = value;
    cdddSelectItemDataFree(&data);
  }
  *count = static_cast<WORD>(itemCount);
  *list = out;
  return 1;
}

void local_FreeBinNameAndDevmodeList(DevCapsBin* list) {
  if (list != nullptr) GlobalFree(list);
}

int local_CheckSameTray(DevCapsBin* a, WORD countA, const DevCapsBin* b, WORD countB) {
  if (a == nullptr || b == nullptr || countA == 0 || countB == 0) return 0;
  for (WORD i = 0; i < countA; ++i)
    for (WORD j = 0; j < countB; ++j)
      if (a[i].value == b[j].value) a[i].flags = 1;
  return 1;
}

int local_GetDDDBinInfo(HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData, WORD* count,
                        DevCapsBin** bins) {
  *count = 0;
  *bins = nullptr;
  WORD countA = 0, countB = 0;
  DevCapsBin *a = nullptr, *b = nullptr;
  const bool read = local_GetBinNameAndDevmodeList(finfo, 0x000D, &countA, &a) &&
                    local_GetBinNameAndDevmodeList(finfo, 0x0109, &countB, &b);
  if (!read || !local_CheckSameTray(a, countA, b, countB)) {
    local_FreeBinNameAndDevmodeList(a);
    local_FreeBinNameAndDevmodeList(b);
    return 0;
  }
  local_FreeBinNameAndDevmodeList(b);
  ConstData* data = const_AllocConstData();
  if (data == nullptr) {
    local_FreeBinNameAndDevmodeList(a);
    return 0;
  }
  WORD kept = 0;
  bool ok = true;
  for (WORD i = 0; i < countA && ok; ++i) {
    cnstUtil_ClearConstInfo(data);
    const WORD value = a[i].value;
    const bool marked = a[i].flags != 0;
    ok = const_UpdateConstDataX(CNST_MODE_CHECK, printer, finfo, devmode, printerData, nullptr,
                                marked ? static_cast<WORD>(0x0109) : static_cast<WORD>(0x000D),
                                marked ? static_cast<WORD>(3) : static_cast<WORD>(2), &value, data, nullptr,
                                0) == CNST_OK;
    if (ok && data->action != 1 && data->action != 6) a[kept++] = a[i];
  }
  const_FreeConstData(data);
  if (!ok) {
    local_FreeBinNameAndDevmodeList(a);
    return 0;
  }
  *count = kept;
  *bins = a;
  return 1;
}

WORD local_GetDDDResInfo(Finfo* finfo, DWORD* pairs) {
  if (finfo == nullptr) return 0;
  WORD optionField = 0;
  DWORD itemCount = 0;
  WCHAR* optionName = nullptr;
  DddOption* option = nullptr;
  WORD error = 0;
  if (!cdddGetSelectItemInfo(finfo, 0x000E, &optionField, &itemCount, &optionName, &option, &error)) return 0;
  cdddSelectItemInfoFree(option);
  if (pairs == nullptr) return static_cast<WORD>(itemCount);
  for (DWORD k = 1; k <= itemCount; ++k) {
    DddGUIData* data = nullptr;
    if (!cdddGetSelectItemData(finfo, 0x000E, static_cast<WORD>(k), &data, &error)) return 0;
    DWORD v = 0;
    const bool have = data->value != nullptr;
    if (have) std::memcpy(&v, data->value, 4);
    cdddSelectItemDataFree(&data);
    if (!have) return 0;
    // The pair keeps dmPrintQuality (horizontal) in its high half and dmYResolution in its low half.
    pairs[2 * (k - 1)] = v >> 16;
    pairs[2 * (k - 1) + 1] = v & 0xFFFF;
  }
  return static_cast<WORD>(itemCount);
}
