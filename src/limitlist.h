#ifndef LIMITLIST_H
#define LIMITLIST_H

#include "limittypes.h"

#include <QCoreApplication>
#include <QString>

// The rule list of one kind of value. For now only its conversions of the data types
// (keys of the saved sets and templates, display texts of menus and dialogs).
class LimitList
{
    Q_DECLARE_TR_FUNCTIONS(LimitList)
public:
    // Exact, case-sensitive key; any other text logs "error type: " and gives vol.
    static LimitTypes::DataType StrToDataType(const QString &str);
    // The key; empty outside 0 to 40.
    static QString DataTypeToStr(int type);
    // The translated display text; empty outside 0 to 40.
    static QString DataTypeToHumanStr(int type);
};

#endif // LIMITLIST_H
