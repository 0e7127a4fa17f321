// The plug-in's escapes through both renderers' DrvEscape, driven through the
// engine host: the same query answers and size rules, what a Set escape
// stores coming back byte for byte from its Get escape, and the escape window
// of the job context block (ignored and refused codes) in both builds. Then
// what only the user-mode renderer does with them: the letter flag in the
// job's "EA", nothing carried over a ResetDC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/escape/pesc_codes.h"
#include "core/escape/pesc_qjcl.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/engine/host.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-kernel/job/testing/pesc_image_block.h"
#include "render-user/ddi/testing/um_fixture.h"

namespace {

struct Build {
  const char* name;
  const char16_t* driver;
  std::vector<std::string> libraries;
  DmBuild build;
  const char16_t* plugin;  // the build's user-interface plug-in
};

const Build kOlder{"older", u"qrvtwjhk.dll", {"qrvtwjhk"}, DmBuild::Older, u"qrvtwjhu"};
const Build kNewer{"newer", u"qrvtwjim.dll", {"qrvtwjim", "qrvtwjdm"}, DmBuild::Newer, u"qrvtwjiu"};

std::vector<BYTE> U16(WORD v) {
  std::vector<BYTE> b(2);
  le_put16(b.data(), v);
  return b;
}
std::vector<BYTE> U32(DWORD v) {
  std::vector<BYTE> b(4);
  le_put32(b.data(), v);
  return b;
}
void PutText(std::vector<BYTE>* block, std::size_t offset, const std::u16string& text) {
  ASSERT_LE(offset + 2 * text.size(), block->size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    (*block)[offset + 2 * i] = static_cast<BYTE>(text[i]);
    (*block)[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

class EscapeBoth : public JobHostTest, public ::testing::WithParamInterface<const Build*> {
 protected:
  EscapeBoth() : JobHostTest(GetParam()->driver, GetParam()->libraries, GetParam()->build) {}

  static LONG Esc(ZkEngDevice* dev, ULONG code, std::vector<BYTE> in, std::vector<BYTE>* out = nullptr) {
    std::span<BYTE> o = out ? std::span<BYTE>(*out) : std::span<BYTE>();
    return static_cast<LONG>(zk_eng_escape(dev, code, in, o));
  }
  static LONG Query(ZkEngDevice* dev, ULONG code) {
    return Esc(dev, PESC_QUERYESCSUPPORT, U16(static_cast<WORD>(code)));
  }
  using DevCapsFn = DWORD (*)(HANDLE, PWSTR, WORD, void*, DEVMODEW*);
  // The build's plug-in, loaded by its Windows name, and its capabilities export (null on failure).
  DevCapsFn PluginCapabilities(HMODULE* module) {
    const std::u16string plugin = GetParam()->plugin;
    std::string error;
    EXPECT_TRUE(zk_test_link_library(std::string(plugin.begin(), plugin.end()), &error)) << error;
    *module = LoadLibraryW((plugin + u".dll").c_str());
    return *module != nullptr ? reinterpret_cast<DevCapsFn>(GetProcAddress(*module, "DrvDeviceCapabilities")) : nullptr;
  }
  static std::vector<BYTE> Get(ZkEngDevice* dev, ULONG code, DWORD size, LONG* result, std::vector<BYTE> in = {}) {
    std::vector<BYTE> out(size, 0xEE);
    *result = Esc(dev, code, std::move(in), &out);
    return out;
  }
};

TEST_P(EscapeBoth, QueryAnswersAreTheSame) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  for (const PescInfo& row : PESC_TABLE) EXPECT_EQ(Query(dev.get(), row.code), 1) << row.name;
  struct Case {
    ULONG code;
    LONG answer;
  };
  const Case cases[] = {{17, 999}, {20, 4209},  {4209, 1},   {4210, 0},   {4211, 0},   {4212, 0},
                        {4216, 0}, {0x5000, 0}, {0x5022, 0}, {0x5026, 0}, {0x5101, 0}, {3, 0}};
  for (const Case& c : cases) EXPECT_EQ(Query(dev.get(), c.code), c.answer) << c.code;
  // With the gate open both offer the outside applications' escapes, the direct image too.
  std::vector<BYTE> gate(8, 0);
  le_put32(gate.data(), 8);
  le_put16(gate.data() + 4, 1);
  ASSERT_EQ(Esc(dev.get(), 4209, gate), 1);
  for (ULONG code : {4210u, 4211u, 4212u, 4216u}) EXPECT_EQ(Query(dev.get(), code), 1) << code;
  EXPECT_EQ(Esc(dev.get(), PESC_QUERYESCSUPPORT, {}), -1);
  EXPECT_EQ(Esc(dev.get(), 0x5022, U32(0)), 0);
  std::vector<BYTE> tech(4);
  EXPECT_EQ(Esc(dev.get(), PESC_GETTECHNOLOGY, {}, &tech), 1);
  EXPECT_EQ(std::memcmp(tech.data(), "KVT", 4), 0);
  zk_eng_delete_dc(std::move(dev));
}

TEST_P(EscapeBoth, NoCopyCountSettingRefusesSetCopyCount) {
  ASSERT_TRUE(Set(0x0535, 1));
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(Query(dev.get(), 17), 0);
  EXPECT_EQ(Esc(dev.get(), 17, U32(3)), -1);
  zk_eng_delete_dc(std::move(dev));
}

TEST_P(EscapeBoth, ExactSizesOnlyAndMissingBuffers) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  LONG r = 0;
  const std::vector<BYTE> devmode = Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r);
  ASSERT_EQ(r, 1);
  struct Case {
    ULONG code;
    DWORD inSize;
    DWORD outSize;
  };
  const Case cases[] = {{ESC_GetPageInfo, 0, 44},
                        {ESC_GetDevMode, 0, PESC_DEVMODE_SIZE},
                        {ESC_SetDevMode, PESC_DEVMODE_SIZE, 0},
                        {ESC_SetHeaderFooter, 768, 0},
                        {ESC_SetPrinterData, PESC_PRINTERDATA_SIZE, 0},
                        {ESC_SetAppMargin, 10, 0},
                        {ESC_GetPEscapeStatus, 0, 12},
                        {ESC_SetPEscapeStatus, 12, 0},
                        {ESC_DisableFormFile, 4, 0},
                        {ESC_SetTVWZ, 2112, 0},
                        {ESC_SetORBSTATUS, 8, 0},
                        {ESC_GetORBDATA, 2, 4}};
  for (const Case& c : cases) {
    for (int delta : {-1, 1}) {
      std::vector<BYTE> in(c.inSize ? c.inSize + delta : 0, 0);
      std::vector<BYTE> out(c.outSize ? c.outSize + delta : 0, 0);
      EXPECT_EQ(Esc(dev.get(), c.code, in, c.outSize ? &out : nullptr), -1) << std::hex << c.code << " " << delta;
    }
  }
  // Fax flag and page number: a missing or short output is error 87 and 0.
  for (ULONG code : {ULONG{ESC_GetIsFax}, ULONG{ESC_GetPageNumber}}) {
    std::vector<BYTE> out(3);
    SetLastError(0);
    EXPECT_EQ(Esc(dev.get(), code, {}, &out), code == ESC_GetIsFax ? 0 : -1) << std::hex << code;
    if (code == ESC_GetIsFax) {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    }
  }
  EXPECT_EQ(Esc(dev.get(), ESC_SetFaxAddressInfo, {}), 0);
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBDATA, {}), -1);
  // What was refused changed nothing.
  EXPECT_EQ(Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r), devmode);
  zk_eng_delete_dc(std::move(dev));
}

