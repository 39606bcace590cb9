/*
 * Pins down what QML and the meta-type system see of the program's types. initTestCase registers
 * the types and then builds one engine, which the document tests share. A data row names a QML
 * document and a property, and documents() loads the one and compares the other. The remaining
 * tests look types up by name, send records through queued signals into a second thread, and turn
 * time frame codes into texts and back. Many expected values are plain numbers, so renumbering an
 * enumeration fails here even where the C++ code still compiles.
 */
#include "chart/overlays/lineitem.h"
#include "tradingmodels/dealitem.h"
#include "trading/orderparam.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// Sends records across a thread boundary, as the link and the trading engine do.
class Courier : public QObject
{
    Q_OBJECT
signals:
    // Delivery is queued, so Qt copies the referenced record when the signal is emitted, and the
    // sender's local may change afterwards.
    void deal(const DealItem &item);
    void order(const OrderParam &param);
    void line(const LineItem &line);
};

// Builds the URL of a test document below the directory in TARNEX_TEST_SOURCE_DIR. With the
// variable unset the prefix is empty and the path starts at /tests/data/.
QUrl dataUrl(const QString &name)
{
    return QUrl::fromLocalFile(qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR")
                               + QStringLiteral("/tests/data/") + name);
}

} // namespace

class TstQmlTypes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void documents_data();
    void documents();
    void styleIsOneObject();
    void enumerationMetaTypes();
    void recordsCrossThreads();
    void clusterTypeTexts_data();
    void clusterTypeTexts();
    void clusterTypeShortNames();

private:
    // Created after the registration, as the program does.
    std::unique_ptr<QQmlEngine> engine;
};

// Qt Test runs this once before the other slots. Test mode moves the standard paths to a separate
// location, away from the user's own files, and is switched on before the types are registered or
// an engine exists.
void TstQmlTypes::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    TnQmlType::registerQmlTypes();
    engine = std::make_unique<QQmlEngine>();
}

// Rows that share a document fail together when it does not compile, while a changed constant
// fails just its own row.
void TstQmlTypes::documents_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    const QString enums = QStringLiteral("qmltypes_enums.qml");
    QTest::newRow("TnQmlType chart kind") << enums << QByteArray("ckDoubleCluster") << QVariant(2);
    QTest::newRow("TnQmlType -2 frame") << enums << QByteArray("tfEuUsAsia") << QVariant(-2);
    QTest::newRow("TnQmlType rms role") << enums << QByteArray("rmsAllowFee") << QVariant(272);
    QTest::newRow("TnQmlType ray") << enums << QByteArray("dtRayBottom") << QVariant(4);
    QTest::newRow("TnSetupModel") << enums << QByteArray("subMenuType") << QVariant(3);
    QTest::newRow("MWModelTypes") << enums << QByteArray("mwTime") << QVariant(8);
    QTest::newRow("AlertLogModelTypes") << enums << QByteArray("alertText") << QVariant(5);
    QTest::newRow("TimeSalesModelTypes") << enums << QByteArray("tsBalance") << QVariant(18);
    QTest::newRow("VolJournalModelTypes") << enums << QByteArray("vjNowDeltaAggressor")
                                          << QVariant(5);
    QTest::newRow("AllPricesModelTypes") << enums << QByteArray("apDeltaAggressor") << QVariant(6);
    QTest::newRow("ClusterSearchModelTypes") << enums << QByteArray("csMaxDeltaAggressor")
                                             << QVariant(32);
    QTest::newRow("TradingDoMModelTypes") << enums << QByteArray("domLabel") << QVariant(20);
    QTest::newRow("LimitTypes role") << enums << QByteArray("limitSound") << QVariant(277);
    QTest::newRow("LimitTypes data type") << enums << QByteArray("limitDomDelta") << QVariant(27);
    QTest::newRow("LimitTypes bar side") << enums << QByteArray("limitOcDown") << QVariant(-2);
    QTest::newRow("LimitTypes trade type") << enums << QByteArray("limitHide") << QVariant(-1);
    QTest::newRow("LineTypes price line") << enums << QByteArray("lpPriceKnown") << QVariant(true);
    QTest::newRow("LineTypes time line") << enums << QByteArray("lpTime") << QVariant(1);
    QTest::newRow("LineTypes text place") << enums << QByteArray("tpRightBottom") << QVariant(4);
    const QString style = QStringLiteral("qmltypes_style.qml");
    QTest::newRow("TnStyle colour") << style << QByteArray("menuBack")
                                    << QVariant(QColor(QStringLiteral("#0000A6")));
    const QString items = QStringLiteral("qmltypes_items.qml");
    QTest::newRow("TnSymbolItem") << items << QByteArray("symbolId") << QVariant(0);
    QTest::newRow("TnSymbolItem type name") << items << QByteArray("secTypeName")
                                            << QVariant(QStringLiteral("-"));
    QTest::newRow("TnSetupModel rows") << items << QByteArray("menuRows") << QVariant(0);
    QTest::newRow("QlLinePlotItem") << items << QByteArray("plotWidth") << QVariant(50.0);
    QTest::newRow("enumeration holders") << items << QByteArray("typesMade") << QVariant(true);
    QTest::newRow("OrderParamSave") << items << QByteArray("bracketMade") << QVariant(true);
}

