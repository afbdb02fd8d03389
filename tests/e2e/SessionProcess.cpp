/*
 * Keeps track of a whole tree of processes by the session id they inherit. Start forks a child
 * that leads a new session, so its process id is also the session's; SessionMembers finds the
 * members by scanning /proc, and EndSession and EndMembers signal what it returns. Stop must
 * follow before the same object can start another command, even if the first has ended by itself.
 */
#include "SessionProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <string>

#include "tests/e2e/ChildOfTest.h"
#include "tests/e2e/SessionReaper.h"

std::vector<pid_t> SessionMembers(pid_t session) {
  std::vector<pid_t> members;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number || pid <= 0) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A process may vanish between the listing and this open; it is passed over.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (name) state ppid pgrp session ...; the name may hold blanks and brackets.
    const QByteArray line = stat.readAll();
    // Cutting after the last bracket keeps the name from shifting the fields: "42 (a) b) S 1 40
    // 40" leaves "S 1 40 40", with the state at 0 and the session at 3.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // One that has ended and waits for its parent counts no more.
    if (fields.size() > 3 && fields[0] != "Z" && fields[3].toInt() == session) {
      members.push_back(pid);
    }
  }
  return members;
}

void EndSession(pid_t session) {
  // Also those started while the leader says goodbye.
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    ::waitpid(session, nullptr, WNOHANG);
    const std::vector<pid_t> members = SessionMembers(session);
    if (members.empty()) break;
    // The members are listed anew each round: SIGTERM for the first 3 seconds, SIGKILL after that,
    // and past 6 seconds it gives up.
    const int signal = timer.elapsed() < 3000 ? SIGTERM : SIGKILL;
    for (pid_t pid : members) ::kill(pid, signal);
    if (timer.elapsed() > 6000) break;
    QThread::msleep(20);
  }
}

void EndMembers(pid_t session, const QByteArray& program) {
  // Pid() gives 0 when nothing was started, and session 0 would match kernel threads.
  if (session <= 0) return;
  for (const pid_t member : SessionMembers(session)) {
    QFile name(QStringLiteral("/proc/%1/comm").arg(member));
    // The kernel cuts comm to 15 characters and ends it with a newline, hence the trimming; a
    // longer program name never matches.
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == program) {
      ::kill(member, SIGTERM);
    }
  }
}

bool SessionProcess::Start(const QStringList& command, const QProcessEnvironment& environment,
                           const QString& log, const std::vector<int>& kept) {
  if (command.isEmpty() || FPid > 0) return false;
  std::vector<std::string> arguments;
  for (const QString& part : command) arguments.push_back(part.toStdString());
  std::vector<std::string> variables;
  for (const QString& entry : environment.toStringList()) variables.push_back(entry.toStdString());
  const std::string logPath = QFile::encodeName(log).toStdString();
  const pid_t test = ::getpid();
  FPid = ::fork();
  if (FPid == 0) {
    ::setsid();
    EndWithParent(test);
    const int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Clears close-on-exec in the child alone; the test's own descriptors keep their flag.
    for (int fd : kept) ::fcntl(fd, F_SETFD, 0);
    std::vector<char*> argv;
    for (std::string& part : arguments) argv.push_back(part.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : variables) envp.push_back(entry.data());
    envp.push_back(nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (FPid > 0) WatchSession(FPid);
  // True means only that the fork worked: a command that cannot be executed exits with 127 and
  // shows up as not Running().
  return FPid > 0;
}

bool SessionProcess::Running() {
  if (FPid <= 0) return false;
  // 0 means still running. After the command has been reaped waitpid returns -1, so later calls
  // give false as well.
  if (::waitpid(FPid, nullptr, WNOHANG) == 0) return true;
  // Its session lives on in what it started; Stop ends that.
  return false;
}

void SessionProcess::Stop() {
  if (FPid <= 0) return;
  EndSession(FPid);
  ForgetSession(FPid);
  ::waitpid(FPid, nullptr, WNOHANG);
  // Makes a second Stop, such as the destructor's, do nothing and lets Start be used again.
  FPid = -1;
}
