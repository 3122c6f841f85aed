#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace vorsel {

struct LabelSettings;
struct SheetRequest;
class Options;
class TForm5;
class Texts;

enum class WelcomeWindow {
    AsSaved, // shown when the settings say so
    NotShown, // a database is opened at once instead; the start option keeps its saved value
};

// The start-up of the main window's FormShow: reads settings.ini (see user_files.h for where it is), applies the
// language and the list show-flags, and then either shows the welcome window, modal to `mainWindow`, or applies the
// remaining options at once. A missing or unreadable file, key or value gives the designed option, silently; a file
// larger than IniFile::kMaxSize is not read, and is reported once, in an error box.
void applySavedSettings(Options& options, Texts& texts, TForm5& welcome, QWidget* mainWindow,
                        WelcomeWindow welcomeWindow = WelcomeWindow::AsSaved);

// Where the main window stood and how large it was ([Main window]): its geometry on the screen when not maximised,
// inside its frame, and whether it was maximised.
struct WindowPlacement
{
    QRect normal;
    bool maximised = false;
};

// Writes every option to settings.ini when the application exits, making its folder when missing; the file's other
// sections, keys and comments stay. A file that cannot be written is reported in an error box naming it and the
// reason, and the exit goes on: options that are not saved are better than a program that cannot be quit. A file
// too large to have been read is left as it is. With `placement`, the main window's place is written too; without,
// a place kept earlier stays.
void writeSettingsFile(const Options& options, const Texts& texts, QWidget* parentForErrors,
                       const std::optional<WindowPlacement>& placement = std::nullopt);
// The place kept at the last exit; nothing when none was kept, or it is not whole.
std::optional<WindowPlacement> readSavedWindowPlacement();
// Whether settings.ini holds a place of the main window, as it may hold one that a later exit must replace.
bool windowPlacementSaved();

// The print options ([Print]) and the label options ([Labels]) of settings.ini. They are read when their dialog
// opens and written as soon as the person confirms it, so that a program that does not exit normally keeps them too;
// the file's other sections, keys and comments stay. A missing or unreadable file gives the dialogs' defaults; a file
// too large to be read is left as it is; one that cannot be written is reported as at the exit.
SheetRequest readSavedPrintChoices();
void savePrintChoices(const SheetRequest& choices, const Texts& texts, QWidget* parentForErrors);
LabelSettings readSavedLabelSettings();
void saveLabelSettings(const LabelSettings& settings, const Texts& texts, QWidget* parentForErrors);

// Whether the search ignores the letter case ([Search] IgnoreCase, off when missing), kept in the same way as soon as
// the person ticks or clears the search window's box.
bool readSavedIgnoreCase();
void saveIgnoreCase(bool ignore, const Texts& texts, QWidget* parentForErrors);

} // namespace vorsel
