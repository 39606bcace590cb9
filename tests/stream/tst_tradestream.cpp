/*
 * Drives a TradeStream over a loopback TLS link to a StreamPeer and compares the lines that reach
 * the peer with the trades, book changes, reloads and link states the stream reports. Time is
 * simulated: both ends read m_now, so a test moves it and calls CheckConnections() to run the
 * pings, timeouts and reconnects then due. init() builds a fresh pair whose hooks write into the
 * member lists, subscribe() makes the record and opens the link, and waitAnswered() brings it to
 * the state in which subscriptions go out. Whatever crosses the sockets needs the event loop,
 * hence the QTRY_ macros.
 */
#include "stream/dombook.h"
#include "streampeer.h"
#include "stream/symbolstream.h"
#include "testca.h"
#include "app/tnkeys.h"
#include "stream/tradeinfo.h"
#include "stream/tradestream.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

const QChar F(0x0001);
constexpr int Sym = 123;

// The text is parsed as local time and then relabelled, which keeps the clock reading; toUTC()
// would shift it by the machine's offset.
QDateTime utc(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

QString trade(const QString &id, double price, const QDateTime &time, qint64 tradeId,
              bool hidden = false)
{
    return StreamPeer::tradeLine({id, QString::number(price), StreamPeer::timeText(time),
                                  QStringLiteral("3"), QString::number(tradeId),
                                  QString::number(int(hidden)), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("-1")});
}

// A print of the instrument written "<trade id>[h]@<seconds after base>", h for hidden.
QPair<QDateTime, QString> print(const QString &spec, const QDateTime &base)
{
    // "42h@1" gives id "42h", so a hidden print 42, one second after base, at 100 + 42 * 0.25 =
    // 110.5. The h has to be cut before the conversion, as toLongLong() returns 0 for "42h".
    const QString id = spec.section(QLatin1Char('@'), 0, 0);
    const bool hidden = id.endsWith(QLatin1Char('h'));
    const qint64 tradeId = (hidden ? id.chopped(1) : id).toLongLong();
    const QDateTime time = base.addSecs(spec.section(QLatin1Char('@'), 1).toInt());
    return {time, trade(QString::number(Sym), 100 + tradeId * 0.25, time, tradeId, hidden)};
}

} // namespace

class TestTradeStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void subscriberReceivesTradesAndDoM();
    void portWithoutHosts();
    void linesBeforeAnswerAreDropped();
    void pingsAndSilence();
    void reconnect_data();
    void reconnect();
    void reconnectAfterErrorBeforeClose();
    void replayAfterShortDrop_data();
    void replayAfterShortDrop();
    void hostRotation();
    void malformedInput();
    void untrustedServer();
    void domRefresh();

private:
    // Registers the instrument as the data hub does and subscribes its trades.
    void subscribe(bool dom, const QStringList &hosts = {QStringLiteral("127.0.0.1")});
    bool waitAnswered(int connections);
    // Null while the stream has no link entry for the peer's port, so tests subscribe before they
    // dereference it.
    StreamItem *link() const { return m_stream->links.value(m_peer->port(), nullptr); }
    SymbolStream *sym() const { return m_stream->symbols.value(Sym, nullptr); }

    std::unique_ptr<StreamPeer> m_peer;
    // Declared after m_peer and so destroyed before it, the same order that cleanup() follows.
    std::unique_ptr<TradeStream> m_stream;
    // The hooks and clocks read this member through the captured this, so an assignment takes
    // effect at both ends at once.
    QDateTime m_now;
    // Read whenever the stream asks for the hosts of the port; a change counts from the next
    // lookup.
    QStringList m_hosts;
    QList<TradeInfo> m_trades;
    QList<int> m_doms;
    QList<int> m_reloads;
    // Counts the hook's calls in both directions: 1 after the first answered link, one more when
    // that link goes down.
    int m_connectStates = 0;
};

void TestTradeStream::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    TnKeys keys = TnKeys::defaults();
    // The expected challenge answer is computed from TnKeys::get(), so the keys are set once,
    // before a link exists, and stay the same for the whole run.
    keys.streamChallengeHead = QStringLiteral("0123456789abcdef");
    keys.streamChallengeTail = QStringLiteral("tail-13-chars");
    TnKeys::set(keys);
}

