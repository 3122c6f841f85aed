#include "sharing/session_questions.h"

#include "document/database_error.h"
#include "language/texts.h"
#include "platform/clock.h"
#include "platform/local_path.h"
#include "user_files/backup_leftovers.h"
#include "user_files/user_files.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>


namespace vorsel {

namespace {

QString fromLocal(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

SessionQuestions::SessionQuestions(const Texts& texts, std::function<QWidget*()> parent)
    : m_texts(texts)
    , m_parent(std::move(parent))
{
}

bool SessionQuestions::mayOpenDespiteLock(const std::string& path, const LockState& lock)
{
    QString question;
    if (lock.verdict == LockVerdict::Untrusted || !lock.owner) {
        question = m_texts.text(&MessageTexts::untrustedLockQuestion)
                       .arg(QDir::toNativeSeparators(fromLocal(lockFilePath(path))));
    } else {
        const QDateTime since = QDateTime::fromString(QString::fromStdString(lock.owner->since), Qt::ISODate);
        const QString shown
            = since.isValid() ? since.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("?");
        question = m_texts.text(&MessageTexts::alreadyOpenQuestion)
                       .arg(isolatedLockField(QString::fromUtf8(lock.owner->user.c_str())),
                            isolatedLockField(QString::fromUtf8(lock.owner->host.c_str())), shown);
    }
    m_lastAnswer = 0;
    m_lastAnswer = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesNo, question, m_texts.language());
    return m_lastAnswer == ResultYes;
}

SessionHost::Answer SessionQuestions::askAboutOtherVersion(const std::string& path)
{
    const QString question
        = m_texts.text(&MessageTexts::otherVersionQuestion).arg(QDir::toNativeSeparators(fromLocal(path)));
    m_lastAnswer = 0;
    m_lastAnswer
        = MessageBox::show(m_parent(), BoxIcon::Warning, BoxButtons::YesNoCancel, question, m_texts.language());
    if (m_lastAnswer == ResultYes)
        return Answer::Yes;
    return m_lastAnswer == ResultNo ? Answer::No : Answer::Cancel;
}

std::string SessionQuestions::backupFolder()
{
    const QString folder = UserFiles::backupFolder();
    UserFiles::makeFolders(folder);
    removeBackupLeftovers(folder);
    return localPath(folder);
}

std::string SessionQuestions::backupTimestamp()
{
    return Clock::now().toString(QStringLiteral("dd-MM-yyyy hh-mm-ss")).toStdString();
}

bool SessionQuestions::busy()
{
    return QApplication::activeModalWidget() != nullptr;
}

QString isolatedLockField(const QString& field)
{
    QString shown;
    for (const QChar c : field) {
        const ushort code = c.unicode();
        const bool bidiControl = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)
            || code == 0x200E || code == 0x200F || code == 0x061C;
        if (c.category() != QChar::Other_Control && !bidiControl)
            shown += c;
    }
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE.
    return QChar(0x2068) + shown + QChar(0x2069);
}

} // namespace vorsel
