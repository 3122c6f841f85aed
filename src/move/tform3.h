#pragma once

#include "document/inventory_database.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace vorsel {

class ListBox;
class Options;
class Session;
class Texts;

// The move window. It lives as long as the application and is only shown and hidden. It moves all items of a room
// (Button1), one item (Button3) or a found item (Button4) to the room chosen in its list; the window that opened it
// stays disabled until it closes.
class TForm3 : public QWidget
{
    Q_OBJECT
public:
    TForm3(Session& session, Options& options, Texts& texts);

    enum class Mode { AllItemsOfRoom, OneItem, FoundItem };
    // What to move, and for whom.
    struct Request
    {
        Mode mode = Mode::OneItem;
        Element room; // the room whose items move, or the room of the item that moves
        Element item; // the item that moves
        QWidget* opener = nullptr; // disabled by itself before; enabled again when this window closes
        // The opener's steps after the move: the automatic save and what it shows of the tree. `closeWindow` closes
        // this window, which the steps do at their place in the sequence.
        std::function<void(const std::function<void()>& closeWindow)> finish;
    };

    // Shows the window centred with the mode's "Ок" and one line per room.
    void open(const Request& request);

    void Button1Click(); // all items of a room
    void Button3Click(); // one item
    void Button4Click(); // a found item
    void Button2Click(); // "Отмена"
    void FormCloseQuery();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The room chosen as target, counted from 1; 0 when none is chosen.
    int targetRoom() const;
    void moveOneItem();
    void fillRooms();

    Session& m_session;
    Options& m_options;
    Texts& m_texts;
    Request m_request;

    ListBox* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
};

} // namespace vorsel
