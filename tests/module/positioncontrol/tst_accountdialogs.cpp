// The account size, account edit and risk management dialogs as the Position Control
// window opens them: the real hub logged on to the loopback backend, the trading engine
// linked to the peer's paper gateway, the window's buttons clicked, the dialogs' answers
// read on the wire and in the account rows.
#include "backendaccounts.h"
#include "backendchart.h"
#include "backendsources.h"
#include "backendstatement.h"
#include "gatewaypeer.h"
#include "module/positioncontrol/posctrlmodeltypes.h"
#include "module/positioncontrol/positioncontrol.h"
#include "peerlink.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/feesymbolmodel.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <memory>

using T = PosCtrlModelTypes;

namespace {

// The caller gets the text alone, with no sign of whether the message carried the field at all.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// Searches depth first along childItems(), the visual tree, and returns the first match, the root
// included. QObject::findChild() follows object ownership instead and can miss items that are
// merely placed under a parent. A null root gives null, so a failed lookup can be passed on.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// The hub's account rows, but the backend allows no fees in the limits.
class NoFeeAccounts : public AccountListModel
{
public:
    using AccountListModel::AccountListModel;
    // Answers false for the one fee role whatever the row, and leaves the rest to the base class,
    // so the dialog sees otherwise normal accounts.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == TnQmlType::RmsRole_allow_rc_fee)
            return false;
        return AccountListModel::data(index, role);
    }
};

} // namespace

// init() builds a complete program anew for each test function and data row: backend peer, hub,
// gateway and Position Control window. A test opens a dialog with open(), works its items by
// object name and compares what the peer received with the exact JSON expected. Closing is checked
// through QPointers that turn null when the dialog is destroyed. The two tests of the peer's store
// take the standard setup down first and build their own.
class tst_AccountDialogs : public QObject, public TestTrading
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizeDialog_data();
    void sizeDialog();
    void sizeDialogUnknownAccount();
    void editDialog_data();
    void editDialog();
    void editDialogRefusesShortAlias();
    void rmsPassword_data();
    void rmsPassword();
    void rmsSetPasswordLocksTheNextOpening();
    void rmsApplySendsTheValues();
    void rmsRefusalPutsTheValuesBack();
    void rmsWithoutGatewayLink();
    void rmsWithoutFees();
    void peerKeepsTheChanges();
    void paperAccountSizeIsItsEquity_data();
    void paperAccountSizeIsItsEquity();
    void peerRunsOnOneStoreKeepFeesAndSizes();
    void peerStoreSetsUnreadableEntriesAside();

private:
    // The run command's peer on the store file, with the program logged on and Position
    // Control open; a new store is seeded with the demo account's money (counted in seeds).
    bool startPeerRun(const QString &store, int *seeds);
    // Ends the run but leaves the store file in place, so that startPeerRun() can be called again
    // on the same path.
    void stopPeerRun();
    // The fee text the program shows for the instrument; empty without a row.
    QString shownFee(int id) const;
    // Returns a QPointer because the dialogs are destroyed on closing: the tests wait for !dlg,
    // which a plain pointer could not show.
    QPointer<QQuickWindow> open(const char *button, int row, const QString &title);
    // Finds a window by its title, whereas childNamed() goes by object name. Both skip hidden
    // windows.
    QQuickWindow *dialog(QObject *parent, const QString &title) const;
    QQuickWindow *childNamed(QQuickWindow *parent, const char *name) const;
    QQuickItem *item(QQuickWindow *win, const char *name) const
    {
        // The parameter hides the member of the same name: the search is in the window passed in,
        // which must not be null. The result is null when no item has the name.
        return itemNamed(win->contentItem(), QLatin1String(name));
    }
    void click(QQuickWindow *win, const char *name);
    // Keys go to the active window, as a user's click on the dialog makes it.
    void key(QQuickWindow *w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // The pointers lead into the link's own messages and are not copies. The tests ask for a fresh
    // list at each check instead of holding one across a wait.
    QList<const TnMessage *> receivedOfType(int type) const;
    QJsonObject sentJson(int type) const;
    // Types the answer into the dialog's open password prompt and presses Enter.
    void answerPrompt(QQuickWindow *dlg, const QString &text);
    // Needs the member win to be set, so it works only between the opening of the page and the
    // teardown.
    QObject *ctrl(const char *name) const { return win->findCtrl(QLatin1String(name)); }
    int row(int accId) const;

    // Owned here and not by the peer, so it has to be reset separately in the teardown.
    std::unique_ptr<GatewayPeer> gateway;
    // Not owned: the page comes from hub->runComponent(), and the pointer is set to null before
    // the hub is destroyed.
    PositionControl *win = nullptr;
    // Watches hub->accountModel, so it has to be reset before the hub.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_AccountDialogs::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_accountdialogs"));
}

void tst_AccountDialogs::init()
{
    // Removes what an earlier test or data row wrote to these folders before the hub starts, so
    // that saved settings do not carry over from one row to the next.
    for (auto loc : {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                     QStandardPaths::CacheLocation})
        QDir(QStandardPaths::writableLocation(loc)).removeRecursively();
    resetStore();
    QVERIFY(startBackend());
    // The accounts must be in the peer before the hub logs on, because the account list arrives
    // with the logon.
    installAccounts(*peer, true);
    QVERIFY(startHub(true));
    hub->trading->soundAvailable = false;
    QVERIFY(logOn());
    // The list comes over the socket after the logon, hence the wait, here with ten seconds
    // instead of the default five.
    QTRY_COMPARE_WITH_TIMEOUT(hub->accountModel->items.size(), 5, 10000);
    gateway = std::make_unique<GatewayPeer>();
    // Account 1003 is deliberately absent from this list: rmsWithoutGatewayLink() needs an account
    // that the gateway does not serve.
    QVERIFY(connectGateway(*gateway, {1001, 1002}));

    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("PositionControl"), &page, false);
    // The cast gives null if the component is some other window type, and the next check then
    // stops the test before win is used.
    win = qobject_cast<PositionControl *>(page);
    QVERIFY(win);
    // The QML window may not exist yet when runComponent() returns. The controls are looked up in
    // it, so nothing below may run earlier.
    QTRY_VERIFY(win->qmlWin);
    // In QtTest mode a breach of the model rules, such as a row inserted without its signals,
    // fails the running test at once, whatever the dialogs are doing at that moment.
    tester = std::make_unique<QAbstractItemModelTester>(
            hub->accountModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Switches the window to its accounts page. row() and open() read that page's table, so the
    // setup ends only when its five rows are there.
    QMetaObject::invokeMethod(ctrl("cbPage"), "setValStr", Q_ARG(QVariant, QStringLiteral("acc")));
    QTRY_COMPARE(win->dataAcc.rowCount(), 5);
}

// Taken down from the user side inwards: the model tester, the QML engine with the objects bound
// to the hub's models, the hub, the gateway and last the backend. After the store tests this runs
// on parts already stopped, so each step has to bear being repeated.
void tst_AccountDialogs::cleanup()
{
    tester.reset();
    win = nullptr;
    engine.reset();
    hub.reset();
    gateway.reset();
    stopAll();
}

