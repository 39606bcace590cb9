/*
 * Checks the list models behind menus, headers and instrument pickers, together with the
 * instrument list and the contract data that feed them. Each test builds its own model, changes it
 * through its public calls, and reads it back through roles and signals as a view would. For most
 * models a QAbstractItemModelTester is attached first, so inconsistent row signals fail the test
 * even where no line checks them. Several tests set a flag or a stale row beforehand, to prove
 * that the call under test really cleared it.
 */
#include "windows/headermodel.h"
#include "limits/limittypes.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "models/tnidnamemodel.h"
#include "settings/tnsetupmodel.h"
#include "market/tnsymbolitem.h"
#include "market/tnsymbollist.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Reads through rowCount and data, not the model's own storage, so the result is what a view
// shows: hidden setup items do not appear in it.
QStringList names(const QAbstractItemModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, 0), role).toString();
    return out;
}

// Receives the contract model's report as a QML item would.
class ContrView : public QObject
{
    Q_OBJECT
public:
    // Counts the reports, so a test can tell a repeated call with equal arguments from no call at
    // all.
    int calls = 0;
    QVariantList args;
    // Invokable because the model code receives this method's name as a string and has to find it
    // through the meta-object. Renaming it or changing its parameters compiles but breaks the call
    // at run time.
    Q_INVOKABLE void setContracts(const QVariant &isFut, const QVariant &choice,
                                  const QVariant &currInstr)
    {
        ++calls;
        args = {isFut, choice, currInstr};
    }
};

// Supplies the column count and titles; the rest of the behaviour under test comes from
// HeaderModel.
class TitleHeader : public HeaderModel
{
public:
    using HeaderModel::HeaderModel;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 3;
    }
    QVariant headerData(int section, Qt::Orientation, int) const override
    {
        const char *const titles[] = {"Symbol", "Price", "Time"};
        // Both branches are QString, so a section out of range gives a valid QVariant with an
        // empty text, not an invalid one.
        return section >= 0 && section < 3 ? QString::fromLatin1(titles[section]) : QString();
    }
};

// Sets only id and symbol. symbolUpper is not filled in, so these items don't suit a test that
// depends on it.
TnSymbolItem *makeItem(int id, const QString &symbol)
{
    auto *s = new TnSymbolItem;
    s->id = id;
    s->symbol = symbol;
    return s;
}

} // namespace

class TstListModels : public QObject
{
    Q_OBJECT
private slots:
    // Sends QStandardPaths to separate test folders, so that nothing run here reads or writes the
    // user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void idNameJson_data();
    void idNameJson();
    void idNameRemoveRows_data();
    void idNameRemoveRows();
    void idNameEdits();
    void setupModelVisibleRows();
    void setupModelRoles();
    void setupModelLimitItems();
    void symbolHist();
    void headerModel();
    void symbolListSearch();
    void symbolListJson();
    void symbolNames();
    void fillContracts();
};

void TstListModels::idNameJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("rows");
    // A missing id reads as 0 and the row is kept, hence "0:B".
    QTest::newRow("two rows, one without id")
        << QByteArray(R"([{"i":3,"n":"A"},{"n":"B"}])") << true
        << QStringList{"3:A", "0:B"};
    QTest::newRow("empty array") << QByteArray("[]") << true << QStringList{};
    QTest::newRow("not json") << QByteArray("{oops") << false << QStringList{};
    QTest::newRow("object, not array") << QByteArray(R"({"i":1})") << false << QStringList{};
}

