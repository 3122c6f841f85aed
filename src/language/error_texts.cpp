/*
 * Turns a caught exception into the text of an error box. errorText rethrows it to learn its type,
 * then the database and file-write errors are put together from frames in the chosen MessageTexts,
 * while other standard exceptions show their own what(). installErrorTexts registers this as the
 * describer of the error reporting, with the language looked up at each error.
 */
#include "language/error_texts.h"

#include "document/database_error.h"
#include "document/inventory_database.h"
#include "files/atomic_write.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"

#include <QFile>

namespace vorsel {

namespace {

// The message texts are UTF-8 and hold characters outside ASCII; arg() then fills the markers of
// the resulting string.
QString frame(const char* text)
{
    return QString::fromUtf8(text);
}

// What failed and on which file in the interface language; the reason stays the library's or the system's own,
// except for the program's own refusals, which the interface words itself.
QString databaseErrorText(const DatabaseError& error, const MessageTexts& texts)
{
    // The path is kept as raw bytes in the file system's encoding, which decodeName turns into
    // readable text.
    const QString path = QFile::decodeName(QByteArray::fromStdString(error.path()));
    QString text;
    switch (error.operation()) {
    case DatabaseError::Operation::Load:
        text = frame(texts.loadFailed).arg(path);
        break;
    case DatabaseError::Operation::Save:
        text = frame(texts.saveFailed).arg(path);
        break;
    case DatabaseError::Operation::WriteEmptyFile:
        text = frame(texts.emptyFileFailed).arg(path);
        break;
    case DatabaseError::Operation::CreateFolder:
        text = frame(texts.folderFailed).arg(path);
        break;
    case DatabaseError::Operation::ChangeTree:
        text = frame(texts.changeFailed);
        break;
    }

    QString reason;
    switch (error.cause()) {
    case DatabaseError::Cause::Library:
        reason = QString::fromUtf8(error.reason().c_str());
        break;
    case DatabaseError::Cause::NotRegularFile:
        reason = frame(texts.notRegularFile);
        break;
    case DatabaseError::Cause::NestedTooDeep:
        // The limit comes from the constant itself, so the message follows a change of it.
        reason = frame(texts.nestedTooDeep).arg(kMaxNestingDepth);
        break;
    case DatabaseError::Cause::WriteProtected:
        reason = frame(texts.writeProtected);
        break;
    case DatabaseError::Cause::NoDatabase:
        reason = frame(texts.noDatabaseOpen);
        break;
    case DatabaseError::Cause::CharacterXmlCannotHold:
        reason = frame(texts.characterXmlCannotHold).arg(QString::fromStdString(error.subject()));
        break;
    case DatabaseError::Cause::MisplacedElement:
        reason = frame(texts.misplacedElement).arg(QString::fromStdString(error.subject()));
        break;
    case DatabaseError::Cause::ElementHoldsText:
        reason = frame(texts.elementHoldsText).arg(QString::fromStdString(error.subject()));
        break;
    }
    // A write-protected file a.xml that failed to save gives: Could not save the database to the
    // file "a.xml". Below it stands: Reason: the file is write-protected.
    text += QLatin1Char('\n') + frame(texts.errorReason).arg(reason);
    // Zero or less means that no line is known, and the box then ends with the reason.
    if (error.line() > 0)
        text += QLatin1Char('\n') + frame(texts.errorLine).arg(error.line());
    return text;
}

QString fileWriteErrorText(const FileWriteError& error, const MessageTexts& texts)
{
    QString reason;
    switch (error.cause()) {
    case FileWriteError::Cause::System:
        reason = QString::fromUtf8(error.reason().c_str());
        break;
    case FileWriteError::Cause::NotRegularFile:
        reason = frame(texts.notRegularFile);
        break;
    case FileWriteError::Cause::WriteProtected:
        reason = frame(texts.writeProtected);
        break;
    }
    return frame(texts.fileWriteFailed).arg(QFile::decodeName(QByteArray::fromStdString(error.path())))
        + QLatin1Char('\n') + frame(texts.errorReason).arg(reason);
}


} // namespace

QString errorText(const std::exception_ptr& error, const MessageTexts& texts)
{
    try {
        // Needs a non-null pointer, since rethrowing a null one is undefined. The specific
        // handlers stand first because the std::exception handler would also take any type derived
        // from it.
        std::rethrow_exception(error);
    } catch (const DatabaseError& failure) {
        return databaseErrorText(failure, texts);
    } catch (const FileWriteError& failure) {
        return fileWriteErrorText(failure, texts);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return frame(texts.unexpectedError);
    }
}

void installErrorTexts()
{
    setErrorDescriber([](const std::exception_ptr& error) {
        // Asked at each error and not once at installation, so a language switch applies to the
        // next box.
        return errorText(error, MessageBox::defaultLanguage() == UiLanguage::English ? englishMessages()
                                                                                     : russianMessages());
    });
}

} // namespace vorsel
