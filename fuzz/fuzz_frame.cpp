// Frame payloads as the socket delivers them: flag byte, then the payload; decoded, split
// into messages, parsed and turned into the masked log text form.
#include "fuzzcommon.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    if (size < 1)
        return 0;
    const quint8 flag = data[0] % 4;
    const QByteArray payload = fuzz::bytes(data + 1, size - 1);
    QString text;
    QString errorText;
    if (!TnBaseUtils::decodePayload(flag, payload, text, errorText))
        return 0;
    const QStringList parts = TnMessage::splitFrameText(text);
    for (const QString &part : parts) {
        TnMessage message;
        QString parseError;
        if (!message.parse(part, parseError))
            continue;
        (void)message.toLogString();
        // The send side must take back what it read.
        (void)TnBaseUtils::makeFrame(message.toByteArray(), true);
    }
    return 0;
}
