/*
 * Runs work on a second thread while the calling thread turns an event loop. One Aside record on
 * the caller's stack, reached through running(), ties the parts together: the input gate reads it
 * to hold off commands and notes in it the windows asked to close, and cancelWorkAside() reaches
 * the work's progress through it. runAside() sets the record, starts the thread, waits and joins;
 * only then does it clear the record, bring the windows back, close the noted ones and rethrow
 * what failed.
 */
#include "platform/background_work.h"

#include "platform/dialog_script_p.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace vorsel {

namespace {

// The progress window: Cancel and Escape ask the work to stop where that is safe; the window itself goes only when
// the work ends.
class WorkProgressDialog : public QProgressDialog
{
public:
    WorkProgressDialog(const QString& label, bool stoppable, WorkProgress& progress, QWidget* parent)
        : QProgressDialog(parent)
        , m_progress(progress)
        , m_stoppable(stoppable)
    {
        setObjectName(QString::fromLatin1(kProgressWindowName));
        setWindowModality(Qt::ApplicationModal);
        // On reaching its maximum the bar would otherwise reset and hide the window, although the
        // work may still be finishing.
        setAutoClose(false);
        setAutoReset(false);
        // runAside() counts the delay itself, so the dialog's own is switched off.
        setMinimumDuration(0);
        setLabelText(label);
        setWindowTitle(QApplication::applicationDisplayName());
        const bool english = MessageBox::defaultLanguage() == UiLanguage::English;
        if (stoppable)
            setCancelButtonText(english ? QStringLiteral("&Cancel") : QString::fromUtf8("О&тмена"));
        else
            setCancelButton(nullptr);
        // An empty range shows a busy bar until the work gives a total, see follow().
        setRange(0, 0);
        connect(this, &QProgressDialog::canceled, this, [this] {
            if (m_stoppable)
                m_progress.cancel();
        });
    }

    // Leaves out the base class's reject(), which would hide the window; closeEvent() comes
    // through here too.
    void reject() override
    {
        if (m_stoppable)
            m_progress.cancel();
    }

