import QtQuick
import Quorvel

// The one focus mark of every control: a white ring with a dark line inside it, so it reads on
// the dark screens and over bright pictures alike. It lies inside the bounds of what it marks
// (put it in the control's face, to follow its shape and scale), so a list that clips its rows
// never cuts an edge of it.
Rectangle {
    id: ring
    objectName: "focusRing"
    property bool shown: false
    // What it marks, for its corners.
    property var face: parent
    anchors.fill: parent
    visible: shown
    z: 100
    radius: face && face.radius !== undefined ? face.radius : 0
    color: "transparent"
    border.width: Math.max(3, Math.round(3 * Shell.unit))
    border.color: "white"
    Rectangle {
        anchors.fill: parent
        anchors.margins: ring.border.width
        radius: Math.max(0, ring.radius - ring.border.width)
        color: "transparent"
        border.width: Math.max(1, Math.round(1.5 * Shell.unit))
        border.color: "#cc000000"
    }
}
