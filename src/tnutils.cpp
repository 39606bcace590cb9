/*
 * Wraps Qt's JSON and colour conversions. Both JSON readers go through parseDoc and check the
 * top-level kind before they touch the output.
 */
#include "tnutils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUtils, "tarnex.utils")

namespace {
// False for a text too short to be JSON and for a parse error (logged).
bool parseDoc(const QByteArray &text, QJsonDocument *doc)
{
    // The shortest accepted documents, "{}" and "[]", have two bytes. Shorter text is refused
    // without a log entry, so empty payloads cause no warnings.
    if (text.size() < 2)
        return false;
    QJsonParseError err;
    *doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError) {
        qCWarning(lcUtils).noquote() << err.errorString();
        return false;
    }
    return true;
}
} // namespace

bool TnUtils::JsonToArray(const QByteArray &text, QJsonArray *out)
{
    QJsonDocument doc;
    if (!parseDoc(text, &doc) || !doc.isArray())
        return false;
    *out = doc.array();
    return true;
}

bool TnUtils::JsonToObject(const QByteArray &text, QJsonObject *out)
{
    QJsonDocument doc;
    if (!parseDoc(text, &doc) || !doc.isObject())
        return false;
    *out = doc.object();
    return true;
}

QByteArray TnUtils::ObjectToJson(const QJsonObject &obj)
{
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

QByteArray TnUtils::ArrayToJson(const QJsonArray &arr)
{
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

QString TnUtils::ColorToStr(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("invalid");
    // This test must come before name(), because HexRgb drops the alpha channel and transparent
    // would be written as "#000000". Partly transparent colours do lose their alpha.
    if (c == QColor(Qt::transparent))
        return QStringLiteral("transparent");
    return c.name(QColor::HexRgb);
}

QColor TnUtils::StrToColor(const QString &s)
{
    if (s.isEmpty() || s == QLatin1String("invalid"))
        return QColor();
    if (s == QLatin1String("transparent"))
        return QColor(Qt::transparent);
    QColor c;
    // Text that Qt cannot read as a colour gives an invalid QColor, the same result as "invalid".
    c.setNamedColor(s);
    return c;
}
