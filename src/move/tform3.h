#pragma once

#include <QWidget>

class QPushButton;

namespace vorsel {

class ListBox;
class TForm1;

// The move window. It lives as long as the application and is only shown and hidden. It moves all items of the
// main window's selected room (Button1), the main window's selected item (Button3) or the item of the search
// window's selected hit (Button4) to the room chosen in its list; the window that opened it stays disabled, and is
// named by the main window's OpenerWindow, until it closes.
class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(TForm1* mainWindow);

    // Shows the window centred with `okButton`, the mode's "Ок", and one line per room. The opener has disabled
    // itself and set OpenerWindow before.
    void showWithButton(QPushButton* okButton);

    void Button1Click(); // all items of a room
    void Button3Click(); // one item
    void Button4Click(); // a found item
    void Button2Click(); // "Отмена"
    void FormCloseQuery();

    ListBox* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The room chosen as target, counted from 1; 0 when none is chosen.
    int targetRoom() const;

    TForm1* m_mainWindow;
};

} // namespace vorsel
