#pragma once

#include <QStringList>

namespace quorvel {

// Facts about the device, set once at start-up.
namespace PlatformState {

// True on a television set operated by a remote control. The desktop has no TV detection, so it
// is false unless the program was started with --tv (HTPC users run on TV sets).
bool isTV();
void setTV(bool tv);

// Reads the answer from the command line; any error leaves false.
void initPlatformState(const QStringList& arguments);

}  // namespace PlatformState

}  // namespace quorvel
