#pragma once

namespace vorsel {

// Every message the program shows in a box or in the status bar. One instance holds the texts of one language;
// handlers pick the instance by the language check marks at the moment they show a message.
struct MessageTexts
{
    // Application
    const char* exitQuestion;

    // Database file commands
    const char* openFileFirst;
    const char* databaseCreated;
    const char* databaseOpened;
    const char* databaseOpenedWithBackup;
    const char* databaseReopened;
    const char* databaseSaved;
    const char* databaseClosed;
    const char* closeQuestion;
    const char* openFileShown; // %1 the open database's path, on the main window's line below its buttons
    const char* recentFileMissing; // %1 a recently opened file that is no longer there
    const char* recentFilesEmpty;
    const char* wholeDescription; // the button and dialog that show a description whole
    const char* dialogOk;
    const char* dialogCancel;

    // Options: status bar panel 1 and 2 and the toggle reports
    const char* saveModeAutomatic;
    const char* saveModeManual;
    const char* autosaveTurnedOff;
    const char* autosaveTurnedOn;
    const char* backupTurnedOff;
    const char* backupTurnedOn;
    const char* startWindowTurnedOff;
    const char* startWindowTurnedOn;
    const char* roomNumberShownOff;
    const char* roomNumberShownOn;
    const char* roomNameShownOff;
    const char* roomNameShownOn;
    const char* roomDescriptionShownOff;
    const char* roomDescriptionShownOn;
    const char* roomPersonShownOff;
    const char* roomPersonShownOn;
    const char* itemNumberShownOff;
    const char* itemNumberShownOn;
    const char* itemNameShownOff;
    const char* itemNameShownOn;
    const char* itemDescriptionShownOff;
    const char* itemDescriptionShownOn;
    const char* itemPersonShownOff;
    const char* itemPersonShownOn;

    // Ordering
    const char* openFileFirstForItemOrdering;
    const char* roomsOrderedByNumber;
    const char* roomsOrderedByName;
    const char* roomsOrderedByDescription;
    const char* roomsOrderedByPerson;
    const char* itemsOrderedByNumber;
    const char* itemsOrderedByName;
    const char* itemsOrderedByDescription;
    const char* itemsOrderedByPerson;

    // Room editing
    const char* enterAddedRoom;
    const char* selectEditedRoom;
    const char* enterEditedRoom;
    const char* selectRemovedRoom;
    const char* removeRoomsQuestion;
    const char* removeAllRoomsQuestion;
    const char* roomCreated;
    const char* editingDone;
    const char* roomRemoved;
    const char* allRoomsRemoved;

    // Item editing
    const char* selectRoom;
    const char* enterAddedItem;
    const char* duplicateInventoryNumber;
    const char* selectEditedItem;
    const char* enterEditedItem;
    const char* selectRemovedItem;
    const char* removeItemsQuestion;
    const char* removeAllItemsQuestion;
    const char* itemCreated;
    const char* itemRemoved;
    const char* allItemsRemoved;

    // Settings file, welcome window and language switch
    const char* backupStateOff; // panel 2 as a language switch rewrites it
    const char* backupStateOn;
    const char* languageSwitched;
    const char* welcomeQuestion;
    const char* settingsNotWritten; // %1 the file, %2 the system's reason
    const char* settingsTooLarge; // %1 the file

    // Search window and editing from its results, move window
    const char* fillSearchField;
    const char* selectSearchRoom;
    const char* nothingFound; // shown in the empty hit list after a search
    const char* selectFoundItem;
    const char* enterFoundItem;
    const char* moveDone;

