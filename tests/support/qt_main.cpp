// Test main for tests that drive real Qt dialogs: one QApplication for the
// whole run, on the offscreen platform unless another one was chosen (test
// discovery runs the binary without the test environment).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
