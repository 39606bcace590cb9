// Qt Quick Test runner of the QML shell. The set-up puts recording fakes of the data
// hub and of the trading engine into the engine as `tndata` and `tntrading`.

#include "models/colorpalette.h"
#include "httpprobe.h"
#include "trading/orderwords.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "layout/tndesktop.h"
#include "models/tnidnamemodel.h"
#include "app/tnqmltype.h"
#include "settings/tnsetupmodel.h"
#include "qmlerrorguard.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTest>
#include <QVariantList>
#include <QWindow>
#include <QtQuickTest/quicktest.h>

namespace {

// Builds the text that tests compare with: closeProc and true give "closeProc(true)", a call
// without arguments gives "saveDesktop()". Commas inside an argument are not escaped.
QString callText(const QString &name, const QVariantList &args = {})
{
    QStringList parts;
    for (const QVariant &arg : args)
        parts << arg.toString();
    return name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The property dialog's small test sets, with defaults: "five" holds one row of each edited
// kind (bool, int, string, enum, hotkey); "edit" the string, e-mail, double, read-only,
// hidden and help-link rows; "rows:N" N rows, the second hidden and the third a separator.
class TestProp : public TnBaseProp
{
public:
    explicit TestProp(const QString &kind) : m_kind(kind)
    {
        // Appends one row, so the order of the calls below is the order of the rows. Limits,
        // hidden and read-only marks are not part of a row; they sit in separate containers under
        // the same key.
        const auto add = [this](const QString &key, const QString &caption, int type,
                                const QString &url = QString()) {
            items.append(PropEntry{key, caption, type, url});
        };
        if (kind == QLatin1String("five")) {
            add(QStringLiteral("Beep"), QStringLiteral("Alert Beep"), BoolType,
                QStringLiteral("https://example.org/help/beep"));
            add(QStringLiteral("Count"), QStringLiteral("Bars Back"), IntType);
            // The default of 10 set in defaults() lies inside these limits.
            intLimits.insert(QStringLiteral("Count"), {0, 100});
            spinKeys.insert(QStringLiteral("Count"));
            add(QStringLiteral("Name"), QStringLiteral("Name"), StringType);
            add(QStringLiteral("Style"), QStringLiteral("Style"), EnumType);
            // The two lists are matched by position: code "c" belongs to "Classic" and "d" to
            // "Dark". The stored default is the code, not the caption.
            enumLists.insert(QStringLiteral("Style"),
                             {{QStringLiteral("c"), QStringLiteral("d")},
                              {QStringLiteral("Classic"), QStringLiteral("Dark")}});
            add(QStringLiteral("Apply"), QStringLiteral("Apply / Reload"), HotkeyType);
        } else if (kind == QLatin1String("edit")) {
            add(QStringLiteral("Name"), QStringLiteral("Name"), StringType);
            add(QStringLiteral("Email"), QStringLiteral("E-mail"), StringType);
            emailKeys.insert(QStringLiteral("Email"));
            add(QStringLiteral("Version"), QStringLiteral("Version"), StringType);
            readOnlyKeys.insert(QStringLiteral("Version"));
            add(QStringLiteral("Ratio"), QStringLiteral("Ratio"), DoubleType);
            // The double row has its limits in intLimits and its default, 25, in ints, so it
            // shares the integer containers.
            intLimits.insert(QStringLiteral("Ratio"), {1, 50});
            add(QStringLiteral("Hidden"), QStringLiteral("Hidden"), BoolType);
            hiddenKeys.insert(QStringLiteral("Hidden"));
            add(QString(), QString(), SeparatorType);
            add(QStringLiteral("WinMax"), QStringLiteral("Max/Normal Window"), HotkeyType);
            readOnlyKeys.insert(QStringLiteral("WinMax"));
            // This link and the next use the file and mailto schemes instead of https. Setup
            // routes both to the recording hub, so opening one through the desktop services ends
            // up in openedUrls.
            add(QStringLiteral("Local"), QStringLiteral("Local Help"), BoolType,
                QStringLiteral("file:///etc/hosts"));
            add(QStringLiteral("Mail"), QStringLiteral("Mail Help"), BoolType,
                QStringLiteral("mailto:help@example.org"));
        } else if (kind.startsWith(QLatin1String("rows:"))) {
            // The prefix "rows:" is five characters long, so "rows:4" leaves "4" and makes Row0 to
            // Row3. Text that is not a number reads as 0 and makes no rows.
            const int n = kind.mid(5).toInt();
            for (int r = 0; r < n; ++r)
                add(QStringLiteral("Row%1").arg(r), QStringLiteral("Row %1").arg(r),
                    r == 2 ? SeparatorType : BoolType);
            // Row numbers start at 0, so Row1 is the second row and r == 2 above is the third.
            hiddenKeys.insert(QStringLiteral("Row1"));
        }
        // The cast turns a pointer to this class's method into one of the base type. That is valid
        // as long as it is called on a TestProp, as it is here. It is set before restoreDefault so
        // that the call finds it in place.
        defaultsFunc = static_cast<void (TnBaseProp::*)()>(&TestProp::defaults);
        restoreDefault();
    }

private:
    // Values go into the container of their storage kind: enum codes and hotkeys are strings like
    // plain text. A "rows:N" set gets no values here.
    void defaults()
    {
        if (m_kind == QLatin1String("five")) {
            bools.insert(QStringLiteral("Beep"), true);
            ints.insert(QStringLiteral("Count"), 10);
            strings.insert(QStringLiteral("Name"), QStringLiteral("Trader"));
            strings.insert(QStringLiteral("Style"), QStringLiteral("c"));
            strings.insert(QStringLiteral("Apply"), QStringLiteral("Ctrl+Return"));
        } else if (m_kind == QLatin1String("edit")) {
            strings.insert(QStringLiteral("Name"), QString());
            strings.insert(QStringLiteral("Email"), QString());
            strings.insert(QStringLiteral("Version"), QStringLiteral("1.4.2"));
            ints.insert(QStringLiteral("Ratio"), 25);
            strings.insert(QStringLiteral("WinMax"), QStringLiteral("Alt+Click"));
        }
    }

    // Kept because defaults() takes no argument and still has to know which set it fills. The
    // initializer list sets it before the constructor's body calls restoreDefault.
    QString m_kind;
};

// Records every call of the documents as "name(arg,arg,...)".
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(bool restoreResult MEMBER m_restoreResult NOTIFY restoreResultChanged)
    Q_PROPERTY(bool p_SecretStoreAvailable READ secretStoreAvailable WRITE setSecretStoreAvailable
                       NOTIFY p_SecretStoreAvailableChanged)
    Q_PROPERTY(QObject *reconnectWin READ reconnectWin NOTIFY reconnectWinChanged)
    // Menu and list models of the control tests.
    Q_PROPERTY(QObject *menuModel READ menuModel CONSTANT)
    // A menu taller than the test windows, its last rows as the Market Watch's.
    Q_PROPERTY(QObject *tallMenuModel READ tallMenuModel CONSTANT)
    Q_PROPERTY(QObject *idNameModel READ idNameModel CONSTANT)
    // Today of the date controls; the recording hub's clock.
    Q_PROPERTY(QDate today MEMBER m_today NOTIFY todayChanged)
    // The saved layouts of the default layout dialog's opener: "-" first.
    Q_PROPERTY(QObject *layoutListModel READ layoutListModel CONSTANT)
    // Addresses given to the system's URL opener.
    Q_PROPERTY(QStringList openedUrls MEMBER m_openedUrls NOTIFY openedUrlsChanged)
    // A user login, no administrator: the partner report hides its search row.
    Q_PROPERTY(bool p_PropAdmin READ propAdmin CONSTANT)

public:
    FakeHub()
    {
        // The custom colours must exist before the next line, which fills the palette from them.
        m_customColors.createCustomColorProp();
        ColorPalette::fill(&m_palette, m_customColors);
        // Fields that are not passed, such as color, paramInt and submenu, keep the values a new
        // SetupItem has.
        const auto item = [](const QString &name, const QString &action, int type,
                             const QString &shortcut = QString(), bool checked = false) {
            SetupItem it;
            it.name = name;
            it.action = action;
            it.type = type;
            it.shortcut = shortcut;
            it.checked = checked;
            return it;
        };
        m_lines.addItem(item(QStringLiteral("Paste"), QStringLiteral("paste"), TnSetupModel::ActionType));
        m_lines.addItem(item(QStringLiteral("Delete All"), QStringLiteral("del_all"), TnSetupModel::ActionType));
        m_menu.addItem(item(QStringLiteral("Desktop"), QStringLiteral("desktop"), TnSetupModel::ActionType,
                            QStringLiteral("Alt+D")));
        SetupItem lines = item(QStringLiteral("Lines"), QStringLiteral("user_line"), TnSetupModel::SubMenuType);
        // The item points at a member of this hub, so the submenu's rows can change later without
        // touching m_menu.
        lines.submenu = &m_lines;
        m_menu.addItem(lines);
        SetupItem colored = item(QStringLiteral("Settings"), QStringLiteral("module_settings"),
                                 TnSetupModel::ActionType);
        // This entry alone carries a colour and a parameter, which gives the tests one row where
        // both differ from the rest.
        colored.color = QColor(QStringLiteral("#00FF00"));
        colored.paramInt = 7;
        m_menu.addItem(colored);
        m_menu.addItem(item(QString(), QString(), TnSetupModel::SeparatorType));
        // One switch starts off and the next one on, so both states can be checked in the same
        // menu.
        m_menu.addItem(item(QStringLiteral("Hide Control Panel"), QStringLiteral("hide_ctrl_panel"),
                            TnSetupModel::SwitchType, QString(), false));
        m_menu.addItem(item(QStringLiteral("Stay on Top"), QStringLiteral("stay_on_top"),
                            TnSetupModel::SwitchType, QString(), true));
        // Makes entry_1 to entry_30. With the two rows after the loop the menu has 32.
        for (int i = 1; i <= 30; ++i)
            m_tallMenu.addItem(item(QStringLiteral("Entry %1").arg(i), QStringLiteral("entry_%1").arg(i),
                                    TnSetupModel::ActionType));
        m_tallMenu.addItem(item(QStringLiteral("Market Replay"), QStringLiteral("market_replay"),
                                TnSetupModel::ActionType));
        m_tallMenu.addItem(item(QStringLiteral("Stay on Top"), QStringLiteral("stay_on_top"),
                                TnSetupModel::SwitchType));
        // The ids deliberately differ from the row numbers: id 0 stands in row 1 and id 3 in row
        // 0. Code that mixes up the two picks the wrong entry.
        m_idName.addItem({3, QStringLiteral("ES")});
        m_idName.addItem({0, QStringLiteral("CL")});
        m_idName.addItem({5, QStringLiteral("NQ")});
        m_layouts.addItem({0, QStringLiteral("-")});
        m_layouts.addItem({1, QStringLiteral("Morning")});
        m_layouts.addItem({2, QStringLiteral("Evening")});
    }
    QObject *layoutListModel() { return &m_layouts; }
    TnDesktop *desktopModel() { return &m_desktops; }
    QObject *menuModel() { return &m_menu; }
    QObject *tallMenuModel() { return &m_tallMenu; }
    QObject *paletteModel() { return &m_palette; }
    QObject *idNameModel() { return &m_idName; }

    QStringList calls() const { return m_calls; }
    bool secretStoreAvailable() const { return m_secretStore; }
    void setSecretStoreAvailable(bool v)
    {
        // An unchanged value emits nothing, so a test that counts the signal sees real changes
        // only.
        if (v == m_secretStore)
            return;
        m_secretStore = v;
        emit p_SecretStoreAvailableChanged();
    }
    QObject *reconnectWin() const { return m_reconnectWin; }

    Q_INVOKABLE void reset()
    {
        // Puts the recorded calls, date, colours, desktops and opened addresses back to a known
        // state, so that a test does not depend on the one before it. callsChanged comes last,
        // when the rest is already in place.
        m_calls.clear();
        m_restoreResult = true;
        setSecretStoreAvailable(true);
        // The same day that m_today starts with, so a test sees 15 March 2024 whether or not reset
        // ran first.
        m_today = QDate(2024, 3, 15);
        emit todayChanged();
        // Drops the colours a test has set. The palette is a separate model and shows this only
        // after the refill in the next line.
        m_customColors.createCustomColorProp();
        defaultColorPalette();
        setDesktops({});
        m_openedUrls.clear();
        emit openedUrlsChanged();
        emit callsChanged();
    }
    // A settings set of a real schema ("globalProp", "globalHotkey", "alertProp",
    // "customColorProp", "TradingDoM_options", "userProfileProp", "tf2Settings") or a small
    // test set; owned by the caller.
    Q_INVOKABLE QObject *makeProp(const QString &schema) const
    {
        using Create = void (TnBaseProp::*)();
        static const QHash<QString, Create> real{
            {QStringLiteral("globalProp"), &TnBaseProp::createGlobalProp},
            {QStringLiteral("globalHotkey"), &TnBaseProp::createGlobalHotkey},
            {QStringLiteral("alertProp"), &TnBaseProp::createAlertProp},
            {QStringLiteral("customColorProp"), &TnBaseProp::createCustomColorProp},
            {QStringLiteral("TradingDoM_options"), &TnBaseProp::createTradingDoMProp},
            {QStringLiteral("userProfileProp"), &TnBaseProp::createUserProfileProp},
            {QStringLiteral("tf2Settings"), &TnBaseProp::createTf2Settings},
        };
        const auto it = real.constFind(schema);
        // Any name outside the table goes to TestProp, which knows "five", "edit" and "rows:N". A
        // misspelt schema therefore gives a set without rows, not an error.
        if (it == real.constEnd())
            return new TestProp(schema);
        // Made without a parent, so when a QML document makes the call the engine takes ownership,
        // and the object may be collected once no reference to it is left.
        auto *prop = new TnBaseProp;
        (prop->*it.value())();
        return prop;
    }
    // A stored value as the hub writes it (logon data, version); a hidden row stays hidden.
    Q_INVOKABLE void setPropValue(QObject *set, const QString &key, const QVariant &value) const
    {
        // The cast gives null for a null pointer or another type. That case and an unknown key
        // both end as row -1 and are ignored.
        auto *prop = qobject_cast<TnBaseProp *>(set);
        const int row = prop ? prop->indexOfKey(key) : -1;
        if (row < 0)
            return;
        // Enum codes and hotkeys take the default branch, in line with the string container that
        // TestProp uses for them.
        switch (prop->items.at(row).type) {
        case TnBaseProp::BoolType: prop->setBool(key, value.toBool()); break;
        case TnBaseProp::IntType: prop->setInt(key, value.toInt()); break;
        default: prop->setString(key, value.toString()); break;
        }
    }
    // The set's stored values are still its defaults.
    Q_INVOKABLE bool propIsDefault(QObject *set) const
    {
        auto *prop = qobject_cast<TnBaseProp *>(set);
        // A null or foreign object counts as not default.
        return prop && prop->isDefault;
    }
    Q_INVOKABLE void hidePropRow(QObject *set, const QString &key) const
    {
        if (auto *prop = qobject_cast<TnBaseProp *>(set))
            prop->hiddenKeys.insert(key);
    }
    Q_INVOKABLE QString appVersion() const { return QStringLiteral(TARNEX_VERSION); }
    // Setup registers this method with QDesktopServices by its name as text. Renaming it or
    // changing its single QUrl parameter would break that link without a compile error.
    Q_INVOKABLE void openUrl(const QUrl &url)
    {
        m_openedUrls << url.toString();
        emit openedUrlsChanged();
    }
    // A key press as the window system gives it, auto-repeated `count` times after the first.
    Q_INVOKABLE void pressKey(QWindow *window, int key, int modifiers, int count = 0)
    {
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // With count 2 this sends three presses, the second and third marked as auto-repeat,
        // followed by the one release after the loop.
        for (int n = 0; n <= count; ++n)
            QTest::simulateEvent(window, true, key, mods, QString(), n > 0);
        QTest::simulateEvent(window, false, key, mods, QString(), false);
    }
    Q_INVOKABLE void setClipboardText(const QString &text)
    {
        // Writes to the application's real clipboard, so the text stays there for later tests
        // until something replaces it.
        QGuiApplication::clipboard()->setText(text);
    }
    Q_INVOKABLE QString getHotkeyString(const QString &val) const
    {
        // Calls the program's own conversion, so the documents get the same key texts as in the
        // real application.
        return TnData::getHotkeyString(val);
    }
    // The connection form's caption names the kind by its code.
    Q_INVOKABLE QString connectionToString(const QString &code) const { return code; }
    // A user login: the connection dialogs list no test systems.
    Q_INVOKABLE bool isTestLogin() const { return false; }
    bool propAdmin() const { return false; }
    // Module windows of the tests get their controller from the test.
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    // Empty, but needed: a document that calls a method missing from tndata would raise a QML
    // error. The call is not recorded, and the same holds for destroyPage.
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    // A real desktop list of these names, nothing selected.
    Q_INVOKABLE void setDesktops(const QStringList &names)
    {
        // The selection is dropped before the list is emptied, so the current row does not point
        // at an entry that is gone.
        m_desktops.setCurrentRow(-1);
        m_desktops.clear();
        for (const QString &name : names)
            m_desktops.addItem(TnDesktopItem{name, {}});
    }
    Q_INVOKABLE void saveDesktop() { record(QStringLiteral("saveDesktop")); }
    Q_INVOKABLE void loadDesktop() { record(QStringLiteral("loadDesktop")); }

    // Month 1 to 12, so the day is the same in every time zone.
    Q_INVOKABLE void setToday(int year, int month, int day)
    {
        // A day that does not exist, such as 30 February, makes an invalid QDate, and the date
        // controls would then get that as today.
        m_today = QDate(year, month, day);
        emit todayChanged();
    }
    // Local and UTC date are the same fixed day, so results do not depend on the zone or the hour
    // in which the tests run.
    Q_INVOKABLE QDate localDate() const { return m_today; }
    Q_INVOKABLE QDate utcDate() const { return m_today; }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    Q_INVOKABLE QString getUrlLocalFile(const QUrl &url) const { return TnData::getUrlLocalFile(url); }
    Q_INVOKABLE QString getUrlLocalPath(const QUrl &url) const { return TnData::getUrlLocalPath(url); }
    // Custom colour n (1 to 32) as a stored record holds it; "" is a colour never set.
    Q_INVOKABLE void setCustomColor(int n, const QString &text)
    {
        // The number is written as text, so colour 5 is stored under "5". Going through fromJson
        // sends the value along the path of a stored record. The palette is not refilled here, so
        // call defaultColorPalette afterwards to see the new colour there.
        const QJsonArray pair{QString::number(n), text};
        const QJsonObject record{{QStringLiteral("colors"), QJsonArray{pair}}};
        m_customColors.fromJson(QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    Q_INVOKABLE void defaultColorPalette() { ColorPalette::fill(&m_palette, m_customColors); }

    Q_INVOKABLE void loadSplashCompl() { record(QStringLiteral("loadSplashCompl")); }
    Q_INVOKABLE void loadLogonCompl() { record(QStringLiteral("loadLogonCompl")); }
    Q_INVOKABLE void clickLogin(const QString &login, const QString &pwd, bool savePwd,
                                bool autoLogin, int forceLogon)
    {
        // Arguments are recorded in parameter order, for example
        // "clickLogin(ann,pw,true,false,0)".
        record(QStringLiteral("clickLogin"), { login, pwd, savePwd, autoLogin, forceLogon });
    }
    Q_INVOKABLE bool clickRestorePwd(const QString &login)
    {
        record(QStringLiteral("clickRestorePwd"), { login });
        // A test picks the answer beforehand through the restoreResult property; reset sets it to
        // true.
        return m_restoreResult;
    }
    Q_INVOKABLE QString safeString(QString text)
    {
        // Strips the control characters 1 and 2 wherever they occur. The parameter is a copy, so
        // the caller's string stays as it was.
        text.remove(QChar(0x01));
        text.remove(QChar(0x02));
        return text;
    }
    Q_INVOKABLE void closeProc(bool hard) { record(QStringLiteral("closeProc"), { hard }); }
    Q_INVOKABLE void closeRequest(QObject *page)
    {
        // Records whether a page was given, not which one, so the expected text does not depend on
        // object names.
        record(QStringLiteral("closeRequest"), { page ? QStringLiteral("page") : QStringLiteral("null") });
    }
    Q_INVOKABLE void setReconnectWin(QObject *win)
    {
        // The call is recorded before the pointer changes, so a handler of callsChanged still
        // reads the previous window. reconnectWinChanged follows once the new one is set.
        record(QStringLiteral("setReconnectWin"),
               { win ? win->objectName() : QStringLiteral("null") });
        m_reconnectWin = win;
        emit reconnectWinChanged();
    }
    Q_INVOKABLE void startReconnect() { record(QStringLiteral("startReconnect")); }

signals:
    void callsChanged();
    void restoreResultChanged();
    void p_SecretStoreAvailableChanged();
    void reconnectWinChanged();
    void todayChanged();
    void openedUrlsChanged();

private:
    void record(const QString &name, const QVariantList &args = {})
    {
        // The entry is added before the signal, so a binding on calls reads a list that already
        // holds it.
        m_calls << callText(name, args);
        emit callsChanged();
    }

    QStringList m_calls;
    QStringList m_openedUrls;
    TnSetupModel m_menu;
    TnSetupModel m_lines;
    TnSetupModel m_tallMenu;
    TnIdNameModel m_idName;
    TnIdNameModel m_palette;
    TnBaseProp m_customColors;
    QDate m_today = QDate(2024, 3, 15);
    TnIdNameModel m_layouts;
    TnDesktop m_desktops;
    bool m_restoreResult = true;
    bool m_secretStore = true;
    // Not owned. The window has to live as long as it is set here, or be replaced through
    // setReconnectWin first.
    QObject *m_reconnectWin = nullptr;
};

// Stands in for the trading engine as `tntrading`. It records the answers given to question
// dialogs in the same text form as the hub, serves a size history that the test fills, and leaves
// the order size text to the program's own OrderWords.
class FakeTrading : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList calls MEMBER m_calls NOTIFY callsChanged)
    // Recently sent order sizes, as the engine keeps them.
    Q_PROPERTY(QObject *p_SizeHist READ sizeHist CONSTANT)

public:
    QObject *sizeHist() { return &m_sizeHist; }

    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        // Replaces the rows with an empty list in the same model object, so the constant
        // p_SizeHist property stays valid.
        m_sizeHist.setRows({});
        emit callsChanged();
    }
    Q_INVOKABLE void setSizeHist(const QVariantList &sizes)
    {
        QList<IdNameItem> rows;
        // Each size serves as both id and caption: 5 becomes id 5 with the text "5". A value that
        // is not a number turns into 0.
        for (const QVariant &size : sizes)
            rows.append({size.toInt(), QString::number(size.toInt())});
        m_sizeHist.setRows(rows);
    }
    Q_INVOKABLE QString getRealOrderSize(int vol, double coeff) const
    {
        return OrderWords::realOrderSize(vol, coeff);
    }
    Q_INVOKABLE void questionDialogRes(bool res, int reqId)
    {
        // The result comes first and the request id second, so accepting request 4 reads
        // "questionDialogRes(true,4)".
        m_calls << callText(QStringLiteral("questionDialogRes"), { res, reqId });
        emit callsChanged();
    }

signals:
    void callsChanged();

private:
    QStringList m_calls;
    TnIdNameModel m_sizeHist;
};

} // namespace

