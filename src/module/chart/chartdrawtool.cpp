// The chart window's side of the drawing tools: the panel's properties and commands.
#include "module/chart/chart.h"

#include "chart/draw/tndrawtool.h"
#include "hub/tndata.h"

#include <QQuickWindow>

TnQmlType::DrawToolType Chart::drawTypeValue() const
{
    // With no plot there is no tool to ask, so the property reads as a line.
    return hasPlot() ? TnQmlType::DrawToolType(plot->drawTool.drawType) : TnQmlType::DtLine;
}

void Chart::setDrawTypeValue(TnQmlType::DrawToolType val)
{
    // With no plot the value is dropped rather than kept for later, and no signal goes out, so the
    // getter goes on answering its default.
    if (!hasPlot())
        return;
    plot->drawTool.drawType = int(val);
    emit drawTypeChanged();
}

QColor Chart::drawColorValue() const
{
    return hasPlot() ? plot->drawTool.drawColor : QColor();
}

void Chart::setDrawColorValue(const QColor &val)
{
    if (!hasPlot())
        return;
    // The signal below comes after the write, so a reader that answers it by calling
    // drawColorValue() gets the new colour.
    plot->drawTool.setDrawColor(val);
    emit drawColorChanged();
}

int Chart::drawPenStyle() const
{
    // Style and width both read 1 while there is no plot.
    return hasPlot() ? plot->drawTool.penStyle : 1;
}

int Chart::drawPenWidth() const
{
    return hasPlot() ? plot->drawTool.penWidth : 1;
}

void Chart::drawToolSetup(TnQmlType::DrawToolCtrl val)
{
    if (!hasPlot())
        return;
    TnDrawTool &tool = plot->drawTool;
    switch (val) {
    case TnQmlType::DtcProperty:
        tool.showPropertyDialog();
        break;
    case TnQmlType::DtcPenStyle:
        runDialog(QStringLiteral("DtPenStyle"));
        break;
    case TnQmlType::DtcDuplicate:
        tool.duplicateSelected();
        break;
    case TnQmlType::DtcDeleteOne:
        tool.deleteSelected();
        break;
    case TnQmlType::DtcDeleteAll:
        // Unlike the single delete, this command only asks: no drawing is removed here, whatever
        // the answer. Without a hub there is nobody to show the question, and the command does
        // nothing.
        if (hub)
            hub->questionDialogShow(qmlWin, QStringLiteral("dt_del_all"),
                                    tr("Are you sure you want to delete All?"),
                                    tr("confirmation"), 0, tr("Yes"), tr("No"), 0, false,
                                    int(Qt::WindowModal), 0);
        break;
    default:
        break;
    }
}

void Chart::dtSetPen(int pWidth, int pStyle)
{
    if (hasPlot())
        plot->drawTool.setPen(pWidth, pStyle);
}

void Chart::dtSetupDraw(bool isDef)
{
    if (hasPlot())
        plot->drawTool.setupDraw(isDef);
}

void Chart::dtFiboTemplateProc(QString pName, bool isSave)
{
    if (hasPlot())
        plot->drawTool.fiboTemplateProc(pName, isSave);
}
