/*
 * Starts the running executable again as a child with an extended environment, and collects its
 * exit status.
 */
#include "platform/testing/spawn_self.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

pid_t zk_test_spawn_self(const std::string& variable) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  // readlink adds no terminator; the buffer keeps one byte for it.
  exe[n] = 0;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(variable);
  std::vector<char*> envp;
  // Pointers are taken once env is complete, since growing it could move the strings.
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char listTests[] = "--gtest_list_tests";
  char* argv[] = {exe, listTests, nullptr};
  pid_t pid = -1;
  return posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data()) == 0 ? pid : -1;
}

int zk_test_wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
