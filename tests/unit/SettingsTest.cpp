// Loading the seventeen settings into the dialog's controls and saving them back.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "forms/Cfg.h"
#include "platform/core/Exceptions.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TmpfsMount.h"

namespace {

class SettingsTest : public ApplicationTest {
 protected:
  TCfgFrm& Load(const QByteArray& file = QByteArray()) {
    if (!file.isNull()) WriteSettings(file);
    App->CreateForm(CfgFrm);
    return *CfgFrm;
  }
};

TEST_F(SettingsTest, NoFileGivesEveryDefault) {
  const TCfgFrm& f = Load();
  EXPECT_EQ(f.Edit1->text(), QStringLiteral("Coming soon"));
  EXPECT_EQ(f.spnBanner->Value(), 100);
  EXPECT_FALSE(f.Check1->isChecked());
  EXPECT_EQ(f.Edit1Font().Name(), QStringLiteral("arial"));
  EXPECT_EQ(f.Edit1Font().Size(), 16);
  EXPECT_EQ(f.Edit1Font().Height(), -21);
  EXPECT_EQ(f.Edit1Font().Color(), 0xFFFF00);
  EXPECT_TRUE(f.EnableCl->isChecked());
  EXPECT_EQ(f.ClockFont->Font()->Name(), QStringLiteral("arial"));
  EXPECT_EQ(f.ClockFont->Font()->Size(), 72);
  EXPECT_EQ(f.ClockFont->Font()->Height(), -96);
  EXPECT_EQ(f.ColorDialog1->Color(), 0xFF0000);
  EXPECT_EQ(f.ClockCB->currentText(), QStringLiteral("Center"));
  EXPECT_FALSE(f.RandomC->isChecked());
  EXPECT_TRUE(f.CheckBox1->isChecked());
  EXPECT_EQ(f.ScreenDialog->Color(), 0);
  EXPECT_FALSE(f.RandomCB->isChecked());
  EXPECT_TRUE(f.DateChk->isChecked());
  EXPECT_TRUE(f.BanPos->isChecked());
  EXPECT_FALSE(SettingsExist());
}

struct LoadCase {
  const char* name;
  const char* line;
  std::function<QVariant(const TCfgFrm&)> holder;
  QVariant expected;
};

const auto Banner = [](const TCfgFrm& f) { return QVariant(f.spnBanner->Value()); };
const auto BannerClock = [](const TCfgFrm& f) { return QVariant(f.Check1->isChecked()); };
const auto DateShown = [](const TCfgFrm& f) { return QVariant(f.DateChk->isChecked()); };
const auto ScreenColor = [](const TCfgFrm& f) { return QVariant(f.ScreenDialog->Color()); };
const auto BannerSize = [](const TCfgFrm& f) { return QVariant(f.Edit1Font().Size()); };
const auto ClockSize = [](const TCfgFrm& f) { return QVariant(f.ClockFont->Font()->Size()); };
const auto ClockPos = [](const TCfgFrm& f) { return QVariant(f.ClockCB->currentText()); };
const auto Message = [](const TCfgFrm& f) { return QVariant(f.Edit1->text()); };
const auto BannerFace = [](const TCfgFrm& f) { return QVariant(f.Edit1Font().Name()); };

class SettingsLoadTest : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, ReadsIntoItsHolder) {
  const LoadCase& c = GetParam();
  const TCfgFrm& form = Load(QByteArray("[Config]\n") + c.line + "\n");
  EXPECT_EQ(c.holder(form), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadTest,
    ::testing::Values(
        LoadCase{"banner below its range", "Banner=5", Banner, 10},
        LoadCase{"banner above its range", "Banner=5000", Banner, 1000},
        LoadCase{"banner in hexadecimal", "Banner=$64", Banner, 100},
        LoadCase{"banner not a number", "Banner=fast", Banner, 100},
        LoadCase{"banner empty", "Banner=", Banner, 100},
        LoadCase{"boolean -1", "BannerClock=-1", BannerClock, true},
        LoadCase{"boolean 0x10", "BannerClock=0x10", BannerClock, true},
        LoadCase{"boolean $1", "BannerClock=$1", BannerClock, true},
        LoadCase{"boolean 0", "BannerClock=0", BannerClock, false},
        LoadCase{"boolean word, default unchecked", "BannerClock=yes", BannerClock, false},
        LoadCase{"boolean word, default checked", "Date=no", DateShown, true},
        LoadCase{"boolean empty, default checked", "Date=", DateShown, true},
        LoadCase{"colour in decimal", "ScreenColor=255", ScreenColor, 255},
        LoadCase{"colour with 0x", "ScreenColor=0xFF", ScreenColor, 255},
        LoadCase{"system colour", "ScreenColor=-16", ScreenColor, -16},
        LoadCase{"font size keeps its low 16 bits", "BannerFSize=65552", BannerSize, 16},
        LoadCase{"font size in hexadecimal", "ClockFontSize=0x1002C", ClockSize, 44},
        // Sizes are kept to those the font chooser offers, 1 to 512 points.
        LoadCase{"largest font size", "BannerFSize=512", BannerSize, 512},
        LoadCase{"band font size above the chooser's", "BannerFSize=5000", BannerSize, 512},
        LoadCase{"largest 16-bit font size", "BannerFSize=32767", BannerSize, 512},
        LoadCase{"negative clock font size", "ClockFontSize=-72", ClockSize, 1},
        LoadCase{"zero font size", "ClockFontSize=0", ClockSize, 1},
        LoadCase{"low 16 bits negative", "ClockFontSize=65535", ClockSize, 1},
        LoadCase{"misspelt position kept", "ClockPos=Centre ", ClockPos, "Centre"},
        LoadCase{"empty position", "ClockPos=", ClockPos, ""},
        LoadCase{"empty message", "Edit1=", Message, ""},
        LoadCase{"face", "BannerFName=Courier New", BannerFace, "Courier New"}),
    CaseName<SettingsLoadTest::ParamType>);

// Every size the chooser lets a user type survives a load of the file, and nothing beyond it.
TEST_F(SettingsTest, FontSizeRangeIsTheChoosers) {
  QFontDialog chooser;
  chooser.setOption(QFontDialog::DontUseNativeDialog);
  const QIntValidator* sizes = nullptr;
  for (const QLineEdit* edit : chooser.findChildren<QLineEdit*>()) {
    if (const auto* v = qobject_cast<const QIntValidator*>(edit->validator())) sizes = v;
  }
  ASSERT_NE(sizes, nullptr) << "the chooser's size box";
  EXPECT_EQ(sizes->bottom(), TFontDialog::SmallestSize);
  EXPECT_EQ(sizes->top(), TFontDialog::LargestSize);
}

TEST_F(SettingsTest, LongMessageIsCutAt255) {
  const TCfgFrm& f = Load("[Config]\nEdit1=" + QByteArray(300, 'm') + "\n");
  EXPECT_EQ(f.Edit1->text(), QString(255, u'm'));
}

const char* const kFirstSave =
    "[Config]\n"
    "Edit1=Coming soon\n"
    "Banner=100\n"
    "BannerClock=0\n"
    "BannerFName=arial\n"
    "BannerFSize=16\n"
    "BannerFColor=16776960\n"
    "EnableClock=1\n"
    "ClockFontName=arial\n"
    "ClockFontSize=72\n"
    "ClockFontColor=16711680\n"
    "ClockPos=Center\n"
    "CloRC=0\n"
    "StartScreen=1\n"
    "ScreenColor=0\n"
    "RandomCB=0\n"
    "Date=1\n"
    "BanPos=1\n";

TEST_F(SettingsTest, FirstSaveWritesTheSeventeenKeysInOrder) {
  Load().SaveSettings();
  EXPECT_EQ(ReadSettings(), QByteArray(kFirstSave));
}

TEST_F(SettingsTest, SaveWritesWhatTheControlsHold) {
  TCfgFrm& f = Load();
  f.Edit1->setText(QString(300, u'x'));
  f.spnBanner->SetText(QStringLiteral("quick"));
  f.Check1->setChecked(true);
  f.Edit1Font().SetSize(20);
  f.ScreenDialog->SetColor(-16);
  f.ClockCB->setCurrentText(QStringLiteral("bottom"));
  f.SaveSettings();
  const QByteArray saved = ReadSettings();
  EXPECT_TRUE(saved.contains("\nEdit1=" + QByteArray(255, 'x') + "\n"));
  EXPECT_TRUE(saved.contains("\nBanner=10\n"));
  EXPECT_TRUE(saved.contains("\nBannerClock=1\n"));
  EXPECT_TRUE(saved.contains("\nBannerFSize=20\n"));
  EXPECT_TRUE(saved.contains("\nScreenColor=-16\n"));
  EXPECT_TRUE(saved.contains("\nClockPos=bottom\n"));
}

TEST_F(SettingsTest, SaveOverAHandEditedFileKeepsEverythingElse) {
  const QByteArray edited =
      "; my saver\r\n"
      "[Display]\r\n"
      "Gamma=2\r\n"
      "\r\n"
      "[config]\r\n"
      "  clockpos = Centre  \r\n"
      "; keep this note\r\n"
      "MyOwnKey=mine\r\n"
      "[Zzz]\r\n"
      "last=1";
  Load(edited).SaveSettings();
  QByteArray expected =
      "; my saver\r\n"
      "[Display]\r\n"
      "Gamma=2\r\n"
      "\r\n"
      "[config]\r\n"
      "ClockPos=Centre\r\n"
      "; keep this note\r\n"
      "MyOwnKey=mine\r\n";
  for (const QByteArray& line : QByteArray(kFirstSave).split('\n')) {
    if (line.isEmpty() || line.startsWith('[') || line.startsWith("ClockPos")) continue;
    expected += line + "\r\n";
  }
  expected += "[Zzz]\r\nlast=1";
  EXPECT_EQ(ReadSettings(), expected);
}

TEST_F(SettingsTest, OkSavesAndEndsTheProgram) {
  TCfgFrm& f = Load();
  f.btnOK->click();
  EXPECT_EQ(ReadSettings(), QByteArray(kFirstSave));
  EXPECT_TRUE(App->Terminated());
}

TEST_F(SettingsTest, CancelAndCloseWriteNothing) {
  for (const auto& end : std::vector<std::function<void(TCfgFrm&)>>{
           [](TCfgFrm& f) { f.BitBtn2->click(); }, [](TCfgFrm& f) { f.close(); }}) {
    App = std::make_unique<TApplication>();
    TCfgFrm& f = Load();
    f.Edit1->setText(QStringLiteral("changed"));
    end(f);
    EXPECT_TRUE(App->Terminated());
    EXPECT_FALSE(SettingsExist());
  }
}

TEST_F(SettingsTest, FailedSaveReportsAndKeepsTheDialogOpen) {
  WriteSettings("[Config]\nBanner=50\n");
  ASSERT_EQ(::chmod(QFile::encodeName(SettingsPath()).constData(), 0444), 0);
  TCfgFrm& f = Load();
  f.btnOK->click();
  ::chmod(QFile::encodeName(SettingsPath()).constData(), 0644);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Unable to write to halvex.INI")});
  EXPECT_FALSE(App->Terminated());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=50\n"));
}

TEST_F(SettingsTest, ErrorBoxHasStopIconTitleAndFullStop) {
  App->OnException = nullptr;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  App->HandleException(EIniFileException(QStringLiteral("Unable to write to halvex.INI")));
  EXPECT_EQ(title, QStringLiteral("Lumarind"));
  EXPECT_EQ(text, QStringLiteral("Unable to write to halvex.INI."));
  EXPECT_EQ(icon, QMessageBox::Critical);
}

// A save that fails in any way reports "Unable to write to halvex.INI", keeps the dialog open and
// leaves the previous file whole. Each case makes the settings folder fail one way, then runs a
// save of the real dialog in a child process (where a file-size limit or another user's rights
// can be set up without touching the test process).
class SaveFailureTest : public IsolatedTest {
 protected:
  const QByteArray Previous = "; mine\n[Config]\nEdit1=Hello\nBanner=50\n";
  QString Program = QStringLiteral(SETTINGS_SAVE_BINARY);

