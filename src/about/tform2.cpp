/*
 * Builds the credits window with each control at a fixed place and ties the button, the Escape key
 * and the links to their handlers. The button and Escape both go through close(), so closing by
 * either, or by the window frame, reaches closeEvent, where FormCloseQuery decides whether the
 * main window is enabled again. A click on a link hands its constant to openLink. The captions are
 * replaced when Texts announces a language.
 */
#include "about/tform2.h"

#include "language/captions.h"
#include "language/texts.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/link_label.h"
#include "platform/link_opener.h"
#include "platform/named_controls.h"
#include "platform/window_look.h"
#include "platform/window_placement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

// The picture lives in the static core library, whose resources are registered only when asked for.
static void registerAboutResources()
{
    // The macro declares a symbol of the global namespace, so this function has to stay outside
    // namespace vorsel.
    Q_INIT_RESOURCE(about);
}

namespace vorsel {

namespace {

// These are decoded as Latin-1 both for the label and for opening, so they must stay plain ASCII.
// The mail address carries no scheme; Label2Click adds it.
const char* const kMailAddress = "torvin@example.org";
const char* const kDeveloperPage = "https://example.org/torvin";
const char* const kTranslationTeamPage = "https://example.org/translation";
const char* const kCommunityPage = "https://example.org/community";

LinkLabel* makeLink(QWidget* parent, const char* name, const char* address, const QRect& geometry)
{
    return placeControl(new LinkLabel(QString::fromLatin1(address), parent), name, geometry);
}

} // namespace

// The widget has no parent, so Qt will not delete it along with the main window. mainWindow is
// used unchecked at every unheld close and must outlive this window; an empty mainWindowHeld
// counts as not held.
TForm2::TForm2(Texts& texts, QWidget* mainWindow, std::function<bool()> mainWindowHeld)
    : QWidget(nullptr, fixedWindowFlags())
    , m_texts(texts)
    , m_mainWindow(mainWindow)
    , m_mainWindowHeld(std::move(mainWindowHeld))
{
    // Has to run before the pixmap below is loaded, or its ":/about" path would not be found.
    registerAboutResources();
    // Money green, unlike the other windows.
    setUpWindow(this, "Form2", "О программе", QSize(424, 415), QColor(0xC0, 0xDC, 0xC0));

    Label4 = makeHeading(this, "Label4", "Разработчик:", QRect(20, 14, 384, 24));
    Image1 = placeControl(new QLabel(this), "Image1", QRect(20, 44, 113, 137));
    Image1->setAlignment(Qt::AlignCenter);
    // Scaled to fit inside 113 by 137 without distortion: a square picture becomes 113 by 113, and
    // the centred alignment shares out the 24 spare rows.
    Image1->setPixmap(QPixmap(QStringLiteral(":/about/about_picture.jpg"))
                          .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label1 = makeHeading(this, "Label1", "Торвин", QRect(150, 64, 254, 26));
    Label2 = makeLink(this, "Label2", kMailAddress, QRect(150, 100, 254, 22));
    Label3 = makeLink(this, "Label3", kDeveloperPage, QRect(150, 126, 254, 22));

    Label5 = makeHeading(this, "Label5", "Английский язык:", QRect(20, 218, 384, 24));
    Label6 = makeLabel(this, "Label6", "Команда переводчиков", QRect(20, 254, 190, 22));
    Label7 = makeLabel(this, "Label7", "Участники сообщества", QRect(214, 254, 190, 22));
    Label8 = makeLink(this, "Label8", kTranslationTeamPage, QRect(20, 280, 190, 22));
    Label9 = makeLink(this, "Label9", kCommunityPage, QRect(214, 280, 190, 22));

    // Centred by hand: 162 + 100 + 162 makes the window's width of 424.
    Button1 = placeControl(new QPushButton(QString::fromUtf8("&Ок"), this), "Button1", QRect(162, 366, 100, 32));

    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    closeOnEscape(this, [this] { Button1Click(); });
    connectHandler(Label2, &LinkLabel::clicked, this, [this] { Label2Click(); });
    connectHandler(Label3, &LinkLabel::clicked, this, [this] { Label3Click(); });
    connectHandler(Label8, &LinkLabel::clicked, this, [this] { Label8Click(); });
    connectHandler(Label9, &LinkLabel::clicked, this, [this] { Label9Click(); });
    connect(&m_texts, &Texts::languageChanged, this, [this](UiLanguage language) { applyCaptions(this, language); });
}

// A window already shown keeps the place the user gave it. The main window is not disabled here.
void TForm2::open()
{
    if (isVisible()) {
        raise();
        return;
    }
    centreOnScreen(this);
    show();
}

void TForm2::Button1Click()
{
    close();
}

// Despite the name it cannot refuse the close, as closeEvent accepts the event afterwards either
// way.
void TForm2::FormCloseQuery()
{
    // Opened from the welcome window, this window stays open beside the main window, which may meanwhile have opened
    // the search or move window; those hold the main window disabled until they close themselves.
    if (m_mainWindowHeld && m_mainWindowHeld())
        return;
    m_mainWindow->setEnabled(true);
}

void TForm2::Label2Click()
{
    openLink(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress));
}

void TForm2::Label3Click()
{
    openLink(QString::fromLatin1(kDeveloperPage));
}

void TForm2::Label8Click()
{
    openLink(QString::fromLatin1(kTranslationTeamPage));
}

void TForm2::Label9Click()
{
    openLink(QString::fromLatin1(kCommunityPage));
}

void TForm2::closeEvent(QCloseEvent* event)
{
    runHandler([this] { FormCloseQuery(); });
    event->accept();
}

} // namespace vorsel