    // Printed sheets and PDF (the words on the sheets, %1 and %2 as noted), CSV export and import
    const char* sheetRoomHeading; // %1 room number, %2 room name
    const char* sheetContinued;
    const char* sheetDescription; // %1
    const char* sheetPerson; // %1
    const char* sheetColumnPosition;
    const char* sheetColumnNumber;
    const char* sheetColumnName;
    const char* sheetColumnDescription;
    const char* sheetColumnPerson;
    const char* sheetItemCount; // %1
    const char* sheetSignature; // %1 the responsible person
    const char* sheetPage; // %1 of %2
    const char* sheetNoRooms;
    // Which items are "a person's", said where a person is chosen (printing, labels, stocktaking)
    const char* personsItemsRule;
    const char* printProgress;
    // The progress window of long work: reading or writing the database, searching, exporting, reading a file to
    // import, a change of the whole database (deleting every room, taking a step back or making it again).
    const char* loadProgress;
    const char* saveProgress;
    const char* searchProgress;
    const char* exportProgress;
    const char* importProgress;
    const char* changeProgress;
    const char* pdfSaved;
    const char* csvExported;
    const char* csvImported;
    const char* csvImportAdded; // %1 rooms, %2 items
    const char* csvImportSkipped; // %1 rows
    const char* csvSkippedRow; // %1 line, %2 inventory number, %3 why
    const char* csvSkippedMore; // %1 rows
    const char* csvWrongFieldCount;
    const char* csvForbiddenCharacter;
    const char* csvNoNumber;
    const char* csvNoName;
    const char* csvNumberInDatabase;
    const char* csvNumberRepeated;
    const char* csvUnreadable; // %1 the file
    const char* csvEmpty;
    const char* csvUnterminatedQuote;
    const char* csvTextAfterQuote;
    const char* csvNotWindows1251;
    const char* csvUnknownHeader;

    // Undo and redo: the menu items' captions and the steps they name
    const char* undoCaption;
    const char* redoCaption;
    const char* undoStep; // %1 the step
    const char* redoStep; // %1 the step
    const char* undone; // %1 the step
    const char* redone; // %1 the step
    const char* stepAddRoom; // %1 the room's number
    const char* stepChangeRoom;
    const char* stepDeleteRoom;
    const char* stepDeleteAllRooms;
    const char* stepAddItem; // %1 the inventory number
    const char* stepChangeItem;
    const char* stepDeleteItem;
    const char* stepDeleteAllItems; // %1 the room's number
    const char* stepMoveItem; // %1 the inventory number
    const char* stepMoveAllItems; // %1 the room's number
    const char* stepImport; // %1 the file's name
    const char* stepOrderRooms;
    const char* stepOrderItems; // %1 the room's number
    const char* stepMerge;

    // A database file that other programs change too
    const char* fileReloaded;
    const char* otherVersionQuestion; // %1 the file
    const char* alreadyOpenQuestion; // %1 the user, %2 the computer, %3 the date and time the file was opened
    const char* untrustedLockQuestion; // %1 the lock file

    // Errors of the XML and file layers, framed around the library's own reason: what failed and on which file
    // (%1 is the path), the reason, and the line where the parser stopped
    const char* loadFailed;
    const char* saveFailed;
    const char* fileWriteFailed; // any other file: an export, a PDF, a side file
    const char* emptyFileFailed;
    const char* folderFailed;
    const char* changeFailed;
    const char* errorReason; // %1 is the reason
    const char* errorLine; // %1 is the line number
    // Reasons of the program's own refusals, in place of the library's
    const char* notRegularFile;
    const char* nestedTooDeep; // %1 is the deepest nesting allowed
    const char* writeProtected;
    const char* noDatabaseOpen;
    const char* characterXmlCannotHold; // %1 is the character, as U+000B
    const char* misplacedElement; // %1 is the element's name
    const char* elementHoldsText; // %1 is the element's name
    const char* tooLargeForMemory; // %1 is the file's size in MiB
    // A failure that brings no text of its own
    const char* unexpectedError;

