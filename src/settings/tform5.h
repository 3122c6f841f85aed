#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vorsel {

class TForm1;

// The welcome window. It lives as long as the application, is shown at most once, at start, and lets the user pick
// the language, automatic saving, backup copies and whether it comes again, then apply them or start at once by
// creating or opening a database. Its check boxes reach the main window's options only when it closes.
class TForm5 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm5(TForm1* mainWindow);

    // Shows the window at the centre of the screen, modal to the main window: the main window takes no input until
    // it closes, while the About window it opens stays usable.
    void showModally();

    void Button1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void ComboBox1Change();
    void FormCloseQuery();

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
    void startWith(void (TForm1::*command)());

    TForm1* m_mainWindow;
};

} // namespace vorsel