// Looks the row up by account id at each call, since a reload of the list can move it. Returns -1
// when the account is not listed.
int tst_AccountDialogs::row(int accId) const
{
    for (int r = 0; r < win->dataAcc.rowCount(); ++r) {
        if (win->dataAcc.data(win->dataAcc.index(r, 0), T::RoleAccId).toInt() == accId)
            return r;
    }
    return -1;
}

QQuickWindow *tst_AccountDialogs::dialog(QObject *parent, const QString &title) const
{
    const auto all = parent->findChildren<QQuickWindow *>();
    for (QQuickWindow *w : all) {
        // A dialog that was closed but not yet destroyed still has its title. The visibility test
        // keeps it from being taken for the one just opened.
        if (w->title() == title && w->isVisible())
            return w;
    }
    return nullptr;
}

QQuickWindow *tst_AccountDialogs::childNamed(QQuickWindow *parent, const char *name) const
{
    // Callers pass a QPointer that may have become null while they were waiting, so a null parent
    // simply counts as nothing found.
    if (!parent)
        return nullptr;
    const auto all = parent->findChildren<QQuickWindow *>(QLatin1String(name));
    for (QQuickWindow *w : all) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Selects the account's row, fires the button and waits up to five seconds for the dialog. Returns
// null if the button is missing or hidden, or if no exposed window with the title appears in time.
// The callers check this with QVERIFY before they touch an item.
QPointer<QQuickWindow> tst_AccountDialogs::open(const char *button, int accRow,
                                                 const QString &title)
{
    // The row is selected first because the button's handler works on the selected account.
    ctrl("tvAcc")->setProperty("currentUserRow", accRow);
    QObject *b = ctrl(button);
    if (!b || !b->property("visible").toBool())
        return nullptr;
    // Emits the button's signal directly, without a mouse event, so neither its position nor
    // whether something covers it plays a part.
    QMetaObject::invokeMethod(b, "clicked");
    QPointer<QQuickWindow> dlg;
    // Waits for exposure and not just for the window to exist, because the tests go on to send it
    // mouse clicks and keys.
    const bool shown = QTest::qWaitFor([&] {
        dlg = dialog(win->qmlWin, title);
        return dlg && dlg->isExposed();
    }, 5000);
    // After a timeout dlg may still point to a window that never got exposed. Null is returned
    // then, so that a half-opened dialog is not used.
    return shown ? dlg : nullptr;
}

// Sends a real mouse click to the middle of the item. An item 80 wide and 20 high at scene
// position (10, 30) is hit at (50, 40). A failed QVERIFY2 marks the test as failed but leaves only
// this helper; the caller carries on.
void tst_AccountDialogs::click(QQuickWindow *w, const char *name)
{
    QQuickItem *it = item(w, name);
    QVERIFY2(it && it->isVisible(), name);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier,
                      it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint());
}

void tst_AccountDialogs::key(QQuickWindow *w, Qt::Key k, Qt::KeyboardModifiers mods)
{
    // Not isActive(): it is also true while a child prompt has the focus.
    QTRY_VERIFY(!w->findChild<QQuickWindow *>(QStringLiteral("InputDialog")));
    // Activation is a request to the window system and takes effect later. The key is sent once
    // the focus has really arrived, otherwise it could come before the dialog is ready for it.
    w->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), w);
    QTest::keyClick(w, k, mods);
}

// Reads the peer's latest connection only, in order of arrival, so first() is the oldest message
// and last() the newest. Without a connection the list is empty.
QList<const TnMessage *> tst_AccountDialogs::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

// Parses the newest message of the type. With no message, or with text that is not a JSON object,
// the result is an empty object, in which every key reads as an empty string.
QJsonObject tst_AccountDialogs::sentJson(int type) const
{
    const auto got = receivedOfType(type);
    if (got.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(field(*got.last(), TnMessage::ocfText).toUtf8()).object();
}

void tst_AccountDialogs::answerPrompt(QQuickWindow *dlg, const QString &text)
{
    QQuickWindow *prompt = nullptr;
    // The lookup is repeated inside the condition because the prompt opens some time after the
    // dialog or the click that asks for it.
    QTRY_VERIFY((prompt = childNamed(dlg, "InputDialog")) && prompt->isExposed());
    QCOMPARE(prompt->property("captionText").toString(), QStringLiteral("ENTER PASSWORD"));
    QVERIFY(prompt->property("isPwd").toBool());
    QQuickItem *input = item(prompt, "inputField");
    QVERIFY(input);
    QCOMPARE(input->property("echoMode").toInt(), 2); // TextInput.Password
    // The text is set as a property, not typed key by key, so blanks at the ends reach the dialog
    // as they are.
    input->setProperty("text", text);
    click(prompt, "btnEnter");
}

// ---- Account size ----

void tst_AccountDialogs::sizeDialog_data()
{
    // The amount is what is typed, the sent column what must arrive. On the wire the account and
    // the amount are strings while clear is a number, and the comparison is on the literal text.
    QTest::addColumn<int>("amount");  // typed; 0: left as opened
    QTest::addColumn<int>("clear");
    QTest::addColumn<QString>("how"); // "click", "keys", "no", "esc"
    QTest::addColumn<QString>("sent");

    QTest::newRow("defaults") << 0 << 0 << "click"
                              << R"({"aid":"1001","amount":"100000","clear":0})";
    QTest::newRow("Ctrl+Return, new size, clear")
            << 25000 << 1 << "keys" << R"({"aid":"1001","amount":"25000","clear":1})";
    // The field raises 5 to its lower limit of 100, and that corrected number is what goes out.
    QTest::newRow("typed below the range") << 5 << 0 << "click"
                                           << R"({"aid":"1001","amount":"100","clear":0})";
    // Two ways to back out at different points: No answers the confirmation, Esc leaves before it
    // is asked. Both expect an empty sent column, meaning no message.
    QTest::newRow("answer No") << 25000 << 0 << "no" << "";
    QTest::newRow("Esc") << 25000 << 0 << "esc" << "";
}

void tst_AccountDialogs::sizeDialog()
{
    QFETCH(int, amount);
    QFETCH(int, clear);
    QFETCH(QString, how);
    QFETCH(QString, sent);
    QPointer<QQuickWindow> dlg = open("btnAccSize", row(1001), QStringLiteral("Account Size"));
    QVERIFY(dlg);
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("ACCOUNT SIZE"));
    QCOMPARE(item(dlg, "txtAcc")->property("text").toString(), QStringLiteral("DEMO1001 PAPER"));
    QQuickItem *spAmount = item(dlg, "spAmount");
    QCOMPARE(spAmount->property("value").toInt(), 100000);
    QCOMPARE(item(dlg, "cbClear")->property("currentText").toString(), QStringLiteral("No"));
    if (amount > 0) {
        // Setting the text does not yet change the value. finishEdit stands for the user leaving
        // the field, and this is where 5 becomes 100.
        spAmount->setProperty("text", QString::number(amount));
        QMetaObject::invokeMethod(spAmount, "finishEdit");
    }
    if (clear)
        QMetaObject::invokeMethod(item(dlg, "cbClear"), "setVal", Q_ARG(QVariant, clear));

    // Esc closes the dialog without a confirmation, so this path ends before the question is
    // looked for.
    if (how == QLatin1String("esc")) {
        key(dlg, Qt::Key_Escape);
        QTRY_VERIFY(!dlg);
        QVERIFY(receivedOfType(TnMessage::ocaAccountSetSize).isEmpty());
        return;
    }
    if (how == QLatin1String("keys"))
        key(dlg, Qt::Key_Return, Qt::ControlModifier);
    else
        click(dlg, "bApply");
    QQuickWindow *question = nullptr;
    QTRY_VERIFY((question = childNamed(dlg, "QuestionDialog")));
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to change size of account DEMO1001 PAPER?"));
    // The preset answer is No, so a careless Enter in the confirmation does not change the
    // account.
    QCOMPARE(question->property("defaultChoise").toBool(), false);
    // The question is found as soon as it is visible, but a click needs it exposed.
    QTRY_VERIFY(question->isExposed());
    click(question, how == QLatin1String("no") ? "btnNo" : "btnYes");
    // The dialog goes away after Yes and after No alike. What differs is whether a message was
    // sent.
    QTRY_VERIFY(!dlg);
    if (sent.isEmpty()) {
        QVERIFY(receivedOfType(TnMessage::ocaAccountSetSize).isEmpty());
        return;
    }
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountSetSize).size(), 1);
    QCOMPARE(field(*receivedOfType(TnMessage::ocaAccountSetSize).first(), TnMessage::ocfText),
             sent);
    // The amount is a string in the JSON, so it is read as text and then converted. For the row
    // with 25000 the table must show $25,000.
    const int expected = QJsonDocument::fromJson(sent.toUtf8()).object()
                                 .value(QLatin1String("amount")).toString().toInt();
    // The accounts page shows the new begin amount.
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(row(1001), T::AccBeginAmountRole), T::RoleDisplay).toString(),
             QLocale(QLocale::English).toString(expected).prepend(QLatin1Char('$')));
}

