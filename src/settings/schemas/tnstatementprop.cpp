// The statement window's settings schema ("Statement_options").
#include "settings/schemas/tnstatementprop.h"

#include <QCoreApplication>

namespace {

// Builds the statement window's settings in a subclass that appends entries to the item list
// itself instead of going through addItem. Captions are looked up under the "TnBaseProp" context,
// so they share translations with the base class; a text without a translation comes back
// unchanged. The create method fills the list and then restores through a defaults method that
// belongs to the subclass.
QString caption(const char *text)
{
    return QCoreApplication::translate("TnBaseProp", text);
}

} // namespace

void TnStatementProp::createStatementProp()
{
    clear();
    // The caption reaches translate as a variable, which Qt's extraction tool cannot read. That is
    // why every call below wraps its literal in QT_TRANSLATE_NOOP; a bare string would work but
    // never be offered for translation.
    const auto add = [this](const char *key, const char *text, DataTypes type) {
        items.append(PropEntry{QLatin1String(key), caption(text), type, QString()});
    };
    // Both separators get the same key "sep", so keys in the item list are not unique.
    const auto separator = [this] {
        items.append(PropEntry{QStringLiteral("sep"), QString(), SeparatorType, QString()});
    };
    add("FontSize", QT_TRANSLATE_NOOP("TnBaseProp", "Font Size"), IntType);
    intLimits.insert(QStringLiteral("FontSize"), IntLimits{4, 96});
    spinKeys.insert(QStringLiteral("FontSize"));
    add("TextColor", QT_TRANSLATE_NOOP("TnBaseProp", "Text"), ColorType);
    add("Background1Color", QT_TRANSLATE_NOOP("TnBaseProp", "Background 1"), ColorType);
    add("Background2Color", QT_TRANSLATE_NOOP("TnBaseProp", "Background 2"), ColorType);
    add("SelectionColor", QT_TRANSLATE_NOOP("TnBaseProp", "Selection"), ColorType);
    separator();
    add("ChartBack1Color", QT_TRANSLATE_NOOP("TnBaseProp", "Chart Background 1"), ColorType);
    add("ChartBack2Color", QT_TRANSLATE_NOOP("TnBaseProp", "Chart Background 2"), ColorType);
    add("ChartBorder", QT_TRANSLATE_NOOP("TnBaseProp", "Chart Border"), ColorType);
    add("ChartDrawdownColor", QT_TRANSLATE_NOOP("TnBaseProp", "Chart Drawdown (Zem)"), ColorType);
    separator();
    add("HeaderTextColor", QT_TRANSLATE_NOOP("TnBaseProp", "Header Text"), ColorType);
    add("HeaderBack1Color", QT_TRANSLATE_NOOP("TnBaseProp", "Header Background 1"), ColorType);
    add("HeaderBack2Color", QT_TRANSLATE_NOOP("TnBaseProp", "Header Background 2"), ColorType);

    // Called on this object only, which is a TnStatementProp.
    defaultsFunc = static_cast<void (TnBaseProp::*)()>(&TnStatementProp::defaultStatementProp);
    restoreDefault();
}

void TnStatementProp::defaultStatementProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    // The table text keeps its grey in every style.
    colors.insert(QStringLiteral("TextColor"), QStringLiteral("#C0C0C0"));
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    // The chart backgrounds follow the current style, while the table backgrounds above stay
    // fixed. The style colours are copied here, so they must be set before the restore.
    colors.insert(QStringLiteral("ChartBack1Color"), styleBackColor);
    colors.insert(QStringLiteral("ChartBack2Color"), styleBack2Color);
    colors.insert(QStringLiteral("ChartBorder"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("ChartDrawdownColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}
