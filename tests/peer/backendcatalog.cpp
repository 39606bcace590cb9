#include "backendcatalog.h"
#include "backendchart.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "app/tnkeys.h"
#include "app/tnutils.h"

#include <QDate>
#include <algorithm>
#include <tuple>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPeerCatalog, "tarnex.peer.catalog")

namespace {

struct Future
{
    const char *symbol;
    const char *name;
    int exchange;
    const char *tick;
    const char *pointValue;
    // Where the market stands and a usual day's range as a share of it.
    double level;
    double dayRange;
};

// Symbol, name, exchange, tick, point value (money per 1.0 of price and contract), level and
// day range.
const Future kFutures[] = {
    {"ES", "E-mini S&P 500", 3, "0.25", "50", 6000, 0.01},
    {"NQ", "E-mini Nasdaq-100", 3, "0.25", "20", 21000, 0.012},
    {"YM", "E-mini Dow", 3, "1", "5", 44000, 0.009},
    {"RTY", "E-mini Russell 2000", 3, "0.1", "50", 2300, 0.013},
    {"6E", "Euro FX", 3, "0.00005", "125000", 1.05, 0.006},
    {"6J", "Japanese Yen", 3, "0.0000005", "12500000", 0.0065, 0.007},
    {"MES", "Micro E-mini S&P 500", 3, "0.25", "5", 6000, 0.01},
    {"MNQ", "Micro E-mini Nasdaq-100", 3, "0.25", "2", 21000, 0.012},
    {"CL", "Crude Oil", 5, "0.01", "1000", 70, 0.025},
    {"NG", "Natural Gas", 5, "0.001", "10000", 3.5, 0.04},
    {"RB", "RBOB Gasoline", 5, "0.0001", "42000", 2.05, 0.02},
    {"HO", "Heating Oil", 5, "0.0001", "42000", 2.3, 0.02},
    {"GC", "Gold", 6, "0.1", "100", 2650, 0.012},
    {"SI", "Silver", 6, "0.005", "5000", 31, 0.02},
    {"HG", "Copper", 6, "0.0005", "25000", 4.2, 0.015},
    {"ZB", "U.S. Treasury Bond", 9, "0.03125", "1000", 117, 0.007},
    {"ZN", "10-Year T-Note", 9, "0.015625", "1000", 110, 0.004},
    {"ZC", "Corn", 9, "0.25", "50", 440, 0.015},
    {"ZS", "Soybeans", 9, "0.25", "50", 1000, 0.012},
    {"ZW", "Wheat", 9, "0.25", "50", 550, 0.018},
    {"FDAX", "DAX Futures", 16, "0.5", "25", 20000, 0.01},
    {"FESX", "Euro STOXX 50", 16, "1", "10", 4900, 0.01},
    {"FGBL", "Euro-Bund", 16, "0.01", "1000", 132, 0.005},
};

struct Stock
{
    const char *symbol;
    double level;
};

const Stock kStocks[] = {
    {"AAPL", 250},  {"MSFT", 440},  {"AMZN", 225}, {"GOOGL", 190}, {"META", 600},
    {"NVDA", 135},  {"TSLA", 420},  {"AMD", 125},  {"INTC", 20},   {"NFLX", 900},
    {"ADBE", 480},  {"CSCO", 59},   {"ORCL", 175}, {"QCOM", 160},  {"TXN", 195},
    {"AVGO", 230},  {"PYPL", 88},   {"SBUX", 100}, {"COST", 950},  {"PEP", 155},
    {"JPM", 240},   {"BAC", 46},    {"WFC", 72},   {"C", 70},      {"GS", 600},
    {"MS", 130},    {"V", 315},     {"MA", 530},   {"KO", 62},     {"DIS", 113},
    {"XOM", 108},   {"CVX", 155},   {"PFE", 26},   {"MRK", 100},   {"JNJ", 147},
    {"UNH", 510},   {"WMT", 92},    {"HD", 410},   {"NKE", 77},    {"MCD", 295},
    {"BA", 175},    {"CAT", 380},   {"GE", 175},   {"IBM", 225},   {"T", 23},
    {"VZ", 40},     {"F", 10.5},    {"GM", 53},    {"UBER", 65},   {"ABNB", 135}};

constexpr int kFutureBase = 100;
constexpr int kStockBase = 10000;
constexpr int kGeneratedStocks = 250;
// Index ids end in 0, so that none reads as a contract of the scheme.
constexpr int kIndexBase = 20010;
constexpr int kIndices = 2;
// The backend's own ids of the instruments in a new main window's exchange groups.
constexpr int kBtcId = 18301802;
constexpr int kCryptoType = 8;
constexpr int kEthId = 18634802;
constexpr int kFgblId = 2551;
// Contracts a future lists: its four current quarters and two expired ones.
constexpr int kActiveContracts = 4;
constexpr int kExpiredContracts = 2;

// A future's id: the catalogue's number unless the instrument carries a backend id.
int futureId(int index)
{
    static const QHash<int, int> backendIds = {
        {2, 1},     {3, 5},     {4, 88},    {5, 1052},  {6, 4},     {7, 1169}, {8, 90},
        {9, 1168},  {12, 45},   {15, 1050}, {20, 2624}, {21, 2623}, {22, kFgblId}};
    return backendIds.value(index, kFutureBase + index);
}

int stockId(int index)
{
    static const QHash<int, int> backendIds = {{1, 41},   {2, 1008}, {3, 346}, {4, 2657},
                                               {5, 354},  {6, 2518}, {7, 2698}};
    return backendIds.value(index, kStockBase + index);
}

// Contract ids of the catalogue's own futures are id x 10 + n; those of futures with a
// backend id start at 900000 so that they meet no instrument id.
int contractId(int instrId, int n)
{
    const int base = instrId >= kFutureBase && instrId < 1000 ? 0 : 900000;
    return base + instrId * 10 + n;
}

int futureCount()
{
    return int(sizeof(kFutures) / sizeof(kFutures[0]));
}

int realStockCount()
{
    return int(sizeof(kStocks) / sizeof(kStocks[0]));
}

// The level and day range of a catalogue instrument; a generated one gets a level of its
// security type from its id.
void setLevel(peercatalog::InstrumentInfo &info, const QString &symbol)
{
    const QByteArray name = symbol.toLatin1();
    for (const Future &f : kFutures) {
        if (name == f.symbol && info.type == 3) {
            info.level = f.level;
            info.dayRange = f.dayRange;
            return;
        }
    }
    for (const Stock &s : kStocks) {
        if (name == s.symbol) {
            info.level = s.level;
            info.dayRange = 0.02;
            return;
        }
    }
    if (info.type == 4 && (name == "SPX" || name == "NDX")) {
        info.level = name == "SPX" ? 6000 : 21000;
        info.dayRange = 0.01;
        return;
    }
    if (name == "BTC-USD" || name == "ETH-USD") {
        info.level = name == "BTC-USD" ? 95000 : 3500;
        info.dayRange = 0.035;
        return;
    }
    switch (info.type) {
    case 2: // stocks: 15 to 300
        info.level = 15 + (info.id % 97) * 3;
        info.dayRange = 0.025;
        break;
    case 8:
        info.level = 1 + (info.id % 97);
        info.dayRange = 0.04;
        break;
    default:
        info.level = 100 + (info.id % 97) * 10;
        info.dayRange = 0.01;
        break;
    }
}

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// The next four quarterly contracts after today, so the demo always looks current, then the
// two last expired ones (not active), so that a continuous chart over half a year crosses
// two rolls.
QJsonArray contractsOf(int instrId)
{
    const QDate today = QDate::currentDate();
    QJsonArray arr;
    const int year = today.year();
    const int month = ((today.month() - 1) / 3 + 1) * 3;
    auto add = [&](int n, int quarter, bool active) {
        const QDate first = QDate(year, month, 1).addMonths(3 * quarter);
        const QDate expiry = first.addDays(14);
        arr.append(QJsonObject{{QStringLiteral("id"), contractId(instrId, n)},
                               {QStringLiteral("active"), active ? 1 : 0},
                               {QStringLiteral("year"), first.year()},
                               {QStringLiteral("month"), first.month()},
                               {QStringLiteral("expiration"),
                                expiry.toString(QStringLiteral("dd/MM/yyyy"))}});
    };
    for (int k = 0; k < kActiveContracts; ++k)
        add(k + 1, k, true);
    for (int k = 1; k <= kExpiredContracts; ++k)
        add(kActiveContracts + k, -k, false);
    return arr;
}

QJsonObject detailsOf(const QJsonObject &instr)
{
    const int id = instr.value(QLatin1String("id")).toInt();
    const int type = instr.value(QLatin1String("tid")).toInt();
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("symbol"), instr.value(QLatin1String("n"))},
                  {QStringLiteral("tick_size_coeff"), QStringLiteral("1")},
                  {QStringLiteral("curr_instr"), type == 3 ? contractId(id, 1) : 0},
                  {QStringLiteral("open_int_type"), type == 3 ? 1 : 0},
                  // Futures trade from 17:00 the evening before, crypto pairs all day.
                  {QStringLiteral("sess_start"), type == 3 ? -420 : type == kCryptoType ? 0 : 570},
                  {QStringLiteral("sess_end"), type == kCryptoType ? 1440 : 960},
                  {QStringLiteral("with_tdelta"), 1},
                  {QStringLiteral("start_hour"), 0},
                  {QStringLiteral("with_dom"), 1},
                  {QStringLiteral("ps"), 0}};
    if (type == 3) {
        o.insert(QStringLiteral("im"), QStringLiteral("12000"));
        o.insert(QStringLiteral("contracts"), compact(contractsOf(id)));
    } else if (id == kStockBase) {
        // Two splits of the first stock.
        o.insert(QStringLiteral("split"),
                 compact(QJsonArray{QJsonArray{QStringLiteral("09/06/2014"), QStringLiteral("0.142857")},
                                    QJsonArray{QStringLiteral("31/08/2020"), QStringLiteral("0.25"), 1}}));
    }
    return o;
}

