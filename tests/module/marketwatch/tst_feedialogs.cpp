// The main Market Watch's trading fee and invoice dialogs, opened from its setup menu,
// against the backend peer: the fee list it keeps (345 saved, 344 after the next logon) and
// the invoices it serves per firm (365).
#include "backendinvoices.h"
#include "backendsources.h"
#include "module/marketwatch/marketwatch.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "models/invoicemodel.h"
#include "settings/tnsettings.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "tradingmodels/feesymbolmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>
#include <QTimeZone>

#include <memory>

namespace {

// Works the two dialogs as a user would and checks what they show, what the hub's models hold and
// what reaches the backend peer. For each test, init() starts a fresh store, peer and hub and logs
// on; cleanup() takes them down. A test gets its window from openDialog(), reads it through item()
// and rows(), and reads the fee lists the peer received through savedFees(). Direct results of a
// click are compared at once, while answers from the backend and newly created rows are waited for
// with the QTRY macros.
constexpr int Es = 100;
constexpr int Oil = 90; // CL, no fee of the peer's list

// Two different sites, written to the settings by init(), so an invoice link built for the wrong
// firm gives a different address.
const QString kOwnSite = QStringLiteral("https://own.example");
const QString kPartnerSite = QStringLiteral("https://partner.example");

// Depth-first search through the visual tree, starting with the item itself; the first match wins
// and null means none. It follows childItems() because rows created by a list view are visual
// children of it and need not be its QObject children. Names that repeat in every row, such as
// "txtFeeRow", must be searched from the row, not from the dialog.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A left click in the middle of the item, as the user gives it.
void click(QQuickItem *item)
{
    // Inside this helper a failed QVERIFY leaves click() alone: the test is marked as failed, but
    // the calling function goes on.
    QVERIFY(item);
    // Scene coordinates are what the window expects: for an item of 100 by 20 the point is its
    // (50,10), moved by the item's place in the window. The click goes to whatever lies on top
    // there.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// The marker "<missing>" keeps a file that cannot be opened apart from an empty one when the
// contents are compared.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Takes the addresses the system would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Must stay a slot or invokable method that takes a QUrl, since QDesktopServices calls it by
    // the name given to setUrlHandler().
    void open(const QUrl &url) { opened.append(url); }
};

// QObject has to be the first base for moc. The hub, peer and engine used below, and the calls
// that start and stop them, come in through TestTrading.
class tst_FeeDialogs : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void feeDialogOpens();
    void feeAddEdit_data();
    void feeAddEdit();
    void feeRowClickAndDelete();
    void feeRowOfAnUnknownSymbol();
    void feesKeptOverALogon();

    void invoiceDialogOpensEmpty();
    void invoiceListsAfterApply_data();
    void invoiceListsAfterApply();
    void invoiceLateReplyAfterAFirmChange();
    void invoiceDatesKeptInOrder();
    void invoiceExport();

private:
    // Looked up on every call and not stored, because feesKeptOverALogon() replaces the hub. Null
    // until the hub has its main Market Watch.
    MarketWatch *mainWatch() const { return qobject_cast<MarketWatch *>(hub->mainMarketWatch); }
    QQuickWindow *openDialog(const char *action, const char *name);
    QQuickItem *item(QQuickWindow *dlg, const QString &name) const
    {
        return findItem(dlg->contentItem(), name);
    }
    QStringList rows(QQuickWindow *dlg, const QString &prefix, const QStringList &cells) const;
    QList<QJsonArray> savedFees() const;
    void apply(QQuickWindow *dlg, const QString &firm);

    // Holds the exported file and is removed together with the test object.
    QTemporaryDir dir;
    // Both testers watch models that belong to the hub, so they must be released before the hub
    // is.
    std::unique_ptr<QAbstractItemModelTester> feeTester;
    std::unique_ptr<QAbstractItemModelTester> invoiceTester;
};

void tst_FeeDialogs::initTestCase()
{
    // Installed ahead of the application and its QML, so errors from the very first document are
    // caught too.
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_feedialogs"));
    QVERIFY(dir.isValid());
}

