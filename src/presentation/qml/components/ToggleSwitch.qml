import QtQuick
import Quorvel

// The theme's on/off switch, drawn only: the row that holds it takes the focus and the click.
Rectangle {
    id: toggle
    property bool on: false
    Accessible.ignored: true
    implicitWidth: 46 * Shell.unit
    implicitHeight: 26 * Shell.unit
    radius: height / 2
    color: on ? Shell.theme.primary : "#3a4152"
    Behavior on color { enabled: !Shell.reducedMotion; ColorAnimation { duration: 150 } }
    Rectangle {
        width: parent.height - 6 * Shell.unit
        height: width
        radius: width / 2
        y: 3 * Shell.unit
        // Mirrored layouts put "on" at the start, as they read.
        x: (toggle.on !== toggle.LayoutMirroring.enabled) ? parent.width - width - 3 * Shell.unit : 3 * Shell.unit
        color: "white"
        Behavior on x { enabled: !Shell.reducedMotion; NumberAnimation { duration: 150 } }
    }
}
