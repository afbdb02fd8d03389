/*
 * Waits for the X server's idle time to reach a timeout by setting SYNC alarms on its IDLETIME
 * counter. Probe opens a connection and records what the server offers; the constructor takes a
 * connection over and looks the counter up on it. Watch reads the counter and sets an alarm at the
 * value NextIdleTarget picks, with a second one for the counter's fall where that is asked for.
 * ReadEvents turns the first alarm into Idle and answers the second by calling Watch again. After
 * Idle no alarm is left until the next Watch, and a broken connection ends in Lost.
 */
#include "X11IdleCounter.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "IdleTarget.h"

namespace {

// Replies and events from xcb are allocated with malloc and belong to the caller; a null one is
// held without being freed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

bool HasExtension(xcb_connection_t* connection, std::string_view name) {
  const auto reply = Owned(xcb_query_extension_reply(
      connection, xcb_query_extension(connection, name.size(), name.data()), nullptr));
  return reply != nullptr && reply->present != 0;
}

xcb_sync_counter_t FindIdleCounter(xcb_connection_t* connection) {
  // This data is cached by the connection and belongs to it, so unlike the replies below it is not
  // wrapped in Owned.
  const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
  if (sync == nullptr || sync->present == 0) return XCB_NONE;
  // The SYNC protocol wants the version agreed before its other requests are used.
  const auto version = Owned(xcb_sync_initialize_reply(
      connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
      nullptr));
  if (version == nullptr) return XCB_NONE;
  const auto counters = Owned(xcb_sync_list_system_counters_reply(
      connection, xcb_sync_list_system_counters(connection), nullptr));
  if (counters == nullptr) return XCB_NONE;
  // The wire size of an entry's fixed part (the struct is padded in memory).
  constexpr std::size_t kEntryHead = 14;
  // Each entry is a counter, its resolution, the name's length and the name, padded to four
  // bytes; libxcb's iterator steps over the padding wrongly, so the entries are walked here.
  const auto* at = reinterpret_cast<const uint8_t*>(
      xcb_sync_list_system_counters_counters_iterator(counters.get()).data);
  // The reply's length counts the four-byte units that follow its fixed part.
  const auto* end = reinterpret_cast<const uint8_t*>(counters.get()) + sizeof(*counters) +
                    4 * std::size_t(counters->length);
  for (uint32_t i = 0; i < counters->counters_len && at + kEntryHead <= end; ++i) {
    const auto* entry = reinterpret_cast<const xcb_sync_systemcounter_t*>(at);
    const auto* name = at + kEntryHead;
    // A name that would run past the reply ends the walk before it is read.
    if (name + entry->name_len > end) break;
    if (std::string_view(reinterpret_cast<const char*>(name), entry->name_len) == "IDLETIME") {
      return entry->counter;
    }
    // Rounds up to the next multiple of four: for an eight-letter name, 14 + 8 = 22 bytes become
    // 24.
    at += (kEntryHead + entry->name_len + 3) & ~std::size_t(3);
  }
  return XCB_NONE;
}

// The atom of that name when the server has it; none otherwise.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const auto reply = Owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, name.size(), name.data()), nullptr));
  return reply != nullptr ? reply->atom : XCB_NONE;
}

// The xscreensaver daemon marks its own window, a child of the root, with its version.
bool XscreensaverRuns(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t version = Atom(connection, "_SCREENSAVER_VERSION");
  if (version == XCB_NONE) return false;
  const auto tree =
      Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
  if (tree == nullptr) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  // All requests go out before the first reply is awaited, so the walk costs about one round trip
  // rather than one for each child.
  std::vector<xcb_get_property_cookie_t> cookies;
  cookies.reserve(count);
  for (int i = 0; i < count; ++i) {
    // A length of 0 fetches no content; the reply's type alone tells whether the property is
    // there.
    cookies.push_back(
        xcb_get_property(connection, 0, children[i], version, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
  }
  bool found = false;
  // Goes on after a find, so that every reply is collected and freed. A child that has gone
  // meanwhile gives a null reply and is passed over.
  for (const xcb_get_property_cookie_t cookie : cookies) {
    const auto property = Owned(xcb_get_property_reply(connection, cookie, nullptr));
    if (property != nullptr && property->type != XCB_NONE) found = true;
  }
  return found;
}

// XWayland names itself by an extension from version 23 on; before that by the atom it creates
// when it starts, for the commits of its windows, which no other server has.
bool IsXWayland(xcb_connection_t* connection) {
  return HasExtension(connection, "XWAYLAND") ||
         Atom(connection, "_XWAYLAND_ALLOW_COMMITS") != XCB_NONE;
}

// SYNC carries a 64-bit value as a signed high and an unsigned low half: 300000 ms becomes {0,
// 300000}, and 5000000000 ms becomes {1, 705032704}.
xcb_sync_int64_t SyncValue(std::chrono::milliseconds value) {
  const auto count = static_cast<int64_t>(value.count());
  return {static_cast<int32_t>(count >> 32), static_cast<uint32_t>(count & 0xFFFFFFFF)};
}

std::chrono::milliseconds Milliseconds(xcb_sync_int64_t value) {
  return std::chrono::milliseconds((static_cast<int64_t>(value.hi) << 32) | value.lo);
}

}  // namespace

X11Link X11IdleCounter::Probe(SessionFacts& facts) {
  int screenNumber = 0;
  X11Link connection(xcb_connect(nullptr, &screenNumber));
  // xcb_connect returns an object even when it fails, so the error state is asked, not the
  // pointer.
  if (xcb_connection_has_error(connection.get()) != 0) return nullptr;
  facts.x11Display = true;
  facts.xwayland = IsXWayland(connection.get());
  facts.x11IdleCounter = FindIdleCounter(connection.get()) != XCB_NONE;
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  // Steps to the screen that DISPLAY names, as the daemon's window is searched for under that
  // screen's root.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem > 0) {
    facts.xscreensaverDaemon = XscreensaverRuns(connection.get(), screens.data->root);
  }
  return connection;
}