void tst_FeeDialogs::init()
{
    // Emptied first; in the other order the reset would take away the two sites written below.
    resetStore();
    // Organisation and application name come from the running application, so initApp() must have
    // set them before this.
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.setValue(QStringLiteral("OwnSite"), kOwnSite);
    store.setValue(QStringLiteral("PartnerSite"), kPartnerSite);
    // Writes the sites to disk before the hub starts and reads its settings.
    store.sync();
    // From here on the order matters: the invoices are installed on the peer that startBackend()
    // creates, and the hub starts when there is a backend for it to reach.
    QVERIFY(startBackend());
    installInvoices(*peer);
    // The data server behind the sources, and the fee list after every logon.
    QVERIFY(startStream());
    QVERIFY(startHub(true));
    // Attached before the logon, so the testers also check the signals of the first fill of the
    // fee list.
    feeTester = std::make_unique<QAbstractItemModelTester>(
            hub->trading->symbolFeeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    invoiceTester = std::make_unique<QAbstractItemModelTester>(
            &hub->invoiceModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(logOn());
    // The window reports itself some time after the logon. mainWatch() is tested first, as it can
    // still be null while waiting.
    QTRY_VERIFY_WITH_TIMEOUT(mainWatch() && mainWatch()->qmlWin, 10000);
    // The tests address rows 0 to 3 directly, so the four saved fees must have arrived before one
    // of them starts.
    QTRY_COMPARE(hub->trading->symbolFeeModel()->rowCount(), 4);
}

void tst_FeeDialogs::cleanup()
{
    // The testers go before stopAll() takes down what they watch. After feesKeptOverALogon() both
    // pointers are already null, and resetting a null pointer does nothing.
    feeTester.reset();
    invoiceTester.reset();
    stopAll();
}

QQuickWindow *tst_FeeDialogs::openDialog(const char *action, const char *name)
{
    // The setup menu's entry, as the user picks it.
    mainWatch()->onSetupMenu(QLatin1String(action), QString(), 0);
    // Looked up straight after the menu call, so the dialog must be created within that call and
    // be a QObject descendant of the main window. Null is returned when it is not found, and
    // callers check for it.
    auto *dlg = mainWatch()->qmlWin->findChild<QQuickWindow *>(QLatin1String(name));
    // Mouse events need a window that is on screen. The result is dropped: running out of time is
    // not a failure by itself, and the checks that follow decide.
    if (dlg)
        (void)QTest::qWaitForWindowExposed(dlg);
    return dlg;
}

// Turns the visible list into one text per row, with the cells joined by a bar, such as "Unknown
// (id 2)|0.05|%". A whole list can then be compared in one step, and a mismatch prints the
// complete content.
QStringList tst_FeeDialogs::rows(QQuickWindow *dlg, const QString &prefix,
                                 const QStringList &cells) const
{
    QStringList out;
    auto *list = item(dlg, QStringLiteral("list"));
    // A list that is not found counts as empty, so the comparison fails with an empty result.
    const int n = list ? list->property("count").toInt() : 0;
    for (int r = 0; r < n; ++r) {
        QQuickItem *row = item(dlg, prefix + QString::number(r));
        // A list view creates its rows a little after the count changes. The placeholder makes
        // such a moment an ordinary mismatch that QTRY_COMPARE can try again.
        if (!row) {
            out << QStringLiteral("<no row>");
            continue;
        }
        QStringList texts;
        // Searched from the row, because every row has cells of the same names. The names passed
        // in must exist in the row.
        for (const QString &cell : cells)
            texts << findItem(row, cell)->property("text").toString();
        out << texts.join(QLatin1Char('|'));
    }
    return out;
}

// Goes through the messages of the peer's latest link and returns one JSON array for each save,
// oldest first. Each array is a full fee list, not a single change. Without a link the result is
// empty, and saves sent over an earlier link do not appear.
QList<QJsonArray> tst_FeeDialogs::savedFees() const
{
    QList<QJsonArray> out;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        const TnMessage &m = link->message(i);
        if (m.type() != TnMessage::ocaSaveSymbolFee)
            continue;
        // The list travels as JSON text inside one message field. Text that is not a JSON array
        // would show up here as an empty array.
        QString text;
        m.getString(TnMessage::ocfText, text);
        out << QJsonDocument::fromJson(text.toUtf8()).array();
    }
    return out;
}

// ---- Trading fee ----

void tst_FeeDialogs::feeDialogOpens()
{
    QQuickWindow *dlg = openDialog("trading_fee", "SymbolFeeDialog");
    QVERIFY(dlg);
    QCOMPARE(dlg->title(), QStringLiteral("Trading Fee"));
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("trading fee"));
    // The size follows the scale factor and is cut to whole pixels: at 1.25 the dialog is 525 by
    // 625.
    const double scale = dlg->property("scale_factor").toDouble();
    QCOMPARE(dlg->width(), int(420 * scale));
    QCOMPARE(dlg->height(), int(500 * scale));
    // The menu named the rows of known symbols before it opened the dialog.
    const FeeSymbolModel *fees = hub->trading->symbolFeeModel();
    QVERIFY(fees->rows.at(2).name.startsWith(QLatin1String("ES (")));
    const QStringList cells{QStringLiteral("txtSymRow"), QStringLiteral("txtFeeRow"),
                            QStringLiteral("txtTypeRow")};
    // Waited for, since the rows are created after the dialog opens. The third cell shows the fee
    // type, F for a fixed fee and % for a percentage.
    QTRY_COMPARE(rows(dlg, QStringLiteral("feeRow"), cells),
             (QStringList{fees->rows.at(0).name + QStringLiteral("|2.25|F"),
                          QStringLiteral("Unknown (id 2)|0.05|%"),
                          fees->rows.at(2).name + QStringLiteral("|1.5|F"),
                          fees->rows.at(3).name + QStringLiteral("|0.01|%")}));
    // No row is current at first, and so there is nothing to delete and the button stays hidden.
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("currentIndex").toInt(), -1);
    QVERIFY(!item(dlg, QStringLiteral("btnDelete"))->isVisible());
    // Id 0 means that no symbol is chosen; feeAddEdit() checks that Apply refuses it.
    QCOMPARE(item(dlg, QStringLiteral("symSelect"))->property("currentId").toInt(), 0);
    QCOMPARE(item(dlg, QStringLiteral("cbType"))->property("currentText").toString(),
             QStringLiteral("Fixed"));
    QCOMPARE(item(dlg, QStringLiteral("cbType"))->property("currentId").toInt(), 1);
    QCOMPARE(item(dlg, QStringLiteral("fieldFee"))->property("text").toString(), QStringLiteral("0"));
    // Escape closes the dialog, and its object goes away a little later, hence the wait until it
    // can no longer be found.
    QTest::keyClick(dlg, Qt::Key_Escape);
    QTRY_VERIFY(!mainWatch()->qmlWin->findChild<QQuickWindow *>(QStringLiteral("SymbolFeeDialog")));
}