void TstListModels::idNameJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(QStringList, rows);
    TnIdNameModel model;
    QAbstractItemModelTester tester(&model);
    // An old row and a raised flag are put in before loading. The failing rows expect an empty
    // list, so a refused text must also drop the old row, and the flag has to be down afterwards
    // whether the load worked or not.
    model.addItem({9, QStringLiteral("old")});
    model.changed = true;
    QCOMPARE(model.fromJson(json), ok);
    // The rows are read only after refresh, which follows fromJson here and in symbolHist.
    model.refresh();
    QStringList got;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex i = model.index(r);
        got << model.data(i, TnIdNameModel::IdRole).toString() + QLatin1Char(':')
                   + model.data(i, TnIdNameModel::NameRole).toString();
    }
    QCOMPARE(got, rows);
    QVERIFY(!model.changed);
    // Loading the written text and writing it again must give the same bytes, so nothing is lost
    // or added on the way.
    if (ok) {
        TnIdNameModel back;
        QVERIFY(back.fromJson(model.toJson()));
        QCOMPARE(back.toJson(), model.toJson());
    }
}

void TstListModels::idNameRemoveRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("left");
    // The range the rowsRemoved signal should report, as "first-last"; an empty text means that no
    // signal may be sent.
    QTest::addColumn<QString>("removed");
    const QStringList all{"a", "b", "c", "d", "e"};
    QTest::newRow("past the end") << 5 << 1 << all << QString();
    // With five rows, 3 + 10 runs past the end and is cut to the last row, 4, so the signal
    // reports 3 to 4 and not 3 to 12.
    QTest::newRow("count beyond end") << 3 << 10 << QStringList{"a", "b", "c"} << "3-4";
    QTest::newRow("negative row") << -1 << 2 << all << QString();
    QTest::newRow("zero count") << 1 << 0 << all << QString();
    QTest::newRow("middle") << 1 << 2 << QStringList{"a", "d", "e"} << "1-2";
}

void TstListModels::idNameRemoveRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QStringList, left);
    QFETCH(QString, removed);
    TnIdNameModel model;
    QAbstractItemModelTester tester(&model);
    for (const char *n : {"a", "b", "c", "d", "e"})
        model.addItem({0, QString::fromLatin1(n)});
    QSignalSpy spy(&model, &QAbstractItemModel::rowsRemoved);
    // Returns true even for the ranges that remove nothing, so callers can't learn from the result
    // whether rows went.
    QVERIFY(model.removeRows(row, count));
    QCOMPARE(names(model, TnIdNameModel::NameRole), left);
    if (removed.isEmpty()) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        // The signal's arguments are parent, first and last, so the range is at positions 1 and 2.
        QCOMPARE(QStringLiteral("%1-%2").arg(spy.at(0).at(1).toInt()).arg(spy.at(0).at(2).toInt()),
                 removed);
    }
}

