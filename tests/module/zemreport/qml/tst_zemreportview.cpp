// Qt Quick Test runner of the partner report view. The set-up puts a recording fake of the
// data hub into the engine as `tndata`; the view finds a recording fake of its controller
// (`winCtrl`) that holds real account, rule, header, table and settings models.
#include "httpprobe.h"
#include "module/zemreport/zemreportheader.h"
#include "module/zemreport/zemreportmodel.h"
#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "qmlerrorguard.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// The partner report controller as its view sees it; every call is recorded.
class FakeZemReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QObject *p_Accounts READ accounts CONSTANT)
    Q_PROPERTY(QObject *p_Rules READ rules CONSTANT)
    Q_PROPERTY(QObject *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(QObject *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(QObject *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(QObject *p_setupMenu READ setupMenu CONSTANT)
    Q_PROPERTY(QObject *p_contextMenu READ contextMenu CONSTANT)
    Q_PROPERTY(QObject *p_PracticeList READ practiceList CONSTANT)
    Q_PROPERTY(bool p_IsSetAddr MEMBER m_isSetAddr NOTIFY isSetAddrChanged)
    Q_PROPERTY(QString p_Country MEMBER m_country NOTIFY countryChanged)
    Q_PROPERTY(QString p_RulesUrl READ rulesUrl CONSTANT)
    Q_PROPERTY(QString p_TermsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString lastOrderDate MEMBER m_lastOrderDate NOTIFY callsChanged)

public:
    // The models are filled before the view can bind to them. Their pointers are CONSTANT
    // properties to members, so a test changes what is in a model and never the model itself.
    explicit FakeZemReport(QObject *parent) : QObject(parent)
    {
        m_prop.createZemReportProp();
        m_accounts.setRows({{11, QStringLiteral("ZP-11")}, {22, QStringLiteral("ZQ-22")}});
        defaultRules();
        m_packages.setRows({{1, QStringLiteral("Standard $50K")}, {2, QStringLiteral("Standard $100K")},
                            {3, QStringLiteral("Standard $150K")}});
    }

    QStringList calls() const { return m_calls; }
    QObject *accounts() { return &m_accounts; }
    QObject *rules() { return &m_rules; }
    QObject *headerModel() { return &m_header; }
    QObject *dataModel() { return &m_table; }
    QObject *propertyList() { return &m_prop; }
    QObject *setupMenu() { return &m_setup; }
    QObject *contextMenu() { return &m_context; }
    QObject *practiceList() { return &m_packages; }
    QString rulesUrl() const { return QStringLiteral("https://partner.example/evaluation-rules"); }
    QString termsUrl() const { return QStringLiteral("https://partner.example/terms-of-use"); }

    // Clears the recorded calls and restores the four rules. The table rows, the address flag, the
    // country and lastOrderDate keep their values, so a test that depends on them has to set them
    // itself.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        defaultRules();
        emit callsChanged();
    }
    // Rules as the server words them, all met.
    Q_INVOKABLE void setRuleTexts(const QStringList &texts)
    {
        QList<IdNameItem> rows;
        for (const QString &t : texts)
            rows.append({1, t});
        m_rules.setRows(rows);
    }
    // The id of a rule row carries its state, not a key: 1, 0, -1 and -2 appear once each, so the
    // view has one rule of every kind to draw. setRuleTexts() gives all its rows the id 1 for the
    // same reason.
    void defaultRules()
    {
        m_rules.setRows({{1, QStringLiteral("met")}, {0, QStringLiteral("open")},
                         {-1, QStringLiteral("broken")}, {-2, QStringLiteral("danger")}});
    }
    // An average row and two days.
    Q_INVOKABLE void fillTable()
    {
        const QStringList avg{"Average", "$120", "$300", "-$80", "3", "$9", "4",
                              "$150", "-$60", "55.00", "00:10:00", "00:05:00"};
        ZemReportRow day1{QDate(2026, 12, 14), avg, QString()};
        day1.texts[0] = QStringLiteral("12/14/26");
        day1.texts[1] = QStringLiteral("-$40");
        ZemReportRow day2{QDate(2026, 12, 15), avg, QString()};
        day2.texts[0] = QStringLiteral("12/15/26");
        day2.texts[1] = QStringLiteral("$0");
        m_table.setRows({ZemReportRow{QDate(), avg, QString()}, day1, day2});
    }

    Q_INVOKABLE QString getShortName() const { return QStringLiteral("Zem"); }
    Q_INVOKABLE QString getViewName() const { return QStringLiteral("Zem Trade Report"); }
    Q_INVOKABLE void qmlCompleated(QObject *) { record(QStringLiteral("qmlCompleated")); }
    // Methods with an empty body accept a call and leave no trace in calls. QML raises a TypeError
    // when it calls a method that the object does not have, so removing one breaks any view code
    // that uses it.
    Q_INVOKABLE void qmlDestroyed() {}
    Q_INVOKABLE void setScaleFactor(double) {}
    Q_INVOKABLE void winActivate() {}
    // Columns 0 to 9 are 70 wide and later ones 0. The rows of fillTable() have twelve texts, so
    // the last two, the durations, get no width.
    Q_INVOKABLE int getColSize(int col, const QString &) const { return col < 10 ? 70 : 0; }
    Q_INVOKABLE void setColSize(int, int, const QString &) {}
    Q_INVOKABLE void adjustColSize(const QString &) {}
    Q_INVOKABLE void loadAccList(const QString &text) { record(QStringLiteral("loadAccList"), {text}); }
    Q_INVOKABLE void onSelectAccount(int id) { record(QStringLiteral("onSelectAccount"), {id}); }
    Q_INVOKABLE void chart(int row) { record(QStringLiteral("chart"), {row}); }
    Q_INVOKABLE void placeOrder(const QString &act, const QString &promo, int pack,
                                const QDate &start)
    {
        // The date is kept apart from the recorded arguments and stored first. lastOrderDate
        // shares the callsChanged signal, which record() emits, so a binding sees the new date
        // together with the new call.
        m_lastOrderDate = start.toString(Qt::ISODate);
        record(QStringLiteral("placeOrder"), {act, promo, pack});
    }
    Q_INVOKABLE void setUserAddr(const QString &city, const QString &state, const QString &addr,
                                 const QString &zip)
    {
        record(QStringLiteral("setUserAddr"), {city, state, addr, zip});
    }
    Q_INVOKABLE void reQualifying() { record(QStringLiteral("reQualifying")); }
    // Being const, this cannot record; a test sees it through the link it returns and not through
    // calls.
    Q_INVOKABLE QString referralLink(const QString &code) const
    {
        return QStringLiteral("https://partner.example/?refid=") + code;
    }
    Q_INVOKABLE bool openPartnerSite()
    {
        record(QStringLiteral("openPartnerSite"));
        return true;
    }
    // The third argument is accepted but not recorded, so an entry reads
    // setupMenuProc(action,base) whatever number the view passes.
    Q_INVOKABLE void setupMenuProc(const QString &action, const QString &base, int = 0)
    {
        record(QStringLiteral("setupMenuProc"), {action, base});
    }
    Q_INVOKABLE void questionDialogResultBase(const QString &, bool) {}
    Q_INVOKABLE void inputDialogResultBase(const QString &, bool, const QString &) {}
    Q_INVOKABLE void loadingCancel() {}

signals:
    void callsChanged();
    void isSetAddrChanged();
    void countryChanged();

private:
    // Writes a call as text that a test can compare directly, for example onSelectAccount(22), or
    // openPartnerSite() when there are no arguments. Values are joined by commas without quoting,
    // so a comma inside an address looks like one more argument.
    void record(const QString &name, const QVariantList &args = {})
    {
        QStringList parts;
        for (const QVariant &arg : args)
            parts << arg.toString();
        m_calls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        emit callsChanged();
    }

    QStringList m_calls;
    TnIdNameModel m_accounts;
    TnIdNameModel m_rules;
    ZemReportHeader m_header;
    ZemReportModel m_table;
    TnBaseProp m_prop;
    TnSetupModel m_setup;
    TnSetupModel m_context;
    TnIdNameModel m_packages;
    bool m_isSetAddr = false;
    QString m_country = QStringLiteral("CA");
    QString m_lastOrderDate;
};

class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_globalProp READ globalProp CONSTANT)
    Q_PROPERTY(QObject *ctrl READ ctrl CONSTANT)
    Q_PROPERTY(bool p_PropAdmin MEMBER m_admin NOTIFY propAdminChanged)
    Q_PROPERTY(QStringList openedUrls MEMBER m_urls NOTIFY urlsChanged)

