/*
 * Drives the account statement window: it asks the server for one kind of data at a time, turns
 * the JSON reply into table rows, and derives an equity curve and statistics from them. Apply
 * validates the period and sets applied; from then on each page is requested when first shown and
 * kept until clearData. A reply passes through parsing, a snapshot of hub data, row building and
 * applyRows, with large ones handled on worker jobs and handed back to the GUI thread. pendingReq
 * ties these stages together, because a stage whose id no longer matches drops its result.
 * Statistics need both positions and equity, whichever arrives first.
 */
#include "module/statement/statement.h"
#include "app/tnhandover.h"

#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/equityaxisticker.h"
#include "chart/plot/equityplot.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>

#include <cmath>

Q_LOGGING_CATEGORY(lcStatement, "tarnex.statement")

namespace {

// Compared with idSecType in posRows; pips are worked out for this type alone.
constexpr int kFutureSecType = 3;
// Compared with idExch in sizeCoeff, where it decides whether a lot count is scaled by the
// instrument's ls.
constexpr int kUnitExchange = 12;
// Rows of this type and of kTradeOutOrder show no order price, even when the reply carries one.
constexpr int kMarketOrder = 1;
constexpr int kTradeOutOrder = 7;

// The table names are built once and returned by reference. The same strings select a column set
// in colSizeOf and columnKey and name the view's items in adjustColSize, so they have to match the
// view.
const QString &tvOrder()
{
    static const QString s = QStringLiteral("tvOrder");
    return s;
}
const QString &tvTrade()
{
    static const QString s = QStringLiteral("tvTrade");
    return s;
}
const QString &tvPos()
{
    static const QString s = QStringLiteral("tvPos");
    return s;
}
const QString &tvEquity()
{
    static const QString s = QStringLiteral("tvEquity");
    return s;
}
const QString &tvStat()
{
    static const QString s = QStringLiteral("tvStat");
    return s;
}
const QString &tvCashFlow()
{
    static const QString s = QStringLiteral("tvCashFlow");
    return s;
}

QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Text that is not a whole decimal number gives 0, so "12.5" and an empty string both become 0.
qint64 toInt64(const QString &s)
{
    bool ok = false;
    const qint64 v = s.toLongLong(&ok, 10);
    return ok ? v : 0;
}

// Parses at 64 bits first so that a value outside int becomes 0 instead of wrapping: "3000000000"
// gives 0.
int toInt(const QString &s)
{
    const qint64 v = toInt64(s);
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? int(v)
                                                                                        : 0;
}

// Flags are numeric text: "1" is true, while "0", an empty string and the word "true" are all
// false. A number outside the int range is false too.
bool toFlag(const QString &s)
{
    const qint64 v = toInt64(s);
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() && v != 0;
}

double toDouble(const QString &s)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0;
}

// Reads seconds since the epoch as UTC. Empty or unreadable text becomes 0, which is the valid
// time 1970-01-01 and not an invalid QDateTime, so callers test for the key first where a time is
// optional.
QDateTime toTime(const QString &s)
{
    return QDateTime::fromSecsSinceEpoch(toInt64(s), QTimeZone::utc());
}

// The date follows the system locale but the clock part is fixed at 24 hours. Nothing is converted
// to local time, so a time from toTime is shown in UTC.
QString timeText(const QDateTime &t)
{
    if (!t.isValid())
        return QString();
    return QLocale::system().toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + t.time().toString(QStringLiteral("hh:mm:ss"));
}

// On kUnitExchange the size is scaled by ls, unless ls is 0 or practically 1. Any other instrument
// keeps a factor of 1, so its size is shown as the plain lot count.
double sizeCoeff(const SymbolInfoItem *sym)
{
    if (sym->idExch == kUnitExchange && sym->ls != 0 && !priceEqual(sym->ls, 1.0))
        return sym->ls;
    return 1;
}

QString sizeText(int lots, const SymbolInfoItem *sym)
{
    return TnTrading::getRealOrderSizeAbs(lots, sizeCoeff(sym));
}

} // namespace

Statement::Statement(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, QStringLiteral("Statement"), QStringLiteral("Statement"), isLayout)
{
    className = QStringLiteral("Statement");
    // One day in seconds, as the equity curve has one point per dated row.
    equityData.timeFrame = 86400;
    prop.scaleFactor = 1.0;
    prop.createStatementProp();
    state.setDefault();
    colOrder.setDefaultStatementOrders();
    colTrade.setDefaultStatementTrade(false);
    colPos.setDefaultStatementPos(false);
    colEquity.setDefaultStatementEquity();
    colStat.setDefaultStatementStat();
    colCFlow.setDefaultStatementCFlow();
    // A window restored from a layout gets its settings in applyProperties instead. A non-zero
    // reqId means the answer comes later through slot_UserSelfParamReady, which accepts only ids
    // kept in pendingRequests.
    if (!isLayout && hub) {
        int reqId = 0;
        hub->loadUserSelfParam(settingsName(), &reqId, &prop);
        if (reqId != 0)
            pendingRequests.insert(reqId);
    }
}

Statement::~Statement()
{
    // Worker jobs capture this and read the jobs member itself, so they have to be done before any
    // member is destroyed.
    jobs.finish();
}

QString Statement::settingsName() const
{
    return className + QStringLiteral("_options");
}

// Rounds to the nearest multiple of step, with halves going away from zero: 2.5 with step 1 gives
// 3 and -2.5 gives -3. NaN and a zero step return the value unchanged, which also avoids the
// division by zero.
double Statement::roundToStep(double value, double step)
{
    if (std::isnan(value) || step == 0)
        return value;
    const double q = value / step;
    double r = std::trunc(q > 0 ? q + 0.5 : q - 0.5);
    // Corrects a positive quotient that floating point left just under a half. 1.005 with step
    // 0.01 gives about 100.49999999999999, which truncates to 100 after adding 0.5; 101 differs
    // from that sum by only about 1e-14, within the relative tolerance of 1e-12, so the result
    // becomes 1.01.
    if (q > 0) {
        const double a = r + 1;
        const double b = q + 0.5;
        if (std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b)))
            r = a;
    }
    return r * step;
}