void TestTradeStream::init()
{
    m_now = utc(QStringLiteral("2024-01-02 12:00:00.000"));
    // Qt Test runs the test functions and data rows on one object, so what an earlier one
    // collected would still be here.
    m_trades.clear();
    m_doms.clear();
    m_reloads.clear();
    m_connectStates = 0;
    m_peer = std::make_unique<StreamPeer>();
    m_peer->clock = [this] { return m_now.toSecsSinceEpoch(); };
    QVERIFY(m_peer->listen());
    m_stream = std::make_unique<TradeStream>(nullptr, nullptr);
    m_stream->setClock([this] { return m_now; });
    m_stream->setCaFile(TestCa::caFile());
    // The login contains a field separator on purpose: the logon line is expected as "L:trader1",
    // without it.
    m_stream->setLogin(QStringLiteral("trader") + F + QStringLiteral("1"));
    TradeStream::Hooks hooks;
    hooks.hostsForPort = [this](quint16 port) {
        return port == m_peer->port() ? m_hosts : QStringList();
    };
    hooks.newTrade = [this](const TradeInfo &t) { m_trades.append(t); };
    hooks.newDoM = [this](int id) { m_doms.append(id); };
    hooks.connectState = [this] { ++m_connectStates; };
    hooks.reloadMarketData = [this](int id) { m_reloads.append(id); };
    m_stream->setHooks(hooks);
}

void TestTradeStream::cleanup()
{
    // The stream goes first because its hostsForPort hook dereferences m_peer.
    m_stream.reset();
    m_peer.reset();
}

void TestTradeStream::subscribe(bool dom, const QStringList &hosts)
{
    // The hosts and the record must be in place before SubsTrade(), which looks up the hosts and
    // opens the link. domSubscribed adds the two DoM lines to what is sent after the answer, and
    // the invalid QDateTime gives a plain "123" without a replay time.
    m_hosts = hosts;
    auto *record = new SymbolStream(true, m_peer->port(), 1, 0.25);
    record->domSubscribed = dom;
    m_stream->symbols.insert(Sym, record);
    m_stream->SubsTrade(Sym, m_peer->port(), QDateTime());
}

bool TestTradeStream::waitAnswered(int connections)
{
    // connections() also counts links already closed, so after one drop a test waits for 2. The
    // size is compared first so that last() is read once a connection exists. Both ends are asked,
    // because the peer can have seen the answer before the stream counts the link as ready.
    return QTest::qWaitFor([&] {
        return m_peer->connections().size() == connections && m_peer->last()->answered
                && m_stream->isLinkReady(m_peer->port());
    });
}

