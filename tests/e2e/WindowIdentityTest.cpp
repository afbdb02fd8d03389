// How the program's windows introduce themselves to the desktop: each carries the program's icon
// in every size, and the window class that the menu entry names (StartupWMClass=vantrel), so that
// taskbars put window and entry together. Read with xdotool and xprop, as a desktop sees them.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

class WindowIdentityTest : public IsolatedTest {
 protected:
  // Standard output of an X utility run on the test's server.
  QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), Server.DisplayName());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // A property of the top-level window of that title, as xprop prints it in full.
  QString Property(const QString& title, const QString& property) {
    const QString ids = Run(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    const QString id = ids.section(u'\n', 0, 0).trimmed();
    if (id.isEmpty()) return {};
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-len"),
                                         QStringLiteral("1000000"), property});
  }

  XServer Server{QSize(1024, 768)};
};

TEST_F(WindowIdentityTest, DialogAndAboutBoxCarryTheIconAndTheMenuEntrysClass) {
  ASSERT_TRUE(Server.Running());
  ProgramProcess program(Server, ConfigDir(), RuntimeDir(), {});
  const QString dialog = QStringLiteral("Lumarind Screensaver - Configuration");
  ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(dialog).isEmpty(); }))
      << program.ErrorOutput().toStdString();
  Server.MovePointer(Server.WindowRect(dialog).topLeft() + QPoint(269, 382));  // "About"
  Server.Click(1);
  const QString about = QStringLiteral("About");
  ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(about).isEmpty(); }));

  for (const QString& title : {dialog, about}) {
    SCOPED_TRACE(title.toStdString());
    EXPECT_EQ(Property(title, QStringLiteral("WM_CLASS")).trimmed(),
              QStringLiteral("WM_CLASS(STRING) = \"vantrel\", \"vantrel\""));
    const QString icon = Property(title, QStringLiteral("_NET_WM_ICON"));
    for (const int size : {16, 32, 48, 64, 128, 256}) {
      EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1 x %1)").arg(size)))
          << "no " << size << "-pixel icon in: " << icon.left(200).toStdString();
    }
  }
}

}  // namespace
