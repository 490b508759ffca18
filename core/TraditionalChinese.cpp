/*
 * Wraps one OpenCC handle, opened from a configuration in the constructor and closed in the
 * destructor. Text is converted through OpenCC's UTF-8 interface. The input comes back unchanged
 * when there is no handle or a conversion returns null.
 */
#include "core/TraditionalChinese.h"

#include <QFile>
#include <opencc/opencc.h>

namespace {

bool isFailure(opencc_t handle)
{
    return handle == reinterpret_cast<opencc_t>(-1);
}

} // namespace

TTraditionalChinese::TTraditionalChinese(const QString &config)
{
    // OpenCC's C interface catches its own exceptions (a missing or broken file) and reports
    // them as (opencc_t)-1.
    const opencc_t handle = opencc_open(QFile::encodeName(config).constData());
    // On failure m_converter stays null, which is what IsLoaded, the destructor and ToSimplified
    // test.
    if (!isFailure(handle))
        m_converter = handle;
}

TTraditionalChinese::~TTraditionalChinese()
{
    if (m_converter)
        opencc_close(m_converter);
}

QString TTraditionalChinese::ToSimplified(const QString &text) const
{
    if (!m_converter || text.isEmpty())
        return text;
    const QByteArray utf8 = text.toUtf8();
    char *converted = opencc_convert_utf8(m_converter, utf8.constData(), size_t(utf8.size()));
    if (!converted)
        return text;
    const QString result = QString::fromUtf8(converted);
    // The buffer is released only after QString::fromUtf8 has decoded it into the result.
    opencc_convert_utf8_free(converted);
    return result;
}

const TTraditionalChinese &TTraditionalChinese::Default()
{
    // A function-local static: it is opened on the first call and shared by every later one.
    static const TTraditionalChinese converter;
    return converter;
}
