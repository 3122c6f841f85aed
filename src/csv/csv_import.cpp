/*
 * Plans a table's import, applies the plan's default selection and returns the change counts
 * together with the refused rows.
 */
#include "csv/csv_import.h"

namespace vorsel {

std::vector<CsvSkippedRow> refusedRows(const ImportPlan& plan)
{
    std::vector<CsvSkippedRow> rows;
    for (const ImportRow& row : plan.rows()) {
        // The number is copied into a string of its own, so the report can outlive the plan.
        if (row.group == ImportGroup::Refused)
            rows.push_back({row.number, std::string(plan.itemValue(row, Attribute::Number)), row.refusal});
    }
    return rows;
}

CsvImportReport importCsv(InventoryDatabase& database, std::shared_ptr<const SheetTable> table)
{
    const ImportPlan plan = planImport(database, std::move(table));
    CsvImportReport report;
    // Only the summary part is assigned here; `skipped` comes from the plan afterwards.
    static_cast<ImportSummary&>(report) = applyImport(database, plan, plan.defaultSelection());
    report.skipped = refusedRows(plan);
    return report;
}

CsvImportReport importCsvFile(InventoryDatabase& database, const std::string& path)
{
    return importCsv(database, readCsvFile(path));
}

} // namespace vorsel
