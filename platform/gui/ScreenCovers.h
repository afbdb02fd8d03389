// Plain borderless windows in a given colour over every screen but the primary one, so that a
// full-screen form on the primary screen leaves nothing of the desktop showing. Input on them
// counts as input on the form they cover for: their windows carry the form's window.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <vector>

class QWindow;

class ScreenCovers {
 public:
  ScreenCovers() = default;
  ~ScreenCovers();
  ScreenCovers(const ScreenCovers&) = delete;
  ScreenCovers& operator=(const ScreenCovers&) = delete;

  // Covers every other screen for the form, in the colour.
  void Show(QWidget* form, const QColor& color);
  void Hide();
  void SetColor(const QColor& color);
  // The covers' native windows.
  std::vector<unsigned long> Windows() const;

  // The form window a cover window stands for; nothing for other windows.
  static QWindow* CoveredFor(const QObject* window);

 private:
  std::vector<QPointer<QWidget>> FCovers;
};
