#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct chmFile;

namespace qui {

// A compiled HTML help file (.chm) opened for reading with chmlib. Paths inside the archive are
// absolute ("/index.html"); relative or dotted paths are cleaned before they are looked up.
class ChmArchive
{
public:
    ~ChmArchive();
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    // The archive, or null when the file is missing, unreadable or not a compiled help file.
    [[nodiscard]] static std::unique_ptr<ChmArchive> open(const QString &fileName);

    // The bytes of one file of the archive; nothing when it has no such file or it cannot be
    // read whole.
    [[nodiscard]] std::optional<QByteArray> read(const QString &path) const;
    [[nodiscard]] bool contains(const QString &path) const;

    // The page to show first: the default topic that the compiler recorded, else a customary
    // start page, else the first page stored; empty when the archive holds no page at all.
    [[nodiscard]] QString defaultTopic() const { return m_defaultTopic; }

    // The table of contents (.hhc) that the compiler recorded, else the first one stored; empty
    // when there is none.
    [[nodiscard]] QString contentsFile() const { return m_contentsFile; }

    // "/a/./b/../c.html" and "a/c.html" both become "/a/c.html".
    [[nodiscard]] static QString cleanPath(const QString &path);

private:
    explicit ChmArchive(chmFile *handle);

    void readSystemData();
    void findMissingEntries();
    [[nodiscard]] QString firstStoredFile(const QString &suffix) const;

    chmFile *m_handle = nullptr;
    QString m_defaultTopic;
    QString m_contentsFile;
};

} // namespace qui
