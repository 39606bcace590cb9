// Backend replies read by the windows' row builders: the statement's pages, the traders
// rating (its fast reader checked against the plain one), the trading viewer's instrument
// list and deal history, the partner report's accounts and days, the invoice list and the
// one-second records of a chart day (the fast reader checked against the plain one).
// Input: byte 0 picks the reader; the rest is the reply's text.
#include "chart/data/tick1secitem.h"
#include "fuzzcommon.h"
#include "hub/tndata.h"
#include "market/fastjson.h"
#include "market/symbolinfoitem.h"
#include "module/alertnews/systemnews.h"
#include "module/statement/statement.h"
#include "module/tradersrating/tradersratingmodel.h"
#include "module/tradingviewer/tradingviewer.h"
#include "module/zemreport/zemaccount.h"
#include "module/zemreport/zemdailyreport.h"
#include "stream/todaychart.h"
#include "app/tnutils.h"
#include "tradingmodels/dealmodel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool good, const char *what)
{
    if (!good) {
        std::fprintf(stderr, "reader mismatch: %s\n", what);
        abort();
    }
}

const SymbolInfoItem *symbol()
{
    static SymbolInfoItem *sym = [] {
        auto *s = new SymbolInfoItem;
        s->id = 7;
        s->symbol = QStringLiteral("ES");
        s->idExch = 3;
        s->md = 0.25;
        s->ls = 50;
        s->isAllow = true;
        return s;
    }();
    return sym;
}

void statementPage(const QString &type, const QByteArray &text)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(text, &arr))
        return;
    Statement::RowContext ctx;
    // One instrument known, the others still asked for: both kinds of row are built.
    const QSet<int> ids = Statement::rowInstruments(arr);
    for (int id : ids) {
        if (ctx.symbols.isEmpty()) {
            SymbolInfoItem s = *symbol();
            s.id = id;
            ctx.symbols.insert(id, s);
        } else {
            ctx.pendingNames.insert(id);
        }
    }
    ctx.currencies.insert(1, {0, QStringLiteral("$")});
    ctx.currencies.insert(2, {1, QStringLiteral("€")});
    ctx.accountFormat = 0;
    ctx.accountCurrency = QStringLiteral("$");
    (void)Statement::buildRows(type, arr, ctx);
}

void rating(const QByteArray &text, bool history)
{
    TradersRatingModel fast;
    const bool fastRead = fast.fillText(text, history, true);
    QList<TradersRatingItem> rows;
    if (!TradersRatingItem::readReply(text, history, rows))
        return;
    // What the fast reader takes, the plain reader takes the same way.
    QJsonArray arr;
    check(fastRead && TnUtils::JsonToArray(text, &arr), "rating: plain reader refuses");
    TradersRatingModel plain;
    plain.fill(arr, history, true);
    check(plain.rowCount() == fast.rowCount(), "rating: row count");
    for (int r = 0; r < plain.rowCount(); ++r) {
        for (int c = 0; c < TradersRatingModel::kColumns; ++c) {
            const QModelIndex a = plain.index(r, c);
            const QModelIndex b = fast.index(r, c);
            check(plain.data(a, Qt::DisplayRole) == fast.data(b, Qt::DisplayRole),
                  "rating: cell text");
        }
        const TradersRatingItem &p = plain.items().at(r);
        const TradersRatingItem &f = fast.items().at(r);
        check(p.accountId == f.accountId && p.symbols == f.symbols && p.email == f.email
                      && p.realNick == f.realNick && p.language == f.language,
              "rating: row details");
    }
}

void viewer(const QByteArray &text)
{
    const QString t = QString::fromUtf8(text);
    (void)TradingViewer::parseSymbolList(t);
    QList<DealItem> list;
    if (DealModel::loadDeals(list, t, symbol())) {
        for (DealItem &d : list)
            DealItem::updateText(d, symbol(), QDate(2026, 3, 2));
        // A second read of the same history adds nothing.
        const qsizetype n = list.size();
        DealModel::loadDeals(list, t, symbol());
        check(list.size() == n, "deals: same history twice");
    }
}

void partner(const QByteArray &text)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(text, &arr))
        return;
    for (const QJsonValue &v : std::as_const(arr))
        (void)ZemAccount::fromJson(v.toObject());
    (void)ZemDailyReport::build(arr, 0);
}

void tickSeconds(const QByteArray &text)
{
    QList<Tick1secItem> fast;
    if (!FastJson::readTickSeconds(text, fast))
        return;
    // What the fast reader takes, the plain reader reads to the same records.
    QJsonArray arr;
    check(TnUtils::JsonToArray(text, &arr), "ticks: plain reader refuses");
    check(arr.size() == fast.size(), "ticks: record count");
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    for (qsizetype i = 0; i < arr.size(); ++i) {
        Tick1secItem rec;
        TodayChart::parseTradesJson(arr, int(i), rec, prevOi, prevTv);
        check(TodayChart::tick1secToJson(rec) == TodayChart::tick1secToJson(fast.at(i)),
              "ticks: record");
    }
}

void news(const QByteArray &text)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(text, &arr))
        return;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QString shown = SystemNews::newsText(v.toObject());
        // No image tag outlives the rebuild: styled text would load its source.
        check(!shown.contains(QLatin1String("<img"), Qt::CaseInsensitive), "news: image tag");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int kind = fuzz::pick(data, size, 12);
    const QByteArray text = fuzz::bytes(data, size);
    switch (kind) {
    case 0: statementPage(QStringLiteral("order"), text); break;
    case 1: statementPage(QStringLiteral("trade"), text); break;
    case 2: statementPage(QStringLiteral("pos"), text); break;
    case 3: statementPage(QStringLiteral("equity"), text); break;
    case 4: statementPage(QStringLiteral("cash_flow"), text); break;
    case 5: rating(text, false); break;
    case 6: rating(text, true); break;
    case 7: viewer(text); break;
    case 8: partner(text); break;
    case 9: (void)TnData::parseInvoices(QString::fromUtf8(text)); break;
    case 10: tickSeconds(text); break;
    default: news(text); break;
    }
    return 0;
}
