// Helpers shared by the window schemas: style colours, scaled font size, stretch column,
// order confirmation switches.
#include "settings/tnbaseprop.h"

#include <QLoggingCategory>
#include <algorithm>

#include "hub/tndata.h"

// Declared only, so another source file has to define this category or the program does not link.
Q_DECLARE_LOGGING_CATEGORY(lcProp)

QString TnBaseProp::styleTextColor = QStringLiteral("#FF8040");
QString TnBaseProp::styleBackColor = QStringLiteral("#000000");
QString TnBaseProp::styleBack2Color = QStringLiteral("#000084");

// The colours are static, so one call changes them for all schemas. Any style other than exactly
// "c", an empty one included, gives the grey set.
void TnBaseProp::setStyleColors(const QString &style)
{
    const bool classic = style == QLatin1String("c");
    styleTextColor = classic ? QStringLiteral("#FF8040") : QStringLiteral("#C0C0C0");
    styleBackColor = classic ? QStringLiteral("#000000") : QStringLiteral("#202020");
    styleBack2Color = classic ? QStringLiteral("#000084") : QStringLiteral("#505050");
}

int TnBaseProp::scaledFontSize(int base) const
{
    return fuzzyRound(base * scaleFactor);
}

// Finds the last visible column among the first candidates; a negative count means all of them.
// With 5 columns and 3 candidates it tests indexes 2, 1 and 0.
QString TnBaseProp::stretchColumn(const QStringList &tableOrder, const QString &fallback,
                                  int candidates) const
{
    const int n = candidates < 0 ? int(tableOrder.size())
                                 : std::min(candidates, int(tableOrder.size()));
    for (int i = n - 1; i >= 0; --i) {
        if (bools.value(tableOrder.at(i), false))
            return tableOrder.at(i);
    }
    return fallback;
}

bool TnBaseProp::getConfirmFlag(const QString &key) const
{
    // A lookup by iterator tells a missing switch, which is logged, from one stored as false.
    const auto it = bools.constFind(key);
    if (it == bools.constEnd()) {
        // An order must never go out unasked because a switch is missing.
        qCWarning(lcProp).noquote()
            << QStringLiteral("TnBaseProp::getConfirmFlag. key=%1").arg(key);
        return true;
    }
    return *it;
}
