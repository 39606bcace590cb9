/*
 * Reads and writes one side of a QMargins chosen by an enum value.
 */
#include "qcustomplot/qcp.h"

namespace QCP {

int getMarginValue(const QMargins &margins, MarginSide side)
{
    switch (side) {
    case msLeft: return margins.left();
    case msRight: return margins.right();
    case msTop: return margins.top();
    case msBottom: return margins.bottom();
    // msAll also ends here, since four sides have no single value.
    default: return 0;
    }
}

void setMarginValue(QMargins &margins, MarginSide side, int value)
{
    switch (side) {
    case msLeft: margins.setLeft(value); break;
    case msRight: margins.setRight(value); break;
    case msTop: margins.setTop(value); break;
    case msBottom: margins.setBottom(value); break;
    case msAll: margins = QMargins(value, value, value, value); break;
    // msNone and combined sides leave the margins unchanged.
    default: break;
    }
}

} // namespace QCP
