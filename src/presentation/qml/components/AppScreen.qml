import QtQuick
import QtQuick.Controls
import Quorvel

// The frame of every screen: the dark page, right-to-left mirroring, the D-pad navigator
// (arrows move the focus, Back leaves) and the focus memory that brings the focus back to the
// last control when the user returns to the screen.
FocusScope {
    id: screen
    property string route
    property var routeArguments: ({})
    // Screens that handle Back themselves set this and listen to backRequested.
    property bool handlesBack: false
    // Screens whose arrows mean something while the screen itself holds the focus (the live
    // picture: volume, channels) set this; the arrows then move the focus only from a control.
    property bool ownArrows: false
    readonly property bool mirrorKeys: Shell.rightToLeft
    // One key per screen instance: a screen built anew starts without a remembered position.
    readonly property string memoryKey: route + "#" + Shell.nextScreenSerial()
    signal backRequested()
    signal shown()

    function back() {
        if (handlesBack)
            backRequested()
        else
            Shell.navigator.pop()
    }
    // True while a dialog or sheet is open over the screens: it keeps the keyboard focus.
    function popupOpen() {
        const overlay = screen.Overlay.overlay
        if (!overlay)
            return false
        for (let i = 0; i < overlay.children.length; ++i)
            if (overlay.children[i].visible)
                return true
        return false
    }
    // The control to focus first when this screen replaces itself (a rebuild).
    property string carriedFocus: ""
    function focusStart() {
        if (screen.popupOpen())
            return
        const carried = screen.carriedFocus
        screen.carriedFocus = ""
        if (carried !== "" && FocusNav.focusNamed(screen, carried))
            return
        if (!FocusNav.restore(screen, memoryKey) && !FocusNav.focusInitial(screen)) {
            screen.forceActiveFocus()
            screen.awaitsFirstFocus = true
        }
    }
    // True while the screen holds the focus itself because its first control has not appeared
    // yet (a list waiting for its answer); that control takes the focus when it comes.
    property bool awaitsFirstFocus: false
    function takeFirstFocus() {
        Qt.callLater(() => { // qmllint disable type
            if (screen.awaitsFirstFocus && screen.Window.activeFocusItem === screen && !screen.popupOpen()
                    && screen.StackView.status === StackView.Active && FocusNav.focusInitial(screen))
                screen.awaitsFirstFocus = false
        })
    }

    // A screen taken off the stack (a rebuild in another language, a sign-out) takes its open
    // dialogs and sheets with it at once, before the screen itself is gone.
    StackView.onRemoved: {
        for (let i = 0; i < screen.data.length; ++i)
            if (screen.data[i] instanceof Popup)
                screen.data[i].close()
    }

    LayoutMirroring.enabled: Shell.rightToLeft
    LayoutMirroring.childrenInherit: true
    focus: true

    Rectangle { anchors.fill: parent; color: Shell.theme.background }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: case Qt.Key_Right: case Qt.Key_Up: case Qt.Key_Down:
            if (screen.ownArrows && screen.Window.activeFocusItem === screen)
                break
            event.accepted = FocusNav.move(screen, event.key)
            break
        case Qt.Key_Escape: case Qt.Key_Back:
            screen.back()
            event.accepted = true
            break
        }
    }
    // Tapping outside the focused control takes the keyboard focus away from it.
    TapHandler { onTapped: screen.forceActiveFocus() }

    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            // The screen coming in counts from its first frame: a key pressed during its
            // transition focuses one of its controls.
            if (screen.StackView.status !== StackView.Active && screen.StackView.status !== StackView.Activating)
                return
            FocusNav.remember(screen, screen.memoryKey)
            if (screen.Window.activeFocusItem && screen.Window.activeFocusItem !== screen)
                screen.awaitsFirstFocus = false
        }
    }
    StackView.onDeactivated: screen.awaitsFirstFocus = false
    StackView.onActivated: {
        // After the next frame, so that lists have laid out their rows.
        Qt.callLater(screen.focusStart) // qmllint disable type
        screen.shown()
    }
}