// `current` is the row expected to be current after Apply, or -1 when the entry is refused, and
// `count` the number of rows then. `shown` is fee and type as displayed, `saved` the fee text sent
// to the backend, left empty when nothing may be sent.
void tst_FeeDialogs::feeAddEdit_data()
{
    QTest::addColumn<int>("symbol");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");

    // A new symbol goes to the top, so the four rows become five and row 0 is current.
    QTest::newRow("new symbol: row 0") << Oil << 1 << "2.5" << 0 << 5 << "2.5|F" << "2.5";
    // ES already has row 2, so its fee changes there and the count stays at four.
    QTest::newRow("existing symbol: in place") << Es << 2 << "0.75" << 2 << 4 << "0.75|%" << "0.75";
    QTest::newRow("trailing zeros cut") << Oil << 2 << "2.5000" << 0 << 5 << "2.5|%" << "2.5";
    // The field keeps ten characters.
    QTest::newRow("eight decimals") << Oil << 1 << "0.1234567890" << 0 << 5 << "0.12345678|F"
                                    << "0.12345678";
    // In this row and the next two the entry is refused. The current row then ends at -1, although
    // row 1 was current before Apply.
    QTest::newRow("no symbol") << 0 << 1 << "1" << -1 << 4 << "" << "";
    QTest::newRow("empty fee") << Oil << 1 << "" << -1 << 4 << "" << "";
    QTest::newRow("not a number") << Oil << 1 << "abc" << -1 << 4 << "" << "";
}

