import QtQuick
import QtQuick.Controls
import Quorvel

// The shared button and focus target: OK, Enter, Select, Space or a click activates it; its
// focused look animates in 200 ms.
FocusScope {
    id: button
    property string text
    property string icon
    property bool primary: false
    property bool danger: false
    property bool busy: false
    property bool initialFocus: false
    onInitialFocusChanged: FocusNav.offerInitial(button)
    Component.onCompleted: FocusNav.offerInitial(button)
    property string region
    // What a screen reader says; the label unless the button shows only an icon.
    property string accessibleName: text
    readonly property bool focusTarget: true
    signal activated()

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: activate()

    activeFocusOnTab: true
    implicitWidth: Math.max(row.implicitWidth + 40 * Shell.unit, 120 * Shell.unit)
    implicitHeight: 48 * Shell.unit
    opacity: enabled ? 1 : 0.5

    function activate() { if (enabled && !busy) activated() }
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            activate()
            event.accepted = true
        }
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: height / 2
        scale: button.activeFocus ? 1.04 : 1.0
        color: button.danger ? "#C72C41" : button.primary ? Shell.theme.primary : "#2a2f3a"
        border.width: 1
        border.color: "#3a4152"
        FocusRing { shown: button.activeFocus }
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 200 } }
        Behavior on border.width { enabled: !Shell.reducedMotion; NumberAnimation { duration: 200 } }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8 * Shell.unit
        BusyIndicator { visible: button.busy; running: visible; width: 28 * Shell.unit; height: width }
        Icon { visible: button.icon !== "" && !button.busy; name: button.icon; size: 22; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            text: button.text
            visible: text !== ""
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 17 * Shell.scale
            font.bold: true
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { button.forceActiveFocus(); button.activate() }
    }
}
