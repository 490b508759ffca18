#pragma once

#include "platform/db/KeyStore.h"

#include <QString>

// The catalogue's derived key kept between processes of the user, so that each opens the file
// with the raw key instead of deriving it again (tens of milliseconds each time). Kept in the
// user's runtime folder, $XDG_RUNTIME_DIR/quorvel (else quorvel-<uid> in the temporary folder),
// which is made 0700 and used only while it is a folder of this user that nobody else may enter;
// one file per catalogue (named by a digest of the catalogue's path), mode 0600, holding the
// key's binding (the file's salt and a digest of the password) and the key. The engine uses the
// key only for the same binding and replaces it when it no longer opens the file. Nothing is
// written into the catalogue's folder or its settings file.
class TCatalogueKeyCache : public qdb::KeyStore
{
public:
    // The key of the catalogue dataFile, kept in folder; an empty folder keeps nothing.
    TCatalogueKeyCache(const QString &dataFile, const QString &folder);

    [[nodiscard]] QByteArray load(const QByteArray &binding) override;
    void save(const QByteArray &binding, const QByteArray &key) override;

    // The user's folder for kept keys, made when missing; empty when it is not one that only
    // this user may enter (qbase::PrivateFolder).
    [[nodiscard]] static QString UserFolder();

private:
    QString m_file;
};