void TstListModels::idNameEdits()
{
    TnIdNameModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.addItem({1, QStringLiteral("b")});
    model.insertItem(0, {2, QStringLiteral("a")});
    QCOMPARE(inserted.count(), 2);
    // The second insertion goes in front, so its signal must name row 0, not the end of the list.
    QCOMPARE(inserted.at(1).at(1).toInt(), 0);
    QCOMPARE(names(model, TnIdNameModel::NameRole), (QStringList{"a", "b"}));
    // Qt::UserRole is 256, so these are the first two custom roles. QML delegates use the names,
    // which makes them part of the interface.
    QCOMPARE(model.roleNames().value(257), QByteArray("rname"));
    QCOMPARE(model.roleNames().value(258), QByteArray("rid"));
    QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateRow(1);
    // There are two rows, so row 2 is past the end and must send no signal; the count below stays
    // at 1.
    model.updateRow(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    // An empty role list in dataChanged tells views that every role may have changed.
    QVERIFY(changed.at(0).at(2).value<QList<int>>().isEmpty());

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
}

void TstListModels::setupModelVisibleRows()
{
    TnSetupModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy rowsSpy(&model, &TnSetupModel::rowCountChanged);
    SetupItem a;
    a.name = QStringLiteral("A");
    a.action = QStringLiteral("a");
    // Copied from a, so the items differ only in what is set afterwards. B is the hidden one.
    SetupItem b = a;
    b.name = QStringLiteral("B");
    b.action = QStringLiteral("b");
    b.visible = false;
    SetupItem c = a;
    c.name = QStringLiteral("C");
    c.action = QStringLiteral("c");
    model.addItem(a);
    model.addItem(b);
    model.addItem(c);
    // rowCount counts visible items only, while indexOfAction gives the position among all of
    // them: "c" is the second row shown but has index 2. The action is matched with regard to
    // case, so "C" is not found.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.property("rowCount").toInt(), 2);
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"A", "C"}));
    QCOMPARE(model.indexOfAction(QStringLiteral("c")), 2);
    QCOMPARE(model.indexOfAction(QStringLiteral("C")), -1);

    rowsSpy.clear();
    model.setVisible(QStringLiteral("b"), true);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(rowsSpy.count(), 1);
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"A", "B", "C"}));
    // The item is already visible, yet the third argument still renames it.
    model.setVisible(QStringLiteral("b"), true, QStringLiteral("Hide"));
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"A", "Hide", "C"}));
    rowsSpy.clear();
    model.setVisible(QStringLiteral("none"), false);
    // An unknown action changes nothing, so no row count signal may be sent.
    QCOMPARE(rowsSpy.count(), 0);

    // Two items with one action: only the first is touched.
    SetupItem dup = a;
    dup.name = QStringLiteral("A2");
    model.addItem(dup);
    model.setVisible(QStringLiteral("a"), false);
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"Hide", "C", "A2"}));
    // The hidden item is still found first, at 0, although the row shown first is now "Hide".
    QCOMPARE(model.indexOfAction(QStringLiteral("a")), 0);

    // Positions count hidden items too.
    model.removeRows(0, 2);
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"C", "A2"}));
    // A start past the end, a negative start and a zero count are all ignored.
    model.removeRows(5, 1);
    model.removeRows(-1, 1);
    model.removeRows(0, 0);
    QCOMPARE(model.items.size(), 2);
    QVERIFY(!model.data(model.index(5, 0), TnSetupModel::NameRole).isValid());
}

void TstListModels::setupModelLimitItems()
{
    TnSetupModel model;
    QAbstractItemModelTester tester(&model);
    // Has neither name nor action, which makes it the item that a lookup with an empty key would
    // hit by mistake.
    SetupItem separator;
    separator.type = TnSetupModel::SeparatorType;
    model.addItem(separator);
    // With an empty name the item gets the default for its limit type, here "Buy"; the next call
    // passes a name, and that one is kept.
    model.addLimitItem(LimitTypes::volBuy, QString(), QStringLiteral("Ctrl+B"));
    model.addLimitItem(LimitTypes::delta, QStringLiteral("Cluster Delta"), QString());
    QCOMPARE(names(model, TnSetupModel::ActionRole), (QStringList{"", "volBuy", "delta"}));
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"", "Buy", "Cluster Delta"}));
    QCOMPARE(names(model, TnSetupModel::ShortcutRole), (QStringList{"", "Ctrl+B", ""}));
    QCOMPARE(model.data(model.index(1, 0), TnSetupModel::TypeRole).toInt(),
             int(TnSetupModel::ActionType));

    model.setLimitVisible(LimitTypes::volBuy, false);
    QCOMPARE(names(model, TnSetupModel::ActionRole), (QStringList{"", "delta"}));
    model.setLimitVisible(LimitTypes::volBuy, true, QStringLiteral("Buy Volume"));
    QCOMPARE(names(model, TnSetupModel::NameRole), (QStringList{"", "Buy Volume", "Cluster Delta"}));
    // A type without a key touches no item, not even those without an action.
    model.setLimitVisible(41, false);
    // If the unknown type matched the separator's empty action, the separator would be hidden and
    // only 2 rows left.
    QCOMPARE(model.rowCount(), 3);
}

