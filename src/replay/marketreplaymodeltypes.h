#ifndef MARKETREPLAYMODELTYPES_H
#define MARKETREPLAYMODELTYPES_H

#include <QObject>

// Column numbers of the replay symbol table. Published to QML as "MarketReplayModelTypes" 1.0.
class MarketReplayModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum SymbolDataRoles { SymbolRole = 0, SymPriceRole = 1, SymDateRole = 2 };
    Q_ENUM(SymbolDataRoles)
    enum ColRoles { RoleDisplay = 0 };
    Q_ENUM(ColRoles)
};

#endif // MARKETREPLAYMODELTYPES_H
