#pragma once

class BackendChart;

// The demo user's saved chart studies: four VWAP rows (session, week, hour and a custom day
// from 17:00, each with its +-1 deviation bands) and the TWAP, TPO Cluster and Unfinished
// Auction groups shown. Served as the user parameters the chart window asks for.
void serveDemoStudies(BackendChart &chart);
