// A pointer device on the compositor's seat, through wlroots' virtual pointer protocol or KWin's
// fake input, whichever the compositor offers, fed from standard input one command a line:
//   move X Y W H       the pointer to (X, Y) of a layout W × H pixels large
//   by DX DY           the pointer DX, DY pixels from where it stands, as a mouse moves it
//   button CODE 1|0    a button (a Linux input code) pressed or released
// Each command is answered with "ok" once the compositor has taken it. Ends when input closes.
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;
zwlr_virtual_pointer_v1* pointer = nullptr;
org_kde_kwin_fake_input* fakeInput = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
    // Its absolute motion came with version 3.
    fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{Global, GlobalRemove};

uint32_t Now() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Carries out one command line; false when it is not one.
bool Perform(const std::string& line) {
  unsigned x = 0, y = 0, width = 0, height = 0, code = 0, state = 0;
  int dx = 0, dy = 0;
  if (std::sscanf(line.c_str(), "move %u %u %u %u", &x, &y, &width, &height) == 4) {
    if (pointer == nullptr) {
      org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(int(x)),
                                                      wl_fixed_from_int(int(y)));
    } else {
      zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), x, y, width, height);
    }
  } else if (std::sscanf(line.c_str(), "by %d %d", &dx, &dy) == 2) {
    if (pointer == nullptr) {
      org_kde_kwin_fake_input_pointer_motion(fakeInput, wl_fixed_from_int(dx),
                                             wl_fixed_from_int(dy));
    } else {
      zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    }
  } else if (std::sscanf(line.c_str(), "button %u %u", &code, &state) == 2) {
    if (pointer == nullptr) {
      org_kde_kwin_fake_input_button(fakeInput, code, state);
    } else {
      zwlr_virtual_pointer_v1_button(pointer, Now(), code, state);
    }
  } else {
    return false;
  }
  if (pointer != nullptr) zwlr_virtual_pointer_v1_frame(pointer);
  return true;
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "virtual pointer: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, nullptr);
  wl_display_roundtrip(display);
  if (manager != nullptr && seat != nullptr) {
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  } else if (fakeInput != nullptr) {
    org_kde_kwin_fake_input_authenticate(fakeInput, "Lumarind tests", "a mouse for the tests");
  } else {
    std::fprintf(stderr, "virtual pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  wl_display_roundtrip(display);
  std::printf("ok\n");
  std::fflush(stdout);

  std::string pending;
  pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (bool open = true; open;) {
    wl_display_flush(display);
    if (poll(fds, 2, -1) < 0) break;
    if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) break;
    if ((fds[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0) break;
    if ((fds[1].revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, size_t(got));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const bool done = Perform(pending.substr(0, end));
      if (done && wl_display_roundtrip(display) < 0) open = false;
      std::printf(done ? "ok\n" : "unknown command\n");
      std::fflush(stdout);
    }
  }
  if (pointer != nullptr) zwlr_virtual_pointer_v1_destroy(pointer);
  if (manager != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager);
  if (fakeInput != nullptr) org_kde_kwin_fake_input_destroy(fakeInput);
  if (seat != nullptr) wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
