/*
 * Carries the program's choices between settings.ini and the running program: options and
 * language, the main window's place, and the print, label and search choices. Each public function
 * works on its own freshly opened IniFile, so no parsed copy is kept between calls and a read sees
 * what the file holds at that moment. The functions that write load the file first, give up
 * silently when it is too large, change only their own keys in memory and then pass through
 * writeIniFile, which turns failures into an error box.
 */
#include "settings/settings_file.h"

#include "document/database_error.h"
#include "files/atomic_write.h"
#include "labels/label_settings.h"
#include "language/texts.h"
#include "options/options.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "printing/print_settings.h"
#include "settings/tform5.h"
#include "user_files/user_files.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace vorsel {

namespace {

const QString kOther = QStringLiteral("Other");
const QString kRoomList = QStringLiteral("List of classroom");
const QString kItemList = QStringLiteral("List of stock");
const QString kSearch = QStringLiteral("Search");
const QString kMainWindow = QStringLiteral("Main window");
const QString kIgnoreCase = QStringLiteral("IgnoreCase");
// UTF-8 bytes, so the Russian value goes through QString::fromUtf8; the English one is plain ASCII
// and can be compared as Latin-1. Both are values kept in the file: with another kEnglish, files
// saved earlier with English would come up in Russian.
const char* const kRussian = "Русский";
const char* const kEnglish = "English";

// The show-flags of one list, in the order of their keys.
struct ListFlag
{
    const char* key;
    Options::Flag flag;
};

const ListFlag kRoomFlags[] = {{"Number", Options::Flag::RoomNumber},
                               {"Name", Options::Flag::RoomName},
                               {"Description", Options::Flag::RoomDescription},
                               {"Responsible", Options::Flag::RoomPerson}};
// The same four keys as for the rooms. Only the section name passed beside the table keeps the two
// sets apart, so each table must go with its own section.
const ListFlag kItemFlags[] = {{"Number", Options::Flag::ItemNumber},
                               {"Name", Options::Flag::ItemName},
                               {"Description", Options::Flag::ItemDescription},
                               {"Responsible", Options::Flag::ItemPerson}};

// Taking the array by reference with its length makes a table of another size fail to compile, so
// a fifth flag needs the 4 changed here and in writeListFlags. A missing key gives
// Options::designed, not the value the option has at the moment.
void applyListFlags(Options& options, const IniFile& ini, const QString& section, const ListFlag (&flags)[4])
{
    for (const ListFlag& flag : flags)
        options.setValue(flag.flag, ini.readBool(section, QString::fromLatin1(flag.key), Options::designed(flag.flag)));
}

// Walks the same tables as applyListFlags, so a flag added to a table is both saved and restored.
void writeListFlags(const Options& options, IniFile& ini, const QString& section, const ListFlag (&flags)[4])
{
    for (const ListFlag& flag : flags)
        ini.writeBool(section, QString::fromLatin1(flag.key), options.value(flag.flag));
}

// Writes the file, making its folder first; a failure is reported, never thrown, since the settings are not worth
// stopping the program for.
void writeIniFile(IniFile& ini, const Texts& texts, QWidget* parentForErrors)
{
    // Shared by the handlers below, so that each kind of failure ends in the same message, filled
    // with the settings file's path and then the reason.
    const auto report = [&](const QString& reason) {
        MessageBox::error(parentForErrors, texts.text(&MessageTexts::settingsNotWritten).arg(ini.path(), reason),
                          texts.language());
    };
    try {
        UserFiles::makeFolders(QFileInfo(ini.path()).path());
        ini.updateFile();
    } catch (const IniFileError& error) {
        report(error.reason());
    } catch (const DatabaseError& error) {
        // The folder that could not be made is named: the reason is about it, not about the file.
        report(QFile::decodeName(QByteArray::fromStdString(error.path())) + QStringLiteral(": ")
               + QString::fromLocal8Bit(error.reason().c_str()));
    } catch (const FileWriteError& error) {
        report(QString::fromLocal8Bit(error.reason().c_str()));
    }
}

// Changes settings.ini through `change` and writes it at once; see savePrintChoices.
void updateSettingsFile(const std::function<void(IniFile&)>& change, const Texts& texts, QWidget* parentForErrors)
{
    // Loaded afresh rather than kept from start-up, so that `change` works on the present contents
    // and what other calls have written meanwhile is carried over.
    IniFile ini(UserFiles::settingsFile());
    if (ini.tooLarge())
        return;
    change(ini);
    writeIniFile(ini, texts, parentForErrors);
}

} // namespace

