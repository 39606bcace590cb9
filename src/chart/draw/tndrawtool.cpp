/*
 * Lets the user create, select, move, resize, edit and delete drawings on a chart plot, and paints
 * them. The mouse slots share mouseState: 0 idle, 1 drawing something new, 2 moving, 3 to 6
 * dragging one of the four grips. What is kept of a drawing is its anchors in price and bar time;
 * coordsCache holds the pixel rectangles that painting derives from them, and hit tests and drags
 * read those rectangles. Edits go into the chart's DrawList, followed by onChanged and a repaint.
 * Dialogs work on the copy in drawSetup, which setupDraw() brings back into the list.
 */
#include "chart/draw/tndrawtool.h"

#include "app/tnqmltype.h"
#include "app/tnutils.h"
#include "chart/data/chartdataitem.h"
#include "chart/paint/chartplot.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/draw/drawlist.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "models/templatestrsave.h"
#include "records/tnuserdraws.h"
#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"

#include <QFontMetrics>
#include <QHoverEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QQuickWindow>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDraws)

namespace {

// An empty rectangle of width and height 0: it contains no point, and painting recognises it by
// its height.
constexpr QRect kNoGrip{QPoint(-1, -1), QPoint(-2, -2)};

// These kinds span a box and get grips at all four corners; the others have two ends and use the
// first two grips only.
bool hasFourCorners(int type)
{
    return type == TnQmlType::DtRect || type == TnQmlType::DtEllipse
           || type == TnQmlType::DtFibo || type == TnQmlType::DtProfile;
}

// The ends count as inside, with a tolerance, so that a bar lying on the edge of the axis range is
// not lost to floating-point rounding.
bool within(double v, double lower, double upper)
{
    return (v > lower && v < upper) || qFuzzyCompare(v, lower) || qFuzzyCompare(v, upper)
           || (v == 0 && (lower == 0 || upper == 0));
}

// The key axis position of a profile anchor. Outside the loaded bars (index -2 before the
// first bar, -3 after the last) a time chart places it by its time at the bars' pace;
// other charts put it at the outer edge of the first or last bar.
double anchorKey(ClusterChart *c, qint64 index, const QDateTime &moment)
{
    // The index of a loaded bar is the key itself, and -1 is passed through too; paintDrawings()
    // sorts that one out before it asks.
    if (index >= 0 || (index != -2 && index != -3))
        return double(index);
    const qint64 n = c->count();
    const bool before = index == -2;
    // Reads bar 0 or bar n - 1, so the chart must hold bars.
    const ChartDataItem *edge = c->item(before ? 0 : n - 1);
    if (c->chartType == TnQmlType::TimeFrame && c->timeFrame > 0 && moment.isValid()) {
        // With 100 bars of 300 seconds, a moment 900 seconds after the last bar gives 99 + 3 =
        // 102; one 600 seconds before the first gives -2.
        const double bars = double(edge->time.secsTo(moment)) / c->timeFrame;
        return (before ? 0.0 : double(n - 1)) + bars;
    }
    return before ? -0.5 : double(n - 1) + 0.5;
}

QString textLines(const QString &text)
{
    // A backslash followed by the letter n, as typed in one line, becomes a line break. The
    // replacement works on a copy, so the stored text keeps both characters.
    QString s = text;
    return s.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

} // namespace

TnDrawTool::TnDrawTool(ChartPlot *plot) : mPlot(plot)
{
    for (QRect &g : grips)
        g = kNoGrip;
    updateHandleSize();
    QlLinePlotItem *item = plot->plotItem();
    connect(item, &QlLinePlotItem::sig_mousePressEvent, this, &TnDrawTool::slot_mousePressEvent);
    connect(item, &QlLinePlotItem::sig_mouseReleaseEvent, this,
            &TnDrawTool::slot_mouseReleaseEvent);
    connect(item, &QlLinePlotItem::sig_mouseMoveEvent, this, &TnDrawTool::slot_mouseMoveEvent);
    connect(item, &QlLinePlotItem::sig_hoverMoveEvent, this, &TnDrawTool::slot_hoverMoveEvent);
    TnBaseWin *win = plot->owner;
    // The window's own signal is preferred when it has one. It is found by name at run time, which
    // is why this connection uses the string form.
    if (win && win->metaObject()->indexOfSignal("viewDrawToolChanged()") >= 0)
        connect(win, SIGNAL(viewDrawToolChanged()), this, SLOT(slot_ViewDrawToolChanged()));
    else
        connect(plot, &TnPlottable::sig_ViewDrawToolChanged, this,
                &TnDrawTool::slot_ViewDrawToolChanged);
    // drawSetup stays null without a window or when the property holds no DrawItemSetup, so each
    // use of it is guarded.
    if (win)
        drawSetup = win->property("p_drawSetup").value<DrawItemSetup *>();
}

TnDrawTool::~TnDrawTool() = default;

// handleSize is half the side of a grip and also the distance at which a click still hits a line.
// At zoom 1 it is 4, and minDrawSize, the size a new drawing has to exceed, is 6. Both follow the
// zoom, so this has to run again after the zoom changes.
void TnDrawTool::updateHandleSize()
{
    handleSize = chartPixel(4 * mPlot->zoom());
    minDrawSize = chartPixel(1.5 * handleSize);
}

ClusterChart *TnDrawTool::chart() const
{
    // The cast is unchecked: this tool belongs on plots whose data is a ClusterChart. The result
    // may be null.
    return static_cast<ClusterChart *>(mPlot->chartData());
}

DrawList *TnDrawTool::drawList() const
{
    return chart() ? chart()->drawList : nullptr;
}

double TnDrawTool::windowScale() const
{
    return mPlot->owner ? mPlot->owner->scaleFactor : 1.0;
}

void TnDrawTool::repaint()
{
    mPlot->plotItem()->replot();
}

void TnDrawTool::setCursor(Qt::CursorShape shape)
{
    mPlot->plotItem()->setCursorShape(shape);
}

void TnDrawTool::openDialog(const QString &name)
{
    emit dialogRequested(name);
    if (mPlot->owner)
        mPlot->owner->runDialog(name);
}

double TnDrawTool::priceAt(int y) const
{
    return mPlot->tnValueAxis()->pixelToCoord(y);
}

// Turns a pixel column into a bar's time and an offset in bars from it. A key of 12.3 gives bar 12
// and 0.3. Columns beyond the data hang on the nearest bar: with 100 bars, 105.5 gives bar 99 and
// 6.5, and -2 gives bar 0 and -2. The chart must not be empty, or there is no bar to take the time
// from.
void TnDrawTool::anchorAt(int x, QDateTime &moment, double &correctX) const
{
    ClusterChart *c = chart();
    const double b = mPlot->tnKeyAxis()->pixelToCoord(x);
    const qint64 n = c->count();
    qint64 i = qint64(std::floor(b));
    i = qBound<qint64>(0, i, n - 1);
    moment = c->item(i)->time;
    correctX = b - double(i);
}

// The way back from anchorAt(): the same index and offset lead to the same column, up to rounding.
int TnDrawTool::pixelX(qint64 index, double correctX) const
{
    return chartPixel(mPlot->tnKeyAxis()->coordToPixel(double(index) + correctX));
}

int TnDrawTool::pixelY(double price) const
{
    return chartPixel(mPlot->tnValueAxis()->coordToPixel(price));
}

// ---- Mouse ----

bool TnDrawTool::mouseAllowed(Qt::KeyboardModifiers modifiers) const
{
    // Holding Alt turns the tool off for the event. The tests on the bars also protect anchorAt(),
    // which needs at least one.
    ClusterChart *c = chart();
    return mPlot->plotItem()->drawToolsOn && c && !c->isEmpty()
           && !(modifiers & Qt::AltModifier) && c->drawList;
}

void TnDrawTool::slot_mousePressEvent(QMouseEvent *event, QPoint pos, ChartElementType element)
{
    if (!mouseAllowed(event->modifiers()) || element != CePlot)
        return;
    // The right button opens the dialog of the selected drawing, wherever the pointer is, and does
    // not change the selection.
    if (event->buttons() & Qt::RightButton) {
        showPropertyDialog();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A press on nothing starts a new drawing. It is kept in newDraw and newCoords until the
    // button is released, and only then joins the list.
    const QUuid hit = drawingAt(pos);
    if (hit.isNull()) {
        mouseState = 1;
        selected = QUuid();
        newDraw = DrawItem();
        newDraw.uuid = QUuid::createUuid();
        // The date must be set: DrawList::fromJson() drops a drawing without one when the list is
        // loaded again.
        newDraw.cdate = mPlot->hub() ? mPlot->hub()->utcDate() : QDateTime::currentDateTimeUtc().date();
        newDraw.drawType = drawType;
        newDraw.color = drawColor;
        newDraw.url.clear();
        newDraw.fiboList.clear();
        if (drawType == TnQmlType::DtText) {
            newDraw.fontSize = fontSize;
            newDraw.text = tr("text");
        } else {
            newDraw.penStyle = penStyle;
            newDraw.penWidth = penWidth;
        }
        if (drawType != TnQmlType::DtFibo) {
            newDraw.ray = TnQmlType::DtRayNone;
            newDraw.mid_line = false;
        } else {
            // The style comes from the user's saved Fibonacci defaults; without a hub or store the
            // values of a fresh DrawItem remain.
            if (TnUserDraws *store = mPlot->hub() ? mPlot->hub()->userDraws : nullptr) {
                newDraw.mid_line = store->fiboMidLine;
                newDraw.fontSize = store->fiboFontSizeDef;
                newDraw.penWidth = store->fiboPenWidthDef;
                newDraw.fiboColor = store->fiboColorDef;
                newDraw.ray = store->fiboRay;
                newDraw.fiboList = store->fiboListDef;
            }
            // paintFibo() computes the level lines from the prices and not from the rectangle, so
            // a drawing still being pulled open needs them from the start.
            newDraw.price1 = newDraw.price2 = priceAt(pos.y());
        }
        newCoords = DrawCoords();
        newCoords.uuid = newDraw.uuid;
        newCoords.drawType = drawType;
        // Both corners start at the press point. The move handler shifts only the second one, and
        // it may end up left of or above the first.
        newCoords.rect = QRect(pos, pos);
        repaint();
        return;
    }
    mouseState = 2;
    // The first press on a drawing selects it and can already move it. Grips are tried only on a
    // drawing that was selected before, because they are placed for the selected one alone.
    if (hit != selected) {
        selected = hit;
    } else {
        const auto it = coordsCache.constFind(hit);
        if (it == coordsCache.cend() || it->drawType != TnQmlType::DtText) {
            for (int g = 0; g < 4; ++g) {
                if (grips[g].contains(pos)) {
                    // Grip g leads to state 3 + g: 3 top left, 4 bottom right, 5 bottom left, 6
                    // top right, as seen from an unturned rectangle.
                    mouseState = 3 + g;
                    break;
                }
            }
        }
    }
    if (mouseState == 2) {
        grabPoint = pos;
        setCursor(Qt::ClosedHandCursor);
    } else {
        setCursor(grips[0].contains(pos) || grips[1].contains(pos) ? Qt::SizeFDiagCursor
                                                                   : Qt::SizeBDiagCursor);
    }
    repaint();
}

void TnDrawTool::slot_mouseMoveEvent(QMouseEvent *event, QPoint pos, ChartElementType element)
{
    if (!mouseAllowed(event->modifiers()) || element != CePlot
        || !(event->buttons() & Qt::LeftButton))
        return;
    // While a new drawing is pulled open, a vertical line follows the pointer in y only and a
    // horizontal one in x only, so the other coordinate stays that of the press.
    if (mouseState == 1 && !newDraw.uuid.isNull()) {
        QRect &r = newCoords.rect;
        if (newDraw.drawType == TnQmlType::DtVLine)
            r.setBottom(pos.y());
        else if (newDraw.drawType == TnQmlType::DtHLine)
            r.setRight(pos.x());
        else {
            r.setBottomRight(pos);
            if (drawType == TnQmlType::DtFibo)
                newDraw.price2 = priceAt(pos.y());
        }
        repaint();
        return;
    }
    DrawList *list = drawList();
    // Looked up by uuid on each move, since the list may have changed in the middle of a drag.
    const int index = selected.isNull() ? -1 : list->indexOf(selected);
    if (index < 0)
        return;
    DrawItem &d = list->list[index];
    const bool hline = d.drawType == TnQmlType::DtHLine;
    const bool vline = d.drawType == TnQmlType::DtVLine;
    switch (mouseState) {
    case 2: {
        const auto it = coordsCache.constFind(d.uuid);
        // Without a cached rectangle the move is skipped and grabPoint stays, so the next move
        // makes up for the whole distance.
        if (it == coordsCache.cend())
            return;
        const QRect r = it->rect;
        const bool text = d.drawType == TnQmlType::DtText;
        const int dy = pos.y() - grabPoint.y();
        const int dx = pos.x() - grabPoint.x();
        // Each direction is taken only when the pointer moved in it: a purely sideways drag must
        // not replace the exact prices by those of whole pixel rows.
        if (dy != 0) {
            d.price1 = priceAt(r.top() + dy);
            // A text has a single anchor; its second price and moment are left alone.
            if (!text)
                d.price2 = priceAt(r.bottom() + dy);
        }
        if (dx != 0) {
            anchorAt(r.left() + dx, d.moment1, d.correctX1);
            if (!text)
                anchorAt(r.right() + dx, d.moment2, d.correctX2);
        }
        grabPoint = pos;
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        // Grip 1: price 1, time 1; grip 2: price 2, time 2; grip 3: price 2, time 1;
        // grip 4: price 1, time 2.
        const bool firstPrice = mouseState == 3 || mouseState == 6;
        const bool firstTime = mouseState == 3 || mouseState == 5;
        // A horizontal line keeps its price and a vertical line its time when an end is dragged,
        // so neither can be tilted.
        if (!hline)
            (firstPrice ? d.price1 : d.price2) = priceAt(pos.y());
        if (!vline) {
            if (firstTime)
                anchorAt(pos.x(), d.moment1, d.correctX1);
            else
                anchorAt(pos.x(), d.moment2, d.correctX2);
        }
        break;
    }
    default:
        return;
    }
    // The cached entry goes first, so that the next paint looks up the bar indexes from the new
    // moments. Listeners hear of each step of the drag, not only of its end.
    dropCoords(d.uuid);
    emit list->onChanged(d, UkChanged);
    repaint();
}

void TnDrawTool::slot_mouseReleaseEvent(QMouseEvent *event, QPoint pos, ChartElementType element)
{
    Q_UNUSED(pos)
    Q_UNUSED(element)
    if (!mouseAllowed(event->modifiers()))
        return;
    if (mouseState == 1 && !newDraw.uuid.isNull()) {
        const QRect &r = newCoords.rect;
        // With minDrawSize 6, dragging 6 pixels to the right gives a width of 7, which is enough.
        // One long side suffices, as a level line has no height. A plain click gives 1 by 1 and
        // creates nothing.
        const int w = r.right() - r.left() + 1;
        const int h = r.bottom() - r.top() + 1;
        if (qAbs(w) > minDrawSize || qAbs(h) > minDrawSize) {
            ClusterChart *c = chart();
            TnData *hub = mPlot->hub();
            selected = newDraw.uuid;
            // Records the chart the drawing belongs to; the time frame matters for time charts
            // only and is 0 for the others.
            newDraw.chartTypeStr = c->chartType;
            newDraw.tf = c->chartType == TnQmlType::TimeFrame ? c->timeFrame : 0;
            newDraw.visType =
                    hub ? hub->globalProp.getString(QStringLiteral("DrawToolVisible")).toInt() : 0;
            // The final anchors come from the pixel rectangle and also replace the provisional
            // Fibonacci prices.
            newDraw.price1 = priceAt(r.top());
            anchorAt(r.left(), newDraw.moment1, newDraw.correctX1);
            if (newDraw.drawType != TnQmlType::DtText) {
                newDraw.price2 = priceAt(r.bottom());
                anchorAt(r.right(), newDraw.moment2, newDraw.correctX2);
                if (newDraw.drawType == TnQmlType::DtProfile) {
                    // Each profile drawing gets settings of its own. They are created first and
                    // then filled from the user's defaults through JSON, so later changes to the
                    // drawing do not reach the defaults.
                    auto *prop = new TnBaseProp;
                    prop->createUserProfileProp();
                    if (hub && hub->userDraws)
                        prop->fromJson(hub->userDraws->profileDef.toJson());
                    newDraw.profProp.reset(prop);
                }
            }
            DrawList *list = c->drawList;
            list->list.append(newDraw);
            emit list->onChanged(newDraw, UkAdded);
            if (newDraw.drawType == TnQmlType::DtText) {
                // Only the copy for the dialog is emptied; the drawing in the list was added
                // before and keeps its placeholder text until setupDraw() replaces or deletes it.
                newDraw.text.clear();
                newDraw.url.clear();
                if (drawSetup)
                    drawSetup->setDrawQuiet(newDraw);
                // Tells setupDraw() that this is a newly placed text, whose font size and colour
                // are to become the tool's own.
                textPending = true;
                openDialog(QStringLiteral("DtText"));
            }
        }
        // A null uuid means that no drawing is in progress, which the move handler and
        // paintDrawings() test. This point is reached for a drawing that was too small as well,
        // which is thereby discarded.
        newDraw.uuid = QUuid();
        newDraw.profProp.reset();
        mouseState = 0;
        repaint();
        return;
    }
    if (selected.isNull() || mouseState == 0)
        return;
    const int state = mouseState;
    // Back to idle before the repaint below, because paintDrawings() orders the corners of a
    // selected profile only in state 0.
    mouseState = 0;
    const auto it = coordsCache.constFind(selected);
    // A drawing pulled together by a grip until both sides are at most minDrawSize is deleted. A
    // plain move, state 2, cannot cause this, however small the drawing.
    if (state >= 3 && it != coordsCache.cend() && it->drawType != TnQmlType::DtText) {
        const QRect &r = it->rect;
        if (qAbs(r.right() - r.left() + 1) <= minDrawSize
            && qAbs(r.bottom() - r.top() + 1) <= minDrawSize) {
            const int index = drawList()->indexOf(selected);
            selected = QUuid();
            if (index >= 0)
                deleteAt(index);
            return;
        }
    }
    const auto again = coordsCache.constFind(selected);
    // During the drag the corners of a profile were left unordered. Dropping its entry makes the
    // next paint swap them where needed and look up the bars again.
    if (again != coordsCache.cend() && again->drawType == TnQmlType::DtProfile) {
        dropCoords(selected);
        repaint();
    }
}

void TnDrawTool::slot_hoverMoveEvent(QHoverEvent *event, QPoint pos, ChartElementType element)
{
    if (!mouseAllowed(event->modifiers()) || element != CePlot)
        return;
    const QUuid hit = drawingAt(pos);
    if (hit.isNull()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const auto it = coordsCache.constFind(hit);
    // Grip cursors appear only over the selected drawing, as only that one can be resized at once.
    // A text has no resizing, so it shows the open hand throughout.
    if (hit != selected || (it != coordsCache.cend() && it->drawType == TnQmlType::DtText)) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (grips[2].contains(pos) || grips[3].contains(pos))
        setCursor(Qt::SizeBDiagCursor);
    else if (grips[0].contains(pos) || grips[1].contains(pos))
        setCursor(Qt::SizeFDiagCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void TnDrawTool::slot_ViewDrawToolChanged()
{
    // Only the selection is dropped here; drawings and cached rectangles stay.
    selected = QUuid();
}

// ---- Hit test ----

int TnDrawTool::segmentDistance(const QPoint &p, const QPoint &a, const QPoint &b)
{
    // Projects p onto the line and keeps the foot within the segment. For a (0, 0), b (10, 0) and
    // p (13, 4) t is 1.3, so b is the nearest point and the distance 5. When both ends coincide,
    // the distance to that point is returned.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double fx = a.x();
    double fy = a.y();
    if (len2 > 0) {
        const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2;
        if (t > 1) {
            fx = b.x();
            fy = b.y();
        } else if (t >= 0) {
            fx = a.x() + t * dx;
            fy = a.y() + t * dy;
        }
    }
    return chartPixel(std::hypot(p.x() - fx, p.y() - fy));
}

// Only the four sides count, so a click inside a large rectangle reaches what lies there or starts
// a new drawing. Built from the corners, it also works on a rectangle that is turned round.
bool TnDrawTool::nearRectBorder(const QPoint &p, const QRect &r) const
{
    const QPoint tl(r.left(), r.top()), tr(r.right(), r.top());
    const QPoint bl(r.left(), r.bottom()), br(r.right(), r.bottom());
    const int k = handleSize;
    return segmentDistance(p, tl, tr) <= k || segmentDistance(p, tl, bl) <= k
           || segmentDistance(p, tr, br) <= k || segmentDistance(p, bl, br) <= k;
}

int TnDrawTool::ellipseDistance(const QPoint &p, const QRect &r) const
{
    const int x1 = r.left(), y1 = r.top();
    const int cx = (x1 + r.right()) / 2;
    const int cy = (y1 + r.bottom()) / 2;
    // An ellipse without width or height from its centre counts as hit; drawingAt() has already
    // made sure that the point lies in its box.
    if (cx == x1 || cy == y1)
        return 0;
    const int a = qAbs(cx - x1);
    const int b = qAbs(cy - y1);
    // Only the quarter of the arc on the point's side is walked, column by column.
    const int from = p.x() > cx ? 0 : -a;
    const int to = p.x() > cx ? a : 0;
    int best = std::numeric_limits<int>::max();
    for (int i = from; i <= to; ++i) {
        const double arg = 1.0 - double(i) * i / (double(a) * a);
        if (arg < 0)
            continue;
        const int yo = chartPixel(b * std::sqrt(arg));
        const int oy = p.y() > cy ? cy + yo : cy - yo;
        const int dist = chartPixel(std::hypot(double(p.x() - (cx + i)), double(p.y() - oy)));
        best = qMin(best, dist);
        // Stops at the first close enough point. The result may then be larger than the true
        // distance, which is all right only for a comparison with handleSize.
        if (dist <= handleSize)
            break;
    }
    return best;
}

// Works on the rectangles of the last paint, so a drawing that was not visible then cannot be hit.
// Where drawings overlap, the first in the cache's order wins, which need not be the one painted
// on top.
QUuid TnDrawTool::drawingAt(const QPoint &point) const
{
    const int k = handleSize;
    for (auto it = coordsCache.cbegin(); it != coordsCache.cend(); ++it) {
        const DrawCoords &e = it.value();
        if (!e.visible || e.drawType < 0 || e.drawType > TnQmlType::DtProfile)
            continue;
        const QRect &r = e.rect;
        const QPoint p1(r.left(), r.top()), p2(r.right(), r.bottom());
        bool hit = false;
        switch (e.drawType) {
        case TnQmlType::DtText:
            hit = r.normalized().contains(point);
            break;
        case TnQmlType::DtRect:
        case TnQmlType::DtProfile:
            hit = nearRectBorder(point, r);
            break;
        case TnQmlType::DtEllipse:
            hit = (r.normalized().contains(point) && ellipseDistance(point, r) <= k);
            // The grips sit at the corners of the box, away from the curve, and would be out of
            // reach without this test. Other kinds have their corners on a line that is hit
            // anyway.
            if (!hit && e.uuid == selected) {
                for (const QRect &g : grips)
                    hit = hit || g.contains(point);
            }
            break;
        case TnQmlType::DtFibo:
            // Just the horizontals at the two anchor prices react, not the levels between them.
            hit = segmentDistance(point, p1, QPoint(r.right(), r.top())) <= k
                  || segmentDistance(point, QPoint(r.left(), r.bottom()), p2) <= k;
            break;
        // Covers lines and arrows between their anchors; the part a ray adds beyond them is not
        // hit.
        default:
            hit = segmentDistance(point, p1, p2) <= k;
            break;
        }
        if (hit)
            return e.uuid;
    }
    return QUuid();
}

// ---- Commands ----

void TnDrawTool::setDrawColor(const QColor &color)
{
    // The colour is both the default for the next drawings and, when one is selected, the new
    // colour of that drawing. A selected profile keeps its colour.
    drawColor = color;
    changed = true;
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (index < 0)
        return;
    DrawItem &d = list->list[index];
    if (d.drawType != TnQmlType::DtProfile)
        d.color = color;
    emit list->onChanged(d, UkChanged);
    repaint();
}

// Like setDrawColor(), for the pen: kept for new drawings and given to the selected one, except to
// texts and profiles.
void TnDrawTool::setPen(int width, int style)
{
    penWidth = width;
    penStyle = style;
    changed = true;
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (index < 0)
        return;
    DrawItem &d = list->list[index];
    if (d.drawType != TnQmlType::DtText && d.drawType != TnQmlType::DtProfile) {
        d.penStyle = style;
        d.penWidth = width;
    }
    emit list->onChanged(d, UkChanged);
    repaint();
}

// Brings the dialog's copy back into the list. The target is the drawing selected now; nothing
// happens when there is none or its kind differs from that of the copy. With isDef, a Fibonacci
// look also becomes the user's default.
void TnDrawTool::setupDraw(bool isDef)
{
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (!drawSetup)
        return;
    // A text dialog closing on a drawing that is gone ends the pending text too.
    if (index < 0) {
        if (drawSetup->draw().drawType == TnQmlType::DtText)
            textPending = false;
        return;
    }
    DrawItem p = drawSetup->draw();
    DrawItem &d = list->list[index];
    if (p.drawType != d.drawType)
        return;
    // A newly placed text starts its dialog empty, so confirming without typing removes the
    // placeholder again.
    if (d.drawType == TnQmlType::DtText && p.text.isEmpty()) {
        deleteSelected();
        return;
    }
    if (d.drawType == TnQmlType::DtText && textPending) {
        textPending = false;
        // The look chosen for a new text is remembered for the next one; the window is then told
        // of the new colour.
        fontSize = p.fontSize;
        drawColor = p.color;
        changed = true;
        if (mPlot->owner)
            QMetaObject::invokeMethod(mPlot->owner, "drawColorChanged");
    }
    if (d.drawType == TnQmlType::DtFibo && isDef) {
        if (TnUserDraws *store = mPlot->hub() ? mPlot->hub()->userDraws : nullptr) {
            store->fiboMidLine = p.mid_line;
            store->fiboFontSizeDef = p.fontSize;
            store->fiboPenWidthDef = p.penWidth;
            store->fiboColorDef = p.fiboColor;
            store->fiboRay = p.ray;
            store->fiboListDef = p.fiboList;
            store->changed = true;
        }
    }
    if (d.drawType == TnQmlType::DtText || d.drawType == TnQmlType::DtFibo) {
        // Notes the window scale at which the font size was chosen, which scaledFontSize() needs
        // to convert it for another scale. The dialog's copy gets the same value.
        p.scale_factor = windowScale();
        drawSetup->setDrawQuiet(p);
    }
    // Replaces the whole record, anchors and uuid included, so drawSetup must have been filled
    // from this drawing beforehand.
    d = p;
    dropCoords(d.uuid);
    emit list->onChanged(d, UkChanged);
    repaint();
}

void TnDrawTool::fiboTemplateProc(const QString &name, bool isSave)
{
    TemplateStrSave *store = mPlot->hub() ? mPlot->hub()->fiboTemplate : nullptr;
    if (!drawSetup || !store)
        return;
    if (isSave) {
        // Applies the dialog's values to the drawing first. The template then takes the look
        // alone, without identity, owner chart or anchors.
        setupDraw(false);
        const QJsonObject o = DrawItem::toJson(drawSetup->draw(), false);
        store->setValue(name, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        return;
    }
    QJsonObject o;
    // A damaged or foreign text leaves the dialog's drawing as it was.
    if (!TnUtils::JsonToObject(store->getValue(name).toUtf8(), &o)
        || o.value(QStringLiteral("drawType")).toInt(-1) != TnQmlType::DtFibo) {
        qCWarning(lcDraws) << "Fibonacci template" << name
                           << "is missing or not a Fibonacci look; not loaded";
        return;
    }
    DrawItem p = drawSetup->draw();
    // Since only the look is read, the dialog's copy keeps its uuid and anchors and can still be
    // handed to setupDraw(). No drawChanged is emitted for it.
    DrawItem::fromJson(p, o, false);
    drawSetup->setDrawQuiet(p);
}

void TnDrawTool::showPropertyDialog()
{
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (index < 0)
        return;
    const DrawItem &d = list->list.at(index);
    // Filled before the dialog opens, quietly, so that a dialog finds the current drawing without
    // being told to reload.
    if (drawSetup)
        drawSetup->setDrawQuiet(d);
    switch (d.drawType) {
    case TnQmlType::DtText:
        openDialog(QStringLiteral("DtText"));
        break;
    case TnQmlType::DtFibo:
        openDialog(QStringLiteral("DtFiboProp"));
        break;
    case TnQmlType::DtLine:
    case TnQmlType::DtHLine:
    case TnQmlType::DtVLine:
    case TnQmlType::DtArrow:
    case TnQmlType::DtRect:
    case TnQmlType::DtEllipse:
        openDialog(QStringLiteral("DtLineRectProp"));
        break;
    case TnQmlType::DtProfile:
        // A profile's settings object itself is passed on, not a copy in drawSetup. The pointer is
        // a plain one; ownership stays with profProp.
        if (d.profProp) {
            emit dialogRequested(QStringLiteral("dt_profile"));
            if (mPlot->owner && mPlot->owner->qmlWin)
                QMetaObject::invokeMethod(
                        mPlot->owner->qmlWin, "propertyDialogShow2",
                        Q_ARG(QVariant, QStringLiteral("dt_profile")),
                        Q_ARG(QVariant, tr("PROFILE")),
                        Q_ARG(QVariant, QVariant::fromValue(d.profProp.data())),
                        Q_ARG(QVariant, false), Q_ARG(QVariant, true));
        }
        break;
    default:
        break;
    }
}

void TnDrawTool::duplicateSelected()
{
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (index < 0)
        return;
    // The copy is placed from the pixel rectangle, so a drawing that has no cached one is not
    // duplicated.
    const auto it = coordsCache.constFind(selected);
    if (it == coordsCache.cend())
        return;
    const QRect r = it->rect;
    // With a handleSize of 4 the copy appears 8 pixels to the right and below, and its lines can
    // be told apart from those of the original drawing.
    const int shift = 2 * handleSize;
    DrawItem copy = list->list.at(index);
    copy.uuid = QUuid::createUuid();
    copy.price1 = priceAt(r.top() + shift);
    anchorAt(r.left() + shift, copy.moment1, copy.correctX1);
    if (copy.drawType != TnQmlType::DtText) {
        copy.price2 = priceAt(r.bottom() + shift);
        anchorAt(r.right() + shift, copy.moment2, copy.correctX2);
    }
    if (copy.drawType == TnQmlType::DtProfile && copy.profProp) {
        // Copying a DrawItem shares profProp. The duplicate therefore gets its own settings by way
        // of JSON, or an edit of one would change both.
        auto *prop = new TnBaseProp;
        prop->createUserProfileProp();
        prop->fromJson(copy.profProp->toJson());
        copy.profProp.reset(prop);
    }
    list->list.append(copy);
    emit list->onChanged(copy, UkAdded);
    selected = copy.uuid;
    repaint();
}

void TnDrawTool::deleteSelected()
{
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    // The selection is cleared after the index was found, and even when the drawing is no longer
    // in the list.
    selected = QUuid();
    if (index < 0)
        return;
    // The pending text is the selected one; once removed its dialog hands nothing on.
    if (list->list.at(index).drawType == TnQmlType::DtText)
        textPending = false;
    deleteAt(index);
}

void TnDrawTool::deleteAt(int index)
{
    DrawList *list = drawList();
    if (!list || index < 0 || index >= list->list.size())
        return;
    // Taken out by value, so the signal can still carry the drawing after it has left the list. It
    // goes out without its profile settings.
    DrawItem d = list->list.takeAt(index);
    dropCoords(d.uuid);
    dropProfile(d.uuid);
    d.profProp.reset();
    emit list->onChanged(d, UkDeleted);
    repaint();
}

void TnDrawTool::deleteAll()
{
    DrawList *list = drawList();
    ClusterChart *c = chart();
    if (!list || !c)
        return;
    // Runs backwards, because deleteAt() removes the entry and moves the later ones down.
    for (int i = list->list.size() - 1; i >= 0; --i) {
        const DrawItem &d = list->list.at(i);
        // Only drawings made on this kind of chart, and for time charts in this time frame, are
        // removed; those shown here from other charts stay.
        const bool own = c->chartType != TnQmlType::TimeFrame
                                 ? d.chartTypeStr == c->chartType
                                 : d.chartTypeStr == TnQmlType::TimeFrame && d.tf == c->timeFrame;
        if (own)
            deleteAt(i);
    }
}

void TnDrawTool::onDrawChanged(const DrawItem &draw, UpdateKind kind)
{
    ClusterChart *c = chart();
    if (!c || c->isEmpty() || !c->drawList)
        return;
    bool own = false;
    const bool visible = isDrawVisible(draw, own);
    // A drawing that a change has just hidden still needs handling: if it has a cached entry, it
    // was on this chart and must be wiped off. Any other invisible drawing is ignored.
    if (!visible && !(kind == UkChanged && coordsCache.contains(draw.uuid)))
        return;
    dropCoords(draw.uuid);
    dropProfile(draw.uuid);
    repaint();
}

// For a change of the chart's data, after which the cached bar indexes no longer hold. The
// selection goes as well.
void TnDrawTool::clearCache()
{
    coordsCache.clear();
    profileCache.clear();
    selected = QUuid();
    if (ClusterChart *c = chart())
        c->miniDrawCache.clear();
}

QByteArray TnDrawTool::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("fontSize"), fontSize);
    o.insert(QStringLiteral("penWidth"), penWidth);
    o.insert(QStringLiteral("penStyle"), penStyle);
    // Written with its alpha, so a translucent colour survives saving.
    o.insert(QStringLiteral("drawColor"), drawColor.name(QColor::HexArgb));
    return TnUtils::ObjectToJson(o);
}

bool TnDrawTool::fromJson(const QByteArray &json)
{
    QJsonObject o;
    // An unreadable text leaves the tool's settings alone. In a readable one a missing number
    // becomes 0, not the previous value.
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    fontSize = o.value(QStringLiteral("fontSize")).toInt();
    penWidth = o.value(QStringLiteral("penWidth")).toInt();
    penStyle = o.value(QStringLiteral("penStyle")).toInt();
    drawColor = QColor(o.value(QStringLiteral("drawColor")).toString());
    if (!o.contains(QStringLiteral("drawColor")))
        drawColor = QColor();
    changed = true;
    return true;
}

// ---- Painting ----

bool TnDrawTool::isDrawVisible(const DrawItem &draw, bool &own) const
{
    const ClusterChart *c = chart();
    // own tells whether the drawing was made on this kind of chart, with the same time frame where
    // that applies. It is independent of the result, which also admits drawings of other charts.
    own = c->chartType != TnQmlType::TimeFrame
                  ? draw.chartTypeStr == c->chartType
                  : draw.chartTypeStr == TnQmlType::TimeFrame && draw.tf == c->timeFrame;
    return draw.isVisibleOn(c->chartType, c->timeFrame, c->hideGlobalDraw);
}

int TnDrawTool::scaledFontSize(int size, double drawScale) const
{
    const double current = windowScale();
    // A size of 14 chosen at scale 1 becomes 21 in a window of scale 1.5. NaN or 0 means that no
    // scale was recorded, and the size is used as it is. Sizes scaled below 5 end at 4.
    if (!std::isnan(drawScale) && drawScale != 0 && !qFuzzyCompare(drawScale, current)) {
        size = chartPixel(size / drawScale * current);
        if (size < 5)
            size = 4;
    }
    return size;
}

void TnDrawTool::setLabelFont(QPainter *painter, const DrawItem &draw) const
{
    QFont font = mPlot->tnValueAxis()->tickLabelFont();
    // At least 1, because QFont does not accept a pixel size of 0 or less.
    font.setPixelSize(qMax(1, mPlot->scaledFontSize(scaledFontSize(draw.fontSize, draw.scale_factor))));
    painter->setFont(font);
}

bool TnDrawTool::shortcutsOn(const QPainter *painter) const
{
    // The pixel shortcuts match the painter only on whole, untransformed device pixels without
    // smoothing or opacity; in any other case the painter does the work.
    const QPaintEngine *engine = painter->paintEngine();
    const QPaintDevice *device = painter->device();
    return rasterShortcuts && engine && engine->type() == QPaintEngine::Raster && device
            && device->devicePixelRatioF() == 1.0
            && painter->deviceTransform().type() == QTransform::TxNone
            && !painter->testRenderHint(QPainter::Antialiasing) && painter->opacity() == 1.0;
}

void TnDrawTool::line(QPainter *painter, const QPoint &a, const QPoint &b)
{
    // Tries three ways from fast to general: PixelPen for an opaque cosmetic pen, a filled
    // rectangle for level and upright lines of a solid pen, which also serves translucent colours,
    // and finally drawLine().
    QRgb rgb = 0;
    if (mPixels.isOn() && PixelPen::takes(painter->pen(), rgb) && mPixels.line(a, b, rgb))
        return;
    if (mShortcuts && a != b && (a.x() == b.x() || a.y() == b.y())) {
        const QPen &pen = painter->pen();
        const QBrush brush = pen.brush();
        if (pen.style() == Qt::SolidLine && pen.capStyle() == Qt::SquareCap
            && (pen.widthF() == 0 || pen.widthF() == 1) && brush.style() == Qt::SolidPattern) {
            // The pixels from a to b, both ends included.
            painter->fillRect(QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                                    QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()))),
                              brush.color());
            return;
        }
    }
    painter->drawLine(a, b);
}

bool TnDrawTool::brushColour(const QBrush &brush, QRgb &fill)
{
    const QColor &c = brush.color();
    // An extended colour can hold channels outside the 16-bit range, so different ones could share
    // a key; it is left to the painter.
    if (brush.style() != Qt::SolidPattern || !c.isValid() || c.spec() == QColor::ExtendedRgb)
        return false;
    // The engine works from the colour's 16-bit channels.
    const quint64 key = c.rgba64();
    auto it = mBrushColours.constFind(key);
    if (it == mBrushColours.cend()) {
        // Emptying the table at 256 colours bounds its size; a colour needed again is simply
        // worked out once more.
        if (mBrushColours.size() >= 256)
            mBrushColours.clear();
        it = mBrushColours.insert(key, PixelPen::brushColour(brush));
    }
    fill = *it;
    return true;
}

void TnDrawTool::outline(QPainter *painter, const QRect &box, bool ellipse)
{
    QRgb rgb = 0;
    const QBrush &brush = painter->brush();
    const bool filled = brush.style() != Qt::NoBrush;
    QRgb fill = 0;
    // Fills blended as the pixels, else left to the painter.
    const bool blended = filled && mPixels.blends() && brushColour(brush, fill);
    const bool pen = mPixels.isOn() && PixelPen::takes(painter->pen(), rgb);
    if (ellipse) {
        // The engine fills an ellipse with a pen in the outline's walk, without one by
        // other rows: a fill is written only with the pen's outline.
        if ((filled && !blended) || !pen || !mPixels.ellipse(box, rgb, filled ? &fill : nullptr))
            painter->drawEllipse(box);
        return;
    }
    // drawRects fills the box before its outline, which covers the fill where they meet.
    const bool pixelOutline = pen && mPixels.takesRect(box);
    // Fill and outline are chosen separately, so there are four cases: both as pixels, either one
    // alone with the painter doing the other, or all by the painter. The fill comes first in each.
    if (blended) {
        mPixels.fill(box, fill);
    } else if (filled && pixelOutline) {
        const QPen keep = painter->pen();
        // Without a pen the painter fills only; its pen is put back because the caller goes on
        // using it.
        painter->setPen(Qt::NoPen);
        painter->drawRects(&box, 1);
        painter->setPen(keep);
    }
    if (pixelOutline) {
        mPixels.rect(box, rgb);
    } else if (blended) {
        // The engine strokes the outline the same with a fill or without.
        const QBrush keep = brush;
        // keep has to be a copy, since brush refers to the painter's own brush, which this call
        // replaces.
        painter->setBrush(Qt::NoBrush);
        painter->drawRects(&box, 1);
        painter->setBrush(keep);
    } else {
        painter->drawRects(&box, 1);
    }
}

void TnDrawTool::paintDrawings(QPainter *painter, DrawList *list, DrawCoordsCache *cache,
                               bool skipProfiles)
{
    ClusterChart *c = chart();
    if (!painter || !list || !c || !c->drawList)
        return;
    // A caller that paints the list elsewhere passes its own cache. Grips and the unfinished
    // drawing appear only with the tool's own one, so hit tests stay tied to this plot.
    DrawCoordsCache &coords = cache ? *cache : coordsCache;
    const QRect clip = mPlot->plotRect();
    const QCPRange keys = mPlot->tnKeyAxis()->range();
    const QCPRange values = mPlot->tnValueAxis()->range();
    const int k = handleSize;
    // Settled once for the whole pass, before the loop. The helpers line(), outline() and
    // paintItem() read these members instead of testing the painter each time.
    mShortcuts = shortcutsOn(painter);
    mPixels = mShortcuts ? PixelPen(painter) : PixelPen();
    const ChartPaint::ImagePixels textPixels =
            mShortcuts ? ChartPaint::ImagePixels(painter) : ChartPaint::ImagePixels();
    mTextPixels = textPixels ? &textPixels : nullptr;
    painter->save();
    for (int n = 0; n < list->list.size(); ++n) {
        DrawItem &d = list->list[n];
        if (skipProfiles && d.drawType == TnQmlType::DtProfile)
            continue;
        bool own = false;
        if (!isDrawVisible(d, own))
            continue;
        auto it = coords.find(d.uuid);
        if (it == coords.end()) {
            // No cached entry means that the anchors may have changed, so the profile built from
            // them is dropped too.
            if (d.drawType == TnQmlType::DtProfile)
                dropProfile(d.uuid);
            // Not while the selected profile is being dragged: exchanging the anchors then would
            // put another corner under the grip in hand.
            if (d.drawType == TnQmlType::DtProfile && !(d.uuid == selected && mouseState != 0)) {
                // The earlier, higher corner first; each anchor moves whole.
                if (d.moment2 < d.moment1) {
                    std::swap(d.moment1, d.moment2);
                    std::swap(d.correctX1, d.correctX2);
                }
                if (d.price1 < d.price2)
                    std::swap(d.price1, d.price2);
            }
            DrawCoords e;
            e.uuid = d.uuid;
            e.index1 = c->indexForTime(d.moment1);
            e.index2 = d.drawType == TnQmlType::DtText ? -1 : c->indexForTime(d.moment2);
            e.drawType = d.drawType;
            it = coords.insert(d.uuid, e);
        }
        DrawCoords &e = it.value();
        const bool text = d.drawType == TnQmlType::DtText;
        // A profile reaching out of the loaded bars keeps its outline and its loaded rows.
        const bool profile = d.drawType == TnQmlType::DtProfile;
        // Other drawings need both anchors on loaded bars; for a text the first is enough. A
        // profile is given up only at -1.
        if (profile ? (e.index1 == -1 || e.index2 == -1)
                    : (e.index1 < 0 || (!text && e.index2 < 0)))
            continue;
        const double i1 = profile ? anchorKey(c, e.index1, d.moment1) : double(e.index1);
        const double i2 = profile ? anchorKey(c, e.index2, d.moment2) : double(e.index2);
        const int x1 = chartPixel(mPlot->tnKeyAxis()->coordToPixel(i1 + d.correctX1));
        const int y1 = pixelY(d.price1);
        bool onScreen = false;
        if (text) {
            onScreen = placeText(painter, d, e, clip);
        } else {
            const int x2 = chartPixel(mPlot->tnKeyAxis()->coordToPixel(i2 + d.correctX2));
            const int y2 = pixelY(d.price2);
            // Left top is anchor 1 and right bottom anchor 2, even when that turns the rectangle
            // round. Dragging, rays and arrows rely on this order, so it is not normalized here.
            e.rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
            const double lo = qMin(i1, i2), hi = qMax(i1, i2);
            // Shown when an anchor lies in the plot or in its range of bars, or when the drawing
            // starts before the view and ends after it. For such a bar the price may still be out
            // of view.
            if (clip.contains(QPoint(x1, y1)) || clip.contains(QPoint(x2, y2))
                || within(i1, keys.lower, keys.upper) || within(i2, keys.lower, keys.upper)
                || (lo < keys.lower && hi > keys.upper)) {
                onScreen = true;
            } else if ((d.drawType == TnQmlType::DtHLine || d.drawType == TnQmlType::DtRect)
                       && (d.ray == TnQmlType::DtRayBeginLeft || d.ray == TnQmlType::DtRayEndRight)
                       && (within(d.price1, values.lower, values.upper)
                           || within(d.price2, values.lower, values.upper))) {
                const bool rightOfView = lo > keys.upper;
                const bool leftOfView = hi < keys.lower;
                if (d.drawType == TnQmlType::DtHLine) {
                    // Which way the ray runs: beyond anchor 1 or beyond anchor 2.
                    const bool towardsSmaller =
                            d.ray == TnQmlType::DtRayBeginLeft ? x1 < x2 : !(x1 < x2);
                    onScreen = (towardsSmaller && rightOfView) || (!towardsSmaller && leftOfView);
                } else {
                    // A rectangle extended to the left edge shows when part of it lies past the
                    // right end of the view, and the other way round.
                    onScreen = d.ray == TnQmlType::DtRayBeginLeft ? hi > keys.upper
                                                                  : lo < keys.lower;
                }
            }
        }
        // Recorded for drawingAt(), which skips hidden drawings.
        e.visible = onScreen;
        if (!onScreen)
            continue;
        paintItem(painter, d, e);
        if (d.uuid == selected && &coords == &coordsCache) {
            const QRect &r = e.rect;
            // With k = 4, a grip at column 100 covers the columns 96 to 103.
            auto grip = [k](int x, int y) { return QRect(QPoint(x - k, y - k), QPoint(x + k - 1, y + k - 1)); };
            grips[0] = grip(r.left(), r.top());
            grips[1] = grip(r.right(), r.bottom());
            if (hasFourCorners(d.drawType)) {
                grips[2] = grip(r.left(), r.bottom());
                grips[3] = grip(r.right(), r.top());
            } else {
                grips[2] = grips[3] = kNoGrip;
            }
            // The grips keep their place during a move but are not painted.
            if (mouseState != 2) {
                // Light grey, or black where the background itself is that grey.
                const QColor fill = mPlot->background1() == QColor(QStringLiteral("#C0C0C0"))
                                            ? QColor(QStringLiteral("#000000"))
                                            : QColor(QStringLiteral("#C0C0C0"));
                for (int g = 0; g < 4; ++g) {
                    if (g < 2 || grips[g].height() > 0)
                        painter->fillRect(grips[g], fill);
                }
            }
        }
    }
    // The unfinished drawing is in no list yet; painted last, it lies over the others.
    if (mPlot->plotItem()->drawToolsOn && mouseState == 1 && !newDraw.uuid.isNull()
        && &coords == &coordsCache)
        paintItem(painter, newDraw, newCoords);
    painter->restore();
    // The image is the painter's only while it paints.
    mPixels = PixelPen();
    mTextPixels = nullptr;
    mShortcuts = false;
}

bool TnDrawTool::placeText(QPainter *painter, const DrawItem &d, DrawCoords &e,
                           const QRect &clip) const
{
    // A height of 0 marks a box not measured yet. It is measured once and only moved afterwards,
    // so a change of text or font size must drop the entry to be seen.
    if (e.rect.bottom() + 1 == e.rect.top()) {
        setLabelFont(painter, d);
        e.rect = painter->fontMetrics().boundingRect(
                clip, Qt::AlignLeft, textLines(d.text.isEmpty() ? QStringLiteral("Text") : d.text));
    }
    const int x1 = chartPixel(mPlot->tnKeyAxis()->coordToPixel(double(e.index1) + d.correctX1));
    e.rect.moveTopLeft(QPoint(x1, pixelY(d.price1)));
    // The bottom right corner alone decides: a text running out of the plot at the right or below
    // is not shown.
    return clip.contains(e.rect.bottomRight());
}

QList<QRect> TnDrawTool::textBoxes(QPainter *painter, DrawList *list, DrawCoordsCache *cache)
{
    QList<QRect> out;
    ClusterChart *c = chart();
    if (!painter || !list || !c || !c->drawList)
        return out;
    DrawCoordsCache &coords = cache ? *cache : coordsCache;
    const QRect clip = mPlot->plotRect();
    // Sizing a text sets its font: the paint goes on with the painter as it was.
    painter->save();
    for (DrawItem &d : list->list) {
        bool own = false;
        if (d.drawType != TnQmlType::DtText || !isDrawVisible(d, own))
            continue;
        // Makes the same entries as paintDrawings(), so a box measured here is not measured again
        // when the texts are painted.
        auto it = coords.find(d.uuid);
        if (it == coords.end()) {
            DrawCoords e;
            e.uuid = d.uuid;
            e.index1 = c->indexForTime(d.moment1);
            e.index2 = -1;
            e.drawType = d.drawType;
            it = coords.insert(d.uuid, e);
        }
        if (it->index1 >= 0 && placeText(painter, d, *it, clip))
            out << it->rect;
    }
    painter->restore();
    return out;
}

void TnDrawTool::paintItem(QPainter *painter, const DrawItem &draw, const DrawCoords &coords)
{
    QPen pen(draw.color);
    pen.setStyle(Qt::SolidLine);
    if (draw.drawType != TnQmlType::DtText) {
        pen.setStyle(Qt::PenStyle(draw.penStyle));
        // Width 0 is the cosmetic one-pixel pen, the only width PixelPen::takes() accepts.
        pen.setWidth(draw.penWidth == 1 ? 0 : draw.penWidth);
    } else {
        pen.setWidth(0);
    }
    painter->setPen(pen);
    // Transparency 0 leaves the shape unfilled, as does 100. For 30 the alpha is 255 * 70 / 100 =
    // 178.
    if ((draw.drawType == TnQmlType::DtRect || draw.drawType == TnQmlType::DtEllipse)
        && draw.transparency >= 1 && draw.transparency <= 99) {
        QColor fill = draw.color;
        fill.setAlpha(255 * (100 - draw.transparency) / 100);
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    const QRect &r = coords.rect;
    switch (draw.drawType) {
    case TnQmlType::DtText: {
        setLabelFont(painter, draw);
        const QString text = draw.text.isEmpty() ? QStringLiteral("Text") : textLines(draw.text);
        // A note on a box of the plot's background: the bars and labels under it do not
        // run through its letters.
        if (mPlot) {
            const QRect box = painter->boundingRect(r, Qt::AlignLeft | Qt::AlignTop, text);
            mPlot->fillBackground(painter, box.adjusted(-1, -1, 2, 1));
            // Keeps the covered area for other users of noteBoxes.
            noteBoxes.append(box);
            painter->setBrush(Qt::NoBrush);
        }
        if (mShortcuts && !text.contains(QLatin1Char('\n'))) {
            // One line at the box's top left, laid out once for its text and font.
            const QFont &font = painter->font();
            // The layout is redone only when text or font differ from those it was made for, so a
            // mere scroll reuses it.
            if (!coords.staticReady || coords.staticSource != text || coords.staticFont != font) {
                coords.staticText = QStaticText(text);
                coords.staticText.setTextFormat(Qt::PlainText);
                coords.staticText.prepare(QTransform(), font);
                coords.staticSource = text;
                coords.staticFont = font;
                // The separator keeps font and text apart, so that two different pairs do not run
                // together into one key.
                coords.staticKey = font.key() + QChar(0x1f) + text;
                coords.staticReady = true;
            }
            if (mTextPixels && TextImages::usable(painter)) {
                const QStaticText *staticText = &coords.staticText;
                const TextImages::Draw paintText = [staticText](QPainter *p, const QPoint &o) {
                    p->drawStaticText(o, *staticText);
                };
                // The entry is looked up by font and text and by the size of the box; paintText
                // draws the text from any origin, for the entry as well as on the painter.
                const TextImages::Entry &e = mTextImages.entry(
                        painter, coords.staticKey, QRect(QPoint(0, 0), r.size()), paintText);
                TextImages::paint(painter, e, r.topLeft(), paintText, mTextPixels);
            } else {
                painter->drawStaticText(r.topLeft(), coords.staticText);
            }
        } else {
            painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        }
        break;
    }
    case TnQmlType::DtRect:
        paintRect(painter, draw, coords);
        break;
    case TnQmlType::DtEllipse:
        // Normalized, because the anchors may be in any order and PixelPen expects a positive
        // size.
        outline(painter,
                QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom())).normalized(), true);
        break;
    case TnQmlType::DtFibo:
        paintFibo(painter, draw, coords);
        break;
    case TnQmlType::DtProfile:
        paintProfile(painter, draw, coords);
        break;
    default:
        paintLine(painter, draw, coords);
        break;
    }
}