// Sizes the shared escape table does not let through, beside the exact ones
// above: a short block is refused, an optional value of another size is
// neither read nor written, a stamp offset that is not there moves nothing.
TEST_P(EscapeBoth, InputsOfOtherSizesAreRefusedOrLeftUnread) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  struct Case {
    ULONG code;
    DWORD inSize;
    DWORD outSize;
    LONG answer;
  };
  const Case cases[] = {{ESC_SetJCLHeader, PESC_QJCL_HEAD_SIZE - 1, 0, -1},
                        {ESC_SetLetterFlag, 0, 0, -1},
                        {ESC_SetPaperOffset, 7, 0, 1},
                        {ESC_SetPaperOffset, 9, 0, 1},
                        {ESC_GetSetStampMode, 3, 3, 1},
                        {ESC_GetSetStampMode, 8, 8, 1},
                        {ESC_GetSetHeaderMode, 5, 2, 1}};
  for (const Case& c : cases) {
    std::vector<BYTE> in(c.inSize, 1);
    std::vector<BYTE> out(c.outSize, 0xEE);
    EXPECT_EQ(Esc(dev.get(), c.code, in, c.outSize ? &out : nullptr), c.answer) << std::hex << c.code << " " << c.inSize;
    EXPECT_EQ(out, std::vector<BYTE>(c.outSize, 0xEE)) << std::hex << c.code;
  }
  // The stamp mode was never switched: it reads back 0.
  std::vector<BYTE> mode(4, 0xEE);
  EXPECT_EQ(Esc(dev.get(), ESC_GetSetStampMode, {}, &mode), 1);
  EXPECT_EQ(le_get32(mode.data()), 0u);
  zk_eng_delete_dc(std::move(dev));
}