void TstListModels::setupModelRoles()
{
    // Declared before the model that points to it, so it is destroyed after it.
    TnSetupModel sub;
    TnSetupModel model;
    QAbstractItemModelTester tester(&model);
    SetupItem plain;
    plain.name = QStringLiteral("Plain");
    plain.action = QStringLiteral("plain");
    plain.shortcut = QStringLiteral("Ctrl+P");
    plain.paramInt = 7;
    SetupItem clear = plain;
    // Transparent is a valid colour, unlike the unset one in plain. The two have to come out as
    // different words so that a delegate can tell them apart.
    clear.color = QColor(Qt::transparent);
    clear.type = TnSetupModel::SwitchType;
    clear.checked = true;
    SetupItem menu;
    menu.type = TnSetupModel::SubMenuType;
    menu.submenu = &sub;
    model.addItem(plain);
    model.addItem(clear);
    model.addItem(menu);
    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.size(), 8);
    QCOMPARE(roles.value(257), QByteArray("name_role"));
    QCOMPARE(roles.value(264), QByteArray("param_int_role"));
    // Looks the role up by name, as a delegate does. For a name that doesn't exist key() returns
    // 0, so a misspelt name reads another role and does not stop the test by itself.
    auto value = [&](int row, const QByteArray &name) {
        return model.data(model.index(row, 0), roles.key(name));
    };
    QCOMPARE(value(0, "color_role").toString(), QStringLiteral("invalid"));
    QCOMPARE(value(1, "color_role").toString(), QStringLiteral("transparent"));
    QCOMPARE(value(0, "shortcut_role").toString(), QStringLiteral("Ctrl+P"));
    QCOMPARE(value(0, "param_int_role").toInt(), 7);
    QCOMPARE(value(1, "checked_role").toBool(), true);
    QCOMPARE(value(1, "type_role").toInt(), int(TnSetupModel::SwitchType));
    QCOMPARE(value(2, "submenu_role").value<QObject *>(), &sub);
    // Eight roles starting at 257 end at 264, so 265 is the first number without one.
    QVERIFY(!model.data(model.index(0, 0), 265).isValid());
}

void TstListModels::symbolHist()
{
    SymbolHistModel model;
    QAbstractItemModelTester tester(&model);
    QCOMPARE(model.getRoleByName("isFut"), 265);
    QCOMPARE(model.getRoleByName("symbolName"), 257);
    // 0 is the answer for an unknown name. It is also the value of Qt::DisplayRole, so it can't be
    // told from that role by number.
    QCOMPARE(model.getRoleByName("other"), 0);
    QCOMPARE(model.roleNames().size(), 4);

    QVERIFY(model.fromJson(R"([{"sid":5,"sym":"ES","aid":2}])"));
    model.refresh();
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex i = model.index(0);
    QCOMPARE(model.data(i, model.getRoleByName("symbolName")).toString(), QStringLiteral("ES"));
    QCOMPARE(model.data(i, model.getRoleByName("accId")).toInt(), 2);
    QCOMPARE(model.data(i, model.getRoleByName("exchName")).toString(), QString());
    QCOMPARE(model.data(i, model.getRoleByName("isAllow")).toBool(), false);
    // Loading from text doesn't count as an edit, so nothing would need saving yet.
    QVERIFY(!model.changed);

    SymbolHistItem fut;
    fut.symbolId = 9;
    fut.symbolName = QStringLiteral("CL");
    // Type 3 marks a future; it makes the isFut role true but is not written to the text checked
    // below.
    fut.idSecType = 3;
    model.addRow(fut);
    QVERIFY(model.changed);
    QCOMPARE(model.data(model.index(1), model.getRoleByName("isFut")).toBool(), true);
    QCOMPARE(model.toJson(),
             QByteArray(R"([{"aid":2,"sid":5,"sym":"ES"},{"aid":0,"sid":9,"sym":"CL"}])"));

    // Rows of instruments no longer listed go.
    TnSymbolList symbols;
    // Only instrument 9 is listed, so the row with id 5 has to go and "CL" stays.
    symbols.items = {makeItem(9, QStringLiteral("CL"))};
    // Lowered by hand, because addRow has already raised it and the check after removeUnknown
    // would otherwise prove nothing.
    model.changed = false;
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeUnknown(symbols);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(names(model, SymbolHistModel::SymbolNameRole), QStringList{"CL"});
    QVERIFY(model.changed);

    model.changed = false;
    model.clearAll();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.changed);
}

