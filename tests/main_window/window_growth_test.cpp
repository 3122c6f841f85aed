// The main window on a screen of 1600 × 1000: it starts at its designed size, grows when maximised so that the
// lists show many lines and long names whole, comes back to its designed size, keeps its place for the next start
// on a screen that still shows it, names the open file, and shows long texts whole.

#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "platform/elided_label.h"
#include "platform/list_box.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vorsel;
using namespace vorsel::test;

namespace {

// A name of 80 characters, ending in the room's position.
QString longName(int k)
{
    return ru("%1")
        .arg(k, 3, 10, QLatin1Char('0'))
        .prepend(ru("Лаборантская физики и астрономии с мастерской на втором этаже окнами во двор "));
}

// `rooms` rooms with long names; the first holds `items` items.
QByteArray largeDatabase(int rooms, int items)
{
    QStringList parts;
    for (int k = 1; k <= rooms; ++k) {
        QString room = QStringLiteral("%1,%2,,").arg(100 + k).arg(longName(k));
        if (k == 1) {
            QStringList lines;
            for (int j = 1; j <= items; ++j)
                lines << QStringLiteral("%1,%2,,").arg(1000 + j).arg(ru("Стол ученический двухместный №%1").arg(j));
            room += QLatin1Char(':') + lines.join(QLatin1Char(';'));
        }
        parts << room;
    }
    return databaseText(parts.join(QLatin1Char('|')));
}

// The lines a list shows whole, top to bottom.
int wholeLines(ListBox* list)
{
    int shown = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
            ++shown;
    }
    return shown;
}

QSize designedSize(MainWindowFixture& f)
{
    return QSize(705, 452 + f->menuBar()->height());
}

QByteArray settingsWithPlace(const QByteArray& place)
{
    return QByteArray("[Other]\nStart=0\n\n[Main window]\n") + place;
}

} // namespace

class WindowGrowthTest : public QObject
{
    Q_OBJECT
private slots:
    void startsDesignedGrowsAndComesBack();
    void keepsItsPlaceOnAScreenThatShowsIt_data();
    void keepsItsPlaceOnAScreenThatShowsIt();
    void keepsOnlyAPlaceThePersonChose();
    void namesTheOpenFile();
    void longTextsReadWhole();
};

