#pragma once

#include <QRect>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vorsel {

class ListBox;

// Controls of the windows, each carrying its design name as objectName, at its designed place.
QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
// A label in bold, slightly larger type, heading a group of controls.
QLabel* makeHeading(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
// Edit fields drop what an XML file cannot hold as it is typed or pasted (see xml_character_filter.h).
QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry);
// Every button of the program has a bold caption.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry);
ListBox* makeListBox(QWidget* parent, const char* name, const QRect& geometry);

} // namespace vorsel
