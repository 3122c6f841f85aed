/*
 * Checks that switching between Russian and English rewrites the captions, status panels, messages
 * and file dialogs of the five windows, and that it leaves alone what should stay. The table from
 * captionRows() is compared with the live controls in both directions, using "Window/Control"
 * names as the common key. Triggering English1 or N12 performs the switch, and DialogScript stands
 * in for the person at message boxes and file dialogs, so its answers are queued before the
 * command that needs them. The last test goes without the fixture and drives a real file dialog by
 * timer.
 */
#include "support/main_window_fixture.h"
#include "support/test_main.h"

#include "about/tform2.h"
#include "language/caption_tables.h"
#include "language/captions.h"
#include "main_window/application.h"
#include "move/tform3.h"
#include "platform/app_folder.h"
#include "platform/file_dialog.h"
#include "search/tform4.h"
#include "settings/tform5.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace vorsel;
using vorsel::test::MainWindowFixture;
using vorsel::test::ru;

namespace {

// Builds the same "Window/Control" key that captionedControls() uses, for example "Form1/N9", so
// that table rows and found controls can be looked up in each other.
QString rowName(const CaptionRow& row)
{
    return QString::fromLatin1(row.window) + QLatin1Char('/') + QString::fromLatin1(row.control);
}

// Where the text a window is created with differs from what a switch to Russian writes.
const QHash<QString, QString> kFormTexts = {
    {QStringLiteral("Form1/N9"), ru("&Авто-сохранение")},
    {QStringLiteral("Form4/Label1"), ru("&Выберете кабинет для поиска:")},
    {QStringLiteral("Form4/Label3"), ru("&Кабинет:")},
};

// Captions that keep their text in both languages; every other caption of the five windows has a row.
const QSet<QString> kFixedCaptions = {
    // The language items themselves, and the list-display submenus with their items
    "Form1/N12", "Form1/English1", "Form1/N22", "Form1/N23", "Form1/N24", "Form1/N25", "Form1/N26", "Form1/N27",
    "Form1/N28", "Form1/N29", "Form1/N30", "Form1/N31",
    // The About window's four links
    "Form2/Label2", "Form2/Label3", "Form2/Label8", "Form2/Label9"};

// The main window is passed in and comes first; the others are found by object name. Callers
// compare an entry with &form to recognise the window whose status bar they must skip.
QList<QWidget*> windowsOf(TForm1& form)
{
    QList<QWidget*> windows{&form};
    for (const char* name : {"Form2", "Form3", "Form4", "Form5"})
        windows << vorsel::test::topLevel(QString::fromLatin1(name));
    return windows;
}

// The menu item whose command shows each file dialog of the main window.
const QHash<QString, QString> kDialogCommands = {
    {QStringLiteral("OpenDialog1"), QStringLiteral("N3")},  {QStringLiteral("SaveDialog1"), QStringLiteral("N2")},
    {QStringLiteral("SaveDialog2"), QStringLiteral("N16")}, {QStringLiteral("SaveDialog3"), QStringLiteral("N33")},
    {QStringLiteral("SaveDialog4"), QStringLiteral("N34")}, {QStringLiteral("OpenDialog2"), QStringLiteral("N35")},
    {QStringLiteral("SaveDialog5"), QStringLiteral("N39")}, {QStringLiteral("OpenDialog3"), QStringLiteral("N40")},
    {QStringLiteral("SaveDialog6"), QStringLiteral("N42")},
};

// The program's own dialog a command asks first, before its file dialog, and the buttons that get past it.
const QHash<QString, QPair<QString, QStringList>> kDialogsFirst = {
    {QStringLiteral("N33"), {QStringLiteral("PrintOptions"), {QStringLiteral("ButtonOk")}}},
    {QStringLiteral("N42"),
     {QStringLiteral("LabelOptions"), {QStringLiteral("DoorLabels"), QStringLiteral("OkButton")}}},
};

// The caption a row names, as a person sees it: a file dialog's title as the dialog comes up (its command is run and
// the dialog cancelled), any other caption on its control.
QString shownCaption(MainWindowFixture& f, const CaptionRow& row)
{
    // A file dialog has no lasting control to read, so its title is taken from the record of a
    // dialog that was really shown. With SaveDialog3, for instance, the command is N33, which
    // first needs ButtonOk pressed in PrintOptions.
    const QString control = QString::fromLatin1(row.control);
    if (kDialogCommands.contains(control)) {
        const QString command = kDialogCommands.value(control);
        if (kDialogsFirst.contains(command)) {
            const QStringList buttons = kDialogsFirst.value(command).second;
            // The step runs later, during f.trigger(), when the local button list is already gone;
            // the lambda therefore captures it by value.
            DialogScript::queueDialogStep(kDialogsFirst.value(command).first, [buttons](QDialog& dialog) {
                // Buttons are clicked in the order listed. The point near the top left corner
                // replaces the default middle of the widget, which on a wide check box or radio
                // button can lie outside the part that reacts.
                for (const QString& button : buttons)
                    QTest::mouseClick(dialog.findChild<QAbstractButton*>(button), Qt::LeftButton, {}, QPoint(8, 8));
            });
        }
        DialogScript::queueFileCancel();
        f.trigger(command);
        const auto& shown = DialogScript::shownFileDialogs();
        // The record grows with every dialog shown, so the last entry belongs to this command. A
        // missing dialog or one of another name gives a null string, which the caller reports as
        // no control.
        return !shown.isEmpty() && shown.last().objectName == control ? shown.last().title : QString();
    }
    return currentCaption(vorsel::test::topLevel(QString::fromLatin1(row.window)), row);
}

// "Window/Control" and caption of every control of the five windows that shows a caption of its own. The status
// bar's panels hold messages, which follow the language when they are written, not captions.
QHash<QString, QString> captionedControls(TForm1& form)
{
    QHash<QString, QString> found;
    for (QWidget* window : windowsOf(form)) {
        const QString prefix = window->objectName() + QLatin1Char('/');
        // The hash keeps one entry per name. A captioned control without an object name is not
        // skipped but stored under the bare prefix, such as "Form1/", and so shows up as a name to
        // be accounted for.
        auto add = [&](QObject* object, const QString& caption) {
            // Object names starting with "qt_" belong to helper widgets that Qt creates itself.
            if (caption.isEmpty() || object->objectName().startsWith(QLatin1String("qt_")))
                return;
            // Actions are not widgets, so the cast gives null for them and the status bar test is
            // passed over.
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && window == &form && form.statusBar()->isAncestorOf(widget))
                return;
            found.insert(prefix + object->objectName(), caption);
        };
        for (QLabel* label : window->findChildren<QLabel*>())
            add(label, label->text());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            add(button, button->text());
        for (QMenu* menu : window->findChildren<QMenu*>())
            add(menu, menu->title());
        for (QAction* action : window->findChildren<QAction*>()) {
            // A submenu's action repeats the title of its menu, which the loop above has already
            // stored under the menu's own name.
            if (!action->menu())
                add(action, action->text());
        }
    }
    return found;
}

