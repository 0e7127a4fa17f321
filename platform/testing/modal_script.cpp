/*
 * Turns modal failures into googletest failures while the object lives.
 */
#include "platform/testing/modal_script.h"

#include <gtest/gtest.h>

ZkModalScript::ZkModalScript() {
  zk_modal_clear();
  zk_modal_set_failure_handler([](const std::string& what) { ADD_FAILURE() << "modal script: " << what; });
}

ZkModalScript::~ZkModalScript() {
  // Read before the queue is cleared, so leftovers are reported.
  size_t left = zk_modal_pending();
  if (left) ADD_FAILURE() << "modal script: " << left << " responder(s) never used";
  zk_modal_clear();
  zk_modal_set_failure_handler(nullptr);
}
