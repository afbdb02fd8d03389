// Configuration mode on a real X server: the dialog, Test and its warning, Cancel, OK and the About
// box, driven by pointer and keys; and termination signals in each of its states.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

// The tests find the dialog by this title, and take an empty rectangle for it to mean that the
// dialog is not up yet.
const QString kDialog = QStringLiteral("Lumarind Screensaver - Configuration");

class ConfigModeTest : public IsolatedTest {
 protected:
  // Starts the program and returns once its dialog is up. The settings are the lines below the
  // [Config] heading; when they are empty no file is written, so the program starts from whatever
  // the test prepared, or from nothing. A failed ASSERT leaves this method but not the test that
  // called it: a caller that must not go on has to ask HasFatalFailure().
  void Start(const QByteArray& settings = {}, const QString& configDir = {}) {
    ASSERT_TRUE(Server.Running());
    if (!settings.isEmpty()) WriteSettings("[Config]\n" + settings);
    Program = std::make_unique<ProgramProcess>(
        Server, configDir.isEmpty() ? ConfigDir() : configDir, RuntimeDir(), QStringList{});
    ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(kDialog).isEmpty(); }))
        << Program->ErrorOutput().toStdString();
    // Read once, after the dialog has shown: every later click is an offset from this corner.
    Dialog = Server.WindowRect(kDialog);
  }

  // A click at a point of the dialog's client area.
  void Click(QPoint at) {
    // The pointer goes first because a button press lands wherever the pointer is. With the dialog
    // centred at (299, 181), kOk at (372, 382) becomes the screen point (671, 563).
    Server.MovePointer(Dialog.topLeft() + at);
    Server.Click(1);
  }

  bool WindowShown(const QString& title) { return Server.MappedWindowTitles().contains(title); }

  // Judges by pixels, since the preview runs in the same process as the dialog. The rectangle is
  // centred on (512, 384), the middle of the 1024 x 768 screen, and the threshold of 500 of its
  // 38400 pixels keeps a few stray blue ones from counting as the clock.
  bool SaverShown() {
    return CountPixels(Server.Screenshot(QRect(312, 336, 400, 96)), kClockBlue) > 500;
  }

  // Declared before Program, so destroyed after it: the program goes while its X server still
  // exists.
  XServer Server{QSize(1024, 768)};
  std::unique_ptr<ProgramProcess> Program;
  QRect Dialog;
};

// The centres of the clock's font and colour buttons and of the command buttons.
constexpr QPoint kClockFont(66, 148);
constexpr QPoint kClockColour(178, 148);
constexpr QPoint kTest(54, 382);
constexpr QPoint kCancel(158, 382);
constexpr QPoint kAbout(269, 382);
constexpr QPoint kOk(372, 382);

// OK under a file-size limit: the save fails as a save does (the error box, the file as it was, no
// temporary left) instead of the limit's signal ending the program.
TEST_F(ConfigModeTest, OkUnderAFileSizeLimitShowsTheErrorBox) {
  ASSERT_TRUE(Server.Running());
  WriteSettings("[Config]\nBanner=50\n");
  // Started here and not through Start, which has no parameter for the function that sets the
  // limit. The settings file is written before, by the test process, which the limit does not
  // touch.
  Program = std::make_unique<ProgramProcess>(Server, ConfigDir(), RuntimeDir(), QStringList{},
                                             QProcessEnvironment{}, [] {
                                               ::signal(SIGXFSZ, SIG_DFL);
                                               // Zero bytes: a write that would extend a regular
                                               // file raises SIGXFSZ, or fails with EFBIG where
                                               // that signal is ignored or handled. The limit is
                                               // kept across exec and does not apply to sockets, so
                                               // the connection to the X server still works. The
                                               // signal's action is reset first because an ignored
                                               // signal would stay ignored across exec and hide the
                                               // case.
                                               const rlimit none{0, 0};
                                               ::setrlimit(RLIMIT_FSIZE, &none);
                                             });
  ASSERT_TRUE(Server.WaitFor([&] { return !Server.WindowRect(kDialog).isEmpty(); }))
      << Program->ErrorOutput().toStdString();
  Dialog = Server.WindowRect(kDialog);
  Click(kOk);
  // Whole titles are compared, so the dialog, whose longer title begins with the same word, does
  // not pass for the box.
  ASSERT_TRUE(Server.WaitFor([&] { return WindowShown(QStringLiteral("Lumarind")); }))
      << "the error box; exit " << Program->WaitForExit(0);
  EXPECT_TRUE(Program->Running());
  EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=50\n"));
  // Hidden files are listed too, so a temporary with a leading dot would be noticed.
  EXPECT_EQ(QDir(ConfigDir()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("halvex.INI")});
  // The box is still unanswered here, so the signal has to end the program out of the box's own
  // loop.
  Program->Signal(SIGTERM);
  EXPECT_EQ(Program->WaitForExit(), 0);
}

