// Qt Quick Test runner of the bracket dialog. The set-up puts the real trading engine into
// the engine as `tntrading` (its template list and ratio) and a recording trading window
// controller as `fakeCtrl`, which the tests hand to a host window as its `winCtrl`.
#include "../../../bracketmap.h"
#include "trading/brackettemplate.h"
#include "trading/orderparamsave.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// The trading window's side of the dialog: its two bracket records and the call on Apply.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_orderBracket READ orderBracket CONSTANT)
    Q_PROPERTY(QObject *p_addBracket READ addBracket CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    QObject *orderBracket() { return &m_order; }
    QObject *addBracket() { return &m_add; }
    QStringList calls() const { return m_calls; }

    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_order.setParam(OrderParam());
        m_add.setParam(OrderParam());
        emit callsChanged();
    }
    // Kind 1 the order bracket, kind 2 the add bracket; the short keys of bracketFromMap plus
    // the three sizes.
    Q_INVOKABLE void setBracket(int kind, const QVariantMap &v)
    {
        OrderParam p = bracketFromMap(v);
        p.take_profit_size2 = v.value(QStringLiteral("s2")).toInt();
        p.take_profit_size3 = v.value(QStringLiteral("s3")).toInt();
        p.stop_loss_size2 = v.value(QStringLiteral("sls2")).toInt();
        p.tralling_stop_start = v.value(QStringLiteral("tsStart")).toInt();
        (kind == 2 ? m_add : m_order).setParam(p);
    }
    Q_INVOKABLE void onBracketSetup(int kind)
    {
        m_calls << QStringLiteral("onBracketSetup(%1)").arg(kind);
        emit callsChanged();
    }

signals:
    void callsChanged();

private:
    QStringList m_calls;
    OrderParamSave m_order;
    OrderParamSave m_add;
};

// What the dialogs ask of the hub.
class FakeHub : public QObject
{
    Q_OBJECT
public:
    explicit FakeHub(TnTrading *trading) : m_trading(trading) {}
    Q_INVOKABLE QString safeString(const QString &text) const { return text; }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void clearTemplates() { m_trading->bracketTemplates.fromJson("[]"); }
    Q_INVOKABLE QStringList templateNames() const
    {
        QStringList names;
        for (const OrderParamSave *t : m_trading->bracketTemplates.templates)
            names << t->name;
        return names;
    }

private:
    TnTrading *m_trading;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("tntrading"), &m_trading);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
    }

private:
    TnTrading m_trading;
    FakeHub m_hub{&m_trading};
    FakeCtrl m_ctrl;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_bracketdialog, Setup)

#include "tst_bracketdialog.moc"
