// Writes the seed corpora of every fuzz target into OUTPUT_FOLDER/<target>/, from the local
// peer's output (its catalogue and lists, generated tick days, stream lines) and the
// default texts of the saved records.
#include "backendcatalog.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/tarnexlist.h"
#include "trading/brackettemplate.h"
#include "trading/orderparamsave.h"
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
#include "backendalerts.h"
#include "backendchart.h"
#include "backendinvoices.h"
#include "backendnews.h"
#include "backendrating.h"
#include "backendstatement.h"
#include "backendtoday.h"
#include "marketmodel.h"
#include "backendzem.h"
#include "layout/tnlayoutdata.h"
#include "limits/tnlimittemplate.h"
#include "records/tnbasejson.h"
#include "chart/overlays/linelist.h"
#include "streampeer.h"
#include "settings/tnbaseprop.h"
#include "cache/tncache.h"
#include "hubtypes.h"
#include "hub/tndata.h"
#include "windows/tnbasewin.h"
#include "wintypes.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <quazip.h>
#include <quazipfile.h>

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

QByteArray compact(const QJsonArray &arr)
{
    return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

// A core archive as the file server sends it: one program entry, deflated or stored.
QByteArray coreArchive(const QByteArray &program, bool stored)
{
    QBuffer buffer;
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("tarnex")), nullptr, 0,
                   stored ? 0 : Z_DEFLATED))
        return {};
    file.write(program);
    file.close();
    zip.close();
    return buffer.data();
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

    // Compact parsers: whole chart-data replies of instruments the peer trades, each to its
    // own parser (kind 1 by price and minute or session, 2 minute bars, 3 hidden volume,
    // 4 the tick day, 5 the DoM snapshots a replay reads), on the frames a chart asks for.
    // Bytes 1 and 2: frame index (0x80: a session window) and cluster type plus tick index.
    {
        const QJsonArray all = peercatalog::instruments();
        const QDate chartDay(2026, 3, 2);
        const double ticks[] = {0.25, 0.01, 1.0, 1e-9};
        int written = 0;
        for (int n : {0, 1, int(all.size()) - 1}) {
            const int id = all.at(n).toObject().value(QLatin1String("id")).toInt();
            const double tick = peercatalog::instrumentInfo(id).tick;
            int tickIndex = 0;
            for (int k = 0; k < 4; ++k)
                if (qAbs(ticks[k] - tick) < 1e-12)
                    tickIndex = k;
            // A short day keeps each whole reply within the fuzzer's input size.
            const int records = 12;
            const auto add = [&](int parser, int frameByte, int cluster, const QByteArray &text) {
                if (text.size() <= 2 || text.size() > 200000)
                    return;
                seed(QStringLiteral("fuzz_compact"),
                     prefixed({parser, frameByte, cluster | (tickIndex << 2)}, text));
                ++written;
            };
            const QByteArray byPrice = peermarket::recordedChartJson(id, chartDay, 1, 60, 0, records);
            const QByteArray bySession =
                    peermarket::recordedChartJson(id, chartDay, 1, 86460, 0, records);
            const QByteArray bars = peermarket::recordedChartJson(id, chartDay, 2, 60, 0, records);
            const QByteArray hidden = peermarket::recordedChartJson(id, chartDay, 3, 60, 0, records);
            for (int cluster = 0; cluster < 4; ++cluster)
                add(0, 0, cluster, byPrice);
            add(0, 0x80, 1, byPrice);
            add(0, 2, 0, bySession);
            add(1, 0, 0, bars);
            add(1, 1, 1, bars);
            add(1, 6 | 0x80, 2, bars);
            add(2, 0, 0, hidden);
            add(2, 1, 3, hidden);
            add(3, 0, 0, peermarket::recordedTradesJson(id, chartDay, records));
            add(4, 0, 0, peermarket::recordedDoMJson(id, chartDay, records));
        }
        if (written < 20)
            std::fprintf(stderr, "only %d compact replies written\n", written);
    }
    // A whole tick day for the cache's chart rows.
    const int sid = peercatalog::instruments().at(0).toObject().value(QLatin1String("id")).toInt();
    const QByteArray day = peermarket::recordedTradesJson(sid, QDate(2026, 3, 2), 30);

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
        // A saver holding each store the program reads out of it, and tick sizes.
        TnPropSaver saver;
        const QString none;
        TnIdNameModel sizes;
        saver.save(&sizes, QStringLiteral("OrderSizeHist"), none, 0, 0, none);
        BracketTemplate brackets;
        saver.save(&brackets, QStringLiteral("BracketTemplate"), none, 0, 0, none);
        TemplateStrSave templates;
        saver.save(&templates, QStringLiteral("tarnexTemplate"), none, 0, 0, none);
        TarnexList tarnex;
        saver.save(&tarnex, QStringLiteral("tarnex"), none, 7, 0, none);
        OrderParamSave bracket;
        saver.save(&bracket, QStringLiteral("orderBracket"), QStringLiteral("Chart"), 7, 1, none);
        saver.save(&bracket, QStringLiteral("orderBracket"), QStringLiteral("TradingDoM"), 7, 1,
                   none);
        saver.setTickSize(4, QStringLiteral("Chart"), 7, 1, 60);
        saver.setTickSize(2, QStringLiteral("TradingDoM"), 7, 1, 0);
        seed(QStringLiteral("fuzz_records"), prefixed({16}, saver.toJson()));
    }

    // Window records: what each window kind saves of itself into a layout, by the window
    // target's first byte.
    {
        TnData::serverProbeOff = true;
        TnData hub(&app, nullptr, false);
        hub.exitHook = [](bool) {};
        for (int k = 0; k < fuzz::kWindowCount; ++k) {
            const QString kind = QLatin1String(fuzz::kWindowKinds[k]);
            const auto cls = hub.winClasses.constFind(kind);
            if (cls == hub.winClasses.constEnd())
                continue;
            TnBaseWin *win = cls->create(&hub, kind + QStringLiteral("_seed"), true);
            if (!win)
                continue;
            TnLayoutData rec;
            rec.objName = kind;
            win->saveLayout(&rec);
            seed(QStringLiteral("fuzz_windows"), prefixed({k}, rec.toJson()));
            delete win;
        }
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
            cache.SaveChartData(7, QDate(2026, 3, 2), 4, 0, QString::fromUtf8(day), 0,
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
    // Window replies: the peer's statement pages, rating, deal history, partner report,
    // invoices and one-second days, by the reply target's first byte.
    {
        const QDate from(2026, 2, 2);
        const QDate to(2026, 3, 2);
        const char *types[] = {"order", "trade", "pos", "equity", "cash_flow"};
        for (int k = 0; k < 5; ++k) {
            const QJsonArray rows = peerstatement::rows(QString::fromLatin1(types[k]), 1001, -1, 1,
                                                        from, to, {});
            seed(QStringLiteral("fuzz_replies"), prefixed({k}, compact(rows)));
        }
        const QJsonObject current{{QStringLiteral("hist"), 0}};
        const QJsonObject past{{QStringLiteral("hist"), 1}};
        seed(QStringLiteral("fuzz_replies"),
             prefixed({5}, compact(peerrating::ranking(current, 12, true))));
        seed(QStringLiteral("fuzz_replies"),
             prefixed({6}, compact(peerrating::ranking(past, 12, false))));
        QJsonArray deals;
        for (int i = 0; i < 6; ++i) {
            deals.append(QJsonObject{{QStringLiteral("id"), QString::number(900 + i)},
                                     {QStringLiteral("s"), i % 2 ? -1 : 1},
                                     {QStringLiteral("t"), i % 3 ? 1 : 3},
                                     {QStringLiteral("cnt"), 1},
                                     {QStringLiteral("dd"), QString::number(1772445600 + i * 97)},
                                     {QStringLiteral("l"), QString::number(1 + i % 2)},
                                     {QStringLiteral("p"), QString::number(6000.25 + i * 0.5, 'f', 8)},
                                     {QStringLiteral("oid"), QString::number(5000 + i / 2)}});
        }
        seed(QStringLiteral("fuzz_replies"), prefixed({7}, compact(deals)));
        seed(QStringLiteral("fuzz_replies"), prefixed({7}, "100:1001,2624:926241,7:x"));
        seed(QStringLiteral("fuzz_replies"),
             prefixed({8}, compact(peerzem::reportDays(peerzem::kFundedId))));
        seed(QStringLiteral("fuzz_replies"), prefixed({8}, compact(peerzem::ownAccounts())));
        seed(QStringLiteral("fuzz_replies"),
             prefixed({9}, compact(peerinvoices::invoices(QStringLiteral("TK"), from, to))));
        // Whole days only: a cut text would read as no JSON at all.
        const QDateTime morning(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC);
        seed(QStringLiteral("fuzz_replies"),
             prefixed({10}, BackendToday::generatedDay(morning, 6000.25)));
        seed(QStringLiteral("fuzz_replies"), prefixed({11}, BackendNews::demoText().toUtf8()));
        // One long item, just within the longest input a run reads: a rebuild whose cost
        // grows faster than the text shows as a slow input.
        {
            const QString piece = QStringLiteral(
                    "<b>Holiday</b> hours 5 < 6 <a href='https://x.example/h'>CME</a> "
                    "<font color=#FF0000 size=3>x</font><img src='p.png'><br / >< img\n>\n");
            QString text;
            while (text.size() + piece.size() < 240000)
                text += piece;
            const QJsonObject item{{QStringLiteral("cdate"), QStringLiteral("28.12.2026")},
                                   {QStringLiteral("text"), text}};
            seed(QStringLiteral("fuzz_replies"), prefixed({11}, compact(QJsonArray{item})));
        }
    }

    // Hub: server price alerts, the whole list and one update, and an alert price message.
    {
        QJsonArray alerts;
        for (int i = 0; i < 3; ++i)
            alerts.append(BackendAlerts::alertJson(1001, 100, 40 + i, i % 2 ? 1 : 2,
                                                   6000.25 + i, 60, 0, 1772445600 + i));
        seed(QStringLiteral("fuzz_hub"),
             prefixed({fuzz::hubIndexOf(TnMessage::ocaPriceAlert), 1}, compact(alerts)));
        seed(QStringLiteral("fuzz_hub"), prefixed({fuzz::hubIndexOf(TnMessage::ocaPriceAlertUpdate), 1},
                                                  compact(QJsonArray{alerts.at(1)})));
        TnMessage fired;
        fired.setType(TnMessage::ocaSysAlertTxt);
        fired.addString(TnMessage::ocfText, QStringLiteral("UpdateAlertPrice"));
        fired.addString(TnMessage::orfComment, QStringLiteral("t,1001,41"));
        seed(QStringLiteral("fuzz_hub"),
             prefixed({fuzz::hubIndexOf(TnMessage::ocaSysAlertTxt), 0x80}, fired.toByteArray()));
    }

    // Imports: a template file of each kind (packed as written, and its record's JSON),
    // core archives, and a today's chart day.
    {
        LimitTemplateItem limit(QStringLiteral("Chart"), QStringLiteral("levels"),
                                LimitTypes::vol);
        TnTemplateSave records[3];
        records[0].name = QStringLiteral("levels");
        records[0].ttype = QStringLiteral("l");
        records[0].data = QString::fromUtf8(limit.list.toJson());
        records[1].name = QStringLiteral("morning");
        records[1].ttype = QStringLiteral("s");
        records[1].ltype = 100;
        records[1].data = QString::fromUtf8(TnLayoutData().toJson());
        records[2].name = QStringLiteral("fib");
        records[2].ttype = QStringLiteral("tn");
        records[2].data = QStringLiteral("{\"levels\":[0,0.382,0.618,1]}");
        for (const TnTemplateSave &rec : records) {
            seed(QStringLiteral("fuzz_import"), prefixed({0}, TnBaseJSON::pack(rec)));
            seed(QStringLiteral("fuzz_import"), prefixed({1}, rec.toJson()));
        }
        const QByteArray program = QByteArray("\x7f" "ELF core program ").repeated(8);
        seed(QStringLiteral("fuzz_import"), prefixed({2}, coreArchive(program, false)));
        seed(QStringLiteral("fuzz_import"), prefixed({2}, coreArchive(program, true)));
        const QDateTime early(QDate(2026, 3, 2), QTime(2, 0), Qt::UTC);
        seed(QStringLiteral("fuzz_import"),
             prefixed({3}, BackendToday::generatedDay(early, 6000.25)));
        seed(QStringLiteral("fuzz_import"),
             prefixed({4}, BackendToday::generatedDay(early, 6000.25)));
    }
    std::printf("seeds written to %s\n", argv[1]);
    return 0;
}
