// The document monitor's job data against the installed stand-in monitor:
// the argument checks of lvdm_ReadyEx, the records a print and a fax job
// hand over, the calls in order, each refusal's result and the load count.
#include "core/outside/lvdm_jobdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bindings/outside_abi.h"
#include "core/bindings/ravlet_client.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/driver_resources.h"
#include "core/testing/outside_standins.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/codepage.h"
#include "platform/system/timeutil.h"

namespace {

using Lines = std::vector<std::string>;

std::string textAt(const std::vector<BYTE>& r, std::size_t at, std::size_t field)
{
  std::string s(reinterpret_cast<const char*>(&r[at]), field);
  return s.substr(0, s.find('\0'));
}

const std::map<UINT, std::u16string> kStrings = {
    {LVDM_IDS_OTHERS_LONG, u"+%d"},   {LVDM_IDS_OTHERS, u" and %d more"}, {LVDM_IDS_NUMBER_CUT, u"~"},
    {LVDM_IDS_NUMBER_END, u";"},      {LVDM_IDS_SHORT_DIAL, u"#"},          {LVDM_IDS_BOX, u"To "}};

class MonitorJobData : public StoresSampleTest {
 protected:
  void SetUp() override
  {
    StoresSampleTest::SetUp();
    std::string error;
    ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZK C5500 Colour"),
              1);
    zk_clock_fix(SYSTEMTIME{2024, 3, 5, 14, 23, 0, 0, 0});
    info.resource = resources.module();
    info.printer = printer;
    info.finfo = finfo;
    info.devmode = devmode.data();
    info.printerData = printerData.data();
    info.documentName = u"Quarterly report";
  }
  void TearDown() override
  {
    EXPECT_EQ(RavletLoadCount(), 0u);
    StoresSampleTest::TearDown();
  }

  void setNumber(WORD id, DWORD value)
  {
    WORD type = 0;
    WORD exposed = 0;
    ASSERT_EQ(dma_GetInfo(id, &type, &exposed, nullptr, nullptr, devmode.data(), printerData.data(), nullptr,
                          nullptr, nullptr),
              DDM_OK);
    const WORD use = exposed ? exposed : type;
    DWORD size = 0;
    ASSERT_TRUE(dma_GetDataSize(id, use, &size));
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), use, size, &value), DDM_OK) << std::hex << id;
  }
  void setText(WORD id, const std::u16string& text)
  {
    const WCHAR* p = text.c_str();
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), DDM_TYPE_STRING,
                           static_cast<DWORD>((text.size() + 1) * 2), &p),
              DDM_OK);
  }
  std::vector<BYTE> ready(std::string* identifier = nullptr)
  {
    char id[LVDM_ID_BYTES] = {};
    HANDLE job = Lumenvale_Ready(&info, id);
    EXPECT_NE(job, nullptr);
    if (identifier) *identifier = id;
    if (job) {
      EXPECT_EQ(lvdm_Go(job), LVDM_OK);
    }
    return zk_test_monitor_record();
  }

  ZkTestDriverResources resources{kStrings};
  std::vector<BYTE> devmode = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(DDM_PRINTERDATA_SIZE, 0);
  LvdmJobInfo info{};
};

