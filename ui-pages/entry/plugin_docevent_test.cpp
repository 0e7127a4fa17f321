// Document events through both loaded plug-ins, on a recording printer DC
// whose escape receiver plays the renderer: the extended devmode of CreateDC,
// the escapes of StartDoc and of the job context block in their order, a
// failing escape inside the block, the block again at ResetDC, the page's
// application margins, and records kept apart per printer handle, also for
// two threads printing at once.
#include "ui-pages/entry/plugin_docevent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/escape/pesc_codes.h"
#include "core/escape/pesc_qjcl.h"
#include "core/settings/cdm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/ppmgn_array.h"
#include "core/testing/outside_standins.h"
#include "core/testing/stores_fixture.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"

namespace {

using EventFn = int (*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

// One parameter row. SetUp loads the library called file and builds the renderer's devmode for
// build, so the two must belong to the same plug-in.
struct Build {
  const char* name;
  const char16_t* file;
  DmBuild build;
};
// GoogleTest finds this by argument-dependent lookup and prints "older" or "newer" in a failure
// message in place of the raw bytes of the row.
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }
constexpr Build kBuilds[] = {{"older", u"qrvtwjhu.dll", DmBuild::Older}, {"newer", u"qrvtwjiu.dll", DmBuild::Newer}};

// The renderer's side: answers the queries, records every code and refuses those asked.
struct FakeRenderer {
  // Codes in order of arrival, refused ones included. It grows until a test clears it, so a test
  // that checks a single event clears it just before sending that event.
  std::vector<int> codes;
  // Codes answered with -1. An assignment replaces the whole set.
  std::set<int> refuse;
  // Input bytes of the latest call per code. A code sent twice keeps the later input, so after a
  // job context block the ESC_SetStatus entry is the closing one.
  std::map<int, std::vector<std::uint8_t>> lastInput;
  // The devmode that ESC_GetDevMode hands out. Tests switch settings on by writing into these
  // bytes, since the plug-in reads the job's devmode back from here. Its length must stay as SetUp
  // makes it, because a request of another size is refused.
  std::vector<std::uint8_t> devmode;
  bool keepDevMode = false;  // as a renderer does: the devmode set is the one got next
  PescPageInfo page{};
  // Stands in for the renderer's escape entry: 1 means done and -1 refused. Queries with a fixed
  // layout check the size of the output buffer, so a plug-in that asks with the wrong size gets a
  // failure and not a partly filled answer.
  int operator()(int code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    // Recorded before the refusal check, so that a refused escape still shows up in codes and
    // lastInput.
    codes.push_back(code);
    lastInput[code].assign(in.begin(), in.end());
    if (refuse.count(code) != 0) return -1;
    switch (code) {
      case ESC_SetDevMode:
        // With keepDevMode on, a change made during StartDoc is what the job context block reads
        // afterwards; with it off, the test's own devmode comes back unchanged.
        if (keepDevMode && in.size() == devmode.size()) devmode.assign(in.begin(), in.end());
        return 1;
      case ESC_GetDevMode:
        if (out.size() != devmode.size()) return -1;
        std::memcpy(out.data(), devmode.data(), devmode.size());
        return 1;
      case ESC_GetPageInfo:
        if (out.size() != sizeof page) return -1;
        std::memcpy(out.data(), &page, sizeof page);
        return 1;
      case ESC_GetPEscapeStatus:
      case ESC_GetORBDATA:
      case ESC_GetIsFax:
      // The whole answer is zeroed whatever its size, so these queries cannot leave stale bytes
      // from the plug-in's buffer in the result.
      case ESC_Query_EMFSpool: std::fill(out.begin(), out.end(), std::uint8_t{0}); return 1;
      default: return 1;
    }
  }
};

// Gives each test a freshly loaded plug-in, a recording DC and a renderer of its own. The printer
// handle and its device description come from the base class, so the base SetUp has to run first
// and the base TearDown last.
class DocumentEvents : public StoresSampleTest, public ::testing::WithParamInterface<Build> {
 protected:
  HMODULE module = nullptr;
  EventFn event = nullptr;
  FakeRenderer renderer;
  HDC dc = nullptr;
  void SetUp() override {
    StoresSampleTest::SetUp();
    std::string error;
    const std::u16string file = GetParam().file;
    // Cuts the four characters of ".dll", so u"qrvtwjhu.dll" is linked as "qrvtwjhu". Copying
    // character by character to a narrow string is enough because the names are plain ASCII.
    ASSERT_TRUE(zk_test_link_library(std::string(file.begin(), file.end() - 4), &error)) << error;
    module = LoadLibraryW(GetParam().file);
    ASSERT_NE(module, nullptr);
    event = reinterpret_cast<EventFn>(GetProcAddress(module, "DrvDocumentEvent"));
    ASSERT_NE(event, nullptr);
    // The buffer needs its full size before the environment is written into it. The size passed on
    // below is the smaller KVTDM_APP_SIZE, so the bytes beyond it are not offered to that call.
    renderer.devmode.assign(KVTDM_FULL_SIZE, 0);
    DWORD n = static_cast<DWORD>(KVTDM_APP_SIZE);
    BOOL made = FALSE;
    // The wanted result is the devmode written into the buffer. The returned printer info is a
    // separate block that belongs to the caller and is freed at once; made tells whether the
    // devmode was filled.
    if (PRINTER_INFO_2W* info =
            wNTc_MakeEnvironment(printer, finfo, renderer.devmode.data(), &n, &made, GetParam().build))
      GlobalFree(info);
    ASSERT_TRUE(made);
    ZkPrinterDcSetup setup;
    // The receiver keeps a pointer to the fixture, so the DC must be deleted while the fixture is
    // still alive, which TearDown does.
    setup.receiver = [this](int code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
      return renderer(code, in, out);
    };
    dc = zk_printer_dc_create(setup);
    ASSERT_NE(dc, nullptr);
  }
  // GoogleTest runs this even when an ASSERT ended SetUp early, hence the null checks. The DC goes
  // before the module, and the base class with its printer goes last.
  void TearDown() override {
    if (dc != nullptr) DeleteDC(dc);
    if (module != nullptr) FreeLibrary(module);
    StoresSampleTest::TearDown();
  }
  // Sends CREATEDCPRE and returns the block handed out, or null when there is none. The caller
  // owes a CREATEDCPOST with the address of that pointer and must not touch the block afterwards.
  DEVMODEW* CreateDC(DEVMODEW* app = nullptr) {
    DOCEVENT_CREATEDCPRE in{nullptr, nullptr, app, FALSE};
    DEVMODEW* out = nullptr;
    EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_CREATEDCPRE, sizeof in, &in, sizeof out, &out), 1);
    return out;
  }
  // The event's input is the address of a pointer to the DOCINFOW, not the structure itself, so
  // the size passed is that of a pointer.
  int StartDoc(const WCHAR* name) {
    DOCINFOW info{sizeof(DOCINFOW), name, nullptr, nullptr, 0};
    const DOCINFOW* p = &info;
    return event(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof p, &p, 0, nullptr);
  }
};

