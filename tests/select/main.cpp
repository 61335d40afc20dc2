// Test main for the selection dialog: a QApplication on the offscreen
// platform (unless another one is asked for) and the dialog template.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/select/select_fixture.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  RegisterSelectTemplate();
  return RUN_ALL_TESTS();
}
