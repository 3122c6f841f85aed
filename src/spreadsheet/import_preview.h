#pragma once

#include "document/inventory_database.h"
#include "platform/ui_language.h"
#include "spreadsheet/import_plan.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;

namespace vorsel {

class ImportPreviewModel;

// The preview of an import, before anything changes: the counts of the five groups at the top ("ImportCounts"),
// then the rows of the file under their groups in a tree ("ImportRows"): each row with its spreadsheet row number,
// inventory number, name, room and what would change (old → new, a move, the item it is taken for) or why it is
// refused. Rows that would change something can be unticked one by one or by their group's box; the count of ticked
// rows shows below ("ImportTicked"). "Применить" ("ApplyButton") accepts, "Отмена" ("CancelButton") rejects.
// Only reads the database and the plan, which must outlive it.
class ImportPreview : public QDialog
{
    Q_OBJECT
public:
    ImportPreview(const InventoryDatabase& database, const ImportPlan& plan, UiLanguage language,
                  QWidget* parent = nullptr);
    ~ImportPreview() override;

    // One entry per row of the plan: whether it is ticked.
    const std::vector<bool>& selection() const;

private:
    void showTicked();

    ImportPreviewModel* m_model;
    UiLanguage m_language;
    QLabel* m_ticked;
};

// Shows the preview modally through execDialog. Returns the ticked selection for applyImport() when the person
// applies, nothing when they cancel.
std::optional<std::vector<bool>> runImportPreview(QWidget* parent, const InventoryDatabase& database,
                                                  const ImportPlan& plan, UiLanguage language);

} // namespace vorsel
