#include "platform/message_box.h"

#include "platform/dialog_script_p.h"
#include "platform/event_handlers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <vector>

namespace vorsel {

namespace {

struct ScriptState
{
    bool active = false;
    QList<int> answers;
    QList<std::optional<QString>> fileAnswers;
    QList<int> fileThinkMs; // beside each file answer: how long the person takes to give it
    QList<DialogScript::ShownBox> boxes;
    QList<DialogScript::ShownFileDialog> fileDialogs;
    QList<std::pair<QString, std::function<void(QDialog&)>>> dialogSteps;
    QStringList dialogs;
};

ScriptState& script()
{
    static ScriptState state;
    return state;
}

UiLanguage g_defaultLanguage = UiLanguage::Russian;

struct ButtonDefinition
{
    QMessageBox::StandardButton standard;
    int answer;
    const char* russian;
    const char* english;
};

const ButtonDefinition kOk{QMessageBox::Ok, ResultOk, "ОК", "OK"};
const ButtonDefinition kYes{QMessageBox::Yes, ResultYes, "Да", "Yes"};
const ButtonDefinition kNo{QMessageBox::No, ResultNo, "Нет", "No"};
const ButtonDefinition kCancel{QMessageBox::Cancel, ResultCancel, "Отмена", "Cancel"};
const ButtonDefinition kAll{QMessageBox::YesToAll, ResultAll, "Все", "All"};

// In the order the buttons stand in the box.
std::vector<ButtonDefinition> buttonsOf(BoxButtons buttons)
{
    switch (buttons) {
    case BoxButtons::Ok:
        return {kOk};
    case BoxButtons::YesNo:
        return {kYes, kNo};
    case BoxButtons::YesCancel:
        return {kYes, kCancel};
    case BoxButtons::YesCancelAll:
        return {kYes, kCancel, kAll};
    case BoxButtons::YesNoCancel:
        return {kYes, kNo, kCancel};
    }
    return {kOk};
}

// The answer of a box closed without a choice: its most cautious button.
int escapeAnswer(BoxButtons buttons)
{
    switch (buttons) {
    case BoxButtons::Ok:
        return ResultOk;
    case BoxButtons::YesNo:
        return ResultNo;
    case BoxButtons::YesCancel:
    case BoxButtons::YesCancelAll:
    case BoxButtons::YesNoCancel:
        return ResultCancel;
    }
    return ResultOk;
}

int defaultAnswer(BoxButtons buttons)
{
    return buttons == BoxButtons::Ok ? ResultOk : ResultYes;
}

QString buttonText(const ButtonDefinition& definition, UiLanguage language)
{
    return QString::fromUtf8(language == UiLanguage::Russian ? definition.russian : definition.english);
}

QMessageBox::Icon qtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Confirmation:
        return QMessageBox::Question;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A keyboard-wedge scanner types a code and its Enter a few milliseconds apart, and goes on typing into whatever
// window comes up: a box that a key of the code (or one pressed just before it) brought up would take the scanner's
// Enter, Tab or space as an answer. So while a box is up, a key counts only when the keyboard was still for
// kBurstGapMs before it, since the box came up or since the key before; the keys of a burst are swallowed. A person
// reads the box before answering, which takes longer. Escape, which gives the box's most cautious answer, always
// counts.
class BurstGuard : public QObject
{
public:
    static constexpr qint64 kBurstGapMs = 200;

    explicit BurstGuard(QWidget* box)
        : m_box(box)
    {
        m_sinceLastKey.start();
        qApp->installEventFilter(this);
    }
    ~BurstGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || (widget != m_box && !m_box->isAncestorOf(widget)))
            return false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return false;
        const bool inBurst = m_sinceLastKey.elapsed() < kBurstGapMs;
        // A key press comes first as a question whether a shortcut may take it: then it is only looked at, so that
        // no button's shortcut answers within a burst; the press itself is what is timed.
        if (type == QEvent::ShortcutOverride) {
            if (inBurst)
                event->accept();
            return inBurst;
        }
        m_sinceLastKey.restart();
        return inBurst;
    }

private:
    QWidget* m_box;
    QElapsedTimer m_sinceLastKey;
};

int runBox(QWidget* parent, BoxIcon icon, const std::vector<ButtonDefinition>& definitions, BoxButtons buttons,
           const QString& title, const QString& text, UiLanguage language, int defaultButton)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setIcon(qtIcon(icon));
    box.setWindowTitle(title);
    // Error texts come from the XML and file layers and may hold angle brackets; they must show as they are.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);

    QMessageBox::StandardButtons standard;
    for (const ButtonDefinition& button : definitions)
        standard |= button.standard;
    box.setStandardButtons(standard);

    QAbstractButton* escape = nullptr;
    for (const ButtonDefinition& definition : definitions) {
        QAbstractButton* button = box.button(definition.standard);
        button->setText(buttonText(definition, language));
        if (definition.answer == defaultButton)
            box.setDefaultButton(definition.standard);
        if (definition.answer == escapeAnswer(buttons))
            escape = button;
    }
    box.setEscapeButton(escape);

    {
        BurstGuard guard(&box);
        box.exec();
    }

    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonDefinition& button : definitions) {
        if (clicked && clicked == box.button(button.standard))
            return button.answer;
    }
    return escapeAnswer(buttons);
}

} // namespace