    void follow()
    {
        const std::uint64_t total = m_progress.total();
        if (total == 0)
            return;
        // The bar counts in thousandths, whatever the work counts in.
        setRange(0, 1000);
        // 250 done of 2000 gives 125. The cap holds the bar at its end should the count run past
        // the total.
        setValue(int(std::min<std::uint64_t>(1000, m_progress.done() * 1000 / total)));
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        reject();
    }

private:
    WorkProgress& m_progress;
    bool m_stoppable;
};

// What one run of work shares with the input gate and cancelWorkAside(). It lives on the stack of
// runAside(); the QPointers turn null by themselves when a window is destroyed meanwhile.
struct Aside
{
    WorkProgress* progress = nullptr;
    bool stoppable = false;
    QPointer<WorkProgressDialog> dialog;
    std::vector<QPointer<QWidget>> closeAfterwards;
};

// Null when nothing runs aside. It has no lock, so it must be used from the windows' thread only.
Aside*& running()
{
    static Aside* current = nullptr;
    return current;
}

bool startsCommands(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Typing into a field starts nothing, and a scanner's or a fast typist's keys are not lost; Enter may press a
// button, Escape may close a window.
bool typingIntoField(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (!qobject_cast<QLineEdit*>(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    default:
        // Shift still counts as typing: Shift+A passes, while Ctrl+V is held back.
        return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

class InputGate : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Aside* const aside = running();
        if (!aside || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The progress window keeps its input, or its Cancel button could not be pressed.
        if (aside->dialog && widget->window() == aside->dialog)
            return false;
        if (event->type() == QEvent::Close && widget->isWindow()) {
            // The close is put off, not refused: the window is noted once, however often it is
            // asked, and runAside() closes it after the work.
            event->ignore();
            bool known = false;
            for (const QPointer<QWidget>& window : aside->closeAfterwards)
                known = known || window == widget;
            if (!known)
                aside->closeAfterwards.emplace_back(widget);
            cancelWorkAside();
            return true;
        }
        return startsCommands(event->type()) && !typingIntoField(watched, event);
    }
};

// The gate stays installed after the first work; while running() is null it lets every event
// through.
void installGate()
{
    static InputGate* gate = nullptr;
    if (gate)
        return;
    gate = new InputGate;
    gate->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gate);
}

// Disables the windows behind the progress window while it is up, and gives them and their focus back afterwards.
class DisabledWindows
{
public:
    void disable(const QWidget* except)
    {
        // Read before anything is disabled, since a disabled widget loses the focus.
        m_focus = QApplication::focusWidget();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A window that is disabled already is left out, so enable() does not wake one that is
            // waiting for another, such as the opener of a dialog.
            if (window == except || !window->isVisible() || !window->isEnabled())
                continue;
            window->setEnabled(false);
            m_windows.emplace_back(window);
        }
    }
    ~DisabledWindows() { enable(); }

    void enable()
    {
        for (const QPointer<QWidget>& window : m_windows) {
            if (window)
                window->setEnabled(true);
        }
        if (!m_windows.empty() && m_focus && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::OtherFocusReason);
        m_windows.clear();
    }

private:
    std::vector<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_focus;
};

// A window of its own, not a child of the window it shows over: the windows behind it are disabled, and a child
// window would be disabled with its parent.
void placeOver(QWidget* dialog, const QWidget* window)
{
    // Sized first, because the centring below uses the dialog's size.
    dialog->adjustSize();
    if (window)
        dialog->move(window->frameGeometry().center() - dialog->rect().center());
}

} // namespace

bool workRunningAside()
{
    return running() != nullptr;
}

void cancelWorkAside()
{
    if (Aside* aside = running(); aside && aside->stoppable)
        aside->progress->cancel();
}

void runAside(const QString& label, Stopping stopping, const std::function<void(WorkProgress&)>& work,
              const std::function<void()>& alongside)
{
    WorkProgress progress;
    // Nested work, or work without an application, runs here directly: `alongside` follows it
    // instead of running beside it, and an exception goes straight to the caller.
    if (running() || !QCoreApplication::instance()) {
        work(progress);
        if (alongside)
            alongside();
        return;
    }
    installGate();
    Aside aside;
    aside.progress = &progress;
    aside.stoppable = stopping == Stopping::Safe;
    running() = &aside;
    // Clears the record on every way out, so that running() cannot point to a stack object that is
    // gone.
    struct Ending
    {
        ~Ending() { running() = nullptr; }
    } ending;
    DisabledWindows disabled;
    std::unique_ptr<WorkProgressDialog> dialog;
    const auto showProgress = [&] {
        // Both a scripted step and the delay timer can come here; the first one makes the dialog.
        if (dialog)
            return;
        const QWidget* active = QApplication::activeWindow();
        dialog = std::make_unique<WorkProgressDialog>(label, aside.stoppable, progress, nullptr);
        placeOver(dialog.get(), active);
        aside.dialog = dialog.get();
        disabled.disable(dialog.get());
        dialog->follow();
        dialog->show();
    };

    std::function<void(QDialog&)> step;
    const bool scripted = detail::dialogStepQueuedFor(QString::fromLatin1(kProgressWindowName));
    if (scripted) {
        showProgress();
        detail::takeDialogStep(dialog->objectName(), &step);
        // Runs before the thread exists, so what the step does to the dialog, a cancel for
        // example, comes before the work's first move.
        step(*dialog);
    }

    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over and rethrown after the join.
            failure = std::current_exception();
        }
        finished.store(true);
        // Queued, because quit() has no effect on a loop that is not running yet. If `alongside`
        // processes events and uses up this call early, the `finished` flag keeps the loop from
        // being entered at all.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, showProgress);
    // A command that has already worked 120 ms leaves 180 ms to wait; after 300 ms or more the
    // window comes as soon as the loop turns.
    delay.start(int(std::max<qint64>(0, kProgressDelayMs - CommandTime::elapsedMs())));
    QTimer bar;
    QObject::connect(&bar, &QTimer::timeout, &loop, [&] {
        if (dialog)
            dialog->follow();
    });
    bar.start(100);

    std::exception_ptr alongsideFailure;
    if (alongside) {
        try {
            alongside();
        } catch (...) {
            // Held back until the thread is joined: the work still uses objects on this stack, and
            // destroying a thread that is not joined ends the program.
            alongsideFailure = std::current_exception();
        }
    }
    if (!finished.load())
        loop.exec();
    worker.join();
    delay.stop();
    bar.stop();

    // Cleared before the noted windows are closed, or the gate would catch their close events
    // again.
    running() = nullptr;
    dialog.reset();
    std::vector<QPointer<QWidget>> closeAfterwards = std::move(aside.closeAfterwards);
    // The windows come back before anything closes them.
    disabled.enable();
    // The closing is left to an event loop turn after this function, so the calling code does not
    // lose its window in the middle of this call.
    for (const QPointer<QWidget>& window : closeAfterwards) {
        if (window)
            QTimer::singleShot(0, window, [window] {
                if (window)
                    window->close();
            });
    }
    // When both failed, the work's exception is the one thrown and the other is dropped.
    if (failure)
        std::rethrow_exception(failure);
    if (alongsideFailure)
        std::rethrow_exception(alongsideFailure);
}

} // namespace vorsel
