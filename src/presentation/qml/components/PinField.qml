import QtQuick
import QtQuick.Controls

// One centred, obscured line of at most eight digits.
TextField {
    property int limit: 8
    horizontalAlignment: TextInput.AlignHCenter
    echoMode: TextInput.Password
    passwordCharacter: "•"
    inputMethodHints: Qt.ImhDigitsOnly
    maximumLength: limit
    font.pixelSize: 22
    color: "#e8eaed"
    placeholderTextColor: "#7d8699"
    background: Rectangle {
        radius: 8
        color: "#151922"
        border.width: parent.activeFocus ? 2 : 1
        border.color: parent.activeFocus ? "#ff7a45" : "#3a4152"
    }
}
