import QtQuick
import Quorvel

// GradientIconButton: a round icon button and focus target.
Pressable {
    id: button
    property string icon
    property color tint: "white"

    implicitWidth: 48 * Shell.unit
    implicitHeight: 48 * Shell.unit
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        scale: button.activeFocus ? 1.08 : 1.0
        gradient: Gradient {
            GradientStop { position: 0; color: button.activeFocus ? Shell.theme.primary : "#2f3542" }
            GradientStop { position: 1; color: button.activeFocus ? Qt.darker(Shell.theme.primary, 1.4) : "#242933" }
        }
        FocusRing { shown: button.activeFocus }
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 200 } }
    }
    Icon { anchors.centerIn: parent; name: button.icon; color: button.tint }
}
