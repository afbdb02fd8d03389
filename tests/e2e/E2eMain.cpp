// The end-to-end tests judge the program from outside; Qt is here only for images and processes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "tests/e2e/SessionReaper.h"

int main(int argc, char** argv) {
  StartSessionReaper();
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toLocal8Bit());
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
