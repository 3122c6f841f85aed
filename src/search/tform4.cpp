#include "search/tform4.h"

#include "document/session.h"
#include "language/captions.h"
#include "language/texts.h"
#include "options/options.h"
#include "platform/accessibility.h"
#include "platform/background_work.h"
#include "platform/event_handlers.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/named_controls.h"
#include "platform/window_look.h"
#include "platform/window_placement.h"
#include "search/item_search.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <mutex>

namespace vorsel {

namespace {

constexpr int kClientWidth = 314;
constexpr int kCompactHeight = 498;
// The band the room chooser and its heading take when shown: the window grows by it, half of it upwards.
constexpr int kChooserBand = 48;

// Windows shows read-only fields of this kind in the scroll-bar colour.
const QColor kScrollBarColour(200, 200, 200);

Attribute searchedField(int searchMode)
{
    switch (searchMode) {
    case 2:
        return Attribute::Name;
    case 3:
        return Attribute::Description;
    case 4:
        return Attribute::Person;
    default:
        return Attribute::Number;
    }
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

void setFontFamily(QWidget* widget, const char* family)
{
    QFont font = widget->font();
    font.setFamilies({QString::fromLatin1(family)});
    widget->setFont(font);
}

// A label at its designed top-left corner, tall enough for the window's font and as wide as `width`.
QLabel* makeFieldLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width)
{
    QLabel* label = makeLabel(parent, name, caption, QRect(left, top, width, 13));
    label->resize(width, std::max(13, label->sizeHint().height()));
    return label;
}

} // namespace

TForm4::TForm4(Session& session, Options& options, Texts& texts, TForm3& moveWindow)
    : QWidget(nullptr, fixedWindowFlags())
    , m_session(session)
    , m_options(options)
    , m_texts(texts)
    , m_moveWindow(moveWindow)
{
    setUpWindow(this, "Form4", "Поиск", QSize(kClientWidth, kCompactHeight));
    createControls();

    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Enter in the query field searches, as the window's main button would.
    connectHandler(Edit1, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
    connectHandler(ListBox1, &ListBox::userClicked, this, [this] { ListBox1Click(); });
    connectHandler(ListBox1, &ListBox::userDoubleClicked, this, [this] { ListBox1DblClick(); });
    // The toggle follows every change of the box, also one made from code when the window opens.
    connectHandler(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connectHandler(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connectHandler(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(IgnoreCaseBox, &QCheckBox::clicked, this, [this](bool ticked) { emit ignoreCaseChosen(ticked); });
    Edit2->installEventFilter(this);
    closeOnEscape(this, [this] { close(); });
    applyAccessibleNames(this, m_texts.language());

    connect(&m_texts, &Texts::languageChanged, this, [this](UiLanguage language) {
        applyCaptions(this, language);
        if (!ListBox1->placeholderText().isEmpty())
            showWhetherFound();
    });
    // A tree that changes behind the window (another version loaded, an undo) gives new rooms and hits.
    m_session.treeReplaced.connect([this](bool) {
        if (!isVisible())
            return;
        const int chosen = ComboBox1->currentIndex();
        ComboBox1->clear();
        ComboBox1->addItems(roomLines());
        ComboBox1->setCurrentIndex(chosen < ComboBox1->count() ? chosen : -1);
        if (!SearchQuery.isEmpty())
            RerunSearch();
        clearFoundFields();
    });
}

void TForm4::createControls()
{
    Edit1 = makeEdit(this, "Edit1", QRect(33, 8, 250, 21));
    // The designed layout has no row to spare: the choice stands inside the query field, at its right end, and the
    // query's text stops short of it.
    IgnoreCaseBox = new QCheckBox(QString::fromUtf8("&Без учёта регистра"), this);
    IgnoreCaseBox->setObjectName(QStringLiteral("IgnoreCaseBox"));
    QFont smaller = IgnoreCaseBox->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
    IgnoreCaseBox->setFont(smaller);
    const int boxWidth = std::max(IgnoreCaseBox->sizeHint().width(),
                                  QFontMetrics(smaller).horizontalAdvance(QStringLiteral("Ignore case")) + 24);
    IgnoreCaseBox->setGeometry(Edit1->geometry().right() - 2 - boxWidth, Edit1->y() + 2, boxWidth,
                               Edit1->height() - 4);
    Edit1->setTextMargins(0, 0, boxWidth + 2, 0);
    IgnoreCaseBox->raise();

    CheckBox1 = new QCheckBox(QString::fromUtf8("&Искать во всех кабинетах"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(72, 40, std::max(169, CheckBox1->sizeHint().width()), 17);
    CheckBox1->setChecked(true);

    Label1 = makeFieldLabel(this, "Label1", "&Выберете кабинет для поиска:", 72, 64, kClientWidth - 72);
    Label1->hide();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(24, 80, 273, 21);
    ComboBox1->hide();

    Button1 = makeButton(this, "Button1", "&Поиск", QRect(33, 64, 250, 25));
    setFontFamily(Button1, "Verdana");
    ListBox1 = makeListBox(this, "ListBox1", QRect(14, 96, 289, 185));

    const int labelWidth = 130 - 16 - 2;
    Label3 = makeFieldLabel(this, "Label3", "&Кабинет:", 16, 296, labelWidth);
    Edit2 = makeEdit(this, "Edit2", QRect(130, 288, 169, 21));
    Edit2->setReadOnly(true);
    QPalette palette = Edit2->palette();
    palette.setColor(QPalette::Base, kScrollBarColour);
    Edit2->setPalette(palette);

    Label2 = makeFieldLabel(this, "Label2", "&Номер:", 16, 328, labelWidth);
    Edit5 = makeEdit(this, "Edit5", QRect(130, 320, 167, 21));
    Label8 = makeFieldLabel(this, "Label8", "Н&азвание:", 16, 360, labelWidth);
    Edit6 = makeEdit(this, "Edit6", QRect(130, 352, 167, 21));
    Label9 = makeFieldLabel(this, "Label9", "&Описание:", 16, 392, labelWidth);
    Edit7 = makeEdit(this, "Edit7", QRect(130, 384, 167, 21));
    Label10 = makeFieldLabel(this, "Label10", "О&тветственный:", 16, 424, labelWidth);
    Edit8 = makeEdit(this, "Edit8", QRect(130, 416, 167, 21));

    Button2 = makeButton(this, "Button2", "П&рименить", QRect(32, 456, 97, 33));
    Button4 = makeButton(this, "Button4", "&Удалить", QRect(184, 456, 97, 33));
    setFontFamily(Button2, "Trebuchet MS");
    setFontFamily(Button4, "Trebuchet MS");

    // A field is named by its label, and a label's mnemonic takes the keyboard to its field.
    const std::pair<QLabel*, QWidget*> fields[]
        = {{Label1, ComboBox1}, {Label3, Edit2}, {Label2, Edit5}, {Label8, Edit6}, {Label9, Edit7}, {Label10, Edit8}};
    for (const auto& [label, field] : fields)
        label->setBuddy(field);
}

void TForm4::open(int searchMode, QWidget* opener)
{
    SearchMode = searchMode;
    m_opener = opener;
    for (QLineEdit* edit : {Edit1, Edit2, Edit5, Edit6, Edit7, Edit8})
        edit->clear();
    ListBox1->clearLines();
    ListBox1->setPlaceholderText(QString());
    CheckBox1->setChecked(true);
    centreOnScreen(this);
    show();
    activateWindow();

    ComboBox1->clear();
    ComboBox1->addItems(roomLines());
    ComboBox1->setCurrentIndex(-1);
}

QStringList TForm4::roomLines() const
{
    const InventoryDatabase& tree = m_session.database();
    const ListLineOptions options = m_options.roomLineOptions();
    QStringList lines;
    // Reading only: a room position no element is named for gives an empty line and is not created.
    for (Element room : tree.existingPositionalChildren(tree.root(), "room"))
        lines.append(room ? QString::fromStdString(listLine(options, room)) : QString());
    return lines;
}

void TForm4::CheckBox1Click()
{
    // Decided by the chooser, not by the box: the two agree except while the window opens.
    int shift = kChooserBand;
    if (!ComboBox1->isHidden()) {
        ComboBox1->hide();
        Label1->hide();
        ComboBox1->setCurrentIndex(-1);
        shift = -kChooserBand;
    } else {
        ComboBox1->show();
        Label1->show();
    }
    setFixedSize(width(), height() + shift);
    move(pos().x(), pos().y() - shift / 2);
    for (QWidget* control : std::initializer_list<QWidget*>{Button1, ListBox1, Label3, Edit2, Label2, Edit5, Label8,
                                                            Edit6, Label9, Edit7, Label10, Edit8, Button2, Button4})
        control->move(control->x(), control->y() + shift);
}

void TForm4::Button1Click()
{
    if (Edit1->text().isEmpty()) {
        warn(&MessageTexts::fillSearchField);
        return;
    }
    // One room is to be searched, but none is chosen: position 0 names no room.
    if (!CheckBox1->isChecked() && ComboBox1->currentIndex() < 0) {
        warn(&MessageTexts::selectSearchRoom);
        return;
    }
    clearHits();
    SearchRoomIndex = -1;
    SearchQuery = Edit1->text();
    SearchIgnoresCase = IgnoreCaseBox->isChecked();
    if (!CheckBox1->isChecked())
        SearchRoomIndex = ComboBox1->currentIndex();
    listHits(SearchQuery, SearchRoomIndex);
}

void TForm4::RerunSearch()
{
    clearHits();
    listHits(SearchQuery, SearchRoomIndex);
}

void TForm4::clearHits()
{
    // The lines themselves go in listHits, a part at a time: a list of a million lines takes a while to empty.
    LastResultIndex = -1;
    ResultRooms.clear();
    ResultItems.clear();
}

void TForm4::listHits(const QString& query, int roomIndex)
{
    const ListLineOptions options = m_options.itemLineOptions();
    const Attribute field = searchedField(SearchMode);
    const LetterCase letterCase = SearchIgnoresCase ? LetterCase::Ignored : LetterCase::Exact;
    const std::string searched = query.toStdString();
    std::vector<int> rooms;
    std::vector<int> items;
    // The lines are made aside and handed over in parts, which the list takes in while the window stays alive.
    constexpr qsizetype kPart = 20000;
    std::mutex handing;
    std::vector<QStringList> parts;
    bool made = false;
    // The list waits in an event loop of its own, woken when a part comes, rather than spinning beside the search.
    QEventLoop waiting;
    bool waiterAsleep = false;
    const auto hand = [&](QStringList& part, bool last) {
        const std::lock_guard<std::mutex> lock(handing);
        if (!part.isEmpty())
            parts.push_back(std::move(part));
        part = QStringList();
        made = made || last;
        if (waiterAsleep) {
            waiterAsleep = false;
            QMetaObject::invokeMethod(&waiting, [&waiting] { waiting.quit(); }, Qt::QueuedConnection);
        }
    };
    const auto takeIn = [&] {
        ListBox1->holdLayout();
        struct Release
        {
            ListBox* list;
            ~Release() { list->releaseLayout(); }
        } release{ListBox1};
        // From the front: the list keeps its lines in an array, and lines taken from the front leave the rest where
        // they are.
        while (const int count = ListBox1->count()) {
            ListBox1->model()->removeRows(0, std::min(count, int(kPart)));
            QCoreApplication::processEvents();
        }
        for (;;) {
            std::vector<QStringList> taken;
            bool last = false;
            {
                const std::lock_guard<std::mutex> lock(handing);
                taken.swap(parts);
                last = made;
                // Posted before the loop runs, the wake-up is still taken by it: nothing else runs events between.
                waiterAsleep = taken.empty() && !last;
            }
            for (const QStringList& part : taken) {
                ListBox1->addItems(part);
                QCoreApplication::processEvents();
            }
            if (last && taken.empty())
                return;
            if (taken.empty())
                waiting.exec();
        }
    };
    try {
        // The tree is only read, so the search may stop half way; the list then stays empty, as before a search.
        runAside(
            m_texts.text(&MessageTexts::searchProgress), Stopping::Safe,
            [&](WorkProgress& progress) {
                QStringList part;
                struct Last
                {
                    std::function<void()> say;
                    ~Last() { say(); }
                } last{[&] { hand(part, true); }};
                const std::vector<SearchHit> hits = findItems(m_session.database(), searched, field, roomIndex + 1, letterCase);
                progress.setTotal(hits.size());
                rooms.reserve(hits.size());
                items.reserve(hits.size());
                for (const SearchHit& hit : hits) {
                    rooms.push_back(hit.room);
                    items.push_back(hit.item);
                    part.append(qt(buildListLine(options, hit.element, LineText)));
                    if (part.size() == kPart) {
                        progress.throwIfCancelled();
                        progress.setDone(rooms.size());
                        hand(part, false);
                    }
                }
                progress.throwIfCancelled();
            },
            takeIn);
    } catch (...) {
        ListBox1->clearLines();
        ListBox1->setPlaceholderText(QString());
        throw;
    }
    LastResultIndex = int(rooms.size()) - 1;
    ResultRooms = std::move(rooms);
    ResultItems = std::move(items);
    showWhetherFound();
}

void TForm4::showWhetherFound()
{
    const QString nothing = LastResultIndex < 0 ? m_texts.text(&MessageTexts::nothingFound) : QString();
    ListBox1->setPlaceholderText(nothing);
}

bool TForm4::ignoresCase() const
{
    return IgnoreCaseBox->isChecked();
}

void TForm4::setIgnoresCase(bool ignore)
{
    IgnoreCaseBox->setChecked(ignore);
}

int TForm4::selectedHit() const
{
    const int line = ListBox1->itemIndex();
    return line >= 0 && line <= LastResultIndex ? line : -1;
}

Element TForm4::foundRoom(int line) const
{
    if (line < 0 || line > LastResultIndex)
        return Element();
    const InventoryDatabase& database = m_session.database();
    return database.findChild(database.root(), "room" + std::to_string(ResultRooms[line]));
}

Element TForm4::foundItem(int line) const
{
    const Element room = foundRoom(line);
    if (!room)
        return Element();
    return m_session.database().findChild(room, "object" + std::to_string(ResultItems[line]));
}

void TForm4::ListBox1Click()
{
    const int line = selectedHit();
    if (line < 0)
        return;
    const Element room = foundRoom(line);
    Edit2->setText(qt(InventoryDatabase::attribute(room, Attribute::Number) + " "
                      + InventoryDatabase::attribute(room, Attribute::Name)));
    const Element item = foundItem(line);
    Edit5->setText(qt(InventoryDatabase::attribute(item, Attribute::Number)));
    Edit6->setText(qt(InventoryDatabase::attribute(item, Attribute::Name)));
    Edit7->setText(qt(InventoryDatabase::attribute(item, Attribute::Description)));
    Edit8->setText(qt(InventoryDatabase::attribute(item, Attribute::Person)));
    // A text longer than its field shows from its beginning, as a freshly filled field does on the desktop.
    for (QLineEdit* edit : {Edit2, Edit5, Edit6, Edit7, Edit8})
        edit->setCursorPosition(0);
}

void TForm4::clearFoundFields()
{
    for (QLineEdit* edit : {Edit2, Edit5, Edit6, Edit7, Edit8})
        edit->clear();
}

void TForm4::FormCloseQuery()
{
    if (m_opener)
        m_opener->setEnabled(true);
}

void TForm4::closeEvent(QCloseEvent* event)
{
    // While the move window it opened is shown this window is disabled and, as on the desktop, cannot be closed:
    // the move window relies on the hit it was opened for.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit2 && event->type() == QEvent::MouseButtonDblClick)
        runHandler([this] { ListBox1DblClick(); });
    return QWidget::eventFilter(watched, event);
}

void TForm4::warn(Message message)
{
    MessageBox::warning(this, m_texts.text(message), m_texts.language());
}

} // namespace vorsel
