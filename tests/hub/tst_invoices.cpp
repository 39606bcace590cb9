// The user's invoices: the request on the wire, the reply from the backend peer that fills
// the list, the routing of replies by request id, the invoice addresses and the CSV file.
#include "backendinvoices.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "peerlink.h"
#include "probepeer.h"
#include "hub/tndata.h"
#include "models/invoicemodel.h"
#include "app/tnqmltype.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The result of getString is not looked at, so the caller gets just the text. The comparisons in
// peerFillsTheList then show what differed.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// Builds a compact JSON array with one invoice in it. Every value goes in as a JSON string, so
// cases with numbers, stray entries or broken text are written out as raw JSON in routing_data.
QString invoiceJson(const QString &pd, const QString &curr, const QString &amt,
                    const QString &crc = QStringLiteral("c0ffee"),
                    const QString &ornm = QStringLiteral("Order 1"))
{
    const QJsonArray list{QJsonObject{{QStringLiteral("pd"), pd},
                                      {QStringLiteral("curr"), curr},
                                      {QStringLiteral("amt"), amt},
                                      {QStringLiteral("crc"), crc},
                                      {QStringLiteral("ornm"), ornm}}};
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Gives a message the shape of an invoice reply. The request id is what the hub matches against
// invoiceReqId, and the result code 1 comes back as argument 3 of sig_UserDataRep when the reply
// goes to the windows.
void fillReply(TnMessage &m, int reqId, const QString &text)
{
    m.setType(TnMessage::ocaMarketWatchRep);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, 1);
    m.addString(TnMessage::ocfText, text);
}

// Collects one role over the rows in order. A row without data adds an empty string instead of
// being left out, so the length of the list still equals rowCount().
QStringList column(const QAbstractItemModel &model, int role)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, 0), role).toString();
    return texts;
}

// A file that cannot be opened gives "<missing>", which keeps an export that wrote nothing apart
// from one that wrote an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The two hosts differ, so the start of a finished link shows which site the hub chose for the
// firm.
const QString kOwnSite = QStringLiteral("https://own.example");
const QString kPartnerSite = QStringLiteral("https://partner.example");

} // namespace

// Takes the addresses the system would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must stay a
    // slot of that name taking one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows of its
// namesake. init() and cleanup() run around every row, so no row sees the hub of the one before.
class tst_Invoices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void peerFillsTheList();
    void secondOfTwoQuickRequestsFills();
    void clearEmptiesTheList();
    void routing_data();
    void routing();
    void dates_data();
    void dates();
    void links_data();
    void links();
    void sites_data();
    void sites();
    void exportCsv_data();
    void exportCsv();
    void opensHttpsOnly_data();
    void opensHttpsOnly();
    void qmlSurface();
    void buildSitesAreHttps();
    void rowsKeepTheFirmOfTheirRequest();

private:
    // Returns the outcome instead of checking it here: a failed QVERIFY inside a helper would
    // leave just the helper, and the test would run on without a login.
    bool logOn();
    // The pointers refer to messages held by the peer's link, so the tests ask for a new list at
    // each use and do not keep one across a wait.
    QList<const TnMessage *> receivedOfType(int type) const;

    ProbePeer probe;
    QTemporaryDir dir;
    // The hub uses the engine, and the tester watches a model inside the hub. Declared in this
    // order, the members are also destroyed users first, as cleanup() does it.
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Does what is needed once per run. The organization and application names must be set before
// init(), which builds the path of the settings file from them, and the QML types before
// qmlSurface imports InvoiceModel.
void tst_Invoices::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_invoices"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());
    QVERIFY(dir.isValid());
}

