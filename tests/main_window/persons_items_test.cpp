// "A person's items" are the same items wherever a person is chosen: her printed list, her labels and her stocktake.
// Each is made through its dialog as a person makes it, and each dialog says which items those are.

#include "support/main_window_fixture.h"
#include "support/pdf_pages.h"
#include "support/test_main.h"

#include "language/messages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace vorsel;
using vorsel::test::databaseText;
using vorsel::test::MainWindowFixture;
using vorsel::test::ru;

namespace {

// Иванова keeps 1001 and 2001 by name, and 1002, which names no one, stands in her room 101; 2002 names no one in
// Петров's room; 3001 names no one in a room of no one.
const char kSchool[] = "101,Физика,,Иванова:1001,Стол,,Иванова;1002,Стул,,;1003,Шкаф,,Петров|"
                       "102,Химия,,Петров:2001,Весы,,Иванова;2002,Колба,,;2003,Штатив,,Петров|"
                       "103,Склад,,:3001,Ящик,,";
// In ascending order, which is also the order of the expected lists in the data rows. No number is
// part of another, and the three-digit room numbers cannot match any of them.
const QStringList kNumbers = {"1001", "1002", "1003", "2001", "2002", "2003", "3001"};

// Travels through the data table as an int and is cast back in sameItemsEverywhere.
enum class Made { PrintedList, Labels, Stocktake };

void click(QDialog& dialog, const char* name)
{
    // The dialog must hold a button with this object name, as the result of findChild is used
    // directly.
    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Chooses the person in a dialog's chooser with the keyboard, as a person picks a line.
void choose(QDialog& dialog, const char* chooser, const QString& person)
{
    auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(chooser));
    box->setFocus();
    // Starts from the first line, so that going down passes every line whatever was chosen before.
    QTest::keyClick(box, Qt::Key_Home);
    // Stops on the last line when the person is not in the chooser, instead of pressing the key
    // forever; the checks on the items then show the wrong choice.
    while (box->currentText() != person && box->currentIndex() + 1 < box->count())
        QTest::keyClick(box, Qt::Key_Down);
}

// Of the numbers, those that stand in the text.
QStringList numbersIn(const QString& text)
{
    QStringList found;
    // The result follows kNumbers and holds a number once however often the text repeats it, so it
    // can be compared with a row's items without sorting.
    for (const QString& number : kNumbers) {
        if (text.contains(number))
            found << number;
    }
    return found;
}

} // namespace

class PersonsItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void sameItemsEverywhere_data();
    void sameItemsEverywhere();
    void doorLabelsOfThePersonsRooms();
};

// Three ways of making a list times two persons give six rows, and the expected items do not
// depend on the way.
void PersonsItemsTest::sameItemsEverywhere_data()
{
    QTest::addColumn<int>("madeAs");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QStringList>("items");
    for (const auto& [name, made] : {std::pair("printed list", Made::PrintedList), std::pair("labels", Made::Labels),
                                     std::pair("stocktake", Made::Stocktake)}) {
        // 1001 and 2001 name her, the second one in another keeper's room. 1002 names no one and
        // falls to her as keeper of 101, while 1003 stands in her room but names Петров.
        QTest::addRow("%s, the room's keeper", name)
            << int(made) << ru("Иванова") << QStringList({"1001", "1002", "2001"});
        // 1003 and 2003 name him and 2002 falls to him as keeper of 102; 2001 stands in his room
        // but names Иванова. 3001 is in neither list, as neither it nor its room names anyone.
        QTest::addRow("%s, another room's keeper", name)
            << int(made) << ru("Петров") << QStringList({"1003", "2002", "2003"});
    }
}