TEST_F(MonitorJobData, APrintJobIsRegisteredRunAndClosed)
{
  setNumber(0x014E, 4);  // delayed print at 01:00, asked at 23:00
  setNumber(0x01C3, 1);
  setNumber(0x01C4, 0);
  info.userName = u"alice";
  std::string identifier;
  const auto record = ready(&identifier);
  EXPECT_EQ(identifier, "CL0001.JB0001");
  EXPECT_EQ(zk_test_monitor_calls(), (Lines{"RvlInitializeRavlet 0", "RvlCreateClientId #1", "RvlCreateJobId #1",
                                            "RvlSetRvlDataEx #1 1412", "RvlExecRavlet #1",
                                            "RvlUnInitializeRavlet #1"}));
  ASSERT_EQ(record.size(), 1412u);
  EXPECT_EQ(le_get32(&record[RVL_JOB_OFF_SIZE]), 600u);
  EXPECT_EQ(le_get32(&record[RVL_JOB_OFF_COUNT]), 1u);
  EXPECT_EQ(le_get32(&record[RVL_JOB_OFF_KIND]), 3u);
  EXPECT_EQ(le_get32(&record[RVL_JOB_OFF_VALUE]), 11u);
  EXPECT_EQ(textAt(record, RVL_JOB_OFF_PRINTER, 260), "ZEKOR Test Printer");
  EXPECT_EQ(textAt(record, RVL_JOB_OFF_PORT, 256), "FILE:");
  EXPECT_EQ(textAt(record, RVL_JOB_OFF_USER, 64), "alice");
  EXPECT_EQ(le_get32(&record[RVL_JOB_OFF_DESTINATIONS]), 600u);
  const std::size_t d = 600;
  EXPECT_EQ(le_get32(&record[d + RVL_DEST_OFF_SIZE]), 812u);
  EXPECT_EQ(le_get32(&record[d + RVL_DEST_OFF_KIND]), LVDM_KIND_DELAYED);
  EXPECT_EQ(le_get32(&record[d + RVL_DEST_OFF_TIME]), static_cast<DWORD>(_time32(nullptr)));
  EXPECT_EQ(textAt(record, d + RVL_DEST_OFF_PRINTER, 260), "ZEKOR Test Printer");
  EXPECT_EQ(textAt(record, d + RVL_DEST_OFF_JOB_ID, 64), "JB0001");
  EXPECT_EQ(textAt(record, d + RVL_DEST_OFF_DOCUMENT, 260), "Quarterly report");
  EXPECT_EQ(le_get32(&record[d + RVL_DEST_OFF_DELAY]), 7200u);
}

// The job header's print time (PRTM) keeps an equal time on the same day; the
// monitor counts an equal time as tomorrow. Each keeps its own rule.
TEST_F(MonitorJobData, AnEqualPrintTimeIsTomorrowForTheMonitor)
{
  struct Case {
    WORD hour, minute, nowHour, nowMinute, nowSecond;
    DWORD delay;
  } cases[] = {{1, 0, 23, 0, 0, 7200}, {23, 0, 23, 0, 0, 86400}, {23, 1, 23, 0, 30, 30}, {8, 30, 8, 30, 0, 86400},
               {0, 0, 0, 0, 1, 86399}};
  for (const Case& c : cases) {
    SYSTEMTIME now{2024, 3, 5, 14, c.nowHour, c.nowMinute, c.nowSecond, 0};
    EXPECT_EQ(lvdm_DelaySeconds(static_cast<WORD>(c.hour | (c.minute << 8)), now), c.delay) << c.hour;
  }
  setNumber(0x014E, 4);
  setNumber(0x01C3, 23);
  setNumber(0x01C4, 0);
  const auto record = ready();
  EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_DELAY]), 86400u);
}

TEST_F(MonitorJobData, JobKindsFollowThePrintType)
{
  struct Case {
    DWORD jobType, form;
    DWORD kind;
    const char* destination;
  } cases[] = {{0, 0, LVDM_KIND_PRINT, ""},    {1, 0, LVDM_KIND_SECURE, ""}, {2, 0, LVDM_KIND_SAMPLE, ""},
               {4, 0, LVDM_KIND_DELAYED, ""},  {3, 0, LVDM_KIND_BOX, "To "}, {5, 0, LVDM_KIND_PRINT, ""},
               {1, 1, LVDM_KIND_FORM, "Form A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jobType);
    setNumber(0x014E, c.jobType);
    setNumber(0x0150, c.form);
    devmode[680] = 1;  // staple (0x0140); a write would derive its edge from the position
    setText(0x0152, u"Form A");
    zk_test_monitor_clear_log();
    const auto record = ready();
    ASSERT_EQ(record.size(), 1412u);
    EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_KIND]), c.kind);
    EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_STAPLE]), c.form ? 0u : 1u);
    EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_DESTINATION, 80), c.destination);
  }
}

TEST_F(MonitorJobData, DestinationsAreNamedByTheDeviceDescription)
{
  const std::u16string path = dddTestBuild(dddTestSource(R"(
record 4 0x010A
  name "Output Tray"
  default 1
  items [1, 2]
end
record 14 1
  name "Face Down"
  value 3:0
end
record 14 2
  name "Finisher Tray\rupper bin"
  value 3:7
end
record 4 0x01B3
  name "Vestrafold Box\r500"
  default 1
  items [3]
end
record 14 3
  name "Box"
  value 6:"1"
end
)"));
  DddFile main{};
  DddFile companion{};
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), 0);
  Finfo model{&main, &companion, nullptr, nullptr, nullptr};
  info.finfo = &model;
  setNumber(0x010A, 7);
  auto record = ready();
  EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_DESTINATION, 80), "Finisher Tray");
  setNumber(0x014E, 3);
  setText(0x01B3, u"12");
  zk_test_monitor_clear_log();
  record = ready();
  EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_DESTINATION, 80), "To Vestrafold Box12");
  ddd_CloseFile(&main, &companion);
}

