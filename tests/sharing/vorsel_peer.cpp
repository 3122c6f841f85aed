// A second copy of the program for the tests of shared files, built from the same library as the application.
//
//   vorsel_peer save-loop PATH COUNT   saves one of two trees to PATH COUNT times over, as fast as it can; prints
//                                      the first failure and exits with 1, or exits with 0.
//   vorsel_peer clean-up PATH          runs the clean-up that follows every save of PATH, over and over, until it is
//                                      ended
//   vorsel_peer window APP_FOLDER      a main window driven by lines on standard input, one answer line each:
//       open PATH                      opens PATH through the menu; a lock question is answered Yes
//       at MS COMMAND...               waits until MS milliseconds since the epoch, then runs COMMAND: two copies
//                                      given one moment act at once
//       close                          closes the database through the menu
//       save                           saves through the menu
//       answer CODE                    queues CODE (a DialogResult) as the answer of the next message box
//       autosave off                   turns automatic saving off
//       add-room NUMBER NAME           adds a room through the room fields and the "Добавить" button
//       delete-item ROOM ITEM          clicks the room line and the item line (rows from 0), deletes the item with
//                                      its "Удалить" button and answers Yes
//       change-room ROOM FIELD TEXT    clicks the room line, puts TEXT (the rest of the line) into room field FIELD
//                                      (1 number ... 4 person) and applies it with "Применить"
//       change-item ROOM ITEM FIELD TEXT  the same for an item field
//       rooms                          the room lines, joined by '|'
//       items ROOM                     the item lines of the room at that row, joined by '|'
//       boxes                          the texts of the message boxes shown since the last call, joined by '|'
//       quit
#include "document/inventory_database.h"
#include "files/temporary_files.h"
#include "main_window/application.h"
#include "main_window/tform1.h"
#include "platform/app_folder.h"
#include "platform/background_work.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/message_box.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace vorsel;

