/*
 * Fills one MessageTexts with the English wording and hands out a constant reference to it. The
 * members point to string literals, so nothing is allocated or freed and the pointers stay valid
 * for the whole run. Numbered markers such as %1 stay in the text until a caller fills them, as
 * error_texts.cpp does with QString::arg. Some texts are whole sentences, others are lower-case
 * fragments meant for another text's marker, so rewording a fragment also changes the sentences
 * built from it.
 */
#include "language/messages.h"

namespace vorsel {

namespace {

MessageTexts makeEnglishMessages()
{
    // The empty braces set every pointer to null first, so a member added to the struct but not
    // assigned here is null rather than indeterminate.
    MessageTexts m{};
    m.exitQuestion = "Autosave is turned off! Do you really want to exit?";

    m.openFileFirst = "Initially open the file";
    m.databaseCreated = "New data base is created";
    m.databaseOpened = "Data base is open";
    m.databaseOpenedWithBackup = "Data base is open, backup copy is created";
    m.databaseReopened = "Data base is reopened";
    m.databaseSaved = "Data base was succsessfully saved";
    m.databaseClosed = "Data base was successfully closed";
    m.closeQuestion = "Autosave is turned off! Do you really want to close the data base?";
    m.openFileShown = "File: %1";
    // The dash is not ASCII, so this text has to be converted as UTF-8, the way frame() in
    // error_texts.cpp does it; a Latin-1 conversion would garble it.
    m.recentFileMissing = "%1 — not found";
    m.recentFilesEmpty = "The list is empty";
    m.wholeDescription = "Whole description";
    // In Qt captions the ampersand is not shown as such but marks the next letter as the keyboard
    // shortcut, here O, and C for Cancel.
    m.dialogOk = "&OK";
    m.dialogCancel = "&Cancel";

    // switchLanguage writes one of these two into status panel 1, depending on whether N9 is
    // checked.
    m.saveModeAutomatic = "Autosave";
    m.saveModeManual = "Manual saving";
    // The toggle reports come in off and on pairs of complete sentences. No word is inserted at
    // run time, so each language can order its sentence freely, but a change of wording has to be
    // made in both halves.
    m.autosaveTurnedOff = "Autosave is turned off";
    m.autosaveTurnedOn = "Autosave is turned on";
    m.backupTurnedOff = "Reserve copying is turned off";
    m.backupTurnedOn = "Reserve copying is turned on";
    m.startWindowTurnedOff = "display of starting window is turned off";
    m.startWindowTurnedOn = "display of starting window is turned on";
    m.roomNumberShownOff = "Display of number in the list of classrooms is turned off";
    m.roomNumberShownOn = "Display of number in the list of classrooms is turned on";
    m.roomNameShownOff = "Display of name in the list of classrooms is turned off";
    m.roomNameShownOn = "Display of name in the list of classrooms is turned on";
    m.roomDescriptionShownOff = "Display of description in the list of classrooms is turned off";
    m.roomDescriptionShownOn = "Display of description in the list of classrooms is turned on";
    m.roomPersonShownOff = "Display of responsible in the list of classrooms is turned off";
    m.roomPersonShownOn = "Display of responsible in the list of classrooms is turned on";
    m.itemNumberShownOff = "Display of number in the list of stock is turned off";
    m.itemNumberShownOn = "Display of number in the list of stock is turned on";
    m.itemNameShownOff = "Display of name in the list of stock is turned off";
    m.itemNameShownOn = "Display of name in the list of stock is turned on";
    m.itemDescriptionShownOff = "Display of description in the list of stock is turned off";
    m.itemDescriptionShownOn = "Display of description in the list of stock is turned on";
    m.itemPersonShownOff = "Display of responsible in the list of stock is turned off";
    m.itemPersonShownOn = "Display of responsible in the list of stock is turned on";

    // Differs from openFileFirst only in its lower-case first letter; using one member for both
    // would change the text shown.
    m.openFileFirstForItemOrdering = "initially open the file";
    m.roomsOrderedByNumber = "Ordering of classrooms under number is executed";
    m.roomsOrderedByName = "Ordering of classrooms under alphabet is executed";
    m.roomsOrderedByDescription = "Ordering of classrooms under description is executed";
    m.roomsOrderedByPerson = "Ordering of classrooms under responsible is executed";
    m.itemsOrderedByNumber = "Ordering of elements under number is executed";
    m.itemsOrderedByName = "Ordering of elements under alphabet is executed";
    m.itemsOrderedByDescription = "Ordering of elements under description is executed";
    m.itemsOrderedByPerson = "Ordering of elements under responsible is executed";

    m.enterAddedRoom = "Enter the number and name of added classroom";
    m.selectEditedRoom = "Change edited classroom";
    m.enterEditedRoom = "Enter the number and name of edited classroom";
    m.selectRemovedRoom = "Please, select removed element";
    // Has the same wording as removeItemsQuestion but is a member of its own, so a change here
    // leaves the question about items as it is.
    m.removeRoomsQuestion = "Do you want remove selected elements?";
    m.removeAllRoomsQuestion = "Delete all classrooms?";
    m.roomCreated = "New classroom is created";
    m.editingDone = "Editing is execute";
    m.roomRemoved = "Classroom is removed";
    m.allRoomsRemoved = "All classrooms are removed";

    m.selectRoom = "Select classroom";
    m.enterAddedItem = "Enter number and name of edited element";
    m.duplicateInventoryNumber = "Element with such accession number already exists";
    m.selectEditedItem = "Change edited element";
    m.enterEditedItem = "Enter the number and name of edited element";
    m.selectRemovedItem = "Change removed element";
    m.removeItemsQuestion = "Do you want remove selected elements?";
    m.removeAllItemsQuestion = "Delete all elements?";
    m.itemCreated = "New element is created";
    m.itemRemoved = "Element is removed";
    m.allItemsRemoved = "All elements are removed";

    // The state texts for panel 2, which switchLanguage rewrites after a change of language. They
    // lack the "is" of backupTurnedOff and backupTurnedOn, so the two pairs are not the same
    // strings.
    m.backupStateOff = "Reserve copying turned off";
    m.backupStateOn = "Reserve copying turned on";
    // switchLanguage shows this after the check marks have moved, so the English text is the one
    // that reports a switch to English.
    m.languageSwitched = "The program has been switched on enlish language";
    m.welcomeQuestion = "Are you sure these settings will suit you?";
    // The line break puts the system's reason on a line of its own below the file name.
    m.settingsNotWritten = "Could not save the settings to the file %1:\n%2";
    // The compiler joins adjacent literals without adding anything, so the space before the
    // closing quote is what separates "the" from "settings". The size limit is part of the
    // sentence and not a marker, so the text has to be edited by hand if the limit changes.
    m.settingsTooLarge = "The settings file %1 is larger than 1 MiB: it was not read and will not be overwritten; the "
                         "settings are the defaults";

    m.fillSearchField = "Fill in the search field";
    m.selectSearchRoom = "Choose a classroom for search";
    m.nothingFound = "Nothing found";
    m.selectFoundItem = "change edit element";
    m.enterFoundItem = "enter the number and name of edit element";
    m.moveDone = "Transfer is executed";

    // Room number 12 with the name Lab gives "Room 12: Lab".
    m.sheetRoomHeading = "Room %1: %2";
    m.sheetContinued = "(continued)";
    m.sheetDescription = "Description: %1";
    m.sheetPerson = "Responsible: %1";
    m.sheetColumnPosition = "No.";
    m.sheetColumnNumber = "Inventory number";
    m.sheetColumnName = "Name";
    m.sheetColumnDescription = "Description";
    m.sheetColumnPerson = "Responsible";
    m.sheetItemCount = "Items in total: %1";
    // The underscores are the line to sign on, and the responsible person's name is printed
    // between the slashes.
    m.sheetSignature = "Responsible for the room: ____________________ / %1 /";
    m.sheetPage = "Page %1 of %2";
    m.sheetNoRooms = "The database holds no rooms";
    // The rule has two halves: an item that names nobody counts for the person responsible for its
    // room, while an item that names somebody else does not, even in that same room.
    m.personsItemsRule = "A person's items are those that name the person as responsible, and those that name no "
                         "one in the rooms the person is responsible for.";
    m.printProgress = "Preparing the document…";
    m.loadProgress = "Reading the database…";
    m.saveProgress = "Saving the database…";
    m.searchProgress = "Searching…";
    m.exportProgress = "Exporting…";
    m.importProgress = "Reading the file…";
    m.changeProgress = "Changing the database…";
    m.pdfSaved = "PDF document is saved";
    m.csvExported = "Export to CSV is executed";
    m.csvImported = "Import from CSV is executed";
    m.csvImportAdded = "Rooms added: %1, elements added: %2.";
    m.csvImportSkipped = "Rows skipped: %1.";
    m.csvSkippedRow = "Line %1, inventory number \"%2\": %3";
    m.csvSkippedMore = "…and %1 more rows";
    m.csvWrongFieldCount = "the number of fields differs from the header";
    m.csvForbiddenCharacter = "a control character that is not allowed";
    m.csvNoNumber = "no inventory number";
    m.csvNoName = "no name";
    m.csvNumberInDatabase = "this inventory number is already in the database";
    m.csvNumberRepeated = "the inventory number repeats an earlier row";
    m.csvUnreadable = "The file \"%1\" cannot be read as CSV; the database is unchanged.";
    m.csvEmpty = "the file has no header line";
    m.csvUnterminatedQuote = "a quote is not closed before the end of the file";
    m.csvTextAfterQuote = "text follows a closing quote";
    m.csvNotWindows1251 = "the text is neither UTF-8 nor Windows-1251";
    m.csvUnknownHeader = "the header has no room number column";

    m.undoCaption = "&Undo";
    m.redoCaption = "&Redo";
    // %1 takes one of the step texts below, itself already filled in. stepAddRoom with room 12
    // gives "add room 12", and the menu item then reads "Undo: add room 12" with U as its
    // shortcut.
    m.undoStep = "&Undo: %1";
    m.redoStep = "&Redo: %1";
    m.undone = "Undone: %1";
    m.redone = "Redone: %1";
    // The step texts begin in lower case because they are placed after a colon or inside quotation
    // marks, as in undoStep, undone and undoBlocked.
    m.stepAddRoom = "add room %1";
    m.stepChangeRoom = "change room %1";
    m.stepDeleteRoom = "delete room %1";
    m.stepDeleteAllRooms = "delete all rooms";
    m.stepAddItem = "add item %1";
    m.stepChangeItem = "change item %1";
    m.stepDeleteItem = "delete item %1";
    m.stepDeleteAllItems = "delete all items of room %1";
    m.stepMoveItem = "move item %1";
    m.stepMoveAllItems = "move the items of room %1";
    m.stepImport = "import from %1";
    m.stepOrderRooms = "order rooms";
    m.stepOrderItems = "order the items of room %1";
    m.stepMerge = "merge with the changes of another copy";
    m.fileReloaded = "The file was changed by another program and has been reloaded";
    // The answers are explained by the names Yes, No and Cancel inside the text, so the wording
    // has to stay in step with the buttons of the box that shows it.
    m.otherVersionQuestion = "The file \"%1\" has been changed by another program since it was last read or saved "
                             "here.\n\nYes: write this version over the other one; the other one is first kept as a copy "
                             "in the backup folder.\nNo: open the other version; this one is first kept as a copy in "
                             "the backup folder.\nCancel: write nothing now.";
    m.alreadyOpenQuestion = "The file is already open: user %1, computer %2, since %3. Open it anyway?";
    m.untrustedLockQuestion = "The file may already be open: something that is not a lock of this program stands at its lock's name \"%1\". Open it anyway?";

    // First line of an error box. databaseErrorText adds the errorReason line below it, and the
    // errorLine line when the line number is above zero.
    m.loadFailed = "Could not load the database from the file \"%1\".";
    m.saveFailed = "Could not save the database to the file \"%1\".";
    m.fileWriteFailed = "Could not write the file \"%1\".";
    m.emptyFileFailed = "Could not write the empty database to the file \"%1\".";
    m.folderFailed = "Could not create the folder \"%1\".";
    // Has no marker because databaseErrorText does not insert the path for a failed change of the
    // tree; a %1 added here would be shown literally.
    m.changeFailed = "Could not change the database.";
    m.errorReason = "Reason: %1";
    m.errorLine = "Line: %1";
    // Reasons that are placed after "Reason: ", hence the lower case and the missing full stop.
    // databaseErrorText and fileWriteErrorText share this one and writeProtected, so the wording
    // must suit both a database and any other file.
    m.notRegularFile = "it is not a regular file";
    m.nestedTooDeep = "elements are nested deeper than %1 levels";
    m.writeProtected = "the file is write-protected";
    m.noDatabaseOpen = "no database is open";
    m.characterXmlCannotHold = "the value holds the character %1, which an XML file cannot hold";
    m.misplacedElement = "unexpected element <%1>";
    m.elementHoldsText = "the element <%1> holds text";
    m.tooLargeForMemory = "the file (%1 MiB) is larger than the memory this program can still have";
    // errorText falls back to this for a thrown object that is not a std::exception and therefore
    // has no what() to show.
    m.unexpectedError = "An unexpected error occurred";
    // Names the element at the start of a conflict line. Room 12 at position 3 gives: Room "12"
    // (position 3). With mergeName and the values Lab and Office, mergeBothChanged then gives:
    // Room "12" (position 3): name is "Lab" in this version and "Office" in the other.
    m.mergeRoom = "Room \"%1\" (position %2)";
    m.mergeItem = "Item \"%1\" (room \"%2\", position %3)";
    m.mergeBothChanged = "%1: %2 is %3 in this version and %4 in the other";
    m.mergeChangedHereDeletedThere = "%1: changed in this version (%2: %3), deleted in the other";
    m.mergeDeletedHereChangedThere = "%1: deleted in this version, changed in the other (%2: %3)";
    m.mergePlacedHereInDeletedRoom = "%1: put into room %2 in this version, which the other deleted";
    m.mergePlacedThereInDeletedRoom = "%1: put into room %2 in the other version, which this one deleted";
    // The markers are not in numerical order: both names come before both rooms in the numbering.
    // The values 100, Desk, Chair, 5, 7 give: Inventory number "100" is on two different items:
    // Desk (room 5) and Chair (room 7).
    m.mergeDuplicateNumber = "Inventory number \"%1\" is on two different items: %2 (room %4) and %3 (room %5)";
    m.mergeUnmatchedRooms = "Rooms numbered \"%1\" cannot be matched: %2 in this version, %3 in the other";
    m.mergeUnmatchedItems = "Items with inventory number \"%1\" cannot be matched: %2 in this version, %3 in the other";
    m.mergeMoreConflicts = "…and %1 more conflicts";
    m.mergeNumber = "number";
    m.mergeName = "name";
    m.mergeDescription = "description";
    m.mergePerson = "responsible person";
    m.mergeOtherAttribute = "attribute \"%1\"";
    m.mergeContents = "nested elements";
    m.mergeRoomOfItem = "room";
    // The quotation marks tell a real value from mergeNoValue: a name that consists of the word
    // none appears in quotes, a missing value without them.
    m.mergeValue = "\"%1\"";
    m.mergeNoValue = "none";

    m.spreadsheetImportChanged = "Rooms changed: %1, elements changed: %2. Elements moved: %3.";
    m.spreadsheetImportedNothing = "The import changed nothing in the database";
    m.xlsxExported = "Export to Excel is executed";
    m.xlsxImported = "Import from Excel is executed";
    m.refusalNoRoomNumber = "no room number";
    m.refusalNoRoomName = "no room name";
    m.refusalNumberAmbiguous = "the inventory number fits several elements of the database";
    m.refusalRoomNumberAmbiguous = "the room number without its leading zeros fits several rooms of the database";
    m.csvInvalidUtf8 = "a byte that is not valid in UTF-8 text";
    m.spreadsheetMissingColumns = "the header lacks the columns %1. Expected headers (in any order, in Russian or "
                                  "English): %2";
    m.spreadsheetTooLarge = "the file is larger than %1 MB";
    m.xlsxUnreadable = "The file \"%1\" cannot be read as an Excel workbook (XLSX); the database is unchanged.";
    m.xlsxNotZip = "it is not a ZIP archive, as an XLSX workbook is";
    m.xlsxBrokenArchive = "the archive is damaged: %1";
    m.xlsxUnpackedTooLarge = "the workbook unpacks to more than %1 MB";
    m.xlsxTooManyCells = "the sheet has more than %1 cells";
    m.xlsxBrokenXml = "the part \"%1\" of the workbook is not well-formed XML: %2";
    m.xlsxEncrypted = "the workbook is protected by a password (encrypted); open it in Excel or LibreOffice, remove "
                      "the password and save it again";
    // Shared strings in a workbook are counted from zero, so with 12 strings the valid indexes are
    // 0 to 11, and a cell that names No. 12 already gets this message.
    m.xlsxMissingSharedString = "a cell names shared string No. %1, and the workbook has %2: it was written wrongly";
    m.xlsxNoWorksheet = "the workbook has no sheet";
    m.xlsxValueTooLong = "a value longer than %1 characters does not fit an Excel cell (sheet row %2)";
    m.xlsxTooManyRows = "more rows than an Excel sheet holds (%1)";
    // The copies start on a new line after the sentence, one path per line.
    m.recoveryCopiesKept = "The program was closed by the system (a logout or a shutdown) while the database had unsaved changes. They were written to a copy:\n%1";
    m.recoveryCopyNotWritten = "Could not write the unsaved changes to a copy: %1";
    m.otherVersionConflicts = "The changes could not be merged:";
    m.changesTakenIn = "The changes of another copy of the program were merged with these and saved";
    // The conflict lines that follow use the same "this version" and "the other" as a merge, but
    // here the words mean the result of the undo and the values the other copy saved. The text
    // therefore explains them before the list begins.
    m.undoOverQuestion = "Undo \"%1\"? After this step another copy of the program saved other values of the same, "
                         "and undoing it replaces them (\"this version\": what the undo gives, \"the other\": what the "
                         "other copy saved):";
    m.redoOverQuestion = "Redo \"%1\"? After the undo another copy of the program saved other values of the same, "
                         "and redoing it replaces them (\"this version\": what the redo gives, \"the other\": what the "
                         "other copy saved):";
    // A statement and not a question, unlike undoOverQuestion: the step is refused, and the user
    // is told that the database stays as it was.
    m.undoBlocked = "\"%1\" cannot be undone: after this step another copy of the program changed the same, and "
                    "undoing it would lose that change. Nothing was changed.";
    m.redoBlocked = "\"%1\" cannot be redone: after the undo another copy of the program changed the same, and "
                    "redoing it would lose that change. Nothing was changed.";
    m.typedKeptRoomChanged = "Your typed text stays in the room fields, but room \"%1\" was changed meanwhile by "
                             "another copy of the program: check the text, then apply or clear it";
    // Covers a deleted room and a room with a changed number alike, because in both cases no room
    // is left under the number the typed text belonged to.
    m.typedKeptRoomDeleted = "Your typed text stays in the room fields, but room \"%1\" is gone: another copy of the "
                             "program deleted it or changed its number. Add it again or clear the text";
    m.typedKeptItemChanged = "Your typed text stays in the item fields, but element \"%1\" was changed meanwhile by "
                             "another copy of the program: check the text, then apply or clear it";
    m.typedKeptItemDeleted = "Your typed text stays in the item fields, but element \"%1\" is gone: another copy of "
                             "the program deleted it or changed its number. Add it again or clear the text";
    m.otherVersionKept = "The other version was kept as a copy: %1";
    m.thisVersionKept = "This version was kept as a copy: %1";
    m.linkQuestion = "The database file \"%1\" has been replaced by a link to \"%2\". Write the database to the file it points to?";
    return m;
}

} // namespace

const MessageTexts& englishMessages()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Initialization of a local static is thread-safe, and later calls return the same object.
    static const MessageTexts messages = makeEnglishMessages();
    return messages;
}

} // namespace vorsel
