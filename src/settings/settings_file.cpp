#include "settings/settings_file.h"

#include "main_window/tform1.h"
#include "platform/ini_file.h"
#include "settings/tform5.h"
#include "user_files/user_files.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

namespace vorsel {

namespace {

const QString kOther = QStringLiteral("Other");
const QString kRoomList = QStringLiteral("List of classroom");
const QString kItemList = QStringLiteral("List of stock");
const char* const kRussian = "Русский";
const char* const kEnglish = "English";

// The show-flags of one list, in the order of their keys.
struct ListFlag
{
    const char* key;
    bool designed;
    QAction* TForm1::*item;
    void (TForm1::*toggle)();
};

const ListFlag kRoomFlags[] = {{"Number", true, &TForm1::N24, &TForm1::N24Click},
                               {"Name", true, &TForm1::N25, &TForm1::N25Click},
                               {"Description", true, &TForm1::N26, &TForm1::N26Click},
                               {"Responsible", false, &TForm1::N27, &TForm1::N27Click}};
const ListFlag kItemFlags[] = {{"Number", true, &TForm1::N28, &TForm1::N28Click},
                               {"Name", true, &TForm1::N29, &TForm1::N29Click},
                               {"Description", true, &TForm1::N30, &TForm1::N30Click},
                               {"Responsible", false, &TForm1::N31, &TForm1::N31Click}};

QString settingsPath()
{
    return UserFiles::settingsFile();
}

// The toggles flip their option, so one runs only where the saved value differs from the designed state.
void applyListFlags(TForm1& form, const IniFile& ini, const QString& section, const ListFlag (&flags)[4])
{
    for (const ListFlag& flag : flags) {
        if (ini.readBool(section, QString::fromLatin1(flag.key), flag.designed) != flag.designed)
            (form.*flag.toggle)();
    }
}

void writeListFlags(TForm1& form, IniFile& ini, const QString& section, const ListFlag (&flags)[4])
{
    for (const ListFlag& flag : flags)
        ini.writeBool(section, QString::fromLatin1(flag.key), (form.*flag.item)->isChecked());
}

void applyLanguage(TForm1& form, const IniFile& ini)
{
    // Only this exact text means English; anything else, whatever its case or code page, leaves Russian.
    if (ini.readString(kOther, QStringLiteral("Language"), QString::fromUtf8(kRussian)) != QLatin1String(kEnglish))
        return;
    form.Form5->ComboBox1->setCurrentIndex(1);
    form.English1Click();
}

} // namespace

void applySavedSettings(TForm1& form, WelcomeWindow welcomeWindow)
{
    const IniFile ini(settingsPath());
    if (ini.tooLarge()) {
        // Reported once, here: the exit leaves such a file alone rather than replace what it was never read.
        MessageBox::error(&form, form.text(&MessageTexts::settingsTooLarge).arg(ini.path()), form.language());
    }
    const bool start = ini.readBool(kOther, QStringLiteral("Start"), true);
    const bool welcome = start && welcomeWindow == WelcomeWindow::AsSaved;
    applyLanguage(form, ini);
    if (welcome) {
        // The welcome window applies these two from its check boxes when it closes.
        if (ini.readBool(kOther, QStringLiteral("Autosave"), true))
            form.Form5->CheckBox2->setChecked(true);
        if (ini.readBool(kOther, QStringLiteral("Backup"), false))
            form.Form5->CheckBox3->setChecked(true);
    } else {
        if (!ini.readBool(kOther, QStringLiteral("Autosave"), true))
            form.N9Click();
        if (ini.readBool(kOther, QStringLiteral("Backup"), false))
            form.N20Click();
    }
    applyListFlags(form, ini, kRoomList, kRoomFlags);
    applyListFlags(form, ini, kItemList, kItemFlags);
    if (welcome) {
        form.Form5->showModally();
    } else {
        // Skipped for a database named on the command line, the welcome window still comes at the next start.
        if (!start)
            form.N21Click();
        // The toggles' reports are no news to the user.
        form.setStatusText(0, QString());
    }
}

void writeSettingsFile(TForm1& form)
{
    IniFile ini(settingsPath());
    if (ini.tooLarge())
        return;
    QString language;
    if (form.N12->isChecked())
        language = QString::fromUtf8(kRussian);
    if (form.English1->isChecked())
        language = QString::fromUtf8(kEnglish);
    ini.writeString(kOther, QStringLiteral("Language"), language);
    ini.writeBool(kOther, QStringLiteral("Autosave"), form.N9->isChecked());
    ini.writeBool(kOther, QStringLiteral("Backup"), form.N20->isChecked());
    ini.writeBool(kOther, QStringLiteral("Start"), form.N21->isChecked());
    writeListFlags(form, ini, kRoomList, kRoomFlags);
    writeListFlags(form, ini, kItemList, kItemFlags);
    try {
        UserFiles::makeParentFolders(ini.path());
        ini.updateFile();
    } catch (const IniFileError& error) {
        MessageBox::error(&form, form.text(&MessageTexts::settingsNotWritten).arg(error.path(), error.reason()),
                          form.language());
    }
}

} // namespace vorsel
