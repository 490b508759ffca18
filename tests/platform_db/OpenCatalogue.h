#pragma once

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tools/catalogue/Catalogue.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A catalogue built for one test in a directory of its own, with an open connection on it.
class OpenCatalogue
{
public:
    // Each records a test failure and gives false when the catalogue cannot be built or opened.
    [[nodiscard]] bool buildFixture(const QString &fixtureName);
    [[nodiscard]] bool build(const qcat::Catalogue &catalogue);

    QString dir() const { return m_dir.path(); }
    QString dataFile() const;
    QString password() const { return m_password; }
    qdb::Connection &connection() { return m_connection; }

    // The statements of Statements.h on this catalogue's connection.
    std::unique_ptr<qdb::ResultSet> open(const QString &sql);
    int exec(const QString &sql);
    QStringList column(const QString &sql, const QString &name);

private:
    [[nodiscard]] bool openConnection();

    QTemporaryDir m_dir;
    QString m_password;
    qdb::Connection m_connection;
};
