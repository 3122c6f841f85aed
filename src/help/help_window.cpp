/*
 * Shows the built-in guide in a text browser and keeps the window's captions, title and language
 * chooser in step with the page on view. The buttons, the chooser and open() act by giving the
 * browser a new source or moving through its history; the browser's sourceChanged signal then
 * leads to followSource(), which reads the language back from the page's path. The member
 * m_language is shared by both directions: it picks the folder of the next page and the set of
 * captions. Code that changes it calls applyCaptions() afterwards, since nothing else refreshes
 * the texts.
 */
#include "help/help_window.h"

#include "platform/event_handlers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The pages live in the static core library, whose resources are registered only when asked for.
static void registerHelpResources()
{
    // The macro declares a function of the global namespace, so it has to be used outside
    // namespace vorsel.
    Q_INIT_RESOURCE(help);
}

namespace vorsel {

namespace {

// Filled by position, so the order of the fields must match both initialisers below. The texts are
// UTF-8 and need fromUtf8(); "&" marks the mnemonic letter.
struct Captions
{
    const char* title;
    const char* back;
    const char* forward;
    const char* contents;
    const char* language;
};

const Captions kRussian = {"Справка — Ворсель", "&Назад", "&Вперёд", "&Содержание", "&Язык справки:"};
const Captions kEnglish = {"Help — Vorsel", "&Back", "&Forward", "&Contents", "Help &language:"};

const Captions& captions(UiLanguage language)
{
    return language == UiLanguage::Russian ? kRussian : kEnglish;
}

// The folder name is part of the page's path, and followSource() recognises a language by the same
// "ru" and "en" segments, so both places must change together.
const char* folder(UiLanguage language)
{
    return language == UiLanguage::Russian ? "ru" : "en";
}

// Pages are plain HTML; the look is one style sheet for both languages.
const char* const kStyle = "body { font-size: 11pt; }"
                           "h1 { font-size: 16pt; color: #1f3f7f; }"
                           "h2 { font-size: 13pt; color: #1f3f7f; }"
                           "p.picture { margin: 8px; }"
                           "td, th { padding: 3px; }"
                           ".key { font-family: monospace; font-weight: bold; }";

} // namespace

HelpWindow::HelpWindow(UiLanguage language, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_language(language)
{
    registerHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    resize(820, 640);

    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_forward = new QPushButton(this);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_contents = new QPushButton(this);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_languageLabel = new QLabel(this);
    m_languageLabel->setObjectName(QStringLiteral("HelpLanguageLabel"));
    m_languageChooser = new QComboBox(this);
    m_languageChooser->setObjectName(QStringLiteral("HelpLanguage"));
    // Each language is named in itself, so that a reader who cannot read the other one still finds their own.
    m_languageChooser->addItem(QStringLiteral("Русский"));
    // Position carries the meaning: index 0 is Russian and 1 is English, both in the handler of
    // the chooser below and in applyCaptions().
    m_languageChooser->addItem(QStringLiteral("English"));
    // A buddy lets the mnemonic in the label's text move the focus to the chooser.
    m_languageLabel->setBuddy(m_languageChooser);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenLinks(true);
    // A default style sheet affects only HTML loaded after it is set, so this must come before the
    // first setSource().
    m_browser->document()->setDefaultStyleSheet(QString::fromLatin1(kStyle));
    for (QPushButton* button : {m_back, m_forward, m_contents})
        button->setAutoDefault(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_contents);
    bar->addStretch();
    bar->addWidget(m_languageLabel);
    bar->addWidget(m_languageChooser);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser);
    setTabOrder(m_back, m_forward);
    setTabOrder(m_forward, m_contents);
    setTabOrder(m_contents, m_languageChooser);
    setTabOrder(m_languageChooser, m_browser);

    connectHandler(m_back, &QPushButton::clicked, this, [this] { m_browser->backward(); });
    connectHandler(m_forward, &QPushButton::clicked, this, [this] { m_browser->forward(); });
    // The language is read at the click, not captured here, so the button follows later switches.
    connectHandler(m_contents, &QPushButton::clicked, this,
                   [this] { m_browser->setSource(pageUrl(m_language, QString::fromLatin1(HelpPage::Contents))); });
    connectHandler(m_browser, &QTextBrowser::backwardAvailable, this,
                   [this] { m_back->setEnabled(m_browser->isBackwardAvailable()); });
    connectHandler(m_browser, &QTextBrowser::forwardAvailable, this,
                   [this] { m_forward->setEnabled(m_browser->isForwardAvailable()); });
    // The browser tells the new page before source() says it.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& source) { runHandler([this, source] { followSource(source); }); });
    // Links out of the guide go to the desktop's browser or mail program; the guide itself has none but these.
    m_browser->setOpenExternalLinks(true);
    connectHandler(m_languageChooser, QOverload<int>::of(&QComboBox::activated), this, [this] {
        setLanguage(m_languageChooser->currentIndex() == 0 ? UiLanguage::Russian : UiLanguage::English);
    });

    // No page has been visited yet, so there is no step in either direction; the availability
    // signals take over from here.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    applyCaptions();
    // Loaded last, once sourceChanged is connected, so that the first page's title reaches the
    // window too.
    m_browser->setSource(pageUrl(m_language, QString::fromLatin1(HelpPage::Contents)));
}

QUrl HelpWindow::pageUrl(UiLanguage language, const QString& page)
{
    QUrl url(QStringLiteral("qrc:/help/%1/%2").arg(QLatin1String(folder(language)), page));
    return url;
}

// An "#anchor" in the page becomes the URL's fragment and takes part in the comparison, so another
// anchor on the same page still counts as a move.
void HelpWindow::open(const QString& page)
{
    // Calling the guide up again on the page it shows adds no step to go back over.
    if (m_browser->source() != pageUrl(m_language, page))
        m_browser->setSource(pageUrl(m_language, page));
    show();
    raise();
    activateWindow();
    m_browser->setFocus();
}

// The language is set first because open(page) builds its URL from it. Unlike setLanguage(), this
// goes to the page asked for, not to the counterpart of the current one.
void HelpWindow::open(UiLanguage language, const QString& page)
{
    m_language = language;
    applyCaptions();
    open(page);
}

void HelpWindow::setLanguage(UiLanguage language)
{
    // The chooser reports a choice even when the entry was already current; returning here avoids
    // loading the page again.
    if (language == m_language)
        return;
    m_language = language;
    applyCaptions();
    QUrl target = pageUrl(language, currentPage());
    // currentPage() drops the anchor, so it is put back: "/help/ru/files.html" with fragment "x"
    // becomes "/help/en/files.html" with the same fragment.
    target.setFragment(m_browser->source().fragment());
    m_browser->setSource(target);
}

QString HelpWindow::currentPage() const
{
    return QFileInfo(m_browser->source().path()).fileName();
}

// Receives Escape when the focused child has not consumed it; with a modifier held, the key gets
// the default handling.
void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::followSource(const QUrl& source)
{
    // A page's link to the other language's set switches the whole window over.
    const QString path = source.path();
    // A path outside both sets leaves the language as it was. After setLanguage() the two already
    // agree, so the captions are not applied twice.
    UiLanguage shown = m_language;
    if (path.startsWith(QStringLiteral("/help/ru/")))
        shown = UiLanguage::Russian;
    else if (path.startsWith(QStringLiteral("/help/en/")))
        shown = UiLanguage::English;
    if (shown != m_language) {
        m_language = shown;
        applyCaptions();
    }
    // Must follow applyCaptions(), which resets the title to the bare caption. An English page
    // titled "Files" gives "Files — Help — Vorsel".
    if (!m_browser->documentTitle().isEmpty())
        setWindowTitle(m_browser->documentTitle() + QStringLiteral(" — ")
                       + QString::fromUtf8(captions(m_language).title));
}

void HelpWindow::applyCaptions()
{
    const Captions& c = captions(m_language);
    setWindowTitle(QString::fromUtf8(c.title));
    m_back->setText(QString::fromUtf8(c.back));
    m_forward->setText(QString::fromUtf8(c.forward));
    m_contents->setText(QString::fromUtf8(c.contents));
    m_languageLabel->setText(QString::fromUtf8(c.language));
    // Setting the index from code does not emit activated(), which answers only to the user, so
    // this cannot lead back into setLanguage().
    m_languageChooser->setCurrentIndex(m_language == UiLanguage::Russian ? 0 : 1);
    // Accessible names follow the captions, without the mnemonic marks.
    for (QPushButton* button : {m_back, m_forward, m_contents})
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
    // text() returns a copy, so the visible label keeps its marks: "Help &language:" is announced
    // as "Help language".
    m_languageChooser->setAccessibleName(m_languageLabel->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    m_browser->setAccessibleName(QString::fromUtf8(c.title));
}

} // namespace vorsel
