#include "main_window/tform1.h"

#include "search/tform4.h"

namespace vorsel {

namespace {

// The four entries of the menu "Поиск инвентаря" differ only in the field they search.
void openSearchWindow(TForm1& form, int searchMode)
{
    if (!form.databaseOpen()) {
        form.showWarning(&MessageTexts::openFileFirst);
        return;
    }
    form.SearchMode = searchMode;
    form.Form4->open();
}

} // namespace

void TForm1::N6Click()
{
    openSearchWindow(*this, 1);
}

void TForm1::N7Click()
{
    openSearchWindow(*this, 2);
}

void TForm1::N15Click()
{
    openSearchWindow(*this, 3);
}

void TForm1::N19Click()
{
    openSearchWindow(*this, 4);
}

} // namespace vorsel