void tst_FeeDialogs::feeAddEdit()
{
    QFETCH(int, symbol);
    QFETCH(int, type);
    QFETCH(QString, fee);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(QString, shown);
    QFETCH(QString, saved);

    // Oil has no saved fee, so the logon brings no row for it. Its details are fetched first, and
    // the name of the new row is checked to begin with CL further down.
    QVERIFY(details(Oil));
    QQuickWindow *dlg = openDialog("trading_fee", "SymbolFeeDialog");
    QVERIFY(dlg);
    QQuickItem *list = item(dlg, QStringLiteral("list"));
    // Another row current before: the result decides the current row.
    QTRY_VERIFY(item(dlg, QStringLiteral("feeRow1")));
    click(item(dlg, QStringLiteral("feeRow1")));
    QCOMPARE(list->property("currentIndex").toInt(), 1);

    // Functions declared in QML without parameter types take QVariant arguments, so the number is
    // wrapped and not passed as an int.
    QMetaObject::invokeMethod(item(dlg, QStringLiteral("symSelect")), "setVal", Q_ARG(QVariant, symbol));
    QCOMPARE(item(dlg, QStringLiteral("symSelect"))->property("currentId").toInt(), symbol);
    QMetaObject::invokeMethod(item(dlg, QStringLiteral("cbType")), "setVal", Q_ARG(QVariant, type));
    item(dlg, QStringLiteral("fieldFee"))->setProperty("text", fee);
    click(item(dlg, QStringLiteral("btnApply")));

    // Compared without waiting, as the click sets the current row before it returns. The Delete
    // button follows it: visible from row 0 upward, hidden at -1.
    QCOMPARE(list->property("currentIndex").toInt(), current);
    QCOMPARE(item(dlg, QStringLiteral("btnDelete"))->isVisible(), current >= 0);
    // The view updates its count after the model has changed, so this one is waited for.
    QTRY_COMPARE(list->property("count").toInt(), count);
    if (current >= 0) {
        const QStringList all = rows(dlg, QStringLiteral("feeRow"),
                                     {QStringLiteral("txtFeeRow"), QStringLiteral("txtTypeRow")});
        QCOMPARE(all.at(current), shown);
        // Checked for Oil alone, whose new row is expected at the top; the ES case keeps a row
        // that was there before.
        if (symbol == Oil)
            QVERIFY(findItem(item(dlg, QStringLiteral("feeRow0")), QStringLiteral("txtSymRow"))
                            ->property("text").toString().startsWith(QLatin1String("CL")));
    }
    // The whole list is saved after an accepted change, with the fee as a text.
    QTRY_COMPARE(savedFees().size(), saved.isEmpty() ? 0 : 1);
    if (!saved.isEmpty()) {
        const QJsonArray sent = savedFees().first();
        // The message holds the whole list in the order shown, so its size equals the row count
        // and the changed entry is found at the current row. For ES that is index 2 of four.
        QCOMPARE(sent.size(), count);
        // Whole objects are compared, so an additional key would fail the test, and so would a fee
        // sent as the number 2.5 in place of the text "2.5".
        QCOMPARE(sent.at(current).toObject(),
                 (QJsonObject{{QStringLiteral("id"), symbol}, {QStringLiteral("type"), type},
                              {QStringLiteral("fee"), saved}}));
    }
}

