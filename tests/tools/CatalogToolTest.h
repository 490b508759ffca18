#pragma once

#include "tests/support/TestCatalogue.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <memory>
#include <sqlite3.h>

// What the tests of quorvel-catalog share: running the tool (or another program) and reading
// what it printed, the files it left, and statements run on a catalogue behind its back.
// QUORVEL_CATALOG_TOOL names the tool's executable.
class CatalogToolTest : public QObject
{
protected:
    static constexpr int Patience = 60000; // ms a run of the tool may take at most

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    static std::unique_ptr<QProcess> startTool(const QStringList &arguments)
    {
        auto tool = std::make_unique<QProcess>();
        tool->start(QStringLiteral(QUORVEL_CATALOG_TOOL), arguments);
        return tool;
    }

    // The run's exit code and output; an exit code of -1 when it did not end in time, or
    // crashed. outSoFar: what was read of its output before.
    static Run finish(QProcess &tool, const QByteArray &outSoFar = {})
    {
        if (!tool.waitForFinished(Patience) || tool.exitStatus() != QProcess::NormalExit)
            return {};
        return {tool.exitCode(), QString::fromUtf8(outSoFar + tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    static Run runProgram(const QString &program, const QStringList &arguments)
    {
        QProcess tool;
        tool.start(program, arguments);
        return finish(tool);
    }

    static Run runTool(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(QUORVEL_CATALOG_TOOL), arguments);
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The two ways of putting a new catalogue in the place of an existing one.
    static void replacingModes()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("upgrade") << "--upgrade";
        QTest::newRow("replace") << "--replace";
    }

    // Runs statements on a catalogue behind the builder's back, as another tool (or a save of
    // the program) would: open, run, close.
    static bool alterCatalogue(const QString &dir, const QString &password, const char *sql)
    {
        sqlite3 *db = nullptr;
        const QByteArray file = QFile::encodeName(TestCatalogue::dataFilePath(dir));
        const QByteArray key = password.toLatin1();
        const bool done =
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        return sqlite3_close(db) == SQLITE_OK && done;
    }
};
