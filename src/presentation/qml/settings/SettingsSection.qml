import QtQuick
import QtQuick.Layouts
import Quorvel

// A settings section: its label in capitals over a card of rows.
ColumnLayout {
    id: section
    property string titleKey
    default property alias rows: card.data
    Layout.fillWidth: true
    spacing: 6 * Shell.unit
    Text {
        textFormat: Text.PlainText
        text: Shell.tr(section.titleKey, Shell.language).toUpperCase()
        color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
        font.letterSpacing: 1
        Layout.leftMargin: 4 * Shell.unit
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: card.implicitHeight + 8 * Shell.unit
        radius: 14 * Shell.unit
        color: "#1d222c"
        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 4 * Shell.unit
            spacing: 0
        }
    }
}