void tst_FeeDialogs::feeRowClickAndDelete()
{
    QQuickWindow *dlg = openDialog("trading_fee", "SymbolFeeDialog");
    QVERIFY(dlg);
    QQuickItem *list = item(dlg, QStringLiteral("list"));
    QQuickItem *fee = item(dlg, QStringLiteral("fieldFee"));
    // Waiting for the last of the four rows means that the others can be clicked as well.
    QTRY_VERIFY(item(dlg, QStringLiteral("feeRow3")));
    // A click loads the row into the editors; a second click on it does not.
    click(item(dlg, QStringLiteral("feeRow3")));
    // Row 3 holds symbol 101 with type 2 and fee 0.01, and all three editors must take over its
    // values.
    QCOMPARE(list->property("currentIndex").toInt(), 3);
    QCOMPARE(item(dlg, QStringLiteral("symSelect"))->property("currentId").toInt(), 101);
    QCOMPARE(item(dlg, QStringLiteral("cbType"))->property("currentId").toInt(), 2);
    QCOMPARE(fee->property("text").toString(), QStringLiteral("0.01"));
    // Stands for something the user has typed. If the second click loaded the row again, the 9
    // would be replaced by 0.01.
    fee->setProperty("text", QStringLiteral("9"));
    click(item(dlg, QStringLiteral("feeRow3")));
    QCOMPARE(fee->property("text").toString(), QStringLiteral("9"));
    // Another row: its values.
    click(item(dlg, QStringLiteral("feeRow2")));
    QCOMPARE(item(dlg, QStringLiteral("symSelect"))->property("currentId").toInt(), Es);
    QCOMPARE(item(dlg, QStringLiteral("cbType"))->property("currentId").toInt(), 1);
    QCOMPARE(fee->property("text").toString(), QStringLiteral("1.5"));

    // Created before the click to catch the signal. Its second argument is the first removed row,
    // so the value 2 shows that the ES row went, and the single signal shows that it went in one
    // step.
    QSignalSpy removed(hub->trading->symbolFeeModel(), &QAbstractItemModel::rowsRemoved);
    click(item(dlg, QStringLiteral("btnDelete")));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 2);
    QTRY_COMPARE(list->property("count").toInt(), 3);
    // The row after the deleted one does not become current, so a second click on Delete cannot
    // remove it by accident.
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QVERIFY(!item(dlg, QStringLiteral("btnDelete"))->isVisible());
    QTRY_COMPARE(savedFees().size(), 1);
    QList<int> ids;
    const QJsonArray sent = savedFees().first();
    for (const QJsonValue &v : sent)
        ids << v.toObject().value(QLatin1String("id")).toInt();
    // Id 100 is gone, and the others keep their order in the list sent to the backend.
    QCOMPARE(ids, (QList<int>{1, 2, 101}));
}

void tst_FeeDialogs::feeRowOfAnUnknownSymbol()
{
    QQuickWindow *dlg = openDialog("trading_fee", "SymbolFeeDialog");
    QVERIFY(dlg);
    const FeeSymbolModel *fees = hub->trading->symbolFeeModel();
    // Symbol 2 is not in the catalogue: its row has no name, and the list names it by id.
    QCOMPARE(fees->rows.at(1).id, 2);
    QCOMPARE(fees->rows.at(1).name, QString());
    QTRY_VERIFY(item(dlg, QStringLiteral("feeRow1")));
    QCOMPARE(findItem(item(dlg, QStringLiteral("feeRow1")), QStringLiteral("txtSymRow"))->property("text").toString(),
             QStringLiteral("Unknown (id 2)"));
    QQuickItem *sym = item(dlg, QStringLiteral("symSelect"));
    QTRY_VERIFY(item(dlg, QStringLiteral("feeRow3")));
    // A known symbol is loaded first, so the selector has a name on display that the next click
    // must clear.
    click(item(dlg, QStringLiteral("feeRow3")));
    QCOMPARE(sym->property("currentId").toInt(), 101);
    // Its row clicked next: the selector holds its id, shown empty.
    click(item(dlg, QStringLiteral("feeRow1")));
    // The id is kept although there is no name to show. The selector must not fall back to 0 or
    // stay on 101.
    QCOMPARE(sym->property("currentId").toInt(), 2);
    QCOMPARE(findItem(sym, QStringLiteral("symSelectField"))->property("text").toString(), QString());
    QCOMPARE(item(dlg, QStringLiteral("fieldFee"))->property("text").toString(), QStringLiteral("0.05"));
    // Deleting works on the current row and needs no symbol name: id 2 leaves the saved list and
    // 1, 100 and 101 remain.
    click(item(dlg, QStringLiteral("btnDelete")));
    QTRY_COMPARE(savedFees().size(), 1);
    QList<int> ids;
    const QJsonArray sent = savedFees().first();
    for (const QJsonValue &v : sent)
        ids << v.toObject().value(QLatin1String("id")).toInt();
    QCOMPARE(ids, (QList<int>{1, 100, 101}));
}

