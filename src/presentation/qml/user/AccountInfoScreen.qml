import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// "/account-info": the signed-in account's details.
AppScreen {
    id: screen
    AccountController { id: account }

    AppScreenHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: Shell.tr("account_info", Shell.language)
        initialFocus: true
        onBackActivated: Shell.navigator.pop()
    }
    Flickable {
        id: page
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48 * Shell.unit, 720 * Shell.unit)
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: page.contentHeight > page.height }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 10 * Shell.unit
            RowLayout {
                spacing: 16 * Shell.unit
                Layout.bottomMargin: 12 * Shell.unit
                Avatar { initials: account.initials }
                Column {
                    Text { textFormat: Text.PlainText; objectName: "accountName"; text: account.username; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale; font.bold: true }
                    Text { textFormat: Text.PlainText; visible: text !== ""; text: account.serverLabel; color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale }
                }
            }
            Repeater {
                model: account.infoRows
                delegate: Rectangle {
                    id: infoRow
                    required property var modelData
                    objectName: "accountRow_" + modelData.key
                    Layout.fillWidth: true
                    implicitHeight: 52 * Shell.unit
                    radius: 10
                    color: "#1d222c"
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16 * Shell.unit
                        anchors.rightMargin: 16 * Shell.unit
                        Text { textFormat: Text.PlainText; Layout.fillWidth: true; text: infoRow.modelData.label; color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; elide: Text.ElideRight }
                        Text {
                            textFormat: Text.PlainText
                            text: infoRow.modelData.value
                            color: infoRow.modelData.alert ? Shell.theme.error : infoRow.modelData.good ? "#69f0ae" : "white"
                            font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
                        }
                    }
                }
            }
        }
    }
}