// Opens the dialog for an account id that is not in the list. No table row can be selected for it,
// so the window's filter is set directly and open() is not used. The dialog must cope with an
// empty name and the lowest amount, 100, and still send the id it was given.
void tst_AccountDialogs::sizeDialogUnknownAccount()
{
    win->qmlWin->setProperty("accIdFilter", 4711);
    QMetaObject::invokeMethod(win->qmlWin, "runDialog",
                              Q_ARG(QVariant, QStringLiteral("../dialog/AccountSizeDialog.qml")));
    QPointer<QQuickWindow> dlg;
    QTRY_VERIFY((dlg = dialog(win->qmlWin, QStringLiteral("Account Size"))));
    QCOMPARE(item(dlg, "txtAcc")->property("text").toString(), QString());
    QCOMPARE(item(dlg, "spAmount")->property("value").toInt(), 100);
    key(dlg, Qt::Key_Return, Qt::ControlModifier);
    QQuickWindow *question = nullptr;
    QTRY_VERIFY((question = childNamed(dlg, "QuestionDialog")) && question->isExposed());
    click(question, "btnYes");
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountSetSize).size(), 1);
    QCOMPARE(field(*receivedOfType(TnMessage::ocaAccountSetSize).first(), TnMessage::ocfText),
             QStringLiteral(R"({"aid":"4711","amount":"100","clear":0})"));
    QTRY_VERIFY(!dlg);
}

// ---- Account edit ----

void tst_AccountDialogs::editDialog_data()
{
    // The value 2 means "left alone" because it is neither a role (1, 0, -1) nor a public flag (0,
    // 1). The equals sign does the same for the alias, where an empty text would be a real input.
    QTest::addColumn<QString>("stored"); // alias before the dialog opens
    QTest::addColumn<int>("storedRights");
    QTest::addColumn<QString>("typed");  // "=": the field left alone
    QTest::addColumn<int>("rights");     // role chosen; 2: left alone
    QTest::addColumn<int>("pub");        // public chosen; 2: left alone
    QTest::addColumn<QString>("sent");   // empty: nothing sent

    // Three blanks are trimmed to an empty alias. That differs from the stored "abc", so it is a
    // change and is sent; in the next row the stored alias is empty too and nothing goes out.
    QTest::newRow("blanks clear a stored alias")
            << "abc" << 0 << "   " << 2 << 2
            << R"({"aid":"1001","alias":"","is_pub":0,"is_pub_trade":0,"rights":0})";
    QTest::newRow("blanks without a stored alias") << "" << 0 << "   " << 2 << 2 << "";
    QTest::newRow("blanks around the unchanged alias") << "abc" << 0 << "  abc " << 2 << 2 << "";
    QTest::newRow("nothing changed") << "abc" << 0 << "=" << 2 << 2 << "";
    QTest::newRow("new alias trimmed")
            << "" << 0 << " Trader One " << 2 << 2
            << R"({"aid":"1001","alias":"Trader One","is_pub":0,"is_pub_trade":0,"rights":0})";
    // The stored alias has 16 characters and the field takes 15. The shortened text in an
    // untouched field must not count as an edit, or merely opening and applying would cut the
    // alias.
    QTest::newRow("long stored alias left alone") << "abcdefghijklmnop" << 0 << "=" << 2 << 2 << "";
    // Changing the flag sends the record with the alias as well. It must be the stored 16
    // characters, not the 15 that the field shows.
    QTest::newRow("long stored alias sent whole with a flag")
            << "abcdefghijklmnop" << 0 << "=" << 2 << 1
            << R"({"aid":"1001","alias":"abcdefghijklmnop","is_pub":1,"is_pub_trade":0,"rights":0})";
    QTest::newRow("Master") << "" << 0 << "=" << 1 << 2
                            << R"({"aid":"1001","alias":"","is_pub":0,"is_pub_trade":0,"rights":1})";
    QTest::newRow("Slave") << "" << 0 << "=" << -1 << 2
                           << R"({"aid":"1001","alias":"","is_pub":0,"is_pub_trade":0,"rights":-1})";
    QTest::newRow("dash") << "" << 1 << "=" << 0 << 2
                          << R"({"aid":"1001","alias":"","is_pub":0,"is_pub_trade":0,"rights":0})";
    // Role 5 has no entry in the list, so nothing is selected there. As the user did not pick a
    // role, 5 goes back unchanged and is not replaced by a listed one.
    QTest::newRow("stored role outside the list kept")
            << "" << 5 << "=" << 2 << 1
            << R"({"aid":"1001","alias":"","is_pub":1,"is_pub_trade":0,"rights":5})";
}

