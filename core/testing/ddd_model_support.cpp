/*
 * Puts device description files into the driver directory of the current system root, either by
 * running the build tool on a text source or by copying a prebuilt model. The directory is first
 * resolved to a host path, because the file work and the child process run on the host, while
 * callers get back a Windows path. ZK_BUILD_DIR locates both the tool and the models. Problems are
 * recorded as non-fatal test expectations, so each helper still returns a value.
 */
#include "core/testing/ddd_model_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"

namespace fs = std::filesystem;

std::string dddTestBuildDir() {
  const char* dir = std::getenv("ZK_BUILD_DIR");
  EXPECT_NE(dir, nullptr) << "ZK_BUILD_DIR is not set";
  return dir ? dir : "";
}

std::u16string dddTestDriverPath(const std::u16string& name) { return zk_driver_directory() + u"\\" + name; }

namespace {

std::string hostDriverDir() {
  std::string host;
  EXPECT_TRUE(zk_path_to_host(zk_driver_directory(), &host));
  std::error_code ec;
  fs::create_directories(host, ec);
  return host;
}

std::string mainNameOf(const std::string& source) {
  // Only a match at the start of a line counts, so the "file " inside "profile " is passed over.
  std::size_t p = source.find("file ");
  while (p != std::string::npos && p > 0 && source[p - 1] != '\n') p = source.find("file ", p + 1);
  if (p == std::string::npos) return "";
  std::size_t a = source.find('"', p);
  std::size_t b = source.find('"', a + 1);
  // For `file "TEST.DDD"` at offset 0, a is 5 and b is 14, so substr(6, 8) yields TEST.DDD.
  return source.substr(a + 1, b - a - 1);
}

}  // namespace

std::u16string dddTestBuild(const std::string& source) {
  std::string dir = hostDriverDir();
  std::string src = dir + "/../model-source.txt";
  {
    // The inner block closes the stream, so the whole source is on disk before the child reads it.
    std::ofstream out(src, std::ios::trunc);
    out << source;
  }
  std::string tool = dddTestBuildDir() + "/bin/ddd-build";
  pid_t pid = fork();
  if (pid == 0) {
    execl(tool.c_str(), tool.c_str(), src.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the forked copy from running the test process's
    // exit handlers, and 127 makes the status check below fail.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ddd-build failed on:\n" << source;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return u"";
  return dddTestDriverPath(utf8_to_u16(mainNameOf(source)));
}

std::u16string dddTestInstallModel(const std::string& model, const std::u16string& mainName) {
  std::string dir = hostDriverDir();
  fs::path from = fs::path(dddTestBuildDir()) / "testdata" / "models" / model;
  // A model folder that cannot be opened sets ec and gives an end iterator, so the loop is skipped
  // and the expectation after it reports the error.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << "cannot install model " << model << " from " << from;
  return dddTestDriverPath(mainName);
}

std::string dddTestSource(const std::string& body, const std::string& format, const std::string& companion) {
  std::string s = "file \"TEST.DDD\"\nversion \"T:1.0.0\"\nmodel \"Test\"\nformat " + format + "\n";
  s += companion == "none" ? "companion none\n" : "companion \"" + companion + "\"\n";
  return s + body;
}
