/*
 * Decodes a file with libmpg123 into one growing vector of mono 16-bit samples at SampleRate. The
 * library is started once, then one handle per call is created, limited to that single output
 * format, opened on the file and read frame by frame until the library reports the end. Each
 * failure sets the error text and leaves the samples empty.
 */
#include "platform/audio/Mp3Decoder.h"

#include <QFile>
#include <memory>
#include <mpg123.h>

namespace qaudio {

namespace {

struct HandleCloser
{
    void operator()(mpg123_handle *handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleCloser>;

bool libraryReady()
{
    // mpg123_init is needed by the library versions before 1.27 and harmless after.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

QString reasonOf(mpg123_handle *handle)
{
    return QString::fromLocal8Bit(mpg123_strerror(handle));
}

} // namespace

bool Mp3Decoder::decode(const QString &fileName, Samples &samples, QString &error,
                        size_t maxSamples)
{
    samples.clear();
    // A failed first start is remembered, so every later call fails the same way.
    if (!libraryReady()) {
        error = QStringLiteral("libmpg123 cannot start");
        return false;
    }
    int status = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &status));
    if (!handle) {
        // Creation failed, so no handle exists; the error code comes from the status argument
        // instead.
        error = QString::fromLocal8Bit(mpg123_plain_strerror(status));
        return false;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing every accepted format first makes the one format below the only output, so mpg123
    // converts any input to it.
    mpg123_format_none(handle.get());
    if (mpg123_format(handle.get(), SampleRate, MPG123_MONO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open(handle.get(), QFile::encodeName(fileName).constData()) != MPG123_OK) {
        error = reasonOf(handle.get());
        return false;
    }
    unsigned char *frame = nullptr;
    size_t bytes = 0;
    off_t frameNumber = 0;
    for (;;) {
        status = mpg123_decode_frame(handle.get(), &frameNumber, &frame, &bytes);
        if (status == MPG123_NEW_FORMAT)
            continue;
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK) {
            error = reasonOf(handle.get());
            samples.clear();
            return false;
        }
        const auto *first = reinterpret_cast<const qint16 *>(frame);
        const size_t count = bytes / sizeof(qint16);
        // Comparing against the room left avoids the overflow that size + count would cause with
        // NoLimit. samples.size() never exceeds maxSamples here, so the subtraction cannot wrap.
        if (count > maxSamples - samples.size()) {
            error = QStringLiteral("longer than %1 samples").arg(maxSamples);
            samples.clear();
            return false;
        }
        samples.insert(samples.end(), first, first + count);
    }
    if (samples.empty()) {
        error = QStringLiteral("no sound in the file");
        return false;
    }
    return true;
}

} // namespace qaudio