// Maps a page id to its title. The same ids serve as request types in reqStatement and as keys in
// loadedFlag and applyRows, so a new page has to be added in all of them. An unknown id gives an
// empty title.
QString Statement::pageText(const QString &page)
{
    if (page == QLatin1String("order"))
        return QStringLiteral("Orders");
    if (page == QLatin1String("trade"))
        return QStringLiteral("Trades");
    if (page == QLatin1String("pos"))
        return QStringLiteral("Positions");
    if (page == QLatin1String("equity"))
        return QStringLiteral("Equity");
    if (page == QLatin1String("cash_flow"))
        return QStringLiteral("Cash Flow");
    return QString();
}

// ---- Selections ----

void Statement::clearData()
{
    // Zeroing the id is what discards a reply still on its way or a job still running, since each
    // later stage compares its own id with this one.
    pendingReq = 0;
    // Until the next successful Apply, switching pages sends no request.
    applied = false;
    loadedOrder = loadedTrade = loadedPos = loadedEquity = loadedCFlow = false;
    statBuilt = false;
    dataOrder.reset();
    dataTrade.reset();
    dataPos.reset();
    dataEquity.reset();
    dataCFlow.reset();
    dataStat.reset();
    // Reset in place, because the axes and the plot hold a pointer to this very object.
    equityData.reset();
    if (plotItem) {
        // With no points left the axes get a neutral range of 0 to 1, which keeps them from
        // showing the bounds of the previous curve.
        if (timeAxis)
            timeAxis->setRangeBounds(0, 1);
        if (valueAxis)
            valueAxis->setRangeBounds(0, 1);
        if (plot)
            plot->hideCrosshair(true);
        plotItem->replot();
    }
    callQml("clearSelection");
    // The busy state ends here unless a settings request is still open.
    BusyCheckStop();
}

void Statement::onSelectAccount(int id)
{
    state.idAcc = id;
    clearData();
    const AccountItem *acc = hub ? hub->getAccount(id) : nullptr;
    if (acc)
        state.account = *acc;
    // Symbol id 0 means nothing has been chosen yet, so the selector is set to -1, the value
    // selectSymbol uses for all symbols.
    bool reset = state.idSymbol == 0;
    // A chosen symbol survives an account change only if the account can trade its exchange. With
    // exchList {1, 2} and a symbol on exchange 12 the choice is reset; an empty exchList restricts
    // nothing. The state for all symbols, -1, passes both tests and stays.
    if (state.idSymbol > 0 && acc) {
        reset = state.idExch == 0
                || (!acc->exchList.isEmpty() && !acc->exchList.contains(state.idExch));
    }
    if (reset)
        setSymSelectVal(QStringLiteral("symSelect"), -1);
}

// A null sym stands for all symbols. Its id of -1 is sent to the server as it is, and differs from
// 0, which onSelectAccount reads as no choice made. Old data is cleared first because it belongs
// to the previous symbol.
void Statement::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    clearData();
    if (sym) {
        state.idSymbol = sym->id;
        state.idExch = sym->idExch;
        setSymbolText(sym->getFullName(0, true) + QLatin1Char(' ') + sym->fullName);
    } else {
        state.idSymbol = -1;
        state.idExch = 0;
        setSymbolText(tr("All"));
    }
}

void Statement::onApplyClick()
{
    // Runs before the checks, so a rejected Apply leaves the tables empty and applied false.
    clearData();
    if (state.idAcc == 0)
        return;
    // The period and the filter are copied into state here. Pages opened later are requested with
    // these values, even if the date controls have been changed since.
    state.dateFrom = getCtrlDate(QStringLiteral("deFrom"), false);
    state.dateTo = getCtrlDate(QStringLiteral("deTo"), false);
    state.orderFilter = getCtrlCurrentId(QStringLiteral("cbOrders"));
    // applied has to be set before onSelectType, which otherwise returns without a request. As
    // clearData has just reset the loaded flags, the current page is fetched anew.
    if (state.dateFrom.daysTo(state.dateTo) < kMaxDays) {
        applied = true;
        onSelectType(state.page);
        return;
    }
    hub->infoDialogShow(qmlWin, tr("Too long period. The maximum period is 6 months."),
                        tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal), false, false);
    // Moves the start to six months before the chosen end. Nothing is requested until the user
    // applies again.
    setCtrlDate(QStringLiteral("deFrom"), state.dateTo.addMonths(-6));
}

// Returns the address of the member flag, so the table of page ids exists in one place. Null means
// the type has no flag, and onSelectType then does not treat it as loaded.
bool *Statement::loadedFlag(const QString &type)
{
    if (type == QLatin1String("order"))
        return &loadedOrder;
    if (type == QLatin1String("trade"))
        return &loadedTrade;
    if (type == QLatin1String("pos"))
        return &loadedPos;
    if (type == QLatin1String("equity"))
        return &loadedEquity;
    if (type == QLatin1String("cash_flow"))
        return &loadedCFlow;
    return nullptr;
}

void Statement::onSelectType(QString val)
{
    state.page = val;
    updatePageTitle();
    if (!applied)
        return;
    // Each page is fetched once per Apply: after Trades has loaded, going to Positions sends a
    // request, and going back to Trades shows the kept rows.
    const bool *loaded = loadedFlag(val);
    if (loaded && *loaded)
        return;
    reqStatement(val);
}

// The order filter affects the order list, so the other pages keep their data. If Orders is
// showing, the new request goes out at once, provided a period was applied; otherwise it waits
// until that page is opened.
void Statement::clearOrders()
{
    dataOrder.reset();
    loadedOrder = false;
    state.orderFilter = getCtrlCurrentId(QStringLiteral("cbOrders"));
    if (state.page == QLatin1String("order"))
        onSelectType(state.page);
}

void Statement::updatePageTitle()
{
    updateTitle(pageText(state.page), QString(), 0);
}

