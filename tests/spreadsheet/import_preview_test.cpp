/*
 * Opens the import preview on a fixed plan and checks what it shows, what clicks change and what
 * it hands back. Each test fills a database from kBefore, reads the CSV text of file() and lets
 * planImport() compare the two. One test builds the dialog directly and compares its texts in both
 * languages; the others go through runImportPreview(), where a step queued in DialogScript does
 * the clicking. That queue is shared between tests, so a step is queued before the call and the
 * script is reset after it. The selection comes back as one bool per file row, and applyImport()
 * takes it in that form.
 */
#include "csv/csv_reader.h"
#include "platform/accessibility.h"
#include "platform/message_box.h"
#include "spreadsheet/import_preview.h"
#include "support/csv_texts.h"
#include "support/inventory_notation.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

using namespace vorsel;
using namespace vorsel::test;

namespace {

QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

// Rooms are split by '|', a room's own fields from its items by ':', and the items by ';'. Room
// 101 thus holds items 0101360001, 2 and 3, and room 102 is empty. The rows of file() play on
// these numbers, so a change here moves rows between the expected groups.
const char kBefore[] = "101,A,,:0101360001,Стол,дуб,Петров;2,Стул,,;3,Шкаф,,|102,B,,";

QByteArray file()
{
    return kRussianHeader
        + "101;A;;;101360001;Стол;бук;Петров\r\n"
          "102;B;;;2;Стул;;\r\n"
          "101;A;;;3;Шкаф;;\r\n"
          "103;C;;;4;Парта;;\r\n"
          "103;C;;;5;Доска;;\r\n"
          "101;A;;;6;;;\r\n";
}

// Clicks the check box of a line of the tree, where a person would.
void clickCheckBox(QTreeView* view, const QModelIndex& index)
{
    // The click goes to viewport coordinates, so the line has to be inside the visible part before
    // its rectangle is taken.
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    // Without this flag the style lays out no check box for the item and the rectangle below comes
    // back empty.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // A failure here returns from this helper only; the calling test is marked as failed but runs
    // on.
    QVERIFY(!box.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// The tree's lines: a group line, then its rows' cells joined by '|', with [x] or [ ] for a check box.
QStringList treeLines(QTreeView* view)
{
    QStringList lines;
    QAbstractItemModel* model = view->model();
    // An index without a check state gives an empty prefix, which keeps a line that cannot be
    // ticked ("Identical (1)") apart from one that is merely unticked ("[ ] ...").
    const auto box = [](const QModelIndex& index) {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid())
            return QString();
        return state.toInt() == Qt::Checked  ? QStringLiteral("[x] ")
            : state.toInt() == Qt::Unchecked ? QStringLiteral("[ ] ")
                                             : QStringLiteral("[-] ");
    };
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        lines << box(group) + group.data().toString();
        for (int r = 0; r < model->rowCount(group); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(group); ++c)
                cells << model->index(r, c, group).data().toString();
            lines << QStringLiteral("  ") + box(model->index(r, 0, group)) + cells.join(QLatin1Char('|'));
        }
    }
    return lines;
}

} // namespace

class ImportPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void showsThePlanInTheInterfaceLanguage_data();
    void showsThePlanInTheInterfaceLanguage();
    void rowsAndGroupsAreUntickedByClicks();
    void cancelReturnsNothing();
};

void ImportPreviewTest::showsThePlanInTheInterfaceLanguage_data()
{
    // The language travels as an int and is cast back to UiLanguage in the test, because a
    // column's type has to be known to Qt's meta-type system.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Russian")
        << int(UiLanguage::Russian) << ru("Предпросмотр импорта")
        << ru("Новые: 2 · Изменённые: 1 · Без изменений: 1 · Тот же элемент?: 1 · Отклонённые: 1")
        << QStringList{ru("[x] Новые (2)"),
                       ru("  [x] 5|4|Парта|103|новый кабинет «103»"),
                       ru("  [x] 6|5|Доска|103|"),
                       ru("[x] Изменённые (1)"),
                       ru("  [x] 3|2|Стул|102|перемещение: кабинет «101» → «102»"),
                       ru("Без изменений (1)"),
                       ru("  4|3|Шкаф|101|"),
                       ru("[x] Тот же элемент? (1)"),
                       ru("  [x] 2|0101360001|Стол|101|это элемент «0101360001» из базы данных (номер остаётся "
                          "прежним); описание: «дуб» → «бук»"),
                       ru("Отклонённые (1)"),
                       ru("  7|6||101|нет названия")};
    QTest::newRow("English") << int(UiLanguage::English) << QStringLiteral("Import preview")
                             << QStringLiteral("New: 2 · Changed: 1 · Identical: 1 · Same item?: 1 · Refused: 1")
                             << QStringList{QStringLiteral("[x] New (2)"),
                                            QStringLiteral("  [x] 5|4|Парта|103|new room \"103\""),
                                            QStringLiteral("  [x] 6|5|Доска|103|"),
                                            QStringLiteral("[x] Changed (1)"),
                                            QStringLiteral("  [x] 3|2|Стул|102|move: room \"101\" → \"102\""),
                                            QStringLiteral("Identical (1)"),
                                            QStringLiteral("  4|3|Шкаф|101|"),
                                            QStringLiteral("[x] Same item? (1)"),
                                            QStringLiteral("  [x] 2|0101360001|Стол|101|taken as the database's "
                                                           "element \"0101360001\" (its number stays); "
                                                           "description: \"дуб\" → \"бук\""),
                                            QStringLiteral("Refused (1)"),
                                            QStringLiteral("  7|6||101|no name")};
}

