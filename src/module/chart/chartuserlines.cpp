// The line dialog's side of the chart: opening a line, applying it with one undo step,
// stepping between lines, the drawing order, copying lines and the changed-line repaint.
#include "module/chart/chart.h"

#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"

#include <QQuickWindow>

#include <cmath>

// Passes lines between the chart's line list and the dialog by way of lineSetup, which holds a
// copy. Opening a line or stepping to another replaces that copy, and the list entry stays as it
// was until onSetupLine writes the edited line back. The entry is looked up again at that moment,
// so a line removed while the dialog was open is ignored. List changes are announced through the
// list's onChanged signal.
void Chart::slot_SetupLine(QUuid pUuid)
{
    LineList *list = doc.lineList;
    if (!list || pUuid.isNull())
        return;
    const qint64 i = list->indexOf(pUuid);
    if (i < 0)
        return;
    LineItem line = list->lines.at(i);
    if (line.linePos == LineTypes::LpTime) {
        lineSetup.setHaveNext(false);
        line.labelText = line.moment.toString(QStringLiteral("hh:mm"));
    } else {
        lineSetup.setHaveNext(doc.hasUserLineAtPrice(line, line.price));
        line.labelText = TnData::priceToStr(symbol, line.price, 0);
    }
    lineSetup.setLine(line);
    runDialog(QStringLiteral("UserLineDialog"));
}

void Chart::onSetupLine()
{
    LineList *list = doc.lineList;
    LineItem edited = lineSetup.line();
    if (edited.uuid.isNull() || !list)
        return;
    const qint64 i = list->indexOf(edited);
    if (i < 0)
        return;
    // Without a hub the date comes from the machine's clock, also in UTC.
    edited.cdate = hub ? hub->utcDate() : QDateTime::currentDateTimeUtc().date();
    if (!simulator && hub)
        hub->addServerAlert(qmlWin, edited, doc.idSymbol, symbol);
    // Must come before the assignment below: the list still holds the old line, which the undo
    // step needs as its earlier state.
    doc.undoStack.push(list->lines.at(i), UkChanged, edited);
    list->lines[i] = edited;
    emit list->onChanged(edited, UkChanged);
}

bool Chart::lineStepReady() const
{
    return applied && doc.lineList && !lineSetup.line().uuid.isNull();
}

// When no line is found, the dialog keeps the one it has and the caller gets false.
bool Chart::goNextUserLine(int pSide)
{
    if (!lineStepReady())
        return false;
    const LineItem current = lineSetup.line();
    bool found = false;
    LineItem next = doc.nextUserLine(current, pSide, found, current.price);
    if (!found)
        return false;
    next.labelText = TnData::priceToStr(symbol, next.price, 0);
    lineSetup.setLine(next);
    return true;
}

bool Chart::goNearPriceLine(int pSide)
{
    if (!lineStepReady())
        return false;
    bool found = false;
    LineItem near = doc.nearestPriceLine(pSide, found, lineSetup.line().price);
    if (!found)
        return false;
    // The price has changed with the step, so whether another line shares it is worked out anew.
    lineSetup.setHaveNext(doc.hasUserLineAtPrice(near, near.price));
    near.labelText = TnData::priceToStr(symbol, near.price, 0);
    lineSetup.setLine(near);
    return true;
}

// Side -1 sends the line to the bottom and 1 to the top. Of five lines, the one at index 2 goes to
// 0 or to 4. A line already at that end, or another side value, leaves the target at -1 and
// nothing is announced.
void Chart::deepUserLine(int pSide)
{
    if (!lineStepReady())
        return;
    LineList *list = doc.lineList;
    const qint64 i = list->indexOf(lineSetup.line());
    if (i < 0)
        return;
    // First in the list is drawn first (under the others), last on top.
    qint64 to = -1;
    if (pSide == -1 && i > 0)
        to = 0;
    else if (pSide == 1 && i < list->lines.size() - 1)
        to = list->lines.size() - 1;
    if (to < 0)
        return;
    // A move keeps the relative order of the other lines, which a swap would not.
    list->lines.move(i, to);
    emit list->onChanged(lineSetup.line(), UkChanged);
}

void Chart::copyLine()
{
    const LineItem line = lineSetup.line();
    if (line.uuid.isNull() || !doc.lineList || !applied || !symbol || !hub)
        return;
    hub->copyLine(symbol->id, symbol->symbol, line);
}

// A NaN alertPrice means there is no price to place a line at.
void Chart::copyPocLine()
{
    if (!symbol || !hub || std::isnan(alertPrice))
        return;
    hub->newUserLine(symbol->id, symbol->symbol, alertText, alertPrice);
}

QString Chart::getPriceString(double val)
{
    return TnData::priceToStr(symbol, roundToTick(val, doc.priceStep), doc.priceStep);
}

void Chart::userLineUndo(bool isUndo)
{
    if (hasPlot())
        plot->userLineUndo(isUndo);
}

// Margins are updated before the plot handles the line, and nothing happens until the chart is
// applied and has a plot.
void Chart::slot_LineChanged(const LineItem &pLine, UpdateKind kind)
{
    if (applied && hasPlot()) {
        // An alert line added or gone changes the room its box needs.
        if (pLine.lineType == TnQmlType::LtAlert)
            updateAxisMargins();
        plot->onLineChanged(pLine, kind);
    }
}