// The devmode is fetched near the start and sent back last, which is why a test can inspect the
// input of ESC_SetDevMode to see what StartDoc changed in it.
const std::vector<int> kStartDoc = {ESC_SetStartDocFlag, ESC_GetDevMode, ESC_GetPEscapeStatus,
                                    ESC_GetORBDATA,      ESC_GetIsFax,   ESC_SetDevMode};
// ESC_SetStatus stands second and again last. ESC_SetJCLHeader is missing because this is the
// sequence without job headers; with 0x0535 on it joins ahead of ESC_SetTVWZ.
const std::vector<int> kBlock = {ESC_GetDevMode, ESC_SetStatus,      ESC_SetLetterFlag,   ESC_SetDocName,
                                 ESC_SetDevMode, ESC_SetPrinterData, ESC_SetHeaderFooter, ESC_SetPEscapeStatus,
                                 ESC_SetTVWZ,    ESC_SetStatus};

TEST_P(DocumentEvents, CreateDcHandsOutTheExtendedDevmodeAndTakesOneAsItIs) {
  DEVMODEW* ext = CreateDC();
  ASSERT_NE(ext, nullptr);
  const auto* p = reinterpret_cast<const BYTE*>(ext);
  // The public part and the driver part add up to 220 + 5184 = 5404 bytes, the length the devmode
  // claims for itself.
  EXPECT_EQ(ext->dmSize, 220);
  EXPECT_EQ(ext->dmDriverExtra, 5184);
  EXPECT_EQ(kvtdm_ReadWord(p, DOCEVENT_TAIL_MARKER), 24);
  for (std::size_t at = DOCEVENT_TAIL_FORM; at < DOCEVENT_TAIL_DME; ++at)
    EXPECT_EQ(p[at], 0) << "no application margins without 0x0183, byte " << at;
  EXPECT_EQ(GlobalSize(ext), DOCEVENT_EXT_SIZE);

  // An extended devmode goes through unchanged: nothing is handed out.
  DOCEVENT_CREATEDCPRE again{nullptr, nullptr, ext, FALSE};
  // Starts out null, so the check below holds whether the event writes null or leaves the pointer
  // alone.
  DEVMODEW* none = nullptr;
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_CREATEDCPRE, sizeof again, &again, sizeof none, &none), 1);
  EXPECT_EQ(none, nullptr);
  // This gives the block back, so ext is dead from here on. The two DELETEDC events that follow
  // need no devmode.
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr), 1);
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1) << "no record left: still 1";
}

