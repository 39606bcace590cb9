/*
 * Builds the fixed list of TPO letters and saves or restores their colours. A read matches entries
 * to the letters already listed, so setDefaults has to fill the list first; before that fromJson
 * has nothing to colour.
 */
#include "chart/data/classicsymsave.h"

#include "chart/overlays/timetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

void ClassicSymSave::setDefaults()
{
    changed = false;
    letters.clear();
    const QColor grey(QStringLiteral("#C0C0C0"));
    auto addRange = [&](char from, char to) {
        for (char c = from; c <= to; ++c)
            letters.append({QChar(c), grey});
    };
    // The order is the index that ClusterChart::tpoLetterIndex returns: "A".."Q" take 0 to 16,
    // "a".."z" 17 to 42 and "R".."V" 43 to 47.
    addRange('A', 'Q');
    addRange('a', 'z');
    addRange('R', 'V');
}

QByteArray ClassicSymSave::toJson() const
{
    QJsonArray arr;
    for (const TpoLetter &l : letters) {
        QJsonObject o;
        o.insert(QLatin1String("s"), QString(l.symbol));
        o.insert(QLatin1String("c"), TnUtils::ColorToStr(l.color));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool ClassicSymSave::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcOverlays) << "TPO letters not read, kept";
        return false;
    }
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const QString s = o.value(QLatin1String("s")).toString();
        // A symbol text that is empty or longer than one character names no letter; the other
        // entries are still applied.
        if (s.size() != 1)
            continue;
        for (TpoLetter &l : letters) {
            if (l.symbol == s.at(0)) {
                l.color = TnUtils::StrToColor(o.value(QLatin1String("c")).toString());
                break;
            }
        }
    }
    changed = true;
    return true;
}
