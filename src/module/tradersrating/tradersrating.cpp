/*
 * Shows a ranking of traders for a chosen group, exchange or symbol and period, and keeps it fresh
 * while the period reaches today. The choice handlers only change state and empty the table;
 * onApplyClick checks the period, completes state and sends the request. Replies come back through
 * slot_UserDataRep, which matches them by request id to the rating, the group list or the
 * nickname. After a successful apply the five-second timer may repeat the request until a choice
 * changes. A restored window takes the same path, with applyProperties filling state and then
 * applying.
 */
#include "module/tradersrating/tradersrating.h"

#include "app/tnutils.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "models/exportcsv.h"
#include "module/tradersrating/tradersratingmodeltypes.h"
#include "tnmessage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcTradersRating, "tarnex.tradersrating")

TradersRating::TradersRating(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Traders Rating"), QStringLiteral("Rating"),
                 isLayout, QStringLiteral("TradersRating"))
{
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    // A column set arriving from the hub does not refit the widths; the fit runs at each apply
    // instead.
    fitAfterColumns = false;
    sortCol = TradersRatingModelTypes::TotalPLRole;
    sortDir = -1;
    if (hub)
        connect(hub, &TnData::signal_5secTimer, this, &TradersRating::slot_5secTimer);
    prop.createTradersRatingProp();
    colVisible.createTradersRatingColumns();
    colSize.setDefaultTradersRating();

    // The built-in groups use 0 and negative ids. groupReply appends the server's groups after
    // them.
    groups.setRows({{0, tr("All")}, {-1, tr("Self")}, {-2, tr("Sim")}, {-3, tr("Live")}});
    QList<IdNameItem> exch{{-1, tr("All")}, {0, tr("Symbol")}};
    if (hub) {
        // Only positive ids are taken over, since -1 and 0 already stand for the two fixed
        // entries.
        for (const IdNameItem &row : std::as_const(hub->exchListModel.rows))
            if (row.id > 0)
                exch.append(row);
    }
    exchanges.setRows(exch);
    if (!hub)
        return;
    // The sets must have their defaults by now, as the hub is given pointers to them. A window
    // made from a record skips this call's requests but still asks for the group list below.
    loadSettings();
    TnMessage request;
    request.setType(TnMessage::ocaTradersGroupReq);
    groupReqId = hub->sendRequest(&request);
}

QString TradersRating::columnKey(int col) const
{
    // A number outside the list gives an empty key, which is what ends the column loop in
    // adjustColSize.
    return TnBaseProp::tradersRatingColumnKeys().value(col);
}

QByteArray TradersRating::requestText(const TradersRatingProp &state)
{
    QJsonObject o;
    o.insert(QStringLiteral("gid"), state.group);
    // One field carries three kinds of choice: all exchanges become 0, a symbol its negated id and
    // an exchange its own id. Symbol 345 is sent as -345, exchange 12 as 12.
    o.insert(QStringLiteral("eid"), state.exch == -1 ? 0 : state.exch == 0 ? -state.id_symbol
                                                                           : state.exch);
    o.insert(QStringLiteral("hist"), state.history);
    o.insert(QStringLiteral("df"), state.firstDay.toString(QStringLiteral("dd/MM/yyyy")));
    o.insert(QStringLiteral("dt"), state.lastDay.toString(QStringLiteral("dd/MM/yyyy")));
    return TnUtils::ObjectToJson(o);
}

qint64 TradersRating::nowSecs() const
{
    return hub ? hub->utcDateTime().toSecsSinceEpoch() : 0;
}

// ---- Choices ----

void TradersRating::clearData()
{
    // Stops the timer from refilling the table for choices that have not been applied yet.
    autoRefresh = false;
    callQml("clearSelection");
    model.clear();
}

void TradersRating::onSelectGroup(int id, const QString &name)
{
    clearData();
    state.group = id;
    state.groupName = name;
    updateSymbolText();
}

void TradersRating::onSelectExch(int id, const QString &name)
{
    clearData();
    state.exch = id;
    state.exchName = name;
    updateSymbolText();
}

void TradersRating::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    clearData();
    if (sym) {
        state.id_symbol = sym->id;
        // Kept for onApplyClick, which uses it as a shift in minutes to find today's date for the
        // symbol.
        state.tzOffset = sym->utcOffset;
        state.symbolText = sym->getFullName(0, true) + QLatin1Char(' ') + sym->fullName;
    } else {
        state.id_symbol = 0;
        state.symbolText.clear();
    }
    updateSymbolText();
}

void TradersRating::updateSymbolText()
{
    setSymbolText(state.groupName + QStringLiteral(" - ")
                  + (state.exch == 0 ? state.symbolText : state.exchName));
}

