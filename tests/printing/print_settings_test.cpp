/*
 * Checks that print choices survive being written to an INI file and read back. Each test works in
 * its own temporary directory, writes a SheetRequest with writePrintChoices and updateFile where
 * it needs one, and reads through a new IniFile, so the values come from disk and not from the
 * object that wrote them.
 */
#include "printing/print_settings.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorsel;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Gives an empty array when the file cannot be opened, which makes the caller's startsWith check
// fail.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PrintSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void choicesSurviveTheFile_data();
    void choicesSurviveTheFile();
    void missingOrStrangeValuesGiveTheDefaults();
    void otherSectionsStayAsTheyWere();
};

void PrintSettingsTest::choicesSurviveTheFile_data()
{
    // The enumerations travel as int, which Qt Test can store without declaring them as meta
    // types; the test casts them back.
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text"); // the institution, the chair and the person
    QTest::addColumn<QStringList>("members");
    QTest::newRow("rooms, stocktaking") << int(SheetScope::ChosenRooms) << int(SheetForm::Stocktaking)
                                        << ru("МБОУ «Школа № 5»") << QStringList{ru("Сидорова А. А."), ru("Козлов")};
    QTest::newRow("person, statement") << int(SheetScope::Person) << int(SheetForm::Statement) << ru("Петров П. П.")
                                       << QStringList();
    // These texts are full of what INI syntax uses itself: quotes, a semicolon, brackets, an
    // equals sign, and blanks at the edges. They must come back unchanged.
    QTest::newRow("all, with quotes, blanks and signs")
        << int(SheetScope::AllRooms) << int(SheetForm::Stocktaking) << ru("\"Ромашка\"  ; [x] = 1 ")
        << QStringList{ru("  ведущий пробел"), ru("'в кавычках'")};
    QTest::newRow("empty") << int(SheetScope::AllRooms) << int(SheetForm::Statement) << QString() << QStringList();
}

void PrintSettingsTest::choicesSurviveTheFile()
{
    QFETCH(int, scope);
    QFETCH(int, form);
    QFETCH(QString, text);
    QFETCH(QStringList, members);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    SheetRequest choices;
    choices.scope = SheetScope(scope);
    choices.form = SheetForm(form);
    // The added p and c keep person, institution and chair different from each other, so a mix-up
    // of their entries is noticed even in the row with the empty text.
    choices.person = text + QLatin1Char('p');
    choices.institution = text;
    choices.chair = text + QLatin1Char('c');
    choices.members = members;
    // The rooms and the date are filled in so that finding them empty after reading shows that
    // they are not stored.
    choices.rooms = {1, 2};
    choices.date = QDate(2026, 1, 1);
    {
        // The block ends this object's life before another IniFile opens the same path.
        IniFile ini(path);
        writePrintChoices(ini, choices);
        ini.updateFile();
    }
    const SheetRequest read = readPrintChoices(IniFile(path));
    QCOMPARE(read.scope, choices.scope);
    QCOMPARE(read.form, choices.form);
    QCOMPARE(read.person, choices.person);
    QCOMPARE(read.institution, choices.institution);
    QCOMPARE(read.chair, choices.chair);
    QCOMPARE(read.members, choices.members);
    // The rooms and the date belong to the moment they were chosen.
    QVERIFY(read.rooms.empty());
    QVERIFY(read.date.isNull());

    // Written again with fewer members, the file gives back only those.
    choices.members = QStringList{ru("Один")};
    {
        // In rows that began with two members, the second name must not reappear after only one is
        // written.
        IniFile ini(path);
        writePrintChoices(ini, choices);
        ini.updateFile();
    }
    QCOMPARE(readPrintChoices(IniFile(path)).members, choices.members);
}

void PrintSettingsTest::missingOrStrangeValuesGiveTheDefaults()
{
    QTemporaryDir dir;
    // A file that does not exist is no error: reading gives the whole database, the statement form
    // and empty fields.
    const SheetRequest none = readPrintChoices(IniFile(dir.filePath(QStringLiteral("missing.ini"))));
    QCOMPARE(none.scope, SheetScope::AllRooms);
    QCOMPARE(none.form, SheetForm::Statement);
    QVERIFY(none.institution.isEmpty() && none.chair.isEmpty() && none.members.isEmpty());

    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // None of these lines changes the outcome. It equals that of the missing file, and even the
    // Member1 line yields no member.
    file.write("[print]\nWhat=Everything\nForm=stocktaking\nMembers=x\nMember1=A\n");
    file.close();
    const SheetRequest strange = readPrintChoices(IniFile(path));
    QCOMPARE(strange.scope, SheetScope::AllRooms);
    QCOMPARE(strange.form, SheetForm::Statement);
    QVERIFY(strange.members.isEmpty());
}

void PrintSettingsTest::otherSectionsStayAsTheyWere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file begins with a comment line, holds another section and ends its lines with CR LF;
    // all three have to survive the write.
    const QByteArray before = "; options\r\n[Other]\r\nLanguage=English\r\n";
    file.write(before);
    file.close();
    SheetRequest choices;
    choices.institution = ru("Школа\nвторая строка");
    {
        IniFile ini(path);
        writePrintChoices(ini, choices);
        ini.updateFile();
    }
    const QByteArray after = contents(path);
    // The earlier bytes stay in place, and the new section follows them after one blank line.
    QVERIFY2(after.startsWith(before + "\r\n[Print]\r\n"), after.constData());
    QCOMPARE(IniFile(path).readString(QStringLiteral("Other"), QStringLiteral("Language"), QString()),
             QStringLiteral("English"));
    // A value is one line in the file.
    QCOMPARE(readPrintChoices(IniFile(path)).institution, ru("Школа вторая строка"));
    // Equal counts mean that each line feed has its carriage return, both in the old lines and in
    // the added ones.
    QCOMPARE(after.count('\n'), after.count("\r\n"));
}

VORSEL_TEST_MAIN(PrintSettingsTest)
#include "print_settings_test.moc"
