#include "main_window/application.h"

#include "about/tform2.h"
#include "command_line/application_identity.h"
#include "document/session.h"
#include "language/texts.h"
#include "main_window/tform1.h"
#include "move/tform3.h"
#include "options/options.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/window_placement.h"
#include "search/tform4.h"
#include "settings/settings_file.h"
#include "settings/tform5.h"
#include "sharing/file_watch.h"
#include "sharing/session_questions.h"

#include <QApplication>


namespace vorsel {

Program::Program()
    : m_texts(std::make_unique<Texts>())
    , m_options(std::make_unique<Options>())
{
    pressFocusedButtonsOnEnter(QCoreApplication::instance());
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
    m_welcome = std::make_unique<TForm5>(*m_options, *m_texts, *m_about, commands);
    main->setOtherWindows({m_about.get(), m_move.get(), m_search.get(), m_welcome.get()});
}

Program::~Program()
{
    // The secondary windows go first, while the main window and the session they work with still stand.
    m_welcome.reset();
    m_about.reset();
    m_search.reset();
    m_move.reset();
    m_mainWindow.reset();
    m_session.reset();
}

QWidget* Program::window(const QString& name) const
{
    for (QWidget* window : std::initializer_list<QWidget*>{m_mainWindow.get(), m_about.get(), m_move.get(),
                                                           m_search.get(), m_welcome.get()}) {
        if (window && window->objectName() == name)
            return window;
    }
    return nullptr;
}

void Program::show(const QString& database)
{
    TForm1& form = *m_mainWindow;
    form.show();
    centreOnScreen(&form);
    if (database.isEmpty()) {
        runHandler([&form] { form.FormShow(); });
        return;
    }
    runHandler([this] { applySavedSettings(*m_options, *m_texts, *m_welcome, m_mainWindow.get(), WelcomeWindow::NotShown); });
    runHandler([&form, database] { form.openFile(database); });
}

std::unique_ptr<Program> createWindows(QApplication& application)
{
    static_cast<void>(application);
    setApplicationIdentity();
    return std::make_unique<Program>();
}

} // namespace vorsel
