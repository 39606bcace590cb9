#include "chart/chartplot.h"

#include "chart/chartpaintutil.h"
#include "chart/clusterchart.h"
#include "chart/tnaxis.h"
#include "limits/limitapplyg.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint32 kReverseChart = 8;
constexpr int kCctVol = 0;
constexpr int kCctDelta = 1;
constexpr int kCctDeltaPers = 2;
constexpr int kCctSell = 3;
constexpr int kCctBuy = 4;
constexpr int kCctTrades = 5;
constexpr int kCctMaxTick = 6;
constexpr int kCctTickNum = 7;
constexpr int kCctClassic = 8;
// A longer template of letters would only measure wider than any bar.
constexpr qint64 kMaxTemplateLetters = 200;

QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool isSigned(int type)
{
    return type == kCctDelta || type == kCctDeltaPers || type == kCctMaxTick;
}

bool isSet(const QColor &c)
{
    return c.isValid() && c.alpha() != 0;
}

// The outline of inclusive edges: a drawn rectangle covers width + 1 pixels.
void outline(QPainter *painter, const QRect &r)
{
    painter->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

} // namespace

using ChartPaint::ColumnMemory;

void ChartPlot::drawCluster(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    TnData *hub = mHub;
    const SymbolInfoItem *sym = c->instrument;
    const int type = c->clusterType1;
    const bool profile = clusterProfileMode;
    const bool reverse = c->chartType == kReverseChart;
    const double tick = c->priceStep;
    const double zoomFactor = zoom();

    const QColor baseFill = profile ? s->getColor(QStringLiteral("LeftClusterProfileColor"))
                                    : s->getColor(QStringLiteral("LeftClusterBackColor"));
    const bool frameOn = s->getBool(QStringLiteral("ClusterFrame"));
    const QColor frameColor = s->getColor(QStringLiteral("ClusterFrameColor"));
    const bool textOn = s->getBool(QStringLiteral("ClusterShowText"));
    const QColor baseText = s->getColor(QStringLiteral("LeftClusterTextColor"));

    const bool tpoOn = c->stTpoVol.getBool(QStringLiteral("Show"));
    const bool tpoLinesOn = tpoOn && c->stTpoVol.getInt(QStringLiteral("Size")) > 0;
    const QColor tpoLineColor = c->stTpoVol.getColor(QStringLiteral("Color"));
    const bool cotOn = c->stCot.getBool(QStringLiteral("Show"));
    const QColor cotBuy = c->stCot.getColor(QStringLiteral("ColorBuy"));
    const QColor cotSell = c->stCot.getColor(QStringLiteral("ColorSell"));
    const QColor cotRect = c->stCot.getColor(QStringLiteral("ColorRect"));
    const QFont axisFont = mValueTnAxis->tickLabelFont();
    QFont cotFont = axisFont;
    cotFont.setPixelSize(scaledFontSize(c->stCot.getInt(QStringLiteral("FontSize"))));

    const ClusterMax &maxima = visibleMaxima ? c->visibleClusterMax : c->clusterMax;
    const qint64 maxVal = c->clusterMaxValue(type, maxima);
    const qint64 hiddenMax = c->hiddenTicks && type == kCctVol ? maxima.hiddenVolume : 0;
    if (maxVal == 0 && hiddenMax == 0)
        return;

    painter->setFont(valueFont);
    const QCPRange keys = mKeyTnAxis->range();
    const QCPRange values = mValueTnAxis->range();
    const int barW = px(keys.lower + 1) - px(keys.lower);
    const int rowH = py(values.upper - tick) - py(values.upper);
    const bool tpoLinesFit = tpoLinesOn && barW >= 6 * zoomFactor;

    int side = 0;
    if (clusterSideLine) {
        side = clusterSideWidth > 0 ? clusterSideWidth : chartPixel(zoomFactor);
        if (side * clusterSideRatio > barW)
            side = chartPixel(barW / clusterSideRatio);
        if (side < 2)
            side = 1;
    }
    const int halfSide = side / 2;

    QString widthTemplate;
    if (type == kCctClassic) {
        widthTemplate = QString(int(qBound<qint64>(0, maxVal, kMaxTemplateLetters)),
                                QLatin1Char('A'));
    } else {
        widthTemplate = hub ? hub->volumeWidthTemplate(maxVal, sym)
                            : QString(QString::number(maxVal).size(), QLatin1Char('9'));
        if (isSigned(type))
            widthTemplate.prepend(QLatin1Char('-'));
    }
    const QFontMetrics fm(valueFont);
    const QRect templateBox = fm.boundingRect(widthTemplate);
    const int w = templateBox.width();
    const int h = templateBox.height();
    c->cellWidth = w + side + 2;
    c->cellHeight = h + 1;
    const bool showText = textOn && w <= barW && h <= rowH;
    if (type == kCctClassic)
        tpoLetterWidth = showText ? fm.horizontalAdvance(QLatin1Char('Q'))
                                  : int(qMax<qint64>(barW / qMax<qint64>(maxVal, 1), 2)) - 1;

    const QFontMetrics cotFm(cotFont);
    const int cotW = cotFm.horizontalAdvance(widthTemplate);
    QFont sizeFont = axisFont;
    sizeFont.setPixelSize(qMax(1, barSizeFontSize));
    const QFontMetrics sizeFm(sizeFont);
    const int w0 = sizeFm.horizontalAdvance(QLatin1Char('0'));
    const bool lookupBuySell = c->clusterUsesDelta();
    const bool frame = frameOn && barW > 10 * zoomFactor && rowH >= 2 * zoomFactor;
    if (first > last)
        return;
    const bool cotShow = cotOn && barW > cotW;
    const int textFlags = Qt::TextDontClip
            | (profile ? (Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter));

    const LimitApplyHash::Hash &limits = c->limitHighlights;
    auto highlight = [&limits](qint64 key) -> const LimitCellState * {
        if (key == 0)
            return nullptr;
        const auto it = limits.constFind(key);
        return it != limits.cend() && it->isApply ? &it.value() : nullptr;
    };
    auto valueText = [&](qint64 v) {
        if (type == kCctDeltaPers || type == kCctTrades || type == kCctTickNum)
            return hub ? hub->volumeToShortStr(v) : TnData::volumeToShortStrStatic(v);
        return hub ? hub->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
    };
    auto maxColor = [&](qint64 v) {
        switch (type) {
        case kCctDelta:
        case kCctDeltaPers:
        case kCctMaxTick:
            return v < 0 ? maxSellColor : maxBuyColor;
        case kCctSell:
            return maxSellColor;
        case kCctBuy:
            return maxBuyColor;
        default:
            return maxVolumeColor;
        }
    };
    auto inValues = [&values](double p) {
        return (p >= values.lower || priceEqual(p, values.lower))
                && (p <= values.upper || priceEqual(p, values.upper));
    };
    // First cell at or above the range's lower bound.
    auto firstVisibleCell = [&values](const QList<ClusterCell> &cells) {
        return int(std::partition_point(cells.cbegin(), cells.cend(),
                                        [&values](const ClusterCell &cell) {
                                            return cell.price < values.lower
                                                    && !priceEqual(cell.price, values.lower);
                                        })
                   - cells.cbegin());
    };

    pens.begin(painter);
    const QFont *font = nullptr;
    auto useFont = [&](const QFont &f) {
        if (font != &f) {
            painter->setFont(f);
            font = &f;
        }
    };
    ColumnMemory bodies;
    ColumnMemory barLines;
    const int count = int(c->bars.size());
    last = qMin(last, count - 1);

    for (int i = qMax(0, first); i <= last; ++i) {
        ClusterChartItem &bar = c->bars[i];
        useFont(valueFont);
        const int x0 = px(i);
        const int x1 = px(i + 1);
        const int cellLeft = x0 + 1;
        const int cellRight = x1 - side - 1;
        const int xc = x0 + barW / 2;
        const bool valid = !std::isnan(bar.high) && !std::isnan(bar.low);
        auto rowTop = [&](double p, int bottom) { return qMin(py(p + tick / 2) + 2, bottom); };

        if (hiddenMax > 0 && !bar.hiddenLevels.isEmpty()) {
            for (const HiddenLevel &level : bar.hiddenLevels) {
                if (!inValues(level.price))
                    continue;
                QColor text = hiddenTickTextColor;
                QColor fill = hiddenTickColor;
                QColor border = hiddenTickColor;
                const LimitCellState *hl = highlight(level.highlightKey);
                if (hl)
                    hl->getColors(text, fill, border);
                const int bottom = py(level.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(level.price, bottom), cellRight, bottom);
                QRect r = full;
                if (profile) {
                    const double part = qMax(double(level.volume) / hiddenMax, 0.01);
                    r.setWidth(qMax(1, chartPixel(full.width() * part)));
                }
                pens.fill(r, fill);
                if (border != fill) {
                    pens.set(border);
                    outline(painter, r);
                }
                if (hl)
                    drawLimitMark(painter, hl, r.width(), rowH, full.center());
                if (showText) {
                    const int at = valid ? bar.cellIndex(level.price) : -1;
                    if (at >= 0) {
                        bar.cells[at].hiddenVolume = level.volume;
                    } else {
                        pens.set(text);
                        painter->drawText(full, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                                          hub ? hub->volumeToStr(level.volume, sym)
                                              : TnData::volumeToStrStatic(level.volume, sym));
                    }
                }
            }
        }
        if (!valid)
            continue;

        const int highRow = py(bar.high + tick / 2);
        const int lowRow = py(bar.low - tick / 2);
        if (frame) {
            pens.set(reverse ? (bar.reverseFlag == 1 ? reverseBuyColor : reverseSellColor)
                             : frameColor);
            pens.noBrush();
            outline(painter, edges(x0, highRow - 1, x1 - side - halfSide, lowRow));
        }

        if (type == kCctClassic) {
            drawClassicProfile(painter, bar, showText, x0, x1 - side);
        } else {
            qint64 negMax = 0;
            const qint64 barMax = bar.maxClusterValue(type, c->deltaType, negMax);
            bool bigTrades = false;
            const int n = int(bar.cells.size());
            for (int k = firstVisibleCell(bar.cells); k < n; ++k) {
                ClusterCell &cell = bar.cells[k];
                if (cell.price > values.upper && !priceEqual(cell.price, values.upper))
                    break;
                const qint64 *keys = cell.highlightKeys;
                const bool anyKey = keys[CellLimitKey] || keys[CellCenterKey]
                        || (lookupBuySell && (keys[CellBuyKey] || keys[CellSellKey]));
                if (keys[CellCenterKey])
                    bigTrades = true;
                const int yc = py(cell.price);
                const bool covered = bodies.covers(x0, yc, yc);
                if (covered && !showText && !anyKey)
                    continue;

                const qint64 v = clusterCellValue(cell, type, c->deltaType);
                QColor fill = baseFill;
                QColor text = baseText;
                if (reverse && type == kCctVol) {
                    const bool inside = cell.reverseCounter != 0;
                    if (bar.reverseDirection == 1)
                        fill = inside ? reverseBuyColor : reverseBuyOutColor;
                    else
                        fill = inside ? reverseSellColor : reverseSellOutColor;
                } else if (isSigned(type)) {
                    fill = v < 0 ? deltaSellColor : deltaBuyColor;
                }
                const qint64 reference = type == kCctDelta && v < 0 ? negMax : barMax;
                const bool isMax = maxValueShow != 0 && qAbs(v) >= reference;
                if (isMax) {
                    text = maxVolumeTextColor;
                    fill = maxColor(v);
                }
                if (posSideChart && bar.positionSide != 0) {
                    const QColor &pos = bar.positionSide == 1 ? positionBuyColor
                                                              : positionSellColor;
                    if (showText)
                        text = pos;
                    else
                        fill = pos;
                }
                QColor border = fill;
                const LimitCellState *hlCell = highlight(keys[CellLimitKey]);
                const LimitCellState *hlBuy = lookupBuySell ? highlight(keys[CellBuyKey]) : nullptr;
                const LimitCellState *hlSell = lookupBuySell ? highlight(keys[CellSellKey]) : nullptr;
                if (hlCell)
                    hlCell->getColors(text, fill, border);
                if (hlBuy)
                    hlBuy->getColors(text, fill, border);
                if (hlSell)
                    hlSell->getColors(text, fill, border);
                if (maxValueShow == 2 && isMax)
                    border = maxColor(v);

                const int bottom = py(cell.price - tick / 2);
                const QRect full = edges(cellLeft, rowTop(cell.price, bottom), cellRight, bottom);
                int drawnWidth = 1;
                if (!covered) {
                    bodies.add(x0, yc, yc);
                    if (v != 0 || !profile) {
                        QRect r = full;
                        if (profile && v != 0) {
                            const double part = qMax(double(qAbs(v)) / double(maxVal), 0.01);
                            r.setWidth(qMax(1, chartPixel(full.width() * part)));
                        }
                        pens.fill(r, fill);
                        if (border != fill) {
                            pens.set(border);
                            pens.noBrush();
                            outline(painter, r);
                        }
                        drawnWidth = r.width();
                    }
                }
                const QPoint centre(xc, yc);
                if (hlCell) {
                    drawLimitMark(painter, hlCell, drawnWidth, rowH, centre);
                }
                if (hlBuy) {
                    drawLimitMark(painter, hlBuy, drawnWidth, rowH, centre);
                }
                if (hlSell) {
                    drawLimitMark(painter, hlSell, drawnWidth, rowH, centre);
                }
                if (showText) {
                    QString t = valueText(v);
                    if (hiddenMax > 0 && cell.hiddenVolume > 0) {
                        t += QLatin1Char('/');
                        t += hub ? hub->volumeToStr(cell.hiddenVolume, sym)
                                 : TnData::volumeToStrStatic(cell.hiddenVolume, sym);
                    }
                    pens.set(text);
                    painter->drawText(full, textFlags, t);
                }
            }

            if (bigTrades && !c->hideBizEdoru) {
                for (const ClusterCell &cell : bar.cells) {
                    if (const LimitCellState *hl = highlight(cell.highlightKeys[CellCenterKey])) {
                        drawLimitMark(painter, hl, 1, 1, QPoint(xc, py(cell.price)));
                    }
                }
            }
        }

        if (tpoLinesFit && !std::isnan(bar.valueAreaHigh)) {
            pens.set(tpoLineColor, 0, Qt::DashLine);
            const int yHigh = py(bar.valueAreaHigh + tick / 2);
            const int yLow = py(bar.valueAreaLow - tick / 2);
            painter->drawLine(x0, yHigh, x1 - side, yHigh);
            painter->drawLine(x0, yLow, x1 - side, yLow);
        }

        const bool thinDue = !frame && frameOn && !profile && !reverse;
        const bool sideDue = clusterSideLine && !std::isnan(bar.open) && !std::isnan(bar.close)
                && !reverse;
        if (thinDue || sideDue) {
            const double lo = qMin(bar.open, bar.close);
            const double hi = qMax(bar.open, bar.close);
            const int spanTop = thinDue ? highRow : py(hi + tick / 2);
            const int spanBottom = thinDue ? lowRow : py(lo - tick / 2);
            if (!barLines.covers(x0, spanTop, spanBottom)) {
                barLines.add(x0, spanTop, spanBottom);
                if (thinDue) {
                    pens.set(frameColor);
                    painter->drawLine(x0, highRow, x0, lowRow);
                }
                if (sideDue) {
                    const QColor &color = bar.bodyDirection == 1
                            ? barSideUpColor
                            : bar.bodyDirection == -1 ? barSideDownColor : barSideFlatColor;
                    pens.set(color, side > 1 ? side : 0);
                    const int x = x0 - halfSide;
                    painter->drawLine(x, py(lo - tick / 2), x, py(hi + tick / 2));
                }
            }
        }

        c->labelStackUp = 0;
        c->labelStackDown = 0;
        if (cotShow) {
            useFont(cotFont);
            auto cotLabel = [&](qint64 value, qint64 key, bool high) {
                const QString t = hub ? hub->volumeToStr(value, sym)
                                      : TnData::volumeToStrStatic(value, sym);
                const QRect b = cotFm.boundingRect(t);
                const int th = b.height();
                const int tw = b.width() + 2;
                QRect r;
                if (high) {
                    const int bottom = highRow - 2 - c->labelStackUp;
                    r = edges(x0, bottom - (th - 1), x0 + tw - 1, bottom);
                    c->labelStackUp += th;
                } else {
                    const int top = lowRow + 2 + c->labelStackDown;
                    r = edges(x0, top, x0 + tw - 1, top + th - 1);
                    c->labelStackDown += th;
                }
                QColor frameC = cotRect;
                QColor textC = value < 0 ? cotSell : cotBuy;
                if (const LimitCellState *hl = highlight(key)) {
                    if (isSet(hl->border))
                        frameC = hl->border;
                    if (isSet(hl->font))
                        textC = hl->font;
                }
                pens.set(frameC);
                pens.noBrush();
                outline(painter, r);
                pens.set(textC);
                painter->drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, t);
            };
            cotLabel(bar.deltaSinceHigh, bar.highlightKeys[BarKeyCotHigh], true);
            cotLabel(bar.deltaSinceLow, bar.highlightKeys[BarKeyCotLow], false);
        }
        if (barSizeShow && barW >= w0) {
            useFont(sizeFont);
            QString t = hub ? hub->intToStrCached(bar.rangeTicks) : TnData::intToStr(bar.rangeTicks);
            if (reverse && bar.reverseDirection == 255)
                t.prepend(QLatin1Char('-'));
            QColor color = barSizeColor;
            if (const LimitCellState *hl = highlight(bar.highlightKeys[BarKeySize]))
                if (isSet(hl->font))
                    color = hl->font;
            const QRect b = sizeFm.boundingRect(t);
            QRect r;
            if (barSizePosition == QLatin1String("B")) {
                const int top = lowRow + 2 + c->labelStackDown;
                r = QRect(x0, top, b.width(), b.height());
                c->labelStackDown += b.height();
            } else {
                const int bottom = highRow - 2 - c->labelStackUp;
                r = QRect(x0, bottom - b.height() + 1, b.width(), b.height());
                c->labelStackUp += b.height();
            }
            pens.set(color);
            painter->drawText(r, Qt::AlignLeft | Qt::TextDontClip, t);
        }
        if (tdShow && barW >= w0 && tdShowValueFrom != 0 && bar.tdSequential != 0) {
            drawTdCount(painter, bar, x0, tick / 2);
            font = nullptr;
        }
    }
}