void sendAll(PeerLink *link, const QList<peercatalog::ListMessage> &messages)
{
    for (const peercatalog::ListMessage &m : messages)
        link->send(*peercatalog::message(m.type, m.json));
}

QString fieldOf(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

} // namespace

namespace peercatalog {

QJsonArray instruments()
{
    QList<QJsonObject> arr;
    for (int i = 0; i < futureCount(); ++i) {
        const Future &f = kFutures[i];
        arr.append(QJsonObject{{QStringLiteral("id"), futureId(i)},
                               {QStringLiteral("n"), QString::fromLatin1(f.symbol)},
                               {QStringLiteral("fn"), QString::fromLatin1(f.name)},
                               {QStringLiteral("tid"), 3},
                               {QStringLiteral("eid"), f.exchange},
                               {QStringLiteral("md"), QString::fromLatin1(f.tick)},
                               {QStringLiteral("ls"), QString::fromLatin1(f.pointValue)},
                               {QStringLiteral("trt"), 0},
                               {QStringLiteral("cid"), f.exchange == 16 ? 2 : 1}});
    }
    const int stocks = realStockCount() + kGeneratedStocks;
    for (int i = 0; i < stocks; ++i) {
        const QString symbol = i < realStockCount()
                ? QString::fromLatin1(kStocks[i].symbol)
                : QStringLiteral("TX%1").arg(i - realStockCount() + 1, 3, 10, QLatin1Char('0'));
        const QString name = i < realStockCount()
                ? symbol + QStringLiteral(" Inc.")
                : QStringLiteral("Sample Company %1").arg(i - realStockCount() + 1);
        arr.append(QJsonObject{{QStringLiteral("id"), stockId(i)},
                               {QStringLiteral("n"), symbol},
                               {QStringLiteral("fn"), name},
                               {QStringLiteral("tid"), 2},
                               {QStringLiteral("eid"), 2},
                               {QStringLiteral("md"), QStringLiteral("0.01")},
                               {QStringLiteral("ls"), QStringLiteral("1")},
                               {QStringLiteral("trt"), 0},
                               {QStringLiteral("cid"), 1},
                               {QStringLiteral("sm"), i % 2 == 0 ? 7 : 8}});
    }
    const auto crypto = [](int id, const char *symbol, const char *name, const char *tick) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("n"), QString::fromLatin1(symbol)},
                           {QStringLiteral("fn"), QString::fromLatin1(name)},
                           {QStringLiteral("tid"), kCryptoType},
                           {QStringLiteral("eid"), 12},
                           {QStringLiteral("md"), QString::fromLatin1(tick)},
                           {QStringLiteral("ls"), QStringLiteral("0.0001")},
                           {QStringLiteral("trt"), 0},
                           {QStringLiteral("cid"), 1},
                           {QStringLiteral("sm"), 9}};
    };
    // Two cash indices of the US stock exchange: quoted, not traded.
    for (const auto &[id, symbol, name] :
         {std::tuple<int, const char *, const char *>{kIndexBase, "SPX", "S&P 500 Index"},
          {kIndexBase + 10, "NDX", "Nasdaq-100 Index"}}) {
        arr.append(QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("n"), QString::fromLatin1(symbol)},
                               {QStringLiteral("fn"), QString::fromLatin1(name)},
                               {QStringLiteral("tid"), 4},
                               {QStringLiteral("eid"), 2},
                               {QStringLiteral("md"), QStringLiteral("0.01")},
                               {QStringLiteral("ls"), QStringLiteral("1")},
                               {QStringLiteral("trt"), 0},
                               {QStringLiteral("cid"), 1}});
    }
    arr.append(crypto(kBtcId, "BTC-USD", "Bitcoin / US Dollar", "0.01"));
    arr.append(crypto(kEthId, "ETH-USD", "Ether / US Dollar", "0.01"));
    // The list goes out ascending by id, as the client searches it.
    std::sort(arr.begin(), arr.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("id")).toInt() < b.value(QLatin1String("id")).toInt();
    });
    QJsonArray out;
    for (const QJsonObject &o : std::as_const(arr))
        out.append(o);
    return out;
}

