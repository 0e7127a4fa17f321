// Checks a page's control table against its dialog template in a resource
// text source: every control ID of the table (and every label it names)
// is in the template, with a window class that fits the control's type.
// Header only; for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ui-framework/data/uidata.h"

// Template ID -> (control ID -> class) of a resource text source.
inline std::map<int, std::map<int, std::string>> zkReadTemplates(const std::string& path) {
  std::map<int, std::map<int, std::string>> out;
  std::ifstream in(path);
  std::string line;
  int current = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "dialog") {
      words >> current;
      out[current];
    } else if (word == "end") {
      current = -1;
    } else if (word == "control" && current >= 0) {
      std::string cls;
      int id = 0;
      words >> cls >> id;
      out[current][id] = cls;
    }
  }
  return out;
}

// A source file of the tree (ZK_SOURCE_DIR is set for every test).
inline std::string zkSourceFile(const std::string& relative) {
  const char* root = std::getenv("ZK_SOURCE_DIR");
  return std::string(root != nullptr ? root : ".") + "/" + relative;
}

inline bool zkClassFits(DWORD type, const std::string& cls) {
  switch (type) {
    case UI_CT_COMBOBOX: return cls == "COMBOBOX";
    case UI_CT_LISTBOX: return cls == "LISTBOX";
    case UI_CT_EDIT: return cls == "EDIT";
    case UI_CT_RADIO:
    case UI_CT_BUTTON:
    case UI_CT_CHECKBOX: return cls == "BUTTON";
    case UI_CT_SCROLL: return cls == "SCROLLBAR";
    case UI_CT_SPIN: return cls == "UPDOWN";
    case UI_CT_SLIDER: return cls == "TRACKBAR";
    case UI_CT_STATICTEXT:
    case UI_CT_HELPTEXT:
    case UI_CT_ICON: return cls == "STATIC";
    default: return true;  // dummies, pictures and records without a type
  }
}

// Every record of the page's table against template `templateId`.
inline void zkExpectTableInTemplate(const std::map<int, std::map<int, std::string>>& templates, DWORD templateId,
                                    const uiWndInfo& page) {
  const auto t = templates.find(static_cast<int>(templateId));
  ASSERT_NE(t, templates.end()) << "template " << templateId;
  const auto& controls = t->second;
  ASSERT_NE(page.controlInfo, nullptr);
  for (DWORD r = 0; r < page.controlInfo->count; ++r) {
    const UiIdTbl& record = page.controlInfo->table[r];
    if (record.ctlId == UI_NONE) continue;
    const auto c = controls.find(record.ctlId);
    if (c == controls.end()) {
      ADD_FAILURE() << "template " << templateId << " lacks control " << record.ctlId;
      continue;
    }
    EXPECT_TRUE(zkClassFits(record.type, c->second))
        << "template " << templateId << " control " << record.ctlId << " is " << c->second << " for type "
        << record.type;
    if (record.labelId != UI_NONE) {
      EXPECT_TRUE(controls.count(record.labelId) != 0)
          << "template " << templateId << " lacks label " << record.labelId << " of " << record.ctlId;
    }
  }
  if (page.controlInfo->dimOut != nullptr) {
    for (const INT* d = page.controlInfo->dimOut; *d != UI_NONE; ++d) {
      EXPECT_TRUE(controls.count(*d) != 0) << "template " << templateId << " lacks dim-out control " << *d;
    }
  }
}