void TstListModels::headerModel()
{
    TitleHeader header;
    QAbstractItemModelTester tester(&header);
    QCOMPARE(header.rowCount(), 1);
    QCOMPARE(header.columnCount(), 3);
    QCOMPARE(header.roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "display"}}));
    // The single cell of a column stays empty; the title comes from headerData alone.
    QCOMPARE(header.data(header.index(0, 1), Qt::DisplayRole).toString(), QString());
    QCOMPARE(header.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Price"));
}

void TstListModels::symbolListSearch()
{
    TnSymbolList list;
    QCOMPARE(list.indexOfId(3), -1);
    // Ids are in ascending order. The lookups cover both ends and the middle, then a gap (8), a
    // value above the last id (10) and one below the first (1); the empty list was tried before.
    list.items = {makeItem(3, "A"), makeItem(7, "B"), makeItem(9, "C")};
    QCOMPARE(list.indexOfId(3), 0);
    QCOMPARE(list.indexOfId(7), 1);
    QCOMPARE(list.indexOfId(9), 2);
    QCOMPARE(list.indexOfId(8), -1);
    QCOMPARE(list.indexOfId(10), -1);
    QCOMPARE(list.indexOfId(1), -1);
}

void TstListModels::symbolListJson()
{
    TnSymbolList list;
    QVERIFY(list.fromJson(R"([{"id":4,"n":"es","fn":"E-mini","tid":3,"eid":3,"md":"0.25",)"
                          R"("ls":1,"trt":0,"cid":2,"sm":7},{"id":8,"n":"ZB","md":"0.5","ls":"1"}])"));
    QCOMPARE(list.items.size(), 2);
    const TnSymbolItem *es = list.items.at(0);
    // The text has only "es"; the upper-case form is derived while reading.
    QCOMPARE(es->symbolUpper, QStringLiteral("ES"));
    QCOMPARE(es->md, 0.25);
    QCOMPARE(es->ls, 0.0); // a number, not a text
    QCOMPARE(es->sm, 7);
    QCOMPARE(es->cid, 2);
    QCOMPARE(es->getNameSecType(), QStringLiteral("Future"));
    QCOMPARE(list.items.at(1)->ls, 1.0);
    // This item has no "tid", so its type has no name and a dash is shown.
    QCOMPARE(list.items.at(1)->getNameSecType(), QStringLiteral("-"));

    const QByteArray json = list.toJson();
    // Steps are written as text because the reader takes a bare number as 0, as "ls" of the first
    // item showed.
    QVERIFY2(json.contains(R"("md":"0.5")"), json.constData());
    QVERIFY2(json.contains(R"("ls":"1")"), json.constData());
    // Only the first item has a value for this key; it is left out for the other, not written as
    // 0.
    QCOMPARE(json.count("\"sm\""), 1);

    // Every load replaces the contents: two items, then none, two again, and none after a text
    // that is refused.
    QVERIFY(list.fromJson("[]"));
    QVERIFY(list.items.isEmpty());
    QVERIFY(list.fromJson(json));
    QCOMPARE(list.items.size(), 2);
    QVERIFY(!list.fromJson("not json"));
    QVERIFY(list.items.isEmpty());
}

