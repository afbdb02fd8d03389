// Test fixtures that need nothing above the platform's core: private settings and runtime folders
// for every test, and a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/VirtualClock.h"
#include "platform/gui/Application.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << '"' << bytes.toStdString() << '"';
}

// Names the cases of a parameterised test after their "name" field, or their index, so that test
// lists and failures say which case it is.
template <class Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  std::string name;
  if constexpr (requires { info.param.name; }) name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return std::to_string(info.index) + (name.empty() ? "" : "_" + name);
}

// Sends the signal to the process. An id of 0 or less, which is what a process that has ended
// reports, would signal a whole process group, the test's own among them: it is refused, and the
// test fails, for the program has ended before the test meant it to.
void SignalProcess(qint64 pid, int signal);

// A file that is not a regular file, made where a settings file would be.
struct SpecialFile {
  const char* name;
  // Makes it at path; false when this system does not allow it.
  bool (*make)(const QString& path);
};
// A FIFO, a folder, a socket and a device without end (a copy of /dev/zero, or a link to it for
// an ordinary user, who may not make devices).
const std::vector<SpecialFile>& SpecialFiles();
// The file's type and inode number, without following a link: what stays the same while nobody
// replaces the file.
std::pair<unsigned, unsigned long> FileIdentity(const QString& path);

class IsolatedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString ConfigDir() const { return FRoot.path() + QStringLiteral("/config"); }
  QString RuntimeDir() const { return FRoot.path() + QStringLiteral("/runtime"); }
  QString SettingsPath() const { return ConfigDir() + QStringLiteral("/halvex.INI"); }
  void WriteSettings(const QByteArray& bytes) const;
  QByteArray ReadSettings() const;
  bool SettingsExist() const;

 private:
  QTemporaryDir FRoot;
  QByteArray FOldConfig;
  QByteArray FOldRuntime;
};

class VirtualClockTest : public IsolatedTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  VirtualClock Clock;

 private:
  std::unique_ptr<ClockOverride> FClockOverride;
};
