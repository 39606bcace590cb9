/*
 * Checks a TnBaseProp schema in two stages: first the rules a freshly built set must keep, then
 * its behaviour when it is rebuilt, saved, loaded, edited and restored. run() takes the member
 * function that builds the schema and applies it to several separate sets, with the first one
 * serving as the reference. Rows are compared as text and values through their JSON. The QtTest
 * macros leave only the function they stand in, so a caller has to ask QTest::currentTestFailed()
 * after each helper before it goes on.
 */
#ifndef SCHEMACHECK_H
#define SCHEMACHECK_H

// Conformance check for a settings schema, shared by every schema test:
//   SchemaCheck::run(&TnBaseProp::createXxx);
//   if (QTest::currentTestFailed()) return;

#include <QLocale>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "settings/tnbaseprop.h"

namespace SchemaCheck {

using CreateFn = void (TnBaseProp::*)();

inline QString rowText(const TnBaseProp &p, int row)
{
    const TnBaseProp::PropEntry &e = p.items.at(row);
    // The stored value is left out on purpose of use: the text identifies a row in failure
    // messages and compares layouts, while values are compared through toJson().
    return QStringLiteral("%1|%2|%3|%4").arg(e.key, e.caption).arg(e.type).arg(e.url);
}

inline QStringList rows(const TnBaseProp &p)
{
    QStringList out;
    for (int i = 0; i < p.items.size(); ++i)
        out << rowText(p, i);
    return out;
}

inline bool isValueType(int type)
{
    return type != TnBaseProp::SeparatorType;
}

// Separator keys are part of the set as well, and a repeated "sep" is counted once.
inline QSet<QString> itemKeys(const TnBaseProp &p)
{
    QSet<QString> keys;
    for (const auto &e : p.items)
        keys.insert(e.key);
    return keys;
}

// Items, values, flags, limits and enum lists of a freshly built set.
inline void checkStructure(const TnBaseProp &p)
{
    QVERIFY2(!p.items.isEmpty(), "schema has no items");
    QSet<QString> seen;
    for (int i = 0; i < p.items.size(); ++i) {
        const TnBaseProp::PropEntry &e = p.items.at(i);
        // Builds the failure text with the row in it. It captures the loop variable by reference,
        // so it is valid only within this round.
        const auto where = [&](const char *what = "item") {
            return QByteArray(what) + ": " + rowText(p, i).toUtf8();
        };
        // A range check like this relies on IntType being the lowest enum value and DoubleType the
        // highest.
        QVERIFY2(e.type >= TnBaseProp::IntType && e.type <= TnBaseProp::DoubleType,
                 where().constData());
        if (e.type == TnBaseProp::SeparatorType) {
            // "sep" may repeat; a named separator "sep_..." stands once.
            const bool named = e.key.startsWith(QLatin1String("sep_"));
            QVERIFY2((e.key == QLatin1String("sep") || named) && e.caption.isEmpty()
                             && e.url.isEmpty(),
                     where().constData());
            if (named) {
                QVERIFY2(!seen.contains(e.key), where("duplicate separator").constData());
                seen.insert(e.key);
            }
            continue;
        }
        // The "sep" names are reserved for separators. A value item that used one would be taken
        // for a separator by its key.
        QVERIFY2(e.key != QLatin1String("sep") && !e.key.startsWith(QLatin1String("sep_"))
                         && !e.key.isEmpty(),
                 where().constData());
        QVERIFY2(!e.caption.isEmpty(), where().constData());
        QVERIFY2(!seen.contains(e.key), where("duplicate key").constData());
        seen.insert(e.key);
        // The value must be stored under the item's own type; a value in the container of another
        // type does not count.
        QVERIFY2(p.contains(e.key, TnBaseProp::DataTypes(e.type)),
                 where("no stored value").constData());

        if (e.type == TnBaseProp::EnumType) {
            QVERIFY2(p.enumLists.contains(e.key), where("enum without list").constData());
            const auto &el = p.enumLists.value(e.key);
            QVERIFY2(!el.names.isEmpty() && el.names.size() == el.captions.size(),
                     where().constData());
            // The stored default of an enum item is a name and not a caption: "c", for example,
            // and not "Classic".
            QVERIFY2(el.names.contains(p.strings.value(e.key)),
                     where("enum default not a name").constData());
            // A set drops duplicates, so equal sizes mean that all names differ.
            QVERIFY2(QSet<QString>(el.names.begin(), el.names.end()).size() == el.names.size(),
                     where("duplicate enum name").constData());
        } else {
            QVERIFY2(!p.enumLists.contains(e.key),
                     where("enum list on a non-enum item").constData());
        }

        if (p.intLimits.contains(e.key)) {
            QVERIFY2(e.type == TnBaseProp::IntType || e.type == TnBaseProp::DoubleType,
                     where("limits on a non-number item").constData());
            const auto lim = p.intLimits.value(e.key);
            QVERIFY2(lim.min <= lim.max, where().constData());
            // Double items are stored in ints as tenths, while their limits are whole units: a
            // stored 15 stands for 1.5 and is compared with min and max as 1.5.
            const double v = e.type == TnBaseProp::DoubleType ? p.ints.value(e.key) / 10.0
                                                              : p.ints.value(e.key);
            QVERIFY2(v >= lim.min && v <= lim.max, where("default outside limits").constData());
        }
        if (p.spinKeys.contains(e.key))
            QVERIFY2(e.type == TnBaseProp::IntType, where("spin on a non-int item").constData());
        if (p.sysColorDialogKeys.contains(e.key))
            QVERIFY2(e.type == TnBaseProp::ColorType, where().constData());
        if (p.emailKeys.contains(e.key))
            QVERIFY2(e.type == TnBaseProp::StringType, where().constData());
    }
    // Every flag names an item of the schema.
    const QSet<QString> keys = itemKeys(p);
    // The loop above looked from items to flags; this one looks from flags to items and catches a
    // flag whose key is misspelt or whose item was removed.
    for (const QSet<QString> *flags :
         {&p.readOnlyKeys, &p.spinKeys, &p.emailKeys, &p.sysColorDialogKeys}) {
        for (const QString &k : *flags)
            QVERIFY2(keys.contains(k), qPrintable("flag for unknown key " + k));
    }
    for (auto it = p.intLimits.cbegin(); it != p.intLimits.cend(); ++it)
        QVERIFY2(keys.contains(it.key()), qPrintable("limits for unknown key " + it.key()));
    // No stray values beside the schema's keys.
    for (const QString &k : p.bools.keys() + p.ints.keys() + p.strings.keys() + p.colors.keys())
        QVERIFY2(keys.contains(k), qPrintable("value for unknown key " + k));
}

// A value a user could enter in the dialog that differs from the current one.
inline QVariant otherValue(const TnBaseProp &p, const TnBaseProp::PropEntry &e)
{
    // An item without limits is treated as if it allowed 0 to 1000.
    const auto lim = p.intLimits.value(e.key, {0, 1000});
    switch (e.type) {
    case TnBaseProp::IntType: {
        const int v = p.ints.value(e.key);
        // The upper limit, unless it is already set. With limits 20..5000, a value of 75 gives
        // 5000 and a value of 5000 gives 20.
        return v != lim.max ? lim.max : lim.min;
    }
    case TnBaseProp::DoubleType: {
        const int v = p.ints.value(e.key);
        // The stored number is in tenths, hence the factor: with a maximum of 5 a stored 50 means
        // "already at the maximum" and selects the minimum. The value is handed over as text in
        // the current locale, the form a typed number has.
        return QLocale().toString(v != lim.max * 10 ? lim.max : lim.min);
    }
    case TnBaseProp::BoolType:
        return !p.bools.value(e.key);
    case TnBaseProp::EnumType: {
        const QStringList names = p.enumLists.value(e.key).names;
        const QString cur = p.strings.value(e.key);
        for (const QString &n : names) {
            if (n != cur)
                return n;
        }
        // Reached when the list offers no second name; the edit then changes nothing.
        return cur;
    }
    case TnBaseProp::ColorType:
        return p.colors.value(e.key) == QLatin1String("#123456") ? QStringLiteral("#654321")
                                                                 : QStringLiteral("#123456");
    case TnBaseProp::HotkeyType:
        return QStringLiteral("Ctrl+Alt+Shift+F12");
    default:
        return p.strings.value(e.key) + QLatin1String("x");
    }
}

// Edits every editable row through the model, as the dialog would, and applies them.
inline void editAll(TnBaseProp &p)
{
    for (int i = 0; i < p.items.size(); ++i) {
        const auto &e = p.items.at(i);
        if (e.type == TnBaseProp::SeparatorType || p.readOnlyKeys.contains(e.key))
            continue;
        // The row in the model equals the position in items, separators included. An editable item
        // that refuses the value fails the test.
        QVERIFY(p.setData(p.index(i), otherValue(p, e), TnBaseProp::value_role));
    }
    // setData() only collects edits in the pending containers; they become values here, in one
    // step.
    p.applyChange();
}

// Each stage works on a new set, so a fault in one cannot hide in the next. The set built first is
// never edited and stays the reference to the end.
inline void run(CreateFn create)
{
    TnBaseProp fresh;
    (fresh.*create)();
    checkStructure(fresh);
    if (QTest::currentTestFailed())
        return;
    // Building writes values directly. An entry left pending here would be applied together with
    // the user's first edit.
    QVERIFY(fresh.pendingBools.isEmpty() && fresh.pendingInts.isEmpty()
            && fresh.pendingStrings.isEmpty() && fresh.pendingColors.isEmpty());
    QVERIFY(fresh.isDefault);

    // Building twice gives the same rows and values, not twice as many.
    TnBaseProp twice;
    (twice.*create)();
    (twice.*create)();
    QCOMPARE(rows(twice), rows(fresh));
    QCOMPARE(twice.toJson(), fresh.toJson());

    // Saved text reads back into a fresh set unchanged.
    TnBaseProp loaded;
    (loaded.*create)();
    QVERIFY(loaded.fromJson(fresh.toJson()));
    QCOMPARE(loaded.toJson(), fresh.toJson());

    // After edits, Restore Default equals a fresh set (or keeps the values where
    // the schema has no defaults operation).
    TnBaseProp edited;
    (edited.*create)();
    editAll(edited);
    if (QTest::currentTestFailed())
        return;
    // Taken before the restore below, because a set without defaults has to keep exactly these
    // values.
    const QByteArray editedJson = edited.toJson();
    // Without a real change the round trip and the restore that follow would prove nothing.
    QVERIFY(editedJson != fresh.toJson());
    QVERIFY(!edited.isDefault);
    // An edit saved and loaded into another set survives the round trip.
    TnBaseProp reloaded;
    (reloaded.*create)();
    QVERIFY(reloaded.fromJson(editedJson));
    QCOMPARE(reloaded.toJson(), editedJson);

    edited.restoreDefault();
    QVERIFY(edited.isDefault);
    // The flag reads as default in both cases, but the values differ: with a defaults function
    // they equal those of a new set, without one the edits remain.
    if (edited.defaultsFunc)
        QCOMPARE(edited.toJson(), fresh.toJson());
    else
        QCOMPARE(edited.toJson(), editedJson);
}

} // namespace SchemaCheck

#endif // SCHEMACHECK_H