// Builds a fresh peer, engine and hub for each test row. The settings file comes first and the
// peer listens before the hub exists, since the hub is later given the peer's port.
void tst_Invoices::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Drops what the previous row left, such as the sites removed by buildSitesAreHttps.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("OwnSite"), kOwnSite);
    // A trailing slash is not doubled.
    store.setValue(QStringLiteral("PartnerSite"), kPartnerSite + QLatin1Char('/'));
    store.sync();

    peer = std::make_unique<BackendPeer>();
    // The invoice replies are installed before the peer listens, so no link can come in without
    // them.
    installInvoices(*peer);
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // Stopped so that its timeouts do not mix into the steps of a test.
    hub->checkTimer.stop();
    // The name under which the QML in qmlSurface reaches the hub.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The start-up probe has to be over before the port and the login are filled in below.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    // -1 means that no invoice reply is awaited. clearInvoice() goes back to this value.
    QCOMPARE(hub->invoiceReqId, -1);
    // Checks the model's signals and indexes through every reset and turns a breach of the model
    // rules into a test failure. It holds on to the model, so it must go before the hub.
    tester = std::make_unique<QAbstractItemModelTester>(
            &hub->invoiceModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// Frees the users before what they use: the tester, then the hub whose model it watches, then the
// engine given to the hub, and last the peer at the other end of the link.
void tst_Invoices::cleanup()
{
    tester.reset();
    hub.reset();
    engine.reset();
    peer.reset();
}

bool tst_Invoices::logOn()
{
    connectToLoopbackPeer(*hub);
    // qWaitFor runs the event loop, without which the link could make no progress. It gives up
    // after 10 seconds and returns false.
    return QTest::qWaitFor([&] { return bool(hub->isAuth); }, 10000);
}

QList<const TnMessage *> tst_Invoices::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    PeerLink *link = peer->lastLink();
    // Without a link the condition fails at once and the result is empty, so QTRY_COMPARE can poll
    // this before the peer has been reached.
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            out.append(&link->message(i));
    }
    return out;
}

// Follows one request all the way: loadInvoice takes an id, the peer receives the question with
// that id, and its answer fills the model in a single reset.
void tst_Invoices::peerFillsTheList()
{
    QVERIFY(logOn());
    QSignalSpy resets(&hub->invoiceModel, &QAbstractItemModel::modelReset);
    const QDate from(2026, 12, 1);
    const QDate to(2026, 12, 15);
    hub->loadInvoice(QStringLiteral("TK"), from, to);
    // The id is there as soon as loadInvoice returns, before any reply can be matched to it.
    QVERIFY(hub->invoiceReqId > 0);

    // The request crosses a real socket, so its arrival is polled. Once the count is 1, calling
    // first() on the next line is valid.
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetUserPay).size(), 1);
    const TnMessage *ask = receivedOfType(TnMessage::ocaGetUserPay).first();
    QCOMPARE(field(*ask, TnMessage::ocfReqId), QString::number(hub->invoiceReqId));
    // Parsed objects are compared, not text, so the order of the keys does not matter. The dates
    // travel as day/month/year: 1 December 2026 is "01/12/2026".
    QCOMPARE(QJsonDocument::fromJson(field(*ask, TnMessage::ocfText).toUtf8()).object(),
             (QJsonObject{{QStringLiteral("pt"), QStringLiteral("TK")},
                          {QStringLiteral("df"), QStringLiteral("01/12/2026")},
                          {QStringLiteral("dt"), QStringLiteral("15/12/2026")}}));

    // The peer gives one invoice a week from the first day, both ends included: the 1st, 8th and
    // 15th make three rows.
    QTRY_COMPARE(hub->invoiceModel.rowCount(), 3);
    QCOMPARE(resets.size(), 1);
    const InvoiceModel &model = hub->invoiceModel;
    QCOMPARE(column(model, InvoiceModel::DateRole),
             (QStringList{QStringLiteral("1 Dec 2026"), QStringLiteral("8 Dec 2026"),
                          QStringLiteral("15 Dec 2026")}));
    QCOMPARE(column(model, InvoiceModel::PriceRole),
             (QStringList{QStringLiteral("USD 10.00"), QStringLiteral("USD 15.00"),
                          QStringLiteral("USD 20.00")}));
    // The peer's generator gives the same invoices for the same arguments, so calling it again
    // yields the crc that was sent. The blanks in "TK order 1" must appear as %20 in the link.
    const QJsonArray sent = peerinvoices::invoices(QStringLiteral("TK"), from, to);
    QCOMPARE(model.data(model.index(0, 0), InvoiceModel::LinkRole).toString(),
             QStringLiteral("/cgi-bin/invcrt.pl?c1=%1&c2=TK%20order%201")
                     .arg(sent.at(0).toObject().value(QLatin1String("crc")).toString()));

    // Roles of a valid row and of rows and roles outside the table.
    QCOMPARE(model.roleNames(),
             (QHash<int, QByteArray>{{257, "date_role"}, {258, "price_role"}, {259, "link_role"}}));
    QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    // The rows are 0 to 2, so row 3 is the first one outside.
    QVERIFY(!model.data(model.index(3, 0), InvoiceModel::PriceRole).isValid());
    QVERIFY(!model.data(QModelIndex(), InvoiceModel::DateRole).isValid());
}