void TstQmlTypes::documents()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // A local file is loaded by the time the constructor returns, so create() can follow at once.
    // A remote URL would first have to reach the ready state.
    QQmlComponent component(engine.get(), dataUrl(file));
    std::unique_ptr<QObject> obj(component.create());
    QVERIFY2(obj, qPrintable(component.errorString()));
    const QVariant value = obj->property(property.constData());
    // QObject::property returns an invalid variant for an unknown name, so a misspelt property is
    // reported by name and not as a wrong value.
    QVERIFY2(value.isValid(), property.constData());
    QCOMPARE(value, expected);
}

// Loads the same document twice in one engine and compares the addresses of the style objects. A
// type registered as plainly creatable would give each root its own object and fail here.
void TstQmlTypes::styleIsOneObject()
{
    QQmlComponent first(engine.get(), dataUrl(QStringLiteral("qmltypes_style.qml")));
    QQmlComponent second(engine.get(), dataUrl(QStringLiteral("qmltypes_style.qml")));
    std::unique_ptr<QObject> a(first.create());
    std::unique_ptr<QObject> b(second.create());
    QVERIFY2(a && b, qPrintable(first.errorString() + second.errorString()));
    auto *styleA = a->property("style").value<QObject *>();
    QVERIFY(styleA);
    QCOMPARE(b->property("style").value<QObject *>(), styleA);
}

// fromName searches by text, so each entry must match a registered name letter for letter, scope
// included.
void TstQmlTypes::enumerationMetaTypes()
{
    const char *const names[] = {
        "QAbstractSocket::SocketError", "ChartCtrlType", "ChartElementType",
        "TnBaseProp::DataTypes", "TnBaseProp::DialogRes", "TnSetupModel::ItemTypes",
        "MWModelTypes::ColDataRoles", "AlertLogModelTypes::ColDataRoles",
        "TimeSalesModelTypes::ColDataRoles", "VolJournalModelTypes::ColDataRoles",
        "AllPricesModelTypes::ColDataRoles", "ClusterSearchModelTypes::ColDataRoles",
        "TnQmlType::TimeFrameConst", "TnQmlType::ClusterType", "TnQmlType::IdNameColRoles",
        "TnQmlType::DeltaType", "TnQmlType::RmsColRoles", "TnQmlType::LineType",
        "TnQmlType::ChartKind", "TnQmlType::ChartBarType", "TnQmlType::ChartClusterType",
        "TnQmlType::DrawToolType", "TnQmlType::DrawToolCtrl", "TnQmlType::DrawToolRay",
        "TnQmlType::VisType", "TradingDoMModelTypes::ColDataRoles", "ExchConnModel::ColRoles",
        "LineTypes::LinePos", "LineTypes::TextPos", "LineItem"};
    for (const char *name : names)
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    QCOMPARE(int(TnQmlType::TfEuUsAsia), -2);
}