int MessageBox::show(QWidget* parent, BoxIcon icon, BoxButtons buttons, const QString& text, UiLanguage language)
{
    return show(parent, icon, buttons, text, language, defaultAnswer(buttons));
}

int MessageBox::show(QWidget* parent, BoxIcon icon, BoxButtons buttons, const QString& text, UiLanguage language,
                     int defaultButton)
{
    const PersonWait answering;
    const std::vector<ButtonDefinition> definitions = buttonsOf(buttons);
    const QString title = QGuiApplication::applicationDisplayName();

    DialogScript::ShownBox shown{icon, buttons, title, text, {}, ResultNone, defaultButton};
    for (const ButtonDefinition& button : definitions)
        shown.buttonTexts.append(buttonText(button, language));

    ScriptState& state = script();
    if (!state.answers.isEmpty()) {
        const int queued = state.answers.takeFirst();
        // A queued answer the box cannot give stands for closing the box without a choice.
        shown.answer = escapeAnswer(buttons);
        for (const ButtonDefinition& button : definitions) {
            if (button.answer == queued)
                shown.answer = queued;
        }
    } else {
        shown.answer = runBox(parent, icon, definitions, buttons, title, text, language, defaultButton);
    }

    if (state.active)
        state.boxes.append(shown);
    return shown.answer;
}

void MessageBox::setDefaultLanguage(UiLanguage language)
{
    g_defaultLanguage = language;
}

UiLanguage MessageBox::defaultLanguage()
{
    return g_defaultLanguage;
}

void DialogScript::activate()
{
    script().active = true;
}

bool DialogScript::isActive()
{
    return script().active;
}

void DialogScript::queueAnswer(int dialogResult)
{
    activate();
    script().answers.append(dialogResult);
}

void DialogScript::queueFileName(const QString& path, int thinkMs)
{
    activate();
    script().fileAnswers.append(path);
    script().fileThinkMs.append(thinkMs);
}

void DialogScript::queueFileCancel()
{
    activate();
    script().fileAnswers.append(std::nullopt);
    script().fileThinkMs.append(0);
}

const QList<DialogScript::ShownBox>& DialogScript::shownBoxes()
{
    return script().boxes;
}

void DialogScript::queueDialogStep(const QString& objectName, const std::function<void(QDialog&)>& step)
{
    activate();
    script().dialogSteps.append({objectName, step});
}

const QStringList& DialogScript::shownDialogs()
{
    return script().dialogs;
}

int DialogScript::pendingDialogSteps()
{
    return int(script().dialogSteps.size());
}

const QList<DialogScript::ShownFileDialog>& DialogScript::shownFileDialogs()
{
    return script().fileDialogs;
}

int DialogScript::pendingAnswers()
{
    return int(script().answers.size());
}

int DialogScript::pendingFileAnswers()
{
    return int(script().fileAnswers.size());
}

void DialogScript::reset()
{
    script() = ScriptState();
}

namespace detail {

bool takeFileAnswer(std::optional<QString>* answer)
{
    ScriptState& state = script();
    if (state.fileAnswers.isEmpty())
        return false;
    *answer = state.fileAnswers.takeFirst();
    const int thinkMs = state.fileThinkMs.takeFirst();
    if (thinkMs > 0) {
        // The dialog stands while the person makes up their mind; the windows behind it live on.
        QEventLoop thinking;
        QTimer::singleShot(thinkMs, Qt::PreciseTimer, &thinking, &QEventLoop::quit);
        thinking.exec();
    }
    return true;
}

bool takeDialogStep(const QString& objectName, std::function<void(QDialog&)>* step)
{
    ScriptState& state = script();
    if (state.active)
        state.dialogs.append(objectName);
    if (state.dialogSteps.isEmpty() || state.dialogSteps.first().first != objectName)
        return false;
    *step = state.dialogSteps.takeFirst().second;
    return true;
}

bool dialogStepQueuedFor(const QString& objectName)
{
    const ScriptState& state = script();
    return !state.dialogSteps.isEmpty() && state.dialogSteps.first().first == objectName;
}

void recordFileDialog(const DialogScript::ShownFileDialog& shown)
{
    if (script().active)
        script().fileDialogs.append(shown);
}

} // namespace detail

} // namespace vorsel
