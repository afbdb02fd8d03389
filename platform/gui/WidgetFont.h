// Fonts of plain Qt widgets (check boxes, edit boxes, combo boxes): a font description whose face,
// size and style go to the widget's font and whose colour goes to its text colours.
#pragma once

#include <QWidget>

#include "Font.h"

void ApplyFontToWidget(const TFont& font, QWidget* widget);

// The widget's font description, made on first use and kept as a child of the widget.
TFont* WidgetFont(QWidget* widget);

// The widget's background colour.
void ApplyColorToWidget(TColor color, QWidget* widget);
