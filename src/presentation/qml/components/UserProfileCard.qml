import QtQuick
import QtQuick.Layouts
import Quorvel

// The profile summary of the settings screen.
Rectangle {
    id: card
    property var account: AccountController {}
    radius: 16
    color: "#1d222c"
    implicitHeight: column.implicitHeight + 32 * Shell.unit
    implicitWidth: 420 * Shell.unit
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16 * Shell.unit
        spacing: 8 * Shell.unit
        RowLayout {
            spacing: 14 * Shell.unit
            Avatar { initials: card.account.initials; width: 56 * Shell.unit }
            Column {
                Text { textFormat: Text.PlainText; text: card.account.name; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 19 * Shell.scale; font.bold: true }
                Text { textFormat: Text.PlainText; text: Shell.tr("active_subscription", Shell.language); color: Shell.theme.secondary; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale }
            }
        }
        Repeater {
            model: card.account.cardRows
            delegate: RowLayout {
                id: cardRow
                required property var modelData
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: cardRow.modelData.label; color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale }
                Text { textFormat: Text.PlainText; text: cardRow.modelData.value; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale }
            }
        }
    }
}
