/*
 * Makes child widgets with an object name and a fixed rectangle in the parent's coordinates,
 * outside any layout. The parent is handed to each new widget, so callers keep the returned
 * pointer for use and do not delete it. Captions are read as UTF-8 and may be Cyrillic; names are
 * read as Latin-1 and must stay plain.
 */
#include "main_window/named_controls.h"

#include "platform/list_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorsel {

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // The font is copied and put back with only its weight changed, so the button keeps its family
    // and size.
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

ListBox* makeListBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* list = new ListBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(geometry);
    return list;
}

} // namespace vorsel
