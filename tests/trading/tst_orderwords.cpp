#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "trading/tntrading.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

class tst_OrderWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void words_data();
    void words();
    void sizeText_data();
    void sizeText();
    void typeByPrice_data();
    void typeByPrice();
    void typeForMove_data();
    void typeForMove();
    void sizeHist();
    void bracketCashInTheInstrumentCurrency();
};

void tst_OrderWords::words_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("side none") << "side" << 0 << "-";
    QTest::newRow("side buy") << "side" << 1 << "BUY";
    QTest::newRow("side sell") << "side" << -1 << "SELL";
    QTest::newRow("side other") << "side" << 7 << "SELL";
    QTest::newRow("pos flat") << "pos" << 0 << "FLAT";
    QTest::newRow("pos long") << "pos" << 5 << "BUY";
    QTest::newRow("pos short") << "pos" << -2 << "SELL";
    QTest::newRow("type market") << "type" << 1 << "MARKET";
    QTest::newRow("type stop") << "type" << 2 << "STOP";
    QTest::newRow("type limit") << "type" << 3 << "LIMIT";
    QTest::newRow("type 4 unknown") << "type" << 4 << "";
    QTest::newRow("type trigger stop") << "type" << 5 << "TRIGGER";
    QTest::newRow("type trigger limit") << "type" << 6 << "TRIGGER";
    QTest::newRow("type tradeout") << "type" << 7 << "TRADEOUT";
    QTest::newRow("type 0 unknown") << "type" << 0 << "";
    QTest::newRow("tif day") << "tif" << 1 << "DAY";
    QTest::newRow("tif gtc") << "tif" << 2 << "GTC";
    QTest::newRow("tif time") << "tif" << 3 << "TIME";
    QTest::newRow("tif unknown") << "tif" << 4 << "";
}

void tst_OrderWords::words()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QString got;
    if (kind == QLatin1String("side"))
        got = OrderWords::sideToStr(code);
    else if (kind == QLatin1String("pos"))
        got = OrderWords::posSideToStr(code);
    else if (kind == QLatin1String("type"))
        got = OrderWords::orderTypeToStr(code);
    else
        got = OrderWords::tifToStr(code);
    QCOMPARE(got, expected);
}

void tst_OrderWords::sizeText_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("coeff");
    QTest::addColumn<int>("exchange");   // -1: no instrument record
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("bySymbol");
    QTest::newRow("fraction of a lot") << 3 << 0.001 << 12 << "0.003" << "0.003";
    QTest::newRow("coefficient 1") << 3 << 1.0 << 12 << "3" << "3";
    QTest::newRow("coefficient 0") << 3 << 0.0 << 12 << "3" << "3";
    QTest::newRow("short size") << -4 << 0.5 << 12 << "-2" << "2";
    QTest::newRow("other exchange ignores lot") << 3 << 0.001 << 7 << "0.003" << "3";
    QTest::newRow("no record") << -3 << 0.001 << -1 << "-0.003" << "3";
}

void tst_OrderWords::sizeText()
{
    QFETCH(int, size);
    QFETCH(double, coeff);
    QFETCH(int, exchange);
    QFETCH(QString, plain);
    QFETCH(QString, bySymbol);
    QCOMPARE(OrderWords::realOrderSize(size, coeff), plain);
    SymbolInfoItem symbol;
    symbol.idExch = exchange;
    symbol.ls = coeff;
    QCOMPARE(OrderWords::realOrderSizeBySymbol(size, exchange < 0 ? nullptr : &symbol), bySymbol);
}

void tst_OrderWords::typeByPrice_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("reference");
    QTest::addColumn<int>("type");
    QTest::newRow("buy above") << 1 << 101.0 << 100.0 << 2;
    QTest::newRow("sell above") << -1 << 101.0 << 100.0 << 3;
    QTest::newRow("sell below") << -1 << 99.0 << 100.0 << 2;
    QTest::newRow("buy below") << 1 << 99.0 << 100.0 << 3;
    QTest::newRow("equal") << 1 << 100.0 << 100.0 << 3;
    QTest::newRow("equal within 1e-12") << 1 << 100.0 + 1e-11 << 100.0 << 3;
}

void tst_OrderWords::typeByPrice()
{
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(double, reference);
    QFETCH(int, type);
    QCOMPARE(OrderWords::orderTypeByPrice(side, price, reference), type);
}

