/*
 * Finds widgets by object name in the search and move windows, drives the search as a user would,
 * and returns what the windows show as strings that a test can compare. openSearch comes first,
 * since search and the hit readers need a TForm4 that exists.
 */
#include "support/secondary_windows.h"

#include "move/tform3.h"
#include "platform/list_box.h"
#include "search/tform4.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace vorsel::test {

void openSearch(MainWindowFixture& /*fixture*/, QAction* entry)
{
    // A QVERIFY that fails here leaves this helper alone; the calling test goes on to its next
    // line.
    entry->trigger();
    QVERIFY(topLevel<TForm4>("Form4")->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(topLevel<TForm4>("Form4")));
}

void search(TForm4& window, const QString& query)
{
    typeText(named<QLineEdit>(&window, "Edit1"), query);
    QTest::mouseClick(named<QPushButton>(&window, "Button1"), Qt::LeftButton);
}

QStringList hitLines(const TForm4& window)
{
    QStringList lines;
    for (int i = 0; i < named<ListBox>(&window, "ListBox1")->count(); ++i)
        lines << named<ListBox>(&window, "ListBox1")->item(i)->text();
    return lines;
}

QStringList hitPositions(const TForm4& window)
{
    QStringList positions;
    // The last index is inclusive, so -1 gives an empty list. With rooms 2, 5 and items 1, 3 and a
    // last index of 1 the result is "2.1", "5.3".
    for (int i = 0; i <= window.lastResultIndex(); ++i)
        positions << QStringLiteral("%1.%2").arg(window.resultRooms().at(i)).arg(window.resultItems().at(i));
    return positions;
}

QStringList foundFields(const TForm4& window)
{
    QStringList fields;
    for (const QLineEdit* edit : {named<QLineEdit>(&window, "Edit2"), named<QLineEdit>(&window, "Edit5"), named<QLineEdit>(&window, "Edit6"), named<QLineEdit>(&window, "Edit7"), named<QLineEdit>(&window, "Edit8")})
        fields << edit->text();
    return fields;
}

QStringList moveLines(const TForm3& window)
{
    QStringList lines;
    for (int i = 0; i < named<ListBox>(&window, "ListBox1")->count(); ++i)
        lines << named<ListBox>(&window, "ListBox1")->item(i)->text();
    return lines;
}

QString visibleOkButtons(const TForm3& window)
{
    QString visible;
    // isHidden() reads the button's own state, so the answer holds even while the window itself is
    // not shown.
    if (!named<QPushButton>(&window, "Button1")->isHidden())
        visible += QLatin1Char('1');
    if (!named<QPushButton>(&window, "Button3")->isHidden())
        visible += QLatin1Char('3');
    if (!named<QPushButton>(&window, "Button4")->isHidden())
        visible += QLatin1Char('4');
    return visible;
}

void closeByTitleBar(QWidget* window)
{
    // The native window exists once the widget has been shown; before that windowHandle() is null.
    window->windowHandle()->close();
}

} // namespace vorsel::test
