#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vorsel {

class Options;
class TForm2;
class Texts;

// The welcome window. It lives as long as the application, is shown at most once, at start, and lets the user pick
// the language, automatic saving, backup copies and whether it comes again, then apply them or start at once by
// creating or opening a database. Its check boxes reach the options only when it closes.
class TForm5 : public QWidget
{
    Q_OBJECT
public:
    // The main window's create and open commands, which the window runs for its two start buttons; each tells
    // whether a database is open afterwards.
    struct StartCommands
    {
        std::function<bool()> create;
        std::function<bool()> open;
        // Shows the user guide, for BitBtn3.
        std::function<void()> help;
    };

    TForm5(Options& options, Texts& texts, TForm2& about, StartCommands commands);

    // Shows the window at the centre of the screen, modal to `mainWindow`: the main window takes no input until it
    // closes, while the About window it opens stays usable. The check boxes of automatic saving and backup copies
    // show the given states.
    void showModally(QWidget* mainWindow, bool autoSave, bool backupCopies);

    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void ComboBox1Change();
    void FormCloseQuery();

    // The answer to the last question of this window.
    int dialogAnswer() const { return DialogAnswer; }

signals:
    // The window has gone and its check boxes have reached the options.
    void choicesApplied();

private:
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks the confirmation question; true for Yes.
    bool confirmed();
    // Asks, runs the main window's create or open command, and closes once a database is open.
    void startWith(const std::function<bool()>& command);

    Options& m_options;
    Texts& m_texts;
    TForm2& m_about;
    StartCommands m_commands;
    QWidget* m_mainWindow = nullptr;
    int DialogAnswer = 0;
};

} // namespace vorsel
