// A process of its own locale for the CSV tests:
//   exportcsv_helper <file> <value>...
// writes one double column "Value" with a row per value (C-locale texts) to the file and
// exits 0 when the writer reported success.
#include "models/exportcsv.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    ExportCSV table;
    table.addColumn(QStringLiteral("Value"), QMetaType::Double);
    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const double v = QLocale::c().toDouble(args.at(i), &ok);
        if (!ok)
            return 2;
        table.rows.append(QList<QVariant>{v});
    }
    return table.Export(QUrl::fromLocalFile(args.at(1))) ? 0 : 1;
}
