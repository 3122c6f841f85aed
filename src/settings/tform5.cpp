/*
 * Shows a start window where the person picks the language and three options, then creates or
 * opens a database or just goes on. The language takes effect as soon as it is picked, through
 * Texts and its languageChanged signal. The check boxes only hold their choices until the window
 * closes: closeEvent runs FormCloseQuery, which copies them to Options and then emits
 * choicesApplied. The buttons that lead to closing first ask a question through confirmed, and
 * showModally must have set the main window before that, since the question is shown over it.
 */
#include "settings/tform5.h"

#include "about/tform2.h"
#include "language/captions.h"
#include "language/texts.h"
#include "options/options.h"
#include "platform/accessibility.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "platform/named_controls.h"
#include "platform/window_look.h"
#include "platform/window_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

namespace vorsel {

namespace {

constexpr int kMargin = 20;
// The usable width between equal margins: 442 - 2 * 20 = 402, so headings run from x = 20 to 422.
// The 442 is the window width given to setUpWindow and must change with it.
constexpr int kWidth = 442 - 2 * kMargin;

QLabel* makeHeading(QWidget* parent, const char* name, const char* caption, int top)
{
    // The qualification is needed: inside the unnamed namespace the plain name finds this function
    // itself, which takes an int and not a QRect.
    return vorsel::makeHeading(parent, name, caption, QRect(kMargin, top, kWidth, 24));
}

// Indented by 8 and narrowed by the same 8, so that the right edge stays in line with the headings
// at 422.
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* caption, int top, bool checked)
{
    auto* box = placeControl(new QCheckBox(QString::fromUtf8(caption), parent), name,
                             QRect(kMargin + 8, top, kWidth - 8, 24));
    box->setChecked(checked);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                        QStyle::StandardPixmap picture)
{
    auto* button = placeControl(
        new QPushButton(parent->style()->standardIcon(picture), QString::fromUtf8(caption), parent), name, geometry);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

TForm5::TForm5(Options& options, Texts& texts, TForm2& about, StartCommands commands)
    // No border icons at all: the window closes through its own buttons.
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_options(options)
    , m_texts(texts)
    , m_about(about)
    , m_commands(std::move(commands))
{
    setUpWindow(this, "Form5", "Окно приветствия", QSize(442, 423));
    setWindowModality(Qt::WindowModal);

    Label1 = makeHeading(this, "Label1", "Выберете параметры по вашему вкусу:", 14);
    Label4 = placeControl(new QLabel(QString::fromUtf8("&Выберете язык:"), this), "Label4",
                          QRect(kMargin + 8, 48, 190, 24));
    ComboBox1 = placeControl(new QComboBox(this), "ComboBox1", QRect(kMargin + 200, 48, 150, 24));
    ComboBox1->addItems({QString::fromUtf8("Русский"), QStringLiteral("English")});
    ComboBox1->setCurrentIndex(0);
    // A label cannot take the focus itself; as its buddy, the combo box gets it when the label's
    // mnemonic is pressed.
    Label4->setBuddy(ComboBox1);
    CheckBox2 = makeCheckBox(this, "CheckBox2", "Автоматически сохраненять &измененя в базе данных", 82, false);
    CheckBox3 = makeCheckBox(this, "CheckBox3", "&Автоматически создавать резервные копии базы данных", 108, false);
    CheckBox1 = makeCheckBox(this, "CheckBox1", "&Показывать стартовое окно", 134, true);

    Label2 = makeHeading(this, "Label2", "Начните работу с программой:", 172);
    BitBtn1 = makeButton(this, "BitBtn1", "Создать &новую базу данных", QRect(kMargin + 30, 204, kWidth - 60, 34),
                         QStyle::SP_FileIcon);
    BitBtn2 = makeButton(this, "BitBtn2", "Открыть существующую &базу данных",
                         QRect(kMargin + 30, 244, kWidth - 60, 34), QStyle::SP_DialogOpenButton);

    Label3 = makeHeading(this, "Label3", "Узнайте больше:", 292);
    // Two buttons with a gap of 10 fill the width of the buttons above: (402 - 60 - 10) / 2 = 166,
    // so they span 50 to 216 and 226 to 392.
    const int half = (kWidth - 60 - 10) / 2;
    BitBtn3 = makeButton(this, "BitBtn3", "&Справка", QRect(kMargin + 30, 324, half, 34), QStyle::SP_DialogHelpButton);
    BitBtn4 = makeButton(this, "BitBtn4", "&О программе", QRect(kMargin + 30 + half + 10, 324, half, 34),
                         QStyle::SP_MessageBoxInformation);

    Button1 = placeControl(new QPushButton(QString::fromUtf8("П&рименить"), this), "Button1",
                           QRect((442 - 140) / 2, 374, 140, 34));
    makeBold(Button1, 1.1);

    connectHandler(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connectHandler(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connectHandler(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connectHandler(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    // The help command may be empty, and calling an empty std::function would throw. Help neither
    // asks the question nor closes the window.
    connectHandler(BitBtn3, &QPushButton::clicked, this, [this] {
        if (m_commands.help)
            m_commands.help();
    });
    // activated comes only from the person's choice, not from setCurrentIndex, so the
    // languageChanged handler below can set the index without calling ComboBox1Change again.
    connectHandler(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // The window has no close button of its own: Escape asks, as "Применить" does, before the choices apply.
    closeOnEscape(this, [this] { Button1Click(); });
    // Also follows a language set elsewhere, such as the saved one applied at start-up before this
    // window is shown. Index 0 is Russian and 1 is English, as ComboBox1Change expects.
    connect(&m_texts, &Texts::languageChanged, this, [this](UiLanguage language) {
        applyCaptions(this, language);
        ComboBox1->setCurrentIndex(language == UiLanguage::English ? 1 : 0);
    });
}

// Returns right after showing the window, without waiting for an answer; the choices arrive later
// through choicesApplied. CheckBox1 is not set from a parameter and keeps the state it has.
void TForm5::showModally(QWidget* mainWindow, bool autoSave, bool backupCopies)
{
    m_mainWindow = mainWindow;
    CheckBox2->setChecked(autoSave);
    CheckBox3->setChecked(backupCopies);
    // Modal to the main window alone: it is the window's parent in the window system, though not a parent widget,
    // so that the About window opened from here, a window of its own, still takes clicks.
    winId();
    // Needs the native window that winId() has just created, as windowHandle() is null before
    // that. It comes before show() so that the modality already knows which window to block.
    if (m_mainWindow)
        windowHandle()->setTransientParent(m_mainWindow->windowHandle());
    centreOnScreen(this);
    show();
}

bool TForm5::confirmed()
{
    DialogAnswer = 0;
    DialogAnswer = MessageBox::show(m_mainWindow, BoxIcon::Confirmation, BoxButtons::YesNo,
                                    m_texts.text(&MessageTexts::welcomeQuestion), m_texts.language());
    return DialogAnswer == ResultYes;
}

void TForm5::Button1Click()
{
    if (confirmed())
        close();
}

// The order is question, command, close. The command therefore runs before FormCloseQuery has
// copied the check boxes to the options. A No, an empty command or one that returns false leaves
// the window open and the options unchanged.
void TForm5::startWith(const std::function<bool()>& command)
{
    if (!confirmed())
        return;
    // A cancelled file dialog leaves no database open, and the window stays.
    if (command && command())
        close();
}

void TForm5::BitBtn1Click()
{
    startWith(m_commands.create);
}

void TForm5::BitBtn2Click()
{
    startWith(m_commands.open);
}

void TForm5::BitBtn4Click()
{
    // Nothing is disabled and the opener is not recorded: closing the About window only enables the main window.
    m_about.open();
}

// Index 1 is English and 0 is Russian, the order in which the constructor adds the entries; with
// no entry selected, index -1, the language stays.
void TForm5::ComboBox1Change()
{
    if (ComboBox1->currentIndex() == 1)
        m_texts.setLanguage(UiLanguage::English);
    if (ComboBox1->currentIndex() == 0)
        m_texts.setLanguage(UiLanguage::Russian);
}

// Cannot refuse the closing, as it returns nothing and closeEvent accepts in any case. The signal
// comes last so that its receivers find the new values in Options.
void TForm5::FormCloseQuery()
{
    m_options.setValue(Options::Flag::StartWindow, CheckBox1->isChecked());
    m_options.setValue(Options::Flag::AutoSave, CheckBox2->isChecked());
    m_options.setValue(Options::Flag::BackupCopies, CheckBox3->isChecked());
    emit choicesApplied();
}

void TForm5::closeEvent(QCloseEvent* event)
{
    // The window always closes; its closing steps run once, when it goes from the screen.
    if (isVisible())
        runHandler([this] { FormCloseQuery(); });
    event->accept();
}

} // namespace vorsel
