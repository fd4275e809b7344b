import QtQuick
import QtQuick.Controls
import Quorvel

// One centred, obscured line of at most eight digits; OK or Enter submits it.
TextField {
    id: field
    property int limit: 8
    readonly property bool focusTarget: true
    signal submitted()
    horizontalAlignment: TextInput.AlignHCenter
    echoMode: TextInput.Password
    passwordCharacter: "•"
    inputMethodHints: Qt.ImhDigitsOnly
    maximumLength: limit
    activeFocusOnTab: true
    font.family: Shell.theme.fontFamily
    font.pixelSize: 22 * Shell.scale
    color: "#e8eaed"
    placeholderTextColor: "#7d8699"
    topPadding: 12 * Shell.unit
    bottomPadding: 12 * Shell.unit
    Accessible.role: Accessible.EditableText
    Accessible.name: field.placeholderText
    Keys.onPressed: (event) => {
        if (FocusNav.isOkKey(event.key, false)) {
            field.submitted()
            event.accepted = true
        }
    }
    background: Rectangle {
        radius: 10 * Shell.unit
        color: "#151922"
        border.width: 1
        border.color: "#3a4152"
        FocusRing { shown: field.activeFocus }
    }
}
