/*
 * Registers the three VWAP enums by name, then the QML type; a failed type registration is only
 * logged.
 */
#include "chart/overlays/vwaptypes.h"

#include <QtQml/qqml.h>

void VwapTypes::registerQmlType()
{
    qRegisterMetaType<VwapTypes::ColRoles>("VwapTypes::ColRoles");
    qRegisterMetaType<VwapTypes::ColDevRoles>("VwapTypes::ColDevRoles");
    qRegisterMetaType<VwapTypes::DevType>("VwapTypes::DevType");
    if (qmlRegisterType<VwapTypes>("VwapTypes", 1, 0, "VwapTypes") < 0)
        qWarning() << "QML type not registered: VwapTypes";
}
