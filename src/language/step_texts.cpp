/*
 * Turns the label of an undo step into a phrase of the current interface language. The kind
 * selects a pointer to a member of MessageTexts, Texts::text reads that member from the active
 * table, and the label's subject is filled in last, so one switch serves both languages.
 */
#include "language/step_texts.h"

#include "language/texts.h"

namespace vorsel {

QString stepDescription(const StepLabel& label, const Texts& texts)
{
    // Starting from a real member means that a kind matching no case still yields a text instead
    // of reading through an unset pointer.
    Message message = &MessageTexts::stepMerge;
    switch (label.kind) {
    case StepLabel::Kind::AddRoom:
        message = &MessageTexts::stepAddRoom;
        break;
    case StepLabel::Kind::ChangeRoom:
        message = &MessageTexts::stepChangeRoom;
        break;
    case StepLabel::Kind::DeleteRoom:
        message = &MessageTexts::stepDeleteRoom;
        break;
    case StepLabel::Kind::DeleteAllRooms:
        message = &MessageTexts::stepDeleteAllRooms;
        break;
    case StepLabel::Kind::AddItem:
        message = &MessageTexts::stepAddItem;
        break;
    case StepLabel::Kind::ChangeItem:
        message = &MessageTexts::stepChangeItem;
        break;
    case StepLabel::Kind::DeleteItem:
        message = &MessageTexts::stepDeleteItem;
        break;
    case StepLabel::Kind::DeleteAllItems:
        message = &MessageTexts::stepDeleteAllItems;
        break;
    case StepLabel::Kind::MoveItem:
        message = &MessageTexts::stepMoveItem;
        break;
    case StepLabel::Kind::MoveAllItems:
        message = &MessageTexts::stepMoveAllItems;
        break;
    case StepLabel::Kind::Import:
        message = &MessageTexts::stepImport;
        break;
    case StepLabel::Kind::OrderRooms:
        message = &MessageTexts::stepOrderRooms;
        break;
    case StepLabel::Kind::OrderItems:
        message = &MessageTexts::stepOrderItems;
        break;
    case StepLabel::Kind::Merge:
        message = &MessageTexts::stepMerge;
        break;
    }
    QString description = texts.text(message);
    // Texts such as stepDeleteAllRooms have no placeholder, and QString::arg would log a warning
    // for them. With subject 101, stepAddRoom gives «добавление кабинета 101».
    if (description.contains(QLatin1String("%1")))
        description = description.arg(QString::fromStdString(label.subject));
    return description;
}

} // namespace vorsel
