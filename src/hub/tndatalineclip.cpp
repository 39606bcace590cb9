// The application-wide clipboard of user price lines.
#include "hub/tndata.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/overlays/linelist.h"
#include "market/symbolinfoitem.h"
#include "app/tnqmltype.h"

namespace {

// An integer held as text; 0 when the text is no number that fits an int.
int intOfText(const QString &text)
{
    // toInt reports both non-numeric and overflowing text through ok, so "12" gives 12, while
    // "abc", an empty text and "99999999999" give 0.
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// Replaces the whole clipboard with one line, so a new line is then placed through the same paste
// path as a copied one.
void TnData::newUserLine(int symbolId, const QString &symbol, const QString &text, double price)
{
    LineItem line;
    line.price = price;
    line.text = text;
    line.visType = intOfText(globalProp.getString(QStringLiteral("UserLineVisible")));
    line.textPos = intOfText(globalProp.getString(QStringLiteral("UserLineTextPosition")));
    line.areaTransp = globalProp.getInt(QStringLiteral("UserLineTransparency"));
    lineClipboard.clear();
    lineClipboard.append(line);
    lineClipboardSymbolId = symbolId;
    lineClipboardSymbol = symbol;
}

void TnData::copyLine(int symbolId, const QString &symbol, const LineItem &line)
{
    LineItem copy = line;
    // A pasted line starts without the original's server alert.
    copy.idAlert = 0;
    lineClipboard.clear();
    lineClipboard.append(copy);
    lineClipboardSymbolId = symbolId;
    lineClipboardSymbol = symbol;
}

// With no usable container the earlier clipboard survives. Otherwise it is replaced, and may end
// up empty if no line passes the filter.
void TnData::copyAllLines(const ChartDataContainer *container)
{
    if (!container || !container->lineList || !container->instrument)
        return;
    lineClipboard.clear();
    lineClipboardSymbolId = container->instrument->id;
    lineClipboardSymbol = container->instrument->symbol;
    for (const LineItem &line : std::as_const(container->lineList->lines)) {
        // Takes just the lines that belong to this chart and are placed by price.
        if (!container->isLineForThisChart(line) || line.linePos != LineTypes::LpPrice)
            continue;
        LineItem copy = line;
        copy.visType = TnQmlType::VtOwner;
        copy.idAlert = 0;
        lineClipboard.append(copy);
    }
}

// Compares symbols, not lines. Symbol id 0 means nothing was copied, and the refusal is silent.
// With a linked group {3, 8}, lines copied from 8 may be pasted on 3; an unrelated symbol brings
// up the warning and returns false.
bool TnData::checkPasteLines(QObject *window, int symbolId)
{
    if (lineClipboardSymbolId == 0)
        return false;
    if (lineClipboardSymbolId == symbolId)
        return true;
    for (const QSet<int> &group : std::as_const(linkedSymbolPairs)) {
        if (group.contains(symbolId) && group.contains(lineClipboardSymbolId))
            return true;
    }
    infoDialogShow(window, tr("The line symbol(%1) is different").arg(lineClipboardSymbol),
                   tr("WARNING"), tr("Close"), 0, int(Qt::WindowModal), false, false);
    return false;
}
