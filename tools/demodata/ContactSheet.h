#pragma once
// One PNG that shows every tile group's variants and every unit sprite in each owner colour.
#include <string>

#include "tools/demodata/DemoData.h"

namespace demodata {

// entries holds every entry of the data set (1002 included). False if the file cannot be written.
bool WriteContactSheet(const EntryMap& entries, const std::string& pngPath);

} // namespace demodata
