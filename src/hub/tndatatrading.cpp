// Trade servers (328) and the trading engine's hooks into the hub.
#include "hub/tndata.h"

#include "tradingmodels/accountitem.h"
#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/exchconnmodel.h"
#include "market/symbolinfoitem.h"
#include "tnmessage.h"
#include "settings/tnpropsaver.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"
#include "stream/tradeinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMediaPlayer>

#include <memory>

Q_LOGGING_CATEGORY(lcTradeServers, "tarnex.trading.servers")

void TnData::MsgAccConnProc(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray list;
    // The list in use is cleared only once the new text has parsed, so a bad reply leaves the
    // engine with the servers it had.
    if (TnUtils::JsonToArray(text.toUtf8(), &list)) {
        trading->servers.clear();
        for (const QJsonValue &value : std::as_const(list)) {
            const QJsonObject o = value.toObject();
            const int port = o.value(QLatin1String("port")).toInt();
            // The range is checked on the int, before narrowing to quint16: 70000 would wrap to
            // 4464 and pass for a real port. An entry without a numeric port reads as 0 and is
            // skipped as well, while the entries after it are still taken.
            if (port < 1 || port > 65535) {
                qCWarning(lcTradeServers) << "Trade server" << o.value(QLatin1String("id")).toInt()
                                          << "with port" << port << "skipped";
                continue;
            }
            TradeServer server;
            server.id = o.value(QLatin1String("id")).toInt();
            server.ip = o.value(QLatin1String("ip")).toString();
            server.rip = o.value(QLatin1String("rip")).toString();
            server.port = quint16(port);
            trading->servers.append(server);
        }
        qCInfo(lcTradeServers) << "Trade servers:" << trading->servers.size();
    } else {
        qCWarning(lcTradeServers) << "Trade server list does not parse; the old list stays";
    }
    // Until the catalogue is built the list is just stored. Once it is, connections are brought up
    // to date on every reply, including one that did not parse, which then works from the old
    // list.
    if (logonProcState.catalogueBuilt)
        trading->updateTradeConnections();
}

// Wires the engine to the hub through plain pointers and lambdas that capture the hub, so the hub
// and its members must outlive the engine's use of them. Call it once per engine: a second call
// would connect the lambdas below again and run them twice per signal.
void TnData::initTrading()
{
    if (!trading)
        return;
    TnTrading *t = trading;
    symbolFeeModel = t->symbolFeeModel();
    t->clock = [this] { return nowUtc(); };
    t->appSettings = &globalProp;
    t->soundSettings = &alertProp;
    t->stream = tradeStream;
    if (settings)
        t->setCaFile(settings->caFile);

    TradingHooks &h = t->hooks;
    // The pointer handed out points into the model's own list. Use it at once and do not keep it,
    // since a change to the list can move or remove the item.
    h.account = [this](int id) -> AccountItem * {
        if (!accountModel)
            return nullptr;
        for (AccountItem &a : accountModel->items) {
            if (a.id == id)
                return &a;
        }
        return nullptr;
    };
    h.accounts = [this] {
        QList<AccountItem *> out;
        if (accountModel) {
            for (AccountItem &a : accountModel->items)
                out.append(&a);
        }
        return out;
    };
    // The engine edits an item in place through the pointer from the account hook, which the view
    // can't notice; this finds the row by id and refreshes it. An unknown id does nothing.
    h.accountChanged = [this](int id) {
        if (!accountModel)
            return;
        for (qsizetype i = 0; i < accountModel->items.size(); ++i) {
            if (accountModel->items.at(i).id == id) {
                accountModel->updateRow(int(i));
                return;
            }
        }
    };
    h.exchConn = [this](int id) {
        ExchConnState s;
        if (!exchConnModel)
            return s;
        for (const ExchConnItem &c : exchConnModel->list()) {
            if (c.id == id) {
                s.found = true;
                // Both fields must be non-zero to count as online. For an id that is not in the
                // list, the caller gets the default state with found not set.
                s.online = c.active != 0 && c.state != 0;
                s.code = c.code;
                break;
            }
        }
        return s;
    };
    h.symbolInfo = [this](int id) -> const SymbolInfoItem * { return getSymbolInfo(id, nullptr); };
    h.lastTrade = [this](int id, TradeInfo &trade, bool &online) {
        // getLastTrade() hands over ownership of the object, so the unique_ptr frees it after the
        // copy. Without a trade the caller's record is left untouched and the result is false.
        std::unique_ptr<TradeInfo> last(getLastTrade(id, &online, false));
        if (!last)
            return false;
        trade = *last;
        return true;
    };
    h.replayLastTrade = [this](int id, TradeInfo &trade) {
        // Same pattern as lastTrade, but the last argument is true for the replay and there is no
        // online flag to fill.
        std::unique_ptr<TradeInfo> last(getLastTrade(id, nullptr, true));
        if (!last)
            return false;
        trade = *last;
        return true;
    };
    // Subscribing and unsubscribing must name the same stream user, or the subscription taken here
    // would not be the one released below.
    h.subscribe = [this, t](int id, const SymbolInfoItem *symbol) {
        RezEdoruStream(id, t->streamUser, false, symbol, false);
    };
    h.unsubscribe = [this, t](int id) { UnRezEdoruStream(id, t->streamUser); };
    h.window = [this](const QString &name) { return winQmlByObjName(name); };
    h.sendRequest = [this](TnMessage &m) { return sendRequest(&m); };
    h.serverTimeOffsetMs = [this] { return serverTimeOffsetMs; };
    h.saveOrderSize = [this](int instrument, int account, int size) {
        // Tested at each call and not once here, because finishUserData() deletes the saver and
        // sets the pointer to null.
        if (propSaver)
            propSaver->setData(QString::number(size), QStringLiteral("orderSize"), QString(),
                               instrument, account, QString());
    };

    // The signal carries the caption before the text, while infoDialogShow() takes the text first,
    // hence the swapped order.
    connect(t, &TnTrading::sig_InfoDialog, this,
            [this](QObject *win, const QString &caption, const QString &text, int autoClose) {
                infoDialogShow(win, text, caption, TnTrading::tr("Close"), autoClose, false);
            });
    connect(t, &TnTrading::sig_PlaySound, this, &TnData::playTradeSound);
    connect(this, &TnData::sig_NewTradeData, t, &TnTrading::on_NewTrade);
    connect(this, &TnData::sig_SymbolInfoUpdated, t, &TnTrading::on_SymbolInfoUpdated);
    connect(this, &TnData::sig_UserDataRep, t, &TnTrading::slot_UserDataRep);
    // The timer keeps ticking while logged off or suspended, so the state is tested on each tick.
    connect(this, &TnData::signal_5secTimer, t, [this, t] {
        if (isAuth && !suspended)
            t->on_checkTimer();
    });
}

void TnData::playTradeSound(const QUrl &url)
{
    if (!soundAvailable)
        return;
    // One player for alerts and fills: a fill's sound replaces an alert's.
    if (alertPlayer && alertPlayer->playbackState() == QMediaPlayer::PlayingState)
        alertPlayer->stop();
    if (url.isEmpty() || !audioOutputPresent())
        return;
    TnSoundPlayer *player = alertSoundPlayer();
    // Clearing the source first makes the player load the sound again when the same URL comes
    // twice in a row; setting an unchanged source would do nothing.
    player->setSource(QUrl());
    player->setSource(url);
    player->setLoops(1);
    setLastSoundTime();
    player->play();
}
