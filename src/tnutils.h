#ifndef TNUTILS_H
#define TNUTILS_H

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>

class QJsonArray;
class QJsonObject;

// The program's toolbox: the one place where JSON payloads are parsed and written,
// and the colour text form ("#rrggbb", "transparent", "invalid").
class TnUtils : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False for texts shorter than two bytes, for invalid JSON (parser error logged)
    // and for a document of the other kind; *out is left unchanged then.
    static bool JsonToArray(const QByteArray &text, QJsonArray *out);
    static bool JsonToObject(const QByteArray &text, QJsonObject *out);
    static QByteArray ObjectToJson(const QJsonObject &obj);
    static QByteArray ArrayToJson(const QJsonArray &arr);

    static QString ColorToStr(const QColor &c);
    static QColor StrToColor(const QString &s);
};

#endif // TNUTILS_H
