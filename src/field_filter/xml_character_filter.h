#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace vorsel {

// Drops from an edit field, as they are typed or pasted, the characters that an XML file cannot hold: U+0000, the
// control characters below U+0020 other than tab, line feed and carriage return, U+FFFE, U+FFFF and unpaired
// surrogates. Text copied from a spreadsheet or a web page can hold them, and a value holding one would make the
// database file one that does not open again. Every other character stays exactly as given.
class XmlCharacterFilter : public QValidator
{
    Q_OBJECT
public:
    explicit XmlCharacterFilter(QObject* parent = nullptr);

    // Removes the characters from `input`, keeping the cursor `position` on the same character; always Acceptable.
    State validate(QString& input, int& position) const override;
};

// `text` without the characters an XML file cannot hold.
QString withoutCharactersXmlCannotHold(const QString& text);

// Puts the filter on `edit`.
void filterXmlCharacters(QLineEdit* edit);

} // namespace vorsel
