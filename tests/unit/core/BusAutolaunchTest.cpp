// The session bus left to libdbus wherever it has one to connect to or could start one, and
// declined only where it has neither.
#include "platform/core/BusAutolaunch.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace {

// Sets or removes a variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<QByteArray>& value)
      : FName(name),
        FOld(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
    Set(value);
  }
  ~ScopedVariable() { Set(FOld); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Set(const std::optional<QByteArray>& value) {
    if (value) {
      qputenv(FName, *value);
    } else {
      qunsetenv(FName);
    }
  }
  const char* FName;
  std::optional<QByteArray> FOld;
};

void MakeFile(const QString& path, bool executable) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

struct Case {
  const char* name;
  std::optional<QByteArray> address;  // DBUS_SESSION_BUS_ADDRESS as the session gives it
  bool runtimeBus;                    // a socket at $XDG_RUNTIME_DIR/bus
  bool launcher;                      // dbus-launch where libdbus runs it from
  bool launcherOnPath;                // dbus-launch in a folder of the PATH
  bool launcherNotExecutable;         // a dbus-launch on the PATH that cannot be run
  std::optional<QByteArray> expected;
};

class BusAutolaunchTest : public ::testing::TestWithParam<Case> {};

TEST_P(BusAutolaunchTest, DeclinesOnlyABusThatCannotBeHad) {
  const Case& c = GetParam();
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString runtime = root.filePath(QStringLiteral("runtime"));
  const QString bin = root.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(bin));
  if (c.runtimeBus) MakeFile(runtime + QStringLiteral("/bus"), false);
  const QString launcher = root.filePath(QStringLiteral("dbus-launch"));
  if (c.launcher) MakeFile(launcher, true);
  if (c.launcherOnPath || c.launcherNotExecutable) {
    MakeFile(bin + QStringLiteral("/dbus-launch"), c.launcherOnPath);
  }

  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
  const ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  const ScopedVariable path("PATH", bin.toLocal8Bit());
  ForgoImpossibleBusAutolaunch(launcher);

  if (c.expected) {
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), *c.expected);
  } else {
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
  }
}

const QByteArray kSessionBus = "unix:path=/run/user/1000/bus";

INSTANTIATE_TEST_SUITE_P(
    Sessions, BusAutolaunchTest,
    ::testing::Values(
        Case{"address_given", kSessionBus, false, false, false, false, kSessionBus},
        Case{"empty_address", QByteArray(), false, false, false, false, QByteArray("disabled:")},
        Case{"runtime_bus", std::nullopt, true, false, false, false, std::nullopt},
        Case{"launcher_installed", std::nullopt, false, true, false, false, std::nullopt},
        Case{"launcher_on_path", std::nullopt, false, false, true, false, std::nullopt},
        Case{"no_bus_to_be_had", std::nullopt, false, false, false, false, QByteArray("disabled:")},
        Case{"launcher_not_executable", std::nullopt, false, false, false, true,
             QByteArray("disabled:")}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