// Returns the Cancel caption of the named dialog and writes its title through the pointer. With no
// such dialog visible, title stays untouched, and that is how the polling caller knows to try
// again.
QString visibleCancelText(const QString& dialogName, QString* title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible() || dialog->objectName() != dialogName)
            continue;
        *title = dialog->windowTitle();
        // Stays null if the dialog has no button box, in which case the caller's comparison fails
        // on the caption.
        QString cancel;
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        // Both texts are read first, because rejecting closes the dialog and lets the call that
        // opened it return.
        dialog->reject();
        return cancel;
    }
    return QString();
}

} // namespace

class LanguageSwitchTest : public QObject
{
    Q_OBJECT
private slots:
    void everyRowCaptionsItsControlBothWays();
    void everyCaptionHasARowOrKeepsItsText();
    void everyCaptionFitsItsControl();
    void switchRewritesTheStatePanels_data();
    void switchRewritesTheStatePanels();
    void switchToTheActiveLanguageChangesNothing_data();
    void switchToTheActiveLanguageChangesNothing();
    void messagesFollowTheSwitch();
    void fileDialogsSpeakTheInterfaceLanguage_data();
    void fileDialogsSpeakTheInterfaceLanguage();
};

void LanguageSwitchTest::everyRowCaptionsItsControlBothWays()
{
    MainWindowFixture f;
    // The file dialogs of exports and imports come only for an open database.
    f.openDatabase(f.writeFile(QStringLiteral("db.xml"), vorsel::test::databaseText(QStringLiteral("1,Room,,"))));
    const std::vector<CaptionRow>& rows = captionRows();
    // Two rows for one control would compete for its caption, so a repeated name fails at once.
    QSet<QString> seen;
    for (const CaptionRow& row : rows) {
        const QString name = rowName(row);
        QVERIFY2(!seen.contains(name), qPrintable("two rows for " + name));
        seen.insert(name);
        // Null means that the control or dialog was not found; an empty caption that is not null
        // passes here and is judged by the comparison below.
        QVERIFY2(!shownCaption(f, row).isNull(), qPrintable("no control " + name));
        // With equal texts a switch could not be seen at all; such a caption belongs in
        // kFixedCaptions and not in the table.
        QVERIFY2(QString::fromUtf8(row.russian) != QString::fromUtf8(row.english), qPrintable(name));
        // Before the first switch the windows still show the text they were created with. Three
        // names have their own entry for that, and the others must already match the Russian
        // column.
        QCOMPARE(shownCaption(f, row), kFormTexts.value(name, QString::fromUtf8(row.russian)));
    }
    // Going to English and back proves both columns. After the return the plain Russian column
    // applies to every row, without the kFormTexts exceptions.
    f.control<QAction>("English1")->trigger();
    for (const CaptionRow& row : rows)
        QCOMPARE(shownCaption(f, row), QString::fromUtf8(row.english));
    f.control<QAction>("N12")->trigger();
    for (const CaptionRow& row : rows)
        QCOMPARE(shownCaption(f, row), QString::fromUtf8(row.russian));
    // Form1/N9 was created as "&Авто-сохранение", so this spelling can only come from the switch.
    QCOMPARE(f.control<QAction>("N9")->text(), ru("&Автосохранение"));
}

