#pragma once
// NUBIS.RPT, the paged listing of the reports written into the adventure: a page header,
// then up to 56 report lines per page; every further page begins with a form feed line.

#include "context/Run.h"

namespace nubis {

// Report lines per page.
inline constexpr int kListingPageLines = 56;

// Starts a new page of the listing.
void WriteListingHeader(Run& run);

// Writes one report line (the text and " NOSIG=") and starts the next page as soon as
// this one is full.
void WriteListingLine(Run& run, std::string_view listingLine);

}  // namespace nubis
