// The server price alert table and the hub's removal of a fired alert's row.
#include "market/priceserveralertmodel.h"
#include "hub/tndata.h"

#include <QAbstractItemModelTester>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

PriceAlertItem alert(int sid, qint64 aid, int side, int vtf)
{
    PriceAlertItem item;
    item.sid = sid;
    item.aid = aid;
    item.side = side;
    item.vtf = vtf;
    item.tf = 60;
    item.price = 101.25;
    item.time = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 5), Qt::UTC);
    item.symbolText = QStringLiteral("ES");
    item.priceText = QStringLiteral("101.25");
    item.updateText();
    return item;
}

QStringList columns(const PriceServerAlertModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c), Qt::DisplayRole).toString();
    return out;
}

} // namespace

class tst_PriceServerAlerts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void outsideTheTable();
    void unknownVisibilityKeepsItsText();
    void removeAndUpdate();
    void hubRemovesByInstrumentAndAlertId();
};

void tst_PriceServerAlerts::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_PriceServerAlerts::texts_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("vtf");
    QTest::addColumn<QString>("sideText");
    QTest::addColumn<QString>("vtfText");
    QTest::newRow("above, lower time frames") << 1 << -1 << "Above" << "Less";
    QTest::newRow("below, this time frame") << -1 << 0 << "Below" << "Self";
    QTest::newRow("side 0 reads below, all") << 0 << 1 << "Below" << "All";
}

void tst_PriceServerAlerts::texts()
{
    QFETCH(int, side);
    QFETCH(int, vtf);
    QFETCH(QString, sideText);
    QFETCH(QString, vtfText);
    PriceServerAlertModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.addRow(alert(100, 1700000000001LL, side, vtf));
    const QString time = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 5), Qt::UTC)
                                 .toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                                           + QStringLiteral(" hh:mm:ss"));
    QCOMPARE(columns(m, 0), (QStringList{"ES", sideText, "101.25", time,
                                         TnData::timeFrameToStr(60), vtfText}));
    for (int c = 0; c < m.columnCount(); ++c)
        QCOMPARE(m.data(m.index(0, c), PriceServerAlertModel::SideRole).toInt(), side);
    QCOMPARE(m.roleNames().value(257), QByteArray("side_role"));
    QCOMPARE(m.roleNames().value(0), QByteArray("display"));
}

void tst_PriceServerAlerts::outsideTheTable()
{
    PriceServerAlertModel m;
    m.addRow(alert(100, 1, 1, 1));
    const QVariant beyond = m.data(m.index(0, 0).siblingAtColumn(6), Qt::DisplayRole);
    QVERIFY(beyond.isValid());
    QCOMPARE(beyond.toString(), QString());
    QCOMPARE(m.data(QModelIndex(), Qt::DisplayRole), QVariant(QString()));
}

void tst_PriceServerAlerts::unknownVisibilityKeepsItsText()
{
    PriceAlertItem item = alert(100, 1, 1, -1);
    item.vtf = 2;
    item.updateText();
    QCOMPARE(item.vtfText, QStringLiteral("Less"));
}

void tst_PriceServerAlerts::removeAndUpdate()
{
    PriceServerAlertModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 4; ++i)
        m.addRow(alert(100 + i, i + 1, 1, 1));
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.updateRow(3);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(3, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m.index(3, 5));
    m.updateRow(4);
    QCOMPARE(changed.size(), 1);

    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QVERIFY(m.removeRows(-1, 1));
    QVERIFY(m.removeRows(4, 1));
    QVERIFY(m.removeRows(0, 0));
    QCOMPARE(removed.size(), 0);
    // At most count rows, announced exactly.
    QVERIFY(m.removeRows(2, 5));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
    QCOMPARE(m.rowCount(), 2);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.refresh();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m.rowCount(), 2);
}

void tst_PriceServerAlerts::hubRemovesByInstrumentAndAlertId()
{
    QQmlApplicationEngine engine;
    TnData hub(nullptr, &engine, false);
    hub.checkTimer.stop();
    auto *model = qobject_cast<PriceServerAlertModel *>(
            hub.property("p_PriceServeAlert").value<QObject *>());
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two lines set up in the same millisecond share the alert id.
    model->addRow(alert(900041, 1700000000001LL, 1, 1));
    model->addRow(alert(100, 1700000000001LL, -1, 1));
    model->addRow(alert(100, 1700000000001LL, 1, 1));
    hub.removeServerAlertRow(100, 1700000000002LL);
    hub.removeServerAlertRow(41, 1700000000001LL);
    QCOMPARE(model->rowCount(), 3);
    hub.removeServerAlertRow(100, 1700000000001LL);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->rows.at(0).sid, 900041);
    QCOMPARE(model->rows.at(1).side, 1);
}

QTEST_MAIN(tst_PriceServerAlerts)
#include "tst_priceserveralerts.moc"
