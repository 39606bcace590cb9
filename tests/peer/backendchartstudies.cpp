// The demo user's saved chart studies, for the picture run: TD Sequential, Williams
// fractals, two moving averages, TWAP, unfinished auctions, bar complete and the session
// VWAP with bands of one deviation each way.
#include "backendchart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// As the program stores a user-data value: compact JSON, zipped, base64.
QString packed(const QByteArray &json)
{
    return QString::fromLatin1(qCompress(json, 8).toBase64(QByteArray::OmitTrailingEquals));
}

// A settings group's record: only the keys given, the rest keep their defaults.
QString group(const QJsonArray &bools, const QJsonArray &ints = {},
              const QJsonArray &strings = {}, const QJsonArray &colors = {})
{
    const QJsonObject o{{QStringLiteral("bools"), bools},
                        {QStringLiteral("ints"), ints},
                        {QStringLiteral("strings"), strings},
                        {QStringLiteral("colors"), colors}};
    return packed(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonArray pair(const char *key, const QJsonValue &value)
{
    return QJsonArray{QString::fromLatin1(key), value};
}

} // namespace

void BackendChart::serveDemoStudies()
{
    const QJsonArray show{pair("Show", true)};
    const auto put = [this](const char *name, const QString &content) {
        selfParams.insert(QString::fromLatin1(name), {1, content});
    };
    put("Chart_stTDSequential", group(show));
    put("Chart_stWilliamsFractals", group(show, {pair("Period", 5)}));
    put("Chart_stMovingAverage",
        group({}, {pair("Period1", 9), pair("Period2", 21), pair("LineWidth1", 2)},
              {pair("Type1", "E"), pair("Type2", "S")},
              {pair("Color1", "#ffa020"), pair("Color2", "#40a0ff")}));
    put("Chart_stTWap", group(show, {pair("LineWidth", 2)}, {}, {pair("Color", "#c080ff")}));
    put("Chart_stUnfinishedAuction", group(show));
    put("Chart_stBarComplete", group(show));
    const auto band = [](int size, const char *color) {
        return QJsonObject{{QStringLiteral("devSize"), size},
                           {QStringLiteral("devType"), 0},
                           {QStringLiteral("color"), QString::fromLatin1(color)},
                           {QStringLiteral("lineWidth"), 1}};
    };
    QJsonArray rows;
    for (int tf : {86460, 604800, 2592000, 0}) {
        QJsonObject row{{QStringLiteral("state"), tf == 86460},
                        {QStringLiteral("tf"), tf},
                        {QStringLiteral("color"), QStringLiteral("#ffffff")},
                        {QStringLiteral("lineWidth"), 2},
                        {QStringLiteral("timeStart"), QStringLiteral("00:00")}};
        if (tf == 86460)
            row.insert(QStringLiteral("dev"), QJsonArray{band(10, "#ff6060"), band(-10, "#60ff60")});
        rows.append(row);
    }
    put("Chart_stVWap", packed(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
}
