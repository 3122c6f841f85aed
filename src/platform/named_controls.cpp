/*
 * Creates each control with its parent set at construction, so Qt deletes it together with that
 * parent, and passes it through placeControl for its name and geometry. Callers get back a pointer
 * they do not own.
 */
#include "platform/named_controls.h"

#include "field_filter/xml_character_filter.h"
#include "platform/window_look.h"
#include "platform/list_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorsel {

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    // The caption is read as UTF-8, so it may be Cyrillic; placeControl reads the name as Latin-1.
    return placeControl(new QLabel(QString::fromUtf8(caption), parent), name, geometry);
}

QLabel* makeHeading(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    QLabel* label = makeLabel(parent, name, caption, geometry);
    // Scaled from the size the label already has.
    makeBold(label, 1.15);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    QLineEdit* edit = placeControl(new QLineEdit(parent), name, geometry);
    filterXmlCharacters(edit);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* button = placeControl(new QPushButton(QString::fromUtf8(caption), parent), name, geometry);
    makeBold(button);
    return button;
}

ListBox* makeListBox(QWidget* parent, const char* name, const QRect& geometry)
{
    return placeControl(new ListBox(parent), name, geometry);
}

} // namespace vorsel
