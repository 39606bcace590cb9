/*
 * Paints the texts under a chart's time axis over tick labels that are already there. Time lines
 * come first and the crosshair time last. Both place a box with barPixel() and labelBox(), wipe
 * the tick times crowding it with clearTickLabels(), then fill the box and write in it. What is
 * worked out for a time line is kept by uuid in the container's userLineLabels, so the next paint
 * can reuse its bar index and text. The line being edited also gets a row of its bar's values at
 * the bottom of the viewport.
 */
#include "chart/plot/dateaxis.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/overlays/linelist.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tradetexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <limits>

DateAxis::DateAxis(QCustomPlot *plotItem, AxisType type, TnBaseProp *style,
                   ChartDataContainer *chartData, TnData *hub)
    : TnAxis(plotItem, type, chartData, hub)
    , mStyle(style)
{
}

DateAxis::~DateAxis() = default;

// Needs a chart data container, which drawLabels() tests for before anything is placed. With the
// half added, bar 10 maps from 10.5, the middle of its column.
int DateAxis::barPixel(qint64 i) const
{
    double x = double(i);
    if (mChartData->chartType != TnQmlType::TickChart && mChartData->chartKind != TnQmlType::CkBar)
        x += 0.5;
    return fuzzyRound(coordToPixel(x));
}

// Both corners are inclusive, so the box is two pixels wider than the text and exactly as high: a
// text 40 wide at px 100 gives left 79 and right 120, 42 pixels in all.
QRect DateAxis::labelBox(const QFontMetrics &fm, const QString &text, int px) const
{
    const QRect b = fm.boundingRect(text);
    const int left = px - b.width() / 2 - 1;
    const int top = axisRect()->bottom() + tickLengthOut() + tickLabelPadding();
    return QRect(QPoint(left, top), QPoint(left + b.width() + 1, top + b.height() - 1));
}

void DateAxis::drawLabels(QPainter *painter)
{
    ChartDataContainer *cd = mChartData;
    if (!cd || cd->loading || cd->isEmpty() || !cd->instrument)
        return;
    // Where labels overlap the later one covers the earlier, so lineList wins over miniLineList
    // and the crosshair time over both.
    if (cd->miniContrAvailable && cd->miniContrLine)
        drawTimeLineLabels(painter, cd->miniLineList);
    drawTimeLineLabels(painter, cd->lineList);
    drawCrosshairLabel(painter);
}

