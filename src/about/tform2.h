#pragma once

#include <QWidget>

class QPushButton;

namespace vorsel {

class TForm1;

// The About window. It lives as long as the application and is only shown and hidden.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(TForm1* mainWindow);

    void Button1Click();
    void FormCloseQuery();

    QPushButton* Button1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TForm1* m_mainWindow;
};

} // namespace vorsel
