import QtQuick
import Quorvel

// A saved profile on the chooser: avatar, name, server label, and a delete button.
FocusScope {
    id: card
    property var profile
    property bool initialFocus: false
    onInitialFocusChanged: FocusNav.offerInitial(card)
    Component.onCompleted: FocusNav.offerInitial(card)
    readonly property bool focusTarget: true
    signal chosen()
    signal removeRequested()
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.profile ? card.profile.name + ", " + card.profile.detail : ""
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: card.chosen()
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            card.chosen()
            event.accepted = true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: card.activeFocus ? "#2b3242" : "#1d222c"
        border.width: 1
        border.color: "#2f3542"
        FocusRing { shown: card.activeFocus }
        scale: card.activeFocus ? 1.03 : 1
        Behavior on scale { enabled: !Shell.reducedMotion; NumberAnimation { duration: 200 } }
    }
    MouseArea { anchors.fill: parent; onClicked: { card.forceActiveFocus(); card.chosen() } }
    Column {
        anchors.centerIn: parent
        width: parent.width - 24
        spacing: 8 * Shell.unit
        Avatar { initials: card.profile.initials; tint: card.profile.color; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.profile.name
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale; font.bold: true
            horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            objectName: card.objectName + "Detail"
            text: card.profile.detail
            color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight
        }
    }
    IconButton {
        objectName: card.objectName + "Delete"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: 40 * Shell.unit; height: width
        icon: "delete"
        tint: "#ff8a80"
        accessibleName: Shell.tr("remove_user", Shell.language)
        onActivated: card.removeRequested()
    }
}
