#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vorsel {

class LinkLabel;
class Texts;

// The About window: the credits, with the developer's mail and web links and the translators' web links. It lives as
// long as the application and is only shown and hidden; every close enables the main window again, unless another
// window holds it disabled (`mainWindowHeld` says so).
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    TForm2(Texts& texts, QWidget* mainWindow, std::function<bool()> mainWindowHeld);

    // Shows the window at the centre of the screen, or brings it to the front when it is shown already.
    void open();

    void Button1Click();
    void FormCloseQuery();
    void Label2Click();
    void Label3Click();
    void Label8Click();
    void Label9Click();

private:
    Texts& m_texts;
    QWidget* m_mainWindow;
    std::function<bool()> m_mainWindowHeld;

    QLabel* Label4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    LinkLabel* Label2 = nullptr;
    LinkLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    LinkLabel* Label8 = nullptr;
    LinkLabel* Label9 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vorsel
