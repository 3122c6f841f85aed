/*
 * Checks the total line printed under a room's items, in Russian and in English, against a table
 * of counts. Each row carries one count and both expected lines, and countLines passes the count
 * to itemCountLine once per language. The counts are picked where the grammar changes: the form of
 * the Russian noun, the gender of the numeral and the joining of hundreds, thousands, millions and
 * billions.
 */
#include "printing/count_in_words.h"
#include "support/test_main.h"

#include <QTest>

using namespace vorsel;

class CountInWordsTest : public QObject
{
    Q_OBJECT
private slots:
    void countLines_data();
    void countLines();
};

void CountInWordsTest::countLines_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    // Names each row after its count, so a failure shows the number at once; a count listed twice
    // would give two rows of the same name.
    const auto row = [](qint64 count, const char* russian, const char* english) {
        QTest::newRow(qPrintable(QString::number(count)))
            << count << QString::fromUtf8(russian) << QString::fromUtf8(english);
    };
    row(0, "Всего: 0 (ноль) предметов", "Total: 0 (zero) items");
    // The Russian noun follows the last two digits: 1 gives "предмет", 2 to 4 "предмета", the rest
    // "предметов". English has "item" for 1 alone, so 21 and 101 keep "items".
    row(1, "Всего: 1 (один) предмет", "Total: 1 (one) item");
    row(2, "Всего: 2 (два) предмета", "Total: 2 (two) items");
    row(4, "Всего: 4 (четыре) предмета", "Total: 4 (four) items");
    row(5, "Всего: 5 (пять) предметов", "Total: 5 (five) items");
    row(10, "Всего: 10 (десять) предметов", "Total: 10 (ten) items");
    // 11 to 14 break the last-digit rule and take "предметов", also at the end of a larger number:
    // 111 and 212 below go by 11 and 12, not by 1 and 2.
    row(11, "Всего: 11 (одиннадцать) предметов", "Total: 11 (eleven) items");
    row(12, "Всего: 12 (двенадцать) предметов", "Total: 12 (twelve) items");
    row(14, "Всего: 14 (четырнадцать) предметов", "Total: 14 (fourteen) items");
    row(16, "Всего: 16 (шестнадцать) предметов", "Total: 16 (sixteen) items");
    row(20, "Всего: 20 (двадцать) предметов", "Total: 20 (twenty) items");
    row(21, "Всего: 21 (двадцать один) предмет", "Total: 21 (twenty-one) items");
    row(22, "Всего: 22 (двадцать два) предмета", "Total: 22 (twenty-two) items");
    row(40, "Всего: 40 (сорок) предметов", "Total: 40 (forty) items");
    row(99, "Всего: 99 (девяносто девять) предметов", "Total: 99 (ninety-nine) items");
    row(100, "Всего: 100 (сто) предметов", "Total: 100 (one hundred) items");
    row(101, "Всего: 101 (сто один) предмет", "Total: 101 (one hundred one) items");
    row(111, "Всего: 111 (сто одиннадцать) предметов", "Total: 111 (one hundred eleven) items");
    row(212, "Всего: 212 (двести двенадцать) предметов", "Total: 212 (two hundred twelve) items");
    row(342, "Всего: 342 (триста сорок два) предмета", "Total: 342 (three hundred forty-two) items");
    // "Тысяча" is feminine and is counted apart from the items: 2002 has "две тысячи" but "два
    // предмета", and 21000 has "двадцать одна тысяча" followed by "предметов".
    row(1000, "Всего: 1000 (одна тысяча) предметов", "Total: 1000 (one thousand) items");
    row(1001, "Всего: 1001 (одна тысяча один) предмет", "Total: 1001 (one thousand one) items");
    row(2002, "Всего: 2002 (две тысячи два) предмета", "Total: 2002 (two thousand two) items");
    row(5000, "Всего: 5000 (пять тысяч) предметов", "Total: 5000 (five thousand) items");
    row(11000, "Всего: 11000 (одиннадцать тысяч) предметов", "Total: 11000 (eleven thousand) items");
    row(21000, "Всего: 21000 (двадцать одна тысяча) предметов", "Total: 21000 (twenty-one thousand) items");
    row(100000, "Всего: 100000 (сто тысяч) предметов", "Total: 100000 (one hundred thousand) items");
    row(1000000, "Всего: 1000000 (один миллион) предметов", "Total: 1000000 (one million) items");
    row(2000011, "Всего: 2000011 (два миллиона одиннадцать) предметов", "Total: 2000011 (two million eleven) items");
    row(1234567, "Всего: 1234567 (один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь) предметов",
        "Total: 1234567 (one million two hundred thirty-four thousand five hundred sixty-seven) items");
    row(2147483647,
        "Всего: 2147483647 (два миллиарда сто сорок семь миллионов четыреста восемьдесят три тысячи шестьсот "
        "сорок семь) предметов",
        "Total: 2147483647 (two billion one hundred forty-seven million four hundred eighty-three thousand six "
        "hundred forty-seven) items");
    // A negative count is written as zero, digits included, and not with a minus sign.
    row(-3, "Всего: 0 (ноль) предметов", "Total: 0 (zero) items");
}

void CountInWordsTest::countLines()
{
    QFETCH(qint64, count);
    QFETCH(QString, russian);
    QFETCH(QString, english);
    QCOMPARE(itemCountLine(count, UiLanguage::Russian), russian);
    QCOMPARE(itemCountLine(count, UiLanguage::English), english);
}

VORSEL_TEST_MAIN(CountInWordsTest)
#include "count_in_words_test.moc"