void LanguageSwitchTest::everyCaptionHasARowOrKeepsItsText()
{
    MainWindowFixture f;
    QSet<QString> rows;
    for (const CaptionRow& row : captionRows())
        rows.insert(rowName(row));

    // Taken before any switch, as the reference for the fixed captions below.
    const QHash<QString, QString> before = captionedControls(f.form());
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(rows.contains(it.key()) || kFixedCaptions.contains(it.key()), qPrintable("no row for " + it.key()));
    // The opposite direction: a fixed name whose control is gone or no longer has a caption would
    // otherwise stay in the list unnoticed.
    for (const QString& name : kFixedCaptions)
        QVERIFY2(before.contains(name), qPrintable("no control " + name));

    // English comes first so that each pass really changes the language. A control that lost its
    // caption is absent from the new hash, and value() then gives a null string that differs from
    // the old text.
    for (QAction* language : {f.control<QAction>("English1"), f.control<QAction>("N12")}) {
        language->trigger();
        const QHash<QString, QString> after = captionedControls(f.form());
        for (const QString& name : kFixedCaptions)
            QCOMPARE(after.value(name), before.value(name));
    }
    // The order choosers and the welcome window's language chooser keep their entries too.
    QCOMPARE(f.control<QComboBox>("ComboBox1")->itemText(0), ru("по номеру"));
    // captionedControls() collects no combo box entries, so samples from the three choosers are
    // compared directly.
    QCOMPARE(f.control<QComboBox>("ComboBox2")->itemText(3), ru("по ответственному"));
    QCOMPARE(f.control<QComboBox>("Form5", "ComboBox1")->itemText(0), ru("Русский"));
    // The filter is visible only in the record of a shown dialog, so the open command is run and
    // cancelled.
    DialogScript::queueFileCancel();
    f.trigger(QStringLiteral("N3"));
    QCOMPARE(DialogScript::shownFileDialogs().last().filter, ru("Базы данных XML|*.xml"));
}