void Statement::reqStatement(const QString &type)
{
    if (!hub)
        return;
    // Remembered on this side because the reply slot gets no statement type that it uses.
    // onReplyParsed reads it to decide how the rows are to be built.
    requestedType = type;
    QJsonObject o;
    o.insert(QStringLiteral("type"), type);
    // Ids travel as text, while the dates below use a fixed day/month/year pattern that does not
    // depend on the user's locale.
    o.insert(QStringLiteral("sid"), QString::number(state.idSymbol));
    o.insert(QStringLiteral("aid"), QString::number(state.idAcc));
    o.insert(QStringLiteral("owc"), state.orderFilter);
    o.insert(QStringLiteral("df"), state.dateFrom.toString(QStringLiteral("dd/MM/yyyy")));
    o.insert(QStringLiteral("dt"), state.dateTo.toString(QStringLiteral("dd/MM/yyyy")));
    TnMessage m;
    m.setType(TnMessage::ocaStatementReq);
    m.addString(TnMessage::ocfText, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    // Replaces the id of an earlier request, whose reply is then ignored. Only one statement
    // request is followed at a time.
    pendingReq = hub->sendRequest(&m);
    StartBusy(false, 100);
}

// Statement and settings requests share one busy state, so finishing one must not end it while the
// other is still open.
void Statement::BusyCheckStop()
{
    if (pendingReq == 0 && pendingRequests.isEmpty())
        StopBusy();
}

// ---- Replies ----

void Statement::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(msgType)
    Q_UNUSED(resCode)
    if (reqId == 0 || reqId != pendingReq)
        return;
    if (data.size() > kPoolParseSize) {
        // A long statement is parsed off the GUI thread; the request stays pending, so a
        // newer request or a clear drops the result.
        jobs.start([this, reqId, data] {
            QJsonArray arr;
            const bool ok = TnUtils::JsonToArray(data.toUtf8(), &arr);
            // Checked after the slow part, so a job that outlives the wish for its result posts
            // nothing to a window being closed.
            if (jobs.closing())
                return;
            // Can run on the worker because it reads nothing but the parsed array. The hub lookups
            // for these ids wait for onReplyParsed.
            const QSet<int> ids = ok ? rowInstruments(arr) : QSet<int>();
            TnHandover::post(this, [this, reqId, ok, arr, ids] {
                onReplyParsed(reqId, ok, arr, ids);
            });
        });
        return;
    }
    // Short replies take the same path without a job, so both cases end in onReplyParsed with the
    // same arguments.
    QJsonArray arr;
    const bool ok = TnUtils::JsonToArray(data.toUtf8(), &arr);
    onReplyParsed(reqId, ok, arr, ok ? rowInstruments(arr) : QSet<int>());
}

void Statement::onReplyParsed(int reqId, bool ok, const QJsonArray &arr,
                              const QSet<int> &instruments)
{
    // Checked again, because the selection may have changed or a new request may have started
    // while the text was being parsed.
    if (reqId == 0 || reqId != pendingReq)
        return;
    // The loaded flag stays false after a bad reply, so opening the page again sends a new
    // request.
    if (!ok) {
        pendingReq = 0;
        qCWarning(lcStatement) << "Statement reply of" << requestedType << "is not a JSON array";
        BusyCheckStop();
        return;
    }
    // Instrument details are read here, on the GUI thread; the rows need only the copies.
    const RowContext ctx = rowContext(instruments);
    // Copied now, since requestedType may name another request by the time a job runs.
    const QString type = requestedType;
    // Parsing and row building have separate limits, so a reply parsed in place can still have its
    // rows built on a job. buildRows works from its arguments alone, which allows this.
    if (arr.size() >= kPoolRows) {
        jobs.start([this, reqId, type, arr, ctx] {
            ReplyRows rows = buildRows(type, arr, ctx);
            if (jobs.closing())
                return;
            TnHandover::post(this, [this, reqId, rows] { onRowsBuilt(reqId, rows); });
        });
        return;
    }
    onRowsBuilt(reqId, buildRows(type, arr, ctx));
}

void Statement::onRowsBuilt(int reqId, ReplyRows rows)
{
    if (reqId == 0 || reqId != pendingReq)
        return;
    // Must come before applyRows, which may start a follow-up request and store its id here.
    // Clearing afterwards would lose that id and cause its reply to be dropped.
    pendingReq = 0;
    applyRows(rows);
    BusyCheckStop();
}

// Marks the type as loaded and moves its rows into the matching model, leaving the lists in rows
// empty. An unknown type changes nothing.
void Statement::applyRows(ReplyRows &rows)
{
    const QString &type = rows.type;
    if (type == QLatin1String("order")) {
        loadedOrder = true;
        dataOrder.reset(std::move(rows.orders));
    } else if (type == QLatin1String("trade")) {
        loadedTrade = true;
        dataTrade.reset(std::move(rows.trades));
    } else if (type == QLatin1String("pos")) {
        loadedPos = true;
        dataPos.reset(std::move(rows.positions));
        // Does nothing while equity is still missing; in that case the equity branch below builds
        // the statistics.
        buildStatistics();
    } else if (type == QLatin1String("equity")) {
        loadedEquity = true;
        // buildCurve appends points, so the old ones have to go first. With fewer than two rows it
        // adds none and the curve stays empty.
        equityData.reset();
        dataEquity.reset(std::move(rows.equity));
        buildCurve();
        // The equity page also needs positions for its statistics. If they are absent they are
        // requested here, buildStatistics below returns at once, and the reply to the second
        // request completes the work.
        if (!loadedPos)
            reqStatement(QStringLiteral("pos"));
        buildStatistics();
    } else if (type == QLatin1String("cash_flow")) {
        loadedCFlow = true;
        dataCFlow.reset(std::move(rows.cashFlow));
    }
}

QString Statement::accountMoney(double value) const
{
    return TnData::moneyToStr(state.account.currFrm, state.account.currName, false, value);
}

// Collects each instrument id once, however many rows use it, so rowContext asks the hub once per
// instrument. Rows without an id, such as equity and cash flow rows, add nothing.
QSet<int> Statement::rowInstruments(const QJsonArray &arr)
{
    QSet<int> ids;
    for (const QJsonValue &v : arr) {
        const int id = toInt(v.toObject().value(QLatin1String("id_base")).toString());
        if (id != 0)
            ids.insert(id);
    }
    return ids;
}

