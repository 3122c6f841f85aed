// Text pasted into any edit field of any window loses the characters an XML file cannot hold, and only those; the
// cursor stays after the pasted text.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "field_filter/xml_character_filter.h"
#include "move/tform3.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace vorsel;
using vorsel::test::MainWindowFixture;

// Each row is pasted into the edit fields of four windows through the real clipboard and key
// press, and then given to the filter function directly.
class XmlCharacterFilterTest : public QObject
{
    Q_OBJECT

private slots:
    void pastedTextKeepsWhatTheFileCanHold_data();
    void pastedTextKeepsWhatTheFileCanHold();
};

void XmlCharacterFilterTest::pastedTextKeepsWhatTheFileCanHold_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    // Together these two units form one character, U+1F600; alone, neither is a character XML can
    // hold.
    const QChar highSurrogate(0xD83D);
    const QChar lowSurrogate(0xDE00);
    QTest::newRow("vertical tab from a spreadsheet cell") << QStringLiteral("a\u000Bb") << "ab";
    // The zero is appended as a QChar because a plain C string would end at it.
    QTest::newRow("U+0000 in the middle") << QString("x") + QChar(0) + "y"
                                          << "xy";
    QTest::newRow("all controls but tab, line feed, carriage return")
        << QStringLiteral("\u0001\u0002\u0008\u000C\u000E\u001B\u001Fz") << "z";
    QTest::newRow("U+FFFE and U+FFFF") << QStringLiteral("\uFFFEa\uFFFF") << "a";
    QTest::newRow("high surrogate alone") << QString("a") + highSurrogate + "b"
                                          << "ab";
    QTest::newRow("low surrogate alone") << QString(lowSurrogate) + "b"
                                         << "b";
    // Both halves are present, but in this order neither has its partner, so nothing remains.
    QTest::newRow("surrogates in the wrong order") << QString(lowSurrogate) + highSurrogate << "";
    QTest::newRow("a pair stays") << QString("a") + highSurrogate + lowSurrogate
                                  << QString("a") + highSurrogate + lowSurrogate;
    QTest::newRow("blanks, tab, quotes and markup stay")
        << QStringLiteral("  \"a\"\t&b <c> ]]> ") << "  \"a\"\t&b <c> ]]> ";
    QTest::newRow("Cyrillic and No sign stay") << QStringLiteral("Стол №5") << "Стол №5";
}

void XmlCharacterFilterTest::pastedTextKeepsWhatTheFileCanHold()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);

    MainWindowFixture f;
    QList<QLineEdit*> edits;
    for (QWidget* window : std::initializer_list<QWidget*>{&f.form(), f.window<TForm3>("Form3"),
                                                           f.window<TForm4>("Form4"), f.window<TForm5>("Form5")})
        edits += window->findChildren<QLineEdit*>();
    // Without a lower bound the loop would pass without checking anything if the windows yielded
    // no fields.
    QVERIFY(edits.size() >= 14);
    for (QLineEdit* edit : edits) {
        // Fields that take no typed input are passed over, and so are the inner editors of combo
        // boxes.
        if (edit->isReadOnly() || !edit->isEnabled() || edit->parentWidget()->inherits("QComboBox"))
            continue;
        // The cursor stands between the brackets, so the paste lands in the middle and both
        // neighbours must survive. For the pair row three UTF-16 units are kept, which puts the
        // cursor at 1 + 3 = 4.
        edit->setText(QStringLiteral("[]"));
        edit->setCursorPosition(1);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // One row covers many fields, so the message has to name the window and the field that
        // failed.
        const QString where = edit->window()->objectName() + "." + edit->objectName();
        QVERIFY2(edit->text() == "[" + kept + "]", qPrintable(where + ": " + edit->text()));
        QVERIFY2(edit->cursorPosition() == 1 + kept.size(), qPrintable(where));
    }
    QCOMPARE(withoutCharactersXmlCannotHold(pasted), kept);
}

VORSEL_TEST_MAIN(XmlCharacterFilterTest)
#include "xml_character_filter_test.moc"
