/*
 * Shows a modal progress dialog over long work and gives that work a callback that moves the bar
 * and says whether to go on.
 */
#include "printing/progress_window.h"

#include "platform/background_work.h"

#include <QProgressDialog>

namespace vorsel {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& label, const QString& cancelText)
    : m_dialog(std::make_unique<QProgressDialog>(label, cancelText, 0, 1, parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(kProgressDelayMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressWindow::~ProgressWindow() = default;

SheetProgress ProgressWindow::progress()
{
    // The callback holds a bare pointer, so it must not be called once this window is gone.
    QProgressDialog* dialog = m_dialog.get();
    return [dialog](int done, int total) {
        if (dialog->maximum() != total)
            dialog->setMaximum(total);
        // On a modal dialog this also runs pending events, so a click on Cancel is noticed.
        dialog->setValue(done);
        return !dialog->wasCanceled();
    };
}

} // namespace vorsel
