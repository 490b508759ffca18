#pragma once

#include "platform/strokes/StrokeFileFormat.h"

#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace qstrokes {

// The stroke data file, read a character at a time. It is looked for in the folders given, the
// first that holds it taken, and opened (read-only) at the first look-up; the statement is
// prepared once and each character is a bound value of it.
class StrokeFile
{
public:
    explicit StrokeFile(const QStringList &folders);
    ~StrokeFile();
    StrokeFile(const StrokeFile &) = delete;
    StrokeFile &operator=(const StrokeFile &) = delete;

    // Where the program looks: strokes/ in its working folder, then the installed data folder.
    [[nodiscard]] static QStringList standardFolders(const QString &workingFolder);

    enum class Status {
        Found,
        NoData,     // the file has no row for the character
        Unreadable, // no file, not a stroke data file, or a row that does not decode
    };
    struct Lookup
    {
        Status status = Status::NoData;
        StrokeRecord record;
    };
    // One character: a single code point, as text.
    [[nodiscard]] Lookup Find(const QString &character);

    // Opens the file if it is not open yet; false when it cannot be read (see Problem()).
    [[nodiscard]] bool Open();
    // Why the file cannot be read; empty while it can.
    [[nodiscard]] QString Problem() const { return m_problem; }
    // The file in use, or the empty text when none of the folders holds one.
    [[nodiscard]] QString Path() const { return m_path; }

private:
    void close();

    QString m_path;
    QString m_problem;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
};

} // namespace qstrokes
