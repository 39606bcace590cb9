#pragma once
// The window kinds the window-record target picks from by its first byte; the seed writer
// routes each window's saved record to the index of its own kind.

namespace fuzz {

constexpr const char *kWindowKinds[] = {
    "MarketWatch", "TradingDoM", "PositionControl", "TimeSales", "AllPrices",
    "ClusterSearch", "VolJournal", "Chart", "ZemReport", "TradersRating", "Simulator",
    "Statement", "TradingViewer", "MWChart", "AlertLog", "ServerPriceAlert", "SystemNews",
};
constexpr int kWindowCount = int(sizeof(kWindowKinds) / sizeof(kWindowKinds[0]));

} // namespace fuzz
