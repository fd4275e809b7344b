import QtQuick
import Quorvel

// The shared empty-list hint.
Column {
    property string textKey
    property string icon: "inbox"
    spacing: 12 * Shell.unit
    Icon { name: parent.icon; size: 56; color: "#7b8394"; anchors.horizontalCenter: parent.horizontalCenter }
    Text {
        textFormat: Text.PlainText
        text: Shell.tr(parent.textKey, Shell.language)
        color: "#b8bfcc"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 18 * Shell.scale
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