void tst_FeeDialogs::feesKeptOverALogon()
{
    QVERIFY(details(Oil));
    QQuickWindow *dlg = openDialog("trading_fee", "SymbolFeeDialog");
    QVERIFY(dlg);
    QMetaObject::invokeMethod(item(dlg, QStringLiteral("symSelect")), "setVal", Q_ARG(QVariant, Oil));
    item(dlg, QStringLiteral("fieldFee"))->setProperty("text", QStringLiteral("3.25"));
    click(item(dlg, QStringLiteral("btnApply")));
    // The save must have reached the peer before the hub is taken down, or the new start could
    // find the old list.
    QTRY_COMPARE(savedFees().size(), 1);
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaSaveSymbolFee), 1);
    // Kept as a copy, because the model it comes from is destroyed with the hub below. The four
    // saved fees and the new one make five.
    QList<SymbolFeeItem> before = hub->trading->symbolFeeModel()->rows;
    QCOMPARE(before.size(), 5);

    // A new start of the program against the same backend.
    feeTester.reset();
    // The testers go first because they watch the hub's models, then the engine whose QML uses the
    // hub, and the hub last. The peer keeps running, and with it the saved list.
    invoiceTester.reset();
    engine.reset();
    hub.reset();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    const FeeSymbolModel *fees = hub->trading->symbolFeeModel();
    // Five rows can come from the backend alone, since the model of this second hub began without
    // the first one's data.
    QTRY_COMPARE(fees->rowCount(), 5);
    // Compares position, id, type and fee, the values a save message carries. The name is not part
    // of that message and is left out.
    for (int r = 0; r < before.size(); ++r) {
        QCOMPARE(fees->rows.at(r).id, before.at(r).id);
        QCOMPARE(fees->rows.at(r).type, before.at(r).type);
        QCOMPARE(fees->rows.at(r).fee, before.at(r).fee);
    }
}

// ---- Invoices ----

void tst_FeeDialogs::apply(QQuickWindow *dlg, const QString &firm)
{
    QQuickItem *type = item(dlg, QStringLiteral("cbType"));
    QMetaObject::invokeMethod(type, "setValStr", Q_ARG(QVariant, firm));
    // Makes sure the box accepted the firm before Apply is clicked; otherwise the request would go
    // out for the firm chosen before. `firm` is the id, such as "TK", not the text shown.
    QCOMPARE(type->property("currentIdStr").toString(), firm);
    click(item(dlg, QStringLiteral("btnApply")));
}

void tst_FeeDialogs::invoiceDialogOpensEmpty()
{
    // An earlier use filled the list.
    hub->loadInvoice(QStringLiteral("TK"), QDate(2026, 12, 1), QDate(2026, 12, 15));
    // The rows must have arrived before the dialog opens, or the empty list checked below would
    // prove nothing.
    QTRY_COMPARE(hub->invoiceModel.rowCount(), 3);
    QQuickWindow *dlg = openDialog("invoices", "InvoiceDialog");
    QVERIFY(dlg);
    QCOMPARE(dlg->title(), QStringLiteral("Invoice"));
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("invoice"));
    const double scale = dlg->property("scale_factor").toDouble();
    QCOMPARE(dlg->width(), int(400 * scale));
    QCOMPARE(dlg->height(), int(500 * scale));
    // Opening the dialog empties the shared model, so rows of the earlier request are not shown
    // under today's dates.
    QCOMPARE(hub->invoiceModel.rowCount(), 0);
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("count").toInt(), 0);
    QCOMPARE(item(dlg, QStringLiteral("cbType"))->property("currentText").toString(),
             QStringLiteral("Tarnex"));
    // The day is taken from the hub in UTC; the local date can be another one around midnight.
    const QDate today = hub->utcDate();
    QCOMPARE(item(dlg, QStringLiteral("deFrom"))->property("selectedDate").toDate(), today);
    QCOMPARE(item(dlg, QStringLiteral("deTo"))->property("selectedDate").toDate(), today);
}

