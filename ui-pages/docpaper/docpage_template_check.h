// Test helper: every control ID of a page's table (and its label) must be an
// item of the page's dialog template in a compiled resource file, of a window
// class the control's type can drive. Header only, for the page areas' tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/system/resource_file.h"
#include "platform/window/dialog_template.h"
#include "ui-pages/docpaper/docpaper.h"

inline std::vector<std::uint8_t> docpageReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The classes a control type may sit on (empty: any class).
inline std::vector<std::u16string> docpageClassesOf(DWORD type) {
  switch (type) {
    case UI_CT_COMBOBOX: return {u"COMBOBOX"};
    case UI_CT_LISTBOX: return {u"LISTBOX"};
    case UI_CT_EDIT: return {u"EDIT"};
    case UI_CT_RADIO:
    case UI_CT_BUTTON:
    case UI_CT_CHECKBOX: return {u"BUTTON"};
    case UI_CT_SCROLL: return {u"SCROLLBAR"};
    case UI_CT_SPIN: return {u"msctls_updown32", u"UPDOWN"};
    case UI_CT_SLIDER: return {u"msctls_trackbar32", u"TRACKBAR"};
    case UI_CT_STATICTEXT:
    case UI_CT_HELPTEXT:
    case UI_CT_ICON:
    case UI_CT_BITMAPCTL: return {u"STATIC"};
    default: return {};
  }
}

// The problems found (one line each); empty when every table fits.
inline std::vector<std::string> docpageCheckTables(const std::vector<std::uint8_t>& qrs, const DocPageTable* tables,
                                                   int count) {
  std::vector<std::string> problems;
  if (!zk_res_validate(qrs)) return {"the resource file is not valid"};
  for (int t = 0; t < count; ++t) {
    const DocPageTable& page = tables[t];
    ZkResView view{};
    ZkDialogTemplate tmpl;
    if (!zk_res_find(qrs, 5, page.templateId, &view) || !zk_dialog_template_parse(view.data, &tmpl)) {
      problems.push_back("template " + std::to_string(page.templateId) + " missing");
      continue;
    }
    auto find = [&](int id) -> const ZkDialogItem* {
      for (const auto& item : tmpl.items)
        if (item.id == id) return &item;
      return nullptr;
    };
    for (int r = 0; r < page.count; ++r) {
      const UiIdTbl& rec = page.table[r];
      const std::string where = "dialog " + std::to_string(page.dlgNo) + " control " + std::to_string(rec.ctlId);
      if (rec.ctlId != UI_NONE) {
        const ZkDialogItem* item = find(rec.ctlId);
        if (item == nullptr) {
          problems.push_back(where + " not in template " + std::to_string(page.templateId));
        } else {
          const auto classes = docpageClassesOf(rec.type);
          bool fits = classes.empty();
          for (const auto& c : classes) fits = fits || c == item->cls;
          if (!fits) problems.push_back(where + " has class " + u16_to_utf8(item->cls));
        }
      }
      if (rec.labelId != UI_NONE && rec.labelId != rec.ctlId && find(rec.labelId) == nullptr)
        problems.push_back(where + ": label " + std::to_string(rec.labelId) + " not in the template");
    }
  }
  return problems;
}
