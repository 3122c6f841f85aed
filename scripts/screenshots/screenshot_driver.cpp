// Loaded into the real program by scripts/make-screenshots.sh with LD_PRELOAD, so that the pictures show the program
// as it is. It waits for the main window, then brings up one window after another as a user would (clicks on the
// lists, the menus' own actions, typing) and has ImageMagick's `import` photograph each from the X server's screen,
// cropped to the window. VORSEL_SHOTS names the folder for the pictures; the program ends after the last one.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QWidget* window(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

template<typename T>
T* control(const char* windowName, const char* name)
{
    QWidget* w = window(windowName);
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QAction* action(const char* name)
{
    QWidget* main = window("Form1");
    return main ? main->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void clickLine(QListWidget* list, int row, bool twice = false)
{
    if (!list || row >= list->count())
        return;
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Photographs `area` (global coordinates) of the screen into NAME.png.
void shoot(const QString& name, const QRect& area)
{
    QApplication::processEvents();
    QTest::qWait(400);
    const QString file = qEnvironmentVariable("VORSEL_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png");
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    const int status = QProcess::execute(QStringLiteral("import"),
                                         {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                          crop, QStringLiteral("+repage"), QStringLiteral("-strip"), file});
    std::printf("%s %s\n", status == 0 ? "shot" : "FAILED", file.toLocal8Bit().constData());
    std::fflush(stdout);
}

void shootWindow(const QString& name, QWidget* w)
{
    if (!w || !w->isVisible()) {
        std::printf("FAILED %s: no window\n", name.toLocal8Bit().constData());
        return;
    }
    w->raise();
    w->activateWindow();
    shoot(name, w->frameGeometry());
}

// The menu bar's menu `menuName` open over its window, photographed with the window.
void shootMenu(const QString& name, const char* menuName)
{
    QWidget* main = window("Form1");
    auto* bar = main ? main->findChild<QMenuBar*>() : nullptr;
    QAction* menu = action(menuName);
    if (!bar || !menu || !menu->menu())
        return;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
    QTest::qWait(300);
    shoot(name, main->frameGeometry().united(menu->menu()->geometry()));
    menu->menu()->close();
    QTest::qWait(200);
}

void runMainWindows()
{
    // Without a database on the command line the run is for the welcome window alone.
    auto* rooms = control<QListWidget>("Form1", "ListBox1");
    if (!rooms || rooms->count() == 0) {
        if (QWidget* main = window("Form1"))
            main->close();
        return;
    }
    // Show a room and one of its items.
    clickLine(rooms, 1);
    QTest::qWait(200);
    clickLine(control<QListWidget>("Form1", "ListBox2"), 2);
    shootWindow(QStringLiteral("main-window"), window("Form1"));
    shootMenu(QStringLiteral("database-menu"), "N1");
    shootMenu(QStringLiteral("settings-menu"), "N8");

    // Search by name for a word most rooms have.
    if (QAction* byName = action("N7"))
        byName->trigger();
    QTest::qWait(300);
    if (auto* query = control<QLineEdit>("Form4", "Edit1")) {
        // Typed as one piece: QTest types Latin letters only.
        query->insert(qEnvironmentVariable("VORSEL_SHOTS_QUERY"));
        QTest::mouseClick(control<QPushButton>("Form4", "Button1"), Qt::LeftButton);
        QTest::qWait(200);
        clickLine(control<QListWidget>("Form4", "ListBox1"), 0);
    }
    shootWindow(QStringLiteral("search-window"), window("Form4"));
    if (QWidget* search = window("Form4"))
        search->close();
    QTest::qWait(300);

    // A double click on an item asks where to move it.
    clickLine(control<QListWidget>("Form1", "ListBox2"), 0, true);
    QTest::qWait(300);
    clickLine(control<QListWidget>("Form3", "ListBox1"), 3);
    shootWindow(QStringLiteral("move-window"), window("Form3"));
    if (auto* cancel = control<QPushButton>("Form3", "Button2"))
        QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::qWait(300);

    if (QWidget* main = window("Form1"))
        main->close();
}

void run()
{
    QWidget* welcome = window("Form5");
    if (welcome && welcome->isVisible()) {
        shootWindow(QStringLiteral("welcome"), welcome);
        // The welcome window runs its own event loop, from which the program's start goes on once it closes.
        if (auto* apply = control<QPushButton>("Form5", "Button1"))
            QTimer::singleShot(0, apply, [apply] { QTest::mouseClick(apply, Qt::LeftButton); });
        QTimer::singleShot(1500, qApp, runMainWindows);
        return;
    }
    runMainWindows();
}

void start()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Give the program time to show its first window and open the database.
    QTimer::singleShot(2500, qApp, run);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
