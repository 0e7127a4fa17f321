// Forms and papers of a device.
#include "render-kernel/job/form_paper.h"

#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/qzlib_device.h"
#include "core/settings/coreddm_value.h"
#include "platform/engine/engine.h"
#include "platform/engine/floatobj.h"

#include <cstring>
#include <vector>

namespace {
constexpr WORD kCustomPaper = 262;
constexpr WORD kUserDefinedSize = 256;
constexpr WORD kSameAsCurrent = 267;

LONG local_MulDiv(LONG v, LONG a, LONG b) {
  FLOATOBJ f;
  FLOATOBJ_SetLong(&f, v);
  FLOATOBJ_MulLong(&f, a);
  FLOATOBJ_DivLong(&f, b);
  return FLOATOBJ_GetLong(&f);
}

LONG local_TenthToPS(LONG tenths) { return kvt_MicronsToPSReal(tenths * 100); }

DWORD local_Setting(KvtJob* job, WORD id) {
  DWORD_PTR v = CoreDDM_GetValueEx(&job->devmode, job->printerData, id, 0);
  return v == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v);
}

bool local_WholePaper(KvtJob* job) { return local_Setting(job, 0x017F) == 1; }

void local_SetName(KvtForm* form, const WCHAR* name) {
  std::memset(form->name, 0, sizeof form->name);
  for (int i = 0; name != nullptr && i < KVT_FORM_NAME_UNITS - 1 && name[i] != 0; ++i) form->name[i] = name[i];
}

bool local_SameName(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return false;
  int i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i) {
    if (a[i] != b[i]) return false;
  }
  return a[i] == b[i];
}

// The forms database of the printer, level 1; empty when it cannot be read.
struct FormsDb {
  std::vector<BYTE> bytes;
  DWORD count = 0;
  bool failed = false;
  const FORM_INFO_1W* at(DWORD i) const { return reinterpret_cast<const FORM_INFO_1W*>(bytes.data()) + i; }
};

FormsDb local_ReadForms(HANDLE printer) {
  FormsDb db;
  DWORD needed = 0, returned = 0;
  EngEnumForms(printer, 1, nullptr, 0, &needed, &returned);
  if (needed == 0) {
    db.failed = true;
    return db;
  }
  db.bytes.resize(needed);
  if (!EngEnumForms(printer, 1, db.bytes.data(), needed, &needed, &returned)) {
    db.failed = true;
    db.bytes.clear();
    return db;
  }
  db.count = returned;
  return db;
}

// A forms-database entry by name, by 1-based index or by exact size (micrometres).
const FORM_INFO_1W* local_FindForm(const FormsDb& db, const WCHAR* name, WORD index, LONG width, LONG height) {
  if (index > 0 && index <= db.count) return db.at(index - 1);
  for (DWORD i = 0; name != nullptr && name[0] != 0 && i < db.count; ++i) {
    if (local_SameName(db.at(i)->pName, name)) return db.at(i);
  }
  for (DWORD i = 0; width > 0 && i < db.count; ++i) {
    if (db.at(i)->Size.cx == width && db.at(i)->Size.cy == height) return db.at(i);
  }
  return nullptr;
}

DddPaper* local_PaperById(KvtJob* job, WORD id) {
  void* rec = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 10, id, 0, &rec) != DDD_OK) return nullptr;
  return static_cast<DddPaper*>(rec);
}

bool local_IsFixed(const DddPaper* p) { return p->paperLower.x == p->paperUpper.x; }

// Default margins A1 (left), A2 (top), B1 (right), B2 (bottom) in 0.1 mm.
void getMarginDefaultEx(KvtJob* job, const DddPaper* paper, LONG m[4]) {
  if (local_WholePaper(job) || paper == nullptr) {
    m[0] = m[1] = m[2] = m[3] = 0;
    return;
  }
  m[0] = paper->marginLower.x;
  m[1] = paper->marginLower.y;
  m[2] = paper->marginUpper.x;
  m[3] = paper->marginUpper.y;
}

