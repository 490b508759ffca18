#pragma once

#include <QObject>
#include <QString>

class TAppConfig;
class TDBConnection;

// The one application context: where the program looks for its files, its settings and its
// catalogue connection. Owned by the application object; it owns Config and the Connection
// wrapper, while the platform connection object inside that wrapper belongs to the application
// object as well.
class TAppContext : public QObject
{
    Q_OBJECT
public:
    explicit TAppContext(QObject *owner);
    ~TAppContext() override;

    TAppConfig *Config = nullptr;
    TDBConnection *Connection = nullptr;
    // The working directory when the context was made (not the program's folder); no trailing
    // separator except for the root directory.
    QString AppPath;

    // Config.LoadFromFile(AppPath); its result.
    bool LoadConfig();
    // Config.SaveToFile(AppPath); its result. Throws IniFileError when the file cannot be
    // written.
    bool SaveConfig();
    // Builds the Jet connection string for the catalogue in AppPath and hands it to Connection.
    void InitConnection();

    // The connection string for the catalogue vestri.dat in appPath, opened with password.
    [[nodiscard]] static QString ConnectionString(const QString &appPath, const QString &password);
};

// The single context, set at start-up; null before it is made and after it is released.
extern TAppContext *AppContext;