void WindowGrowthTest::startsDesignedGrowsAndComesBack()
{
    MainWindowFixture f;
    QCOMPARE(f->screen()->geometry().size(), QSize(1600, 1000));
    QCOMPARE(f->size(), designedSize(f));
    QCOMPARE(f->centralWidget()->size(), QSize(705, 452 - f->statusBar()->height()));
    QCOMPARE(f->minimumSize(), designedSize(f));
    QVERIFY(f->windowFlags() & Qt::WindowMaximizeButtonHint);
    // At the designed size every control stands where it was designed.
    QCOMPARE(f.control("ListBox1")->geometry(), QRect(16, 38, 320, 200));
    QCOMPARE(f.control("ListBox2")->geometry(), QRect(369, 38, 320, 200));
    QCOMPARE(f.control("Edit5")->geometry(), QRect(481, 250, 208, 22));
    QCOMPARE(f.control("Button6")->geometry(), QRect(589, 370, 100, 32));

    f.openDatabase(f.writeFile(QStringLiteral("school.xml"), largeDatabase(60, 60)));
    f.clickRoom(0);
    QCOMPARE(f.itemLines().size(), 60);
    auto* rooms = f.control<ListBox>("ListBox1");
    auto* items = f.control<ListBox>("ListBox2");
    QVERIFY(wholeLines(rooms) < 40);

    f->showMaximized();
    QTRY_VERIFY(f->width() > 1500 && f->height() > 900);
    QTRY_VERIFY(wholeLines(rooms) >= 40);
    QVERIFY2(wholeLines(items) >= 40, qPrintable(QString::number(wholeLines(items))));
    // A room's number and name of 80 characters fit the list's width whole.
    for (int i = 0; i < 40; ++i) {
        const QString shown = QStringLiteral("%1 %2").arg(101 + i).arg(longName(i + 1));
        QVERIFY(rooms->item(i)->text().startsWith(shown));
        QVERIFY2(rooms->fontMetrics().horizontalAdvance(shown) + 8 <= rooms->viewport()->width(), qPrintable(shown));
    }
    // The halves share the width; fields widen with their lists and the stripe stays between them.
    QVERIFY(f.control("Edit2")->width() > 500);
    QVERIFY(f.control("Edit2")->geometry().right() < f.control("Shape1")->geometry().left());
    QVERIFY(f.control("Shape1")->geometry().right() < items->geometry().left());
    QVERIFY(f.control("Button6")->geometry().bottom() < f.control("FileLabel")->geometry().top());

    f->showNormal();
    QTRY_COMPARE(f->size(), designedSize(f));
    QCOMPARE(f.control("ListBox1")->geometry(), QRect(16, 38, 320, 200));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void WindowGrowthTest::keepsItsPlaceOnAScreenThatShowsIt_data()
{
    QTest::addColumn<QByteArray>("place");
    QTest::addColumn<QRect>("expected"); // null: designed size, centred; empty: designed size, there
    QTest::addColumn<bool>("maximised");
    QTest::newRow("on the screen") << QByteArray("Left=100\nTop=80\nWidth=1000\nHeight=700\nMaximized=0\n")
                                   << QRect(100, 80, 1000, 700) << false;
    QTest::newRow("maximised") << QByteArray("Left=100\nTop=80\nWidth=1000\nHeight=700\nMaximized=1\n")
                               << QRect(100, 80, 1000, 700) << true;
    QTest::newRow("on a screen that is gone")
        << QByteArray("Left=2400\nTop=80\nWidth=1000\nHeight=700\n") << QRect() << false;
    QTest::newRow("below the screen") << QByteArray("Left=100\nTop=1200\nWidth=1000\nHeight=700\n") << QRect() << false;
    QTest::newRow("not a number") << QByteArray("Left=x\nTop=80\nWidth=1000\nHeight=700\n") << QRect() << false;
    QTest::newRow("smaller than designed")
        << QByteArray("Left=100\nTop=80\nWidth=300\nHeight=200\n") << QRect(100, 80, -1, -1) << false;
}

void WindowGrowthTest::keepsItsPlaceOnAScreenThatShowsIt()
{
    QFETCH(QByteArray, place);
    QFETCH(QRect, expected);
    QFETCH(bool, maximised);
    MainWindowFixture f{RealStartUp{settingsWithPlace(place)}};
    if (maximised) {
        QTRY_VERIFY(f->isMaximized());
        QCOMPARE(f->normalGeometry(), expected);
        f->showNormal();
        QTRY_COMPARE(f->geometry(), expected);
    } else if (expected.isNull()) {
        QCOMPARE(f->size(), designedSize(f));
        const QPoint offCentre = f->frameGeometry().center() - f->screen()->availableGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 6,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    } else if (expected.size().isEmpty()) {
        QCOMPARE(f->geometry().topLeft(), expected.topLeft());
        QCOMPARE(f->size(), designedSize(f));
    } else {
        QVERIFY(!f->isMaximized());
        QCOMPARE(f->geometry(), expected);
    }
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void WindowGrowthTest::keepsOnlyAPlaceThePersonChose()
{
    const QByteArray start = "[Other]\nStart=0\n";
    {
        // As a start left it: nothing to keep.
        MainWindowFixture f{RealStartUp{start}};
        QVERIFY(f->close());
        QVERIFY(!f.readFile(f.path(QStringLiteral("settings.ini"))).contains("[Main window]"));
    }
    MainWindowFixture f{RealStartUp{start}};
    f->setGeometry(QRect(120, 90, 900, 640));
    QTRY_COMPARE(f->geometry(), QRect(120, 90, 900, 640));
    f->showMaximized();
    QTRY_VERIFY(f->isMaximized());
    QVERIFY(f->close());
    const QByteArray written = f.readFile(f.path(QStringLiteral("settings.ini")));
    QVERIFY2(written.contains("[Main window]\nLeft=120\nTop=90\nWidth=900\nHeight=640\nMaximized=1\n"), written);

    // The next start shows it there.
    MainWindowFixture next{RealStartUp{written}};
    QTRY_VERIFY(next->isMaximized());
    QCOMPARE(next->normalGeometry(), QRect(120, 90, 900, 640));
}

void WindowGrowthTest::namesTheOpenFile()
{
    MainWindowFixture f;
    auto* file = f.control<ElidedLabel>("FileLabel");
    QVERIFY(file->isVisible());
    QCOMPARE(file->text(), QString());
    // Two databases of one name in two folders: the line tells them apart, whole on hover and to a screen reader.
    QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("a")) && QDir(f.folder()).mkpath(QStringLiteral("b")));
    QStringList shown;
    for (const char* folder : {"a", "b"}) {
        const QString path = f.writeFile(QStringLiteral("%1/school.xml").arg(QLatin1String(folder)),
                                         databaseText(QStringLiteral("1,A,,")));
        f.openDatabase(path);
        QCOMPARE(file->text(), ru("Файл: %1").arg(QDir::toNativeSeparators(path)));
        QVERIFY(file->shownText().endsWith(QStringLiteral("school.xml")));
        QCOMPARE(QAccessible::queryAccessibleInterface(file)->text(QAccessible::Name), file->text());
        shown << file->text();
    }
    QVERIFY(shown[0] != shown[1]);
    // The program's title stays as designed.
    QCOMPARE(f->windowTitle(), ru("Программа для работы с базой данных инвентаря by Torvin"));
    f.switchToEnglish();
    QVERIFY(file->text().startsWith(QStringLiteral("File: ")));
    f.options().setValue(Options::Flag::AutoSave, true);
    f.trigger(QStringLiteral("N17"));
    QCOMPARE(file->text(), QString());
    QCOMPARE(f.unexpectedDialogs(), 0);
}

