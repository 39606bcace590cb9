// The live message path: bytes as they arrive on a link, read frame by frame off a real
// loopback socket, split into messages and parsed in their UTF-8 form, every part checked
// against the text form (the same parts, fields and errors).
// Input: byte 0 says how the rest is written (bit 0: in two halves, a read between them);
// the rest is the byte stream of the link.
#include "fuzzcommon.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <cstdlib>

namespace {

QTcpSocket *g_out = nullptr;   // the peer's end
QTcpSocket *g_in = nullptr;    // the program's end

void check(bool good, const char *what)
{
    if (!good) {
        std::fprintf(stderr, "live path mismatch: %s\n", what);
        abort();
    }
}

void connectPair()
{
    static QTcpServer server;
    if (!server.isListening())
        server.listen(QHostAddress::LocalHost, 0);
    delete g_out;
    delete g_in;
    g_out = new QTcpSocket;
    g_out->connectToHost(QHostAddress::LocalHost, server.serverPort());
    g_out->waitForConnected(5000);
    server.waitForNewConnection(5000);
    g_in = server.nextPendingConnection();
    check(g_in && g_out->state() == QAbstractSocket::ConnectedState, "loopback link");
    g_in->setParent(nullptr);
    // Each input is one small write: without this, it waits for the other end's delayed ack.
    g_out->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    g_in->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

// Sends bytes from the peer's end and waits until the program's end holds them all.
void deliver(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const qint64 want = g_in->bytesAvailable() + bytes.size();
    g_out->write(bytes);
    while (g_out->bytesToWrite() > 0)
        g_out->waitForBytesWritten(1000);
    while (g_in->bytesAvailable() < want)
        check(g_in->waitForReadyRead(5000), "bytes arrive");
}

void checkFrame(const QByteArray &raw)
{
    const QList<QByteArrayView> parts = TnMessage::splitFrameBytes(raw);
    const QStringList texts = TnMessage::splitFrameText(QString::fromUtf8(raw));
    check(parts.size() == texts.size(), "part count");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString text = TnMessage::partText(parts.at(i));
        check(text == texts.at(i), "part text");
        TnMessage fromBytes;
        TnMessage fromText;
        QString bytesError;
        QString textError;
        const bool bytesOk = fromBytes.parseUtf8(parts.at(i), bytesError);
        const bool textOk = fromText.parse(text, textError);
        check(bytesOk == textOk, "parse result");
        check(bytesError == textError, "parse error text");
        if (!bytesOk)
            continue;
        check(fromBytes.toByteArray() == fromText.toByteArray(), "fields");
        (void)fromBytes.toLogString();
    }
}

// Reads every whole frame the socket holds; false once the link counts as broken.
bool readFrames(TnBaseUtils::FrameReadState &state)
{
    QByteArray raw;
    while (TnBaseUtils::readFrameFromSocket(g_in, state, raw))
        checkFrame(raw);
    return !state.errorFlag;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    connectPair();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int mode = fuzz::pick(data, size, 2);
    const QByteArray stream = fuzz::bytes(data, size);
    TnBaseUtils::FrameReadState state;
    // A fixed second: a frame never runs out of time within one input.
    state.clock = [] { return qint64(1772445600); };
    bool alive = true;
    if (mode == 1) {
        deliver(stream.left(stream.size() / 2));
        alive = readFrames(state);
        if (alive)
            deliver(stream.mid(stream.size() / 2));
    } else {
        deliver(stream);
    }
    if (alive)
        readFrames(state);
    // What is left (a broken or unfinished frame) goes, as with a link that is dropped.
    g_in->readAll();
    return 0;
}