// Centred in what panels leave of the screen, as the window manager announces it.
TEST_F(ConfigModeTest, DialogIsCentredBesidePanels) {
  // A panel of 32 pixels above and one of 48 below leave a height of 688. The dialog belongs at y
  // = 32 + (688 - 406) / 2 = 173, against 181 on the whole screen, so the tolerance of one pixel
  // still tells the two apart.
  const QRect workArea(0, 32, 1024, 768 - 32 - 48);
  // Announced before the start, so that the dialog finds it when it is placed.
  Server.SetWorkArea(workArea);
  Start();
  EXPECT_NEAR(Dialog.x(), workArea.x() + (workArea.width() - 426) / 2, 1);
  EXPECT_NEAR(Dialog.y(), workArea.y() + (workArea.height() - 406) / 2, 1);
}

// A box whose thread is stuck still ends at a termination signal: here the error box that OK
// brings up waits for an answer of an X server that has stopped.
TEST_F(ConfigModeTest, StuckBoxEndsAtATerminationSignal) {
  WriteSettings("[Config]\n");
  // The file has to exist before it can be made read-only, and Start without settings leaves it
  // alone.
  ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFile::ReadOwner));
  Start();
  Click(kOk);
  Server.Suspend();
  Program->Signal(SIGTERM);
  // Watches the process and asks the suspended server nothing. The result is kept until the server
  // runs again, and judged after that.
  const int exitCode = Program->WaitForExit(20000);
  Server.Resume();
  EXPECT_EQ(exitCode, 0);
}

TEST_F(ConfigModeTest, DialogHasItsTitleAndSize) {
  Start();
  EXPECT_EQ(Dialog.size(), QSize(426, 406));
  EXPECT_NEAR(Dialog.x(), (1024 - 426) / 2, 1) << "centred on the screen";
  EXPECT_NEAR(Dialog.y(), (768 - 406) / 2, 1);
  EXPECT_FALSE(Server.PointerBlank());
}

TEST_F(ConfigModeTest, TestShowsTheSaverAndInputPutsItAway) {
  Start();
  Click(kTest);
  ASSERT_TRUE(Server.WaitFor([&] { return SaverShown(); }));
  EXPECT_TRUE(Server.PointerBlank());
  Server.TapKey("space");
  ASSERT_TRUE(Server.WaitFor([&] { return !SaverShown(); }));
  EXPECT_FALSE(Server.PointerBlank());
  EXPECT_TRUE(Program->Running()) << "the dialog is in use again";
  // And usable: a second preview, put away by the pointer this time.
  Click(kTest);
  ASSERT_TRUE(Server.WaitFor([&] { return SaverShown(); }));
  // Forty pixels to the right, well beyond the sixteen that end the saver in the desktop tests.
  Server.MovePointer(Dialog.topLeft() + kTest + QPoint(40, 0));
  ASSERT_TRUE(Server.WaitFor([&] { return !SaverShown(); }));
  Click(kCancel);
  EXPECT_EQ(Program->WaitForExit(), 0);
  // Start was given no settings, so a file found here could only come from the program.
  EXPECT_FALSE(SettingsExist()) << "Test then Cancel writes nothing";
}

TEST_F(ConfigModeTest, ClashingPositionsWarnAndShowNoSaver) {
  Start("ClockPos=Bottom\nBanPos=1\n");
  Click(kTest);
  ASSERT_TRUE(Server.WaitFor(
      [&] { return Server.MappedWindowTitles().contains(QStringLiteral("Warning")); }));
  // The dialog's heading blinks on, in the box's loop too, and no saver comes meanwhile.
  const QRect heading(Dialog.topLeft() + QPoint(10, 2), QSize(407, 23));
  // The blinking heading serves as the program's own clock: two changes must be seen, so a program
  // that hangs fails here instead of passing because no saver came.
  EXPECT_TRUE(Server.HoldsWhileItChanges(heading, [&] { return !SaverShown(); }));
  Server.TapKey("Return");
  ASSERT_TRUE(Server.WaitFor(
      [&] { return !Server.MappedWindowTitles().contains(QStringLiteral("Warning")); }));
  EXPECT_TRUE(Server.HoldsWhileItChanges(heading, [&] {
    return !SaverShown() && Program->Running();
  })) << "nor after the box";
}

TEST_F(ConfigModeTest, OkWritesTheFileAndEndsTheProgram) {
  Start();
  Click(kOk);
  // The file is read after the program has ended, so it cannot be caught half written.
  EXPECT_EQ(Program->WaitForExit(), 0);
  EXPECT_TRUE(ReadSettings().startsWith("[Config]\nEdit1=Coming soon\n"));
}

