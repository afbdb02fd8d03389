#include "ForeignWindow.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>

#include "X11Connection.h"

namespace {

// Watches the X events Qt receives for the destruction of one window.
class DestroyWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  DestroyWatch(xcb_window_t window, QObject* owner, std::function<void()> handler)
      : QObject(owner), FWindow(window), FHandler(std::move(handler)) {
    qGuiApp->installNativeEventFilter(this);
  }
  ~DestroyWatch() override { qGuiApp->removeNativeEventFilter(this); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == FWindow) Fire();
    return false;
  }

  // Calls the handler once, from the event loop rather than from inside Qt's event handling.
  void Fire() {
    if (FFired) return;
    FFired = true;
    QTimer::singleShot(0, this, FHandler);
  }

 private:
  xcb_window_t FWindow;
  std::function<void()> FHandler;
  bool FFired = false;
};

}  // namespace

std::optional<unsigned long> RootWindowId() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::optional<QRect> ForeignWindowGeometry(unsigned long window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return std::nullopt;
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
      connection, xcb_get_geometry(connection, xcb_drawable_t(window)), &error);
  std::free(error);
  if (reply == nullptr) return std::nullopt;
  const QRect geometry(reply->x, reply->y, reply->width, reply->height);
  std::free(reply);
  return geometry;
}

void OnForeignWindowDestroyed(unsigned long window, QObject* owner, std::function<void()> handler) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  auto* watch = new DestroyWatch(xcb_window_t(window), owner, std::move(handler));
  // Event masks are per client: adding structure events to ours leaves the owner's alone, and
  // keeps whatever Qt selected on the window.
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, xcb_window_t(window)), &error);
  std::free(error);
  if (attributes == nullptr) {
    watch->Fire();
    return;
  }
  const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  std::free(attributes);
  error = xcb_request_check(connection,
                            xcb_change_window_attributes_checked(connection, xcb_window_t(window),
                                                                 XCB_CW_EVENT_MASK, &mask));
  // A window destroyed before its events were selected sends none; it is gone by now.
  if (error != nullptr || !ForeignWindowGeometry(window)) watch->Fire();
  std::free(error);
}