void tst_FeeDialogs::invoiceListsAfterApply_data()
{
    // Each firm is paired with the site its links must start with.
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("site");
    QTest::newRow("Tarnex: the maker's site") << "TK" << kOwnSite;
    QTest::newRow("Zem: the partner's site") << "Zem" << kPartnerSite;
}

void tst_FeeDialogs::invoiceListsAfterApply()
{
    QFETCH(QString, firm);
    QFETCH(QString, site);
    UrlRecorder recorder;
    // All three schemes are redirected, so a click on a link cannot start a browser during the
    // test.
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    // Declared after the recorder and therefore destroyed before it: the handlers are removed
    // while the object they call still exists, even when a check fails and the test returns early.
    const auto restore = qScopeGuard([] {
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    });

    QQuickWindow *dlg = openDialog("invoices", "InvoiceDialog");
    QVERIFY(dlg);
    const QDate from(2026, 11, 2);
    const QDate to(2026, 11, 20);
    // Moving the last day before the first also moves the first, as invoiceDatesKeptInOrder()
    // checks. The first day is set second, so the range ends up as 2 to 20 November.
    item(dlg, QStringLiteral("deTo"))->setProperty("selectedDate", to);
    item(dlg, QStringLiteral("deFrom"))->setProperty("selectedDate", from);
    apply(dlg, firm);
    QTRY_COMPARE(item(dlg, QStringLiteral("list"))->property("count").toInt(), 3);
    const QJsonArray sent = peerinvoices::invoices(firm, from, to);
    QStringList expected;
    for (const QJsonValue &v : sent) {
        const QJsonObject o = v.toObject();
        // The date arrives as a text of seconds since 1970. Reading it in UTC keeps the day from
        // shifting with the time zone of the machine.
        const QDate day = QDateTime::fromSecsSinceEpoch(o.value(QLatin1String("pd")).toString().toLongLong(),
                                                        QTimeZone::utc()).date();
        // The date follows the short format of the system locale, so the expected text is built
        // with the same locale and not written out.
        expected << QLocale::system().toString(day, QLocale::ShortFormat) + QLatin1Char('|')
                            + QStringLiteral("USD ") + o.value(QLatin1String("amt")).toString()
                            + QStringLiteral("|link");
    }
    QTRY_COMPARE(rows(dlg, QStringLiteral("invoiceRow"),
                  {QStringLiteral("txtDateRow"), QStringLiteral("txtPriceRow"),
                   QStringLiteral("txtLinkRow")}),
             expected);

    // The link opens the firm's invoice page; the click does not select the row.
    QQuickItem *link = findItem(item(dlg, QStringLiteral("invoiceRow1")), QStringLiteral("txtLinkRow"));
    const QString address = site + hub->invoiceModel.items().at(1).link;
    // Row 1 is the second invoice. Checking firm and order number in the link shows that the
    // address compared next is really the one for this row.
    QVERIFY(address.contains(QLatin1String("c2=") + firm + QLatin1String("%20order%202")));
    QCOMPARE(link->property("link_val").toString(), address);
    click(link);
    // Exactly one address, unchanged: the encoded spaces must still be %20 when it is opened.
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(address)});
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("currentIndex").toInt(), -1);
    // A click elsewhere on the row selects it.
    click(findItem(item(dlg, QStringLiteral("invoiceRow1")), QStringLiteral("txtPriceRow")));
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("currentIndex").toInt(), 1);
    QCOMPARE(recorder.opened.size(), 1);
}

