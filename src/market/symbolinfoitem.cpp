/*
 * Carries an instrument by value and builds the names shown for it and its contracts. The
 * constructor and copyFrom take the same fields from a list item and leave the contracts and other
 * details alone. The name methods look a contract up by id and fall back to the plain symbol if it
 * is not found or the instrument is not a future, which is type 3.
 */
#include "market/symbolinfoitem.h"

#include "models/tnidnamemodel.h"
#include "market/tnsymbolitem.h"

#include <QMetaObject>
#include <QObject>

SymbolInfoItem::SymbolInfoItem(const TnSymbolItem &sym)
    : id(sym.id), symbol(sym.symbol), fullName(sym.fullName), idSecType(sym.idSecType),
      idExch(sym.idExch), sm(sym.sm), md(sym.md), ls(sym.ls), trt(sym.trt), cid(sym.cid),
      isAllow(sym.isAllow), endOfDay(sym.endOfDay), delayed(sym.delayed),
      connFeed(sym.connFeed), connDom(sym.connDom), utcOffset(sym.utcOffset),
      symbolUpper(sym.symbolUpper), exchName(sym.exchName), exchNote(sym.exchNote),
      fullExchName(sym.fullExchName)
{
}

// A field added to the instrument part belongs both here and in the constructor; if it were
// missing here, an updated item would keep the old value.
void SymbolInfoItem::copyFrom(const TnSymbolItem &sym)
{
    id = sym.id;
    symbol = sym.symbol;
    fullName = sym.fullName;
    idSecType = sym.idSecType;
    idExch = sym.idExch;
    sm = sym.sm;
    md = sym.md;
    ls = sym.ls;
    trt = sym.trt;
    cid = sym.cid;
    isAllow = sym.isAllow;
    endOfDay = sym.endOfDay;
    delayed = sym.delayed;
    connFeed = sym.connFeed;
    connDom = sym.connDom;
    utcOffset = sym.utcOffset;
    symbolUpper = sym.symbolUpper;
    exchName = sym.exchName;
    exchNote = sym.exchNote;
    fullExchName = sym.fullExchName;
}

int SymbolInfoItem::indexOfContr(int contrId) const
{
    // Searches from the end, so of two entries with the same id the later one is found;
    // isContrActive takes the first.
    for (int i = contracts.size() - 1; i >= 0; --i) {
        if (contracts.at(i).id == contrId)
            return i;
    }
    return -1;
}

QString SymbolInfoItem::getName(int contrId, bool withoutContr) const
{
    if (idSecType != 3 || withoutContr)
        return symbol;
    const int i = indexOfContr(contrId);
    if (i < 0)
        return symbol;
    // Symbol ES and a contract named MAR24 give "ES(MAR24)"; getFullName then adds the exchange in
    // a second pair of brackets.
    return symbol + QLatin1Char('(') + contracts.at(i).name + QLatin1Char(')');
}

QString SymbolInfoItem::getFullName(int contrId, bool withoutContr) const
{
    return getName(contrId, withoutContr) + QLatin1Char('(') + fullExchName + QLatin1Char(')');
}

QString SymbolInfoItem::getNameWithContrCode(int contrId) const
{
    if (idSecType != 3)
        return symbol;
    const int i = indexOfContr(contrId);
    // The code follows without a separator: ES and H24 give "ESH24".
    return i < 0 ? symbol : symbol + contracts.at(i).code;
}

bool SymbolInfoItem::isContrActive(int contrId) const
{
    for (const ContractItem &c : contracts) {
        if (c.id == contrId)
            return c.active != 0;
    }
    return false;
}

void SymbolInfoItem::fillContrModel(TnIdNameModel *model, QObject *qmlItem, bool onlyActive,
                                    bool dashRow, int selected, const QString &method) const
{
    const bool isFut = idSecType == 3;
    QList<IdNameItem> rows;
    int choice = 0;
    if (isFut) {
        // The dash row has id 0 and is the default choice; without it the default is the current
        // contract.
        if (dashRow) {
            rows.append({0, QStringLiteral("-")});
            choice = 0;
        } else {
            choice = currInstr;
        }
    }
    for (const ContractItem &c : contracts) {
        if (!onlyActive || c.active)
            rows.append({c.id, c.name});
    }
    if (model)
        model->setRows(rows);
    // A selected id from 1 up overrides the default and is not checked against the rows; 0 or less
    // keeps it.
    if (selected >= 1)
        choice = selected;
    if (qmlItem && !method.isEmpty()) {
        // Called after setRows, so the QML side can already find the choice in the model. The
        // arguments are QVariants because untyped QML functions are invoked with that type.
        QMetaObject::invokeMethod(qmlItem, method.toUtf8().constData(), Q_ARG(QVariant, isFut),
                                  Q_ARG(QVariant, choice), Q_ARG(QVariant, currInstr));
    }
}
