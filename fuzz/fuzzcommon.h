#pragma once
// Shared set-up of the fuzz targets: one Qt application per process, quiet logging,
// test-mode paths, and a byte reader that splits an input into a selector and a payload.
#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    // A fatal message is a finding: let it abort so libFuzzer records the input.
    if (type == QtFatalMsg)
        abort();
}

// Creates the application on first use; safe to call from every input.
inline void initApp()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        static int argc = 1;
        static char name[] = "tarnexfuzz";
        static char *argv[] = {name, nullptr};
        QStandardPaths::setTestModeEnabled(true);
        auto *a = new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("TarnexFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("TarnexFuzz"));
        if (!qEnvironmentVariableIsSet("TARNEX_FUZZ_LOG"))
            qInstallMessageHandler(quietHandler);
        return a;
    }();
    (void)app;
}

// Returns once the global pool has run every job given to it. QThreadPool::waitForDone
// would also end the pool's threads, so that each input started them again.
inline void waitPool()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    while (pool->activeThreadCount() > 0)
        QThread::yieldCurrentThread();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The first byte picks one of `count` cases; the rest is the payload.
inline int pick(const uint8_t *&data, size_t &size, int count)
{
    if (size == 0 || count <= 0)
        return 0;
    const int k = data[0] % count;
    ++data;
    --size;
    return k;
}

} // namespace fuzz