void TnDrawTool::paintLine(QPainter *painter, const DrawItem &draw, const DrawCoords &coords)
{
    const QRect &r = coords.rect;
    const QPoint p1(r.left(), r.top());
    const QPoint p2(r.right(), r.bottom());
    if (draw.drawType == TnQmlType::DtArrow) {
        line(painter, p1, p2);
        // Without a length there is no direction, and the division below would be by zero.
        if (p1 == p2)
            return;
        const double len = std::hypot(double(p1.x() - p2.x()), double(p1.y() - p2.y()));
        const double rr = chartPixel(6 * mPlot->zoom());
        const double ux = (p1.x() - p2.x()) / len;
        const double uy = (p1.y() - p2.y()) / len;
        // The head is at anchor 1. At zoom 1, for p1 (0, 0) and p2 (20, 0), b is (6, 0) and nrm
        // (0, 6), so the two strokes end at (6, 6) and (6, -6).
        const QPoint b(p1.x() - chartPixel(ux * rr), p1.y() - chartPixel(uy * rr));
        const QPoint nrm(chartPixel(uy * rr), chartPixel(-ux * rr));
        line(painter, p1, b + nrm);
        line(painter, p1, b - nrm);
        return;
    }
    if (draw.ray == TnQmlType::DtRayNone) {
        line(painter, p1, p2);
        return;
    }
    const QRect clip = mPlot->plotRect();
    // The ray starts at `from`, runs through `through` and on to the clip edge.
    const bool beginLeft = draw.ray == TnQmlType::DtRayBeginLeft;
    const QPoint from = beginLeft ? p2 : p1;
    const QPoint through = beginLeft ? p1 : p2;
    // Equal points give no direction for a ray; a single point is drawn.
    if (p1 == p2) {
        line(painter, p1, p2);
        return;
    }
    QPoint end;
    if (p1.x() == p2.x()) {
        // Straight up or down to the clip edge in the ray's direction.
        end = QPoint(through.x(), through.y() > from.y() ? clip.bottom() : clip.top());
    } else {
        const int ex = beginLeft ? (p1.x() < p2.x() ? clip.left() : clip.right())
                                 : (p1.x() < p2.x() ? clip.right() : clip.left());
        // The columns differ here, as the upright case is handled above. From (100, 50) through
        // (200, 100) to a clip edge at 300 the slope is 0.5 and the end (300, 150).
        const double slope = double(p2.y() - p1.y()) / double(p2.x() - p1.x());
        end = QPoint(ex, chartPixel(p1.y() + slope * (ex - p1.x())));
    }
    line(painter, from, end);
}

