// The stocktakes kept beside a database: each in a file of its own, none taking another's place, listed newest first;
// the one file of earlier versions read, listed and moved in among them; and links planted at the names, never
// followed.

#include "stocktaking/stocktake_store.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorsel;

namespace {

Stocktake made(const char* date, const char* started, const char* room)
{
    Stocktake stocktake;
    stocktake.date = date;
    stocktake.started = started;
    stocktake.scope.rooms = {{room, "Кабинет"}};
    return stocktake;
}

// The list as "date room" a line, or the file's own name for one that cannot be read.
QStringList listed(const StocktakeShelf& shelf)
{
    QStringList lines;
    for (const KeptStocktake& kept : shelf.stocktakes) {
        if (kept.read.state == StocktakeFileRead::State::Read)
            lines << QString::fromStdString(kept.read.stocktake.date + ' '
                                            + kept.read.stocktake.scope.rooms.front().number);
        else
            lines << QFile::decodeName(QByteArray::fromStdString(kept.path)).section(QLatin1Char('/'), -1);
    }
    return lines;
}

QByteArray readAll(const std::string& path)
{
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isLink(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

class StocktakeStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void namesBesideTheDatabase();
    void eachStocktakeKeptAndListedNewestFirst();
    void earlierSingleFileMovesInAmongThem();
    void removedFromTheList();
    void linkAtTheFolderIsNeverFollowed();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_database;
};

void StocktakeStoreTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_database = QFile::encodeName(m_dir->filePath(QStringLiteral("школа.xml"))).toStdString();
}

void StocktakeStoreTest::namesBesideTheDatabase()
{
    QCOMPARE(stocktakeFolderPath("/school/база.xml"), std::string("/school/база.xml.stocktakes"));
    QCOMPARE(singleStocktakeFilePath("/school/база.xml"), std::string("/school/база.xml.stocktake"));
}

void StocktakeStoreTest::eachStocktakeKeptAndListedNewestFirst()
{
    QVERIFY(listStocktakes(m_database).stocktakes.empty());
    // Two started in the same second take two names; nothing replaces anything.
    const std::string a = createStocktakeFile(m_database, made("2024-03-01", "2024-03-01T09:00:00.000Z", "101"));
    const std::string b = createStocktakeFile(m_database, made("2024-03-01", "2024-03-01T09:00:00.000Z", "102"));
    const std::string c = createStocktakeFile(m_database, made("2024-02-01", "2024-03-02T09:00:00.000Z", "103"));
    const std::string d = createStocktakeFile(m_database, made("2024-03-01", "2024-03-01T11:00:00.000Z", "104"));
    QCOMPARE(std::set<std::string>({a, b, c, d}).size(), std::size_t(4));
    for (const std::string& path : {a, b, c, d})
        QCOMPARE(path.substr(0, path.rfind('/')), stocktakeFolderPath(m_database));
    // A file that is no stocktake is listed after them, a temporary file not at all.
    QFile junk(QFile::decodeName(QByteArray::fromStdString(stocktakeFolderPath(m_database) + "/junk.stocktake")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("junk\n");
    junk.close();
    QFile hidden(QFile::decodeName(QByteArray::fromStdString(stocktakeFolderPath(m_database) + "/.x.stocktake")));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    const StocktakeShelf shelf = listStocktakes(m_database);
    QVERIFY(!shelf.folderUntrusted);
    // By the date of the stocktake, then by when it was started.
    QCOMPARE(listed(shelf),
             QStringList({"2024-03-01 104", "2024-03-01 102", "2024-03-01 101", "2024-02-01 103", "junk.stocktake"}));
    QCOMPARE(shelf.stocktakes.back().read.state, StocktakeFileRead::State::Damaged);

    Stocktake changed = made("2024-03-01", "2024-03-01T09:00:00.000Z", "101");
    changed.commission.chair = "Иванов";
    writeKeptStocktake(m_database, a, changed);
    QCOMPARE(readAll(a), QByteArray::fromStdString(stocktakeText(changed)));
    QCOMPARE(readAll(b),
             QByteArray::fromStdString(stocktakeText(made("2024-03-01", "2024-03-01T09:00:00.000Z", "102"))));
}

void StocktakeStoreTest::earlierSingleFileMovesInAmongThem()
{
    const std::string single = singleStocktakeFilePath(m_database);
    const Stocktake earlier = made("2023-09-01", "2023-09-01T09:00:00.000Z", "101");
    writeStocktakeFile(single, earlier);
    createStocktakeFile(m_database, made("2024-03-01", "2024-03-01T09:00:00.000Z", "102"));
    QCOMPARE(listed(listStocktakes(m_database)), QStringList({"2024-03-01 102", "2023-09-01 101"}));

    const std::string moved = moveIntoFolder(m_database, single, earlier);
    QCOMPARE(moved.substr(0, moved.rfind('/')), stocktakeFolderPath(m_database));
    QVERIFY(!QFile::exists(QFile::decodeName(QByteArray::fromStdString(single))));
    QCOMPARE(readAll(moved), QByteArray::fromStdString(stocktakeText(earlier)));
    QCOMPARE(listed(listStocktakes(m_database)), QStringList({"2024-03-01 102", "2023-09-01 101"}));
    // Any other file stays where it is.
    QCOMPARE(moveIntoFolder(m_database, moved, earlier), moved);
}

void StocktakeStoreTest::removedFromTheList()
{
    const std::string a = createStocktakeFile(m_database, made("2024-03-01", "2024-03-01T09:00:00.000Z", "101"));
    createStocktakeFile(m_database, made("2024-03-02", "2024-03-02T09:00:00.000Z", "102"));
    removeStocktakeFile(a);
    QCOMPARE(listed(listStocktakes(m_database)), QStringList({"2024-03-02 102"}));
    // Gone already is no error; a folder at the name cannot be removed as a file.
    removeStocktakeFile(a);
    QVERIFY(QDir().mkdir(QFile::decodeName(QByteArray::fromStdString(a))));
    QVERIFY_THROWS_EXCEPTION(FileWriteError, removeStocktakeFile(a));
}

void StocktakeStoreTest::linkAtTheFolderIsNeverFollowed()
{
    // A folder elsewhere holding a stocktake, and a link to it planted at the folder's name.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    const std::string planted = QFile::encodeName(elsewhere).toStdString() + "/planted.stocktake";
    writeStocktakeFile(planted, made("2024-03-01", "2024-03-01T09:00:00.000Z", "101"));
    const std::string folder = stocktakeFolderPath(m_database);
    QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), folder.c_str()), 0);

    const StocktakeShelf shelf = listStocktakes(m_database);
    QVERIFY(shelf.folderUntrusted);
    QVERIFY(shelf.stocktakes.empty());
    // Nothing is written through it.
    QVERIFY_THROWS_EXCEPTION(FileWriteError,
                             writeKeptStocktake(m_database, folder + "/planted.stocktake",
                                                made("2024-03-01", "2024-03-01T09:00:00.000Z", "999")));
    QCOMPARE(readAll(planted),
             QByteArray::fromStdString(stocktakeText(made("2024-03-01", "2024-03-01T09:00:00.000Z", "101"))));

    // A new stocktake puts a folder in the link's place; what the link pointed at stays as it was.
    const std::string created = createStocktakeFile(m_database, made("2024-03-02", "2024-03-02T09:00:00.000Z", "102"));
    QVERIFY(!isLink(folder));
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList(QStringLiteral("planted.stocktake")));
    QCOMPARE(listed(listStocktakes(m_database)), QStringList({"2024-03-02 102"}));
    QVERIFY(!created.empty());
}

VORSEL_TEST_GUILESS_MAIN(StocktakeStoreTest)
#include "stocktake_store_test.moc"