QJsonArray exchanges()
{
    const auto exch = [](int id, const char *name, int source, int utcOffset, int start,
                         int end) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("id_source"), source},
                           {QStringLiteral("utc_offset"), utcOffset},
                           {QStringLiteral("sess_start"), start},
                           {QStringLiteral("sess_end"), end}};
    };
    return QJsonArray{exch(2, "US STOCK", 1, -300, 570, 960),
                      exch(3, "CME", 2, -360, 1020, 960),
                      exch(5, "NYMEX", 2, -360, 1020, 960),
                      exch(6, "COMEX", 2, -360, 1020, 960),
                      exch(9, "CBOT", 2, -360, 1140, 800),
                      exch(12, "CRYPTO", 3, 0, 0, 1440),
                      exch(16, "EUREX", 4, 60, 60, 1320)};
}

InstrumentInfo instrumentInfo(int id)
{
    const QJsonArray all = instruments();
    QJsonObject found;
    for (const QJsonValue &value : all) {
        if (value.toObject().value(QLatin1String("id")).toInt() == id)
            found = value.toObject();
    }
    const int future = futureOfContract(id);
    for (const QJsonValue &value : all) {
        if (!found.isEmpty() || future == 0)
            break;
        const QJsonObject o = value.toObject();
        if (o.value(QLatin1String("id")).toInt() == future
            && o.value(QLatin1String("tid")).toInt() == 3)
            found = o;
    }
    if (found.isEmpty())
        return {};
    const QJsonObject details = detailsOf(found);
    InstrumentInfo info;
    info.id = found.value(QLatin1String("id")).toInt();
    info.type = found.value(QLatin1String("tid")).toInt();
    info.exchange = found.value(QLatin1String("eid")).toInt();
    info.tick = found.value(QLatin1String("md")).toString().toDouble();
    info.pointValue = found.value(QLatin1String("ls")).toString().toDouble();
    info.sessStart = details.value(QLatin1String("sess_start")).toInt();
    info.sessEnd = details.value(QLatin1String("sess_end")).toInt();
    for (const QJsonValue &value : exchanges()) {
        const QJsonObject x = value.toObject();
        if (x.value(QLatin1String("id")).toInt() == info.exchange)
            info.utcOffset = x.value(QLatin1String("utc_offset")).toInt();
    }
    setLevel(info, found.value(QLatin1String("n")).toString());
    return info;
}

