#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace vorsel {

// A failed write of an INI file: which file, and the system's reason.
class IniFileError : public std::runtime_error
{
public:
    IniFileError(const QString& path, const QString& reason);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// An INI file of [sections] and key=value lines, read and changed key by key the way the desktop's profile functions
// do it:
// - section and key names match without regard to case; the first of several equal sections or keys counts;
// - a missing or unreadable file or key gives the caller's default, silently;
// - writing a key rewrites its one line in place (or adds it at the end of its section, or adds the section at the
//   end of the file); every other line, comment, key and section stays byte for byte as it was;
// - booleans are written "1" or "0" and read as a decimal or "0x" hexadecimal integer: any non-zero number is true,
//   anything that is not a number gives the default;
// - texts are written in UTF-8. Lines keep the file's own line ends.
// The file is read once, when the object is made; updateFile() writes all changes at once. Only a regular file is
// read (a FIFO would hold the start, a device would never end) and only up to kMaxSize: a larger file is not read at
// all, and the caller learns it from tooLarge().
class IniFile
{
public:
    static constexpr qint64 kMaxSize = 1024 * 1024;

    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool tooLarge() const { return m_tooLarge; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Replaces the file by the changed text the way a database is saved: a temporary file in the same folder is
    // written, flushed and renamed over it, so that the file on disk is always either the old or the new one; a
    // symbolic link stays and its target is written; the file keeps its permissions. Throws IniFileError when the
    // file cannot be written (also when it is not a regular file, or has no write bit at all, whoever runs the
    // program), and when it exists but could not be read: writing then would lose whatever it holds.
    void updateFile() const;

private:
    struct Location
    {
        int sectionLine = -1; // the section's header line, -1 when there is no such section
        int keyLine = -1; // the key's line, -1 when the section has no such key
        int insertAt = -1; // where a new key of the section goes
    };

    Location find(const QString& section, const QString& key) const;
    bool rawValue(const QString& section, const QString& key, QByteArray* value) const;
    QByteArray lineEnd() const;

    QString m_path;
    QList<QByteArray> m_lines; // without their '\n'; a '\r' before it stays part of the line
    QString m_readError; // why an existing file could not be read; empty when it was read or does not exist
    bool m_tooLarge = false;
};

} // namespace vorsel