// Takes a snapshot of what the row builders need from the hub. They can then run on a worker
// without touching hub data that the GUI thread may change.
Statement::RowContext Statement::rowContext(const QSet<int> &instruments) const
{
    RowContext ctx;
    ctx.accountFormat = state.account.currFrm;
    ctx.accountCurrency = state.account.currName;
    if (!hub)
        return ctx;
    for (auto it = hub->currencyHash.constBegin(); it != hub->currencyHash.constEnd(); ++it)
        ctx.currencies.insert(it.key(), {it->format, it->name});
    for (const int id : instruments) {
        int reqId = 0;
        SymbolInfoItem *sym = hub->getSymbolInfo(id, &reqId);
        // An instrument left out here makes rowSymbol return null, and its rows are dropped from
        // the table.
        if (!sym)
            continue;
        ctx.symbols.insert(id, *sym);
        // A request id beside a returned item means its details are still being fetched. rowSymbol
        // then shows the plain symbol instead of composing a contract name.
        if (reqId != 0)
            ctx.pendingNames.insert(id);
    }
    return ctx;
}

// Fills only the list that belongs to type; the others stay empty, and an unknown type gives no
// rows at all. The type travels with the rows, so applyRows does not depend on requestedType.
Statement::ReplyRows Statement::buildRows(const QString &type, const QJsonArray &arr,
                                          const RowContext &ctx)
{
    ReplyRows rows;
    rows.type = type;
    if (type == QLatin1String("order"))
        rows.orders = orderRows(arr, ctx);
    else if (type == QLatin1String("trade"))
        rows.trades = tradeRows(arr, ctx);
    else if (type == QLatin1String("pos"))
        rows.positions = posRows(arr, ctx);
    else if (type == QLatin1String("equity"))
        rows.equity = equityRows(arr, ctx);
    else if (type == QLatin1String("cash_flow"))
        rows.cashFlow = cflowRows(arr, ctx);
    return rows;
}

namespace {

// The instrument of a row, with its display name; null for one the hub does not know.
const SymbolInfoItem *rowSymbol(const QJsonObject &o, const Statement::RowContext &ctx,
                                int *contrId, int *instrId, QString *name)
{
    *contrId = toInt(str(o, "id_instr"));
    *instrId = toInt(str(o, "id_base"));
    // The ids are already written to the caller at this point, even if the lookup fails and null
    // is returned.
    const auto it = ctx.symbols.constFind(*instrId);
    if (it == ctx.symbols.constEnd())
        return nullptr;
    *name = ctx.pendingNames.contains(*instrId) ? it->symbol : it->getName(*contrId, false);
    // Points into ctx.symbols, so it stays valid only while ctx lives and is not changed. The
    // builders use it within one row.
    return &*it;
}

// Formats in the instrument's own currency, with no conversion. An unknown currency still shows
// the number, with format 0 and no currency name.
QString cashText(const Statement::RowContext &ctx, const SymbolInfoItem *sym, double value)
{
    const auto it = ctx.currencies.constFind(sym->cid);
    if (it == ctx.currencies.constEnd())
        return TnData::moneyToStr(0, QString(), false, value);
    return TnData::moneyToStr(it->first, it->second, false, value);
}

// Counterpart of accountMoney for code that may run on a worker: it reads the copied account
// format instead of state.
QString accountMoneyText(const Statement::RowContext &ctx, double value)
{
    return TnData::moneyToStr(ctx.accountFormat, ctx.accountCurrency, false, value);
}

} // namespace

QList<StatementOrderItem> Statement::orderRows(const QJsonArray &arr, const RowContext &ctx)
{
    QList<StatementOrderItem> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        StatementOrderItem r;
        const SymbolInfoItem *sym = rowSymbol(o, ctx, &r.contractId, &r.instrId, &r.symbol);
        if (!sym)
            continue;
        r.side = toInt(str(o, "odirect"));
        r.sideText = TnTrading::SideToStr(r.side);
        r.sentTime = toTime(str(o, "cdate"));
        r.sentTimeText = timeText(r.sentTime);
        r.orderType = toInt(str(o, "otype"));
        r.orderTypeText = TnTrading::OrderTypeToStr(r.orderType);
        r.tif = toInt(str(o, "exp_type"));
        r.tifText = TnTrading::TifToStr(r.tif);
        r.lots = toInt(str(o, "lots"));
        const int rest = toInt(str(o, "lots_rest"));
        const bool active = toFlag(str(o, "is_active"));
        const bool completed = toFlag(str(o, "is_compleated"));
        // Both order types carry no meaningful limit here, so the price text is left unset instead
        // of showing a number.
        if (r.orderType != kMarketOrder && r.orderType != kTradeOutOrder && o.contains(QLatin1String("price"))) {
            r.price = toDouble(str(o, "price"));
            r.priceText = TnData::priceToStr(sym, r.price, 0);
        }
        // The key is tested so that a missing fill price leaves the cell unset, while a price of 0
        // that was sent is still shown.
        if (o.contains(QLatin1String("fill_price"))) {
            r.fillPrice = toDouble(str(o, "fill_price"));
            r.fillPriceText = TnData::priceToStr(sym, r.fillPrice, 0);
        }
        if (o.contains(QLatin1String("completed"))) {
            r.completedTime = toTime(str(o, "completed"));
            r.completedTimeText = timeText(r.completedTime);
        }
        r.comment = str(o, "add_info");
        r.bracketType = str(o, "auto_type");
        r.orderId = toInt64(str(o, "id"));
        r.orderIdText = QString::number(r.orderId);
        r.extId = str(o, "ext_id");
        // The order of the tests matters. For 10 lots with 4 left, an inactive order is Canceled
        // with 0 filled, a completed one is Partial/Cancel with 6, and a working one is Partial
        // fill with 6. Completed with 0 left is Filled with 10; working with all 10 left is Open.
        if (!active) {
            r.stateText = tr("Canceled");
            r.filled = 0;
        } else if (completed) {
            r.filled = r.lots - rest;
            r.stateText = rest != 0 ? tr("Partial/Cancel") : tr("Filled");
        } else if (rest < r.lots) {
            r.filled = r.lots - rest;
            r.stateText = tr("Partial fill");
        } else {
            r.filled = 0;
            r.stateText = tr("Open");
        }
        // For kTradeOutOrder both size texts are left unset, though the numeric lots and filled
        // values are still stored.
        if (r.orderType != kTradeOutOrder) {
            r.sizeText = sizeText(r.lots, sym);
            r.filledText = sizeText(r.filled, sym);
        }
        out.append(r);
    }
    return out;
}

