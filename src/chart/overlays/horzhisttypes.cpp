/*
 * Makes the enums usable from QML; a failed type registration is only logged, so the caller gets
 * no sign of it.
 */
#include "chart/overlays/horzhisttypes.h"

#include <QtQml/qqml.h>

void HorzHistTypes::registerQmlType()
{
    qRegisterMetaType<HorzHistTypes::ColRoles>("HorzHistTypes::ColRoles");
    qRegisterMetaType<HorzHistTypes::HistType>("HorzHistTypes::HistType");
    qRegisterMetaType<HorzHistTypes::HistTf>("HorzHistTypes::HistTf");
    if (qmlRegisterType<HorzHistTypes>("HorzHistTypes", 1, 0, "HorzHistTypes") < 0)
        qWarning() << "QML type not registered: HorzHistTypes";
}
