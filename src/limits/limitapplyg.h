#ifndef LIMITAPPLYG_H
#define LIMITAPPLYG_H

#include <QColor>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QUuid>

struct LimitCellState;

// Highlight of a cell whose value matched a limit rule; handed to QML through a role.
class LimitApplyG
{
    Q_GADGET
    Q_PROPERTY(bool p_isApply MEMBER isApply)
    Q_PROPERTY(QColor p_font MEMBER font)
    Q_PROPERTY(QColor p_back MEMBER back)
    Q_PROPERTY(QColor p_border MEMBER border)
public:
    bool isApply = false;
    QColor font;
    QColor back;
    QColor border;

    // Clears the whole state: flags off, numbers 0, null uuid, transparent colours.
    static void reset(LimitCellState &s);
    // Transparent colours, no applying list, no maximum-only mark; isApply and the alert
    // fields stay, so a cell never alerts twice at one threshold.
    static void resetColors(LimitCellState &s);
    // Font and back only when not transparent; border falls back to back.
    void getColors(QColor &fontOut, QColor &backOut, QColor &borderOut) const;
};

Q_DECLARE_METATYPE(LimitApplyG)

// The limit state of one cell: its highlight and the bookkeeping of the limit test.
struct LimitCellState : LimitApplyG
{
    int maxDrawSize = 0;
    int drawStyle = 0;
    bool alerted = false;
    int alertThreshold = 0;
    QUuid listUuid;       // list that coloured the cell
    bool maxOnly = false;
};

// Limit states by 64-bit cell key; 0 is a cell without a key.
struct LimitApplyHash
{
    using Hash = QHash<qint64, LimitCellState>;
    static void remove(Hash &hash, qint64 &key);
    static void get(const Hash &hash, qint64 key, LimitCellState &out);
    static void resetColors(Hash &hash, qint64 key);
};

// The limit states a window keeps by cell key: keys are given out from 1 and never reused.
struct LimitCellStore
{
    quint64 counter = 0;
    QHash<quint64, LimitCellState> cells;
};

void copyLimitApply(LimitApplyG &out, const LimitApplyG &in);

#endif // LIMITAPPLYG_H
