// The marking-tool control against the installed stand-in tool: the result
// codes of every call and failure switch, the attributes handed over by DMA
// ID, the dialog's settings, the job-start marking status, the calls in order
// and the library unloaded when the handle is released.
#include "core/outside/orb_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bindings/qzorb_binding.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/driver_resources.h"
#include "core/testing/outside_standins.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "platform/window/window.h"

namespace {

using Lines = std::vector<std::string>;
constexpr char kModel[] = "ZK C5500 Colour";
// Bit 36 alone, 0x1000000000, which lies above the low 32 bits; a capability test done in 32 bits
// would miss it.
constexpr ULONGLONG kMarkable = 1ull << ORB_CAPABILITY_BIT;

// Tests name settings by their internal ID and let the converter find the public one, so they do
// not depend on the mapping's numbers.
WORD dmaOf(WORD ddmId)
{
  WORD dma = 0;
  EXPECT_TRUE(qzLib_ConvertFuncIDtoDmaID(ddmId, &dma)) << std::hex << ddmId;
  return dma;
}

// Searches downwards from 0xFFFF for an ID the converter refuses, with the same kind 0x5120 that
// local_FillAttributeArray uses. ID 0 is never tried; it is the result when everything else is
// mapped.
WORD unmappedDma()
{
  for (DWORD dma = 0xFFFF; dma > 0; --dma) {
    WORD ddm = 0;
    if (!qzLib_ConvertDmaIDtoFuncID(static_cast<WORD>(dma), &ddm, 0x5120)) return static_cast<WORD>(dma);
  }
  return 0;
}

// Each test starts with the tool installed for kModel and with default settings in both blocks,
// and ends with a check that the tool's library is gone.
class MarkingControl : public StoresSampleTest {
 protected:
  void SetUp() override
  {
    StoresSampleTest::SetUp();
    std::string error;
    ASSERT_TRUE(zk_test_install_marking("zkorbtool", {kModel}, &error)) << error;
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZK C5500 Colour"),
              1);
  }
  void TearDown() override
  {
    // A test that forgets orb_ctrl_ReleaseHandle fails here, since a live handle keeps the load
    // count at 1. The checks run before the base class is torn down.
    EXPECT_EQ(QZORB_LoadCount(), 0u);
    EXPECT_EQ(GetModuleHandleW(u"QZORBIF.dll"), nullptr);
    StoresSampleTest::TearDown();
  }
  // May return null after a failed expectation, so callers assert on the result before using it.
  OrbCtrlHandle* handle()
  {
    OrbCtrlHandle* h = nullptr;
    EXPECT_EQ(orb_ctrl_GetHandle(u"Office Printer", u"ZK C5500 Colour", 0, &h), ORB_OK);
    return h;
  }
  // Joins the IDs with commas, so 16 and 270 become "16,270". An empty vector gives an empty text,
  // which makes the tool ask for no attributes.
  void setIds(const std::vector<WORD>& ids)
  {
    std::u16string list;
    for (WORD id : ids) list += (list.empty() ? u"" : u",") + u16(std::to_string(id));
    zk_test_marking_switch(u"IDs", list);
  }

  // The language string orb_ctrl_GetHandle needs; its 1041 comes back as the last field of the
  // logged QZORB_CreateHandle call.
  ZkTestDriverResources resources{{{5146, u"1041"}}};
  // Both blocks have the full sizes because the settings code is given bare pointers and no
  // lengths.
  std::vector<BYTE> devmode = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(DDM_PRINTERDATA_SIZE, 0);
};