QList<AccTradeRecord> Statement::tradeRows(const QJsonArray &arr, const RowContext &ctx)
{
    QList<AccTradeRecord> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        AccTradeRecord r;
        const SymbolInfoItem *sym = rowSymbol(o, ctx, &r.contractId, &r.instrId, &r.symbol);
        if (!sym)
            continue;
        r.side = toInt(str(o, "odirect"));
        r.sideText = TnTrading::SideToStr(r.side);
        r.time = toTime(str(o, "cdate"));
        r.timeText = timeText(r.time);
        r.orderType = toInt(str(o, "otype"));
        r.orderTypeText = TnTrading::OrderTypeToStr(r.orderType);
        r.lots = toInt(str(o, "lots"));
        r.sizeText = sizeText(r.lots, sym);
        r.price = toDouble(str(o, "price"));
        r.priceText = TnData::priceToStr(sym, r.price, 0);
        r.fee = toDouble(str(o, "fee"));
        r.feeText = cashText(ctx, sym, r.fee);
        // Profit is optional on a trade. Without the key, pl and its text keep their defaults, so
        // the cell differs from a trade that reported 0.
        if (o.contains(QLatin1String("bal_cash"))) {
            r.pl = toDouble(str(o, "bal_cash"));
            r.plText = cashText(ctx, sym, r.pl);
        }
        r.comment = str(o, "add_info");
        r.bracketType = str(o, "auto_type");
        r.orderId = toInt64(str(o, "order_id"));
        r.orderIdText = QString::number(r.orderId);
        r.tradeIdText = str(o, "tick_id");
        out.append(r);
    }
    return out;
}

QList<StatementPosItem> Statement::posRows(const QJsonArray &arr, const RowContext &ctx)
{
    QList<StatementPosItem> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        StatementPosItem r;
        const SymbolInfoItem *sym = rowSymbol(o, ctx, &r.contractId, &r.instrId, &r.symbol);
        if (!sym)
            continue;
        r.lots = toInt(str(o, "lots"));
        r.sizeText = sizeText(r.lots, sym);
        r.side = toInt(str(o, "side"));
        r.sideText = TnTrading::SideToStr(r.side);
        r.openPrice = toDouble(str(o, "open_price"));
        r.openPriceText = TnData::priceToStr(sym, r.openPrice, 0);
        r.closePrice = toDouble(str(o, "close_price"));
        r.closePriceText = TnData::priceToStr(sym, r.closePrice, 0);
        r.pl = toDouble(str(o, "bal_cash"));
        r.plText = cashText(ctx, sym, r.pl);
        r.fee = toDouble(str(o, "fee"));
        r.feeText = cashText(ctx, sym, r.fee);
        r.drawdown = toDouble(str(o, "drawdown"));
        r.drawdownText = TnData::priceToStr(sym, r.drawdown, 0);
        r.openTime = toTime(str(o, "open_date"));
        r.openTimeText = timeText(r.openTime);
        r.closeTime = toTime(str(o, "close_date"));
        r.closeTimeText = timeText(r.closeTime);
        r.openOrderId = toInt64(str(o, "open_order"));
        r.openOrderText = QString::number(r.openOrderId);
        r.closeOrderId = toInt64(str(o, "close_order"));
        r.closeOrderText = QString::number(r.closeOrderId);
        // usableTick guards the division by md, and for other security types the pips cell stays
        // unset.
        if (sym->idSecType == kFutureSecType && usableTick(sym->md)) {
            // The price move is counted in ticks and signed by side. From 100 to 101.5 with md
            // 0.25 gives 6, and a side of -1 turns it into -6. Rounding comes before the cast
            // below, which would otherwise cut 5.9999 down to 5.
            r.pips = roundToStep((r.closePrice - r.openPrice) / sym->md, 1) * r.side;
            r.pipsText = TnData::intToStr(qint64(r.pips));
        }
        // Drawdown is a price distance, so this is its share of the open price in percent: 2 on an
        // open price of 80 gives 2.5.
        r.drawdownPers = roundToStep(r.drawdown * 100 / r.openPrice, 0.01);
        r.drawdownPersText = TnData::doubleToStr(r.drawdownPers);
        out.append(r);
    }
    return out;
}

QList<StatementEquityItem> Statement::equityRows(const QJsonArray &arr, const RowContext &ctx)
{
    QList<StatementEquityItem> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        StatementEquityItem r;
        // Only the UTC day is kept; buildCurve later places the point at midnight UTC of that day.
        r.date = toTime(str(o, "rdate")).date();
        r.dateText = QLocale::system().toString(r.date, QLocale::ShortFormat);
        r.amount = toDouble(str(o, "amount"));
        r.amountText = accountMoneyText(ctx, r.amount);
        if (o.contains(QLatin1String("drawdown")))
            r.drawdown = toDouble(str(o, "drawdown"));
        out.append(r);
    }
    return out;
}

// These rows belong to the account and not to an instrument, so none is skipped and the amounts
// use the account's currency.
QList<StatementCFlowItem> Statement::cflowRows(const QJsonArray &arr, const RowContext &ctx)
{
    QList<StatementCFlowItem> out;
    out.reserve(arr.size());
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        StatementCFlowItem r;
        r.time = toTime(str(o, "cdate"));
        r.timeText = timeText(r.time);
        r.amount = toDouble(str(o, "amount"));
        r.amountText = accountMoneyText(ctx, r.amount);
        r.reason = str(o, "reason");
        out.append(r);
    }
    return out;
}

