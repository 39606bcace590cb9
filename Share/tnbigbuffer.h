#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

// Asks for huge pages under a large buffer (4 MiB and up) about to be written whole: on virtual hosts a
// fresh 4 KiB page can cost more to fault in than its bytes cost to write. Small buffers
// and buffers the kernel cannot back that way are left as they are.
inline void adviseHugePages(void *data, size_t size)
{
#ifdef MADV_HUGEPAGE
    if (size < (size_t(4) << 20))
        return;
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

constexpr qsizetype BigBufferMinBytes = qsizetype(4) << 20;
constexpr qsizetype BigBufferMaxKeptBytes = qsizetype(64) << 20;

// Room for a large result (QByteArray or QString, `size` units), between BigBufferMinBytes and
// BigBufferMaxKeptBytes. One buffer per thread and type is kept and handed out shared: once every
// holder of the last result has let it go, the next result reuses its pages, already mapped;
// while one still holds it, it stays theirs and a new buffer takes its place.
template <typename Buffer>
Buffer &keptBigBuffer(qsizetype size)
{
    thread_local Buffer kept;
    if (kept.isDetached() && kept.capacity() >= size) {
        kept.resize(size);
    } else {
        kept = Buffer(size, Qt::Uninitialized);
        adviseHugePages(kept.data(), size_t(size) * sizeof(*kept.constData()));
    }
    return kept;
}

// UTF-8 of at least BigBufferMinBytes as text, every byte-order mark kept (QString::fromUtf8
// drops one at the start), written into huge pages or the kept buffer.
inline QString bigUtf8Text(QByteArrayView bytes)
{
    // UTF-16 never takes more units than UTF-8 takes bytes.
    const qsizetype size = bytes.size();
    QString fresh;
    QString &text = size * 2 <= BigBufferMaxKeptBytes ? keptBigBuffer<QString>(size) : fresh;
    if (&text == &fresh) {
        fresh = QString(size, Qt::Uninitialized);
        adviseHugePages(fresh.data(), size_t(size) * sizeof(QChar));
    }
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar *end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text;
}
