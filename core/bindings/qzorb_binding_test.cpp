// The marking-tool interface against the installed stand-in library: the
// install and model checks, the library held while a handle exists, each
// entry's "missing" result and the error box.
#include "core/bindings/qzorb_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/outside_standins.h"
#include "platform/system/msgbox.h"
#include "platform/system/registry.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/window.h"

namespace {

using Lines = std::vector<std::string>;

void setPrinters(const std::u16string& name, const std::u16string& data)
{
  const std::u16string key = std::u16string(QZORB_KEY) + u"\\PRINTERS";
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * 2));
  RegCloseKey(k);
}

void setPath(const std::u16string& path)
{
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, QZORB_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, QZORB_PATH_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * 2));
  RegCloseKey(k);
}

class MarkingTool : public testing::Test {
 protected:
  void install(const std::string& library = "zkorbtool")
  {
    std::string error;
    ASSERT_TRUE(zk_test_install_marking(library, {}, &error)) << error;
  }
  void TearDown() override
  {
    EXPECT_EQ(QZORB_LoadCount(), 0u);
    EXPECT_EQ(GetModuleHandleW(u"QZORBIF.dll"), nullptr);
  }
  TempSysroot root_;
};

TEST_F(MarkingTool, InstalledOnlyWithAFullPathToAnExistingFile)
{
  EXPECT_FALSE(QZORB_IsInstalled());
  install();
  EXPECT_TRUE(QZORB_IsInstalled());
  for (const char16_t* path : {u"QZORBIF.dll", u"", u"C:QZORBIF.dll", u"C:\\Program Files\\Gone\\QZORBIF.dll"}) {
    setPath(path);
    EXPECT_FALSE(QZORB_IsInstalled());
    EXPECT_EQ(QZORB_CreateHandle("a", "b", "ZEKOR", 1041), nullptr);
  }
  EXPECT_TRUE(zk_test_marking_calls().empty());
}