// Takes away one condition at a time: the capability bit, the model, the name and the
// installation.
TEST_F(MarkingControl, AvailableForAMarkableModelTheToolKnows)
{
  EXPECT_EQ(orb_ctrl_IsAvailable(kMarkable, u"ZK C5500 Colour"), 1);
  // Other bits set beside bit 36 must not disturb the answer.
  EXPECT_EQ(orb_ctrl_IsAvailable(kMarkable | 0xFFFFFFFFull, u"ZK C5500 Colour"), 1);
  EXPECT_EQ(orb_ctrl_IsAvailable(~kMarkable, u"ZK C5500 Colour"), 0);  // installed, but not bit 36
  EXPECT_EQ(orb_ctrl_IsAvailable(kMarkable, u"ZK C9000"), 0);
  EXPECT_EQ(orb_ctrl_IsAvailable(kMarkable, nullptr), ORB_ERR_ARGUMENT);
  std::string error;
  ASSERT_TRUE(zk_test_install_marking("zkorbtool", {}, &error));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, QZORB_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, QZORB_PATH_VALUE);
  RegCloseKey(key);
  EXPECT_EQ(orb_ctrl_IsAvailable(kMarkable, u"ZK C5500 Colour"), 0);  // listed, but not installed
  // Asking for availability must not make any call that the tool logs.
  EXPECT_TRUE(zk_test_marking_calls().empty());
}

TEST_F(MarkingControl, HandlesAreCreatedAndReleased)
{
  OrbCtrlHandle* h = nullptr;
  // Nonzero flags are refused before the tool is reached, which the empty call log confirms.
  EXPECT_EQ(orb_ctrl_GetHandle(u"Office Printer", u"ZK C5500 Colour", 1, &h), ORB_ERR_ARGUMENT);
  EXPECT_EQ(orb_ctrl_GetHandle(nullptr, u"ZK C5500 Colour", 0, &h), ORB_ERR_ARGUMENT);
  EXPECT_TRUE(zk_test_marking_calls().empty());
  h = handle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(QZORB_LoadCount(), 1u);
  EXPECT_EQ(orb_ctrl_ReleaseHandle(h), ORB_OK);
  EXPECT_EQ(zk_test_marking_calls(),
            (Lines{"QZORB_CreateHandle Office Printer|ZK C5500 Colour|ZEKOR|1041", "QZORB_ReleaseHandle #1"}));

  // A zero-filled block stands for one without a tool handle. orb_ctrl_ReleaseHandle frees it
  // although it reports an error, so the test must not free it again.
  auto* empty = static_cast<OrbCtrlHandle*>(GlobalAlloc(GMEM_ZEROINIT, sizeof(OrbCtrlHandle)));
  EXPECT_EQ(orb_ctrl_ReleaseHandle(empty), ORB_ERR_NO_HANDLE);
  EXPECT_EQ(orb_ctrl_ReleaseHandle(nullptr), ORB_ERR_ARGUMENT);

  zk_test_marking_switch(u"Refuse", u"QZORB_ReleaseHandle");
  h = handle();
  EXPECT_EQ(orb_ctrl_ReleaseHandle(h), ORB_ERR_REFUSED);  // the library goes all the same
  zk_test_marking_switch(u"Refuse", u"QZORB_CreateHandle");
  EXPECT_EQ(orb_ctrl_GetHandle(u"Office Printer", u"ZK C5500 Colour", 0, &h), ORB_ERR_REFUSED);
  // The variable still held the address of the block just freed, so null here shows that a failed
  // call clears it.
  EXPECT_EQ(h, nullptr);
}

TEST_F(MarkingControl, WithoutItsLanguageNoHandleIsMade)
{
  // These resources lack string 5146, so the call ends at the language step and the tool sees
  // nothing.
  ZkTestDriverResources other({{16, u"Custom"}});
  OrbCtrlHandle* h = nullptr;
  EXPECT_EQ(orb_ctrl_GetHandle(u"Office Printer", u"ZK C5500 Colour", 0, &h), ORB_ERR_LANGUAGE);
  EXPECT_TRUE(zk_test_marking_calls().empty());
}

