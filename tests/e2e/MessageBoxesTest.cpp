// The program's message boxes on a desktop without a compositing manager, bare and under openbox:
// each box reads whole in the screen's own pixels. Each lies wholly over the dialog, where xwd's
// picture of the whole screen, which reads the area through the dialog's window, shows it black.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <memory>
#include <ostream>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");
// The face of Qt's message boxes in its own palette.
constexpr QRgb kBoxFace = 0xFFEFEFEF;
// The command buttons' centres in the dialog's client area.
constexpr QPoint kTest(54, 382);
constexpr QPoint kOk(372, 382);

// openbox on the server, with a private home, for as long as the object lives.
class Openbox {
 public:
  Openbox(const XServer& server, const QString& home)
      : FStarted(home + QStringLiteral("/started")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.DisplayName());
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    FProcess.setProcessEnvironment(environment);
    EndWithTest(FProcess);
    // openbox runs the startup command once it manages the screen.
    FProcess.start(QStringLiteral("openbox"),
                   {QStringLiteral("--startup"), QStringLiteral("touch ") + FStarted});
  }
  ~Openbox() {
    FProcess.terminate();
    if (!FProcess.waitForFinished()) FProcess.kill();
  }
  bool Started() const { return QFile::exists(FStarted); }

 private:
  QString FStarted;
  QProcess FProcess;
};

struct Box {
  const char* title;
  QByteArray settings;
  bool readOnlySettings;
  QPoint button;  // the dialog's button that brings the box up
};

const Box kClashWarning{"Warning", "[Config]\nClockPos=Bottom\nBanPos=1\n", false, kTest};
const Box kSaveError{"Lumarind", "[Config]\n", true, kOk};

struct Case {
  const char* name;
  Box box;
  bool openbox;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MessageBoxesTest : public IsolatedTest, public ::testing::WithParamInterface<Case> {
 protected:
  XServer Server{QSize(1024, 768)};
  std::unique_ptr<Openbox> WindowManager;
  std::unique_ptr<ProgramProcess> Program;
};

TEST_P(MessageBoxesTest, ReadWholeOnTheScreen) {
  const Case& c = GetParam();
  ASSERT_TRUE(Server.Running());
  if (c.openbox) {
    WindowManager = std::make_unique<Openbox>(Server, RuntimeDir());
    ASSERT_TRUE(Server.WaitFor([&] { return WindowManager->Started(); })) << "openbox started";
  }
  WriteSettings(c.box.settings);
  if (c.box.readOnlySettings) {
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFile::ReadOwner));
  }
  Program = std::make_unique<ProgramProcess>(Server, ConfigDir(), RuntimeDir(), QStringList{});
  ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(kDialog).isEmpty(); }));
  Server.MovePointer(Server.WindowRect(kDialog).topLeft() + c.box.button);
  Server.Click(1);

  const QString title = QString::fromLatin1(c.box.title);
  ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(title).isEmpty(); }));
  const QRect box = Server.WindowRect(title);
  EXPECT_TRUE(Server.WaitFor([&] {
    return CountPixels(Server.Screenshot(box), kBoxFace) > box.width() * box.height() / 2;
  })) << "the box's face is on the screen";
  EXPECT_EQ(Server.Screenshot(box), Server.ScreenMemory(box))
      << "the root window's pixels are the screen's memory";
}

INSTANTIATE_TEST_SUITE_P(, MessageBoxesTest,
                         ::testing::Values(Case{"ClashWarning", kClashWarning, false},
                                           Case{"ClashWarningUnderOpenbox", kClashWarning, true},
                                           Case{"SaveError", kSaveError, false},
                                           Case{"SaveErrorUnderOpenbox", kSaveError, true}),
                         CaseName<Case>);

}  // namespace
