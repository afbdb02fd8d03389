// Keeps a set of the program's unmanaged windows above every other window of the display: whenever
// another client maps, raises or restacks a top-level window, they are raised again. No window
// manager stacks an unmanaged window, so nothing else would keep it there. Under mutter they ask
// to be always composited, and another unmanaged window that appears makes them appear anew as
// well: mutter draws unmanaged windows in the order they were mapped, whatever the X server's
// stacking says.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

class StackingGuard : public QAbstractNativeEventFilter {
 public:
  StackingGuard() = default;
  ~StackingGuard() override;
  StackingGuard(const StackingGuard&) = delete;
  StackingGuard& operator=(const StackingGuard&) = delete;

  // From now on the windows stay on top, the last of them uppermost; an empty set stops it.
  void Keep(const std::vector<unsigned long>& windows);
  void Stop() { Keep({}); }
  // Called once the windows were shown anew, which ended any grab of them.
  void OnShownAnew(std::function<void()> handler) { FShownAnew = std::move(handler); }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void Raise();
  void ShowAnew();
  bool Ours(std::uint32_t window) const;

  std::vector<unsigned long> FWindows;
  std::function<void()> FShownAnew;
  // The root window's event mask as Qt had it; restored when the guard stops.
  std::uint32_t FRootMask = 0;
  bool FWatching = false;
  // Whether mutter was the window manager when the guard started: the windows are then kept
  // composited, and shown anew above an unmanaged window that appears.
  bool FUnderMutter = false;
};