void TestTradeStream::subscriberReceivesTradesAndDoM()
{
    subscribe(true);
    QVERIFY(link());
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
    QVERIFY(waitAnswered(1));
    const StreamPeer::Connection *c = m_peer->last();
    const TnKeys keys = TnKeys::get();
    // Logon, challenge answer, then the three subscriptions held back until the answer.
    QTRY_COMPARE(c->lines.size(), 5);
    QCOMPARE(c->lines,
             QStringList({QStringLiteral("L:trader1"),
                          TradeStream::challengeAnswer(c->challenge, keys.streamChallengeHead,
                                                       keys.streamChallengeTail),
                          QStringLiteral("123"), QStringLiteral("D123"),
                          QStringLiteral("subs_dom") + F + QStringLiteral("123")}));
    QCOMPARE(m_connectStates, 1);

    const QDateTime t = utc(QStringLiteral("2024-01-02 11:59:58.500"));
    const QString dom = StreamPeer::domLine(Sym, t, {{100.0, 5}, {99.75, 7}},
                                            {{100.25, 3}, {100.5, 9}});
    // Instrument 124 has no record yet, so its trade must not come out. The DoM line travels last:
    // once it has arrived the trades before it are handled, and their count can be compared
    // without waiting.
    QVERIFY(m_peer->sendLines({trade("123", 100.25, t, 501), trade("124", 1, t, 1),
                               QStringLiteral("ping"), dom}));
    QTRY_COMPARE(m_doms.size(), 1);
    QCOMPARE(m_trades.size(), 1);
    QCOMPARE(m_trades.first().price, 100.25);
    QCOMPARE(m_trades.first().time, t);
    QCOMPARE(sym()->lastTradeId, 501);
    QDateTime domTime;
    const DoMBook *book = m_stream->getDoMLevel(Sym, domTime, 0.25);
    QVERIFY(book);
    QCOMPARE(domTime, t);
    QCOMPARE(book->bids.size(), 2);
    // The imbalance compares the same level of both sides: bid 5 against ask 3 gives 2 at the
    // first level, ask 9 against bid 7 gives 2 at the second.
    QCOMPARE(book->bids.at(0).imbalance, 2);
    QCOMPARE(book->asks.at(1).imbalance, 2);
    const PriceStatTable *prices = m_stream->getPriceStat(Sym, 0.25);
    QVERIFY(prices);
    QCOMPARE(prices->rows.size(), 1);
    QCOMPARE(prices->rows.first().buyVolume, 3);

    // Once answered, subscriptions go out at once.
    m_stream->symbols.insert(124, new SymbolStream(false, m_peer->port(), 1, 0.01));
    // A valid time turns the subscription into a replay request: the id, "RH" and the time with
    // the month first.
    m_stream->SubsTrade(124, m_peer->port(), utc(QStringLiteral("2024-01-02 09:30:00.000")));
    m_stream->UnSubsDoM(Sym, m_peer->port());
    QTRY_COMPARE(c->lines.size(), 7);
    QCOMPARE(c->lines.at(5), QStringLiteral("124RH01/02/2024 09:30:00.000"));
    QCOMPARE(c->lines.at(6), QStringLiteral("DU123"));
    QCOMPARE(m_peer->tradeSubscriptions(), QSet<int>({123, 124}));
    QCOMPARE(m_peer->domSubscriptions(), QSet<int>());
}

void TestTradeStream::portWithoutHosts()
{
    const QByteArray warning = QStringLiteral("Sourcer not found. Port=%1, id=123")
                                       .arg(m_peer->port()).toUtf8();
    // Must be registered before the call that warns; Qt Test also fails the test if the message
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, warning.constData());
    subscribe(false, {});
    QVERIFY(m_stream->links.isEmpty());
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
    // The record stays; a later subscription that finds hosts opens the link.
    m_hosts = {QStringLiteral("127.0.0.1")};
    m_stream->SubsTrade(Sym, m_peer->port(), QDateTime());
    QVERIFY(waitAnswered(1));
    QTRY_COMPARE(m_peer->tradeSubscriptions(), QSet<int>({Sym}));
}

void TestTradeStream::linesBeforeAnswerAreDropped()
{
    // Without a challenge the link stays between logon and answer, the state in which subscription
    // calls are dropped and not queued.
    m_peer->sendChallenge = false;
    subscribe(false);
    QTRY_COMPARE(m_peer->connections().size(), 1);
    QTRY_COMPARE(m_peer->last()->lines.size(), 1);
    m_stream->SubsTrade(Sym, m_peer->port(), QDateTime());
    m_stream->SubsDoM(Sym, m_peer->port());
    m_stream->UnSubsTrade(Sym, m_peer->port());
    m_stream->UnSubsDoM(Sym, m_peer->port());
    // A ping of the watchdog shows that nothing was queued before it.
    m_now = m_now.addSecs(10);
    // The link is ordered, so a ping arriving right behind the logon proves that none of the four
    // calls above sent a line. It also shows that pings do not wait for the answer.
    m_stream->CheckConnections();
    QTRY_COMPARE(m_peer->last()->lines.size(), 2);
    QCOMPARE(m_peer->last()->lines, QStringList({QStringLiteral("L:trader1"), QStringLiteral("ping")}));
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
}

