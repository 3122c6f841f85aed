/*
 * Holds the Russian and English texts of the interface as two constant tables, one for visible
 * captions and one for the names a screen reader speaks. A row is keyed by window name and control
 * name together, since names such as Button1 recur from window to window, and an empty control
 * name means the window's own title. Each table is copied once into a vector that callers walk by
 * reference. The tables only hold data: finding the control a row names and writing its text is
 * done elsewhere, so a row must match the object names exactly.
 */
#include "language/caption_tables.h"

namespace vorsel {

namespace {

// One row per control. A window's rows stand together, in the order the switches write them.
const CaptionRow kCaptionRows[] = {
    // Main window
    {"Form1", "", "Программа для работы с базой данных инвентаря by Torvin",
     "Program of working with stock data base by Torvin"},
    {"Form1", "Label1", "Список &кабинетов:", "List of classrooms:"},
    {"Form1", "Label3", "Но&мер:", "N&umber:"},
    {"Form1", "Label4", "На&звание:", "Na&me:"},
    {"Form1", "Label5", "Опис&ание:", "Descr&iption:"},
    {"Form1", "Label6", "Ответственны&й:", "Resp&onsible:"},
    {"Form1", "Button3", "&Добавить", "A&dd"},
    {"Form1", "Button1", "П&рименить", "Appl&y"},
    {"Form1", "Button4", "Уда&лить", "Dele&te"},
    {"Form1", "Label7", "Список инвентар&я:", "List o&f stock:"},
    {"Form1", "Label2", "Ном&ер:", "Numbe&r:"},
    {"Form1", "Label8", "Наз&вание:", "&Name:"},
    {"Form1", "Label9", "&Описание:", "Des&cription:"},
    {"Form1", "Label10", "Ответственн&ый:", "Re&sponsible:"},
    {"Form1", "Button5", "Добавит&ь", "&Add"},
    {"Form1", "Button2", "Примени&ть", "A&pply"},
    {"Form1", "Button6", "&Удалить", "De&lete"},
    // The buttons at the end of the description fields, whose caption is their tip and what a screen reader says.
    {"Form1", "Edit3Whole", "Описание целиком", "Whole description"},
    {"Form1", "Edit7Whole", "Описание целиком", "Whole description"},

    // Main menu
    {"Form1", "N1", "&Базы данных", "Data &base"},
    {"Form1", "N2", "&Создать", "&Create"},
    {"Form1", "N3", "&Открыть", "&Open"},
    {"Form1", "N4", "&Переоткрыть", "&Reopen"},
    {"Form1", "N10", "Со&хранить", "Sa&ve"},
    {"Form1", "N16", "Сохранить &как", "Save &as"},
    {"Form1", "N46", "Последние &файлы", "Recen&t files"},
    {"Form1", "N32", "Печ&ать…", "&Print…"},
    {"Form1", "N33", "Сохранить &в PDF…", "&Save as PDF…"},
    {"Form1", "N34", "&Экспорт в CSV…", "&Export to CSV…"},
    {"Form1", "N35", "&Импорт из CSV…", "&Import from CSV…"},
    {"Form1", "N39", "Экспо&рт в Excel (XLSX)…", "Export to E&xcel (XLSX)…"},
    {"Form1", "N40", "И&мпорт из Excel (XLSX)…", "Import &from Excel (XLSX)…"},
    {"Form1", "N41", "Пе&чать этикеток…", "Pri&nt labels…"},
    {"Form1", "N42", "Этик&етки в PDF…", "La&bels to PDF…"},
    {"Form1", "N17", "&Закрыть", "C&lose"},
    {"Form1", "N36", "&Правка", "&Edit"},
    {"Form1", "N37", "&Отменить", "&Undo"},
    {"Form1", "N38", "&Повторить", "&Redo"},
    {"Form1", "N5", "Поиск &инвентаря", "Stoc&k searching"},
    {"Form1", "N6", "По &номеру", "By &number"},
    {"Form1", "N7", "По н&азванию", "By n&ame"},
    {"Form1", "N15", "По &описанию", "By &description"},
    {"Form1", "N19", "По о&тветственному", "By &responsible"},
    {"Form1", "N8", "&Настройки", "Settin&gs"},
    {"Form1", "N21", "&Показывать стартовое окно", "&Show start window"},
    {"Form1", "N9", "&Автосохранение", "&Autosave"}, // the form text is "Авто-сохранение"
    {"Form1", "N20", "&Резервное копирование", "&Reserve copying"},
    {"Form1", "N11", "&Язык", "&Language"},
    {"Form1", "N13", "&Справка", "&Help"},
    {"Form1", "N14", "&Вызов справки", "&Call of help"},
    {"Form1", "N18", "&О программе", "&About"},

    // File dialogs of the main window
    {"Form1", "OpenDialog1", "Открытие базы данных xml", "Open data base xml"},
    {"Form1", "SaveDialog1", "Создание новой базы данных xml", "Create new data base xml"},
    {"Form1", "SaveDialog2", "Сохранение базы данных xml", "Save data base xml"},
    {"Form1", "SaveDialog3", "Сохранение в PDF", "Save as PDF"},
    {"Form1", "SaveDialog4", "Экспорт в CSV", "Export to CSV"},
    {"Form1", "OpenDialog2", "Импорт из CSV", "Import from CSV"},
    {"Form1", "SaveDialog5", "Экспорт в Excel (XLSX)", "Export to Excel (XLSX)"},
    {"Form1", "OpenDialog3", "Импорт из Excel (XLSX)", "Import from Excel (XLSX)"},
    {"Form1", "SaveDialog6", "Этикетки в PDF", "Labels to PDF"},

    // About window
    {"Form2", "", "О программе", "About"},
    {"Form2", "Button1", "&Ок", "&Ok"},
    {"Form2", "Label4", "Разработчик:", "Developer:"},
    {"Form2", "Label5", "Английский язык:", "English language:"},
    {"Form2", "Label1", "Торвин", "Torvin"},
    {"Form2", "Label6", "Команда переводчиков", "Translation team"},
    {"Form2", "Label7", "Участники сообщества", "Community contributors"},

    // Move window
    {"Form3", "", "Перемещение элементов", "Transfer of elements"},
    {"Form3", "Button1", "&Ок", "&Ok"},
    {"Form3", "Button2", "О&тмена", "&Cansel"},
    {"Form3", "Button3", "&Ок", "&Ok"},
    {"Form3", "Button4", "&Ок", "&Ok"},

    // Search window. Label1 and Label3 are created with a trailing colon; a switch writes them without.
    {"Form4", "", "Поиск", "Search"},
    {"Form4", "Button1", "&Поиск", "&Search"},
    {"Form4", "CheckBox1", "&Искать во всех кабинетах", "Search &in all cabinets"},
    {"Form4", "IgnoreCaseBox", "&Без учёта регистра", "I&gnore case"},
    {"Form4", "Label1", "&Выберете кабинет для поиска", "&Choose cabinet for search"},
    {"Form4", "Label3", "&Кабинет", "C&lassroom"},
    {"Form4", "Label2", "&Номер:", "N&umber:"},
    {"Form4", "Label8", "Н&азвание:", "&Name:"},
    {"Form4", "Label9", "&Описание:", "D&escription:"},
    {"Form4", "Label10", "О&тветственный:", "&Responsible:"},
    {"Form4", "Button2", "П&рименить", "&Apply"},
    {"Form4", "Button4", "&Удалить", "&Deleted"},

    // Welcome window. CheckBox1 ticked keeps the window for the next start, so both languages say so.
    {"Form5", "", "Окно приветствия", "Start window"},
    {"Form5", "Label1", "Выберете параметры по вашему вкусу:", "Choose the settings that suit you:"},
    {"Form5", "CheckBox1", "&Показывать стартовое окно", "Show &this window at startup"},
    {"Form5", "CheckBox2", "Автоматически сохраненять &измененя в базе данных",
     "&Save changes to the database automatically"},
    {"Form5", "CheckBox3", "&Автоматически создавать резервные копии базы данных",
     "&Make backup copies of the database automatically"},
    {"Form5", "Label4", "&Выберете язык:", "Choose the &language:"},
    {"Form5", "Button1", "П&рименить", "A&pply"},
    {"Form5", "Label2", "Начните работу с программой:", "Start working with the program:"},
    {"Form5", "BitBtn1", "Создать &новую базу данных", "&Create a new database"},
    {"Form5", "BitBtn2", "Открыть существующую &базу данных", "&Open an existing database"},
    {"Form5", "Label3", "Узнайте больше:", "Learn more:"},
    {"Form5", "BitBtn3", "&Справка", "&Help"},
    {"Form5", "BitBtn4", "&О программе", "&About"},

    // Stocktaking menu of the main window
    {"Form1", "N43", "Инвентариза&ция", "Stocktaking"},
    {"Form1", "N44", "&Начать…", "&Start…"},
    {"Form1", "N45", "&Продолжить…", "&Resume…"},
};

} // namespace

// Gives the visible captions in table order. An ampersand in a text marks the letter that follows
// it as the keyboard mnemonic, and each language picks its own: N3 has "&Открыть" and "&Open".
// When a text changes, check its mnemonic against its neighbours in the same menu or window, in
// that language. Form1 has rows at both ends of the table, the stocktaking menu coming after the
// welcome window, so pick out a window's rows by their window field and do not stop at the first
// row of another window.
const std::vector<CaptionRow>& captionRows()
{
    // Copied on the first call; the array's own bounds set the length, so a new row needs no count
    // to be updated. Only the four pointers of a row are copied. The texts are string literals,
    // which last as long as the program, so a pointer taken from a row never dangles.
    static const std::vector<CaptionRow> rows(std::begin(kCaptionRows), std::end(kCaptionRows));
    // The vector is const and is never rebuilt, so references and iterators into it stay good
    // between calls.
    return rows;
}

} // namespace vorsel

