/*
 * Tells whether a line can be placed, checking just the coordinate its kind uses.
 */
#include "chart/overlays/lineitem.h"

#include <cmath>

bool LineItem::hasPosition() const
{
    return isPriceLine() ? !std::isnan(price) : moment.isValid();
}