void TestTradeStream::pingsAndSilence()
{
    subscribe(false);
    QVERIFY(waitAnswered(1));
    const QDateTime connected = m_now;
    // The logon, the answer and the resubscription count as sends: no ping yet.
    m_stream->CheckConnections();
    // Ten seconds without a send make a ping due. The subscription at 15 s restarts that count, so
    // the check at 24 s comes after 9 s and the one at 25 s after 10 s.
    m_now = connected.addSecs(10);
    m_stream->CheckConnections();
    QTRY_COMPARE(m_peer->pingsReceived(), 1);
    m_now = connected.addSecs(15);
    // Instrument 200 has no record in symbols, yet its line is sent.
    m_stream->SubsTrade(200, m_peer->port(), QDateTime());   // a send postpones the ping
    m_now = connected.addSecs(24);
    m_stream->CheckConnections();
    m_now = connected.addSecs(25);
    m_stream->CheckConnections();
    QTRY_COMPARE(m_peer->pingsReceived(), 2);
    QCOMPARE(m_peer->last()->lines.count(QStringLiteral("ping")), 2);
    QCOMPARE(m_peer->last()->lines.at(m_peer->last()->lines.size() - 2), QStringLiteral("200"));

    // Silent since the connection: dropped when 90 s have passed, reconnected on the next run.
    m_now = connected.addSecs(89);
    m_stream->CheckConnections();
    QVERIFY(m_stream->isLinkReady(m_peer->port()));
    m_now = connected.addSecs(90);
    m_stream->CheckConnections();
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
    // The run that drops a silent link does not reopen it; that takes the next run, at 95 s.
    QCOMPARE(m_peer->connections().size(), 1);
    m_now = connected.addSecs(95);
    m_stream->CheckConnections();
    QVERIFY(waitAnswered(2));
}

// The gap counts from the last data received, and 300 s still belongs to the replay case. Beyond
// it the instrument is subscribed afresh and its market data reloaded. AbortAll() gives up the
// resume point even after 20 s, and asks for no reload.
void TestTradeStream::reconnect_data()
{
    QTest::addColumn<int>("gapSeconds");
    QTest::addColumn<bool>("abortAll");
    QTest::addColumn<QString>("resubscription");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<bool>("replayed");
    QTest::newRow("within 300 s") << 300 << false << "123RH01/02/2024 12:00:10.250" << false << true;
    QTest::newRow("after 300 s") << 301 << false << "123" << true << false;
    QTest::newRow("after AbortAll") << 20 << true << "123" << false << false;
}

void TestTradeStream::reconnect()
{
    QFETCH(int, gapSeconds);
    QFETCH(bool, abortAll);
    subscribe(false);
    QVERIFY(waitAnswered(1));
    const QDateTime t = utc(QStringLiteral("2024-01-02 12:00:10.250"));
    // Print 40 is older than the last trade received and so lies before the start of the replay.
    m_peer->addHistory(Sym, t.addSecs(-5), trade("123", 99.75, t.addSecs(-5), 40));
    m_peer->addHistory(Sym, t, trade("123", 100, t, 41));
    m_peer->addHistory(Sym, t.addSecs(30), trade("123", 100.5, t.addSecs(30), 42));
    // The trade arrives one second after its own time, which tells the two apart: the
    // resubscription must carry 12:00:10.250, the trade's time, and not 12:00:11.250, when it was
    // received.
    m_now = t.addSecs(1);
    QVERIFY(m_peer->sendLines({trade("123", 100, t, 41)}));
    QTRY_COMPARE(m_trades.size(), 1);
    const QDateTime lastData = m_now;

    if (abortAll) {
        m_stream->AbortAll();
    } else {
        m_peer->dropAll();
        QTRY_VERIFY(!m_stream->isLinkReady(m_peer->port()));
    }
    m_now = lastData.addSecs(gapSeconds);
    m_stream->CheckConnections();
    QVERIFY(waitAnswered(2));
    QTRY_COMPARE(m_peer->last()->lines.size(), 3);
    QTEST(m_peer->last()->lines.at(2), "resubscription");
    QFETCH(bool, reload);
    QCOMPARE(m_reloads, reload ? QList<int>({Sym}) : QList<int>());
    // The resubscription uses the flag up; the link must not still count as resumed after it.
    QVERIFY(!link()->resumed);

    QFETCH(bool, replayed);
    if (replayed) {
        // The replay repeats print 41, which the history rule drops, and brings 42.
        QTRY_COMPARE(m_trades.size(), 2);
        QVERIFY(m_trades.last().isHistory);
        QCOMPARE(m_trades.last().tradeId, 42);
        QCOMPARE(sym()->lastTradeId, 42);
    }
}

