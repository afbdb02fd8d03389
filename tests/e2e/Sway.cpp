/*
 * Runs a headless sway in a temporary folder and drives it through command-line tools and a
 * virtual pointer. StartSession writes the configuration, starts sway and waits for a file in
 * which the session reports its X display, Wayland socket and command socket. The constructor
 * needs those before it can add the pointer and the keyboard. Afterwards Run gives each tool the
 * same addresses, and Command, the screenshots and the focus query build on it. FSize follows the
 * extent of the whole layout, against which pointer moves are scaled.
 */
#include "Sway.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/SessionUser.h"

namespace {

// The focused node of sway's tree under the node, or an empty object.
QJsonObject Focused(const QJsonObject& node) {
  if (node[QStringLiteral("focused")].toBool()) return node;
  // Floating windows hang in a list of their own, so a search of "nodes" alone would miss a
  // focused dialog.
  for (const char* list : {"nodes", "floating_nodes"}) {
    for (const QJsonValue& child : node[QLatin1String(list)].toArray()) {
      const QJsonObject found = Focused(child.toObject());
      if (!found.isEmpty()) return found;
    }
  }
  return {};
}

}  // namespace

Sway::Sway(QSize output, const QByteArray& config) : FSize(output) {
  // After a failure here the devices are never started and FKeyboardReady stays false, so Running
  // reports false.
  if (!StartSession(output, config)) return;
  // The seat has no pointer until a device joins it; the compositor's pointer reaches clients
  // only then.
  FPointer.Start(FWayland, FRuntime);
  // A keyboard too, for as long as the session lasts. Without one the seat has no keyboard
  // between typed keys, and each key's own device coming and going moves the focus.
  QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
  // Inserted over the system environment, so the session's displays replace those the tests
  // themselves run under.
  session.insert(SessionEnvironment());
  session.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime);
  FKeyboard.setProcessEnvironment(session);
  EndWithTest(FKeyboard);
  // wtype counts in milliseconds: 1800000 keeps its keyboard on the seat for half an hour.
  FKeyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("1800000")});
  // A started process does not mean the seat has its keyboard yet, so sway's own list of inputs
  // decides. The quotes match the word as a JSON value.
  FKeyboardReady =
      FKeyboard.waitForStarted() && WaitFor([&] {
        return Run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_inputs")})
            .contains("\"keyboard\"");
      });
}

