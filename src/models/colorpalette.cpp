/*
 * Builds the palette rows from the fixed table followed by the custom colours that are set, and
 * hands them to the model in one call. Each row gets id 0, so the id cannot tell rows apart.
 */
#include "models/colorpalette.h"

#include "settings/tnbaseprop.h"
#include "models/tnidnamemodel.h"

namespace {
// The colour dialog's fixed colours; two appear twice.
const char *const fixedColors[48] = {
    "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333335", "#333333",
    "#800000", "#FF6600", "#808000", "#008000", "#008080", "#0000FF", "#666699", "#808080",
    "#FF0000", "#FF9900", "#99CC00", "#339966", "#33CCCC", "#3366FF", "#800080", "#999999",
    "#FF00FF", "#FFCC00", "#FFFF00", "#00FF00", "#00FFFF", "#00CCFF", "#993366", "#C0C0C0",
    "#FF99CC", "#FFCC99", "#FFFF99", "#CCFFCC", "#CCFFFF", "#99CCFF", "#CC99FF", "#FFFFFF",
    "#2B0000", "#002200", "#0000FF", "#0080FF", "#804000", "#FF0080", "#00FF00", "#8080FF",
};
} // namespace

void ColorPalette::fill(TnIdNameModel *model, const TnBaseProp &customColors)
{
    QList<IdNameItem> rows;
    rows.reserve(48 + 32);
    for (const char *color : fixedColors)
        rows.append({0, QLatin1String(color)});
    for (int n = 1; n <= 32; ++n) {
        const QString key = QString::number(n);
        // An unset key adds no row, so a custom colour's position does not reveal its key: if only
        // "5" is set, it lands at index 48, right after the fixed colours.
        if (customColors.indexOfKey(key) >= 0)
            rows.append({0, customColors.getColorStr(key)});
    }
    model->setRows(rows);
}