TEST_F(MarkingControl, AttributesAreReadByTheirDmaIds)
{
  const DWORD duplex = 2;
  // One setting gets a known value and the other keeps its default, whose expected value is read
  // back with ddm_GetValue rather than written into the test.
  ASSERT_EQ(ddm_SetValue(0x0010, devmode.data(), printerData.data(), DDM_TYPE_SHORT, 2, &duplex), DDM_OK);
  const WORD dmaDuplex = dmaOf(0x0010);
  const WORD dmaColour = dmaOf(0x010E);
  setIds({dmaDuplex, dmaColour});
  OrbCtrlHandle* h = handle();
  ASSERT_NE(h, nullptr);
  OrbAttrList* list = nullptr;
  ASSERT_EQ(orb_ctrl_CreateDrvAttrList(h, devmode.data(), printerData.data(), &list), ORB_OK);
  ASSERT_EQ(list->count, 2u);
  DWORD_PTR colour = 0;
  WORD type = 0;
  DWORD size = 0;
  ASSERT_EQ(ddm_GetValue(0x010E, devmode.data(), printerData.data(), &type, &size, &colour), DDM_OK);
  EXPECT_EQ(list->entries[0].size, 12u);
  EXPECT_EQ(list->entries[0].dmaId, dmaDuplex);
  EXPECT_EQ(list->entries[0].value, 2u);
  EXPECT_EQ(list->entries[1].value, static_cast<DWORD>(colour));
  EXPECT_EQ(orb_ctrl_RegisterDrvAttrList(h, list), ORB_OK);
  EXPECT_EQ(orb_ctrl_DeleteDrvAttrList(list), ORB_OK);
  EXPECT_EQ(zk_test_marking_calls().back(), "QZORB_SetDriverSettings #1 " + std::to_string(dmaDuplex) + "=2 " +
                                                std::to_string(dmaColour) + "=" + std::to_string(colour));

  // Each row makes a different step fail: the ID conversion, the reading of the value, an empty
  // request, the count and the ID list. The first two put a good ID in front, so the failure comes
  // after one entry has been filled.
  struct Case {
    std::vector<WORD> ids;
    const char16_t* refuse;
    int result;
  } cases[] = {
      {{dmaDuplex, unmappedDma()}, u"", ORB_ERR_NO_ID},
      {{dmaDuplex, dmaOf(0x0103)}, u"", ORB_ERR_SETTING},  // a text has no 32-bit value
      {{}, u"", ORB_ERR_NO_ATTRIBUTES},
      {{dmaDuplex}, u"QZORB_GetNumOfIDs", ORB_ERR_REFUSED},
      {{dmaDuplex}, u"QZORB_GetIDList", ORB_ERR_REFUSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    setIds(c.ids);
    zk_test_marking_switch(u"Refuse", c.refuse);
    // A non-null start value proves that the call itself clears the pointer on failure.
    list = reinterpret_cast<OrbAttrList*>(1);
    EXPECT_EQ(orb_ctrl_CreateDrvAttrList(h, devmode.data(), printerData.data(), &list), c.result);
    EXPECT_EQ(list, nullptr);
  }
  setIds({dmaDuplex});
  zk_test_marking_switch(u"Refuse", u"QZORB_SetDriverSettings");
  ASSERT_EQ(orb_ctrl_CreateDrvAttrList(h, devmode.data(), printerData.data(), &list), ORB_OK);
  // A refused registration leaves the list with the caller, who deletes it as usual.
  EXPECT_EQ(orb_ctrl_RegisterDrvAttrList(h, list), ORB_ERR_REFUSED);
  orb_ctrl_DeleteDrvAttrList(list);
  zk_test_marking_switch(u"Refuse", u"");
  EXPECT_EQ(orb_ctrl_ReleaseHandle(h), ORB_OK);
}

TEST_F(MarkingControl, TheDialogHandsBackSettingsOfTheAnnouncedSize)
{
  HWND owner = CreateWindowExW(0, u"STATIC", u"owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  OrbCtrlHandle* h = handle();
  ASSERT_NE(h, nullptr);
  const OrbSettings none{0, nullptr, 0, 0};
  OrbSettings chosen{};
  // The 7 is neither of the two values the call can store, so the 1 expected below must have been
  // written by it.
  DWORD changed = 7;
  // The 3 travels the whole way: the dialog puts it at byte 4 of its settings, and handing those
  // settings back makes the tool count 3 outputs.
  zk_test_marking_switch(u"Outputs", 3);
  ASSERT_EQ(orb_ctrl_OpenUI(owner, h, &none, &chosen, &changed), ORB_UI_CHANGED);
  EXPECT_EQ(chosen.size, 16u);
  EXPECT_EQ(GlobalSize(chosen.data), 16u);
  EXPECT_EQ(le_get32(chosen.data + 4), 3u);
  EXPECT_EQ(changed, 1u);

  DWORD outputs = 0;
  EXPECT_EQ(orb_ctrl_GetNumOfSerial(h, &chosen, &outputs), ORB_OK);
  EXPECT_EQ(outputs, 3u);
  EXPECT_EQ(h->numOfSerial, 3u);
  EXPECT_EQ(orb_ctrl_ValidateSetting(owner, h, &chosen, &chosen), ORB_OK);
  // This switch and the Cancel switch below stay on for the rest of the test, which is why the
  // table expects ORB_CONFLICT and ORB_UI_CANCELLED where the refused call plays no part.
  zk_test_marking_switch(u"Conflict", 1);
  EXPECT_EQ(orb_ctrl_ValidateSetting(owner, h, &chosen, &chosen), ORB_CONFLICT);

  OrbSettings untouched{};
  zk_test_marking_switch(u"Cancel", 1);
  EXPECT_EQ(orb_ctrl_OpenUI(owner, h, &chosen, &untouched, &changed), ORB_UI_CANCELLED);
  EXPECT_EQ(untouched.data, nullptr);
  EXPECT_TRUE(zk_msgbox_calls().empty());

  // Each row refuses one tool function and lists what the three calls then return.
  // QZORB_SetORBSettings fails two of them because both the dialog and the output count hand
  // settings over first.
  struct Case {
    const char16_t* refuse;
    int openUI, serial, validate;
  } cases[] = {
      {u"QZORB_GetSizeOfSettings", ORB_ERR_NO_ID, ORB_OK, ORB_CONFLICT},
      {u"QZORB_SetORBSettings", ORB_ERR_REFUSED, ORB_ERR_REFUSED, ORB_CONFLICT},
      {u"QZORB_DisplayUI", ORB_ERR_REFUSED, ORB_OK, ORB_CONFLICT},
      {u"QZORB_GetNumOfOutputs", ORB_UI_CANCELLED, ORB_ERR_REFUSED, ORB_CONFLICT},
      {u"QZORB_CheckConflict", ORB_UI_CANCELLED, ORB_OK, ORB_ERR_REFUSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refuse, c.refuse + std::char_traits<char16_t>::length(c.refuse)));
    zk_test_marking_switch(u"Refuse", c.refuse);
    zk_msgbox_clear();
    EXPECT_EQ(orb_ctrl_OpenUI(owner, h, &chosen, &untouched, &changed), c.openUI);
    EXPECT_EQ(orb_ctrl_GetNumOfSerial(h, &chosen, &outputs), c.serial);
    EXPECT_EQ(orb_ctrl_ValidateSetting(owner, h, &chosen, &chosen), c.validate);
    // A message box is expected just for a failed dialog and a failed conflict check, and then
    // exactly one over all three calls.
    const bool box = std::u16string(c.refuse) == u"QZORB_DisplayUI" || std::u16string(c.refuse) == u"QZORB_CheckConflict";
    EXPECT_EQ(zk_msgbox_calls().size(), box ? 1u : 0u);
  }
  zk_test_marking_switch(u"Refuse", u"");
  // After ORB_UI_CHANGED the buffer belongs to the test; the later cancelled and refused dialogs
  // did not replace it.
  GlobalFree(chosen.data);
  EXPECT_EQ(orb_ctrl_ReleaseHandle(h), ORB_OK);
  DestroyWindow(owner);
}

TEST_F(MarkingControl, TheJobStartStatusCountsTheOutputs)
{
  const std::u16string path = dddTestBuild(dddTestSource("item 26 0\nitem 39 [0x00000010]\n", "0x1600"));
  // This description makes the model markable; finfo->main, used further down, is the one that
  // does not.
  DddFile main{};
  DddFile companion{};
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), 0);
  // The byte 4 at offset 4 is the number of outputs the tool reports. The 5 and 6 in the settings
  // reach the tool as value1 and value2 and appear in its log after the size 16.
  BYTE block[16] = {'O', 'R', 'B', 'S', 4, 0, 0, 0};
  const OrbSettings marking{sizeof(block), block, 5, 6};

  // Marker values, reused below to show that the status is left alone when marking does not apply
  // or fails.
  OrbStatus status{0xAA, 0xBB};
  EXPECT_EQ(local_FillORBSTATUS(&main, u"Office Printer", u"ZK C5500 Colour", &marking, &status), 1);
  EXPECT_EQ(status.availability, 1u);
  EXPECT_EQ(status.numOfSerial, 4u);
  EXPECT_EQ(zk_test_marking_calls(),
            (Lines{"QZORB_CreateHandle Office Printer|ZK C5500 Colour|ZEKOR|1041", "QZORB_SetORBSettings #1 16 5 6",
                   "QZORB_GetNumOfOutputs #1", "QZORB_ReleaseHandle #1"}));

  status = OrbStatus{0xAA, 0xBB};
  zk_test_marking_clear_log();
  EXPECT_EQ(local_FillORBSTATUS(&main, u"Office Printer", u"ZK C9000", &marking, &status), 1);  // not marked
  EXPECT_EQ(local_FillORBSTATUS(finfo->main, u"Office Printer", u"ZK C5500 Colour", &marking, &status), 1);
  EXPECT_EQ(status.availability, 0xAAu);
  EXPECT_TRUE(zk_test_marking_calls().empty());

  // Refusing any of the three calls must give 0, and the fixture's final check shows that the
  // handle was still released.
  for (const char16_t* refuse : {u"QZORB_CreateHandle", u"QZORB_SetORBSettings", u"QZORB_GetNumOfOutputs"}) {
    zk_test_marking_switch(u"Refuse", refuse);
    EXPECT_EQ(local_FillORBSTATUS(&main, u"Office Printer", u"ZK C5500 Colour", &marking, &status), 0);
    EXPECT_EQ(status.availability, 0xAAu);
  }
  ddd_CloseFile(&main, &companion);
}

