#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vorsel {

class LinkLabel;
class TForm1;

// The About window: the credits, with the developer's mail and web links and the translators' web links. It lives as
// long as the application and is only shown and hidden; every close enables the main window again.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(TForm1* mainWindow);

    void Button1Click();
    void FormCloseQuery();
    void Label2Click();
    void Label3Click();
    void Label8Click();
    void Label9Click();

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

private:
    TForm1* m_mainWindow;
};

} // namespace vorsel
