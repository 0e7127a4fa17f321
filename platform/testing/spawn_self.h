// Tests that need other processes start this same test program again with one
// more environment variable; the child sees it before the tests run (from a
// static initializer), does its work and exits with its own status.
#pragma once

#include <sys/types.h>

#include <string>

// Starts this program with "NAME=value" added to the environment (and
// --gtest_list_tests, so that a child that returns runs no test). The child's
// pid, or -1 when it cannot be started.
pid_t zk_test_spawn_self(const std::string& variable);
// Waits for the child: its exit status, or -1 when it did not exit normally.
int zk_test_wait(pid_t pid);
