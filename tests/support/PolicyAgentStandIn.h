// A stand-in of PowerDevil's policy agent as Plasma's screen locker and the idle watcher use it:
// inhibitions by cookie with the policies they hold back, the question whether any holds some,
// and the change signal with PowerDevil's arguments.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <atomic>

extern const QString kPolicyAgentService;
extern const QString kPolicyAgentPath;

class PolicyAgentStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.Solid.PowerManagement.PolicyAgent")

 public:
  // The connection it sends its signal on; it must outlive the stand-in's last call.
  explicit PolicyAgentStandIn(QDBusConnection& bus);

  std::atomic<int> Questions{0};

 public slots:
  uint AddInhibition(uint types, const QString& program, const QString& reason);
  void ReleaseInhibition(uint cookie);
  bool HasInhibition(uint types);

 signals:
  // Each inhibition added or released, in words, for a log of what the screen locker hands on.
  void Called(const QString& call);

 private:
  void Changed(const QVariant& added, const QStringList& removed);

  QDBusConnection& FBus;
  QHash<uint, uint> FHeld;
  QHash<uint, QString> FPrograms;
  uint FLast = 0;
};
