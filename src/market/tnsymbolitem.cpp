/*
 * Holds an instrument as a QObject, copies its fields one by one because a QObject cannot be
 * copied as a whole, and names its security type.
 */
#include "market/tnsymbolitem.h"

TnSymbolItem::TnSymbolItem(QObject *parent) : QObject(parent) {}

TnSymbolItem::TnSymbolItem(const TnSymbolItem *src, QObject *parent) : QObject(parent)
{
    // A null source is accepted and copies nothing.
    if (src)
        copyFrom(*src);
}

void TnSymbolItem::copyFrom(const TnSymbolItem &src)
{
    // The QObject parent stays as it is; a new instrument field needs its own line here.
    id = src.id;
    symbol = src.symbol;
    fullName = src.fullName;
    idSecType = src.idSecType;
    idExch = src.idExch;
    sm = src.sm;
    md = src.md;
    ls = src.ls;
    trt = src.trt;
    cid = src.cid;
    isAllow = src.isAllow;
    endOfDay = src.endOfDay;
    delayed = src.delayed;
    connFeed = src.connFeed;
    connDom = src.connDom;
    utcOffset = src.utcOffset;
    symbolUpper = src.symbolUpper;
    exchName = src.exchName;
    exchNote = src.exchNote;
    fullExchName = src.fullExchName;
}

QString TnSymbolItem::getNameSecType() const
{
    switch (idSecType) {
    case 2:
        return tr("Stock");
    case 3:
        return tr("Future");
    case 4:
        return tr("Index");
    case 8:
        return tr("Currency");
    default:
        // Codes without a name get a dash instead of an empty text.
        return QStringLiteral("-");
    }
}