TEST_P(EscapeBoth, WhatIsSetComesBackByteForByte) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  LONG r = 0;
  // Devmode: one changed field comes back with the rest untouched.
  std::vector<BYTE> devmode = Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r);
  ASSERT_EQ(r, 1);
  devmode[offsetof(DEVMODEW, dmCopies)] = 3;
  EXPECT_EQ(Esc(dev.get(), ESC_SetDevMode, devmode), 1);
  EXPECT_EQ(Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r), devmode);

  // Header and footer: nothing stored answers -1; the texts come back, the document name from 0x5023.
  Get(dev.get(), ESC_GetHeaderFooter, 768, &r);
  EXPECT_EQ(r, -1);
  std::vector<BYTE> doc(PESC_DOCNAME_SIZE, 0);
  PutText(&doc, 0, u"Quarterly report");
  EXPECT_EQ(Esc(dev.get(), ESC_SetDocName, doc), 1);
  std::vector<BYTE> hf(768, 0);
  le_put32(hf.data(), 1);
  PutText(&hf, offsetof(PescHeaderFooter, userName), u"alice");
  PutText(&hf, offsetof(PescHeaderFooter, userComputer), u"alice : desk7");
  PutText(&hf, offsetof(PescHeaderFooter, date), u"2026/12/29");  // fills its 11 units with the terminator
  PutText(&hf, offsetof(PescHeaderFooter, time), u"12:05");
  EXPECT_EQ(Esc(dev.get(), ESC_SetHeaderFooter, hf), 1);
  const std::vector<BYTE> back = Get(dev.get(), ESC_GetHeaderFooter, 768, &r);
  EXPECT_EQ(r, 1);
  for (std::size_t off : {offsetof(PescHeaderFooter, userName), offsetof(PescHeaderFooter, userComputer),
                          offsetof(PescHeaderFooter, date), offsetof(PescHeaderFooter, time)}) {
    const std::size_t end = off == offsetof(PescHeaderFooter, userName)       ? 144
                            : off == offsetof(PescHeaderFooter, userComputer) ? 208
                            : off == offsetof(PescHeaderFooter, date)         ? 754
                                                                              : 766;
    EXPECT_TRUE(std::equal(back.begin() + off, back.begin() + end, hf.begin() + off)) << off;
  }
  EXPECT_TRUE(std::equal(back.begin() + 208, back.begin() + 208 + 520, doc.begin()));
  EXPECT_EQ(le_get16(back.data() + 730), 1);  // the page to come

  // Gate status.
  std::vector<BYTE> status(12, 0);
  le_put32(status.data(), 1);
  le_put32(status.data() + 4, 1);
  le_put16(status.data() + 8, 2);
  EXPECT_EQ(Esc(dev.get(), ESC_SetPEscapeStatus, status), 1);
  EXPECT_EQ(Get(dev.get(), ESC_GetPEscapeStatus, 12, &r), status);
  EXPECT_EQ(Query(dev.get(), 4211), 1);  // the gate is open now

  // Extended marking data: its size, then exactly that many bytes; another size is refused.
  const std::vector<BYTE> marking = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(Esc(dev.get(), ESC_SetExtORBDATA, marking), 1);
  EXPECT_EQ(le_get32(Get(dev.get(), ESC_GetORBDATA, 4, &r, U16(PESC_ORB_SIZE)).data()), 7u);
  EXPECT_EQ(Get(dev.get(), ESC_GetORBDATA, 7, &r, U16(PESC_ORB_DATA)), marking);
  EXPECT_EQ(r, 1);
  Get(dev.get(), ESC_GetORBDATA, 8, &r, U16(PESC_ORB_DATA));
  EXPECT_EQ(r, -1);

  // Copy count within the model's maximum (999 on the sample).
  std::vector<BYTE> copies(4);
  EXPECT_EQ(Esc(dev.get(), 17, U32(2), &copies), 1);
  EXPECT_EQ(le_get32(copies.data()), 2u);
  EXPECT_EQ(Esc(dev.get(), 17, U32(5000), &copies), 1);
  EXPECT_EQ(le_get32(copies.data()), 999u);
  EXPECT_EQ(Esc(dev.get(), 17, U32(0), &copies), 1);
  EXPECT_EQ(le_get32(copies.data()), 1u);

  // The rest answer 1 with what they are given.
  const std::uint8_t header[] = {'@', 'Q', 'J'};
  const PescQjclEntry entries[] = {{header, 7}, {{}, 8}};
  std::vector<std::uint8_t> qjcl, empty;
  ASSERT_TRUE(pesc_QjclBuild(entries, &qjcl));
  ASSERT_TRUE(pesc_QjclBuild({}, &empty));
  ASSERT_EQ(empty.size(), 16u);
  EXPECT_EQ(Esc(dev.get(), ESC_SetJCLHeader, qjcl), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetJCLHeader, empty), 1);  // count 0
  std::vector<std::uint8_t> wrong = qjcl;
  le_put32(wrong.data(), 3);  // a count the block does not hold
  EXPECT_EQ(Esc(dev.get(), ESC_SetJCLHeader, wrong), -1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetTVWZ, std::vector<BYTE>(2112, 0x41)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBDATA, {9, 9}), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBJCID, std::vector<BYTE>(68, 1)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBSTATUS, std::vector<BYTE>(8, 0)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetAppMargin, std::vector<BYTE>(10, 0)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_DisableFormFile, U32(1)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetStartDocFlag, U32(1)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetLetterFlag, U16(2)), 1);
  std::vector<BYTE> fax(4);
  EXPECT_EQ(Esc(dev.get(), ESC_GetIsFax, {}, &fax), 1);
  EXPECT_EQ(le_get32(fax.data()), 0u);  // the sample is not a fax model
  zk_eng_delete_dc(std::move(dev));
}