// Imageable area from the paper's default margins over a form whose size is set.
void SetPrinterFormImageableArea(KvtJob* job, KvtForm* form, const DddPaper* paper) {
  LONG m[4];
  getMarginDefaultEx(job, paper, m);
  form->left = local_TenthToPS(m[0]);
  form->top = local_TenthToPS(m[1]);
  form->right = form->width - local_TenthToPS(m[2]);
  form->bottom = form->height - local_TenthToPS(m[3]);
}

// A form from a device-description paper: its name, lower size and margins;
// the form takes the paper over.
void SetPrinterForm(KvtJob* job, DddPaper* paper, KvtForm* form) {
  kvtForm_FreePaper(form);
  local_SetName(form, paper->name.text);
  form->width = local_TenthToPS(paper->paperLower.x);
  form->height = local_TenthToPS(paper->paperLower.y);
  SetPrinterFormImageableArea(job, form, paper);
  form->paper = paper;
  form->turned = 0;
}

bool l_AdjustFormDBPaper(KvtJob* job, LONG width, LONG height, const WCHAR* name, WORD index, KvtForm* form) {
  FormsDb db = local_ReadForms(job->hPrinter);
  const FORM_INFO_1W* f = local_FindForm(db, name, index, width, height);
  if (f == nullptr) return false;
  const RECTL& a = f->ImageableArea;
  form->left = kvt_MicronsToPSReal(a.left);
  form->right = kvt_MicronsToPSReal(a.right);
  form->top = kvt_MicronsToPSReal(a.top < a.bottom ? a.top : a.bottom);
  form->bottom = kvt_MicronsToPSReal(a.top < a.bottom ? a.bottom : a.top);
  form->fromFormsDb = 1;
  return true;
}

bool l_AdjustCustomPaper(KvtJob* job, LONG width, LONG height, KvtForm* form) {
  DddPaper* custom = local_PaperById(job, kCustomPaper);
  if (custom == nullptr) return false;
  const DddPrinterInfoDef* def = ddd_PrinterInfoDef(10);
  DWORD unit = 0;
  if (def == nullptr || def->elementSize == 0 || def->elementSize > sizeof unit ||
      ddd_GetPrinterInfo_orderedItem(job->dddMain, 10, def->elementSize, 0, &unit) != DDD_OK) {
    ddd_Free(reinterpret_cast<void**>(&custom), DDD_KIND_FROM_HEADER);
    return false;
  }
  LONG m[4];
  getMarginDefaultEx(job, custom, m);
  LONG left = m[0], top = m[1], right = m[2], bottom = m[3];
  LONG w = width / 100, h = height / 100;  // 0.1 mm
  LONG upperW = custom->imageableUpper.x, upperH = custom->imageableUpper.y;
  ddd_Free(reinterpret_cast<void**>(&custom), DDD_KIND_FROM_HEADER);
  if (left + upperW + right < w) {
    left = (w - upperW + 1) / 2;
    right = w - upperW - left;
  }
  if (top + upperH + bottom < h) {
    top = (h - upperH + 1) / 2;
    bottom = h - upperH - top;
  }
  if (unit > 1) {
    // The user-mode renderer gives the remainder to the left and top margins.
    LONG& across = job->rules.userMode ? left : right;
    LONG& down = job->rules.userMode ? top : bottom;
    across += w % static_cast<LONG>(unit);
    down += h % static_cast<LONG>(unit);
  }
  form->left = local_TenthToPS(left);
  form->top = local_TenthToPS(top);
  form->right = local_TenthToPS(w - right);
  form->bottom = local_TenthToPS(h - bottom);
  return true;
}

// The imageable area of a form of the given size (micrometres): the forms
// database first when forms-database paper support is on, else the model's
// custom-size rules.
bool l_AdjustPaper(KvtJob* job, LONG width, LONG height, const WCHAR* name, WORD index, KvtForm* form) {
  form->width = kvt_MicronsToPSReal(width);
  form->height = kvt_MicronsToPSReal(height);
  if (job->dmeInfo && l_AdjustFormDBPaper(job, width, height, name, index, form)) return true;
  return l_AdjustCustomPaper(job, width, height, form);
}

