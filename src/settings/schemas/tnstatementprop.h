#ifndef TNSTATEMENTPROP_H
#define TNSTATEMENTPROP_H

#include "settings/tnbaseprop.h"

// The statement window's settings: the table look and the equity chart's colours.
class TnStatementProp : public TnBaseProp
{
public:
    using TnBaseProp::TnBaseProp;

    // Empties the schema, appends its 14 items and restores the defaults.
    void createStatementProp();
    // Writes the font size and the eleven colours.
    void defaultStatementProp();
};

#endif // TNSTATEMENTPROP_H
