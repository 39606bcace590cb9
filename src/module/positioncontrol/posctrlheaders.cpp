/*
 * Supplies the column titles of the three tables, plus two small helpers that the table models use
 * for sizes and dates. Each header model keeps a static list of untranslated titles and passes it
 * to title(), which checks the section and translates on request. The order of the titles must
 * follow the column enums in PosCtrlModelTypes, because the header and the table body are separate
 * models joined by column number alone.
 */
#include "module/positioncontrol/posctrlheaders.h"

#include "module/positioncontrol/posctrlmodeltypes.h"
#include "market/symbolinfoitem.h"
#include "trading/tradetexts.h"

#include <QCoreApplication>
#include <QLocale>

double getPosSizeCoeff(const SymbolInfoItem *sym)
{
    return TradeTexts::sizeCoeff(sym);
}

QString systemShortDateFormat()
{
    // Reads the system locale, not the application's default QLocale, so a language chosen inside
    // the program does not change the pattern.
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

namespace {

// N is deduced from the array, so the range check follows the list when a title is added;
// columnCount() has its own number and must be changed by hand. A section outside the list gives
// an empty title.
template <int N>
QString title(const char *const (&titles)[N], int section, const char *context)
{
    if (section < 0 || section >= N)
        return QString();
    return QCoreApplication::translate(context, titles[section]);
}

} // namespace

int PosCtrlAccHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 12;
}

QVariant PosCtrlAccHeader::headerData(int section, Qt::Orientation, int) const
{
    // QT_TR_NOOP only marks the texts for translation. The context passed to title() must stay
    // equal to the class name, or the lookup misses and the English text is shown.
    static const char *const titles[] = {
        QT_TR_NOOP("Name"),     QT_TR_NOOP("Alias"),      QT_TR_NOOP("Type"),
        QT_TR_NOOP("Live"),     QT_TR_NOOP("Public"),     QT_TR_NOOP("Role"),
        QT_TR_NOOP("Amount"),   QT_TR_NOOP("Blocked"),    QT_TR_NOOP("Open P&L"),
        QT_TR_NOOP("Closed P&L"), QT_TR_NOOP("Fee"),      QT_TR_NOOP("Begin Amount")};
    return title(titles, section, "PosCtrlAccHeader");
}

int PosCtrlPosHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant PosCtrlPosHeader::headerData(int section, Qt::Orientation, int) const
{
    static const char *const titles[] = {QT_TR_NOOP("Symbol"),   QT_TR_NOOP("Side"),
                                         QT_TR_NOOP("Size"),     QT_TR_NOOP("Open P&L"),
                                         QT_TR_NOOP("Closed P&L"), QT_TR_NOOP("Fee"),
                                         QT_TR_NOOP("Account")};
    return title(titles, section, "PosCtrlPosHeader");
}

int PosCtrlOrderHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 9;
}

QVariant PosCtrlOrderHeader::headerData(int section, Qt::Orientation, int) const
{
    static const char *const titles[] = {
        QT_TR_NOOP("Symbol"), QT_TR_NOOP("Side"),    QT_TR_NOOP("Size"),
        QT_TR_NOOP("Type"),   QT_TR_NOOP("Price"),   QT_TR_NOOP("Account"),
        QT_TR_NOOP("Sent"),   QT_TR_NOOP("TIF"),     QT_TR_NOOP("Now Price")};
    return title(titles, section, "PosCtrlOrderHeader");
}
