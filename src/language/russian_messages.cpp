/*
 * Holds the Russian wording of the program's messages as one table, built on first use and shared
 * from then on. Texts::messages returns it whenever the language is not English, and Texts::text
 * reads one member and decodes it as UTF-8, so the literals must reach the program in that
 * encoding. Values go into the numbered placeholders through QString::arg, so the number, not the
 * place in the sentence, ties a value to its spot. A renumbered or dropped placeholder still
 * compiles but shows the wrong text.
 */
#include "language/messages.h"

namespace vorsel {

namespace {

// Assigns by member name, not by position, so lines can be regrouped here without touching the
// struct. Two assignments to one member would compile, and the later one would win.
MessageTexts makeRussianMessages()
{
    // The braces give a member without a line below a zero or default value instead of leftover
    // memory. Texts::text does not fall back to English for a single message, so a new member
    // needs its Russian text here too.
    MessageTexts m{};
    m.exitQuestion = "Автосохранение отключено! Вы действительно хотите выйти?";

    m.openFileFirst = "Сначала откройте фаил";
    m.databaseCreated = "Новая база данных создана";
    m.databaseOpened = "База данных открыта";
    m.databaseOpenedWithBackup = "База данных открыта, резервная копия создана";
    m.databaseReopened = "База данных открыта заново";
    m.databaseSaved = "База данных была успешно сохранена";
    m.databaseClosed = "База данных была успешно закрыта";
    m.closeQuestion = "Автосохранение отключено! Вы действительно хотите закрыть базу данных";
    m.openFileShown = "Файл: %1";
    m.recentFileMissing = "%1 — нет на диске";
    m.recentFilesEmpty = "Список пуст";
    m.wholeDescription = "Описание целиком";
    // In a Qt button caption the ampersand marks the next letter as the keyboard shortcut. Both
    // words begin with the same letter, so the second caption marks its second one; with equal
    // marks the shortcut would be ambiguous.
    m.dialogOk = "&ОК";
    m.dialogCancel = "О&тмена";

    m.saveModeAutomatic = "Авто-сохранение";
    m.saveModeManual = "Ручное сохранение";
    // From here on the texts come in pairs, one for each state of a switch. Swapping the strings
    // of a pair would report the opposite of what happened.
    m.autosaveTurnedOff = "Авто-сохранение отключено";
    m.autosaveTurnedOn = "Авто-сохранение включено";
    m.backupTurnedOff = "Резервное копирование отключено";
    m.backupTurnedOn = "Резервное копирование включено";
    m.startWindowTurnedOff = "Показ стартового окна отключен";
    m.startWindowTurnedOn = "Показ стартового окна включен";
    // Four list columns (number, name, description, responsible person) have an off and an on text
    // each, first for rooms and then for items. The two groups differ just in the words for the
    // list, so a new column needs its pair in both.
    m.roomNumberShownOff = "Показ номера в списке кабинетов отключен";
    m.roomNumberShownOn = "Показ номера в списке кабинетов включен";
    m.roomNameShownOff = "Показ названия в списке кабинетов отключен";
    m.roomNameShownOn = "Показ названия в списке кабинетов включен";
    m.roomDescriptionShownOff = "Показ описания в списке кабинетов отключен";
    m.roomDescriptionShownOn = "Показ описания в списке кабинетов включен";
    m.roomPersonShownOff = "Показ ответственного в списке кабинетов отключен";
    m.roomPersonShownOn = "Показ ответственного в списке кабинетов включен";
    m.itemNumberShownOff = "Показ номера в списке инвентаря отключен";
    m.itemNumberShownOn = "Показ номера в списке инвентаря включен";
    m.itemNameShownOff = "Показ названия в списке инвентаря отключен";
    m.itemNameShownOn = "Показ названия в списке инвентаря включен";
    m.itemDescriptionShownOff = "Показ описания в списке инвентаря отключен";
    m.itemDescriptionShownOn = "Показ описания в списке инвентаря включен";
    m.itemPersonShownOff = "Показ ответственного в списке инвентаря отключен";
    m.itemPersonShownOn = "Показ ответственного в списке инвентаря включен";

    // Reads the same as openFileFirst but is a member of its own, so a change of wording there
    // does not reach this one.
    m.openFileFirstForItemOrdering = "Сначала откройте фаил";
    m.roomsOrderedByNumber = "Упорядочивание кабинетов по номеру выполнено";
    m.roomsOrderedByName = "Упорядочивание кабинетов по алфавиту выполнено";
    m.roomsOrderedByDescription = "Упорядочивание кабинетов по описанию выполнено";
    m.roomsOrderedByPerson = "Упорядочивание кабинетов по ответственному выполнено";
    m.itemsOrderedByNumber = "Упорядочивание элементов по номеру выполнено";
    m.itemsOrderedByName = "Упорядочивание элементов по алфавиту выполнено";
    m.itemsOrderedByDescription = "Упорядочивание элементов по описанию выполнено";
    m.itemsOrderedByPerson = "Упорядочивание элементов по ответственному выполнено";

    m.enterAddedRoom = "Введите номер и название добавляемого кабинета";
    m.selectEditedRoom = "Выберете редактируемый кабинет";
    m.enterEditedRoom = "Введите номер и название редактируемого кабинета";
    m.selectRemovedRoom = "Выберете удаляемый кабинет";
    m.removeRoomsQuestion = "Удалить выделенные кабинеты?";
    m.removeAllRoomsQuestion = "Удалить все кабинеты?";
    m.roomCreated = "Новый кабинет создан";
    m.editingDone = "Редактирование выполнено";
    m.roomRemoved = "Кабинет удален";
    m.allRoomsRemoved = "Все кабинеты удалены";

    m.selectRoom = "Выберете кабинет";
    m.enterAddedItem = "Введите номер и название добавляемого элемента";
    m.duplicateInventoryNumber = "Элемент с таким инвентарным номером уже существует";
    m.selectEditedItem = "Выберете редактируемый элемент";
    m.enterEditedItem = "Введите номер и название редактируемого элемента";
    m.selectRemovedItem = "Выберете удаляемый элемент";
    m.removeItemsQuestion = "Удалить выделенные элементы?";
    m.removeAllItemsQuestion = "Удалить все элементы?";
    m.itemCreated = "Новый элемент создан";
    m.itemRemoved = "Элемент удален";
    m.allItemsRemoved = "Все элементы удалены";

    // Same words as the backupTurnedOff and backupTurnedOn pair, held separately: these name a
    // state, those the act of switching.
    m.backupStateOff = "Резервное копирование отключено";
    m.backupStateOn = "Резервное копирование включено";
    m.languageSwitched = "Программа переключена на русский язык";
    m.welcomeQuestion = "Вы уверены, что данные настройки будут вам удобны?";
    m.settingsNotWritten = "Не удалось сохранить настройки в файл %1:\n%2";
    // The limit is written out in the sentence, unlike spreadsheetTooLarge, which takes it as an
    // argument. If the limit on the settings file changes, this text has to be changed by hand.
    m.settingsTooLarge
        = "Файл настроек %1 больше 1 МиБ: он не прочитан и не будет перезаписан, настройки взяты по умолчанию";

    m.fillSearchField = "Заполните поле для поиска";
    m.selectSearchRoom = "Выберете кабинет для поиска";
    m.nothingFound = "Ничего не найдено";
    m.selectFoundItem = "Выберете редактируемый элемент";
    m.enterFoundItem = "Введите номер и название редактируемого элемента";
    m.moveDone = "Перемещение выполнено";

    m.sheetRoomHeading = "Кабинет %1: %2";
    m.sheetContinued = "(продолжение)";
    m.sheetDescription = "Описание: %1";
    m.sheetPerson = "Ответственный: %1";
    m.sheetColumnPosition = "№";
    m.sheetColumnNumber = "Инвентарный номер";
    m.sheetColumnName = "Название";
    m.sheetColumnDescription = "Описание";
    m.sheetColumnPerson = "Ответственный";
    m.sheetItemCount = "Всего предметов: %1";
    m.sheetSignature = "Ответственный за кабинет: ____________________ / %1 /";
    m.sheetPage = "Страница %1 из %2";
    m.sheetNoRooms = "В базе данных нет кабинетов";
    // An item's own person comes first, and the room's person counts for items that name none. In
    // a room of person A, an item without a person is A's, while an item naming B is B's and not
    // A's. The literals are joined as they stand, so the space before the closing quote separates
    // two words.
    m.personsItemsRule = "Предметы ответственного — те, где ответственным указан он, и те, где ответственный не "
                         "указан, в кабинетах, за которые отвечает он.";
    m.printProgress = "Подготовка документа…";
    m.loadProgress = "Чтение базы данных…";
    m.saveProgress = "Сохранение базы данных…";
    m.searchProgress = "Поиск…";
    m.exportProgress = "Экспорт…";
    m.importProgress = "Чтение файла…";
    m.changeProgress = "Изменение базы данных…";
    m.pdfSaved = "Документ PDF сохранён";
    m.csvExported = "Экспорт в CSV выполнен";
    m.csvImported = "Импорт из CSV выполнен";
    // With the count after a colon, the genitive plural is right for 1, 2 and 5 alike. Placed
    // before the noun, the number would need three different Russian word forms.
    m.csvImportAdded = "Добавлено кабинетов: %1, элементов: %2.";
    m.csvImportSkipped = "Пропущено строк: %1.";
    // The third value is a reason, and the lower-case fragments below fit there without a full
    // stop: row 7 with number 55 and csvNoName reads «Строка 7, инвентарный номер «55»: нет
    // названия».
    m.csvSkippedRow = "Строка %1, инвентарный номер «%2»: %3";
    m.csvSkippedMore = "…и ещё строк: %1";
    m.csvWrongFieldCount = "число полей не совпадает с заголовком";
    m.csvForbiddenCharacter = "недопустимый управляющий символ";
    m.csvNoNumber = "нет инвентарного номера";
    m.csvNoName = "нет названия";
    m.csvNumberInDatabase = "такой инвентарный номер уже есть в базе данных";
    m.csvNumberRepeated = "инвентарный номер повторяет более раннюю строку";
    // Promises that the database is unchanged, as xlsxUnreadable does, so it suits a failure found
    // before the first change to the tree.
    m.csvUnreadable = "Файл «%1» не читается как CSV; база данных не изменена.";
    m.csvEmpty = "в файле нет строки заголовка";
    m.csvUnterminatedQuote = "кавычка не закрыта до конца файла";
    m.csvTextAfterQuote = "после закрывающей кавычки стоит текст";
    m.csvNotWindows1251 = "текст не в UTF-8 и не в Windows-1251";
    m.csvUnknownHeader = "в заголовке нет столбца номера кабинета";

    m.undoCaption = "&Отменить";
    m.redoCaption = "&Повторить";
    // Takes a whole step phrase, not a bare number. Deleting room 101 first becomes «удаление
    // кабинета 101» in stepDescription, and here «&Отменить: удаление кабинета 101».
    m.undoStep = "&Отменить: %1";
    m.redoStep = "&Повторить: %1";
    m.undone = "Отменено: %1";
    m.redone = "Повторено: %1";
    // The step texts are lower-case noun phrases in the nominative, so that one phrase fits after
    // the colon of undoStep, redoStep, undone and redone, and inside the quotes of undoBlocked. A
    // verb form would break some of these sentences.
    m.stepAddRoom = "добавление кабинета %1";
    m.stepChangeRoom = "изменение кабинета %1";
    m.stepDeleteRoom = "удаление кабинета %1";
    // Has no placeholder, as stepOrderRooms and stepMerge have none; stepDescription then leaves
    // the label's subject out.
    m.stepDeleteAllRooms = "удаление всех кабинетов";
    m.stepAddItem = "добавление элемента %1";
    m.stepChangeItem = "изменение элемента %1";
    m.stepDeleteItem = "удаление элемента %1";
    m.stepDeleteAllItems = "удаление всех элементов кабинета %1";
    m.stepMoveItem = "перемещение элемента %1";
    m.stepMoveAllItems = "перемещение элементов кабинета %1";
    m.stepImport = "импорт из файла %1";
    m.stepOrderRooms = "упорядочивание кабинетов";
    m.stepOrderItems = "упорядочивание элементов кабинета %1";
    m.stepMerge = "объединение с изменениями другой копии программы";
    m.fileReloaded = "Файл изменён другой программой и загружен заново";
    // Explains each answer by the name of its button, so the words must match the buttons of the
    // box that shows it. Yes and No both promise a copy of the version that gives way, and Cancel
    // promises that nothing is written; code acting on the answers has to keep to that.
    m.otherVersionQuestion = "Файл «%1» изменён другой программой после того, как был здесь прочитан или сохранён."
                             "\n\nДа — записать эту версию поверх другой; другая сначала сохраняется копией в папке "
                             "резервных копий.\nНет — открыть другую версию; эта сначала сохраняется копией в папке "
                             "резервных копий.\nОтмена — ничего не записывать.";
    m.alreadyOpenQuestion = "Файл уже открыт: пользователь %1, компьютер %2, с %3. Открыть всё равно?";
    m.untrustedLockQuestion = "Файл, возможно, уже открыт: на месте его файла блокировки «%1» находится что-то другое. Открыть всё равно?";

    m.loadFailed = "Не удалось загрузить базу данных из файла «%1».";
    m.saveFailed = "Не удалось сохранить базу данных в файл «%1».";
    m.fileWriteFailed = "Не удалось записать файл «%1».";
    m.emptyFileFailed = "Не удалось записать пустую базу данных в файл «%1».";
    m.folderFailed = "Не удалось создать папку «%1».";
    m.changeFailed = "Не удалось изменить базу данных.";
    m.errorReason = "Причина: %1";
    m.errorLine = "Строка: %1";
    m.notRegularFile = "это не обычный файл";
    m.nestedTooDeep = "элементы вложены глубже %1 уровней";
    m.writeProtected = "файл защищён от записи";
    m.noDatabaseOpen = "база данных не открыта";
    m.characterXmlCannotHold = "значение содержит символ %1, который нельзя сохранить в файле XML";
    m.misplacedElement = "неожиданный элемент <%1>";
    m.elementHoldsText = "элемент <%1> содержит текст";
    m.tooLargeForMemory = "файл (%1 МиБ) больше, чем память, которую программа ещё может получить";
    m.unexpectedError = "Произошла непредвиденная ошибка";
    // This and mergeItem give names that fit the first placeholder of the conflict lines below.
    // With mergeName and mergeValue a full line can read «Кабинет «101» (позиция 3): название — в
    // этой версии «Склад», в другой «Архив»».
    m.mergeRoom = "Кабинет «%1» (позиция %2)";
    m.mergeItem = "Элемент «%1» (кабинет «%2», позиция %3)";
    m.mergeBothChanged = "%1: %2 — в этой версии %3, в другой %4";
    m.mergeChangedHereDeletedThere = "%1: изменён в этой версии (%2: %3), удалён в другой";
    // Mirror of the line above with the same numbering, but here the attribute and value belong to
    // the other version, because this one no longer has the element.
    m.mergeDeletedHereChangedThere = "%1: удалён в этой версии, изменён в другой (%2: %3)";
    m.mergePlacedHereInDeletedRoom = "%1: помещён в этой версии в кабинет %2, удалённый в другой";
    m.mergePlacedThereInDeletedRoom = "%1: помещён в другой версии в кабинет %2, удалённый в этой";
    // The placeholders stand out of numerical order: both elements come before both rooms in the
    // arguments. The values 55, стол, стул, 101, 102 give «стол (кабинет 101) и стул (кабинет
    // 102)»; renumbering from left to right would pair an element with the wrong value.
    m.mergeDuplicateNumber = "Инвентарный номер «%1» у двух разных элементов: %2 (кабинет %4) и %3 (кабинет %5)";
    m.mergeUnmatchedRooms = "Кабинеты с номером «%1» нельзя сопоставить: в этой версии их %2, в другой %3";
    m.mergeUnmatchedItems = "Элементы с инвентарным номером «%1» нельзя сопоставить: в этой версии их %2, в другой %3";
    m.mergeMoreConflicts = "…и ещё конфликтов: %1";
    m.mergeNumber = "номер";
    m.mergeName = "название";
    m.mergeDescription = "описание";
    m.mergePerson = "ответственный";
    m.mergeOtherAttribute = "атрибут «%1»";
    m.mergeContents = "вложенные элементы";
    m.mergeRoomOfItem = "кабинет";
    // The quotes keep three cases apart: an empty value shows as «», a value that is itself the
    // word нет shows as «нет», and a missing one shows as the bare word from mergeNoValue.
    m.mergeValue = "«%1»";
    m.mergeNoValue = "нет";

    m.spreadsheetImportChanged = "Изменено кабинетов: %1, элементов: %2. Перемещено элементов: %3.";
    m.spreadsheetImportedNothing = "Импорт не изменил базу данных";
    m.xlsxExported = "Экспорт в Excel выполнен";
    m.xlsxImported = "Импорт из Excel выполнен";
    m.refusalNoRoomNumber = "нет номера кабинета";
    m.refusalNoRoomName = "нет названия кабинета";
    m.refusalNumberAmbiguous = "инвентарный номер подходит к нескольким элементам базы данных";
    m.refusalRoomNumberAmbiguous = "номер кабинета без ведущих нулей подходит к нескольким кабинетам базы данных";
    m.csvInvalidUtf8 = "байт, недопустимый в тексте UTF-8";
    m.spreadsheetMissingColumns = "в заголовке нет столбцов %1. Ожидаемые заголовки (в любом порядке, по-русски или "
                                  "по-английски): %2";
    m.spreadsheetTooLarge = "файл больше %1 МБ";
    m.xlsxUnreadable = "Файл «%1» не читается как книга Excel (XLSX); база данных не изменена.";
    m.xlsxNotZip = "это не архив ZIP, каким должна быть книга XLSX";
    m.xlsxBrokenArchive = "архив повреждён: %1";
    m.xlsxUnpackedTooLarge = "распакованная книга больше %1 МБ";
    m.xlsxTooManyCells = "на листе больше %1 ячеек";
    m.xlsxBrokenXml = "часть «%1» книги — не правильный XML: %2";
    m.xlsxNoWorksheet = "в книге нет листа";
    m.xlsxEncrypted = "книга защищена паролем (зашифрована); откройте её в Excel или LibreOffice, снимите пароль и "
                      "сохраните книгу заново";
    // Shared strings in an XLSX book are indexed from 0, so a book with 5 of them has indices 0 to
    // 4, and index 5 is already missing.
    m.xlsxMissingSharedString = "ячейка ссылается на общую строку № %1, а в книге их %2: книга записана с ошибкой";
    m.xlsxValueTooLong = "значение длиннее %1 знаков не помещается в ячейку Excel (строка листа %2)";
    m.xlsxTooManyRows = "строк больше, чем вмещает лист Excel (%1)";
    // Program::tellAboutRecoveryCopies joins the paths with line breaks into the one placeholder.
    // The break before it puts the first path on a line of its own like the rest.
    m.recoveryCopiesKept = "Программа была закрыта системой (выход из сеанса или выключение компьютера), когда в базе были несохранённые изменения. Они записаны в копию:\n%1";
    // The placeholder takes the reason of the failure, not a path. Program::keepRecoveryCopy
    // prints this to stderr while the program closes, when no box would be read.
    m.recoveryCopyNotWritten = "Не удалось записать несохранённые изменения в копию: %1";
    m.otherVersionConflicts = "Изменения не удалось объединить:";
    m.changesTakenIn = "Изменения другой копии программы объединены с этими и сохранены";
    // The conflict lines speak of this version and the other one, which during an undo are not two
    // files side by side. The bracket therefore redefines them: this version is the state after
    // the undo, the other is what the other copy saved. The closing colon leads into those lines.
    m.undoOverQuestion = "Отменить «%1»? После этого шага другая копия программы сохранила другие значения того же "
                         "самого, и отмена заменит их («в этой версии» — что будет после отмены, «в другой» — что "
                         "сохранила другая копия):";
    m.redoOverQuestion = "Повторить «%1»? После отмены другая копия программы сохранила другие значения того же "
                         "самого, и повтор заменит их («в этой версии» — что будет после повтора, «в другой» — что "
                         "сохранила другая копия):";
    // Unlike undoOverQuestion this offers no choice: the step is refused, and the text states that
    // nothing was changed.
    m.undoBlocked = "«%1» нельзя отменить: другая копия программы после этого шага изменила то же самое, и отмена "
                    "потеряла бы её изменения. Ничего не изменено.";
    m.redoBlocked = "«%1» нельзя повторить: другая копия программы после отмены изменила то же самое, и повтор "
                    "потерял бы её изменения. Ничего не изменено.";
    // These four texts cover a room or an item, either changed or gone. The gone texts also name a
    // changed number as a cause, since an entry looked up by its old number is not found in either
    // case.
    m.typedKeptRoomChanged = "Набранный текст остался в полях кабинета, но кабинет «%1» тем временем изменён другой "
                             "копией программы: проверьте текст и примените или сотрите его";
    m.typedKeptRoomDeleted = "Набранный текст остался в полях кабинета, но кабинета «%1» больше нет: другая копия "
                             "программы удалила его или изменила его номер. Добавьте его заново или сотрите текст";
    m.typedKeptItemChanged = "Набранный текст остался в полях инвентаря, но элемент «%1» тем временем изменён другой "
                             "копией программы: проверьте текст и примените или сотрите его";
    m.typedKeptItemDeleted = "Набранный текст остался в полях инвентаря, но элемента «%1» больше нет: другая копия "
                             "программы удалила его или изменила его номер. Добавьте его заново или сотрите текст";
    m.otherVersionKept = "Другая версия сохранена копией: %1";
    m.thisVersionKept = "Эта версия сохранена копией: %1";
    // The first value is the path the database was opened by, the second the target of the link
    // now standing there; swapped, the question would ask about writing to the wrong file.
    m.linkQuestion = "На месте файла базы данных «%1» теперь ссылка на «%2». Записать базу данных в файл, на который она указывает?";
    return m;
}

} // namespace

// Hands out a reference to the one shared table, valid until the program's static objects are
// destroyed, so callers need not copy it.
const MessageTexts& russianMessages()
{
    // A local static is built at the first call, and the language guarantees a single construction
    // even if several threads arrive together.
    static const MessageTexts messages = makeRussianMessages();
    return messages;
}

} // namespace vorsel