void DateAxis::drawCrosshairLabel(QPainter *painter)
{
    ChartDataContainer *cd = mChartData;
    const double key = crosshairKey();
    // A key of -1 means there is no crosshair to label. The setting is tested with contains()
    // before it is read, so a style without it draws nothing.
    if (priceEqual(key, -1) || !mStyle
        || !mStyle->contains(QStringLiteral("CrosshairLabel"), TnBaseProp::BoolType)
        || !mStyle->getBool(QStringLiteral("CrosshairLabel")))
        return;
    // The checks run on the rounded bar, not the raw key, because item(i) below needs an index
    // from 0 to count() - 1.
    const qint64 i = fuzzyRoundWide(key);
    if (!rangeContainsFuzzy(range(), double(i)) || i < 0 || i >= cd->count())
        return;

    // Bars of 30 seconds show hh:mm:ss, of 300 seconds hh:mm and of 86400 the date; charts that
    // are not time frames keep the seconds.
    QString format = QStringLiteral("hh:mm:ss");
    if (cd->chartType == TnQmlType::TimeFrame) {
        if (cd->timeFrame > 86399)
            format = TradeTexts::shortDateFormat();
        else if (cd->timeFrame >= 60)
            format = QStringLiteral("hh:mm");
    }
    const QString text = cd->item(i)->time.toString(format);

    painter->setFont(tickLabelFont());
    const QRect box = labelBox(painter->fontMetrics(), text, barPixel(i));
    clearTickLabels(painter, box);
    painter->fillRect(box, mStyle->getColor(QStringLiteral("UserLineBack")));
    painter->setPen(mStyle->getColor(QStringLiteral("UserLineText")));
    painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

// The tick times are already painted, so a crowding one is removed by painting the background over
// it. The label's own box is left out of the wipe, as the callers fill it right afterwards.
void DateAxis::clearTickLabels(QPainter *painter, const QRect &label)
{
    if (!tickLabels() || !mPlotItem)
        return;
    const QVector<double> ticks = tickVector();
    const QList<QString> texts = tickVectorLabels();
    const QFontMetrics fm(tickLabelFont());
    // A tick time closer than a space to the label would read as one word with it.
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const QRect near = label.adjusted(-gap, 0, gap, 0);
    const int top = axisRect()->bottom() + tickLengthOut() + tickLabelPadding();
    const QRegion kept(label);
    const int n = qMin(ticks.size(), texts.size());
    for (int k = 0; k < n; ++k) {
        const QString &text = texts.at(k);
        if (text.isEmpty())
            continue;
        // Only the time row: a date under it stays.
        const QString time = text.section(QLatin1Char('\n'), 0, 0);
        const QRect b = fm.boundingRect(time);
        const int x = fuzzyRound(coordToPixel(ticks.at(k)));
        // A time 30 wide at x 200 gets the box 183 to 217. With a gap of 4, a label starting at
        // 220 reaches out to 216 and so wipes it.
        const QRect box(QPoint(x - b.width() / 2 - 2, top),
                        QPoint(x + b.width() / 2 + 2, top + fm.height() - 1));
        if (!near.intersects(box))
            continue;
        const QRegion rest = QRegion(box).subtracted(kept);
        if (rest.isEmpty())
            continue;
        painter->save();
        // Intersecting keeps whatever clip the painter already has, and restore() brings it back
        // for the label drawn next.
        painter->setClipRegion(rest, Qt::IntersectClip);
        painter->fillRect(box, mPlotItem->background());
        painter->restore();
    }
}

void DateAxis::drawTimeLineLabels(QPainter *painter, LineList *lines)
{
    if (!lines)
        return;
    ChartDataContainer *cd = mChartData;
    QString format = QStringLiteral("hh:mm:ss");
    if (cd->chartType == TnQmlType::TimeFrame) {
        if (cd->timeFrame >= 86400)
            format = TradeTexts::shortDateFormat();
        else if (cd->timeFrame >= 60)
            format = QStringLiteral("hh:mm");
    }
    painter->setFont(tickLabelFont());
    const QFontMetrics fm = painter->fontMetrics();
    const QCPRange r = range();

    // Running from last to first paints the line at index 0 last, so it lies on top where labels
    // overlap.
    for (qsizetype k = lines->lines.size() - 1; k >= 0; --k) {
        const LineItem &line = lines->lines.at(k);
        if (line.linePos != LineTypes::LpTime || !line.moment.isValid()
            || !cd->isLineForThisChart(line))
            continue;
        // Works on a copy that is written back at the end. A record found here is used as it is:
        // after a change of the line's moment or of the format, the old index and text stay in use
        // until the record is replaced or removed.
        UserLineLabel rec;
        const auto found = cd->userLineLabels.constFind(line.uuid);
        if (found != cd->userLineLabels.constEnd()) {
            rec = *found;
        } else {
            rec.kind = UserLineLabel::TimeLabel;
            const qint64 i = cd->indexForTime(line.moment);
            // The record holds 32 bits, so a larger index is capped at the qint32 maximum instead
            // of wrapping to a negative one, which would read as "no bar".
            rec.barIndex = i < 0 ? -1 : qint32(qMin<qint64>(i, std::numeric_limits<qint32>::max()));
        }
        // Leaves before the insert below, so a moment without a bar is not remembered and is
        // looked up again on the next paint.
        if (rec.barIndex < 0)
            continue;

        if (rangeContainsFuzzy(r, rec.barIndex)) {
            const int px = barPixel(rec.barIndex);
            if (rec.text.isEmpty())
                rec.text = line.moment.toString(format);
            const QRect box = labelBox(fm, rec.text, px);
            clearTickLabels(painter, box);
            painter->fillRect(box, line.labelColor);
            painter->setPen(line.labelColor);
            painter->drawLine(px, axisRect()->bottom() + 1, px, box.top() - 1);
            painter->setPen(line.textColor);
            // A plain-text draw: markup in a label shows as typed.
            painter->drawText(box, Qt::AlignCenter | Qt::TextDontClip, rec.text);
            rec.rect = box;
            // The null test keeps a line with a null uuid from passing as the edited one while
            // nothing is being edited.
            if (!cd->editedLine.uuid.isNull() && line.uuid == cd->editedLine.uuid)
                drawValueRow(painter, rec.barIndex, px);
        } else {
            // Off screen the rectangle is reset, but the index and text stay in the record for
            // when the bar scrolls back.
            rec.rect = UserLineLabel::noRect();
        }
        cd->userLineLabels.insert(line.uuid, rec);
    }
}

void DateAxis::drawValueRow(QPainter *painter, qint64 index, int px)
{
    QList<ItemText> texts;
    mChartData->itemText(index, texts);
    if (texts.isEmpty())
        return;
    const QFontMetrics fm = painter->fontMetrics();
    const int gap = fm.boundingRect(QStringLiteral("0")).width();
    int total = 0;
    for (const ItemText &t : std::as_const(texts))
        total += fm.boundingRect(t.text).width();
    // Gaps lie between texts, one fewer than the texts. Widths 30 and 50 with a gap of 6 make 86,
    // which at px 200 fills 157 to 242.
    total += gap * int(texts.size() - 1);
    const int h = fm.boundingRect(QStringLiteral("0")).height();
    const int bottom = mPlotItem->viewport().bottom();
    const QRect row(QPoint(px - total / 2, bottom - h + 1),
                    QPoint(px + total - total / 2 - 1, bottom));
    if (mStyle)
        painter->fillRect(row, mStyle->getColor(QStringLiteral("Background1Color")));
    int x = row.left();
    for (const ItemText &t : std::as_const(texts)) {
        const QRect b = fm.boundingRect(t.text);
        const QRect cell(QPoint(x, row.top()), QPoint(x + b.right() - b.left(), row.bottom()));
        painter->setPen(t.color);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, t.text);
        x = cell.right() + gap;
    }

    // Study values exist on ClusterChart alone; for other containers the cast gives null and the
    // row ends here.
    auto *chart = dynamic_cast<ClusterChart *>(mChartData);
    if (!chart || chart->chartType == TnQmlType::TickChart
        || chart->chartType == TnQmlType::MarketWatch)
        return;
    const auto shown = [](const TnBaseProp &study) {
        return study.contains(QStringLiteral("Show"), TnBaseProp::BoolType)
            && study.getBool(QStringLiteral("Show"));
    };
    // Study values continue the row past its filled rectangle.
    const auto drawStudy = [&](const TnBaseProp &study, const QString &text) {
        const QRect b = fm.boundingRect(text);
        const QRect cell(QPoint(x, row.top()), QPoint(x + b.right() - b.left(), row.bottom()));
        painter->setPen(study.getColor(QStringLiteral("Color")));
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
        x = cell.right() + gap;
    };
    if (shown(chart->stATR)) {
        const double v = chart->atrValue(index);
        // NaN means the study has no value at this bar. It is skipped without moving x, so the
        // next study takes its place.
        if (!std::isnan(v))
            drawStudy(chart->stATR,
                      QStringLiteral("ATR ") + TnData::doubleToStr(roundToTick(v, 0.001)));
    }
    if (shown(chart->stRCI)) {
        const double v = chart->rciValue(index);
        if (!std::isnan(v))
            drawStudy(chart->stRCI,
                      QStringLiteral("RCI ") + TnData::doubleToStr(roundToTick(v, 0.1)));
    }
}
