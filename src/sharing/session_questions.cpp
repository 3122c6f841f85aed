/*
 * Turns what a session wants to ask or tell into message boxes, and the buttons pressed into the
 * plain answers it acts on. A question takes its wording and language from the shared texts, fills
 * in paths, lock fields or clash lines, and leaves the raw button code in m_lastAnswer before it
 * is reduced to a yes, no or cancel. The rest serves the session around a save: where backups go,
 * how to wait without freezing the window, and long work run with a progress text. The functions
 * show boxes and process events, so they belong on the GUI thread.
 */
#include "sharing/session_questions.h"

#include "document/database_error.h"
#include "language/step_texts.h"
#include "language/texts.h"
#include "merging/conflict_lines.h"
#include "platform/background_work.h"
#include "platform/clock.h"
#include "platform/local_path.h"
#include "platform/message_box.h"
#include "user_files/backup_leftovers.h"
#include "user_files/user_files.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace vorsel {

namespace {

QString fromLocal(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

// The parent is a function, not a pointer, so each box asks for the window that should own it at
// that moment. The texts are held by reference and must outlive this object.
SessionQuestions::SessionQuestions(const Texts& texts, std::function<QWidget*()> parent)
    : m_texts(texts)
    , m_parent(std::move(parent))
{
}

bool SessionQuestions::mayOpenDespiteLock(const std::string& path, const LockState& lock)
{
    QString question;
    // A lock without an owner is treated like an untrusted one, which also keeps the other branch
    // from dereferencing an empty optional.
    if (lock.verdict == LockVerdict::Untrusted || !lock.owner) {
        question = m_texts.text(&MessageTexts::untrustedLockQuestion)
                       .arg(QDir::toNativeSeparators(fromLocal(lockFilePath(path))));
    } else {
        // A time that does not parse is shown as "?" and does not stop the question. In a UTC+1
        // zone, "2024-03-05T14:07:00Z" is shown as "05.03.2024 15:07".
        const QDateTime since = QDateTime::fromString(QString::fromStdString(lock.owner->since), Qt::ISODate);
        const QString shown
            = since.isValid() ? since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("?");
        // The three values go into one arg call, which fills all places in a single pass: a user
        // name containing "%2" stays as it is.
        question = m_texts.text(&MessageTexts::alreadyOpenQuestion)
                       .arg(isolatedLockField(QString::fromUtf8(lock.owner->user.c_str())),
                            isolatedLockField(QString::fromUtf8(lock.owner->host.c_str())), shown);
    }
    // While the box is up the last answer reads 0, not the result of an earlier question.
    m_lastAnswer = 0;
    m_lastAnswer = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesNo, question, m_texts.language());
    return m_lastAnswer == ResultYes;
}

SessionHost::Answer SessionQuestions::askAboutOtherVersion(const std::string& path, const MergeOutcome* merge)
{
    QString question = m_texts.text(&MessageTexts::otherVersionQuestion).arg(QDir::toNativeSeparators(fromLocal(path)));
    // A null merge, or one without conflicts, leaves the plain question. The conflict lines are
    // added after arg has run, so a "%1" inside them is not taken for a place to fill.
    if (merge && merge->conflictCount > 0) {
        question += QStringLiteral("\n\n") + m_texts.text(&MessageTexts::otherVersionConflicts);
        for (const std::string& line : conflictLines(*merge, m_texts.messages()))
            question += QStringLiteral("\n") + QString::fromStdString(line);
    }
    m_lastAnswer = 0;
    // Every answer but Cancel writes or replaces something: Enter and Escape write nothing.
    m_lastAnswer = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesNoCancel, question, m_texts.language(),
                                    ResultCancel);
    if (m_lastAnswer == ResultYes)
        return Answer::Yes;
    // Whatever is neither Yes nor No counts as Cancel.
    return m_lastAnswer == ResultNo ? Answer::No : Answer::Cancel;
}

bool SessionQuestions::mayWriteThroughLink(const std::string& path, const std::string& target)
{
    const QString question = m_texts.text(&MessageTexts::linkQuestion)
                                 .arg(QDir::toNativeSeparators(fromLocal(path)),
                                      isolatedLockField(QDir::toNativeSeparators(fromLocal(target))));
    m_lastAnswer = 0;
    m_lastAnswer = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesCancel, question, m_texts.language(),
                                    ResultCancel);
    return m_lastAnswer == ResultYes;
}