int baseInstrument(int id)
{
    const InstrumentInfo info = instrumentInfo(id);
    return info.type == 3 && info.id != id ? info.id : id;
}

int fullSizeOf(int id)
{
    const InstrumentInfo info = instrumentInfo(id);
    if (info.type != 3)
        return 0;
    for (int i = 0; i < futureCount(); ++i) {
        const QLatin1String micro(kFutures[i].symbol);
        if (futureId(i) != info.id || !micro.startsWith(QLatin1Char('M')))
            continue;
        for (int j = 0; j < futureCount(); ++j) {
            if (micro.mid(1) != QLatin1String(kFutures[j].symbol))
                continue;
            const int full = futureId(j);
            return id == info.id ? full : contractId(full, id % 10);
        }
    }
    return 0;
}

int futureOfContract(int contractId)
{
    const int n = contractId % 10;
    if (n < 1 || n > kActiveContracts + kExpiredContracts)
        return 0;
    return contractId >= 900000 ? (contractId - 900000) / 10 : contractId / 10;
}

int instrumentCount()
{
    return futureCount() + realStockCount() + kGeneratedStocks + kIndices + 2;
}

std::unique_ptr<TnMessage> message(int type, const QByteArray &json)
{
    auto m = std::make_unique<TnMessage>();
    m->setType(type);
    m->addString(TnMessage::ocfText, QString::fromUtf8(json));
    return m;
}

