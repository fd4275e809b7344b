import QtQuick
import Quorvel

// A channel's logo fitted into a dark rounded box; a television symbol when there is none or it
// does not load.
Rectangle {
    id: logo
    property string source
    radius: 8 * Shell.unit
    color: "#12151c"
    clip: true
    CustomCachedNetworkImage {
        anchors.fill: parent
        anchors.margins: 4 * Shell.unit
        source: logo.source
        fillMode: Image.PreserveAspectFit
        placeholderIcon: "live_tv"
        placeholderSize: Math.max(16, Math.min(logo.width, logo.height) / Shell.unit * 0.5)
        decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
    }
}