bool Sway::StartSession(QSize output, const QByteArray& config) {
  // sway refuses to run as root; then it runs as nobody, and lets root into its XWayland.
  const SessionUser user("sway");
  FUnavailable = user.Unavailable();
  // Leaves the reason in FUnavailable, by which a test can skip instead of fail.
  if (!FUnavailable.isEmpty()) return false;
  if (!FFolder.isValid()) return false;
  const QString folder = FFolder.path();
  FRuntime = folder + QStringLiteral("/runtime");
  QDir().mkpath(FRuntime);
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
  QFile::setPermissions(FRuntime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // Once XWayland takes clients, the session opens it to the tests' user and says where it is.
  QFile file(folder + QStringLiteral("/config"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  // With "force" XWayland starts along with sway instead of waiting for a first X client.
  file.write("xwayland force\n");
  file.write(QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0 0\n")
                 .arg(output.width())
                 .arg(output.height())
                 .toUtf8());
  file.write(config);
  // The three lines go to session.new, and the rename makes them appear as session in one step, so
  // the wait below cannot read half a file. If xhost fails, no file appears. The two-value arg
  // fills %1 and both %2 in one pass and leaves the shell's %s alone.
  file.write(QStringLiteral("\nexec sh -c 'xhost +si:localuser:%1 >/dev/null && "
                            "printf \"%s\\n%s\\n%s\\n\" \"$DISPLAY\" \"$WAYLAND_DISPLAY\" "
                            "\"$SWAYSOCK\" >%2/session.new && mv %2/session.new %2/session'\n")
                 .arg(user.TesterName(), folder)
                 .toUtf8());
  file.close();
  for (const QString& path : {folder, FRuntime, file.fileName()}) {
    if (!user.Give(path)) return false;
  }

  // Built from nothing, so sway cannot find a desktop of the tester's to nest in. The headless
  // backend and the pixman renderer need no screen or GPU, and the last variable lets sway start
  // without input devices.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  environment.insert(QStringLiteral("HOME"), folder);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime);
  environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
  environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
  environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
  FSway.setProcessEnvironment(environment);
  EndWithTest(FSway);
  FSway.setWorkingDirectory(folder);
  FSway.setStandardOutputFile(folder + QStringLiteral("/sway.log"));
  // Both streams share one log; Append keeps this one from truncating what the other wrote.
  FSway.setStandardErrorFile(folder + QStringLiteral("/sway.log"), QIODevice::Append);
  QStringList command =
      user.Command({QStringLiteral("sway"), QStringLiteral("-c"), file.fileName()});
  FSway.start(command.takeFirst(), command);
  if (!FSway.waitForStarted()) return false;

  QFile session(folder + QStringLiteral("/session"));
  // A sway that ends early stops the wait at once; without a session file, the open then fails.
  if (!WaitFor([&] { return session.exists() || FSway.state() == QProcess::NotRunning; }, 20000) ||
      !session.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QList<QByteArray> lines = session.readAll().split('\n');
  // ":0\nwayland-1\n/s.sock\n" splits into four parts, the last one empty; the first three are
  // used.
  if (lines.size() < 3) return false;
  // An absolute path lets clients with another XDG_RUNTIME_DIR still find the socket.
  FWayland = FRuntime + QLatin1Char('/') + QString::fromLocal8Bit(lines[1]);
  FSwaySock = QString::fromLocal8Bit(lines[2]);
  FX = XServer::Attach(QString::fromLocal8Bit(lines[0]), output);
  return FX->Running();
}

Sway::~Sway() {
  // The devices and the X connection go before the compositor they are connected to. sway gets ten
  // seconds to end in order before it is killed.
  if (FKeyboard.state() != QProcess::NotRunning) {
    FKeyboard.kill();
    FKeyboard.waitForFinished();
  }
  FPointer.Stop();
  FX.reset();
  if (FSway.state() != QProcess::NotRunning) {
    FSway.terminate();
    if (!FSway.waitForFinished(10000)) FSway.kill();
    FSway.waitForFinished();
  }
}

QByteArray Sway::Log() const {
  QFile log(FFolder.path() + QStringLiteral("/sway.log"));
  return log.open(QIODevice::ReadOnly) ? log.readAll().right(4000) : QByteArray();
}

QProcessEnvironment Sway::SessionEnvironment() const {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), DisplayName());
  environment.insert(QStringLiteral("WAYLAND_DISPLAY"), FWayland);
  environment.insert(QStringLiteral("SWAYSOCK"), FSwaySock);
  return environment;
}

// Returns whatever the program wrote, even when it failed; only exitCode tells. A program still
// running after ten seconds yields -1 and is killed when process goes out of scope. Its errors go
// to the tests' own stderr, which keeps them out of the JSON and pictures that callers parse.
QByteArray Sway::Run(const QString& program, const QStringList& arguments, int* exitCode) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(SessionEnvironment());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  const bool finished = process.waitForFinished(10000);
  if (exitCode != nullptr) {
    *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  return process.readAllStandardOutput();
}

void Sway::SendInput(const QByteArray& line) { FPointer.Send(line); }

void Sway::MoveSeatPointer(QPoint to) {
  // Sends the place with the layout's extent: (1010, 300) on a 1824x768 layout becomes "move 1010
  // 300 1824 768".
  SendInput(QStringLiteral("move %1 %2 %3 %4")
                .arg(to.x())
                .arg(to.y())
                .arg(FSize.width())
                .arg(FSize.height())
                .toLatin1());
}

void Sway::TapKey(const char* keysym) {
  Run(QStringLiteral("wtype"), {QStringLiteral("-k"), QString::fromLatin1(keysym)});
}

void Sway::StealFocus() {
  const QString title = QStringLiteral("lumarind-thief");
  // The window is made once; later calls only focus it again. swaymsg fails while no window
  // matches the title, so the command is repeated for up to five seconds.
  if (FThief == 0) FThief = FX->CreateWindow(QRect(0, 0, 200, 200), title);
  // The compositor knows the window a moment after it is mapped.
  WaitFor([&] { return Command(QStringLiteral("[title=\"^%1$\"] focus").arg(title)); }, 5000);
}

QString Sway::FocusedTitle() {
  const QJsonObject tree = QJsonDocument::fromJson(Run(QStringLiteral("swaymsg"),
                                                       {QStringLiteral("-r"), QStringLiteral("-t"),
                                                        QStringLiteral("get_tree")}))
                               .object();
  const QJsonObject focused = Focused(tree);
  // Windows have the type "con" or "floating_con". When no window has the focus, a workspace can
  // be the focused node, and its name must not pass for a title.
  return focused[QStringLiteral("type")].toString().endsWith(QLatin1String("con"))
             ? focused[QStringLiteral("name")].toString()
             : QString();
}

bool Sway::Command(const QString& command) {
  int exitCode = -1;
  Run(QStringLiteral("swaymsg"), {command}, &exitCode);
  return exitCode == 0;
}

QImage Sway::Screenshot(const QRect& area) {
  const QString geometry = QStringLiteral("%1,%2 %3x%4")
                               .arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height());
  const QByteArray ppm =
      Run(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"),
                                   QStringLiteral("-g"), geometry, QStringLiteral("-")});
  // Without a picture from grim this is a null image. RGB32 makes each pixel opaque, so colours
  // compare as 0xFFrrggbb.
  return QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
}

QImage Sway::OutputScreenshot(const QString& output) {
  const QByteArray ppm =
      Run(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"),
                                   QStringLiteral("-o"), output, QStringLiteral("-")});
  return QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
}

QString Sway::AddOutput(QSize size, QPoint at) {
  const auto names = [&] {
    QStringList found;
    const QJsonArray outputs =
        QJsonDocument::fromJson(
            Run(QStringLiteral("swaymsg"),
                {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs")}))
            .array();
    for (const QJsonValue& output : outputs) found << output[QStringLiteral("name")].toString();
    return found;
  };
  // create_output does not tell the new name, so the lists before and after are compared:
  // HEADLESS-1, then HEADLESS-1 and HEADLESS-2, gives HEADLESS-2.
  const QStringList before = names();
  if (!Command(QStringLiteral("create_output"))) return {};
  QString name;
  WaitFor([&] {
    for (const QString& candidate : names()) {
      if (!before.contains(candidate)) name = candidate;
    }
    return !name.isEmpty();
  });
  if (name.isEmpty() || !Command(QStringLiteral("output %1 resolution %2x%3 position %4 %5")
                                     .arg(name)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(at.x())
                                     .arg(at.y()))) {
    return {};
  }
  // Grows to the far corner of the new output and never shrinks: 1024x768 with 800x600 at (1024,
  // 0) gives 1824x768. Without this, pointer moves would be scaled to the old layout.
  FSize = FSize.expandedTo(QSize(at.x() + size.width(), at.y() + size.height()));
  return name;
}