// Prepares the process and the QML engine for the tests and owns the fakes that the documents talk
// to. Qt Quick Test finds the slots by name, so they must keep their names and signatures:
// applicationAvailable runs once the application exists, qmlEngineAvailable before an engine loads
// its document, and cleanupTestCase after the tests.
class Setup : public QObject
{
    Q_OBJECT
    static constexpr const char *kUrlSchemes[] = {"http", "https", "file", "mailto", "ftp"};

public:
    // The test main builds this object before the application. The scaling variable has to be set
    // here, because Qt reads it while QGuiApplication starts, and applicationAvailable would be
    // too late.
    Setup()
    {
        // As the program runs: sizes follow the screen's logical density.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Moves the standard writable locations for settings and data to test folders, so a run
        // does not read or change the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // The fonts are added before setFont asks for the family "Roboto" by name; otherwise Qt
        // would fall back to another font and text widths would differ.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // The types have to be registered before an engine loads a document that imports them.
        TnQmlType::registerQmlTypes();
        // Started before qmlEngineAvailable hands the probe to the documents.
        m_probe.start();
        // The file dialogs start there; Qt's dialog drops a folder that does not exist.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The system's URL opener, recorded instead of run.
        for (const char *scheme : kUrlSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_hub, "openUrl");
    }