// ---- Apply and the rating ----

void TradersRating::onApplyClick()
{
    clearData();
    adjustColSize(QString());
    // A symbol rating without a symbol sends nothing; the table stays empty and unrefreshed.
    if (state.exch == 0 && state.id_symbol == 0)
        return;
    state.firstDay = getCtrlDate(QStringLiteral("deFrom"), false);
    state.lastDay = getCtrlDate(QStringLiteral("deTo"), false);
    // The difference leaves out the first day, so from 1 May to 1 May counts 0. A period that is
    // too long is not sent: the start moves to three months before the end and the user has to
    // apply again.
    if (state.firstDay.daysTo(state.lastDay) >= kMaxDays) {
        hub->infoDialogShow(qmlWin, tr("Too long period. The maximum period is 3 months."),
                            tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal), false, false);
        setCtrlDate(QStringLiteral("deFrom"), state.lastDay.addMonths(-3));
        return;
    }
    if (state.exch == 0) {
        timeShiftMin = state.tzOffset;
    } else if (state.exch == -1) {
        timeShiftMin = 0;
    } else {
        const auto it = hub->exchangeHash.constFind(state.exch);
        if (it != hub->exchangeHash.constEnd())
            timeShiftMin = it->utcOffset;
    }
    slot_UpdateTime();
    // Today is the date at the chosen market, not in UTC. With a shift of 120 minutes, 23:30 UTC
    // on 4 May is already 5 May, so a period ending on 4 May is history.
    const QDate today = hub->utcDateTime().addSecs(qint64(timeShiftMin) * 60).date();
    state.history = state.lastDay < today ? 1 : 0;
    // A finished period is not polled, and neither is a long one that reaches today.
    autoRefresh = state.history == 0 && state.firstDay.daysTo(state.lastDay) < kAutoRefreshDays;
    applied = true;
    // Has to come after the dates and history are set, because requestText reads them from state.
    sendRating();
    StartBusy(false, 100);
}

void TradersRating::sendRating()
{
    if (!qmlWin)
        return;
    TnMessage request;
    request.setType(TnMessage::ocaTradersRatingReq);
    request.addString(TnMessage::ocfText, QString::fromUtf8(requestText(state)));
    // A new request replaces the id of one still open, so the older reply matches nothing in
    // slot_UserDataRep and is dropped.
    ratingReqId = hub->sendRequest(&request);
}

void TradersRating::slot_5secTimer()
{
    // No refresh is sent while a reply is outstanding, or before kRefreshSec seconds have passed
    // since the last mark.
    if (!autoRefresh || ratingReqId != 0 || nowSecs() - lastReplyTime < kRefreshSec)
        return;
    // Marked at sending as well as on a good reply, so after an unreadable reply the next try
    // waits the full interval from this moment.
    lastReplyTime = nowSecs();
    sendRating();
}

void TradersRating::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    // Idle request ids are 0, so a reply numbered 0 would otherwise match one of them.
    Q_UNUSED(msgType)
    if (reqId == 0)
        return;
    if (reqId == ratingReqId)
        ratingReply(data);
    else if (reqId == groupReqId)
        groupReply(data);
    else if (reqId == nickReqId)
        nickReply(resCode);
}

void TradersRating::ratingReply(const QString &data)
{
    // Cleared whether or not the reply can be read; otherwise slot_5secTimer would never send
    // again.
    ratingReqId = 0;
    // Other users' private details are kept for administrators only.
    if (model.fillText(data.toUtf8(), state.history == 1, hub->propAdmin)) {
        // Fresh rows come in the reply's order, so the user's current sort is applied again after
        // each refresh.
        if (sortCol != 0)
            model.sortRows(sortCol, sortDir);
        lastReplyTime = nowSecs();
    } else {
        qCWarning(lcTradersRating) << "Unreadable rating reply, the table stays:" << data.left(80);
    }
    busyCheckStop();
}

void TradersRating::groupReply(const QString &data)
{
    groupReqId = 0;
    QJsonArray list;
    if (TnUtils::JsonToArray(data.toUtf8(), &list)) {
        // Works on a copy that starts with the present rows, keeping the built-in groups in front,
        // and hands the whole list over at once.
        QList<IdNameItem> rows = groups.rows;
        for (const QJsonValue &v : std::as_const(list)) {
            const QJsonObject o = v.toObject();
            rows.append({TradersRatingItem::toInt(o.value(QLatin1String("id")).toString()),
                         o.value(QLatin1String("name")).toString()});
        }
        groups.setRows(rows);
        // A group restored by applyProperties may not have been in the box yet. It is selected now
        // that the list is complete, and only once.
        if (pendingGroup >= 1) {
            setCtrlVal(QStringLiteral("cbGroup"), pendingGroup);
            pendingGroup = 0;
        }
    } else {
        qCWarning(lcTradersRating) << "Unreadable group list, the list stays:" << data.left(80);
    }
    busyCheckStop();
}

