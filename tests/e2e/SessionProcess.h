// A program started in a process session of its own, as a desktop session starts its compositor:
// everything it starts, and what those start, is found again by that session and ended with it,
// each by its own process id.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

class SessionProcess {
 public:
  SessionProcess() = default;
  // Ends the session's processes: first asked to end, then killed after a few seconds.
  ~SessionProcess() { Stop(); }
  SessionProcess(const SessionProcess&) = delete;
  SessionProcess& operator=(const SessionProcess&) = delete;

  // Starts the command with exactly the environment given, its output and errors appended to the
  // log; the descriptors kept stay open in it under their own numbers. False when it could not.
  bool Start(const QStringList& command, const QProcessEnvironment& environment, const QString& log,
             const std::vector<int>& kept = {});
  // Whether the command itself still runs; reaps it once it has ended.
  bool Running();
  void Stop();
  // The command's process id, which leads its session; 0 when none was started.
  pid_t Pid() const { return FPid > 0 ? FPid : 0; }

 private:
  pid_t FPid = -1;
};

// The processes of the session that the process leads, also those whose parent is gone.
std::vector<pid_t> SessionMembers(pid_t session);
// Ends every member of the session the process leads, by its own id.
void EndSession(pid_t session);
// Asks the members of the session that run the program of that name to end, by their own ids.
void EndMembers(pid_t session, const QByteArray& program);
