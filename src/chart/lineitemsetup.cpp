/*
 * Maps visibility types 0 to 3 to translated names and other values to a null string.
 */
#include "chart/lineitemsetup.h"

QString LineItemSetup::visTypeToStr(int visType)
{
    switch (visType) {
    case 0:
        return tr("Current Only");
    case 1:
        return tr("Less TF");
    case 2:
        return tr("All TF");
    case 3:
        return tr("All Windows");
    default:
        return QString();
    }
}