void TnDrawTool::paintRect(QPainter *painter, const DrawItem &draw, const DrawCoords &coords)
{
    const QRect &r = coords.rect;
    int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    // Taken before a ray moves an edge, so the middle line stays halfway between the two anchors.
    const int midY = (y1 + y2) / 2;
    if (draw.ray == TnQmlType::DtRayNone) {
        outline(painter, QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), false);
    } else {
        // Sorted first, so that x1 is the left and y1 the upper edge when the ray replaces one of
        // them.
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        const QRect clip = mPlot->plotRect();
        switch (draw.ray) {
        case TnQmlType::DtRayBeginLeft:
            x1 = clip.left();
            break;
        case TnQmlType::DtRayEndRight:
            x2 = clip.left() + clip.width() - 1;
            break;
        case TnQmlType::DtRayTop:
            y1 = clip.top();
            break;
        case TnQmlType::DtRayBottom:
            y2 = clip.top() + clip.height() - 1;
            break;
        default:
            break;
        }
        outline(painter, QRect(QPoint(x1, y1), QPoint(x2, y2)), false);
    }
    // Runs over the full width, including the part added by a ray to the left or right.
    if (draw.mid_line) {
        QPen dotted = painter->pen();
        dotted.setStyle(Qt::DotLine);
        painter->save();
        painter->setPen(dotted);
        line(painter, x1, midY, x2, midY);
        painter->restore();
    }
}

