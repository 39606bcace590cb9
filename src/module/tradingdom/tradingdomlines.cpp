// The DoM window's user price lines on the Label column, the line commands of its
// "Labels" menu and the limit highlights after a change of limit rules.
#include "module/tradingdom/tradingdom.h"

#include "chart/overlays/linelist.h"
#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "models/pricelevellist.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>

// Edits the list of user lines in answer to clicks, moves and menu commands, and tests ladder
// cells again when a limit rule changes. Every edit changes lineList first and then emits
// onChanged with the matching kind, and slot_LineChanged refreshes the labels for such a change.
// movingLine carries a line between calls: onLabelClick picks it up or drops it, onLabelMove
// shifts it, and a null uuid means that none is held. The dialog works on a copy in p_lineSetup,
// put there before runDialog and read back by onSetupLine and copyLine.
Q_DECLARE_LOGGING_CATEGORY(lcDoM)

namespace {

// The line the user-line dialog edits; set through the property the dialog binds to.
void setEditedLine(LineItemSetup &setup, const LineItem &line)
{
    setup.setProperty("p_line", QVariant::fromValue(line));
}

LineItem editedLine(const LineItemSetup &setup)
{
    // Gives a default-built LineItem when the property holds none, so callers test the uuid before
    // using the result.
    return setup.property("p_line").value<LineItem>();
}

// A price equal to another within a relative 1e-12; NaN equals nothing.
bool samePrice(double a, double b)
{
    return !std::isnan(a) && !std::isnan(b) && isPriceEqual(a, b);
}

// Text that is not a whole number counts as 0: "2" gives 2, "1.5" gives 0.
int settingNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// The index holds only until the list next changes, so callers look it up right before use; -1
// also covers a missing list.
int TradingDoM::lineIndex(const QUuid &uuid) const
{
    if (!lineList)
        return -1;
    for (int i = 0; i < lineList->lines.size(); ++i) {
        if (lineList->lines.at(i).uuid == uuid)
            return i;
    }
    return -1;
}

// Needs a lineList and a row in range, which onLabelClick checks first. When several lines fall on
// the row, the first in list order wins.
int TradingDoM::lineOfRow(int row, bool withLocked) const
{
    const double price = p_DataModel.rows.at(row).price;
    for (int i = 0; i < lineList->lines.size(); ++i) {
        const LineItem &line = lineList->lines.at(i);
        // Button 1 passes false, so a locked line can't be picked up; button 2 passes true and can
        // still open it in the dialog.
        if (!withLocked && line.lock)
            continue;
        // A line's price may lie between two rows, so it is brought to the ladder's step before
        // the compare; without a step it is compared as it is.
        const double p = priceStep > 0 ? onStep(line.price) : line.price;
        if (samePrice(p, price))
            return i;
    }
    return -1;
}

// ---- Label column ----

void TradingDoM::onLabelClick(int row, int button)
{
    if (!qmlWin || !ladderReady || !lineList || row < 0 || row >= p_DataModel.rowCount())
        return;
    const bool holding = !movingLine.uuid.isNull();
    if (button == 1) {
        if (holding) {
            // Dropping needs no write to the list, since onLabelMove has already stored each new
            // price there.
            movingLine.uuid = QUuid();
            return;
        }
        const int at = lineOfRow(row, false);
        if (at >= 0) {
            movingLine = lineList->lines.at(at);
            return;
        }
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.cdate = hub->utcDate();
        line.lineType = TnQmlType::LtLine;
        line.linePos = LineTypes::LpPrice;
        line.price = p_DataModel.rows.at(row).price;
        line.textColor = p_PropertyList.getColor(QStringLiteral("UserLineText"));
        line.labelColor = p_PropertyList.getColor(QStringLiteral("UserLineBack"));
        line.visType = settingNumber(hub->globalProp.getString(QStringLiteral("UserLineVisible")));
        line.tf = 0;
        line.chartType = TnQmlType::TradingDoM;
        // The new line is held at once, so the following moves carry it until the next click.
        movingLine = line;
        lineList->lines.append(line);
        emit lineList->onChanged(line, UkAdded);
        return;
    }
    if (button != 2)
        return;
    if (holding) {
        // Copied before the uuid is cleared, because both the lookup and the signal still need it.
        const LineItem held = movingLine;
        movingLine.uuid = QUuid();
        const int at = lineIndex(held.uuid);
        if (at >= 0) {
            lineList->lines.removeAt(at);
            emit lineList->onChanged(held, UkDeleted);
        }
        return;
    }
    const int at = lineOfRow(row, true);
    if (at < 0)
        return;
    LineItem line = lineList->lines.at(at);
    // The label text goes only into the dialog's copy; the entry in the list stays as it is until
    // onSetupLine stores the edited line.
    line.labelText = TnData::priceToStr(symbol, line.price, symbol ? symbol->md : 0);
    setEditedLine(p_lineSetup, line);
    runDialog(QStringLiteral("UserLineDialog"));
}

void TradingDoM::onLabelMove(int row)
{
    if (!qmlWin || !ladderReady || !lineList || row < 0 || row >= p_DataModel.rowCount()
        || movingLine.uuid.isNull())
        return;
    const int at = lineIndex(movingLine.uuid);
    // The held line has left the list in the meantime, so the hold ends instead of bringing it
    // back.
    if (at < 0) {
        movingLine.uuid = QUuid();
        return;
    }
    const double price = p_DataModel.rows.at(row).price;
    // Moves within one row end here, so they emit no change.
    if (samePrice(price, movingLine.price))
        return;
    movingLine.price = price;
    movingLine.cdate = hub->utcDate();
    lineList->lines[at] = movingLine;
    emit lineList->onChanged(movingLine, UkChanged);
}

// ---- Labels menu and the user-line dialog ----

void TradingDoM::pasteLines()
{
    if (!lineList || !applied || hub->lineClipboard.isEmpty()
        || !hub->checkPasteLines(qmlWin, prop.idBaseSymbol))
        return;
    movingLine.uuid = QUuid();
    // Looping over a copy keeps the loop steady even if a receiver of onChanged alters the
    // clipboard.
    const QList<LineItem> clip = hub->lineClipboard;
    QList<LineItem> pasted;
    for (const LineItem &from : clip) {
        if (from.lineType != TnQmlType::LtLine || from.linePos != LineTypes::LpPrice)
            continue;
        LineItem line = from;
        // A new uuid keeps each pasted line apart from its source, as lines are found by uuid;
        // pasting twice gives two separate lines.
        line.uuid = QUuid::createUuid();
        line.cdate = hub->utcDate();
        line.tf = 0;
        line.chartType = TnQmlType::TradingDoM;
        // The text colour decides for both: when it is unset, the label colour is replaced by the
        // setting too.
        if (!line.textColor.isValid()) {
            line.textColor = p_PropertyList.getColor(QStringLiteral("UserLineText"));
            line.labelColor = p_PropertyList.getColor(QStringLiteral("UserLineBack"));
        }
        lineList->lines.append(line);
        emit lineList->onChanged(line, UkAdded);
        pasted.append(line);
    }
    // The dialog opens only for a single pasted line; with three, all are added and none is
    // opened.
    if (pasted.size() != 1)
        return;
    LineItem line = pasted.first();
    line.labelText = TnData::priceToStr(symbol, line.price, symbol ? symbol->md : 0);
    setEditedLine(p_lineSetup, line);
    runDialog(QStringLiteral("UserLineDialog"));
}

void TradingDoM::deleteLines(bool all)
{
    if (!lineList || !applied)
        return;
    // Runs backwards because a removal shifts only the entries behind it: taking out index 3 of 5
    // moves 4 to 3, and the loop goes on at 2.
    for (int i = int(lineList->lines.size()) - 1; i >= 0; --i) {
        // Must be a copy, as the signal needs the line after its entry is gone.
        const LineItem line = lineList->lines.at(i);
        if (!isDoMLine(line) || (!all && line.lock))
            continue;
        lineList->lines.removeAt(i);
        emit lineList->onChanged(line, UkDeleted);
    }
}

void TradingDoM::onSetupLine()
{
    if (!lineList || !applied)
        return;
    LineItem line = editedLine(p_lineSetup);
    if (line.uuid.isNull())
        return;
    // The line may have been deleted since the dialog got its copy; the edit is then dropped.
    const int at = lineIndex(line.uuid);
    if (at < 0)
        return;
    line.cdate = hub->utcDate();
    lineList->lines[at] = line;
    emit lineList->onChanged(line, UkChanged);
}

void TradingDoM::copyLine()
{
    if (!lineList || !applied || !symbol)
        return;
    // Takes the line from the dialog's setup, so it needs no entry in the list.
    const LineItem line = editedLine(p_lineSetup);
    if (!line.uuid.isNull())
        hub->copyLine(prop.idBaseSymbol, symbol->symbol, line);
}

void TradingDoM::copyPocLine()
{
    if (!symbol || std::isnan(alertPrice))
        return;
    hub->newUserLine(prop.idBaseSymbol, symbol->symbol, alertText, alertPrice);
}

void TradingDoM::slot_LineChanged(const LineItem &pLine, UpdateKind kind)
{
    Q_UNUSED(kind)
    if (!lineList || !applied)
        return;
    // A line that left the DoM is still in the list and must lose its label.
    if (isDoMLine(pLine) || lineIndex(pLine.uuid) >= 0)
        refreshLabels();
}

// ---- Limit highlights ----

void TradingDoM::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (!applied)
        return;
    const int at = limitMenuModel.indexOfAction(LimitList::DataTypeToStr(pType));
    // A kind without a visible entry in the limit menu is not tested again.
    if (at < 0 || !limitMenuModel.items.at(at).visible)
        return;
    // retestLimitKind writes the cells in place and doesn't tell the model, so the reset has to
    // enclose it.
    p_DataModel.beginReset();
    retestLimitKind(pType);
    p_DataModel.endReset();
}