std::unique_ptr<TnMessage> tickerList()
{
    return message(TnMessage::ocaTickerListRep, TnUtils::ArrayToJson(instruments()));
}

std::unique_ptr<TnMessage> details(int reqId, const QJsonArray &ids)
{
    const QJsonArray all = instruments();
    QHash<int, QJsonObject> byId;
    for (const QJsonValue &v : all)
        byId.insert(v.toObject().value(QLatin1String("id")).toInt(), v.toObject());
    QJsonArray out;
    for (const QJsonValue &v : ids) {
        const auto it = byId.constFind(v.toInt());
        if (it != byId.constEnd())
            out.append(detailsOf(*it));
    }
    auto m = message(TnMessage::ocaTickerInfoRep, TnUtils::ArrayToJson(out));
    m->addInt(TnMessage::ocfReqId, reqId);
    return m;
}

QList<ListMessage> afterLogon(const CatalogOptions &options)
{
    const QJsonObject user{{QStringLiteral("id"), 1001},
                           {QStringLiteral("email"), QStringLiteral("demo@tarnex.invalid")},
                           {QStringLiteral("nick"), options.login},
                           {QStringLiteral("country"), QStringLiteral("CA")},
                           {QStringLiteral("id_lang"), 1},
                           {QStringLiteral("is_set_addr"), 0},
                           {QStringLiteral("is_refid"), 1},
                           {QStringLiteral("promocode"), QStringLiteral("ZR-1001")},
                           {QStringLiteral("mob_alert"), options.mobAlert},
                           {QStringLiteral("mob_alert_trade"), 1},
                           {QStringLiteral("refid_tarnex"), QStringLiteral("TK-1001")},
                           {QStringLiteral("refid_zem"), QString()},
                           {QStringLiteral("instr_seq_sys"), options.instrSeq}};
    const QJsonArray exchanges = peercatalog::exchanges();
    const auto flag = [](int id, int f) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("f"), f}};
    };
    // Live CME group markets and crypto, delayed US stocks; one EUREX future by itself.
    const QJsonArray markets{flag(3, 0), flag(5, 0), flag(6, 0), flag(9, 0), flag(2, 1),
                             flag(12, 0)};
    const QJsonArray instrs{flag(kFgblId, 0)};
    const auto sub = [](int id, int eid, const char *name, const char *fn) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("eid"), eid},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("fn"), QString::fromLatin1(fn)}};
    };
    const QJsonArray subMarkets{sub(7, 2, "NASDAQ", "Nasdaq Stock Market"),
                                sub(8, 2, "NYSE", "New York Stock Exchange"),
                                sub(9, 12, "COINBASE", "Coinbase")};
    const QJsonArray privs = QJsonArray::fromStringList(options.privileges);
    const auto curr = [](int id, const char *name, int format, const char *coeff) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), QString::fromLatin1(name)},
                           {QStringLiteral("format"), format},
                           {QStringLiteral("coeff"), QString::fromLatin1(coeff)}};
    };
    const QJsonArray currencies{curr(1, "USD", 0, "1"), curr(2, "EUR", 0, "1.08")};

    QList<ListMessage> out;
    out.append({TnMessage::ocaUserInfo, TnUtils::ObjectToJson(user)});
    out.append({TnMessage::ocaFullExchList, TnUtils::ArrayToJson(exchanges)});
    out.append({TnMessage::ocaUserMarket, TnUtils::ArrayToJson(markets)});
    out.append({TnMessage::ocaUserInstr, TnUtils::ArrayToJson(instrs)});
    out.append({TnMessage::ocaSubMarketList, TnUtils::ArrayToJson(subMarkets)});
    out.append({TnMessage::ocaUserPrivs, TnUtils::ArrayToJson(privs)});
    out.append({TnMessage::ocaCurrencyList, TnUtils::ArrayToJson(currencies)});
    // Lists of the other areas, empty: no data servers, connections, accounts or saved
    // parameters for the demo user.
    for (int type : {int(TnMessage::ocaSourceList), int(TnMessage::ocaExchConnList),
                     int(TnMessage::ocaAccountList), int(TnMessage::ocaSelfParamSeqList),
                     int(TnMessage::ocaGroupParamList)})
        out.append({type, QByteArrayLiteral("[]")});
    return out;
}

} // namespace peercatalog

