#pragma once

// Steps through the search and move windows as a user takes them, for the tests of both windows.

#include "support/main_window_fixture.h"

#include <QStringList>

class QAction;
class QWidget;

namespace vorsel {
class TForm3;
class TForm4;
} // namespace vorsel

namespace vorsel::test {

// Chooses a search menu entry (N6, N7, N15, N19) and waits until the search window is on screen.
void openSearch(MainWindowFixture& fixture, QAction* entry);
// Types `query` into Edit1 and clicks "Поиск".
void search(TForm4& window, const QString& query);
QStringList hitLines(const TForm4& window);
// The hit lines' positions as "room.item".
QStringList hitPositions(const TForm4& window);
QStringList foundFields(const TForm4& window); // Edit2, Edit5-Edit8
QStringList moveLines(const TForm3& window);

// Which "Ок" buttons of the move window are visible: "1", "3", "4".
QString visibleOkButtons(const TForm3& window);

// Closes a window as its title-bar close button does.
void closeByTitleBar(QWidget* window);

} // namespace vorsel::test