// invoiceReqId holds one id, and the second call overwrites the first. The earlier reply then
// matches nothing awaited and must not touch the list.
void tst_Invoices::secondOfTwoQuickRequestsFills()
{
    QVERIFY(logOn());
    QSignalSpy resets(&hub->invoiceModel, &QAbstractItemModel::modelReset);
    // In this signal argument 0 is the request id, argument 2 the message type and argument 3 the
    // result code.
    QSignalSpy toWindows(hub.get(), &TnData::sig_UserDataRep);
    hub->loadInvoice(QStringLiteral("TK"), QDate(2026, 11, 1), QDate(2026, 11, 30));
    const int first = hub->invoiceReqId;
    hub->loadInvoice(QStringLiteral("Zem"), QDate(2026, 12, 1), QDate(2026, 12, 8));
    const int second = hub->invoiceReqId;
    QVERIFY(second > first);

    // One reset, not two: the list changes for the second reply alone. Its range from 1 to 8
    // December gives two rows, the last being "Zem order 2".
    QTRY_COMPARE(resets.size(), 1);
    QCOMPARE(hub->invoiceModel.rowCount(), 2);
    QCOMPARE(column(hub->invoiceModel, InvoiceModel::LinkRole).last(),
             QStringLiteral("/cgi-bin/invcrt.pl?c1=%1&c2=Zem%20order%202")
                     .arg(peerinvoices::invoices(QStringLiteral("Zem"), QDate(2026, 12, 1),
                                                 QDate(2026, 12, 8))
                                  .at(1)
                                  .toObject()
                                  .value(QLatin1String("crc"))
                                  .toString()));
    // The first reply went to the windows as any other reply; the second did not.
    QList<QList<QVariant>> invoiceReplies;
    // Other replies use the same signal, so the two invoice ids are picked out first.
    for (const QList<QVariant> &args : std::as_const(toWindows)) {
        if (args.at(0).toInt() == first || args.at(0).toInt() == second)
            invoiceReplies.append(args);
    }
    // There is no wait here. Both requests went over one link in order, so the first reply is
    // expected to be in by the time the second has reset the model.
    QCOMPARE(invoiceReplies.size(), 1);
    QCOMPARE(invoiceReplies.first().at(0).toInt(), first);
    QCOMPARE(invoiceReplies.first().at(2).toInt(), int(TnMessage::ocaMarketWatchRep));
    QCOMPARE(invoiceReplies.first().at(3).toInt(), 1);
}

