#pragma once

#include "platform/ui_language.h"
#include "stocktaking/stocktake_check.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace vorsel {

// The lines of a stocktake as the window's table shows them: inventory number, name, the room the database lists the
// item in, its state, the room it was found in, and when. A filter shows the lines of one state alone.
class StocktakeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn, NameColumn, ListedRoomColumn, StateColumn, FoundRoomColumn, TimeColumn, ColumnCount };

    explicit StocktakeModel(QObject* parent = nullptr);

    // Shows the check's lines; null shows none.
    void setCheck(StocktakeCheck* check);
    void setLanguage(UiLanguage language);
    // Shows the lines of one state alone, or all of them.
    void setFilter(std::optional<ItemState> state);
    std::optional<ItemState> filter() const { return m_filter; }

    // The lines changed: `changedLine` alone (its state, or it was added at the end), or any number of them (-1).
    // After a refresh of the check the rows are taken anew in any case.
    void linesChanged(int changedLine = -1);

    // The check's line a row stands for, and the row showing a line (-1 when the filter hides it).
    int lineAt(int row) const;
    int rowOf(int line) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuildRows();
    bool shows(int line) const;

    StocktakeCheck* m_check = nullptr;
    UiLanguage m_language = UiLanguage::Russian;
    std::optional<ItemState> m_filter;
    std::vector<int> m_rows; // the lines shown, in order
    std::vector<int> m_rowOfLine; // -1 for a hidden line
    std::uint64_t m_generation = 0; // the check's generation the rows were taken from
};

} // namespace vorsel
