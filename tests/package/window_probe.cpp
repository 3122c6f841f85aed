// A probe that scripts/test.sh loads into the installed program with LD_PRELOAD, so that the program under test is
// the packaged binary, unchanged. Once the main window lists rooms (or after 20 seconds), it prints the room list's
// lines to standard output, one a line, and closes the main window as the desktop's close button does: the program
// then leaves through its own exit steps, writing its settings.

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void watchMainWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return; // --help and --version run without windows
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != QLatin1String("Form1") || !window->isVisible())
                continue;
            auto* rooms = window->findChild<QListWidget*>(QStringLiteral("ListBox1"));
            if (!rooms || (rooms->count() == 0 && clock->elapsed() < 20000))
                return;
            for (int i = 0; i < rooms->count(); ++i)
                std::printf("%s\n", rooms->item(i)->text().toUtf8().constData());
            std::fflush(stdout);
            timer->stop();
            delete clock;
            window->close();
            return;
        }
    });
    timer->start(100);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchMainWindow)
