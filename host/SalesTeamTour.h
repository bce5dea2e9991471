#pragma once
// The sales-team part of the headless tour: the browse with the demo teams,
// the detail with both tabs, a member lookup, the copy dialog, the filter
// dialog and the listing preview, each reached as a user reaches it.

#include "host/Tour.h"

namespace vx::host {

class HostMainWindow;

void salesTeamTour(Tour& tour, HostMainWindow& window);

}  // namespace vx::host
