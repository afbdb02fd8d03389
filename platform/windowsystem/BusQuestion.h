// A yes-or-no question, with one number, to a service of a bus whose interface bears the
// service's name, as gnome-session's and PowerDevil's do.
#pragma once

#include <QDBusConnection>
#include <QString>

// The service's answer; no when the bus is gone or nobody answers.
bool AskBus(const QDBusConnection& bus, const QString& service, const QString& path,
            const QString& method, uint argument);