TEST_F(MonitorJobData, UserNamesComeFromTheChosenSource)
{
  setText(0x1401, u"login-name");
  setText(0x141E, u"account-name");
  info.userName = u"job-owner";
  zk_identity_set_user(u"process-user");
  struct Case {
    DWORD source;
    bool infoName;
    const char* user;
  } cases[] = {{1, true, "login-name"},   {4, true, "login-name"}, {5, true, "account-name"},
               {6, true, "account-name"}, {0, true, "job-owner"},  {2, false, "process-user"}};
  for (const Case& c : cases) {
    setNumber(0x1407, c.source);
    info.userName = c.infoName ? u"job-owner" : nullptr;
    zk_test_monitor_clear_log();
    EXPECT_EQ(textAt(ready(), RVL_JOB_OFF_USER, 64), c.user) << c.source;
  }
  setNumber(0x1407, 1);
  setText(0x1401, u"");
  zk_test_monitor_clear_log();
  EXPECT_EQ(textAt(ready(), RVL_JOB_OFF_USER, 64), "UnknownUser");
}

TEST_F(MonitorJobData, FaxJobsCarryTheRecipient)
{
  auto entry = [](WORD type, const std::u16string& number, const std::u16string& name) {
    FaxEntry e{};
    e.entryType = type;
    std::memcpy(e.number, number.c_str(), number.size() * 2);
    std::memcpy(e.recipient, name.c_str(), name.size() * 2);
    return e;
  };
  const FaxEntry entries[] = {entry(0, u"0123456789", u"Sales"), entry(1, u"42", u"A recipient with a long name"),
                              entry(0, u"+44 20 7946 0000 0000 0000 0000", u"Far away")};
  std::vector<BYTE> list(FaxListBytes(3), 0);
  FaxListHeader header{};
  std::memcpy(header.tag, u"TFAX001", 16);
  header.count = 3;
  std::memcpy(list.data(), &header, sizeof(header));
  std::memcpy(&list[FAX_HEADER_BYTES], entries, sizeof(entries));
  FaxAddressInfo* fax = CreateFaxAddressInfoFromMem(printer, nullptr, static_cast<DWORD>(list.size()), list.data(), nullptr);
  ASSERT_NE(fax, nullptr);

  struct Case {
    WORD index, count;
    const char* name;
    const char* number;
  } cases[] = {
      {0, 1, "Sales", "0123456789"},
      {0, 3, "Sales and 2 more", "0123456789;"},
      {1, 3, "A recipient with a l+2", "#42;"},     // a long name: 5139 from byte 20
      {2, 3, "Far away and 2 more", "+44 20 7946 0000 0000 000~"},  // 31 bytes: cut to 25
  };
  for (const Case& c : cases) {
    char name[32] = {};
    char number[32] = {};
    ASSERT_TRUE(lvdm_RecipientTexts(resources.module(), fax, c.index, c.count, name, number));
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(number, c.number);
  }

  info.fax = 1;
  info.faxAddress = fax;
  info.destinationIndex = 0;
  info.destinationCount = 3;
  auto record = ready();
  EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_KIND]), LVDM_KIND_FAX);
  EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_RECIPIENT, 32), "Sales and 2 more");
  EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_NUMBER, 32), "0123456789;");
  EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_STAPLE]), 0u);
  setNumber(0x0708, 1);
  zk_test_monitor_clear_log();
  record = ready();
  EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_KIND]), LVDM_KIND_FAX_DELAYED);
  setNumber(0x017D, 1);  // a fax job sent as a print job
  zk_test_monitor_clear_log();
  record = ready();
  EXPECT_EQ(le_get32(&record[600 + RVL_DEST_OFF_KIND]), LVDM_KIND_PRINT);
  EXPECT_EQ(textAt(record, 600 + RVL_DEST_OFF_RECIPIENT, 32), "");
  DeleteFaxAddressInfo(fax);
}

