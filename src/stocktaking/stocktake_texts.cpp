/*
 * Supplies the wording of the stocktaking windows, sheets and export in Russian and English, and
 * builds the short texts for a state, a room and a scope. Two builders each fill a StocktakeTexts
 * with pointers to string literals, and stocktakeTexts keeps one filled table per language and
 * picks between them. The literals are UTF-8 and become QString when a caller asks for a text, so
 * a change of language takes no more than asking again. stateText and scopeText read the same
 * tables, while roomText needs none. The language is passed in by the caller, as nothing here
 * remembers it.
 */
#include "stocktaking/stocktake_texts.h"

#include <QStringList>

namespace vorsel {

namespace {

// The members are set by name because they all have the same type: in a positional list two
// swapped texts would compile and show up only on the screen. The struct holds bare pointers,
// which is sound for string literals, since they live as long as the program; a pointer into a
// temporary string would not.
StocktakeTexts makeRussianTexts()
{
    // The braces set every pointer to null, so a member forgotten below is null and not a stray
    // address. QString::fromUtf8 turns null into an empty string, which means a forgotten text
    // shows as a blank label and not as an error.
    StocktakeTexts t{};
    // stateText picks among these six for the five states: a found item has two wordings, one of
    // them for a mark made by hand.
    t.stateNotScanned = "не отсканирован";
    t.stateFound = "найден";
    t.stateFoundByHand = "найден (вручную)";
    t.stateFoundInAnotherRoom = "найден в другом кабинете";
    t.stateSurplus = "нет в базе";
    t.stateMissing = "не обнаружен";

    t.windowTitle = "Инвентаризация";
    t.scopeRoom = "Кабинет %1";
    t.scopeRooms = "Кабинеты: %1";
    t.scopePerson = "Ответственный: %1";
    t.dateLine = "Дата: %1";
    t.finishedLine = "Завершена %1";
    // The chair and the members are put in by one arg call with two arguments, which replaces both
    // marks in a single pass, so a name containing a percent sign and a digit is not taken for a
    // mark.
    t.commissionLine = "Комиссия: председатель %1; члены: %2";
    t.roomLabel = "Проверяемый кабинет:";
    t.scanLabel = "Код:";
    t.filterLabel = "Показывать:";
    t.linesName = "Элементы инвентаризации";
    t.filterAll = "все";
    t.countNotScanned = "Не отсканировано: %1";
    t.countFound = "Найдено: %1";
    t.countFoundInAnotherRoom = "В другом кабинете: %1";
    t.countSurplus = "Нет в базе: %1";
    t.countMissing = "Не обнаружено: %1";
    t.columnNumber = "Инв. номер";
    t.columnName = "Название";
    t.columnListedRoom = "Кабинет по описи";
    t.columnState = "Состояние";
    t.columnFoundRoom = "Где найден";
    t.columnTime = "Время";
    t.moveHere = "Переместить сюда";
    t.addHere = "Добавить на месте";
    t.tick = "Отметить вручную";
    t.undoScan = "Отменить последнее сканирование";
    t.finish = "Завершить";
    t.documentsMenu = "Документы";
    t.printList = "Инвентаризационная опись: печать…";
    t.pdfList = "Инвентаризационная опись в PDF…";
    t.printDiscrepancies = "Сличительная ведомость: печать…";
    t.pdfDiscrepancies = "Сличительная ведомость в PDF…";
    t.exportCsv = "Результаты в CSV…";
    t.pdfDialogTitle = "Сохранение в PDF";
    t.csvDialogTitle = "Экспорт в CSV";

    // The scan messages share one list of three arguments, and a text may leave out those it has
    // no use for. With number 17, name "Стол" and room "12", this one gives "17 — Стол: найден"
    // and the room is dropped.
    t.scannedFound = "%1 — %2: найден";
    t.scannedInAnotherRoom = "%1 — %2: найден в другом кабинете (по описи: %3)";
    // A number that is not in the database has no item, so the name and the room are empty here; a
    // %2 or %3 in this text would leave a hole in the sentence.
    t.scannedSurplus = "%1: нет в базе";
    t.scannedTwice = "%1 уже отсканирован и второй раз не учтён";
    // %3 is a person here, while in the text for another room it is the listed room; scanEntered
    // chooses which of the two it passes by the outcome of the scan.
    t.scannedOtherPerson
        = "%1 — %2: числится за другим ответственным (%3) в этом кабинете и в эту инвентаризацию не входит";
    t.scanAfterFinish = "Инвентаризация завершена: сканирование не принимается";
    t.scanWithoutRoom = "Выберите проверяемый кабинет";
    // The leading space belongs to the text: this part is appended to a scan message with nothing
    // between them, as in "17: нет в базе (исправлена раскладка клавиатуры: «…»)".
    t.layoutRepaired = " (исправлена раскладка клавиатуры: «%1»)";
    t.scanUndone = "Сканирование %1 отменено";
    t.nothingToUndo = "Нечего отменять";
    t.ticked = "%1 — %2: отмечен вручную";
    t.cannotTick = "Вручную отмечается только неотсканированный предмет описи с инвентарным номером";
    // The quoted words here and in the next text repeat stateFoundInAnotherRoom and stateSurplus.
    // A person looks for them in the state column, so a change to a state's wording has to be made
    // here as well.
    t.selectOtherRoomLine = "Выберите строку «найден в другом кабинете»";
    t.selectSurplusLine = "Выберите строку «нет в базе»";
    t.roomGone = "Кабинета %1 больше нет в базе данных";
    t.moved = "%1 перемещён в кабинет %2";
    t.added = "%1 добавлен в кабинет %2";
    t.finished = "Инвентаризация завершена";
    t.pdfSaved = "Сохранено в PDF: %1";
    t.csvSaved = "Результаты сохранены в CSV: %1";
    t.scanTooLong = "Код длиннее %1 знаков не принят: инвентарные номера короче. Отсканируйте этикетку ещё раз";

    // Adjacent literals are joined with nothing between them, so the space before the closing
    // quote is what separates the two halves. The quoted state repeats stateMissing.
    t.finishQuestion
        = "Завершить инвентаризацию? Не отсканировано предметов: %1. Они будут отмечены как «не обнаружен», "
          "и сканирование больше не будет приниматься.";
    t.deleteQuestion = "Удалить инвентаризацию «%1» от %2 (сканирований: %3)? Её результаты будут удалены "
                       "безвозвратно.";
    t.deleteFileQuestion = "Удалить файл %1? Он не читается как инвентаризация.";
    t.untrustedFile = "На месте файла инвентаризации %1 находится не обычный файл (ссылка, папка или другое) либо "
                      "файл недоступен. Он не прочитан.";
    t.damagedFile = "Файл инвентаризации %1 повреждён и не прочитан.\n%2";
    t.untrustedFolder = "На месте папки инвентаризаций %1 находится не папка (ссылка, файл или другое) либо папка "
                        "недоступна. Инвентаризации в ней не прочитаны.";
    // The quoted menu entries have no member in this table, so nothing but care keeps this
    // sentence in step with the menu.
    t.noStocktake = "Для этой базы данных нет инвентаризаций. Начните новую: «Инвентаризация» → «Начать…».";

    t.keptTitle = "Инвентаризации базы данных";
    t.keptDate = "Дата";
    t.keptScope = "Что проверено";
    t.keptState = "Состояние";
    t.keptRunning = "идёт; сканирований: %1";
    t.keptFinished = "завершена %1; сканирований: %2";
    t.keptDamaged = "повреждена: %1";
    t.keptUntrusted = "не обычный файл или недоступен";
    // The letter after an ampersand works as the Alt key of its button or label. Within one dialog
    // the letters must differ, or the key merely moves between the controls that share it; here
    // they are О, У and З.
    t.openButton = "&Открыть";
    t.deleteButton = "&Удалить…";
    t.closeButton = "&Закрыть";

    // Nine Alt letters share this dialog, so several sit inside the word: О, Н, с, У, П, Ч, Д, а
    // and т. Check a new label against all of them, the two buttons included.
    t.startTitle = "Начать инвентаризацию";
    t.oneRoom = "&Один кабинет:";
    t.severalRooms = "&Несколько кабинетов:";
    t.onePerson = "Ответ&ственный (его предметы во всех кабинетах):";
    t.institutionLabel = "&Учреждение:";
    t.chairLabel = "&Председатель комиссии:";
    t.membersLabel = "&Члены комиссии (по одному в строке):";
    t.dateLabel = "&Дата:";
    t.startButton = "Н&ачать";
    t.cancelButton = "О&тмена";

    t.addTitle = "Добавить на месте";
    t.addRoom = "Кабинет: %1";
    t.numberLabel = "&Номер:";
    t.nameLabel = "Н&азвание:";
    t.descriptionLabel = "&Описание:";
    t.personLabel = "Отв&етственный:";
    t.addButton = "&Добавить";

    t.listTitle = "Инвентаризационная опись";
    t.discrepancyTitle = "Сличительная ведомость";
    t.sheetScope = "Проверено: %1";
    t.sheetDate = "Дата инвентаризации: %1";
    t.sheetNotFinished = "Инвентаризация не завершена";
    t.sheetPosition = "№";
    t.sheetListedRoom = "Кабинет по описи";
    t.sheetActual = "Фактическое наличие";
    t.sheetFoundRoom = "Где найден";
    t.sheetTime = "Время";
    // Six numbers go in by position, so the meaning of each mark is fixed: listed, found, in
    // another room, missing, not scanned, beyond the list. A translation may reorder the marks in
    // the sentence but must not renumber them.
    t.sheetTotal = "Всего по описи: %1; найдено: %2; в другом кабинете: %3; не обнаружено: %4; не отсканировано: "
                   "%5; сверх описи: %6";
    t.sheetBeyondList = "Выявлено сверх описи";
    t.sheetListedCount = "Числится по описи: %1";
    t.sheetFoundCount = "Фактически найдено: %1";
    t.sectionMissing = "Не обнаружено";
    t.sectionOtherRoom = "Найдено в другом кабинете";
    t.sectionSurplus = "Нет в базе (излишки)";
    t.sectionByHand = "Отмечено вручную";
    t.sectionEmpty = "Нет";
    t.signatureChair = "Председатель комиссии: ____________________ %1";
    t.signatureMember = "Член комиссии: ____________________ %1";
    t.signatureResponsible = "Материально ответственное лицо: ____________________ %1";
    t.signatureDate = "«__» ____________ 20__ г.";
    t.sheetPage = "Страница %1 из %2";
    t.printProgress = "Подготовка страниц…";
    t.progressCancel = "Отмена";

    // Eleven column titles in one string, split by semicolons. Two of them contain a comma, which
    // is harmless with this separator, while a semicolon inside a title would add a column and
    // shift the titles after it.
    t.csvColumns = "Инвентарный номер;Название;Описание;Ответственный;Номер кабинета по описи;Кабинет по описи;"
                   "Состояние;Номер кабинета, где найден;Кабинет, где найден;Время;Вручную";
    t.csvByHand = "да";
    return t;
}

// Holds the same members as the Russian table with the same numbered marks, because callers pass
// their arguments without knowing the language. A mark missing from one table would lose its value
// in that language alone, so the two are to be changed together.
StocktakeTexts makeEnglishTexts()
{
    StocktakeTexts t{};
    t.stateNotScanned = "not scanned";
    t.stateFound = "found";
    t.stateFoundByHand = "found (by hand)";
    t.stateFoundInAnotherRoom = "found in another room";
    t.stateSurplus = "not in the database";
    t.stateMissing = "missing";

    t.windowTitle = "Stocktaking";
    t.scopeRoom = "Room %1";
    t.scopeRooms = "Rooms: %1";
    t.scopePerson = "Responsible: %1";
    t.dateLine = "Date: %1";
    t.finishedLine = "Finished %1";
    t.commissionLine = "Commission: chair %1; members: %2";
    t.roomLabel = "Room being checked:";
    t.scanLabel = "Code:";
    t.filterLabel = "Show:";
    t.linesName = "Stocktake items";
    t.filterAll = "all";
    t.countNotScanned = "Not scanned: %1";
    t.countFound = "Found: %1";
    t.countFoundInAnotherRoom = "In another room: %1";
    t.countSurplus = "Not in the database: %1";
    t.countMissing = "Missing: %1";
    t.columnNumber = "Inventory number";
    t.columnName = "Name";
    t.columnListedRoom = "Listed in room";
    t.columnState = "State";
    t.columnFoundRoom = "Found in";
    t.columnTime = "Time";
    t.moveHere = "Move here";
    t.addHere = "Add on the spot";
    t.tick = "Tick by hand";
    t.undoScan = "Undo last scan";
    t.finish = "Finish";
    t.documentsMenu = "Documents";
    t.printList = "Inventory list: print…";
    t.pdfList = "Inventory list to PDF…";
    t.printDiscrepancies = "Discrepancy sheet: print…";
    t.pdfDiscrepancies = "Discrepancy sheet to PDF…";
    t.exportCsv = "Results to CSV…";
    t.pdfDialogTitle = "Save as PDF";
    t.csvDialogTitle = "Export to CSV";

    t.scannedFound = "%1 — %2: found";
    t.scannedInAnotherRoom = "%1 — %2: found in another room (listed in %3)";
    t.scannedSurplus = "%1: not in the database";
    t.scannedTwice = "%1 was scanned before and is not counted twice";
    t.scannedOtherPerson = "%1 — %2: kept by another responsible person (%3) in this room, not part of this stocktake";
    t.scanAfterFinish = "The stocktake is finished and takes no more scans";
    t.scanWithoutRoom = "Choose the room being checked";
    // Starts with a space for the same reason as the Russian text: it follows a finished sentence
    // directly.
    t.layoutRepaired = " (keyboard layout corrected: \"%1\")";
    t.scanUndone = "Scan of %1 undone";
    t.nothingToUndo = "Nothing to undo";
    t.ticked = "%1 — %2: ticked by hand";
    t.cannotTick = "Only a listed item not yet scanned, with an inventory number, can be ticked by hand";
    // As in the Russian table, these two quote the state texts word for word, here "found in
    // another room" and "not in the database".
    t.selectOtherRoomLine = "Select a line \"found in another room\"";
    t.selectSurplusLine = "Select a line \"not in the database\"";
    t.roomGone = "Room %1 is no longer in the database";
    t.moved = "%1 moved to room %2";
    t.added = "%1 added to room %2";
    t.finished = "The stocktake is finished";
    t.pdfSaved = "Saved as PDF: %1";
    t.csvSaved = "Results saved as CSV: %1";
    t.scanTooLong
        = "A code longer than %1 characters was not taken: inventory numbers are shorter. Scan the label again";

    t.finishQuestion = "Finish the stocktake? Items not scanned: %1. They will be marked missing, and no more scans "
                       "will be taken.";
    t.deleteQuestion = "Delete the stocktake \"%1\" of %2 (scans: %3)? Its results will be gone for good.";
    t.deleteFileQuestion = "Delete the file %1? It cannot be read as a stocktake.";
    t.untrustedFile = "Something that is not a plain file (a link, a folder or another kind), or a file that cannot "
                      "be read, stands at the stocktake file's name %1. It has not been read.";
    t.damagedFile = "The stocktake file %1 is damaged and has not been read.\n%2";
    t.untrustedFolder = "Something that is not a folder (a link, a file or another kind), or a folder that cannot "
                        "be read, stands at the stocktakes folder's name %1. The stocktakes in it have not been read.";
    t.noStocktake = "This database has no stocktakes. Start one: \"Stocktaking\" → \"Start…\".";

    t.keptTitle = "Stocktakes of the database";
    t.keptDate = "Date";
    t.keptScope = "Checked";
    t.keptState = "State";
    t.keptRunning = "under way; scans: %1";
    t.keptFinished = "finished %1; scans: %2";
    t.keptDamaged = "damaged: %1";
    t.keptUntrusted = "not a plain file, or cannot be read";
    t.openButton = "&Open";
    t.deleteButton = "&Delete…";
    t.closeButton = "&Close";

    // The Alt letters of this dialog are O, v, R, I, h, M, D, S and C. "Several" and "Chair" use
    // an inner letter because S and C are taken by the two buttons.
    t.startTitle = "Start a stocktake";
    t.oneRoom = "&One room:";
    t.severalRooms = "Se&veral rooms:";
    t.onePerson = "&Responsible person (their items in every room):";
    t.institutionLabel = "&Institution:";
    t.chairLabel = "C&hair of the commission:";
    t.membersLabel = "&Members of the commission (one per line):";
    t.dateLabel = "&Date:";
    t.startButton = "&Start";
    t.cancelButton = "&Cancel";

    t.addTitle = "Add on the spot";
    t.addRoom = "Room: %1";
    t.numberLabel = "N&umber:";
    t.nameLabel = "&Name:";
    t.descriptionLabel = "&Description:";
    t.personLabel = "&Responsible:";
    t.addButton = "&Add";

    t.listTitle = "Inventory list";
    t.discrepancyTitle = "Discrepancy sheet";
    t.sheetScope = "Checked: %1";
    t.sheetDate = "Date of the stocktake: %1";
    t.sheetNotFinished = "The stocktake is not finished";
    t.sheetPosition = "No.";
    t.sheetListedRoom = "Listed in room";
    t.sheetActual = "Actually present";
    t.sheetFoundRoom = "Found in";
    t.sheetTime = "Time";
    t.sheetTotal = "Listed: %1; found: %2; in another room: %3; missing: %4; not scanned: %5; beyond the list: %6";
    t.sheetBeyondList = "Found beyond the list";
    t.sheetListedCount = "Listed: %1";
    t.sheetFoundCount = "Actually found: %1";
    t.sectionMissing = "Missing";
    t.sectionOtherRoom = "Found in another room";
    t.sectionSurplus = "Not in the database (surplus)";
    t.sectionByHand = "Ticked by hand";
    t.sectionEmpty = "None";
    t.signatureChair = "Chair of the commission: ____________________ %1";
    t.signatureMember = "Member of the commission: ____________________ %1";
    t.signatureResponsible = "Responsible person: ____________________ %1";
    t.signatureDate = "\"__\" ____________ 20__";
    t.sheetPage = "Page %1 of %2";
    t.printProgress = "Preparing the pages…";
    t.progressCancel = "Cancel";

    // The same eleven titles in the same order as in Russian; the order has to match between the
    // languages, or a column would be headed differently from what it holds in one of them.
    t.csvColumns = "Inventory number;Name;Description;Responsible;Listed room number;Listed room;State;"
                   "Found in room number;Found in room;Time;By hand";
    t.csvByHand = "yes";
    return t;
}

} // namespace

// Both tables are built on the first call and kept until the program ends, so the reference may be
// held on to. The language initializes neither of them and only chooses between them.
// Initialization of local statics is thread-safe in C++.
const StocktakeTexts& stocktakeTexts(UiLanguage language)
{
    static const StocktakeTexts russian = makeRussianTexts();
    static const StocktakeTexts english = makeEnglishTexts();
    // Russian is the fallback: a language value other than English gets it.
    return language == UiLanguage::English ? english : russian;
}

// byHand makes a difference for Found alone; with another state it is ignored, so a caller can
// pass the mark of a line without looking at the state first.
QString stateText(UiLanguage language, ItemState state, bool byHand)
{
    const StocktakeTexts& t = stocktakeTexts(language);
    // There is no default branch, which lets a compiler warn when a new state is added to the
    // enumeration and has no text here.
    switch (state) {
    case ItemState::NotScanned:
        return QString::fromUtf8(t.stateNotScanned);
    case ItemState::Found:
        return QString::fromUtf8(byHand ? t.stateFoundByHand : t.stateFound);
    case ItemState::FoundInAnotherRoom:
        return QString::fromUtf8(t.stateFoundInAnotherRoom);
    case ItemState::Surplus:
        return QString::fromUtf8(t.stateSurplus);
    case ItemState::Missing:
        return QString::fromUtf8(t.stateMissing);
    }
    // Reached just for a value that is none of the named states; the empty string keeps the
    // function defined for it.
    return QString();
}

QString roomText(const StocktakeRoom& room)
{
    const QString number = QString::fromStdString(room.number);
    const QString name = QString::fromStdString(room.name);
    // With one of the two empty, joining them gives the other without a stray space: number "12"
    // and no name give "12", and two empty ones give an empty text. With "12" and "Lab" the result
    // is "12 Lab".
    if (number.isEmpty() || name.isEmpty())
        return number + name;
    return number + QLatin1Char(' ') + name;
}

QString scopeText(UiLanguage language, const StocktakeScope& scope)
{
    // A stocktake of one person is named by the person alone; rooms in the scope are not looked
    // at.
    if (scope.kind == StocktakeScope::Kind::Person)
        return stocktakeText(language, &StocktakeTexts::scopePerson).arg(QString::fromStdString(scope.person));
    QStringList rooms;
    for (const StocktakeRoom& room : scope.rooms)
        rooms << roomText(room);
    // One room takes the singular wording, as in "Room 12 Lab". Several take the plural, as in
    // "Rooms: 12 Lab, 14". A scope without rooms also falls to the plural, with nothing after the
    // colon.
    if (rooms.size() == 1)
        return stocktakeText(language, &StocktakeTexts::scopeRoom).arg(rooms.front());
    return stocktakeText(language, &StocktakeTexts::scopeRooms).arg(rooms.join(QStringLiteral(", ")));
}

} // namespace vorsel
