#pragma once
// How a data set shows that it is the project's demo set: an entry of its own in rezdat.krm
// holding this text, which the demo generator writes and the tool reads back for --version.
#include <cstdint>

inline constexpr uint16_t kDemoDataMarkerEntry = 3002;
inline constexpr char kDemoDataMarker[] =
    "kromedit demo data set: drawn and packed by kromedit-demodata from code";