// Turns the equity rows into plot points and, if the plot exists, fits the axes to them. A curve
// needs at least two rows. The points and the low and high are kept even when there is no plot
// yet.
void Statement::buildCurve()
{
    const QList<StatementEquityItem> &rows = dataEquity.items;
    if (rows.size() < 2)
        return;
    const bool isProp = state.account.isProp != 0;
    double drawdown = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    equityData.points.reserve(rows.size());
    // Walks backwards because the table runs from newest to oldest, while the curve goes from
    // oldest to newest.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const StatementEquityItem &row = rows.at(i);
        EquityDataItem p;
        p.time = QDateTime(row.date, QTime(0, 0), QTimeZone::utc());
        p.label = row.dateText;
        p.value = row.amount;
        // A row without a drawdown value takes over the last known one: 90 followed by a gap stays
        // 90. Points before the first known value hold NaN, as do all points of an account that is
        // not isProp.
        if (isProp && !std::isnan(row.drawdown))
            drawdown = row.drawdown;
        p.drawdown = isProp ? drawdown : std::numeric_limits<double>::quiet_NaN();
        low = std::min(low, p.value);
        high = std::max(high, p.value);
        // The drawdown line can widen the range downwards; the upper bound comes from the equity
        // values alone.
        if (isProp && !std::isnan(p.drawdown))
            low = std::min(low, p.drawdown);
        equityData.points.append(p);
    }
    curveLow = low;
    curveHigh = high;
    if (plotItem) {
        if (plot) {
            plot->showDrawdown = isProp;
            plot->hideCrosshair(true);
        }
        // Leaves 5% of the height free on both sides: 1000 to 1200 gives a margin of 10 and an
        // axis from 990 to 1210.
        const double m = (high - low) * 0.05;
        // The horizontal axis counts points, not time, so it runs from 0 to the number of points.
        if (timeAxis)
            timeAxis->setRangeBounds(0, double(equityData.count()));
        if (valueAxis)
            valueAxis->setRangeBounds(low - m, high + m);
        if (dateTicker)
            static_cast<DateAxisTicker *>(dateTicker.data())->resetCache();
        plotItem->replot();
    }
}

// Finds the balance that percentages are measured against. An isProp account uses its fixed start
// balance, and an account without equity rows uses its cash.
double Statement::baseBalance() const
{
    if (state.account.isProp != 0)
        return state.account.startBal;
    const QList<StatementEquityItem> &rows = dataEquity.items;
    if (rows.isEmpty())
        return state.account.cash;
    // Rows run from newest to oldest, so the first one before dateFrom is the last balance ahead
    // of the period. For a start on 1 March with rows of 3 March and 28 February, the February
    // amount is taken. If no row is that old, the oldest one serves.
    for (const StatementEquityItem &r : rows) {
        if (r.date < state.dateFrom)
            return r.amount;
    }
    return rows.last().amount;
}

void Statement::buildStatistics()
{
    // Called after positions and after equity, in either order; the work is done once both are
    // there and then not again until clearData.
    if (statBuilt || !loadedPos || !loadedEquity)
        return;
    statBuilt = true;
    const double base = baseBalance();
    // A zero coefficient counts as 1, which keeps the division below defined.
    const double accCoeff = state.account.convCoeff != 0 ? state.account.convCoeff : 1.0;
    double net = 0;
    double fees = 0;
    double grossProfit = 0;
    double grossLoss = 0;
    double maxDrawdown = 0;
    double maxDrawdownPers = 0;
    QDateTime maxDrawdownTime;
    qint64 profits = 0;
    qint64 losses = 0;
    qint64 zeros = 0;
    for (const StatementPosItem &p : std::as_const(dataPos.items)) {
        int reqId = 0;
        const SymbolInfoItem *sym = hub ? hub->getSymbolInfo(p.instrId, &reqId) : nullptr;
        if (!sym)
            continue;
        const auto currency = hub->currencyHash.constFind(sym->cid);
        const double coeff = currency != hub->currencyHash.constEnd() ? currency->coeff : 1.0;
        // Converts the instrument's currency into the account's. With coefficients 2 and 4 the
        // factor is 0.5, so a profit of 100 counts as 50.
        const double factor = coeff / accCoeff;
        // The gross values are the account's money as well, so they take the factor too.
        if (p.pl == 0) {
            ++zeros;
        } else if (p.pl > 0) {
            grossProfit += p.pl * factor;
            ++profits;
        } else {
            // Losses are summed as a positive amount, which keeps the profit factor below
            // positive.
            grossLoss += std::fabs(p.pl) * factor;
            ++losses;
        }
        net += p.pl * factor;
        fees += p.fee * factor;
        if (p.drawdown > 0) {
            // Values the worst price distance as money. An open price of 50, drawdown 2, side 1, 3
            // lots and ls 100 give |(48 - 50) * 3 * 100| = 600, times the factor.
            const double amount = std::fabs(((p.openPrice - p.side * p.drawdown) - p.openPrice)
                                            * (p.side * p.lots) * sym->ls)
                                  * factor;
            // The strict comparison keeps the first of equal maxima. The reported date is that
            // position's open time, not the moment of the low.
            if (amount > maxDrawdown) {
                maxDrawdown = amount;
                maxDrawdownTime = p.openTime;
                if (base > 0)
                    maxDrawdownPers = amount * 100 / base;
            }
        }
    }
    QList<StatementStatItem> rows;
    rows.append({tr("Net Profit"), accountMoney(net)});
    rows.append({tr("Gross Profit"), accountMoney(grossProfit)});
    rows.append({tr("Gross Loss"), accountMoney(grossLoss)});
    // net is the sum of pl without fees, so they are taken off here. Net 500, fees 20 and a base
    // of 10000 give 4.8%. Without a positive base the row is left out.
    if (base > 0)
        rows.append({tr("Return on Account,%"),
                     TnData::doubleToStr(roundToStep((net - fees) * 100 / base, 0.001))});
    rows.append({tr("Max Drawdown"), accountMoney(maxDrawdown)});
    rows.append({tr("Max Drawdown,%"), TnData::doubleToStr(roundToStep(maxDrawdownPers, 0.001))});
    // The date stays invalid when no position had a drawdown, and the row is then omitted.
    if (maxDrawdownTime.isValid())
        rows.append({tr("Max Drawdown Date"), timeText(maxDrawdownTime)});
    // With no losses the ratio is undefined, so text is shown instead of a division by zero.
    rows.append({tr("Profit Factor"),
                 grossLoss == 0 ? QStringLiteral("n/a")
                                : TnData::doubleToStr(roundToStep(grossProfit / grossLoss, 0.0001))});
    rows.append({tr("Fees"), accountMoney(fees)});
    rows.append({tr("Profit Trades"), TnData::intToStr(profits)});
    rows.append({tr("Loss Trades"), TnData::intToStr(losses)});
    rows.append({tr("Zero Trades"), TnData::intToStr(zeros)});
    dataStat.reset(rows);
}

// ---- Export and widths ----