void tst_FeeDialogs::invoiceLateReplyAfterAFirmChange()
{
    QQuickWindow *dlg = openDialog("invoices", "InvoiceDialog");
    QVERIFY(dlg);
    item(dlg, QStringLiteral("deFrom"))->setProperty("selectedDate", QDate(2026, 11, 2));
    // Zem asked, then Tarnex chosen before the answer: the answer is not Tarnex's list.
    apply(dlg, QStringLiteral("Zem"));
    QMetaObject::invokeMethod(item(dlg, QStringLiteral("cbType")), "setValStr",
                              Q_ARG(QVariant, QStringLiteral("TK")));
    // Checked straight after the firm was changed: the request for Zem must not have left rows
    // under Tarnex.
    QCOMPARE(hub->invoiceModel.rowCount(), 0);
    // Tarnex asked: its rows come after Zem's late answer, which has gone by then.
    QSignalSpy resets(&hub->invoiceModel, &QAbstractItemModel::modelReset);
    click(item(dlg, QStringLiteral("btnApply")));
    QTRY_VERIFY(hub->invoiceModel.rowCount() > 0);
    QCOMPARE(resets.count(), 1);
    for (const InvoiceItem &row : hub->invoiceModel.items())
        QVERIFY2(row.link.contains(QLatin1String("c2=TK%20")), qPrintable(row.link));
    // The list on hand is Tarnex's, so the address keeps the own site even though Zem is passed
    // in.
    QCOMPARE(hub->invoiceUrl(0, QStringLiteral("Zem")),
             kOwnSite + hub->invoiceModel.items().at(0).link);
}

void tst_FeeDialogs::invoiceDatesKeptInOrder()
{
    QQuickWindow *dlg = openDialog("invoices", "InvoiceDialog");
    QVERIFY(dlg);
    QQuickItem *from = item(dlg, QStringLiteral("deFrom"));
    QQuickItem *to = item(dlg, QStringLiteral("deTo"));
    // The last day stays at today, so the first request covers 10 November onward and brings rows
    // that can be cleared later.
    from->setProperty("selectedDate", QDate(2026, 11, 10));
    apply(dlg, QStringLiteral("TK"));
    QTRY_VERIFY(hub->invoiceModel.rowCount() > 0);
    // A last day before the first: the first moves with it, and the list empties.
    to->setProperty("selectedDate", QDate(2026, 11, 3));
    QCOMPARE(from->property("selectedDate").toDate(), QDate(2026, 11, 3));
    QCOMPARE(hub->invoiceModel.rowCount(), 0);
    // No request is open any more, so no answer is awaited that could fill the emptied list again.
    QCOMPARE(hub->invoiceReqId, -1);
}

void tst_FeeDialogs::invoiceExport()
{
    QQuickWindow *dlg = openDialog("invoices", "InvoiceDialog");
    QVERIFY(dlg);
    // Nothing to export: no file dialog.
    click(item(dlg, QStringLiteral("btnExport")));
    // The file dialog is created through this loader, so an inactive loader means that none was
    // opened.
    QQuickItem *loader = item(dlg, QStringLiteral("loaderDialog"));
    QVERIFY(loader);
    QVERIFY(!loader->property("active").toBool());

    // The range of 2 to 9 November brings two invoices, so the export has more than one line to
    // get right.
    item(dlg, QStringLiteral("deFrom"))->setProperty("selectedDate", QDate(2026, 11, 2));
    item(dlg, QStringLiteral("deTo"))->setProperty("selectedDate", QDate(2026, 11, 9));
    apply(dlg, QStringLiteral("Zem"));
    QTRY_COMPARE(hub->invoiceModel.rowCount(), 2);
    // The file dialog's answer as the base window passes it on.
    const QString path = dir.filePath(QStringLiteral("invoices.csv"));
    // Called directly, as there is no user to work the file dialog. The code "csv_invoice" names
    // the purpose, and the path comes as a file URL, which the dialog has to turn back into a
    // local path.
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("csv_invoice")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    // Every field is quoted and lines end in CR LF. The link column holds the full address, here
    // with the partner's site because the firm is Zem.
    QByteArray expected = "\"Date\",\"Amount\",\"Link\"\r\n";
    for (const InvoiceItem &row : hub->invoiceModel.items())
        expected += "\"" + row.date.toUtf8() + "\",\"" + row.price.toUtf8() + "\",\""
                    + kPartnerSite.toUtf8() + row.link.toUtf8() + "\"\r\n";
    // Compared byte by byte; the file is read without text translation, so the line ends count
    // too.
    QCOMPARE(readAll(path), expected);
    // Another answer code is not this dialog's.
    QFile::remove(path);
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("csv_other")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(tst_FeeDialogs)
#include "tst_feedialogs.moc"
