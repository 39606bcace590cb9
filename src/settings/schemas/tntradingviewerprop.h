#ifndef TNTRADINGVIEWERPROP_H
#define TNTRADINGVIEWERPROP_H

#include "settings/tnbaseprop.h"

// The trading viewer's settings ("TradingViewer_options"): bar, text and result fonts,
// the deal list switch and the chart colours.
class TnTradingViewerProp : public TnBaseProp
{
public:
    using TnBaseProp::TnBaseProp;

    // Empties the schema, appends its 31 items (six separators) and restores the defaults.
    void createTradingViewerProp();
    // The font sizes follow the scale factor.
    void defaultTradingViewerProp();
};

#endif // TNTRADINGVIEWERPROP_H
