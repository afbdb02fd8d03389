// Form descriptions: the stored settings of a form and of its components, in a small text format
// kept beside each form's source.
//
//   object CfgFrm: TCfgFrm
//     windowTitle = 'Lumarind Screensaver - Configuration'
//     Color = clSilver
//     Font.Height = -13
//     object EnableCl: QCheckBox
//       Left = 16
//       Font.Style = [fsBold]
//       items = ('Center', 'Bottom', 'Top')
//     end
//   end
//
// Values are integers (decimal, or hexadecimal after "$"), texts in single quotes ('' stands for
// one quote, and quoted parts may alternate with character codes: 'one'#10'two'), identifiers
// (True, False, enumeration values, colour names, handler names), sets in square brackets and lists
// of texts in parentheses. Properties are applied in the order they are written.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct FormValue {
  enum Kind { Integer, Text, Ident, Set, List };
  Kind kind = Integer;
  qint64 integer = 0;
  QString text;       // Text and Ident
  QStringList items;  // Set and List
};

struct FormProperty {
  QString name;  // may be a path such as "Font.Color"
  FormValue value;
  int line = 0;
};

struct FormObject {
  QString name;
  QString className;
  std::vector<FormProperty> properties;
  std::vector<FormObject> children;
  int line = 0;
};

// Raises EFormError, naming the line, when the text is not a well-formed description.
FormObject ParseFormDescription(const QString& text, const QString& sourceName);