TEST_P(DocumentEvents, StartDocAndTheJobContextBlockSendTheirEscapesInOrder) {
  DEVMODEW* ext = CreateDC();
  ASSERT_NE(ext, nullptr);
  // The application keeps its own copy; the handed-out block goes at CREATEDCPOST.
  std::vector<BYTE> kept(reinterpret_cast<BYTE*>(ext), reinterpret_cast<BYTE*>(ext) + DOCEVENT_EXT_SIZE);
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  // Longer than the document name field can hold, to force the cut checked below.
  const std::u16string longName(300, u'n');
  ASSERT_EQ(StartDoc(longName.c_str()), 1);
  // The codes were not cleared after CreateDC, so this equality also shows that CREATEDCPRE and
  // CREATEDCPOST sent no escape.
  EXPECT_EQ(renderer.codes, kStartDoc);
  renderer.codes.clear();
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), 1);
  // The spool query comes ahead of the block at STARTDOCPOST and is no part of it: the ResetDC
  // check further down expects kBlock alone.
  std::vector<int> expected = {ESC_Query_EMFSpool};
  expected.insert(expected.end(), kBlock.begin(), kBlock.end());
  EXPECT_EQ(renderer.codes, expected);
  // The document name is cut to 260 characters and terminated inside its field.
  const auto& name = renderer.lastInput[ESC_SetDocName];
  ASSERT_EQ(name.size(), PESC_DOCNAME_SIZE);
  // Bytes 518 and 519 are the 260th character, low byte first: 'n' and its zero high byte. So 260
  // of the 300 characters were kept.
  EXPECT_EQ(name[519], 0);
  EXPECT_EQ(name[518], 'n');
  // A 16-bit 1, low byte first. The block sends this code twice and lastInput holds the second.
  EXPECT_EQ(renderer.lastInput[ESC_SetStatus], (std::vector<std::uint8_t>{1, 0})) << "the block ends with status 1";

  // ResetDC sends the same block again.
  renderer.codes.clear();
  DEVMODEW* handed = nullptr;
  DEVMODEW* app = reinterpret_cast<DEVMODEW*>(kept.data());
  // The application's devmode is the copy made before CREATEDCPOST. As at StartDoc, the address of
  // the pointer is passed, and handed then goes on to RESETDCPOST whether or not a block was given
  // out.
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_RESETDCPRE, sizeof app, &app, sizeof handed, &handed), 1);
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_RESETDCPOST, sizeof handed, &handed, 0, nullptr), 1);
  EXPECT_EQ(renderer.codes, kBlock);
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
}

// Setting 1333 is 0x0535 in the code below: 5 * 256 + 3 * 16 + 5.
TEST_P(DocumentEvents, WithSetting1333OnTheBlockCarriesTheQjclHeaderTable) {
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  // Written to the renderer's devmode, not to the one CreateDC handed out, because StartDoc and
  // the block fetch theirs with ESC_GetDevMode.
  ASSERT_EQ(cdm_PutNumber(0x0535, renderer.devmode.data(), renderer.devmode.size(), nullptr, 1), 1);
  ASSERT_EQ(StartDoc(u"Report"), 1);
  renderer.codes.clear();
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), 1);
  const auto at = std::find(renderer.codes.begin(), renderer.codes.end(), ESC_SetJCLHeader);
  ASSERT_NE(at, renderer.codes.end());
  EXPECT_LT(at, std::find(renderer.codes.begin(), renderer.codes.end(), ESC_SetTVWZ));
  // One header (not a fax job), as the renderer checks it.
  PescQjclBlock block;
  const auto& bytes = renderer.lastInput[ESC_SetJCLHeader];
  ASSERT_EQ(pesc_QjclParse(bytes, &block), PescQjclError::Ok);
  EXPECT_EQ(block.count, 1u);
  const auto header = pesc_QjclHeader(block, 0);
  // Nine bytes are compared: the escape character and the eight characters of "%-12345X", the
  // sequence that opens a printer job language header.
  EXPECT_EQ(std::string(header.begin(), header.begin() + 9), "\x1b%-12345X");
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