void TnDrawTool::paintFibo(QPainter *painter, const DrawItem &draw, const DrawCoords &coords)
{
    const QRect &r = coords.rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    line(painter, x1, y1, x2, y1);
    const int n = int(draw.fiboList.size());
    const int height = qAbs(y2 - y1 + 1);
    // Five levels with a handleSize of 4 need 28 pixels. A lower drawing shows only the line at
    // anchor 1, as its levels would run into each other.
    if (handleSize * (n + 2) > height)
        return;
    const bool isSelected = draw.uuid == selected;
    bool labels = isSelected || draw.ray == TnQmlType::DtRayBeginLeft;
    if (labels) {
        setLabelFont(painter, draw);
        const int h = painter->fontMetrics().boundingRect(QStringLiteral("9,9")).height();
        // Labels need a text height for each level and one more: five levels at 12 pixels take 72.
        labels = height >= (n + 1) * h;
    }
    // Here mid_line selects the fan: levels run as slanted lines from anchor 1 instead of as
    // horizontals.
    const bool fan = draw.mid_line;
    QPen levelPen = painter->pen();
    levelPen.setColor(draw.fiboColor);
    const QPen labelPen(draw.color);
    ClusterChart *c = chart();
    const int labelX = fan ? x2 + 1 : qMin(x1, x2) + 1;
    const QRect clip = mPlot->plotRect();
    auto label = [&](const QString &text, int y) {
        QRect box = painter->fontMetrics().boundingRect(text);
        box.moveBottom(y - 1);
        // A line at the plot's top has its label under it, inside the plot.
        if (box.top() < clip.top() && y >= clip.top())
            box.moveTop(y + 1);
        box.moveLeft(labelX);
        painter->setPen(labelPen);
        painter->drawText(box, Qt::TextDontClip, text);
    };
    if (fan) {
        line(painter, x1, y1, x2, y2);
    } else {
        line(painter, x1, y2, x2, y2);
    }
    for (double level : draw.fiboList) {
        // 0 and 100 are the lines through the anchors, which are already drawn.
        if (qFuzzyIsNull(level) || qFuzzyCompare(level, 100.0))
            continue;
        // From price 100 to price 200, the level 38.2 lies at 138.2.
        const double price = draw.price1 + (draw.price2 - draw.price1) * level / 100;
        const int y = pixelY(price);
        painter->setPen(levelPen);
        if (fan) {
            // With both anchors in one column a slanted line has no slope, so the fan has no level
            // lines.
            if (x2 != x1) {
                const int ex = x2 > x1 ? clip.right() : clip.left();
                const double slope = double(y - y1) / double(x2 - x1);
                // Passes through the level's height at anchor 2's column and goes on to the edge
                // of the plot.
                line(painter, x1, y1, ex, chartPixel(y1 + slope * (ex - x1)));
            }
        } else {
            line(painter, x1, y, x2, y);
        }
        if (!labels)
            continue;
        QString text = TnData::doubleToStr(level) + QLatin1Char('%');
        // Prices are added only to the horizontals of the selected drawing, where a level stands
        // for one price along its whole length.
        if (!fan && isSelected)
            text += QLatin1Char(' ') + TnData::priceToStr(c->instrument, price, c->priceStep);
        label(text, y);
    }
    if (!fan && isSelected) {
        if (!labels)
            setLabelFont(painter, draw);
        label(TnData::priceToStr(c->instrument, draw.price1, c->priceStep), y1);
        label(TnData::priceToStr(c->instrument, draw.price2, c->priceStep), y2);
    }
    // label() leaves its text pen in the painter, so the pen of the levels is set again at the
    // end.
    painter->setPen(levelPen);
}