TEST_P(EscapeBoth, ABlockBeforeTheJobStartsIsIgnored) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  LONG r = 0;
  const std::vector<BYTE> devmode = Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r);
  std::vector<BYTE> changed = devmode;
  changed[offsetof(DEVMODEW, dmCopies)] = 5;
  std::vector<BYTE> hf(768, 0);
  PutText(&hf, offsetof(PescHeaderFooter, userName), u"bob");
  std::vector<BYTE> status(12, 0);
  le_put32(status.data(), 1);

  EXPECT_EQ(Esc(dev.get(), ESC_SetStatus, U16(PESC_BLOCK_BEGIN)), 1);
  // Answer 1, no effect.
  EXPECT_EQ(Esc(dev.get(), ESC_SetDevMode, changed), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetHeaderFooter, hf), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetPrinterData, std::vector<BYTE>(7, 0)), 1);  // not even its size is read
  EXPECT_EQ(Esc(dev.get(), ESC_SetJCLHeader, std::vector<BYTE>(3, 0)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetFaxAddressInfo, {1}), 1);
  // Refused.
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBDATA, {1}), -1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetORBJCID, {1}), -1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetExtORBDATA, {1}), -1);
  // Taken as usual.
  EXPECT_EQ(Esc(dev.get(), ESC_SetPEscapeStatus, status), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_SetStatus, U16(PESC_BLOCK_END)), 1);

  EXPECT_EQ(Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r), devmode);
  Get(dev.get(), ESC_GetHeaderFooter, 768, &r);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(le_get32(Get(dev.get(), ESC_GetORBDATA, 4, &r, U16(PESC_ORB_SIZE)).data()), 0u);
  EXPECT_EQ(Get(dev.get(), ESC_GetPEscapeStatus, 12, &r), status);
  // After the block's end the Set escapes take effect again.
  EXPECT_EQ(Esc(dev.get(), ESC_SetDevMode, changed), 1);
  EXPECT_EQ(Get(dev.get(), ESC_GetDevMode, PESC_DEVMODE_SIZE, &r), changed);
  zk_eng_delete_dc(std::move(dev));
}

