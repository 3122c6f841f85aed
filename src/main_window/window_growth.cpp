#include "main_window/tform1.h"

#include "language/texts.h"
#include "platform/event_handlers.h"
#include "platform/elided_label.h"
#include "platform/growing_layout.h"
#include "platform/list_box.h"
#include "platform/whole_text_dialog.h"
#include "platform/window_placement.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

namespace vorsel {

namespace {

// The two halves share the extra width equally: what stands in the room half moves or stretches by shares of its
// half, and the item half does the same, half the growth further right.
Growth inHalf(int half, double left, double right, double top, double bottom)
{
    const double offset = half * 0.5;
    return {offset + left * 0.5, offset + right * 0.5, top, bottom};
}

// A field's text that does not fit shows whole on hover, wrapped when it is long.
class WholeTextTip : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || event->type() != QEvent::ToolTip)
            return false;
        const QString text = field->text();
        const int room = field->width() - field->textMargins().left() - field->textMargins().right() - 8;
        field->setToolTip(field->fontMetrics().horizontalAdvance(text) > room
                              ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped())
                              : QString());
        return false;
    }
};

} // namespace

void TForm1::letWindowGrow(QSize designed)
{
    QWidget* client = centralWidget();

    // Below the buttons, a line names the open database, across the window.
    FileLabel = new ElidedLabel(client);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setAutoFillBackground(true);
    const int fileTop = Button3->geometry().bottom() + 3;
    FileLabel->setGeometry(16, fileTop, designed.width() - 32, std::max(14, designed.height() - fileTop - 2));
    FileLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new GrowingLayout(client, designed);
    const struct
    {
        QWidget* control;
        Growth growth;
    } controls[] = {
        // Headings stay; the order choosers keep their width at the right of their half.
        {Label1, inHalf(0, 0, 0, 0, 0)},
        {ComboBox1, inHalf(0, 1, 1, 0, 0)},
        {Label7, inHalf(1, 0, 0, 0, 0)},
        {ComboBox2, inHalf(1, 1, 1, 0, 0)},
        // The lists take all the extra height and their half's width.
        {ListBox1, inHalf(0, 0, 1, 0, 1)},
        {ListBox2, inHalf(1, 0, 1, 0, 1)},
        // Labels go down with their fields; the fields widen to the end of their half.
        {Label3, inHalf(0, 0, 0, 1, 1)},
        {Label4, inHalf(0, 0, 0, 1, 1)},
        {Label5, inHalf(0, 0, 0, 1, 1)},
        {Label6, inHalf(0, 0, 0, 1, 1)},
        {Edit1, inHalf(0, 0, 1, 1, 1)},
        {Edit2, inHalf(0, 0, 1, 1, 1)},
        {Edit3, inHalf(0, 0, 1, 1, 1)},
        {Edit4, inHalf(0, 0, 1, 1, 1)},
        {Label2, inHalf(1, 0, 0, 1, 1)},
        {Label8, inHalf(1, 0, 0, 1, 1)},
        {Label9, inHalf(1, 0, 0, 1, 1)},
        {Label10, inHalf(1, 0, 0, 1, 1)},
        {Edit5, inHalf(1, 0, 1, 1, 1)},
        {Edit6, inHalf(1, 0, 1, 1, 1)},
        {Edit7, inHalf(1, 0, 1, 1, 1)},
        {Edit8, inHalf(1, 0, 1, 1, 1)},
        // The buttons keep their size, spread over their half as they were.
        {Button3, inHalf(0, 0, 0, 1, 1)},
        {Button1, inHalf(0, 0.5, 0.5, 1, 1)},
        {Button4, inHalf(0, 1, 1, 1, 1)},
        {Button5, inHalf(1, 0, 0, 1, 1)},
        {Button2, inHalf(1, 0.5, 0.5, 1, 1)},
        {Button6, inHalf(1, 1, 1, 1, 1)},
        {Shape1, {0.5, 0.5, 0, 1}},
        {FileLabel, {0, 1, 1, 1}},
    };
    for (const auto& [control, growth] : controls)
        layout->addControl(control, growth);

    // Descriptions are the long texts: each has a button at the end of its field (and F4 in it) that shows it whole.
    const auto wholeButton = [this](QLineEdit* field, const char* name) {
        QAction* action = field->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                           QLineEdit::TrailingPosition);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(Qt::Key_F4));
        action->setShortcutContext(Qt::WidgetShortcut);
        connectHandler(action, &QAction::triggered, this, [this, field] { showWholeDescription(field); });
        return action;
    };
    Edit3Whole = wholeButton(Edit3, "Edit3Whole");
    Edit7Whole = wholeButton(Edit7, "Edit7Whole");
    auto* tips = new WholeTextTip(this);
    for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        field->installEventFilter(tips);

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    m_designedSize = QSize(designed.width(), designed.height() + statusBar()->sizeHint().height()
                                                 + menuBar()->sizeHint().height());
    setMinimumSize(m_designedSize);
    resize(m_designedSize);
}

void TForm1::showOpenFile()
{
    const QString path = CurrentFileName();
    FileLabel->setText(path.isEmpty() ? QString() : text(&MessageTexts::openFileShown).arg(QDir::toNativeSeparators(path)));
    for (QAction* whole : {Edit3Whole, Edit7Whole}) {
        whole->setText(text(&MessageTexts::wholeDescription));
        whole->setToolTip(text(&MessageTexts::wholeDescription) + QStringLiteral(" (F4)"));
    }
}

void TForm1::showWholeDescription(QLineEdit* field)
{
    const WholeTextWords words{text(&MessageTexts::wholeDescription), text(&MessageTexts::dialogOk),
                               text(&MessageTexts::dialogCancel)};
    if (const std::optional<QString> changed = showWholeText(this, field->text(), words)) {
        // As if typed: the field keeps the text for "Применить" or "Добавить".
        field->setText(*changed);
        field->setCursorPosition(0);
    }
    field->setFocus();
}

std::optional<WindowPlacement> TForm1::placementToKeep() const
{
    const QRect normal = normalGeometry();
    const bool maximised = isMaximized();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QRect centred(QPoint(), frameGeometry().size());
    if (screen)
        centred.moveCenter(screen->availableGeometry().center());
    const bool asStarted = !maximised && normal.size() == m_designedSize
        && (frameGeometry().topLeft() - centred.topLeft()).manhattanLength() <= 8;
    if (asStarted && !windowPlacementSaved())
        return std::nullopt;
    return WindowPlacement{normal, maximised};
}

void TForm1::showAtSavedPlace()
{
    const std::optional<WindowPlacement> saved = readSavedWindowPlacement();
    // A place counts as shown when a screen holds the top of the window, where it is taken to be moved, over a good
    // part of its width: a screen that was unplugged, or shrank, brings the window back to the centre.
    QScreen* shownOn = nullptr;
    if (saved) {
        const QRect top(saved->normal.left(), saved->normal.top(), saved->normal.width(), 24);
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect seen = screen->availableGeometry().intersected(top);
            if (seen.height() >= 12 && seen.width() >= std::min(120, saved->normal.width()))
                shownOn = screen;
        }
    }
    if (!shownOn) {
        show();
        centreOnScreen(this);
        return;
    }
    const QRect area = shownOn->availableGeometry();
    QRect place = saved->normal;
    place.setSize(place.size().boundedTo(area.size()).expandedTo(m_designedSize));
    setGeometry(place);
    if (saved->maximised)
        showMaximized();
    else
        show();
}

} // namespace vorsel
