// One message text: parsed, then every typed getter on every field it carries.
#include "fuzzcommon.h"
#include "tnmessage.h"

#include <QDate>
#include <QDateTime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    // No byte is taken as a selector here: the whole input is the message. Bytes that are not
    // valid UTF-8 become U+FFFD before parse sees them.
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    TnMessage message;
    QString errorText;
    if (!message.parse(text, errorText))
        return 0;
    (void)message.toLogString();
    // Each field is asked for as every type, whatever its text holds, so a plain word goes through
    // the number and date getters too. The results are ignored.
    for (const MessageField &f : message.fields()) {
        int i = 0;
        qint64 l = 0;
        quint64 u = 0;
        double d = 0;
        QString s;
        QDateTime t;
        QDate day;
        message.getInt(f.id, i);
        message.getInt64(f.id, l);
        message.getUInt64(f.id, u);
        message.getDouble(f.id, d);
        message.getString(f.id, s);
        message.getDateTime(f.id, t);
        message.getDateTimeMs(f.id, t);
        message.getDate(f.id, day);
    }
    return 0;
}
