/*
 * Opens a compiled help file through chmlib and answers reads of its stored objects by normalised
 * path. After opening, the #SYSTEM object is parsed for the default topic and the contents file.
 * Each is then checked against the archive and, when it is missing, replaced by a customary start
 * page or by the first stored file with a fitting suffix. Every lookup goes through the one
 * handle, which is closed when the archive is destroyed.
 */
#include "platform/ui/ChmArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>

#include <chm_lib.h>

namespace qui {

namespace {

// No page or picture of a help file comes near this; a larger length means a damaged file.
constexpr LONGUINT64 MaximumObjectSize = 64 * 1024 * 1024;

// Record codes of the #SYSTEM file that we use.
constexpr quint16 SystemContentsFile = 0;
constexpr quint16 SystemDefaultTopic = 2;

constexpr std::array CustomaryStartPages = {"/index.html", "/index.htm", "/default.html",
                                            "/default.htm"};

struct FileSearch
{
    QString suffix;
    QString found;
};

// Returning success stops chm_enumerate at the first match, so found holds the first path, in the
// archive's order, that ends in the suffix.
int rememberFirstWithSuffix(chmFile *, chmUnitInfo *unit, void *context)
{
    auto *search = static_cast<FileSearch *>(context);
    const QString path = QString::fromUtf8(unit->path);
    if (!path.endsWith(search->suffix, Qt::CaseInsensitive))
        return CHM_ENUMERATOR_CONTINUE;
    search->found = path;
    return CHM_ENUMERATOR_SUCCESS;
}

QString textOfRecord(const QByteArray &data)
{
    // A record's text ends at its first NUL or, when it has none, at the record's end.
    const qsizetype end = data.indexOf('\0');
    return QString::fromUtf8(end < 0 ? data : data.left(end)).trimmed();
}

} // namespace

ChmArchive::ChmArchive(chmFile *handle) : m_handle(handle) {}

ChmArchive::~ChmArchive()
{
    chm_close(m_handle);
}

std::unique_ptr<ChmArchive> ChmArchive::open(const QString &fileName)
{
    // chmlib would also "open" a folder or a device; only a plain file can be a help file.
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    chmFile *handle = chm_open(QFile::encodeName(fileName).constData());
    if (!handle)
        return nullptr;
    std::unique_ptr<ChmArchive> archive(new ChmArchive(handle));
    archive->readSystemData();
    archive->findMissingEntries();
    return archive;
}

std::optional<QByteArray> ChmArchive::read(const QString &path) const
{
    const QByteArray name = cleanPath(path).toUtf8();
    chmUnitInfo unit{};
    if (chm_resolve_object(m_handle, name.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Checked before allocating, so a damaged length cannot request a huge buffer.
    if (unit.length > MaximumObjectSize)
        return std::nullopt;
    QByteArray data(static_cast<qsizetype>(unit.length), Qt::Uninitialized);
    // An empty object is returned without a retrieve call.
    if (unit.length == 0)
        return data;
    const LONGINT64 got =
        chm_retrieve_object(m_handle, &unit, reinterpret_cast<unsigned char *>(data.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // A short read counts as failure rather than returning partial data.
    if (got != static_cast<LONGINT64>(unit.length))
        return std::nullopt;
    return data;
}

bool ChmArchive::contains(const QString &path) const
{
    const QByteArray name = cleanPath(path).toUtf8();
    chmUnitInfo unit{};
    return chm_resolve_object(m_handle, name.constData(), &unit) == CHM_RESOLVE_SUCCESS;
}

QString ChmArchive::cleanPath(const QString &path)
{
    // Backslashes become slashes and a leading slash is added, so "html\a.htm" becomes
    // "/html/a.htm". QDir::cleanPath then resolves "." and ".." segments.
    QString cleaned = path;
    cleaned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!cleaned.startsWith(QLatin1Char('/')))
        cleaned.prepend(QLatin1Char('/'));
    return QDir::cleanPath(cleaned);
}

void ChmArchive::readSystemData()
{
    // #SYSTEM: a 4-byte version, then records of a 16-bit code, a 16-bit length and the data,
    // all little-endian; texts are NUL-terminated.
    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system)
        return;
    const QByteArray &data = *system;
    qsizetype offset = 4;
    // Each step needs a full 4-byte header. A record whose length runs past the end stops parsing
    // and keeps what was found so far. For example, a record header at offset 4 with code 2 and
    // length 12 makes the record bytes 8 to 19 and moves offset to 20.
    while (offset + 4 <= data.size()) {
        const auto code = qFromLittleEndian<quint16>(data.constData() + offset);
        const auto length = qFromLittleEndian<quint16>(data.constData() + offset + 2);
        offset += 4;
        if (offset + length > data.size())
            break;
        const QByteArray record = data.mid(offset, length);
        offset += length;
        if (code == SystemDefaultTopic)
            m_defaultTopic = textOfRecord(record);
        else if (code == SystemContentsFile)
            m_contentsFile = textOfRecord(record);
    }
}

void ChmArchive::findMissingEntries()
{
    // A default topic naming a page that is not stored is dropped, so the fallbacks below can
    // choose one.
    if (!m_defaultTopic.isEmpty()) {
        // The topic may carry an anchor; the page is what must exist.
        const QString page = cleanPath(m_defaultTopic.section(QLatin1Char('#'), 0, 0));
        m_defaultTopic = contains(page) ? cleanPath(m_defaultTopic) : QString();
    }
    for (const char *page : CustomaryStartPages) {
        if (!m_defaultTopic.isEmpty())
            break;
        if (contains(QLatin1String(page)))
            m_defaultTopic = QLatin1String(page);
    }
    // As a last resort, takes the first stored file ending in .html, then in .htm. The topic stays
    // empty when neither exists.
    if (m_defaultTopic.isEmpty())
        m_defaultTopic = firstStoredFile(QStringLiteral(".html"));
    if (m_defaultTopic.isEmpty())
        m_defaultTopic = firstStoredFile(QStringLiteral(".htm"));

    if (!m_contentsFile.isEmpty() && !contains(m_contentsFile))
        m_contentsFile.clear();
    if (m_contentsFile.isEmpty())
        m_contentsFile = firstStoredFile(QStringLiteral(".hhc"));
    else
        m_contentsFile = cleanPath(m_contentsFile);
}

QString ChmArchive::firstStoredFile(const QString &suffix) const
{
    FileSearch search{suffix, {}};
    chm_enumerate(m_handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, rememberFirstWithSuffix,
                  &search);
    return search.found;
}

} // namespace qui