void Statement::exportCSV(QQuickWindow *pQml, QUrl fileName)
{
    // Exports the rows already held for the page on show; it requests nothing, so a page not yet
    // loaded has an empty model.
    const QString &p = state.page;
    if (p == QLatin1String("order"))
        StatementOrders::exportCSV(&headerOrder, pQml, &dataOrder, hub, fileName);
    else if (p == QLatin1String("trade"))
        StatementTrade::exportCSV(&headerTrade, pQml, &dataTrade, hub, fileName);
    else if (p == QLatin1String("pos"))
        StatementPos::exportCSV(&headerPos, pQml, &dataPos, hub, fileName);
    else if (p == QLatin1String("equity"))
        StatementEquity::exportCSV(&headerEquity, pQml, &dataEquity, hub, fileName);
    else if (p == QLatin1String("cash_flow"))
        StatementCFlow::exportCSV(&headerCFlow, pQml, &dataCFlow, hub, fileName);
}

// Null for a name that is not one of the six tables; callers use this to ignore unknown tables.
TnColSize *Statement::colSizeOf(const QString &table)
{
    if (table == tvOrder())
        return &colOrder;
    if (table == tvTrade())
        return &colTrade;
    if (table == tvPos())
        return &colPos;
    if (table == tvEquity())
        return &colEquity;
    if (table == tvStat())
        return &colStat;
    if (table == tvCashFlow())
        return &colCFlow;
    return nullptr;
}

// Widths are stored under a column's key and not its index. An unknown table gives an empty key.
QString Statement::columnKey(const QString &table, int col) const
{
    if (table == tvOrder())
        return headerOrder.columnKey(col);
    if (table == tvTrade())
        return headerTrade.columnKey(col);
    if (table == tvPos())
        return headerPos.columnKey(col);
    if (table == tvEquity())
        return headerEquity.columnKey(col);
    if (table == tvStat())
        return headerStat.columnKey(col);
    if (table == tvCashFlow())
        return headerCFlow.columnKey(col);
    return QString();
}

// Gives 0 for an unknown table.
int Statement::getColSize(int col, QString pName)
{
    const TnColSize *sizes = colSizeOf(pName);
    return sizes ? sizes->getSize(columnKey(pName, col)) : 0;
}

void Statement::setColSize(int col, int size, QString pName)
{
    TnColSize *sizes = colSizeOf(pName);
    const QString key = columnKey(pName, col);
    // An empty key would create a width entry that belongs to no column, so it is ignored.
    if (sizes && !key.isEmpty())
        sizes->setSize(key, size);
}

void Statement::adjustColSize(QString pName)
{
    if (!qmlWin || !hub)
        return;
    // An empty name means all six tables, each handled by one call of this same method.
    if (pName.isEmpty()) {
        for (const QString &t : {tvOrder(), tvTrade(), tvPos(), tvEquity(), tvStat(), tvCashFlow()})
            adjustColSize(t);
        return;
    }
    TnColSize *sizes = colSizeOf(pName);
    if (!sizes)
        return;
    // Each table names one column as its fill column. The last choice covers tvCashFlow, since
    // unknown names have already returned above.
    const QString fill = pName == tvOrder()    ? QStringLiteral("ExtId")
                       : pName == tvTrade()    ? QStringLiteral("OrderId")
                       : pName == tvPos()      ? QStringLiteral("CloseOrder")
                       : pName == tvEquity()   ? QStringLiteral("Amount")
                       : pName == tvStat()     ? QStringLiteral("Value")
                                               : QStringLiteral("Reason");
    // The header item is found by the table name plus "Header", as in "tvOrderHeader", so the
    // view's object names must follow that pattern.
    hub->adjustColumnWidth(sizes, fill, qmlWin, nullptr, pName + QStringLiteral("Header"), pName);
}

// ---- Settings and layout ----

void Statement::fillSetupMenu()
{
    SetupItem settings;
    settings.name = tr("Settings");
    // onSetupMenu and propDialogRes compare against this same string, so the three have to change
    // together.
    settings.action = QStringLiteral("module_settings");
    settings.type = TnSetupModel::ActionType;
    setupMenu.addItem(settings);
}

void Statement::onSetupMenu(const QString &action, const QString &, const int)
{
    if (!qmlWin || action != QLatin1String("module_settings"))
        return;
    // The dialog receives a pointer to prop itself, not a copy, so its edits act on the window's
    // own settings object.
    callQml("propertyDialogShow",
            {action, tr("SETTINGS"), QVariant::fromValue<QObject *>(&prop), false});
}

void Statement::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pRes == TnBaseProp::CloseRes || !qmlWin || pDialog != QLatin1String("module_settings"))
        return;
    // Restoring the defaults passes null instead of the settings object, so the current values are
    // not stored as the user's own.
    hub->saveUserSelfParam(settingsName(), pRes == TnBaseProp::RestoreDefaultRes ? nullptr : &prop,
                           true);
    updateProperties();
}

void Statement::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // Only answers this window asked for count. applyProperties empties the set, so a late one
    // cannot replace settings taken from a layout.
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    if (name == settingsName()) {
        TnBaseJSON::unpack(prop, data.toLatin1());
        updateProperties();
    }
    BusyCheckStop();
}

// Pushes the current settings to the view and then to the plot and axes. It may run before the
// plot exists, in which case only the view is updated; qmlInit calls it again once the plot is
// there.
void Statement::updateProperties()
{
    callQml("updateListProperty");
    if (!plotItem)
        return;
    const QColor back1(prop.getColorStr(QStringLiteral("ChartBack1Color")));
    const QColor back2(prop.getColorStr(QStringLiteral("ChartBack2Color")));
    const QColor border(prop.getColorStr(QStringLiteral("ChartBorder")));
    const QColor text(prop.getColorStr(QStringLiteral("TextColor")));
    const int fontSize = prop.getInt(QStringLiteral("FontSize"));
    plotItem->setBackground(back1);
    if (plot) {
        plot->setBackgroundColors(back1, back2, back1);
        plot->setScaleFactor(scaleFactor, devicePixelRatio);
        plot->drawdownColor = QColor(prop.getColorStr(QStringLiteral("ChartDrawdownColor")));
        plot->setBorderColor(border);
    }
    for (TnAxis *axis : {valueAxis, timeAxis}) {
        if (!axis)
            continue;
        axis->setTickLabelColor(text);
        axis->setBasePen(QPen(border));
        axis->setFontSize(fontSize);
    }
    // The ticker keeps cached data, so it is reset after the axis font and colours change and
    // before the redraw.
    if (dateTicker)
        static_cast<DateAxisTicker *>(dateTicker.data())->resetCache();
    plotItem->replot();
}

