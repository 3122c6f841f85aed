#include "stocktaking/stocktake_store.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

namespace {

const char kExtension[] = ".stocktake";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// What stands at the folder's name, as the name itself (never a link's target) is.
enum class FolderState { Missing, Folder, Other };

FolderState folderState(const std::string& folder)
{
    struct stat status;
    if (::lstat(folder.c_str(), &status) != 0)
        return errno == ENOENT ? FolderState::Missing : FolderState::Other;
    return S_ISDIR(status.st_mode) ? FolderState::Folder : FolderState::Other;
}

// Makes the folder when missing; a link planted at its name gives way to it. Anything else there is left alone and
// refused.
void ensureFolder(const std::string& folder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat status;
        if (::lstat(folder.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                return;
            if (!S_ISLNK(status.st_mode))
                throw FileWriteError(folder, FileWriteError::Cause::NotRegularFile);
            if (::unlink(folder.c_str()) != 0 && errno != ENOENT)
                throw FileWriteError(folder, errno);
        } else if (errno != ENOENT) {
            throw FileWriteError(folder, errno);
        }
        // Another copy of the program may make it at the same moment: then it is there at the next look.
        if (::mkdir(folder.c_str(), 0777) == 0)
            return;
        if (errno != EEXIST)
            throw FileWriteError(folder, errno);
    }
    throw FileWriteError(folder, FileWriteError::Cause::NotRegularFile);
}

// The start of a new file's name: when the stocktake was started, in local time, as a person reads the folder.
std::string nameStem(const Stocktake& stocktake)
{
    const QDateTime started = QDateTime::fromString(QString::fromStdString(stocktake.started), Qt::ISODateWithMs);
    if (!started.isValid())
        return "stocktake";
    return started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
}

// The names a new file may take, the first free one first.
std::string candidate(const std::string& folder, const std::string& stem, int attempt)
{
    return folder + '/' + stem + (attempt > 1 ? '_' + std::to_string(attempt) : std::string()) + kExtension;
}

constexpr int kNameAttempts = 1000;

qint64 startedMs(const Stocktake& stocktake)
{
    const QDateTime started = QDateTime::fromString(QString::fromStdString(stocktake.started), Qt::ISODateWithMs);
    return started.isValid() ? started.toMSecsSinceEpoch() : 0;
}

} // namespace

std::string stocktakeFolderPath(const std::string& databasePath)
{
    return databasePath + ".stocktakes";
}

std::string singleStocktakeFilePath(const std::string& databasePath)
{
    return databasePath + kExtension;
}

StocktakeShelf listStocktakes(const std::string& databasePath)
{
    StocktakeShelf shelf;
    const std::string single = singleStocktakeFilePath(databasePath);
    StocktakeFileRead read = readStocktakeFile(single);
    if (read.state != StocktakeFileRead::State::Missing)
        shelf.stocktakes.push_back({single, std::move(read)});

    const std::string folder = stocktakeFolderPath(databasePath);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        shelf.folderUntrusted = errno != ENOENT;
    } else if (DIR* entries = ::fdopendir(fd)) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string name = entry->d_name;
            // Hidden names are the temporary files of writes under way.
            if (name.front() != '.' && endsWith(name, kExtension))
                names.push_back(name);
        }
        ::closedir(entries);
        for (const std::string& name : names) {
            const std::string path = folder + '/' + name;
            StocktakeFileRead kept = readStocktakeFile(path);
            if (kept.state != StocktakeFileRead::State::Missing)
                shelf.stocktakes.push_back({path, std::move(kept)});
        }
    } else {
        ::close(fd);
        shelf.folderUntrusted = true;
    }

    std::stable_sort(shelf.stocktakes.begin(), shelf.stocktakes.end(),
                     [](const KeptStocktake& a, const KeptStocktake& b) {
                         const bool readA = a.read.state == StocktakeFileRead::State::Read;
                         const bool readB = b.read.state == StocktakeFileRead::State::Read;
                         if (readA != readB)
                             return readA;
                         if (!readA)
                             return a.path < b.path;
                         if (a.read.stocktake.date != b.read.stocktake.date)
                             return a.read.stocktake.date > b.read.stocktake.date;
                         const qint64 startedA = startedMs(a.read.stocktake);
                         const qint64 startedB = startedMs(b.read.stocktake);
                         if (startedA != startedB)
                             return startedA > startedB;
                         return a.path > b.path;
                     });
    return shelf;
}

std::string createStocktakeFile(const std::string& databasePath, const Stocktake& stocktake)
{
    const std::string folder = stocktakeFolderPath(databasePath);
    ensureFolder(folder);
    const std::string stem = nameStem(stocktake);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string path = candidate(folder, stem, attempt);
        // The name is claimed first, so that two copies starting at the same second each get a file of their own.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw FileWriteError(path, errno);
        }
        ::close(fd);
        try {
            writeStocktakeFile(path, stocktake);
        } catch (...) {
            ::unlink(path.c_str());
            throw;
        }
        return path;
    }
    throw FileWriteError(candidate(folder, stem, kNameAttempts), EEXIST);
}

void writeKeptStocktake(const std::string& databasePath, const std::string& path, const Stocktake& stocktake)
{
    const std::string folder = stocktakeFolderPath(databasePath);
    if (folderOf(path) == folder && folderState(folder) != FolderState::Folder)
        throw FileWriteError(folder, FileWriteError::Cause::NotRegularFile);
    writeStocktakeFile(path, stocktake);
}

std::string moveIntoFolder(const std::string& databasePath, const std::string& path, const Stocktake& stocktake)
{
    if (path != singleStocktakeFilePath(databasePath))
        return path;
    const std::string folder = stocktakeFolderPath(databasePath);
    try {
        ensureFolder(folder);
    } catch (const FileWriteError&) {
        return path;
    }
    const std::string stem = nameStem(stocktake);
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        const std::string moved = candidate(folder, stem, attempt);
        // A second name for the file, never one that is taken, then the old name goes: the file is under one name
        // or both at any moment, and never lost.
        if (::link(path.c_str(), moved.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return path;
        }
        if (::unlink(path.c_str()) != 0) {
            ::unlink(moved.c_str());
            return path;
        }
        return moved;
    }
    return path;
}

void removeStocktakeFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileWriteError(path, errno);
}

} // namespace vorsel
