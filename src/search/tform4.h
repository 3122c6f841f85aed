#pragma once

#include <QWidget>

namespace vorsel {

class TForm1;

// The search window. It lives as long as the application and is only shown and hidden.
class TForm4 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm4(TForm1* mainWindow);

private:
    TForm1* m_mainWindow;
};

} // namespace vorsel