void tst_AccountDialogs::editDialog()
{
    QFETCH(QString, stored);
    QFETCH(int, storedRights);
    QFETCH(QString, typed);
    QFETCH(int, rights);
    QFETCH(int, pub);
    QFETCH(QString, sent);
    // Writes the starting values straight into the hub's account, then renews its display name and
    // reloads the page, so that the dialog and the table begin from the same state without a
    // request to the backend.
    AccountItem *acc = hub->getAccount(1001);
    acc->nick = stored;
    acc->depRights = storedRights;
    AccountListModel::updateAccDisplayName(*acc);
    win->loadAccounts();

    QPointer<QQuickWindow> dlg = open("btnAccEdit", row(1001), QStringLiteral("Edit Account"));
    QVERIFY(dlg);
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("EDIT ACCOUNT"));
    QCOMPARE(item(dlg, "txtAcc")->property("text").toString(), QStringLiteral("DEMO1001 PAPER"));
    QQuickItem *alias = item(dlg, "txtAlias");
    QCOMPARE(alias->property("text").toString(), stored.left(15));
    QCOMPARE(item(dlg, "cbPublic")->property("currentText").toString(), QStringLiteral("No"));
    // The list is ordered dash, Master, Slave: role 0 is at index 0, 1 at index 1 and -1 at index
    // 2. The unknown role 5 gives index -1, no selection.
    QCOMPARE(item(dlg, "cbRights")->property("currentIndex").toInt(),
             storedRights == 5 ? -1 : storedRights == -1 ? 2 : storedRights);
    if (typed != QLatin1String("="))
        alias->setProperty("text", typed);
    if (rights != 2)
        QMetaObject::invokeMethod(item(dlg, "cbRights"), "setVal", Q_ARG(QVariant, rights));
    if (pub != 2)
        QMetaObject::invokeMethod(item(dlg, "cbPublic"), "setVal", Q_ARG(QVariant, pub));
    key(dlg, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!dlg);
    // Blanks mean "no alias" and are accepted, so they must not raise the warning about a short
    // alias.
    QVERIFY(!childNamed(win->qmlWin, "InfoDialog"));
    if (sent.isEmpty()) {
        QVERIFY(receivedOfType(TnMessage::ocaAccountEdit).isEmpty());
        return;
    }
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountEdit).size(), 1);
    // Compares the literal text. QJsonObject keeps its keys sorted, which is why the expected
    // strings list them alphabetically.
    QCOMPARE(field(*receivedOfType(TnMessage::ocaAccountEdit).first(), TnMessage::ocfText), sent);
    // The row shows the new values at once.
    const QJsonObject o = QJsonDocument::fromJson(sent.toUtf8()).object();
    // The row is looked up again, because the edit may have changed the order of the list since
    // the dialog was opened.
    const int r = row(1001);
    // The alias and the public flag are columns of the table and are read through the display
    // role. The rights are read from column 0 through a role of their own.
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(r, T::AccAliasRole), T::RoleDisplay).toString(),
             o.value(QLatin1String("alias")).toString());
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(r, 0), T::RoleAccRights).toInt(),
             o.value(QLatin1String("rights")).toInt());
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(r, T::AccPublicRole), T::RoleDisplay).toString(),
             o.value(QLatin1String("is_pub")).toInt() == 1 ? QStringLiteral("Yes")
                                                            : QStringLiteral("No"));
}

// The length is judged after trimming: " ab " has four characters but counts as two, under the
// minimum of three. The refusal must neither close the dialog nor tidy the text, and a corrected
// alias must then go through in the same dialog.
void tst_AccountDialogs::editDialogRefusesShortAlias()
{
    QPointer<QQuickWindow> dlg = open("btnAccEdit", row(1001), QStringLiteral("Edit Account"));
    QVERIFY(dlg);
    item(dlg, "txtAlias")->setProperty("text", QStringLiteral(" ab "));
    click(dlg, "bApply");
    QQuickWindow *info = nullptr;
    QTRY_VERIFY((info = childNamed(dlg, "InfoDialog")));
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("The Alias is too short. Please enter between 3 and 15 characters."));
    QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
    // The dialog stays with the input for correction.
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(item(dlg, "txtAlias")->property("text").toString(), QStringLiteral(" ab "));
    QVERIFY(receivedOfType(TnMessage::ocaAccountEdit).isEmpty());
    QTRY_VERIFY(info->isExposed());
    click(info, "closeButton");
    // The warning has to be gone before the dialog beneath it is clicked again.
    QTRY_VERIFY(!childNamed(dlg, "InfoDialog"));
    // Three characters are exactly the minimum, so the limit itself is accepted.
    item(dlg, "txtAlias")->setProperty("text", QStringLiteral("abc"));
    click(dlg, "bApply");
    QTRY_COMPARE(receivedOfType(TnMessage::ocaAccountEdit).size(), 1);
    QTRY_VERIFY(!dlg);
}

// ---- Risk management ----

void tst_AccountDialogs::rmsPassword_data()
{
    // Three outcomes are told apart: "open" unlocks the fields, "warning" reports a wrong password
    // and then closes, "closed" goes away without a word. The wrong password differs from the
    // right one only in its capital letter.
    QTest::addColumn<QString>("stored"); // set before the opening; empty: none
    QTest::addColumn<QString>("typed");  // "-": the prompt closed
    QTest::addColumn<QString>("result"); // "open", "warning", "closed"

    QTest::newRow("no password opens at once") << "" << "" << "open";
    QTest::newRow("right password") << "lock" << "lock" << "open";
    QTest::newRow("blanks around the password") << "lock" << "  lock " << "open";
    QTest::newRow("wrong password") << "lock" << "Lock" << "warning";
    // An empty answer is treated as giving up, not as a wrong password, so no warning is expected.
    QTest::newRow("empty answer") << "lock" << "" << "closed";
    QTest::newRow("prompt closed") << "lock" << "-" << "closed";
}

