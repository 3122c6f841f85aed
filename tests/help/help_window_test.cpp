/*
 * Checks the help window and the pages it registers, in two ways. Some tests read the HTML
 * straight from the resources as text and follow links, anchors and pictures, or hold the Russian
 * folder against the English one. The others open a real window through ShownHelp and drive it
 * with clicks and keys, then look at the page, the browser's source and the captions. A HelpWindow
 * has to be constructed before any page is read, since that registers the pages.
 */
#include "help/help_window.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

using namespace vorsel;

namespace {

QString folder(UiLanguage language)
{
    return language == UiLanguage::Russian ? QStringLiteral(":/help/ru") : QStringLiteral(":/help/en");
}

// A file that cannot be opened reads as an empty string, and the callers take an empty text for a
// missing page.
QString readResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Values come in the order of the page, repeats included, and only from double quotes: `<a
// href="a.html">` asked for href gives a.html. The order matters to the comparison of the two
// languages.
QStringList attributeValues(const QString& html, const QString& attribute)
{
    QStringList values;
    const QRegularExpression pattern(attribute + QStringLiteral("=\"([^\"]*)\""));
    for (auto match = pattern.globalMatch(html); match.hasNext();)
        values << match.next().captured(1);
    return values;
}

// A window shown and laid out, so that clicks land where the text is.
struct ShownHelp
{
    explicit ShownHelp(UiLanguage language)
        : window(language)
    {
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Looks the widget up by type and object name, at any depth. The result is null when either
    // does not match, and the helpers below use it unchecked, so a renamed widget has to be
    // renamed here too.
    template<typename T>
    T* find(const char* name)
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QTextBrowser* browser() { return find<QTextBrowser>("HelpBrowser"); }
    // The text keeps its mnemonic mark, so callers compare with "&Back" and not "Back".
    QString caption(const char* name) { return find<QPushButton>(name)->text(); }
    // Clicks the link whose text is `text` on the page shown.
    bool clickLink(const QString& text)
    {
        // Takes the first match from the top of the page, so the text has to be one whose first
        // occurrence is the link. True means that the text was found and clicked, not that the
        // click led anywhere; callers check the page afterwards.
        QTextBrowser* view = browser();
        const QTextCursor found = view->document()->find(text, 0, QTextDocument::FindCaseSensitively);
        if (found.isNull())
            return false;
        QTextCursor inside(view->document());
        // One position into the match lies between its first and second characters. The two pixels
        // added to the click then put it on the link's own text and not on its edge.
        inside.setPosition(found.selectionStart() + 1);
        view->ensureCursorVisible();
        // cursorRect() answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the browser itself.
        const QRect at = view->cursorRect(inside);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center() + QPoint(2, 0));
        return true;
    }

    HelpWindow window;
};

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void everyLinkAndPictureLeadsSomewhere_data();
    void everyLinkAndPictureLeadsSomewhere();
    void bothLanguagesHaveTheSamePages();
    void opensInTheLanguageAsked_data();
    void opensInTheLanguageAsked();
    void linksBackAndForward();
    void languageChooserKeepsThePage();
    void linkToTheOtherLanguageSwitchesTheWindow();
    void keyboard();
};

void HelpWindowTest::everyLinkAndPictureLeadsSomewhere_data()
{
    HelpWindow loader(UiLanguage::Russian); // registers the pages
    QTest::addColumn<QString>("page");
    for (UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        const QStringList pages = QDir(folder(language)).entryList({QStringLiteral("*.html")}, QDir::Files);
        // Eleven is the contents page and the ten topics listed in bothLanguagesHaveTheSamePages.
        // Without this a folder that came up empty would add no rows and go unnoticed.
        QVERIFY(pages.size() >= 11);
        for (const QString& page : pages)
            QTest::newRow(qPrintable(folder(language) + "/" + page)) << folder(language) + "/" + page;
    }
}