// In each case the dialog step, and the file name where one is asked for, are queued before the
// menu entry is triggered, because the result is read as soon as trigger returns.
void PersonsItemsTest::sameItemsEverywhere()
{
    QFETCH(int, madeAs);
    const Made made = Made(madeAs);
    QFETCH(QString, person);
    QFETCH(QStringList, items);
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))));
    // Taken from the program's own messages, so a new wording needs no change here, but all three
    // dialogs must show the same one.
    const QString rule = QString::fromUtf8(russianMessages().personsItemsRule);
    // Filled from inside the dialog step, which captures the locals by reference; it stays empty
    // if the step never runs.
    QString shownRule;
    QStringList listed;
    switch (made) {
    case Made::PrintedList:
        DialogScript::queueDialogStep(QStringLiteral("PrintOptions"), [&](QDialog& dialog) {
            click(dialog, "RadioPerson");
            choose(dialog, "ComboPerson", person);
            shownRule = dialog.findChild<QLabel*>(QStringLiteral("PersonRuleLabel"))->text();
            click(dialog, "ButtonOk");
        });
        DialogScript::queueFileName(f.path(QStringLiteral("list.pdf")));
        f.trigger(QStringLiteral("N33"));
        {
            // The braces keep this variable out of the later cases, since a jump to a case label
            // may not pass an initialised variable.
            const QString text = test::pdfRawText(f.path(QStringLiteral("list.pdf")));
            listed = numbersIn(text);
            QVERIFY2(text.contains(ru("Всего: 3 (три) предмета")), qPrintable(text));
        }
        break;
    case Made::Labels:
        DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), [&](QDialog& dialog) {
            click(dialog, "PersonRooms");
            choose(dialog, "PersonChoice", person);
            shownRule = dialog.findChild<QLabel*>(QStringLiteral("PersonRuleLabel"))->text();
            // A failing QCOMPARE returns from the lambda and not from the test, so OkButton is
            // then left unpressed.
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("LabelCount"))->text(), ru("Этикеток: 3, листов: 1"));
            click(dialog, "OkButton");
        });
        DialogScript::queueFileName(f.path(QStringLiteral("labels.pdf")));
        f.trigger(QStringLiteral("N42"));
        listed = numbersIn(test::pdfRawText(f.path(QStringLiteral("labels.pdf"))));
        break;
    case Made::Stocktake: {
        DialogScript::queueDialogStep(QStringLiteral("StocktakeStartDialog"), [&](QDialog& dialog) {
            click(dialog, "PersonRadio");
            choose(dialog, "PersonComboBox", person);
            shownRule = dialog.findChild<QLabel*>(QStringLiteral("PersonRuleLabel"))->text();
            click(dialog, "StartButton");
        });
        f.trigger(QStringLiteral("N44"));
        const QAbstractItemModel* lines
            = f.control<QTableView>(QStringLiteral("Form6"), QStringLiteral("LinesView"))->model();
        // A stocktake is read from the table in its window, not from a PDF. The rows are taken as
        // they stand, so their order is checked too.
        for (int row = 0; row < lines->rowCount(); ++row)
            listed << lines->index(row, 0).data().toString();
        // Nothing has been scanned yet, so all three items of the person are still counted as
        // missing.
        QCOMPARE(f.control<QLabel>(QStringLiteral("Form6"), QStringLiteral("NotScannedCount"))->text(),
                 ru("Не отсканировано: 3"));
        break;
    }
    }
    // A step still waiting would mean that the dialog never opened and that its checks never ran.
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(shownRule, rule);
    QCOMPARE(listed, items);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void PersonsItemsTest::doorLabelsOfThePersonsRooms()
{
    // A person's door labels are those of the rooms that name her: 101 alone, though 102 holds an item of hers.
    MainWindowFixture f;
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), databaseText(ru(kSchool))));
    DialogScript::queueDialogStep(QStringLiteral("LabelOptions"), [&](QDialog& dialog) {
        click(dialog, "DoorLabels");
        click(dialog, "PersonRooms");
        choose(dialog, "PersonChoice", ru("Иванова"));
        // One label on one sheet: room 101. Counting rooms that merely hold her items would add
        // 102 because of 2001.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("LabelCount"))->text(), ru("Этикеток: 1, листов: 1"));
        click(dialog, "OkButton");
    });
    DialogScript::queueFileName(f.path(QStringLiteral("doors.pdf")));
    f.trigger(QStringLiteral("N42"));
    const QString text = test::pdfRawText(f.path(QStringLiteral("doors.pdf")));
    // The room names tell the labels apart: Физика is hers, Химия is kept by Петров and Склад by
    // no one.
    QVERIFY2(text.contains(ru("Физика")) && !text.contains(ru("Химия")) && !text.contains(ru("Склад")),
             qPrintable(text));
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(f.unexpectedDialogs(), 0);
}

VORSEL_TEST_MAIN(PersonsItemsTest)
#include "persons_items_test.moc"
