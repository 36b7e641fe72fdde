#include "run/Listing.h"

#include <string>

#include "dos/Fatal.h"
#include "text/Controls.h"
#include "text/TextUtil.h"

namespace nubis {

namespace {

constexpr std::string_view kListingFile = "NUBIS.RPT";
constexpr std::size_t kTitleWidth = 55;

void Put(Run& run, std::string_view line) {
  dos::Check(run.listingFile.WriteLine(line), "write", kListingFile);
}

}  // namespace

void WriteListingHeader(Run& run) {
  ListingState& listing = run.listing;
  listing.pageNumber = static_cast<std::int16_t>(listing.pageNumber + 1);
  listing.pageLines = 0;
  if (listing.pageNumber > 1) Put(run, "\f");

  // The title has 55 columns; an observation file's path too long for them shows its
  // end, the file's name, as every field that shows a path does.
  const std::string prefix = "NUBIS06/" + std::string(run.parameters.areaName.view()) + " / ";
  // A file's name may hold any byte but "/" and NUL; the listing holds only printable
  // characters.
  std::string title(PadRight(
      prefix + PathEnd(run.parameters.obsFileName, kTitleWidth - prefix.size()), kTitleWidth,
      ' ').view());
  BlankControls(title);
  Put(run, title + "Page: " + std::string(IntToText(listing.pageNumber).view()));
  if (listing.pageNumber == 1) listing.firstHeaderTime = run.state.bulletinTime;
  Put(run, "Flight Simulation Aviation Routine Weather Report at " + run.state.bulletinTime);
  Put(run, std::string(70, '\xC4'));  // the single horizontal line of code page 437
}

void WriteListingLine(Run& run, std::string_view listingLine) {
  Put(run, Str(listingLine) + " NOSIG=");
  run.listing.pageLines = static_cast<std::int16_t>(run.listing.pageLines + 1);
  if (run.listing.pageLines > kListingPageLines - 1) WriteListingHeader(run);
}

}  // namespace nubis
