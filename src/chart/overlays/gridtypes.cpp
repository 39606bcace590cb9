/*
 * Publishes the enums to QML; a negative id from qmlRegisterType means failure, which is logged
 * without stopping.
 */
#include "chart/overlays/gridtypes.h"

#include <QtQml/qqml.h>

void GridTypes::registerQmlType()
{
    qRegisterMetaType<GridTypes::ColRoles>("GridTypes::ColRoles");
    qRegisterMetaType<GridTypes::GridType>("GridTypes::GridType");
    if (qmlRegisterType<GridTypes>("GridTypes", 1, 0, "GridTypes") < 0)
        qWarning() << "QML type not registered: GridTypes";
}
