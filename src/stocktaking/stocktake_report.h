#pragma once

#include "platform/ui_language.h"
#include "stocktaking/stocktake_check.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace vorsel {

// A stocktake's results as plain texts, taken from the database once, so that sheets and exports made from it need
// the database no more (a print preview repaints long after the click).
struct StocktakeReport
{
    struct Row
    {
        ItemState state = ItemState::NotScanned;
        bool expected = true;
        bool byHand = false;
        QString number;
        QString name;
        QString description;
        QString person;
        StocktakeRoom listedRoom; // empty for a number the database lacks
        StocktakeRoom foundRoom; // empty when not scanned
        QString time; // when it was scanned, local time; empty when not scanned
    };

    QString databaseName; // the database file's name
    QString institution; // empty when none was given
    QString scope; // what was checked, in words
    QString date; // dd.MM.yyyy
    bool finished = false;
    Commission commission;
    QStringList responsible; // the responsible persons who sign: the person, or the rooms' persons
    std::vector<Row> rows; // the list's lines in its order: the scope's items first
    std::array<int, kItemStateCount> counts{};
    int expectedCount = 0;
    std::array<int, kItemStateCount> expectedCounts{}; // the same, over the scope's items alone

    // What the commission found: every line scanned or ticked, of the scope or beyond it.
    int foundCount() const
    {
        return counts[int(ItemState::Found)] + counts[int(ItemState::FoundInAnotherRoom)]
            + counts[int(ItemState::Surplus)];
    }
};

// The report of a stocktake as it stands; refreshes the check first when the database changed.
StocktakeReport stocktakeReport(StocktakeCheck& check, UiLanguage language, const QString& databaseName);

// The results as a spreadsheet: a byte order mark, a header row, one row per line of the list; UTF-8, fields
// separated by ';' and quoted as the database export quotes them, rows ending in CR LF.
std::string stocktakeCsvText(const StocktakeReport& report, UiLanguage language);

// Writes stocktakeCsvText() to a file the user chose, replacing it atomically. Throws FileWriteError.
void exportStocktakeCsv(const std::string& path, const StocktakeReport& report, UiLanguage language);

} // namespace vorsel