void WindowGrowthTest::longTextsReadWhole()
{
    MainWindowFixture f;
    const QString description = ru("Стол письменный из массива дуба — три ящика слева — замок на верхнем ящике — ")
        + QString(300, QLatin1Char('x'));
    f.openDatabase(f.writeFile(QStringLiteral("school.xml"),
                               databaseText(ru("101,%1,,:7,Стол,%2,Иванов").arg(longName(1), description))));
    f.clickRoom(0);
    QCOMPARE(f.itemLines().size(), 1);
    // The line is far wider than its list: clicked near its start.
    auto* itemList = f.control<ListBox>("ListBox2");
    QTest::mouseClick(itemList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, itemList->visualItemRect(itemList->item(0)).center().y()));
    auto* field = f.control<QLineEdit>("Edit7");
    QCOMPARE(field->text(), description);

    // The button at the end of the description field shows it whole, to read and to change.
    QString seen;
    DialogScript::queueDialogStep(QStringLiteral("WholeTextDialog"), [&](QDialog& dialog) {
        auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("WholeText"));
        seen = text->toPlainText();
        QVERIFY(text->lineWrapMode() != QPlainTextEdit::NoWrap);
        text->selectAll();
        for (const QChar c : ru("Стол короче"))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    });
    QToolButton* whole = nullptr;
    for (QToolButton* button : field->findChildren<QToolButton*>()) {
        if (button->isVisible())
            whole = button;
    }
    QVERIFY(whole);
    QTest::mouseClick(whole, Qt::LeftButton);
    QCOMPARE(seen, description);
    QCOMPARE(field->text(), ru("Стол короче"));
    // F4 in the field, and Cancel, leaves the text as it is.
    DialogScript::queueDialogStep(QStringLiteral("WholeTextDialog"), [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F4);
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    QCOMPARE(field->text(), ru("Стол короче"));

    // A list line wider than its list shows whole on hover; a field's text too.
    auto* rooms = f.control<ListBox>("ListBox1");
    const QPoint line = rooms->visualItemRect(rooms->item(0)).center();
    QHelpEvent hover(QEvent::ToolTip, line, rooms->viewport()->mapToGlobal(line));
    QApplication::sendEvent(rooms->viewport(), &hover);
    QTRY_COMPARE(QToolTip::text(), rooms->item(0)->text());
    QToolTip::hideText();
    auto* name = f.control<QLineEdit>("Edit2");
    QHelpEvent onField(QEvent::ToolTip, QPoint(4, 4), name->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(name, &onField);
    QVERIFY2(name->toolTip().contains(longName(1).toHtmlEscaped()), qPrintable(name->toolTip()));
    QCOMPARE(f.unexpectedDialogs(), 0);
}

// A screen of 1600 × 1000 for the offscreen platform, set before the application starts.
namespace {
int windowGrowthMain(int argc, char** argv)
{
    const std::string config = (std::filesystem::temp_directory_path() / "vorsel-window-growth-screen.json").string();
    {
        std::ofstream file(config);
        file << R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
             << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
    QApplication application(argc, argv);
    WindowGrowthTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
} // namespace
VORSEL_TEST_ENTRY(windowGrowthMain)

#include "window_growth_test.moc"