// Clearing works at once: the model is reset and the awaited id dropped before clearInvoice()
// returns, so the checks after it need no wait.
void tst_Invoices::clearEmptiesTheList()
{
    QVERIFY(logOn());
    hub->loadInvoice(QStringLiteral("TK"), QDate(2026, 12, 1), QDate(2026, 12, 8));
    QTRY_COMPARE(hub->invoiceModel.rowCount(), 2);
    QSignalSpy resets(&hub->invoiceModel, &QAbstractItemModel::modelReset);
    hub->clearInvoice();
    QCOMPARE(hub->invoiceModel.rowCount(), 0);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(hub->invoiceReqId, -1);
}

// Replies fed to the dispatcher of a hub that is not connected: its requests wait.
void tst_Invoices::routing_data()
{
    // Here 1 stands for the reply to the first request and 2 for the reply to the second. The
    // order column lists the replies as they are fed in, and toWindows those expected in
    // sig_UserDataRep.
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("clearBetween");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QList<int>>("toWindows");

    const QString usd = invoiceJson(QStringLiteral("1765800000"), QStringLiteral("USD"),
                                    QStringLiteral("10.00"));
    QTest::newRow("first, then second") << QList<int>{1, 2} << false << usd
                                        << QStringList{QStringLiteral("USD 10.00")} << 1
                                        << QList<int>{1};
    // The late first reply must neither replace the list that is already filled nor be swallowed;
    // it still goes to the windows.
    QTest::newRow("second, then first") << QList<int>{2, 1} << false << usd
                                        << QStringList{QStringLiteral("USD 10.00")} << 1
                                        << QList<int>{1};
    QTest::newRow("second only") << QList<int>{2} << false << usd
                                 << QStringList{QStringLiteral("USD 10.00")} << 1 << QList<int>{};
    // A reply with the awaited id counts as the answer even if its text is useless: the list is
    // reset to empty and the windows are not told.
    QTest::newRow("not a JSON array") << QList<int>{2} << false
                                      << QStringLiteral(R"({"pd":"1","curr":"USD"})")
                                      << QStringList() << 1 << QList<int>{};
    QTest::newRow("broken JSON") << QList<int>{2} << false << QStringLiteral(R"([{"pd":)")
                                 << QStringList() << 1 << QList<int>{};
    QTest::newRow("empty text") << QList<int>{2} << false << QString() << QStringList() << 1
                                << QList<int>{};
    // The 7 and the "x" are dropped one by one, and the good entry after them still makes a row.
    QTest::newRow("entry not an object skipped")
            << QList<int>{2} << false
            << QStringLiteral(R"([7,"x",{"pd":"1765800000","curr":"USD","amt":"10.00"}])")
            << QStringList{QStringLiteral("USD 10.00")} << 1 << QList<int>{};
    // The amount is shown as it came: 12.5 gives "EUR 12.5", not "EUR 12.50".
    QTest::newRow("numbers as JSON numbers")
            << QList<int>{2} << false
            << QStringLiteral(R"([{"pd":1765800000,"curr":"EUR","amt":12.5}])")
            << QStringList{QStringLiteral("EUR 12.5")} << 1 << QList<int>{};
    // After the clear no id is awaited, so the reply is treated like any other: no reset, and the
    // windows get it.
    QTest::newRow("reply after a clear") << QList<int>{2} << true << usd << QStringList() << 0
                                         << QList<int>{2};
}

