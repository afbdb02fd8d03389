// Notifications that a container sends its child controls when its Color or its Font changes, so
// that controls following the parent's (ParentColor, ParentFont) can take the new value.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

inline QEvent::Type ParentColorChangedEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

inline QEvent::Type ParentFontChangedEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

inline void NotifyChildControls(QWidget* container, QEvent::Type type) {
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QEvent event(type);
    QCoreApplication::sendEvent(child, &event);
  }
}