    // Merging another version of the database: the conflicts, one a line, as the question about the other version
    // lists them. "This version" is the one in memory, "the other" the file as another program left it.
    const char* mergeRoom; // %1 the room number, %2 the room's position
    const char* mergeItem; // %1 the inventory number, %2 its room's number, %3 its position in the room
    const char* mergeBothChanged; // %1 the element, %2 what changed, %3 this version's value, %4 the other's
    const char* mergeChangedHereDeletedThere; // %1 the element, %2 what changed, %3 its value
    const char* mergeDeletedHereChangedThere; // %1 the element, %2 what changed, %3 its value
    const char* mergePlacedHereInDeletedRoom; // %1 the item, %2 the room
    const char* mergePlacedThereInDeletedRoom; // %1 the item, %2 the room
    const char* mergeDuplicateNumber; // %1 the inventory number, %2 and %3 the names, %4 and %5 their rooms
    const char* mergeUnmatchedRooms; // %1 the room number, %2 and %3 how many rooms each version has
    const char* mergeUnmatchedItems; // %1 the inventory number, %2 and %3 how many items each version has
    const char* mergeMoreConflicts; // %1 how many more
    const char* mergeNumber;
    const char* mergeName;
    const char* mergeDescription;
    const char* mergePerson;
    const char* mergeOtherAttribute; // %1 the name of an attribute the program does not know
    const char* mergeContents; // an item's nested elements
    const char* mergeRoomOfItem; // the room an item stands in
    const char* mergeValue; // %1 a value, quoted
    const char* mergeNoValue; // in place of a value that is not there
    // Spreadsheets both ways: the import's summary, its refusals and the files it cannot read; the XLSX export
    const char* spreadsheetImportChanged; // %1 rooms changed, %2 items changed, %3 items moved
    const char* spreadsheetImportedNothing;
    const char* xlsxExported;
    const char* xlsxImported;
    const char* refusalNoRoomNumber;
    const char* refusalNoRoomName;
    const char* refusalNumberAmbiguous;
    const char* refusalRoomNumberAmbiguous;
    const char* csvInvalidUtf8;
    const char* spreadsheetMissingColumns; // %1 the missing headers, %2 every header expected
    const char* spreadsheetTooLarge; // %1 the limit in MiB
    const char* xlsxUnreadable; // %1 the file
    const char* xlsxNotZip;
    const char* xlsxBrokenArchive; // %1 the library's reason
    const char* xlsxUnpackedTooLarge; // %1 the limit in MiB
    const char* xlsxTooManyCells; // %1 the limit
    const char* xlsxBrokenXml; // %1 the part, %2 the XML reader's reason
    const char* xlsxNoWorksheet;
    const char* xlsxEncrypted;
    const char* xlsxMissingSharedString; // %1 the index a cell names, %2 how many shared strings the workbook has
    const char* xlsxValueTooLong; // %1 the limit in characters, %2 the sheet's row
    const char* xlsxTooManyRows; // %1 the limit
    // A program stopped by a signal (a logout, a shutdown) with changes it could not save
    const char* recoveryCopiesKept; // %1 the copies, one per line
    const char* recoveryCopyNotWritten; // %1 the reason

    // Two copies of the program on one file
    const char* otherVersionConflicts; // heads the conflicts listed in the question about another version
    const char* changesTakenIn; // a save merged another copy's changes
    // Text typed into the fields and not applied was kept, though another copy changed or deleted its room or
    // item meanwhile; %1 the room's or the item's number.
    // Undo or redo would put this person's values where another copy saved others since; %1 the step, the clashes
    // follow one a line ("this version": what the undo or redo gives).
    const char* undoOverQuestion;
    const char* redoOverQuestion;
    // Undo or redo would lose more than values another copy saved since; %1 the step, the clashes follow.
    const char* undoBlocked;
    const char* redoBlocked;
    const char* typedKeptRoomChanged;
    const char* typedKeptRoomDeleted;
    const char* typedKeptItemChanged;
    const char* typedKeptItemDeleted;
    const char* otherVersionKept; // %1 the copy
    const char* thisVersionKept; // %1 the copy
    const char* linkQuestion; // %1 the database's name, %2 the link's target
};

using Message = const char* MessageTexts::*;

const MessageTexts& russianMessages();
const MessageTexts& englishMessages();

} // namespace vorsel