namespace vorsel {

namespace {

// Some keys here also occur in the caption table with another text. Form1's Button3 shows "A&dd"
// there and is spoken as "Add classroom" here, while Button5 shows "&Add" and is spoken as "Add
// element". The two tables therefore have to stay apart: a row from this one passed to
// setCaption() would replace the text on the button itself. These texts carry no ampersands, since
// they are spoken and not drawn with a mnemonic. When a button changes its purpose, both of its
// rows need a look.
const CaptionRow kAccessibleNameRows[] = {
    // Main window: two lists, two order choosers and two rows of buttons with the same captions
    {"Form1", "ComboBox1", "Порядок кабинетов", "Order of classrooms"},
    {"Form1", "ListBox1", "Список кабинетов", "List of classrooms"},
    {"Form1", "Button3", "Добавить кабинет", "Add classroom"},
    {"Form1", "Button1", "Применить к кабинету", "Apply to classroom"},
    {"Form1", "Button4", "Удалить кабинет", "Delete classroom"},
    {"Form1", "ComboBox2", "Порядок инвентаря", "Order of stock"},
    {"Form1", "ListBox2", "Список инвентаря", "List of stock"},
    {"Form1", "Button5", "Добавить элемент", "Add element"},
    {"Form1", "Button2", "Применить к элементу", "Apply to element"},
    {"Form1", "Button6", "Удалить элемент", "Delete element"},

    // Move window
    {"Form3", "ListBox1", "Кабинет, куда переместить", "Classroom to move to"},

    // Search window: the query field has no label of its own
    {"Form4", "Edit1", "Что искать", "Search for"},
    {"Form4", "ListBox1", "Найденные элементы", "Found elements"},
    // A chooser would otherwise read as its current entry.
    {"Form4", "ComboBox1", "Выберете кабинет для поиска", "Choose cabinet for search"},

    // Welcome window
    {"Form5", "ComboBox1", "Выберете язык", "Choose the language"},
};

} // namespace

// Works as captionRows() does, over the other table. Many of its rows name list boxes, choosers
// and edit fields, kinds that the caption lookup in caption_targets.cpp passes over, so these rows
// need a lookup of their own.
const std::vector<CaptionRow>& accessibleNameRows()
{
    // A separate static, filled on the first call here and independent of whether the captions
    // were ever asked for.
    static const std::vector<CaptionRow> rows(std::begin(kAccessibleNameRows), std::end(kAccessibleNameRows));
    return rows;
}

} // namespace vorsel
