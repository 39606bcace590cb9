/*
 * Appends the letters of a row to a cell's tpo and reads them back by index, by iteration, by
 * contains and as a list. The cell is then copied, assigned and moved, with a letter added to one
 * side after the copy and after the assignment, so that storage shared between two cells would
 * show on the other. The row "none" takes an empty list through the same path, which is why
 * constLast is asked for behind an isEmpty check.
 */
#include "chart/data/clusterchartitem.h"

#include <QTest>

#include <utility>

// The TPO letters of a cell: appended, read, compared with lists and copied deep.
class TstTpoLetters : public QObject
{
    Q_OBJECT
private slots:
    void letters_data();
    void letters();
};

void TstTpoLetters::letters_data()
{
    QTest::addColumn<QList<qint32>>("appended");

    QTest::newRow("none") << QList<qint32>{};
    QTest::newRow("one letter") << QList<qint32>{0};
    QTest::newRow("a session's letters") << QList<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("week pairs") << QList<qint32>{-2, 10, -3, 10, -4, 11};
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so a plain minus sign would negate a wider literal.
    QTest::newRow("repeats and large") << QList<qint32>{5, 5, 2147483647, -2147483647 - 1};
}

void TstTpoLetters::letters()
{
    QFETCH(QList<qint32>, appended);

    ClusterCell cell;
    for (const qint32 letter : appended)
        cell.tpo.append(letter);
    const TpoLetters &tpo = cell.tpo;
    QCOMPARE(tpo.size(), appended.size());
    QCOMPARE(tpo.isEmpty(), appended.isEmpty());
    QCOMPARE(tpo, appended);
    QCOMPARE(tpo.toList(), appended);
    QVERIFY(tpo == TpoLetters(tpo));
    for (qsizetype i = 0; i < appended.size(); ++i) {
        QCOMPARE(tpo.at(i), appended.at(i));
        QCOMPARE(tpo[i], appended.at(i));
        QVERIFY(tpo.contains(appended.at(i)));
    }
    QList<qint32> walked;
    for (const qint32 letter : tpo)
        walked.append(letter);
    QCOMPARE(walked, appended);
    if (!appended.isEmpty())
        QCOMPARE(tpo.constLast(), appended.constLast());
    QVERIFY(!tpo.contains(-99));

    // Copies are deep: each goes on with its own letters.
    ClusterCell copy = cell;
    copy.tpo.append(-99);
    QCOMPARE(cell.tpo, appended);
    QCOMPARE(copy.tpo, appended + QList<qint32>{-99});
    ClusterCell assigned;
    assigned.tpo = {7, 8};
    assigned = cell;
    QCOMPARE(assigned.tpo, appended);
    cell.tpo.append(3);
    QCOMPARE(assigned.tpo, appended);

    // A moved cell takes the letters along; cleared letters are empty like new ones.
    ClusterCell moved = std::move(assigned);
    QCOMPARE(moved.tpo, appended);
    moved.tpo.clear();
    QVERIFY(moved.tpo.isEmpty());
    QVERIFY(moved.tpo == TpoLetters());
    moved.tpo = {1, 2};
    // The extra parentheses keep the comma between 1 and 2 from splitting the macro's arguments.
    QCOMPARE(moved.tpo, (QList<qint32>{1, 2}));
}

QTEST_GUILESS_MAIN(TstTpoLetters)
#include "tst_tpoletters.moc"