// ---- Nickname ----

void TradersRating::setupNick(const QString &val)
{
    // Held until the reply, which brings only a result code; nickReply takes the name from here.
    pendingNick = val;
    TnMessage request;
    request.setType(TnMessage::ocaSetNickReq);
    request.addString(TnMessage::ocfLogin, val);
    nickReqId = hub->sendRequest(&request);
    StartBusy(false, 100);
}

void TradersRating::nickReply(int resCode)
{
    nickReqId = 0;
    busyCheckStop();
    // Only code 1 makes the name current in userInfo and on the label. Code -2 says that the name
    // is taken, and the other codes share one general message.
    if (resCode == 1) {
        hub->userInfo.nick = pendingNick;
        setCtrlText(QStringLiteral("lblNick"), pendingNick);
    } else {
        const QString text = resCode == -2
                ? tr("Nickname %1 already exist. Please choose another nickname.").arg(pendingNick)
                : tr("Unknown error. Nickname didn't set.");
        hub->infoDialogShow(qmlWin, text, tr("WARNING"), tr("Close"), 0, int(Qt::WindowModal),
                            false, false);
    }
    // Cleared last, since both the label and the message use it.
    pendingNick.clear();
}

// ---- Rows ----

void TradersRating::setSort(int col)
{
    // Column 0 cannot be sorted; ratingReply likewise treats a sortCol of 0 as no sorting. Unlike
    // toggleSort, this also works before the first apply and sorts the rows itself.
    if (col == 0)
        return;
    sortDir = col == sortCol ? (sortDir == 0 ? -1 : -sortDir) : -1;
    sortCol = col;
    callQml("setSort", {sortCol, sortDir});
    model.sortRows(sortCol, sortDir);
}

void TradersRating::copyLogin(int row)
{
    if (row < 0 || row >= model.items().size())
        return;
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(model.items().at(row).nickname);
}

void TradersRating::chart(int row)
{
    if (row < 0 || row >= model.items().size())
        return;
    // A copy, so the values stay valid if the model is refilled while the viewer opens.
    const TradersRatingItem item = model.items().at(row);
    // One viewer serves all rows: it is created for the first chart and reused until it reports
    // itself cleared.
    if (viewerName.isEmpty()) {
        TnBaseWin *viewer = nullptr;
        hub->runComponent(QStringLiteral("TradingViewer"), &viewer, false);
        if (viewer) {
            viewerName = viewer->objName;
            // By signature: the viewer's class is the factory's.
            connect(this, SIGNAL(sig_CloseTradingViewer()), viewer,
                    SLOT(slot_CloseTradingViewer()));
            // These signatures are matched as text at run time. If a parameter list changes on one
            // side only, the code still compiles but the connection fails.
            connect(this, SIGNAL(sig_SetData(QString,QDate,QDate,QString,int,QString,bool,bool)),
                    viewer, SLOT(slot_SetData(QString,QDate,QDate,QString,int,QString,bool,bool)));
            connect(viewer, SIGNAL(sig_ClearTradingViewer(QString)), this,
                    SLOT(slot_ClearTradingViewer(QString)));
        }
    }
    if (viewerName.isEmpty())
        return;
    // Sent after the connections are made, so a viewer created just now receives its first data
    // too.
    emit sig_SetData(viewerName, state.firstDay, state.lastDay, item.symbols, item.accountId,
                     item.nickname, state.history == 1, false);
    hub->requestActivateWin(viewerName);
}

void TradersRating::slot_ClearTradingViewer(QString name)
{
    // Another viewer's name is ignored; after a match the next chart call creates a new viewer.
    if (name == viewerName)
        viewerName.clear();
}

