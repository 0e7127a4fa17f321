// A fresh system root for one test: a new temporary directory, ZEKOR_SYSROOT
// pointing at it and every cached platform state dropped (open database,
// fixed clocks, code page, locale, message-box script ...). At the end the
// state is dropped again, the previous ZEKOR_SYSROOT restored and the
// directory removed.
#pragma once

#include <string>
#include <string_view>

class TempSysroot {
 public:
  TempSysroot();
  ~TempSysroot();
  TempSysroot(const TempSysroot&) = delete;
  TempSysroot& operator=(const TempSysroot&) = delete;

  // Host path of the root.
  const std::string& path() const { return root_; }
  // Host path of a Windows path under this root (the file need not exist).
  std::string host(std::u16string_view windows_path) const;
  // Writes a file (creating its directories) at a Windows path.
  bool write_file(std::u16string_view windows_path, std::string_view bytes) const;

 private:
  std::string root_;
  std::string previous_;
  bool had_previous_ = false;
};