TEST_P(EscapeBoth, PageInfoAndStampModesInAPage) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(FillRect(dev.get(), RECTL{100, 100, 400, 400}, 0x000000));
  LONG r = 0;
  const std::vector<BYTE> info = Get(dev.get(), ESC_GetPageInfo, 44, &r, U32(0));
  EXPECT_EQ(r, 1);
  PescPageInfo p;
  std::memcpy(&p, info.data(), sizeof p);
  EXPECT_TRUE(pesc_RectUsable(p.printable));
  EXPECT_TRUE(pesc_RectUsable(p.paper));
  std::vector<BYTE> previous(4, 0xEE);
  EXPECT_EQ(Esc(dev.get(), ESC_GetSetStampMode, U32(1), &previous), 1);
  EXPECT_EQ(le_get32(previous.data()), 0u);
  EXPECT_EQ(Esc(dev.get(), ESC_SetPaperOffset, std::vector<BYTE>(8, 0)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_GetSetStampMode, U32(0), &previous), 1);
  EXPECT_EQ(le_get32(previous.data()), 1u);
  EXPECT_EQ(Esc(dev.get(), ESC_GetSetHeaderMode, U32(1)), 1);
  EXPECT_EQ(Esc(dev.get(), ESC_GetSetHeaderMode, U32(0), &previous), 1);
  std::vector<BYTE> emf(4);
  EXPECT_EQ(Esc(dev.get(), ESC_Query_EMFSpool, {}, &emf), 1);
  EXPECT_EQ(le_get32(emf.data()), 1u);  // the job has started
  Finish(std::move(dev));
}

// The build's plug-in answers the spooler's capability questions as its renderer prints.
TEST_P(EscapeBoth, DeviceCapabilitiesAgreeWithTheRenderer) {
  constexpr WORD kDcEnumResolutions = 13, kDcCopies = 18;
  HMODULE module = nullptr;
  const DevCapsFn caps = PluginCapabilities(&module);
  ASSERT_NE(caps, nullptr);
  std::u16string name = printer_.name;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  // Copies: the plug-in's maximum is where SETCOPYCOUNT stops.
  const DWORD copies = caps(handle_, name.data(), kDcCopies, nullptr, dm);
  std::vector<BYTE> out(4);
  ASSERT_EQ(Esc(dev.get(), PESC_SETCOPYCOUNT, U32(100000), &out), 1);
  EXPECT_EQ(le_get32(out.data()), copies);
  // Resolutions: the renderer's resolution is one the plug-in lists.
  const DWORD n = caps(handle_, name.data(), kDcEnumResolutions, nullptr, dm);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, 64u);
  std::vector<LONG> list(2 * n);
  ASSERT_EQ(caps(handle_, name.data(), kDcEnumResolutions, list.data(), dm), n);
  bool listed = false;
  for (DWORD i = 0; i < n; ++i)
    listed = listed || (static_cast<ULONG>(list[2 * i]) == dev->gdi.ulLogPixelsX &&
                        static_cast<ULONG>(list[2 * i + 1]) == dev->gdi.ulLogPixelsY);
  EXPECT_TRUE(listed) << dev->gdi.ulLogPixelsX << "x" << dev->gdi.ulLogPixelsY;
  zk_eng_delete_dc(std::move(dev));
  FreeLibrary(module);
}