TEST_F(MonitorJobData, ADoubleByteCharacterIsNeverSplit)
{
  ASSERT_TRUE(zk_codepage_set_acp(932));
  FaxEntry e{};
  // 19 single bytes, then a double-byte character at bytes 19-20.
  const std::u16string name = u"ABCDEFGHIJKLMNOPQRS\u3042Z";
  std::memcpy(e.recipient, name.c_str(), name.size() * 2);
  std::vector<BYTE> list(FaxListBytes(2), 0);
  FaxListHeader header{};
  std::memcpy(header.tag, u"TFAX001", 16);
  header.count = 2;
  std::memcpy(list.data(), &header, sizeof(header));
  std::memcpy(&list[FAX_HEADER_BYTES], &e, sizeof(e));
  FaxAddressInfo* fax = CreateFaxAddressInfoFromMem(printer, nullptr, static_cast<DWORD>(list.size()), list.data(), nullptr);
  ASSERT_NE(fax, nullptr);
  char out[32] = {};
  char number[32] = {};
  ASSERT_TRUE(lvdm_RecipientTexts(resources.module(), fax, 0, 2, out, number));
  EXPECT_EQ(std::string(out), "ABCDEFGHIJKLMNOPQRS and 1 more");
  DeleteFaxAddressInfo(fax);
}