  QProcessEnvironment Extra;  // variables set for the save beside the test's own

  // Runs the save; modify runs in the child before the program starts.
  std::pair<int, QString> Save(const std::function<void()>& modify = {}) {
    QProcess saver;
    if (modify) saver.setChildProcessModifier(modify);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : Extra.keys()) environment.insert(name, Extra.value(name));
    saver.setProcessEnvironment(environment);
    saver.setWorkingDirectory(QFileInfo(ConfigDir()).path());
    // A message long enough that the new file is larger than any limit the cases set.
    saver.start(Program, {QString(200, u'm')});
    EXPECT_TRUE(saver.waitForFinished(30000));
    const QString error = QString::fromLocal8Bit(saver.readAllStandardError()).trimmed();
    return {saver.exitStatus() == QProcess::NormalExit ? saver.exitCode() : -1,
            error.section(u'\n', -1)};
  }

  void ExpectRefused(const std::pair<int, QString>& result) {
    EXPECT_EQ(result.first, 1) << "the dialog stays open";
    EXPECT_EQ(result.second, QStringLiteral("Unable to write to halvex.INI"));
    EXPECT_EQ(ReadSettings(), Previous) << "the previous file is whole";
    QStringList left = QDir(ConfigDir()).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(QStringLiteral("filler"));  // what fills the disk
    EXPECT_EQ(left, QStringList{QStringLiteral("halvex.INI")}) << "nothing is left of the attempt";
  }