void tst_AccountDialogs::rmsPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    if (!stored.isEmpty())
        hub->trading->setRmsPwd(1001, stored);
    // A value unlike those in the other fields shows that the dialog displays the account's limits
    // even while it is locked; the lock takes away editing, not reading.
    hub->getAccount(1001)->rcDayLm = 750;
    QPointer<QQuickWindow> dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("RISK MANAGEMENT"));
    QCOMPARE(item(dlg, "txtAcc")->property("text").toString(), QStringLiteral("DEMO1001 PAPER"));
    QCOMPARE(item(dlg, "rc_day_lmField")->property("value").toInt(), 750);
    // The dialog never holds the stored hash.
    QVERIFY(!dlg->property("curr_pwd").isValid());
    if (stored.isEmpty()) {
        QCOMPARE(dlg->property("isLock").toBool(), false);
        // That no prompt opens cannot be waited for, so a short pause gives a late one the chance
        // to appear before the check.
        QTest::qWait(50);
        QVERIFY(!childNamed(dlg, "InputDialog"));
        QVERIFY(item(dlg, "rc_day_lmField")->property("editable").toBool());
        return;
    }
    QCOMPARE(dlg->property("isLock").toBool(), true);
    QVERIFY(!item(dlg, "rc_day_lmField")->property("editable").toBool());
    if (typed == QLatin1String("-")) {
        QQuickWindow *prompt = nullptr;
        QTRY_VERIFY((prompt = childNamed(dlg, "InputDialog")) && prompt->isExposed());
        // key() first waits until its window has no InputDialog below it. The prompt is itself
        // that dialog but not its own child, so the wait ends at once.
        key(prompt, Qt::Key_Escape);
    } else {
        answerPrompt(dlg, typed);
    }
    if (result == QLatin1String("open")) {
        QTRY_COMPARE(dlg->property("isLock").toBool(), false);
        QVERIFY(item(dlg, "rc_day_lmField")->property("editable").toBool());
        QVERIFY(!childNamed(dlg, "InfoDialog"));
        return;
    }
    if (result == QLatin1String("warning")) {
        QQuickWindow *info = nullptr;
        QTRY_VERIFY((info = childNamed(dlg, "InfoDialog")));
        QCOMPARE(info->property("msgText").toString(), QStringLiteral("Wrong password"));
        QCOMPARE(info->property("captionText").toString(), QStringLiteral("WARNING"));
        // The number is in seconds. The test checks the setting and then ends the wait itself.
        QCOMPARE(info->property("autoCloseTime").toInt(), 5);
        // Closed by its timer, as five seconds do.
        QObject *timer = info->findChild<QObject *>(QStringLiteral("autoCloseTimer"));
        // Emitting the signal by hand would work on a stopped timer too, so it is first checked
        // that the timer is really running.
        QVERIFY(timer && timer->property("running").toBool());
        QMetaObject::invokeMethod(timer, "triggered");
    } else {
        // Closed without a warning.
        QTRY_VERIFY(!dlg || !dlg->isVisible());
        // The dialog may be destroyed or merely hidden at this point, hence the test of the
        // pointer before it is used.
        QVERIFY(!dlg || !childNamed(dlg, "InfoDialog"));
    }
    QTRY_VERIFY(!dlg);
    // Looks for the limits message only. Storing the password at the start of the test uses a
    // different type.
    QVERIFY(receivedOfType(TnMessage::ocaRmsSetup).isEmpty());
}

void tst_AccountDialogs::rmsSetPasswordLocksTheNextOpening()
{
    QPointer<QQuickWindow> dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    click(dlg, "btnPwd");
    answerPrompt(dlg, QStringLiteral(" secret "));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetPwd).size(), 1);
    // What leaves the program is the hash of the trimmed password: " secret " is sent as the hash
    // of "secret", and the plain word does not appear in this field.
    QCOMPARE(sentJson(TnMessage::ocaRmsSetPwd).value(QLatin1String("pwd")).toString(),
             TnTrading::rmsPwdHash(QStringLiteral("secret")));
    // The open dialog stays unlocked.
    QVERIFY(dlg && dlg->isVisible());
    // A new password takes effect at the next opening. Locking at once would shut out the user who
    // has just set it.
    QCOMPARE(dlg->property("isLock").toBool(), false);
    key(dlg, Qt::Key_Escape);
    QTRY_VERIFY(!dlg);
    QVERIFY(receivedOfType(TnMessage::ocaRmsSetup).isEmpty());

    // The next opening asks; an empty "Set Password" clears it.
    dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QCOMPARE(dlg->property("isLock").toBool(), true);
    answerPrompt(dlg, QStringLiteral("secret"));
    QTRY_COMPARE(dlg->property("isLock").toBool(), false);
    click(dlg, "btnPwd");
    // The same prompt treats an empty answer differently here: under Set Password it removes the
    // password, while at the unlocking it closes the dialog.
    answerPrompt(dlg, QString());
    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetPwd).size(), 2);
    // A cleared password goes out as an empty string and not as the hash of one, so "no password"
    // stays recognisable.
    QCOMPARE(sentJson(TnMessage::ocaRmsSetPwd),
             (QJsonObject{{"aid", "1001"}, {"pwd", ""}}));
    QCOMPARE(dlg->property("isLock").toBool(), false);
    key(dlg, Qt::Key_Escape);
    QTRY_VERIFY(!dlg);
    dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QCOMPARE(dlg->property("isLock").toBool(), false);
}

void tst_AccountDialogs::rmsApplySendsTheValues()
{
    QPointer<QQuickWindow> dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QVERIFY(item(dlg, "rowFee")->isVisible());
    QVERIFY(!item(dlg, "txtNoFee")->isVisible());
    // Daily loss limit on at 500, the per-symbol limit off with 300, six trades a day on,
    // lock time 15, auto close and fees on.
    const auto set = [&](const char *name, const char *prop, const QVariant &v) {
        // A failed check inside the lambda leaves only the lambda. The test is marked as failed,
        // but the remaining calls still run.
        QQuickItem *it = item(dlg, name);
        QVERIFY2(it, name);
        it->setProperty(prop, v);
    };
    set("rc_day_lmSwitch", "isEnabled", true);
    set("rc_day_lmField", "value", 500);
    set("rc_cash_instrField", "value", 300);
    set("rc_all_tradeSwitch", "isEnabled", true);
    set("rc_all_tradeField", "value", 6);
    set("rc_day_trField", "value", 2);
    set("rc_unlock_time", "value", 15);
    set("rc_auto_close", "isEnabled", true);
    set("rc_fee", "isEnabled", true);
    // A click toggles a switch.
    click(dlg, "rc_up_limit");
    QCOMPARE(item(dlg, "rc_up_limit")->property("isEnabled").toBool(), true);
    key(dlg, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!dlg);

    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetup).size(), 1);
    // Numbers and switches are both sent as strings. A limit whose switch is off keeps its number:
    // rc_cash_instr is 300 with rc_cash_instr_st 0, so the value is still there when the user
    // turns the limit on later.
    QCOMPARE(field(*receivedOfType(TnMessage::ocaRmsSetup).first(), TnMessage::ocfText),
             QStringLiteral(R"({"aid":"1001","rc_all_trade":"6","rc_all_trade_st":"1",)"
                            R"("rc_auto_close":"1","rc_cash_instr":"300","rc_cash_instr_st":"0",)"
                            R"("rc_day_lm":"500","rc_day_tr":"2","rc_day_tr_st":"0","rc_fee":"1",)"
                            R"("rc_unlock_time":"15","rc_up_limit":"1","risk_ctrl":"1"})"));
    // The gateway: 77 on, 79 the daily limit, 80 nothing while its switch is off.
    QTRY_COMPARE(gateway->riskReloads.size(), 1);
    const GatewayPeer::RiskReload r = gateway->riskReloads.first();
    QCOMPARE(r.account, 1001);
    // The gateway gets limits ready to apply, without the switches. The per-symbol 300 therefore
    // becomes 0 here although the backend was sent 300, while the daily limit goes out as 500.
    QCOMPARE((QList<int>{r.status, r.autoClose, r.accLimit, r.tickerLimit, r.incFee, r.upLimit}),
             (QList<int>{1, 1, 500, 0, 1, 1}));
    // The peer accepts: nothing is put back, no message.
    QTRY_VERIFY(hub->trading->rmsRequests.isEmpty());
    QVERIFY(!childNamed(win->qmlWin, "InfoDialog"));

    // Reopened: the values just sent.
    dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QCOMPARE(item(dlg, "rc_day_lmSwitch")->property("isEnabled").toBool(), true);
    QCOMPARE(item(dlg, "rc_day_lmField")->property("value").toInt(), 500);
    // The switch and its number are kept apart: the limit comes back off, yet with the 300 that
    // was entered.
    QCOMPARE(item(dlg, "rc_cash_instrSwitch")->property("isEnabled").toBool(), false);
    QCOMPARE(item(dlg, "rc_cash_instrField")->property("value").toInt(), 300);
    QCOMPARE(item(dlg, "rc_all_tradeField")->property("value").toInt(), 6);
    QCOMPARE(item(dlg, "rc_unlock_time")->property("value").toInt(), 15);
    QCOMPARE(item(dlg, "rc_up_limit")->property("isEnabled").toBool(), true);
    // Per-symbol limit switched on: field 80 carries it.
    item(dlg, "rc_cash_instrSwitch")->setProperty("isEnabled", true);
    click(dlg, "bApply");
    QTRY_COMPARE(gateway->riskReloads.size(), 2);
    QCOMPARE(gateway->riskReloads.last().tickerLimit, 300);

    // Esc sends nothing.
    dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    key(dlg, Qt::Key_Escape);
    QTRY_VERIFY(!dlg);
    // Still the two messages from the two applied openings; the Esc has added none.
    QCOMPARE(receivedOfType(TnMessage::ocaRmsSetup).size(), 2);
}