void LanguageSwitchTest::everyCaptionFitsItsControl()
{
    MainWindowFixture f;
    for (QAction* language : {f.control<QAction>("English1"), f.control<QAction>("N12")}) {
        // Widths are measured in both languages, since a caption that fits in one may be too long
        // in the other.
        language->trigger();
        for (QWidget* window : windowsOf(f.form())) {
            QList<QWidget*> controls;
            for (QLabel* label : window->findChildren<QLabel*>())
                controls.append(label);
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                controls.append(button);
            for (QWidget* control : controls) {
                // A button that shows only its icon shows no caption to fit.
                const auto* tool = qobject_cast<QToolButton*>(control);
                if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                    continue;
                // The same exclusions as in captionedControls(): Qt's helper widgets and the
                // panels of the main window's status bar.
                if (control->objectName().startsWith(QLatin1String("qt_"))
                    || (window == &f.form() && f->statusBar()->isAncestorOf(control)))
                    continue;
                const QString name = window->objectName() + QLatin1Char('/') + control->objectName();
                // The size hint is the width the control asks for with its present text and font.
                // A hint of 120 in a control 100 pixels wide fails, and equal widths pass. Only
                // the width is compared, not the height.
                QVERIFY2(control->sizeHint().width() <= control->width(),
                         qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                        .arg(name)
                                        .arg(control->sizeHint().width())
                                        .arg(control->width())));
            }
        }
    }
}

void LanguageSwitchTest::switchRewritesTheStatePanels_data()
{
    QTest::addColumn<bool>("autosave");
    QTest::addColumn<bool>("backup");
    QTest::addColumn<QStringList>("english"); // panels 0, 1, 2
    QTest::addColumn<QStringList>("russian");

    const QString switchedToEnglish = QStringLiteral("The program has been switched on enlish language");
    const QString switchedToRussian = ru("Программа переключена на русский язык");
    // This row matches the state the window starts in, so the test triggers neither N9 nor N20 for
    // it; the next row needs both.
    QTest::newRow("as designed") << true << false
                                 << QStringList{switchedToEnglish, "Autosave", "Reserve copying turned off"}
                                 << QStringList{switchedToRussian, ru("Авто-сохранение"),
                                                ru("Резервное копирование отключено")};
    QTest::newRow("manual saving, backup copies")
        << false << true << QStringList{switchedToEnglish, "Manual saving", "Reserve copying turned on"}
        << QStringList{switchedToRussian, ru("Ручное сохранение"), ru("Резервное копирование включено")};
}

void LanguageSwitchTest::switchRewritesTheStatePanels()
{
    QFETCH(bool, autosave);
    QFETCH(bool, backup);
    QFETCH(QStringList, english);
    QFETCH(QStringList, russian);

    MainWindowFixture f;
    // The modes are changed before the language, so panels 1 and 2 must be rewritten from the
    // current state and not from fixed starting texts.
    if (!autosave)
        f.control<QAction>("N9")->trigger();
    if (backup)
        f.control<QAction>("N20")->trigger();
    // A marker in the fourth panel, checked at the end, shows that neither switch writes there.
    f.control<QLabel>("StatusPanel3")->setText(QStringLiteral("clock"));
    f.control<QAction>("English1")->trigger();
    QVERIFY(f.control<QAction>("English1")->isChecked());
    QVERIFY(!f.control<QAction>("N12")->isChecked());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{f.panel(0), f.panel(1), f.panel(2)}), english);
    // Message boxes take their language from this shared setting, so it has to move together with
    // the captions.
    QCOMPARE(MessageBox::defaultLanguage(), UiLanguage::English);
    f.control<QAction>("N12")->trigger();
    QVERIFY(f.control<QAction>("N12")->isChecked());
    QVERIFY(!f.control<QAction>("English1")->isChecked());
    QCOMPARE((QStringList{f.panel(0), f.panel(1), f.panel(2)}), russian);
    QCOMPARE(MessageBox::defaultLanguage(), UiLanguage::Russian);
    QCOMPARE(f.panel(3), QStringLiteral("clock"));
}

void LanguageSwitchTest::switchToTheActiveLanguageChangesNothing_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Russian") << false;
    QTest::newRow("English") << true;
}