namespace {

int saveLoop(const std::string& path, int count)
{
    // Two trees of different sizes, so that a reader that saw a mixture of the two would see it.
    InventoryDatabase small;
    small.loadFromBuffer("<baza><room1 number=\"1\" name=\"small\" description=\"\" person=\"\"/></baza>");
    InventoryDatabase large;
    std::string text = "<baza>";
    for (int i = 1; i <= 200; ++i)
        text += "<room" + std::to_string(i) + " number=\"" + std::to_string(i) + "\" name=\"large\" description=\"\" "
            + "person=\"\"/>";
    text += "</baza>";
    large.loadFromBuffer(text);
    for (int i = 0; i < count; ++i) {
        try {
            (i % 2 ? large : small).save(path);
        } catch (const std::exception& error) {
            std::printf("save %d failed: %s\n", i, error.what());
            return 1;
        }
    }
    return 0;
}

int cleanUpLoop(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    for (;;)
        detail::removeStaleTemporaries(path.substr(0, slash), path.substr(slash + 1));
}

template<typename T>
T* named(QObject* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

QString answer(TForm1& form, const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '));
    const QString command = words.value(0);
    if (command == QLatin1String("at")) {
        const qint64 moment = words.value(1).toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < moment)
            QThread::usleep(200);
        return answer(form, line.section(QLatin1Char(' '), 2));
    }
    if (command == QLatin1String("open")) {
        DialogScript::queueFileName(line.mid(5));
        DialogScript::queueAnswer(ResultYes);
        named<QAction>(&form, "N3")->trigger();
        // An open without a lock question leaves its answer unused, and no later box may take it.
        if (DialogScript::pendingAnswers() > 0) {
            DialogScript::reset();
            DialogScript::activate();
        }
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("save")) {
        named<QAction>(&form, "N10")->trigger();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("close")) {
        named<QAction>(&form, "N17")->trigger();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("answer")) {
        DialogScript::queueAnswer(words.value(1).toInt());
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("autosave")) {
        if (named<QAction>(&form, "N9")->isChecked())
            named<QAction>(&form, "N9")->trigger();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("add-room")) {
        named<QLineEdit>(&form, "Edit1")->setText(words.value(1));
        named<QLineEdit>(&form, "Edit2")->setText(words.value(2));
        named<QLineEdit>(&form, "Edit3")->clear();
        named<QLineEdit>(&form, "Edit4")->clear();
        named<QPushButton>(&form, "Button3")->click();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("delete-item")) {
        auto* rooms = named<ListBox>(&form, "ListBox1");
        rooms->setItemIndex(words.value(1).toInt());
        emit rooms->userClicked();
        auto* items = named<ListBox>(&form, "ListBox2");
        items->setItemIndex(words.value(2).toInt());
        emit items->userClicked();
        DialogScript::queueAnswer(ResultYes);
        named<QPushButton>(&form, "Button6")->click();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("change-room") || command == QLatin1String("change-item")) {
        const bool item = command == QLatin1String("change-item");
        auto* rooms = named<ListBox>(&form, "ListBox1");
        rooms->setItemIndex(words.value(1).toInt());
        emit rooms->userClicked();
        if (item) {
            auto* items = named<ListBox>(&form, "ListBox2");
            items->setItemIndex(words.value(2).toInt());
            emit items->userClicked();
        }
        const int field = words.value(item ? 3 : 2).toInt();
        const QString edit = QStringLiteral("Edit%1").arg(field + (item ? 4 : 0));
        named<QLineEdit>(&form, edit.toLatin1().constData())->setText(line.section(QLatin1Char(' '), item ? 4 : 3));
        named<QPushButton>(&form, item ? "Button2" : "Button1")->click();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("items")) {
        auto* rooms = named<ListBox>(&form, "ListBox1");
        rooms->setItemIndex(words.value(1).toInt());
        emit rooms->userClicked();
        QStringList lines;
        for (int i = 0; i < named<ListBox>(&form, "ListBox2")->count(); ++i)
            lines << named<ListBox>(&form, "ListBox2")->item(i)->text();
        return lines.join(QLatin1Char('|'));
    }
    if (command == QLatin1String("rooms")) {
        QStringList lines;
        for (int i = 0; i < named<ListBox>(&form, "ListBox1")->count(); ++i)
            lines << named<ListBox>(&form, "ListBox1")->item(i)->text();
        return lines.join(QLatin1Char('|'));
    }
    if (command == QLatin1String("boxes")) {
        QStringList texts;
        for (const DialogScript::ShownBox& box : DialogScript::shownBoxes())
            texts << box.text.simplified();
        DialogScript::reset();
        DialogScript::activate();
        return texts.join(QLatin1Char('|'));
    }
    if (command == QLatin1String("quit")) {
        form.close();
        QCoreApplication::quit();
        return QStringLiteral("ok");
    }
    return QStringLiteral("unknown command");
}

int window(int argc, char** argv)
{
    QApplication application(argc, argv);
    AppFolder::setOverride(QString::fromLocal8Bit(argv[2]));
    DialogScript::activate();
    const std::unique_ptr<Program> program = createWindows(application);
    TForm1* form = &program->mainWindow();
    form->show();

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        // A line is a person's action: like a click, it waits while long work holds the tree (a reload that another
        // copy's save set off, say), or it would start a command inside that work.
        if (workRunningAside()) {
            input.setEnabled(false);
            QTimer::singleShot(10, &input, [&input] { input.setEnabled(true); });
            return;
        }
        std::string line;
        if (!std::getline(std::cin, line)) {
            QCoreApplication::quit();
            return;
        }
        const QString reply = answer(*form, QString::fromStdString(line));
        std::cout << reply.toStdString() << std::endl;
    });
    std::cout << "ready" << std::endl;
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "save-loop" && argc == 4)
        return saveLoop(argv[2], std::stoi(argv[3]));
    if (mode == "clean-up" && argc == 3)
        return cleanUpLoop(argv[2]);
    if (mode == "window" && argc == 3)
        return window(argc, argv);
    std::fprintf(stderr, "usage: vorsel_peer save-loop PATH COUNT | window APP_FOLDER\n");
    return 2;
}
