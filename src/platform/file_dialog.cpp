/*
 * Runs an open or save dialog and carries the chosen name from one run to the next. The answer
 * comes from detail::takeFileAnswer(), and then no QFileDialog is made, or else from the user.
 * Both answers then pass through the default extension and the record before a non-empty one
 * replaces m_fileName.
 */
#include "platform/file_dialog.h"

#include "platform/dialog_script_p.h"
#include "platform/event_handlers.h"

#include <QFileDialog>
#include <QStringList>

#include <optional>

namespace vorsel {

namespace {

// "Description|*.a;*.b|Other|*.c" becomes "Description (*.a *.b)" and "Other (*.c)".
QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, so a description left without patterns, as the last part of
    // "A|*.a|B", is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

// Looks for a dot after the last slash only: "/data.d/base" counts as having no extension, while
// ".base" and "base." count as having one.
bool hasExtension(const QString& path)
{
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    return path.indexOf(QLatin1Char('.'), nameStart) >= 0;
}

} // namespace

FileDialog::FileDialog(Kind kind, const QString& objectName, const QString& title)
    : m_kind(kind)
    , m_objectName(objectName)
    , m_title(title)
    , m_filter(QStringLiteral("Базы данных XML|*.xml"))
    , m_defaultExtension(QStringLiteral("xml"))
{
}

bool FileDialog::execute(QWidget* parent)
{
    QString chosen;
    const PersonWait choosing;
    std::optional<QString> scripted;
    if (detail::takeFileAnswer(&scripted)) {
        chosen = scripted.value_or(QString());
    } else {
        QFileDialog dialog(parent, m_title);
        dialog.setObjectName(m_objectName);
        dialog.setNameFilters(qtNameFilters(m_filter));
        // The user may type any name: opening checks the file when it loads it, saving replaces without asking.
        dialog.setFileMode(QFileDialog::AnyFile);
        if (m_kind == Kind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
        }
        if (!m_fileName.isEmpty())
            dialog.selectFile(m_fileName);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
    }

    if (!chosen.isEmpty() && !hasExtension(chosen) && !m_defaultExtension.isEmpty())
        chosen += QLatin1Char('.') + m_defaultExtension;

    // Recorded before m_fileName changes, so that the record holds both the name offered and the
    // name chosen; a cancelled dialog is recorded too, with an empty choice.
    detail::recordFileDialog({m_objectName, m_title, m_fileName, chosen, m_filter});

    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    return true;
}

} // namespace vorsel
