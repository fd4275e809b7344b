import QtQuick
import Quorvel

// What every card, tile and button shares: a focus target that OK (FocusNav.isOkKey), a click or
// a screen reader's press activates, announced as a button under `accessibleName`. Its look is
// the user's.
FocusScope {
    id: pressable
    property string accessibleName
    property bool initialFocus: false
    property string region
    readonly property bool focusTarget: true
    signal activated()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: pressable.activated()
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            pressable.activated()
            event.accepted = true
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { pressable.forceActiveFocus(); pressable.activated() }
    }
}
