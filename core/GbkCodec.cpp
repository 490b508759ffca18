#include "GbkCodec.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <string>

namespace {

constexpr char GbkName[] = "GBK";
constexpr char Utf8Name[] = "UTF-8";
constexpr char UnencodableSubstitute[] = "?";
constexpr char UndecodableSubstitute[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Owns one iconv conversion descriptor.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from) : m_handle(iconv_open(to, from))
    {
        if (m_handle == invalidHandle())
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
    }
    ~IconvHandle() { iconv_close(m_handle); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    iconv_t get() const { return m_handle; }

private:
    static iconv_t invalidHandle() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_handle = invalidHandle();
};

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
qsizetype utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Converts input with iconv. Where iconv cannot go on (a character the target cannot hold, a
// sequence the source does not allow, or a truncated sequence at the end), the replacement is
// written and skip(input) bytes of the input are passed over.
template <typename SkipLength>
QByteArray convert(const char *to, const char *from, const QByteArray &input,
                   const char *replacement, SkipLength skip)
{
    IconvHandle converter(to, from);
    QByteArray output;
    output.resize(input.size() * 2 + 16);

    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    qsizetype written = 0;
    while (inLeft > 0) {
        char *out = output.data() + written;
        size_t outLeft = size_t(output.size() - written);
        const size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        written = out - output.data();
        if (result != size_t(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: replace and go on after the offending input.
        const qsizetype skipped = qMin<qsizetype>(skip(static_cast<unsigned char>(*in)), inLeft);
        in += skipped;
        inLeft -= size_t(skipped);
        output.truncate(written);
        output.append(replacement);
        written = output.size();
        output.resize(written + qsizetype(inLeft) * 2 + 16);
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    }
    output.truncate(written);
    return output;
}

} // namespace

QByteArray GbkCodec::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    return convert(GbkName, Utf8Name, text.toUtf8(), UnencodableSubstitute, utf8SequenceLength);
}

QString GbkCodec::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto oneByte = [](unsigned char) { return qsizetype(1); };
    return QString::fromUtf8(convert(Utf8Name, GbkName, bytes, UndecodableSubstitute, oneByte));
}

bool GbkCodec::isLeadByte(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return code >= 0x81 && code <= 0xFE;
}

bool GbkCodec::isTrailByte(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return code >= 0x40 && code <= 0xFE && code != 0x7F;
}

qsizetype GbkCodec::characterWidth(const QByteArray &bytes, qsizetype at)
{
    Q_ASSERT(at >= 0 && at < bytes.size());
    if (isLeadByte(bytes[at]) && at + 1 < bytes.size() && isTrailByte(bytes[at + 1]))
        return 2;
    return 1;
}

QByteArray GbkCodec::truncated(const QByteArray &bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype end = 0;
    while (end < maxBytes) {
        const qsizetype width = characterWidth(bytes, end);
        if (end + width > maxBytes)
            break;
        end += width;
    }
    return bytes.left(end);
}