void tst_OrderWords::typeForMove_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("hasTrade");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<double>("newPrice");
    QTest::addColumn<int>("type");
    // Last trade 100.0, tick 0.25.
    QTest::newRow("no last trade keeps type") << 1 << 3 << false << "" << 105.0 << 3;
    QTest::newRow("take profit 2 ticks above stays limit") << 1 << 3 << true << "T/P=1" << 100.5 << 3;
    QTest::newRow("take profit 3 ticks above becomes stop") << 1 << 3 << true << "T/P=1" << 100.75 << 2;
    QTest::newRow("plain order 1 tick above becomes stop") << 1 << 3 << true << "" << 100.25 << 2;
    QTest::newRow("already stop stays stop") << 1 << 2 << true << "T/P=1" << 100.25 << 2;
    QTest::newRow("buy below is limit") << 1 << 2 << true << "" << 99.0 << 3;
    QTest::newRow("at the last trade is limit") << 1 << 2 << true << "" << 100.0 << 3;
    QTest::newRow("sell below becomes stop") << -1 << 3 << true << "" << 99.75 << 2;
    QTest::newRow("comment case matters") << 1 << 3 << true << "t/p=1" << 100.25 << 2;
}

void tst_OrderWords::typeForMove()
{
    QFETCH(int, side);
    QFETCH(int, current);
    QFETCH(bool, hasTrade);
    QFETCH(QString, comment);
    QFETCH(double, newPrice);
    QFETCH(int, type);
    QCOMPARE(OrderWords::orderTypeForMove(side, current, hasTrade, 100.0, comment, newPrice, 0.25),
             type);
}

void tst_OrderWords::sizeHist()
{
    TnIdNameModel model;
    auto ids = [&model] {
        QList<int> out;
        for (const IdNameItem &row : std::as_const(model.rows))
            out << row.id;
        return out;
    };
    for (int size : {1, 3, 5})
        OrderWords::addSizeHist(model, size, QString::number(size));
    QCOMPARE(ids(), (QList<int> {5, 3, 1}));
    QVERIFY(model.changed);

    OrderWords::addSizeHist(model, 3, QStringLiteral("3"));
    QCOMPARE(ids(), (QList<int> {3, 5, 1}));
    QCOMPARE(model.rows.first().name, QStringLiteral("3"));

    model.changed = false;
    OrderWords::addSizeHist(model, 3, QStringLiteral("3"));   // already first
    OrderWords::addSizeHist(model, 0, QStringLiteral("0"));
    QVERIFY(!model.changed);

    for (int size = 10; size < 21; ++size)
        OrderWords::addSizeHist(model, size, QString::number(size));
    QCOMPARE(model.rows.size(), 10);
    QCOMPARE(model.rows.first().id, 20);
    QCOMPARE(model.rows.last().id, 11);
}

void tst_OrderWords::bracketCashInTheInstrumentCurrency()
{
    // The hub probes its backend hosts when built: a loopback port that refuses.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_orderwords"));
    quint16 port = 0;
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(), QCoreApplication::applicationName());
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"),
                       QStringList {QStringLiteral("127.0.0.1:%1").arg(port)});
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }
    TnData hub(nullptr, nullptr, false);
    hub.checkTimer.stop();
    QTRY_VERIFY(!hub.isProbeRunning());
    hub.currencyHash.insert(978, {1, QStringLiteral("EUR"), 1.0});
    hub.currencyHash.insert(840, {0, QStringLiteral("$"), 1.0});

    SymbolInfoItem fesx;
    fesx.id = 5;
    fesx.cid = 978;
    SymbolInfoItem es;
    es.id = 42;
    es.cid = 840;
    OrderParam p;
    p.state = 1;
    p.unit = 3;
    p.stop_loss = 250;
    p.take_profit = 75;
    QCOMPARE(TnTrading::bracketText(p, &fesx),
             QStringLiteral("S/L %1; T/P %2")
                     .arg(TnData::moneyToStr(1, QStringLiteral("EUR"), false, 250),
                          TnData::moneyToStr(1, QStringLiteral("EUR"), false, 75)));
    QCOMPARE(TnTrading::bracketValueText(250, 3, &es), QStringLiteral("$250"));
    // Ticks and percent know no currency.
    QCOMPARE(TnTrading::bracketValueText(250, 1, &es), TnData::intToStr(250));
}

QTEST_GUILESS_MAIN(tst_OrderWords)
#include "tst_orderwords.moc"
