/*
 * Converts limit data types between their number, their saved key and their display text. Keys
 * come from Qt's meta-object data for the enum, so they follow the enumerator names, while display
 * texts come from a table indexed by the type's number. Display texts cannot be turned back into a
 * type, since several types share one.
 */
#include "limitlist.h"

#include <QLoggingCategory>
#include <QMetaEnum>

Q_LOGGING_CATEGORY(lcLimits, "tarnex.limits")

namespace {

// The highest accepted type. It sizes the text table and bounds the conversions, so it has to name
// the last enumerator.
constexpr int kLastType = LimitTypes::deltaMaxMin;

// Display texts by data type; two pairs and the second-chart deltas share a text.
const char *const kHumanTexts[kLastType + 1] = {
    QT_TRANSLATE_NOOP("LimitList", "All"),
    QT_TRANSLATE_NOOP("LimitList", "Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Buy"),
    QT_TRANSLATE_NOOP("LimitList", "Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Delta"),
    QT_TRANSLATE_NOOP("LimitList", "OI Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Trades"),
    QT_TRANSLATE_NOOP("LimitList", "Max Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Avg Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Spread"),
    QT_TRANSLATE_NOOP("LimitList", "Total Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Bar Size"),
    QT_TRANSLATE_NOOP("LimitList", "Ticks Number"),
    QT_TRANSLATE_NOOP("LimitList", "Max Tick"),
    QT_TRANSLATE_NOOP("LimitList", "Hidden Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Cash"),
    QT_TRANSLATE_NOOP("LimitList", "Delta,%"),
    QT_TRANSLATE_NOOP("LimitList", "COT High"),
    QT_TRANSLATE_NOOP("LimitList", "COT Low"),
    QT_TRANSLATE_NOOP("LimitList", "Flow Buy/Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Last Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Last Day"),
    QT_TRANSLATE_NOOP("LimitList", "Week"),
    QT_TRANSLATE_NOOP("LimitList", "Last Week"),
    QT_TRANSLATE_NOOP("LimitList", "Month"),
    QT_TRANSLATE_NOOP("LimitList", "Last Month"),
    QT_TRANSLATE_NOOP("LimitList", "Contract"),
    QT_TRANSLATE_NOOP("LimitList", "DoM Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Price"),
    QT_TRANSLATE_NOOP("LimitList", "Last Buy/Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Sell/Buy Imbalance"),
    QT_TRANSLATE_NOOP("LimitList", "Buy"),
    QT_TRANSLATE_NOOP("LimitList", "Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Weis Wave"),
    QT_TRANSLATE_NOOP("LimitList", "Reverse Init Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Average Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Last, min. Volume"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Volume"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Delta"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Max/Min Delta"),
};

// Renaming an enumerator changes the key this enum data yields, so sets saved under the old name
// would no longer be recognised.
QMetaEnum dataTypeEnum()
{
    return QMetaEnum::fromType<LimitTypes::DataType>();
}

} // namespace

LimitTypes::DataType LimitList::StrToDataType(const QString &str)
{
    bool ok = false;
    // Characters outside Latin-1 are altered by the conversion, but the comparison below uses the
    // original text, so such a text is still refused.
    const int value = dataTypeEnum().keyToValue(str.toLatin1().constData(), &ok);
    // keyToValue also reads "Type::key" and numbers: only the plain key is a type.
    if (ok && value >= 0 && value <= kLastType && DataTypeToStr(value) == str)
        return static_cast<LimitTypes::DataType>(value);
    qCWarning(lcLimits).noquote() << "error type: " + str;
    // The caller gets a usable type even for an unknown key; the log is the one sign of the
    // fallback.
    return LimitTypes::vol;
}

QString LimitList::DataTypeToStr(int type)
{
    if (type < 0 || type > kLastType)
        return QString();
    return QLatin1String(dataTypeEnum().valueToKey(type));
}

QString LimitList::DataTypeToHumanStr(int type)
{
    if (type < 0 || type > kLastType)
        return QString();
    // Translated at each call and not when the table is built, so the text follows the translator
    // installed at that moment.
    return tr(kHumanTexts[type]);
}
