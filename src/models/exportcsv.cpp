#include "models/exportcsv.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTime>
#include <QUrl>

#include <cmath>

Q_LOGGING_CATEGORY(lcCsv, "tarnex.csv")

namespace {

// False for a column type the writer does not know.
bool cellText(const QVariant &cell, int type, const QString &decimalPoint, QString *out)
{
    switch (type) {
    case QMetaType::Bool:
        *out = cell.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case QMetaType::Int:
        *out = QString::number(cell.toInt());
        return true;
    case QMetaType::LongLong:
        *out = QString::number(cell.toLongLong());
        return true;
    case QMetaType::Double: {
        const double v = cell.toDouble();
        if (std::isnan(v))
            out->clear();
        else
            *out = QLocale::c().toString(v, 'g', 6).replace(QLatin1Char('.'), decimalPoint);
        return true;
    }
    case QMetaType::QString:
        *out = cell.toString();
        return true;
    case QMetaType::QDate:
        *out = cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    case QMetaType::QTime:
        *out = cell.toTime().toString(QStringLiteral("hh:mm:ss"));
        return true;
    case QMetaType::QDateTime:
        *out = cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return true;
    default:
        return false;
    }
}

} // namespace

QString ExportCSV::quote(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool ExportCSV::Export(const QUrl &file)
{
    const QString decimalPoint = QLocale::system().decimalPoint();
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly)) {
        qCDebug(lcCsv) << "bool ExportCSV::Export(const QUrl &)" << out.errorString();
        return false;
    }
    const auto writeLine = [&out](const QStringList &cells) {
        out.write((cells.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8());
    };
    QStringList line;
    for (const CsvColumn &col : std::as_const(columns))
        line << quote(col.title);
    writeLine(line);
    for (const QList<QVariant> &row : std::as_const(rows)) {
        if (row.size() != columns.size()) {
            // The rows before it are kept.
            qCWarning(lcCsv).noquote() << "Error CSV row size: " + file.toString();
            break;
        }
        line.clear();
        for (int c = 0; c < columns.size(); ++c) {
            QString text;
            if (!cellText(row.at(c), columns.at(c).type, decimalPoint, &text)) {
                qCWarning(lcCsv).noquote()
                        << QStringLiteral("Error CSV datatype: col=%1:").arg(c)
                        << columns.at(c).type;
                out.cancelWriting();
                return false;
            }
            line << quote(text);
        }
        writeLine(line);
    }
    if (!out.commit()) {
        qCDebug(lcCsv) << "bool ExportCSV::Export(const QUrl &)" << out.errorString();
        return false;
    }
    return true;
}
