/*
 * Builds a random inventory as one line of XML-like text and writes it to disk in chunks. The word
 * tables feed small helpers that draw a person, a room description or an item description, and
 * appendElement turns the drawn values into one escaped tag. writeDatabaseFile owns the loop: it
 * shuffles the number lists first, then emits each room followed by its items. A single Mersenne
 * Twister is passed by reference through every helper, so adding, removing or reordering a draw
 * changes the values that follow it.
 */
#include "database_generator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace vorsel::bench {

namespace {

const char* const kRoomNames[] = {
    "Кабинет информатики",
    "Кабинет физики",
    "Кабинет химии",
    "Кабинет истории",
    "Кабинет математики",
    "Лаборатория биологии",
    "Учительская",
    "Бухгалтерия",
    "Приёмная директора",
    "Актовый зал",
    "Библиотека",
    "Читальный зал",
    "Спортивный зал",
    "Мастерская",
    "Медицинский кабинет",
    "Столовая",
    "Архив",
    "Склад",
    "Серверная",
    "Кабинет английского языка",
    "Кабинет музыки",
    "Отдел кадров",
    "Методический кабинет",
    "Кабинет завуча",
};

const char* const kRoomPlaces[] = {
    "Главный корпус", "Корпус Б", "Новый корпус", "Пристройка", "Корпус начальной школы",
};

const char* const kRoomFeatures[] = {
    "окна на юг",          "проектор",        "после ремонта", "без окон",     "с лаборантской",
    "интерактивная доска", "требует ремонта", "кондиционер",   "сигнализация", "",
};

// One name contains double quotes, so generated files also exercise the quote escape in
// appendEscaped.
const char* const kItemNames[] = {
    "Стол письменный",
    "Стол ученический",
    "Стул офисный",
    "Стул ученический",
    "Шкаф книжный",
    "Шкаф для одежды",
    "Тумба выкатная",
    "Компьютер",
    "Монитор",
    "Принтер лазерный",
    "Сканер",
    "Проектор мультимедийный",
    "Экран проекционный",
    "Доска маркерная",
    "Доска интерактивная",
    "Кресло",
    "Сейф",
    "Стеллаж металлический",
    "Вешалка напольная",
    "Огнетушитель",
    "Кондиционер",
    "Телефон",
    "Микроскоп",
    "Глобус",
    "Ноутбук",
    "Источник бесперебойного питания",
    "Коммутатор сетевой",
    "Шкаф \"Комфорт\"",
    "Жалюзи",
    "Ёмкость для реактивов",
};

const char* const kMaterials[] = {
    "ЛДСП", "массив сосны", "металл", "пластик", "дуб", "берёза", "стекло", "ДВП", "алюминий", "бук",
};

const char* const kColours[] = {
    "белый", "чёрный", "серый", "орех", "вишня", "венге", "бежевый", "синий", "зелёный", "красный",
};

// One remark contains an ampersand, which reaches the file as an entity through appendEscaped.
const char* const kConditions[] = {
    "в хорошем состоянии",        "новый",     "требует ремонта",
    "списание в следующем году",  "поцарапан", "гарантия до 2026 г.",
    "поставка ООО «Мебель & Ко»", "",
};

const char* const kSurnames[] = {
    "Иванов",   "Петрова",   "Сидоров",    "Кузнецова", "Смирнов",   "Попова",   "Васильев",  "Соколова", "Михайлов",
    "Новикова", "Фёдоров",   "Морозова",   "Волков",    "Алексеева", "Лебедев",  "Семёнова",  "Егоров",   "Павлова",
    "Козлов",   "Степанова", "Николаев",   "Орлова",    "Андреев",   "Макарова", "Захаров",   "Зайцева",  "Соловьёв",
    "Борисова", "Яковлев",   "Григорьева", "Романов",   "Воробьёва", "Сергеев",  "Кириллова", "Ёлкин",    "Абрамова",
};

const char* const kInitials[] = {
    "А.", "Б.", "В.", "Г.", "Д.", "Е.", "И.", "К.", "Л.", "М.", "Н.", "О.", "П.", "Р.", "С.", "Т.", "Ю.", "Я.",
};

// N is deduced from the array, so a longer table widens the range by itself. The distribution
// includes both ends, hence N - 1. A plain pointer does not bind to this parameter.
template<typename T, std::size_t N>
const T& pick(const T (&values)[N], std::mt19937& random)
{
    return values[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

// Both ends can come up, and low must not exceed high. A test such as between(random, 0, 3) == 0
// therefore holds for one draw in four on average.
int between(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Surname and initials are drawn independently: 36 surnames and 18 initials give 36 * 18 * 18 =
// 11664 different persons, so repeats are normal in a large database.
std::string person(std::mt19937& random)
{
    return std::string(pick(kSurnames, random)) + ' ' + pick(kInitials, random) + ' ' + pick(kInitials, random);
}

// Gives text such as "Корпус Б, этаж 3, 45 кв. м", with a feature after it when the drawn one is
// not empty.
std::string roomDescription(std::mt19937& random)
{
    std::string text = std::string(pick(kRoomPlaces, random)) + ", этаж " + std::to_string(between(random, 1, 5)) + ", "
        + std::to_string(between(random, 12, 140)) + " кв. м";
    const char* feature = pick(kRoomFeatures, random);
    // An empty feature adds nothing, not even the separator, so the text never ends in a dangling
    // comma.
    if (*feature)
        text += std::string(", ") + feature;
    return text;
}

// Gives text such as "дуб, белый, 120×60 см". About one item in four also draws a remark, and an
// empty remark is left out together with its comma.
std::string itemDescription(std::mt19937& random)
{
    std::string text = std::string(pick(kMaterials, random)) + ", " + pick(kColours, random) + ", "
        + std::to_string(between(random, 30, 200)) + "×" + std::to_string(between(random, 30, 120)) + " см";
    // Only some items carry a remark on their state.
    if (between(random, 0, 3) == 0) {
        const char* condition = pick(kConditions, random);
        if (*condition)
            text += std::string(", ") + condition;
    }
    return text;
}

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are all 0x80 or above
// and cannot match a case here. An apostrophe passes through unchanged because appendElement puts
// values between double quotes.
void appendEscaped(std::string& out, const std::string& value)
{
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// The position is part of the tag name, so the third room becomes room3. With `empty` the tag
// closes itself; otherwise the caller must later append an end tag with the same kind and
// position. Only the values are escaped; kind and attribute names go out as given.
void appendElement(std::string& out, const char* kind, int position, const std::string& number, const std::string& name,
                   const std::string& description, const std::string& person, bool empty)
{
    out += '<';
    out += kind;
    out += std::to_string(position);
    // Pointers avoid copying the four strings. They refer to the arguments, which outlive this
    // loop.
    const std::pair<const char*, const std::string*> attributes[]
        = {{"number", &number}, {"name", &name}, {"description", &description}, {"person", &person}};
    for (const auto& [attribute, value] : attributes) {
        out += ' ';
        out += attribute;
        out += "=\"";
        appendEscaped(out, *value);
        out += '"';
    }
    out += empty ? "/>" : ">";
}

// Lets unique_ptr close the file on every way out, including the throws. The result of fclose is
// dropped here, so write errors have to be noticed before the pointer goes out of scope.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::uintmax_t writeDatabaseFile(const std::string& path, int rooms, int itemsPerRoom, std::uint32_t seed)
{
    std::mt19937 random(seed);

    // Consecutive numbers from 100 keep rooms unique; 1000 rooms get 100 to 1099, a mix of three
    // and four digits. `rooms` must not be negative, as it becomes a vector size.
    std::vector<int> roomNumbers(rooms);
    std::iota(roomNumbers.begin(), roomNumbers.end(), 100);
    std::shuffle(roomNumbers.begin(), roomNumbers.end(), random);
    // The cast comes before the multiplication so that the product is computed as std::size_t and
    // not as int.
    std::vector<int> inventoryNumbers(static_cast<std::size_t>(rooms) * itemsPerRoom);
    std::iota(inventoryNumbers.begin(), inventoryNumbers.end(), 1000000);
    std::shuffle(inventoryNumbers.begin(), inventoryNumbers.end(), random);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));

    std::uintmax_t bytes = 0;
    std::string out = "<baza>";
    // Runs on across rooms, unlike the item position, which restarts at 1 in each room. That is
    // what makes inventory numbers unique in the whole file.
    std::size_t nextNumber = 0;
    for (int r = 1; r <= rooms; ++r) {
        // Drawn before the element is written because the items below reuse it.
        const std::string roomPerson = person(random);
        appendElement(out, "room", r, std::to_string(roomNumbers[r - 1]), pick(kRoomNames, random),
                      roomDescription(random), roomPerson, itemsPerRoom == 0);
        for (int i = 1; i <= itemsPerRoom; ++i) {
            // Most items are kept by the room's own responsible person, as in a real inventory.
            const std::string keeper = between(random, 0, 3) == 0 ? person(random) : roomPerson;
            appendElement(out, "object", i, std::to_string(inventoryNumbers[nextNumber++]), pick(kItemNames, random),
                          itemDescription(random), keeper, true);
        }
        // A room without items was already closed by appendElement, so an end tag here would have
        // no partner.
        if (itemsPerRoom > 0)
            out += "</room" + std::to_string(r) + '>';
        // Flushes once the buffer passes 1 MiB (1048576 bytes), checked after whole rooms, so a
        // chunk may be larger by up to one room. The last room always flushes and takes the root's
        // end tag with it.
        if (out.size() > (1u << 20) || r == rooms) {
            if (r == rooms)
                out += "</baza>";
            if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size())
                throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
            bytes += out.size();
            out.clear();
        }
    }
    // The loop did not run, so the opening root tag is still unwritten in the buffer. It is
    // replaced by a self-closed root.
    if (rooms == 0) {
        out = "<baza/>";
        std::fwrite(out.data(), 1, out.size(), file.get());
        bytes = out.size();
    }
    // Pushes out what stdio still buffers while a failure can still be thrown; FileCloser could
    // not report it.
    if (std::fflush(file.get()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    return bytes;
}

// The letter in front is what sets these apart from generated numbers. Equal serials give equal
// numbers, so callers have to keep their serial ranges apart.
std::string freshInventoryNumber(int serial)
{
    return "Н-" + std::to_string(serial);
}

} // namespace vorsel::bench