void TstQmlTypes::recordsCrossThreads()
{
    // Queued connections copy the records through the meta-type system.
    Courier courier;
    QThread worker;
    QObject receiver;
    // The context object decides where a queued lambda runs, so after this move the three lambdas
    // below execute in the worker.
    receiver.moveToThread(&worker);
    DealItem gotDeal;
    OrderParam gotOrder;
    connect(&courier, &Courier::deal, &receiver, [&](const DealItem &d) { gotDeal = d; },
            Qt::QueuedConnection);
    connect(&courier, &Courier::order, &receiver, [&](const OrderParam &p) { gotOrder = p; },
            Qt::QueuedConnection);
    LineItem gotLine;
    connect(&courier, &Courier::line, &receiver, [&](const LineItem &l) { gotLine = l; },
            Qt::QueuedConnection);
    // Records emitted before the worker's event loop is up wait in its queue and are delivered
    // once it runs.
    worker.start();
    DealItem deal;
    deal.symId = 42;
    deal.priceText = QStringLiteral("4500.25");
    OrderParam order;
    order.take_profit = 12;
    emit courier.deal(deal);
    emit courier.order(order);
    LineItem line;
    // A fresh random id cannot match what gotLine starts with, so the poll on uuid succeeds only
    // after delivery.
    line.uuid = QUuid::createUuid();
    line.linePos = LineTypes::LpTime;
    line.textPos = LineTypes::TpCenter;
    line.moment = QDateTime(QDate(2024, 3, 15), QTime(14, 30), Qt::UTC);
    line.text = QStringLiteral("Open");
    line.idAlert = 77;
    emit courier.line(line);
    QTRY_COMPARE(gotDeal.symId, 42);
    QCOMPARE(gotDeal.priceText, QStringLiteral("4500.25"));
    QTRY_COMPARE(gotOrder.take_profit, 12);
    QTRY_COMPARE(gotLine.uuid, line.uuid);
    QCOMPARE(gotLine.linePos, int(LineTypes::LpTime));
    QCOMPARE(gotLine.textPos, int(LineTypes::TpCenter));
    QCOMPARE(gotLine.moment, line.moment);
    QCOMPARE(gotLine.text, QStringLiteral("Open"));
    QCOMPARE(gotLine.idAlert, 77);
    // A QThread must not be destroyed while it runs: quit() ends the event loop and wait() joins
    // the thread before the locals go.
    worker.quit();
    worker.wait();
    QVERIFY(QMetaType::fromName("DealItem").isValid());
    QVERIFY(QMetaType::fromName("OrderParam").isValid());
    QVERIFY(QMetaType::fromName("LineItem").isValid());
}

// Codes 0 to 10 have a key, and 1 to 6 of them count as ranges; 11 and -1 lie just outside and
// give empty texts. Codes 3 and 4 share the short name RD, so only the key identifies a code.
void TstQmlTypes::clusterTypeTexts_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("shortName");
    QTest::newRow("time frame") << 0 << "tf" << false << "";
    QTest::newRow("range volume") << 1 << "r_vol" << true << "RV";
    QTest::newRow("range bar size") << 2 << "r_bsize" << true << "RS";
    QTest::newRow("range delta td") << 3 << "r_dtd" << true << "RD";
    QTest::newRow("range delta aggressor") << 4 << "r_da" << true << "RD";
    QTest::newRow("range trades") << 5 << "r_trade" << true << "RT";
    QTest::newRow("renko") << 6 << "r_renko" << true << "RR";
    QTest::newRow("tick") << 7 << "tick" << false << "";
    QTest::newRow("reverse") << 8 << "reverse" << false << "";
    QTest::newRow("market watch") << 9 << "market_watch" << false << "";
    QTest::newRow("trading dom") << 10 << "trading_dom" << false << "";
    QTest::newRow("beyond") << 11 << "" << false << "";
    QTest::newRow("negative") << -1 << "" << false << "";
}

void TstQmlTypes::clusterTypeTexts()
{
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(bool, range);
    QFETCH(QString, shortName);
    QCOMPARE(TnQmlType::tfConstToStr(value), key);
    QCOMPARE(TnQmlType::isRangeTf(value), range);
    QCOMPARE(TnQmlType::rangeTfShortName(value), shortName);
    // Empty keys are left out of the way back: an empty text converts to 0, so 11 and -1 could not
    // return to themselves.
    if (!key.isEmpty())
        QCOMPARE(TnQmlType::strToTfConst(key), value);
}

void TstQmlTypes::clusterTypeShortNames()
{
    // Keys are case sensitive and an unknown text falls back to 0. "TF" alone cannot show this, as
    // "tf" is 0 too; "R_VOL" can, since "r_vol" is 1.
    QCOMPARE(TnQmlType::strToTfConst(QStringLiteral("TF")), 0);
    QCOMPARE(TnQmlType::strToTfConst(QStringLiteral("R_VOL")), 0);
    QCOMPARE(TnQmlType::strToTfConst(QString()), 0);
    const QStringList names = {"V", "D", "D%", "S", "B", "Tr", "MT", "TN", "Cl", ""};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(TnQmlType::clusterTypeShortName(i), names.at(i));
    QCOMPARE(TnQmlType::clusterTypeShortName(-1), QString());
}

// Creates the application object ahead of the test object, so the engine held by the test is
// destroyed first. The moc include must follow the Q_OBJECT classes, which are defined in this
// .cpp.
QTEST_MAIN(TstQmlTypes)
#include "tst_qmltypes.moc"