// Calls MessageProc directly instead of going through a socket. That lets the test fix the order
// of the replies, and the results can be checked as soon as the loop ends.
void tst_Invoices::routing()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, clearBetween);
    QFETCH(QString, secondText);
    QFETCH(QStringList, prices);
    QFETCH(int, resets);
    QFETCH(QList<int>, toWindows);

    hub->loadInvoice(QStringLiteral("TK"), QDate(2026, 11, 1), QDate(2026, 11, 30));
    const int first = hub->invoiceReqId;
    hub->loadInvoice(QStringLiteral("TK"), QDate(2026, 12, 1), QDate(2026, 12, 31));
    const int second = hub->invoiceReqId;
    // Request ids go up by one, so two requests never share one here.
    QCOMPARE(second, first + 1);
    if (clearBetween)
        hub->clearInvoice();

    // The spies start after the optional clear. clearInvoice() resets the model itself, and that
    // reset would spoil the 0 expected in "reply after a clear".
    QSignalSpy resetSpy(&hub->invoiceModel, &QAbstractItemModel::modelReset);
    QSignalSpy windowSpy(hub.get(), &TnData::sig_UserDataRep);
    // A currency and amount that no row expects, so the first reply would be noticed if it reached
    // the list.
    const QString firstText = invoiceJson(QStringLiteral("1764590400"), QStringLiteral("XXX"),
                                          QStringLiteral("99.00"));
    for (int which : order) {
        TnMessage m;
        fillReply(m, which == 1 ? first : second, which == 1 ? firstText : secondText);
        hub->MessageProc(m);
    }

    QCOMPARE(column(hub->invoiceModel, InvoiceModel::PriceRole), prices);
    QCOMPARE(resetSpy.size(), resets);
    QList<int> ids;
    // Real ids are turned back into the numbers 1 and 2 used by the table.
    for (const QList<QVariant> &args : std::as_const(windowSpy))
        ids << (args.at(0).toInt() == first ? 1 : 2);
    QCOMPARE(ids, toWindows);
}

void tst_Invoices::dates_data()
{
    QTest::addColumn<QString>("pd");
    QTest::addColumn<QDate>("date");
    QTest::newRow("noon") << QStringLiteral("1765800000") << QDate(2025, 12, 15);
    // 1765841399 is 23:29:59 UTC on 15 December. Read in a time zone an hour ahead it would
    // already be the 16th, so this row holds the date to UTC.
    QTest::newRow("late evening UTC") << QStringLiteral("1765841399") << QDate(2025, 12, 15);
    // Zero is a valid moment and must not be taken for a missing one.
    QTest::newRow("epoch") << QStringLiteral("0") << QDate(1970, 1, 1);
    // Text that is no number gives an empty date, but the invoice keeps its row and its price.
    QTest::newRow("not a number") << QStringLiteral("yesterday") << QDate();
    QTest::newRow("missing") << QString() << QDate();
}

void tst_Invoices::dates()
{
    QFETCH(QString, pd);
    QFETCH(QDate, date);
    const QList<InvoiceItem> items = TnData::parseInvoices(
            invoiceJson(pd, QStringLiteral("USD"), QStringLiteral("10.00")));
    QCOMPARE(items.size(), 1);
    // The expected text is made with the system's short date format, so the test does not depend
    // on the locale it runs in.
    QCOMPARE(items.first().date,
             date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString());
    QCOMPARE(items.first().price, QStringLiteral("USD 10.00"));
}

// The links are relative and begin with a slash; the site is put in front later. Both values are
// percent-encoded so that nothing in them can end or add a parameter: "a&b" becomes a%26b.
void tst_Invoices::links_data()
{
    QTest::addColumn<QString>("crc");
    QTest::addColumn<QString>("ornm");
    QTest::addColumn<QString>("link");
    QTest::newRow("plain") << QStringLiteral("ab12") << QStringLiteral("Order7")
                           << QStringLiteral("/cgi-bin/invcrt.pl?c1=ab12&c2=Order7");
    QTest::newRow("ampersand and blank") << QStringLiteral("a&b") << QStringLiteral("x y")
                                         << QStringLiteral("/cgi-bin/invcrt.pl?c1=a%26b&c2=x%20y");
    QTest::newRow("query syntax") << QStringLiteral("=#?") << QStringLiteral("+/")
                                  << QStringLiteral("/cgi-bin/invcrt.pl?c1=%3D%23%3F&c2=%2B%2F");
    // The percent sign is encoded as well, so "%41" becomes %2541 and is not read back as "A". The
    // letter ü becomes its two UTF-8 bytes, %C3%BC.
    QTest::newRow("percent and non-ASCII") << QStringLiteral("%41") << QStringLiteral("ü")
                                           << QStringLiteral("/cgi-bin/invcrt.pl?c1=%2541&c2=%C3%BC");
    // Both parameters stay in the link even when they have no value.
    QTest::newRow("empty") << QString() << QString()
                           << QStringLiteral("/cgi-bin/invcrt.pl?c1=&c2=");
}