void TestTradeStream::reconnectAfterErrorBeforeClose()
{
    subscribe(false);
    QVERIFY(waitAnswered(1));
    // A socket reports its error before it is closed (a TLS link whose peer is gone emits
    // the error first, the close later): the link counts as down from the error on.
    QSslSocket *socket = link()->socket;
    QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    const int states = m_connectStates;
    // Emitted by hand, the error leaves the socket in ConnectedState, so the test passes only if
    // the stream reacts to the signal itself and does not go by the socket's state.
    emit socket->errorOccurred(QAbstractSocket::RemoteHostClosedError);
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
    QCOMPARE(m_connectStates, states + 1);
    // The next check opens a new link instead of pinging the old one.
    m_stream->CheckConnections();
    QVERIFY(waitAnswered(2));
    QCOMPARE(m_peer->pingsReceived(), 0);
    QTRY_COMPARE(m_peer->last()->lines.size(), 3);
    // No trade had arrived, so there is no time to resume from and the plain form is sent.
    QCOMPARE(m_peer->last()->lines.at(2), QStringLiteral("123"));
}

// live and history hold specs for print(); emitted lists the ids in order, with H in front for a
// replayed print and h behind for a hidden one. In the second row the last live id is 41, so a
// rule that merely drops ids up to the last one would let the replayed 42 through again.
void TestTradeStream::replayAfterShortDrop_data()
{
    QTest::addColumn<QStringList>("live");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("resubscription");
    QTest::addColumn<QStringList>("emitted");
    // The replay starts at the hidden print, which it brings again.
    QTest::newRow("hidden print last")
            << QStringList{"41@0", "42h@1"} << QStringList{"41@0", "42h@1", "43@2"}
            << "123RH01/02/2024 12:00:11.250" << QStringList{"41", "42h", "H43"};
    // Two prints of one millisecond, the higher id first.
    QTest::newRow("lower id last")
            << QStringList{"42@0", "41@0"} << QStringList{"41@0", "42@0", "43@2"}
            << "123RH01/02/2024 12:00:10.250" << QStringList{"42", "41", "H43"};
}

void TestTradeStream::replayAfterShortDrop()
{
    QFETCH(QStringList, live);
    QFETCH(QStringList, history);
    subscribe(false);
    QVERIFY(waitAnswered(1));
    const QDateTime t = utc(QStringLiteral("2024-01-02 12:00:10.250"));
    for (const QString &spec : std::as_const(history)) {
        const auto p = print(spec, t);
        m_peer->addHistory(Sym, p.first, p.second);
    }
    m_now = t.addSecs(5);
    QStringList lines;
    for (const QString &spec : std::as_const(live))
        lines << print(spec, t).second;
    QVERIFY(m_peer->sendLines(lines));
    QTRY_COMPARE(m_trades.size(), live.size());

    m_peer->dropAll();
    QTRY_VERIFY(!m_stream->isLinkReady(m_peer->port()));
    // A gap of 20 s is well within the 300 s that allow a replay.
    m_now = m_now.addSecs(20);
    m_stream->CheckConnections();
    QVERIFY(waitAnswered(2));
    QTRY_COMPARE(m_peer->last()->lines.size(), 3);
    QTEST(m_peer->last()->lines.at(2), "resubscription");
    // The newest print of the replay comes last.
    QTRY_VERIFY(m_trades.last().tradeId == 43);
    QStringList emitted;
    for (const TradeInfo &seen : std::as_const(m_trades))
        emitted << (seen.isHistory ? QStringLiteral("H") : QString())
                        + QString::number(seen.tradeId)
                        + (seen.hidden ? QStringLiteral("h") : QString());
    // Comparing the whole sequence catches a print that is repeated as well as one that is lost.
    QTEST(emitted, "emitted");
    QCOMPARE(sym()->lastTradeId, 43);
}

