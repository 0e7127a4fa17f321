#include "core/common/qzlib_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Stands in for the driver module: a resource file whose string 32767 names
// the resource file, loaded as data and announced as the driver module.
struct DriverModule {
  HMODULE module = nullptr;
  // The file has to exist before it is loaded. Announcing the new handle also drops the cached
  // directory, so the path is worked out again for this root.
  DriverModule(const TempSysroot& root, const std::u16string& resourceName) {
    const std::u16string path = zk_driver_directory() + u"\\drvmod.qrs";
    EXPECT_TRUE(root.write_file(path, Bytes(zk_res_build({{QZLIB_IDS_RESOURCE_FILE, resourceName}}))));
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module, nullptr);
    driver_set_hInstance(module);
  }
  ~DriverModule() {
    // Withdrawn before the module is freed, so that the library does not keep a handle that is no
    // longer valid.
    driver_set_hInstance(nullptr);
    if (module) FreeLibrary(module);
  }
};

// resource_get_hInstance may have added a user without a visible resource_load, so this unloads
// until the count is zero.
void DrainResource() {
  while (resource_get_load_count() > 0) resource_unload();
}

}  // namespace

TEST(QzlibModule, DriverDirectoryEndsInABackslashAndNeedsAFullBuffer) {
  TempSysroot root;
  WCHAR dir[MAX_PATH];
  ASSERT_TRUE(qzlib_GetDriverDirectory(dir, sizeof dir));
  EXPECT_EQ(std::u16string(dir), zk_driver_directory() + u"\\");
  // One character short, 518 bytes instead of 520. The x shows that a refused call leaves the
  // buffer alone.
  WCHAR small[MAX_PATH - 1] = {u'x', 0};
  EXPECT_FALSE(qzlib_GetDriverDirectory(small, sizeof small));
  EXPECT_EQ(small[0], u'x');
  EXPECT_FALSE(qzlib_GetDriverDirectory(nullptr, sizeof dir));
}

TEST(QzlibModule, ResourceFileIsLoadedOnceAndCounted) {
  TempSysroot root;
  DriverModule driver(root, u"qrvtwjir.qrs");
  // Writing the file after the driver is announced is early enough, as it is opened only by the
  // first resource_load.
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwjir.qrs",
                              Bytes(zk_res_build({{16, u"Custom paper"}}))));
  EXPECT_EQ(driver_get_hInstance(), driver.module);
  resource_load();
  resource_load();
  EXPECT_EQ(resource_get_load_count(), 2u);
  HINSTANCE res = resource_get_hInstance();
  ASSERT_NE(res, nullptr);
  WCHAR text[64];
  EXPECT_EQ(LoadStringW(res, 16, text, 64), 12);
  EXPECT_EQ(resource_get_hInstance_forBitmap(), res);
  resource_unload();
  EXPECT_EQ(resource_get_load_count(), 1u);
  // One user is left, so the handle is the same and asking for it adds no user; the next unload
  // brings the count to zero.
  EXPECT_EQ(resource_get_hInstance(), res);
  resource_unload();
  EXPECT_EQ(resource_get_load_count(), 0u);
  resource_unload();  // below zero stays zero
  EXPECT_EQ(resource_get_load_count(), 0u);
}

TEST(QzlibModule, MissingOrTooLongResourceFileLeavesTheHandleNull) {
  TempSysroot root;
  {
    DriverModule driver(root, u"absent.qrs");
    resource_load();
    // A failed load counts no user, so no unload is owed.
    EXPECT_EQ(resource_get_load_count(), 0u);
    EXPECT_EQ(resource_get_hInstance(), nullptr);
  }
  {
    // The directory and a 250-character name pass 260 characters.
    const std::u16string longName = std::u16string(246, u'r') + u".qrs";
    // 246 letters and ".qrs" make 250 characters, which the directory in front lifts over the
    // limit; the load is then not attempted.
    DriverModule driver(root, longName);
    resource_load();
    EXPECT_EQ(resource_get_load_count(), 0u);
    EXPECT_EQ(resource_get_hInstance(), nullptr);
  }
  DrainResource();
}

TEST(QzlibModule, UserPaperDefaultNames) {
  TempSysroot root;
  WCHAR name[QZLIB_USRDEF_NAME_CCH];
  {
    // Without a resource file the built-in text stands.
    DriverModule driver(root, u"absent.qrs");
    ASSERT_TRUE(qzLib_GetUsrDefPap_DefaultName(7, name));
    EXPECT_EQ(std::u16string(name), u"\u30E6\u30FC\u30B6\u30FC\u5B9A\u7FA98");
  }
  DriverModule driver(root, u"qrvtwjir.qrs");
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwjir.qrs",
                              Bytes(zk_res_build({{16, u"User paper "}}))));
  // The failed load for the absent file left nothing behind, so this call loads the new file and
  // becomes its one user.
  ASSERT_TRUE(qzLib_GetUsrDefPap_DefaultName(19, name));
  EXPECT_EQ(std::u16string(name), u"User paper 20");
  // Index 20 would be the twenty-first paper and is refused.
  EXPECT_FALSE(qzLib_GetUsrDefPap_DefaultName(20, name));
  DrainResource();
}