// Job headers on (0x0535): a setting that conflicts with them turns them off
// in the newer build before the devmode goes to the renderer, so no header
// table is sent and the job goes with the renderer's own header (which names
// the sender); the older build keeps them.
TEST_P(DocumentEvents, AConflictingSettingTurnsJobHeadersOffInTheNewerBuild) {
  const bool newer = GetParam().build == DmBuild::Newer;
  // The first round, 0, sets neither conflicting setting and is the control: both builds must keep
  // job headers on. The other two rounds turn on one conflicting setting each.
  for (const WORD conflict : {WORD{0}, WORD{0x0534}, WORD{0x0196}}) {
    SCOPED_TRACE(conflict);
    DEVMODEW* ext = CreateDC();
    event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
    // Without this the fake would go on handing out a devmode with 0x0535 still 1, and the block
    // would not see what StartDoc had sent.
    renderer.keepDevMode = true;
    // All three settings are written anew in each round, since the renderer now keeps what
    // StartDoc sends: after a conflict the newer build has left 0x0535 at 0 there.
    ASSERT_EQ(cdm_PutNumber(0x0535, renderer.devmode.data(), renderer.devmode.size(), nullptr, 1), 1);
    ASSERT_EQ(cdm_PutNumber(0x0534, renderer.devmode.data(), renderer.devmode.size(), nullptr, conflict == 0x0534), 1);
    ASSERT_EQ(cdm_PutNumber(0x0196, renderer.devmode.data(), renderer.devmode.size(), nullptr, conflict == 0x0196), 1);
    ASSERT_EQ(StartDoc(u"Report"), 1);
    // Neither 0 nor 1, so a read that leaves the variable untouched cannot pass for a result.
    DWORD sent = 9;
    const auto& dm = renderer.lastInput[ESC_SetDevMode];
    ASSERT_EQ(cdm_GetNumber(0x0535, dm.data(), dm.size(), nullptr, &sent), 1);
    // For the newer build the three rounds give 1, 0, 0; for the older build 1, 1, 1.
    EXPECT_EQ(sent, newer && conflict != 0 ? 0u : 1u);
    renderer.codes.clear();
    // Removes the table of an earlier round, so that the one parsed below can only come from this
    // job.
    renderer.lastInput.erase(ESC_SetJCLHeader);
    ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), 1);
    // Exactly one table counts; a second one in the same block would make this false.
    const bool table = std::count(renderer.codes.begin(), renderer.codes.end(), ESC_SetJCLHeader) == 1;
    EXPECT_EQ(table, !(newer && conflict != 0));
    if (table) {
      PescQjclBlock block;
      ASSERT_EQ(pesc_QjclParse(renderer.lastInput[ESC_SetJCLHeader], &block), PescQjclError::Ok);
      const auto header = pesc_QjclHeader(block, 0);
      const std::string text(header.begin(), header.end());
      // The sample's header names the user who sends the job; the newer build never names the
      // sender while job headers are on.
      if (newer) {
        for (const char* command : {"@LUNA=", "@HOAD=", "@CNAM="})
          EXPECT_EQ(text.find(command), std::string::npos) << command << "\n" << text;
      } else {
        EXPECT_NE(text.find("@LUNA="), std::string::npos) << text;
      }
    }
    event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  }
}

// A refusal decides the event's result but not its course. ESC_SetPrinterData is the sixth of the
// ten escapes in kBlock, so a block that stopped there would never send its closing status.
TEST_P(DocumentEvents, AFailedEscapeInsideTheBlockFailsItButTheBlockGoesOnToItsEnd) {
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  ASSERT_EQ(StartDoc(u"doc"), 1);
  renderer.codes.clear();
  renderer.refuse = {ESC_SetPrinterData};
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), -1);
  ASSERT_FALSE(renderer.codes.empty());
  EXPECT_EQ(renderer.codes.back(), ESC_SetStatus);
  // Even a failed block must leave the renderer with status 1, as a successful one does.
  EXPECT_EQ(renderer.lastInput[ESC_SetStatus], (std::vector<std::uint8_t>{1, 0}));
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

