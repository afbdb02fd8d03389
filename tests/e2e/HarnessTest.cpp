// The program comes up on a real X server and goes away cleanly.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

class HarnessTest : public IsolatedTest {};

TEST_F(HarnessTest, DialogAppearsAndSigtermEndsItWithZero) {
  XServer server;
  ASSERT_TRUE(server.Running());
  ProgramProcess program(server, ConfigDir(), RuntimeDir(), {});
  ASSERT_TRUE(server.WaitFor([&] {
    return server.MappedWindowTitles().contains(
        QStringLiteral("Lumarind Screensaver - Configuration"));
  })) << program.ErrorOutput().toStdString();
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