// Every paper the plug-in lists (DC_PAPERS, DC_PAPERNAMES) prints on the size
// it names (DC_PAPERSIZE, 0.1 mm): the renderer's physical page for that
// paper, at its own resolution, within a pixel of rounding.
TEST_P(EscapeBoth, PaperSizesAgreeWithTheRenderer) {
  constexpr WORD kDcPapers = 2, kDcPaperSize = 3, kDcPaperNames = 16;
  HMODULE module = nullptr;
  const DevCapsFn caps = PluginCapabilities(&module);
  ASSERT_NE(caps, nullptr);
  std::u16string name = printer_.name;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
  const DWORD n = caps(handle_, name.data(), kDcPapers, nullptr, dm);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, 256u);
  std::vector<WORD> papers(n);
  std::vector<POINT> sizes(n);
  std::vector<WCHAR> names(64 * n);
  ASSERT_EQ(caps(handle_, name.data(), kDcPapers, papers.data(), dm), n);
  ASSERT_EQ(caps(handle_, name.data(), kDcPaperSize, sizes.data(), dm), n);
  ASSERT_EQ(caps(handle_, name.data(), kDcPaperNames, names.data(), dm), n);
  int checked = 0;
  for (DWORD i = 0; i < n; ++i) {
    const std::u16string form(names.data() + 64 * i, u16_nlen(names.data() + 64 * i, 64));
    SCOPED_TRACE(testing::Message() << "paper " << papers[i] << " " << std::string(form.begin(), form.end()));
    dm = reinterpret_cast<DEVMODEW*>(devmode_.data());
    dm->dmPaperSize = static_cast<SHORT>(papers[i]);
    std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
    std::memcpy(dm->dmFormName, form.data(), std::min<std::size_t>(form.size(), 31) * 2);
    dm->dmOrientation = 1;
    dm->dmFields |= DM_PAPERSIZE | DM_FORMNAME | DM_ORIENTATION;
    auto dev = CreateDc();
    ASSERT_NE(dev, nullptr);
    const double dpiX = dev->gdi.ulLogPixelsX, dpiY = dev->gdi.ulLogPixelsY;
    EXPECT_NEAR(dev->gdi.szlPhysSize.cx, sizes[i].x * dpiX / 254.0, 1.5) << sizes[i].x << "x" << sizes[i].y;
    EXPECT_NEAR(dev->gdi.szlPhysSize.cy, sizes[i].y * dpiY / 254.0, 1.5) << sizes[i].x << "x" << sizes[i].y;
    zk_eng_delete_dc(std::move(dev));
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(n));
  FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Renderers, EscapeBoth, ::testing::Values(&kOlder, &kNewer),
                         [](const ::testing::TestParamInfo<const Build*>& info) {
                           return std::string(info.param->name);
                         });

// What the user-mode renderer alone does with the escapes.
class UmEscape : public UmHostTest {};