void tst_Invoices::links()
{
    QFETCH(QString, crc);
    QFETCH(QString, ornm);
    QFETCH(QString, link);
    QCOMPARE(TnData::invoiceLink(crc, ornm), link);
    // The same through a reply.
    const QList<InvoiceItem> items = TnData::parseInvoices(
            invoiceJson(QStringLiteral("0"), QStringLiteral("USD"), QStringLiteral("1"), crc, ornm));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().link, link);
}

// Exactly "TK" selects the own site; the other codes here, "tk" among them, select the partner
// site. A site that is not https, carries user info or has no host gives an empty base.
void tst_Invoices::sites_data()
{
    QTest::addColumn<QString>("ownSite");
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("base");
    QTest::newRow("TK: own site") << kOwnSite << QStringLiteral("TK") << kOwnSite;
    QTest::newRow("Zem: partner site") << kOwnSite << QStringLiteral("Zem") << kPartnerSite;
    QTest::newRow("other code: partner site") << kOwnSite << QStringLiteral("XYZ") << kPartnerSite;
    QTest::newRow("lower-case tk: partner site") << kOwnSite << QStringLiteral("tk") << kPartnerSite;
    QTest::newRow("http site refused") << QStringLiteral("http://own.example")
                                       << QStringLiteral("TK") << QString();
    QTest::newRow("script refused") << QStringLiteral("javascript:alert(1)")
                                    << QStringLiteral("TK") << QString();
    QTest::newRow("user info refused") << QStringLiteral("https://u:p@own.example")
                                       << QStringLiteral("TK") << QString();
    QTest::newRow("no host refused") << QStringLiteral("https:///path") << QStringLiteral("TK")
                                     << QString();
}

void tst_Invoices::sites()
{
    QFETCH(QString, ownSite);
    QFETCH(QString, firm);
    QFETCH(QString, base);
    // Set after the hub was built, which works because the site is read at the time of the call.
    hub->settings->ownSite = ownSite;
    QCOMPARE(hub->invoiceSite(firm), base);
    // Filled without a request, so no firm is stored with the rows and invoiceUrl uses the one
    // passed in.
    hub->fillInvoices(invoiceJson(QStringLiteral("0"), QStringLiteral("USD"),
                                  QStringLiteral("1"), QStringLiteral("a&b"),
                                  QStringLiteral("x y")));
    // Without an accepted site the address is empty, not the bare relative link.
    QCOMPARE(hub->invoiceUrl(0, firm),
             base.isEmpty() ? QString()
                            : base + QStringLiteral("/cgi-bin/invcrt.pl?c1=a%26b&c2=x%20y"));
    // The list has one row, so 1 is just past its end and -1 just before its start.
    QCOMPARE(hub->invoiceUrl(1, firm), QString());
    QCOMPARE(hub->invoiceUrl(-1, firm), QString());
}

void tst_Invoices::exportCsv_data()
{
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("base");
    QTest::newRow("TK") << QStringLiteral("TK") << kOwnSite;
    QTest::newRow("Zem") << QStringLiteral("Zem") << kPartnerSite;
    QTest::newRow("other") << QStringLiteral("Other") << kPartnerSite;
}

