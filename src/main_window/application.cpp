#include "main_window/application.h"

#include "about/tform2.h"
#include "command_line/application_identity.h"
#include "document/session.h"
#include "help/help_window.h"
#include "language/texts.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "options/options.h"
#include "platform/accessibility.h"
#include "platform/background_work.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "search/tform4.h"
#include "settings/settings_file.h"
#include "settings/tform5.h"
#include "sharing/file_watch.h"
#include "sharing/session_questions.h"
#include "user_files/recovery_copies.h"
#include "stocktaking/tform6.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>
#include <exception>


namespace vorsel {

Program::Program()
    : m_texts(std::make_unique<Texts>())
    , m_options(std::make_unique<Options>())
{
    pressFocusedButtonsOnEnter(QCoreApplication::instance());
    reportWindowsAsWindows();
    // The session's questions belong to whichever window is in front when they come.
    m_questions = std::make_unique<SessionQuestions>(*m_texts, [this]() -> QWidget* {
        if (QWidget* active = QApplication::activeWindow())
            return active;
        return m_mainWindow.get();
    });
    m_session = std::make_unique<Session>(*m_questions, std::make_unique<FileWatch>());
    m_mainWindow = std::make_unique<TForm1>(*m_session, *m_options, *m_texts);
    m_mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    TForm1* const main = m_mainWindow.get();
    m_move = std::make_unique<TForm3>(*m_session, *m_options, *m_texts);
    m_search = std::make_unique<TForm4>(*m_session, *m_options, *m_texts, *m_move);
    m_search->setIgnoresCase(readSavedIgnoreCase());
    QObject::connect(m_search.get(), &TForm4::ignoreCaseChosen, m_search.get(),
                     [this](bool ignore) { runHandler([&] { saveIgnoreCase(ignore, *m_texts, m_search.get()); }); });
    m_help = std::make_unique<HelpWindow>(m_texts->language());
    m_stocktake = std::make_unique<TForm6>(m_session->database(), m_texts->language(), main->stocktakeActions());
    // Both follow the interface language; the guide may still be switched on its own while it is open.
    QObject::connect(m_texts.get(), &Texts::languageChanged, m_help.get(), [this](UiLanguage language) {
        m_help->setLanguage(language);
        m_stocktake->setLanguage(language);
    });
    m_about = std::make_unique<TForm2>(*m_texts, main, [this] { return m_search->isVisible() || m_move->isVisible(); });
    TForm5::StartCommands commands;
    commands.create = [this, main] {
        main->N2Click();
        return m_session->isOpen();
    };
    commands.open = [this, main] {
        main->N3Click();
        return m_session->isOpen();
    };
    commands.help = [this] { m_help->open(m_texts->language()); };
    m_welcome = std::make_unique<TForm5>(*m_options, *m_texts, *m_about, commands);
    main->setOtherWindows(
        {m_about.get(), m_move.get(), m_search.get(), m_welcome.get(), m_help.get(), m_stocktake.get()});
}

Program::~Program()
{
    m_quitSignals.reset();
    m_unanswered.reset();
    // The secondary windows go first, while the main window and the session they work with still stand.
    m_stocktake.reset();
    m_welcome.reset();
    m_help.reset();
    m_about.reset();
    m_search.reset();
    m_move.reset();
    m_mainWindow.reset();
    m_session.reset();
}

QWidget* Program::window(const QString& name) const
{
    for (QWidget* window :
         std::initializer_list<QWidget*>{m_mainWindow.get(), m_about.get(), m_move.get(), m_search.get(),
                                         m_welcome.get(), m_help.get(), m_stocktake.get()}) {
        if (window && window->objectName() == name)
            return window;
    }
    return nullptr;
}

void Program::show(const QString& database)
{
    TForm1& form = *m_mainWindow;
    form.showAtSavedPlace();
    if (database.isEmpty()) {
        runHandler([&form] { form.FormShow(); });
    } else {
        runHandler([this] {
            applySavedSettings(*m_options, *m_texts, *m_welcome, m_mainWindow.get(), WelcomeWindow::NotShown);
        });
        runHandler([&form, database] { form.openFile(database); });
    }
    // In the language the settings have just chosen.
    if (!m_closingOnSignal)
        runHandler([this] { tellAboutRecoveryCopies(); });
}

void Program::tellAboutRecoveryCopies()
{
    // Forgotten before the box shows, so that a copy kept while it is on screen is remembered anew, not lost.
    const QStringList copies = RecoveryCopies::takeRemembered();
    if (copies.isEmpty())
        return;
    MessageBox::show(m_mainWindow.get(), BoxIcon::Information, BoxButtons::Ok,
                     m_texts->text(&MessageTexts::recoveryCopiesKept).arg(copies.join(QLatin1Char('\n'))),
                     m_texts->language());
}

void Program::listenForQuitSignals()
{
    if (!m_quitSignals)
        m_quitSignals = std::make_unique<QuitSignals>([this](int) { runHandler([this] { closeOnSignal(); }); });
}

void Program::closeOnSignal()
{
    if (m_closingOnSignal)
        return;
    m_closingOnSignal = true;
    // Also a box that comes up while the program closes (a settings file that cannot be written) goes unanswered.
    m_unanswered = std::make_unique<QTimer>();
    m_unanswered->setInterval(10);
    QObject::connect(m_unanswered.get(), &QTimer::timeout, [this] { runHandler([this] { closeUnansweredStep(); }); });
    m_unanswered->start();
    closeUnansweredStep();
}

void Program::closeUnansweredStep()
{
    // Long work on the tree is stopped where that is safe and waited for otherwise: the tree is the work's until
    // it ends.
    if (workRunningAside()) {
        cancelWorkAside();
        return;
    }
    // A question on screen belongs to a command that waits for its answer: closed as a person closes it, it gives
    // its escape answer, the command unwinds, and the next step finds the next box or none.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (m_mainWindowClosed)
        return;
    m_mainWindowClosed = true;
    // Not from this timer's own tick: a timer does not fire again while its tick runs, and a box the close brings up
    // would wait for it.
    QTimer::singleShot(0, m_mainWindow.get(), [this] {
        runHandler([this] { keepRecoveryCopy(); });
        m_mainWindow->closeUnattended();
        // Whatever other window is still open, the program ends as it does when its last window closes.
        QCoreApplication::quit();
    });
}

void Program::keepRecoveryCopy()
{
    // Saving to the database itself could need a question about another copy's version; a copy of its own
    // needs none. With automatic saving on, changes are unsaved only when their save failed: they are kept too.
    if (!m_session->isOpen() || !m_session->database().hasUnsavedChanges())
        return;
    try {
        const std::string copy = m_session->makeRecoveryCopy();
        RecoveryCopies::remember(QString::fromStdString(copy));
    } catch (const std::exception& error) {
        // Nobody may read a box now; the log of the session that stopped the program may.
        const QString reason = QString::fromUtf8(error.what());
        std::fprintf(stderr, "%s\n", qPrintable(m_texts->text(&MessageTexts::recoveryCopyNotWritten).arg(reason)));
    }
}

std::unique_ptr<Program> createWindows(QApplication& application)
{
    static_cast<void>(application);
    setApplicationIdentity();
    return std::make_unique<Program>();
}

} // namespace vorsel
