// Tells when the keyboard focus of the X server leaves a window, from the focus events the window
// gets: whatever their mode (a grab of another client, the end of one, a change during one), the
// server is asked where the focus stands now, so no order of events hides a real change. The focus
// leaves only for a window of another program: the window manager's own moves are undone.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

class FocusWatch : public QAbstractNativeEventFilter {
 public:
  FocusWatch() = default;
  ~FocusWatch() override;
  FocusWatch(const FocusWatch&) = delete;
  FocusWatch& operator=(const FocusWatch&) = delete;

  // Runs the handler once the focus has left the window, after it had it; window 0 stops the watch.
  // The watch starts as the window is activated: the focus is taken to have been on it then.
  void Watch(unsigned long window, std::function<void()> left);
  bool Watching() const { return FWindow != 0; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void Check();
  void TakeFocus();
  unsigned long RootWindow() const;

  unsigned long FWindow = 0;
  bool FHadFocus = false;
  std::function<void()> FLeft;
};
