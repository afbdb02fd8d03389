/*
 * Reruns the current test in a child process under unshare and takes over its outcome. An
 * environment variable marks the child, so a test asks InOwnMountNamespace first and starts the
 * rerun only when that is false.
 */
#include "MountNamespace.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr const char* kMarker = "LUMARIND_OWN_MOUNT_NAMESPACE";

// unshare's arguments for a namespace where this user is root and may mount.
const QStringList kUnshare{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                           QStringLiteral("--mount")};

// Runs a harmless command with the same arguments, since a system may lack unshare or forbid user
// namespaces.
bool NamespaceAllowed() {
  QProcess probe;
  probe.start(QStringLiteral("unshare"), kUnshare + QStringList{QStringLiteral("true")});
  return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
         probe.exitCode() == 0;
}

}  // namespace

bool InOwnMountNamespace() { return qEnvironmentVariableIsSet(kMarker); }

// Called in the child it skips, so reruns never nest. Skips and assertions return from this
// function only, not from the calling test.
void RunTestInOwnMountNamespace() {
  if (InOwnMountNamespace() || !NamespaceAllowed()) GTEST_SKIP() << kMountNeeds;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name =
      QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("unshare"),
              kUnshare + QStringList{QCoreApplication::applicationFilePath(),
                                     QStringLiteral("--gtest_filter=") + name});
  const bool finished = child.waitForFinished(120000);
  const QString output = QString::fromLocal8Bit(child.readAll());
  ASSERT_TRUE(finished) << "the test in its own namespace did not end:\n" << output.toStdString();
  // Checked before the exit code, which means nothing after a crash.
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  ASSERT_EQ(child.exitCode(), 0) << "in its own mount namespace:\n" << output.toStdString();
  // A skip there is a skip here, with the reason given there.
  const QRegularExpressionMatch skipped =
      QRegularExpression(QStringLiteral(": Skipped\\n(.*)\\n")).match(output);
  // A skipped test also exits with 0, so only the output reveals it; the pattern captures the
  // reason's first line.
  if (skipped.hasMatch()) GTEST_SKIP() << skipped.captured(1).toStdString();
}