void tst_AccountDialogs::rmsRefusalPutsTheValuesBack()
{
    // Set before the dialog is applied, so that the peer already refuses the first request.
    setRiskRefusal(*peer, QStringLiteral("Limits locked until tomorrow"));
    hub->getAccount(1001)->rcDayLm = 750;
    QPointer<QQuickWindow> dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    item(dlg, "rc_day_lmSwitch")->setProperty("isEnabled", true);
    item(dlg, "rc_day_lmField")->setProperty("value", 100);
    click(dlg, "bApply");
    QTRY_VERIFY(!dlg);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetup).size(), 1);
    QCOMPARE(sentJson(TnMessage::ocaRmsSetup).value(QLatin1String("rc_day_lm")).toString(),
             QStringLiteral("100"));
    // The gateway is told the new limit of 100 although the backend then refuses it. That is why a
    // second message to the gateway is needed further down.
    QTRY_VERIFY(!gateway->riskReloads.isEmpty());
    QCOMPARE(gateway->riskReloads.first().accLimit, 100);
    // The old values are restored when the refusal is handled, so the account is read only after
    // the request has left the list.
    QTRY_VERIFY(hub->trading->rmsRequests.isEmpty());
    QCOMPARE(hub->getAccount(1001)->rcDayLm, 750);
    QCOMPARE(hub->getAccount(1001)->riskCtrl, 0);
    QQuickWindow *info = nullptr;
    QTRY_VERIFY((info = childNamed(win->qmlWin, "InfoDialog")));
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("Fail Limits locked until tomorrow"));
    // The gateway is told the kept values again.
    QTRY_COMPARE(gateway->riskReloads.size(), 2);
    QCOMPARE(gateway->riskReloads.last().status, 0);
    // The restored account has 750 as its daily limit, but risk control is off (riskCtrl 0). The
    // gateway therefore gets 0, no limit, and not 750.
    QCOMPARE(gateway->riskReloads.last().accLimit, 0);

    // A refused password leaves the account without one.
    hub->trading->setRmsPwd(1001, QStringLiteral("lock"), win);
    // The new password counts in the program at once, before the backend has answered. The refusal
    // then takes it back, which the second check shows.
    QVERIFY(hub->trading->checkRmsPwd(1001, QStringLiteral("lock")));
    QTRY_VERIFY(hub->trading->rmsRequests.isEmpty());
    QVERIFY(!hub->trading->checkRmsPwd(1001, QStringLiteral("lock")));
    QVERIFY(hub->getAccount(1001)->rcPwd.isEmpty());
}

// Account 1003 is not among those the gateway was linked for. The limits still have to reach the
// backend, and the user has to be told that the gateway did not get them.
void tst_AccountDialogs::rmsWithoutGatewayLink()
{
    hub->getAccount(1003)->idClientConn = 9;
    QPointer<QQuickWindow> dlg = open("btnRms", row(1003), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QCOMPARE(item(dlg, "txtAcc")->property("text").toString(), QStringLiteral("LIVE1003 RT"));
    click(dlg, "bApply");
    QTRY_VERIFY(!dlg);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetup).size(), 1);
    QCOMPARE(sentJson(TnMessage::ocaRmsSetup).value(QLatin1String("aid")).toString(),
             QStringLiteral("1003"));
    QQuickWindow *info = nullptr;
    QTRY_VERIFY((info = childNamed(win->qmlWin, "InfoDialog")));
    QCOMPARE(info->property("msgText").toString(),
             QStringLiteral("The risk limits reached the backend only: the account's trade "
                            "gateway is not connected."));
    // The linked gateway must not receive the limits of an account that it does not serve.
    QVERIFY(gateway->riskReloads.isEmpty());
}

void tst_AccountDialogs::rmsWithoutFees()
{
    NoFeeAccounts noFee;
    // The rows are copied into a local model, so the fee flag set on the next line does not touch
    // the hub's own accounts.
    noFee.items = hub->accountModel->items;
    noFee.items[0].rcFee = 1;
    // The dialog finds the account model through this context name, so swapping the property
    // before the opening is enough to change what it sees.
    engine->rootContext()->setContextProperty(QStringLiteral("modelAccList"), &noFee);
    QPointer<QQuickWindow> dlg = open("btnRms", row(1001), QStringLiteral("Risk Management"));
    QVERIFY(dlg);
    QVERIFY(!item(dlg, "rowFee")->isVisible());
    QQuickItem *note = item(dlg, "txtNoFee");
    QVERIFY(note->isVisible());
    QCOMPARE(note->property("text").toString(), QStringLiteral("Exchange/Broker Fees NOT included"));
    key(dlg, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!dlg);
    // Puts the hub's model back before noFee goes out of scope, as the QML side would otherwise
    // lose its account list.
    engine->rootContext()->setContextProperty(QStringLiteral("modelAccList"), hub->accountModel);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaRmsSetup).size(), 1);
    // With fees disallowed the flag goes out as 0, even though the copied first row had it
    // switched on.
    QCOMPARE(sentJson(TnMessage::ocaRmsSetup).value(QLatin1String("rc_fee")).toString(),
             QStringLiteral("0"));
}