// The newer build takes a direct image in pieces as the kernel renderer does
// and writes it whole as one image command once its last piece is in.
TEST_F(UmEscape, ADirectImageInPiecesGoesOutWholeAsOneImage) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::string error;
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Direct", nullptr, &error)) << error;
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  auto esc = [&](ULONG code, const std::vector<BYTE>& in) {
    return static_cast<LONG>(zk_eng_escape(dev.get(), code, in, {}));
  };
  const std::vector<BYTE> piece(100, 0x5A);
  EXPECT_EQ(esc(4210, pescTest_DirectPiece(300, 0, piece, 0)), 0) << "gate closed";
  std::vector<BYTE> gate(8, 0);
  le_put32(gate.data(), 8);
  le_put16(gate.data() + 4, 1);
  ASSERT_EQ(esc(4209, gate), 1);
  const LONG number = esc(4210, pescTest_DirectPiece(300, 0, piece, 0));
  ASSERT_GT(number, 0);
  EXPECT_EQ(esc(4210, pescTest_DirectPiece(300, 100, piece, static_cast<WORD>(number))), number);
  EXPECT_EQ(esc(4210, pescTest_DirectPiece(300, 200, piece, static_cast<WORD>(number))), number);
  // Out of sequence: refused and the image dropped, nothing of it written.
  const LONG second = esc(4210, pescTest_DirectPiece(300, 0, piece, 0));
  ASSERT_GT(second, 0);
  EXPECT_NE(second, number);
  EXPECT_EQ(esc(4210, pescTest_DirectPiece(300, 150, piece, static_cast<WORD>(second))), -4);
  EXPECT_EQ(esc(4210, pescTest_DirectPiece(70000, 0, std::vector<BYTE>(65281), 0)), -4);
  std::vector<BYTE> lying = pescTest_DirectPiece(300, 0, piece, 0);
  le_put32(lying.data(), static_cast<DWORD>(lying.size() + 1));
  EXPECT_EQ(esc(4210, lying), -4);
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
  const std::string listing = LastListing();
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n') > 0, true);
  std::size_t images = 0;
  for (std::size_t at = listing.find("imagedata"); at != std::string::npos; at = listing.find("imagedata", at + 1))
    ++images;
  EXPECT_EQ(images, 1u) << listing;
  EXPECT_NE(listing.find("length=300"), std::string::npos) << listing;
}

// Under automatic colour a page's start waits for its colours. A direct
// image's data cannot be judged: it makes colour the page it is drawn on,
// the one its last piece reaches, where grey drawing alone leaves a page
// black and white.
TEST_F(UmEscape, ADirectImageMakesThePageItIsDrawnOnColour) {
  ASSERT_TRUE(Set(0x010E, 0));
  // What each page gets beside a grey square: nothing, the whole image in
  // one piece, or the first or the last of its two pieces.
  enum Direct { kNone, kWhole, kFirstHalf, kLastHalf };
  struct Case {
    const char* name;
    std::vector<Direct> pages;
    std::string colours;  // each page start's colour argument
  };
  const Case cases[] = {
      {"whole images", {kWhole, kNone, kWhole}, "212"},
      {"an image across a page end", {kFirstHalf, kLastHalf, kNone}, "121"},
      {"both pieces on one page", {kNone, kFirstHalf, kNone}, "121"},
  };
  std::vector<BYTE> gate(8, 0);
  le_put32(gate.data(), 8);
  le_put16(gate.data() + 4, 1);
  const std::vector<BYTE> piece(100, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dev = CreateDc();
    ASSERT_NE(dev, nullptr);
    std::string error;
    ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Direct", nullptr, &error)) << error;
    LONG number = 0;
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      ASSERT_TRUE(zk_eng_start_page(dev.get()));
      ASSERT_EQ(zk_eng_escape(dev.get(), 4209, gate, {}), 1u);
      ASSERT_TRUE(FillRect(dev.get(), RECTL{10, 10, 50, 50}, 0x808080));
      const Direct d = c.pages[i];
      if (d == kWhole) {
        EXPECT_GT(static_cast<LONG>(zk_eng_escape(dev.get(), 4210, pescTest_DirectPiece(100, 0, piece, 0), {})), 0);
      } else if (d == kFirstHalf) {
        number = static_cast<LONG>(zk_eng_escape(dev.get(), 4210, pescTest_DirectPiece(200, 0, piece, 0), {}));
        EXPECT_GT(number, 0);
      }
      // The last piece on the page after the first, or on the same page when the next one has nothing of it.
      const bool lastHere = d == kLastHalf || (d == kFirstHalf && (i + 1 == c.pages.size() || c.pages[i + 1] != kLastHalf));
      if (lastHere) {
        EXPECT_EQ(static_cast<LONG>(zk_eng_escape(dev.get(), 4210,
                                                  pescTest_DirectPiece(200, 100, piece, static_cast<WORD>(number)), {})),
                  number);
      }
      ASSERT_TRUE(zk_eng_send_page(dev.get()));
    }
    ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
    zk_eng_delete_dc(std::move(dev));
    const std::string listing = LastListing();
    std::string colours;
    for (std::size_t at = listing.find("\nEc colour="); at != std::string::npos;
         at = listing.find("\nEc colour=", at + 1))
      colours += listing[at + 11];
    EXPECT_EQ(colours, c.colours) << listing;
  }
}

