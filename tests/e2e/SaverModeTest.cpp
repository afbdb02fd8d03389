// Saver mode on a real X server: the picture, and every way the saver ends.
#include <gtest/gtest.h>

#include "tests/e2e/SaverEndings.h"
#include "tests/e2e/XServer.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRect kClock{312, 334, 400, 100};

// The saver is up once its clock and its message show.
bool SaverUp(XServer& server) {
  const QImage shot = server.Screenshot();
  return CountPixels(shot, kClock, kClockBlue) > 500 &&
         CountPixels(shot, QRect(0, 726, 1024, 42), kMessageCyan) > 20;
}

// The saver shows, and runs, until it has handled what was sent.
bool StaysUp(XServer& server, ProgramProcess& saver) {
  return server.HoldsWhileItChanges(kClock, [&] {
    return saver.Running() && CountPixels(server.Screenshot(kClock), kClockBlue) > 500;
  });
}

class SaverModeTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    ASSERT_TRUE(Server.Running());
    Server.MovePointer(QPoint(500, 400));
    BeforeStart();
    Saver = std::make_unique<ProgramProcess>(Server, ConfigDir(), RuntimeDir(),
                                             QStringList{QStringLiteral("/S")});
    ASSERT_TRUE(Server.WaitFor([&] { return SaverUp(Server); }))
        << Saver->ErrorOutput().toStdString();
  }

  // What the user does before the saver starts.
  virtual void BeforeStart() {}

  bool StaysUp() { return ::StaysUp(Server, *Saver); }

  XServer Server{QSize(1024, 768)};
  std::unique_ptr<ProgramProcess> Saver;
};

TEST_F(SaverModeTest, DefaultPictureAndPointerHidden) {
  const QImage shot = Server.Screenshot();
  EXPECT_EQ(shot.pixel(0, 0), 0xFF000000u) << "black screen";
  EXPECT_EQ(shot.pixel(1023, 0), 0xFF000000u);
  // The clock, centred: 96 pixels tall around the middle, balanced left and right.
  const int left = CountPixels(shot, QRect(0, 336, 512, 96), kClockBlue);
  const int right = CountPixels(shot, QRect(512, 336, 512, 96), kClockBlue);
  EXPECT_GT(left, 1000);
  EXPECT_NEAR(double(left) / right, 1.0, 0.35);
  EXPECT_EQ(CountPixels(shot, QRect(0, 0, 1024, 300), kClockBlue), 0);
  // The start-time and date lines beneath it.
  EXPECT_GT(CountPixels(shot, QRect(0, 432, 1024, 50), kClockBlue), 100);
  // The message in a band 42 pixels tall at the bottom, and nowhere else.
  EXPECT_EQ(CountPixels(shot, QRect(0, 0, 1024, 726), kMessageCyan), 0);
  EXPECT_TRUE(Server.PointerBlank());
  EXPECT_TRUE(Saver->Running());
}

TEST_F(SaverModeTest, FifteenPixelsKeepItOneMoreEndsIt) {
  Server.MovePointer(QPoint(515, 415));
  EXPECT_TRUE(StaysUp());
  Server.MovePointer(QPoint(516, 415));
  EXPECT_EQ(Saver->WaitForExit(), 0);
  EXPECT_FALSE(Server.PointerBlank()) << "the pointer shows again";
}

// A window manager may hand the focus to another window and straight back while it maps or raises
// one: the saver had the focus all along.
TEST_F(SaverModeTest, FocusAwayAndStraightBackKeepsIt) {
  for (int i = 0; i < 5; ++i) Server.FlickerFocus();
  EXPECT_TRUE(StaysUp());
}

class SaverEndTest : public SaverModeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SaverEndTest, EndsWithExitCodeZero) {
  GetParam().act(Server, *Saver);
  EXPECT_EQ(Saver->WaitForExit(), 0) << Saver->ErrorOutput().toStdString();
  EXPECT_FALSE(Server.PointerBlank());
}

INSTANTIATE_TEST_SUITE_P(Ways, SaverEndTest, ::testing::ValuesIn(kSaverEndings),
                         CaseName<SaverEndTest::ParamType>);

// The button goes down before the saver is up, so that its release, while the saver runs, is a
// real event: the server sends none for a button that is not down.
class SaverHeldButtonTest : public SaverModeTest {
 protected:
  void BeforeStart() override { Server.PressButton(1); }
};

TEST_F(SaverHeldButtonTest, ButtonReleaseAloneDoesNotEndIt) {
  Server.ReleaseButton(1);
  EXPECT_TRUE(StaysUp());
}

TEST_F(SaverModeTest, SecondSaverEndsAtOnce) {
  ProgramProcess second(Server, ConfigDir(), RuntimeDir(), {QStringLiteral("/S")});
  EXPECT_EQ(second.WaitForExit(), 0);
  EXPECT_TRUE(Saver->Running());
}

// On a display of two X screens the saver covers the first; a pointer on the other one stands
// nowhere on it, and where it first comes onto the saver's screen is where it started from.
class SaverOnTwoScreensTest : public IsolatedTest {
 protected:
  std::unique_ptr<XServer> Server = XServer::TwoScreens(QSize(1024, 768));
};

TEST_F(SaverOnTwoScreensTest, PointerComingFromTheOtherScreenStartsWhereItArrives) {
  ASSERT_TRUE(Server->Running());
  ASSERT_TRUE(Server->MovePointerToScreen(1, QPoint(900, 700)));
  ProgramProcess saver(*Server, ConfigDir(), RuntimeDir(), {QStringLiteral("/S")});
  ASSERT_TRUE(Server->WaitFor([&] { return SaverUp(*Server); }))
      << saver.ErrorOutput().toStdString();
  ASSERT_TRUE(Server->MovePointerToScreen(0, QPoint(100, 100)));
  Server->MovePointer(QPoint(110, 100));
  EXPECT_TRUE(StaysUp(*Server, saver)) << "far from where it stood on the other screen";
  Server->MovePointer(QPoint(130, 100));
  EXPECT_EQ(saver.WaitForExit(), 0) << "more than 15 pixels from where it arrived";
}

}  // namespace