  // Puts the settings folder on a fresh tmpfs; nothing when mounting is refused.
  std::unique_ptr<TmpfsMount> MountConfig(int kilobytes) {
    QDir(ConfigDir()).removeRecursively();
    auto mount = std::make_unique<TmpfsMount>(ConfigDir(), kilobytes);
    if (!mount->Mounted()) mount.reset();
    return mount;
  }

  // The user a child drops to for permission checks that root would bypass.
  static std::optional<std::pair<uid_t, gid_t>> Unprivileged() {
    if (::geteuid() != 0) return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return std::nullopt;
    return std::pair{nobody->pw_uid, nobody->pw_gid};
  }

  // Gives the settings folder and file to user, lets everyone reach the folder, and returns the
  // child modifier that runs the save as that user (or nothing when the test already runs as an
  // ordinary user). The program is copied beside the folder, as the build folder may lie where
  // that user cannot reach.
  std::function<void()> RunAs(const std::optional<std::pair<uid_t, gid_t>>& user) {
    const QString root = QFileInfo(ConfigDir()).path();
    ::chmod(QFile::encodeName(root).constData(), 0755);
    if (!user) return {};
    Program = root + QStringLiteral("/settings_save");
    EXPECT_TRUE(QFile::copy(QStringLiteral(SETTINGS_SAVE_BINARY), Program));
    ::chmod(QFile::encodeName(Program).constData(), 0755);
    const auto [uid, gid] = *user;
    EXPECT_EQ(::chown(QFile::encodeName(ConfigDir()).constData(), uid, gid), 0);
    EXPECT_EQ(::chown(QFile::encodeName(SettingsPath()).constData(), uid, gid), 0);
    return [uid, gid] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(99);
    };
  }
};

