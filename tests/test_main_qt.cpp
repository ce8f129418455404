// Test entry: every test program runs inside one offscreen application object, as the real
// program does, so widget tests and the application frame behave as they do at run time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application app(argc, argv);
  return RUN_ALL_TESTS();
}