// Returns false for a kind it has no cells for, at the first row and before any cell is written.
// With no rows it returns true for every kind.
bool TradingDoM::retestLimitKind(LimitTypes::DataType type)
{
    const QDateTime time = symbolDateTime();
    TnLimit *set = limitSets[0];
    const auto test = [&](DoMCell &cell, LimitTypes::DataType kind, qint64 value, qint64 value2,
                          bool atMax) {
        checkLimitAlert(set, symbolId, value, value2, time, NaN, &cell.limit, kind, false, atMax,
                        QString(), nullptr, 0, 0, false, 0, nullptr, false);
    };
    // Clears the cell's earlier limit state first, so a highlight from the old rules can't outlast
    // them.
    const auto fresh = [&](DoMCell &cell, LimitTypes::DataType kind, bool atMax) {
        cell.limit = DoMCell::freshLimit();
        test(cell, kind, cell.value, 0, atMax);
    };
    for (DoMRow &row : p_DataModel.rows) {
        switch (type) {
        case LimitTypes::vol:
            // The test for a maximum above 0 keeps empty columns from matching: with a maximum of
            // 500 a row of 500 is at the maximum, but with 0 a row of 0 is not.
            fresh(row.todayVol, type, todayVolMax > 0 && row.todayVol.value >= todayVolMax);
            break;
        case LimitTypes::buy:
            fresh(row.bid, type, false);
            break;
        case LimitTypes::sell:
            fresh(row.ask, type, false);
            break;
        case LimitTypes::delta:
        case LimitTypes::deltaPers:
            // Both delta kinds share this cell's limit state, so it is cleared once and both tests
            // run whichever kind changed; clearing before each would lose the first result.
            row.todayDelta.limit = DoMCell::freshLimit();
            test(row.todayDelta, LimitTypes::delta, row.todayDelta.value, 0, false);
            test(row.todayDelta, LimitTypes::deltaPers, row.todayDelta.percent,
                 row.todayVol.value, false);
            break;
        case LimitTypes::trades:
            fresh(row.todayTrades, type, tradesMax > 0 && row.todayTrades.value >= tradesMax);
            break;
        case LimitTypes::flowBuySell:
            // Sell values are tested negated, so the sign tells the sides apart under one kind: a
            // stored 30 is tested as -30 here and as 30 for buys.
            test(row.sellFlow, type, -row.sellFlow.value, 0, false);
            test(row.buyFlow, type, row.buyFlow.value, 0, false);
            break;
        case LimitTypes::lastTrade:
            fresh(row.lastTrade, type, false);
            break;
        case LimitTypes::lastDayVol:
            fresh(row.lastDayVol, type, lastDayMax > 0 && row.lastDayVol.value >= lastDayMax);
            break;
        case LimitTypes::weekVol:
            fresh(row.weekVol, type, weekMax > 0 && row.weekVol.value >= weekMax);
            break;
        case LimitTypes::lastWeekVol:
            fresh(row.lastWeekVol, type,
                  lastWeekMax > 0 && row.lastWeekVol.value >= lastWeekMax);
            break;
        case LimitTypes::monthVol:
            fresh(row.monthVol, type, false);
            break;
        case LimitTypes::lastMonthVol:
            fresh(row.lastMonthVol, type, false);
            break;
        case LimitTypes::contractVol:
            fresh(row.contractVol, type, false);
            break;
        case LimitTypes::DoMdelta:
            fresh(row.selfDelta, type, false);
            break;
        case LimitTypes::lastBuySell:
            test(row.lastSell, type, -row.lastSell.value, 0, false);
            test(row.lastBuy, type, row.lastBuy.value, 0, false);
            break;
        default:
            return false;
        }
    }
    return true;
}