void SessionQuestions::tellVersionKept(const std::string& copy, bool otherVersion)
{
    const QString text = m_texts.text(otherVersion ? &MessageTexts::otherVersionKept : &MessageTexts::thisVersionKept)
                             .arg(QDir::toNativeSeparators(fromLocal(copy)));
    // The box follows the command whose save kept the copy, so that it is not shown in the middle of it.
    const QPointer<QWidget> parent = m_parent();
    // Text and language are copied because the timer fires after this function has returned; the
    // lambda does not use this object.
    const UiLanguage language = m_texts.language();
    // With a parent as context, the notice is dropped if that window is destroyed first; without
    // one, the application object carries the timer.
    QObject* const context = parent ? static_cast<QObject*>(parent.data()) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [parent, text, language] {
        MessageBox::show(parent.data(), BoxIcon::Information, BoxButtons::Ok, text, language);
    });
}

void SessionQuestions::waitForOtherSave()
{
    // Painting and timers go on; clicks and keys wait, so that no second command starts inside this save.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    // processEvents returns early when nothing is pending, so the sleep keeps repeated calls from
    // using up the processor.
    QThread::msleep(10);
}

std::string SessionQuestions::backupFolder()
{
    const QString folder = UserFiles::backupFolder();
    // Each call makes the folders and clears leftovers, so this is more than a lookup.
    UserFiles::makeFolders(folder);
    removeBackupLeftovers(folder);
    return localPath(folder);
}

std::string SessionQuestions::backupTimestamp()
{
    // Gives for example "05-03-2024 14-07-09", without colons, which some file systems refuse. Two
    // calls within one second give the same text.
    return Clock::now().toString(QStringLiteral("dd-MM-yyyy hh-mm-ss")).toStdString();
}

bool SessionQuestions::busy()
{
    return QApplication::activeModalWidget() != nullptr || workRunningAside();
}

namespace {

QString withClashes(QString text, const MergeOutcome& clashes, const Texts& texts)
{
    // Clash lines are joined to a text whose places are already filled; callers must run arg
    // first.
    for (const std::string& line : conflictLines(clashes, texts.messages()))
        text += QStringLiteral("\n") + QString::fromStdString(line);
    return text;
}

} // namespace

bool SessionQuestions::mayOverrideOtherCopy(const StepLabel& label, bool redo, const MergeOutcome& clashes)
{
    const QString question
        = withClashes(m_texts.text(redo ? &MessageTexts::redoOverQuestion : &MessageTexts::undoOverQuestion)
                          .arg(stepDescription(label, m_texts)),
                      clashes, m_texts);
    m_lastAnswer = 0;
    // Only Yes replaces what the other copy saved: Enter and Escape leave everything as it is.
    m_lastAnswer = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesCancel, question, m_texts.language(),
                                    ResultCancel);
    return m_lastAnswer == ResultYes;
}

void SessionQuestions::tellStepBlocked(const StepLabel& label, bool redo, const MergeOutcome& clashes)
{
    const QString text = withClashes(m_texts.text(redo ? &MessageTexts::redoBlocked : &MessageTexts::undoBlocked)
                                         .arg(stepDescription(label, m_texts)),
                                     clashes, m_texts);
    // There is nothing to choose here, so m_lastAnswer keeps the answer of the last real question.
    MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::Ok, text, m_texts.language());
}

void SessionQuestions::runAside(Work kind, const std::function<void(WorkProgress&)>& work,
                                const std::function<void()>& alongside)
{
    // Half a save or half a change is no state to stop in; a load stopped leaves the tree it would have replaced.
    switch (kind) {
    case Work::Load:
        // The vorsel:: prefix is needed, since the plain name would find this member function.
        // There is no default case: a new kind of work needs its own, or neither function would
        // run.
        vorsel::runAside(m_texts.text(&MessageTexts::loadProgress), Stopping::Safe, work, alongside);
        break;
    case Work::Save:
        vorsel::runAside(m_texts.text(&MessageTexts::saveProgress), Stopping::NotSafe, work, alongside);
        break;
    case Work::Change:
        vorsel::runAside(m_texts.text(&MessageTexts::changeProgress), Stopping::NotSafe, work, alongside);
        break;
    }
}

QString isolatedLockField(const QString& field)
{
    QString shown;
    for (const QChar c : field) {
        const ushort code = c.unicode();
        // A stray U+2069 in the field would end the isolation early, so the isolates are dropped
        // along with the overrides and direction marks. "a", U+202E, "b" comes out as "ab" between
        // U+2068 and U+2069.
        const bool bidiControl = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)
            || code == 0x200E || code == 0x200F || code == 0x061C;
        if (c.category() != QChar::Other_Control && !bidiControl)
            shown += c;
    }
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE.
    return QChar(0x2068) + shown + QChar(0x2069);
}

} // namespace vorsel