TEST_F(ConfigModeTest, AboutShowsTheBoxItsCreditsTurnRedAndItsOkHidesIt) {
  Start();
  Click(kAbout);
  ASSERT_TRUE(
      Server.WaitFor([&] { return !Server.WindowRect(QStringLiteral("About")).isEmpty(); }));
  const QRect about = Server.WindowRect(QStringLiteral("About"));
  EXPECT_EQ(about.size(), QSize(409, 203));
  // In screen coordinates: 8 + 393 + 8 is the box's width of 409, and the area ends 141 pixels
  // below its top.
  const QRect credits(about.x() + 8, about.y() + 96, 393, 45);
  Server.MovePointer(credits.center());
  EXPECT_TRUE(Server.WaitFor([&] {
    return CountPixels(Server.Screenshot(credits), 0xFFFF0000) > 50;
  })) << "red under the pointer";
  // At 185 below the top this is under the credits but still inside the box, which is 203 high:
  // the colour must go back without the pointer leaving the window.
  Server.MovePointer(about.topLeft() + QPoint(200, 185));
  EXPECT_TRUE(Server.WaitFor([&] {
    return CountPixels(Server.Screenshot(credits), 0xFFFF0000) == 0;
  })) << "black again once the pointer left";
  Server.Click(1);  // between the picture and OK: nothing there
  Server.MovePointer(about.topLeft() + QPoint(338, 179));
  Server.Click(1);
  ASSERT_TRUE(Server.WaitFor([&] { return Server.WindowRect(QStringLiteral("About")).isEmpty(); }));
  EXPECT_TRUE(Program->Running());
}

// Each state the program can be in when a launcher or a logout sends it a termination signal.
class SignalInEveryStateTest;
struct SignalCase {
  const char* name;
  int signal;
  // Brings the program into the state and returns once it shows. A plain function pointer is
  // enough, as the lambdas of the table capture nothing.
  void (*enter)(SignalInEveryStateTest&);
};

// The using declarations make the fixture's protected helpers public, because the lambdas in the
// table are not members of the class.
class SignalInEveryStateTest : public ConfigModeTest,
                               public ::testing::WithParamInterface<SignalCase> {
 public:
  using ConfigModeTest::Click;
  using ConfigModeTest::Start;
  void AwaitWindow(const char* title) {
    ASSERT_TRUE(Server.WaitFor([&] { return WindowShown(QString::fromLatin1(title)); })) << title;
  }
  void AwaitSaver() {
    ASSERT_TRUE(Server.WaitFor([&] { return SaverShown(); }));
  }
  // A settings folder beneath a plain file, where no save can succeed.
  QString UnwritableConfigDir() const {
    // Beside the settings folder, not in it. No directory can be made beneath a plain file,
    // whatever rights the user running the tests has.
    const QString blocker = QFileInfo(ConfigDir()).path() + QStringLiteral("/blocker");
    QFile file(blocker);
    // EXPECT and not ASSERT, which needs a function returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return blocker + QStringLiteral("/config");
  }
};

TEST_P(SignalInEveryStateTest, EndsWithExitCodeZero) {
  GetParam().enter(*this);
  // A failure inside enter ends only the helper it happened in. Without this check the test would
  // go on with a program in the wrong state, or with a null Program if the server did not run.
  ASSERT_FALSE(HasFatalFailure());
  // A program that had already ended with 0 would otherwise pass as ended by the signal.
  ASSERT_TRUE(Program->Running());
  Program->Signal(GetParam().signal);
  EXPECT_EQ(Program->WaitForExit(5000), 0) << Program->ErrorOutput().toStdString();
}

// Each state gets one signal, not all three: SIGTERM is sent in three states, SIGINT and SIGHUP in
// two each. A new state needs an enter that waits for something visible, or the signal may arrive
// before the state is reached.
INSTANTIATE_TEST_SUITE_P(States, SignalInEveryStateTest,
                         ::testing::Values(SignalCase{"dialog", SIGTERM,
                                                      [](SignalInEveryStateTest& t) { t.Start(); }},
                                           SignalCase{"font chooser", SIGINT,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start();
                                                        t.Click(kClockFont);
                                                        t.AwaitWindow("Select Font");
                                                      }},
                                           SignalCase{"colour chooser", SIGHUP,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start();
                                                        t.Click(kClockColour);
                                                        t.AwaitWindow("Select Color");
                                                      }},
                                           SignalCase{"clash warning", SIGTERM,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start("ClockPos=Bottom\nBanPos=1\n");
                                                        t.Click(kTest);
                                                        t.AwaitWindow("Warning");
                                                      }},
                                           SignalCase{"save error box", SIGINT,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start({}, t.UnwritableConfigDir());
                                                        t.Click(kOk);
                                                        t.AwaitWindow("Lumarind");
                                                      }},
                                           SignalCase{"About box", SIGHUP,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start();
                                                        t.Click(kAbout);
                                                        t.AwaitWindow("About");
                                                      }},
                                           SignalCase{"Test preview", SIGTERM,
                                                      [](SignalInEveryStateTest& t) {
                                                        t.Start();
                                                        t.Click(kTest);
                                                        t.AwaitSaver();
                                                      }}),
                         CaseName<SignalInEveryStateTest::ParamType>);

}  // namespace
