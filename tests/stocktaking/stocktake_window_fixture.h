#pragma once

// The stocktaking window over the small school, with the two database actions done the way the main window does
// them, and the ways the tests act on the window as a person does.

#include "stocktaking/stocktake_fixture.h"

#include "move/item_moves.h"
#include "platform/clock.h"
#include "platform/local_path.h"
#include "platform/message_box.h"
#include "stocktaking/tform6.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace vorsel::test {

// The room's position (1 for room1) and the item's position in it.
inline int positionOf(const InventoryDatabase& database, Element room)
{
    const std::vector<Element> rooms = database.existingPositionalChildren(database.root(), "room");
    for (std::size_t k = 0; k < rooms.size(); ++k) {
        if (rooms[k] == room)
            return int(k) + 1;
    }
    return 0;
}

inline int itemPositionOf(const InventoryDatabase& database, Element item)
{
    const std::vector<Element> items = database.existingPositionalChildren(item.parent(), "object");
    for (std::size_t j = 0; j < items.size(); ++j) {
        if (items[j] == item)
            return int(j) + 1;
    }
    return 0;
}

// Types `text` key by key with `delay` ms between keys, each key carrying its character as a keyboard's would, so
// that Cyrillic arrives too. "\r" is Enter, "\t" Tab, and "\n" a line feed as scanners send it, Ctrl+J.
inline void typeKeys(QWidget* widget, const QString& text, int delay)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            QTest::keyClick(widget, Qt::Key_Return, Qt::NoModifier, delay);
        else if (c == QLatin1Char('\t'))
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Tab, QString(c), Qt::NoModifier, delay);
        else if (c == QLatin1Char('\n'))
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_J, QString(c), Qt::ControlModifier, delay);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier,
                                delay);
    }
}

struct MoveCall
{
    std::string item; // its number
    std::string from; // room numbers
    std::string to;
};

class WindowRun
{
public:
    explicit WindowRun(UiLanguage language = UiLanguage::Russian, const char* xml = kSchool)
    {
        DialogScript::reset();
        DialogScript::activate();
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        database.loadFromBuffer(xml);
        path = dir.filePath(QStringLiteral("school.xml"));
        database.save(localPath(path));
        form = std::make_unique<TForm6>(database, language, actions());
        // A box or a file dialog nobody scripted would wait for a click forever: close it and count it.
        m_guard.setInterval(20);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible())
                    continue;
                if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                    qWarning("Unscripted message box: %s", qPrintable(box->text()));
                    ++unexpected;
                    box->reject();
                } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                    ++unexpected;
                    dialog->reject();
                }
            }
        });
        m_guard.start();
    }

    ~WindowRun()
    {
        m_guard.stop();
        form.reset();
        DialogScript::reset();
        Clock::setFixed(QDateTime());
    }

    // What the main window does for the window's two actions: an ordinary command, then the news.
    StocktakeActions actions()
    {
        StocktakeActions result;
        result.moveItem = [this](Element item, Element room) {
            moves.push_back({item.attribute("number").value(), item.parent().attribute("number").value(),
                             room.attribute("number").value()});
            moveItem(database, positionOf(database, item.parent()), itemPositionOf(database, item),
                     positionOf(database, room));
            form->databaseChanged();
        };
        result.addItem = [this](Element room, const NewItemValues& values) {
            const int k = positionOf(database, room);
            const Element item = database.appendItem(k, database.itemCount(k) + 1);
            database.setAttribute(item, Attribute::Number, values.number);
            database.setAttribute(item, Attribute::Name, values.name);
            database.setAttribute(item, Attribute::Description, values.description);
            database.setAttribute(item, Attribute::Person, values.person);
            ++adds;
            form->databaseChanged();
        };
        return result;
    }

    static StocktakeStart startOf(const StocktakeScope& scope)
    {
        StocktakeStart start;
        start.scope = scope;
        start.commission.chair = "Иванов И. И.";
        start.commission.members = {"Петров П. П."};
        start.date = QDate(2024, 3, 1);
        return start;
    }

    void start(const StocktakeScope& scope)
    {
        form->startStocktake(path, startOf(scope));
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // The file of the stocktake the window shows.
    QString filePath() const { return QFile::decodeName(QByteArray::fromStdString(form->filePath())); }

    // Lets message boxes show for real, for a test that acts on them itself.
    void allowRealBoxes() { m_guard.stop(); }

    template<typename Control>
    Control* control(const char* name) const
    {
        Control* found = form->findChild<Control*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit* scanEdit() const { return control<QLineEdit>("ScanEdit"); }
    QTableView* view() const { return control<QTableView>("LinesView"); }
    QString message() const { return control<QLabel>("MessageLabel")->text(); }

    // A code as a keyboard-wedge scanner types it: a key every millisecond, then its ending.
    void scan(const QString& code, const QString& ending = QStringLiteral("\r"))
    {
        typeKeys(scanEdit(), code + ending, 1);
    }

    // The lines as the table shows them: number and state.
    QString lines() const
    {
        QStringList lines;
        const QAbstractItemModel* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString() + QLatin1Char(':') + model->index(row, 3).data().toString();
        return lines.join(QStringLiteral(" | "));
    }

    int rowOf(const QString& number) const
    {
        const QAbstractItemModel* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == number)
                return row;
        }
        return -1;
    }

    // A click, or a double click, on a line of the table, through the window as the window system delivers it.
    void clickRow(int row, bool twice = false)
    {
        QTableView* table = view();
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        const QPoint at = table->viewport()->mapTo(form.get(), cell.center());
        if (twice)
            QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        else
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void click(QWidget* widget)
    {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(form.get(), widget->rect().center()));
    }

    QTemporaryDir dir;
    InventoryDatabase database;
    QString path;
    std::unique_ptr<TForm6> form;
    std::vector<MoveCall> moves;
    int adds = 0;
    int unexpected = 0;

private:
    QTimer m_guard;
};

inline QString ru(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace vorsel::test