// Every field is quoted and every line ends in CR LF. The second invoice carries the awkward
// values: a price starting with a minus, an equals sign and double quotes.
void tst_Invoices::exportCsv()
{
    QFETCH(QString, firm);
    QFETCH(QString, base);
    const QJsonArray list{
            QJsonObject{{QStringLiteral("pd"), QStringLiteral("1765800000")},
                        {QStringLiteral("curr"), QStringLiteral("USD")},
                        {QStringLiteral("amt"), QStringLiteral("10.00")},
                        {QStringLiteral("crc"), QStringLiteral("a&b")},
                        {QStringLiteral("ornm"), QStringLiteral("x y")}},
            QJsonObject{{QStringLiteral("pd"), QStringLiteral("1766404800")},
                        {QStringLiteral("curr"), QStringLiteral("-USD")},
                        {QStringLiteral("amt"), QStringLiteral("5")},
                        {QStringLiteral("crc"), QStringLiteral("=1+1")},
                        {QStringLiteral("ornm"), QStringLiteral("\"q\"")}}};
    // The second date is seven days after the first, 604800 seconds, hence 22 December. "-USD 5"
    // gets an apostrophe in front, which keeps a spreadsheet from reading it as a formula. The
    // quotes are already %22 in the link, so they cannot close the field.
    hub->fillInvoices(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    const QString path = dir.filePath(firm + QStringLiteral(".csv"));
    hub->invoiceExportCSV(nullptr, QUrl::fromLocalFile(path), firm);
    const QByteArray b = base.toUtf8();
    QCOMPARE(readAll(path),
             "\"Date\",\"Amount\",\"Link\"\r\n"
             "\"15 Dec 2025\",\"USD 10.00\",\"" + b + "/cgi-bin/invcrt.pl?c1=a%26b&c2=x%20y\"\r\n"
             "\"22 Dec 2025\",\"'-USD 5\",\"" + b + "/cgi-bin/invcrt.pl?c1=%3D1%2B1&c2=%22q%22\"\r\n");

    // An empty list: the titles alone.
    hub->clearInvoice();
    hub->invoiceExportCSV(nullptr, QUrl::fromLocalFile(path), firm);
    // The same path is used again, so this also shows that an export replaces the old file and
    // does not append to it.
    QCOMPARE(readAll(path), QByteArray("\"Date\",\"Amount\",\"Link\"\r\n"));
}

void tst_Invoices::opensHttpsOnly_data()
{
    QTest::addColumn<QString>("ownSite");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https site") << kOwnSite << 0 << true;
    QTest::newRow("http site") << QStringLiteral("http://own.example") << 0 << false;
    QTest::newRow("file site") << QStringLiteral("file:///etc") << 0 << false;
    QTest::newRow("row outside") << kOwnSite << 1 << false;
}

// Checks the returned flag and the addresses handed to the system together: a refusal must return
// false and open nothing.
void tst_Invoices::opensHttpsOnly()
{
    QFETCH(QString, ownSite);
    QFETCH(int, row);
    QFETCH(bool, opened);
    UrlRecorder recorder;
    // The refused schemes are caught too. An address let through by mistake would then be
    // recorded, and not start a program on the machine.
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    // The handlers are global and would outlive the test. The guard is declared after the
    // recorder, so it runs first and no handler is left pointing at a destroyed object, even when
    // a check returns early.
    const auto restore = qScopeGuard([] {
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    });
    hub->settings->ownSite = ownSite;
    hub->fillInvoices(invoiceJson(QStringLiteral("0"), QStringLiteral("USD"),
                                  QStringLiteral("1"), QStringLiteral("a&b"),
                                  QStringLiteral("x y")));
    QCOMPARE(hub->openInvoice(row, QStringLiteral("TK")), opened);
    QCOMPARE(recorder.opened,
             opened ? QList<QUrl>{QUrl(kOwnSite + QStringLiteral("/cgi-bin/invcrt.pl?c1=a%26b&c2=x%20y"))}
                    : QList<QUrl>());
}

// Checks what QML can reach: the role names as constants of InvoiceModel, and data(), index() and
// rowCount() on the model behind tndata.
void tst_Invoices::qmlSurface()
{
    hub->fillInvoices(invoiceJson(QStringLiteral("1765800000"), QStringLiteral("USD"),
                                  QStringLiteral("10.00")));
    QQmlComponent component(engine.get());
    // The three roles are packed into one number: 257 * 1000000 + 258 * 1000 + 259 = 257258259,
    // which fits an int.
    component.setData(R"(import QtQml
import InvoiceModel 1.0
QtObject {
    property int roles: InvoiceModel.DateRole * 1000000 + InvoiceModel.PriceRole * 1000 + InvoiceModel.LinkRole
    property string price: tndata.p_Invoice.data(tndata.p_Invoice.index(0, 0), InvoiceModel.PriceRole)
    property int rows: tndata.p_Invoice.rowCount()
})",
                      QUrl());
    std::unique_ptr<QObject> obj(component.create(engine->rootContext()));
    // create() returns null when the QML does not load, and the component's error text then
    // becomes the failure message.
    QVERIFY2(obj, qPrintable(component.errorString()));
    QCOMPARE(obj->property("roles").toInt(), 257258259);
    QCOMPARE(obj->property("price").toString(), QStringLiteral("USD 10.00"));
    QCOMPARE(obj->property("rows").toInt(), 1);
}