    void cleanupTestCase()
    {
        // The handlers point at m_hub, so they are removed while it still exists. Going through
        // the same scheme list as the registration leaves none behind.
        for (const char *scheme : kUrlSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Attached first, before the engine loads a document.
        QmlErrorGuard::watch(engine);
        // The names are the ones the documents look up, and they are set before loading so that
        // the first evaluation of a binding finds them. The context does not take ownership; the
        // objects remain members of this class.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("tntrading"), &m_trading);
        engine->rootContext()->setContextProperty(QStringLiteral("httpProbe"), &m_probe);
        // The same palette object that the hub fills, so a later defaultColorPalette shows in the
        // documents without setting the property again.
        engine->rootContext()->setContextProperty(QStringLiteral("colorDialogModel"), m_hub.paletteModel());
        engine->rootContext()->setContextProperty(QStringLiteral("desktopModel"),
                                                  m_hub.desktopModel());
        // Screenshots are taken only when a folder is named.
        engine->rootContext()->setContextProperty(
                QStringLiteral("screenshotDir"), qEnvironmentVariable("TN_SCREENSHOT_DIR"));
    }

private:
    // Members are built before the constructor's body and before the application, so the
    // constructors of these three must not need a running application, the test folders or the
    // scaling variable.
    FakeHub m_hub;
    FakeTrading m_trading;
    HttpProbe m_probe;
};

// Provides main: it creates Setup, then the application, and runs the tst_*.qml documents under
// this test name.
QUICK_TEST_MAIN_WITH_SETUP(tst_qmlshell, Setup)

#include "tst_qmlshell.moc"
