// Writes the seed corpora of every fuzz target into OUTPUT_FOLDER/<target>/, from the local
// peer's output (its catalogue and lists, generated tick days, stream lines) and the
// default texts of the saved records.
#include "backendcatalog.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawlist.h"
#include "models/templatestrsave.h"
#include "models/tnidnamemodel.h"
#include "records/alertlogprop.h"
#include "records/allpricesprop.h"
#include "records/clustersearchprop.h"
#include "records/mwchartprop.h"
#include "records/positioncontrolprop.h"
#include "records/simulatorprop.h"
#include "records/statementprop.h"
#include "records/timesalesprop.h"
#include "records/tntemplatesave.h"
#include "records/tradersratingprop.h"
#include "records/tradingdomprop.h"
#include "records/voljournalprop.h"
#include "settings/tnpropsaver.h"
#include "backendchart.h"
#include "chart/overlays/linelist.h"
#include "streampeer.h"
#include "settings/tnbaseprop.h"
#include "cache/tncache.h"
#include "hubtypes.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <cstdio>

namespace {

QString g_root;

void seed(const QString &target, const QByteArray &bytes)
{
    const QString dir = g_root + QLatin1Char('/') + target;
    QDir().mkpath(dir);
    const QString name = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile f(dir + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray prefixed(std::initializer_list<int> head, const QByteArray &rest)
{
    QByteArray out;
    for (int b : head)
        out.append(char(b));
    return out + rest;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);

    // Frames and messages: what the backend pushes after a logon.
    const QList<peercatalog::ListMessage> lists = peercatalog::afterLogon({});
    QByteArray stream;
    for (const peercatalog::ListMessage &m : lists) {
        auto msg = peercatalog::message(m.type, m.json);
        const QByteArray text = msg->toByteArray();
        if (text.size() < 200000) {
            seed(QStringLiteral("fuzz_frame"), prefixed({0}, text));
            seed(QStringLiteral("fuzz_message"), text);
        }
        seed(QStringLiteral("fuzz_frame"), prefixed({2}, qCompress(text.left(4096))));
        // The live path: each message as a frame of its own, plain and compressed.
        const QByteArray small = msg->toByteArray().left(60000);
        seed(QStringLiteral("fuzz_live"), prefixed({0}, TnBaseUtils::makeFrame(small, false)));
        if (stream.size() < 30000)
            stream += TnBaseUtils::makeFrame(text.left(4000), false);
        // The hub target picks its handler by the first byte: each list goes to its own.
        const int index = fuzz::hubIndexOf(m.type);
        if (index >= 0)
            seed(QStringLiteral("fuzz_hub"), prefixed({index, 1}, m.json.left(65536)));
    }
    // Several frames back to back, read in one go and in two halves.
    seed(QStringLiteral("fuzz_live"), prefixed({0}, stream));
    seed(QStringLiteral("fuzz_live"), prefixed({1}, stream));
    {
        // Two messages in one frame, split by U+0002.
        TnMessage a;
        a.setType(TnMessage::ocaTimeRep);
        a.addInt(TnMessage::ocfReqId, 3);
        TnMessage b;
        b.setType(TnMessage::ocaSysNewsRep);
        b.addString(TnMessage::ocfText, QStringLiteral("[{\"t\":\"\u00e9t\u00e9\"}]"));
        seed(QStringLiteral("fuzz_live"),
             prefixed({1}, TnBaseUtils::makeFrame(a.toByteArray() + b.toByteArray(), false)));
    }

    // Stream lines.
    const QDateTime t(QDate(2026, 3, 2), QTime(10, 0, 0, 250), Qt::UTC);
    QByteArray lines;
    for (int i = 0; i < 8; ++i) {
        lines += StreamPeer::tradeLine({QString::number(1 + i % 4), QString::number(100 + i * 0.25),
                                        StreamPeer::timeText(t.addMSecs(i * 137)),
                                        QString::number(1 + i), QString::number(5000 + i),
                                        QStringLiteral("0"), QStringLiteral("1"),
                                        QStringLiteral("1")}).toUtf8();
        lines += '\n';
    }
    lines += StreamPeer::domLine(1, t, {{99.75, 10}, {99.5, 4}}, {{100.25, 7}, {100.5, 2}}).toUtf8();
    seed(QStringLiteral("fuzz_stream"), lines);

    // Compact parsers: a generated tick day of an instrument the peer trades, for each
    // parser and a few frames.
    const int sid = peercatalog::instruments().at(0).toObject().value(QLatin1String("id")).toInt();
    const QByteArray day = BackendChart::generateTickDay(sid, QDate(2026, 3, 2)).toUtf8().left(20000);
    if (day.size() < 100)
        std::fprintf(stderr, "tick day of %d is empty\n", sid);
    for (int parser = 0; parser < 5; ++parser)
        seed(QStringLiteral("fuzz_compact"), prefixed({parser, parser, 0}, day));

    // Saved records: the default text of the settings sets and an empty object for the rest.
    void (TnBaseProp::*creates[])() = {
            &TnBaseProp::createGlobalProp, &TnBaseProp::createGlobalHotkey,
            &TnBaseProp::createAlertProp, &TnBaseProp::createCustomColorProp,
            &TnBaseProp::createTradingDoMProp, &TnBaseProp::createMarketWatchColumns,
            &TnBaseProp::createTimeSalesProp};
    for (int k = 0; k < 7; ++k) {
        TnBaseProp prop;
        (prop.*creates[k])();
        seed(QStringLiteral("fuzz_json"), prefixed({k}, prop.toJson()));
    }
    for (int k = 7; k < 27; ++k)
        seed(QStringLiteral("fuzz_json"), prefixed({k}, "{}"));

    // Saved records: each reader's own default text, by the record target's first byte.
    {
        const QList<QByteArray> texts = {
                ClusterChart().toJson(), DrawList(7).toJson(), StatementProp().toJson(),
                TradersRatingProp().toJson(), MWChartProp().toJson(), AllPricesProp().toJson(),
                AlertLogProp().toJson(), ClusterSearchProp().toJson(), TimeSalesProp().toJson(),
                VolJournalProp().toJson(), SimulatorProp().toJson(),
                PositionControlProp().toJson(), TradingDoMProp().toJson(),
                TnTemplateSave().toJson(), TemplateStrSave().toJson(), TnIdNameModel().toJson(),
                TnPropSaver().toJson()};
        for (int k = 0; k < int(texts.size()); ++k)
            seed(QStringLiteral("fuzz_records"), prefixed({k}, texts.at(k)));
        seed(QStringLiteral("fuzz_records"),
             prefixed({17}, "[{\"platform\":\"" TARNEX_PLATFORM "\",\"ver\":\"9.9\"}]"));
    }

    // Cache: a real file with rows of every kind, and one row content.
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(folder).removeRecursively();
        {
            TnCache cache;
            cache.setUserName(QStringLiteral("demo"));
            cache.setValue(QStringLiteral("DefaultLayout"), "alpha");
            cache.SaveUserSelfParam(QStringLiteral("userLines"), QByteArray("{}"), 3);
            cache.SaveChartData(7, QDate(2026, 3, 2), 4, 0, QString::fromUtf8(day.left(2000)), 0,
                                QDate(2026, 3, 3));
            cache.SaveTodayChart(7, QDate(2026, 3, 2), t, QStringLiteral("[]"));
        }
        QFile f(folder + QStringLiteral("/cache.db"));
        if (f.open(QIODevice::ReadOnly))
            seed(QStringLiteral("fuzz_cache"), prefixed({0}, f.readAll()));
        LineList lines7(7);
        seed(QStringLiteral("fuzz_cache"),
             prefixed({1}, TnCache::encryptContent(QString::fromUtf8(lines7.toJson()))));
    }
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
