#pragma once

#include "platform/ui_language.h"
#include "stocktaking/stocktake_store.h"

#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;

namespace vorsel {

// The stocktakes kept beside a database (object name "StocktakeListDialog"), the newest first, each with its date,
// what was checked and how far it went. "Открыть" opens the chosen one: one under way to go on with it, a finished
// one to read and print it. "Удалить…" removes the chosen one after asking, with No as the answer Enter gives.
//
// Controls: StocktakesView (a line a stocktake; a double click opens it), OpenButton, DeleteButton, CloseButton.
class StocktakeListDialog : public QDialog
{
    Q_OBJECT
public:
    // `list` tells what is kept now; `remove` takes a stocktake's file away (and throws FileWriteError when it
    // cannot).
    StocktakeListDialog(UiLanguage language, std::function<StocktakeShelf()> list,
                        std::function<void(const std::string& path)> remove, QWidget* parent = nullptr);

    // The file of the stocktake chosen, once accepted.
    const std::string& chosen() const { return m_chosen; }

private:
    void fill();
    void updateButtons();
    void openClicked();
    void deleteClicked();
    const KeptStocktake* current() const;

    UiLanguage m_language;
    std::function<StocktakeShelf()> m_list;
    std::function<void(const std::string&)> m_remove;
    StocktakeShelf m_shelf;
    std::string m_chosen;
    QTreeWidget* m_view = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace vorsel