// Has two ways out. With the welcome window, AutoSave and BackupCopies go to its check boxes and
// reach the options only when it closes; without it they are set here. TForm5::showModally returns
// at once, so a caller cannot take these two options as settled when this function returns.
void applySavedSettings(Options& options, Texts& texts, TForm5& welcome, QWidget* mainWindow,
                        WelcomeWindow welcomeWindow)
{
    const IniFile ini(UserFiles::settingsFile());
    if (ini.tooLarge()) {
        // Reported once, here: the exit leaves such a file alone rather than replace what it was never read.
        MessageBox::error(mainWindow, texts.text(&MessageTexts::settingsTooLarge).arg(ini.path()), texts.language());
    }
    const bool start = ini.readBool(kOther, QStringLiteral("Start"), true);
    // With Start true and NotShown, the saved options are applied at once and StartWindow is not
    // touched. With Start false the window stays away whatever the caller asked, and StartWindow
    // is cleared at the end.
    const bool welcomeShown = start && welcomeWindow == WelcomeWindow::AsSaved;
    // Only this exact text means English; anything else, whatever its case or code page, leaves Russian.
    if (ini.readString(kOther, QStringLiteral("Language"), QString::fromUtf8(kRussian)) == QLatin1String(kEnglish))
        texts.setLanguage(UiLanguage::English);
    const bool autoSave = ini.readBool(kOther, QStringLiteral("Autosave"), true);
    const bool backupCopies = ini.readBool(kOther, QStringLiteral("Backup"), false);
    if (!welcomeShown) {
        options.setValue(Options::Flag::AutoSave, autoSave);
        options.setValue(Options::Flag::BackupCopies, backupCopies);
    }
    applyListFlags(options, ini, kRoomList, kRoomFlags);
    applyListFlags(options, ini, kItemList, kItemFlags);
    if (welcomeShown) {
        // The welcome window applies these from its check boxes when it closes.
        welcome.showModally(mainWindow, autoSave, backupCopies);
    } else if (!start) {
        // Skipped for a database named on the command line, the welcome window still comes at the next start.
        options.setValue(Options::Flag::StartWindow, false);
    }
}

// Sections and keys must match those read by applySavedSettings and readSavedWindowPlacement; one
// renamed on this side alone would read back as its default.
void writeSettingsFile(const Options& options, const Texts& texts, QWidget* parentForErrors,
                       const std::optional<WindowPlacement>& placement)
{
    IniFile ini(UserFiles::settingsFile());
    if (ini.tooLarge())
        return;
    ini.writeString(kOther, QStringLiteral("Language"),
                    QString::fromUtf8(texts.language() == UiLanguage::English ? kEnglish : kRussian));
    ini.writeBool(kOther, QStringLiteral("Autosave"), options.value(Options::Flag::AutoSave));
    ini.writeBool(kOther, QStringLiteral("Backup"), options.value(Options::Flag::BackupCopies));
    ini.writeBool(kOther, QStringLiteral("Start"), options.value(Options::Flag::StartWindow));
    writeListFlags(options, ini, kRoomList, kRoomFlags);
    writeListFlags(options, ini, kItemList, kItemFlags);
    if (placement) {
        const QRect& normal = placement->normal;
        ini.writeString(kMainWindow, QStringLiteral("Left"), QString::number(normal.left()));
        ini.writeString(kMainWindow, QStringLiteral("Top"), QString::number(normal.top()));
        ini.writeString(kMainWindow, QStringLiteral("Width"), QString::number(normal.width()));
        ini.writeString(kMainWindow, QStringLiteral("Height"), QString::number(normal.height()));
        ini.writeBool(kMainWindow, QStringLiteral("Maximized"), placement->maximised);
    }
    writeIniFile(ini, texts, parentForErrors);
}

// The four numbers count only together: Left 40, Top 30, Width 800 and Height 600 give QRect(40,
// 30, 800, 600), but if Height is missing or is not a number the result is nothing. The empty
// default makes a missing key fail in toInt just as a bad value does.
std::optional<WindowPlacement> readSavedWindowPlacement()
{
    const IniFile ini(UserFiles::settingsFile());
    int values[4] = {};
    const char* const keys[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        values[i] = ini.readString(kMainWindow, QString::fromLatin1(keys[i]), QString()).trimmed().toInt(&number);
        if (!number)
            return std::nullopt;
    }
    // Only the size is checked. A negative Left or Top is a valid position on a screen to the left
    // of or above the main one.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return WindowPlacement{QRect(values[0], values[1], values[2], values[3]),
                           ini.readBool(kMainWindow, QStringLiteral("Maximized"), false)};
}

// Looks at Width alone, and only for some text, so it can be true for a place that
// readSavedWindowPlacement rejects, such as a Width that is not a number.
bool windowPlacementSaved()
{
    const IniFile ini(UserFiles::settingsFile());
    return !ini.readString(kMainWindow, QStringLiteral("Width"), QString()).isEmpty();
}

SheetRequest readSavedPrintChoices()
{
    return readPrintChoices(IniFile(UserFiles::settingsFile()));
}

// The lambda runs before updateSettingsFile returns, so the references it captures are still alive
// when it uses them.
void savePrintChoices(const SheetRequest& choices, const Texts& texts, QWidget* parentForErrors)
{
    updateSettingsFile([&](IniFile& ini) { writePrintChoices(ini, choices); }, texts, parentForErrors);
}

LabelSettings readSavedLabelSettings()
{
    return readLabelSettings(IniFile(UserFiles::settingsFile()));
}

void saveLabelSettings(const LabelSettings& settings, const Texts& texts, QWidget* parentForErrors)
{
    updateSettingsFile([&](IniFile& ini) { writeLabelSettings(ini, settings); }, texts, parentForErrors);
}

bool readSavedIgnoreCase()
{
    return IniFile(UserFiles::settingsFile()).readBool(kSearch, kIgnoreCase, false);
}

void saveIgnoreCase(bool ignore, const Texts& texts, QWidget* parentForErrors)
{
    updateSettingsFile([&](IniFile& ini) { ini.writeBool(kSearch, kIgnoreCase, ignore); }, texts, parentForErrors);
}

} // namespace vorsel