void tst_AccountDialogs::peerKeepsTheChanges()
{
    TnTrading *t = hub->trading;
    // The values are chosen so that a mix-up shows: 500, 2, 300, 15 and 6 differ from one another.
    // The list compared after the second logon has the same order as these arguments.
    t->setupRms(1001, 1, 500, 0, 2, 1, 300, 15, 1, 0, 1, 1, 6);
    t->setRmsPwd(1001, QStringLiteral("lock"));
    win->accountEdit(1001, 1, 1, 1, QStringLiteral("Keeper"));
    win->setAccountSize(1001, 25000, 0);
    // The program is about to be destroyed, so the requests must be answered first. Otherwise a
    // change might be lost on the way and the test would blame the peer's memory.
    QTRY_VERIFY(t->rmsRequests.isEmpty() && win->accountReqs.isEmpty());

    // A new program on the same backend: the next logon's account list brings them back.
    tester.reset();
    win = nullptr;
    engine.reset();
    hub.reset();
    QVERIFY(startHub(true));
    QVERIFY(logOn(1001));
    const AccountItem *a = hub->getAccount(1001);
    QCOMPARE((QList<int>{a->riskCtrl, a->rcDayLm, a->rcDayTrSt, a->rcDayTr, a->rcCashInstrSt,
                         a->rcCashInstr, a->rcUnlockTime, a->rcAutoClose, a->rcFee, a->rcUpLimit,
                         a->rcAllTradeSt, a->rcAllTrade}),
             (QList<int>{1, 500, 0, 2, 1, 300, 15, 1, 0, 1, 1, 6}));
    // The password comes back as its hash, and checkRmsPwd() still accepts the plain word against
    // it.
    QCOMPARE(a->rcPwd, TnTrading::rmsPwdHash(QStringLiteral("lock")));
    QVERIFY(hub->trading->checkRmsPwd(1001, QStringLiteral("lock")));
    QCOMPARE(a->nick, QStringLiteral("Keeper"));
    QCOMPARE(a->depRights, 1);
    QCOMPARE(a->isPublic, 1);
    QCOMPARE(a->pubTrades, 1);
    QCOMPARE(a->startBal, 25000.0);
    // The other accounts are as the peer first sent them.
    QCOMPARE(hub->getAccount(1002)->rcPwd, QString());
    QCOMPARE(hub->getAccount(1002)->nick, QString());
}

void tst_AccountDialogs::paperAccountSizeIsItsEquity_data()
{
    QTest::addColumn<int>("clear");
    QTest::newRow("equity kept") << 0;
    QTest::newRow("equity cleared") << 1;
}

// The run command's paper account trades with the size the user gave it: the gateway's money
// messages and the statement's equity and cash flow start from it.
void tst_AccountDialogs::paperAccountSizeIsItsEquity()
{
    QFETCH(int, clear);
    followAccountSizes(*gateway, *peer);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The paper clock is set a week back while the account is opened and then moved to now. The
    // lambda holds a reference, so the assignment further down is enough to move the gateway's
    // time.
    QDateTime clock = now.addDays(-7);
    gateway->paperClock = [&clock] { return clock; };
    gateway->seedPaperAccount(1001, 100000, 0, 0);
    clock = now;
    win->setAccountSize(1001, 50000, clear);
    QTRY_VERIFY(win->accountReqs.isEmpty());
    // The peer accepts the size first and the paper book follows, so the book's cash is polled
    // separately from the request.
    QTRY_COMPARE(gateway->paperBook().value("money").toArray().at(0).toObject().value("cash")
                         .toDouble(), 50000.0);
    // A fill brings the account's money again.
    gateway->seedPaperOrder(1001, 1001, 3, 1, 1, 100.0);
    QCOMPARE(gateway->fillCrossedOrders(), 1);
    QTRY_COMPARE(hub->trading->deals.size(), 1);
    // The buy or sell itself leaves the cash alone: it is still 50000 after the fill, and not the
    // 100000 the account was opened with.
    QCOMPARE(hub->getAccount(1001)->cash, 50000.0);

    StatementPeerOptions options;
    // Lets the statement code take its rows from the gateway's paper book, so both sides report
    // from the same data.
    options.paperRows = [this](const QString &type, int account, int symbol, int all,
                               const QDate &from, const QDate &to, QJsonArray *rows) {
        return gateway->paperStatement(type, account, symbol, all, from, to, rows);
    };
    const QDate today = now.date();
    const auto amounts = [&](const char *type, const char *date) {
        QStringList out;
        // Asks for ten days although the account is seven days old, so a wrong row from before the
        // opening would be noticed.
        for (const QJsonValue &v : peerstatement::rows(QLatin1String(type), 1001, -1, 1,
                                                       today.addDays(-10), today, options)) {
            const QJsonObject o = v.toObject();
            // The date is a text of seconds since 1970 and is read in UTC. In local time a row
            // near midnight could fall on the neighbouring day.
            const QDate day = QDateTime::fromSecsSinceEpoch(
                                      o.value(QLatin1String(date)).toString().toLongLong(),
                                      QTimeZone::utc()).date();
            out << o.value(QLatin1String("amount")).toString() + QLatin1Char(' ')
                            + day.toString(Qt::ISODate);
        }
        return out;
    };
    // One row a weekday since it opened, a week ago, or since it was cleared, today.
    QStringList days;
    // Runs backwards because the rows are expected newest first. If today is a Wednesday, the
    // range back to last Wednesday has eight days and six of them are weekdays, so six rows. After
    // a clear only today is left, and at a weekend that gives no row.
    for (QDate d = today; d >= (clear ? today : today.addDays(-7)); d = d.addDays(-1)) {
        if (d.dayOfWeek() <= 5)
            days << QStringLiteral("50000 ") + d.toString(Qt::ISODate);
    }
    QCOMPARE(amounts("equity", "rdate"), days);
    // The cash flow has a single row of 50000, not 100000 followed by a correction. It is dated on
    // the opening or, after a clear, today, and weekends are not left out here.
    QCOMPARE(amounts("cash_flow", "cdate"),
             QStringList{QStringLiteral("50000 ")
                         + (clear ? today : today.addDays(-7)).toString(Qt::ISODate)});
}

// Returns false at the first step that fails instead of using QVERIFY, so the calling test stops
// as well. The counter behind seeds is written by a callback and has to outlive the run.
bool tst_AccountDialogs::startPeerRun(const QString &store, int *seeds)
{
    if (!startBackend())
        return false;
    installAccounts(*peer, true);
    installChart(*peer);
    BackendChart &file = *backendChart(*peer);
    // The file must be attached before the keep functions below, because they read the saved
    // sections when they are called.
    if (!file.keepInFile(store) || !startLocalMarketData(*peer))
        return false;
    keepUserFees(*peer, file);
    keepAccountChanges(*peer, file);
    gateway = std::make_unique<GatewayPeer>();
    GatewayPeer *gw = gateway.get();
    // The callback runs when the store has no paper book yet. On a second start with the same
    // store it is not called, which is how the test tells a restored book from a new one.
    keepPaperBook(*gw, file, [gw, seeds] {
        ++*seeds;
        gw->seedPaperAccount(1001, 100000, 0, 0);
    });
    // The accounts are opened after the saved book has been dealt with, and before the hub
    // connects to the gateway.
    openPaperAccounts(*gw, peerAllAccountsJson());
    chargeUserFees(*gw, *peer);
    followAccountSizes(*gw, *peer);
    if (!startHub(true))
        return false;
    hub->trading->soundAvailable = false;
    if (!logOn(1001) || !connectGateway(*gw, {1001}))
        return false;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("PositionControl"), &page, false);
    win = qobject_cast<PositionControl *>(page);
    // The fee list arrives after the logon. shownFee() would find no rows without this wait.
    return win && QTest::qWaitFor([this] { return win->qmlWin != nullptr; }, 5000)
           && QTest::qWaitFor([this] { return hub->trading->symbolFee.rowCount() > 0; }, 10000);
}

