import QtQuick
import QtQuick.Controls
import Quorvel

// The shared loading indicator.
BusyIndicator {
    objectName: "loadingWidget"
    running: visible
    width: 56 * Shell.unit
    height: width
}
