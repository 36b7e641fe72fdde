#include "run/Listing.h"

#include <string>

#include "dos/Fatal.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kListingFile = "NUBIS.RPT";

void Put(Run& run, std::string_view line) {
  dos::Check(run.listingFile.WriteLine(line), "write", kListingFile);
}

}  // namespace

void WriteListingHeader(Run& run) {
  ListingState& listing = run.listing;
  listing.pageNumber = static_cast<std::int16_t>(listing.pageNumber + 1);
  listing.pageLines = 0;
  if (listing.pageNumber > 1) Put(run, "\f");

  const Str title = PadRight("NUBIS06/" + run.parameters.areaName + " / " +
                                 run.parameters.obsFileName,
                             55, ' ');
  Put(run, title + "Page: " + IntToText(listing.pageNumber));
  Put(run, "Flight Simulation Aviation Routine Weather Report at " + run.state.bulletinTime);
  Put(run, std::string(70, '\xC4'));  // the single horizontal line of code page 437
}

void WriteListingLine(Run& run, std::string_view listingLine) {
  Put(run, Str(listingLine) + " NOSIG=");
  run.listing.pageLines = static_cast<std::int16_t>(run.listing.pageLines + 1);
  if (run.listing.pageLines > kListingPageLines - 1) WriteListingHeader(run);
}

}  // namespace nubis
