#ifndef ACCPOSITEM_H
#define ACCPOSITEM_H

#include <QString>

class SymbolInfoItem;

// One open position of an account in an instrument (the trading engine's record).
struct AccPosItem
{
    int accId = 0;
    int symId = 0;
    int symBaseId = 0;
    int currFrm = 0;
    QString currName;
    int size = 0;       // positive long, negative short
    double openPL = 0;
    const SymbolInfoItem *symbol = nullptr; // null while the details are missing
    QString symName;
    QString accName;
};

#endif // ACCPOSITEM_H
