#pragma once

#include <QString>

#include <memory>

class QApplication;
class QTimer;
class QWidget;

namespace vorsel {

class HelpWindow;
class Options;
class QuitSignals;
class Session;
class SessionQuestions;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class Texts;

// Everything the running program is made of: the interface language and texts, the options, the session with its
// open database, and the windows, made in this order (main window first) and gone in the reverse.
class Program
{
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TForm1& mainWindow() { return *m_mainWindow; }
    Session& session() { return *m_session; }
    Options& options() { return *m_options; }
    Texts& texts() { return *m_texts; }
    // The program's window with this object name ("Form1" ... "Form6", "HelpWindow"), or null.
    QWidget* window(const QString& name) const;

    // Shows the main window at the centre of the screen and runs its start-up (FormShow): the saved settings are
    // applied and the welcome window, when it is to be shown, comes up modal in front of the main window. With
    // `database` named on the command line, the welcome window is not shown: the saved options are applied at once
    // and the database is opened through the open command's steps; a failure is reported in the usual error box.
    // After the start-up, a program that was stopped by a signal last time with changes it could not save says
    // where it kept them.
    void show(const QString& database = QString());

    // From now on SIGTERM, SIGHUP and SIGINT close the program through closeOnSignal().
    void listenForQuitSignals();
    // Closes the program as the main window's close does, for a logout or a shutdown that nobody may be there to
    // answer: boxes and dialogs on screen are closed unanswered, the exit question is not asked, unsaved changes are
    // kept in a recovery copy in the backup folder and remembered for the next start, the settings are written, and
    // the event loop ends. Runs once; later calls do nothing.
    void closeOnSignal();
    bool closingOnSignal() const { return m_closingOnSignal; }

private:
    void closeUnansweredStep();
    void keepRecoveryCopy();
    void tellAboutRecoveryCopies();

    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<Options> m_options;
    std::unique_ptr<SessionQuestions> m_questions;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TForm1> m_mainWindow;
    std::unique_ptr<TForm2> m_about;
    std::unique_ptr<TForm3> m_move;
    std::unique_ptr<TForm4> m_search;
    std::unique_ptr<TForm5> m_welcome;
    std::unique_ptr<QuitSignals> m_quitSignals;
    std::unique_ptr<QTimer> m_unanswered;
    bool m_closingOnSignal = false;
    bool m_mainWindowClosed = false;
    std::unique_ptr<HelpWindow> m_help;
    std::unique_ptr<TForm6> m_stocktake;
};

// Sets the application's identity and makes the program's windows; nothing is shown yet.
std::unique_ptr<Program> createWindows(QApplication& application);

} // namespace vorsel
