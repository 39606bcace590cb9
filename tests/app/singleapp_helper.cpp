// A real process for the single-instance tests:
//   singleapp_helper <key> <options> <allowSecondary 0|1>
// prints "primary <n> <block name>" or "secondary <n> <primary pid> <primary user>"; a primary then prints "started" per
// instanceStarted and "message <id> <bytes>" per receivedMessage, and ends on "quit" or
// end of input.
#include "SingleApplication/singleapplication.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 4)
        return 2;
    const QString key = QString::fromLocal8Bit(argv[1]);
    const auto options = SingleApplication::Options(QByteArray(argv[2]).toInt());
    const bool allowSecondary = QByteArray(argv[3]) == "1";

    SingleApplication app(argc, argv, allowSecondary, options, 1000, key);
    if (app.isSecondaryInstance()) {
        say("secondary " + QByteArray::number(app.instanceNumber()) + ' '
            + QByteArray::number(app.primaryProcessId()) + ' ' + app.primaryUserName().toUtf8());
        return 0;
    }
    say("primary " + QByteArray::number(app.instanceNumber()) + ' ' + app.blockName().toLatin1());

    QObject::connect(&app, &SingleApplication::instanceStarted, [] { say("started"); });
    QObject::connect(&app, &SingleApplication::receivedMessage,
                     [](quint32 id, const QByteArray &msg) {
                         say("message " + QByteArray::number(id) + ' ' + msg);
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&app] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof(buf));
        if (n <= 0 || QByteArray(buf, int(n)).contains("quit"))
            app.quit();
    });
    return app.exec();
}