void TestTradeStream::hostRotation()
{
    // Two hosts that refuse (nothing listens there) around the peer's.
    subscribe(false, {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("127.0.0.3")});
    QCOMPARE(link()->hostIndex, 0);
    QVERIFY(link()->connectPending);
    // A connect not encrypted within 10 s moves on, cyclically.
    for (int expected : {1, 2, 0}) {
        // The event loop does not run inside this loop, so neither a refusal nor the peer's
        // handshake gets through and the 10 s limit alone moves the index: 0, 1, 2, 0.
        m_now = m_now.addSecs(10);
        m_stream->CheckConnections();
        QCOMPARE(link()->hostIndex, expected);
    }
    // 127.0.0.2 refuses; the next run moves to the peer.
    QTRY_VERIFY(!link()->connectPending);
    QCOMPARE(m_peer->connections().size(), 0);
    // A refused connect needs no 10 s: the clock stands still here and the index still moves on.
    m_stream->CheckConnections();
    QCOMPARE(link()->hostIndex, 1);
    QVERIFY(waitAnswered(1));
    // After an answered connection the same host comes back.
    m_peer->dropAll();
    QTRY_VERIFY(!m_stream->isLinkReady(m_peer->port()));
    m_now = m_now.addSecs(5);
    m_stream->CheckConnections();
    QCOMPARE(link()->hostIndex, 1);
    QVERIFY(waitAnswered(2));
}

void TestTradeStream::malformedInput()
{
    subscribe(false);
    QVERIFY(waitAnswered(1));
    const QDateTime t = utc(QStringLiteral("2024-01-02 11:59:00.000"));
    const QString good = trade("123", 100.25, t, 7);
    // The padded line and the good one carry the same print 7, and one trade is expected from the
    // two.
    QVERIFY(m_peer->sendLines({QStringLiteral("123") + F + QStringLiteral("1"),
                               good + QString(30, F),
                               QStringLiteral("D") + F + QStringLiteral("123"),
                               QString::fromUtf8("\xc3\xa9\xe2\x82"), good}));
    QTRY_COMPARE(m_trades.size(), 1);
    QCOMPARE(m_trades.first().tradeId, 7);
    // Unusable lines cost nothing but themselves; the link stays up, unlike after the framing
    // error below.
    QVERIFY(m_stream->isLinkReady(m_peer->port()));

    // A frame header of size 0 is a framing error: the link is aborted, then reconnected.
    QVERIFY(m_peer->sendRaw(QByteArray(5, '\0')));
    QTRY_VERIFY(!m_stream->isLinkReady(m_peer->port()));
    m_stream->CheckConnections();
    QVERIFY(waitAnswered(2));
}

void TestTradeStream::untrustedServer()
{
    // Without the test CA the peer's certificate cannot be verified. The link must fail before the
    // logon line, so a connection the peer did record has to be empty.
    m_stream->setCaFile(QString());
    subscribe(false);
    QTRY_VERIFY(m_connectStates > 0);
    QVERIFY(!m_stream->isLinkReady(m_peer->port()));
    for (const StreamPeer::Connection *c : m_peer->connections())
        QVERIFY(c->lines.isEmpty());
}

void TestTradeStream::domRefresh()
{
    subscribe(true);
    QVERIFY(waitAnswered(1));
    QTRY_COMPARE(m_peer->last()->lines.size(), 5);
    m_now = m_now.addSecs(5);
    m_stream->CheckConnections();   // nothing due yet
    m_now = m_now.addSecs(595);
    // The peer's ping renews lastData; without it the 595 s of silence would exceed the 90 s limit
    // and the check would drop the link. The wait below makes sure it was handled before the check
    // runs.
    m_peer->sendLines({QStringLiteral("ping")});
    QTRY_COMPARE(link()->lastData, m_now);
    m_stream->CheckConnections();
    // At 600 s two lines join the first five: the ping, long due, and a renewed "subs_dom". "D123"
    // is not repeated.
    QTRY_COMPARE(m_peer->last()->lines.size(), 7);
    QCOMPARE(m_peer->last()->lines.mid(5),
             QStringList({QStringLiteral("ping"), QStringLiteral("subs_dom") + F + QStringLiteral("123")}));
}

// The sockets need an event loop but no windows, so a QCoreApplication is enough. The moc include
// below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTradeStream)
#include "tst_tradestream.moc"
