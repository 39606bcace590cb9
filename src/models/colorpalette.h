#ifndef COLORPALETTE_H
#define COLORPALETTE_H

class TnBaseProp;
class TnIdNameModel;

// Rows of the colour dialog's palette: 48 fixed colours, then the custom colour set.
class ColorPalette
{
public:
    // Replaces the model's rows; a custom colour never set gives an empty text.
    static void fill(TnIdNameModel *model, const TnBaseProp &customColors);
};

#endif // COLORPALETTE_H