public:
    FakeHub() { m_global.createGlobalProp(); }
    QObject *globalProp() { return &m_global; }
    QObject *ctrl() { return &m_ctrl; }

    // Gives the same controller for any name. QML may take ownership of an object without a parent
    // that an invokable returns; m_ctrl has the hub as its parent, so the engine leaves it alone.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) { return &m_ctrl; }
    Q_INVOKABLE int winCtrlIdxByObjName(const QString &) const { return -1; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    Q_INVOKABLE void onSelectSymbol(int, int, const QString &) {}
    Q_INVOKABLE void hideApp() {}
    Q_INVOKABLE QDate utcDate() const { return QDateTime::currentDateTimeUtc().date(); }
    Q_INVOKABLE void setLastDialog(const QString &) {}

public slots:
    // Stands in for the system browser.
    void openUrl(const QUrl &url)
    {
        m_urls << url.toString();
        emit urlsChanged();
    }

signals:
    void propAdminChanged();
    void urlsChanged();

private:
    bool m_admin = false;
    QStringList m_urls;
    TnBaseProp m_global;
    FakeZemReport m_ctrl{this};
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // The setup object is constructed before the application, and Qt reads this variable when
        // the application is created. Set any later, it would have no effect on the scaling.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }
    // URL handlers are global to the process and point at m_hub. They are removed in the
    // destructor body, which runs before the members are destroyed.
    ~Setup() override
    {
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

public slots:
    void applicationAvailable()
    {
        // Loads the bundled font and makes it the default, so text widths in the view do not
        // depend on the fonts of the machine.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
        m_probe.start();
    }

    // Qt Quick Test calls this for each QML test file with that file's engine, while m_hub and
    // m_probe live on. Recorded calls and opened URLs therefore carry over from one file to the
    // next until they are cleared.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // A context property does not pass ownership to the engine, so the members may be handed
        // over by address. They must be set before the test file is loaded, as its bindings look
        // for tndata from the start.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("httpProbe"), &m_probe);
        // The handler is found by its name at run time, so openUrl must stay a slot that takes one
        // QUrl; a rename would compile and then fail to catch the links.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_hub, "openUrl");
    }

private:
    FakeHub m_hub;
    HttpProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_zemreportview, Setup)

#include "tst_zemreportview.moc"
