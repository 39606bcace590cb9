/*
 * Registers two histogram enums by name, then the QML type; a failed type registration is only
 * logged.
 */
#include "chart/overlays/verthisttypes.h"

#include <QtQml/qqml.h>

void VertHistTypes::registerQmlType()
{
    qRegisterMetaType<VertHistTypes::ColRoles>("VertHistTypes::ColRoles");
    qRegisterMetaType<VertHistTypes::VHistType>("VertHistTypes::VHistType");
    if (qmlRegisterType<VertHistTypes>("VertHistTypes", 1, 0, "VertHistTypes") < 0)
        qWarning() << "QML type not registered: VertHistTypes";
}