X11IdleCounter::X11IdleCounter(X11Link connection, QObject* parent)
    : IdleSource(parent), FConnection(std::move(connection)) {
  if (xcb_connection_has_error(FConnection.get()) != 0) return;
  FCounter = FindIdleCounter(FConnection.get());
  // Without a counter there is no notifier either; Watch returns early then, so ReadEvents is
  // never reached.
  if (FCounter == XCB_NONE) return;
  // The server assigns each extension its first event number when it starts: with 83 for SYNC, the
  // alarm event is 84. The data is there, since the counter was found through it.
  FAlarmEvent =
      xcb_get_extension_data(FConnection.get(), &xcb_sync_id)->first_event + XCB_SYNC_ALARM_NOTIFY;
  FNotifier =
      new QSocketNotifier(xcb_get_file_descriptor(FConnection.get()), QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &X11IdleCounter::ReadEvents);
}

// The value is an absolute reading of the counter in milliseconds, and a delta of 0 leaves it
// unchanged when the alarm fires. The request is only queued; the caller flushes.
xcb_sync_alarm_t X11IdleCounter::CreateAlarm(std::chrono::milliseconds value,
                                             xcb_sync_testtype_t test) {
  const xcb_sync_alarm_t alarm = xcb_generate_id(FConnection.get());
  xcb_sync_create_alarm_value_list_t values{};
  values.counter = FCounter;
  values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
  values.value = SyncValue(value);
  values.testType = test;
  values.delta = SyncValue(std::chrono::milliseconds(0));
  values.events = 1;
  xcb_sync_create_alarm_aux(FConnection.get(), alarm,
                            XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                            &values);
  return alarm;
}

// Clears the ids as well, so that events still queued for these alarms match nothing in
// ReadEvents.
void X11IdleCounter::DestroyAlarms() {
  for (xcb_sync_alarm_t* alarm : {&FIdleAlarm, &FResetAlarm}) {
    if (*alarm != XCB_NONE) xcb_sync_destroy_alarm(FConnection.get(), *alarm);
    *alarm = XCB_NONE;
  }
}

void X11IdleCounter::Watch(std::chrono::milliseconds timeout) {
  if (!Ready()) return;
  // Kept for ReadEvents, which starts the same watch over after input.
  FTimeout = timeout;
  DestroyAlarms();
  const auto now = Owned(xcb_sync_query_counter_reply(
      FConnection.get(), xcb_sync_query_counter(FConnection.get(), FCounter), nullptr));
  // Without a reply the user counts as active just now.
  const std::chrono::milliseconds idleNow =
      now != nullptr ? Milliseconds(now->counter_value) : std::chrono::milliseconds(0);
  const IdleTarget target = NextIdleTarget(idleNow, timeout);
  // A transition alarm fires when the counter rises across the value, not when it already stands
  // above it; hence the target is chosen from the present reading.
  FIdleAlarm = CreateAlarm(target.value, XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION);
  // Input brings the counter back below where it stands now.
  if (target.watchReset) FResetAlarm = CreateAlarm(idleNow, XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION);
  xcb_flush(FConnection.get());
  // Events the reply above brought in wait in the connection's queue, not on the socket.
  QTimer::singleShot(0, this, &X11IdleCounter::ReadEvents);
}

void X11IdleCounter::ReadEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection.get())) {
    const auto owned = Owned(event);
    // The mask strips the bit that marks events sent by other clients; other events and errors are
    // skipped and freed.
    if ((event->response_type & 0x7F) != FAlarmEvent) continue;
    const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
    // Destroying an alarm reports it too.
    if (notify->state == XCB_SYNC_ALARMSTATE_DESTROYED) continue;
    if (notify->alarm == FIdleAlarm && FIdleAlarm != XCB_NONE) {
      // Both alarms go before the signal, so that a Watch called from its handler keeps the alarms
      // it creates.
      DestroyAlarms();
      xcb_flush(FConnection.get());
      emit Idle();
    } else if (notify->alarm == FResetAlarm && FResetAlarm != XCB_NONE) {
      // Input has set the counter back, so the target is worked out anew from the lower reading.
      Watch(FTimeout);
    }
  }
  if (xcb_connection_has_error(FConnection.get()) != 0) {
    // The socket of a broken connection stays readable and would wake the program without end.
    FNotifier->setEnabled(false);
    emit Lost();
  }
}