void installCatalog(BackendPeer &peer)
{
    installCatalog(peer, CatalogOptions());
}

void installCatalog(BackendPeer &peer, const CatalogOptions &options)
{
    if (options.checkLogin) {
        // Runs before the peer answers the logon: a wrong login or proof is refused.
        QObject::connect(&peer, &BackendPeer::messageReceived, &peer,
                         [&peer, options](int type, int) {
            PeerLink *link = peer.lastLink();
            if (type != TnMessage::ocaLogon || !link || link->messageCount() == 0)
                return;
            const TnMessage &logon = link->message(link->messageCount() - 1);
            const TnKeys keys = TnKeys::get();
            const QString key = keys.logonKeyHead + peer.authCode + keys.logonKeyTail;
            const QString login = TnUtils::decryptStr(fieldOf(logon, TnMessage::ocfLogin), key);
            const QString pwd = TnUtils::decryptStr(fieldOf(logon, TnMessage::ocfPwd), key);
            const bool proofOk = fieldOf(logon, TnMessage::ocfText)
                    == TnUtils::clientHash(peer.authCode, QString(), login);
            if (login == options.login && pwd == options.password && proofOk)
                return;
            qCInfo(lcPeerCatalog) << "Logon refused for" << login << (proofOk ? "" : "(bad proof)");
            peer.logonCodes.prepend(-1);
        });
    }
    if (options.pushAfterLogon) {
        peer.addAfterLogon([options, p = &peer](PeerLink *link) {
            QList<peercatalog::ListMessage> lists = peercatalog::afterLogon(options);
            // With the chart area installed the parameter lists are its own: one of each per
            // logon, as a backend sends them (a second would come after the program took the
            // first one's names).
            if (backendChart(*p) && backendChart(*p)->sendLists) {
                lists.removeIf([](const peercatalog::ListMessage &m) {
                    return m.type == TnMessage::ocaSelfParamSeqList
                            || m.type == TnMessage::ocaGroupParamList;
                });
            }
            sendAll(link, lists);
        });
    }
    peer.setResponder(TnMessage::ocaTickerListReq, [](PeerLink *link, const TnMessage &) {
        return link->send(*peercatalog::tickerList());
    });
    peer.setResponder(TnMessage::ocaTickerInfoReq, [](PeerLink *link, const TnMessage &m) {
        int reqId = 0;
        m.getInt(TnMessage::ocfReqId, reqId);
        QJsonArray ids;
        TnUtils::JsonToArray(fieldOf(m, TnMessage::ocfText).toUtf8(), &ids);
        return link->send(*peercatalog::details(reqId, ids));
    });
}