void HelpWindowTest::everyLinkAndPictureLeadsSomewhere()
{
    QFETCH(QString, page);
    const QString html = readResource(page);
    QVERIFY(html.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>"))));
    // Links are relative to the page that holds them, so they are resolved against its folder.
    const QDir here = QFileInfo(page).dir();
    for (const QString& link : attributeValues(html, QStringLiteral("href"))) {
        // "rooms-items.html#undo" splits into the file and the anchor "undo"; a link without an
        // anchor gives one part.
        const QStringList parts = link.split(QLatin1Char('#'));
        // From :/help/ru, "../en/index.html" becomes :/help/en/index.html. A web address would be
        // taken for a file name too and fail as unreadable, so the pages can link only to
        // resources.
        const QString target = QDir::cleanPath(here.filePath(parts.first()));
        const QString text = readResource(target);
        QVERIFY2(!text.isEmpty(), qPrintable(link));
        // The target has to carry the anchor as a name attribute; an id alone does not satisfy
        // this.
        if (parts.size() > 1)
            QVERIFY2(text.contains(QStringLiteral("name=\"%1\"").arg(parts.at(1))), qPrintable(link));
    }
    // A null image means that the file is absent or cannot be decoded.
    for (const QString& picture : attributeValues(html, QStringLiteral("src")))
        QVERIFY2(!QImage(QDir::cleanPath(here.filePath(picture))).isNull(), qPrintable(picture));
    // Every page but the contents leads back to them.
    if (!page.endsWith(QLatin1String("/index.html")))
        QVERIFY(attributeValues(html, QStringLiteral("href")).contains(QStringLiteral("index.html")));
}

void HelpWindowTest::bothLanguagesHaveTheSamePages()
{
    HelpWindow loader(UiLanguage::Russian);
    // Every file counts here, not just *.html. A picture placed in these folders would fail below,
    // as it has no link to its other-language twin.
    const QStringList russian = QDir(folder(UiLanguage::Russian)).entryList(QDir::Files);
    QCOMPARE(QDir(folder(UiLanguage::English)).entryList(QDir::Files), russian);
    for (const QString& page : russian) {
        // Not const, because replaceInStrings() below changes the list in place. Once "../en/" has
        // become "../ru/", the English page must have the same links in the same order.
        QStringList links = attributeValues(readResource(folder(UiLanguage::Russian) + "/" + page), "href");
        QVERIFY2(links.contains("../en/" + page), qPrintable(page));
        QCOMPARE(attributeValues(readResource(folder(UiLanguage::English) + "/" + page), "href"),
                 links.replaceInStrings("../en/", "../ru/"));
    }
    // The contents lead to every page.
    const QStringList contents = attributeValues(readResource(folder(UiLanguage::English) + "/index.html"), "href");
    // A new topic has to be added to this list by hand to be looked for in the contents.
    for (const char* page : {HelpPage::MainWindow, HelpPage::RoomsAndItems, HelpPage::Ordering, HelpPage::SearchAndMove,
                             HelpPage::Files, HelpPage::Sharing, HelpPage::PrintAndSpreadsheets,
                             HelpPage::LabelsAndStocktaking, HelpPage::SettingsAndLanguages, HelpPage::Keyboard})
        QVERIFY2(contents.contains(QString::fromLatin1(page)), page);
}

void HelpWindowTest::opensInTheLanguageAsked_data()
{
    // The language travels as an int because it is also compared with the chooser's index: Russian
    // is 0 and English 1.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("title");
    QTest::newRow("Russian") << int(UiLanguage::Russian) << "Руководство пользователя Ворселя"
                             << "&Назад"
                             << "Справка — Ворсель";
    QTest::newRow("English") << int(UiLanguage::English) << "Vorsel user guide"
                             << "&Back"
                             << "Help — Vorsel";
}

void HelpWindowTest::opensInTheLanguageAsked()
{
    QFETCH(int, language);
    QFETCH(QString, heading);
    QFETCH(QString, back);
    QFETCH(QString, title);
    ShownHelp help{UiLanguage(language)};
    // A page's text begins with the link to the other language on a line of its own, then the
    // heading: "English", then the Russian title, for language 0.
    QVERIFY(help.browser()->toPlainText().startsWith(QStringLiteral("%1\n").arg(language == 0 ? "English" : "Русский")
                                                     + heading));
    QCOMPARE(help.caption("HelpBack"), back);
    // Only the end is compared, since the title of the page shown stands in front of it.
    QVERIFY2(help.window.windowTitle().endsWith(title), qPrintable(help.window.windowTitle()));
    QCOMPARE(help.find<QComboBox>("HelpLanguage")->currentIndex(), language);

    // Called up from a window in the other language, it follows that window.
    const UiLanguage other = language == 0 ? UiLanguage::English : UiLanguage::Russian;
    // The window is already open here, so this second call has to change both language and page in
    // place.
    help.window.open(other, QString::fromLatin1(HelpPage::Keyboard));
    QCOMPARE(help.window.currentPage(), QStringLiteral("keyboard.html"));
    // currentPage() is the bare file name, the same in both languages; the source tells which
    // language's page is shown.
    QCOMPARE(help.browser()->source(), HelpWindow::pageUrl(other, QStringLiteral("keyboard.html")));
    QVERIFY(help.caption("HelpBack") != back);
}

void HelpWindowTest::linksBackAndForward()
{
    ShownHelp help(UiLanguage::Russian);
    auto* back = help.find<QPushButton>("HelpBack");
    auto* forward = help.find<QPushButton>("HelpForward");
    // The first page leaves nothing to go back to.
    QVERIFY(!back->isEnabled());

    QVERIFY(help.clickLink(QStringLiteral("Поиск и перемещение")));
    QCOMPARE(help.window.currentPage(), QStringLiteral("search-move.html"));
    QVERIFY(help.window.windowTitle().startsWith(QStringLiteral("Поиск и перемещение — ")));
    QVERIFY(help.clickLink(QStringLiteral("Содержание")));
    QCOMPARE(help.window.currentPage(), QStringLiteral("index.html"));

    // The history is now contents, search-move, contents. Back lands on the middle entry, and
    // Forward on the last, after which Forward has to be disabled again.
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(help.window.currentPage(), QStringLiteral("search-move.html"));
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(help.window.currentPage(), QStringLiteral("index.html"));
    QVERIFY(!forward->isEnabled());

    QVERIFY(help.clickLink(QStringLiteral("Главное окно")));
    QVERIFY(help.clickLink(QStringLiteral("Отмена")));
    // The link leads to rooms-items.html#undo. The anchor shows in the source, while currentPage()
    // leaves it out.
    QCOMPARE(help.browser()->source().fragment(), QStringLiteral("undo"));
    QCOMPARE(help.window.currentPage(), QStringLiteral("rooms-items.html"));
    QTest::mouseClick(help.find<QPushButton>("HelpContents"), Qt::LeftButton);
    QCOMPARE(help.window.currentPage(), QStringLiteral("index.html"));
}

void HelpWindowTest::languageChooserKeepsThePage()
{
    ShownHelp help(UiLanguage::Russian);
    QVERIFY(help.clickLink(QStringLiteral("Работа с клавиатуры")));
    auto* chooser = help.find<QComboBox>("HelpLanguage");
    chooser->setFocus();
    // Down moves the chooser from index 0, Russian, to index 1, English, as a keyboard user would
    // do it.
    QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(help.window.language(), UiLanguage::English);
    QCOMPARE(help.browser()->source(), HelpWindow::pageUrl(UiLanguage::English, QStringLiteral("keyboard.html")));
    QVERIFY(help.browser()->toPlainText().contains(QStringLiteral("Working with the keyboard")));
    QCOMPARE(help.caption("HelpContents"), QStringLiteral("&Contents"));
    // The accessible name is the caption without its mnemonic mark, and has to change with the
    // language as well.
    QCOMPARE(help.find<QPushButton>("HelpContents")->accessibleName(), QStringLiteral("Contents"));

    QTest::keyClick(chooser, Qt::Key_Up);
    QCOMPARE(help.window.language(), UiLanguage::Russian);
    QCOMPARE(help.window.currentPage(), QStringLiteral("keyboard.html"));
    QCOMPARE(help.caption("HelpContents"), QStringLiteral("&Содержание"));
}

void HelpWindowTest::linkToTheOtherLanguageSwitchesTheWindow()
{
    ShownHelp help(UiLanguage::Russian);
    QVERIFY(help.clickLink(QStringLiteral("Печать, PDF и таблицы")));
    // The link at the top of the page goes to the same page in the other language, so print.html
    // has to stay print.html.
    QVERIFY(help.clickLink(QStringLiteral("English")));
    QCOMPARE(help.browser()->source(), HelpWindow::pageUrl(UiLanguage::English, QStringLiteral("print.html")));
    QCOMPARE(help.window.language(), UiLanguage::English);
    QCOMPARE(help.caption("HelpBack"), QStringLiteral("&Back"));
    QCOMPARE(help.find<QComboBox>("HelpLanguage")->currentIndex(), 1);
    // Back returns to the Russian page, and the window with it.
    QTest::mouseClick(help.find<QPushButton>("HelpBack"), Qt::LeftButton);
    QCOMPARE(help.window.language(), UiLanguage::Russian);
    QCOMPARE(help.caption("HelpBack"), QStringLiteral("&Назад"));
}

void HelpWindowTest::keyboard()
{
    ShownHelp help(UiLanguage::English);
    // Leaving the contents first gives Back somewhere to go; otherwise the button would be
    // disabled and ignore the key.
    QVERIFY(help.clickLink(QStringLiteral("Ordering the lists")));
    // Enter on a focused button presses it.
    auto* back = help.find<QPushButton>("HelpBack");
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Return);
    QCOMPARE(help.window.currentPage(), QStringLiteral("index.html"));
    // Escape closes the window, wherever the focus is.
    help.browser()->setFocus();
    // The browser is a focus widget that handles keys of its own, so Escape has to get past it to
    // the window.
    QTest::keyClick(help.browser(), Qt::Key_Escape);
    QVERIFY(!help.window.isVisible());
}

VORSEL_TEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
