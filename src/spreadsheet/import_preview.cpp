/*
 * Shows a planned import as a two-level tree and lets the person choose which rows to apply,
 * without touching the database. An item model sorts the plan's rows into their groups once, at
 * construction, and from then on maps tree positions to plan row indices. It owns the selection
 * together with a ticked count for each group, and ticking changes both before views are told. The
 * dialog puts that model in a tree view and refreshes its count label on each data change signal.
 * When the dialog is accepted, the selection is copied out, indexed by plan row as the plan is;
 * any other outcome yields nothing.
 */
#include "spreadsheet/import_preview.h"

#include "platform/modal_dialog.h"
#include "spreadsheet/refusal_text.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vorsel {

namespace {

// The most rows of one group the preview shows open from the start.
constexpr int kRowsShownOpen = 50000;

// Both tables below fill this struct by position, so a field added, removed or moved here must be
// changed in both at the same place. `groups` is indexed by the numeric value of ImportGroup, and
// the two attribute arrays run parallel to kAllAttributes.
struct PreviewWords
{
    const char* title;
    const char* groups[kImportGroupCount];
    const char* counts; // %1 to %5, the groups' counts
    const char* ticked; // %1
    const char* columns[5];
    const char* itemAttributes[4];
    const char* roomAttributes[4];
    const char* change; // %1 attribute, %2 old, %3 new
    const char* move; // %1 old room, %2 new room
    const char* newRoom; // %1 room number
    const char* takenFor; // %1 the database's number
    const char* apply;
    const char* cancel;
};

// An & in a button text marks the next letter as its keyboard mnemonic. The numbered places are
// filled by QString::arg, so a translation may reorder them in its sentence but must keep their
// numbers.
const PreviewWords kRussian = {
    "Предпросмотр импорта",
    {"Новые", "Изменённые", "Без изменений", "Тот же элемент?", "Отклонённые"},
    "Новые: %1 · Изменённые: %2 · Без изменений: %3 · Тот же элемент?: %4 · Отклонённые: %5",
    "Отмечено строк: %1. Пока не нажата кнопка «Применить», база данных не меняется.",
    {"Строка", "Инвентарный номер", "Название", "Кабинет", "Что изменится"},
    {"инвентарный номер", "название", "описание", "ответственный"},
    {"номер кабинета", "название кабинета", "описание кабинета", "ответственный за кабинет"},
    "%1: «%2» → «%3»",
    "перемещение: кабинет «%1» → «%2»",
    "новый кабинет «%1»",
    "это элемент «%1» из базы данных (номер остаётся прежним)",
    "П&рименить",
    "О&тмена",
};

const PreviewWords kEnglish = {
    "Import preview",
    {"New", "Changed", "Identical", "Same item?", "Refused"},
    "New: %1 · Changed: %2 · Identical: %3 · Same item?: %4 · Refused: %5",
    "Rows ticked: %1. The database does not change until you press \"Apply\".",
    {"Row", "Inventory number", "Name", "Room", "What changes"},
    {"inventory number", "name", "description", "responsible"},
    {"room number", "room name", "room description", "room responsible"},
    "%1: \"%2\" → \"%3\"",
    "move: room \"%1\" → \"%2\"",
    "new room \"%1\"",
    "taken as the database's element \"%1\" (its number stays)",
    "&Apply",
    "&Cancel",
};

// Any language other than English gets the Russian words. The tables are static, so callers may
// keep the returned reference.
const PreviewWords& wordsFor(UiLanguage language)
{
    return language == UiLanguage::English ? kEnglish : kRussian;
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Values may hold line breaks; a line of the tree shows them as blanks.
QString oneLine(std::string_view value)
{
    // The length is passed along because a string_view need not end in a null character. A default
    // view gives an empty line.
    QString line = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Row nodes use 1 and up as ids, so this value can't collide with a group's: ImportGroup::New,
// whose value is 0, gives its rows the id 1.
constexpr quintptr kGroupNode = 0;

} // namespace

// Groups at the top level (only those with rows), the plan's rows under them. Each node's internal id is 0 for a
// group and 1 + the group for a row.
class ImportPreviewModel : public QAbstractItemModel
{
public:
    // Database and plan are kept by reference, and the cells read them whenever a view asks, so
    // both must outlive the model.
    ImportPreviewModel(const InventoryDatabase& database, const ImportPlan& plan, UiLanguage language, QObject* parent)
        : QAbstractItemModel(parent)
        , m_database(database)
        , m_plan(plan)
        , m_words(wordsFor(language))
        , m_texts(language == UiLanguage::English ? englishMessages() : russianMessages())
        , m_selection(plan.defaultSelection())
    {
        // Puts the index of each plan row under its group, in file order. Rows of groups New,
        // Identical, New give m_members[0] = {0, 2} and m_members[2] = {1}.
        for (std::size_t i = 0; i < plan.rows().size(); ++i)
            m_members[static_cast<int>(plan.rows()[i].group)].push_back(static_cast<std::uint32_t>(i));
        for (int g = 0; g < kImportGroupCount; ++g) {
            if (!m_members[g].empty())
                m_groups.push_back(g);
        }
        // These counts must agree with the default selection, which starts with every row of the
        // tickable groups ticked.
        for (int g = 0; g < kImportGroupCount; ++g)
            m_tickedIn[g]
                = ImportPlan::tickable(static_cast<ImportGroup>(g)) ? static_cast<int>(m_members[g].size()) : 0;
    }

    const std::vector<bool>& selection() const { return m_selection; }
    int ticked() const
    {
        // Adding up the group counters spares a pass over the whole selection each time the label
        // is refreshed; setData() keeps them current.
        int count = 0;
        for (int g = 0; g < kImportGroupCount; ++g)
            count += m_tickedIn[g];
        return count;
    }
    // The group index of a visible group line.
    int groupAt(int line) const { return m_groups[static_cast<std::size_t>(line)]; }
    int groupLines() const { return static_cast<int>(m_groups.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        // An invalid parent is the invisible root, whose children are the group lines.
        if (!parent.isValid())
            return row >= 0 && row < groupLines() ? createIndex(row, column, kGroupNode) : QModelIndex();
        // Rows are leaves, so nothing can be indexed below them.
        if (parent.internalId() != kGroupNode)
            return QModelIndex();
        const int group = groupAt(parent.row());
        if (row < 0 || row >= static_cast<int>(m_members[group].size()))
            return QModelIndex();
        // An index does not record its parent, so the group travels in the id for parent() to read
        // back.
        return createIndex(row, column, static_cast<quintptr>(group + 1));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == kGroupNode)
            return QModelIndex();
        const int group = static_cast<int>(child.internalId()) - 1;
        const int line = static_cast<int>(std::find(m_groups.begin(), m_groups.end(), group) - m_groups.begin());
        // Children hang from column 0 of their group, by Qt's convention; rowCount() answers 0 for
        // the other columns to match.
        return createIndex(line, 0, kGroupNode);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return groupLines();
        if (parent.internalId() != kGroupNode || parent.column() != 0)
            return 0;
        return static_cast<int>(m_members[groupAt(parent.row())].size());
    }

    // Must agree with the size of PreviewWords::columns and with the column cases in data().
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 5; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return text(m_words.columns[section]);
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int group
            = index.internalId() == kGroupNode ? groupAt(index.row()) : static_cast<int>(index.internalId()) - 1;
        // Only the first column of a tickable group and of its rows carries a box. setData()
        // checks this same flag, so Identical and Refused rows can't be ticked through it.
        if (index.column() == 0 && ImportPlan::tickable(static_cast<ImportGroup>(group)))
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (index.internalId() == kGroupNode) {
            const int group = groupAt(index.row());
            if (index.column() != 0)
                return QVariant();
            if (role == Qt::DisplayRole)
                return QStringLiteral("%1 (%2)").arg(text(m_words.groups[group])).arg(m_members[group].size());
            if (role == Qt::CheckStateRole && ImportPlan::tickable(static_cast<ImportGroup>(group))) {
                const int all = static_cast<int>(m_members[group].size());
                // For a group of 8 rows, 0 ticked shows an empty box, 8 a full one and 3 a partial
                // one. A group with a line has at least one row, so "none" and "all" never
                // coincide.
                return static_cast<int>(m_tickedIn[group] == 0         ? Qt::Unchecked
                                            : m_tickedIn[group] == all ? Qt::Checked
                                                                       : Qt::PartiallyChecked);
            }
            return QVariant();
        }
        const int group = static_cast<int>(index.internalId()) - 1;
        // The line within the group is translated to an index into the plan's rows, which is also
        // the index into the selection.
        const std::uint32_t at = m_members[group][static_cast<std::size_t>(index.row())];
        if (role == Qt::CheckStateRole && index.column() == 0 && ImportPlan::tickable(static_cast<ImportGroup>(group)))
            return static_cast<int>(m_selection[at] ? Qt::Checked : Qt::Unchecked);
        // The tooltip repeats the cell's text, so that a value cut off by a narrow column can
        // still be read.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QVariant();
        const ImportRow& row = m_plan.rows()[at];
        switch (index.column()) {
        case 0:
            return QString::number(row.number);
        case 1:
            // Since this is the value as it would be stored, a SameItem row shows the database's
            // number, not the one typed in the file.
            return oneLine(m_plan.itemValue(row, Attribute::Number));
        case 2:
            return oneLine(m_plan.itemValue(row, Attribute::Name));
        case 3:
            return oneLine(m_plan.roomValue(row, Attribute::Number));
        case 4:
            return changes(row);
        }
        return QVariant();
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        // Anything but Unchecked counts as a tick, a partial state included.
        const bool tick = value.toInt() != Qt::Unchecked;
        if (index.internalId() == kGroupNode) {
            const int group = groupAt(index.row());
            for (std::uint32_t at : m_members[group])
                m_selection[at] = tick;
            // The counter is set before the signals below, because the dialog's label reads
            // ticked() while they are being handled.
            m_tickedIn[group] = tick ? static_cast<int>(m_members[group].size()) : 0;
            emit dataChanged(index, index, {Qt::CheckStateRole});
            const int last = static_cast<int>(m_members[group].size()) - 1;
            // The rows need a signal of their own: a dataChanged range has to lie under a single
            // parent, and the group line's parent is the root. `last` is at least 0, as a shown
            // group has rows.
            emit dataChanged(this->index(0, 0, index), this->index(last, 0, index), {Qt::CheckStateRole});
            return true;
        }
        const int group = static_cast<int>(index.internalId()) - 1;
        const std::uint32_t at = m_members[group][static_cast<std::size_t>(index.row())];
        // Leaving here when nothing changes keeps the counter right; ticking a ticked row again
        // would otherwise count it twice.
        if (m_selection[at] == tick)
            return true;
        m_selection[at] = tick;
        m_tickedIn[group] += tick ? 1 : -1;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // One row can turn the group's box from full to partial or from partial to empty, so the
        // group line has to be repainted too.
        const QModelIndex groupIndex = parent(index);
        emit dataChanged(groupIndex, groupIndex, {Qt::CheckStateRole});
        return true;
    }

private:
    // Builds the "What changes" cell from the plan's flags, looking up old values in the database
    // by the positions the plan holds. Those positions fit only the database as it stood when
    // planned, so it must not change while the preview is open.
    QString changes(const ImportRow& row) const
    {
        if (row.group == ImportGroup::Refused)
            return refusalText(row.refusal, m_texts);
        QStringList parts;
        if (row.group == ImportGroup::SameItem)
            parts << text(m_words.takenFor).arg(oneLine(m_plan.itemValue(row, Attribute::Number)));
        if (row.addsRoom)
            parts << text(m_words.newRoom).arg(oneLine(m_plan.roomValue(row, Attribute::Number)));
        // Positions are 1-based and part of the element's name: 3 looks up "room3". Position 0
        // means a new room and leaves the element null.
        const Element room
            = row.room ? m_database.findChild(m_database.root(), "room" + std::to_string(row.room)) : Element();
        // Starts at 1, leaving out the room number, which is what names the room; a new room's
        // number is reported by the part above.
        for (int a = 1; a < 4; ++a) {
            if (row.roomChanges & attributeBit(kAllAttributes[a])) {
                // A new room has no old value, so its attributes read as changing from an empty
                // text.
                const std::string_view before = room
                    ? std::string_view(room.attribute(attributeName(kAllAttributes[a])).value())
                    : std::string_view();
                // The three values go into one arg() call, which replaces all places in a single
                // pass. Chained calls would also replace a "%2" that happens to stand in a cell's
                // own text.
                parts << text(m_words.change)
                             .arg(text(m_words.roomAttributes[a]), oneLine(before),
                                  oneLine(m_plan.roomValue(row, kAllAttributes[a])));
            }
        }
        // Position 0 means that no item was matched, as for a new item or a room-only row, so
        // there are no old item values to compare.
        if (row.itemRoom) {
            const Element itemRoom = m_database.findChild(m_database.root(), "room" + std::to_string(row.itemRoom));
            const Element item
                = itemRoom ? m_database.findChild(itemRoom, "object" + std::to_string(row.item)) : Element();
            if (row.move)
                parts << text(m_words.move)
                             .arg(oneLine(itemRoom.attribute("number").value()),
                                  oneLine(m_plan.roomValue(row, Attribute::Number)));
            // Unlike the room loop, this one includes index 0, the inventory number.
            for (int a = 0; a < 4; ++a) {
                if (row.itemChanges & attributeBit(kAllAttributes[a]))
                    parts << text(m_words.change)
                                 .arg(text(m_words.itemAttributes[a]),
                                      oneLine(item.attribute(attributeName(kAllAttributes[a])).value()),
                                      oneLine(m_plan.itemValue(row, kAllAttributes[a])));
            }
        }
        // A row that sets none of these flags, such as an Identical one, gets an empty cell.
        return parts.join(QStringLiteral("; "));
    }

    const InventoryDatabase& m_database;
    const ImportPlan& m_plan;
    const PreviewWords& m_words;
    const MessageTexts& m_texts;
    // One entry per plan row in file order, whatever the order in the tree, which is the form
    // applyImport() takes.
    std::vector<bool> m_selection;
    std::vector<std::uint32_t> m_members[kImportGroupCount];
    std::vector<int> m_groups;
    // The number of true entries of m_selection among each group's rows. Code that changes the
    // selection must change this with it.
    int m_tickedIn[kImportGroupCount] = {};
};

ImportPreview::ImportPreview(const InventoryDatabase& database, const ImportPlan& plan, UiLanguage language,
                             QWidget* parent)
    : QDialog(parent)
    , m_model(new ImportPreviewModel(database, plan, language, this))
    , m_language(language)
{
    const PreviewWords& words = wordsFor(language);
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(text(words.title));
    auto* layout = new QVBoxLayout(this);

    // Each arg() fills the lowest place number still left, so the calls must follow the order of
    // the groups in `counts`.
    auto* counts = new QLabel(text(words.counts)
                                  .arg(plan.count(ImportGroup::New))
                                  .arg(plan.count(ImportGroup::Changed))
                                  .arg(plan.count(ImportGroup::Identical))
                                  .arg(plan.count(ImportGroup::SameItem))
                                  .arg(plan.count(ImportGroup::Refused)),
                              this);
    counts->setObjectName(QStringLiteral("ImportCounts"));
    layout->addWidget(counts);

    auto* rows = new QTreeView(this);
    rows->setObjectName(QStringLiteral("ImportRows"));
    // Lets the view take one row's height for all instead of measuring each. This holds because
    // oneLine() keeps line breaks out of the values from the file and the database.
    rows->setUniformRowHeights(true);
    // The model has to be set before the column widths and spans below, as the header has no
    // sections without it.
    rows->setModel(m_model);
    rows->setAccessibleName(text(words.title));
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->header()->setStretchLastSection(true);
    // Widths of the first four columns; the fifth, "What changes", stretches over the rest.
    const int widths[] = {110, 140, 180, 80};
    for (int column = 0; column < 4; ++column)
        rows->header()->resizeSection(column, widths[column]);
    for (int line = 0; line < m_model->groupLines(); ++line) {
        // A group line has text in column 0 only, so it may run across all columns instead of
        // being cut at the first.
        rows->setFirstColumnSpanned(line, QModelIndex(), true);
        // The rows that change nothing are many and say least; the others are what the person is asked about. A
        // group of hundreds of thousands of rows, a whole inventory new to the database, would take the view a long
        // while to lay out before it shows: it comes closed, with its count, for the person to open.
        const QModelIndex group = m_model->index(line, 0);
        // A group of exactly 50000 rows still opens; one of 50001 stays closed.
        if (static_cast<ImportGroup>(m_model->groupAt(line)) != ImportGroup::Identical
            && m_model->rowCount(group) <= kRowsShownOpen)
            rows->expand(group);
    }
    layout->addWidget(rows, 1);

    m_ticked = new QLabel(this);
    m_ticked->setObjectName(QStringLiteral("ImportTicked"));
    layout->addWidget(m_ticked);

    auto* buttons = new QDialogButtonBox(this);
    auto* apply = buttons->addButton(text(words.apply), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    apply->setDefault(true);
    auto* cancel = buttons->addButton(text(words.cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Covers single rows and whole groups alike, since setData() emits this signal for both. A
    // group click emits twice and merely sets the same text again.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { showTicked(); });
    // No signal has been emitted yet, so the starting count has to be set by hand.
    showTicked();
    resize(960, 560);
}

ImportPreview::~ImportPreview() = default;

// The reference points into the model, which is the dialog's child and is destroyed with it; a
// caller that needs the selection longer must copy it.
const std::vector<bool>& ImportPreview::selection() const
{
    return m_model->selection();
}

void ImportPreview::showTicked()
{
    m_ticked->setText(text(wordsFor(m_language).ticked).arg(m_model->ticked()));
}

std::optional<std::vector<bool>> runImportPreview(QWidget* parent, const InventoryDatabase& database,
                                                  const ImportPlan& plan, UiLanguage language)
{
    ImportPreview preview(database, plan, language, parent);
    // Closing the window counts as cancelling, because QDialog then rejects.
    if (execDialog(preview) != QDialog::Accepted)
        return std::nullopt;
    // Copies the selection into the result before `preview` and its model are destroyed.
    return preview.selection();
}

} // namespace vorsel
