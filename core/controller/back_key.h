#pragma once

namespace okey {

class DeviceInfo;
class FunctionsScript;

// The back key's lines, the first that applies acting alone: quit from the login screen, leave
// the table (asking first in a running hand), close the profile, the invitation list or the table
// creation panel. Android's back key and the desktop's Escape both end here.
void backKeyLines(FunctionsScript& game, DeviceInfo& device);

}  // namespace okey