// With grey output for graphics, an object found grey is drawn in grey. Once
// a direct image has made the page colour nothing more is judged, and a
// coloured fill after it is still drawn in its colour: a grey object judged
// before the image does not make it grey.
TEST_F(UmEscape, AfterADirectImageAColouredFillKeepsItsColour) {
  ASSERT_TRUE(Set(0x010E, 0));
  ASSERT_TRUE(Set(455, 2));
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::string error;
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Direct", nullptr, &error)) << error;
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  std::vector<BYTE> gate(8, 0);
  le_put32(gate.data(), 8);
  le_put16(gate.data() + 4, 1);
  ASSERT_EQ(zk_eng_escape(dev.get(), 4209, gate, {}), 1u);
  ASSERT_TRUE(FillRect(dev.get(), RECTL{10, 10, 50, 50}, 0x808080));
  const std::vector<BYTE> piece(100, 0x5A);
  EXPECT_GT(static_cast<LONG>(zk_eng_escape(dev.get(), 4210, pescTest_DirectPiece(100, 0, piece, 0), {})), 0);
  ASSERT_TRUE(FillRect(dev.get(), RECTL{60, 10, 90, 50}, 0x0000FF));
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
  zk_eng_delete_dc(std::move(dev));
  const std::string listing = LastListing();
  EXPECT_NE(listing.find("\nEc colour=2 "), std::string::npos) << listing;
  const std::string afterImage = listing.substr(listing.find("imagedata"));
  EXPECT_NE(afterImage.find("\nAM space=2 type=4 colour=[0,0,255]\n"), std::string::npos) << listing;
}

TEST_F(UmEscape, TheLetterFlagReachesTheJobStart) {
  for (WORD flag : {1, 2}) {
    auto dev = CreateDc();
    ASSERT_NE(dev, nullptr);
    std::string error;
    ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Letter", nullptr, &error)) << error;
    ASSERT_EQ(zk_eng_escape(dev.get(), ESC_SetLetterFlag, U16(flag), {}), 1u);
    ASSERT_TRUE(zk_eng_start_page(dev.get()));
    ASSERT_TRUE(FillRect(dev.get(), RECTL{10, 10, 50, 50}, 0));
    ASSERT_TRUE(zk_eng_send_page(dev.get()));
    ASSERT_TRUE(zk_eng_end_doc(dev.get(), false));
    zk_eng_delete_dc(std::move(dev));
    const std::string listing = LastListing();
    // The flag's first bit is the start's third parameter.
    EXPECT_NE(listing.find(flag == 1 ? "EA params=0x91" : "EA params=0x90"), std::string::npos) << listing;
  }
}

TEST_F(UmEscape, AResetDeviceStartsWithoutTheStoredTexts) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::vector<BYTE> hf(768, 0);
  PutText(&hf, offsetof(PescHeaderFooter, userName), u"carol");
  ASSERT_EQ(zk_eng_escape(dev.get(), ESC_SetHeaderFooter, hf, {}), 1u);
  std::string error;
  ASSERT_TRUE(zk_eng_reset_dc(dev.get(), devmode_, &error)) << error;
  std::vector<BYTE> out(768);
  EXPECT_EQ(static_cast<LONG>(zk_eng_escape(dev.get(), ESC_GetHeaderFooter, {}, out)), -1);
  zk_eng_delete_dc(std::move(dev));
}

}  // namespace