void TstListModels::symbolNames()
{
    TnSymbolItem base;
    base.id = 11;
    base.symbol = QStringLiteral("ES");
    base.idSecType = 3;
    base.fullExchName = QStringLiteral("CME");
    base.utcOffset = -300;
    SymbolInfoItem fut(base);
    QCOMPARE(fut.utcOffset, -300);
    QCOMPARE(fut.tickSizeCoeff, 1);
    // In the fields used here, the first is the id the calls below pass in, the fourth is 1 for an
    // active contract, and the last two are the name and the short code.
    fut.contracts = {{1, 2024, 3, 1, QDate(2024, 3, 15), "MAR24", "H24"},
                     {2, 2024, 6, 0, QDate(2024, 6, 21), "JUN24", "M24"}};
    QCOMPARE(fut.getName(1, false), QStringLiteral("ES(MAR24)"));
    QCOMPARE(fut.getName(1, true), QStringLiteral("ES"));
    // No contract has the id 5, so the plain symbol is returned, without empty brackets.
    QCOMPARE(fut.getName(5, false), QStringLiteral("ES"));
    QCOMPARE(fut.getFullName(2, false), QStringLiteral("ES(JUN24)(CME)"));
    QCOMPARE(fut.getNameWithContrCode(2), QStringLiteral("ESM24"));
    // Returns the position in the list, not the id: contract 2 stands at 1.
    QCOMPARE(fut.indexOfContr(2), 1);
    QCOMPARE(fut.indexOfContr(3), -1);
    QVERIFY(fut.isContrActive(1));
    QVERIFY(!fut.isContrActive(2));
    // An unknown id counts as not active.
    QVERIFY(!fut.isContrActive(3));

    // The copy keeps its two contracts, so the plain names below show that the security type
    // decides, not whether the contract list is empty.
    SymbolInfoItem stock = fut;
    stock.idSecType = 2;
    QCOMPARE(stock.getName(1, false), QStringLiteral("ES"));
    QCOMPARE(stock.getNameWithContrCode(1), QStringLiteral("ES"));
}

void TstListModels::fillContracts()
{
    SymbolInfoItem fut;
    fut.idSecType = 3;
    fut.currInstr = 2;
    fut.contracts = {{1, 2024, 3, 0, {}, "MAR24", "H24"}, {2, 2024, 6, 1, {}, "JUN24", "M24"}};
    TnIdNameModel model;
    QAbstractItemModelTester tester(&model);
    // Must be gone after the first fill, which has to replace the rows in a single reset.
    model.addItem({99, QStringLiteral("stale")});
    ContrView view;
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // With both flags set, the list starts with a "-" row and leaves out MAR24, whose active field
    // is 0. The choice reported is 0, while the current instrument stays 2.
    fut.fillContrModel(&model, &view, true, true, 0, QStringLiteral("setContracts"));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(names(model, TnIdNameModel::NameRole), (QStringList{"-", "JUN24"}));
    QCOMPARE(view.args, (QVariantList{true, 0, 2}));

    // With both flags off, the "-" row is gone and both contracts are listed. A wanted id of 0 now
    // falls back to the current instrument, so the choice becomes 2.
    fut.fillContrModel(&model, &view, false, false, 0, QStringLiteral("setContracts"));
    QCOMPARE(names(model, TnIdNameModel::NameRole), (QStringList{"MAR24", "JUN24"}));
    QCOMPARE(view.args, (QVariantList{true, 2, 2}));

    // An id other than 0 that is in the list is reported as it is, ahead of the current
    // instrument.
    fut.fillContrModel(&model, &view, false, false, 1, QStringLiteral("setContracts"));
    QCOMPARE(view.args, (QVariantList{true, 1, 2}));

    SymbolInfoItem stock;
    stock.idSecType = 2;
    // Anything but a future empties the list and still reports, with false and zeros, so the view
    // can drop its old choice. That makes this the fourth call.
    stock.fillContrModel(&model, &view, true, true, 0, QStringLiteral("setContracts"));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(view.args, (QVariantList{false, 0, 0}));
    QCOMPARE(view.calls, 4);
}

QTEST_GUILESS_MAIN(TstListModels)
#include "tst_listmodels.moc"
