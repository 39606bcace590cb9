// An order bracket from the short keys the Quick tests write: state, unit, tp, tp2, tp3, sl,
// sl2, ts, tsOn, tsTarget, cancel (unit 1 when missing, every other field 0).
#ifndef BRACKETMAP_H
#define BRACKETMAP_H

#include "trading/orderparam.h"

#include <QVariantMap>

inline OrderParam bracketFromMap(const QVariantMap &v)
{
    OrderParam p;
    p.state = v.value(QStringLiteral("state")).toInt();
    p.unit = v.value(QStringLiteral("unit"), 1).toInt();
    p.take_profit = v.value(QStringLiteral("tp")).toInt();
    p.take_profit2 = v.value(QStringLiteral("tp2")).toInt();
    p.take_profit3 = v.value(QStringLiteral("tp3")).toInt();
    p.stop_loss = v.value(QStringLiteral("sl")).toInt();
    p.stop_loss2 = v.value(QStringLiteral("sl2")).toInt();
    p.tralling_stop = v.value(QStringLiteral("ts")).toInt();
    p.tr_stop_target_state = v.value(QStringLiteral("tsOn")).toInt();
    p.tr_stop_target = v.value(QStringLiteral("tsTarget")).toInt();
    p.cancel_out = v.value(QStringLiteral("cancel")).toInt();
    return p;
}

#endif // BRACKETMAP_H
