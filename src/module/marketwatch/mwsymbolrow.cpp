/*
 * Stores the quote values of one row with their display texts and records which cells came out
 * different. The setters keep the number, format it and hand the text to putText, which sets a
 * column bit; markFlagsSince does likewise for the colour flags, against a copy taken before an
 * update. Marks add up until they are cleared. Order matters: the change texts depend on refPrice
 * and the time text on price, so those have to be set first.
 */
#include "module/marketwatch/mwsymbolrow.h"

#include "hub/tndata.h"

#include <cmath>
#include <utility>

namespace {

// Column numbers of the texts (as MWModelTypes) and role numbers (as MWSymbolList::Roles).
enum Column { PriceCol = 1, VolumeCol, CashCol, NetCol, PercentCol, LowCol, HighCol, TimeCol };
// Counts on from 2 to NewLowRole = 6; the numbers become bit positions in changedRoles, so they
// must stay equal to the list's roles.
enum Role { ClosedRole = 2, ChgSideRole, PriceSideRole, NewHighRole, NewLowRole };

// Keeps a text and marks its column when it differs from the one shown.
void putText(MWSymbolRow &row, QString &slot, QString &&text, int column)
{
    // The comparison is by text: two prices that format alike leave no mark and cause no signal.
    if (slot == text)
        return;
    slot = std::move(text);
    row.changedCols |= quint16(1u << column);
}

} // namespace

void MWSymbolRow::markFlagsSince(const Flags &before)
{
    const auto mark = [this](bool changed, int role) {
        if (changed)
            changedRoles |= quint16(1u << role);
    };
    mark(before.priceSide != priceSide, PriceSideRole);
    mark(before.chgSide != chgSide, ChgSideRole);
    mark(before.newHigh != newHigh, NewHighRole);
    mark(before.newLow != newLow, NewLowRole);
    mark(before.closed != closed, ClosedRole);
}

void MWSymbolRow::setPrice(double value)
{
    price = value;
    putText(*this, priceText, std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0),
            PriceCol);
}

void MWSymbolRow::setLow(double value)
{
    low = value;
    putText(*this, lowText, std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0),
            LowCol);
}

void MWSymbolRow::setHigh(double value)
{
    high = value;
    putText(*this, highText, std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0),
            HighCol);
}

void MWSymbolRow::setNetChange(double value)
{
    netChange = value;
    putText(*this, netChangeText,
            std::isnan(refPrice) ? QString() : TnData::priceToStr(info, std::fabs(value), 0),
            NetCol);
}

void MWSymbolRow::setPercentChange(double value)
{
    percentChange = value;
    putText(*this, percentChangeText,
            std::isnan(refPrice) ? QString() : TnData::doubleToStr(std::fabs(value)), PercentCol);
}

void MWSymbolRow::setVolume(qint64 value)
{
    volume = value;
    putText(*this, volumeText, value < 1 ? QString() : TnData::volumeToStrStatic(value, info),
            VolumeCol);
}

void MWSymbolRow::setCash(qint64 value)
{
    cash = value;
    putText(*this, cashText, value < 1 ? QString() : TnData::volumeToShortStrStatic(value),
            CashCol);
}

void MWSymbolRow::setTime(const QDateTime &value)
{
    const bool shown = !std::isnan(price) && value.isValid();
    // The same UTC second again (most trades of a busy row) keeps its text.
    if (shown && !timeText.isEmpty() && value.timeSpec() == Qt::UTC
        && time.timeSpec() == Qt::UTC && time.isValid()
        && value.toSecsSinceEpoch() == time.toSecsSinceEpoch()) {
        // The text shows no milliseconds, but the stored time still takes them. UTC is required on
        // both sides because equal epoch seconds can read differently in another time zone.
        time = value;
        return;
    }
    time = value;
    putText(*this, timeText, shown ? value.toString(QStringLiteral("hh:mm:ss")) : QString(),
            TimeCol);
}

void MWSymbolRow::clearQuotes()
{
    setPrice(kNaN);
    setLow(kNaN);
    setHigh(kNaN);
    setCash(0);
    setVolume(0);
    prevPrice = kNaN;
    // Has to precede the two change setters: with a reference price still set, they would show a
    // formatted zero instead of nothing.
    refPrice = kNaN;
    setPercentChange(0);
    setNetChange(0);
    setTime(QDateTime());
}
