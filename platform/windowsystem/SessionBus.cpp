/*
 * Opens Qt's shared session bus connection, which Qt itself keeps.
 */
#include "SessionBus.h"

#include <QDBusConnection>

void ConnectSessionBus() { QDBusConnection::sessionBus(); }
