#pragma once

#include "support/main_window_fixture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;

namespace vorsel::test {

// Stands in the file on disk while a command runs: a save overwrites it, a refusal must leave it.
inline const QByteArray kStale = "stale copy that only a save replaces\r\n";

// Everything a refused command must leave as it was.
struct WindowState
{
    QString tree;
    QStringList roomLines;
    QStringList itemLines;
    QStringList fields;
    int roomRow;
    int itemRow;
    QString message;

    static WindowState of(MainWindowFixture& fixture);
};

// Fails the running test at the first part of `after` that differs from `before`.
void compareWindowStates(const WindowState& after, const WindowState& before);

void queueAnswers(const QList<int>& answers);

// The checks below fail the running test without leaving the test function: a caller that goes on afterwards
// returns first when QTest::currentTestFailed().

// Puts kStale in place of the database file `fileName` (in the fixture's folder), answers the questions with
// `answers` and clicks `button`; then checks that exactly the boxes `boxes` came, with the buttons `buttons` (as
// BoxButtons values) and the icons that go with them, and that nothing changed: the tree, the file, the lists, the
// fields, the selections and the message.
void checkRefusal(MainWindowFixture& fixture, QPushButton* button, const QString& fileName, const QList<int>& answers,
                  const QList<int>& buttons, const QStringList& boxes);

// Answers the questions with `answers` and clicks `button`; then checks that exactly the boxes `questions` came and
// that both the tree and the saved file describe `expected`; when the command left the tree as it was, the file must
// still hold what it held before.
void checkSavedCommand(MainWindowFixture& fixture, QPushButton* button, const QString& fileName,
                       const QList<int>& answers, const QStringList& questions, const QString& expected);

// Makes the next save of `file`, which stands in the fixture's folder "data", fail: "folder removed" takes the whole
// folder away, anything else puts a folder in the file's place.
void breakSaving(MainWindowFixture& fixture, const QString& file, const QString& breakage);

// Answers the questions with `answers` and the error box with OK, clicks `button` and checks that the save failed:
// an error box naming `file`, no file written, while the tree holds the change, `expected`.
void checkFailedSave(MainWindowFixture& fixture, QPushButton* button, const QString& file, const QList<int>& answers,
                     const QString& expected);

// Triggers the menu item `item` with no database open and checks that it only warned that a file must be opened
// first (in English when `english`): no dialog, no database, the status text as it was.
void checkNeedsOpenDatabase(MainWindowFixture& fixture, const QString& item, bool english);

} // namespace vorsel::test