void TradersRating::exportCSV(QQuickWindow *pQml, const QUrl &fileName)
{
    using Cols = TradersRatingModelTypes;
    ExportCSV table;
    const auto title = [this](int col) {
        return header.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    table.addColumn(title(Cols::NickRole), QMetaType::QString);
    table.addColumn(title(Cols::AccountRole), QMetaType::QString);
    // Columns and cells are paired by position only. The roles from TradesRole to TotalPLRole must
    // stay consecutive and in the order of the cells below, from trades to totalPL.
    for (int col = Cols::TradesRole; col <= Cols::TotalPLRole; ++col)
        table.addColumn(title(col), QMetaType::Int);
    table.addColumn(title(Cols::PLpersRole), QMetaType::Double);
    table.addColumn(title(Cols::DaysRole), QMetaType::Int);
    // Read once, so the titles and every row agree on whether the three extra columns are there.
    const bool admin = hub->propAdmin;
    if (admin) {
        table.addColumn(tr("Email"), QMetaType::QString);
        table.addColumn(tr("Lang"), QMetaType::QString);
        table.addColumn(tr("Real Nick"), QMetaType::QString);
    }
    for (const TradersRatingItem &r : model.items()) {
        QList<QVariant> cells{r.nickname, r.accountText, r.trades,   r.winTrades, r.lossTrades,
                              r.closedPL, r.openPL,      r.totalPL,  r.plPercent, r.days};
        if (admin)
            cells << r.email << r.language << r.realNick;
        table.rows.append(cells);
    }
    hub->saveToFile(pQml ? static_cast<QObject *>(pQml) : qmlWin, fileName, table);
}

// ---- Window hooks ----

void TradersRating::qmlInit()
{
    if (!hub->userInfo.nick.isEmpty())
        setCtrlText(QStringLiteral("lblNick"), hub->userInfo.nick);
    const QDate today = hub->utcDateTime().date();
    // The period starts with the current week. On the week's first day it goes back seven days, so
    // that it does not shrink to a single day.
    QDate first = TnData::weekStart(today);
    if (first == today)
        first = first.addDays(-7);
    setCtrlDate(QStringLiteral("deFrom"), first);
    callQml("setSort", {sortCol, sortDir});
    startSettingsBusy();
}

void TradersRating::fillSetupMenu()
{
    SetupItem csv;
    csv.name = tr("Export CSV");
    csv.action = QStringLiteral("export_csv");
    csv.type = TnSetupModel::ActionType;
    setupMenu.insertItem(0, csv);
    addTableMenuItems(tr("Settings"));
}

void TradersRating::onSetupMenu(const QString &action, const QString &baseAction,
                                const int paramInt)
{
    Q_UNUSED(baseAction)
    Q_UNUSED(paramInt)
    if (!qmlWin)
        return;
    if (action == QLatin1String("export_csv")) {
        // An empty table opens no file dialog.
        if (model.rowCount() > 0)
            callQml("exportCSVfile", {QStringLiteral("csv_trades_rating"),
                                      tr("Save Traders Rating")});
        return;
    }
    showTableDialog(action);
}

void TradersRating::onQmlDestroyed()
{
    // The lists the view asked for; a nickname being set still goes.
    if (ratingReqId != 0)
        hub->cancelRequest(ratingReqId);
    if (groupReqId != 0)
        hub->cancelRequest(groupReqId);
    // With the ids at 0, a reply already under way no longer matches and is ignored.
    ratingReqId = groupReqId = 0;
    viewerName.clear();
    emit sig_CloseTradingViewer();
}

// ---- Window record ----

void TradersRating::saveLayout(TnLayoutData *rec)
{
    // The record's order differs from TnTableWin::saveTableTexts: widths go to obj1 and settings
    // to obj3, with the columns in obj2 in both. applyProperties reads this same order, so the
    // base's pair of methods cannot be swapped in for only one side.
    rec->prop = QString::fromUtf8(state.toJson());
    if (!colSize.allDefaults)
        rec->obj1 = QString::fromUtf8(colSize.toJson());
    if (!colVisible.isDefault)
        rec->obj2 = QString::fromUtf8(colVisible.toJson());
    if (!prop.isDefault)
        rec->obj3 = QString::fromUtf8(prop.toJson());
}

void TradersRating::applyProperties()
{
    if (!layoutData.obj1.isEmpty())
        colSize.fromJson(layoutData.obj1.toUtf8());
    if (!layoutData.obj2.isEmpty())
        colVisible.fromJson(layoutData.obj2.toUtf8());
    if (!layoutData.obj3.isEmpty())
        prop.fromJson(layoutData.obj3.toUtf8());
    if (!layoutData.prop.isEmpty()) {
        // state is filled first, since the controls below are set from it and onApplyClick builds
        // the request from it.
        state.fromJson(layoutData.prop.toUtf8());
        if (state.group != 0) {
            setCtrlVal(QStringLiteral("cbGroup"), state.group);
            // The backend's groups may not have arrived yet.
            if (state.group > 0)
                pendingGroup = state.group;
        }
        if (state.exch != -1)
            setCtrlVal(QStringLiteral("cbExch"), state.exch);
        if (state.exch == 0 && state.id_symbol > 0)
            setSymSelectVal(QStringLiteral("symSelect"), state.id_symbol);
        // A minimized window sends no request now; it only marks the update as pending.
        if (qmlWin && qmlWin->visibility() == QWindow::Minimized)
            updatePending = true;
        else
            onApplyClick();
    }
    layoutData.clearObjects();
    callQml("updateListProperty");
}
