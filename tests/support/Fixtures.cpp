/*
 * Creates the application once the clock is overridden and destroys it before the override ends;
 * its exception handler collects message texts in Errors.
 */
#include "Fixtures.h"

#include "platform/core/Exceptions.h"

void ApplicationTest::SetUp() {
  VirtualClockTest::SetUp();
  App = std::make_unique<TApplication>();
  App->OnException = [this](QObject*, const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    Errors.append(own != nullptr ? own->Message() : QString::fromLocal8Bit(error.what()));
  };
}

void ApplicationTest::TearDown() {
  App.reset();
  VirtualClockTest::TearDown();
}