// The second event has a good DC and would succeed by itself. It fails because the outcome of
// STARTDOC is remembered for the printer handle, here one given without a DC.
TEST_P(DocumentEvents, StartDocPostAfterAStartDocThatFailedAtOnceFails) {
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  // Refused before its first escape: no device context.
  EXPECT_EQ(event(printer, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
  renderer.codes.clear();
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), -1);
  EXPECT_TRUE(renderer.codes.empty()) << "nothing is sent";
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

TEST_P(DocumentEvents, StartPageSendsThePapersApplicationMargins) {
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), 1);
  const auto& m = renderer.lastInput[ESC_SetAppMargin];
  ASSERT_EQ(m.size(), sizeof(PescAppMargin));
  PescAppMargin margin{};
  std::memcpy(&margin, m.data(), sizeof margin);
  // The paper was resolved from the devmode. Its margins are the default because nothing has been
  // stored for this printer.
  EXPECT_NE(margin.paperId, 0);
  for (WORD v : margin.margin) EXPECT_EQ(v, PESC_APPMARGIN_DEFAULT);
  // Unlike a refusal in the job context block, this concerns a single escape, and its failure
  // becomes the result of the event.
  renderer.refuse = {ESC_SetAppMargin};
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), -1);
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

// The printer's margin array gives the newer build's page margins unless the
// devmode asks for the user's own (0x01CF); the older build never reads it.
TEST_P(DocumentEvents, TheNewerBuildTakesPageMarginsFromThePrintersArray) {
  const bool newer = GetParam().build == DmBuild::Newer;
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  // This first page serves to learn the paper's id, under which the margins are then stored.
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), 1);
  PescAppMargin margin{};
  std::memcpy(&margin, renderer.lastInput[ESC_SetAppMargin].data(), sizeof margin);
  ASSERT_NE(margin.paperId, 0);
  PpMgnArray* array = PpMgn_CreateMarginArray(printer);
  const DWORD stored[4] = {10, 20, 30, 40};
  ASSERT_EQ(PpMgn_SetMarginToArray(printer, array, margin.paperId, stored), PPMGN_OK);
  // Setting the margins changes the array in memory; saving puts them where the plug-in, which
  // reads the printer's own copy, can find them.
  ASSERT_EQ(PpMgn_SaveMarginArray(printer, array), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  for (const DWORD perUser : {0u, 1u}) {
    SCOPED_TRACE(perUser);
    ASSERT_EQ(cdm_PutNumber(0x01CF, renderer.devmode.data(), renderer.devmode.size(), nullptr, perUser), 1);
    ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr), 1);
    std::memcpy(&margin, renderer.lastInput[ESC_SetAppMargin].data(), sizeof margin);
    // The user has no margins of the paper, so the array is the fallback too.
    const std::vector<WORD> want = newer ? std::vector<WORD>{30, 40, 10, 20} : std::vector<WORD>(4, 46);
    // The array and the escape order the four sides differently: the stored 10, 20, 30, 40 arrive
    // as 30, 40, 10, 20, the two pairs swapped. The older build sends its default of 46 on each
    // side in both rounds.
    EXPECT_EQ(std::vector<WORD>(margin.margin, margin.margin + 4), want);
  }
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

