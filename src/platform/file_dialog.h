#pragma once

#include <QString>

class QWidget;

namespace vorsel {

// An open or save dialog that, like its desktop counterparts, keeps its title, filter, default extension and the
// file name last chosen. The filter is given in the "Description|*.ext" form and shown as a Qt name filter.
class FileDialog
{
public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, const QString& objectName, const QString& title);

    // Shows the dialog starting with fileName(); returns true when the user chose a non-empty name, which then
    // becomes fileName() (with the default extension added when the user typed none).
    bool execute(QWidget* parent);

    QString objectName() const { return m_objectName; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString filter() const { return m_filter; }
    QString defaultExtension() const { return m_defaultExtension; }
    // The database dialogs keep the designed "Базы данных XML|*.xml" and "xml"; dialogs for other files set theirs.
    void setFilter(const QString& filter, const QString& defaultExtension)
    {
        m_filter = filter;
        m_defaultExtension = defaultExtension;
    }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    Kind m_kind;
    QString m_objectName;
    QString m_title;
    QString m_filter;
    QString m_defaultExtension;
    QString m_fileName;
};

} // namespace vorsel
