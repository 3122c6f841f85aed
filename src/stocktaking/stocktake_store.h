#pragma once

#include "stocktaking/stocktake.h"

#include <string>
#include <vector>

namespace vorsel {

// Where the stocktakes of a database are kept: each in a file of its own in the folder NAME.stocktakes beside the
// database (NAME being the database file's own name), so that a new stocktake never takes the place of an old one.
// Earlier versions kept one stocktake in the file NAME.stocktake; it is still listed and opened, and moves into the
// folder when it is opened.
//
// The program makes these names up, so anything else standing at them was put there: a link at the folder's name is
// never followed (nothing is read through it, and a new stocktake replaces it by a folder), and in the folder only
// plain files are read.

// NAME.stocktakes
std::string stocktakeFolderPath(const std::string& databasePath);
// NAME.stocktake, the single file of earlier versions.
std::string singleStocktakeFilePath(const std::string& databasePath);

// One stocktake found beside a database.
struct KeptStocktake
{
    std::string path;
    // Read: `stocktake` holds it. Untrusted: not a plain file. Damaged: `error` says where its text goes wrong.
    StocktakeFileRead read;
};

struct StocktakeShelf
{
    // Something that is not a folder (a link, a file...) stands at the folder's name: nothing was read through it.
    bool folderUntrusted = false;
    // The newest first: by the date of the stocktake, then by when it was started; those that cannot be read last.
    std::vector<KeptStocktake> stocktakes;
};

// Every stocktake kept beside the database.
StocktakeShelf listStocktakes(const std::string& databasePath);

// Writes a new stocktake into a file of its own in the folder, which is made when missing, under a name made from the
// time it was started that no other stocktake (of this or another copy of the program) has. Returns the file's path.
// Throws FileWriteError.
std::string createStocktakeFile(const std::string& databasePath, const Stocktake& stocktake);

// Writes a kept stocktake again, replacing its file atomically. A file in the folder is not written when the folder's
// name no longer stands for a folder. Throws FileWriteError.
void writeKeptStocktake(const std::string& databasePath, const std::string& path, const Stocktake& stocktake);

// Moves the single file of earlier versions into the folder, under a name no other stocktake has, and returns its
// new path; where it cannot be moved (a file system without links, a folder that cannot be made), it stays and its
// own path is returned. Any other path is returned as it is.
std::string moveIntoFolder(const std::string& databasePath, const std::string& path, const Stocktake& stocktake);

// Removes a kept stocktake's file; a link at the name is removed itself. A file already gone is no error. Throws
// FileWriteError.
void removeStocktakeFile(const std::string& path);

} // namespace vorsel
