/*
 * Builds an editor dialog on the stack, runs it through execDialog and turns the outcome into an
 * optional string. The child widgets belong to the dialog and go with it when the function
 * returns, so the text is read out before that.
 */
#include "platform/whole_text_dialog.h"

#include "field_filter/xml_character_filter.h"
#include "platform/modal_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorsel {

std::optional<QString> showWholeText(QWidget* parent, const QString& text, const WholeTextWords& words)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("WholeTextDialog"));
    dialog.setWindowTitle(words.title);
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setObjectName(QStringLiteral("WholeText"));
    editor->setAccessibleName(words.title);
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines break between words where they can; a long unbroken code is split anywhere, so it
    // needs no sideways scrolling.
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab leaves the text for the buttons, as in a field; a line break typed stays in the value, as a field keeps one
    // pasted into it.
    editor->setTabChangesFocus(true);
    editor->setPlainText(text);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(words.ok, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    buttons->addButton(words.cancel, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor, 1);
    layout->addWidget(buttons);
    dialog.resize(520, 320);
    editor->setFocus();
    if (execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The editor has no filter of its own, so the text is filtered here. An emptied text that is
    // confirmed still gives a value, unlike cancelling.
    return withoutCharactersXmlCannotHold(editor->toPlainText());
}

} // namespace vorsel
