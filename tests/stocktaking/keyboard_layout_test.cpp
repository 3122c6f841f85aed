// The text a scanner types with the other keyboard layout switched on, turned back into the label's text.

#include "stocktaking/keyboard_layout.h"
#include "support/test_main.h"

#include <QTest>

using namespace vorsel;

class KeyboardLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void otherLayout_data();
    void otherLayout();
    void everyKeyComesBack();
};

void KeyboardLayoutTest::otherLayout_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");

    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // A Latin label typed by a scanner in the Russian layout, key for key.
    QTest::newRow("capitals") << u("ШТМ-7") << u("INV-7");
    QTest::newRow("small letters") << u("штм-0042") << u("inv-0042");
    QTest::newRow("mixed case") << u("Ыщаф") << u("Sofa");
    QTest::newRow("keys of punctuation") << u("ФИ,Сю1") << u("AB?C.1");
    QTest::newRow("every letter row") << u("йцукенгшщзхъфывапролджэячсмитьбюё")
                                      << u("qwertyuiop[]asdfghjkl;'zxcvbnm,.`");
    QTest::newRow("Russian full stop is the slash key") << u("Ф.1") << u("A/1");
    QTest::newRow("shifted digits of the Russian layout") << u("Ф\"№;:?") << u("A@#$^&");
    // A Cyrillic label typed in the Latin layout.
    QTest::newRow("Cyrillic label") << u("BYD-12") << u("ИНВ-12");
    QTest::newRow("Cyrillic letters on punctuation keys") << u(":EHYFK-1") << u("ЖУРНАЛ-1");
    QTest::newRow("б, ю, х, ъ, э, ё") << u("f,.[]'`") << u("абюхъэё");
    QTest::newRow("shifted") << u("F<>{}\"~") << u("АБЮХЪЭЁ");
    QTest::newRow("slash of the Latin layout") << u("F/1") << u("А.1");
    // Both scripts: every letter goes to the other one, nothing else changes.
    QTest::newRow("both scripts") << u("ФB-1.") << u("AИ-1.");
    // Nothing says which layout typed a text without letters.
    QTest::newRow("digits only") << u("1234-56") << QString();
    QTest::newRow("punctuation only") << u(",./") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Characters on no key of either layout stay as they are.
    QTest::newRow("other scripts and signs") << u("Ä€-Ш") << u("Ä€-I");
}

void KeyboardLayoutTest::otherLayout()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QCOMPARE(otherKeyboardLayout(typed), label);
    QCOMPARE(otherKeyboardLayout(typed).isNull(), label.isNull());
}

void KeyboardLayoutTest::everyKeyComesBack()
{
    // Each of the 33 Cyrillic letters in both cases, and each Latin letter in both cases, makes a round trip.
    QString cyrillic;
    for (char16_t c = u'а'; c <= u'я'; ++c)
        cyrillic += QChar(c);
    cyrillic += QChar(u'ё');
    cyrillic += cyrillic.toUpper();
    QCOMPARE(cyrillic.size(), 66);
    QCOMPARE(otherKeyboardLayout(otherKeyboardLayout(cyrillic)), cyrillic);

    QString latin;
    for (char c = 'a'; c <= 'z'; ++c)
        latin += QLatin1Char(c);
    latin += latin.toUpper();
    QCOMPARE(otherKeyboardLayout(otherKeyboardLayout(latin)), latin);
}

VORSEL_TEST_GUILESS_MAIN(KeyboardLayoutTest)
#include "keyboard_layout_test.moc"
