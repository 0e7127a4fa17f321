// Runs the built print-host with arguments and collects what it printed.
#pragma once

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

struct PrintHostOutput {
  int status;
  std::string text;  // stdout and stderr together
};

inline PrintHostOutput run_print_host(const std::string& args) {
  std::string cmd = std::string(std::getenv("ZK_BUILD_DIR")) + "/bin/print-host " + args + " 2>&1";
  PrintHostOutput out{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.text.append(buf.data(), n);
  int status = pclose(p);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}
