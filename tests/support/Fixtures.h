// Test fixtures: those of the platform's core, and an application object on a virtual clock whose
// reported errors are collected instead of shown.
#pragma once

#include <QStringList>
#include <memory>

#include "platform/gui/Application.h"
#include "tests/support/CoreFixtures.h"

class ApplicationTest : public VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TApplication> App;
  QStringList Errors;  // messages of the errors the application reported
};