TEST_F(SaveFailureTest, FullDisk) {
  const std::unique_ptr<TmpfsMount> mount = MountConfig(256);
  if (!mount) return RunTestInOwnMountNamespace();
  WriteSettings(Previous);
  ASSERT_TRUE(mount->Fill());
  ExpectRefused(Save());
}

TEST_F(SaveFailureTest, ReadOnlyFileSystem) {
  const std::unique_ptr<TmpfsMount> mount = MountConfig(256);
  if (!mount) return RunTestInOwnMountNamespace();
  WriteSettings(Previous);
  ASSERT_TRUE(mount->MakeReadOnly());
  ExpectRefused(Save());
}

TEST_F(SaveFailureTest, FileSizeLimit) {
  WriteSettings(Previous);
  ExpectRefused(Save([] {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }));
}

// The file system reports the failed write only when the file is closed.
TEST_F(SaveFailureTest, FailedClose) {
  WriteSettings(Previous);
  Extra.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_CLOSE_LIBRARY));
  Extra.insert(QStringLiteral("FAILING_CLOSE_FOLDER"), ConfigDir());
  // The sanitizers' runtime would insist on being loaded first.
  Extra.insert(QStringLiteral("ASAN_OPTIONS"),
               qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
  ExpectRefused(Save());
}