void Statement::setupPlot()
{
    plotItem = qmlWin ? qmlWin->findChild<QlLinePlotItem *>(QStringLiteral("plotEquity")) : nullptr;
    // A second search starts at the content item when the one from the window finds nothing. If
    // both fail, the window works without a plot and later code tests plotItem.
    if (!plotItem && qmlWin && qmlWin->contentItem())
        plotItem = qmlWin->contentItem()->findChild<QlLinePlotItem *>(QStringLiteral("plotEquity"));
    if (!plotItem)
        return;
    plotItem->inputEnabled = false;
    plotItem->setAcceptedMouseButtons(Qt::NoButton);
    plotItem->showNormalSize = false;
    plotItem->showCrosshair = false;
    plotItem->globalCrosshairOn = true;
    connect(plotItem.data(), &QlLinePlotItem::sig_hoverLeaveEvent, this,
            &Statement::on_plotHoverLeaveEvent);

    // The default axes are removed first so that only the two added below remain. axes() returns
    // its own list, so removing axes during the loop does not disturb it.
    QCPAxisRect *rect = plotItem->axisRect(0);
    for (QCPAxis *axis : rect->axes())
        rect->removeAxis(axis);
    // Both axes and the plot share &equityData. clearData and buildCurve therefore only refill
    // that object and never replace it.
    valueAxis = new TnAxis(plotItem, QCPAxis::atRight, &equityData, hub);
    equityTicker.reset(new EquityAxisTicker);
    valueAxis->setTicker(equityTicker);
    rect->addAxis(QCPAxis::atRight, valueAxis);
    timeAxis = new TnAxis(plotItem, QCPAxis::atBottom, &equityData, hub);
    // The ticker takes the axis as an argument, so the axis has to exist first.
    dateTicker.reset(new DateAxisTicker(timeAxis));
    timeAxis->setTicker(dateTicker);
    rect->addAxis(QCPAxis::atBottom, timeAxis);
    // Fixed margins are zero, and automatic ones apply only on the right and at the bottom, where
    // the two axes need room for labels.
    rect->setMargins(QMargins(0, 0, 0, 0));
    rect->setAutoMargins(QCP::MarginSides(QCP::msRight | QCP::msBottom));
    // Created last because it needs both finished axes.
    plot = new EquityPlot(timeAxis, valueAxis, &equityData, plotItem, hub);
}

void Statement::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    // Stored before restoreDefault runs, so that the defaults are rebuilt with the new factor in
    // place. Settings the user has changed are not rebuilt.
    prop.scaleFactor = scaleFactor;
    if (prop.isDefault)
        prop.restoreDefault();
    updateProperties();
    for (TnColSize *c : {&colOrder, &colTrade, &colPos, &colEquity, &colStat, &colCFlow})
        c->setScale(scaleFactor);
    for (const QString &t : {tvOrder(), tvTrade(), tvPos(), tvEquity(), tvCashFlow()})
        hub->tableForceLayout(qmlWin, t);
}

void Statement::qmlInit()
{
    updatePageTitle();
    // Comes before updateProperties, which colours the plot and axes found or created here.
    setupPlot();
    updateProperties();
    // The constructor may have sent the settings request before the view existed, so the busy
    // state is started only now.
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void Statement::on_plotHoverLeaveEvent()
{
    if (!plotItem)
        return;
    if (plot)
        plot->hideCrosshair(true);
    plotItem->replot();
}

// The plot and axes go away with the view, so the pointers are cleared and other methods skip
// them. Zeroing pendingReq also drops the result of a job that is still running.
void Statement::onQmlDestroyed()
{
    if (pendingReq != 0 && hub)
        hub->cancelRequest(pendingReq);
    pendingReq = 0;
    plotItem = nullptr;
    plot = nullptr;
    valueAxis = timeAxis = nullptr;
}

// Objects that still hold their defaults are left out, and applyProperties takes an empty slot to
// mean that nothing changed. Both methods must use the same slot for the same object.
void Statement::saveLayout(TnLayoutData *rec)
{
    rec->prop = QString::fromUtf8(state.toJson());
    if (!prop.isDefault)
        rec->obj1 = QString::fromUtf8(prop.toJson());
    if (!colOrder.allDefaults)
        rec->obj2 = QString::fromUtf8(colOrder.toJson());
    if (!colTrade.allDefaults)
        rec->obj3 = QString::fromUtf8(colTrade.toJson());
    if (!colPos.allDefaults)
        rec->obj4 = QString::fromUtf8(colPos.toJson());
    if (!colCFlow.allDefaults)
        rec->obj6 = QString::fromUtf8(colCFlow.toJson());
}

void Statement::applyProperties()
{
    // A late settings reply must not override the layout.
    pendingRequests.clear();
    TnLayoutData &rec = layoutData;
    if (!rec.obj1.isEmpty())
        prop.fromJson(rec.obj1.toUtf8());
    if (!rec.obj2.isEmpty())
        colOrder.fromJson(rec.obj2.toUtf8());
    if (!rec.obj3.isEmpty())
        colTrade.fromJson(rec.obj3.toUtf8());
    if (!rec.obj4.isEmpty())
        colPos.fromJson(rec.obj4.toUtf8());
    if (!rec.obj6.isEmpty())
        colCFlow.fromJson(rec.obj6.toUtf8());
    if (!rec.prop.isEmpty()) {
        state.fromJson(rec.prop.toUtf8());
        // A saved account that the hub no longer has is set to 0, and onApplyClick then requests
        // nothing until an account is chosen.
        if (state.idAcc > 0) {
            if (hub && hub->hasAccount(state.idAcc))
                setCtrlVal(QStringLiteral("cbAccount"), state.idAcc);
            else
                state.idAcc = 0;
        }
        setCtrlValStr(QStringLiteral("cbPage"), state.page);
    }
    // The saved text has been taken over by now, so the record is emptied before the view is
    // refreshed.
    rec.clearObjects();
    updateProperties();
}
