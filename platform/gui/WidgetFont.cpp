/*
 * Ties a TFont to a plain widget as a child object named "Font", whose change handler copies it
 * into the widget's font and palette. The name is the lookup key, so later calls find the same
 * object.
 */
#include "WidgetFont.h"

#include <QPalette>

void ApplyFontToWidget(const TFont& font, QWidget* widget) {
  widget->setFont(font.ToQFont());
  QPalette palette = widget->palette();
  const QColor color = ColorToQColor(font.Color());
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    // The Disabled group is left alone, so a disabled widget keeps its own text colour.
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
  }
  widget->setPalette(palette);
}

TFont* WidgetFont(QWidget* widget) {
  if (auto* font = widget->findChild<TFont*>(QStringLiteral("Font"), Qt::FindDirectChildrenOnly)) {
    return font;
  }
  auto* font = new TFont(widget);
  font->setObjectName(QStringLiteral("Font"));
  // The captured pointer stays valid because the font, as the widget's child, is destroyed with
  // it.
  font->OnChange = [widget](QObject* sender) {
    ApplyFontToWidget(*static_cast<TFont*>(sender), widget);
  };
  return font;
}

void ApplyColorToWidget(TColor color, QWidget* widget) {
  QPalette palette = widget->palette();
  const QColor background = ColorToQColor(color);
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
    palette.setColor(role, background);
  }
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}
