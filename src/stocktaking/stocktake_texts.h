#pragma once

#include "platform/ui_language.h"
#include "stocktaking/stocktake_check.h"

#include <QString>

namespace vorsel {

// Every text of the stocktaking windows, dialogs, sheets and export, in one language. %1... as noted.
struct StocktakeTexts
{
    // States of a line, as the list, the sheets and the export write them
    const char* stateNotScanned;
    const char* stateFound;
    const char* stateFoundByHand;
    const char* stateFoundInAnotherRoom;
    const char* stateSurplus;
    const char* stateMissing;

    // The window
    const char* windowTitle;
    const char* scopeRoom; // %1 the room
    const char* scopeRooms; // %1 the rooms
    const char* scopePerson; // %1 the person
    const char* dateLine; // %1 the date
    const char* finishedLine; // %1 the time
    const char* commissionLine; // %1 the chair, %2 the members
    const char* roomLabel;
    const char* scanLabel;
    const char* filterLabel;
    const char* linesName; // the list of items, as a screen reader names it
    const char* filterAll;
    const char* countNotScanned; // %1
    const char* countFound;
    const char* countFoundInAnotherRoom;
    const char* countSurplus;
    const char* countMissing;
    const char* columnNumber;
    const char* columnName;
    const char* columnListedRoom;
    const char* columnState;
    const char* columnFoundRoom;
    const char* columnTime;
    const char* moveHere;
    const char* addHere;
    const char* tick;
    const char* undoScan;
    const char* finish;
    const char* documentsMenu;
    const char* printList;
    const char* pdfList;
    const char* printDiscrepancies;
    const char* pdfDiscrepancies;
    const char* exportCsv;
    const char* pdfDialogTitle;
    const char* csvDialogTitle;

    // What a scan did, in the window's message line: %1 the number, %2 the item's name, %3 a room or a person
    const char* scannedFound;
    const char* scannedInAnotherRoom;
    const char* scannedSurplus;
    const char* scannedTwice;
    const char* scannedOtherPerson;
    const char* scanAfterFinish;
    const char* scanWithoutRoom;
    const char* layoutRepaired; // %1 the text as scanned
    const char* scanUndone; // %1
    const char* nothingToUndo;
    const char* ticked;
    const char* cannotTick;
    const char* selectOtherRoomLine;
    const char* selectSurplusLine;
    const char* roomGone; // %1
    const char* moved; // %1 the number, %2 the room
    const char* added; // %1 the number, %2 the room
    const char* finished;
    const char* pdfSaved; // %1 the file
    const char* csvSaved; // %1 the file
    const char* scanTooLong; // %1 the most characters a code may have

    // Questions and warnings in message boxes
    const char* finishQuestion; // %1 how many are not scanned
    const char* deleteQuestion; // %1 what was checked, %2 the date, %3 how many scans
    const char* deleteFileQuestion; // %1 the file, which is no stocktake that can be read
    const char* untrustedFile; // %1 the file
    const char* damagedFile; // %1 the file, %2 where and why
    const char* untrustedFolder; // %1 the folder
    const char* noStocktake;

    // The list of the stocktakes kept
    const char* keptTitle;
    const char* keptDate;
    const char* keptScope;
    const char* keptState;
    const char* keptRunning; // %1 how many scans
    const char* keptFinished; // %1 when, %2 how many scans
    const char* keptDamaged; // %1 where and why
    const char* keptUntrusted;
    const char* openButton;
    const char* deleteButton;
    const char* closeButton;

    // The start dialog
    const char* startTitle;
    const char* oneRoom;
    const char* severalRooms;
    const char* onePerson;
    const char* institutionLabel;
    const char* chairLabel;
    const char* membersLabel;
    const char* dateLabel;
    const char* startButton;
    const char* cancelButton;

    // The dialog for a number added on the spot
    const char* addTitle;
    const char* addRoom; // %1 the room
    const char* numberLabel;
    const char* nameLabel;
    const char* descriptionLabel;
    const char* personLabel;
    const char* addButton;

    // The sheets
    const char* listTitle;
    const char* discrepancyTitle;
    const char* sheetScope; // %1 what was checked
    const char* sheetDate; // %1
    const char* sheetNotFinished;
    const char* sheetPosition;
    const char* sheetListedRoom;
    const char* sheetActual;
    const char* sheetFoundRoom;
    const char* sheetTime;
    const char* sheetTotal; // %1 items, %2 found, %3 in another room, %4 missing, %5 not scanned, %6 beyond the list
    const char* sheetBeyondList;
    const char* sheetListedCount; // %1 the count in figures and words
    const char* sheetFoundCount; // %1 the count in figures and words
    const char* sectionMissing;
    const char* sectionOtherRoom;
    const char* sectionSurplus;
    const char* sectionByHand;
    const char* sectionEmpty;
    const char* signatureChair; // %1 the name
    const char* signatureMember; // %1
    const char* signatureResponsible; // %1
    const char* signatureDate;
    const char* sheetPage; // %1 of %2
    const char* printProgress;
    const char* progressCancel;

    // The export's header
    const char* csvColumns; // separated by ';'
    const char* csvByHand;
};

const StocktakeTexts& stocktakeTexts(UiLanguage language);

inline QString stocktakeText(UiLanguage language, const char* StocktakeTexts::*text)
{
    return QString::fromUtf8(stocktakeTexts(language).*text);
}

// A line's state as a person reads it: "найден (вручную)" for a mark made by hand.
QString stateText(UiLanguage language, ItemState state, bool byHand = false);

// A room as the window, the sheets and the messages name it: "number name".
QString roomText(const StocktakeRoom& room);

// What was checked, as the window's heading and the sheets say it.
QString scopeText(UiLanguage language, const StocktakeScope& scope);

} // namespace vorsel
