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
    // Set where holding OK does something else (a channel's programmes): OK then acts when it is
    // let go, unless it was held.
    property bool holdable: false
    property bool okDown: false
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key)) {
            if (!event.isAutoRepeat) {
                pressable.holdReported = false
                pressable.okDown = true
                if (!pressable.holdable)
                    pressable.activated()
            } else if (!pressable.holdReported) {
                pressable.holdReported = true
                pressable.held()
            }
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (pressable.holdable && FocusNav.isOkKey(event.key) && !event.isAutoRepeat) {
            const act = pressable.okDown && !pressable.holdReported
            pressable.okDown = false
            if (act)
                pressable.activated()
            event.accepted = true
        }
    }
    onActiveFocusChanged: if (!activeFocus) pressable.okDown = false
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: { pressable.forceActiveFocus(); pressable.activated() }
        onPressAndHold: { pressable.forceActiveFocus(); pressable.held() }
    }
}
