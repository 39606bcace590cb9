#ifndef FASTJSON_H
#define FASTJSON_H

#include <QByteArray>
#include <QList>
#include <QString>

class TnSymbolItem;

// Readers of the large JSON payloads over simdjson: the instrument list reads at several
// hundred MB/s instead of QJsonDocument's tens. Each gives exactly the records the
// QJsonDocument reader gives, or refuses the text (malformed, or a shape it leaves to
// that reader, such as a repeated key); the caller then runs the QJsonDocument reader,
// which decides and logs as before. A refused text leaves out untouched.
class FastJson
{
public:
    // The ticker list: an array of instrument objects {"id","n","fn","tid","eid","md",
    // "ls","trt","cid","sm"}. Appends new items to out (the caller owns them).
    static bool readSymbolList(const QByteArray &json, QList<TnSymbolItem *> &out);

    // Writers of the same compact text QJsonDocument writes: a quoted, escaped string.
    static void appendString(QByteArray &out, const QString &text);
};

#endif // FASTJSON_H
