#pragma once

#include "printing/inventory_sheets.h"

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace vorsel {

// A progress dialog with Cancel over long work. It comes up only when the work lasts, and keeps the user from the
// other windows meanwhile, since the work reads the database they change.
class ProgressWindow
{
public:
    ProgressWindow(QWidget* parent, const QString& label, const QString& cancelText);
    ~ProgressWindow();

    // For InventorySheets::print: moves the bar; false once the user cancelled.
    SheetProgress progress();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace vorsel
