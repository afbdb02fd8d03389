#include "MouseTravel.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include "DisplayState.h"
#include "X11Connection.h"

namespace {

double Value(const xcb_input_fp3232_t& value) {
  return double(value.integral) + double(value.frac) / 4294967296.0;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The X server marks the devices through which XTest's fake input comes by this property.
bool XTestDevice(xcb_connection_t* connection, int device) {
  const xcb_atom_t property = ExistingAtom(connection, "XTEST Device");
  if (property == XCB_NONE) return false;
  xcb_input_xi_get_property_reply_t* reply = xcb_input_xi_get_property_reply(
      connection,
      xcb_input_xi_get_property(connection, xcb_input_device_id_t(device), 0, property,
                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
      nullptr);
  if (reply == nullptr) return false;
  const bool marked = reply->type != XCB_NONE;
  std::free(reply);
  return marked;
}

}  // namespace

MouseTravel::~MouseTravel() { Stop(); }

void MouseTravel::Start(std::function<void(QPoint)> moved) {
  FMoved = std::move(moved);
  FTravelled = QPointF();
  if (FOpcode != 0) return;
  // Only XWayland may not know where the pointer stands on its screen. On another X server such a
  // pointer stands on another screen, and its motion there is none on this one.
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || qGuiApp == nullptr || !OnXWayland()) return;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (extension == nullptr || extension->present == 0) return;
  // Raw events reach a client that selects them on the root window, during other clients' grabs
  // too, from version 2.1 on, which Qt has announced on this connection already.
  FOpcode = extension->major_opcode;
  qGuiApp->installNativeEventFilter(this);
  Select(true);
}

void MouseTravel::Stop() {
  FMoved = nullptr;
  if (FOpcode == 0) return;
  Select(false);
  if (qGuiApp != nullptr) qGuiApp->removeNativeEventFilter(this);
  FOpcode = 0;
  FRelative.clear();
}

void MouseTravel::Select(bool on) const {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  // For the master pointers alone: Qt's own selection on the root window is for all devices, and
  // a selection replaces only the one of its own device.
  struct {
    xcb_input_event_mask_t header;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              on ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
  xcb_input_xi_select_events(connection, RootWindow(connection), 1, &selection.header);
  xcb_flush(connection);
}

bool MouseTravel::Relative(int device) {
  const auto known = FRelative.find(device);
  if (known != FRelative.end()) return known->second;
  xcb_connection_t* connection = X11Connection();
  bool relative = false;
  xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(
      connection, xcb_input_xi_query_device(connection, xcb_input_device_id_t(device)), nullptr);
  if (reply != nullptr) {
    int axes = 0;
    for (auto info = xcb_input_xi_query_device_infos_iterator(reply); info.rem != 0;
         xcb_input_xi_device_info_next(&info)) {
      for (auto kind = xcb_input_xi_device_info_classes_iterator(info.data); kind.rem != 0;
           xcb_input_device_class_next(&kind)) {
        if (kind.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) continue;
        const auto* axis = reinterpret_cast<const xcb_input_valuator_class_t*>(kind.data);
        if (axis->number <= 1 && axis->mode == XCB_INPUT_VALUATOR_MODE_RELATIVE) ++axes;
      }
    }
    std::free(reply);
    relative = axes == 2 && !XTestDevice(connection, device);
  }
  FRelative.emplace(device, relative);
  return relative;
}

bool MouseTravel::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t" || FOpcode == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
  const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
  if (generic->extension != FOpcode || generic->event_type != XCB_INPUT_RAW_MOTION) return false;
  const auto* motion = static_cast<const xcb_input_raw_motion_event_t*>(message);
  if (!Relative(motion->sourceid)) return false;
  // The values of the axes the mask names, in the order of their numbers.
  const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(motion);
  const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(motion);
  const int masks = xcb_input_raw_button_press_valuator_mask_length(motion);
  QPointF delta;
  int next = 0;
  for (int axis = 0; axis < masks * 32 && axis <= 1; ++axis) {
    if ((mask[axis / 32] & (1u << (axis % 32))) == 0) continue;
    (axis == 0 ? delta.rx() : delta.ry()) = Value(values[next++]);
  }
  if (delta.isNull()) return false;
  // The server's pixels are device pixels; the screen's coordinates are logical ones.
  const QScreen* screen = QGuiApplication::primaryScreen();
  FTravelled += screen != nullptr ? delta / screen->devicePixelRatio() : delta;
  // The handler may stop the watch: it runs from a copy.
  if (const std::function<void(QPoint)> moved = FMoved) moved(FTravelled.toPoint());
  return false;
}