TEST_F(MarkingTool, ModelsAreListedInQuotesUnderATypeValue)
{
  struct Case {
    const char16_t* name;
    const char16_t* data;
    const char* model;
    bool listed;
  } cases[] = {
      {u"TYPE_1", u"\"ZK-C300\"", "ZK-C300", true},
      {u"TYPE_2", u"\"ZK-A\",\"ZK-C300\",\"ZK-B\"", "ZK-C300", true},
      {u"TYPE_3", u"\"ZK-C300 Pro\",\"ZK-C300\"", "ZK-C300", true},  // a longer name before it
      {u"GROUP_TYPE_4", u"\"ZK-C300\"", "ZK-C300", true},
      {u"TYPE_A", u"\"ZK-C300\"", "ZK-C300", false},                 // no digit after TYPE_
      {u"TYPE", u"\"ZK-C300\"", "ZK-C300", false},
      {u"TYPE_5", u"ZK-C300\"", "ZK-C300", false},                   // at the very start
      {u"TYPE_6", u"\"ZK-C300 Pro\"", "ZK-C300", false},
      {u"TYPE_7", u"\"ZK-C30\"", "ZK-C300", false},
      {u"TYPE_8", u"\"ZK-C300", "ZK-C300", false},
      {u"TYPE_9", u"\"ZK-C300\"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TempSysroot root;
    setPrinters(c.name, c.data);
    EXPECT_EQ(QZORB_IsAvailableModel(c.model), c.listed);
  }
  EXPECT_FALSE(QZORB_IsAvailableModel(nullptr));
  EXPECT_FALSE(QZORB_IsAvailableModel("ZK-C300"));  // no PRINTERS key
}

TEST_F(MarkingTool, TheLibraryIsHeldFromCreationToRelease)
{
  install();
  OrbHandle h = QZORB_CreateHandle("Office Printer", "ZK-C300", "ZEKOR", 1041);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(QZORB_LoadCount(), 1u);
  EXPECT_NE(GetModuleHandleW(u"QZORBIF.dll"), nullptr);
  EXPECT_EQ(QZORB_GetSizeOfSettings(h), 16);
  EXPECT_EQ(QZORB_GetNumOfIDs(h), 0);
  EXPECT_EQ(QZORB_ReleaseHandle(h), 1);
  EXPECT_EQ(zk_test_marking_calls(),
            (Lines{"QZORB_CreateHandle Office Printer|ZK-C300|ZEKOR|1041", "QZORB_GetSizeOfSettings #1",
                   "QZORB_GetNumOfIDs #1", "QZORB_ReleaseHandle #1"}));
  // Nothing is loaded now: every call has its missing result.
  EXPECT_EQ(QZORB_GetSizeOfSettings(h), -1);
  EXPECT_EQ(QZORB_SetORBSettings(h, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(QZORB_ReleaseHandle(h), 0);
}

TEST_F(MarkingTool, ARefusedCreationUnloadsTheLibrary)
{
  install();
  zk_test_marking_switch(u"Refuse", u"QZORB_CreateHandle");
  EXPECT_EQ(QZORB_CreateHandle("a", "b", "ZEKOR", 1041), nullptr);
  EXPECT_EQ(zk_test_marking_calls().size(), 1u);
}

TEST_F(MarkingTool, EachMissingEntryGivesItsMissingResult)
{
  HWND owner = CreateWindowExW(0, u"STATIC", u"owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  BYTE settings[16] = {};
  OrbAttrEntry entries[1] = {{12, 0, 0, 0}};
  DWORD changed = 0;
  struct Case {
    const char* library;
    int (*call)(OrbHandle, HWND, BYTE*, OrbAttrEntry*, DWORD*);
    int missing;
    bool box;
  } cases[] = {
      {"zkorbnodisplayui", [](OrbHandle h, HWND w, BYTE* s, OrbAttrEntry*, DWORD* c) { return QZORB_DisplayUI(h, w, s, 16, c); }, -1, true},
      {"zkorbnocheckconflict", [](OrbHandle h, HWND w, BYTE* s, OrbAttrEntry*, DWORD*) { return QZORB_CheckConflict(h, s, s, 16, w); }, -1, true},
      {"zkorbnogetsizeofsettings", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry*, DWORD*) { return QZORB_GetSizeOfSettings(h); }, -1, false},
      {"zkorbnogetnumofids", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry*, DWORD*) { return QZORB_GetNumOfIDs(h); }, -1, false},
      {"zkorbnogetnumofoutputs", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry*, DWORD*) { return QZORB_GetNumOfOutputs(h); }, -1, false},
      {"zkorbnosetorbsettings", [](OrbHandle h, HWND, BYTE* s, OrbAttrEntry*, DWORD*) { return QZORB_SetORBSettings(h, s, 16, 0, 0); }, 0, false},
      {"zkorbnogetidlist", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry* e, DWORD*) { return QZORB_GetIDList(h, e); }, 0, false},
      {"zkorbnosetdriversettings", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry* e, DWORD*) { return QZORB_SetDriverSettings(h, e); }, 0, false},
      {"zkorbnosetjobinfo", [](OrbHandle h, HWND, BYTE* s, OrbAttrEntry*, DWORD*) { return QZORB_SetJobInfo(h, s); }, 0, false},
      {"zkorbnoaddtm", [](OrbHandle h, HWND, BYTE*, OrbAttrEntry*, DWORD*) { return QZORB_AddTM(h, "C:\\a", "C:\\b", nullptr, 1); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    install(c.library);
    OrbHandle h = QZORB_CreateHandle("a", "b", "ZEKOR", 1041);
    ASSERT_NE(h, nullptr);
    zk_msgbox_clear();
    EXPECT_EQ(c.call(h, nullptr, settings, entries, &changed), c.missing);
    EXPECT_TRUE(zk_msgbox_calls().empty());  // no owner window, no box
    EXPECT_EQ(c.call(h, owner, settings, entries, &changed), c.missing);
    const auto boxes = zk_msgbox_calls();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].text, QZORB_ERROR_TEXT);
      EXPECT_EQ(boxes[0].caption, u"Warning");
      EXPECT_EQ(boxes[0].type, 0x30u);
      EXPECT_EQ(boxes[0].owner, owner);
    }
    EXPECT_EQ(QZORB_ReleaseHandle(h), 1);
  }
  install("zkorbnocreatehandle");
  EXPECT_EQ(QZORB_CreateHandle("a", "b", "ZEKOR", 1041), nullptr);
  install("zkorbnoreleasehandle");
  OrbHandle h = QZORB_CreateHandle("a", "b", "ZEKOR", 1041);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(QZORB_ReleaseHandle(h), 0);  // the library is freed all the same
  DestroyWindow(owner);
}

TEST_F(MarkingTool, AFailingDialogShowsTheBoxToItsOwnerOnly)
{
  install();
  HWND owner = CreateWindowExW(0, u"STATIC", u"owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  OrbHandle h = QZORB_CreateHandle("a", "b", "ZEKOR", 1041);
  ASSERT_NE(h, nullptr);
  BYTE settings[16] = {};
  DWORD changed = 0;
  EXPECT_EQ(QZORB_DisplayUI(h, owner, settings, sizeof(settings), &changed), 1);
  EXPECT_EQ(changed, 1u);
  EXPECT_TRUE(zk_msgbox_calls().empty());
  zk_test_marking_switch(u"Refuse", u"QZORB_DisplayUI,QZORB_CheckConflict");
  EXPECT_EQ(QZORB_DisplayUI(h, owner, settings, sizeof(settings), &changed), -1);
  EXPECT_EQ(QZORB_CheckConflict(h, settings, settings, sizeof(settings), nullptr), -1);
  EXPECT_EQ(zk_msgbox_calls().size(), 1u);
  EXPECT_EQ(QZORB_ReleaseHandle(h), 1);
  DestroyWindow(owner);
}

}  // namespace
