/*
 * Switches the interface between Russian and English from the two menu actions: the check marks
 * move first, then the default language, Qt's translations, status panels and captions follow.
 */
#include "main_window/tform1.h"

#include "language/caption_tables.h"
#include "language/caption_targets.h"
#include "language/qt_translations.h"

#include <QAction>

namespace vorsel {

namespace {

void switchLanguage(TForm1& form, QAction* chosen, QAction* other, UiLanguage language)
{
    // Choosing the current language again changes nothing.
    if (chosen->isChecked())
        return;
    // The marks must change before the form.text() calls below, because messages are picked by
    // them.
    chosen->setChecked(true);
    other->setChecked(false);
    // Boxes of the error reporting and Qt's own dialogs follow at once.
    MessageBox::setDefaultLanguage(language);
    useQtTranslations(language);

    form.setStatusText(
        1, form.text(form.N9->isChecked() ? &MessageTexts::saveModeAutomatic : &MessageTexts::saveModeManual));
    form.setStatusText(2,
                       form.text(form.N20->isChecked() ? &MessageTexts::backupStateOn : &MessageTexts::backupStateOff));
    for (const CaptionRow& row : captionRows())
        setCaption(form, row, language);
    form.setStatusText(0, form.text(&MessageTexts::languageSwitched));
}

} // namespace

void TForm1::N12Click()
{
    switchLanguage(*this, N12, English1, UiLanguage::Russian);
}

void TForm1::English1Click()
{
    switchLanguage(*this, English1, N12, UiLanguage::English);
}

} // namespace vorsel