const DEVMODEW& local_Dm(const KvtJob* job) { return job->devmode.kvt.dm; }

void local_CopyForm(KvtForm* to, const KvtForm& from) {
  kvtForm_FreePaper(to);
  *to = from;
  to->paper = nullptr;
}
}  // namespace

LONG kvt_MicronsToPSReal(LONG microns) { return local_MulDiv(microns, KVT_PSREAL_PER_INCH, 25400); }
LONG kvt_PSRealToMicrons(LONG psreal) { return local_MulDiv(psreal, 25400, KVT_PSREAL_PER_INCH); }
LONG kvt_PSRealToPixels(LONG psreal, LONG dpi) { return local_MulDiv(psreal, dpi, KVT_PSREAL_PER_INCH); }
LONG kvt_PSRealToTenthMM(LONG psreal) {
  FLOATOBJ f;
  FLOATOBJ_SetLong(&f, psreal);
  FLOATOBJ_MulLong(&f, 254);
  FLOATOBJ_AddLong(&f, 9216);
  FLOATOBJ_DivLong(&f, KVT_PSREAL_PER_INCH);
  return FLOATOBJ_GetLong(&f);
}

void kvtForm_FreePaper(KvtForm* form) {
  if (form != nullptr && form->paper != nullptr) {
    void* p = form->paper;
    ddd_Free(&p, DDD_KIND_FROM_HEADER);
    form->paper = nullptr;
  }
}

WORD kvtPaper_Command(const DddPaper* paper) { return paper ? paper->field1 : KVT_NO_PAPER_COMMAND; }
BOOL IsCustomDddPaper(const DddPaper* p) {
  return p && (p->paperLower.x != p->paperUpper.x || p->paperLower.y != p->paperUpper.y);
}
BOOL IsValidSize(const DddPaper* p, WORD w, WORD h) {
  return p && w >= p->paperLower.x && w <= p->paperUpper.x && h >= p->paperLower.y && h <= p->paperUpper.y;
}
BOOL IsValidCommand(const DddPaper* p) { return p && p->field1 != KVT_NO_PAPER_COMMAND; }
BOOL IsCutSize(const DddPaper* p, WORD w, WORD h) { return p && (w > p->paperLower.x || h > p->paperLower.y); }

WORD GetDddPaperByFormName(KvtJob* job, const WCHAR* name, DddPaper** paper) {
  *paper = nullptr;
  WORD count = ddd_GetNumOfData(job->dddMain, 10);
  for (WORD i = 1; i <= count; ++i) {
    void* rec = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 10, i, &rec) != DDD_OK) continue;
    auto* p = static_cast<DddPaper*>(rec);
    if (local_SameName(p->name.text, name)) {
      *paper = p;
      return DDD_OK;
    }
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  }
  return DDD_ERR_NOTFOUND;
}

WORD GetSameDddPaper(KvtJob* job, WORD width, WORD height, DddPaper** paper) {
  *paper = nullptr;
  WORD count = ddd_GetNumOfData(job->dddMain, 10);
  for (WORD i = 1; i <= count; ++i) {
    void* rec = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 10, i, &rec) != DDD_OK) continue;
    auto* p = static_cast<DddPaper*>(rec);
    LONG dw = static_cast<LONG>(p->paperLower.x) - width, dh = static_cast<LONG>(p->paperLower.y) - height;
    if (!qzLib_IsUsrDefPaperOrUsrDefSize(p->hdr.id) && dw >= -10 && dw <= 10 && dh >= -10 && dh <= 10) {
      *paper = p;
      return DDD_OK;
    }
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  }
  return DDD_ERR_NOTFOUND;
}

WORD GetDefaultDddPaper(KvtJob* job, DddPaper** paper) {
  *paper = nullptr;
  DWORD_PTR id = 0;
  WORD type = 0, error = 0;
  if (!cdddGetDefaultDataInfo(job->ddd, 0x0008, &id, &type, &error)) return DDD_ERR_NOTFOUND;
  *paper = local_PaperById(job, static_cast<WORD>(id));
  return *paper ? DDD_OK : DDD_ERR_NOTFOUND;
}