TEST_F(MonitorJobData, ReadyExChecksItsArguments)
{
  HANDLE h = nullptr;
  char id[LVDM_ID_BYTES] = {};
  const std::string s259(259, 'p'), s260(260, 'p'), s255(255, 'p'), s256(256, 'p'), s63(63, 'u'), s64(64, 'u'),
      s79(79, 'd'), s80(80, 'd'), s31(31, 'r'), s32(32, 'r');
  auto print = [&](const std::string& printerName, const std::string& doc, const std::string& dest,
                   const std::string& port, const std::string& user) {
    return lvdm_ReadyEx(&h, id, LVDM_MODE_PRINT, 0, 0, 0, printerName.c_str(), doc.c_str(), dest.c_str(),
                        port.c_str(), user.c_str(), nullptr, nullptr, nullptr, 0);
  };
  auto fax = [&](const char* name, const char* number) {
    return lvdm_ReadyEx(&h, id, LVDM_MODE_FAX, 0, 0, 1, "p", "d", nullptr, "o", "u", nullptr, name, number, 0);
  };
  EXPECT_EQ(lvdm_ReadyEx(&h, id, 2, 0, 0, 0, "p", "d", "t", "o", "u", nullptr, "n", "r", 0), LVDM_ERR_MODE);
  EXPECT_EQ(lvdm_ReadyEx(nullptr, id, 0, 0, 0, 0, "p", "d", "t", "o", "u", nullptr, "n", "r", 0), LVDM_ERR_ARGUMENT);
  EXPECT_EQ(lvdm_ReadyEx(&h, id, 0, 0, 0, 0, "p", "d", nullptr, "o", "u", nullptr, "n", "r", 0), LVDM_ERR_ARGUMENT);
  EXPECT_EQ(fax(nullptr, "r"), LVDM_ERR_ARGUMENT);
  EXPECT_EQ(fax("n", nullptr), LVDM_ERR_ARGUMENT);
  EXPECT_EQ(print(s260, "d", "t", "o", "u"), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(print("p", s260, "t", "o", "u"), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(print("p", "d", s80, "o", "u"), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(print("p", "d", "t", s256, "u"), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(print("p", "d", "t", "o", s64), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(fax(s32.c_str(), "r"), LVDM_ERR_TOO_LONG);
  EXPECT_EQ(fax("n", s32.c_str()), LVDM_ERR_TOO_LONG);
  EXPECT_TRUE(zk_test_monitor_calls().empty());  // the monitor was never asked
  ASSERT_EQ(print(s259, s259, s79, s255, s63), LVDM_OK);
  EXPECT_EQ(lvdm_Go(h), LVDM_OK);
  ASSERT_EQ(fax(s31.c_str(), s31.c_str()), LVDM_OK);
  EXPECT_EQ(lvdm_Go(h), LVDM_OK);
  EXPECT_EQ(lvdm_Go(nullptr), LVDM_ERR_ARGUMENT);
}

TEST_F(MonitorJobData, AJoinedIdentifierOf48CharactersIsTooLong)
{
  HANDLE h = nullptr;
  char id[LVDM_ID_BYTES] = {};
  auto ready = [&] { return lvdm_ReadyEx(&h, id, 0, 0, 0, 0, "p", "d", "t", "o", "u", nullptr, nullptr, nullptr, 0); };
  zk_test_monitor_switch(u"ClientId", std::u16string(30, u'c'));
  zk_test_monitor_switch(u"JobId", std::u16string(20, u'j'));
  EXPECT_EQ(ready(), LVDM_ERR_TOO_LONG);  // 51 characters
  EXPECT_EQ(zk_test_monitor_calls().back(), "RvlUnInitializeRavlet #1");
  zk_test_monitor_switch(u"JobId", std::u16string(17, u'j'));
  EXPECT_EQ(ready(), LVDM_ERR_TOO_LONG);  // 48
  zk_test_monitor_switch(u"JobId", std::u16string(16, u'j'));
  ASSERT_EQ(ready(), LVDM_OK);  // 47
  EXPECT_EQ(std::strlen(id), 47u);
  EXPECT_EQ(lvdm_Go(h), LVDM_OK);
}

TEST_F(MonitorJobData, EachRefusalGivesItsResultAndClosesTheConnection)
{
  struct Case {
    const char16_t* refuse;
    bool ready;
    int go;
  } cases[] = {{u"RvlInitializeRavlet", false, 0},   {u"RvlCreateClientId", false, 0},
               {u"RvlCreateJobId", false, 0},        {u"RvlSetRvlDataEx", false, 0},
               {u"RvlExecRavlet", true, LVDM_ERR_MONITOR}, {u"RvlUnInitializeRavlet", true, LVDM_ERR_MONITOR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refuse, c.refuse + std::char_traits<char16_t>::length(c.refuse)));
    zk_test_monitor_switch(u"Refuse", c.refuse);
    zk_test_monitor_clear_log();
    char id[LVDM_ID_BYTES] = {};
    HANDLE job = Lumenvale_Ready(&info, id);
    EXPECT_EQ(job != nullptr, c.ready);
    if (job) {
      EXPECT_EQ(lvdm_Go(job), c.go);
    }
    EXPECT_EQ(RavletLoadCount(), 0u);
    const Lines calls = zk_test_monitor_calls();
    ASSERT_FALSE(calls.empty());
    if (std::u16string(c.refuse) != u"RvlInitializeRavlet") {
      EXPECT_EQ(calls.back(), "RvlUnInitializeRavlet #1");
    }
  }
}

TEST_F(MonitorJobData, ValidOnlyWhenTheMonitorInitialises)
{
  EXPECT_TRUE(lvdm_IsValid());
  EXPECT_EQ(zk_test_monitor_calls(), (Lines{"RvlInitializeRavlet 0", "RvlUnInitializeRavlet #1"}));
  zk_test_monitor_switch(u"Refuse", u"RvlInitializeRavlet");
  EXPECT_FALSE(lvdm_IsValid());
}

TEST_F(MonitorJobData, AnOlderMonitorGetsTheOlderRecord)
{
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlold", &error)) << error;
  const auto record = ready();
  ASSERT_EQ(record.size(), 1192u);
  EXPECT_EQ(zk_test_monitor_calls()[3], "RvlSetRvlData #1 1192");
  EXPECT_EQ(textAt(record, RVL_OLD_OFF_PRINTER, 260), "ZEKOR Test Printer");
  EXPECT_EQ(textAt(record, 532 + RVL_OLD_DEST_OFF_DOCUMENT, 260), "Quarterly report");
}

TEST_F(MonitorJobData, WithoutTheMonitorNoJobIsRegistered)
{
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, RAVLET_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key, RAVLET_API_VALUE), ERROR_SUCCESS);
  RegCloseKey(key);
  char id[LVDM_ID_BYTES] = {};
  EXPECT_EQ(Lumenvale_Ready(&info, id), nullptr);
  EXPECT_FALSE(lvdm_IsValid());
  EXPECT_EQ(Lumenvale_Ready(nullptr, id), nullptr);
  EXPECT_TRUE(zk_test_monitor_calls().empty());
}

}  // namespace
