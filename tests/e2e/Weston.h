// End-to-end test support: Weston with its desktop shell and XWayland, its output a window of an
// Xvfb of its own (Weston's headless backend has no seat, so no input).
#pragma once

#include "tests/e2e/NestedSession.h"

class Weston : public NestedSession {
 public:
  explicit Weston(QSize output = QSize(1024, 768));
};
