#include "module/marketwatch/mwsymbolrow.h"

#include "hub/tndata.h"

#include <cmath>

void MWSymbolRow::setPrice(double value)
{
    price = value;
    priceText = std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0);
}

void MWSymbolRow::setLow(double value)
{
    low = value;
    lowText = std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0);
}

void MWSymbolRow::setHigh(double value)
{
    high = value;
    highText = std::isnan(value) ? QString() : TnData::priceToStr(info, value, 0);
}

void MWSymbolRow::setNetChange(double value)
{
    netChange = value;
    netChangeText = std::isnan(refPrice) ? QString()
                                         : TnData::priceToStr(info, std::fabs(value), 0);
}

void MWSymbolRow::setPercentChange(double value)
{
    percentChange = value;
    percentChangeText = std::isnan(refPrice) ? QString() : TnData::doubleToStr(std::fabs(value));
}

void MWSymbolRow::setVolume(qint64 value)
{
    volume = value;
    volumeText = value < 1 ? QString() : TnData::volumeToStrStatic(value, info);
}

void MWSymbolRow::setCash(qint64 value)
{
    cash = value;
    cashText = value < 1 ? QString() : TnData::volumeToShortStrStatic(value);
}

void MWSymbolRow::setTime(const QDateTime &value)
{
    time = value;
    timeText = std::isnan(price) || !value.isValid() ? QString()
                                                     : value.toString(QStringLiteral("hh:mm:ss"));
}

void MWSymbolRow::clearQuotes()
{
    setPrice(kNaN);
    setLow(kNaN);
    setHigh(kNaN);
    setCash(0);
    setVolume(0);
    prevPrice = kNaN;
    refPrice = kNaN;
    setPercentChange(0);
    setNetChange(0);
    setTime(QDateTime());
}
