#include "support/main_window_fixture.h"

#include "main_window/application.h"
#include "platform/app_folder.h"
#include "platform/clock.h"
#include "platform/list_box.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace vorsel::test {

MainWindowFixture::MainWindowFixture()
{
    DialogScript::reset();
    AppFolder::setOverride(m_dir.path());
    m_form.reset(createWindows(*qApp));
    m_guard.setInterval(20);
    QObject::connect(&m_guard, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                qWarning("Unscripted message box: %s", qPrintable(box->text()));
                ++m_unexpected;
                box->reject();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                qWarning("Unscripted file dialog: %s", qPrintable(dialog->windowTitle()));
                ++m_unexpected;
                dialog->reject();
            }
        }
    });
    m_guard.start();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

MainWindowFixture::~MainWindowFixture()
{
    m_guard.stop();
    // Closing would ask the exit question; the fixture only tears the windows down.
    m_form->hide();
    m_form.reset();
    DialogScript::reset();
    AppFolder::setOverride(QString());
    Clock::setFixed(QDateTime());
}

QString MainWindowFixture::writeFile(const QString& name, const QByteArray& contents)
{
    const QString filePath = path(name);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(filePath));
    file.write(contents);
    return filePath;
}

QByteArray MainWindowFixture::readFile(const QString& filePath) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void MainWindowFixture::openDatabase(const QString& filePath)
{
    DialogScript::queueFileName(filePath);
    m_form->N3->trigger();
}

static void clickRow(ListBox* list, int row)
{
    QListWidgetItem* line = list->item(row);
    if (!line)
        qFatal("no line %d", row);
    list->scrollToItem(line);
    const QPoint centre = list->visualItemRect(line).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void MainWindowFixture::clickRoom(int row)
{
    clickRow(m_form->ListBox1, row);
}

void MainWindowFixture::clickItem(int row)
{
    clickRow(m_form->ListBox2, row);
}

static QStringList linesOf(const ListBox* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList MainWindowFixture::roomLines() const
{
    return linesOf(m_form->ListBox1);
}

QStringList MainWindowFixture::itemLines() const
{
    return linesOf(m_form->ListBox2);
}

QStringList MainWindowFixture::roomFields() const
{
    return {m_form->Edit1->text(), m_form->Edit2->text(), m_form->Edit3->text(), m_form->Edit4->text()};
}

QStringList MainWindowFixture::itemFields() const
{
    return {m_form->Edit5->text(), m_form->Edit6->text(), m_form->Edit7->text(), m_form->Edit8->text()};
}

QStringList MainWindowFixture::takeBoxTexts()
{
    QStringList texts;
    const auto& boxes = DialogScript::shownBoxes();
    for (int i = m_boxesSeen; i < boxes.size(); ++i)
        texts << boxes.at(i).text;
    m_boxesSeen = boxes.size();
    return texts;
}

void MainWindowFixture::switchToEnglish()
{
    // The language switch itself belongs to another window's work; the messages only follow the two marks.
    m_form->N12->setChecked(false);
    m_form->English1->setChecked(true);
}

static QString escaped(const QString& value)
{
    return value.toHtmlEscaped();
}

QByteArray databaseText(const QString& description)
{
    QString xml = QStringLiteral("<baza>");
    if (!description.isEmpty()) {
        const QStringList rooms = description.split(QLatin1Char('|'));
        for (int r = 0; r < rooms.size(); ++r) {
            const QString roomSpec = rooms.at(r);
            const int colon = roomSpec.indexOf(QLatin1Char(':'));
            const QStringList attrs = (colon < 0 ? roomSpec : roomSpec.left(colon)).split(QLatin1Char(','));
            auto attributes = [](const QStringList& values) {
                static const char* const names[] = {"number", "name", "description", "person"};
                QString text;
                for (int i = 0; i < 4; ++i)
                    text += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(names[i]),
                                                              escaped(values.value(i)));
                return text;
            };
            xml += QStringLiteral("<room%1%2>").arg(r + 1).arg(attributes(attrs));
            if (colon >= 0) {
                const QStringList items = roomSpec.mid(colon + 1).split(QLatin1Char(';'));
                for (int i = 0; i < items.size(); ++i)
                    xml += QStringLiteral("<object%1%2/>").arg(i + 1).arg(attributes(items.at(i).split(QLatin1Char(','))));
            }
            xml += QStringLiteral("</room%1>").arg(r + 1);
        }
    }
    xml += QStringLiteral("</baza>");
    return xml.toUtf8();
}

} // namespace vorsel::test
