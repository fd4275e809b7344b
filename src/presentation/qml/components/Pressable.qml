import QtQuick
import Quorvel

// What every card, tile and button shares: a focus target that OK (FocusNav.isOkKey), a click or
// a screen reader's press activates, announced as a button under `accessibleName`. Its look is
// the user's.
FocusScope {
    id: pressable
    property string accessibleName
    property bool initialFocus: false
    onInitialFocusChanged: FocusNav.offerInitial(pressable)
    Component.onCompleted: FocusNav.offerInitial(pressable)
    property string region
    readonly property bool focusTarget: true
    signal activated()
    // A long press, or OK held down on a remote (its key repeating).
    signal held()
    property bool holdReported: false

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: pressable.activated()
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            if (!event.isAutoRepeat) {
                pressable.holdReported = false
                pressable.activated()
            } else if (!pressable.holdReported) {
                pressable.holdReported = true
                pressable.held()
            }
            event.accepted = true
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { pressable.forceActiveFocus(); pressable.activated() }
        onPressAndHold: { pressable.forceActiveFocus(); pressable.held() }
    }
}
