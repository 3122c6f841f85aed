#pragma once

#include "platform/ui_language.h"

#include <QUrl>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;

namespace vorsel {

// The pages of the user guide, by file name; every page exists in both languages under the same name.
namespace HelpPage {
inline const char* const Contents = "index.html";
inline const char* const MainWindow = "main-window.html";
inline const char* const RoomsAndItems = "rooms-items.html";
inline const char* const Ordering = "ordering.html";
inline const char* const SearchAndMove = "search-move.html";
inline const char* const Files = "files.html";
inline const char* const Sharing = "sharing.html";
inline const char* const PrintAndSpreadsheets = "print.html";
inline const char* const LabelsAndStocktaking = "labels.html";
inline const char* const SettingsAndLanguages = "settings.html";
inline const char* const Keyboard = "keyboard.html";
} // namespace HelpPage

// The user guide: a window of its own over the HTML pages built into the program, one set per language. It opens in
// the interface language; its language chooser (or a page's link to the other language) switches the guide while it
// is open, staying on the same page, without touching the interface language. Back, Forward and Contents move
// between pages; Escape closes the window. It changes nothing but itself, so it needs no database and no callbacks.
//
// objectNames: the window "HelpWindow", the page view "HelpBrowser", the buttons "HelpBack", "HelpForward",
// "HelpContents", the chooser "HelpLanguage" and its label "HelpLanguageLabel".
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(UiLanguage language, QWidget* parent = nullptr);

    // Shows `page` (one of HelpPage, optionally with "#anchor") in the current language, raises the window and gives
    // it the focus.
    void open(const QString& page = QString::fromLatin1(HelpPage::Contents));
    // The same, first switching the guide to `language`: the way to call up help from a window in that language.
    void open(UiLanguage language, const QString& page = QString::fromLatin1(HelpPage::Contents));

    UiLanguage language() const { return m_language; }
    void setLanguage(UiLanguage language);
    // The file name of the page shown, without an anchor.
    QString currentPage() const;

    // Where a page of the guide lies among the program's resources.
    static QUrl pageUrl(UiLanguage language, const QString& page);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followSource(const QUrl& source);
    void applyCaptions();

    UiLanguage m_language;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_contents = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_languageChooser = nullptr;
};

} // namespace vorsel
