/*
 * Turns menu choices into changes of the stored options and of the interface language. The option
 * handlers hand a flag and its two messages to toggleOption, which flips the value and reports it
 * in panel 0. Menu marks and lists are not touched here: the listener set up in followOptions does
 * that. The language handlers likewise only set the language and leave the captions to
 * applyLanguage.
 */
#include "main_window/tform1.h"

#include "language/texts.h"

#include <QAction>

namespace vorsel {

void TForm1::toggleOption(Options::Flag flag, Message turnedOff, Message turnedOn)
{
    // The flip comes first, so the value read below is the new one: a flag that was on now reads
    // false and turnedOff is reported.
    m_options.toggle(flag);
    setStatusText(0, text(m_options.value(flag) ? turnedOn : turnedOff));
}

void TForm1::N9Click()
{
    toggleOption(Options::Flag::AutoSave, &MessageTexts::autosaveTurnedOff, &MessageTexts::autosaveTurnedOn);
}

void TForm1::N20Click()
{
    toggleOption(Options::Flag::BackupCopies, &MessageTexts::backupTurnedOff, &MessageTexts::backupTurnedOn);
}

void TForm1::N21Click()
{
    toggleOption(Options::Flag::StartWindow, &MessageTexts::startWindowTurnedOff,
                 &MessageTexts::startWindowTurnedOn);
}

void TForm1::N24Click()
{
    toggleOption(Options::Flag::RoomNumber, &MessageTexts::roomNumberShownOff, &MessageTexts::roomNumberShownOn);
}

void TForm1::N25Click()
{
    toggleOption(Options::Flag::RoomName, &MessageTexts::roomNameShownOff, &MessageTexts::roomNameShownOn);
}

void TForm1::N26Click()
{
    toggleOption(Options::Flag::RoomDescription, &MessageTexts::roomDescriptionShownOff,
                 &MessageTexts::roomDescriptionShownOn);
}

void TForm1::N27Click()
{
    toggleOption(Options::Flag::RoomPerson, &MessageTexts::roomPersonShownOff, &MessageTexts::roomPersonShownOn);
}

void TForm1::N28Click()
{
    toggleOption(Options::Flag::ItemNumber, &MessageTexts::itemNumberShownOff, &MessageTexts::itemNumberShownOn);
}

void TForm1::N29Click()
{
    toggleOption(Options::Flag::ItemName, &MessageTexts::itemNameShownOff, &MessageTexts::itemNameShownOn);
}

void TForm1::N30Click()
{
    toggleOption(Options::Flag::ItemDescription, &MessageTexts::itemDescriptionShownOff,
                 &MessageTexts::itemDescriptionShownOn);
}

void TForm1::N31Click()
{
    toggleOption(Options::Flag::ItemPerson, &MessageTexts::itemPersonShownOff, &MessageTexts::itemPersonShownOn);
}

void TForm1::N12Click()
{
    // Choosing the language already in use changes nothing. connectToggle has put the mark back
    // before this call, so the early return leaves it ticked.
    if (m_texts.language() == UiLanguage::Russian)
        return;
    m_texts.setLanguage(UiLanguage::Russian);
}

void TForm1::English1Click()
{
    if (m_texts.language() == UiLanguage::English)
        return;
    m_texts.setLanguage(UiLanguage::English);
}

} // namespace vorsel
