/*
 * Writes a table as CSV through a temporary file that replaces the target only on commit. Export
 * sends the titles and then each row through the same steps: the column's type decides how a cell
 * becomes text, the text is quoted, and the line is written as UTF-8. Text cells get an extra
 * check, so that a spreadsheet does not take them for formulas while signed numbers stay as they
 * are.
 */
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

// A sign, digits with decimal or group marks, and an optional exponent: a spreadsheet
// reads it as a number, never as a formula.
bool readsAsNumber(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool digit = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char(','))
            break;
    }
    // A lone "-" or "+." has marks but no digit and is not a number.
    if (!digit)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            ++i;
        const int expStart = i;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            ++i;
        // An exponent needs at least one digit, so "-1e" and "-1e+" are refused.
        if (i == expStart)
            return false;
    }
    // Anything left over disqualifies the text: "-1,234.5e3" is read to its end, while "-1+2"
    // stops at the second sign.
    return i == n;
}

// Spreadsheets run a cell that begins with one of these as a formula.
bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        // Only a leading sign can pass the number test, so "-5" is left alone while "-A1" and "=5"
        // count as formulas.
        return !readsAsNumber(text);
    default:
        return false;
    }
}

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
        // NaN stands for no value and becomes an empty cell rather than the word "nan".
        if (std::isnan(v))
            out->clear();
        else
            // The shortest text that reads back to the same value.
            *out = QLocale::c()
                           .toString(v, 'g', QLocale::FloatingPointShortest)
                           .replace(QLatin1Char('.'), decimalPoint);
        return true;
    }
    case QMetaType::QString:
        *out = cell.toString();
        // The apostrophe becomes part of the saved text, so a program reading the file back sees
        // "'=A1" where the cell held "=A1".
        if (startsLikeFormula(*out))
            out->prepend(QLatin1Char('\''));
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
    // Inner quotes are doubled before the outer ones are added; the other order would double the
    // enclosing pair as well. The text a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool ExportCSV::Export(const QUrl &file)
{
    // The system's decimal mark is used for all doubles. Where it is a comma, 1.5 is written as
    // "1,5", which does not split the cell because each cell is quoted.
    const QString decimalPoint = QLocale::system().decimalPoint();
    QSaveFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly)) {
        qCDebug(lcCsv) << "bool ExportCSV::Export(const QUrl &)" << out.errorString();
        return false;
    }
    const auto writeLine = [&out](const QStringList &cells) {
        // The results of single writes are not checked here: QSaveFile remembers a failed write
        // and makes commit() return false.
        out.write((cells.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8());
    };
    QStringList line;
    for (const CsvColumn &col : std::as_const(columns))
        line << quote(col.title);
    writeLine(line);
    for (const QList<QVariant> &row : std::as_const(rows)) {
        // This check also keeps row.at(c) below within range, since that loop counts over the
        // columns.
        if (row.size() != columns.size()) {
            // A table cut short is not a saved table: the old file stays.
            qCWarning(lcCsv).noquote() << "Error CSV row size: " + file.toString();
            out.cancelWriting();
            return false;
        }
        line.clear();
        for (int c = 0; c < columns.size(); ++c) {
            QString text;
            // The column's declared type rules, not the type held in the variant, so a cell of
            // another type is converted by QVariant first.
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
    // The target file is replaced at this point; until then everything went to the temporary file.
    if (!out.commit()) {
        qCDebug(lcCsv) << "bool ExportCSV::Export(const QUrl &)" << out.errorString();
        return false;
    }
    return true;
}
