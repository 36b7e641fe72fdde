#pragma once
// The seam between the work and the screen. The run, the settings loader and the
// directory check tell the user things through this interface: the full-screen program
// installs boxes, the batch front end a console, tests a recorder. Texts may hold
// carriage returns (code 13) between their lines.

#include <string_view>

namespace nubis {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A box that stays up while work goes on; does nothing while one is shown.
  virtual void ShowInfo(std::string_view text, std::string_view title) = 0;
  // Removes the information box, if one is shown.
  virtual void CloseInfo() = 0;
  // A modal message with one button; returns when the user has closed it.
  virtual void ShowError(std::string_view text, std::string_view title) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(std::string_view text, std::string_view title) = 0;
  // False for a sink that shows no progress of a run (its information boxes titled
  // "NUBIS06"): the run then neither builds their texts nor hands them over. A run
  // renews the box every tenth report.
  virtual bool ShowsProgress() const { return true; }
};

}  // namespace nubis
