// Saved JSON texts of the settings sets, overlay lists, user lines and drawings, limit
// sets and templates, layouts, desktops, symbol lists and the other saved records: read,
// written back and read again, as a load from the backend or a file would.
#include "trading/brackettemplate.h"
#include "chart/overlays/gridlist.h"
#include "chart/overlays/horzhistlist.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tarnexlist.h"
#include "chart/overlays/tnlines.h"
#include "chart/overlays/verthistlist.h"
#include "chart/overlays/vwaplist.h"
#include "models/combobarlistmodel.h"
#include "fuzzcommon.h"
#include "trading/orderparamsave.h"
#include "market/symbolhistmodel.h"
#include "settings/tnbaseprop.h"
#include "windows/tncolsize.h"
#include "layout/tndesktop.h"
#include "models/tnidnamemodel.h"
#include "layout/tnlayout.h"
#include "layout/tnlayoutdata.h"
#include "limits/tnlimitfactory.h"
#include "limits/tnlimittemplate.h"
#include "settings/tnpropsaver.h"
#include "market/tnsymbollist.h"
#include "records/tnuserdraws.h"

#include <functional>
#include <memory>

namespace {

// Only a text that loads is written out and read again, into the same object, so the second read
// meets one that already holds data. unpack then gets the original text whether or not it loaded.
// Nothing is compared, so trouble shows only as a crash, a hang or a sanitizer report.
template<typename T>
void roundTrip(T &obj, const QByteArray &text)
{
    if (obj.fromJson(text)) {
        const QByteArray back = obj.toJson();
        obj.fromJson(back);
    }
    (void)TnBaseJSON::unpack(obj, text);
}

// The set is chosen by a member pointer, so one helper serves all seven settings cases. It is
// called before the read, so the text loads over what that function built, not over a bare
// TnBaseProp.
template<typename T>
void propSet(void (TnBaseProp::*create)(), const QByteArray &text)
{
    TnBaseProp prop;
    (prop.*create)();
    roundTrip(prop, text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    // This uses up the first byte, so it must run before the rest is taken as the text.
    const int kind = fuzz::pick(data, size, 27);
    const QByteArray text = fuzz::bytes(data, size);
    switch (kind) {
    // The case numbers are part of the seed format: the seed writer puts 4 before the default text
    // of createTradingDoMProp, and case 4 reads it. Reordering the cases would send seeds to the
    // wrong reader.
    case 0: propSet<TnBaseProp>(&TnBaseProp::createGlobalProp, text); break;
    case 1: propSet<TnBaseProp>(&TnBaseProp::createGlobalHotkey, text); break;
    case 2: propSet<TnBaseProp>(&TnBaseProp::createAlertProp, text); break;
    case 3: propSet<TnBaseProp>(&TnBaseProp::createCustomColorProp, text); break;
    case 4: propSet<TnBaseProp>(&TnBaseProp::createTradingDoMProp, text); break;
    case 5: propSet<TnBaseProp>(&TnBaseProp::createMarketWatchColumns, text); break;
    case 6: propSet<TnBaseProp>(&TnBaseProp::createTimeSalesProp, text); break;
    // The braces give each object its own scope; without them later case labels would jump past
    // its initialisation, which C++ rejects.
    case 7: { GridList o; roundTrip(o, text); break; }
    case 8: { HorzHistList o; roundTrip(o, text); break; }
    case 9: { LineList o(7); roundTrip(o, text); break; }
    case 10: { TarnexList o; roundTrip(o, text); break; }
    case 11: { TnLines o; roundTrip(o, text); break; }
    case 12: { VertHistList o; roundTrip(o, text); break; }
    case 13: { VwapList o; roundTrip(o, text); break; }
    case 14: { ComboBarListModel o; roundTrip(o, text); break; }
    case 15: { OrderParamSave o; roundTrip(o, text); break; }
    case 16: { BracketTemplate o; roundTrip(o, text); break; }
    case 17: { SymbolHistModel o; roundTrip(o, text); break; }
    case 18: { TnColSize o; roundTrip(o, text); break; }
    case 19: { TnDesktop o; roundTrip(o, text); break; }
    case 20: { TnLimitFactory o; roundTrip(o, text); break; }
    case 21: { TnLimitTemplate o; roundTrip(o, text); break; }
    case 22: { TnPropSaver o; roundTrip(o, text); break; }
    case 23: { TnSymbolList o; roundTrip(o, text); break; }
    case 24: { TnUserDraws o; roundTrip(o, text); break; }
    case 25: { TnLayoutData o; roundTrip(o, text); break; }
    // Takes kind 26, the last of the 27. A new case also needs a higher count in pick and in the
    // seed loop that stops at 27.
    default: { TnLayout o; roundTrip(o, text); break; }
    }
    return 0;
}