// Root writes into any folder, so the save runs as an ordinary user when the test runs as root.
TEST_F(SaveFailureTest, FolderWithoutWritePermission) {
  const std::optional<std::pair<uid_t, gid_t>> user = Unprivileged();
  if (!user && ::geteuid() == 0)
    GTEST_SKIP() << "need an ordinary user \"nobody\" to run the save as";
  WriteSettings(Previous);
  const std::function<void()> modify = RunAs(user);
  ASSERT_EQ(::chmod(QFile::encodeName(ConfigDir()).constData(), 0555), 0);
  const std::pair<int, QString> result = Save(modify);
  ::chmod(QFile::encodeName(ConfigDir()).constData(), 0755);
  ExpectRefused(result);
}

// A file that exists but cannot be read is never replaced by one that lacks what it held.
TEST_F(SaveFailureTest, UnreadableFile) {
  const std::optional<std::pair<uid_t, gid_t>> user = Unprivileged();
  if (!user && ::geteuid() == 0)
    GTEST_SKIP() << "need an ordinary user \"nobody\" to run the save as";
  WriteSettings(Previous);
  const std::function<void()> modify = RunAs(user);
  ASSERT_EQ(::chmod(QFile::encodeName(SettingsPath()).constData(), 0200), 0);
  const std::pair<int, QString> result = Save(modify);
  ::chmod(QFile::encodeName(SettingsPath()).constData(), 0644);
  ExpectRefused(result);
}

// OK never replaces a settings file that is not a regular file: the dialog reports it.
class SpecialFileSaveTest : public SaveFailureTest,
                            public ::testing::WithParamInterface<SpecialFile> {};

TEST_P(SpecialFileSaveTest, OkRefusesToReplaceIt) {
  ASSERT_TRUE(GetParam().make(SettingsPath()));
  const std::pair<unsigned, unsigned long> before = FileIdentity(SettingsPath());
  EXPECT_EQ(Save(), std::make_pair(1, QStringLiteral("Unable to write to halvex.INI")));
  EXPECT_EQ(FileIdentity(SettingsPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialFileSaveTest, ::testing::ValuesIn(SpecialFiles()),
                         CaseName<SpecialFile>);

TEST_F(SaveFailureTest, SaveThatSucceedsExitsZero) {
  WriteSettings(Previous);
  EXPECT_EQ(Save().first, 0);
  EXPECT_TRUE(ReadSettings().contains("\nEdit1=" + QByteArray(200, 'm') + "\n"));
}

// The dialog itself on a full disk: the error is reported and the dialog stays.
class FullDiskDialogTest : public SettingsTest {};

TEST_F(FullDiskDialogTest, ReportsKeepsTheDialogAndTheFile) {
  QDir(ConfigDir()).removeRecursively();
  TmpfsMount mount(ConfigDir(), 256);
  if (!mount.Mounted()) return RunTestInOwnMountNamespace();
  WriteSettings("[Config]\nBanner=50\n");
  TCfgFrm& f = Load();
  ASSERT_TRUE(mount.Fill());
  f.btnOK->click();
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Unable to write to halvex.INI")});
  EXPECT_FALSE(App->Terminated());
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=50\n"));
  App.reset();
}

}  // namespace