// With the document monitor asked for (0x2009, 0x0529) and job headers on,
// the older build registers the job with the monitor; the newer build counts
// the monitor as always there and contacts it for nothing.
TEST_P(DocumentEvents, OnlyTheOlderBuildContactsTheDocumentMonitor) {
  const bool newer = GetParam().build == DmBuild::Newer;
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
  std::vector<BYTE> pd(KVTDM_PRINTERDATA_SIZE, 0);
  // The printer data is read whole, changed in one setting and written back, so its other settings
  // survive. This happens before CreateDC, so that the events find the setting in place.
  ASSERT_TRUE(pd_GetPrinterData(printer, pd.data(), finfo, GetParam().build));
  // The devmode is null here because 0x2009 is kept in the printer data, while 0x0529 and 0x0535
  // below are written to the devmode.
  ASSERT_EQ(cdm_PutNumber(0x2009, nullptr, 0, pd.data(), 1), 1);
  ASSERT_TRUE(pd_SetPrinterData(printer, pd.data(), finfo, TRUE));
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  ASSERT_EQ(cdm_PutNumber(0x0529, renderer.devmode.data(), renderer.devmode.size(), nullptr, 1), 1);
  ASSERT_EQ(cdm_PutNumber(0x0535, renderer.devmode.data(), renderer.devmode.size(), nullptr, 1), 1);
  ASSERT_EQ(StartDoc(u"Report"), 1);
  // Drops whatever setup and StartDoc logged, so the calls counted are those made during
  // STARTDOCPOST.
  zk_test_monitor_clear_log();
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr), 1);
  const std::vector<std::string> calls = zk_test_monitor_calls();
  // One comparison serves both builds: the newer must have an empty log, the older at least one
  // call. The message checks for an empty list before it takes the first entry.
  EXPECT_EQ(calls.empty(), newer) << (calls.empty() ? "" : calls.front());
  // The job headers themselves do not depend on the monitor: each build sends its table once.
  EXPECT_EQ(std::count(renderer.codes.begin(), renderer.codes.end(), ESC_SetJCLHeader), 1);
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

