/*
 * Replaces the stored draw item and signals it without comparing old and new.
 */
#include "chart/drawitemsetup.h"

#include "chart/lineitemsetup.h"

void DrawItemSetup::setDraw(const DrawItem &draw)
{
    mDraw = draw;
    emit drawChanged();
}

QString DrawItemSetup::visTypeToStr(int visType) const
{
    return LineItemSetup::visTypeToStr(visType);
}