void LanguageSwitchTest::switchToTheActiveLanguageChangesNothing()
{
    QFETCH(bool, english);
    MainWindowFixture f;
    // Brings the window into the row's language first, so that the later trigger asks for the
    // language already active.
    if (english)
        f.control<QAction>("English1")->trigger();
    // Marks that occur in no caption table: if the second trigger rewrote captions or panels, they
    // would be lost.
    f.control<QAction>("N9")->setText(QStringLiteral("mark"));
    for (int panel = 0; panel < 3; ++panel)
        f.control<QLabel>(QStringLiteral("StatusPanel%1").arg(panel))->setText(QStringLiteral("panel %1").arg(panel));

    (english ? f.control<QAction>("English1") : f.control<QAction>("N12"))->trigger();
    // Triggering an item that is already checked must not uncheck it, nor check the other one.
    QCOMPARE(f.control<QAction>("English1")->isChecked(), english);
    QCOMPARE(f.control<QAction>("N12")->isChecked(), !english);
    QCOMPARE(f.control<QAction>("N9")->text(), QStringLiteral("mark"));
    for (int panel = 0; panel < 3; ++panel)
        QCOMPARE(f.panel(panel), QStringLiteral("panel %1").arg(panel));
}

void LanguageSwitchTest::messagesFollowTheSwitch()
{
    MainWindowFixture f;
    f.control<QAction>("English1")->trigger();
    // Button3 brings up a message box because no database is open, and the box needs an answer to
    // close.
    DialogScript::queueAnswer(ResultOk);
    QTest::mouseClick(f.control<QPushButton>("Button3"), Qt::LeftButton);
    // N21 writes a message to panel 0, which shows that status messages also follow the active
    // language.
    f.control<QAction>("N21")->trigger();
    QCOMPARE(f.panel(0), QStringLiteral("display of starting window is turned off"));
    f.control<QAction>("N12")->trigger();
    DialogScript::queueAnswer(ResultOk);
    QTest::mouseClick(f.control<QPushButton>("Button3"), Qt::LeftButton);
    // One box came up in each language, in this order. The records themselves are still read below
    // for their button captions.
    QCOMPARE(f.takeBoxTexts(), QStringList({"Initially open the file", ru("Сначала откройте фаил")}));
    QCOMPARE(DialogScript::shownBoxes().first().buttonTexts, QStringList{"OK"});
    QCOMPARE(DialogScript::shownBoxes().last().buttonTexts, QStringList{ru("ОК")});
}

void LanguageSwitchTest::fileDialogsSpeakTheInterfaceLanguage_data()
{
    // Names of the actions to trigger in turn; an empty list leaves the language the program
    // starts with.
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Russian") << QStringList() << ru("Открытие базы данных xml") << ru("Отмена");
    QTest::newRow("English") << QStringList{"English1"} << QStringLiteral("Open data base xml")
                             << QStringLiteral("Cancel");
    QTest::newRow("English and back") << QStringList{"English1", "N12"} << ru("Открытие базы данных xml")
                                      << ru("Отмена");
}

void LanguageSwitchTest::fileDialogsSpeakTheInterfaceLanguage()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, title);
    QFETCH(QString, cancel);

    // A real dialog, which the fixture's guard would close unseen, so the windows are made here.
    QTemporaryDir folder;
    // Set before the windows are created, so that the program already works in the temporary
    // folder while starting. The folder is declared ahead of the program and therefore outlives
    // it.
    AppFolder::setOverride(folder.path());
    const std::unique_ptr<Program> program = createWindows(*qApp);
    TForm1* form = &program->mainWindow();
    for (const QString& name : switches)
        form->findChild<QAction*>(name)->trigger();

    QString seenTitle, seenCancel;
    QTimer poll;
    // N3Click() does not return while the dialog is open, so the dialog has to be read and closed
    // from a timer served by its own event loop.
    connect(&poll, &QTimer::timeout, this, [&] {
        seenCancel = visibleCancelText(QStringLiteral("OpenDialog1"), &seenTitle);
        // A title means that the dialog was found and rejected. Until then each tick looks again,
        // as the dialog may not be visible yet.
        if (!seenTitle.isEmpty())
            poll.stop();
    });
    poll.start(20);
    // Should the dialog never be seen, it is closed after a while so that the test fails instead of hanging.
    QTimer::singleShot(10000, &poll, [&] {
        // Closes any visible file dialog, whatever its name, so that N3Click() returns and the
        // empty texts fail the comparisons. With poll as its context, the call is dropped once the
        // test has ended and cannot reach into a later row.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    // Blocks here until one of the two timers rejects the dialog.
    form->N3Click();
    // The dialog was cancelled, so no database may have been opened.
    QVERIFY(!form->databaseOpen());
    AppFolder::setOverride(QString());
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenCancel, cancel);
}

VORSEL_TEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