WORD form_GetPaperSize(HANDLE printer, const WCHAR* name, WORD index, WORD out[6]) {
  if (printer == nullptr || out == nullptr || (name == nullptr && index == 0)) return 10;
  FormsDb db = local_ReadForms(printer);
  if (db.failed || db.count == 0) return 3;
  const FORM_INFO_1W* f = name ? local_FindForm(db, name, 0, 0, 0) : local_FindForm(db, nullptr, index, 0, 0);
  if (f == nullptr) return 2;
  out[0] = static_cast<WORD>(f->Size.cx / 100);
  out[1] = static_cast<WORD>(f->Size.cy / 100);
  out[2] = static_cast<WORD>(f->ImageableArea.left / 100);
  out[3] = static_cast<WORD>(f->ImageableArea.top / 100);
  out[4] = static_cast<WORD>(f->ImageableArea.right / 100);
  out[5] = static_cast<WORD>(f->ImageableArea.bottom / 100);
  return 1;
}

BOOL GetDefaultPrinterForm(KvtJob* job, KvtForm* form) {
  DddPaper* paper = nullptr;
  if (GetDefaultDddPaper(job, &paper) != DDD_OK) return FALSE;
  SetPrinterForm(job, paper, form);
  kvtForm_FreePaper(form);  // only its size and margins are kept
  return TRUE;
}

BOOL GetCurForm(KvtJob* job, KvtForm* form) {
  const DEVMODEW& dm = local_Dm(job);
  *form = {};
  if (dm.dmFields & DM_FORMNAME) {
    FormsDb db = local_ReadForms(job->hPrinter);
    const FORM_INFO_1W* f = local_FindForm(db, dm.dmFormName, 0, 0, 0);
    if (f != nullptr) {
      local_SetName(form, f->pName);
      LONG w = f->Size.cx, h = f->Size.cy;
      form->width = kvt_MicronsToPSReal(w);
      form->height = kvt_MicronsToPSReal(h);
      form->fromFormsDb = 1;
      DddPaper* paper = nullptr;
      GetDddPaperByFormName(job, f->pName, &paper);
      if (paper != nullptr && local_IsFixed(paper)) {
        SetPrinterFormImageableArea(job, form, paper);
        form->paper = paper;
        return TRUE;
      }
      if (!l_AdjustPaper(job, w, h, form->name, 0, form)) {
        if (paper) ddd_Free(reinterpret_cast<void**>(&paper), DDD_KIND_FROM_HEADER);
        return FALSE;
      }
      form->paper = paper;
      return TRUE;
    }
  }
  if (dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) {
    WORD w = static_cast<WORD>(dm.dmPaperWidth), h = static_cast<WORD>(dm.dmPaperLength);
    DddPaper* paper = nullptr;
    GetSameDddPaper(job, w, h, &paper);
    if (paper != nullptr && local_IsFixed(paper)) {
      SetPrinterForm(job, paper, form);
      return TRUE;
    }
    if (!l_AdjustPaper(job, static_cast<LONG>(w) * 100, static_cast<LONG>(h) * 100, nullptr, 0, form)) {
      if (paper != nullptr) ddd_Free(reinterpret_cast<void**>(&paper), DDD_KIND_FROM_HEADER);
      return FALSE;
    }
    form->paper = paper;
    return TRUE;
  }
  if (dm.dmFields & DM_PAPERSIZE) {
    DddPaper* paper = local_PaperById(job, static_cast<WORD>(dm.dmPaperSize));
    if (paper != nullptr && local_IsFixed(paper)) {
      SetPrinterForm(job, paper, form);
      return TRUE;
    }
    if (paper != nullptr) ddd_Free(reinterpret_cast<void**>(&paper), DDD_KIND_FROM_HEADER);
    FormsDb db = local_ReadForms(job->hPrinter);
    const FORM_INFO_1W* f = local_FindForm(db, nullptr, static_cast<WORD>(dm.dmPaperSize), 0, 0);
    if (f != nullptr) {
      return l_AdjustPaper(job, f->Size.cx, f->Size.cy, nullptr, static_cast<WORD>(dm.dmPaperSize), form);
    }
  }
  return GetDefaultPrinterForm(job, form);
}

