#pragma once

#include <QObject>
#include <QString>
#include <memory>

class TAppConfig;
class TDBConnection;

// The application context: where the program looks for its files, its settings and its
// catalogue connection. It owns Config and the Connection wrapper; the platform connection object
// inside that wrapper belongs to connectionOwner (the application object), so that it outlives
// every result set made on it.
class TAppContext : public QObject
{
    Q_OBJECT
public:
    explicit TAppContext(QObject *connectionOwner);
    ~TAppContext() override;

    const std::unique_ptr<TAppConfig> Config;
    const std::unique_ptr<TDBConnection> Connection;
    // The working directory when the context was made (not the program's folder); no trailing
    // separator except for the root directory.
    QString AppPath;

    // Config.LoadFromFile(AppPath); its result.
    bool LoadConfig();
    // Config.SaveToFile(AppPath); its result. Throws IniFileError when the file cannot be
    // written.
    bool SaveConfig();
    // Builds the Jet connection string for the catalogue in AppPath (or on the server that the
    // settings name) and hands it to Connection.
    void InitConnection();

    // The connection string for the catalogue vestri.dat in appPath, opened with password; with
    // a server, the catalogue on that server instead, opened with the same password.
    [[nodiscard]] static QString ConnectionString(const QString &appPath, const QString &password,
                                                  const QString &server = QString());
};

// The program's single context. MakeAppContext makes it (releasing an earlier one) and keeps it
// until ReleaseAppContext; AppContext points at it, and is null before and after.
TAppContext &MakeAppContext(QObject *connectionOwner);
void ReleaseAppContext();
extern TAppContext *AppContext;