void tst_AccountDialogs::stopPeerRun()
{
    tester.reset();
    win = nullptr;
    engine.reset();
    hub.reset();
    gateway.reset();
    stopAll();
}

QString tst_AccountDialogs::shownFee(int id) const
{
    // Reads the model that the program displays, not the peer's list, so it shows what actually
    // came over the wire.
    const FeeSymbolModel &fees = hub->trading->symbolFee;
    for (int r = 0; r < fees.rowCount(); ++r) {
        const QModelIndex i = fees.index(r, 0);
        if (fees.data(i, FeeSymbolModel::IdRole).toInt() == id)
            return fees.data(i, FeeSymbolModel::FeeStrRole).toString();
    }
    return QString();
}

// The run command's peer started again on its store: the fee list and the account size the
// user set come back, and a new fill is charged by the saved list.
void tst_AccountDialogs::peerRunsOnOneStoreKeepFeesAndSizes()
{
    // init() has already started a backend without a store file. It is stopped first, so that the
    // run under test is the only one.
    stopPeerRun();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("peer/store.json"));
    int seeds = 0;
    QVERIFY(startPeerRun(store, &seeds));
    QCOMPARE(seeds, 1);
    // The demo list: ES 1.5 a lot.
    QCOMPARE(shownFee(100), QStringLiteral("1.5"));
    QVERIFY(hub->trading->symbolFeeEdit(100, 1, QStringLiteral("2")) >= 0);
    // Asks the peer's own list what one lot would cost. Waiting for 2.0 ensures that the edit has
    // reached the peer before the run is stopped.
    QTRY_COMPARE(feeOfFill(peer->userFees, 1001, 1, 1), 2.0);
    win->setAccountSize(1001, 25000, 0);
    QTRY_VERIFY(win->accountReqs.isEmpty());
    // The book's cash has to be 25000 before the stop, or the second run could find the old amount
    // in the store.
    QTRY_COMPARE(gateway->paperBook().value("money").toArray().at(0).toObject().value("cash")
                         .toDouble(), 25000.0);
    stopPeerRun();

    QVERIFY(startPeerRun(store, &seeds));
    // Still one: the second start found the paper book in the store and did not seed the demo
    // money over it.
    QCOMPARE(seeds, 1);
    // The fee list sent at the logon is the saved one.
    QCOMPARE(shownFee(100), QStringLiteral("2"));
    // The account list's start balance and the paper book's cash agree.
    const AccountItem *a = hub->getAccount(1001);
    QVERIFY(a);
    QCOMPARE(a->startBal, 25000.0);
    // The start balance comes with the account list, the cash with the gateway's money message
    // some time later, so only the cash needs a wait.
    QTRY_COMPARE(hub->getAccount(1001)->cash, 25000.0);
    QTRY_VERIFY(row(1001) >= 0);
    QCOMPARE(win->dataAcc.data(win->dataAcc.index(row(1001), T::AccBeginAmountRole), T::RoleDisplay)
                     .toString(),
             TnData::moneyToStr(a->currFrm, a->currName, false, 25000.0));
    // A new fill of two ES lots: 2 a lot.
    TnTrading *t = hub->trading;
    t->sendOrder(nullptr, dayOrder(1001, 1001, 1, 1, 2), details(1001), QStringLiteral("DEMO1001"),
                 false);
    QTRY_VERIFY_WITH_TIMEOUT(t->positionIndex(1001, 1001) >= 0
                                     && t->positions.at(t->positionIndex(1001, 1001)).size == 2,
                             10000);
    // Two lots at the saved fee of 2 make 4.0. With the demo's 1.5 it would be 3.0.
    QTRY_COMPARE(t->positions.at(t->positionIndex(1001, 1001)).feeBroker, 4.0);
    // Stopped here, while the temporary folder still exists, since the peer keeps its store in it.
    stopPeerRun();
}

// Entries of the store that the peer cannot read are kept beside, and the demo's own fees
// and accounts are not laid over the user's store.
void tst_AccountDialogs::peerStoreSetsUnreadableEntriesAside()
{
    stopPeerRun();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("store.json"));
    // A fee entry with an id but no fee, and account changes under a key that is no account id:
    // both are valid JSON, so the file opens and it is the sections that cannot be read.
    const QJsonValue badFees = QJsonArray{QJsonObject{{QStringLiteral("id"), 100}}};
    const QJsonValue badAccounts = QJsonObject{{QStringLiteral("x"), 1}};
    {
        // The first peer lives only in this block. It is gone before the next one opens the same
        // file.
        BackendPeer first;
        installChart(first);
        QVERIFY(backendChart(first)->keepInFile(store));
        backendChart(first)->keepSection(QStringLiteral("fees"), badFees);
        backendChart(first)->keepSection(QStringLiteral("accounts"), badAccounts);
    }
    BackendPeer next;
    installAccounts(next, true);
    installSources(next, 1);
    installChart(next);
    BackendChart &file = *backendChart(next);
    QVERIFY(file.keepInFile(store));
    // The expected warning is announced before the call that raises it. If it does not come with
    // exactly this text, the test fails.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Fee list in %1 unreadable: it starts empty, "
                                                   "the old one kept as \"feesUnreadable\"")
                                            .arg(store)));
    keepUserFees(next, file);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Account changes in %1 unreadable: the accounts "
                                                   "start as the demo has them, the old changes "
                                                   "kept as \"accountsUnreadable\"")
                                            .arg(store)));
    keepAccountChanges(next, file);
    // The list starts empty and not with the demo's fees: the user had a list of their own, and
    // charging by the demo's would pass off other fees as theirs.
    QCOMPARE(next.userFees, QJsonArray());
    QCOMPARE(file.storedSection(QStringLiteral("feesUnreadable")), badFees);
    QCOMPARE(file.storedSection(QStringLiteral("accountsUnreadable")), badAccounts);
    // The original sections now hold empty values of the right kind, an array for the fees and an
    // object for the accounts, while the old contents stay under the new names.
    QCOMPARE(file.storedSection(QStringLiteral("fees")), QJsonValue(QJsonArray()));
    QCOMPARE(file.storedSection(QStringLiteral("accounts")), QJsonValue(QJsonObject()));
}

// Supplies main() and runs the private slots. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(tst_AccountDialogs)
#include "tst_accountdialogs.moc"
