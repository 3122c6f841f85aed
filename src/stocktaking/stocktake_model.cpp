/*
 * Presents the lines of a StocktakeCheck as a flat, read-only table. Two vectors translate between
 * table and check: m_rows gives the line of a row, m_rowOfLine the row of a line. They are rebuilt
 * inside a model reset, except when one line changes or is appended with no filter set, which is
 * announced on its own. m_generation ties them to one refresh of the check; once the check has
 * moved on, lookups give -1 and cells stay empty until linesChanged() rebuilds the rows.
 */
#include "stocktaking/stocktake_model.h"

#include "stocktaking/stocktake_texts.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>

namespace vorsel {

namespace {

QString attributeOf(Element element, const char* name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

// An item not yet scanned gets an invalid colour, which data() turns into no background at all.
QColor stateColour(ItemState state)
{
    switch (state) {
    case ItemState::Found:
        return QColor(208, 240, 208);
    case ItemState::FoundInAnotherRoom:
        return QColor(255, 226, 176);
    case ItemState::Surplus:
        return QColor(214, 222, 255);
    case ItemState::Missing:
        return QColor(255, 200, 200);
    case ItemState::NotScanned:
        break;
    }
    return QColor();
}

} // namespace

StocktakeModel::StocktakeModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// The check is not owned: it must outlive its use here, or be replaced by another or by null
// first.
void StocktakeModel::setCheck(StocktakeCheck* check)
{
    beginResetModel();
    m_check = check;
    rebuildRows();
    endResetModel();
}

void StocktakeModel::setLanguage(UiLanguage language)
{
    m_language = language;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Without rows the last index would have row -1, so nothing is announced. No reset is needed,
    // since only texts change and the rows stay where they are.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

void StocktakeModel::setFilter(std::optional<ItemState> state)
{
    beginResetModel();
    m_filter = state;
    rebuildRows();
    endResetModel();
}

// Reads the check whenever a filter is set, so m_check must not be null; rebuildRows() returns
// before calling it in that case.
bool StocktakeModel::shows(int line) const
{
    return !m_filter || m_check->lines()[line].state == *m_filter;
}

// Must run between beginResetModel() and endResetModel(), since it replaces all rows. With the
// filter on Missing and lines that are Found, Missing, Found, Missing, m_rows becomes {1, 3} and
// m_rowOfLine {-1, 0, -1, 1}.
void StocktakeModel::rebuildRows()
{
    m_rows.clear();
    m_rowOfLine.clear();
    if (!m_check)
        return;
    m_generation = m_check->generation();
    const int lines = int(m_check->lines().size());
    m_rowOfLine.assign(lines, -1);
    for (int line = 0; line < lines; ++line) {
        if (shows(line)) {
            m_rowOfLine[line] = int(m_rows.size());
            m_rows.push_back(line);
        }
    }
}

void StocktakeModel::linesChanged(int changedLine)
{
    const int lines = m_check ? int(m_check->lines().size()) : 0;
    // A scan changes one line, or adds one at the end: the table need not start over for it, which on a list of a
    // hundred thousand lines would cost more than the scan.
    if (changedLine >= 0 && changedLine < lines && !m_filter && m_check->generation() == m_generation) {
        // Without a filter row and line numbers are equal, so the line serves as the row. With
        // one, a new state could make the row appear or vanish, which takes the reset below.
        if (changedLine < int(m_rowOfLine.size())) {
            emit dataChanged(index(changedLine, 0), index(changedLine, ColumnCount - 1));
            return;
        }
        if (changedLine == int(m_rowOfLine.size()) && changedLine + 1 == lines) {
            beginInsertRows(QModelIndex(), changedLine, changedLine);
            m_rowOfLine.push_back(changedLine);
            m_rows.push_back(changedLine);
            endInsertRows();
            return;
        }
    }
    // Covers the rest: a filter, a refreshed check, several changes at once, or a line number that
    // no longer exists.
    beginResetModel();
    rebuildRows();
    endResetModel();
}

// After a refresh the old line numbers may mean other lines, so -1 is given until the rows are
// rebuilt.
int StocktakeModel::lineAt(int row) const
{
    if (!m_check || m_check->generation() != m_generation)
        return -1;
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row] : -1;
}

int StocktakeModel::rowOf(int line) const
{
    if (!m_check || m_check->generation() != m_generation)
        return -1;
    return line >= 0 && line < int(m_rowOfLine.size()) ? m_rowOfLine[line] : -1;
}

int StocktakeModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StocktakeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StocktakeModel::data(const QModelIndex& index, int role) const
{
    // Between a change of the database and the window's refresh, the lines' elements may be gone.
    if (!m_check || m_check->isStale() || m_check->generation() != m_generation || !index.isValid()
        || index.row() >= int(m_rows.size()))
        return QVariant();
    const StocktakeLine& line = m_check->lines()[m_rows[index.row()]];
    const StocktakeScan* scan = m_check->scanOf(line);
    // Answered before the column is looked at, so the colour covers the whole row.
    if (role == Qt::BackgroundRole) {
        const QColor colour = stateColour(line.state);
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NumberColumn:
        // A number the database lacks has no element to read, so it comes from the scan.
        return line.item ? attributeOf(line.item, "number") : QString::fromStdString(scan ? scan->number : "");
    case NameColumn:
        return line.item ? attributeOf(line.item, "name") : QString();
    case ListedRoomColumn:
        // An item's room is its parent element in the database.
        return line.item ? roomText(StocktakeCheck::roomOf(line.item.parent())) : QString();
    case StateColumn:
        return stateText(m_language, line.state, scan && scan->byHand);
    case FoundRoomColumn:
        return scan ? roomText(scan->room) : QString();
    case TimeColumn:
        if (!scan)
            return QString();
        // The stored time is converted to local time: 09:15:30.250Z shows as 10:15:30 where the
        // clock is one hour ahead of UTC.
        return QDateTime::fromString(QString::fromStdString(scan->time), Qt::ISODateWithMs)
            .toLocalTime()
            .toString(QStringLiteral("HH:mm:ss"));
    default:
        return QVariant();
    }
}

QVariant StocktakeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Numbers the rows shown, from 1, so a filtered list counts without gaps.
    if (orientation == Qt::Vertical)
        return section + 1;
    // Must stay in the order of the Column enum, whose values index it.
    const char* StocktakeTexts::*const heads[ColumnCount]
        = {&StocktakeTexts::columnNumber, &StocktakeTexts::columnName,      &StocktakeTexts::columnListedRoom,
           &StocktakeTexts::columnState,  &StocktakeTexts::columnFoundRoom, &StocktakeTexts::columnTime};
    return section >= 0 && section < ColumnCount ? stocktakeText(m_language, heads[section]) : QVariant();
}

} // namespace vorsel