// Runs a whole job against one handle and compares the order of the tool's calls, ignoring their
// arguments.
TEST_F(MarkingControl, AMarkedJobRunsTheCallsInOrder)
{
  const WORD dmaDuplex = dmaOf(0x0010);
  setIds({dmaDuplex});
  OrbCtrlHandle* h = handle();
  ASSERT_NE(h, nullptr);
  BYTE block[16] = {'O', 'R', 'B', 'S', 2, 0, 0, 0};
  const OrbSettings marking{sizeof(block), block, 0, 0};
  DWORD outputs = 0;
  ASSERT_EQ(orb_ctrl_GetNumOfSerial(h, &marking, &outputs), ORB_OK);
  OrbAttrList* list = nullptr;
  ASSERT_EQ(orb_ctrl_CreateDrvAttrList(h, devmode.data(), printerData.data(), &list), ORB_OK);
  EXPECT_EQ(orb_ctrl_ValidateSetting(nullptr, h, &marking, &marking), ORB_OK);
  EXPECT_EQ(orb_ctrl_RegisterDrvAttrList(h, list), ORB_OK);
  orb_ctrl_DeleteDrvAttrList(list);
  EXPECT_EQ(orb_ctrl_ReleaseHandle(h), ORB_OK);
  const Lines calls = zk_test_marking_calls();
  const Lines entries = [&] {
    Lines out;
    // Keeps the part before the first space, so "QZORB_ReleaseHandle #1" becomes
    // "QZORB_ReleaseHandle"; a line without a space is kept whole.
    for (const std::string& line : calls) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }();
  EXPECT_EQ(entries, (Lines{"QZORB_CreateHandle", "QZORB_SetORBSettings", "QZORB_GetNumOfOutputs",
                            "QZORB_GetNumOfIDs", "QZORB_GetIDList", "QZORB_CheckConflict",
                            "QZORB_SetDriverSettings", "QZORB_ReleaseHandle"}));
}

}  // namespace
