#ifndef EXPORTCSV_H
#define EXPORTCSV_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QUrl;

// One column of a table to save: header text and the QMetaType id of its cells.
struct CsvColumn
{
    QString title;
    int type = QMetaType::QString;
};

// A table of typed cells written as a CSV file: every cell quoted, comma-separated,
// lines ending in CR LF, UTF-8 without a byte-order mark.
class ExportCSV
{
public:
    // The text in double quotes, each double quote inside doubled.
    static QString quote(const QString &text);

    // Writes the table to the URL's local file, replacing it only once the whole text is
    // written: on false the previous file (if any) is unchanged. A row of the wrong length
    // or a column of a type outside the table gives false. Doubles are written in their
    // shortest exact form; a text cell a spreadsheet would run as a formula gets a
    // leading "'".
    bool Export(const QUrl &file);

    void addColumn(const QString &title, int type) { columns.append({title, type}); }

    QList<CsvColumn> columns;
    QList<QList<QVariant>> rows;
};

#endif // EXPORTCSV_H