void ImportPreviewTest::showsThePlanInTheInterfaceLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, counts);
    QFETCH(QStringList, lines);
    InventoryDatabase database;
    fillFromNotation(database, ru(kBefore));
    const ImportPlan plan = planImport(database, readCsv(file().toStdString()));
    // The dialog is not shown in this test, so its constructor alone has to fill the title, the
    // counts and the tree.
    ImportPreview preview(database, plan, UiLanguage(language));
    QCOMPARE(preview.objectName(), QStringLiteral("ImportPreview"));
    QCOMPARE(preview.windowTitle(), title);
    QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("ImportCounts"))->text(), counts);
    QCOMPARE(treeLines(preview.findChild<QTreeView*>(QStringLiteral("ImportRows"))), lines);
    QCOMPARE(withoutMnemonic(preview.findChild<QPushButton*>(QStringLiteral("ApplyButton"))->text()),
             language == int(UiLanguage::English) ? QStringLiteral("Apply") : ru("Применить"));
    QCOMPARE(withoutMnemonic(preview.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text()),
             language == int(UiLanguage::English) ? QStringLiteral("Cancel") : ru("Отмена"));
}

void ImportPreviewTest::rowsAndGroupsAreUntickedByClicks()
{
    InventoryDatabase database;
    fillFromNotation(database, ru(kBefore));
    const ImportPlan plan = planImport(database, readCsv(file().toStdString()));
    QStringList seen;
    // The step runs while runImportPreview() below has the dialog open. It only gathers texts in
    // seen, and they are compared after the dialog has closed: a failed QCOMPARE in here would
    // leave just the lambda and skip the click on the apply button.
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [&](QDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("ImportRows"));
        auto* ticked = dialog.findChild<QLabel*>(QStringLiteral("ImportTicked"));
        QAbstractItemModel* model = view->model();
        // Four rows are ticked at the start: two new, one changed and one same item.
        seen << ticked->text();
        // The second new row alone, then the whole group of the changed rows, then the new group back on.
        const QModelIndex newGroup = model->index(0, 0);
        // newGroup is a plain index used again after several clicks, which holds only as long as
        // ticking does not insert, remove or reset rows.
        clickCheckBox(view, model->index(1, 0, newGroup));
        seen << ticked->text() << QString::number(newGroup.data(Qt::CheckStateRole).toInt());
        clickCheckBox(view, model->index(1, 0));
        seen << ticked->text();
        // The group is partially ticked at this point, and a click on it ticks all its rows
        // instead of clearing them, so the count goes from 2 to 3.
        clickCheckBox(view, newGroup);
        seen << ticked->text() << QString::number(newGroup.data(Qt::CheckStateRole).toInt());
        // Leaves item 5 as the only new row, so the selection has to tell two rows of one group
        // apart.
        clickCheckBox(view, model->index(0, 0, newGroup));
        seen << ticked->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
    });
    const std::optional<std::vector<bool>> selection = runImportPreview(nullptr, database, plan, UiLanguage::Russian);
    QCOMPARE(DialogScript::pendingDialogSteps(), 0);
    DialogScript::reset();
    QCOMPARE(seen,
             (QStringList{ru("Отмечено строк: 4. Пока не нажата кнопка «Применить», база данных не меняется."),
                          ru("Отмечено строк: 3. Пока не нажата кнопка «Применить», база данных не меняется."),
                          QString::number(Qt::PartiallyChecked),
                          ru("Отмечено строк: 2. Пока не нажата кнопка «Применить», база данных не меняется."),
                          ru("Отмечено строк: 3. Пока не нажата кнопка «Применить», база данных не меняется."),
                          QString::number(Qt::Checked),
                          ru("Отмечено строк: 2. Пока не нажата кнопка «Применить», база данных не меняется.")}));
    QVERIFY(selection.has_value());
    // In the order of the file: same item, changed, identical, new, new, refused.
    QCOMPARE(*selection, (std::vector<bool>{true, false, false, false, true, false}));
    // Only the first and the fifth row are applied. The table's description becomes "бук" while
    // its number keeps the leading zero, and the chair stays in room 101 because its move was
    // unticked. Room 103 is still created, since item 5 needs it, although the row that showed the
    // new-room note was left out.
    applyImport(database, plan, *selection);
    QCOMPARE(notationOf(database),
             ru("101,A,,:0101360001,Стол,бук,Петров;2,Стул,,;3,Шкаф,,|102,B,,|103,C,,:5,Доска,,"));
}

void ImportPreviewTest::cancelReturnsNothing()
{
    InventoryDatabase database;
    fillFromNotation(database, ru(kBefore));
    const ImportPlan plan = planImport(database, readCsv(file().toStdString()));
    DialogScript::queueDialogStep(QStringLiteral("ImportPreview"), [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    });
    // Cancelling gives an empty optional, which a caller can tell from a selection with every row
    // unticked.
    QVERIFY(!runImportPreview(nullptr, database, plan, UiLanguage::English).has_value());
    QCOMPARE(DialogScript::shownDialogs(), QStringList{QStringLiteral("ImportPreview")});
    DialogScript::reset();
}

VORSEL_TEST_MAIN(ImportPreviewTest)
#include "import_preview_test.moc"
