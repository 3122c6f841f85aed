/*
 * Shows the kept stocktakes in a tree and lets the user open or delete one. fill() takes a fresh
 * shelf from m_list and adds one top-level item per entry in the same order, so a row number is
 * also an index into m_shelf, which is what current() relies on. Opening stores the entry's path
 * in m_chosen and accepts the dialog. Deleting asks first, hands the path to m_remove and then
 * fills the list again.
 */
#include "stocktaking/stocktake_list_dialog.h"

#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "stocktaking/stocktake_texts.h"

#include <QDate>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorsel {

namespace {

// Gives back the same pointer with its own type, so that a widget can be named within the
// expression that creates it.
template<typename Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Decodes the path as the platform encodes file names, for display only; m_chosen and m_remove get
// the original bytes.
QString shownPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Turns "2024-03-05" into "05.03.2024". A text that is no ISO date gives an invalid QDate and so
// an empty string.
QString dateText(const std::string& date)
{
    return QDate::fromString(QString::fromStdString(date), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

StocktakeListDialog::StocktakeListDialog(UiLanguage language, std::function<StocktakeShelf()> list,
                                         std::function<void(const std::string& path)> remove, QWidget* parent)
    : QDialog(parent)
    , m_language(language)
    , m_list(std::move(list))
    , m_remove(std::move(remove))
{
    const auto text = [language](const char* StocktakeTexts::*member) { return stocktakeText(language, member); };
    setObjectName(QStringLiteral("StocktakeListDialog"));
    setWindowTitle(text(&StocktakeTexts::keptTitle));

    m_view = named(new QTreeWidget, "StocktakesView");
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setHeaderLabels(
        {text(&StocktakeTexts::keptDate), text(&StocktakeTexts::keptScope), text(&StocktakeTexts::keptState)});
    m_view->setAccessibleName(text(&StocktakeTexts::keptTitle));
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(0, 100);
    m_view->setColumnWidth(1, 300);

    auto* buttons = new QDialogButtonBox;
    // The box's accepted signal stays unconnected: openClicked() calls accept() itself, once it
    // has checked the entry and stored its path.
    m_open = named(buttons->addButton(text(&StocktakeTexts::openButton), QDialogButtonBox::AcceptRole), "OpenButton");
    m_open->setDefault(true);
    m_delete
        = named(buttons->addButton(text(&StocktakeTexts::deleteButton), QDialogButtonBox::ActionRole), "DeleteButton");
    named(buttons->addButton(text(&StocktakeTexts::closeButton), QDialogButtonBox::RejectRole), "CloseButton");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connectHandler(m_open, &QPushButton::clicked, this, [this] { openClicked(); });
    connectHandler(m_delete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connectHandler(m_view, &QTreeWidget::itemActivated, this, [this] { openClicked(); });
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(680, 360);
    // Comes last because fill() needs m_view and, through updateButtons(), both buttons.
    fill();
}

void StocktakeListDialog::fill()
{
    // Fetched before the view is cleared: if m_list throws, the old rows and the old shelf still
    // match. The assignment ends the life of every pointer current() gave out before.
    m_shelf = m_list();
    m_view->clear();
    for (const KeptStocktake& kept : m_shelf.stocktakes) {
        QStringList columns;
        switch (kept.read.state) {
        case StocktakeFileRead::State::Read: {
            const Stocktake& stocktake = kept.read.stocktake;
            const QString scans = QString::number(stocktake.scans.size());
            // Only the first ten characters of the finishing time go to dateText(), so
            // "2024-03-05T14:20:00" is shown as 05.03.2024.
            const QString state = stocktake.isFinished()
                ? stocktakeText(m_language, &StocktakeTexts::keptFinished)
                      .arg(dateText(stocktake.finished.substr(0, 10)), scans)
                : stocktakeText(m_language, &StocktakeTexts::keptRunning).arg(scans);
            columns << dateText(stocktake.date) << scopeText(m_language, stocktake.scope) << state;
            break;
        }
        // No stocktake could be read here, so the date stays blank and the path stands in the
        // scope's column to tell the entries apart.
        case StocktakeFileRead::State::Damaged:
            columns
                << QString() << shownPath(kept.path)
                << stocktakeText(m_language, &StocktakeTexts::keptDamaged).arg(QString::fromStdString(kept.read.error));
            break;
        case StocktakeFileRead::State::Untrusted:
        case StocktakeFileRead::State::Missing:
            columns << QString() << shownPath(kept.path) << stocktakeText(m_language, &StocktakeTexts::keptUntrusted);
            break;
        }
        // The view owns the new item and appends it. Each entry must add exactly one, damaged ones
        // too, or the rows would no longer match the places in m_shelf.
        new QTreeWidgetItem(m_view, columns);
    }
    if (m_view->topLevelItemCount() > 0)
        m_view->setCurrentItem(m_view->topLevelItem(0));
    // Called directly as well, since an empty list selects nothing and the buttons must still be
    // disabled.
    updateButtons();
}

// The pointer leads into m_shelf and holds only until the next fill(). Without a current item the
// row is -1 and the result is null.
const KeptStocktake* StocktakeListDialog::current() const
{
    const int row = m_view->indexOfTopLevelItem(m_view->currentItem());
    return row >= 0 && row < int(m_shelf.stocktakes.size()) ? &m_shelf.stocktakes[row] : nullptr;
}

void StocktakeListDialog::updateButtons()
{
    const KeptStocktake* kept = current();
    // An entry that could not be read can be deleted but not opened.
    m_open->setEnabled(kept && kept->read.state == StocktakeFileRead::State::Read);
    m_delete->setEnabled(kept != nullptr);
}

void StocktakeListDialog::openClicked()
{
    const KeptStocktake* kept = current();
    // Activating a row gets here without passing through the button, so its disabled state is no
    // protection and the entry is checked again.
    if (!kept || kept->read.state != StocktakeFileRead::State::Read)
        return;
    m_chosen = kept->path;
    accept();
}

void StocktakeListDialog::deleteClicked()
{
    const KeptStocktake* kept = current();
    if (!kept)
        return;
    QString question;
    if (kept->read.state == StocktakeFileRead::State::Read) {
        const Stocktake& stocktake = kept->read.stocktake;
        question = stocktakeText(m_language, &StocktakeTexts::deleteQuestion)
                       .arg(scopeText(m_language, stocktake.scope), dateText(stocktake.date),
                            QString::number(stocktake.scans.size()));
    } else {
        // Scope, date and scan count are known only for a stocktake that was read; otherwise the
        // question names the file.
        question = stocktakeText(m_language, &StocktakeTexts::deleteFileQuestion).arg(shownPath(kept->path));
    }
    // Deleting cannot be taken back: only a deliberate Yes does it.
    if (MessageBox::show(this, BoxIcon::Confirmation, BoxButtons::YesNo, question, m_language, ResultNo) != ResultYes)
        return;
    // A copy, because kept points into m_shelf, and the path given to m_remove should not depend
    // on that list staying unchanged.
    const std::string path = kept->path;
    try {
        m_remove(path);
    } catch (...) {
        // After a failure the list is taken anew too, so that it shows what is kept now, and then
        // the exception goes on. Should fill() throw here, its exception leaves instead.
        fill();
        throw;
    }
    fill();
}

} // namespace vorsel