// Without settings of its own the program uses the build's sites, both https.
void tst_Invoices::buildSitesAreHttps()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.remove(QStringLiteral("OwnSite"));
    store.remove(QStringLiteral("PartnerSite"));
    store.sync();
    // A new settings object is needed, because the hub's own was filled before the keys were
    // removed.
    TnSettings settings(nullptr, QStringLiteral("invoice-test"));
    for (const QString &site : {settings.ownSite, settings.partnerSite}) {
        // Strict mode rejects a malformed address that the default mode would repair.
        const QUrl url(site, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                 qPrintable(site));
        // The links start with a slash, so a site ending in one would give two in a row.
        QVERIFY2(!site.endsWith(QLatin1Char('/')), qPrintable(site));
    }
    QVERIFY(settings.ownSite != settings.partnerSite);
}

// Links and the export take the firm that was asked, whatever firm the caller passes.
void tst_Invoices::rowsKeepTheFirmOfTheirRequest()
{
    QVERIFY(logOn());
    hub->loadInvoice(QStringLiteral("Zem"), QDate(2026, 12, 1), QDate(2026, 12, 8));
    QTRY_COMPARE(hub->invoiceModel.rowCount(), 2);
    const QString link = hub->invoiceModel.items().at(0).link;
    // The rows came for "Zem", so passing "TK" must not move them to the own site.
    QCOMPARE(hub->invoiceUrl(0, QStringLiteral("TK")), kPartnerSite + link);
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    hub->invoiceExportCSV(nullptr, QUrl::fromLocalFile(path), QStringLiteral("TK"));
    // The link is the last column, so its closing quote is followed directly by the line end.
    QVERIFY(readAll(path).contains("\"" + (kPartnerSite + link).toUtf8() + "\"\r\n"));
    QVERIFY(!readAll(path).contains(kOwnSite.toUtf8()));

    // A clear forgets the firm awaited, even of a request sent just before: rows that come
    // otherwise take the caller's firm.
    hub->clearInvoice();
    hub->loadInvoice(QStringLiteral("Zem"), QDate(2026, 12, 1), QDate(2026, 12, 8));
    hub->clearInvoice();
    hub->fillInvoices(invoiceJson(QStringLiteral("0"), QStringLiteral("USD"), QStringLiteral("1"),
                                  QStringLiteral("ab"), QStringLiteral("cd")));
    QCOMPARE(hub->invoiceUrl(0, QStringLiteral("TK")),
             kOwnSite + QStringLiteral("/cgi-bin/invcrt.pl?c1=ab&c2=cd"));
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT classes are declared in this source file and not in a header.
QTEST_MAIN(tst_Invoices)
#include "tst_invoices.moc"