TEST_P(DocumentEvents, EndPageDrawsTheStampBetweenTheModeEscapes) {
  DEVMODEW* ext = CreateDC();
  event(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr);
  const WCHAR* text = u"COPY";
  ASSERT_EQ(cdm_SetValue(0x012B, renderer.devmode.data(), nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &text), 1);
  // The page information decides whether a stamp is drawn. The test that follows with an empty
  // PescPageInfo leaves the text in the devmode and still gets no drawing.
  renderer.page.stampOnPage = 1;
  const float area[4] = {0, 0, 4000, 6000};
  std::memcpy(renderer.page.printable, area, sizeof area);
  std::memcpy(renderer.page.paper, area, sizeof area);
  renderer.codes.clear();
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), 1);
  const auto first = std::find(renderer.codes.begin(), renderer.codes.end(), ESC_GetSetStampMode);
  ASSERT_NE(first, renderer.codes.end());
  EXPECT_EQ(renderer.codes.back(), ESC_GetSetStampMode);
  // The first mode escape is not also the last one, so there are at least two of them, one on
  // either side of the drawing.
  EXPECT_LT(first - renderer.codes.begin(), static_cast<long>(renderer.codes.size()) - 1);
  bool drawn = false;
  for (const std::string& line : zk_printer_dc_log(dc)) drawn = drawn || line.find("\"COPY\"") != std::string::npos;
  EXPECT_TRUE(drawn);
  // Nothing to draw: no mode escape at all.
  renderer.page = PescPageInfo{};
  renderer.codes.clear();
  ASSERT_EQ(event(printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(std::count(renderer.codes.begin(), renderer.codes.end(), ESC_GetSetStampMode), 0);
  event(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
}

TEST_P(DocumentEvents, UnhandledEventsAnswerZeroAndANullPrinterMinusOne) {
  for (int code :
       {0, DOCUMENTEVENT_ABORTDOC, DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_ENDDOCPOST, DOCUMENTEVENT_QUERYFILTER, 99})
    EXPECT_EQ(event(printer, dc, code, 0, nullptr, 0, nullptr), 0) << code;
  EXPECT_EQ(event(nullptr, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), -1);
  EXPECT_EQ(event(printer, nullptr, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), -1);
  // A page that asks for nothing to be drawn.
  EXPECT_EQ(event(printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr), 1);
}

// Each thread has its own printer handle, DC and fake renderer, so the plug-in's records are what
// the two share. A mix-up would show as a failed event or as the other thread's document name.
TEST_P(DocumentEvents, TwoThreadsPrintingAtOnceKeepTheirRecordsApart) {
  auto job = [this](const char16_t* document, std::vector<std::uint8_t>* sentName, int* result) {
    HANDLE own = nullptr;
    std::u16string name = u"ZEKOR Test Printer";
    // On failure the thread leaves its result at 0, which the check after the join reports. The
    // threads only pass out values; the assertions run on the main thread.
    if (!OpenPrinterW(name.data(), &own, nullptr)) return;
    FakeRenderer fake;
    // Both threads read the fixture's devmode and neither writes it, so the copy needs no lock.
    fake.devmode = renderer.devmode;
    ZkPrinterDcSetup setup;
    setup.receiver = [&fake](int code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
      return fake(code, in, out);
    };
    HDC ownDc = zk_printer_dc_create(setup);
    int r = 1;
    // Each round creates and deletes the record again, so that creation and deletion in one thread
    // overlap work in the other. The first failure ends the loop, after its DELETEDC.
    for (int round = 0; round < 5 && r == 1; ++round) {
      DOCEVENT_CREATEDCPRE in{nullptr, nullptr, nullptr, FALSE};
      DEVMODEW* out = nullptr;
      r = event(own, ownDc, DOCUMENTEVENT_CREATEDCPRE, sizeof in, &in, sizeof out, &out);
      event(own, ownDc, DOCUMENTEVENT_CREATEDCPOST, sizeof out, &out, 0, nullptr);
      DOCINFOW info{sizeof(DOCINFOW), document, nullptr, nullptr, 0};
      const DOCINFOW* p = &info;
      if (r == 1) r = event(own, ownDc, DOCUMENTEVENT_STARTDOC, sizeof p, &p, 0, nullptr);
      if (r == 1) r = event(own, ownDc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr);
      event(own, ownDc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
    }
    *sentName = fake.lastInput[ESC_SetDocName];
    *result = r;
    // The DC refers to the local fake, so it has to go before the lambda returns.
    DeleteDC(ownDc);
    ClosePrinter(own);
  };
  std::vector<std::uint8_t> nameA, nameB;
  int resultA = 0, resultB = 0;
  std::thread a(job, u"first", &nameA, &resultA);
  std::thread b(job, u"second", &nameB, &resultB);
  a.join();
  b.join();
  EXPECT_EQ(resultA, 1);
  EXPECT_EQ(resultB, 1);
  ASSERT_EQ(nameA.size(), PESC_DOCNAME_SIZE);
  ASSERT_EQ(nameB.size(), PESC_DOCNAME_SIZE);
  // The string is built up to the first zero character, so bytes left over behind the terminator
  // would not matter.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(nameA.data())), u"first");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(nameB.data())), u"second");
}

// The generator makes the row's name the suffix of each test, as in
// Each/DocumentEvents.StartPageSendsThePapersApplicationMargins/older.
INSTANTIATE_TEST_SUITE_P(Each, DocumentEvents, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// The handles are plain numbers and no printer is opened, since the records use them just as keys.
TEST(DocEventRecords, RecordsArePerPrinterHandle) {
  auto* a = reinterpret_cast<HANDLE>(0x10);
  auto* b = reinterpret_cast<HANDLE>(0x20);
  // Counted relative to the start, so records that other tests left behind do not disturb the
  // result.
  const int before = plugin_DocEventCount();
  ASSERT_NE(_CreateDocEventData(a), nullptr);
  ASSERT_NE(_CreateDocEventData(b), nullptr);
  EXPECT_EQ(plugin_DocEventCount(), before + 2);
  EXPECT_EQ(_GetDocEventData(a)->printer, a);
  EXPECT_EQ(_GetDocEventData(b)->printer, b);
  EXPECT_EQ(_DeleteDocEventData(a), 1);
  EXPECT_EQ(_GetDocEventData(a), nullptr);
  EXPECT_NE(_GetDocEventData(b), nullptr);
  EXPECT_EQ(_DeleteDocEventData(b), 1);
  EXPECT_EQ(plugin_DocEventCount(), before);
}

TEST(DocEventRecords, OnlyAPipeOrAnEmptyNameIsRefusedAsTheNonDevmodeFile) {
  // The pipe prefix counts in any letter case and even with nothing after it, while a near miss
  // such as \\.\pip passes as an ordinary name.
  struct Case {
    const char16_t* name;
    bool ok;
  } cases[] = {{u"", false},
               {u"\\\\.\\pipe\\x", false},
               {u"\\\\.\\PIPE\\x", false},
               {u"\\\\.\\Pipe\\", false},
               {u"C:\\Temp\\QZF1A.TMP", true},
               {u"\\\\.\\pip", true}};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsValidTempFileName(cases[i].name, 129), cases[i].ok) << "case " << i;
  EXPECT_FALSE(IsValidTempFileName(nullptr, 129));
}

}  // namespace
