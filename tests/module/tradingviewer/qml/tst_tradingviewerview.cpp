// Qt Quick Test runner of the trading viewer view. The set-up puts a recording fake of the
// data hub into the engine as `tndata`; it hands the window a recording fake of its
// controller (`winCtrl`) with a real deal model, instrument list and settings.
#include "app/tnqmltype.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "settings/schemas/tntradingviewerprop.h"
#include "tradingmodels/dealmodel.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// The trading viewer controller as its view sees it; every call is recorded.
class FakeViewer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(TnIdNameModel *p_TradeSym READ tradeSym CONSTANT)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ prop CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)

public:
    // Settings and instruments are filled before any view can bind to them. The model properties
    // are CONSTANT, so QML reads each pointer once; later changes arrive through the objects' own
    // signals.
    explicit FakeViewer(QObject *parent = nullptr) : QObject(parent)
    {
        m_prop.createTradingViewerProp();
        m_sym.addItem({0, QStringLiteral("ESM6")});
        m_sym.addItem({1, QStringLiteral("NQM6")});
    }
    QStringList calls() const { return m_calls; }
    TnIdNameModel *tradeSym() { return &m_sym; }
    TnBaseProp *prop() { return &m_prop; }
    DealModel *dealModel() { return &m_deals; }

    Q_INVOKABLE void clearCalls()
    {
        m_calls.clear();
        emit callsChanged();
    }
    // Test side: the deal list and the list switch, as the controller sets them.
    Q_INVOKABLE void setDeals(int n)
    {
        // Deals run oldest first, one second apart. For i = 4 this gives id 5, a buy at 5001.00,
        // "14:00:04"; odd i gives a sell.
        QList<DealItem> list;
        const QDateTime t0(QDate(2026, 6, 30), QTime(14, 0), Qt::UTC);
        for (int i = 0; i < n; ++i) {
            DealItem d;
            d.id = i + 1;
            d.side = i % 2 ? -1 : 1;
            d.size = 1;
            d.count = 1;
            d.date = t0.addSecs(i);
            d.price = 5000 + i * 0.25;
            // Cycles -1, 0, 1, so three deals already cover short, flat and long.
            d.posSide = i % 3 - 1;
            // The texts are written by hand instead of through DealItem::updateText, so what the
            // list shows doesn't depend on an instrument or on today's date.
            d.sideText = d.side == 1 ? QStringLiteral("B") : QStringLiteral("S");
            d.sizeText = QStringLiteral("1");
            d.typeText = QStringLiteral("Limit");
            d.priceText = QString::number(d.price, 'f', 2);
            d.dateText = d.date.toString(QStringLiteral("HH:mm:ss"));
            list.append(d);
        }
        m_deals.resetDeals(list);
    }
    Q_INVOKABLE void setTradesList(bool on) { m_prop.setBool(QStringLiteral("TradesList"), on); }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("TV"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Trading Viewer"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    // The empty bodies from here on exist so that the view's calls resolve; they leave no entry in
    // `calls`.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    Q_INVOKABLE void setWinVisibility(int) {}
    Q_INVOKABLE void loadingCancel() {}
    Q_INVOKABLE void clearData() {}
    Q_INVOKABLE void hotkeyCrosshair() {}
    Q_INVOKABLE void onApplyClick() {}
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    // The third argument is accepted but left out of the record, so a test compares just action
    // and base.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void setTF(int v) { record(QStringLiteral("setTF"), {v}); }
    Q_INVOKABLE void setSymbol(int v) { record(QStringLiteral("setSymbol"), {v}); }
    Q_INVOKABLE void moveToTrade(int v) { record(QStringLiteral("moveToTrade"), {v}); }
    Q_INVOKABLE void disableSingleMode() { record(QStringLiteral("disableSingleMode")); }

signals:
    void callsChanged();

private:
    // Turns a call into one comparable string: setTF(600) is kept as "setTF(600)", a call without
    // arguments as "disableSingleMode()".
    void record(const QString &name, const QVariantList &args = {})
    {
        QStringList parts;
        for (const QVariant &arg : args)
            parts << arg.toString();
        m_calls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        emit callsChanged();
    }

    QStringList m_calls;
    TnIdNameModel m_sym;
    TnTradingViewerProp m_prop;
    DealModel m_deals;
};

class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *viewer READ viewer CONSTANT)

public:
    QObject *viewer() { return &m_viewer; }
    // Any name with this prefix, such as "TradingViewer_1", leads to the same fake; other names
    // give null in QML.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &name)
    {
        return name.startsWith(QLatin1String("TradingViewer")) ? &m_viewer : nullptr;
    }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    // Both dates are fixed to the day setDeals() uses, so results don't change with the day of the
    // run.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 6, 30); }
    Q_INVOKABLE QDate localDate() const { return QDate(2026, 6, 30); }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        return TnData::getHotkeyString(val);
    }

private:
    // The parent matters: QML takes ownership of a parentless object returned by an invokable and
    // could delete this member. As a member it is destroyed before the base class deletes
    // children, and detaches itself then.
    FakeViewer m_viewer{this};
};

} // namespace

// Qt Quick Test constructs this before the application, then invokes the slots by name:
// applicationAvailable() once, qmlEngineAvailable() for an engine before its test document loads.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Qt reads this variable when the application object is created, so a later place would
        // have no effect.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        // The font has to be in the database by now, otherwise Qt would substitute another family
        // and text sizes would differ between machines.
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Watching starts ahead of everything else done to the engine, so messages from loading
        // the document are caught too.
        QmlErrorGuard::watch(engine);
        // Context properties are set before the document loads, so its first bindings already find
        // `tndata`.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                  QVariant(QDateTime()));
    }

private:
    FakeHub m_hub;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tradingviewerview, Setup)

#include "tst_tradingviewerview.moc"