BOOL GetOutForm(KvtJob* job, KvtForm* form) {
  const KvtForm& cur = job->curForm;
  const DEVMODEW& dm = local_Dm(job);
  *form = {};
  DWORD outPaper = local_Setting(job, 0x0106);
  if (outPaper != kSameAsCurrent) {
    DddPaper* paper = local_PaperById(job, static_cast<WORD>(outPaper));
    if (paper != nullptr) {
      FormsDb db = local_ReadForms(job->hPrinter);
      const FORM_INFO_1W* f = local_FindForm(db, paper->name.text, 0, 0, 0);
      if (f != nullptr) {
        local_SetName(form, paper->name.text);
        form->width = kvt_MicronsToPSReal(f->Size.cx);
        form->height = kvt_MicronsToPSReal(f->Size.cy);
        SetPrinterFormImageableArea(job, form, paper);
        form->paper = paper;
        form->fromFormsDb = 1;
        return TRUE;
      }
      if (local_IsFixed(paper)) {
        SetPrinterForm(job, paper, form);
        return TRUE;
      }
      ddd_Free(reinterpret_cast<void**>(&paper), DDD_KIND_FROM_HEADER);
    }
  }
  DddPaper* named = nullptr;
  GetDddPaperByFormName(job, cur.name, &named);
  if (named != nullptr) {
    WORD w = static_cast<WORD>(kvt_PSRealToTenthMM(cur.width)), h = static_cast<WORD>(kvt_PSRealToTenthMM(cur.height));
    if (!IsValidCommand(named)) {
      ddd_Free(reinterpret_cast<void**>(&named), DDD_KIND_FROM_HEADER);
      DddPaper* d = nullptr;
      if (GetDefaultDddPaper(job, &d) != DDD_OK) return FALSE;
      if (w <= d->paperLower.x && h <= d->paperLower.y) {
        local_CopyForm(form, cur);
        form->paper = d;
      } else {
        SetPrinterForm(job, d, form);
      }
      form->defaultPaper = 1;
      return TRUE;
    }
    if (local_IsFixed(named) || IsValidSize(named, w, h)) {
      local_CopyForm(form, cur);
      form->paper = named;
      form->defaultPaper = 0;
      return TRUE;
    }
    ddd_Free(reinterpret_cast<void**>(&named), DDD_KIND_FROM_HEADER);
  }
  if (dm.dmPaperSize == kUserDefinedSize || job->dmeInfo) {
    DddPaper* custom = local_PaperById(job, kCustomPaper);
    if (custom != nullptr) {
      local_CopyForm(form, cur);
      form->paper = custom;
      form->defaultPaper = 0;
      return TRUE;
    }
  }
  DddPaper* d = nullptr;
  if (GetDefaultDddPaper(job, &d) != DDD_OK) return FALSE;
  SetPrinterForm(job, d, form);
  form->defaultPaper = 1;
  return TRUE;
}

BOOL AdjustPrinterFormLandscape(KvtJob* job) {
  const DEVMODEW& dm = local_Dm(job);
  if (!(dm.dmFields & DM_ORIENTATION) || dm.dmOrientation != 2) return TRUE;
  KvtForm& f = job->curForm;
  KvtForm old = f;
  f.left = old.top;
  f.top = old.width - old.right;
  f.right = old.bottom;
  f.bottom = old.width - old.left;
  f.width = old.height;
  f.height = old.width;
  f.turned = 1;
  return TRUE;
}

BOOL SetFormMetrics(KvtJob* job) {
  if (job == nullptr || job->dddMain == nullptr) return FALSE;
  kvtForm_FreePaper(&job->curForm);
  kvtForm_FreePaper(&job->outForm);
  if (!GetCurForm(job, &job->curForm)) return FALSE;
  if (!GetOutForm(job, &job->outForm)) return FALSE;
  return AdjustPrinterFormLandscape(job);
}
